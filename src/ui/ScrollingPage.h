#pragma once

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

namespace scrivo {

// A settings tab's content that scrolls when larger fonts make it taller than
// the window: returns the column to fill, inside `tab`.
inline QVBoxLayout *scrollingColumn(QWidget *tab)
{
    auto *outer = new QVBoxLayout(tab);
    auto *scroll = new QScrollArea(tab);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Texts wrap to the window's width rather than scrolling sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    return new QVBoxLayout(content);
}

// A titled group of label/field rows, added to a settings page's column.
inline QFormLayout *formSection(const QString &title, QVBoxLayout *column, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    column->addWidget(box);
    return form;
}

} // namespace scrivo
