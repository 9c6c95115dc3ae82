#pragma once

#include "platform/Appearance.h"
#include "settings/TextEditorStyle.h"

#include <QColor>
#include <QPalette>

#include <optional>

// The colours of a settings page, taken from the fields of one theme's
// editor style: the bar over the page, the grouped list, its rows and the
// controls inside them.
struct SettingsColors {
    ThemeType theme = defaultTheme;
    // Light for Light and Sunset, dark for Dusk, Night and Dark.
    InterfaceStyle interfaceStyle = InterfaceStyle::light;

    QColor barTitle;                     // title_text_color
    QColor barTint;                      // toolbar_tint: the bar's buttons
    std::optional<QColor> barBackground; // toolbar_background, Sunset and Dusk only
    QColor popoverBackground;            // popover_background: the window around the pages
    QColor tableBackground;              // popover_table_background
    QColor tableTint;                    // popover_table_tint: checkmarks, switches on
    QColor separator;                    // popover_table_separator, or a faint line where it would not show
    QColor text;                         // normal_text_color: labels, steppers, segment titles
    QColor valueText;                    // highlight_text_color: the values rows show
    QColor iconTint;                     // popover_icon_tint: images, sliders, buttons
    QColor disabledText;                 // dimming_text_color: disabled buttons
    QColor selectedBackground;           // highlight_text_color at half opacity
    QColor cellBackground;               // white 0.5 at alpha 0.04 over the table
    QColor switchTint;                   // toolbar_tint: switches off

    static SettingsColors from(const TextEditorStyle &style);

    // The palette of a page: window and text in the list's colours, fields
    // and buttons a shade off the list, selection in the table tint.
    QPalette palette() const;
};
