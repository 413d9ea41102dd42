/*
 * Lets the user record or clear the hands-free shortcut and passes it to AppState at once, without
 * a save button. Both the end of a recording and the Clear button lead to apply(), which compares
 * the field with the stored shortcut and tries to set the new one. If AppState refuses, the reason
 * appears below the field and showStored() puts the stored shortcut back.
 */
#include "ui/ShortcutRecorder.h"

#include "ui/ThemeColours.h"

#include "appstate/AppState.h"

#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrivo {

ShortcutRecorder::ShortcutRecorder(AppState &appState, QWidget *parent) : QWidget(parent), m_appState(appState)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_edit = new QKeySequenceEdit(this);
    m_edit->setObjectName(QStringLiteral("shortcutRecorder"));
    m_edit->setAccessibleName(tr("Hands-free shortcut"));
    // Focus given to this widget goes to the key field, so callers need not know about it.
    setFocusProxy(m_edit);
    auto *clear = new QPushButton(tr("Clear"), this);
    clear->setAccessibleName(tr("Clear the hands-free shortcut"));
    clear->setObjectName(QStringLiteral("clearShortcut"));
    row->addWidget(m_edit, 1);
    row->addWidget(clear);
    column->addLayout(row);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("shortcutProblem"));
    m_problem->setWordWrap(true);
    ThemeColours::useTextColour(m_problem, ThemeColours::negative(palette()));
    m_problem->hide();
    column->addWidget(m_problem);

    connect(m_edit, &QKeySequenceEdit::editingFinished, this, &ShortcutRecorder::apply);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_edit->clear();
        // Clearing by code does not emit editingFinished, so the empty shortcut has to be applied
        // here.
        apply();
    });
    showStored();
}

void ShortcutRecorder::showStored()
{
    m_edit->setKeySequence(QKeySequence::fromString(m_appState.toggleDictationShortcut(), QKeySequence::PortableText));
}

void ShortcutRecorder::apply()
{
    // One combination: the first of what was typed (Qt 6.4's edit records up to four).
    const QKeySequence typed = m_edit->keySequence();
    // A recording of "Ctrl+K, Ctrl+C" becomes "Ctrl+K". The empty check must come first, as
    // typed[0] needs at least one combination.
    const QString text = typed.isEmpty() ? QString() : QKeySequence(typed[0]).toString(QKeySequence::PortableText);
    // Nothing to rebind, but a message left from an earlier refused attempt has to go.
    if (text == m_appState.toggleDictationShortcut()) {
        m_problem->hide();
        return;
    }
    // A returned value is the reason for the refusal; no value means the shortcut was accepted.
    if (const auto problem = m_appState.setToggleDictationShortcut(text)) {
        m_problem->setText(tr("%1 cannot be used: %2").arg(text, *problem));
        m_problem->show();
        showStored();
        return;
    }
    m_problem->hide();
}

} // namespace scrivo
