#pragma once

#include "cleanup/PostProcessingSettings.h"

#include <QWidget>

class QLineEdit;
class QTextEdit;
class QToolButton;

namespace scrivo {

// One prompt preset's name and system prompt, with a button that removes it.
class PresetEditor : public QWidget {
    Q_OBJECT
public:
    explicit PresetEditor(const PromptPreset &preset, QWidget *parent = nullptr);

    const QUuid &presetId() const { return m_id; }
    // Shows the stored values without disturbing text being typed.
    void display(const PromptPreset &preset, bool removable);

signals:
    void nameEdited(QUuid id, QString name);
    void promptEdited(QUuid id, QString systemPrompt);
    void removeRequested(QUuid id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPromptHeight();

    QUuid m_id;
    QLineEdit *m_name = nullptr;
    QToolButton *m_remove = nullptr;
    QTextEdit *m_prompt = nullptr;
};

} // namespace scrivo
