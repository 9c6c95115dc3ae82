#pragma once

#include "settings/ThemeType.h"

#include <QColor>

// The resolved look of the editor and its chrome for one colour theme.
// ThemeManager builds one per theme and shares it read-only.
class TextEditorStyle {
public:
    // Scroll-indicator styles and keyboard appearances, with the platform's
    // numbers.
    enum ScrollIndicatorStyle { scrollIndicatorDefault = 0, scrollIndicatorBlack = 1, scrollIndicatorWhite = 2 };
    enum KeyboardAppearance { keyboardDefault = 0, keyboardDark = 1, keyboardLight = 2 };

    // An empty style: the default theme, every colour clear, both integers 0.
    TextEditorStyle() = default;

    // A new style for the theme number: 1 Sunset, 2 Dusk, 3 Night, 4 Dark,
    // every other number Light. The theme field keeps the number given.
    static TextEditorStyle buildStyle(qint64 theme);

    ThemeType theme = defaultTheme;
    QColor normal_text_color = Qt::transparent;
    QColor highlight_text_color = Qt::transparent;
    QColor optional_text_color = Qt::transparent;
    QColor focus_text_color = Qt::transparent;
    QColor background_color = Qt::transparent;
    QColor title_text_color = Qt::transparent;
    QColor dimming_text_color = Qt::transparent;
    QColor task_complete_text_color = Qt::transparent;
    QColor link_title_color = Qt::transparent;
    QColor link_attribute_color = Qt::transparent;
    QColor link_outline_color = Qt::transparent;
    QColor image_title_color = Qt::transparent;
    QColor image_attribute_color = Qt::transparent;
    QColor image_outline_color = Qt::transparent;
    QColor search_base_text_color = Qt::transparent;
    QColor search_marked_text_color = Qt::transparent;
    QColor search_highlight_text_color = Qt::transparent;
    QColor cursor_color = Qt::transparent;
    int scroll_view_style = scrollIndicatorDefault;
    int keyboard_appearance = keyboardDefault;
    QColor toolbar_background = Qt::transparent;
    QColor toolbar_shadow_color = Qt::transparent;
    QColor toolbar_tint = Qt::transparent;
    QColor popover_background = Qt::transparent;
    QColor popover_table_background = Qt::transparent;
    QColor popover_table_tint = Qt::transparent;
    QColor popover_table_separator = Qt::transparent;
    QColor popover_icon_tint = Qt::transparent;
    QColor code_backtick_color = Qt::transparent;
    QColor code_text_color = Qt::transparent;
    QColor code_bk_color = Qt::transparent;
    QColor code_bracket_color = Qt::transparent;
    QColor code_keyword_color = Qt::transparent;
    QColor code_type_color = Qt::transparent;
    QColor code_special_color = Qt::transparent;
    QColor code_quoted_color = Qt::transparent;
    QColor code_number_color = Qt::transparent;
    QColor code_comment_color = Qt::transparent;
    QColor math_text_color = Qt::transparent;
    QColor math_command_color = Qt::transparent;
    QColor math_bracket_color = Qt::transparent;
    QColor math_special_color = Qt::transparent;
    QColor math_comment_color = Qt::transparent;
    QColor html_tag_color = Qt::transparent;
    QColor html_bracket_color = Qt::transparent;
    QColor html_attribute_color = Qt::transparent;
    QColor html_value_color = Qt::transparent;
};
