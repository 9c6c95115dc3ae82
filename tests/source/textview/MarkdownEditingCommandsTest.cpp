/*
 * Runs the Markdown editing commands on a plain QTextEdit and compares text and selection
 * together, written as one marked string. Most cases are rows of a table: a row names a command,
 * which is looked up in a map of actions, run on the loaded input and then undone. The other tests
 * cover what a row can't express: the handlers behind the menu, real key presses, repeated
 * commands, inline images, notifications and the date menu. Settings go through the shared
 * UserDefaults, so a test that uses them makes its own TemporaryPreferenceStore first.
 */
#include "textview/MarkdownEditingCommands.h"
#include "platform/NotificationCenter.h"
#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "textview/ImageAttachment.h"
#include "textview/TextEditSession.h"

#include "TestSupport.h"

#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <map>

namespace {

// Texts with the selection marked: "¦" is the caret, "«" and "»" enclose a
// selection.
struct Marked {
    QString text;
    // Counted in the text without its marks; a length of 0 is a bare caret.
    TextRange selection;
};

// Takes the marks out and notes where they stood. The input needs one caret or one pair of
// selection marks, and a caret is looked for first.
Marked parse(QString marked)
{
    const qsizetype caret = marked.indexOf(u'¦');
    if (caret >= 0) {
        marked.remove(caret, 1);
        return {marked, {caret, 0}};
    }
    // The opening mark goes before the closing one is looked for, so both positions count in the
    // clean text. "a«b»c" gives open 1, then "ab»c" gives close 2: the text "abc" with the
    // selection {1, 1}.
    const qsizetype open = marked.indexOf(u'«');
    marked.remove(open, 1);
    const qsizetype close = marked.indexOf(u'»');
    marked.remove(close, 1);
    return {marked, {open, close - open}};
}

// The reverse of parse, so that a failed comparison prints the marked text.
QString render(const QString &text, TextRange selection)
{
    QString marked = text;
    if (selection.length == 0)
        return marked.insert(selection.location, u'¦');
    // The closing mark goes in first. The other way round, the opening mark would push the end of
    // the selection one character on.
    marked.insert(selection.end(), u'»');
    return marked.insert(selection.location, u'«');
}

// Sets the text and then the selection. setPlainText also clears the undo history, so what can be
// undone afterwards comes from the command under test.
void load(QTextEdit &view, const QString &marked)
{
    const Marked input = parse(marked);
    view.setPlainText(input.text);
    QTextCursor cursor(view.document());
    cursor.setPosition(int(input.selection.location));
    // The anchor is at the start and the caret at the end, so commands meet a selection made
    // forwards.
    cursor.setPosition(int(input.selection.end()), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

// Uses the ordered ends of the selection, so the result doesn't tell which end holds the caret.
QString shown(const QTextEdit &view)
{
    const QTextCursor cursor = view.textCursor();
    return render(charactersOf(view.document()),
                  {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()});
}

using Action = std::function<void(MarkdownEditingCommands *)>;

// Maps the names used in the rows to calls. A command without arguments is stored as its member
// pointer; those that need some are wrapped in a lambda with fixed values, which the expected
// texts repeat. A new command needs an entry here before a row can name it.
const std::map<QString, Action> &actions()
{
    using C = MarkdownEditingCommands;
    static const std::map<QString, Action> table = {
        {"insertHeading", &C::insertHeading},
        {"insertLink", &C::insertLink},
        {"insertFootnote", &C::insertFootnote},
        {"insertComment", &C::insertComment},
        {"insertStrong", &C::insertStrong},
        {"insertInlineCode", &C::insertInlineCode},
        {"insertBlockCode", &C::insertBlockCode},
        {"insertUnorderedList", &C::insertUnorderedList},
        {"insertOrderedList", &C::insertOrderedList},
        {"insertTaskList", &C::insertTaskList},
        {"insertBlockquote", &C::insertBlockquote},
        {"insertNewParagraph", &C::insertNewParagraph},
        {"insertLinebreak", &C::insertLinebreak},
        {"insertDelimiter", &C::insertDelimiter},
        {"insertTOC", &C::insertTOC},
        {"insertMetadata", &C::insertMetadata},
        {"insertDateText", [](C *c) { c->insertDateText(QStringLiteral("Jan 5, 2024")); }},
        {"insertFile", [](C *c) { c->insertFileWithPath(QStringLiteral("notes/part 1.md")); }},
        {"insertImage", [](C *c) { c->insertImageReference(std::nullopt, QStringLiteral("images/my logo.png")); }},
        {"insertImageEncoded", [](C *c) { c->insertImageReference(QStringLiteral("A"), QStringLiteral("a%20b.png")); }},
        {"insertImageBadEscape",
         [](C *c) { c->insertImageReference(QStringLiteral("A"), QStringLiteral("100%.png")); }},
        {"shiftRight", &C::shiftSelectedLinesRight},
        {"shiftLeft", &C::shiftSelectedLinesLeft},
        {"shiftUp", &C::shiftSelectedLinesUp},
        {"shiftDown", &C::shiftSelectedLinesDown},
        {"indentByTab", &C::indentByTab},
        {"outdentByTab", &C::outdentByTab},
        {"moveCursorLeft", &C::moveCursorLeft},
        {"moveCursorRight", &C::moveCursorRight},
        {"previousWord", &C::previousWord},
        {"nextWord", &C::nextWord},
        {"moveCursorHome", &C::moveCursorHome},
        {"moveCursorEnd", &C::moveCursorEnd},
    };
    return table;
}

} // namespace

// Qt Test runs each private slot as a test of its own, apart from commands_data(), which supplies
// the rows for commands(). The tests share no members.
class MarkdownEditingCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void installedCommandsAnswerTheMenu();
    void tabKeys();
    void headingCycle();
    void verticalCaretMovement();
    void inlineImageReference();
    void typewriterToggle();
    void dateTexts();
    void dateMenu();
};

void MarkdownEditingCommandsTest::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("settings"); // "tabs", "indentByTab", or empty
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // A row that leaves out the settings runs with both of them off. Input and expected text turn
    // from char literals into QString as UTF-8, which the marks need; the command and the settings
    // are plain ASCII.
    const auto row = [](const char *name, const char *command, const QString &input, const QString &expected,
                        const char *settings = "") {
        QTest::newRow(name) << QString::fromLatin1(command) << QString::fromLatin1(settings) << input << expected;
    };

