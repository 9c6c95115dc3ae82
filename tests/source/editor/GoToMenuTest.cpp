/*
 * Checks the menu that lists a document's headings, from parsing the text to the caret landing on
 * the chosen row. The parser is first tested alone, with its rows flattened to strings, then the
 * menu inside an open editor, and the navigator with hooks in place of the editor. Positions are
 * offsets into the editor's text, so a row's location can be compared directly with the caret.
 * Choosing a row moves the caret, scrolls, and marks a heading's line for a moment; in typewriter
 * mode the line goes to the focus line instead.
 */
#include "EditorFixture.h"
#include "editor/GoToMenuViewController.h"
#include "editor/OutlineNavigator.h"
#include "editor/SearchMarks.h"
#include "editor/TitleNavigationBar.h"
#include "markdown/MarkdownParse.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "textview/MarkdownHighlighter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// "type label@location" per row, "Start" and "End" as they are.
QStringList describe(const std::optional<QList<GoToItem>> &items)
{
    // A missing list and an empty one both give no rows here, so the tests cannot tell them apart.
    // The type is left out when it is 0, as for "Start" and "End".
    QStringList rows;
    for (const GoToItem &item : items.value_or(QList<GoToItem>()))
        rows << (item.elementType
                     ? QStringLiteral("%1 %2@%3").arg(item.elementType).arg(item.label).arg(item.range.location)
                     : QStringLiteral("%1@%2").arg(item.label).arg(item.range.location));
    return rows;
}

// The passing marks the text view draws now (the search base colour).
QList<TextRange> passingMarks(const TextView *text)
{
    // Other extra selections may be present, so the background colour picks out the marks. Cursors
    // hold two ends, which are turned into a location and a length to compare with a TextRange.
    QList<TextRange> ranges;
    for (const QTextEdit::ExtraSelection &selection : text->extraSelections())
        if (selection.format.background().color() == ThemeManager::currentStyle()->search_base_text_color)
            ranges << TextRange{selection.cursor.selectionStart(),
                                selection.cursor.selectionEnd() - selection.cursor.selectionStart()};
    return ranges;
}

} // namespace

class GoToMenuTest : public QObject {
    Q_OBJECT

private slots:
    void rowsAreTheTopLevelHeadings_data();
    void rowsAreTheTopLevelHeadings();
    void markersNameTheLevels();
    void theHighlightersParseServesWhileCurrent();
    void footerShowsWithoutHeadings();
    void choosingARowGoesThere();
    void typewriterModeGoesToTheFocusLine();
    void typewriterModePutsTheHeadingOnTheFocusLine();
};

// A heading's location is where its label begins, after the hashes and white space. "End" is the
// last character and not the position after it: "## Intro" has 8 characters and gives 7.
void GoToMenuTest::rowsAreTheTopLevelHeadings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one heading") << "## Intro" << QStringList{"Start@0", "63 Intro@3", "End@7"};
    // The label ends before the bracket, yet "End" still counts the whole text: 8 characters up to
    // the bracket, 8 for "[custom]" and a line feed make 17, so 16.
    QTest::newRow("manual label cut, its space kept") << "# Title [custom]\n"
                                                      << QStringList{"Start@0", "62 Title @2", "End@16"};
    QTest::newRow("closing hashes after the label") << "# H [l] #\n" << QStringList{"Start@0", "62 H @2", "End@9"};
    // The tab before the closing hashes is kept as white space but shown as one space, hence "Two
    // " with a space at its end.
    QTest::newRow("closing hashes cut, the space before them kept")
        << "# Title #\n## Two\t##  \n"
        << QStringList{"Start@0", "62 Title @2", "63 Two @13", "End@21"};
    QTest::newRow("a hash ending a word is the heading's")
        << "# foo#\n## Learn F#\n"
        << QStringList{"Start@0", "62 foo#@2", "63 Learn F#@10", "End@18"};
    // Underlined headings have types of their own, 78 and 79, and start at the line itself because
    // no marker stands before the label.
    QTest::newRow("underlined, without its underline") << "Title\n===\n\nSub\n---\n"
                                                       << QStringList{"Start@0", "78 Title@0", "79 Sub@11", "End@18"};
    QTest::newRow("underlined over two lines") << "Line one\nline two\n===\n"
                                               << QStringList{"Start@0", "78 Line one line two@0", "End@21"};
    // Only the label is tidied. The location still counts the raw text, where "Wide" comes after
    // the hash and three spaces, at 4.
    QTest::newRow("runs of white space are one space") << "#   Wide\t\tgap  here\n"
                                                       << QStringList{"Start@0", "62 Wide gap here@4", "End@19"};
    QTest::newRow("nested headings are not listed") << "> # quoted\n\n- # listed\n\ntext\n"
                                                    << QStringList{"Start@0", "End@28"};
    // An emoji takes two units, so the first line is 9 long. Two line feeds and "# " then bring
    // the label to 13.
    QTest::newRow("positions count UTF-16 units") << "😀 Привет\n\n# Émoji 😀\n## 日本語\n"
                                                  << QStringList{"Start@0", "62 Émoji 😀@13", "63 日本語@25", "End@28"};
    // Both characters of a line end count: 3 + 2 + 2 puts the second heading at 7 and its label at
    // 9.
    QTest::newRow("CRLF line ends") << "# A\r\n\r\n# B" << QStringList{"Start@0", "62 A@2", "62 B@9", "End@9"};
    QTest::newRow("no headings") << "just text\n" << QStringList{"Start@0", "End@9"};
    // An empty text has not even "Start" and "End", as there is no last character to go to.
    QTest::newRow("empty") << "" << QStringList();
}

