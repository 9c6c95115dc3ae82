/*
 * Runs Qt Test cases against the search bar controller, the literal search it relies on, and the
 * editor side that replaces text and paints marks. The bar cases use a fixture that joins a real
 * text widget to the controller, a delegate that records requests and a clock moved by hand, so
 * each case can compare what was asked of the editor with the resulting ranges. Search results
 * arrive through the event loop, so the cases wait on a signal or poll before reading the match
 * list. The later cases leave the bar out: they call the editor delegate or the mark classes
 * directly and inspect the document, selection, notices and marks. Preferences are shared state,
 * so a temporary store has to exist before anything reads or writes an option.
 */
#include "ManualClock.h"
#include "TestSupport.h"
#include "editor/EditorSearchDelegate.h"
#include "editor/LiteralSearch.h"
#include "editor/SearchMarks.h"
#include "editor/SearchOptionsButton.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "editor/TextViewSearchMarks.h"
#include "settings/Preferences.h"
#include "textview/TextView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using Ranges = QList<TextRange>;

namespace {

// Writes down what the bar asks of the editor.
struct RecordingDelegate : TextSearchControllerDelegate {
    // Each callback appends to its own list, so a case can check order and number as well as
    // values. The order between different lists is not kept.
    QList<Ranges> updates;
    // A nullopt entry is the request to report that nothing was found; an entry with a range is a
    // real move.
    QList<std::optional<TextRange>> moves;
    QList<std::pair<QString, TextRange>> replacements;
    QList<std::pair<QString, Ranges>> replaceAlls;
    int dismissals = 0;
    int sizeChanges = 0;
    // When set, replacements reach the text as the editor's would.
    QPlainTextEdit *text = nullptr;

    void textSearchControllerDidUpdateWithMatches(const Ranges &matches) override { updates.append(matches); }
    // The bool is dropped, so cases using this delegate cannot tell the two kinds of move apart.
    void textSearchControllerMoveToMatchPositionAt(const std::optional<TextRange> &range, bool) override
    {
        moves.append(range);
    }
    void textSearchControllerReplace(const QString &string, TextRange range) override
    {
        // Recorded before the edit, because the range is given in positions of the text as it was.
        // With text left null the document stays untouched and only the request is kept.
        replacements.append({string, range});
        if (text)
            EditorTextView(text).replaceRange(range, string);
    }
    void textSearchControllerReplaceAll(const QString &string, const Ranges &ranges) override
    {
        // Recorded only, even when text is set: after a Replace All through this delegate the
        // document still holds the old matches.
        replaceAlls.append({string, ranges});
    }
    void dismissTextSearchControllerAnimated(bool) override { ++dismissals; }
    void textSearchControllerSizeDidChange() override { ++sizeChanges; }
};

// A text view, a search bar over it with its wait on a clock the test
// moves, and a recording delegate.
struct Bar {
    // Declared first, so it is constructed before the controller is made in the constructor body
    // and destroyed after everything else in the fixture.
    TemporaryPreferenceStore store;
    QPlainTextEdit text;
    RecordingDelegate delegate;
    ManualClock clock;
    // A plain pointer: cleanup goes through the controller's view in the destructor, so a case
    // must not delete that view itself.
    TextSearchController *controller;

    explicit Bar(const QString &contents)
    {
        text.setPlainText(contents);
        controller = new TextSearchController;
        // Given before the text view and the delegate, so a wait started from here on runs on the
        // manual clock and ends only when a case advances it.
        controller->setClock(&clock);
        controller->setTextView(EditorTextView(&text));
        controller->setDelegate(&delegate);
    }
    // The body of a destructor runs before the members are destroyed, so the view goes while the
    // text, delegate and clock that the controller was given still exist.
    ~Bar() { delete controller->view(); }

    // Puts the string into the search field and searches it at once, as the
    // end of the half-second wait does.
    bool search(const QString &string)
    {
        // Connected before the search starts. wait() counts only signals emitted while it runs, so
        // this helper relies on the result being delivered through the event loop and not inside
        // performSearchAction().
        QSignalSpy taken(controller, &TextSearchController::searchResultTaken);
        {
            // Without the blocker, setText() would emit the field's change signal and could start
            // the timed wait as well, giving a second search. The inner scope ends the blocking
            // before the search itself begins.
            const QSignalBlocker quiet(controller->searchField());
            controller->searchField()->setText(string);
        }
        controller->performSearchAction(string);
        return taken.wait(slowWorkTimeout);
    }

