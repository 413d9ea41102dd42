/*
 * Builds the widgets for one preset, a name field with a delete button above a plain-text prompt
 * box, and reports user edits as signals carrying the preset's id. Nothing is saved here: whoever
 * listens to the signals stores the values and can hand them back through display(). That round
 * trip does not loop, because display() changes the fields without emitting the edit signals. The
 * prompt box is refitted when its text or the widget's size changes.
 */
#include "ui/PresetEditor.h"

#include "ui/ThemedIcon.h"
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace scrivo {

PresetEditor::PresetEditor(const PromptPreset &preset, QWidget *parent) : QWidget(parent), m_id(preset.id)
{
    setObjectName(QStringLiteral("presetEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);

    auto *nameRow = new QHBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("presetName"));
    m_name->setPlaceholderText(tr("Name"));
    m_name->setAccessibleName(tr("Name of these instructions"));
    QFont headline = m_name->font();
    headline.setWeight(QFont::DemiBold);
    m_name->setFont(headline);
    nameRow->addWidget(m_name);
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("removePreset"));
    m_remove->setIcon(themedIcon(QStringLiteral("edit-delete")));
    m_remove->setText(tr("Delete"));
    m_remove->setToolTip(tr("Delete these instructions"));
    m_remove->setAccessibleName(tr("Delete these instructions"));
    m_remove->setAutoRaise(true);
    nameRow->addWidget(m_remove);
    column->addLayout(nameRow);

    m_prompt = new QTextEdit(this);
    // Pasted formatting is dropped, since only toPlainText() is passed on.
    m_prompt->setAcceptRichText(false);
    m_prompt->setObjectName(QStringLiteral("systemPrompt"));
    m_prompt->setPlaceholderText(tr("What the language model should do with a dictation"));
    m_prompt->setAccessibleName(tr("Instructions for the language model"));
    m_prompt->setTabChangesFocus(true);
    QFont caption = m_prompt->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_prompt->setFont(caption);
    column->addWidget(m_prompt);

    // Runs before the connections below exist, so filling the fields emits nothing. The delete
    // button stays hidden until display() is called with removable set.
    display(preset, false);
    // textEdited fires for the user's typing but not for setText(), so display() needs no signal
    // blocker for the name.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) { emit nameEdited(m_id, text); });
    connect(m_prompt, &QTextEdit::textChanged, this, [this] {
        fitPromptHeight();
        emit promptEdited(m_id, m_prompt->toPlainText());
    });
    connect(m_remove, &QToolButton::clicked, this, [this] { emit removeRequested(m_id); });
}

void PresetEditor::display(const PromptPreset &preset, bool removable)
{
    if (m_name->text() != preset.name)
        m_name->setText(preset.name);
    // setPlainText() would move the cursor to the start and drop the undo history, so text that
    // already matches is left alone.
    if (m_prompt->toPlainText() != preset.systemPrompt) {
        // textChanged also fires for changes made by code; unblocked, showing a preset would be
        // reported as an edit. The blocked handler cannot refit the height, hence the call at the
        // end.
        const QSignalBlocker quiet(m_prompt);
        m_prompt->setPlainText(preset.systemPrompt);
    }
    m_remove->setVisible(removable);
    fitPromptHeight();
}

// Grows with the prompt from two to four lines; longer prompts scroll.
void PresetEditor::fitPromptHeight()
{
    const QFontMetrics metrics(m_prompt->font());
    const qreal margins = 2 * m_prompt->document()->documentMargin();
    // Wraps the text at the visible width first, so that the height read next counts wrapped
    // lines.
    m_prompt->document()->setTextWidth(m_prompt->viewport()->width());
    // With a line spacing of 16 and a document margin of 4, the height stays between 2 * 16 + 8 =
    // 40 and 4 * 16 + 8 = 72.
    const int content = int(std::clamp(m_prompt->document()->size().height(), 2 * metrics.lineSpacing() + margins,
                                       4 * metrics.lineSpacing() + margins));
    m_prompt->setFixedHeight(content + 2 * m_prompt->frameWidth());
}

void PresetEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the prompt differently and can change its line count.
    fitPromptHeight();
}

} // namespace scrivo