void GoToMenuTest::rowsAreTheTopLevelHeadings()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QCOMPARE(describe(GoToMenuViewController::parseDataForTableOfContentsMenu(text)), rows);
}

// Types 62 to 67 give one to six hashes, and the underlined types share the markers of the first
// two levels. Types outside these, such as the neighbouring 77, give an empty string.
void GoToMenuTest::markersNameTheLevels()
{
    const QStringList markers{"# ", "## ", "### ", "#### ", "##### ", "###### "};
    for (int level = 0; level < 6; ++level)
        QCOMPARE(GoToMenuViewController::markerStringForType(62 + level), markers[level]);
    QCOMPARE(GoToMenuViewController::markerStringForType(78), QStringLiteral("# "));
    QCOMPARE(GoToMenuViewController::markerStringForType(79), QStringLiteral("## "));
    QCOMPARE(GoToMenuViewController::markerStringForType(0), QString());
    QCOMPARE(GoToMenuViewController::markerStringForType(77), QString());
}

void GoToMenuTest::theHighlightersParseServesWhileCurrent()
{
    const QString text = QStringLiteral("# One\n\ntext two\n");
    // A parse of another text of the same length stands for the highlighter's
    // own: its tree is the one read.
    const auto shared = MarkdownParse::fromEditorText(QStringLiteral("plain\n\n# headin\n"), ext::highlighter_set);
    // Both texts are 16 long. The borrowed tree puts a label of 6 characters at 9, and the same 6
    // characters of the menu's own text read "xt two". That proves the tree was used without
    // parsing again.
    QCOMPARE(describe(GoToMenuViewController::parseDataForTableOfContentsMenu(text, shared.get())),
             (QStringList{"Start@0", "62 xt two@9", "End@15"}));
    // A parse of a text of another length is stale: the menu parses itself.
    const auto stale = MarkdownParse::fromEditorText(QStringLiteral("# Other\n"), ext::highlighter_set);
    QCOMPARE(describe(GoToMenuViewController::parseDataForTableOfContentsMenu(text, stale.get())),
             (QStringList{"Start@0", "62 One@2", "End@15"}));
}

// The footer stands in for missing headings, not for missing rows: "no headings" still lists
// "Start" and "End" and shows it.
void GoToMenuTest::footerShowsWithoutHeadings()
{
    Editor editor;
    QVERIFY(editor.open("Outline.md", ""));
    for (const auto &[text, rows, footer] :
         {std::tuple{"", 0, true}, std::tuple{"no headings", 2, true}, std::tuple{"# Heading\ntext", 3, false}}) {
        // The text is set before the menu is shown, and the menu is closed at the end of the
        // round, so the next showing starts from the next text.
        editor.text()->setText(QString::fromUtf8(text));
        editor.view->showGoToMenu();
        GoToMenuViewController *menu = editor.view->goToMenu();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->tableView()->count(), rows);
        // Asks whether the footer itself is hidden within the menu, whatever the state of the
        // windows around it.
        QCOMPARE(menu->footerLabel()->isVisibleTo(menu), footer);
        menu->close();
    }
}

