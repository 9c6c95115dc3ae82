/*
 * Tests a TextView from the outside: how preferences become layout measures, how text goes in and
 * comes out, and how editing, pasting, undo and selection behave. Qt Test runs each private slot
 * as a test, once per row where a slot of the same name ending in _data supplies rows, with init
 * and cleanup around every run. A test therefore starts with new preferences and a new view. The
 * free functions at the top serve the selection test, which compares lit pixels with glyph places,
 * except for those that set a preference or the width.
 */
#include "TestSupport.h"

#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/EditorSettings.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "textview/ImageAttachment.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void setPreference(const char *key, const QVariant &value)
{
    UserDefaults::standard().setObject(QString::fromLatin1(key), value);
}

// Sizes the view so that its text area is the width.
void setTextAreaWidth(TextView &view, int width)
{
    // The scroll bar goes first, so that the difference between view and viewport holds just the
    // frame. With a view 640 wide and a viewport of 638, a width of 500 makes the view 502 wide.
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(width + (view.width() - view.viewport()->width()), 400);
}

// The runs of columns of one row of the image in the colour, each as its
// first column and the one after its last.
QList<std::pair<int, int>> columnsOf(const QImage &image, int row, const QColor &colour)
{
    QList<std::pair<int, int>> runs;
    const QRgb wanted = colour.rgb();
    for (int x = 0; x < image.width(); ++x) {
        // The mask drops the alpha byte, so an opaque and a transparent pixel of the same red,
        // green and blue count as equal.
        if ((image.pixel(x, row) & 0xffffff) != (wanted & 0xffffff))
            continue;
        // The end of a run is the column after it, so a run goes on when that end equals x: lit
        // columns 3, 4 and 7 give 3..5 and 7..8.
        if (!runs.isEmpty() && runs.last().second == x)
            runs.last().second = x + 1;
        else
            runs.append({x, x + 1});
    }
    return runs;
}

// Where the glyphs of a laid-out line's characters from..to lie (the
// layout's coordinates), each character measured alone. A tab has no
// glyph: it fills the room between its caret places.
QList<std::pair<qreal, qreal>> glyphSpansOf(const QTextLine &line, const QString &text, int from, int to)
{
    QList<std::pair<qreal, qreal>> spans;
    for (int i = from; i < to; ++i) {
        QRectF box;
        if (text.at(i) == u'\t') {
            // In right-to-left text the caret place after the tab lies left of the one before it,
            // hence the smaller place as the left edge and the absolute difference as the width.
            // The height of 1 merely keeps the box from being empty.
            const qreal a = line.cursorToX(i);
            const qreal b = line.cursorToX(i + 1);
            box = QRectF(std::min(a, b), 0, std::abs(b - a), 1);
        }
        for (const QGlyphRun &run : line.glyphRuns(i, 1))
            box |= run.boundingRect();
        // Characters without a width of their own, such as a mark that yields no glyph run, add no
        // span; the spans may thus be fewer than the characters.
        if (box.width() > 0)
            spans.append({box.left(), box.right()});
    }
    return spans;
}

// The spans, left to right, joined where they touch.
QList<std::pair<qreal, qreal>> joined(QList<std::pair<qreal, qreal>> spans)
{
    // Sorting by left edge puts neighbours on screen side by side, whatever their order in the
    // text, so one pass is enough to join them.
    std::sort(spans.begin(), spans.end());
    QList<std::pair<qreal, qreal>> result;
    for (const auto &span : spans) {
        // The 0.01 absorbs rounding between separately measured glyphs: 0..10 and 10.005..20
        // become 0..20. Taking the larger right edge keeps a span whole when a narrower one lies
        // inside it.
        if (!result.isEmpty() && span.first <= result.last().second + 0.01)
            result.last().second = std::max(result.last().second, span.second);
        else
            result.append(span);
    }
    return result;
}

// Whether the runs of columns are the spans, each edge within a pixel.
bool sameColumns(const QList<std::pair<int, int>> &columns, const QList<std::pair<qreal, qreal>> &spans)
{
    // The counts have to match first: a gap in the highlight, or a lit piece too many, fails even
    // where the outer edges agree. It also keeps the indexing below within both lists.
    if (columns.size() != spans.size())
        return false;
    // Columns are whole pixels while glyph edges are fractions, so a pixel of play is needed: a
    // span of 10.4..20.6 accepts the columns 10..21 but not 9..21, whose left edge is 1.4 off.
    for (qsizetype i = 0; i < spans.size(); ++i)
        if (std::abs(columns[i].first - spans[i].first) > 1 || std::abs(columns[i].second - spans[i].second) > 1)
            return false;
    return true;
}

// Both overloads write a list as text for the failure message of the selection test; pixel columns
// stay whole, glyph spans get one decimal.
QString describe(const QList<std::pair<int, int>> &columns)
{
    QStringList parts;
    for (const auto &[from, to] : columns)
        parts << QStringLiteral("%1..%2").arg(from).arg(to);
    return parts.join(u' ');
}

