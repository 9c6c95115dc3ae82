/*
 * Checks how text is counted and how the counts reach the screen. The counting is tried row by row
 * on plain strings and then repeated through a text view, so that both ways must agree. The
 * background test shows that a newer count replaces one still running. The other tests give the
 * statistics bar, the reading time and the word button known numbers, and the last one takes an
 * open editor from selecting and typing to the labels, with a clock that the test itself moves
 * forward.
 */
#include "EditorFixture.h"
#include "editor/EditorPopup.h"
#include "editor/TextCounters.h"
#include "editor/TextStatisticsBarView.h"
#include "editor/TextStatisticsObject.h"
#include "editor/TitleNavigationBar.h"
#include "editor/WordCounterView.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using Key = TextStatisticsObject::Key;
using TextCounters::notFound;

namespace {

// The counts as "chars/noSpaces/words/sentences/paragraphs", for the text
// and for the selection ("-" for none).
QString describe(const TextStatisticsObject::Statistics &statistics, bool selection)
{
    // Row 0 holds the keys for the whole text and row 1 those for the selection, so the bool
    // serves as the index. The order within a row has to match the order in the expected strings.
    const char *const keys[2][5] = {
        {Key::totalChars, Key::noSpacesTotalChars, Key::totalWords, Key::totalSentences, Key::totalParagraphs},
        {Key::chars, Key::noSpacesChars, Key::words, Key::sentences, Key::paragraphs},
    };
    QStringList values;
    for (const char *key : keys[selection]) {
        // The default of -1 keeps an absent key from passing for a count of zero.
        const qint64 value = statistics.value(QLatin1String(key), -1);
        values << (value == notFound ? QStringLiteral("-") : QString::number(value));
    }
    return values.join(QLatin1Char('/'));
}

} // namespace

// Qt Test pairs slots by name: the one ending in _data fills the rows, and the slot it is named
// after runs once for each row. Renaming one of a pair without the other leaves QFETCH with no
// data.
class TextStatisticsTest : public QObject {
    Q_OBJECT

private slots:
    void countsTheTextAndTheSelection_data();
    void countsTheTextAndTheSelection();
    void updateNeedsATextView();
    void updateInBackgroundGivesTheSameCounts();
    void barShowsSelectionOrTotals();
    void readingTime_data();
    void readingTime();
    void popoverStyleFollowsTheTheme();
    void wordCounterTitles();
    void popupFollowsTheSelection();
};

void TextStatisticsTest::countsTheTextAndTheSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextRange>("selection");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("selected");

    // A range is a start and a length. With length zero it is only a caret, which selects nothing
    // wherever it stands, so the selection counts come out as "-" and not as zeros.
    const TextRange caret{0, 0};
    QTest::newRow("empty") << "" << caret << "0/0/0/0/0"
                           << "-/-/-/-/-";
    QTest::newRow("caret only") << "One two." << TextRange{3, 0} << "8/7/2/1/1"
                                << "-/-/-/-/-";
    // Two of the five characters are white space, which leaves 3. The line feed makes a second
    // paragraph, but its lone "c" adds no sentence, as in the one-letter row below.
    QTest::newRow("tab and line feed are white space") << "a\tb\nc" << caret << "5/3/3/1/2"
                                                       << "-/-/-/-/-";
    QTest::newRow("part of one word") << "alpha beta" << TextRange{1, 2} << "10/9/2/1/1"
                                      << "2/2/1/1/1";
    // A selection without a word still counts as one sentence and one paragraph; just the words
    // and the characters without spaces fall to zero.
    QTest::newRow("only the space between") << "alpha beta" << TextRange{5, 1} << "10/9/2/1/1"
                                            << "1/0/0/1/1";
    // Range {4, 3} covers "a b": two cut-off words count as two, though neither is selected whole.
    QTest::newRow("last letter to first letter") << "alpha beta" << TextRange{4, 3} << "10/9/2/1/1"
                                                 << "3/2/2/1/1";
    QTest::newRow("one-letter sentence is none") << "This is it. a" << caret << "13/10/4/1/1"
                                                 << "-/-/-/-/-";
    QTest::newRow("blank lines are no paragraphs") << "One.\n\nTwo.\n\nThree." << caret << "18/14/3/3/3"
                                                   << "-/-/-/-/-";
    // The lone dash adds a character but no word, and the three dots do not end the sentence here.
    QTest::newRow("punctuation and dashes are no words") << "Yes — no, maybe... (ok)!" << caret << "24/20/4/1/1"
                                                         << "-/-/-/-/-";
    // "3,5" is one word, since the comma stands between digits: In, 2024, we, counted, 3,5 and
    // items make six.
    QTest::newRow("digits make words") << "In 2024 we counted 3,5 items." << caret << "29/24/6/1/1"
                                       << "-/-/-/-/-";
    QTest::newRow("Cyrillic") << "Привет, мир! Как дела?" << TextRange{8, 3} << "22/19/4/2/1"
                              << "3/3/1/1/1";
    // Six ideographs give six words, and the full-width marks end two sentences with no space
    // after them.
    QTest::newRow("CJK ideographs are words each") << "我爱读书。你呢？" << caret << "8/8/6/2/1"
                                                   << "-/-/-/-/-";
    // Lengths are in UTF-16 units: the face takes 2 and the thumb with its skin tone 4, so
    // 1+1+2+1+2+1+4 gives 12. Range {2, 2} therefore selects exactly the face.
    QTest::newRow("emoji count two units, no word") << "I 😀 Qt 👍🏽" << TextRange{2, 2} << "12/9/2/1/1"
                                                    << "2/2/0/1/1";
    QTest::newRow("no-break space is white space") << "a\u00A0b" << caret << "3/2/2/1/1"
                                                   << "-/-/-/-/-";
    QTest::newRow("CRLF ends one paragraph") << "one\r\ntwo" << caret << "8/6/2/2/2"
                                             << "-/-/-/-/-";
}