    // Search & Replace, as the options menu switches to it.
    void replaceMode()
    {
        // The preference has to be written first: the controller is told only that the mode
        // changed, not which mode is now in force.
        Preferences::setSearchUsesReplace(true);
        controller->textSearchControllerSearchModeDidChange();
    }
};

// Builds ranges that share one length, in the order given: at({1, 9}, 1) yields {1, 1} and {9, 1}.
// Lists with mixed lengths have to be written out.
Ranges at(std::initializer_list<qsizetype> locations, qsizetype length)
{
    Ranges ranges;
    for (qsizetype location : locations)
        ranges.append({location, length});
    return ranges;
}

} // namespace

class TextSearchTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row.
    void searchIsLiteral_data();
    void searchIsLiteral();
    void counterShowsInfinityFromAThousand();
    void keystrokesWithinTheWaitStartOneSearch();
    void currentMatchFollowsTheVisibleText();
    void nextAndPreviousWrapAround();
    void replaceActsOnTheCurrentMatch();
    void replaceAllHandsOverEveryMatch();
    void changedTextIsNeverReplacedBlindly();
    void laterSearchSupersedesAnEarlierOne();
    void searchStringsAreRemembered();
    void optionsMenuStoresAndTells();
    void editorReplacesAllAsOneChange_data();
    void editorReplacesAllAsOneChange();
    void editorMovesAndNotifies();
    void marksStayOverTheText();
    void editorTextViewHoldsTheMarksNearItsView();
};

// Positions and lengths count UTF-16 units, as QString does. Characters that are special in
// regular expressions appear on purpose, with expected results that a pattern search would not
// give.
void TextSearchTest::searchIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("string");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Ranges>("expected");

    QTest::newRow("dot matches only a dot") << "a.b axb a.b"
                                            << "." << false << at({1, 9}, 1);
    QTest::newRow("star and brackets") << "x* [x] xx (x)*"
                                       << "(x)*" << false << at({10}, 4);
    // Read as a character class, "[x]" would hit the single x at 2 and at 7; taken literally it
    // matches once, at 1 with length 3.
    QTest::newRow("brackets") << "a[x]b ax"
                              << "[x]" << false << at({1}, 3);
    QTest::newRow("backslash") << "C:\\d \\d d"
                               << "\\d" << false << at({2, 5}, 2);
    QTest::newRow("any case") << "River river RIVER"
                              << "river" << false << at({0, 6, 12}, 5);
    QTest::newRow("this case") << "River river RIVER"
                               << "river" << true << at({6}, 5);
    QTest::newRow("accents in any case") << "ÄÖÜ äöü"
                                         << "äöü" << false << at({0, 4}, 3);
    // The search goes on after the end of a match: the hit at 0 covers 0 and 1, so the next starts
    // at 2 and the possible one at 1 is skipped.
    QTest::newRow("no overlap") << "aaaa"
                                << "aa" << false << at({0, 2}, 2);
    // Each emoji is a surrogate pair, so the two take positions 0 to 3, the space is 4 and "end"
    // starts at 5. Counting visible characters would wrongly give 3.
    QTest::newRow("after emoji, at the end") << "😀😀 end"
                                             << "end" << false << at({5}, 3);
    QTest::newRow("emoji itself") << "a😀b😀"
                                  << "😀" << false << at({1, 4}, 2);
    QTest::newRow("across lines") << "one\ntwo\none"
                                  << "one" << false << at({0, 8}, 3);
    QTest::newRow("empty string") << "text"
                                  << "" << false << Ranges();
    QTest::newRow("nothing found") << "text"
                                   << "z" << false << Ranges();
}

