#include "EditorFixture.h"
#include "editor/AccessoryButton.h"
#include "editor/EditorPopup.h"
#include "editor/GoToMenuViewController.h"
#include "editor/MatchFlash.h"
#include "editor/ShortcutButton.h"
#include "editor/ShortcutsBarController.h"
#include "editor/ShortcutsBarView.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/SearchOptionsButton.h"
#include "editor/ReplaceAllPopover.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "textview/LayoutManager.h"
#include "editor/TextStatisticsBarView.h"
#include "editor/TitleNavigationBar.h"
#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingChanges.h"
#include "settings/ThemeManager.h"

#include <QApplication>
#include <QFileDialog>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

const char document[] = "# Rivers\n"
                        "\n"
                        "A river runs through the valley.\n"
                        "\n"
                        "## The old river\n"
                        "\n"
                        "The River is wide; the river is slow.\n";

// Selects the first occurrence of the word.
void selectWord(TextView *text, const QString &word)
{
    EditorTextView(text).setSelectedRange({text->text().indexOf(word), word.size()});
}

// Presses the keys as the keyboard does: into the popup that holds it while
// one is open, else into the editor's window.
void type(const Editor &editor, const QList<Qt::Key> &keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (const Qt::Key key : keys) {
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick((popup ? popup : editor.view->window())->windowHandle(), key, modifiers);
    }
}

void type(const Editor &editor, const char *letters)
{
    for (const char *letter = letters; *letter; ++letter) {
        QWidget *popup = QApplication::activePopupWidget();
        QTest::keyClick((popup ? popup : editor.view->window())->windowHandle(), *letter);
    }
}

// Ctrl+F: the search bar, once its search field has the keyboard.
TextSearchController *openSearchBar(const Editor &editor)
{
    QTest::keyClick(editor.text(), Qt::Key_F, Qt::ControlModifier);
    TextSearchController *bar = editor.view->textSearchController();
    if (!bar || !QTest::qWaitFor([bar] { return QApplication::focusWidget() == bar->searchField(); }))
        return nullptr;
    return bar;
}

