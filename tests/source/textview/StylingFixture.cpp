/*
 * Builds the inputs of the styling tests and runs one styling pass directly through TokenStyler. A
 * test takes a context from wideContext, hands it with a text to styleText, and finds the
 * character to look at with positionOf. The colours of distinctStyle reach the styling rules
 * through that context, so a colour found on the canvas leads back to its rule.
 */
#include "StylingFixture.h"

#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "textview/TextView.h"

#include "md_engine.h"

ThemeManager::Style distinctStyle()
{
    // Every colour the rules use differs from every other, so that a test
    // tells which rule coloured a character.
    auto style = std::make_shared<TextEditorStyle>(TextEditorStyle::buildStyle(0));
    QColor TextEditorStyle::*const colours[] = {
        &TextEditorStyle::normal_text_color,        &TextEditorStyle::highlight_text_color,
        &TextEditorStyle::optional_text_color,      &TextEditorStyle::dimming_text_color,
        &TextEditorStyle::task_complete_text_color, &TextEditorStyle::link_title_color,
        &TextEditorStyle::link_attribute_color,     &TextEditorStyle::link_outline_color,
        &TextEditorStyle::image_title_color,        &TextEditorStyle::image_attribute_color,
        &TextEditorStyle::image_outline_color,      &TextEditorStyle::code_backtick_color,
        &TextEditorStyle::code_text_color,          &TextEditorStyle::code_bk_color,
        &TextEditorStyle::code_bracket_color,       &TextEditorStyle::code_keyword_color,
        &TextEditorStyle::code_special_color,       &TextEditorStyle::code_quoted_color,
        &TextEditorStyle::code_number_color,        &TextEditorStyle::code_comment_color,
        &TextEditorStyle::math_text_color,          &TextEditorStyle::math_command_color,
        &TextEditorStyle::math_bracket_color,       &TextEditorStyle::math_special_color,
        &TextEditorStyle::math_comment_color,       &TextEditorStyle::html_tag_color,
        &TextEditorStyle::html_bracket_color,       &TextEditorStyle::html_attribute_color,
        &TextEditorStyle::html_value_color,
    };
    int index = 1;
    // Equal steps in the three channels keep the colours apart: the first is 0x110101, the second
    // 0x120202, the 29th 0x2d1d1d. A colour missing from the list keeps the value of the built
    // style, so a new rule's colour has to be added above.
    for (QColor TextEditorStyle::*colour : colours)
        (*style).*colour = QColor::fromRgb(QRgb(0x010101 * index++ + 0x100000));
    return style;
}

StylingContext wideContext(TextView &view, bool syntaxHighlight)
{
    // The typing attributes depend on the width, so the size is set before they are read; 1000 is
    // well past 568, where the narrow layout ends.
    view.resize(1000, 600);
    view.setDefaultTypingAttributes(std::nullopt);
    StylingContext context;
    context.typing = view.defaultTypingAttributes();
    context.codeBlock = view.codeBlockStyle();
    context.inlineCode = view.inlineCodeStyle();
    context.style = distinctStyle();
    // The view's code styles take the current theme's colours.
    context.codeBlock.color = context.style->code_text_color;
    context.inlineCode.color = context.style->code_text_color;
    context.inlineCode.background = context.style->code_bk_color;
    context.tabWidth = TextView::tabWidth();
    context.syntaxHighlight = syntaxHighlight;
    context.parentFolder = view.parentFolder();
    return context;
}

StyledText styleText(const QString &text, const StylingContext &context)
{
    StyledText styled;
    styled.text = text;
    styled.parse = MarkdownParse::fromEditorText(text, ext::highlighter_set, 1);
    QList<int> starts{0};
    // A line feed that ends the text starts no line: "a\nb" and "a\nb\n" both give the starts 0
    // and 2. An empty text keeps the single start 0.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n') && i + 1 < text.size())
            starts.append(int(i + 1));
    styled.canvas = std::make_unique<StyleCanvas>(TextRange{0, text.size()}, starts);
    // Without a parse the canvas is there but unstyled, and both lists stay empty.
    if (!styled.parse)
        return styled;
    QHash<QString, std::shared_ptr<CodeSyntax>> syntax;
    TokenStyler styler(context, styled.text, *styled.parse, *styled.canvas, syntax);
    styler.handleTokenTree(const_cast<token *>(styled.parse->root()), TextRange{0, text.size()});
    styled.accessIssues = styler.accessIssues();
    styled.codeBlocks = TokenStyler::codeBlocksInTokenTree(styled.parse->root());
    return styled;
}

qsizetype positionOf(const QString &text, const QString &needle, int occurrence)
{
    qsizetype at = -1;
    // Searching on from at + 1 lets matches overlap: "aa" in "aaa" is found at 0 and, as
    // occurrence 1, at 1.
    for (int i = 0; i <= occurrence; ++i) {
        at = text.indexOf(needle, at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}