void TextStatisticsTest::countsTheTextAndTheSelection()
{
    QFETCH(QString, text);
    QFETCH(TextRange, selection);
    QFETCH(QString, total);
    QFETCH(QString, selected);
    const TextStatisticsObject::Statistics statistics = TextStatisticsObject::count(text, selection);
    QCOMPARE(describe(statistics, false), total);
    QCOMPARE(describe(statistics, true), selected);

    // Through a text view, as the editor counts (its text has no CRLF: the
    // editor turns them into LF when it opens a file).
    if (text.contains(QLatin1Char('\r')))
        return;
    QPlainTextEdit view;
    view.setPlainText(text);
    // The selection is set after the text because setPlainText() resets the cursor.
    EditorTextView(&view).setSelectedRange(selection);
    TextStatisticsObject object;
    object.setTextView(EditorTextView(&view));
    // update() both returns the counts and keeps them, so statsDictionary() is asked afterwards.
    QCOMPARE(object.update(), statistics);
    QCOMPARE(object.statsDictionary(), std::optional(statistics));
}

// Without a view, update() hands back the defaults but keeps nothing, so statsDictionary() stays
// empty. A caller can thus tell "never counted" from "counted an empty text".
void TextStatisticsTest::updateNeedsATextView()
{
    TextStatisticsObject object;
    QCOMPARE(object.update(), TextStatisticsObject::defaultStatistics());
    QVERIFY(!object.statsDictionary());
    QCOMPARE(describe(TextStatisticsObject::defaultStatistics(), false), QStringLiteral("0/0/0/0/0"));
    QCOMPARE(describe(TextStatisticsObject::defaultStatistics(), true), QStringLiteral("-/-/-/-/-"));
}

void TextStatisticsTest::updateInBackgroundGivesTheSameCounts()
{
    QPlainTextEdit view;
    // Four words repeated 500 times give the 2000 expected below, in a text long enough to keep
    // the first count busy.
    view.setPlainText(QStringLiteral("Words and more words. ").repeated(500));
    TextStatisticsObject object;
    object.setTextView(EditorTextView(&view));
    QList<TextStatisticsObject::Statistics> results;
    object.updateInBackground([&](const TextStatisticsObject::Statistics &s) { results << s; });
    // A later update supersedes the one still counting.
    view.moveCursor(QTextCursor::End);
    // Both callbacks write to the same list, so its size tells how many counts were handed over.
    // The wait ends at the first result; only the check after settle() would catch a late second
    // one.
    object.updateInBackground([&](const TextStatisticsObject::Statistics &s) { results << s; });
    QTRY_COMPARE(results.size(), 1);
    // The superseded count has ended too, and handed over nothing.
    QVERIFY(settle());
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().value(QLatin1String(Key::totalWords)), 2000);
    QCOMPARE(object.statsDictionary(), std::optional(object.update()));
}

