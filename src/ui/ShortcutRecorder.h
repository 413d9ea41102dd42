#pragma once

#include <QWidget>

class QKeySequenceEdit;
class QLabel;

namespace scrivo {

class AppState;

// Records the global toggle shortcut: a key-sequence edit that rebinds the
// shortcut at once, says when another program holds the combination, and can
// be cleared.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorder(AppState &appState, QWidget *parent = nullptr);

private:
    void apply();
    void showStored();

    AppState &m_appState;
    QKeySequenceEdit *m_edit = nullptr;
    QLabel *m_problem = nullptr;
};

} // namespace scrivo