QString describe(const QList<std::pair<qreal, qreal>> &spans)
{
    QStringList parts;
    for (const auto &[from, to] : spans)
        parts << QStringLiteral("%1..%2").arg(from, 0, 'f', 1).arg(to, 0, 'f', 1);
    return parts.join(u' ');
}

} // namespace

class TextViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The store comes before the view, so that the view is built with these preferences and
        // not the ones of an earlier test. The font size of 16 is fixed because the expected line
        // spacings are worked out from it.
        preferences = std::make_unique<TemporaryPreferenceStore>();
        setPreference(kTextFontSizePrefKey, 16);
        view = std::make_unique<TextView>();
    }
    void cleanup()
    {
        // The view goes first, so that it does not outlive the preferences it was built with.
        view.reset();
        preferences.reset();
    }

    // The preferences and their clamps.
    void lineWidth_data()
    {
        // A QVariant column lets the first row stand for a preference that was never stored, which
        // an int could not tell from a stored zero. Both are expected to give 64; other values are
        // held between 20 and 160.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("characters");
        QTest::newRow("absent") << QVariant() << 64;
        QTest::newRow("zero") << QVariant(0) << 64;
        QTest::newRow("below") << QVariant(10) << 20;
        QTest::newRow("inside") << QVariant(80) << 80;
        QTest::newRow("above") << QVariant(500) << 160;
    }
    void lineWidth()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, characters);
        if (stored.isValid())
            setPreference(kLineWidthPrefKey, stored);
        QCOMPARE(TextView::lineWidth(), characters);
        view->refreshTextAttributes();
        // A tab stands for 4 characters here, as the tab width is left unset: a line of 64
        // characters has 16 tab stops, one of 160 has 40.
        QCOMPARE(view->defaultTypingAttributes().paragraph.tabCount, characters / 4);
    }

    // Laying out new formats inside an edit step ends the document's record
    // of the step's change before it is reported: a change whose report
    // goes missing so is still heard, as a change of the whole text, by the
    // view's count of changes and by the highlighter's text, also the text
    // it keeps beside a long document.
    void anUnreportedChangeIsHeard_data()
    {
        QTest::addColumn<bool>("textKept");
        QTest::newRow("a short text") << false;
        QTest::newRow("a text kept beside the document") << true;
    }
    void anUnreportedChangeIsHeard()
    {
        QFETCH(bool, textKept);
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        // The text set below is 19 characters long, so a threshold of 8 makes it count as a long
        // document without the test needing one.
        if (textKept)
            highlighter->setBackgroundParseThreshold(8);
        view->setText(QStringLiteral("# Title\n\nsome text\n"));
        QVERIFY(highlighter->waitForParse(slowWorkTimeout));
        // The count is read after the first parse has ended, so the comparison below sees just the
        // edit step.
        const quint64 changes = view->textChanges();
        QTextCursor cursor(view->document());
        cursor.beginEditBlock();
        cursor.setPosition(9);
        cursor.insertText(QStringLiteral("more "));
        // This lays out the start of the document between the insertion and the end of the step,
        // which is what makes the change's report go missing. Moving it outside the edit block
        // would leave nothing to test.
        view->document()->markContentsDirty(0, 4);
        cursor.endEditBlock();
        // One more, not two: the change must be neither lost nor counted again when it is heard as
        // a change of the whole text.
        QCOMPARE(view->textChanges(), changes + 1);
        QCOMPARE(highlighter->text().joined(), QStringLiteral("# Title\n\nmore some text\n"));
        QVERIFY(highlighter->waitForParse(slowWorkTimeout));
        // An empty step, or one that only moved the caret, is no change.
        cursor.beginEditBlock();
        cursor.setPosition(2);
        cursor.endEditBlock();
        QCOMPARE(view->textChanges(), changes + 1);
    }

    void lineSpacing_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("spacing");
        // With the font size of 16, the spacing is the factor's part above 1 times 16, in whole
        // units: 1.6 gives 9.6 and so 10, 1.1 gives 1.6 and so 2, and 2.5 gives 24. An unset
        // factor counts as 1.6, others are held between 1.1 and 2.5.
        QTest::newRow("unset gives 1.6") << 0.0 << 10.0;
        QTest::newRow("1.0 gives 1.1") << 1.0 << 2.0;
        QTest::newRow("1.6") << 1.6 << 10.0;
        QTest::newRow("3.0 gives 2.5") << 3.0 << 24.0;
    }
    void lineSpacing()
    {
        QFETCH(double, factor);
        QFETCH(double, spacing);
        setPreference(kLineHeightPrefKey, factor);
        QCOMPARE(TextView::lineSpacing(), spacing);
        view->refreshTextAttributes();
        const QFont font = view->defaultTypingAttributes().font;
        QCOMPARE(view->defaultTypingAttributes().paragraph.lineSpacing, spacing);
        // The font's own line spacing and the extra spacing are added before rounding up, since
        // rounding each alone could come out a unit higher. The caret's height has one unit more,
        // and the layout manager must use the same line height as the view.
        QCOMPARE(view->textLineHeight(), std::ceil(QFontMetricsF(font).lineSpacing() + spacing));
        QCOMPARE(view->cursorHeight(), std::ceil(spacing + 1 + QFontMetricsF(font).lineSpacing()));
        QCOMPARE(view->layoutManager()->metrics().lineHeight, view->textLineHeight());
    }

    void tabWidth_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("width");
        QTest::newRow("zero gives 4") << 0 << 4;
        QTest::newRow("1 gives 2") << 1 << 2;
        QTest::newRow("6") << 6 << 6;
        QTest::newRow("12 gives 8") << 12 << 8;
    }
    void tabWidth()
    {
        QFETCH(int, stored);
        QFETCH(int, width);
        // Both widths get the same stored value, because tabWidth and indentString are compared
        // with one expected number.
        setPreference(kTabWidthPrefKey, stored);
        setPreference(kIndentWidthPrefKey, stored);
        QCOMPARE(TextView::tabWidth(), width);
        QCOMPARE(TextView::indentString(), QString(width, QLatin1Char(' ')));
        view->refreshTextAttributes();
        const ParagraphStyle paragraph = view->defaultTypingAttributes().paragraph;
        // The division drops the remainder: the default 64 characters give 32 stops at a width of
        // 2, but 10 at a width of 6.
        QCOMPARE(paragraph.tabCount, 64 / width);
        // The interval is measured from a string of spaces in the typing font and rounded up, so
        // tab stops fall on whole units.
        QCOMPARE(paragraph.tabInterval,
                 std::ceil(QFontMetricsF(view->defaultTypingAttributes().font)
                               .horizontalAdvance(QString(width, QLatin1Char(' ')))));
        // With tabs chosen for indenting, the indent string is one tab whatever the stored width,
        // so this holds for every row.
        setPreference(kInsertTabsForIndentPrefKey, 1);
        QCOMPARE(TextView::indentString(), QStringLiteral("\t"));
    }

    void imageHeight_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("lines");
        QTest::newRow("2 gives 5") << 2 << 5;
        QTest::newRow("6") << 6 << 6;
        QTest::newRow("12 gives 8") << 12 << 8;
    }
    void imageHeight()
    {
        QFETCH(int, stored);
        QFETCH(int, lines);
        setPreference(kImageLineNumberHeightPrefKey, stored);
        // The stored number counts text lines, held between 5 and 8. If a line were 29 high, 6
        // lines would give 174; a fraction is dropped.
        QCOMPARE(view->imageHeight(), std::floor(view->textLineHeight() * lines));
    }

    // At most 568 wide: no indent, the least padding. Wider: the heading
    // markers' indent, and a padding that centres the line width.
    void narrowAndWideLayouts()
    {
        view->show();
        // 568 is the last narrow width and 569 the first wide one, so the two sizes pin the
        // boundary from both sides.
        setTextAreaWidth(*view, 568);
        view->refreshTextAttributes();
        QCOMPARE(view->defaultTypingAttributes().paragraph.firstLineHeadIndent, 0.0);
        QCOMPARE(view->padding(), 15.0);

        // No refresh is asked for this time: the resize alone has to bring the wide layout's
        // attributes.
        setTextAreaWidth(*view, 569);
        const TextAttributes &wide = view->defaultTypingAttributes();
        const QFontMetricsF metrics(wide.font);
        const qreal marker = metrics.horizontalAdvance(QStringLiteral("###### "));
        // The indent leaves room for the widest heading marker, six signs and a space, but is
        // capped at 50. The tail indent mirrors it, which keeps the text centred between the two.
        QCOMPARE(wide.paragraph.firstLineHeadIndent, std::min(50.0, std::ceil(marker)));
        QCOMPARE(wide.paragraph.tailIndent, -wide.paragraph.firstLineHeadIndent);
        QCOMPARE(wide.paragraph.tabOrigin, wide.paragraph.firstLineHeadIndent);
        const qreal line = TextView::estimateTextWidthWith(wide, 64);
        QCOMPARE(line, std::round(metrics.horizontalAdvance(QString(64, QLatin1Char('w')))));
        // Half the room left over goes to each side, less the marker's width, which the indent
        // already takes up. With a line of 400 and a marker of 48, a width of 569 gives 84.5 - 48
        // = 36.5. If half the leftover room is not above 15, the padding is 15.
        QCOMPARE(view->padding(), std::max(15.0, (569 - line) / 2 > 15 ? (569 - line) / 2 - marker : 15.0));

        setTextAreaWidth(*view, 1200);
        QCOMPARE(view->padding(), (1200 - line) / 2 - marker);
        // The container holds the line and an indent on both sides. In the same example the
        // padding at 1200 is 400 - 48 = 352, which leaves 496, that is 400 and twice 48.
        QCOMPARE(view->containerWidth(), std::round(1200 - 2 * view->padding()));
        QCOMPARE(view->layoutManager()->metrics().padding, view->padding());
        QCOMPARE(TextView::estimateTextWidthWith(wide, 0), 0.0);
    }

    void codeStyles()
    {
        view->show();
        setTextAreaWidth(*view, 1000);
        const TextAttributes code = view->codeBlockStyle();
        QCOMPARE(code.font, FontManager::codeBlockFont());
        QCOMPARE(code.paragraph.lineSpacing, 7.0);
        QCOMPARE(code.paragraph.paragraphSpacing, 0.0);
        // A code block's tab is four spaces of the code font, measured apart from the text font
        // because the two may differ.
        const qreal step = std::ceil(QFontMetricsF(code.font).horizontalAdvance(QStringLiteral("    ")));
        QCOMPARE(code.paragraph.tabInterval, step);
        // The indent is the first whole number of tab steps that reaches 50, so that code starts
        // on a tab stop: a step of 34 gives two steps, 68.
        QCOMPARE(code.paragraph.headIndent, std::ceil(50 / step) * step);
        QCOMPARE(code.paragraph.tailIndent, -code.paragraph.headIndent);
        const TextAttributes inline_ = view->inlineCodeStyle();
        QVERIFY(inline_.background.has_value());
        QCOMPARE(inline_.paragraph, view->defaultParagraphStyle());
    }

    // The saved text is the text given: every character kept, lines ending
    // in LF.
    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("saved");
        QTest::newRow("emoji") << QStringLiteral("a 😀 b\n👩‍💻\n")
                               << QStringLiteral("a 😀 b\n👩‍💻\n");
        // QTextDocument's plain text turns non-breaking spaces into ordinary ones and a line
        // separator into a line feed. This row and the next one fail if the view hands that text
        // out unchanged.
        QTest::newRow("non-breaking spaces")
            << QStringLiteral("a\u00A0b\u202Fc\n") << QStringLiteral("a\u00A0b\u202Fc\n");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\u2028b");
        QTest::newRow("no final line end") << QStringLiteral("x\n\ny") << QStringLiteral("x\n\ny");
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF# T\n") << QStringLiteral("\uFEFF# T\n");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    }
    void textRoundTrip()
    {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        view->setText(given);
        QCOMPARE(view->text(), saved);
        QCOMPARE(view->markdownHighlighter()->text(), saved);
        // Loading a text must not be undoable, or a first undo would empty the document.
        QVERIFY(!view->document()->isUndoAvailable());
        // So is the copy kept for recovery, also after typing.
        QCOMPARE(view->sharedText(), saved);
        // The edit goes through a cursor of the document and not the keyboard, and brings both a
        // non-breaking space and a new line, so the recovery copy has to follow a change of
        // paragraphs too.
        QTextCursor end(view->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\u00A0typed\nline"));
        QCOMPARE(view->sharedText(), view->text());
    }

    // A document starting with a byte-order mark is styled at the right
    // characters.
    void byteOrderMarkKeepsOffsets()
    {
        view->setText(QStringLiteral("\uFEFF*em* and **st**\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        const QTextBlock block = view->document()->firstBlock();
        // Looks up the format that the highlighter laid over a position of the first paragraph.
        // The document's own character format would not show it, as it is kept in the layout; a
        // position outside the ranges gets a plain format.
        const auto formatAt = [&](int position) {
            for (const QTextLayout::FormatRange &range : block.layout()->formats())
                if (position >= range.start && position < range.start + range.length)
                    return range.format;
            return QTextCharFormat();
        };
        QString looks;
        for (int i = 0; i < 17; ++i)
            looks += formatAt(i).fontItalic() ? u'i' : formatAt(i).fontWeight() == QFont::Bold ? u'b' : u'.';
        // The mark takes up position 0, so *em* covers 1 to 4 and **st** 10 to 15, with their
        // signs styled too. Offsets counted without the mark would shift the whole pattern one
        // place to the left.
        QCOMPARE(looks, QStringLiteral(".iiii.....bbbbbb."));
    }

    void boundingRectsOfLines()
    {
        view->resize(600, 400);
        view->setText(QStringLiteral("one\ntwo\n"));
        // Lines count from 1, so 0 is no line. The text ends in a line feed and has an empty third
        // line, which makes 4 the first number past the end.
        QVERIFY(view->boundingRectFor(0).isNull());
        QVERIFY(view->boundingRectFor(4).isNull());
        const QRectF first = view->boundingRectFor(1);
        const QRectF second = view->boundingRectFor(2);
        QVERIFY(!first.isNull() && !second.isNull());
        QCOMPARE(second.top() - first.top(), view->textLineHeight());
        view->setText(QString());
        QVERIFY(view->boundingRectFor(1).isNull());
    }

    // The caret is a line box tall, on every line, the empty last one too.
    void caretRects()
    {
        view->resize(600, 400);
        view->show();
        view->setText(QStringLiteral("text\n"));
        const QRect first = view->caretRectForPosition(0);
        // Position 5 is the end of the text, in the empty line after the line feed, where there is
        // no glyph to take a height from.
        const QRect last = view->caretRectForPosition(5);
        QCOMPARE(first.height(), last.height());
        QCOMPARE(qreal(last.top() - first.top()), view->textLineHeight());
        // The caret's own height is one unit more than a line's, so the smaller of the two keeps
        // it from reaching into the next line.
        QCOMPARE(qreal(first.height()), std::min(view->cursorHeight(), view->textLineHeight()));
    }

    void visibleRange()
    {
        view->resize(600, 300);
        view->show();
        QString text;
        // The number is padded to three digits, so every line has 9 characters and the text 900,
        // far more than a view 300 high can show.
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("line %1\n").arg(i, 3, 10, QLatin1Char('0'));
        view->setText(text);
        const TextRange top = view->documentVisibleRange();
        QCOMPARE(top.location, 0);
        QVERIFY(top.length > 0 && top.end() < text.size());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QVERIFY(view->isAtBottom());
        QVERIFY(!view->isAtTop());
        QCOMPARE(view->documentVisibleRange().end(), text.size());
        // An empty document has no characters to show, and the range falls back to its default
        // value.
        view->setText(QString());
        QCOMPARE(view->documentVisibleRange(), TextRange{});
    }

    // Search marks: none for a range without location; an empty list clears
    // them; replacing is an ordinary, undoable edit.
    void searchMarks()
    {
        view->setText(QStringLiteral("find me find me\n"));
        view->markRange(TextRange{-1, 0}, 10);
        QVERIFY(view->extraSelections().isEmpty());
        view->markRange(TextRange{0, 4}, 10);
        QCOMPARE(view->extraSelections().size(), 1);
        // The mark has to go away by itself; the macro keeps the event loop running until it has,
        // or fails after its timeout.
        QTRY_VERIFY(view->extraSelections().isEmpty());
        view->highlightTextAtRanges({TextRange{0, 4}, TextRange{8, 4}});
        QVERIFY(!view->markedMatchRange());
        view->markFocusedMatchRange(TextRange{0, 4});
        // The second call moves the focus instead of adding one: the marked range is the later
        // one, and there are still just two selections.
        view->markFocusedMatchRange(TextRange{8, 4});
        QCOMPARE(view->markedMatchRange(), std::optional<TextRange>(TextRange{8, 4}));
        QCOMPARE(view->extraSelections().size(), 2);
        view->highlightTextAtRanges({});
        QVERIFY(view->extraSelections().isEmpty());

        view->replaceRange(TextRange{0, 4}, QStringLiteral("found"));
        QCOMPARE(view->text(), QStringLiteral("found me find me\n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("find me find me\n"));
        // A range without location must leave the text alone, not insert at the start or at the
        // caret.
        view->replaceRange(TextRange{-1, 0}, QStringLiteral("x"));
        QCOMPARE(view->text(), QStringLiteral("find me find me\n"));
    }

    // A run of typing is one undo step up to the next word; typing
    // elsewhere starts another.
    void typingRunsUndoTogether()
    {
        view->show();
        view->setText(QStringLiteral("start\n"));
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
        // The leading space belongs to the first run. The steps are " one " and "two", since a new
        // word after a space starts a step, and the jump to the start makes "go " a third.
        QTest::keyClicks(view.get(), QStringLiteral(" one two"));
        cursor.setPosition(0);
        view->setTextCursor(cursor);
        QTest::keyClicks(view.get(), QStringLiteral("go "));
        QCOMPARE(view->text(), QStringLiteral("go start one two\n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("start one two\n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("start one \n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("start\n"));
    }

    // The Markdown editing commands answer the view's menu commands, and
    // name the document after its file.
    void editingCommandsAnswerTheMenus()
    {
        // The file need not exist: the name in the URL is enough for the title that insertMetadata
        // writes.
        view->setDocumentURL(QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("My Notes.md"))));
        view->setText(QStringLiteral("word\n"));
        // Selecting all takes in the line end too, which is why the closing signs land on the
        // empty last line in the result below.
        view->selectAll();
        QVERIFY(CommandHandlers::of(view.get())->answers(Command::insertHeading));
        CommandHandlers::of(view.get())->perform(Command::insertStrikethrough, nullptr);
        QCOMPARE(view->text(), QStringLiteral("~~word\n~~"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("word\n"));
        MarkdownEditingCommands::of(view.get())->insertMetadata();
        QVERIFY(view->text().startsWith(QStringLiteral("Title: My Notes\n")));
        // References through the same commands.
        view->setText(QString());
        // The path is expected as it was given, with %20 neither decoded nor encoded a second
        // time. Without alternative text the brackets stay empty, and the next reference follows
        // at the caret.
        view->insertImageReference(std::nullopt, QStringLiteral("pics/a%20b.png"));
        view->insertFileWithPath(QStringLiteral("part.md"));
        QCOMPARE(view->text(), QStringLiteral("![](pics/a%20b.png){{part.md}}\n"));
    }

    // Readers of the text get Markdown: an inline image is its reference,
    // never the placeholder character; a copy carries the same.
    void textAndCopiesCarryMarkdown()
    {
        view->setText(QStringLiteral("ab\n"));
        QTextCursor cursor(view->document());
        cursor.setPosition(1);
        // The attachment takes up a single character of the document, U+FFFC, while its Markdown
        // has 11. Positions in layoutText and in text therefore differ after an image.
        ImageAttachment{QStringLiteral("![x](p.png)"), QUrl::fromLocalFile(QStringLiteral("/p.png"))}.insert(cursor);
        QCOMPARE(view->layoutText(), QStringLiteral("a\uFFFCb\n"));
        QCOMPARE(view->text(), QStringLiteral("a![x](p.png)b\n"));
        QCOMPARE(view->sharedText(), QStringLiteral("a![x](p.png)b\n"));
        view->selectAll();
        view->copy();
        QCOMPARE(QApplication::clipboard()->mimeData()->text(), QStringLiteral("a![x](p.png)b\n"));

        // Switched off, inline images become their text again, in one
        // step that undo takes back like any other.
        setPreference(kDisplayInlineImagesPrefKey, false);
        // Changing the preference alone does not touch the document; this call turns the
        // placeholder back into its reference. Undo then brings the image back although the
        // preference is still off.
        view->reloadImages();
        QCOMPARE(view->layoutText(), QStringLiteral("a![x](p.png)b\n"));
        view->undo();
        QCOMPARE(view->layoutText(), QStringLiteral("a\uFFFCb\n"));
        QCOMPARE(view->text(), QStringLiteral("a![x](p.png)b\n"));
        view->redo();
        QCOMPARE(view->layoutText(), QStringLiteral("a![x](p.png)b\n"));
    }

    // Pasting takes what the data means in Markdown, and tells the user
    // about a copied image.
    void pasteTransformsTheData()
    {
        QTemporaryDir documents;
        QTemporaryDir temporary(QDir::temp().filePath(QStringLiteral("paste-XXXXXX")));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir().mkpath(documents.filePath(QStringLiteral("pics")));
        QVERIFY(image.save(documents.filePath(QStringLiteral("pics/in folder.png"))));
        QVERIFY(image.save(temporary.filePath(QStringLiteral("shot.png"))));
        view->setDocumentURL(QUrl::fromLocalFile(documents.filePath(QStringLiteral("Notes.md"))));
        QStringList notices;
        // The titles are collected to count the notices at the end: of the two pasted images just
        // the copied one may announce itself.
        view->setPasteFeedback({[&](const QString &title, const QString &) { notices << title; }, {}});

        // The clipboard takes ownership of the data it is given, hence the plain new without a
        // delete, here and for the files below.
        auto *rich = new QMimeData;
        rich->setHtml(QStringLiteral("<p><b>bold</b> words</p>"));
        QApplication::clipboard()->setMimeData(rich);
        QVERIFY(view->canPaste());
        view->paste();
        // The words arrive without signs for the bold part: what is expected is the text of the
        // HTML, not a translation of its markup.
        QCOMPARE(view->text(), QStringLiteral("bold words"));

        view->setText(QString());
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(documents.filePath(QStringLiteral("pics/in folder.png"))),
                        QUrl::fromLocalFile(temporary.filePath(QStringLiteral("shot.png")))});
        QApplication::clipboard()->setMimeData(files);
        view->paste();
        // The image inside the document's folder is referred to where it is, by a relative path
        // with the space encoded. The one from the other folder is copied under a name that ends
        // in .shot.png. The text may be complete only after paste has returned, so it is waited
        // for.
        QTRY_VERIFY(view->text().startsWith(QStringLiteral("![](pics/in%20folder.png)")));
        QTRY_VERIFY(view->text().endsWith(QStringLiteral(".shot.png)")));
        QCOMPARE(notices, QStringList{QStringLiteral("Image copied")});
    }

    // Styling is never a change of the text: only edits say the text
    // changed, once each.
    void stylingIsNoTextChange()
    {
        view->resize(700, 400);
        view->show();
        view->setText(QStringLiteral("# Head\n\n- [ ] task *em* <https://example.com>\n\n```c\nint x;\n```\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        // The spy starts after the text is set and parsed, since setting it is a real change and
        // would be counted.
        QSignalSpy changes(view.get(), &QTextEdit::textChanged);
        view->refreshTextAttributes();
        view->themeDidChange();
        view->markdownHighlighter()->parseAndHighlightAll();
        view->resize(400, 300);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        // Work that the view put off to the event loop has to run before the count is read, or a
        // late signal would go unseen.
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        view->moveCursor(QTextCursor::End);
        QTest::keyClick(view.get(), Qt::Key_A);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 1);
    }

    // Backspace after an emoji sequence removes it whole, as Delete before
    // it does, in a short paragraph and in a paragraph laid out in pieces;
    // after a letter with a combining accent it removes only the accent.
    void backspaceRemovesAWholeEmoji_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        const QString thumbs = QStringLiteral("\U0001F44D");
        // Lengths are in UTF-16 units: the thumb and its skin tone have 4, the family of three
        // with its joiners 8. Removing one unit would leave half a surrogate pair behind.
        QTest::newRow("skin tone") << thumbs + QStringLiteral("\U0001F3FD") << QString();
        QTest::newRow("family") << QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467") << QString();
        QTest::newRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << QString();
        // Flags are pairs of regional indicators, so the four in a row have to be split by pairs:
        // the last two go and the first flag stays.
        QTest::newRow("two flags") << QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7")
                                   << QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("keycap") << QStringLiteral("1\uFE0F\u20E3") << QString();
        QTest::newRow("red heart") << QStringLiteral("\u2764\uFE0F") << QString();
        QTest::newRow("tag flag") << QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067"
                                                    "\U000E007F")
                                  << QString();
        QTest::newRow("plain emoji") << thumbs << QString();
        QTest::newRow("accent") << QStringLiteral("e\u0301") << QStringLiteral("e");
        QTest::newRow("two accents") << QStringLiteral("a\u0323\u0302") << QStringLiteral("a\u0323");
        QTest::newRow("letter") << QStringLiteral("ab") << QStringLiteral("a");
    }
    void backspaceRemovesAWholeEmoji()
    {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        view->resize(500, 300);
        view->show();
        // The same checks run in a short paragraph and in one long enough to be laid out in
        // pieces, where a position in the paragraph is not a position in its piece.
        for (const int paragraph : {10, 40000}) {
            const QString before = QStringLiteral("Text ") + QString(paragraph, QLatin1Char('w')) + QLatin1Char(' ');
            view->setText(before + typed + QStringLiteral(" after"));
            QVERIFY(view->markdownHighlighter()->waitForParse());
            QTextCursor cursor = view->textCursor();
            // The caret stands right after the sequence. With 10 letters the text before it has 16
            // characters, so for the family the caret is at 24 and has to end up at 16.
            cursor.setPosition(int(before.size() + typed.size()));
            view->setTextCursor(cursor);
            QTest::keyClick(view.get(), Qt::Key_Backspace);
            QCOMPARE(view->text(), before + left + QStringLiteral(" after"));
            QCOMPARE(view->textCursor().position(), int(before.size() + left.size()));
            // Undone, it is back whole.
            QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(view->text(), before + typed + QStringLiteral(" after"));
        }
    }

    // What is drawn selected is what a key would replace: the keys select
    // letters of a right-to-left run amid other text, and every row of the
    // line box lights just their glyphs, wherever the bidi order put them,
    // in a wrapped paragraph, a code block with a tab and a paragraph laid
    // out in pieces too.
    void selectionsLightTheirOwnGlyphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("lines");
        const QString hebrew = QStringLiteral("HEB: hello \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD world");
        const QString arabic =
            QStringLiteral("\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");
        const auto keys = [](const char *sequence) { return QKeySequence(QString::fromLatin1(sequence)); };
        // The first Hebrew letter is at position 11, after "HEB: hello ". In this left-to-right
        // paragraph Right moves forward in the text, so two presses select positions 11 and 12,
        // though on screen these letters run leftwards.
        QTest::newRow("two Hebrew letters")
            << hebrew + u'\n' << 11 << keys("Shift+Right, Shift+Right") << hebrew.mid(11, 2) << 1;
        // The word has 5 letters and the step goes to the start of the next word, so the space
        // after it makes 6.
        QTest::newRow("an Arabic word") << QStringLiteral("ARA: ") + arabic + u'\n' << 5 << keys("Ctrl+Shift+Right")
                                        << arabic.left(6) << 1;
        // Right goes back in a right-to-left paragraph.
        QTest::newRow("a word of an Arabic paragraph")
            << arabic + u'\n' << int(arabic.size()) << keys("Ctrl+Shift+Right") << arabic.mid(6) << 1;
        // The line end shows where the paragraph's lines end: on the left.
        QTest::newRow("the end of an Arabic paragraph")
            << arabic + QStringLiteral("\nnext\n") << 6 << keys("Shift+Down") << QString() << 2;
        // From the second Hebrew word of the first line into the second.
        QTest::newRow("across a wrap") << (hebrew + u' ').repeated(8) + u'\n' << 16 << keys("Shift+Down") << QString()
                                       << 2;
        // From the middle of a right-to-left paragraph's first line through
        // the whole second one, its trailing space too, into the third.
        QTest::newRow("through a right-to-left paragraph")
            << (arabic + u' ').repeated(8) + u'\n' << 17 << keys("Shift+Down, Shift+Down") << QString() << 3;
        // The fence line takes up positions 0 to 3, so the caret at 4 is before the x. Three
        // presses take the x, the tab and the first Hebrew letter.
        QTest::newRow("code with a tab") << QStringLiteral("```\nx\t") + hebrew.mid(11, 9) + QStringLiteral(" y\n```\n")
                                         << 4 << keys("Shift+Right, Shift+Right, Shift+Right")
                                         << QStringLiteral("x\t") + hebrew.mid(11, 1) << 1;
        QString pieces;
        // Each round adds 27 characters, so the text ends at 20007, a paragraph long enough to be
        // laid out in pieces.
        while (pieces.size() <= 20000)
            pieces += hebrew + u' ';
        QTest::newRow("long paragraph") << pieces + u'\n' << 11 << keys("Shift+Right, Shift+Right") << hebrew.mid(11, 2)
                                        << 1;
    }
    void selectionsLightTheirOwnGlyphs()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, selected);
        QFETCH(int, lines);
        setTextAreaWidth(*view, 500);
        view->show();
        // A window has to be on screen before key presses and the picture of its viewport can be
        // relied on.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->setText(text);
        QVERIFY(view->markdownHighlighter()->waitForParse());
        QTextCursor cursor(view->document());
        cursor.setPosition(caret);
        view->setTextCursor(cursor);
        // A key sequence holds several presses here, sent one after the other as a user would
        // press them.
        for (int i = 0; i < keys.count(); ++i)
            QTest::keyClick(view.get(), keys[i].key(), keys[i].keyboardModifiers());
        const QTextCursor selection = view->textCursor();
        if (!selected.isEmpty())
            QCOMPARE(selection.selectedText(), selected);
        QVERIFY(selection.hasSelection());
        // No caret over the picture: the view loses the keyboard, as when the
        // user turns to another window; its text control is told so too, in
        // case the view never had it (no window manager gave it any).
        view->clearFocus();
        for (const QEvent::Type type : {QEvent::FocusIn, QEvent::FocusOut}) {
            QFocusEvent focus(type, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(view.get(), &focus);
        }
        takeScreenshot(
            QStringLiteral("rtl-selection-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        // A fixed 32-bit format makes the colour comparison independent of the screen's own pixel
        // format.
        const QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor highlight = view->palette().color(QPalette::Highlight);

        LayoutManager *layout = view->layoutManager();
        int line = 0;
        // One round for each line on screen that the selection touches; the line number counts
        // them and is compared with the expected number at the end.
        for (int position = selection.selectionStart(); position < selection.selectionEnd(); ++line) {
            const LayoutManager::PlacedLine placed = layout->placedLine(position);
            QVERIFY(placed.line.isValid());
            const int lineEnd = placed.end();
            // The part of the selection on this line, as positions within the laid-out text, which
            // is how the line itself counts. For the two Hebrew letters that is 11 to 13, with the
            // paragraph starting at 0.
            const int from = std::max(selection.selectionStart(), placed.start()) - placed.textStart;
            const int to = std::min(selection.selectionEnd(), lineEnd) - placed.textStart;
            QString layoutText;
            // The characters are read from the start of the laid-out text, not of the line, so
            // that their indexes agree with the line's positions.
            for (int i = 0; i < lineEnd - placed.textStart; ++i)
                layoutText += view->document()->characterAt(placed.textStart + i);
            QList<std::pair<qreal, qreal>> spans = glyphSpansOf(placed.line, layoutText, from, to);
            // A selected line end: a space's width after the paragraph's end.
            if (placed.last && selection.selectionEnd() > lineEnd) {
                const QRectF text = placed.line.naturalTextRect();
                const qreal width = layout->metrics().averageCharacterWidth;
                if (view->document()->findBlock(lineEnd).textDirection() == Qt::RightToLeft)
                    spans.append({text.left() - width, text.left()});
                else
                    spans.append({text.right(), text.right() + width});
            }
            spans = joined(spans);
            // The spans so far are in the layout's coordinates; the origin moves them to where the
            // line is drawn.
            for (auto &span : spans) {
                span.first += placed.origin.x();
                span.second += placed.origin.x();
            }
            QVERIFY(!spans.isEmpty());
            const qreal glyphTop = placed.origin.y() + placed.line.y();
            const qreal glyphBottom = glyphTop + placed.line.height();
            // The band above the glyphs, their top, the band below.
            QVERIFY(glyphTop - placed.top >= 2 && placed.top + placed.pitch - glyphBottom >= 2);
            for (const qreal row : {placed.top + 1, glyphTop + 1, placed.top + placed.pitch - 2}) {
                const QList<std::pair<int, int>> columns = columnsOf(image, int(row), highlight);
                QVERIFY2(sameColumns(columns, spans),
                         qPrintable(QStringLiteral("line %1, row %2: lit %3, selected %4")
                                        .arg(line)
                                        .arg(row)
                                        .arg(describe(columns), describe(spans))));
            }
            // After a paragraph's last line the separator is skipped, so the next round starts in
            // the next paragraph. After a wrapped line the next line begins at lineEnd itself.
            position = lineEnd + (placed.last ? 1 : 0);
        }
        QCOMPARE(line, lines);
    }

private:
    // Declared before the view, as members are destroyed in reverse order: the view goes first
    // here too, as in cleanup.
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TextView> view;
};

// Provides the main function that runs the slots above. The moc file is included after the class
// because a Q_OBJECT class in a source file needs its generated code in the same unit.
QTEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