// Ctrl+Shift+K: the shortcuts grid, once it is on the screen.
ShortcutsBarController *openGrid(const Editor &editor)
{
    QTest::keyClick(editor.text(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    ShortcutsBarController *grid = editor.view->shortcutsController();
    if (!grid || !QTest::qWaitForWindowExposed(grid->view()->window()))
        return nullptr;
    return grid;
}

ShortcutButton *gridButton(ShortcutsBarController *grid, int tag)
{
    for (ShortcutButton *button : grid->view()->buttons())
        if (button->tag() == tag)
            return button;
    return nullptr;
}

} // namespace

// What a user does with the editor's search bar, "Go to" menu, statistics,
// shortcuts grid and symbol bar, by the keys of the app's menus.
class EditorControlsFlowTest : public QObject {
    Q_OBJECT

private slots:
    void searchStepReplaceAllAndUndo();
    void goToAHeadingByTheKeyboard();
    void menuKeysOpenTheControls();
    void typingAfterTheShortcutsGridReachesTheText();
    void typingOverTheStatisticsReachesTheText();
    void clicksOnTheBarsLeaveTheKeyboardInTheText();
    void undoWithTheSearchBarOpenIsSearchedAgain();
    void insertionsOutOfViewComeIntoView();
    void theFoundMatchFlashes();
    void theFlashRingsRightToLeftLetters();
    void aNewThemeReachesTheOpenControls();
    void replaceByTheKeyboard();
    void theFoundMatchFlashesInALongParagraph();
    void aFarMatchInAMegabyteParagraphIsShownAndSelected();
};

void EditorControlsFlowTest::searchStepReplaceAllAndUndo()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    Preferences::setSearchUsesReplace(true);
    const QString original = QString::fromUtf8(document);
    editor.edit();

    // Ctrl+F opens the bar below the text, with the keyboard in its search
    // field.
    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QVERIFY(editor.view->isSearchBarActive());
    QVERIFY(bar->view()->mapTo(editor.view.get(), QPoint()).y()
            >= editor.text()->mapTo(editor.view.get(), QPoint()).y() + editor.text()->height());

    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    QTest::keyClicks(bar->searchField(), QStringLiteral("river"));
    QVERIFY(bar->isSearchTriggered());
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("5 ")); // "Rivers" too
    QCOMPARE(editor.text()->searchHighlightRanges().size(), 5);

    // Return steps through the matches, past the last to the first, each
    // selected in its turn.
    QList<qsizetype> marked;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(bar->searchField(), Qt::Key_Return);
        marked << editor.text()->markedMatchRange().value_or(TextRange{-1, 0}).location;
        QCOMPARE(EditorTextView(editor.text()).selectedRange(), (TextRange{marked.last(), 5}));
    }
    QCOMPARE(marked, (QList<qsizetype>{12, 55, 66, 85}));
    // Ctrl+Shift+G goes back.
    QTest::keyClick(bar->searchField(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.text()->markedMatchRange()->location, 66);

    // Replace All, with the menu's key, and Return at its question.
    QTest::mouseClick(bar->replaceField(), Qt::LeftButton);
    QTest::keyClicks(bar->replaceField(), QStringLiteral("stream"));
    QTest::keyClick(bar->replaceField(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(bar->replaceAllPopover()
                && QApplication::focusWidget() == bar->replaceAllPopover()->confirmButton());
    QVERIFY(QTest::qWaitForWindowExposed(bar->replaceAllPopover()));
    QCOMPARE(editor.text()->text(), original);
    QTest::keyClick(bar->replaceAllPopover()->confirmButton(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), bar->replaceField());
    QCOMPARE(editor.text()->text(),
             QString(original).replace(QStringLiteral("river"), QStringLiteral("stream"), Qt::CaseInsensitive));
    QCOMPARE(editor.notice(), QStringLiteral("5 Matches Replaced"));
    QVERIFY(editor.view->document()->hasUnsavedChanges());
    QVERIFY(bar->isSearchTriggered());
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("0 "));

    // Escape closes the bar and its marks; the text takes the keyboard, and
    // one undo brings back the text as it was.
    QTest::keyClick(bar->replaceField(), Qt::Key_Escape);
    QVERIFY(!editor.view->isSearchBarActive());
    QVERIFY(editor.text()->searchHighlightRanges().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    QTest::keyClick(editor.text(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.text()->text(), original);
    QCOMPARE(Preferences::searchString(), QStringLiteral("river"));
    QCOMPARE(Preferences::replaceString(), QStringLiteral("stream"));

    // The menu keys still reach the editor after the bar went.
    QTest::keyClick(editor.text(), Qt::Key_J, Qt::ControlModifier);
    QTRY_VERIFY(editor.view->goToMenu() && editor.view->goToMenu()->isVisible());
    editor.view->goToMenu()->close();
}

void EditorControlsFlowTest::goToAHeadingByTheKeyboard()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    editor.edit();

    QTest::keyClick(editor.text(), Qt::Key_J, Qt::ControlModifier);
    GoToMenuViewController *menu = editor.view->goToMenu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->tableView()->count(), 4); // Start, the two headings, End
    QTest::keyClick(menu->tableView(), Qt::Key_Down);
    QTest::keyClick(menu->tableView(), Qt::Key_Down);
    QTest::keyClick(menu->tableView(), Qt::Key_Return);
    QVERIFY(!menu->isVisible());
    const int heading = int(QString::fromUtf8(document).indexOf(QStringLiteral("The old river")));
    QCOMPARE(editor.text()->textCursor().position(), heading);
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    // Typing goes on there.
    QTest::keyClicks(editor.text(), QStringLiteral("Very "));
    QVERIFY(editor.text()->text().contains(QStringLiteral("## Very The old river")));

    // Closed by Escape, without a choice: the text has the keyboard again,
    // and the arrow keys move its caret.
    QTest::keyClick(editor.text(), Qt::Key_J, Qt::ControlModifier);
    // It goes as it closes.
    QPointer<GoToMenuViewController> again = editor.view->goToMenu();
    QVERIFY(again && again->isVisible());
    QVERIFY(!editor.text()->hasFocus());
    type(editor, {Qt::Key_Escape});
    QVERIFY(!again || !again->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    const int caret = editor.text()->textCursor().position();
    type(editor, {Qt::Key_Down});
    QVERIFY(editor.text()->textCursor().position() > caret);
}

void EditorControlsFlowTest::menuKeysOpenTheControls()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    editor.edit();

    QTest::keyClick(editor.text(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor.view->textStatisticsView() && editor.view->textStatisticsView()->isVisible());
    QTRY_COMPARE(editor.view->textStatisticsView()->wordsLabel()->text(), QStringLiteral("18"));
    editor.view->textStatisticsView()->window()->close();

    QTest::keyClick(editor.text(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor.view->shortcutsController() && editor.view->shortcutsController()->view()->isVisible());
    editor.view->shortcutsController()->view()->window()->close();

    QVERIFY(editor.view->accessoryView()->isVisible());
    QTest::keyClick(editor.text(), Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!editor.view->accessoryView()->isVisible());
    QVERIFY(Preferences::keyboardExtensionDisabled());

    // The Format menu's insertions reach the text view.
    selectWord(editor.text(), QStringLiteral("valley"));
    QTest::keyClick(editor.text(), Qt::Key_B, Qt::ControlModifier);
    selectWord(editor.text(), QStringLiteral("wide"));
    QTest::keyClick(editor.text(), Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor.text(), Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    const QString text = editor.text()->text();
    QVERIFY2(text.contains(QStringLiteral("the **valley**.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("is *wide*;")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\n---")), qPrintable(text));

    // A file reference asks for the file first.
    QTest::keyClick(editor.text(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(editor.view->filePicker() && editor.view->filePicker()->isVisible());
    editor.view->filePicker()->reject();
}

void EditorControlsFlowTest::typingAfterTheShortcutsGridReachesTheText()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    const QString original = QString::fromUtf8(document);
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);

    // A click on Strong inserts its marks and leaves the grid open...
    ShortcutsBarController *grid = openGrid(editor);
    QVERIFY(grid);
    QTest::mouseClick(gridButton(grid, 10), Qt::LeftButton);
    QCOMPARE(editor.text()->text(), original + "****");
    QVERIFY(grid->view()->isVisible());
    QVERIFY(!gridButton(grid, 10)->hasFocus());
    // ...and the keys typed right after go on in the text: the first one
    // closes the grid, none is lost.
    type(editor, "bold");
    QVERIFY(!grid->view()->isVisible());
    QCOMPARE(editor.text()->text(), original + "**bold**");
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());

    // A menu key pressed over the grid reaches the menu.
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    grid = openGrid(editor);
    QVERIFY(grid);
    type(editor, {Qt::Key_I}, Qt::ControlModifier);
    QVERIFY(!grid->view()->isVisible());
    type(editor, "it");
    QCOMPARE(editor.text()->text(), original + "**bold***it*");

    // The grid's own keys keep it open: the arrows move between its buttons
    // and Return presses one (Indent, the second); Escape closes it.
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor.text(), Qt::Key_Return);
    grid = openGrid(editor);
    QVERIFY(grid);
    type(editor, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
    QVERIFY(gridButton(grid, 2)->hasFocus());
    QVERIFY(grid->view()->isVisible());
    QCOMPARE(editor.text()->text(), original + "**bold***it*\n" + TextView::indentString());
    type(editor, {Qt::Key_Escape});
    QVERIFY(!grid->view()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    type(editor, "x");
    QCOMPARE(editor.text()->text(), original + "**bold***it*\n" + TextView::indentString() + "x");

    // From the symbol bar's command key while the text is not being edited:
    // Strong closes the grid, the text takes the keyboard and keeps it.
    editor.view->setFocus();
    QTRY_VERIFY(!editor.view->isTextViewFirstResponder());
    QTest::mouseClick(editor.view->accessoryView()->commandButton(), Qt::LeftButton);
    grid = editor.view->shortcutsController();
    QVERIFY(grid && QTest::qWaitForWindowExposed(grid->view()->window()));
    QTest::mouseClick(gridButton(grid, 10), Qt::LeftButton);
    QVERIFY(!grid->view()->isVisible());
    QVERIFY(!editor.view->accessoryView()->commandButton()->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    type(editor, "y");
    QVERIFY(editor.text()->text().endsWith("x**y**"));
}

// The statistics popup keeps only Escape and a modifier pressed alone: any
// other key closes it and goes on in the text, the first one included.
void EditorControlsFlowTest::typingOverTheStatisticsReachesTheText()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    const QString original = QString::fromUtf8(document);
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    const auto openStatistics = [&editor]() -> QWidget * {
        QTest::keyClick(editor.text(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        TextStatisticsBarView *statistics = editor.view->textStatisticsView();
        if (!statistics || !QTest::qWaitForWindowExposed(statistics->window()))
            return nullptr;
        return statistics->window();
    };

    QWidget *popup = openStatistics();
    QVERIFY(popup);
    type(editor, {Qt::Key_Shift});
    QVERIFY(popup->isVisible());
    type(editor, "zz ");
    QVERIFY(!popup->isVisible());
    QCOMPARE(editor.text()->text(), original + "zz ");
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());

    // A capital, with its Shift pressed first.
    popup = openStatistics();
    QVERIFY(popup);
    QTest::keyClick(popup->windowHandle(), 'W', Qt::ShiftModifier);
    QVERIFY(!popup->isVisible());
    QCOMPARE(editor.text()->text(), original + "zz W");

    // Escape only closes it; typing goes on in the text.
    popup = openStatistics();
    QVERIFY(popup);
    type(editor, {Qt::Key_Escape});
    QVERIFY(!popup->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    type(editor, "e");
    QCOMPARE(editor.text()->text(), original + "zz We");
}

// Clicks on the editor's bars leave the keyboard in the text: after a key
// of the symbol bar, and after the statistics opened by their button and
// closed with Escape, the arrow keys go on moving the text's caret.
void EditorControlsFlowTest::clicksOnTheBarsLeaveTheKeyboardInTheText()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    const QString original = QString::fromUtf8(document);
    editor.edit();
    TextView *text = editor.text();
    const auto downMovesTheCaret = [&editor, text] {
        const int before = text->textCursor().position();
        type(editor, {Qt::Key_Down});
        return QApplication::focusWidget() == text && text->textCursor().position() > before;
    };

    QTest::mouseClick(editor.view->accessoryView()->buttonWithTag(2003), Qt::LeftButton);
    QCOMPARE(text->text(), "*" + original);
    QVERIFY(downMovesTheCaret());

    auto *counter = editor.view->titleBar()->findChild<QToolButton *>(QStringLiteral("statisticsButton"));
    QVERIFY(counter);
    QTest::mouseClick(counter, Qt::LeftButton);
    QWidget *popup = editor.view->textStatisticsView()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    type(editor, {Qt::Key_Escape});
    QVERIFY(!popup->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), text);
    QVERIFY(downMovesTheCaret());
}

// An undo or a redo of the bar's replacements while the bar is open (by
// the symbol bar's keys): the text is searched again at once, and the
// marks and the count are those of the text as it now is.
void EditorControlsFlowTest::undoWithTheSearchBarOpenIsSearchedAgain()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    Preferences::setSearchUsesReplace(true);
    const QString original = QString::fromUtf8(document);
    editor.edit();
    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    QTest::keyClicks(bar->searchField(), QStringLiteral("river"));
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("5 "));
    QTest::mouseClick(bar->replaceField(), Qt::LeftButton);
    QTest::keyClicks(bar->replaceField(), QStringLiteral("stream"));
    SmallAccessoryInputView *keys = editor.view->accessoryView();
    const auto countAndMarks = [&] {
        return QStringLiteral("%1/%2").arg(bar->counterLabel()->text()).arg(editor.text()->searchHighlightRanges().size());
    };

    // Replace one, and undo it.
    QTest::mouseClick(bar->replaceButton(), Qt::LeftButton);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(countAndMarks(), QStringLiteral("4 /4"));
    QTest::mouseClick(keys->undoButton(), Qt::LeftButton);
    QCOMPARE(editor.text()->text(), original);
    QVERIFY(!bar->isSearchTriggered());
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(countAndMarks(), QStringLiteral("5 /5"));

    // Replace all (asked first), and undo and redo it.
    QTest::mouseClick(bar->view()->replaceAllButton(), Qt::LeftButton);
    QTRY_VERIFY(bar->replaceAllPopover() && bar->replaceAllPopover()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(bar->replaceAllPopover()));
    QTest::mouseClick(bar->replaceAllPopover()->confirmButton(), Qt::LeftButton);
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(countAndMarks(), QStringLiteral("0 /0"));
    QTest::mouseClick(keys->undoButton(), Qt::LeftButton);
    QCOMPARE(editor.text()->text(), original);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(countAndMarks(), QStringLiteral("5 /5"));
    QTest::mouseClick(keys->redoButton(), Qt::LeftButton);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(countAndMarks(), QStringLiteral("0 /0"));
}

void EditorControlsFlowTest::insertionsOutOfViewComeIntoView()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Editor editor(Editor::Window::withMenus);
    QByteArray lines;
    for (int line = 1; line <= 200; ++line)
        lines += "Line " + QByteArray::number(line) + "\n";
    QVERIFY(editor.open("Long.md", lines));
    writeFileContents(editor.path("picture.png"), "png");
    editor.edit();
    TextView *text = editor.text();
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    // The caret's whole line box, not a line cut at the edge.
    const auto caretShown = [text] {
        return text->viewport()->rect().contains(text->caretRectForPosition(text->textCursor().position()));
    };
    QTRY_VERIFY(caretShown());

    // The user scrolls to the top, then inserts at the caret far below: text
    // from the shortcuts grid...
    text->verticalScrollBar()->setValue(0);
    QVERIFY(!caretShown());
    ShortcutsBarController *grid = openGrid(editor);
    QVERIFY(grid);
    QTest::mouseClick(gridButton(grid, 10), Qt::LeftButton);
    QVERIFY(text->text().endsWith("****"));
    QTRY_VERIFY(caretShown());
    type(editor, {Qt::Key_Escape});
    QTRY_COMPARE(QApplication::focusWidget(), text);

    // ...and an image picked in the file dialog.
    text->verticalScrollBar()->setValue(0);
    QTest::keyClick(text, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    QFileDialog *picker = editor.view->imagePicker();
    QTRY_VERIFY(picker && picker->isVisible());
    picker->selectFile(editor.path("picture.png"));
    static_cast<QDialog *>(picker)->accept();
    QTRY_VERIFY(text->text().contains("![](picture.png)"));
    QTRY_VERIFY(caretShown());
}

void EditorControlsFlowTest::theFoundMatchFlashes()
{
    Editor editor(Editor::Window::withMenus);
    QByteArray lines = document;
    for (int line = 1; line <= 120; ++line)
        lines += "Line " + QByteArray::number(line) + "\n";
    lines += "The delta at the end.\n";
    QVERIFY(editor.open("Rivers.md", lines));
    editor.edit();
    TextView *text = editor.text();

    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    QTest::keyClicks(bar->searchField(), QStringLiteral("delta"));
    QVERIFY(bar->isSearchTriggered());
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));

    // The match far below comes into view and flashes.
    MatchFlash *flash = editor.view->findChild<MatchFlash *>();
    QVERIFY(flash);
    QVERIFY(flash->isFlashing());
    const TextRange match{lines.indexOf("delta"), 5};
    QCOMPARE(flash->range(), std::optional<TextRange>(match));
    QCOMPARE(text->markedMatchRange(), std::optional<TextRange>(match));

    // Midway the match has a halo around it and the scroll bar's handle
    // lights up.
    flash->animation()->pause();
    flash->animation()->setCurrentTime(MatchFlash::durationMilliseconds / 3);
    const QList<QRectF> pieces = flash->matchRects();
    QCOMPARE(pieces.size(), 1);
    const QPoint viewport = text->viewport()->mapTo(text, QPoint());
    const QRect start = text->cursorRect(EditorText::cursorFor(text->document(), {match.location, 0}));
    const QRect end = text->cursorRect(EditorText::cursorFor(text->document(), {match.end(), 0}));
    QVERIFY(text->viewport()->rect().contains(start));
    QCOMPARE(pieces.first().left(), start.translated(viewport).left());
    QVERIFY(qAbs(pieces.first().right() - end.translated(viewport).left()) <= 2);
    const QRectF handle = flash->handleRect();
    QVERIFY(!handle.isNull());
    const QColor background = ThemeManager::currentStyle()->background_color;
    const QPoint halo = QPointF(pieces.first().left() - 3, pieces.first().center().y()).toPoint();
    const QImage during = text->grab().toImage();
    QVERIFY(during.pixelColor(halo) != background);
    const QColor lit = during.pixelColor(handle.center().toPoint());

    // At the end it is gone.
    flash->animation()->setCurrentTime(MatchFlash::durationMilliseconds);
    QVERIFY(!flash->isFlashing());
    const QImage after = text->grab().toImage();
    QCOMPARE(after.pixelColor(halo), background);
    QVERIFY(after.pixelColor(handle.center().toPoint()) != lit);

    // Each move flashes again.
    QTest::keyClick(bar->searchField(), Qt::Key_Return);
    QVERIFY(flash->isFlashing());
}

