/*
 * Checks the grid of shortcut buttons from the tag on a button to the command it sends, and from
 * there to the popup that holds the grid. A tap looks up the tag's command and sends it to a
 * handler on the text view or the editor screen. What happens to the popup depends on where it was
 * opened: from the symbol bar's command key, tags for which closesAfter() is true close it, while
 * pickers have it closed before their command runs. The last tests cover the lines between cells,
 * icons that follow the theme, and how a press is shown and released.
 */
#include "EditorFixture.h"
#include "editor/AccessoryButton.h"
#include "editor/EditorPopup.h"
#include "editor/ShortcutButton.h"
#include "editor/ShortcutsBarController.h"
#include "editor/ShortcutsBarView.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/TitleNavigationBar.h"
#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingChanges.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Returns the first button with this tag, or null when the grid has none. The tests use the result
// unchecked, so pass only tags the grid holds.
ShortcutButton *buttonWithTag(ShortcutsBarController *controller, int tag)
{
    for (ShortcutButton *button : controller->view()->buttons())
        if (button->tag() == tag)
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and calls tagsNameCommands once for
// each row of tagsNameCommands_data, which it pairs by the "_data" suffix. Each test sets up its
// own objects, so none relies on what an earlier one left.
class ShortcutsBarTest : public QObject {
    Q_OBJECT

private slots:
    void tagsNameCommands_data();
    void tagsNameCommands();
    void popupStaysOpenWhileInserting();
    void pickersCloseThePopupFirst();
    void fromTheSymbolBarMostInsertionsClose();
    void gridLinesFallBetweenTheCells();
    void buttonsTakeTheTheme();
    void aNewThemeReachesTheOpenGrid();
    void pressedLookAndReleaseAnywhere();
};

void ShortcutsBarTest::tagsNameCommands_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("command"); // empty: nothing
    QTest::addColumn<bool>("closes");

    // Two tags may share a command: 14 and 105 both insert block math, 16 and 104 both a code
    // block. False for 102 and 108 does not mean that the grid stays, as pickersCloseThePopupFirst
    // finds it gone before their command runs. Tags 17 and 999 stand for no command at all.
    const struct {
        int tag;
        const char *command;
        bool closes;
    } rows[] = {
        {1, "shiftSelectedLinesLeft", false},
        {2, "shiftSelectedLinesRight", false},
        {3, "insertComment", true},
        {4, "insertNewParagraph", true},
        {5, "insertTaskList", true},
        {6, "insertUnorderedList", true},
        {7, "insertOrderedList", true},
        {8, "insertBlockquote", true},
        {9, "insertHeading", false},
        {10, "insertStrong", true},
        {11, "insertEmphasis", true},
        {12, "insertStrikethrough", true},
        {13, "insertInlineMath", true},
        {14, "insertBlockMath", true},
        {105, "insertBlockMath", true},
        {15, "insertInlineCode", true},
        {16, "insertBlockCode", true},
        {104, "insertBlockCode", true},
        {18, "insertDelimiter", true},
        {101, "insertLink", true},
        {102, "insertImageReference", false},
        {103, "insertDateAndTime", true},
        {106, "insertMetadata", true},
        {107, "insertTOC", true},
        {108, "insertFileReference", false},
        {17, "", false},
        {999, "", false},
    };
    for (const auto &row : rows)
        QTest::addRow("%d", row.tag) << row.tag << QString::fromLatin1(row.command) << row.closes;
}

void ShortcutsBarTest::tagsNameCommands()
{
    QFETCH(int, tag);
    QFETCH(QString, command);
    QFETCH(bool, closes);
    const std::optional<Command> sent = ShortcutsBarController::commandForTag(tag);
    // A tag without a command becomes a null string here and an empty one in the table; QString
    // compares the two as equal.
    QCOMPARE(sent ? QString::fromLatin1(commandName(*sent)) : QString(), command);
    QCOMPARE(ShortcutsBarController::closesAfter(tag), closes);
}