// Each row runs twice, first through the search function and then through the bar, so the two
// cannot drift apart in how they treat case or special characters.
void TextSearchTest::searchIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, string);
    QFETCH(bool, caseSensitive);
    QFETCH(Ranges, expected);
    QCOMPARE(LiteralSearch::findAll(text, string, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive).value(),
             expected);

    // The bar finds the same, with the case option from the preferences.
    Bar bar(text);
    // Written after the fixture is built, since its store must be in place first, and before the
    // search that depends on the option.
    Preferences::setSearchCaseSensitive(caseSensitive);
    if (string.isEmpty()) {
        // An empty string is not sent through the helper, which insists on a result signal; here
        // it is enough that no search remains running.
        bar.controller->performSearchAction(string);
        QTRY_VERIFY(!bar.controller->isSearching());
    } else {
        QVERIFY(bar.search(string));
    }
    QCOMPARE(bar.controller->searchResultsArray(), expected);
    QCOMPARE(bar.controller->replaceButton()->isEnabled(), !expected.isEmpty());
}

void TextSearchTest::counterShowsInfinityFromAThousand()
{
    // The two counts sit on either side of the limit: 999 is still shown as a number, 1000 as the
    // infinity sign. The trailing space is part of the label text.
    for (const auto &[count, shown] : {std::pair{999, "999 "}, std::pair{1000, "\u221E "}}) {
        Bar bar(QStringLiteral("ab ").repeated(count));
        QCOMPARE(bar.controller->counterLabel()->text(), QStringLiteral("0 "));
        QVERIFY(bar.search(QStringLiteral("ab")));
        // Only the label is capped; the match list still holds all 1000 ranges.
        QCOMPARE(bar.controller->searchResultsArray().size(), count);
        QCOMPARE(bar.controller->counterLabel()->text(), QString::fromUtf8(shown));
    }
}

void TextSearchTest::keystrokesWithinTheWaitStartOneSearch()
{
    Bar bar(QStringLiteral("one two three two"));
    QSignalSpy taken(bar.controller, &TextSearchController::searchResultTaken);
    bar.controller->view()->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.controller->view()));
    QTest::keyClicks(bar.controller->searchField(), QStringLiteral("tw"));
    // Half the wait passes before the last letter. If that letter did not restart the wait, the
    // later advance of one unit less than a full interval would already have ended it.
    bar.clock.advance(TextSearchController::searchTimerInterval / 2);
    QTest::keyClicks(bar.controller->searchField(), QStringLiteral("o"));
    QVERIFY(bar.controller->isSearchTriggered());
    // A whole wait from the last keystroke on.
    bar.clock.advance(TextSearchController::searchTimerInterval - 1);
    QVERIFY(bar.controller->isSearchTriggered());
    QVERIFY(!bar.controller->isSearching());
    bar.clock.advance(1);
    QVERIFY(!bar.controller->isSearchTriggered());
    QVERIFY(taken.wait(slowWorkTimeout));
    // Two more intervals and a settled event loop give a surplus search the chance to show up
    // before the signals are counted.
    bar.clock.advance(TextSearchController::searchTimerInterval * 2);
    QVERIFY(settle());
    QCOMPARE(taken.size(), 1);
    QCOMPARE(bar.delegate.updates, QList<Ranges>{at({4, 14}, 3)});
}

void TextSearchTest::currentMatchFollowsTheVisibleText()
{
    // The first match from the top of the visible text on is current.
    QString text;
    for (int line = 0; line < 400; ++line)
        text += QStringLiteral("line %1 word\n").arg(line);
    Bar bar(text);
    bar.text.resize(300, 200);
    bar.text.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar.text));
    QTextCursor middle(bar.text.document()->findBlockByNumber(200));
    bar.text.setTextCursor(middle);
    bar.text.centerCursor();
    // Taken before the search as the offset of the first visible character. It must be above 0, or
    // the check on the preceding match would prove nothing.
    const qsizetype top = EditorTextView(&bar.text).visibleRange().location;
    QVERIFY(top > 0);
    QVERIFY(bar.search(QStringLiteral("word")));
    // selectedMatchIndex() counts from 1, the list from 0: minus 1 is the current match, minus 2
    // the one before it, which has to lie above the visible text.
    const TextRange current = bar.controller->searchResultsArray().at(bar.controller->selectedMatchIndex() - 1);
    QVERIFY(current.location >= top);
    QCOMPARE(bar.delegate.moves.last(), std::optional(current));
    QVERIFY(bar.controller->searchResultsArray().at(bar.controller->selectedMatchIndex() - 2).location < top);
}