// A match inside a right-to-left run amid Latin text: the flash rings its
// own letters, not the word beside them that lies between the caret places
// of the match's ends.
void EditorControlsFlowTest::theFlashRingsRightToLeftLetters()
{
    Editor editor(Editor::Window::withMenus);
    const QString line = QStringLiteral("HEB: hello \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD world");
    QVERIFY(editor.open("Hebrew.md", "# Hebrew\n\n" + line.toUtf8() + "\n"));
    editor.edit();
    TextView *text = editor.text();
    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    const QString word = line.mid(16, 4);
    // Typed as a Hebrew keyboard types: each key carries its letter.
    for (const QChar letter : word)
        QTest::sendKeyEvent(QTest::Click, bar->searchField(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    MatchFlash *flash = editor.view->findChild<MatchFlash *>();
    QVERIFY(flash);
    QVERIFY(flash->isFlashing());
    const TextRange match{text->text().indexOf(word), 4};
    QCOMPARE(flash->range(), std::optional<TextRange>(match));
    flash->animation()->pause();
    flash->animation()->setCurrentTime(MatchFlash::durationMilliseconds / 3);
    const QList<QRectF> pieces = flash->matchRects();
    QCOMPARE(pieces.size(), 1);
    takeScreenshot(QStringLiteral("match-flash-right-to-left"));

    // The glyphs of the match's letters, each measured alone, placed by the
    // caret at the line's start (a left-to-right place no bidi run blurs).
    const QTextBlock block = text->document()->findBlock(int(match.location));
    const QTextLine laid = block.layout()->lineForTextPosition(int(match.location - block.position()));
    QRectF glyphs;
    for (int i = int(match.location); i < match.end(); ++i)
        for (const QGlyphRun &run : laid.glyphRuns(i - block.position(), 1))
            glyphs |= run.boundingRect();
    const QPoint viewport = text->viewport()->mapTo(text, QPoint());
    const QRect lineStart = text->cursorRect(EditorText::cursorFor(text->document(), {block.position(), 0}));
    const qreal left = lineStart.translated(viewport).left() - laid.cursorToX(0);
    QVERIFY2(qAbs(pieces.first().left() - (left + glyphs.left())) <= 1
                 && qAbs(pieces.first().right() - (left + glyphs.right())) <= 1,
             qPrintable(QStringLiteral("ringed %1..%2, the letters at %3..%4")
                            .arg(pieces.first().left())
                            .arg(pieces.first().right())
                            .arg(left + glyphs.left())
                            .arg(left + glyphs.right())));
}

void EditorControlsFlowTest::aNewThemeReachesTheOpenControls()
{
    Editor editor;
    QVERIFY(editor.open("Rivers.md", document));
    editor.view->showSearchBar();
    TextSearchController *bar = editor.view->textSearchController();
    QVERIFY(bar);
    EditorPopup *statistics = editor.view->displayTextStatisticsBar();
    QVERIFY(statistics->isVisible());

    UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), 4);
    SettingChanges::announce(Setting::editorTheme, nullptr, {{QLatin1String(kThemeNumberKey), 4}});
    const ThemeManager::Style dark = ThemeManager::styleFor(4);
    QCOMPARE(bar->view()->palette().color(QPalette::Window).rgb(), dark->popover_background.rgb());
    QCOMPARE(bar->view()->palette().color(QPalette::Text), dark->normal_text_color);
    QCOMPARE(statistics->palette().color(QPalette::WindowText), dark->normal_text_color);
    QCOMPARE(editor.view->accessoryView()->palette().color(QPalette::Window).rgb(), dark->popover_background.rgb());
    QCOMPARE(editor.text()->palette().color(QPalette::Base), dark->background_color);
}

