/*
 * Styles short Markdown samples onto a canvas and checks the colours, fonts, links, indents and
 * file findings that come out. Tests that go through the styler take a context from wideContext(),
 * built on a TextView that is new for each test, hand it to styleText() with the sample, and read
 * the returned canvas by character or by paragraph. The token rules are a table: a row gives a
 * sample, a target within it and expectation words, which check() tries on the target's
 * characters. Findings about files need two stylings, because the first only starts the probes
 * whose answers the second uses.
 */
#include "StylingFixture.h"
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "textview/FileAccessProbe.h"
#include "textview/TextView.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Maps the names used in the rows to members of the style rather than to colours, so a row holds
// for whatever theme the context carries. check() also walks the table backwards, from a colour to
// its names, to word its failure messages.
const QHash<QString, QColor TextEditorStyle::*> colourNames = {
    {QStringLiteral("normal"), &TextEditorStyle::normal_text_color},
    {QStringLiteral("H"), &TextEditorStyle::highlight_text_color},
    {QStringLiteral("O"), &TextEditorStyle::optional_text_color},
    {QStringLiteral("task_complete"), &TextEditorStyle::task_complete_text_color},
    {QStringLiteral("link_title"), &TextEditorStyle::link_title_color},
    {QStringLiteral("link_attribute"), &TextEditorStyle::link_attribute_color},
    {QStringLiteral("link_outline"), &TextEditorStyle::link_outline_color},
    {QStringLiteral("image_title"), &TextEditorStyle::image_title_color},
    {QStringLiteral("image_attribute"), &TextEditorStyle::image_attribute_color},
    {QStringLiteral("image_outline"), &TextEditorStyle::image_outline_color},
    {QStringLiteral("code_backtick"), &TextEditorStyle::code_backtick_color},
    {QStringLiteral("code_text"), &TextEditorStyle::code_text_color},
    {QStringLiteral("code_bk"), &TextEditorStyle::code_bk_color},
    {QStringLiteral("code_bracket"), &TextEditorStyle::code_bracket_color},
    {QStringLiteral("code_keyword"), &TextEditorStyle::code_keyword_color},
    {QStringLiteral("code_quoted"), &TextEditorStyle::code_quoted_color},
    {QStringLiteral("code_number"), &TextEditorStyle::code_number_color},
    {QStringLiteral("code_comment"), &TextEditorStyle::code_comment_color},
    {QStringLiteral("math_text"), &TextEditorStyle::math_text_color},
    {QStringLiteral("math_command"), &TextEditorStyle::math_command_color},
    {QStringLiteral("math_bracket"), &TextEditorStyle::math_bracket_color},
    {QStringLiteral("math_special"), &TextEditorStyle::math_special_color},
    {QStringLiteral("math_comment"), &TextEditorStyle::math_comment_color},
    {QStringLiteral("html_tag"), &TextEditorStyle::html_tag_color},
    {QStringLiteral("html_bracket"), &TextEditorStyle::html_bracket_color},
    {QStringLiteral("html_attribute"), &TextEditorStyle::html_attribute_color},
    {QStringLiteral("html_value"), &TextEditorStyle::html_value_color},
};

