/*
 * Turns one theme's editor style into the colours of a settings page, and those into a widget
 * palette. The from method copies most fields and blends the few that depend on the table behind
 * them; palette then derives the shades of fields, buttons and bevels from the table background
 * and the text. Both rest on over, which flattens a translucent colour into an opaque one.
 */
#include "settings/SettingsColors.h"

#include "settings/ThemeManager.h"
#include "util/Colors.h"

#include <cmath>

namespace {

// A colour laid over another, as the screen shows it.
QColor over(const QColor &top, const QColor &bottom)
{
    // The bottom colour's own alpha is ignored, so it has to be opaque already. Grey 0.5 at alpha
    // 0.04 over white gives 0.5 * 0.04 + 1 * 0.96 = 0.98 in each channel.
    const qreal alpha = top.alphaF();
    return QColor::fromRgbF(top.redF() * alpha + bottom.redF() * (1 - alpha),
                            top.greenF() * alpha + bottom.greenF() * (1 - alpha),
                            top.blueF() * alpha + bottom.blueF() * (1 - alpha));
}

// The amount runs from 0, all a, to 1, all b: white mixed with 0.04 of black gives 0.96.
QColor mix(const QColor &a, const QColor &b, qreal amountOfB) { return over(Colors::withAlpha(b, amountOfB), a); }

} // namespace

SettingsColors SettingsColors::from(const TextEditorStyle &style)
{
    SettingsColors c;
    c.theme = style.theme;
    c.interfaceStyle = ThemeManager::customStyleForTheme(static_cast<int>(style.theme));
    c.barTitle = style.title_text_color;
    c.barTint = style.toolbar_tint;
    // For the other themes the optional stays empty, and the window's bar falls back to
    // popoverBackground.
    if (style.theme == ThemeType::sunset || style.theme == ThemeType::dusk)
        c.barBackground = style.toolbar_background;
    c.popoverBackground = style.popover_background;
    c.tableBackground = style.popover_table_background;
    c.tableTint = style.popover_table_tint;
    c.text = style.normal_text_color;
    c.valueText = style.highlight_text_color;
    c.iconTint = style.popover_icon_tint;
    c.disabledText = style.dimming_text_color;
    c.selectedBackground = Colors::withAlpha(style.highlight_text_color, 0.5);
    // A faint middle grey sets rows off on both kinds of table: it takes white down to 0.98 and
    // lifts black to 0.02.
    c.cellBackground = over(Colors::white(0.5, 0.04), c.tableBackground);
    c.switchTint = style.toolbar_tint;
    // The Light theme's separator is as white as its list; a desktop list
    // needs its rows told apart, so a faint line of the text colour stands
    // in where the theme's own would not show.
    const QColor separator = over(style.popover_table_separator, c.tableBackground);
    // The blended colour is compared, since a translucent one does not tell how it will look.
    // White on white differs by 0, so with black text the line becomes 0.86 grey.
    const bool shows = std::abs(separator.lightnessF() - c.tableBackground.lightnessF()) > 0.04;
    c.separator = shows ? separator : mix(c.tableBackground, c.text, 0.14);
    return c;
}

QPalette SettingsColors::palette() const
{
    const bool dark = interfaceStyle == InterfaceStyle::dark;
    // Flattened first because every mix below needs an opaque base. An unset table background, as
    // in default-made colours, counts as white.
    const QColor window = tableBackground.isValid() ? over(tableBackground, Qt::white) : QColor(Qt::white);
    // In a light theme a field moves 60% of the way to white, so a window of 0.9 gives 0.96; on a
    // white window the two are equal.
    const QColor field = dark ? mix(window, Qt::white, 0.08) : mix(window, Qt::white, 0.6);
    const QColor button = dark ? mix(window, Qt::white, 0.12) : mix(window, Qt::black, 0.04);
    const QColor faded = mix(window, text, 0.45);

    QPalette p = paletteFrom({.window = window,
                              .base = field,
                              .alternateBase = button,
                              .button = button,
                              .text = text,
                              .placeholderText = faded,
                              .highlight = tableTint,
                              .highlightedText = Qt::white,
                              .link = tableTint,
                              .disabledText = faded});
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, mix(button, Qt::white, 0.3));
    p.setColor(QPalette::Midlight, mix(button, Qt::white, 0.15));
    p.setColor(QPalette::Mid, mix(button, text, 0.3));
    p.setColor(QPalette::Dark, mix(button, Qt::black, 0.3));
    p.setColor(QPalette::Shadow, mix(button, Qt::black, 0.6));
    // A disabled field takes the window's colour and so loses the shade that marks it as editable.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, faded);
    return p;
}