// Search and replace without the mouse: Tab and Shift+Tab go round the
// bar's fields and buttons in reading order, Return in the replace field
// replaces the match shown, and Escape, from any of them, gives the text
// the keyboard back.
void EditorControlsFlowTest::replaceByTheKeyboard()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open("Rivers.md", document));
    Preferences::setSearchUsesReplace(true);
    editor.edit();
    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    QTest::keyClicks(bar->searchField(), QStringLiteral("river"));
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("5 "));

    TextSearchView *view = bar->view();
    const QList<QWidget *> round{view->searchField(),   view->previousResultButton(), view->nextResultButton(),
                                 view->optionsButton(), view->closeButton(),          view->replaceField(),
                                 view->replaceButton(), view->replaceAllButton()};
    QWindow *window = editor.view->window()->windowHandle();
    for (int step = 1; step <= round.size(); ++step) {
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), round[step % round.size()]);
    }
    for (int step = int(round.size()) - 1; step >= 0; --step) {
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), round[step]);
    }
    // No key of the bar's reached the text.
    QCOMPARE(editor.text()->text(), QString::fromUtf8(document));

    // Return in the replace field replaces the match shown, and the next
    // one is shown.
    QTest::keyClick(window, Qt::Key_Return);
    const TextRange shown = *editor.text()->markedMatchRange();
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view->replaceField());
    for (const char letter : QByteArrayLiteral("stream"))
        QTest::keyClick(window, letter);
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(editor.text()->text().mid(shown.location, 6), QStringLiteral("stream"));
    QCOMPARE(editor.text()->text().count(QStringLiteral("stream")), 1);
    QTRY_COMPARE(bar->counterLabel()->text(), QStringLiteral("4 "));
    QCOMPARE(QApplication::focusWidget(), view->replaceField());

    // Escape from a button: the bar closes, the text has the keyboard and
    // the arrows move its caret.
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view->replaceButton());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!editor.view->isSearchBarActive());
    QTRY_COMPARE(QApplication::focusWidget(), editor.text());
    const int caret = editor.text()->textCursor().position();
    QTest::keyClick(window, Qt::Key_Down);
    QVERIFY(editor.text()->textCursor().position() != caret);
}