    // Headings: marks only at the line's start; the caret moves with the text.
    row("heading: plain line", "insertHeading", "Title¦", "# Title¦");
    row("heading: caret at start", "insertHeading", "¦Title", "# ¦Title");
    row("heading: level two", "insertHeading", "# Title¦", "## Title¦");
    // Level six is the last, so the next step takes the marks away and the cycle starts over from
    // plain text.
    row("heading: level six to text", "insertHeading", "###### Title¦", "Title¦");
    // The caret is at 3, inside the seven characters "###### " that go, so it ends at their start,
    // 0.
    row("heading: caret inside the removed marks", "insertHeading", "###¦### Title", "¦Title");
    row("heading: seven marks removed", "insertHeading", "####### x¦", "x¦");
    row("heading: empty document", "insertHeading", "¦", "# ¦");
    row("heading: empty last line", "insertHeading", "a\n¦", "a\n# ¦");
    row("heading: marks in the middle are text", "insertHeading", "Use ####### now¦", "# Use ####### now¦");
    // The space already there serves as the one after the mark: the result is "# x" and not "#
    // x".
    row("heading: line starting with a space", "insertHeading", " x¦", "# x¦");
    row("heading: middle line", "insertHeading", "a\nb¦\nc", "a\n# b¦\nc");

    // Links, notes and comments.
    row("link with text", "insertLink", "see «site» now", "see [site](¦) now");
    row("link without text", "insertLink", "¦", "[¦]()");
    row("footnote with text", "insertFootnote", "«note»", "[^note¦]");
    row("footnote without text", "insertFootnote", "a¦", "a[^¦]");
    row("comment with text", "insertComment", "«x»", "<!--x¦-->");
    row("comment without text", "insertComment", "¦", "<!--¦-->");

    // Styles.
    row("strong around a word", "insertStrong", "«word»", "**word**¦");
    // Around a selection the caret ends behind the closing marks, so typing goes on after the
    // word. With nothing selected it stays between them.
    row("strong at the caret", "insertStrong", "¦", "**¦**");
    row("inline code", "insertInlineCode", "a«b»", "a`b`¦");
    row("block code fences", "insertBlockCode", "«x»", "\n```\nx\n```\n¦");

