#pragma once

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace scrivo {

// Escape and Ctrl+W (the desktop's Close key) close `window`, as in any
// dialog. A field or list that uses Escape itself (a search box, a key
// recorder) gets it first through the shortcut-override event.
inline void addCloseKeys(QWidget *window)
{
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(QKeySequence::Close)}) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

} // namespace scrivo