// The three matches are at 0, 4 and 8. Starting from index 1, two steps forward reach 3, a third
// wraps to 1, and a step back wraps to 3 again.
void TextSearchTest::nextAndPreviousWrapAround()
{
    Bar bar(QStringLiteral("x a x b x"));
    // An empty field asks for the "No Results Found" notice.
    bar.controller->nextSearchPosition();
    QCOMPARE(bar.delegate.moves, QList<std::optional<TextRange>>{std::nullopt});

    QVERIFY(bar.search(QStringLiteral("x")));
    QCOMPARE(bar.controller->selectedMatchIndex(), 1);
    // Drops the notice request and the move made by the search itself, so the list compared below
    // holds just the four steps.
    bar.delegate.moves.clear();
    bar.controller->nextSearchPosition();
    bar.controller->nextSearchPosition();
    QCOMPARE(bar.controller->selectedMatchIndex(), 3);
    bar.controller->nextSearchPosition(); // from the last to the first
    QCOMPARE(bar.controller->selectedMatchIndex(), 1);
    bar.controller->prevSearchPosition(); // from the first to the last
    QCOMPARE(bar.controller->selectedMatchIndex(), 3);
    QCOMPARE(bar.delegate.moves,
             (QList<std::optional<TextRange>>{TextRange{4, 1}, TextRange{8, 1}, TextRange{0, 1}, TextRange{8, 1}}));

    // Return goes to the next match, Shift-Return to the previous one; no
    // line break reaches the field.
    bar.controller->view()->show();
    QTest::keyClick(bar.controller->searchField(), Qt::Key_Return);
    QCOMPARE(bar.controller->selectedMatchIndex(), 1);
    QTest::keyClick(bar.controller->searchField(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar.controller->selectedMatchIndex(), 3);
    QCOMPARE(bar.controller->searchField()->text(), QStringLiteral("x"));
}

// Matches start at 0, 8 and 16. Replacing the one at 8 with a word one letter longer moves the
// last to 17, and that one becomes current as index 2.
void TextSearchTest::replaceActsOnTheCurrentMatch()
{
    Bar bar(QStringLiteral("cat dog cat dog cat"));
    // Lets replacements really change the document, which the repeated search needs in order to
    // find shifted ranges.
    bar.delegate.text = &bar.text;
    QVERIFY(bar.search(QStringLiteral("cat")));
    bar.controller->nextSearchPosition(); // the second "cat"

    // The same string as the search changes nothing.
    bar.controller->replaceField()->setText(QStringLiteral("cat"));
    bar.controller->replace();
    QVERIFY(bar.delegate.replacements.isEmpty());

    QSignalSpy taken(bar.controller, &TextSearchController::searchResultTaken);
    bar.controller->replaceField()->setText(QStringLiteral("lion"));
    bar.controller->replace();
    QCOMPARE(bar.delegate.replacements.value(0), std::pair(QStringLiteral("lion"), TextRange{8, 3}));
    QCOMPARE(bar.text.toPlainText(), QStringLiteral("cat dog lion dog cat"));
    // Searched again at once; the match after the replaced one is current.
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(bar.controller->searchResultsArray(), at({0, 17}, 3));
    QCOMPARE(bar.controller->selectedMatchIndex(), 2);

    // An empty replacement deletes the match.
    bar.controller->replaceField()->clear();
    bar.controller->replace();
    QCOMPARE(bar.text.toPlainText(), QStringLiteral("cat dog lion dog "));
    // Earlier emissions do not satisfy this wait; it needs a new one. The deleted match was the
    // last, so the current match wraps to the only one left, index 1.
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(bar.controller->selectedMatchIndex(), 1);
}

void TextSearchTest::replaceAllHandsOverEveryMatch()
{
    Bar bar(QStringLiteral("aXa xa"));
    QVERIFY(bar.search(QStringLiteral("a")));
    bar.controller->replaceField()->setText(QStringLiteral("a"));
    // Plain search, the replace field hidden: nothing is offered, asked or
    // replaced.
    QVERIFY(!bar.controller->canReplaceAll());
    QVERIFY(!bar.controller->showReplaceAllPopover());
    bar.controller->replaceAll();
    QVERIFY(bar.delegate.replaceAlls.isEmpty());
    bar.replaceMode();
    QVERIFY(bar.controller->canReplaceAll());
    // Unlike a single replacement, the same string still goes to the editor.
    bar.controller->replaceAll();
    QCOMPARE(bar.delegate.replaceAlls.value(0), std::pair(QStringLiteral("a"), at({0, 2, 5}, 1)));
    // The list is rebuilt after the wait.
    QVERIFY(bar.controller->isSearchTriggered());
}

// The ranges found earlier were 0, 8 and 16. Inserting four characters at the start moves the
// words to 4, 12 and 20, so the old positions now cover other text.
void TextSearchTest::changedTextIsNeverReplacedBlindly()
{
    Bar bar(QStringLiteral("tea and tea and tea"));
    bar.replaceMode();
    QVERIFY(bar.search(QStringLiteral("tea")));
    bar.controller->replaceField()->setText(QStringLiteral("milk"));

    // The text changes under the bar: the stored ranges are stale.
    QTextCursor start(bar.text.document());
    start.insertText(QStringLiteral("hot "));
    QSignalSpy taken(bar.controller, &TextSearchController::searchResultTaken);
    bar.controller->replace();
    QVERIFY(bar.delegate.replacements.isEmpty());
    QVERIFY(taken.wait(slowWorkTimeout)); // looked again instead
    QCOMPARE(bar.controller->searchResultsArray(), at({4, 12, 20}, 3));

    // Replace All leaves out every range that no longer holds a match.
    QTextCursor middle(bar.text.document());
    middle.setPosition(12);
    middle.insertText(QStringLiteral("X"));
    bar.controller->replaceAll();
    // The X at 12 pushes the later words to 13 and 21. Of the stored ranges only 4 still covers
    // "tea"; 12 now covers "Xte" and 20 covers " te", so both are left out.
    QCOMPARE(bar.delegate.replaceAlls.value(0).second, at({4}, 3));
}

void TextSearchTest::laterSearchSupersedesAnEarlierOne()
{
    Bar bar(QStringLiteral("alpha beta gamma"));
    QStringList completed;
    bar.controller->searchFor(QStringLiteral("alpha"), [&](const Ranges &) { completed << "alpha"; });
    bar.controller->searchFor(QStringLiteral("beta"), [&](const Ranges &ranges) {
        completed << "beta";
        QCOMPARE(ranges, at({6}, 4));
    });
    QTRY_COMPARE(completed, QStringList{"beta"});
    // Gives the superseded search time to deliver a late result; its completion must not run even
    // after the newer one has.
    QVERIFY(settle());
    QCOMPARE(completed, QStringList{"beta"});

    // A text changed while it was searched is searched again: the ranges
    // describe the text as it is.
    Ranges found;
    bar.controller->searchFor(QStringLiteral("gamma"), [&](const Ranges &ranges) { found = ranges; });
    // Inserted before control returns to the event loop. "gamma" moves from 11 to 14, and a result
    // for the old text would show up as 11.
    QTextCursor(bar.text.document()).insertText(QStringLiteral(">> "));
    QTRY_VERIFY(!found.isEmpty());
    QCOMPARE(found, at({14}, 5));
}

// Uses its own store instead of the fixture, because two controllers in turn have to share the
// same preferences.
void TextSearchTest::searchStringsAreRemembered()
{
    TemporaryPreferenceStore store;
    QPlainTextEdit text;
    text.setPlainText(QStringLiteral("find me, find me"));
    {
        auto *controller = new TextSearchController;
        controller->searchField()->setText(QStringLiteral("find"));
        controller->replaceField()->setText(QStringLiteral("seek"));
        controller->cancel(); // ending the edit keeps both strings
        delete controller->view();
    }
    QCOMPARE(Preferences::searchString(), QStringLiteral("find"));
    QCOMPARE(Preferences::replaceString(), QStringLiteral("seek"));

    // Reopened, the bar shows them and searches half a second after it
    // appears.
    ManualClock clock;
    auto *controller = new TextSearchController;
    controller->setClock(&clock);
    controller->setTextView(EditorTextView(&text));
    QCOMPARE(controller->searchField()->text(), QStringLiteral("find"));
    QCOMPARE(controller->replaceField()->text(), QStringLiteral("seek"));
    QSignalSpy taken(controller, &TextSearchController::searchResultTaken);
    controller->view()->show();
    // Polling lets real time pass but does not move the manual clock, so the whole interval is
    // still ahead when the wait is noticed.
    QTRY_VERIFY(controller->isSearchTriggered());
    clock.advance(TextSearchController::searchTimerInterval - 1);
    QVERIFY(!controller->isSearching());
    clock.advance(1);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(controller->searchResultsArray(), at({0, 9}, 4));
    // A bar taken away while its field is being edited keeps the string.
    controller->searchField()->setText(QStringLiteral("me"));
    delete controller->view();
    QCOMPARE(Preferences::searchString(), QStringLiteral("me"));
}

void TextSearchTest::optionsMenuStoresAndTells()
{
    Bar bar(QStringLiteral("Word word"));
    QCOMPARE(TextSearchController::searchBarHeight(), TextSearchController::plainBarHeight);
    QMenu menu;
    bar.controller->view()->optionsButton()->buildOptionsMenu(&menu);
    // By the text the menu shows: its mnemonics resolved, "&&" shown "&".
    auto item = [&](const QString &title) {
        for (QAction *action : menu.actions())
            if (action->iconText() == title)
                return action;
        // The cast gives both return statements the type QAction *, which the lambda's deduced
        // return type requires. A title that is not found yields null, hence the check of all
        // three titles before they are used.
        return static_cast<QAction *>(nullptr);
    };
    QVERIFY(item("Search") && item("Search & Replace") && item("Case Sensitive"));
    QVERIFY(item("Search")->isChecked());
    QVERIFY(!item("Search & Replace")->isChecked());
    QVERIFY(!item("Case Sensitive")->isChecked());

    item("Search & Replace")->trigger();
    QVERIFY(Preferences::searchUsesReplace());
    QCOMPARE(bar.delegate.sizeChanges, 1);
    QCOMPARE(bar.controller->view()->height(), TextSearchController::replaceBarHeight);
    QVERIFY(bar.controller->view()->isReplaceRowVisible());
    // Built afresh, it shows the stored option.
    bar.controller->view()->optionsButton()->buildOptionsMenu(&menu);
    QVERIFY(item("Search & Replace")->isChecked());
    item("Search")->trigger();
    QVERIFY(!Preferences::searchUsesReplace());
    QCOMPARE(bar.controller->view()->height(), TextSearchController::plainBarHeight);

    item("Case Sensitive")->trigger();
    QVERIFY(Preferences::searchCaseSensitive());
    // Changing the case option can change the matches, so it starts the wait for a new search.
    QVERIFY(bar.controller->isSearchTriggered());
}

// Ranges refer to the text before the change. Each selection is expected to shift by the length
// differences of the replacements ahead of it.
void TextSearchTest::editorReplacesAllAsOneChange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("ranges");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // The selection (or caret) before, and where it is after: where it was
    // in the text as it is now, a match selected there its replacement.
    QTest::addColumn<TextRange>("selected");
    QTest::addColumn<TextRange>("selectedAfter");

    // The selected match at 4 has one replacement before it, which adds two characters: 4 + 2 = 6,
    // and its length becomes 3.
    QTest::newRow("longer replacement") << "a b a b a" << at({0, 4, 8}, 1) << "xyz"
                                        << "xyz b xyz b xyz" << TextRange{4, 1} << TextRange{6, 3};
    // The caret at 1 lies inside the first match and ends up behind that match's replacement, at
    // 2. The ranges have lengths 2, 1 and 2, so one common length must not be assumed.
    QTest::newRow("matches of different lengths") << "AB ab Ab" << Ranges{{0, 2}, {3, 1}, {6, 2}} << "--"
                                                  << "-- --b --" << TextRange{1, 0} << TextRange{2, 0};
    QTest::newRow("empty replacement deletes") << "x1x2x" << at({0, 2, 4}, 1) << ""
                                               << "12" << TextRange{4, 1} << TextRange{2, 0};
    // Each three-letter match becomes two characters, so the caret at the end goes from 8 to 8 - 1
    // - 1 = 6. The line break in the replacement must become a real one.
    QTest::newRow("across lines") << "one\none\n"
                                  << at({0, 4}, 3) << "1\n"
                                  << "1\n\n1\n\n"
                                  << TextRange{8, 0} << TextRange{6, 0};
}