void GoToMenuTest::choosingARowGoesThere()
{
    // 200 lines push the heading below the first screen, so reaching it has to scroll.
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    text += QStringLiteral("\n## Far down\n\nlast line");
    Editor editor;
    QVERIFY(editor.open("Long.md", text.toUtf8()));
    const qsizetype heading = text.indexOf(QStringLiteral("Far down"));

    // From the bar's button, at the button.
    auto *button = editor.view->titleBar()->findChild<QAbstractButton *>(QStringLiteral("goToButton"));
    QVERIFY(button);
    button->click();
    GoToMenuViewController *menu = editor.view->goToMenu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->anchor(), button);
    // Row 0 is "Start", so the only heading is row 1.
    QCOMPARE(menu->goToItemsArray().at(1).range.location, heading);
    menu->selectRow(1);
    QVERIFY(!menu->isVisible());
    QCOMPARE(editor.text()->textCursor().position(), heading);
    QVERIFY(editor.text()->verticalScrollBar()->value() > 0);
    const QRect caret = editor.text()->cursorRect();
    QVERIFY(editor.text()->viewport()->rect().contains(caret));
    // The heading's line is marked for a moment.
    QCOMPARE(passingMarks(editor.text()), QList<TextRange>{OutlineNavigator::lineRange(text, heading)});
    // The mark covers the whole line with its line feed: 3 for the hashes and space, 8 for "Far
    // down" and 1 make 12.
    QCOMPARE(passingMarks(editor.text()).first(), (TextRange{heading - 3, 12}));
    // The mark goes away on a timer, so this polls while events run. The checks above come first,
    // while it is still there.
    QTRY_VERIFY(passingMarks(editor.text()).isEmpty());

    // "Start" goes to the top without a mark.
    editor.view->showGoToMenu();
    editor.view->goToMenu()->selectRow(0);
    QCOMPARE(editor.text()->textCursor().position(), 0);
    QCOMPARE(editor.text()->verticalScrollBar()->value(), 0);
    QVERIFY(passingMarks(editor.text()).isEmpty());

    // "End" goes to the last character without a mark.
    editor.view->showGoToMenu();
    GoToMenuViewController *last = editor.view->goToMenu();
    last->selectRow(int(last->goToItemsArray().size() - 1));
    // The text has no line feed at its end, so the caret lands before the final "e" of "last
    // line".
    QCOMPARE(editor.text()->textCursor().position(), text.size() - 1);
    QVERIFY(passingMarks(editor.text()).isEmpty());
}

void GoToMenuTest::typewriterModeGoesToTheFocusLine()
{
    QPlainTextEdit view;
    view.setPlainText(QStringLiteral("intro\n\n# Target\n\nmore"));
    // The navigator keeps a pointer to the marks and the menu one to the navigator. Declared in
    // this order, they are destroyed from the menu back to the view, and no pointer outlives its
    // target.
    SearchMarks marks{EditorTextView(&view)};
    int resets = 0;
    QList<qsizetype> focusLineScrolls;
    OutlineNavigator::Hooks hooks;
    hooks.isFocusModeEnabled = [] { return true; };
    hooks.resetFocusDimming = [&] { ++resets; };
    // Records the request instead of scrolling, so the plain text edit needs no focus line.
    hooks.scrollRangeToFocusLine = [&](TextRange range) { focusLineScrolls << range.location; };
    OutlineNavigator navigator(EditorTextView(&view), &marks, hooks);
    GoToMenuViewController menu{EditorTextView(&view)};
    menu.setDelegate(&navigator);
    menu.selectRow(1);
    QCOMPARE(resets, 1);
    // "intro" and two line feeds take 7 characters and "# " two more, so the label is at 9. One
    // scroll and one reset are expected, not several.
    QCOMPARE(focusLineScrolls, QList<qsizetype>{9});
    QCOMPARE(view.textCursor().position(), 9);
}

// In the editor: with typewriter mode on, the chosen heading's line goes to
// the text view's focus line, and the dimming follows the caret there.
void GoToMenuTest::typewriterModePutsTheHeadingOnTheFocusLine()
{
    QString text;
    for (int line = 0; line < 120; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    text += QStringLiteral("\n## Far down\n\nlast line\n");
    Editor editor;
    // The settings are in place before the document opens, so the editor comes up with the mode
    // on.
    UserDefaults::standard().setBool(QString::fromLatin1(kFocusModeEnabledPreferenceKey), true);
    UserDefaults::standard().setInteger(QString::fromLatin1(kFocusModePreferenceKey), 3);
    QVERIFY(editor.open("Long.md", text.toUtf8()));
    editor.edit();
    const qsizetype heading = text.indexOf(QStringLiteral("Far down"));
    editor.view->showGoToMenu();
    GoToMenuViewController *menu = editor.view->goToMenu();
    QVERIFY(menu);
    QCOMPARE(menu->goToItemsArray().at(1).range.location, heading);
    menu->selectRow(1);
    TextView *view = editor.text();
    QCOMPARE(view->textCursor().position(), heading);
    const int focusTop = view->documentFocusLineRect().top();
    // The scroll may still be under way when selectRow returns, so the caret's top is polled until
    // it meets the focus line.
    QTRY_COMPARE(view->caretRectForPosition(int(heading)).top(), focusTop);
    // Until there is a range, -5 stands in and cannot equal the start of the heading's line. The
    // wait then goes on instead of reading an empty optional.
    QTRY_COMPARE(view->markdownHighlighter()->focusRange().value_or(TextRange{-5, 0}).location, heading - 3);
    QCOMPARE(view->markdownHighlighter()->focusRange()->length, 12);
}

QTEST_MAIN(GoToMenuTest)
#include "GoToMenuTest.moc"
