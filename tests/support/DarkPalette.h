/*
 * Builds a dark palette for tests from the current style's standard one and returns it by value;
 * applying it is up to the caller.
 */
#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>

namespace scrivo::test {

// A dark palette as qt6ct or a dark desktop theme gives one.
inline QPalette darkPalette()
{
    // Roles not listed below keep the style's own colours.
    QPalette dark = QApplication::style()->standardPalette();
    // Light 0x4a, Midlight 0x3a, Button 0x35, Dark 0x20 and Shadow 0x14 descend in brightness, so
    // bevels keep a lit and a shaded side.
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(0x2b, 0x2b, 0x2b)},   {QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6)},
        {QPalette::Base, QColor(0x1e, 0x1e, 0x1e)},     {QPalette::Text, QColor(0xe6, 0xe6, 0xe6)},
        {QPalette::Button, QColor(0x35, 0x35, 0x35)},   {QPalette::ButtonText, QColor(0xe6, 0xe6, 0xe6)},
        {QPalette::Link, QColor(0x2a, 0x82, 0xda)},     {QPalette::Highlight, QColor(0x2a, 0x82, 0xda)},
        {QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80)}, {QPalette::Mid, QColor(0x50, 0x50, 0x50)},
        {QPalette::Light, QColor(0x4a, 0x4a, 0x4a)},    {QPalette::Midlight, QColor(0x3a, 0x3a, 0x3a)},
        {QPalette::Dark, QColor(0x20, 0x20, 0x20)},     {QPalette::Shadow, QColor(0x14, 0x14, 0x14)},
        {QPalette::AlternateBase, QColor(0x26, 0x26, 0x26)}, {QPalette::HighlightedText, QColor(0xff, 0xff, 0xff)},
        {QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a)}, {QPalette::ToolTipText, QColor(0xe6, 0xe6, 0xe6)},
    };
    // Without a colour group, setColor sets active, inactive and disabled alike, so disabled text
    // looks like enabled text.
    for (const auto &[role, colour] : roles)
        dark.setColor(role, colour);
    return dark;
}

} // namespace scrivo::test