    // Lists and quotes.
    row("list over three lines", "insertUnorderedList", "«a\nb\nc»", "- «a\n- b\n- c»");
    // The lines are items already, so the command takes the markers off. The selection collapses
    // to a caret at the start of the first item's text, here 0.
    row("list removed again", "insertUnorderedList", "- «a\n- b\n- c»", "¦a\nb\nc");
    row("list keeps indentation", "insertUnorderedList", "  a¦", "  - a¦");
    row("list removed, indentation kept", "insertUnorderedList", "  - a¦", "  ¦a");
    row("list: star, en dash and plus are items", "insertUnorderedList", "«* a\n– b\n+ c»", "¦a\nb\nc");
    row("list on an empty last line", "insertUnorderedList", "a\n¦", "a\n- ¦");
    row("list over a blank line", "insertUnorderedList", "«a\n\nb»", "- «a\n- \n- b»");
    // The two spaces count as indentation, so the marker goes behind them, as it does on a line
    // with text.
    row("list over a line of spaces", "insertUnorderedList", "«a\n  \nb»", "- «a\n  - \n- b»");
    row("ordered list numbered from the top", "insertOrderedList", "«a\nb\nc»", "1. «a\n2. b\n3. c»");
    // Only the selected line loses its number, and all digits of it go: "22. b" becomes "b" while
    // "1. a" stays.
    row("ordered list removed", "insertOrderedList", "1. a\n«22. b»", "1. a\n¦b");
    row("ordered list of ten", "insertOrderedList", "«1\n2\n3\n4\n5\n6\n7\n8\n9\n10»",
        "1. «1\n2. 2\n3. 3\n4. 4\n5. 5\n6. 6\n7. 7\n8. 8\n9. 9\n10. 10»");
    row("task item", "insertTaskList", "todo¦", "- [ ] todo¦");
    row("checked task removed with its box", "insertTaskList", "- [x] done¦", "¦done");
    row("task box of three characters", "insertTaskList", "- [abc] x¦", "¦x");
    row("quote", "insertBlockquote", "quote¦", "> quote¦");
    row("quote removed", "insertBlockquote", "> quote¦", "¦quote");
    row("quote marker inside a line is text", "insertBlockquote", "if a > b¦", "> if a > b¦");
    // Quote marks come off one level at a time, so a second run would be needed to reach plain
    // text.
    row("nested quote loses one level", "insertBlockquote", "> > a¦", "¦> a");

    // Blocks at the caret.
    row("new paragraph after the selection", "insertNewParagraph", "«a»b", "a  \n\n¦b");
    row("line break", "insertLinebreak", "a¦", "a\\\n¦");
    // The same "\n-----\n\n" goes in here and in the next row, at the end of the line with its
    // line end. After "a\n" its first line end makes a blank line; after a last line "a" without
    // one it only ends that line.
    row("delimiter after the line", "insertDelimiter", "a¦\nb", "a\n\n-----\n\n¦b");
    row("delimiter after the last line", "insertDelimiter", "a¦", "a\n-----\n\n¦");
    row("table of contents after the line", "insertTOC", "a¦\nb", "a\n{{TOC}}\n¦b");
    // The last line has no line end, so one is added before the mark. In the row above the line
    // brings its own.
    row("table of contents on a line of its own", "insertTOC", "a¦", "a\n{{TOC}}\n¦");
    // The title and the date come from the environment that commands() sets up, and the template
    // goes to the top of the text wherever the caret was.
    row("metadata template", "insertMetadata", "body¦", "Title: Notes\nAuthor: \nE-Mail: \nDate: 2024-01-05\n\n¦body");
    // A space is put before the date when it would otherwise touch a word. The next three rows are
    // the cases without one: the start of the text, the start of a line, and a space already
    // there.
    row("date text", "insertDateText", "a¦", "a Jan 5, 2024¦");
    row("date text starting the text", "insertDateText", "¦", "Jan 5, 2024¦");
    row("date text starting a line", "insertDateText", "a\n¦b", "a\nJan 5, 2024¦b");
    row("date text after a space", "insertDateText", "a ¦", "a Jan 5, 2024¦");
    row("date text over a selection", "insertDateText", "a«bc»", "a Jan 5, 2024¦");
    // The path is written as it is, with its space, unlike the path of an image below.
    row("file transclusion", "insertFile", "¦", "{{notes/part 1.md}}\n¦");
    row("image reference titled by the selection", "insertImage", "«Logo»", "![Logo](images/my%20logo.png)¦");
    // An escape that is already there stays: "%20" must not turn into "%2520".
    row("image reference with an escaped path", "insertImageEncoded", "¦", "![A](a%20b.png)¦");
    // The "%" is followed by no two hex digits, and the path is still written unchanged.
    row("image reference with a broken escape", "insertImageBadEscape", "¦", "![A](100%.png)¦");