// Checks one expectation ("fg=name", "fg=none", "bg=name", "bg=none",
// "link=url", "nolink", "strike", "nostrike", "bold", "italic", "roman",
// "code", "text") on every character of the range; an empty message when
// it holds.
QString check(const StyledText &styled, const TextEditorStyle &style, TextRange range, const QString &expectation)
{
    // The first character that breaks the expectation ends the check. An empty range gives the
    // empty message without the expectation being looked at.
    for (qsizetype i = range.location; i < range.end(); ++i) {
        const StyleCanvas::Character c = styled.canvas->at(i);
        // Begins a failure message with what was wanted and where, as in "fg=H at 2 ('~')".
        const QString where = QStringLiteral("%1 at %2 ('%3')").arg(expectation).arg(i).arg(styled.text[i]);
        if (expectation.startsWith(QLatin1String("fg=")) || expectation.startsWith(QLatin1String("bg="))) {
            const bool foreground = expectation.startsWith(QLatin1String("fg="));
            // Both prefixes are three characters long, so the rest is the colour's name.
            const QString name = expectation.mid(3);
            // An empty optional means the canvas holds no colour of its own for the character.
            // That differs from a character explicitly given the normal text colour, which "none"
            // rejects.
            const std::optional<QColor> actual =
                foreground ? styled.canvas->foregroundAt(i) : styled.canvas->backgroundAt(i);
            if (name == QLatin1String("none")) {
                if (actual)
                    return where + QStringLiteral(": has ") + actual->name();
                // Without this, "none" would go on to the table lookup and be reported as an
                // unknown colour.
                continue;
            }
            // The lookup below would give a null member pointer for a missing name, and applying
            // that to the style is undefined, so a misspelt name has to stop here.
            if (!colourNames.contains(name))
                return QStringLiteral("unknown colour ") + name;
            const QColor wanted = style.*colourNames[name];
            // Compared as rgba values, alpha included, because QColor's own equality also tells
            // apart colours that were specified in different ways, such as RGB and HSV.
            if (!actual || actual->rgba() != wanted.rgba()) {
                QString found = actual ? actual->name(QColor::HexArgb) : QStringLiteral("none");
                // Adds each name that has the colour found, since a theme may use one colour for
                // several roles. The message then shows which rule probably coloured the
                // character.
                for (auto it = colourNames.begin(); it != colourNames.end(); ++it)
                    if (actual && (style.*it.value()).rgba() == actual->rgba())
                        found += QLatin1Char(' ') + it.key();
                return where + QStringLiteral(": has ") + found;
            }
        } else if (expectation.startsWith(QLatin1String("link="))) {
            // An empty optional never equals the expected string, so a character without a link
            // fails here and is reported as "none".
            if (styled.canvas->linkAt(i) != expectation.mid(5))
                return where + QStringLiteral(": has ") + styled.canvas->linkAt(i).value_or(QStringLiteral("none"));
        } else if (expectation == QLatin1String("nolink")) {
            if (c.link)
                return where;
        } else if (expectation == QLatin1String("strike") || expectation == QLatin1String("nostrike")) {
            // One comparison serves both words: a struck character under "nostrike" compares true
            // with false and fails, and so does a plain one under "strike".
            if (c.strikethrough != (expectation == QLatin1String("strike")))
                return where;
        } else if (expectation == QLatin1String("bold")) {
            // Tests one bit only, so a bold italic character passes both "bold" and "italic".
            if (!(c.traits & StyleCanvas::bold))
                return where;
        } else if (expectation == QLatin1String("italic")) {
            if (!(c.traits & StyleCanvas::italic))
                return where;
        } else if (expectation == QLatin1String("roman")) {
            // Stricter than the two tests above: no trait bit at all may be set.
            if (c.traits)
                return where;
        } else if (expectation == QLatin1String("code") || expectation == QLatin1String("text")) {
            if ((c.font == StyleCanvas::Font::code) != (expectation == QLatin1String("code")))
                return where;
        } else {
            // A misspelt word fails its row instead of passing unnoticed.
            return QStringLiteral("unknown expectation ") + expectation;
        }
    }
    return {};
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row, so no row
// sees the view or preferences of another.
class TokenStylerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The temporary store comes first, so that the font size is written to it and the view is
        // built with both in place.
        preferences = std::make_unique<TemporaryPreferenceStore>();
        UserDefaults::standard().setFloat(QString::fromLatin1(kTextFontSizePrefKey), 16);
        view = std::make_unique<TextView>();
    }
    void cleanup()
    {
        // The reverse of init(): the view goes while the preferences it was built with still
        // exist.
        view.reset();
        preferences.reset();
    }

    // The attributes of characters, by token: the rules' own examples.
    void tokenRules_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("target"); // "text" or "text#n" for the nth occurrence
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("syntax");

        // Rows leave syntax highlighting on unless they pass false, as the "off" rows do to show
        // what the switch takes away. The lambda also lets rows give plain literals where the
        // columns need QString.
        const auto row = [](const char *name, const QString &markdown, const QString &target, const QString &expected,
                            bool syntax = true) { QTest::newRow(name) << markdown << target << expected << syntax; };
        // Links
        row("link brackets", "See [text](url) now\n", "[", "fg=link_outline");
        row("link closing bracket", "See [text](url) now\n", "]", "fg=link_outline");
        row("link title", "See [text](url) now\n", "text", "fg=link_title");
        // The target takes in both parentheses, so they must share the destination's colour,
        // unlike the square brackets, which have the outline colour.
        row("link destination, parentheses too", "See [text](url) now\n", "(url)", "fg=link_attribute");
        row("text after a link", "See [text](url) now\n", " now", "fg=none");
        row("reference link", "See [text][ref] now\n", "ref", "fg=link_title");
        row("footnote reference without notes", "A note[^1] here\n", "[^", "fg=link_outline");
        row("footnote label", "A note[^1] here\n", "1", "fg=link_title");
        row("link definition label", "[ref]: /notes.md\n", "ref", "fg=link_title");
        // With neither a destination nor a definition the brackets are ordinary text, and no
        // colour may be set at all.
        row("a lone bracket pair is no link", "Just [words] here\n", "words", "fg=none");
        row("angle link", "Go <http://a.b> now\n", "<http://a.b>", "fg=H");
        row("angle link target", "Go <http://a.b> now\n", "http://a.b", "link=http://a.b");
        // The link gains a mailto: scheme that the text itself doesn't have.
        row("angle e-mail", "Mail <me@example.com> now\n", "me@example.com", "link=mailto:me@example.com");
        row("angle tag bracket", "Some <b>bold</b> text\n", "<", "fg=html_bracket");
        // The first "b" of the sample is the one inside the opening tag; the one in "bold" comes
        // later.
        row("angle tag name", "Some <b>bold</b> text\n", "b", "fg=html_tag");
        row("closing tag bracket", "Some <b>bold</b> text\n", "</", "fg=html_bracket");
        row("angle tag has no link", "Some <b>bold</b> text\n", "<b>", "nolink");
        // Task boxes
        row("done box", "- [x] done\n", "x", "link=taskmark://0");
        row("done box brackets", "- [x] done\n", "[", "bold");
        row("done rest struck", "- [x] done\n", " done", "fg=task_complete strike");
        // The target is the second space of the sample, the one inside the box: occurrence 0 is at
        // offset 1, after the dash, and occurrence 1 at offset 3.
        row("open box", "- [ ] open\n", " #1", "link=taskmark://0");
        row("open rest", "- [ ] open\n", "open", "fg=none nostrike");
        row("two spaces: no box", "-  [ ] x\n", "[ ]", "nolink roman");
        row("ordered task box", "1. [x] done\n", "x", "link=taskmark://0");
        // One or two characters make a box; a link's first part stays a link.
        row("reference link item", "* [V8][]: the C++ library\n\n[V8]: http://v8.dev\n", "V8", "fg=link_title nolink");
        row("reference link item text", "* [V8][]: the C++ library\n\n[V8]: http://v8.dev\n", ": the C++ library",
            "fg=none nostrike");
        row("two letters: a box", "* [ab] text\n", "ab", "link=taskmark://0");
        row("two letters: rest struck", "* [ab] text\n", " text", "fg=task_complete strike");
        row("three letters: no box", "* [abc] text\n", "[abc] text", "nolink nostrike roman");
        row("x link: no box", "- [x](u) text\n", "x", "fg=link_title nolink");
        row("x link text", "- [x](u) text\n", " text", "fg=none nostrike");
        // Strikethrough, emphasis, code
        row("strike markers", "a ~~a~~ b\n", "~~", "fg=H");
        // The second "a", at offset 4 between the markers; the first one starts the line and isn't
        // struck.
        row("strike inside", "a ~~a~~ b\n", "a#1", "fg=O strike");
        row("emphasis", "an *em* word\n", "*em*", "italic");
        row("emphasis markers", "an *em* word\n", "*", "fg=H");
        row("strong", "a **st** word\n", "st", "bold");
        row("strong emphasis", "a ***both*** word\n", "both", "bold italic");
        // The words add up: each character of the span must have both colours, the code font and
        // no trait.
        row("code span", "a `co` b\n", "co", "fg=code_text bg=code_bk code roman");
        row("code span backticks", "a `co` b\n", "`", "fg=code_backtick bg=code_bk");
        row("unpaired backtick", "a ` b\n", "`", "fg=none");
        // Headings, quotes, rules, metadata
        row("heading", "# Title\n", "Title", "bold");
        // This target starts with its hash, so it is searched for as written and not split into
        // text and number.
        row("heading marker", "# Title\n", "# ", "fg=H bold");
        // Splits at the last hash into the text "#" and the occurrence 1, which is the closing
        // marker at offset 8.
        row("closing heading marker", "# Title #\n", "##1", "fg=H bold");
        // The final "#0" protects the hash before it. A target of just "foo#" would be cut to
        // "foo", and the hash, the character in question, would go unchecked.
        row("hash ending a heading's word", "# foo#\n", "foo##0", "fg=none bold");
        row("hash ending C#", "# C#\n", "C##0", "fg=none bold");
        row("heading label", "# Title [label]\n", "[label]", "fg=H nolink");
        row("setext heading", "Title\n=====\n", "Title", "bold");
        row("block quote", "> quote\n", "quote", "fg=O");
        row("horizontal rule", "a\n\n---\n", "---", "fg=O");
        row("table of contents", "{{TOC}}\n", "{{TOC}}", "fg=O");
        // Math
        row("math delimiters", "a $x_1^2$ b\n", "$", "fg=math_comment");
        row("math subscript", "a $x_1^2$ b\n", "_", "fg=math_special");
        row("math superscript", "a $x_1^2$ b\n", "^", "fg=math_special");
        row("math body", "a $x_1^2$ b\n", "x", "fg=math_text");
        row("math command", "a $\\alpha + 1$ b\n", "\\alpha", "fg=math_command");
        // With highlighting off the whole formula is plain text, its dollar signs included.
        row("math off", "a $x_1^2$ b\n", "$x_1^2$", "fg=none", false);
        // HTML
        row("html comment", "<div>\n<!-- note -->\n</div>\n", "<!-- note -->", "fg=H italic");
        row("html attribute", "<div class=\"x\">\n\n", " class", "fg=html_attribute");
        row("html value", "<div class=\"x\">\n\n", "\"x\"", "fg=html_value");
        row("html tag name", "<div class=\"x\">\n\n", "div", "fg=html_tag");
        row("html off", "<div class=\"x\">\n\n", "div", "fg=none", false);
        // Images
        row("image outline", "![alt](https://a.b/c.png)\n", "![", "fg=image_outline");
        row("web image alt", "![alt](https://a.b/c.png)\n", "alt", "fg=image_title");
        row("image source", "![alt](https://a.b/c.png)\n", "(https://a.b/c.png)", "fg=image_attribute");
        row("reference image", "![alt][ref]\n", "ref", "fg=image_title");
        row("missing image alt", "![alt](missing.png)\n", "alt", "fg=image_outline");
        row("transclusion", "{{file.md}}\n", "{{", "fg=H");
        // Code blocks and fence languages
        row("fence lines", "```\ncode\n```\n", "```", "fg=code_backtick code");
        row("plain code", "```\ncode\n```\n", "code", "fg=code_text code");
        row("indented code", "    code\n", "code", "fg=code_text code");
        // The capital letter and the spaces around the name must not keep the language from being
        // recognised.
        row("mermaid keyword", "``` Mermaid \ngraph TD\nA --> B %% note\n```\n", "graph", "fg=code_keyword");
        row("mermaid direction", "``` Mermaid \ngraph TD\nA --> B %% note\n```\n", "TD", "fg=code_keyword");
        row("mermaid arrow", "```mermaid\ngraph TD\nA --> B %% note\n```\n", "-->", "fg=code_bracket");
        row("mermaid comment", "```mermaid\ngraph TD\nA --> B %% note\n```\n", "%% note", "fg=code_comment");
        // The same word "graph" is a keyword two rows up; inside quotes the string's colour must
        // win over it.
        row("mermaid quoted keyword", "```mermaid\nA[\"graph end\"]\n```\n", "graph end", "fg=code_quoted");
        // Here the comment wins over the quoted string within it, so the order in which the rules
        // override each other is comment, string, keyword.
        row("mermaid comment over string", "```mermaid\n%% \"end\"\n```\n", "\"end\"", "fg=code_comment");
        row("mermaid number", "```mermaid\npie\n\"a\" : 42\n```\n", "42", "fg=code_number");
        row("language text", "```text\ngraph TD\n```\n", "graph", "fg=code_text");
        row("language xhtml", "```xhtml\n<b>x</b>\n```\n", "b", "fg=html_tag");
        row("language xml", "```xml\n<b>x</b>\n```\n", "<", "fg=html_bracket");
        row("language latex", "```latex\n\\alpha % note\n\\% not\n```\n", "% note", "fg=math_comment");
        // The first " not" is the start of " note" in the comment above; the second follows the
        // escaped percent. It must have the body colour, which shows that the escape starts no
        // comment.
        row("latex escaped percent", "```latex\n\\alpha % note\n\\% not\n```\n", " not#1", "fg=math_text");
        row("latex escape", "```latex\n\\alpha % note\n\\% not\n```\n", "\\%", "fg=math_comment");
        // Turning highlighting off removes the colours of the language, while the block keeps its
        // plain code colour and, in the next row, its fence colour.
        row("latex off", "```latex\n\\alpha % note\n```\n", "\\alpha", "fg=code_text", false);
        row("latex off fences", "```latex\n\\alpha % note\n```\n", "```latex", "fg=code_backtick", false);
        row("language on the fence is the fence's", "```mermaid\ngraph\n```\n", "mermaid", "fg=code_backtick");
        // Offsets past characters of two code units
        row("after emoji", "😀😀 a *word* and [t](u)\n", "word", "italic");
        row("after emoji link", "😀😀 a *word* and [t](u)\n", "t", "fg=link_title");
        // The non-breaking space is one QChar but two bytes of UTF-8, so "st" is at offset 6 in
        // the string and at 7 in bytes.
        row("after nbsp", "a\u00A0b **st** c\n", "st", "bold");
    }
    // Styles the row's sample, finds the target in the Markdown source and tries each expectation
    // on the whole target. Positions in the source can be used directly because the canvas is
    // indexed by the same offsets.
    void tokenRules()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        QFETCH(bool, syntax);
        const StyledText styled = styleText(markdown, wideContext(*view, syntax));
        QVERIFY(styled.parse);
        int occurrence = 0;
        QString needle = target;
        // A suffix counts as an occurrence only when it is a hash with at most one character after
        // it and something before it. So "a#1" becomes "a" with occurrence 1, while "# " stays
        // whole. Occurrences count from 0 and go no higher than 9.
        if (const qsizetype hash = target.lastIndexOf(QLatin1Char('#')); hash > 0 && target.size() - hash <= 2) {
            occurrence = target.mid(hash + 1).toInt();
            needle = target.left(hash);
        }
        const qsizetype at = positionOf(markdown, needle, occurrence);
        // Without this a target missing from the sample would give a negative offset, and the
        // checks would read before the start of the text.
        QVERIFY2(at >= 0, qPrintable(needle));
        // Built with the same view and switch as the context that styled the text, so both refer
        // to the same theme.
        const StylingContext context = wideContext(*view, syntax);
        const TextEditorStyle &style = *context.style;
        for (const QString &expectation : expected.split(QLatin1Char(' '))) {
            const QString failure = check(styled, style, TextRange{at, needle.size()}, expectation);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }

    // Bold over a range whose first character is italic makes the whole
    // range bold italic.
    void traitsAddToTheFirstCharactersFont()
    {
        StyleCanvas canvas(TextRange{0, 6}, {0});
        // The order matters: italic is put on characters 0 and 1 first, then bold on all six.
        // Characters 2 to 5 were plain, yet must come out bold italic, because the traits are
        // worked out from the range's first character.
        canvas.addTraits(TextRange{0, 2}, StyleCanvas::italic);
        canvas.addTraits(TextRange{0, 6}, StyleCanvas::bold);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(canvas.at(i).traits, quint8(StyleCanvas::bold | StyleCanvas::italic));
        // Outside the canvas nothing is written, and reads are plain.
        canvas.setForeground(TextRange{4, 10}, Qt::red);
        // The range asks for characters 4 to 13 of a canvas that ends after 5, so 5 has the colour
        // and 6 has none.
        QVERIFY(canvas.foregroundAt(5));
        QVERIFY(!canvas.foregroundAt(6));
    }

    // The characters that stand for a file's stray bytes, and for its
    // carriage returns alone, are boxes in the text's colours reversed,
    // whatever token they sit in; only when the text was read with them.
    void strayBytesAreMarkedWhereverTheyAre()
    {
        // The marked characters sit in a heading, in plain text, in a code span and between two
        // words, each with an ordinary character before it for the neighbour checks. The last
        // paragraph holds the two just outside the marked range: U+EF7E below U+EF7F, and U+F000
        // above U+EFFF.
        const QString text =
            QStringLiteral("# caf\uEFE9\n\nna\uEF80ve `co\uEFFFde` one\uEF7Fline\n\n\uEF7E and \uF000\n");
        // The same text is styled both ways, so the flag alone accounts for the difference.
        for (const bool strayBytes : {true, false}) {
            StylingContext context = wideContext(*view, true);
            context.strayBytes = strayBytes;
            const StyledText styled = styleText(text, context);
            for (const char16_t stray : {u'\uEFE9', u'\uEF80', u'\uEFFF', u'\uEF7F'}) {
                const qsizetype at = text.indexOf(QChar(stray));
                const std::optional<QColor> background = styled.canvas->backgroundAt(at);
                if (!strayBytes) {
                    // Not required to be empty, because the character inside the code span has the
                    // code background even when stray bytes aren't marked.
                    QVERIFY(background != context.style->normal_text_color);
                    continue;
                }
                QCOMPARE(background, std::optional<QColor>(context.style->normal_text_color));
                QCOMPARE(styled.canvas->foregroundAt(at), std::optional<QColor>(context.style->background_color));
                // In the text's own font alone: no other font lends the
                // private character a glyph (some have one of no width).
                QVERIFY(styled.canvas->at(at).ownFontOnly);
                QVERIFY(!styled.canvas->at(at - 1).ownFontOnly);
                // Its neighbours keep what the rules gave them.
                QVERIFY(styled.canvas->backgroundAt(at - 1) != context.style->normal_text_color);
            }
            // Other private use characters are text.
            for (const char16_t other : {u'\uEF7E', u'\uF000'})
                QVERIFY(!styled.canvas->backgroundAt(text.indexOf(QChar(other))));
        }
    }

    // Hanging indents: markers hang to the left of the text column, wrapped
    // lines line up after markers, boxes and quote marks.
    void paragraphIndents_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("line");    // the paragraph, by its text
        QTest::addColumn<QString>("prefix");  // what the wrapped lines line up after
        QTest::addColumn<QString>("hanging"); // what hangs left of the first line
        // The only row with something hanging: its first line starts left of the column by the
        // width of "## ", while its wrapped lines return to the column.
        QTest::newRow("heading") << "## Title\n"
                                 << "## Title"
                                 << ""
                                 << "## ";
        QTest::newRow("bullet item") << "- item text\n"
                                     << "- item"
                                     << "- "
                                     << "";
        QTest::newRow("task item") << "- [ ] task text\n"
                                   << "- [ ]"
                                   << "- [ ] "
                                   << "";
        QTest::newRow("ordered item") << "12. item text\n"
                                      << "12. item"
                                      << "12. "
                                      << "";
        // The paragraph is found with its four leading spaces, but it must line up after the
        // item's "- ", not after the width of those spaces.
        QTest::newRow("continuation paragraph") << "- item\n\n    more text\n"
                                                << "    more"
                                                << "- "
                                                << "";
        QTest::newRow("block quote") << "> quoted text\n"
                                     << "> quoted"
                                     << "> "
                                     << "";
        QTest::newRow("nested quote") << "> > deep\n"
                                      << "> > deep"
                                      << "> > "
                                      << "";
    }
    void paragraphIndents()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, line);
        QFETCH(QString, prefix);
        QFETCH(QString, hanging);
        const StylingContext context = wideContext(*view, true);
        const qreal indent = context.typing.paragraph.firstLineHeadIndent;
        // Pins the column's start, which the rule and code tests below use as a plain 50.
        QCOMPARE(indent, 50.0); // the wide layout
        const StyledText styled = styleText(markdown, context);
        const std::optional<ParagraphStyle> style = styled.canvas->paragraphAt(markdown.indexOf(line));
        QVERIFY(style);
        const QFontMetricsF metrics(context.typing.font);
        // True only for the continuation row, whose line starts with spaces. Such a paragraph has
        // no marker, so its first line starts where its wrapped lines do.
        const bool continuation = line.startsWith(QLatin1String("  "));
        // For "- item text" the first line starts at 50 and the wrapped lines at 50 plus the width
        // of "- ". For the continuation both start at that second position.
        QCOMPARE(style->firstLineHeadIndent,
                 continuation ? indent + metrics.horizontalAdvance(prefix)
                              : indent - metrics.horizontalAdvance(hanging));
        QCOMPARE(style->headIndent, indent + metrics.horizontalAdvance(prefix));
    }

    void horizontalRuleHangs()
    {
        const StylingContext context = wideContext(*view, true);
        const StyledText styled = styleText(QStringLiteral("a\n\n---\n"), context);
        // Offset 3 is the first dash, after the "a" and two line breaks.
        const std::optional<ParagraphStyle> style = styled.canvas->paragraphAt(3);
        QVERIFY(style);
        // The rule hangs by its own width rounded up to a whole number, unlike the heading markers
        // above, whose width is compared unrounded.
        QCOMPARE(style->firstLineHeadIndent,
                 50 - std::ceil(QFontMetricsF(context.typing.font).horizontalAdvance(u"---"_qs)));
        QCOMPARE(style->headIndent, 50.0);
    }

    // Code lines wrap under their first non-blank character; the indent is
    // capped, and tabs in the marker prefix count a tab's width.
    void codeIndents()
    {
        const StylingContext context = wideContext(*view, true);
        const qreal base = context.codeBlock.paragraph.firstLineHeadIndent;
        const qreal step = context.codeBlock.paragraph.tabInterval;
        // For example, a tab step of 20 would allow a base of 60 but not 50, which is two and a
        // half steps.
        QVERIFY(base >= 50 && std::fmod(base, step) == 0); // a multiple of a tab at least the text indent
        const StyledText styled = styleText(QStringLiteral("```\n    four\nnone\n```\n"), context);
        const QFontMetricsF code(context.codeBlock.font);
        // Offset 4 is just past the opening fence and its line break. The line "    four" takes
        // nine characters with its break, so "none" starts at 13.
        const std::optional<ParagraphStyle> four = styled.canvas->paragraphAt(4);
        QVERIFY(four);
        QCOMPARE(four->firstLineHeadIndent, base);
        // Only the wrapped lines move in; the first line stays at the base, as its own spaces
        // already push the text right.
        QCOMPARE(four->headIndent, base + std::ceil(code.horizontalAdvance(u"    "_qs)));
        QCOMPARE(four->lineSpacing, 7.0);
        const std::optional<ParagraphStyle> none = styled.canvas->paragraphAt(13);
        QVERIFY(none);
        QCOMPARE(none->headIndent, base);

        // Four hundred spaces would push the wrapped lines far out of the column, so the indent
        // stops at 500.
        const StyledText wide =
            styleText(QStringLiteral("```\n") + QString(400, QLatin1Char(' ')) + QStringLiteral("x\n```\n"), context);
        QCOMPARE(wide.canvas->paragraphAt(4)->headIndent, 500.0);

        const StyledText tabbed = styleText(QStringLiteral("-\titem\n"), context);
        // Two parts make up the prefix: the dash at its exact width, and the tab as tabWidth()
        // spaces, rounded up.
        QCOMPARE(tabbed.canvas->paragraphAt(0)->headIndent,
                 50 + QFontMetricsF(context.typing.font).horizontalAdvance(u"-"_qs)
                     + std::ceil(QFontMetricsF(context.typing.font)
                                     .horizontalAdvance(QString(TextView::tabWidth(), QLatin1Char(' ')))));
    }

    // Every code block of the document, in text order, inside lists and
    // quotes too.
    void codeBlocksOfTheWholeTree()
    {
        // Four blocks, one for each place the search must reach: the top level, a list item, a
        // quote, and an indented block without fences.
        const QString text =
            QStringLiteral("```\na\n```\n\n- item\n\n  ```\n  b\n  ```\n\n> ```\n> c\n> ```\n\n    d\n");
        const StyledText styled = styleText(text, wideContext(*view, true));
        QCOMPARE(styled.codeBlocks.size(), 4);
        // Starts below zero so that the first block, at offset 0, passes. The strict comparison
        // also rejects a block listed twice.
        qsizetype previous = -1;
        for (const CodeBlockItem &item : styled.codeBlocks) {
            QVERIFY(item.range.location > previous);
            previous = item.range.location;
        }
        QVERIFY(text.mid(styled.codeBlocks[1].range.location, styled.codeBlocks[1].range.length).contains(u'b'));
        // The length of 10 counts both fence lines and the line break after the closing one: 4 for
        // the opening line, 2 for "a" and 4 for the closing line.
        QCOMPARE(styled.codeBlocks[0].description(), QStringLiteral("CodeBlockItem range {0, 10}"));
    }

    // Image and transclusion files are judged from their status alone: a
    // readable image in the document's folder gets the title colour; a
    // missing file, or one outside the readable folders, is an access
    // issue; a pipe is never opened.
    void namedFilesByTheirStatus()
    {
        QTemporaryDir folder;
        QTemporaryDir outside;
        // Not a valid image, so the title colour expected below shows that the contents play no
        // part.
        writeFileContents(folder.filePath(QStringLiteral("pic.png")), QByteArray("not really a png"));
        writeFileContents(folder.filePath(QStringLiteral("notes.md")), QByteArray("# Notes\n"));
        writeFileContents(outside.filePath(QStringLiteral("far.png")), QByteArray("x"));
        // Opening a pipe that has no writer blocks, so a probe that opened this one would hang
        // instead of answering.
        QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {folder.filePath(QStringLiteral("pipe.png"))}) == 0);
        TemporaryDataFolder data;
        // Gives the relative names in the sample a folder to be resolved against. The document
        // itself needn't exist.
        view->setDocumentURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("doc.md"))));
        FileAccessProbe probe;
        StylingContext context = wideContext(*view, true);
        context.probe = &probe;
        const QString text =
            QStringLiteral("![a](pic.png) ![b](missing.png) ![c](pipe.png) ![d](%1)\n\n{{notes.md}} {{gone.md}}\n")
                .arg(outside.filePath(QStringLiteral("far.png")));
        // Nothing known yet: no colour, no issue, and the probes run elsewhere.
        StyledText styled = styleText(text, context);
        QVERIFY(styled.accessIssues.isEmpty());
        // The first styling started the probes. Styling again before they are done could still
        // find some files unknown, so the wait has to come between the two.
        probe.waitForDone();
        styled = styleText(text, context);
        const TextEditorStyle &style = *context.style;
        // Searching for the letter with its bracket finds the alt text and not the same letter in
        // a file name.
        QCOMPARE(styled.canvas->foregroundAt(text.indexOf(u"a]"))->rgba(), style.image_title_color.rgba());
        QCOMPARE(styled.canvas->foregroundAt(text.indexOf(u"b]"))->rgba(), style.image_outline_color.rgba());
        QCOMPARE(styled.canvas->foregroundAt(text.indexOf(u"c]"))->rgba(), style.image_outline_color.rgba());
        QCOMPARE(styled.canvas->foregroundAt(text.indexOf(u"d]"))->rgba(), style.image_outline_color.rgba());
        // A transclusion of a readable file links to its full file URL; the missing one below gets
        // no link.
        QCOMPARE(styled.canvas->linkAt(text.indexOf(u"notes.md")),
                 QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.md"))).toString());
        QVERIFY(!styled.canvas->linkAt(text.indexOf(u"gone.md")));
        // Reduced to file names because the temporary folders have different paths on each run.
        // The list must follow the order of the text, and the readable pic.png and notes.md must
        // not be in it.
        const QStringList issues = [&] {
            QStringList names;
            for (const QUrl &url : styled.accessIssues)
                names << url.fileName();
            return names;
        }();
        QCOMPARE(issues, (QStringList{u"missing.png"_qs, u"pipe.png"_qs, u"far.png"_qs, u"gone.md"_qs}));
        // Asks about the pipe directly, without the styler in between, and the answer must be that
        // it isn't readable.
        QVERIFY(!FileAccessProbe::probe(QUrl::fromLocalFile(folder.filePath(QStringLiteral("pipe.png"))),
                                        view->parentFolder())
                     .readable);
    }

private:
    // Declared before the view, so that members destroyed in reverse order also let the view go
    // first if cleanup() hasn't run.
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TextView> view;
};

// Supplies main() with the application object that the view and the font metrics need. The moc
// file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TokenStylerTest)
#include "TokenStylerTest.moc"
