/*
 * Builds the app's menus on a small window and checks which widget answers a command, depending on
 * where the keyboard is. The recording widgets register handlers that append "name:command" to the
 * list behind calls(), the one state the tests share. A command runs in the focused widget if that
 * answers it, otherwise in a widget around it, and with no such widget its action is disabled. The
 * edit commands of the platform follow the state of the focused text instead. Focus is real here,
 * so the window must become active before a key is sent.
 */
#include "platform/MenuBuilder.h"
#include "app/DiduduvAppDelegate.h"
#include "platform/Responder.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The static list outlives the single tests and table rows, so a test has to clear it before it
// counts on its contents.
QStringList &calls()
{
    static QStringList list;
    return list;
}

// Records the commands a widget answers as "name:command".
void answer(QWidget *widget, const QString &name, std::initializer_list<Command> commands)
{
    // The handler copies name and command because it runs long after this loop has ended. For the
    // screen and openFile it records "screen:openFile", the form the expected column uses.
    for (Command command : commands)
        CommandHandlers::of(widget)->on(
            command, [name, command] { calls() << name + QLatin1Char(':') + QLatin1String(commandName(command)); });
}

// Answers the commands the editor screen answers.
class RecordingScreen : public QWidget {
public:
    explicit RecordingScreen(QWidget *parent) : QWidget(parent)
    {
        // insertImageReference sits in the Format menu but is answered here and not by the text
        // view, so from the text view it has to travel up to the screen.
        answer(this, "screen",
               {Command::createNewFile, Command::openFile, Command::showMarkdownPreview, Command::renameDocument,
                Command::toggleEditing, Command::cancel, Command::insertImageReference, Command::copyText,
                Command::convertTextToPDF, Command::printRawText});
    }
};

// Answers the commands the text view answers.
class RecordingTextView : public QPlainTextEdit {
public:
    explicit RecordingTextView(QWidget *parent) : QPlainTextEdit(parent)
    {
        // Indenting by Tab is answered only here, so Tab keeps its usual effect when the keyboard
        // is in the screen, the title field or the browser.
        answer(this, "textView",
               {Command::toggleTypewriterMode,
                Command::insertHeading,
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
                Command::outdentByTab});
    }
};

// A window with the app's menus: a browser list beside an editor screen
// that holds a title field and a text view.
struct Window {
    // Owns all the widgets the pointers below refer to, directly or through the central widget, so
    // they stay valid as long as this struct.
    QMainWindow window;
    QListWidget *browser;
    RecordingScreen *screen;
    QLineEdit *titleField;
    RecordingTextView *textView;

    Window()
    {
        auto *central = new QWidget(&window);
        auto *layout = new QVBoxLayout(central);
        browser = new QListWidget(central);
        browser->addItem("Notes.md");
        screen = new RecordingScreen(central);
        // A plain QWidget starts with Qt::NoFocus. The tests also put the keyboard in the screen
        // itself, outside both of its fields.
        screen->setFocusPolicy(Qt::StrongFocus);
        auto *screenLayout = new QVBoxLayout(screen);
        // The title field and the text view are children of the screen, while the browser is its
        // sibling. This nesting decides which commands each can reach, so changing a parent
        // changes the expected results.
        titleField = new QLineEdit(screen);
        textView = new RecordingTextView(screen);
        screenLayout->addWidget(titleField);
        screenLayout->addWidget(textView);
        layout->addWidget(browser);
        layout->addWidget(screen);
        window.setCentralWidget(central);
        // The builder ends with this constructor, but the actions stay with the window, where the
        // tests find them through MenuBuilder's static functions. Both callbacks do nothing.
        MenuBuilder builder(&window, {[] {}, [] {}});
        DiduduvAppDelegate(QStringLiteral("1")).buildMenuWithBuilder(builder);
    }

    // Shown in front, the keyboard in the widget of that name.
    QWidget *showWithTheKeyboardIn(const QString &name)
    {
        // The order matters: a widget becomes QApplication::focusWidget() only in the active
        // window, so activation is awaited before the focus is. Returns null when either wait
        // times out, and callers must check for that.
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        QWidget *target = widget(name);
        target->setFocus();
        return QTest::qWaitFor([target] { return QApplication::focusWidget() == target; }) ? target : nullptr;
    }

    // A name other than the first three gives the text view.
    QWidget *widget(const QString &name) const
    {
        if (name == "browser")
            return browser;
        if (name == "screen")
            return screen;
        if (name == "titleField")
            return titleField;
        return textView;
    }
};

// Separators are listed as "-", so a comparison also covers the grouping and the positions of the
// entries.
QStringList titles(QMenu *menu)
{
    QStringList list;
    for (QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return list;
}

} // namespace

class MenuBuilderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menusListTheTitledCommands();
    void keyCommandsReachTheirResponder_data();
    void keyCommandsReachTheirResponder();
    void commandsAreEnabledOnlyWithAResponder();
    void editCommandsFollowTheText_data();
    void editCommandsFollowTheText();
    void contextMenusAreLeftAlone();
};

void MenuBuilderTest::menusListTheTitledCommands()
{
    Window w;
    // Only direct children of the menu bar are taken, in the order they were created: File, Edit,
    // Format. Share hangs inside File and does not count as a fourth.
    const QList<QMenu *> menus = w.window.menuBar()->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(menus.size(), 3);
    QCOMPARE(titles(menus[0]),
             (QStringList{"New Document", "Open Document", "Markdown Preview", "Rename...", "-", "Share", "-",
                          "Close Window", "Quit"}));
    // The Share button's commands, as a menu of the File menu.
    QMenu *share = menus[0]->actions()[5]->menu();
    // Share is entry 5 because the separator after "Rename..." takes index 4. An entry without a
    // menu would give null here.
    QVERIFY(share);
    QCOMPARE(titles(share), (QStringList{"Copy", "Convert to PDF", "Print"}));
    QCOMPARE(titles(menus[1]),
             (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Select All", "-", "Toggle Typewriter Mode",
                          "Start Editing", "Find...", "Find Next", "Find Previous", "Replace All", "Go to...",
                          "Text Statistics", "Show or Hide Symbol Bar"}));
    QCOMPARE(titles(menus[2]),
             (QStringList{"Heading",
                          "Strikethrough",
                          "List",
                          "Ordered List",
                          "Task List",
                          "Blockquote",
                          "Image",
                          "Link",
                          "Footnote",
                          "Comment",
                          "Inline Math Block",
                          "Math Block",
                          "Code Block",
                          "Move Lines Up",
                          "Move Lines Down",
                          "Shift Left",
                          "Shift Right",
                          "Shortcuts...",
                          "Strong",
                          "Emphasis",
                          "Inline Code",
                          "Paragraph",
                          "Delimiter",
                          "Date and Time...",
                          "Metadata",
                          "Table of Contents",
                          "File Reference...",
                          "Bigger",
                          "Smaller"}));

    // Every command of the three child menus works from the keyboard, titled
    // or not, and carries its menu's identifier.
    QMap<QString, int> perMenu;
    // A new key starts at 0 in the map, and value() below gives 0 for an identifier that never
    // occurred, so a changed identifier fails the count. Actions without the property gather under
    // the empty string.
    for (QAction *action : MenuBuilder::actionsOf(&w.window))
        perMenu[action->property("menuIdentifier").toString()]++;
    // The numbers differ from the title lists. Edit shows nine titles after its last separator and
    // counts 10, Format shows 29 and counts 34: the rest are untitled commands that work by key
    // only. A new command in one of these menus raises its number.
    QCOMPARE(perMenu.value(MenuID::file), 4);
    QCOMPARE(perMenu.value(MenuID::share), 3);
    QCOMPARE(perMenu.value(MenuID::edit), 10);
    QCOMPARE(perMenu.value(MenuID::format), 34);

    // Command maps to Ctrl, Alternate to Alt and Control to Meta.
    const QList<KeyCommand> format = DiduduvAppDelegate::formatMenu().children;
    // The indices follow the titles above: 8 is Footnote, 12 Code Block, 13 Move Lines Up. A
    // command added before them shifts these checks to another one.
    QCOMPARE(format[8].shortcuts().first(), QKeySequence(Qt::CTRL | Qt::META | Qt::Key_K));
    QCOMPARE(format[12].shortcuts().first(), QKeySequence(Qt::META | Qt::ALT | Qt::Key_C));
    QCOMPARE(format[13].shortcuts().first(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
}

void MenuBuilderTest::keyCommandsReachTheirResponder_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected"); // empty: no command ran

    // Modifiers travel through the table as plain ints and become Qt types again in the row name
    // and at the key click.
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier;
    // Ctrl+L shows the lookup at work: the text view answers it with insertUnorderedList, but from
    // the title field it reaches only the screen, which has no handler for it, so nothing runs.
    const struct {
        const char *focus;
        int key;
        int modifiers;
        const char *expected;
    } rows[] = {
        {"textView", Qt::Key_N, ctrl, "screen:createNewFile"},
        {"textView", Qt::Key_O, ctrl, "screen:openFile"},
        {"textView", Qt::Key_P, ctrl | alt, "screen:showMarkdownPreview"},
        {"textView", Qt::Key_F2, 0, "screen:renameDocument"},
        {"textView", Qt::Key_T, ctrl | alt, "textView:toggleTypewriterMode"},
        {"textView", Qt::Key_Return, ctrl, "screen:toggleEditing"},
        {"textView", Qt::Key_Escape, 0, "screen:cancel"},
        {"textView", Qt::Key_H, ctrl | shift, "textView:insertHeading"},
        {"textView", Qt::Key_E, ctrl | shift, "textView:insertStrikethrough"},
        {"textView", Qt::Key_L, ctrl, "textView:insertUnorderedList"},
        {"textView", Qt::Key_L, ctrl | shift, "textView:insertOrderedList"},
        {"textView", Qt::Key_L, ctrl | alt, "textView:insertTaskList"},
        {"textView", Qt::Key_B, ctrl | shift, "textView:insertBlockquote"},
        {"textView", Qt::Key_I, ctrl | alt, "screen:insertImageReference"},
        {"textView", Qt::Key_K, ctrl, "textView:insertLink"},
        {"textView", Qt::Key_K, ctrl | meta, "textView:insertFootnote"},
        {"textView", Qt::Key_Slash, ctrl, "textView:insertComment"},
        {"textView", Qt::Key_M, ctrl, "textView:insertInlineMath"},
        {"textView", Qt::Key_M, ctrl | shift, "textView:insertBlockMath"},
        {"textView", Qt::Key_C, meta | alt, "textView:insertBlockCode"},
        {"textView", Qt::Key_C, ctrl, ""}, // copying stays the text view's own
        {"textView", Qt::Key_Up, ctrl | alt, "textView:shiftSelectedLinesUp"},
        {"textView", Qt::Key_Down, ctrl | alt, "textView:shiftSelectedLinesDown"},
        {"textView", Qt::Key_BracketLeft, ctrl, "textView:shiftSelectedLinesLeft"},
        {"textView", Qt::Key_BracketRight, ctrl, "textView:shiftSelectedLinesRight"},
        {"textView", Qt::Key_ParenLeft, ctrl, "textView:shiftLeftAlternate"},
        {"textView", Qt::Key_ParenRight, ctrl, "textView:shiftRightAlternate"},
        {"textView", Qt::Key_Tab, 0, "textView:indentByTab"},
        {"textView", Qt::Key_Backtab, shift, "textView:outdentByTab"},
        // The title field is in the editor screen but not the text view.
        {"titleField", Qt::Key_Return, ctrl, "screen:toggleEditing"},
        {"titleField", Qt::Key_Escape, 0, "screen:cancel"},
        {"titleField", Qt::Key_L, ctrl, ""},
        {"titleField", Qt::Key_K, ctrl, ""},
        {"screen", Qt::Key_N, ctrl, "screen:createNewFile"},
        {"screen", Qt::Key_Tab, 0, ""},
        // Nothing in the browser answers any of them.
        {"browser", Qt::Key_N, ctrl, ""},
        {"browser", Qt::Key_Escape, 0, ""},
        {"browser", Qt::Key_Tab, 0, ""},
        {"browser", Qt::Key_L, ctrl, ""},
        {"browser", Qt::Key_F2, 0, ""},
    };
    // The row name joins focus and keys, such as "textView Ctrl+N", so a pair of focus and keys
    // may occur only once in the table if a failure is to name its row.
    for (const auto &row : rows)
        QTest::addRow(
            "%s %s", row.focus,
            qPrintable(
                QKeySequence(QKeyCombination(Qt::KeyboardModifiers(row.modifiers), Qt::Key(row.key))).toString()))
            << QString(row.focus) << row.key << row.modifiers << QString(row.expected);
}