    // Shifting lines.
    row("shift right", "shiftRight", "¦a", "    ¦a");
    // The start of the selection moves behind the new indentation, so the selection still begins
    // at the "a".
    row("shift right, two lines", "shiftRight", "«a\nb»", "    «a\n    b»");
    row("shift right with tabs", "shiftRight", "a¦", "\ta¦", "tabs");
    row("shift right on an empty last line", "shiftRight", "a\n¦", "a\n    ¦");
    row("shift left four spaces", "shiftLeft", "    a¦", "a¦");
    // One shift takes away four spaces at most: of six, two are left.
    row("shift left six spaces", "shiftLeft", "      a¦", "  a¦");
    row("shift left a tab", "shiftLeft", "\ta¦", "a¦");
    // The caret is at 2, within the four spaces that go, so it ends at the start of the line.
    row("shift left with the caret in the indentation", "shiftLeft", "  ¦  a", "¦a");
    row("shift left, two lines", "shiftLeft", "    «a\n    b»", "«a\nb»");
    row("shift left, nothing to remove", "shiftLeft", "a¦", "a¦");
    // The last line has no line end to take along, so one is added between the lines and "a" ends
    // with one: "a\nb" grows to "b\na\n". The row for moving the first line down shows the same.
    row("shift up the last line without a line end", "shiftUp", "a\nb¦", "b¦\na\n");
    row("shift up a middle line", "shiftUp", "a\n«b»\nc", "«b»\na\nc");
    // There is no line above, so nothing changes, and commands() also checks that no undo step is
    // left behind.
    row("shift up the first line", "shiftUp", "a¦\nb", "a¦\nb");
    row("shift down the first line", "shiftDown", "a¦\nb", "b\na¦\n");
    row("shift down a middle line", "shiftDown", "a\n«b»\nc\n", "a\nc\n«b»\n");
    row("shift down the last line", "shiftDown", "a\nb¦", "a\nb¦");
    // With the setting off the command acts like a typed tab, which replaces the whole selection.
    row("indent by tab off types a tab", "indentByTab", "«a\nb»", "\t¦");
    row("indent by tab on shifts the lines", "indentByTab", "«a\nb»", "    «a\n    b»", "indentByTab");
    row("outdent by tab", "outdentByTab", "    «a»", "«a»");

    // Caret movement changes no text.
    row("left from a selection", "moveCursorLeft", "a«b»c", "¦abc");
    row("left at the start", "moveCursorLeft", "¦ab", "¦ab");
    row("right from a selection", "moveCursorRight", "a«b»c", "ab¦c");
    row("right at the end", "moveCursorRight", "ab¦", "ab¦");
    // Backwards the caret stops at the start of a word, forwards at the end of one, so the two
    // commands do not retrace each other's stops.
    row("previous word", "previousWord", "ab cd¦", "ab ¦cd");
    row("previous word from a word start", "previousWord", "ab ¦cd", "¦ab cd");
    row("previous word across punctuation", "previousWord", "ab, ¦cd", "¦ab, cd");
    row("next word", "nextWord", "¦ab cd", "ab¦ cd");
    row("next word from a word end", "nextWord", "ab¦ cd", "ab cd¦");
    row("next word at the end", "nextWord", "ab¦", "ab¦");
    // Home and End go to the ends of the whole text, not of the caret's line.
    row("home", "moveCursorHome", "a\nb¦", "¦a\nb");
    row("end", "moveCursorEnd", "¦a\nb", "a\nb¦");
}