void TextSearchTest::editorReplacesAllAsOneChange()
{
    QFETCH(QString, text);
    QFETCH(Ranges, ranges);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(TextRange, selected);
    QFETCH(TextRange, selectedAfter);
    TemporaryPreferenceStore store;
    QPlainTextEdit view;
    view.setPlainText(text);
    EditorTextView(&view).setSelectedRange(selected);
    SearchMarks marks{EditorTextView(&view)};
    QStringList notices;
    EditorSearchDelegate::Hooks hooks;
    hooks.showMomentaryHUD = [&](const QString &title, const QIcon &) { notices << title; };
    // Declared after the view, the marks and the notices it is given access to, and therefore
    // destroyed before them.
    EditorSearchDelegate delegate(EditorTextView(&view), &marks, hooks);
    marks.highlightTextAtRanges(ranges);

    delegate.textSearchControllerReplaceAll(replacement, ranges);
    QCOMPARE(EditorTextView(&view).text(), expected);
    QCOMPARE(EditorTextView(&view).selectedRange(), selectedAfter);
    QCOMPARE(notices, QStringList{QStringLiteral("%1 Matches Replaced").arg(ranges.size())});
    // The old ranges no longer fit the new text, so the replacement has to drop the marks.
    QVERIFY(marks.searchHighlightRanges().isEmpty());
    // One undo brings the whole text back.
    view.undo();
    QCOMPARE(EditorTextView(&view).text(), text);
    // setPlainText() clears the undo history, so an empty history after a single undo shows that
    // all replacements formed one step.
    QVERIFY(!view.document()->isUndoAvailable());

    // Nothing to replace: no change and no notice.
    delegate.textSearchControllerReplaceAll(replacement, {});
    QCOMPARE(EditorTextView(&view).text(), text);
    QCOMPARE(notices.size(), 1);
}