// A match in a paragraph of a few hundred thousand characters (laid out in
// pieces) flashes as one in any other paragraph does.
void EditorControlsFlowTest::theFoundMatchFlashesInALongParagraph()
{
    Editor editor(Editor::Window::withMenus);
    QByteArray text = "# Long\n\n";
    for (int word = 0; word < 30000; ++word)
        text += word == 20000 ? "delta " : "word ";
    text += "\n";
    QVERIFY(editor.open("Long.md", text));
    editor.edit();
    TextView *view = editor.text();
    QVERIFY(view->layoutManager()->hasLongBlocks());
    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    QTest::keyClicks(bar->searchField(), QStringLiteral("delta"));
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    MatchFlash *flash = editor.view->findChild<MatchFlash *>();
    QVERIFY(flash);
    QVERIFY(flash->isFlashing());
    const TextRange match{text.indexOf("delta"), 5};
    QCOMPARE(flash->range(), std::optional<TextRange>(match));
    flash->animation()->pause();
    flash->animation()->setCurrentTime(MatchFlash::durationMilliseconds / 3);
    const QList<QRectF> pieces = flash->matchRects();
    QCOMPARE(pieces.size(), 1);
    const QPoint viewport = view->viewport()->mapTo(view, QPoint());
    const QRect start = view->cursorRect(EditorText::cursorFor(view->document(), {match.location, 0}));
    const QRect end = view->cursorRect(EditorText::cursorFor(view->document(), {match.end(), 0}));
    QVERIFY(view->viewport()->rect().contains(start));
    QCOMPARE(pieces.first().left(), start.translated(viewport).left());
    QVERIFY(qAbs(pieces.first().right() - end.translated(viewport).left()) <= 2);
}

