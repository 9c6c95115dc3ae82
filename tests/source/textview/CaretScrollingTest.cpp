/*
 * Checks how the text view scrolls around the caret and which part of the text stays undimmed.
 * Each test gets a fresh, shown TextView of 640 by 420 and its own TemporaryPreferenceStore, both
 * made in init() and dropped in cleanup(). The tests set preferences, directly or through the
 * commands and the settings, place the caret or send keys, and then compare the caret's top, the
 * scroll bar, the layout's top inset and the character formats. QTRY_COMPARE stands where
 * scrolling or dimming may need the event loop, QCOMPARE where the result must hold at once.
 */
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingsViewController.h"
#include "settings/ThemeManager.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

void setPreference(const char *key, const QVariant &value)
{
    UserDefaults::standard().setObject(QString::fromLatin1(key), value);
}

QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Line %1 of the text.\n").arg(i);
    return text;
}

// The caret's line box top, where typewriter mode keeps it.
int caretTop(TextView &view) { return view.caretRectForPosition(view.textCursor().position()).top(); }

// Moves anchor and position together, so any selection the view had is gone afterwards.
void placeCaret(TextView &view, int position)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    view.setTextCursor(cursor);
}

// The foreground the styling gave the character; none when it gave none.
std::optional<QRgb> foregroundAt(TextView &view, int position)
{
    // Format ranges count from the start of their block, so the document position has to be
    // reduced by block.position() before it is compared.
    const QTextBlock block = view.document()->findBlock(position);
    // The loop runs on after a match: where ranges overlap, the last one with a foreground wins,
    // and a range without one leaves the colour found so far.
    std::optional<QRgb> colour;
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (position - block.position() >= range.start && position - block.position() < range.start + range.length
            && range.format.hasProperty(QTextFormat::ForegroundBrush))
            colour = range.format.foreground().color().rgba();
    return colour;
}

} // namespace

class CaretScrollingTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The store has to exist before the first preference is written, and the font size is set
        // before the view is built, so the view starts with it.
        preferences = std::make_unique<TemporaryPreferenceStore>();
        setPreference(kTextFontSizePrefKey, 16);
        view = std::make_unique<TextView>();
        view->resize(640, 420);
        view->show();
        // Key clicks and focus need an active window; without this wait the tests would depend on
        // the window system's timing.
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        view->setFocus();
    }
    void cleanup()
    {
        // The reverse of init(): the view goes while the store it was built under still exists.
        view.reset();
        preferences.reset();
    }

    // Typewriter mode: while the user types and moves the caret, the
    // caret's line stays on the focus line, the first and the last line of
    // the text included.
    void caretStaysOnTheFocusLine()
    {
        // Unit 1 is the line unit, as the rows of focusRanges_data() show.
        setPreference(kFocusModePreferenceKey, 1);
        // The command flips the current state, so the next check makes sure that it went on and
        // not off.
        MarkdownEditingCommands::toggleTypewriterMode();
        QVERIFY(UserDefaults::standard().boolForKey(QString::fromLatin1(kFocusModeEnabledPreferenceKey)));
        view->setText(numberedLines(80));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        // The text gets room to bring its ends to the focus line.
        const int focusTop = view->documentFocusLineRect().top();
        // With an inset as high as the focus line, the first line of the text sits on that line
        // when the bar is at 0. Without this room the caret at position 0 could not get there.
        QCOMPARE(view->layoutManager()->metrics().topInset, qreal(focusTop));

        placeCaret(*view, 0);
        QTRY_COMPARE(caretTop(*view), focusTop);
        // Each step waits for the scrolling to settle before the next key, so a failure names the
        // first line that went astray.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(view.get(), Qt::Key_Down);
            QTRY_COMPARE(caretTop(*view), focusTop);
        }
        QTest::keyClicks(view.get(), QStringLiteral("typed "));
        // No waiting after typed text: the caret has to be on the focus line as soon as the key
        // events return, or the text would be seen to jump while typing.
        QCOMPARE(caretTop(*view), focusTop);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(caretTop(*view), focusTop);
        QTest::keyClicks(view.get(), QStringLiteral("A new line"));
        QCOMPARE(caretTop(*view), focusTop);
        // Moving the caret by key may scroll over time, so this one is waited for, unlike the
        // typing above.
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTRY_COMPARE(caretTop(*view), focusTop);
        // A long jump (animated) ends on the focus line too.
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(caretTop(*view), focusTop);
        QTest::keyClicks(view.get(), QStringLiteral("at the end"));
        QCOMPARE(caretTop(*view), focusTop);
        QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
        QTRY_COMPARE(caretTop(*view), focusTop);

        // Off again: the text loses its room, and nothing stays dimmed.
        MarkdownEditingCommands::toggleTypewriterMode();
        // focusTop was measured while the mode was on, so a smaller inset shows that the extra
        // room is gone.
        QVERIFY(view->layoutManager()->metrics().topInset < focusTop);
        QVERIFY(!view->markdownHighlighter()->focusRange());
    }

    // The settings' switch and focus rows reach the open view at once: room
    // for the focus line, the caret on it, the rest dimmed by the unit
    // chosen; switched off, nothing stays dimmed.
    void settingsTurnTypewriterModeOnAndOff()
    {
        // The settings object works beside the view and is not handed it; what it changes has to
        // reach the view by itself.
        EditorSettingsRoot settings(true);
        view->setText(numberedLines(60));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        // Block 20 starts at 411: nine lines of 20 characters and eleven of 21, line feeds
        // counted. The caret goes three characters into it, to 414.
        const int line = view->document()->findBlockByNumber(20).position();
        placeCaret(*view, line + 3);
        QVERIFY(settings.setTypewriterMode(true));
        QVERIFY(settings.selectFocusRow(4));
        // Measured after the mode is on and the unit is chosen, since the comparisons below need
        // the focus line of that state.
        const int focusTop = view->documentFocusLineRect().top();
        QCOMPARE(view->layoutManager()->metrics().topInset, qreal(focusTop));
        QTRY_COMPARE(caretTop(*view), focusTop);
        // QTextBlock::length() counts the block's separator, so the expected range is 411 with
        // length 21 and takes in the line end. value_or() turns a missing range into a default
        // one, which fails the comparison and is tried again instead of being dereferenced.
        QTRY_COMPARE(view->markdownHighlighter()->focusRange().value_or(TextRange{}),
                     (TextRange{line, view->document()->findBlockByNumber(20).length()}));
        QVERIFY(settings.setTypewriterMode(false));
        QVERIFY(!view->markdownHighlighter()->focusRange());
        QVERIFY(view->layoutManager()->metrics().topInset < focusTop);
    }

    // Normal mode scrolls only when the caret leaves the view: down just
    // far enough, up with one line of text above it (none at the start).
    void normalModeKeepsTheCaretInView()
    {
        view->setText(numberedLines(80));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        QScrollBar *bar = view->verticalScrollBar();
        // Position 30 lies in the second line, well inside the view, so the bar has to stay at the
        // top.
        placeCaret(*view, 30);
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 0);
        // Already in view: nothing moves.
        bar->setValue(100);
        // The position is taken from a point in the viewport after the bar has moved, so it is
        // sure to be on screen at the scroll value of 100.
        placeCaret(*view, view->cursorForPosition(QPoint(20, 200)).position());
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 100);

        const qreal line = view->textLineHeight();
        // Starting from the bottom makes block 40 lie above the view, so the scrolling goes up and
        // has to leave one line height free above the caret.
        bar->setValue(bar->maximum());
        const int middle = view->document()->findBlockByNumber(40).position();
        view->scrollTextRangeToVisible(TextRange{middle, 0}, false);
        QCOMPARE(view->caretRectForPosition(middle).top(), qRound(line));
        bar->setValue(bar->maximum());
        // Position 0 has no line above it, so the bar ends at 0 and not at a place that leaves a
        // line free.
        view->scrollTextRangeToVisible(TextRange{0, 0}, false);
        QCOMPARE(bar->value(), 0);
        // From the top, block 70 lies below the view. The caret's rectangle has to end exactly at
        // the viewport's lower edge; the 1 is added because QRect::bottom() is top + height - 1.
        view->scrollTextRangeToVisible(TextRange{view->document()->findBlockByNumber(70).position(), 0}, false);
        QCOMPARE(view->caretRectForPosition(view->document()->findBlockByNumber(70).position()).bottom() + 1,
                 view->viewport()->height());
    }

    // The part of the text that stays undimmed, by focus unit.
    void focusRanges_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("focused");
        // The sentences start at 0, 13 and 29; the first line end is at 34 and "Next" starts at
        // 35.
        const QString sentences = QStringLiteral("One is here. Two three four. Five!\nNext paragraph.\n");
        // The line unit leaves the line end out, while the paragraph unit below takes it in.
        QTest::newRow("line") << 1 << QStringLiteral("first\nsecond line\nthird") << 9 << 9 << "second line";
        QTest::newRow("sentence") << 2 << sentences << 15 << 15 << "Two three four.";
        // Position 34 is just behind the "!", at the line end. It still belongs to the sentence
        // before it.
        QTest::newRow("sentence at its end") << 2 << sentences << 34 << 34 << "Five!";
        // 13 to 17 lies within the second sentence, so that sentence stays the focus. In the next
        // row 5 to 17 touches two sentences, and the focus widens to the whole paragraph.
        QTest::newRow("selection inside a sentence") << 2 << sentences << 13 << 17 << "Two three four.";
        QTest::newRow("selection over two sentences")
            << 2 << sentences << 5 << 17 << "One is here. Two three four. Five!\n";
        QTest::newRow("paragraph") << 3 << sentences << 15 << 15 << "One is here. Two three four. Five!\n";
        QTest::newRow("last paragraph, no line end") << 3 << QStringLiteral("a\nb c") << 3 << 3 << "b c";
        QTest::newRow("no unit") << 0 << sentences << 15 << 15 << "";
    }
    void focusRanges()
    {
        QFETCH(int, unit);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, focused);
        setPreference(kFocusModePreferenceKey, unit);
        view->setText(text);
        // The anchor goes to start and the position to end; equal values give a plain caret.
        QTextCursor cursor(view->document());
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        // The estimate is asked for directly, so focus mode itself need not be on here.
        const std::optional<TextRange> range = view->estimateFocusRange();
        // No range and an empty range both read as an empty string, so the "no unit" row accepts
        // either.
        QCOMPARE(range ? view->layoutText().mid(range->location, range->length) : QString(), focused);
    }

    // A line focus follows the laid-out line, not the paragraph.
    void lineFocusFollowsWrappedLines()
    {
        setPreference(kFocusModePreferenceKey, 1);
        // 32 characters twelve times make one block of 384, so position 200 lies well inside it.
        view->setText(QStringLiteral("Some words in a long paragraph. ").repeated(12));
        placeCaret(*view, 200);
        const TextRange line = view->estimateLineFocusRange();
        // lineForTextPosition() and textStart() count from the block's start. They can be compared
        // with document positions here because the first block starts at 0.
        const QTextLine laidOut = view->document()->firstBlock().layout()->lineForTextPosition(200);
        QVERIFY(view->document()->firstBlock().layout()->lineCount() > 2);
        QCOMPARE(line, (TextRange{laidOut.textStart(), laidOut.textLength()}));
        // A start above 0 rules out the whole paragraph, and the end has to lie behind the caret.
        QVERIFY(line.location > 0 && line.location <= 200 && line.end() > 200);
    }

    // Focus ranges dim the rest of what is on screen, links included, and a
    // selection, or scrolling by hand, takes the dimming away.
    void focusRangesDimTheRest_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("focusStart");
        QTest::addColumn<int>("focusEnd");
        // "Intro words here.\n\nOne sentence. Second *one* here.\nAfter.\n"
        QTest::newRow("line") << 1 << 25 << 19 << 51;
        // The line starts at 19, its second sentence at 33, and its line end is at 51. The
        // paragraph row therefore ends at 52, one later than the line row.
        QTest::newRow("sentence") << 2 << 36 << 33 << 51;
        QTest::newRow("paragraph") << 3 << 25 << 19 << 52;
    }
    void focusRangesDimTheRest()
    {
        QFETCH(int, unit);
        QFETCH(int, caret);
        QFETCH(int, focusStart);
        QFETCH(int, focusEnd);
        setPreference(kFocusModeEnabledPreferenceKey, true);
        setPreference(kFocusModePreferenceKey, unit);
        view->setText(QStringLiteral("Intro words here.\n\nOne sentence. Second *one* here.\nAfter.\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        placeCaret(*view, caret);
        QTRY_COMPARE(view->markdownHighlighter()->focusRange().value_or(TextRange{}),
                     (TextRange{focusStart, focusEnd - focusStart}));
        // Held as an optional so that it compares directly with foregroundAt(), where a character
        // without a foreground counts as not dimmed.
        const std::optional<QRgb> dimming = ThemeManager::currentStyle()->dimming_text_color.rgba();
        // focusStart - 3 is 16 or 30. With a start of 19, the two positions just before it are
        // line ends and carry no character to colour. 53 and 55 lie in "After.".
        for (const int position : {0, 10, focusStart - 3, 53, 55})
            QCOMPARE(foregroundAt(*view, position), dimming);
        for (const int position : {focusStart, caret, focusEnd - 1})
            QVERIFY2(foregroundAt(*view, position) != dimming, qPrintable(QString::number(position)));

        // Text selected: nothing is dimmed.
        QTextCursor selection(view->document());
        selection.setPosition(0);
        selection.setPosition(5, QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
        QTRY_VERIFY(foregroundAt(*view, 0) != dimming);
        placeCaret(*view, caret);
        QTRY_COMPARE(foregroundAt(*view, 0), dimming);
        // triggerAction() emits actionTriggered as a user's scrolling does, which setValue() would
        // not. The dimming has to be gone at once, without an event loop run.
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY(foregroundAt(*view, 0) != dimming);
    }

private:
    // Declared before the view, so it is destroyed after it even if cleanup() has not run.
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TextView> view;
};

QTEST_MAIN(CaretScrollingTest)
#include "CaretScrollingTest.moc"