void TextSearchTest::editorMovesAndNotifies()
{
    TemporaryPreferenceStore store;
    QPlainTextEdit view;
    view.setPlainText(QStringLiteral("first\nsecond match\n"));
    SearchMarks marks{EditorTextView(&view)};
    QStringList notices;
    bool removed = false;
    EditorSearchDelegate::Hooks hooks;
    hooks.showMomentaryHUD = [&](const QString &title, const QIcon &) { notices << title; };
    hooks.removeSearchBar = [&](bool) { removed = true; };
    EditorSearchDelegate delegate(EditorTextView(&view), &marks, hooks);

    delegate.textSearchControllerMoveToMatchPositionAt(std::nullopt, false);
    QCOMPARE(notices, QStringList{QStringLiteral("No Results Found")});

    // "second" starts at 6 after the line break at 5, which puts "match" at 13 with length 5. The
    // move must both mark and select that range.
    delegate.textSearchControllerDidUpdateWithMatches({{13, 5}});
    delegate.textSearchControllerMoveToMatchPositionAt(TextRange{13, 5}, true);
    QCOMPARE(marks.markedMatchRange(), std::optional(TextRange{13, 5}));
    QCOMPARE(EditorTextView(&view).selectedRange(), (TextRange{13, 5}));

    delegate.textSearchControllerReplace(QStringLiteral("hit"), {13, 5});
    QCOMPARE(view.toPlainText(), QStringLiteral("first\nsecond hit\n"));

    // Taking the bar down removes every mark at once.
    delegate.dismissTextSearchControllerAnimated(true);
    QVERIFY(removed);
    QVERIFY(marks.searchHighlightRanges().isEmpty());
    QVERIFY(!marks.markedMatchRange());
}

