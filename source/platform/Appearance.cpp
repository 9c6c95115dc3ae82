/*
 * Tells whether the application's palette is light or dark, and gives a widget the palette of a
 * chosen style. The dark palette is built from fixed colours through paletteFrom, while the light
 * one is taken from the widget style where there is one. Setting a widget's palette leaves the
 * application's alone, so it does not change what systemInterfaceStyle answers.
 */
#include "platform/Appearance.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include <utility>

InterfaceStyle systemInterfaceStyle()
{
    // Without a GUI application there is no palette to judge by, so the answer stays unspecified.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return InterfaceStyle::unspecified;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    // Lightness runs from 0 to 1: a window of 0x2B in each channel gives 43/255, about 0.17, so
    // dark; exactly 0.5 counts as light.
    return window.lightnessF() < 0.5 ? InterfaceStyle::dark : InterfaceStyle::light;
}

namespace {

QPalette darkPalette()
{
    const QColor window(0x2B, 0x2B, 0x2B), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6);
    return paletteFrom({.window = window,
                        .base = base,
                        .alternateBase = window,
                        .button = window,
                        .text = text,
                        .placeholderText = QColor(0x8C, 0x8C, 0x8C),
                        .highlight = QColor(0x2C, 0x7B, 0xD6),
                        .highlightedText = Qt::white,
                        .link = QColor(0x2C, 0xBD, 0xF3),
                        .disabledText = QColor(0x7F, 0x7F, 0x7F)});
}

QPalette lightPalette()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && QApplication::style())
        return QApplication::style()->standardPalette();
    return QPalette(Qt::white);
}

} // namespace

QPalette paletteFrom(const PaletteColors &colors)
{
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, colors.window},       {QPalette::WindowText, colors.text},
        {QPalette::Base, colors.base},           {QPalette::AlternateBase, colors.alternateBase},
        {QPalette::Text, colors.text},           {QPalette::Button, colors.button},
        {QPalette::ButtonText, colors.text},     {QPalette::ToolTipBase, colors.base},
        {QPalette::ToolTipText, colors.text},    {QPalette::PlaceholderText, colors.placeholderText},
        {QPalette::Highlight, colors.highlight}, {QPalette::HighlightedText, colors.highlightedText},
        {QPalette::Link, colors.link},
    };
    QPalette palette;
    for (const auto &[role, color] : roles)
        palette.setColor(role, color);
    // Must follow the loop above: setColor without a group writes the disabled group too, and
    // would overwrite these greyed texts.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, colors.disabledText);
    return palette;
}

void applyInterfaceStyle(QWidget *widget, InterfaceStyle style)
{
    if (!widget)
        return;
    switch (style) {
    case InterfaceStyle::dark:
        widget->setPalette(darkPalette());
        break;
    case InterfaceStyle::light:
        widget->setPalette(lightPalette());
        break;
    case InterfaceStyle::unspecified:
        // A default palette sets no roles of its own, so the widget inherits its colours again.
        widget->setPalette(QPalette());
        break;
    }
}