void MenuBuilderTest::keyCommandsReachTheirResponder()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    Window w;
    QWidget *target = w.showWithTheKeyboardIn(focus);
    QVERIFY(target);

    // Cleared only after the window is up and focused, so the list holds just what the key press
    // causes and nothing from an earlier row.
    calls().clear();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The whole list is compared, so a command that runs twice, or in two widgets, fails as well
    // as one that does not run.
    QCOMPARE(calls(), expected.isEmpty() ? QStringList() : QStringList{expected});
}

void MenuBuilderTest::commandsAreEnabledOnlyWithAResponder()
{
    Window w;
    w.window.show();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // A missing action counts as disabled. The negative checks below would pass for it too, but
    // the same commands are later checked as enabled, which proves that their actions exist.
    const auto enabled = [&](Command command) {
        QAction *action = MenuBuilder::actionFor(&w.window, command);
        return action && action->isEnabled();
    };
    // The Share menu with them: there only while its commands are.
    QAction *share = w.window.menuBar()->actions().first()->menu()->actions()[5];
    w.browser->setFocus();
    // The actions may be updated some time after the focus moves, so the first check after each
    // change waits and the others rely on that same update.
    QTRY_VERIFY(!enabled(Command::createNewFile));
    QVERIFY(!enabled(Command::insertHeading));
    QVERIFY(!enabled(Command::printRawText));
    QVERIFY(!share->isEnabled());
    w.textView->setFocus();
    QTRY_VERIFY(enabled(Command::createNewFile));
    QVERIFY(enabled(Command::insertHeading));
    QVERIFY(enabled(Command::printRawText));
    QVERIFY(share->isEnabled());
    // No recording widget answers paste; it is enabled because the focused widget is an editable
    // text.
    QVERIFY(enabled(Command::paste));
    // With the keyboard in the screen but outside the text view, the text view's commands go off
    // while the screen's own stay on.
    w.screen->setFocus();
    QTRY_VERIFY(!enabled(Command::insertHeading));
    QVERIFY(enabled(Command::toggleEditing));
}

