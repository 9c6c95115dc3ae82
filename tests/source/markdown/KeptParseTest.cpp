/*
 * Checks that the compact tree kept from a Markdown parse can stand in for the engine's own tree.
 * The helpers walk two trees, or two styled canvases, in step and return a text naming the first
 * difference, so an empty string means equal and a failing comparison prints where it broke. The
 * tests build on each other's claims: first the kept tree is held against the engine's, then trees
 * made by other routes (taken while freeing, built in reused memory, updated after edits) are held
 * against a kept tree made directly. Parses are mutable, so a test that needs two results from one
 * text parses it twice.
 */
#include "markdown/KeptParse.h"
#include "editor/GoToMenuViewController.h"
#include "markdown/MarkdownParse.h"
#include "textview/CodeBlockItem.h"
#include "textview/ListRenumbering.h"
#include "textview/StylingFixture.h"
#include "textview/TextView.h"
#include "textview/TokenStyler.h"

#include "editor_queries.h"
#include "position_map.h"
#include "token.h"
#include "token_types.h"

#include <QRandomGenerator>
#include <QtTest>

#include <utility>
#include <vector>

namespace {

// The range test relies on the six BLOCK_H values being consecutive; the two setext types lie
// outside it and are named one by one.
bool isHeading(uint16_t type)
{
    return (type >= BLOCK_H1 && type <= BLOCK_H6) || type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2;
}

// Where the kept tree first differs from the engine's, walked side by side
// (after the headings' labels were retyped in the engine's, as the kept form
// reads them); empty when it is the same tree, with the same answers to the
// label, task box and partner queries.
QString differenceBetween(const token *root, const KeptParse &kept, const char *source)
{
    // An explicit stack in place of recursion, because one row nests thousands of levels deep.
    // Each entry holds the first tokens of two matching sibling chains; the inner loop follows the
    // siblings, and only children are pushed.
    std::vector<std::pair<const token *, const KeptToken *>> pending{{root, kept.root()}};
    // Counts the tokens compared, so that two null roots, which would skip the inner loop, are
    // reported as "nothing compared" instead of passing as equal.
    size_t compared = 0;
    while (!pending.empty()) {
        auto [t, k] = pending.back();
        pending.pop_back();
        // Runs while either chain still has a token; stopping at the end of the shorter one would
        // hide tokens that are extra or lost.
        for (; t || k; t = t->next, k = k->next()) {
            // Built before the null check below, so it has to allow for an engine chain that has
            // already ended.
            const QString where = t ? QStringLiteral("type %1 at %2").arg(t->type).arg(t->start) : QString();
            if (!t || !k)
                return QStringLiteral("chains of different lengths near %1").arg(where);
            if (k->type != t->type || k->start != t->start || k->len != t->len)
                return QStringLiteral("kept type %1 at %2 for %3").arg(k->type).arg(k->start).arg(where);
            if (bool(k->hasMate) != bool(t->mate) || bool(k->unmatched) != bool(t->unmatched))
                return QStringLiteral("pairing of %1").arg(where);
            // The first token of a chain has no predecessor, which the kept form records as
            // noType. The same fact is then asked a second way, through follows, but only where
            // there is a predecessor.
            if (k->previousType != (t->prev ? t->prev->type : KeptToken::noType)
                || (t->prev && !k->follows(t->prev->type)))
                return QStringLiteral("previous of %1").arg(where);
            const KeptToken *mate = kept.mateOf(k);
            if (mate && (mate->type != t->mate->type || mate->start != t->mate->start))
                return QStringLiteral("partner of %1").arg(where);
            // The kept tree may answer null for a partner. That is accepted except for an opening
            // bracket whose mate stands later in the same sibling chain, which the loop finds by
            // walking forward from the bracket.
            if (t->type == BRACKET_OPEN && t->mate && !mate)
                for (const token *after = t->next; after; after = after->next)
                    if (after == t->mate)
                        return QStringLiteral("no partner of %1").arg(where);
            // The engine is asked about list markers only, while the kept tree is asked about each
            // token. A kept answer for a token of another type therefore counts as a difference.
            const token *box = (t->type == BULLET_MARKER || t->type == ENUMERATED_MARKER)
                ? find_task_marker(const_cast<token *>(t), source)
                : nullptr;
            const KeptToken *keptBox = kept.taskMarker(k);
            if (bool(box) != bool(keptBox) || (box && box->start != keptBox->start))
                return QStringLiteral("task box of %1").arg(where);
            // As with the task box, the engine's query is limited to headings and the kept one is
            // not, so kept labels on other tokens are caught too.
            const token *label = isHeading(t->type) ? header_manual_label(const_cast<token *>(t), source) : nullptr;
            const KeptToken *keptLabel = kept.headerManualLabel(k);
            if (bool(label) != bool(keptLabel) || (label && label->start != keptLabel->start))
                return QStringLiteral("label of %1").arg(where);
            // Both sides must agree on having children before a pair is pushed, so the stack
            // receives either two chains or none.
            if (bool(t->child) != bool(k->child()))
                return QStringLiteral("children of %1").arg(where);
            if (t->child)
                pending.emplace_back(t->child, k->child());
            ++compared;
        }
    }
    return compared ? QString() : QStringLiteral("nothing compared");
}

// Where two kept trees first differ, with their answers to the label, task
// box and partner queries; empty when they are the same.
QString differenceBetween(const KeptParse &a, const KeptParse &b)
{
    // Same walk as for the engine's tree, but without a count: two trees that are both empty are
    // equal here.
    std::vector<std::pair<const KeptToken *, const KeptToken *>> pending{{a.root(), b.root()}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        for (; x || y; x = x->next(), y = y->next()) {
            if (!x || !y)
                return QStringLiteral("chains of different lengths");
            const QString where = QStringLiteral("type %1 at %2").arg(x->type).arg(x->start);
            if (x->type != y->type || x->start != y->start || x->len != y->len || x->hasMate != y->hasMate
                || x->unmatched != y->unmatched || x->previousType != y->previousType)
                return where;
            // The queries return pointers into their own tree, so answers from two trees can't be
            // compared by address. Type and start identify the token found, and null must be
            // matched by null.
            for (const auto query : {&KeptParse::headerManualLabel, &KeptParse::taskMarker, &KeptParse::mateOf}) {
                const KeptToken *p = (a.*query)(x);
                const KeptToken *q = (b.*query)(y);
                if (bool(p) != bool(q) || (p && (p->type != q->type || p->start != q->start)))
                    return QStringLiteral("an answer for %1").arg(where);
            }
            if (bool(x->child()) != bool(y->child()))
                return QStringLiteral("children of %1").arg(where);
            if (x->child())
                pending.emplace_back(x->child(), y->child());
        }
    }
    return QString();
}

// Reduces the blocks to their ranges, which can be compared as lists; the order of the blocks
// therefore counts as well.
QList<TextRange> rangesOf(const QList<CodeBlockItem> &blocks)
{
    QList<TextRange> ranges;
    for (const CodeBlockItem &block : blocks)
        ranges.append(block.range);
    return ranges;
}

// The whole text styled from the kept parse.
std::unique_ptr<StyleCanvas> styled(const QString &text, const KeptParse &kept, const StylingContext &context)
{
    // Paragraphs start at 0 and after each newline, except a newline that ends the text. For
    // "a\nb\n" the starts are 0 and 2; position 4 would lie past the last character.
    QList<int> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n') && i + 1 < text.size())
            starts.append(int(i + 1));
    auto canvas = std::make_unique<StyleCanvas>(TextRange{0, text.size()}, starts);
    // Begins empty on each call, so that no syntax found while styling one canvas is carried into
    // the next and hides a difference.
    QHash<QString, std::shared_ptr<CodeSyntax>> syntax;
    TokenStyler(context, text, kept, *canvas, syntax).handleTokenTree(kept.root(), TextRange{0, text.size()});
    return canvas;
}

// Where two canvases over the same text first differ; empty when nowhere.
QString differenceBetween(const StyleCanvas &a, const StyleCanvas &b)
{
    // The range and the paragraph starts are taken from the first canvas alone, so both must have
    // been made over the same text.
    const TextRange range = a.range();
    for (qsizetype i = range.location; i < range.end(); ++i) {
        const StyleCanvas::Character x = a.at(i);
        const StyleCanvas::Character y = b.at(i);
        if (!x.looksLike(y) || a.linkAt(i) != b.linkAt(i))
            return QStringLiteral("character %1").arg(i);
    }
    for (const int start : a.paragraphStarts())
        if (a.paragraphAt(start) != b.paragraphAt(start))
            return QStringLiteral("paragraph at %1").arg(start);
    return QString();
}

// Shared by the comparison of whole and reduced trees and by the edit test, which joins these
// texts into its documents. Changing a sample also shifts the positions the seeded edits there
// fall on.
const QStringList &samples()
{
    static const QStringList texts{
        QStringLiteral("# Title [label]\n\n## [a][b] [c]\n\nSetext [x]\n===\n\n# [only]\n"),
        QStringLiteral("- [ ] open\n- [x] done *now* and more text\n  1. [X] inner\n\n* [] none\n"),
        QStringLiteral("A [link](http://a.b \"t\") and ![alt](img.png) and [ref][r] and <http://x.y>.\n"
                       "Text [a] : b, [c]: d and ![i][r] end.\n\n[r]: http://r.s\n\n[^note] [#cite] {{file.md}}\n"),
        QStringLiteral("*em* **strong** ~~gone~~ `code` $x_1^2 \\alpha a [b] (c)$ and \\\\(y\\\\) <!-- c -->\n"
                       "text $a$ then [l](u) and \\cmd word and _x_ ^y\n"),
        QStringLiteral("```latex\n\\frac{a}{b} % c\ntext line\n```\n\nafter [a](b) *c*\n\n```mermaid\ngraph A-->B\n"
                       "text\n```\n\n```js\nlet x = 'y'; // z\n```\n\n    indented\n\n<div class=\"a\">x</div>\n\n"
                       "| a | b |\n|---|---|\n| 1 | 2 |\n"),
        QStringLiteral("> quoted *a* text\n> > deeper\n\n1. one\n2. two\n   - inner\n\n---\n\nTerm\n: def\n\n"
                       "3. three\n7. four\n"),
        QStringLiteral("😀 *a* [b](c) 😀\n\n# 日本 [l]\n"),
    };
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot
// named without the ending, which then runs once per row and reads its row with QFETCH.
class KeptParseTest : public QObject {
    Q_OBJECT

private slots:
    // The kept tree is the engine's, token for token, whatever the text
    // holds; the engine's tree is freed once it is kept, so nothing may be
    // lost on the way.
    void keptTreeIsTheEnginesTree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("headings with labels")
            << QStringLiteral("# Title [label]\n\n## [a][b] [c]\n\nSetext [x]\n===\n\n# [only]\n");
        QTest::newRow("task lists") << QStringLiteral("- [ ] open\n- [x] done *now*\n  1. [X] inner\n\n* [] none\n");
        QTest::newRow("links, images and references")
            << QStringLiteral("A [link](http://a.b \"t\") and ![alt](img.png) and [ref][r] and <http://x.y>.\n\n"
                              "[r]: http://r.s\n\n[^note] [#cite] {{file.md}}\n");
        QTest::newRow("inline pairs and math")
            << QStringLiteral("*em* **strong** ~~gone~~ `code` $x_1^2 \\alpha$ and \\\\(y\\\\) <!-- c -->\n");
        QTest::newRow("code, html and tables")
            << QStringLiteral("```latex\n\\frac{a}{b} % c\n```\n\n```mermaid\ngraph A-->B\n```\n\n    indented\n\n"
                              "<div class=\"a\">x</div>\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
        QTest::newRow("quotes, lists and rules")
            << QStringLiteral("> quoted *a*\n> > deeper\n\n1. one\n2. two\n   - inner\n\n---\n\nTerm\n: def\n");
        // Positions count UTF-16 units: the first emoji takes 0 and 1 and the space 2, so the
        // emphasis begins at 3. A tree counted in characters would put it at 2.
        QTest::newRow("characters of two code units") << QStringLiteral("😀 *a* [b](c) 😀\n\n# 日本 [l]\n");
        QTest::newRow("metadata and byte-order mark") << QStringLiteral("\uFEFFtitle: T\nauthor: A\n\n# H\n");
        // Each of the 20000 signs opens another quote, so a walk that called itself for each level
        // could exhaust the stack.
        QTest::newRow("nesting deeper than a call stack")
            << QString(20000, QLatin1Char('>')) + QStringLiteral(" deep\n");
    }
    void keptTreeIsTheEnginesTree()
    {
        QFETCH(QString, text);
        const auto parse = MarkdownParse::fromEditorText(text, ext::highlighter_set, 5);
        QVERIFY(parse && parse->root());
        // All leaves are asked for because the comparison expects a kept token for each engine
        // token; the default leaves some out. This call leaves the engine's tree standing, which
        // the comparison below still reads.
        const auto kept = KeptParse::from(*parse, nullptr, KeptParse::Leaves::all);
        QVERIFY(kept);
        QCOMPARE(kept->generation(), 5u);
        QCOMPARE(kept->sourceLength(), text.size());
        QCOMPARE(differenceBetween(parse->root(), *kept, parse->source()), QString());
        QVERIFY(kept->memoryUse() > 0);
    }

    // Kept in the walk that frees the engine's tree, in the memory of the
    // parse before or not, the kept parse is the one read from the tree, with
    // the code blocks a walk of the tree finds.
    void keptInTheWalkThatFreesTheTree_data() { keptTreeIsTheEnginesTree_data(); }
    void keptInTheWalkThatFreesTheTree()
    {
        QFETCH(QString, text);
        // Two parses of the same text: this one keeps its tree, to be read for the expected
        // values, while the second loses its tree to takenFrom.
        const auto reference = MarkdownParse::fromEditorText(text, ext::highlighter_set, 5);
        QVERIFY(reference && reference->root());
        const auto read = KeptParse::from(*reference);
        // Collected from the engine's tree; the lists checked against it below come from the kept
        // parse, by another function.
        const QList<TextRange> codeBlocks = rangesOf(TokenStyler::codeBlocksInTokenTree(reference->root()));

        const auto freed = MarkdownParse::fromEditorText(text, ext::highlighter_set, 5);
        auto taken = KeptParse::takenFrom(*freed);
        // The null root shows that the engine's tree is gone, so whatever is read from the kept
        // parse after this can't lean on it.
        QCOMPARE(freed->root(), nullptr);
        QCOMPARE(taken->generation(), 5u);
        QCOMPARE(taken->sourceLength(), text.size());
        QCOMPARE(differenceBetween(*taken, *read), QString());
        QCOMPARE(rangesOf(TokenStyler::codeBlocksOf(*taken)), codeBlocks);

        // The next parse of a text about as long takes over its memory.
        const KeptToken *memory = taken->root();
        const auto again = MarkdownParse::fromEditorText(text, ext::highlighter_set, 6);
        const auto next = KeptParse::takenFrom(*again, std::move(taken));
        // The address is compared, never read through: the old tokens there have been replaced by
        // those of the new parse. Equal roots mean the memory moved in with the previous parse was
        // used again.
        QCOMPARE(next->root(), memory);
        QCOMPARE(next->generation(), 6u);
        QCOMPARE(differenceBetween(*next, *read), QString());
        QCOMPARE(rangesOf(TokenStyler::codeBlocksOf(*next)), codeBlocks);

        // A spare far from its size lends nothing, and changes nothing.
        const auto longer = MarkdownParse::fromEditorText(text.repeated(8), ext::highlighter_set);
        const auto spare = MarkdownParse::fromEditorText(text, ext::highlighter_set, 7);
        // The second argument is the memory on offer, here from a parse of eight times the text;
        // the variable called spare is the parse being taken. Only the content of the result is
        // checked, not where its memory came from.
        const auto fresh = KeptParse::takenFrom(*spare, KeptParse::from(*longer));
        QCOMPARE(differenceBetween(*fresh, *read), QString());
    }

    // The leaves left out are those no reader can tell: the styles, the
    // list renumbering and the "Go to" rows are those of the whole tree.
    void leavesLeftOutChangeNothingRead()
    {
        TextView view;
        // Summed over the samples, because the saving is required of the total and not of each
        // text.
        size_t wholeBytes = 0;
        size_t keptBytes = 0;
        for (const QString &text : samples()) {
            const auto all = MarkdownParse::fromEditorText(text, ext::highlighter_set);
            const auto read = MarkdownParse::fromEditorText(text, ext::highlighter_set);
            const auto whole = KeptParse::from(*all, nullptr, KeptParse::Leaves::all);
            const auto kept = KeptParse::from(*read);
            wholeBytes += whole->memoryUse();
            keptBytes += kept->memoryUse();
            for (const bool syntaxHighlight : {false, true}) {
                const StylingContext context = wideContext(view, syntaxHighlight);
                QCOMPARE(differenceBetween(*styled(text, *whole, context), *styled(text, *kept, context)), QString());
            }
            // Asks for the renumbering at each single position, so that every place in the sample
            // serves once as the edited one. Both the edits and the list range reported through
            // the pointer have to agree.
            for (qsizetype at = 0; at < text.size(); ++at) {
                TextRange wholeList, keptList;
                QCOMPARE(ListRenumbering::editsFor(*kept, text, TextRange{at, 1}, &keptList),
                         ListRenumbering::editsFor(*whole, text, TextRange{at, 1}, &wholeList));
                QCOMPARE(keptList, wholeList);
            }
            QCOMPARE(GoToMenuViewController::parseDataForTableOfContentsMenu(text, kept.get()),
                     GoToMenuViewController::parseDataForTableOfContentsMenu(text, whole.get()));
        }
        // The reduced trees must save more than a tenth: with 1000 bytes for the whole trees, 899
        // pass and 900 fail.
        QVERIFY(keptBytes < wholeBytes * 9 / 10);
    }

    // A parse brought up to date with edits, parsing again only the stretch
    // between the headings around them, is the parse of the whole text after
    // them, whatever the edits open or close (fences, comments, HTML, lists,
    // setext underlines, metadata); where it cannot be, it is left as it
    // was and the whole text is parsed.
    void editedStretchesParseAsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QString sections;
        // A heading before each sample gives the update boundaries to stop at, since it parses
        // again only what lies between headings.
        for (qsizetype i = 0; i < samples().size(); ++i)
            sections += QStringLiteral("# Section %1\n\n").arg(i) + samples()[i] + QStringLiteral("\n");
        // Mixes real headings with lines that only look like them: number signs inside a comment,
        // an HTML block, a quote and a list item, and one without a space. Taking such a line for
        // a boundary would cut a block in two.
        const QString tricky = QStringLiteral(
            "## Blocks\n<!--\na comment\n\n# inside it\n-->\n\n<div>\n# in html\n</div>\n\n"
            "- item\n\n  more of it\n# Close ###\n> # quoted heading\n- # listed heading\n#tag and # not\n"
            "Under\n---\n\n    code\n\n    more code\n## Table\n| a | b |\n|---|---|\n| 1 | 2 |\n"
            "### End\nlast line");
        QTest::newRow("sections") << sections + tricky;
        QTest::newRow("metadata first") << QStringLiteral("title: T\nauthor: A\n\n") + tricky + sections;
        // The last fence has no closing line, so the heading-like lines after it are code up to
        // the end of the text.
        QTest::newRow("byte-order mark, unclosed fence")
            << QStringLiteral("\uFEFF# A\ntext\n\n") + sections + QStringLiteral("```\nopen\n# B\n") + tricky;
    }
    void editedStretchesParseAsTheWholeText()
    {
        QFETCH(QString, text);
        static const QStringList insertions{
            QStringLiteral("\n"),   QStringLiteral("\n\n"),  QStringLiteral("#"),       QStringLiteral("# "),
            QStringLiteral("```"),  QStringLiteral("```\n"), QStringLiteral("<!--"),    QStringLiteral("-->"),
            QStringLiteral("- "),   QStringLiteral("> "),    QStringLiteral("    "),    QStringLiteral("*"),
            QStringLiteral("**"),   QStringLiteral("["),     QStringLiteral("]"),       QStringLiteral("("),
            QStringLiteral("|"),    QStringLiteral("---\n"), QStringLiteral("===\n"),   QStringLiteral("word "),
            QStringLiteral(":"),    QStringLiteral("1. "),   QStringLiteral("<div>\n"), QStringLiteral("`"),
            QStringLiteral("[ ] "), QStringLiteral("$"),     QStringLiteral("😀"),       QStringLiteral("x: y\n"),
        };
        // The fixed seed repeats the same edits on each run and for each row, so the round named
        // in a failure can be reached again.
        QRandomGenerator random(29);
        // Gives null for an empty text, which has no parse; the loop has to expect that after a
        // deletion.
        const auto parseOf = [](const QString &whole, quint64 generation) {
            auto made = MarkdownParse::fromEditorText(whole, ext::highlighter_set, generation);
            return made ? KeptParse::takenFrom(*made) : nullptr;
        };
        std::unique_ptr<KeptParse> kept = parseOf(text, 1);
        // Counts the updates that succeeded. The final check wants more than 500 of the 1500
        // rounds, as an update that refused every edit would otherwise pass unnoticed.
        int spliced = 0;
        const int rounds = 1500;
        for (int round = 0; round < rounds; ++round) {
            // One to three edits, as the document reports them, then the update.
            std::optional<TextEdit> edit;
            const QString before = text;
            for (int count = 1 + int(random.bounded(3)); count > 0; --count) {
                // The upper bound is exclusive, so the added one lets an edit fall at the very end
                // of the text.
                const auto from = qsizetype(random.bounded(int(text.size()) + 1));
                // About one edit in three removes 1 to 12 units, cut to what is left: at 95 in a
                // text of 100, a draw of 12 removes 5. At the end of the text nothing is removed
                // and the edit becomes an insertion.
                const qsizetype removed =
                    random.bounded(3) == 0 ? std::min<qsizetype>(text.size() - from, 1 + random.bounded(12)) : 0;
                QString added = removed > 0 && random.bounded(2) == 0
                    ? QString()
                    : insertions[qsizetype(random.bounded(int(insertions.size())))];
                // A surrogate pair is never cut.
                if ((from < text.size() && text[from].isLowSurrogate())
                    || (from + removed < text.size() && text[from + removed].isLowSurrogate()))
                    continue;
                text.replace(from, removed, added);
                // Merges the edits of a round into one span. Each position refers to the text as
                // the previous edit left it, so they must be added in the order they were made;
                // the first is added to an empty edit at its own place.
                edit = edit ? edit->followedBy(from, removed, added.size())
                            : TextEdit{from, from, from}.followedBy(from, removed, added.size());
            }
            // All the edits of the round may have been skipped for cutting a surrogate pair.
            if (!edit)
                continue;
            // The first parse had generation 1, so round 0 uses 2 and each round has a number of
            // its own.
            const quint64 generation = quint64(round) + 2;
            std::unique_ptr<KeptParse> whole = parseOf(text, generation);
            // Without an earlier parse there is nothing to update, and without a new one nothing
            // to compare with; the round just hands on the full parse, which may be null.
            if (!kept || !whole) {
                kept = std::move(whole);
                continue;
            }
            const std::unique_ptr<KeptParse> unchanged = parseOf(before, 1);
            // Changes the parse in place and answers whether it could. The same object goes on
            // into the next round, so a small error left by one update can still surface in a
            // later one.
            if (kept->updateForEdit(text, *edit, ext::highlighter_set, generation, text.size())) {
                ++spliced;
                const QString context = QStringLiteral("round %1, edit %2-%3/%4")
                                            .arg(round)
                                            .arg(edit->start)
                                            .arg(edit->oldEnd)
                                            .arg(edit->newEnd);
                QVERIFY2(differenceBetween(*kept, *whole).isEmpty(),
                         qPrintable(context + QStringLiteral(": ") + differenceBetween(*kept, *whole)));
                QCOMPARE(rangesOf(TokenStyler::codeBlocksOf(*kept)), rangesOf(TokenStyler::codeBlocksOf(*whole)));
                QCOMPARE(kept->sourceLength(), text.size());
                QCOMPARE(kept->generation(), generation);
                continue; // the next edits update this parse again
            }
            // A refused update must not leave the parse half changed, so it is compared with a
            // fresh parse of the text before the edits. The full parse then takes its place for
            // the next round.
            QCOMPARE(differenceBetween(*kept, *unchanged), QString());
            kept = std::move(whole);
        }
        // Most edits lie between headings.
        QVERIFY2(spliced > rounds / 3, qPrintable(QString::number(spliced)));
    }
};

QTEST_MAIN(KeptParseTest)
#include "KeptParseTest.moc"