void ShortcutsBarTest::popupStaysOpenWhileInserting()
{
    Editor editor;
    QVERIFY(editor.open("Grid.md", "text"));
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End);
    EditorPopup *popup = editor.view->displayShortcutsBar();
    ShortcutsBarController *grid = editor.view->shortcutsController();
    QCOMPARE(grid->view()->buttons().size(), ShortcutsBarController::shortcuts().size());
    // The focus leaves the text for the button, yet the insertion must still land at the text's
    // caret, after "text".
    buttonWithTag(grid, 10)->setFocus();
    QTest::keyClick(buttonWithTag(grid, 10), Qt::Key_Space);
    QTest::mouseClick(buttonWithTag(grid, 2), Qt::LeftButton);
    QTest::mouseClick(buttonWithTag(grid, 2), Qt::LeftButton);
    // Strong at the caret, then the line indented twice.
    QCOMPARE(editor.text()->text(), TextView::indentString().repeated(2) + QStringLiteral("text****"));
    // Tag 10 is one that closesAfter() reports as closing, but this popup was not opened from the
    // symbol bar's key, so it stays.
    QVERIFY(popup->isVisible());
}

void ShortcutsBarTest::pickersCloseThePopupFirst()
{
    Editor editor;
    QVERIFY(editor.open("Grid.md", "text"));
    auto *anchor = editor.view->titleBar()->findChild<QAbstractButton *>(QStringLiteral("shortcutsButton"));
    QVERIFY(anchor);
    for (int tag : {102, 103, 108}) {
        anchor->click();
        EditorPopup *popup = qobject_cast<EditorPopup *>(editor.view->shortcutsController()->view()->window());
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->anchor(), anchor);
        ShortcutsBarController *grid = editor.view->shortcutsController();
        QObject *sender = nullptr;
        // Starts as true so that a command that never reaches the handler fails the check below,
        // just as an open popup would.
        bool popupOpen = true;
        // The image and file pickers are the screen's, the date menu the
        // text view's.
        CommandHandlers *handlers =
            CommandHandlers::of(tag == 103 ? static_cast<QWidget *>(editor.text()) : editor.view.get());
        const Command command = *ShortcutsBarController::commandForTag(tag);
        handlers->on(command, [&](QObject *from) {
            sender = from;
            popupOpen = popup->isVisible();
        });
        grid->buttonTapped(buttonWithTag(grid, tag));
        QVERIFY(!popupOpen);
        // The picker opens at the place the grid opened from.
        QCOMPARE(sender, anchor);
        QVERIFY(settle());
    }
}

void ShortcutsBarTest::fromTheSymbolBarMostInsertionsClose()
{
    Editor editor;
    QVERIFY(editor.open("Grid.md", "text"));
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End);
    AccessoryButton *command = editor.view->accessoryView()->commandButton();

    command->click();
    QVERIFY(command->isChecked());
    ShortcutsBarController *grid = editor.view->shortcutsController();
    // Indent twice: the grid stays.
    grid->buttonTapped(buttonWithTag(grid, 2));
    grid->buttonTapped(buttonWithTag(grid, 2));
    // The key stays down as long as its grid is open, so its checked state stands for the popup
    // here.
    QVERIFY(command->isChecked());
    // Strong: inserted, then the grid closes and the key comes up.
    grid->buttonTapped(buttonWithTag(grid, 10));
    QVERIFY(!command->isChecked());
    QVERIFY(!grid->view()->isVisible());
    QCOMPARE(editor.text()->text(), TextView::indentString().repeated(2) + QStringLiteral("text****"));

    // Date and time: the grid closes first, then the date menu opens.
    // (The key opens it again once the click that closed it is past.)
    auto *closed = qobject_cast<EditorPopup *>(grid->view()->window());
    QVERIFY(closed);
    QTRY_VERIFY(!closed->justClosed());
    command->click();
    // Asked for again after reopening, so that the test does not depend on the earlier controller
    // still being the one in use.
    grid = editor.view->shortcutsController();
    // True until the handler runs, so a date command that is never sent fails too.
    bool gridOpen = true;
    CommandHandlers::of(editor.text())->on(Command::insertDateAndTime, [&] { gridOpen = grid->view()->isVisible(); });
    grid->buttonTapped(buttonWithTag(grid, 103));
    QVERIFY(!gridOpen);
    QVERIFY(!command->isChecked());
}

