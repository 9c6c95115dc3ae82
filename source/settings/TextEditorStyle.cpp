/*
 * Builds the editor's colours for a theme number. buildStyle picks one fill function, which writes
 * a palette into an empty style, and then copies the references that the palettes share. Within a
 * fill function the order of lines matters, because many colours are copied or shaded from fields
 * set earlier, and a field read too soon would still be transparent. Night and Dark first take a
 * common grey base and then add their own values. focus_text_color and toolbar_shadow_color are
 * set by none of the palettes and stay transparent.
 */
#include "settings/TextEditorStyle.h"

#include "util/Colors.h"

namespace {

using Colors::darkenBy;
using Colors::lightenBy;
using Colors::white;

QColor hex(quint32 value) { return Colors::colorWithHexValue(value); }

// An opaque colour from red, green and blue fractions that are not 8-bit values.
QColor fractions(double red, double green, double blue) { return Colors::rgb(red, green, blue); }

QColor withAlpha(const QColor &color, qreal alpha) { return Colors::withAlpha(color, alpha); }

// The references that are the same in every palette; run after the rest.
void fillSharedReferences(TextEditorStyle &s)
{
    // These are copies of values, not links: changing a link colour after this point leaves the
    // image colour as it was. A palette that sets one of the fields on the left itself would have
    // it overwritten here.
    s.image_title_color = s.link_title_color;
    s.image_attribute_color = s.link_attribute_color;
    s.image_outline_color = s.link_outline_color;
    s.popover_table_tint = s.cursor_color;
    s.code_text_color = s.normal_text_color;
    // Types share the keyword colour in every palette, as do math commands and HTML tags below.
    s.code_type_color = s.code_keyword_color;
    // Reads the field set two lines up, so the normal text colour passes through code_text_color
    // to math_text_color; the order of these lines has to stay.
    s.math_text_color = s.code_text_color;
    s.math_command_color = s.code_keyword_color;
    s.math_bracket_color = s.code_bracket_color;
    s.html_tag_color = s.code_keyword_color;
    s.html_bracket_color = s.code_bracket_color;
    s.html_value_color = s.code_quoted_color;
}

// Also the palette for theme numbers that have none of their own, so it has to set every field
// that the shared references read.
void fillLight(TextEditorStyle &s)
{
    s.normal_text_color = white(0.2);
    s.highlight_text_color = white(0.7);
    s.optional_text_color = white(0.5);
    s.background_color = white(1);
    s.title_text_color = s.normal_text_color;
    s.dimming_text_color = white(0.9);
    s.task_complete_text_color = hex(0xCCCCCC);
    s.link_title_color = hex(0x139AFF);
    s.link_attribute_color = s.highlight_text_color;
    s.link_outline_color = s.highlight_text_color;
    s.search_base_text_color = hex(0xFFF62F);
    // Both search shades are the base colour with less opacity, so a new base carries over to
    // them: 0.8 for the marked colour, 0.3 for the highlight.
    s.search_marked_text_color = withAlpha(s.search_base_text_color, 0.8);
    s.search_highlight_text_color = withAlpha(s.search_base_text_color, 0.3);
    s.cursor_color = hex(0x139AFF);
    s.scroll_view_style = TextEditorStyle::scrollIndicatorBlack;
    s.keyboard_appearance = TextEditorStyle::keyboardLight;
    s.toolbar_background = withAlpha(s.background_color, 0.95);
    s.toolbar_tint = lightenBy(s.normal_text_color, 0.2);
    s.popover_background = withAlpha(darkenBy(s.background_color, 0.03), 0.95);
    s.popover_table_background = s.background_color;
    s.popover_table_separator = lightenBy(s.background_color, 0.05);
    s.popover_icon_tint = white(0);
    s.code_backtick_color = s.highlight_text_color;
    s.code_bk_color = white(0.97);
    s.code_bracket_color = s.optional_text_color;
    s.code_keyword_color = hex(0x003878);
    s.code_special_color = hex(0xB4369F);
    s.code_quoted_color = hex(0xBE3D3D);
    s.code_number_color = hex(0x233ABC);
    s.code_comment_color = hex(0x22863A);
    s.math_special_color = s.code_special_color;
    // Math comments take the grey of the highlight colour here, not the green of code comments.
    s.math_comment_color = s.highlight_text_color;
    s.html_attribute_color = hex(0x6F42C1);
}

void fillSunset(TextEditorStyle &s)
{
    s.normal_text_color = hex(0x1E1B17);
    s.highlight_text_color = hex(0xBAAE9C);
    s.optional_text_color = hex(0x665B4E);
    s.background_color = hex(0xF9F3E8);
    s.title_text_color = s.normal_text_color;
    s.dimming_text_color = darkenBy(s.background_color, 0.1);
    s.task_complete_text_color = hex(0xBAAE9C);
    s.link_title_color = hex(0x139AFF);
    s.link_attribute_color = s.highlight_text_color;
    s.link_outline_color = s.highlight_text_color;
    s.search_base_text_color = hex(0xFFE52B);
    // The marked colour is the base unchanged, where the other palettes thin it to 0.8 or 0.5.
    s.search_marked_text_color = s.search_base_text_color;
    s.search_highlight_text_color = withAlpha(s.search_base_text_color, 0.4);
    s.cursor_color = hex(0x139AFF);
    s.scroll_view_style = TextEditorStyle::scrollIndicatorBlack;
    s.keyboard_appearance = TextEditorStyle::keyboardDark;
    s.toolbar_background = withAlpha(s.background_color, 0.95);
    // Given as fractions because 0.300311 of 255 is about 76.6, which falls between two 8-bit
    // steps and has no exact hex form.
    s.toolbar_tint = fractions(0.300311, 0.248531, 0.119350);
    s.popover_background = withAlpha(darkenBy(s.background_color, 0.02), 0.95);
    s.popover_table_background = s.background_color;
    s.popover_table_separator = darkenBy(s.background_color, 0.05);
    s.popover_icon_tint = fractions(0.752721, 0.537340, 0.0);
    s.code_backtick_color = s.highlight_text_color;
    s.code_bk_color = hex(0xF2ECE1);
    s.code_bracket_color = s.optional_text_color;
    s.code_keyword_color = hex(0x00496B);
    s.code_special_color = hex(0xAA5B00);
    s.code_quoted_color = hex(0x12757F);
    s.code_number_color = hex(0xCB4B15);
    s.code_comment_color = s.highlight_text_color;
    // Sunset and Dark give math specials the number colour; the other three palettes use the code
    // special colour.
    s.math_special_color = s.code_number_color;
    s.math_comment_color = s.code_comment_color;
    s.html_attribute_color = s.code_special_color;
}

void fillDusk(TextEditorStyle &s)
{
    s.normal_text_color = hex(0xEEEFF7);
    s.highlight_text_color = hex(0x92CDCF);
    // Optional and highlighted text look the same in this palette, so the two can't be told apart
    // by colour.
    s.optional_text_color = s.highlight_text_color;
    s.background_color = hex(0x31353D);
    s.title_text_color = lightenBy(s.normal_text_color, 0.1);
    s.dimming_text_color = hex(0x607E7F);
    s.task_complete_text_color = hex(0x6C7E7F);
    s.link_title_color = hex(0x67CCCF);
    // Link attributes and outlines follow the dimming colour here, not the highlight colour as in
    // the other palettes, so dimming_text_color has to be set above.
    s.link_attribute_color = s.dimming_text_color;
    s.link_outline_color = s.dimming_text_color;
    s.search_base_text_color = fractions(0.811765, 0.727531, 0.414961);
    s.search_marked_text_color = withAlpha(s.search_base_text_color, 0.5);
    s.search_highlight_text_color = withAlpha(s.search_base_text_color, 0.2);
    s.cursor_color = hex(0xEA4C7D);
    s.scroll_view_style = TextEditorStyle::scrollIndicatorWhite;
    s.keyboard_appearance = TextEditorStyle::keyboardDark;
    // Slightly more opaque than the 0.95 of the other palettes.
    s.toolbar_background = withAlpha(s.background_color, 0.97);
    s.toolbar_tint = darkenBy(s.normal_text_color, 0.2);
    s.popover_background = withAlpha(darkenBy(s.background_color, 0.02), 0.95);
    s.popover_table_background = s.background_color;
    s.popover_table_separator = lightenBy(s.background_color, 0.05);
    s.popover_icon_tint = fractions(0.452916, 0.586127, 0.799263);
    s.code_backtick_color = hex(0x7B8599);
    s.code_bk_color = hex(0x353942);
    s.code_bracket_color = hex(0x798396);
    s.code_keyword_color = hex(0x79B8FF);
    s.code_special_color = hex(0xC86797);
    s.code_quoted_color = hex(0x6FC29A);
    s.code_number_color = hex(0x9B71C8);
    s.code_comment_color = s.highlight_text_color;
    s.math_special_color = s.code_special_color;
    s.math_comment_color = s.code_comment_color;
    s.html_attribute_color = s.code_special_color;
}

// Night and Dark differ only in the values their fill functions set after this.
void fillGreyDark(TextEditorStyle &s)
{
    // Background, title, search, cursor and toolbar colours, among others, are left to the caller.
    // The highlight grey is copied into the link, backtick and comment fields below, so a caller
    // that changed highlight_text_color afterwards would have to change those too.
    s.normal_text_color = white(0.9);
    s.highlight_text_color = white(0.4);
    s.optional_text_color = white(0.6);
    s.dimming_text_color = white(0.3);
    s.link_title_color = hex(0x2CBDF3);
    s.link_attribute_color = s.highlight_text_color;
    s.link_outline_color = s.highlight_text_color;
    s.scroll_view_style = TextEditorStyle::scrollIndicatorWhite;
    s.keyboard_appearance = TextEditorStyle::keyboardDark;
    s.popover_table_separator = white(0.2);
    s.code_backtick_color = s.highlight_text_color;
    s.code_bracket_color = s.optional_text_color;
    s.code_comment_color = s.highlight_text_color;
}

// The base and its two thinner shades, with the caller giving only the base: Night's 0xC4BC00 is
// used whole, at 0.5 and at 0.2.
void fillSearchMarks(TextEditorStyle &s, quint32 base)
{
    s.search_base_text_color = hex(base);
    s.search_marked_text_color = withAlpha(s.search_base_text_color, 0.5);
    s.search_highlight_text_color = withAlpha(s.search_base_text_color, 0.2);
}

void fillNight(TextEditorStyle &s)
{
    // Goes first, so that the values below win over the grey base and math_comment_color finds
    // code_comment_color already set.
    fillGreyDark(s);
    s.background_color = hex(0x121212);
    s.title_text_color = hex(0xDFDFDF);
    s.task_complete_text_color = hex(0x6C6C6C);
    fillSearchMarks(s, 0xC4BC00);
    s.cursor_color = hex(0x2CBDF3);
    s.toolbar_background = withAlpha(s.background_color, 0.95);
    s.toolbar_tint = white(0.7);
    // A grey of its own, lighter than the window background, instead of a shade derived from it;
    // the table below uses the same grey without transparency.
    s.popover_background = white(0.15, 0.95);
    s.popover_table_background = white(0.15);
    s.popover_icon_tint = white(1);
    s.code_bk_color = hex(0x161616);
    s.code_keyword_color = hex(0x7E9AFF);
    s.code_special_color = hex(0x9B74E4);
    s.code_quoted_color = hex(0x69BF7D);
    s.code_number_color = hex(0xBFA64A);
    s.math_special_color = s.code_special_color;
    s.math_comment_color = s.code_comment_color;
    s.html_attribute_color = s.code_special_color;
}

void fillDark(TextEditorStyle &s)
{
    fillGreyDark(s);
    s.background_color = white(0);
    s.title_text_color = white(1);
    s.task_complete_text_color = hex(0x808080);
    fillSearchMarks(s, 0xFFFF2F);
    s.cursor_color = hex(0xE5C316);
    s.toolbar_background = withAlpha(s.background_color, 0.95);
    s.toolbar_tint = white(0.8);
    s.popover_background = white(0.1, 0.95);
    s.popover_table_background = white(0.1);
    // Icons take the cursor's yellow, so cursor_color has to be set before this line.
    s.popover_icon_tint = s.cursor_color;
    s.code_bk_color = hex(0x101010);
    s.code_keyword_color = hex(0x68ADE8);
    s.code_special_color = hex(0x845BCF);
    s.code_quoted_color = hex(0x59B26E);
    s.code_number_color = hex(0xBE3D3D);
    s.math_special_color = s.code_number_color;
    // The same grey as code comments, since fillGreyDark copied code_comment_color from the
    // highlight colour.
    s.math_comment_color = s.highlight_text_color;
    s.html_attribute_color = s.code_special_color;
}

} // namespace

TextEditorStyle TextEditorStyle::buildStyle(qint64 theme)
{
    TextEditorStyle style;
    style.theme = static_cast<ThemeType>(static_cast<int>(theme));
    // Chooses by the number passed in, not by the theme field: 0 and 7 both get Light's colours,
    // while the field still says 0 or 7.
    switch (theme) {
    case 1:
        fillSunset(style);
        break;
    case 2:
        fillDusk(style);
        break;
    case 3:
        fillNight(style);
        break;
    case 4:
        fillDark(style);
        break;
    default:
        fillLight(style);
        break;
    }
    // Run before the switch, this would copy only transparent defaults. After it, Dusk's cursor
    // colour 0xEA4C7D, for one, also becomes its popover_table_tint.
    fillSharedReferences(style);
    return style;
}