void TextStatisticsTest::barShowsSelectionOrTotals()
{
    TemporaryPreferenceStore store;
    TextStatisticsBarView bar;
    // The colours are read from the current theme, not written out here, so the test doesn't
    // depend on one palette. They tell totals from selection as long as the two differ.
    const QColor label = ThemeManager::currentStyle()->normal_text_color;
    const QColor caret = ThemeManager::currentStyle()->cursor_color;
    const auto colour = [](QLabel *l) { return l->palette().color(QPalette::WindowText); };

    // Nothing known: zeros in the label colour.
    bar.updateValues({});
    for (QLabel *value : {bar.charsLabel(), bar.charsWithoutSpacesLabel(), bar.wordsLabel(), bar.sentencesLabel(),
                          bar.paragraphsLabel()}) {
        QCOMPARE(value->text(), QStringLiteral("0"));
        QCOMPARE(colour(value), label);
    }
    QCOMPARE(bar.avgReadingLabel()->text(), QStringLiteral("0s"));

    TextStatisticsObject::Statistics statistics = TextStatisticsObject::count(u"one two three four", {0, 0});
    bar.updateValues(statistics);
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("4"));
    QCOMPARE(bar.charsLabel()->text(), QStringLiteral("18"));
    QCOMPARE(colour(bar.wordsLabel()), label);

    // A selection shows its own counts in the caret colour.
    statistics = TextStatisticsObject::count(u"one two three four", {4, 9});
    bar.updateValues(statistics);
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("2"));
    QCOMPARE(bar.charsLabel()->text(), QStringLiteral("9"));
    QCOMPARE(bar.charsWithoutSpacesLabel()->text(), QStringLiteral("8"));
    QCOMPARE(colour(bar.wordsLabel()), caret);
    QCOMPARE(colour(bar.avgReadingLabel()), caret);
}

void TextStatisticsTest::readingTime_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "0s";
    QTest::newRow("239 words") << 239 << "59s";
    QTest::newRow("240 words") << 240 << "1m 0s";
    QTest::newRow("1000 words") << 1000 << "4m 10s";
    QTest::newRow("an hour") << 14400 << "60m 0s";
}

void TextStatisticsTest::readingTime()
{
    QFETCH(int, words);
    QFETCH(QString, text);
    QCOMPARE(TextStatisticsBarView::readingTimeText(words, TextStatisticsBarView::AvgReadingSpeed), text);
}

void TextStatisticsTest::popoverStyleFollowsTheTheme()
{
    TemporaryPreferenceStore store;
    // The style is asked for again after each write, so it must follow the stored theme and not a
    // value kept from the first call. Theme 0 is light, 1 to 4 are dark.
    for (int theme = 0; theme <= 4; ++theme) {
        UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), theme);
        QCOMPARE(TextStatisticsBarView::popoverStyleForCurrentTheme(),
                 theme == 0 ? InterfaceStyle::light : InterfaceStyle::dark);
    }
}

void TextStatisticsTest::wordCounterTitles()
{
    WordCounterView counter;
    // The first number alone makes the title and picks singular or plural, with 0 taking the
    // plural. The second never shows in the text, and the flag switches to the short form.
    counter.updateWith(1, 5, false);
    QCOMPARE(counter.text(), QStringLiteral("1 Word"));
    counter.updateWith(0, 5, false);
    QCOMPARE(counter.text(), QStringLiteral("0 Words"));
    counter.updateWith(2, 99, false);
    QCOMPARE(counter.text(), QStringLiteral("2 Words"));
    counter.updateWith(1, 5, true);
    QCOMPARE(counter.text(), QStringLiteral("1 w"));
}

void TextStatisticsTest::popupFollowsTheSelection()
{
    Editor editor;
    QVERIFY(editor.open("Count.md", "First sentence here. Second one."));
    // The button is found by its object name, so renaming it in the title bar breaks this test.
    auto *button = editor.view->titleBar()->findChild<QAbstractButton *>(QStringLiteral("statisticsButton"));
    QVERIFY(button);
    // The bar's button tells the words of the opened text without a pause
    // in typing first.
    QTRY_COMPARE(button->text(), QStringLiteral("5 Words"));

    button->click();
    TextStatisticsBarView *view = editor.view->textStatisticsView();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->window()->size(), TextStatisticsBarView::popoverSize);
    QCOMPARE(view->wordsLabel()->text(), QStringLiteral("5"));
    QCOMPARE(view->sentencesLabel()->text(), QStringLiteral("2"));
    // While it shows, a new selection is counted at once.
    EditorTextView(editor.text()).setSelectedRange({0, 5});
    QTRY_COMPARE(view->wordsLabel()->text(), QStringLiteral("1"));
    QCOMPARE(view->charsLabel()->text(), QStringLiteral("5"));
    // Typing changes the count after the pause.
    editor.edit();
    // Control+End drops the selection and goes to the end of the text. Without it the typed words
    // would replace "First" and the count would not rise from 5 to 8.
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.text(), QStringLiteral(" and more words"));
    view->window()->close();
    // The test's clock has not moved yet, so the button still tells the old count. Advancing it by
    // the full pause lets the new count start.
    QCOMPARE(button->text(), QStringLiteral("5 Words"));
    editor.clock.advance(TextEditorViewController::statisticsMilliseconds);
    QTRY_COMPARE(button->text(), QStringLiteral("8 Words"));
}

QTEST_MAIN(TextStatisticsTest)
#include "TextStatisticsTest.moc"