void ShortcutsBarTest::gridLinesFallBetweenTheCells()
{
    ShortcutsBarView view;
    view.setRows(4);
    view.setColumns(5);
    view.resize(500, 300);
    const QList<QRectF> lines = view.gridLines();
    // Lines lie between cells, not on the outer edge: 4 rows give 3 horizontal lines and 5 columns
    // give 4 vertical ones. The exact comparison works because 0.5 has an exact binary form.
    QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const QRectF &r) { return r.height() == 0.5; }), 3);
    QCOMPARE(std::count_if(lines.begin(), lines.end(), [](const QRectF &r) { return r.width() == 0.5; }), 4);
    // A single cell has no neighbour, so there is nothing to separate.
    view.setRows(1);
    view.setColumns(1);
    QVERIFY(view.gridLines().isEmpty());
}

void ShortcutsBarTest::buttonsTakeTheTheme()
{
    TemporaryPreferenceStore store;
    ShortcutsBarController *grid = new ShortcutsBarController(nullptr);
    ShortcutButton *strong = buttonWithTag(grid, 10);
    const QImage light = strong->icon()->pixmap().toImage();
    UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), 4);
    // This grid stands alone without an editor, so the test passes the theme change on itself
    // after storing the number.
    grid->themeDidChange();
    const QImage dark = strong->icon()->pixmap().toImage();
    QVERIFY(light != dark);
    // Black glyphs on the light theme's keyboard, white on the dark one's.
    auto brightest = [](const QImage &image) {
        // Takes the lightness of the most opaque pixel, not of the lightest one, which keeps the
        // glyph's soft edges out of the result. On equal alpha the first pixel wins: with alpha
        // 120 and lightness 90, then 255 and 10, then 255 and 40, the result is 10. A wholly
        // transparent image gives 0.
        int most = 0, alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.alpha() > alpha) {
                    alpha = c.alpha();
                    most = c.lightness();
                }
        return most;
    };
    QVERIFY(brightest(light) < 60);
    QVERIFY(brightest(dark) > 200);
    delete grid->view();
}

void ShortcutsBarTest::aNewThemeReachesTheOpenGrid()
{
    Editor editor;
    QVERIFY(editor.open("Grid.md", "text"));
    editor.view->displayShortcutsBar();
    ShortcutButton *strong = buttonWithTag(editor.view->shortcutsController(), 10);
    const QImage before = strong->icon()->pixmap().toImage();
    UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), 3);
    // Unlike buttonsTakeTheTheme, nothing calls the controller directly: the announcement alone
    // must reach the open grid. The icon is compared straight afterwards without waiting, so the
    // update has to happen within this call.
    SettingChanges::announce(Setting::editorTheme, nullptr, {{QLatin1String(kThemeNumberKey), 3}});
    QVERIFY(strong->icon()->pixmap().toImage() != before);
}

void ShortcutsBarTest::pressedLookAndReleaseAnywhere()
{
    TemporaryPreferenceStore store;
    QPlainTextEdit text;
    QStringList sent;
    CommandHandlers::of(&text)->on(Command::insertEmphasis, [&] { sent << "insertEmphasis"; });
    ShortcutsBarController *grid = new ShortcutsBarController(&text);
    grid->view()->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid->view()));
    ShortcutButton *emphasis = buttonWithTag(grid, 11);
    QTest::mousePress(emphasis, Qt::LeftButton);
    QVERIFY(emphasis->isPressed());
    // The command belongs to the release; pressing only changes the look.
    QVERIFY(sent.isEmpty());
    // Released outside the button, the press still counts.
    QTest::mouseRelease(emphasis, Qt::LeftButton, {}, QPoint(-20, -20));
    QVERIFY(!emphasis->isPressed());
    // Comparing the whole list also proves that the command was sent just once.
    QCOMPARE(sent, QStringList{"insertEmphasis"});
    delete grid->view();
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(ShortcutsBarTest)
#include "ShortcutsBarTest.moc"