// Works on a plain text widget whose extra selections are shared with other users, so the marks
// may add and remove only their own entries.
void TextSearchTest::marksStayOverTheText()
{
    TemporaryPreferenceStore store;
    QPlainTextEdit view;
    view.resize(400, 300);
    view.setPlainText(QStringLiteral("word ").repeated(20000));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The text's own formats (a code span's background, say) and other
    // extra selections stay as they are.
    QTextCharFormat code;
    code.setBackground(Qt::gray);
    QTextCursor span(view.document());
    span.setPosition(5);
    span.setPosition(9, QTextCursor::KeepAnchor);
    span.setCharFormat(code);
    QTextEdit::ExtraSelection other;
    other.cursor = QTextCursor(view.document());
    other.format.setBackground(Qt::green);
    view.setExtraSelections({other});

    SearchMarks marks{EditorTextView(&view)};
    marks.highlightTextAtRanges(*LiteralSearch::findAll(view.toPlainText(), u"word", Qt::CaseSensitive));
    QCOMPARE(marks.searchHighlightRanges().size(), 20000);
    // Only the marks near what the view shows are handed to it.
    QVERIFY(marks.paintedMarkCount() > 0);
    QVERIFY(marks.paintedMarkCount() < 2000);
    QCOMPARE(view.extraSelections().first().format.background().color(), QColor(Qt::green));

    marks.markRange({0, 4}, 50);
    QCOMPARE(marks.transientRanges(), (Ranges{TextRange{0, 4}}));
    // The transient mark disappears by itself once its time is up, which needs a running event
    // loop; hence the polling.
    QTRY_VERIFY(marks.transientRanges().isEmpty());

    marks.highlightTextAtRanges({});
    // Only the green selection set up above is left.
    QCOMPARE(view.extraSelections().size(), 1);
    QTextCursor probe(view.document());
    // QTextCursor::charFormat() reports the character before the position, here 6, which lies
    // inside the gray span from 5 to 8.
    probe.setPosition(7);
    QCOMPARE(probe.charFormat().background().color(), QColor(Qt::gray));
}