void MenuBuilderTest::editCommandsFollowTheText_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("enabled");
    // What an editable text offers in any of these states, even when empty. The rows list commands
    // in the order the test collects them, undo first and selectAll last, because the lists are
    // compared in order.
    const QStringList none = {QStringLiteral("paste"), QStringLiteral("selectAll")};
    for (const char *focus : {"titleField", "textView"}) {
        QTest::addRow("%s, untouched", focus) << focus << QString() << false << none;
        QTest::addRow("%s, typed", focus) << focus << QStringLiteral("type") << false
                                          << QStringList{QStringLiteral("undo")} + none;
        QTest::addRow("%s, typed and selected", focus)
            << focus << QStringLiteral("type, select") << false
            << QStringList{QStringLiteral("undo"), QStringLiteral("cut"), QStringLiteral("copy")} + none;
        // A single undo takes back all of "abc", since letters typed in a row form one step.
        // Nothing is left to undo, and redo takes its place.
        QTest::addRow("%s, typed and undone", focus) << focus << QStringLiteral("type, undo") << false
                                                     << QStringList{QStringLiteral("redo")} + none;
        // There is a step to undo and a selection to cut, but both would change the text, so only
        // copy and selectAll remain.
        QTest::addRow("%s, read-only, selected", focus)
            << focus << QStringLiteral("type, select") << true
            << QStringList{QStringLiteral("copy"), QStringLiteral("selectAll")};
    }
}

// The platform's edit commands of a text widget are offered as the text
// stands, as its own context menu offers them: Undo and Redo with a step to
// take, Cut and Copy with a selection, no change to a read-only text.
void MenuBuilderTest::editCommandsFollowTheText()
{
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, enabled);
    Window w;
    QWidget *target = w.showWithTheKeyboardIn(focus);
    QVERIFY(target);
    // The words in keys only switch steps on; the steps run in the fixed order type, select, undo,
    // whatever their order in the string.
    if (keys.contains(QLatin1String("type")))
        QTest::keyClicks(target, QStringLiteral("abc"));
    // After typing, the cursor stands behind "abc", so this selects the "c".
    if (keys.contains(QLatin1String("select")))
        QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier);
    if (keys.contains(QLatin1String("undo")))
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    // Set last, because a read-only text would refuse the typing above. It goes through the
    // property since target is a plain QWidget, and both text widgets name the property alike.
    if (readOnly)
        target->setProperty("readOnly", true);

    // Brings the actions up to date after the last change; setting the property moves no focus
    // that could prompt an update.
    MenuBuilder::validateCommands(&w.window);
    QStringList offered;
    for (Command command : {Command::undo, Command::redo, Command::cut, Command::copy, Command::paste,
                            Command::selectAll}) {
        // A missing action is left out like a disabled one, and the comparison then fails if the
        // row expects it.
        QAction *action = MenuBuilder::actionFor(&w.window, command);
        if (action && action->isEnabled())
            offered << QLatin1String(commandName(command));
    }
    QCOMPARE(offered, enabled);
}

void MenuBuilderTest::contextMenusAreLeftAlone()
{
    // A bare window instead of the Window above, whose constructor already adds the menus and
    // would hide the result.
    QMainWindow window;
    // The delegate runs exactly as for the main menus; only the builder's system differs, so it is
    // the builder that must ignore the additions.
    MenuBuilder builder(&window, {}, MenuBuilder::System::context);
    DiduduvAppDelegate(QStringLiteral("1")).buildMenuWithBuilder(builder);
    QVERIFY(MenuBuilder::actionsOf(&window).isEmpty());
    QVERIFY(!builder.menu(MenuBuilder::Menu::file));
}

// Widgets, focus and shortcuts need a QApplication, which this macro creates.
QTEST_MAIN(MenuBuilderTest)
#include "MenuBuilderTest.moc"