// Runs one row: set up the settings and the view, load the input, call the command, compare, then
// undo.
void MarkdownEditingCommandsTest::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, settings);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    TemporaryPreferenceStore store;
    // Both settings are written for each row, the one that is off as well, so no row depends on a
    // default.
    UserDefaults::standard().setInteger(QString::fromLatin1(kInsertTabsForIndentPrefKey), settings == "tabs" ? 1 : 0);
    UserDefaults::standard().setBool(QString::fromLatin1(kIndentByTabKeyPrefKey), settings == "indentByTab");

    QTextEdit view;
    MarkdownEditingCommands::Environment environment;
    // A fixed name and a fixed clock keep the metadata row the same from run to run.
    environment.documentName = [] { return QStringLiteral("Notes"); };
    environment.now = [] { return QDateTime(QDate(2024, 1, 5), QTime(9, 30)); };
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view, environment);
    load(view, input);

    // at() throws for a name that is not in the map, so a misspelt command in a row can't pass
    // unnoticed.
    actions().at(command)(commands);
    QCOMPARE(shown(view), expected);

    // One undo step that gives the text back exactly.
    const QString before = parse(input).text;
    // Only the text counts: a row that just moves the caret, or finds nothing to change, must
    // offer no undo. The last check below rules out a second step, so a command over several lines
    // has to make its changes as one.
    const bool changed = parse(expected).text != before;
    QCOMPARE(view.document()->isUndoAvailable(), changed);
    view.undo();
    QCOMPARE(charactersOf(view.document()), before);
    QVERIFY(!view.document()->isUndoAvailable());
}

void MarkdownEditingCommandsTest::installedCommandsAnswerTheMenu()
{
    TemporaryPreferenceStore store;
    QTextEdit view;
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view);
    // A second install gives back the commands already on the view.
    QCOMPARE(MarkdownEditingCommands::install(&view), commands);
    QCOMPARE(MarkdownEditingCommands::of(&view), commands);

    const CommandHandlers *handlers = CommandHandlers::find(&view);
    QVERIFY(handlers);
    // On a failure the message is the name of the command that has no handler.
    for (Command command : {Command::insertHeading,
                            Command::insertStrikethrough,
                            Command::insertUnorderedList,
                            Command::insertOrderedList,
                            Command::insertTaskList,
                            Command::insertBlockquote,
                            Command::insertLink,
                            Command::insertFootnote,
                            Command::insertComment,
                            Command::insertInlineMath,
                            Command::insertBlockMath,
                            Command::insertBlockCode,
                            Command::shiftSelectedLinesUp,
                            Command::shiftSelectedLinesDown,
                            Command::shiftSelectedLinesLeft,
                            Command::shiftSelectedLinesRight,
                            Command::shiftLeftAlternate,
                            Command::shiftRightAlternate,
                            Command::indentByTab,
                            Command::outdentByTab,
                            Command::toggleTypewriterMode})
        QVERIFY2(handlers->answers(command), commandName(command));

    load(view, "«gone»");
    handlers->perform(Command::insertStrikethrough, nullptr);
    QCOMPARE(shown(view), "~~gone~~¦");
    // The two commands nest because the first leaves the caret between its marks: "$¦$", then
    // "$$¦$$" inside it, makes three on each side.
    handlers->perform(Command::insertInlineMath, nullptr);
    handlers->perform(Command::insertBlockMath, nullptr);
    QCOMPARE(shown(view), "~~gone~~$$$¦$$$");
    // The alternates shift the whole line by four spaces and back, wherever the caret is in it.
    handlers->perform(Command::shiftRightAlternate, nullptr);
    QCOMPARE(shown(view), "    ~~gone~~$$$¦$$$");
    handlers->perform(Command::shiftLeftAlternate, nullptr);
    QCOMPARE(shown(view), "~~gone~~$$$¦$$$");
}

void MarkdownEditingCommandsTest::tabKeys()
{
    TemporaryPreferenceStore store;
    QTextEdit view;
    MarkdownEditingCommands::install(&view);
    load(view, "«a\nb»");
    // The setting has not been written in this test yet, so this also checks that it is off by
    // default.
    QTest::keyClick(&view, Qt::Key_Tab);
    QCOMPARE(shown(view), "\t¦");
    // Set after the commands were installed: the setting has to be read when the key is pressed.
    UserDefaults::standard().setBool(QString::fromLatin1(kIndentByTabKeyPrefKey), true);
    load(view, "«a\nb»");
    QTest::keyClick(&view, Qt::Key_Tab);
    QCOMPARE(shown(view), "    «a\n    b»");
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(shown(view), "«a\nb»");

    // A read-only view keeps its text; the caret still moves.
    view.setReadOnly(true);
    // Neither the command nor the Tab key may change the text, though all of it is selected. Home
    // then turns the selection into a caret at 0.
    MarkdownEditingCommands::of(&view)->insertHeading();
    QTest::keyClick(&view, Qt::Key_Tab);
    MarkdownEditingCommands::of(&view)->moveCursorHome();
    QCOMPARE(shown(view), "¦a\nb");
}