void TextSearchTest::editorTextViewHoldsTheMarksNearItsView()
{
    TemporaryPreferenceStore store;
    TextView view;
    view.resize(400, 300);
    view.setText(QStringLiteral("word\n").repeated(20000));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    TextViewSearchMarks marks(&view);
    const Ranges all = *LiteralSearch::findAll(view.text(), u"word", Qt::CaseSensitive);
    marks.highlightTextAtRanges(all);
    QCOMPARE(marks.searchHighlightRanges().size(), 20000);
    // The view holds the marks near what it shows, the first among them.
    QVERIFY(!view.searchHighlightRanges().isEmpty());
    QVERIFY(view.searchHighlightRanges().size() < 2000);
    QCOMPARE(view.searchHighlightRanges().first(), all.first());

    // Scrolled to the end, it holds the marks there, and the current match.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    // Polled, so the held marks may catch up with the scroll position in a later turn of the event
    // loop.
    QTRY_VERIFY(view.searchHighlightRanges().contains(all.last()));
    QVERIFY(view.searchHighlightRanges().size() < 2000);
    marks.markFocusedMatchRange(all.at(19990));
    QCOMPARE(view.markedMatchRange(), std::optional<TextRange>(all.at(19990)));
    // A current match far away brings its neighbours along.
    view.verticalScrollBar()->setValue(0);
    marks.markFocusedMatchRange(all.at(10));
    // Checked without waiting: marking a match must itself bring in the marks around it.
    QVERIFY(view.searchHighlightRanges().contains(all.at(11)));
    QCOMPARE(view.markedMatchRange(), std::optional<TextRange>(all.at(10)));

    marks.highlightTextAtRanges({});
    QVERIFY(view.searchHighlightRanges().isEmpty());
    QVERIFY(view.extraSelections().isEmpty());
}

// Supplies main() with the application object that the widgets need. The moc file is included
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TextSearchTest)
#include "TextSearchTest.moc"