// A match at the end of a megabyte on one line (laid out in pieces, as
// far as it is looked at) is selected and in view as soon as the search
// finds it, as in a short text; after Escape the caret is there.
void EditorControlsFlowTest::aFarMatchInAMegabyteParagraphIsShownAndSelected()
{
    Editor editor(Editor::Window::withMenus);
    QByteArray text = "# Far\n\n";
    for (int word = 0; text.size() < 1'000'000; ++word)
        text += word % 7 ? "word " : "longerword, ";
    text += "NEEDLE at the end.\n";
    QVERIFY(editor.open("Far.md", text));
    editor.edit();
    TextView *view = editor.text();
    QVERIFY(view->layoutManager()->hasLongBlocks());
    QWindow *window = editor.view->window()->windowHandle();
    QTest::keyClick(window, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->textCursor().position(), 0);
    TextSearchController *bar = openSearchBar(editor);
    QVERIFY(bar);
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    type(editor, "NEEDLE");
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QVERIFY(taken.wait(slowWorkTimeout));
    const TextRange match{text.indexOf("NEEDLE"), 6};
    const auto shownAndSelected = [&] {
        const QTextCursor cursor = view->textCursor();
        const QRect viewport = view->viewport()->rect();
        return cursor.selectionStart() == match.location && cursor.selectionEnd() == match.end()
            && viewport.contains(view->caretRectForPosition(int(match.location)))
            && viewport.contains(view->caretRectForPosition(int(match.end())));
    };
    // Not after a wait: with the answer.
    QVERIFY(shownAndSelected());
    type(editor, {Qt::Key_Return});
    QVERIFY(shownAndSelected());
    type(editor, {Qt::Key_Escape});
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QVERIFY(shownAndSelected());
}

QTEST_MAIN(EditorControlsFlowTest)
#include "EditorControlsFlowTest.moc"