void MarkdownEditingCommandsTest::headingCycle()
{
    TemporaryPreferenceStore store;
    QTextEdit view;
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view);
    load(view, "Title¦");
    QStringList seen;
    // Seven steps make one full round: six levels, then plain text again.
    for (int step = 0; step < 7; ++step) {
        commands->insertHeading();
        seen << shown(view);
    }
    QCOMPARE(
        seen,
        QStringList({"# Title¦", "## Title¦", "### Title¦", "#### Title¦", "##### Title¦", "###### Title¦", "Title¦"}));
    // Every step undoes on its own, back to the start.
    for (int step = 0; step < 7; ++step)
        view.undo();
    QCOMPARE(charactersOf(view.document()), "Title");
}

void MarkdownEditingCommandsTest::verticalCaretMovement()
{
    TemporaryPreferenceStore store;
    QTextEdit view;
    view.resize(400, 300);
    // Without wrapping, the lines on screen are the lines of the text, so one move up or down
    // crosses exactly one line end.
    view.setLineWrapMode(QTextEdit::NoWrap);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view);
    load(view, "abc\nde¦f\nghi");
    commands->moveCursorUp();
    QCOMPARE(shown(view), "ab¦c\ndef\nghi");
    // Two moves, from the first line past the middle one to the last; the caret keeps its place
    // behind the second letter.
    commands->moveCursorDown();
    commands->moveCursorDown();
    QCOMPARE(shown(view), "abc\ndef\ngh¦i");
}

void MarkdownEditingCommandsTest::inlineImageReference()
{
    TemporaryPreferenceStore store;
    UserDefaults::standard().setBool(QString::fromLatin1(kDisplayInlineImagesPrefKey), true);
    QTextEdit view;
    const QUrl imageURL = QUrl::fromLocalFile(QStringLiteral("/documents/images/my logo.png"));
    MarkdownEditingCommands::Environment environment;
    // Knows a single path, written with its space. The escaped "%20" belongs to the reference and
    // not to the path that is looked up.
    environment.imageURLFor = [&](const QString &path) -> std::optional<QUrl> {
        if (path == QStringLiteral("images/my logo.png"))
            return imageURL;
        return std::nullopt;
    };
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view, environment);
    load(view, "a «Logo» b");

    commands->insertImageReference(std::nullopt, QStringLiteral("images/my logo.png"));
    // One image character, with the caret after it; the text is the reference.
    QCOMPARE(shown(view), QStringLiteral("a \uFFFC¦ b"));
    // "a " takes positions 0 and 1, so the image character is at 2 and the caret behind it at 3.
    const std::optional<ImageAttachment> attachment = ImageAttachment::at(view.document(), 2);
    QVERIFY(attachment);
    // No title was passed, so the selected "Logo" became the one in the reference.
    QCOMPARE(attachment->token, "![Logo](images/my%20logo.png)");
    QCOMPARE(attachment->url, imageURL);
    QCOMPARE(transformImagesToText(view.document()), "a ![Logo](images/my%20logo.png) b");

    // Text typed after the image is text, not part of the image.
    commands->insertStrong();
    QVERIFY(!ImageAttachment::at(view.document(), 3));
    QCOMPARE(transformImagesToText(view.document()), "a ![Logo](images/my%20logo.png)**** b");

    // One step for the strong marks and one for the image, which also brings back the text it
    // replaced. The marks are stripped because the selection after an undo is not checked here.
    view.undo();
    view.undo();
    QCOMPARE(shown(view).remove(u'¦').remove(u'«').remove(u'»'), "a Logo b");

    // A path that resolves to nothing is written as text.
    load(view, "¦");
    commands->insertImageReference(QStringLiteral("x"), QStringLiteral("missing.png"));
    QCOMPARE(shown(view), "![x](missing.png)¦");
}

void MarkdownEditingCommandsTest::typewriterToggle()
{
    TemporaryPreferenceStore store;
    int posted = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::focusModeDidChange), &context,
                                                    [&](const Notification &) { ++posted; });
    // The toggle needs no view: it flips the stored setting, which is off in the new store, and
    // posts one notification for each call.
    MarkdownEditingCommands::toggleTypewriterMode();
    QVERIFY(UserDefaults::standard().boolForKey(QString::fromLatin1(kFocusModeEnabledPreferenceKey)));
    MarkdownEditingCommands::toggleTypewriterMode();
    QVERIFY(!UserDefaults::standard().boolForKey(QString::fromLatin1(kFocusModeEnabledPreferenceKey)));
    QCOMPARE(posted, 2);
}

void MarkdownEditingCommandsTest::dateTexts()
{
    // The texts follow the default locale, so it is fixed before they are made.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList texts = MarkdownEditingCommands::dateAndTimeTexts(QDateTime(QDate(2024, 1, 5), QTime(9, 30)));
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts.at(2), "Jan 5, 2024");
    // Only the date and the time are matched; what stands between them and after the time is left
    // to the locale data.
    QVERIFY2(texts.at(0).startsWith("Jan 5, 2024 ") && texts.at(0).contains("9:30"), qPrintable(texts.at(0)));
    QVERIFY2(texts.at(1).contains("1/5/") && texts.at(1).contains("9:30"), qPrintable(texts.at(1)));
    QVERIFY2(texts.at(3).startsWith("9:30"), qPrintable(texts.at(3)));
    // The weekday leaves no separator behind, before the date or after it.
    for (const char *name : {"ar_EG", "hu_HU", "ur_PK"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QString date =
            MarkdownEditingCommands::dateAndTimeTexts(QDateTime(QDate(2024, 1, 5), QTime(9, 30))).at(2);
        // The text must begin with a letter or a digit of any script and must not end in a comma;
        // U+060C is the Arabic one.
        QVERIFY2(!date.isEmpty() && date.front().isLetterOrNumber() && date.back() != u',' && date.back() != u'\u060C',
                 qPrintable(QString::fromLatin1(name) + ": " + date));
    }
    // The default locale belongs to the whole process, so it is set back for the tests that run
    // after this one.
    QLocale::setDefault(QLocale::c());
}

void MarkdownEditingCommandsTest::dateMenu()
{
    TemporaryPreferenceStore store;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTextEdit view;
    view.resize(480, 240);
    MarkdownEditingCommands::Environment environment;
    environment.now = [] { return QDateTime(QDate(2024, 1, 5), QTime(9, 30)); };
    MarkdownEditingCommands *commands = MarkdownEditingCommands::install(&view, environment);
    load(view, "Written on¦");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The call returns while the menu is still open, which lets the test go on to read it.
    commands->insertDateAndTime();
    QMenu *menu = view.findChild<QMenu *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QStringList titles;
    // The prefix tells separators from entries that can be chosen; a separator with text serves as
    // a heading.
    for (const QAction *action : menu->actions())
        titles << (action->isSeparator() ? "-" + action->text() : action->text());
    // A heading, the four date and time texts, a separator and Cancel. The texts start at 1, so
    // the one at 2 in dateTexts() is at 3 here.
    QCOMPARE(titles.size(), 7);
    QCOMPARE(titles.at(0), "-Insert Date and Time");
    QCOMPARE(titles.at(3), "Jan 5, 2024");
    QCOMPARE(titles.mid(5), QStringList({"-", "Cancel"}));

    // A picture of the menu over the text, for a person to look at.
    if (const QByteArray folder = qgetenv("DIDUDUV_PICTURES"); !folder.isEmpty()) {
        QVERIFY(grabPaintedScreen().save(QString::fromLocal8Bit(folder) + "/date-menu.png"));
    }

    // Triggering the action stands in for a click. The caret is right behind "on", so the date
    // gets a space before it.
    menu->actions().at(3)->trigger();
    QCOMPARE(shown(view), "Written on Jan 5, 2024¦");
    QLocale::setDefault(QLocale::c());
}

// The tests create widgets, so they need the full application object that QTEST_MAIN sets up.
QTEST_MAIN(MarkdownEditingCommandsTest)
#include "MarkdownEditingCommandsTest.moc"
