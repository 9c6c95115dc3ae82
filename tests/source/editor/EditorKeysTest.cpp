// The editor under the user's hands, on the real editor screen with its
// menus and their keys: undo and redo keep the place, typing runs undo a
// word at a time (capitals typed with Shift inside them), Page Down and Page
// Up page with the caret in view, a growing selection takes the view along,
// a moving caret leaves nothing behind, every line keeps its own height
// while the user scrolls and types, the text has the keyboard back after
// the settings and after a menu, and the menus keep their commands however
// they are opened.
// What is on screen is compared with what a fresh paint of the same text
// draws.
#include "EditorFixture.h"

#include "editor/AccessoryButton.h"
#include "editor/ReplaceAllPopover.h"
#include "editor/SearchOptionsButton.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "editor/TitleNavigationBar.h"
#include "platform/ButtonKeys.h"
#include "platform/DialogFocus.h"
#include "platform/MenuBuilder.h"
#include "platform/UserDefaults.h"
#include "settings/EditingOptionsViewController.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWindow.h"
#include "settings/StructureSettingsViewController.h"
#include "settings/ThemeManager.h"
#include "settings/ThemeTableViewController.h"
#include "settings/TypographyViewController.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "widgets/SegmentedSlider.h"
#include "widgets/SettingsControls.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace {

// A long text of every kind of block: headings, paragraphs of many wrapped
// lines (whose height a lazy layout first estimates, some far off), code,
// tasks, quotes.
QString longDocument()
{
    QString text = QStringLiteral("Title: A long text\n\n");
    for (int section = 1; section <= 80; ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section);
        for (int word = 0; word < 40 + section % 7 * 10; ++word)
            text += QStringLiteral("%1 ").arg(word % 3 ? QStringLiteral("word") : QStringLiteral("longerword"));
        text += QStringLiteral("end.\n\n```\ncode line one\ncode line two\n```\n\n");
        // Words too long for two on a line: far more lines than the
        // characters would fill.
        for (int word = 0; word < 6; ++word)
            text += QString(40, QLatin1Char('x')) + QLatin1Char(' ');
        text += QStringLiteral("\n\n");
        text += QStringLiteral("- [ ] task %1 to do\n- [x] task done\n\n> A quote.\n\n").arg(section);
    }
    return text;
}

// The text in an editor screen with its menus, the text view taking the
// keys and the text parsed and styled; none when it did not open.
TextView *openForEditing(Editor &editor, const QByteArray &bytes)
{
    if (!editor.open(QStringLiteral("Text.md"), bytes))
        return nullptr;
    editor.edit();
    return editor.text()->markdownHighlighter()->waitForParse() ? editor.text() : nullptr;
}

void placeCaret(TextView *view, qsizetype start, qsizetype end = -1)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end < 0 ? start : end), QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

bool caretInView(TextView *view)
{
    const QRect caret = view->caretRectForPosition(view->textCursor().position());
    return !caret.isNull() && view->viewport()->rect().contains(caret.center());
}

// Puts the position's line in the middle of the view, the caret there.
void showInTheMiddle(TextView *view, qsizetype position)
{
    placeCaret(view, position);
    QScrollBar *bar = view->verticalScrollBar();
    // The caret's own scrolling first, then the place the test wants.
    QTRY_VERIFY(caretInView(view));
    const QRect caret = view->caretRectForPosition(int(position));
    bar->setValue(bar->value() + caret.top() - view->viewport()->height() / 2);
    QVERIFY(caretInView(view));
}

// What the viewport shows now, as painted so far (the window's backing
// store: a repaint that missed something keeps it).
QImage shownPixels(TextView *view)
{
    QWidget *window = view->window();
    const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
    const QRect area(view->viewport()->mapTo(window, QPoint(0, 0)), view->viewport()->size());
    return whole.copy(area).convertToFormat(QImage::Format_RGB32);
}

// What a fresh paint of the whole viewport draws.
QImage freshPixels(TextView *view) { return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool screenIsFresh(TextView *view)
{
    QCoreApplication::processEvents();
    return shownPixels(view) == freshPixels(view);
}

// Whether the caret's colour shows in its box on the screen.
bool caretDrawn(TextView *view)
{
    const QRect caret = view->caretRectForPosition(view->textCursor().position());
    const QImage shown = shownPixels(view);
    const QRgb colour = ThemeManager::currentStyle()->cursor_color.rgb();
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x <= caret.right(); ++x)
            if (shown.rect().contains(x, y) && shown.pixel(x, y) == colour)
                return true;
    return false;
}

// The app's settings window as the editor's Options screen, while it lives.
struct SettingsScreen {
    SettingsScreen()
    {
        TextEditorViewController::setScreenFactory(
            TextEditorViewController::Screen::settings,
            [](TextEditorViewController *editor) -> QWidget * { return SettingsWindow::showSettings(editor); });
    }
    ~SettingsScreen() { TextEditorViewController::setScreenFactory(TextEditorViewController::Screen::settings, {}); }
};

// The settings opened by the editor's Options button, once in front.
SettingsWindow *openSettingsByOptions(const Editor &editor)
{
    QTest::mouseClick(editor.view->titleBar()->findChild<QToolButton *>(QStringLiteral("optionsButton")),
                      Qt::LeftButton);
    SettingsWindow *settings = SettingsWindow::current();
    if (!settings || !settings->isVisible()
        || !QTest::qWaitFor([settings] { return settings->isActiveWindow(); }, slowWorkTimeout))
        return nullptr;
    return settings;
}

// The key with the time it was pressed, as the window system reports it.
void pressAt(TextView *view, Qt::Key key, const QString &text, quint64 timestamp)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(timestamp);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(timestamp + 50);
    QApplication::sendEvent(view, &release);
}

void typeAt(TextView *view, const QString &text, quint64 timestamp)
{
    for (const QChar character : text) {
        pressAt(view, Qt::Key(character.toUpper().unicode()), QString(character), timestamp);
        timestamp += 100;
    }
}

// Types the text into the window as a keyboard does: each capital and each
// shifted sign with a press of Shift of its own around it. "|" is a key
// that types nothing: in turn Caps Lock, a dead key and a key the editor
// has no use for.
void typeWithShift(QWidget *view, const QString &text)
{
    QWindow *window = view->window()->windowHandle();
    static const QString shiftedSigns = QStringLiteral("!?:\"*_");
    const Qt::Key silent[] = {Qt::Key_CapsLock, Qt::Key_Dead_Acute, Qt::Key_F8};
    int next = 0;
    for (const QChar character : text) {
        if (character == QLatin1Char('|')) {
            QTest::sendKeyEvent(QTest::Click, window, silent[next++ % 3], QString(), Qt::NoModifier);
            continue;
        }
        const bool shifted = character.isUpper() || shiftedSigns.contains(character);
        QTest::keyClick(window, character.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void undo(TextView *view) { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }
void redo(TextView *view) { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

// The geometry of every block, laid out: a block's top is where the one
// before it ends, and no block is without height.
QString overlapsIn(TextView *view)
{
    LayoutManager *layout = view->layoutManager();
    const qreal lineHeight = layout->metrics().lineHeight;
    qreal bottom = layout->blockTop(0);
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.height() < lineHeight || !qFuzzyCompare(rect.top(), bottom))
            return QStringLiteral("block %1 at %2 (height %3), the one before ends at %4")
                .arg(block.blockNumber())
                .arg(rect.top())
                .arg(rect.height())
                .arg(bottom);
        bottom = rect.bottom();
    }
    return {};
}

// The blocks' tops as the view has them, against the same text laid out
// afresh at the same width.
QList<qreal> blockTops(TextView *view)
{
    QList<qreal> tops;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        tops << view->layoutManager()->blockBoundingRect(block).top();
    return tops;
}

QList<qreal> referenceTops(TextView *view)
{
    LayoutManager *layout = view->layoutManager();
    layout->setMetrics(layout->metrics());
    return blockTops(view);
}

// The search bar opened by Ctrl+F on the text, its field with the
// keyboard.
TextSearchController *openSearchBarByKeys(Editor &editor)
{
    QTest::keyClick(editor.mainWindow->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    TextSearchController *bar = editor.view->textSearchController();
    if (!bar || !QTest::qWaitFor([bar] { return QApplication::focusWidget() == bar->searchField(); }))
        return nullptr;
    return bar;
}

// Ctrl+Alt+F with the text the window system gives it (a control
// character, which no field types).
void pressReplaceAllKey(QWindow *window)
{
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key_F, QStringLiteral("\x06"),
                        Qt::ControlModifier | Qt::AltModifier);
}

void typeKeys(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

} // namespace

class EditorKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A steady caret: the pictures compare pixel for pixel.
        QApplication::setCursorFlashTime(0);
        // The desktop's keys for buttons and the keyboard given back after a
        // dialog, as the app's start installs them.
        ButtonKeys::install();
        DialogFocus::install();
    }

    void undoAndRedoKeepThePlace_data();
    void undoAndRedoKeepThePlace();
    void typingRunsUndoAWordAtATime();
    void shiftKeepsCapitalsInTheirWord_data();
    void shiftKeepsCapitalsInTheirWord();
    void pageDownAndUpPage();
    void theViewFollowsTheMovingEnd();
    void downMovesLineByLine();
    void caretCutOffByTheEdgeRepaintsOnce();
    void movingCaretLeavesNothingBehind();
    void everyLineKeepsItsHeight();
    void theTextHasTheKeyboardAfterTheSettings_data();
    void theTextHasTheKeyboardAfterTheSettings();
    void menusKeepTheirCommandsHoweverOpened();
    void theTextHasTheKeyboardAfterAMenu_data();
    void theTextHasTheKeyboardAfterAMenu();
    void oneBlinkingCaretInALongParagraph();
    void theSettingsShowWhereTheKeyboardIs();
    void theSearchBarShowsWhereTheKeyboardIs_data();
    void theSearchBarShowsWhereTheKeyboardIs();
    void theSearchBarKeepsTheSelectionInSight_data();
    void theSearchBarKeepsTheSelectionInSight();
    void theEditMenuShowsWhatTheTextAllows();
    void theSettingsSwitchesAnswerSpaceAndTheArrows();
    void everySettingsPageAnswersTheArrows();
    void lookingThroughTheSettingsWritesNothing();
    void theSettingsGoBackByTheKeys_data();
    void theSettingsGoBackByTheKeys();
    void theShareMenuIsReachedByTheKeyboard_data();
    void theShareMenuIsReachedByTheKeyboard();
    void shiftF10OpensTheContextMenu();
    void theCaretIsDrawnWheneverTheTextHasTheKeyboard_data();
    void theCaretIsDrawnWheneverTheTextHasTheKeyboard();
    void theNameIsRenamedByTheKeyboard_data();
    void theNameIsRenamedByTheKeyboard();
    void theCaretIsDrawnAfterTheSettings_data();
    void theCaretIsDrawnAfterTheSettings();
    void theViewShowsTheCaretAfterABigPaste();
    void replaceAllKeepsTheCaretsLineInView_data();
    void replaceAllKeepsTheCaretsLineInView();
    void replaceAllAsksFirstAndOnlyInReplaceMode();
    void returnActsOnTheTermAsTyped();
    void textFieldsKeepTheirSelectionUnderTheEditMenu_data();
    void textFieldsKeepTheirSelectionUnderTheEditMenu();
    void numberedItemsAreNumberedAgainAfterTabAndShiftTab();
    void eachLevelOfANumberedListCountsFromItsFirstItem();
    void theCaretStandsWhereTheTextGoes_data();
    void theCaretStandsWhereTheTextGoes();
    void aParagraphsLinesStandAtTheEdgeItsWritingStartsFrom_data() { theCaretStandsWhereTheTextGoes_data(); }
    void aParagraphsLinesStandAtTheEdgeItsWritingStartsFrom();
    void theSettingsOpenWithTheFirstRowRinged();
    void printingToAFileProposesTheDocumentsName_data();
    void printingToAFileProposesTheDocumentsName();
};

void EditorKeysTest::undoAndRedoKeepThePlace_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("typing") << "typing";
    QTest::newRow("format command") << "format";
    QTest::newRow("task box") << "task";
}

// Far down a long text, a change and its undo and redo: the text comes
// back, the caret sits where the change was, and the view does not move.
void EditorKeysTest::undoAndRedoKeepThePlace()
{
    QFETCH(QString, change);
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    const QString original = view->text();
    const qsizetype line = original.indexOf(QStringLiteral("- [ ] task 60 to do"));
    QVERIFY(line > 0);
    const qsizetype word = line + 14; // "to do"
    showInTheMiddle(view, word);
    QScrollBar *bar = view->verticalScrollBar();

    qsizetype at = word;
    if (change == QLatin1String("typing")) {
        QTest::keyClicks(view, QStringLiteral("not "));
    } else if (change == QLatin1String("format")) {
        placeCaret(view, word, word + 2);
        QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    } else {
        at = line + 3;
        QTRY_VERIFY(view->linkAt(at));
        QTextCursor box(view->document());
        box.setPosition(int(at));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(box).center() + QPoint(3, 0));
    }
    const QString changed = view->text();
    QVERIFY2(changed != original, qPrintable(change));
    QTRY_VERIFY(caretInView(view));
    const int place = bar->value();
    QVERIFY(place > bar->maximum() / 2);

    // At the change: before the text it took away, or after the text it
    // brings back.
    undo(view);
    QCOMPARE(view->text(), original);
    QVERIFY2(view->textCursor().position() >= at && view->textCursor().position() <= at + 2,
             qPrintable(QString::number(view->textCursor().position() - at)));
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), place);
    QVERIFY(caretInView(view));

    redo(view);
    QCOMPARE(view->text(), changed);
    QVERIFY2(view->textCursor().position() >= at && view->textCursor().position() <= at + 10,
             qPrintable(QString::number(view->textCursor().position())));
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), place);
    QVERIFY(caretInView(view));
}

// A typing run is one undo step up to the next word, or up to a pause.
void EditorKeysTest::typingRunsUndoAWordAtATime()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Start.\n");
    QVERIFY(view);
    placeCaret(view, 6);
    QTest::keyClicks(view, QStringLiteral(" hello world"));
    QCOMPARE(view->text(), QStringLiteral("Start. hello world\n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start. hello \n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.\n"));
    QCOMPARE(view->textCursor().position(), 6);

    // Typing within one word, with a pause of three seconds in it.
    typeAt(view, QStringLiteral("ab"), 10'000);
    typeAt(view, QStringLiteral("cd"), 13'000);
    QCOMPARE(view->text(), QStringLiteral("Start.abcd\n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.ab\n"));

    // Backspaces in a row are one step too; a caret move ends the run.
    placeCaret(view, 8);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->text(), QStringLiteral("Star.\n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.\n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.ab\n"));

    // Characters an input method commits one by one type a run as keys do.
    placeCaret(view, 8);
    for (const QChar character : QStringLiteral("cd ef")) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(character));
        QApplication::sendEvent(view, &commit);
    }
    QCOMPARE(view->text(), QStringLiteral("Start.abcd ef\n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.abcd \n"));
    undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.ab\n"));
}

void EditorKeysTest::shiftKeepsCapitalsInTheirWord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("afterUndo");
    QTest::newRow("capitals") << " ABC" << "Start.\n";
    QTest::newRow("a capital word in a word") << " xyNASAq" << "Start.\n";
    QTest::newRow("capitals inside words") << " McDonald JavaScript" << "Start. McDonald \n";
    QTest::newRow("underscore") << " snake_Case" << "Start.\n";
    QTest::newRow("shifted punctuation") << " Stop! Go? Now:" << "Start. Stop! Go? \n";
    QTest::newRow("quotes and stars") << " say \"hi\" *now*" << "Start. say \"hi\" *\n";
    QTest::newRow("keys that type nothing") << " hel|lo wor|ld|" << "Start. hello \n";
}

// A press of Shift, Caps Lock or a dead key changes no text: it neither
// starts nor ends a typing run. A word typed with capitals and shifted
// signs in it undoes as the word it is.
void EditorKeysTest::shiftKeepsCapitalsInTheirWord()
{
    QFETCH(QString, typed);
    QFETCH(QString, afterUndo);
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Start.\n");
    QVERIFY(view);
    placeCaret(view, 6);
    typeWithShift(view, typed);
    QCOMPARE(view->text(), QStringLiteral("Start.") + QString(typed).remove(QLatin1Char('|')) + QStringLiteral("\n"));
    undo(view);
    QCOMPARE(view->text(), afterUndo);
    while (view->document()->isUndoAvailable())
        undo(view);
    QCOMPARE(view->text(), QStringLiteral("Start.\n"));
}

// Page Down moves the view by a screen and the caret with it, keeping its
// place in the view, to the end of the text; Page Up comes back the same way.
void EditorKeysTest::pageDownAndUpPage()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    // In a paragraph of many lines, where the caret used to stick.
    placeCaret(view, view->text().indexOf(QStringLiteral("word word")) + 3);
    QTRY_VERIFY(caretInView(view));
    QScrollBar *bar = view->verticalScrollBar();
    const int page = view->viewport()->height();
    const qreal pitch = view->layoutManager()->metrics().lineHeight;
    const auto caretTop = [view] { return view->caretRectForPosition(view->textCursor().position()).top(); };
    const int end = view->document()->characterCount() - 1;
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) {
        const bool down = key == Qt::Key_PageDown;
        int pages = 0;
        while (view->textCursor().position() != (down ? end : 0)) {
            const int caret = view->textCursor().position();
            const int value = bar->value();
            const int top = caretTop();
            QTest::keyClick(view, key);
            QTRY_VERIFY(caretInView(view));
            QTRY_VERIFY2(screenIsFresh(view), qPrintable(QStringLiteral("page %1").arg(pages)));
            QVERIFY(down ? view->textCursor().position() > caret : view->textCursor().position() < caret);
            if (std::abs(bar->value() - value) == page)
                QVERIFY2(std::abs(caretTop() - top) < pitch,
                         qPrintable(QStringLiteral("%1 -> %2").arg(top).arg(caretTop())));
            else
                QCOMPARE(bar->value(), down ? bar->maximum() : bar->minimum());
            QVERIFY(++pages < 500);
        }
        QVERIFY2(pages > 20, qPrintable(QString::number(pages)));
        QCOMPARE(bar->value(), down ? bar->maximum() : bar->minimum());
    }

    // Up from the end of a text just opened, through lines whose heights
    // were only estimated: each page brings the lines above the view into
    // it, and the line that was at its top goes to its bottom edge.
    Editor fresh(Editor::Window::withMenus);
    view = openForEditing(fresh, longDocument().toUtf8());
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(caretInView(view));
    for (int i = 0; i < 6; ++i) {
        const int top = int(view->documentVisibleRange().location);
        QTest::keyClick(view, Qt::Key_PageUp);
        QTRY_VERIFY(caretInView(view));
        const int moved = view->caretRectForPosition(top).top();
        QVERIFY2(std::abs(moved - page) < pitch, qPrintable(QStringLiteral("page %1: to %2").arg(i).arg(moved)));
    }
}

// A selection grown past the edge of the view, by the keys or by a drag of
// the mouse, takes the view along: its moving end, where the next key
// acts, stays on screen, and the view does not jump back to where the
// selection started.
void EditorKeysTest::theViewFollowsTheMovingEnd()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    QWindow *window = view->window()->windowHandle();
    QWidget *port = view->viewport();
    QScrollBar *bar = view->verticalScrollBar();
    const int line = int(std::lround(view->layoutManager()->metrics().lineHeight));
    // Once the caret's own scrolling is over (posted, then animated).
    const auto settled = [view] {
        QCoreApplication::processEvents();
        const auto *animation = view->findChild<QVariantAnimation *>();
        return !animation || animation->state() != QAbstractAnimation::Running;
    };
    const auto movingEndShown = [view, port] {
        return port->rect().contains(view->caretRectForPosition(view->textCursor().position()));
    };
    showInTheMiddle(view, view->text().indexOf(QStringLiteral("## Section 3")));
    const int anchor = view->textCursor().position();

    const int top = bar->value();
    for (int i = 1; i <= 40; ++i) {
        QTest::keyClick(window, Qt::Key_Down, Qt::ShiftModifier);
        QTRY_VERIFY(settled());
        QVERIFY2(movingEndShown(), qPrintable(QStringLiteral("Shift+Down %1").arg(i)));
    }
    QTest::keyClick(window, Qt::Key_Right, Qt::ShiftModifier);
    QTRY_VERIFY(settled());
    QVERIFY(movingEndShown());
    QCOMPARE(view->textCursor().anchor(), anchor);
    QVERIFY2(bar->value() > top + port->height() / 2, qPrintable(QString::number(bar->value() - top)));

    for (int i = 1; i <= 3; ++i) {
        const int before = bar->value();
        QTest::keyClick(window, Qt::Key_PageDown, Qt::ShiftModifier);
        QTRY_VERIFY(settled());
        QVERIFY2(movingEndShown(), qPrintable(QStringLiteral("Shift+Page Down %1").arg(i)));
        QVERIFY(bar->value() > before);
    }
    QCOMPARE(view->textCursor().anchor(), anchor);

    // A drag from the middle of the view to below it scrolls while the
    // button is held; let go, the view stays at the drag's end.
    const QPoint from(port->width() / 2, port->height() / 2);
    const QPoint below(port->width() / 2, port->height() + 2 * line);
    QTest::mouseClick(port, Qt::LeftButton, {}, from);
    QTRY_VERIFY(settled());
    const int pressed = bar->value();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QCursor::setPos(port->mapToGlobal(below));
    QTest::mouseMove(port, below);
    QTRY_VERIFY(bar->value() > pressed + 3 * port->height());
    QTest::mouseRelease(port, Qt::LeftButton, {}, below);
    const int released = bar->value();
    QTRY_VERIFY(settled());
    QVERIFY(view->textCursor().hasSelection());
    QVERIFY2(bar->value() >= released, qPrintable(QStringLiteral("%1 -> %2").arg(released).arg(bar->value())));
    QVERIFY(movingEndShown());
}

// Down goes to the next laid-out line, at the same place in it, in
// wrapped paragraphs too; Up comes back.
void EditorKeysTest::downMovesLineByLine()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    const int start = int(view->text().indexOf(QStringLiteral("## Section 2")));
    placeCaret(view, start + 3);
    const qreal pitch = view->layoutManager()->metrics().lineHeight;
    QList<int> positions{view->textCursor().position()};
    for (int i = 0; i < 8; ++i) {
        const QRect before = view->caretRectForPosition(view->textCursor().position());
        QTest::keyClick(view, Qt::Key_Down);
        const QRect after = view->caretRectForPosition(view->textCursor().position());
        QVERIFY2(view->textCursor().position() > positions.last(), qPrintable(QString::number(i)));
        // One line further down (the empty line after a paragraph, or its
        // next wrapped line), or the line after the view scrolled.
        QVERIFY2(after.top() - before.top() <= 2 * pitch + 1, qPrintable(QString::number(after.top() - before.top())));
        positions << view->textCursor().position();
    }
    for (int i = 7; i >= 0; --i) {
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(view->textCursor().position(), positions.at(i));
    }
}

// A caret on a line the bottom edge cuts through is repainted once, not
// again and again.
void EditorKeysTest::caretCutOffByTheEdgeRepaintsOnce()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    placeCaret(view, 0);
    QTRY_VERIFY(caretInView(view));
    // The line whose box the bottom edge cuts in half.
    const QWidget *port = view->viewport();
    const int position = view->cursorForPosition(QPoint(port->width() / 2, port->height() - 2)).position();
    // Put there by a click, which scrolls nothing; then the view scrolled
    // by hand so that the edge cuts the caret's box in half.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(port->width() / 2, port->height() - 2));
    QCOMPARE(view->textCursor().position(), position);
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->value() + view->caretRectForPosition(position).center().y() - port->height());
    QVERIFY(view->caretRectForPosition(position).bottom() > port->height());
    QVERIFY(view->caretRectForPosition(position).top() < port->height());

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    view->viewport()->installEventFilter(&counter);
    // As the caret's repaint asks: a rectangle that cuts through its box.
    view->viewport()->update(view->caretRectForPosition(position).adjusted(0, 4, 0, 0));
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    view->viewport()->removeEventFilter(&counter);
    QVERIFY2(counter.paints >= 1 && counter.paints <= 3, qPrintable(QString::number(counter.paints)));
}

// The caret and the selection are a line box tall: wherever they were,
// the screen is as a fresh paint draws it.
void EditorKeysTest::movingCaretLeavesNothingBehind()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    placeCaret(view, view->text().indexOf(QStringLiteral("word word")) + 3);
    QTRY_VERIFY(screenIsFresh(view));
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_Right, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_End, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_Up, Qt::ShiftModifier},
        {Qt::Key_Left, {}},
        {Qt::Key_Home, {}},
    };
    for (const auto &[key, modifiers] : keys) {
        QTest::keyClick(view, key, modifiers);
        QTRY_VERIFY2(screenIsFresh(view), qPrintable(QStringLiteral("after key %1").arg(key, 0, 16)));
    }
}

// The sample document as a user met it: scrolled, the caret moved with End
// and Right onto an empty line, text typed there. Every block keeps a line
// box of its own, where laying the text out afresh puts it, and the screen
// shows exactly that.
void EditorKeysTest::everyLineKeepsItsHeight()
{
    QFile sample(QStringLiteral(":/Markdown Basics.md"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    for (const QByteArray &bytes : {sample.readAll(), longDocument().toUtf8()}) {
        Editor editor(Editor::Window::withMenus);
        TextView *view = openForEditing(editor, bytes);
        QVERIFY(view);
        QTRY_VERIFY(screenIsFresh(view));
        // Scrolled down by the wheel's steps, as the user reads.
        QScrollBar *bar = view->verticalScrollBar();
        for (int step = 0; step < 12; ++step) {
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            QTRY_VERIFY2(screenIsFresh(view), qPrintable(QStringLiteral("scrolled %1").arg(step)));
        }
        // The empty line after the first paragraph of more than one line:
        // a click on its last character, End, Right, and typing.
        QTextBlock paragraph = view->document()->begin();
        while (paragraph.isValid() && (paragraph.length() < 120 || paragraph.next().length() != 1))
            paragraph = paragraph.next();
        QVERIFY(paragraph.isValid());
        const int last = paragraph.position() + paragraph.length() - 2;
        showInTheMiddle(view, last);
        const QPoint onLast = view->caretRectForPosition(last).center() - QPoint(4, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLast);
        QTest::keyClick(view, Qt::Key_End);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->textCursor().position(), last + 2);
        QTest::keyClicks(view, QStringLiteral("typed here"));
        QTRY_VERIFY(screenIsFresh(view));
        const QRect typed = view->caretRectForPosition(last + 2);
        const QRect above = view->caretRectForPosition(last);
        QVERIFY2(typed.top() >= above.bottom() - 1,
                 qPrintable(QStringLiteral("%1 over %2").arg(typed.top()).arg(above.bottom())));
        QVERIFY2(overlapsIn(view).isEmpty(), qPrintable(overlapsIn(view)));
        const QList<qreal> tops = blockTops(view);
        QCOMPARE(tops, referenceTops(view));
    }
}

void EditorKeysTest::theTextHasTheKeyboardAfterTheSettings_data()
{
    QTest::addColumn<bool>("typewriter");
    QTest::newRow("normal") << false;
    QTest::newRow("typewriter mode") << true;
}

// The settings opened from the editor's Options button and closed with
// Done, four times over: each time the text has the keyboard back, the
// arrow keys move its caret and the caret is drawn.
void EditorKeysTest::theTextHasTheKeyboardAfterTheSettings()
{
    QFETCH(bool, typewriter);
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    if (typewriter)
        MarkdownEditingCommands::toggleTypewriterMode();
    QCOMPARE(view->isTypewriterModeEnabled(), typewriter);
    placeCaret(view, view->text().indexOf(QStringLiteral("## Section 2")));
    QTRY_VERIFY(caretInView(view));
    auto *options = editor.view->titleBar()->findChild<QToolButton *>(QStringLiteral("optionsButton"));
    QVERIFY(options);

    for (int attempt = 1; attempt <= 4; ++attempt) {
        QTest::mouseClick(options, Qt::LeftButton);
        QPointer<SettingsWindow> settings = SettingsWindow::current();
        QVERIFY(settings && settings->isVisible());
        QVERIFY(!view->hasFocus());
        QTest::mouseClick(settings->doneButton(), Qt::LeftButton);
        QTRY_VERIFY(!settings);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        const int caret = view->textCursor().position();
        QTest::keyClick(view->window()->windowHandle(), Qt::Key_Down);
        QVERIFY2(view->textCursor().position() > caret, qPrintable(QStringLiteral("try %1").arg(attempt)));
        QTRY_VERIFY2(caretInView(view) && caretDrawn(view), qPrintable(QStringLiteral("try %1").arg(attempt)));
    }
}

// The main menu opened as a user opens it: by a click, by sliding from one
// open menu to the next, and by a click after Escape closed a menu. Each time the commands of the text being edited are
// enabled, as they are for a menu opened straight from the text.
void EditorKeysTest::menusKeepTheirCommandsHoweverOpened()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Start.\n");
    QVERIFY(view);
    QTest::keyClicks(view, QStringLiteral(" typed"));
    // A letter selected: something to cut and copy.
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QWindow *window = editor.mainWindow->windowHandle();
    QMenuBar *bar = editor.mainWindow->menuBar();
    const auto menuTitled = [bar](const QString &title) -> QAction * {
        for (QAction *action : bar->actions())
            if (action->text().remove(QLatin1Char('&')) == title)
                return action;
        return nullptr;
    };
    QAction *file = menuTitled(QStringLiteral("File"));
    QAction *edit = menuTitled(QStringLiteral("Edit"));
    QAction *format = menuTitled(QStringLiteral("Format"));
    QVERIFY(file && edit && format);
    const auto at = [bar, window](QAction *menu) {
        return window->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(menu).center()));
    };
    // The titled commands of the menu open now that are disabled.
    const auto disabledIn = [](QAction *menu, const QStringList &titles) {
        QStringList disabled;
        if (!menu->menu()->isVisible())
            return QStringList{QStringLiteral("(not open)")};
        for (QAction *action : menu->menu()->actions())
            if (titles.contains(action->text()) && !action->isEnabled())
                disabled << action->text();
        return disabled;
    };
    const QStringList editing = {QStringLiteral("Undo"),         QStringLiteral("Cut"),
                                 QStringLiteral("Copy"),         QStringLiteral("Paste"),
                                 QStringLiteral("Select All"),   QStringLiteral("Find..."),
                                 QStringLiteral("Go to...")};
    const QStringList formatting = {QStringLiteral("Heading"), QStringLiteral("List")};

    // File by a click, then Edit and Format by sliding.
    QTest::mouseClick(window, Qt::LeftButton, {}, at(file));
    QTRY_VERIFY(file->menu()->isVisible());
    QTest::mouseMove(window, at(edit));
    QTRY_VERIFY(edit->menu()->isVisible());
    QCOMPARE(disabledIn(edit, editing), QStringList());
    QTest::mouseMove(window, at(format));
    QTRY_VERIFY(format->menu()->isVisible());
    QCOMPARE(disabledIn(format, formatting), QStringList());

    // Escape closes the menus; a click opens Edit.
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!format->menu()->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, at(edit));
    QTRY_VERIFY(edit->menu()->isVisible());
    QCOMPARE(disabledIn(edit, editing), QStringList());

    // A click on Undo there undoes the typing, and the text keeps the
    // keyboard.
    QMenu *editMenu = edit->menu();
    QAction *undo = nullptr;
    for (QAction *action : editMenu->actions())
        if (action->text() == QLatin1String("Undo"))
            undo = action;
    QVERIFY(undo);
    QTest::mouseClick(editMenu->windowHandle(), Qt::LeftButton, {}, editMenu->actionGeometry(undo).center());
    QTRY_VERIFY(!editMenu->isVisible());
    QCOMPARE(view->text(), QStringLiteral("Start.\n"));
    QTRY_COMPARE(QApplication::focusWidget(), view);
}

void EditorKeysTest::theTextHasTheKeyboardAfterAMenu_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("closing");
    for (const QString &menu : {QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Format")})
        for (const QString &closing : {QStringLiteral("Escape"), QStringLiteral("click on its title")})
            QTest::addRow("%s, %s", qPrintable(menu), qPrintable(closing)) << menu << closing;
    QTest::newRow("by Alt+F, Escape") << QStringLiteral("File by key") << QStringLiteral("Escape");
}

// A menu of the menu bar opened and closed without a choice: the text has
// the keyboard back at once, its caret drawn, and the next keys type.
void EditorKeysTest::theTextHasTheKeyboardAfterAMenu()
{
    QFETCH(QString, menu);
    QFETCH(QString, closing);
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Start.\n");
    QVERIFY(view);
    placeCaret(view, 5);
    QTRY_VERIFY(caretDrawn(view));
    QWindow *window = editor.mainWindow->windowHandle();
    QMenuBar *bar = editor.mainWindow->menuBar();
    QAction *title = nullptr;
    for (QAction *action : bar->actions())
        if (menu.startsWith(action->text().remove(QLatin1Char('&'))))
            title = action;
    QVERIFY(title);
    const QPoint at = window->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(title).center()));

    for (int round = 1; round <= 2; ++round) {
        if (menu.endsWith(QLatin1String("by key")))
            QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        else
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(title->menu()->isVisible());
        if (closing == QLatin1String("Escape")) {
            QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(title->menu()->windowHandle(), Qt::LeftButton, {},
                              title->menu()->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(title).center())));
        }
        QTRY_VERIFY(!title->menu()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTRY_VERIFY2(caretDrawn(view), qPrintable(QStringLiteral("round %1").arg(round)));
        QTest::keyClick(window, 'a');
        QTest::keyClick(window, 'b');
        QCOMPARE(view->text(), round == 1 ? QStringLiteral("Startab.\n") : QStringLiteral("Startabab.\n"));
    }
}

// A paragraph of a few hundred thousand characters, laid out in pieces:
// whatever the keys and clicks do there, the screen shows one caret, where
// a fresh paint puts it, and the caret blinks as it does in any paragraph.
void EditorKeysTest::oneBlinkingCaretInALongParagraph()
{
    QString text = QStringLiteral("# A long line\n\n");
    for (int word = 0; word < 40000; ++word)
        text += QStringLiteral("word%1 ").arg(word % 10);
    text += QStringLiteral("\n\nAfter.\n");
    // The caret steady first (the test's platform has no blink), so that a
    // slow grab of the screen never meets it in its hidden half.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto blinkBack = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, text.toUtf8());
    QVERIFY(view);
    QVERIFY(view->layoutManager()->hasLongBlocks());
    placeCaret(view, text.indexOf(QStringLiteral("word3")) + 2);
    const QRgb caretColour = ThemeManager::currentStyle()->cursor_color.rgb();
    // The columns of the view that show the caret's colour.
    const auto caretColumns = [view, caretColour] {
        const QImage shown = shownPixels(view);
        int columns = 0;
        for (int x = 0; x < shown.width(); ++x) {
            int run = 0;
            for (int y = 0; y < shown.height() && run < 8; ++y)
                run = shown.pixel(x, y) == caretColour ? run + 1 : 0;
            columns += run >= 8 ? 1 : 0;
        }
        return columns;
    };
    const auto oneCaret = [&] {
        QCoreApplication::processEvents();
        const int columns = caretColumns();
        return columns >= 1 && columns <= 3 && screenIsFresh(view);
    };
    QTRY_VERIFY(oneCaret());
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_End, {}}, {Qt::Key_Return, {}}, {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Tab, {}}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Left, {}},
    };
    QWindow *window = view->window()->windowHandle();
    for (const auto &[key, modifiers] : keys) {
        QTest::keyClick(window, key, modifiers);
        QTRY_VERIFY2(oneCaret(), qPrintable(QStringLiteral("after key %1").arg(key, 0, 16)));
    }
    // A click elsewhere in the paragraph.
    const QRect caret = view->caretRectForPosition(view->textCursor().position());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() / 3, caret.center().y() + 3 * caret.height()));
    QTRY_VERIFY(view->textCursor().position() != text.indexOf(QStringLiteral("word3")) + 2);
    QTRY_VERIFY(oneCaret());
    // With a desktop's blink, a moved caret blinks: shown, then not, then
    // shown again.
    QApplication::setCursorFlashTime(1000);
    QTest::keyClick(window, Qt::Key_Right);
    QTRY_VERIFY(caretColumns() == 0);
    QTRY_VERIFY(caretColumns() > 0);
}

// The settings by the keyboard alone: each Tab stop shows that it has the
// keyboard (the list around the rows takes none), the theme rows move by
// the arrows, and Escape gives the text the keyboard back, caret drawn.
void EditorKeysTest::theSettingsShowWhereTheKeyboardIs()
{
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    QPointer<SettingsWindow> settings = openSettingsByOptions(editor);
    QVERIFY(settings);
    QWindow *window = settings->windowHandle();
    // Each stop from the first row on round to the Done button looks
    // otherwise with the keyboard than without it.
    QSet<QWidget *> seen;
    for (int stop = 0; stop < 30 && !seen.contains(settings->doneButton()); ++stop) {
        QTest::keyClick(window, Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && settings->isAncestorOf(focus));
        QVERIFY2(!qobject_cast<QAbstractScrollArea *>(focus), focus->metaObject()->className());
        QCoreApplication::processEvents();
        const QImage with = focus->grab().toImage();
        focus->clearFocus();
        QCoreApplication::processEvents();
        const QImage without = focus->grab().toImage();
        QVERIFY2(with != without, qPrintable(QStringLiteral("stop %1: %2 %3")
                                                 .arg(stop)
                                                 .arg(QString::fromLatin1(focus->metaObject()->className()),
                                                      focus->objectName())));
        focus->setFocus(Qt::TabFocusReason);
        seen << focus;
    }
    QVERIFY(seen.contains(settings->doneButton()));

    // The theme rows move by the arrows.
    emit settings->editorRoot()->themeRow()->activated();
    auto *themes = qobject_cast<ThemeTableViewController *>(settings->topViewController());
    QVERIFY(themes);
    themes->rows()[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), themes->rows()[2]);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), themes->rows()[0]);

    // Escape: the text has the keyboard, its caret drawn before any key.
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!settings);
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QWindow *editorWindow = view->window()->windowHandle();
    QTRY_COMPARE(QGuiApplication::focusWindow(), editorWindow);
    QTRY_VERIFY(caretInView(view) && caretDrawn(view));
    const int caret = view->textCursor().position();
    QTest::keyClick(editorWindow, Qt::Key_Down);
    QVERIFY(view->textCursor().position() > caret);
}

// The search bar with its replace row, gone round by Tab: each stop is
// ringed while it has the keyboard, the fields as the buttons.
void EditorKeysTest::theSearchBarShowsWhereTheKeyboardIs_data()
{
    QTest::addColumn<int>("theme");
    for (int theme = 0; theme < 5; ++theme)
        QTest::addRow("theme %d", theme) << theme;
}

void EditorKeysTest::theSearchBarShowsWhereTheKeyboardIs()
{
    QFETCH(int, theme);
    Editor editor(Editor::Window::withMenus);
    UserDefaults::standard().setInteger(QLatin1String(theme_pref_key), theme);
    Preferences::setSearchUsesReplace(true);
    Preferences::setSearchString(QStringLiteral("river"));
    Preferences::setReplaceString(QString());
    TextView *view = openForEditing(editor, "A river and a river.\n");
    QVERIFY(view);
    QWindow *window = editor.mainWindow->windowHandle();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    TextSearchController *bar = editor.view->textSearchController();
    QVERIFY(bar);
    QTRY_COMPARE(QApplication::focusWidget(), bar->searchField());
    // Matches, so that Replace and Replace All take the keyboard.
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QTRY_VERIFY(bar->replaceButton()->isEnabled());
    TextSearchView *search = bar->view();
    const QList<QWidget *> stops = search->keyboardStops();
    QVERIFY(stops.contains(search->replaceField()) && stops.contains(search->replaceAllButton()));
    // What the bar shows around the stop.
    const auto shownAround = [search](QWidget *stop) {
        QCoreApplication::processEvents();
        const QRect area = QRect(stop->mapTo(search, QPoint()), stop->size()).adjusted(-3, -3, 3, 3);
        return search->grab(area & search->rect()).toImage();
    };
    QStringList unmarked;
    for (int stop = 0; stop < stops.size(); ++stop) {
        QTest::keyClick(window, Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus, stops[(stop + 1) % stops.size()]);
        if (focus == static_cast<QWidget *>(search->optionsButton()))
            takeScreenshot(QStringLiteral("search-bar-options-button-theme-%1").arg(theme));
        const QImage with = shownAround(focus);
        // And as it looks once the keyboard is at another stop (in the
        // text it would close the bar).
        stops[focus == stops[0] ? 1 : 0]->setFocus(Qt::TabFocusReason);
        const QImage without = shownAround(focus);
        if (const QString unclear = unclearFocusMark(with, without); !unclear.isEmpty())
            unmarked << focus->objectName() + QStringLiteral(": ") + unclear;
        focus->setFocus(Qt::TabFocusReason);
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(QLatin1String("; "))));
}

void EditorKeysTest::theSearchBarKeepsTheSelectionInSight_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("find") << false;
    QTest::newRow("find and replace") << true;
}

// Ctrl+F with the selection on the last line in view: the view makes room
// for the search bar below it and keeps the selection in sight, whole, above
// the bar.
void EditorKeysTest::theSearchBarKeepsTheSelectionInSight()
{
    QFETCH(bool, replacing);
    Editor editor(Editor::Window::withMenus);
    Preferences::setSearchUsesReplace(replacing);
    // Nothing to look for: the bar moves to no match.
    Preferences::setSearchString(QString());
    QString text;
    for (int line = 1; line <= 120; ++line)
        text += QStringLiteral("Line %1 of the text.\n").arg(line);
    TextView *view = openForEditing(editor, text.toUtf8());
    QVERIFY(view);
    QVERIFY(settle());
    // The last line wholly in view, its word "text" selected.
    const int shown = view->viewport()->height();
    qsizetype end = view->documentVisibleRange().end();
    while (end > 0) {
        const QRect caret = view->caretRectForPosition(int(end));
        if (!caret.isNull() && caret.top() >= 0 && caret.bottom() < shown)
            break;
        --end;
    }
    const qsizetype lineStart = view->text().lastIndexOf(QLatin1Char('\n'), end - 1) + 1;
    const qsizetype word = view->text().indexOf(QStringLiteral("text"), lineStart);
    QVERIFY(word > 0);
    placeCaret(view, word, word + 4);
    QVERIFY(settle());
    const QRect before = view->caretRectForPosition(int(word + 4));
    QVERIFY2(before.bottom() < shown && before.bottom() > shown - 3 * before.height(), "not on the last line in view");
    const int scrolled = view->verticalScrollBar()->value();

    QWindow *window = editor.mainWindow->windowHandle();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    TextSearchController *bar = editor.view->textSearchController();
    QVERIFY(bar);
    QTRY_COMPARE(QApplication::focusWidget(), bar->searchField());
    QTRY_VERIFY(view->viewport()->height() < shown);
    QVERIFY(settle());
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("text"));
    QVERIFY(view->verticalScrollBar()->value() > scrolled);
    // Wholly in the view, and above the bar in the window.
    const QRect caret = view->caretRectForPosition(int(word + 4));
    QVERIFY(view->viewport()->rect().contains(caret));
    const QRect start = view->caretRectForPosition(int(word));
    QVERIFY(view->viewport()->rect().contains(start));
    const int barTop = bar->view()->mapTo(editor.mainWindow.get(), QPoint()).y();
    QVERIFY(view->viewport()->mapTo(editor.mainWindow.get(), caret.bottomLeft()).y() < barTop);
    takeScreenshot(QStringLiteral("search-bar-keeps-the-selection-") + QLatin1String(QTest::currentDataTag()));
}

// The Edit menu offers what the text allows, as the symbol bar's keys do:
// Undo with a step to undo, Redo with one to redo, Cut and Copy with a
// selection. Opened by the keys, each time anew.
void EditorKeysTest::theEditMenuShowsWhatTheTextAllows()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Start.\n");
    QVERIFY(view);
    placeCaret(view, 6);
    QWindow *window = editor.mainWindow->windowHandle();
    QMenu *edit = nullptr;
    for (QAction *action : editor.mainWindow->menuBar()->actions())
        if (action->text().remove(QLatin1Char('&')) == QLatin1String("Edit"))
            edit = action->menu();
    QVERIFY(edit);
    // The titles of the commands that the menu, opened by Alt+E, offers.
    const auto offered = [&](const char *shot) {
        QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
        if (!QTest::qWaitFor([edit] { return edit->isVisible(); }))
            return QStringList{QStringLiteral("(not open)")};
        QStringList titles;
        for (QAction *action : edit->actions())
            if (action->isEnabled()
                && QStringList{QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Cut"),
                               QStringLiteral("Copy"), QStringLiteral("Paste")}
                       .contains(action->text()))
                titles << action->text();
        if (shot) {
            settle();
            takeScreenshot(QLatin1String(shot));
        }
        QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
        if (!QTest::qWaitFor([edit] { return !edit->isVisible(); })
            || !QTest::qWaitFor([view] { return QApplication::focusWidget() == view; }))
            titles << QStringLiteral("(the text has not the keyboard back)");
        return titles;
    };
    SmallAccessoryInputView *symbols = editor.view->accessoryView();
    const auto symbolBar = [symbols] {
        return QList<bool>{symbols->undoButton()->isEnabled(), symbols->redoButton()->isEnabled()};
    };

    QCOMPARE(offered("edit-menu-nothing-to-undo"), QStringList{QStringLiteral("Paste")});
    QCOMPARE(symbolBar(), (QList<bool>{false, false}));
    QTest::keyClick(window, Qt::Key_A);
    QCOMPARE(view->text(), QStringLiteral("Start.a\n"));
    QCOMPARE(offered(nullptr), (QStringList{QStringLiteral("Undo"), QStringLiteral("Paste")}));
    QTest::keyClick(window, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(offered(nullptr),
             (QStringList{QStringLiteral("Undo"), QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste")}));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(view->text(), QStringLiteral("Start.\n"));
    QCOMPARE(offered(nullptr), (QStringList{QStringLiteral("Redo"), QStringLiteral("Paste")}));
    QCOMPARE(symbolBar(), (QList<bool>{false, true}));
}

// The settings' switches by the keyboard, the Editor/Preview switch as the
// indentation's: Left picks the segment before the one with the keyboard,
// Right the one after it; Space and Return pick it, and leave it picked
// when it is already (they press it, as a click does). The keyboard goes
// with the pick. Up, Down, Home and End pick nothing (in a list they go to
// another row).
void EditorKeysTest::theSettingsSwitchesAnswerSpaceAndTheArrows()
{
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    QVERIFY(openForEditing(editor, "Text.\n"));
    QPointer<SettingsWindow> settings = openSettingsByOptions(editor);
    QVERIFY(settings);
    QWindow *window = settings->windowHandle();
    // On the segment, the key; the segment picked then, and the one with
    // the keyboard.
    const struct {
        int on;
        Qt::Key key;
        int picked;
        int focus;
    } presses[] = {
        {0, Qt::Key_Right, 1, 1},  {1, Qt::Key_Left, 0, 0},   {0, Qt::Key_Right, 1, 1},  {1, Qt::Key_Left, 0, 0},
        {1, Qt::Key_Space, 1, 1},  {1, Qt::Key_Space, 1, 1},  {0, Qt::Key_Space, 0, 0},  {0, Qt::Key_Space, 0, 0},
        {1, Qt::Key_Return, 1, 1}, {1, Qt::Key_Return, 1, 1}, {0, Qt::Key_Return, 0, 0}, {0, Qt::Key_Right, 1, 1},
        {1, Qt::Key_Right, 1, 1},  {0, Qt::Key_Left, 1, 0},   {1, Qt::Key_Left, 0, 0},
    };
    const auto check = [&](SegmentedControl *control, const char *name) {
        QCOMPARE(control->selectedSegmentIndex(), 0);
        for (const auto &press : presses) {
            control->button(press.on)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window, press.key);
            const QByteArray what = QByteArray(name) + ", on " + QByteArray::number(press.on) + ": "
                + QKeySequence(press.key).toString().toUtf8();
            QVERIFY2(control->selectedSegmentIndex() == press.picked, what);
            QVERIFY2(QApplication::focusWidget() == control->button(press.focus), what);
        }
    };
    SegmentedControl *root = settings->rootSwitch();
    check(root, "Editor/Preview");
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End}) {
        root->button(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window, key);
        QCOMPARE(root->selectedSegmentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), root->button(0));
    }
    QCOMPARE(settings->root(), SettingsWindow::Root::editor);
    QTest::keyClick(window, Qt::Key_Right);
    QCOMPARE(settings->root(), SettingsWindow::Root::preview);
    QTest::keyClick(window, Qt::Key_Left);
    // Reached backwards from the page, as a writer reaches it, the switch
    // stops on the page shown, and Right goes on to the other one.
    QCOMPARE(settings->root(), SettingsWindow::Root::editor);
    for (int on = 0; on < 8 && root->isAncestorOf(QApplication::focusWidget()); ++on)
        QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(!root->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(window, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), root->button(0));
    QTest::keyClick(window, Qt::Key_Backtab);
    QVERIFY(!root->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), root->button(0));
    QTest::keyClick(window, Qt::Key_Right);
    QCOMPARE(settings->root(), SettingsWindow::Root::preview);
    QCOMPARE(QApplication::focusWidget(), root->button(1));
    QTest::keyClick(window, Qt::Key_Left);
    QCOMPARE(settings->root(), SettingsWindow::Root::editor);

    auto *structure = new StructureSettingsViewController;
    settings->pushViewController(structure);
    check(structure->indentOptionSegmentedControl(), "Indent With");
    check(structure->tabKeyOptionSegmentedControl(), "Tab Key");
    QCOMPARE(Preferences::indentByTabKey(), false);
    settings->close();
}

namespace {

// A page of the settings, as the steps from its root's first page open it.
struct SettingsPage {
    const char *name;
    SettingsWindow::Root root;
    std::function<void(SettingsWindow &)> steps;
};

template <typename Page, typename Destination> void openFrom(SettingsWindow &window, Destination destination)
{
    if (auto *page = qobject_cast<Page *>(window.topViewController()))
        emit page->destinationRequested(destination);
}

QList<SettingsPage> everySettingsPage()
{
    using Editor = SettingsViewController::Destination;
    using Preview = PreviewOptionsViewController::Destination;
    using Typography = TypographyViewController::Destination;
    using Advanced = AdvancedOptionsViewController::Destination;
    const auto editorPage = [](Editor destination) {
        return [destination](SettingsWindow &window) { openFrom<SettingsViewController>(window, destination); };
    };
    const auto previewPage = [](Preview destination) {
        return [destination](SettingsWindow &window) { openFrom<PreviewOptionsViewController>(window, destination); };
    };
    const auto twoSteps = [](Editor first, auto second) {
        return [first, second](SettingsWindow &window) {
            openFrom<SettingsViewController>(window, first);
            if constexpr (std::is_same_v<decltype(second), Typography>)
                openFrom<TypographyViewController>(window, second);
            else
                openFrom<AdvancedOptionsViewController>(window, second);
        };
    };
    return {
        {"Editor", SettingsWindow::Root::editor, {}},
        {"Font", SettingsWindow::Root::editor, editorPage(Editor::typography)},
        {"Text Font", SettingsWindow::Root::editor, twoSteps(Editor::typography, Typography::textFont)},
        {"Code Font", SettingsWindow::Root::editor, twoSteps(Editor::typography, Typography::codeFont)},
        {"Theme", SettingsWindow::Root::editor, editorPage(Editor::theme)},
        {"Text Layout", SettingsWindow::Root::editor, editorPage(Editor::layout)},
        {"Indentation and Typing", SettingsWindow::Root::editor, editorPage(Editor::advanced)},
        {"Indentation", SettingsWindow::Root::editor, twoSteps(Editor::advanced, Advanced::structure)},
        {"Typing", SettingsWindow::Root::editor, twoSteps(Editor::advanced, Advanced::editing)},
        {"Help", SettingsWindow::Root::editor, editorPage(Editor::help)},
        {"Preview", SettingsWindow::Root::preview, {}},
        {"Preview Font", SettingsWindow::Root::preview, previewPage(Preview::font)},
        {"Preview Layout", SettingsWindow::Root::preview, previewPage(Preview::layout)},
        {"Preview Theme", SettingsWindow::Root::preview, previewPage(Preview::theme)},
        {"Plug-ins", SettingsWindow::Root::preview, previewPage(Preview::plugins)},
    };
}

// The stops of a page's lists as the page reads, row by row: the rows that
// can be chosen or read and each row's controls (of a switch of segments,
// the segment picked).
QList<QWidget *> listStopsOf(SettingsAppearanceViewController *page)
{
    QList<QWidget *> stops;
    for (SettingsSection *section : page->sections()) {
        if (!section->isVisible())
            continue;
        for (SettingsRow *row : section->visibleRows()) {
            if ((row->isSelectable() || row->isReadable()) && row->isEnabled())
                stops << row;
            for (QWidget *control : row->controls()) {
                if (!control->isEnabled())
                    continue;
                if (auto *segments = qobject_cast<SegmentedControl *>(control))
                    stops << segments->button(std::max(segments->selectedSegmentIndex(), 0));
                else if (control->focusPolicy() & Qt::TabFocus)
                    stops << control;
            }
        }
    }
    return stops;
}

// Shows the page as the steps from its root reach it; none when it is not
// on screen then.
SettingsAppearanceViewController *showSettingsPage(SettingsWindow &settings, const SettingsPage &page)
{
    settings.setRoot(page.root);
    if (page.steps)
        page.steps(settings);
    SettingsAppearanceViewController *shown = settings.topViewController();
    return shown && shown->isVisible() ? shown : nullptr;
}

// Where Left and Right change the value: a stepper, a slider, a switch of
// segments (a switch of a row is tried on its own).
bool steppedByLeftAndRight(const QWidget *stop)
{
    return qobject_cast<const QAbstractSpinBox *>(stop) || qobject_cast<const SegmentedSlider *>(stop)
        || qobject_cast<const SegmentedControl *>(stop->parentWidget());
}

// The keys whose values differ between two states of the settings store.
QByteArray changedSettings(const QVariantMap &before, const QVariantMap &after)
{
    QStringList keys;
    for (const QString &key : before.keys() + after.keys())
        if (before.value(key) != after.value(key) && !keys.contains(key))
            keys << key;
    return keys.join(QStringLiteral(", ")).toUtf8();
}

// The row a stop is on.
QWidget *rowOf(QWidget *stop)
{
    for (QWidget *widget = stop; widget; widget = widget->parentWidget())
        if (qobject_cast<SettingsRow *>(widget))
            return widget;
    return stop;
}

bool hasTheKeyboard(const QWidget *stop)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == stop || stop->isAncestorOf(focus));
}

QByteArray nameOf(const QWidget *stop)
{
    if (!stop)
        return "nothing";
    if (const auto *row = qobject_cast<const SettingsRow *>(stop))
        return "row " + row->title().toUtf8();
    for (const QWidget *parent = stop->parentWidget(); parent; parent = parent->parentWidget())
        if (const auto *row = qobject_cast<const SettingsRow *>(parent))
            return QByteArray(stop->metaObject()->className()) + " of " + row->title().toUtf8();
    return stop->metaObject()->className();
}

} // namespace

// Every page of the settings shown and read by the arrow keys, from its
// first stop down to its last and back, as a writer looks through them:
// the settings file is the same, byte for byte, as before the settings
// opened. Nothing is stored that the writer did not change (the preview's
// size shows the editor's while none is set, and stays unset).
void EditorKeysTest::lookingThroughTheSettingsWritesNothing()
{
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    QVERIFY(openForEditing(editor, "Text.\n"));
    UserDefaults &store = UserDefaults::standard();
    QVERIFY(!store.objectForKey(kPreviewFontSizePrefKey).isValid());
    store.synchronize();
    const QByteArray before = fileContents(store.fileName());
    QVERIFY(!before.isEmpty());
    QPointer<SettingsWindow> settings = openSettingsByOptions(editor);
    QVERIFY(settings);
    QWindow *window = settings->windowHandle();
    for (const SettingsPage &page : everySettingsPage()) {
        SettingsAppearanceViewController *shown = showSettingsPage(*settings, page);
        QVERIFY2(shown, page.name);
        const QList<QWidget *> stops = listStopsOf(shown);
        QVERIFY2(!stops.isEmpty(), page.name);
        stops.first()->setFocus(Qt::TabFocusReason);
        for (qsizetype at = 1; at < stops.size(); ++at)
            QTest::keyClick(window, Qt::Key_Down);
        for (qsizetype at = stops.size() - 1; at > 0; --at)
            QTest::keyClick(window, Qt::Key_Up);
        QVERIFY2(hasTheKeyboard(stops.first()), page.name);
        if (QLatin1String(page.name) == QLatin1String("Preview")) {
            auto *preview = qobject_cast<PreviewOptionsViewController *>(shown);
            QVERIFY(preview);
            QCOMPARE(preview->fontSizeStepper()->text(), QStringLiteral("%1px").arg(FontManager::currentFontSize()));
        }
        QVERIFY(settle());
        store.synchronize();
        const QByteArray now = fileContents(store.fileName());
        QVERIFY2(now == before, QByteArray(page.name) + " wrote:\n" + now);
    }
    settings->close();
    QTRY_VERIFY(!settings || !settings->isVisible());
    QVERIFY(settle());
    store.synchronize();
    QCOMPARE(fileContents(store.fileName()), before);
}

// Every page of the settings by the arrow keys: from each stop of its lists
// (a row, a switch, a stepper, a menu, a slider, a segment, a field, a
// button), Down goes to the next stop as the page reads and Up to the one
// before, Home to the first and End to the last, and walking a page down to its last stop and back up to its
// first changes no setting at all. A value changes by Left and Right: each
// switch turns by them as by Space, a stepper, a slider and a switch of
// segments step, the keyboard staying on the row; a menu opens by Return.
// Every stop is ringed while it has the keyboard.
void EditorKeysTest::everySettingsPageAnswersTheArrows()
{
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    // The focus rows under the Typewriter Mode switch shown.
    UserDefaults::standard().setBool(kFocusModeEnabledPreferenceKey, true);
    QVERIFY(openForEditing(editor, "Text.\n"));
    QPointer<SettingsWindow> settings = openSettingsByOptions(editor);
    QVERIFY(settings);
    QWindow *window = settings->windowHandle();
    UserDefaults &store = UserDefaults::standard();
    int switches = 0;
    int stepped = 0;
    int menus = 0;
    for (const SettingsPage &page : everySettingsPage()) {
        SettingsAppearanceViewController *shown = showSettingsPage(*settings, page);
        QVERIFY2(shown, page.name);
        const QList<QWidget *> stops = listStopsOf(shown);
        QVERIFY2(!stops.isEmpty(), page.name);
        if (shown == settings->editorRoot())
            QVERIFY(stops.size() > 1 && nameOf(stops[1]) == "row No Focus");
        // The page opens with the keyboard on the first of them.
        QCOMPARE(shown->firstKeyboardStop(), stops.first());
        // A row that only shows a value is read by the keyboard too.
        for (SettingsRow *row : shown->findChildren<SettingsRow *>())
            if (row->isVisible() && !row->valueText().isEmpty())
                QVERIFY2(std::any_of(stops.begin(), stops.end(), [row](QWidget *stop) { return rowOf(stop) == row; }),
                         QByteArray(page.name) + ": no stop on row " + row->title().toUtf8());
        const QVariantMap settingsBefore = store.dictionaryRepresentation();
        for (qsizetype at = 0; at < stops.size(); ++at) {
            for (const int step : {1, -1}) {
                if (at + step < 0 || at + step >= stops.size())
                    continue;
                stops[at]->setFocus(Qt::TabFocusReason);
                QTest::keyClick(window, step > 0 ? Qt::Key_Down : Qt::Key_Up);
                QVERIFY2(hasTheKeyboard(stops[at + step]),
                         QByteArray(page.name) + ": " + (step > 0 ? "Down" : "Up") + " from " + nameOf(stops[at])
                             + " should reach " + nameOf(stops[at + step]) + ", not "
                             + nameOf(QApplication::focusWidget()));
            }
            // Home and End to the ends of the page's lists (in a text
            // field, to the ends of its text).
            for (const Qt::Key key : {Qt::Key_Home, Qt::Key_End}) {
                if (qobject_cast<QLineEdit *>(stops[at]))
                    continue;
                QWidget *end = key == Qt::Key_Home ? stops.first() : stops.last();
                stops[at]->setFocus(Qt::TabFocusReason);
                QTest::keyClick(window, key);
                QVERIFY2(hasTheKeyboard(end),
                         QByteArray(page.name) + ": " + QKeySequence(key).toString().toUtf8() + " from "
                             + nameOf(stops[at]) + " should reach " + nameOf(end) + ", not "
                             + nameOf(QApplication::focusWidget()));
            }
        }
        takeScreenshot(QStringLiteral("settings-up-") + QLatin1String(page.name));
        // Down from the first stop to the last, and Up from there back to
        // the first, as a writer reading the rows would.
        stops.first()->setFocus(Qt::TabFocusReason);
        for (qsizetype at = 1; at < stops.size(); ++at) {
            QTest::keyClick(window, Qt::Key_Down);
            QVERIFY2(hasTheKeyboard(stops[at]), QByteArray(page.name) + ": Down to " + nameOf(stops[at]));
        }
        for (qsizetype at = stops.size() - 1; at > 0; --at) {
            QTest::keyClick(window, Qt::Key_Up);
            QVERIFY2(hasTheKeyboard(stops[at - 1]), QByteArray(page.name) + ": Up to " + nameOf(stops[at - 1]));
        }
        QVERIFY2(store.dictionaryRepresentation() == settingsBefore,
                 QByteArray(page.name) + ": Up, Down, Home and End changed "
                     + changedSettings(settingsBefore, store.dictionaryRepresentation()));
        // A ring where the keyboard is, at every stop.
        for (QWidget *stop : stops) {
            stop->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QWidget *row = rowOf(stop);
            const QImage with = row->grab().toImage();
            stop->clearFocus();
            QCoreApplication::processEvents();
            QVERIFY2(row->grab().toImage() != with, QByteArray(page.name) + ": no ring on " + nameOf(stop));
        }
        for (QWidget *stop : stops) {
            auto *control = qobject_cast<QCheckBox *>(stop);
            if (!control)
                continue;
            ++switches;
            control->setFocus(Qt::TabFocusReason);
            const bool before = control->isChecked();
            // Left turns it off and Right on, however often; Space turns it
            // over.
            const struct {
                Qt::Key key;
                bool on;
            } presses[] = {{Qt::Key_Left, false},  {Qt::Key_Left, false}, {Qt::Key_Right, true}, {Qt::Key_Right, true},
                           {Qt::Key_Space, false}, {Qt::Key_Space, true}, {Qt::Key_Left, false}};
            for (const auto &press : presses) {
                QTest::keyClick(window, press.key);
                const QByteArray what =
                    QByteArray(page.name) + ", " + nameOf(control) + ": " + QKeySequence(press.key).toString().toUtf8();
                QVERIFY2(control->isChecked() == press.on, what);
                QVERIFY2(QApplication::focusWidget() == control, what);
            }
            QTest::keyClick(window, before ? Qt::Key_Right : Qt::Key_Left);
            QCOMPARE(control->isChecked(), before);
        }
        // Right and then Left: at the end of its range one of them changes
        // nothing, the other one a setting.
        for (QWidget *stop : stops) {
            if (!steppedByLeftAndRight(stop))
                continue;
            ++stepped;
            stop->setFocus(Qt::TabFocusReason);
            bool changed = false;
            for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
                const QVariantMap before = store.dictionaryRepresentation();
                QTest::keyClick(window, key);
                changed = changed || store.dictionaryRepresentation() != before;
                QVERIFY2(hasTheKeyboard(rowOf(stop)), QByteArray(page.name) + ", " + nameOf(stop) + ": "
                                                          + QKeySequence(key).toString().toUtf8() + " left the row");
            }
            QVERIFY2(changed, QByteArray(page.name) + ": Left and Right change nothing on " + nameOf(stop));
        }
        for (QWidget *stop : stops) {
            auto *menu = qobject_cast<QComboBox *>(stop);
            if (!menu)
                continue;
            ++menus;
            menu->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY2(menu->view()->isVisible(), QByteArray(page.name) + ": Return opens no " + nameOf(menu));
            menu->hidePopup();
            QTRY_VERIFY(!menu->view()->isVisible());
        }
        takeScreenshot(QStringLiteral("settings-arrows-") + QLatin1String(page.name));
    }
    QVERIFY(switches >= 5);
    QVERIFY(stepped >= 5);
    QVERIFY(menus >= 3);
    settings->close();
}

namespace {

SettingsRow *rowTitled(SettingsAppearanceViewController *page, const QString &title)
{
    for (SettingsRow *row : page->findChildren<SettingsRow *>())
        if (row->title() == title)
            return row;
    return nullptr;
}

} // namespace

void EditorKeysTest::theSettingsGoBackByTheKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers(Qt::NoModifier);
    QTest::newRow("the keyboard's Back key") << int(Qt::Key_Back) << Qt::KeyboardModifiers(Qt::NoModifier);
}

// Alt+Left, Backspace and the keyboard's Back key go back a page from any
// stop of it (a row, a switch, a switch of segments), the keyboard on the
// row that opened the page; in a text field Backspace deletes a character
// instead.
void EditorKeysTest::theSettingsGoBackByTheKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    QVERIFY(openForEditing(editor, "Text.\n"));
    QPointer<SettingsWindow> settings = openSettingsByOptions(editor);
    QVERIFY(settings);
    QWindow *window = settings->windowHandle();
    const auto press = [&] { QTest::keyClick(window, Qt::Key(key), modifiers); };
    // Opens the page of the row with the keys, and gives the keyboard to
    // the stop of the page opened (none: its first).
    const auto open = [&](const QString &title, std::function<QWidget *()> stop = {}) {
        SettingsRow *row = rowTitled(settings->topViewController(), title);
        QVERIFY2(row, qPrintable(title));
        const qsizetype depth = settings->viewControllers().size();
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY2(settings->viewControllers().size() == depth + 1, qPrintable(title));
        QVERIFY(hasTheKeyboard(settings->topViewController()->firstKeyboardStop()));
        if (stop)
            stop()->setFocus(Qt::TabFocusReason);
    };
    const auto backTo = [&](const QString &title) {
        press();
        SettingsRow *row = rowTitled(settings->topViewController(), title);
        QVERIFY2(row && row->hasKeyboard(), qPrintable("back on " + title + ", not " + nameOf(QApplication::focusWidget())));
    };

    open(QStringLiteral("Indentation and Typing"));
    open(QStringLiteral("Indentation"), [&] {
        return static_cast<StructureSettingsViewController *>(settings->topViewController())
            ->tabKeyOptionSegmentedControl()
            ->button(0);
    });
    backTo(QStringLiteral("Indentation"));
    open(QStringLiteral("Typing"), [&] { return settings->topViewController()->findChild<QCheckBox *>(); });
    backTo(QStringLiteral("Typing"));
    backTo(QStringLiteral("Indentation and Typing"));
    QCOMPARE(settings->viewControllers().size(), 1);
    // On the first page there is nowhere to go back to.
    press();
    QVERIFY(settings->isVisible());
    QVERIFY(rowTitled(settings->topViewController(), QStringLiteral("Indentation and Typing"))->hasKeyboard());

    settings->setRoot(SettingsWindow::Root::preview);
    // Flowcharts on, Down to the field of its first word.
    open(QStringLiteral("Plug-ins"), [&] {
        return rowTitled(settings->topViewController(), QStringLiteral("Flowcharts"))->controls().value(0);
    });
    auto *flowcharts = qobject_cast<QCheckBox *>(QApplication::focusWidget());
    QVERIFY(flowcharts);
    if (!flowcharts->isChecked())
        QTest::keyClick(window, Qt::Key_Space);
    QTest::keyClick(window, Qt::Key_Down);
    auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(field);
    QTest::keyClicks(field, QStringLiteral("ab"));
    const QString typed = field->text();
    if (key == Qt::Key_Backspace) {
        press();
        QCOMPARE(field->text(), typed.chopped(1));
        QCOMPARE(settings->viewControllers().size(), 2);
        // Off the text field, onto the stop above it.
        QTest::keyClick(window, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), flowcharts);
    }
    backTo(QStringLiteral("Plug-ins"));
    settings->close();
}

void EditorKeysTest::theShareMenuIsReachedByTheKeyboard_data()
{
    QTest::addColumn<QString>("item");
    // The window the command opens; none for Copy.
    QTest::addColumn<QString>("opens");
    QTest::newRow("Copy") << QStringLiteral("Copy") << QString();
    QTest::newRow("Convert to PDF") << QStringLiteral("Convert to PDF") << QStringLiteral("plainTextPdfViewer");
    QTest::newRow("Print") << QStringLiteral("Print") << QStringLiteral("printDialog");
}

// What the Share button offers, by the keyboard alone: Alt+F, down to
// Share, Right into it, down to the command, Return. The command does what
// the button's does; closed, what it opened gives the text the keyboard
// back.
void EditorKeysTest::theShareMenuIsReachedByTheKeyboard()
{
    QFETCH(QString, item);
    QFETCH(QString, opens);
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Shared text.\n");
    QVERIFY(view);
    placeCaret(view, 6);
    QApplication::clipboard()->clear();
    QWindow *window = editor.mainWindow->windowHandle();
    // Down the menu open now to the entry, and the keyboard there.
    const auto downTo = [](const QString &title) {
        for (int step = 0; step < 20; ++step) {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return false;
            if (menu->activeAction() && menu->activeAction()->text() == title)
                return true;
            QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
        }
        return false;
    };
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QVERIFY(downTo(QStringLiteral("Share")));
    QMenu *share = qobject_cast<QMenu *>(QApplication::activePopupWidget())->activeAction()->menu();
    QVERIFY(share);
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), share);
    QStringList titles;
    for (QAction *action : share->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("Copy"), QStringLiteral("Convert to PDF"), QStringLiteral("Print")}));
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("share-menu-by-keys"));
    QVERIFY(downTo(item));
    QTest::keyClick(share->windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    if (opens.isEmpty()) {
        QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("Shared text.\n"));
    } else {
        QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget()->objectName() == opens);
        QPointer<QWidget> opened = QApplication::activeModalWidget();
        QTRY_COMPARE(QGuiApplication::focusWindow(), opened->windowHandle());
        QTest::keyClick(opened->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!opened || !opened->isVisible());
    }
    QTRY_COMPARE(QGuiApplication::focusWindow(), window);
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QTRY_VERIFY(caretDrawn(view));
    QTest::keyClick(window, 'X');
    QCOMPARE(view->text(), QStringLiteral("SharedX text.\n"));
}

// Shift+F10 opens the text's context menu at the caret, as the Menu key
// does; Escape closes it and the text has the keyboard, its caret drawn.
void EditorKeysTest::shiftF10OpensTheContextMenu()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Some text.\n");
    QVERIFY(view);
    placeCaret(view, 4);
    QWindow *window = editor.mainWindow->windowHandle();
    QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(titles.contains(QStringLiteral("Paste")) && titles.contains(QStringLiteral("Select All")),
             qPrintable(titles.join(QLatin1String(", "))));
    // Near the caret.
    const QRect caret(view->viewport()->mapToGlobal(view->caretRectForPosition(4).topLeft()),
                      view->caretRectForPosition(4).size());
    QVERIFY2(menu->geometry().adjusted(-4, -4, 4, 4).intersects(caret.adjusted(-40, -40, 40, 40)),
             qPrintable(QStringLiteral("menu at %1,%2, caret at %3,%4")
                            .arg(menu->x())
                            .arg(menu->y())
                            .arg(caret.x())
                            .arg(caret.y())));
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("context-menu-by-shift-f10"));
    QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QTRY_VERIFY(caretDrawn(view));
}

void EditorKeysTest::theCaretIsDrawnWheneverTheTextHasTheKeyboard_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a menu by the mouse, Escape, Escape") << QStringLiteral("menu");
    QTest::newRow("Escape, Tab to the name, Tab") << QStringLiteral("name");
}

// However the keyboard comes back to the text, the caret is drawn where the
// next key lands before that key: after Escape in the text too, where the
// keys that type or move the caret begin editing again. Tab from the name
// goes into the text.
void EditorKeysTest::theCaretIsDrawnWheneverTheTextHasTheKeyboard()
{
    QFETCH(QString, way);
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Start.\n");
    QVERIFY(view);
    placeCaret(view, 5);
    QTRY_VERIFY(caretDrawn(view));
    QWindow *window = editor.mainWindow->windowHandle();
    if (way == QLatin1String("menu")) {
        QMenuBar *bar = editor.mainWindow->menuBar();
        QAction *file = bar->actions().first();
        QTest::mouseClick(window, Qt::LeftButton, {},
                          window->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(file).center())));
        QTRY_VERIFY(file->menu()->isVisible());
        QTest::keyClick(file->menu()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!file->menu()->isVisible());
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), editor.titleField());
        QTRY_COMPARE(editor.titleField()->text(), QStringLiteral("Text.md"));
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), view);
    }
    QTRY_VERIFY(caretDrawn(view));
    takeScreenshot(QStringLiteral("caret-after-") + way);
    QTest::keyClick(window, Qt::Key_Left);
    QTest::keyClick(window, 'x');
    QCOMPARE(view->text(), QStringLiteral("Starxt.\n"));
    QCOMPARE(QApplication::focusWidget(), view);
    QTRY_VERIFY(caretDrawn(view));
}

void EditorKeysTest::theNameIsRenamedByTheKeyboard_data()
{
    QTest::addColumn<QString>("reached");
    QTest::addColumn<Qt::Key>("ending");
    QTest::newRow("F2, Return") << QStringLiteral("F2") << Qt::Key_Return;
    QTest::newRow("F2, Escape") << QStringLiteral("F2") << Qt::Key_Escape;
    QTest::newRow("File menu, Return") << QStringLiteral("menu") << Qt::Key_Return;
}

// From the text, F2 or the File menu's Rename puts the keyboard in the
// title field with the name (without its extension) selected, and the field
// shows it; the typed name renames the document when Return or Escape ends
// the editing, as in the field clicked, and the text has the keyboard
// again, its caret drawn.
void EditorKeysTest::theNameIsRenamedByTheKeyboard()
{
    QFETCH(QString, reached);
    QFETCH(Qt::Key, ending);
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, "Text.\n");
    QVERIFY(view);
    placeCaret(view, 4);
    QTRY_VERIFY(caretDrawn(view));
    QLineEdit *field = editor.titleField();
    const QImage unfocused = field->grab().toImage();
    QWindow *window = editor.mainWindow->windowHandle();
    if (reached == QLatin1String("F2")) {
        QTest::keyClick(window, Qt::Key_F2);
    } else {
        QMenuBar *bar = editor.mainWindow->menuBar();
        QAction *file = bar->actions().first();
        QTest::mouseClick(window, Qt::LeftButton, {},
                          window->mapFromGlobal(bar->mapToGlobal(bar->actionGeometry(file).center())));
        QTRY_VERIFY(file->menu()->isVisible());
        QAction *rename = nullptr;
        for (QAction *action : file->menu()->actions())
            if (action->text() == QLatin1String("Rename..."))
                rename = action;
        QVERIFY(rename && rename->isEnabled());
        QCOMPARE(rename->shortcut(), QKeySequence(Qt::Key_F2));
        QTest::mouseClick(file->menu()->windowHandle(), Qt::LeftButton, {},
                          file->menu()->actionGeometry(rename).center());
    }
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QTRY_COMPARE(field->selectedText(), QStringLiteral("Text"));
    QVERIFY(field->grab().toImage() != unfocused);

    for (const char letter : QByteArrayLiteral("Renamed"))
        QTest::keyClick(window, letter);
    QTest::keyClick(window, ending);
    QTRY_VERIFY(QFile::exists(editor.path(QStringLiteral("Renamed.md"))));
    QTRY_COMPARE(editor.view->document()->fileURL().fileName(), QStringLiteral("Renamed.md"));
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->textCursor().position(), 4);
    QTRY_VERIFY(caretDrawn(view));
    QTest::keyClick(window, 'X');
    QCOMPARE(view->text(), QStringLiteral("TextX.\n"));
}

void EditorKeysTest::theCaretIsDrawnAfterTheSettings_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("closing");
    QTest::newRow("Ctrl+Comma, Escape") << true << QStringLiteral("Escape");
    QTest::newRow("Ctrl+Comma, Done") << true << QStringLiteral("Done");
    QTest::newRow("Options, Escape") << false << QStringLiteral("Escape");
    QTest::newRow("Options, Done") << false << QStringLiteral("Done");
    QTest::newRow("Ctrl+Comma, Return on Done") << true << QStringLiteral("Return on Done");
}

// The settings opened and closed at once, by their key and Escape, by
// the buttons, or by Return on Done with the keyboard: the caret is drawn
// in the text before any other key.
void EditorKeysTest::theCaretIsDrawnAfterTheSettings()
{
    QFETCH(bool, byKey);
    QFETCH(QString, closing);
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    // Its key, as the app's window has it.
    SettingsWindow::installSettingsAction(editor.mainWindow.get(), nullptr);
    placeCaret(view, view->text().indexOf(QStringLiteral("## Section 2")));
    QTRY_VERIFY(caretInView(view) && caretDrawn(view));
    QWindow *editorWindow = view->window()->windowHandle();
    auto *options = editor.view->titleBar()->findChild<QToolButton *>(QStringLiteral("optionsButton"));
    QVERIFY(options);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const QByteArray round = QByteArray("round ") + QByteArray::number(attempt);
        if (byKey)
            QTest::keyClick(editorWindow, Qt::Key_Comma, Qt::ControlModifier);
        else
            QTest::mouseClick(options, Qt::LeftButton);
        QPointer<SettingsWindow> settings = SettingsWindow::current();
        QVERIFY2(settings && settings->isVisible(), round);
        QTRY_COMPARE(QGuiApplication::focusWindow(), settings->windowHandle());
        if (closing == QLatin1String("Escape")) {
            QTest::keyClick(settings->windowHandle(), Qt::Key_Escape);
        } else if (closing == QLatin1String("Done")) {
            QTest::mouseClick(settings->doneButton(), Qt::LeftButton);
        } else {
            // Reached by Tab, ringed.
            settings->doneButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(settings->windowHandle(), Qt::Key_Return);
        }
        QTRY_VERIFY2(!settings, round);
        QTRY_COMPARE(QGuiApplication::focusWindow(), editorWindow);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTRY_VERIFY2(caretDrawn(view), round);
    }
}

// Five megabytes pasted by the key: the view shows the caret at the end of
// what came in, without a key typed after it.
void EditorKeysTest::theViewShowsTheCaretAfterABigPaste()
{
    Editor editor(Editor::Window::withMenus);
    TextView *view = openForEditing(editor, longDocument().toUtf8());
    QVERIFY(view);
    placeCaret(view, view->text().indexOf(QStringLiteral("## Section 3")));
    QTRY_VERIFY(caretInView(view));
    QString pasted;
    for (int paragraph = 0; pasted.size() < 5'000'000; ++paragraph) {
        pasted += QStringLiteral("Pasted paragraph %1 ").arg(paragraph);
        for (int word = 0; word < 60; ++word)
            pasted += QStringLiteral("word%1 ").arg(word % 10);
        pasted += QStringLiteral("\n\n");
    }
    QApplication::clipboard()->setText(pasted);
    const qsizetype before = view->document()->characterCount();
    QTest::keyClick(view->window()->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(view->document()->characterCount() >= before + pasted.size(), slowWorkTimeout);
    QTRY_VERIFY(caretInView(view));
    // It stays there.
    QTest::qWait(500);
    QVERIFY(caretInView(view));
}

void EditorKeysTest::replaceAllKeepsTheCaretsLineInView_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    // Characters of text without a match before and after the long text.
    QTest::addColumn<int>("filler");
    QTest::newRow("shorter") << QStringLiteral("long-word") << true << 0;
    // The new text is found by the search that follows.
    QTest::newRow("case only") << QStringLiteral("LongerWord") << false << 0;
    QTest::newRow("longer, still a match") << QStringLiteral("longerwords") << true << 0;
    // Five megabytes, most of them never laid out.
    QTest::newRow("in a large text") << QStringLiteral("long-word") << true << 2'500'000;
}

// Replace All with the caret halfway through a long text: every match is
// replaced as one change, the caret stays where the writer was (the match
// there is its replacement, selected) with its line on the screen where it
// was, not thrown to the text's last line nor to another match when the
// new text matches too; one undo brings the text back with the writer's
// match selected and its line where it was on screen, and redo the
// replaced text with the caret and view where Replace All left them.
void EditorKeysTest::replaceAllKeepsTheCaretsLineInView()
{
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(int, filler);
    Editor editor(Editor::Window::withMenus);
    Preferences::setSearchUsesReplace(true);
    Preferences::setSearchCaseSensitive(caseSensitive);
    Preferences::setSearchString(QStringLiteral("longerword"));
    Preferences::setReplaceString(replacement);
    QString fill;
    for (int paragraph = 0; fill.size() < filler; ++paragraph)
        fill += QStringLiteral("Filler paragraph %1 with words and more words to wrap.\n\n").arg(paragraph);
    const QString original = fill + longDocument() + fill;
    TextView *view = openForEditing(editor, original.toUtf8());
    QVERIFY(view);
    showInTheMiddle(view, original.indexOf(QStringLiteral("## Section 40")));
    QWindow *window = editor.mainWindow->windowHandle();
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    TextSearchController *bar = editor.view->textSearchController();
    QVERIFY(bar);
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QTRY_VERIFY(bar->replaceButton()->isEnabled());
    // The match the search took, the first after the top of the view.
    QTRY_VERIFY(caretInView(view));
    const TextRange match = EditorTextView(view).selectedRange();
    QCOMPARE(view->text().mid(match.location, match.length), QStringLiteral("longerword"));
    QVERIFY(match.location > original.size() / 4 && match.location < original.size() * 3 / 4);
    const int lineHeight = view->cursorRect().height();
    const int caretTop = view->cursorRect().top();
    // The caret's line is where it was on screen, give or take a line.
    const auto caretLineKept = [&] { return std::abs(view->cursorRect().top() - caretTop) <= lineHeight; };

    QSignalSpy searched(bar, &TextSearchController::searchResultTaken);
    pressReplaceAllKey(window);
    QTRY_VERIFY(bar->replaceAllPopover()
                && QApplication::focusWidget() == bar->replaceAllPopover()->confirmButton());
    QVERIFY(QTest::qWaitForWindowExposed(bar->replaceAllPopover()));
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Return);
    QString replaced = original;
    replaced.replace(QStringLiteral("longerword"), replacement);
    QCOMPARE(view->text(), replaced);
    // Each replacement before it as much shorter or longer.
    const qsizetype earlier = original.left(match.location).count(QStringLiteral("longerword"));
    const TextRange kept{match.location + earlier * (replacement.size() - match.length), replacement.size()};
    const auto keptSelected = [&] {
        const TextRange selected = EditorTextView(view).selectedRange();
        return QStringLiteral("%1+%2 selected, %3+%4 kept")
            .arg(selected.location)
            .arg(selected.length)
            .arg(kept.location)
            .arg(kept.length);
    };
    QVERIFY2(EditorTextView(view).selectedRange() == kept, qPrintable(keptSelected()));
    QVERIFY2(caretLineKept(), qPrintable(QStringLiteral("caret from %1 to %2").arg(caretTop).arg(view->cursorRect().top())));
    // The search of the new text leaves it so.
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QTRY_VERIFY(!searched.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY2(EditorTextView(view).selectedRange() == kept, qPrintable(keptSelected()));
    QVERIFY(caretLineKept());
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("replace-all-") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(caretLineKept());

    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), view);
    undo(view);
    QCOMPARE(view->text(), original);
    const auto caretMoved = [&](const char *step) {
        return QStringLiteral("%1: caret from %2 to %3")
            .arg(QLatin1String(step))
            .arg(caretTop)
            .arg(view->cursorRect().top());
    };
    QTRY_VERIFY(EditorTextView(view).selectedRange() == match);
    QTRY_VERIFY2(view->cursorRect().top() == caretTop, qPrintable(caretMoved("undo")));
    QVERIFY(settle());
    QVERIFY2(view->cursorRect().top() == caretTop, qPrintable(caretMoved("undo, settled")));
    QVERIFY(EditorTextView(view).selectedRange() == match);
    redo(view);
    QCOMPARE(view->text(), replaced);
    QTRY_VERIFY2(EditorTextView(view).selectedRange() == kept, qPrintable(keptSelected()));
    QTRY_VERIFY2(caretLineKept(), qPrintable(QStringLiteral("redo: caret from %1 to %2").arg(caretTop).arg(view->cursorRect().top())));
    QVERIFY(settle());
    QVERIFY(caretLineKept());
}

// Replace All never changes the text without the writer's yes. In Search
// mode (only the search field shown) neither Ctrl+Alt+F nor the Edit menu's
// Replace All does anything, and the file is saved as it was. In replace
// mode the key, the menu's command and the bar's Replace All button all ask
// first, over the button, the keyboard on the answer: Escape leaves the
// text alone, Return replaces every match, undone by one Ctrl+Z.
void EditorKeysTest::replaceAllAsksFirstAndOnlyInReplaceMode()
{
    Editor editor(Editor::Window::withMenus);
    Preferences::setSearchUsesReplace(false);
    Preferences::setSearchString(QString());
    Preferences::setReplaceString(QString());
    const QByteArray original = "the cat sat on the cat mat\n";
    TextView *view = openForEditing(editor, original);
    QVERIFY(view);
    QWindow *window = editor.mainWindow->windowHandle();
    TextSearchController *bar = openSearchBarByKeys(editor);
    QVERIFY(bar);
    typeKeys(window, QStringLiteral("cat"));
    editor.clock.advance(TextSearchController::searchTimerInterval);
    QTRY_COMPARE(bar->counterLabel()->text(), QStringLiteral("2 "));
    QVERIFY(!bar->replaceField()->isVisible());
    QAction *menuItem = MenuBuilder::actionFor(editor.mainWindow.get(), Command::replaceAll);
    QVERIFY(menuItem);
    const auto offered = [&] {
        MenuBuilder::validateCommands(editor.mainWindow.get());
        return menuItem->isEnabled();
    };

    // Search mode.
    QVERIFY(!offered());
    pressReplaceAllKey(window);
    QVERIFY(settle());
    QVERIFY(!bar->replaceAllPopover());
    QCOMPARE(view->text(), QString::fromUtf8(original));
    QCOMPARE(editor.notice(), QString());
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile(original));

    // Replace mode, as the options menu switches it.
    Preferences::setSearchUsesReplace(true);
    bar->textSearchControllerSearchModeDidChange();
    QTRY_VERIFY(bar->replaceField()->isVisible());
    bar->replaceField()->setFocus(Qt::TabFocusReason);
    typeKeys(window, QStringLiteral("dog"));
    QVERIFY(offered());
    const auto asked = [&]() -> ReplaceAllPopover * {
        ReplaceAllPopover *popover = bar->replaceAllPopover();
        if (!popover || !QTest::qWaitForWindowExposed(popover)
            || !QTest::qWaitFor([popover] { return QApplication::focusWidget() == popover->confirmButton(); }))
            return nullptr;
        return popover;
    };
    pressReplaceAllKey(window);
    ReplaceAllPopover *popover = asked();
    QVERIFY(popover);
    QCOMPARE(popover->questionLabel()->text(), QStringLiteral("Replace every match of “cat” with “dog”?"));
    const QRect button(bar->view()->replaceAllButton()->mapToGlobal(QPoint(0, 0)),
                       bar->view()->replaceAllButton()->size());
    // Over the Replace All button (give or take the frame a window system
    // adds).
    QVERIFY2(std::abs(popover->geometry().bottom() + 1 - button.top()) <= 4,
             qPrintable(QStringLiteral("popover ends at %1, the button starts at %2")
                            .arg(popover->geometry().bottom() + 1)
                            .arg(button.top())));
    QCOMPARE(view->text(), QString::fromUtf8(original));
    takeScreenshot(QStringLiteral("replace-all-question"));
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!bar->replaceAllPopover());
    QTRY_COMPARE(QApplication::focusWidget(), bar->replaceField());
    QCOMPARE(view->text(), QString::fromUtf8(original));

    // The Edit menu's Replace All, chosen by the keys, and the button ask
    // the same.
    QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    QMenu *edit = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(edit && edit->actions().contains(menuItem));
    while (edit->activeAction() != menuItem)
        QTest::keyClick(edit->windowHandle(), Qt::Key_Down);
    QTest::keyClick(edit->windowHandle(), Qt::Key_Return);
    QVERIFY(asked());
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!bar->replaceAllPopover());
    QTRY_COMPARE(QApplication::focusWidget(), bar->replaceField());
    QTest::mouseClick(bar->view()->replaceAllButton(), Qt::LeftButton);
    QVERIFY(asked());
    QCOMPARE(view->text(), QString::fromUtf8(original));
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Return);
    QCOMPARE(view->text(), QStringLiteral("the dog sat on the dog mat\n"));
    QCOMPARE(editor.notice(), QStringLiteral("2 Matches Replaced"));
    QTRY_VERIFY(!bar->replaceAllPopover());
    QTRY_COMPARE(QApplication::focusWidget(), bar->replaceField());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), view);
    undo(view);
    QCOMPARE(view->text(), QString::fromUtf8(original));
}

// Return in the search field at once after typing acts on the term as
// typed: its matches are searched then and there and the first shown,
// where the half-second wait still held the matches of nothing and Return
// said "No Results Found" before the count said 2. A term without a match
// says so at the Return.
void EditorKeysTest::returnActsOnTheTermAsTyped()
{
    Editor editor(Editor::Window::withMenus);
    Preferences::setSearchUsesReplace(false);
    Preferences::setSearchString(QString());
    TextView *view = openForEditing(editor, "the cat sat on the cat mat\n");
    QVERIFY(view);
    QWindow *window = editor.mainWindow->windowHandle();
    TextSearchController *bar = openSearchBarByKeys(editor);
    QVERIFY(bar);
    typeKeys(window, QStringLiteral("cat"));
    QVERIFY(bar->isSearchTriggered());
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(bar->counterLabel()->text(), QStringLiteral("2 "));
    QTRY_COMPARE(view->textCursor().selectedText(), QStringLiteral("cat"));
    QCOMPARE(view->textCursor().selectionStart(), 4);
    QVERIFY(!bar->isSearchTriggered());
    QCOMPARE(editor.notice(), QString());
    // Now the matches are the term's: Return steps.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(view->textCursor().selectionStart(), 19);

    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeKeys(window, QStringLiteral("dog"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(editor.notice(), QStringLiteral("No Results Found"));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("0 "));
}

void EditorKeysTest::textFieldsKeepTheirSelectionUnderTheEditMenu_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("find field") << QStringLiteral("find");
    QTest::newRow("rename field") << QStringLiteral("rename");
}

// A text field with a selection keeps it while the Edit menu is open,
// opened by Alt+E as by the mouse: Cut and Copy are offered and act on it.
void EditorKeysTest::textFieldsKeepTheirSelectionUnderTheEditMenu()
{
    QFETCH(QString, field);
    Editor editor(Editor::Window::withMenus);
    Preferences::setSearchString(QString());
    TextView *view = openForEditing(editor, "Text with words.\n");
    QVERIFY(view);
    QWindow *window = editor.mainWindow->windowHandle();
    QLineEdit *edited = nullptr;
    if (field == QLatin1String("find")) {
        TextSearchController *bar = openSearchBarByKeys(editor);
        QVERIFY(bar);
        typeKeys(window, QStringLiteral("words"));
        edited = bar->searchField();
    } else {
        QTest::keyClick(window, Qt::Key_F2);
        edited = editor.titleField();
        QTRY_COMPARE(QApplication::focusWidget(), edited);
    }
    QTest::keyClick(window, Qt::Key_End);
    for (int letter = 0; letter < 3; ++letter)
        QTest::keyClick(window, Qt::Key_Left, Qt::ShiftModifier);
    const QString selected = edited->selectedText();
    QCOMPARE(selected.size(), 3);
    QMenu *edit = nullptr;
    for (QAction *action : editor.mainWindow->menuBar()->actions())
        if (action->text().remove(QLatin1Char('&')) == QLatin1String("Edit"))
            edit = action->menu();
    QVERIFY(edit);
    const auto enabled = [edit](const QString &title) {
        for (QAction *action : edit->actions())
            if (action->text() == title)
                return action->isEnabled();
        return false;
    };

    QTest::keyClick(window, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(edited->selectedText(), selected);
    QVERIFY(enabled(QStringLiteral("Cut")));
    QVERIFY(enabled(QStringLiteral("Copy")));
    takeScreenshot(QStringLiteral("edit-menu-over-") + field + QStringLiteral("-field"));
    // Copy, chosen by the keys, copies the field's selection.
    QApplication::clipboard()->clear();
    QAction *copy = nullptr;
    for (QAction *action : edit->actions())
        if (action->text() == QLatin1String("Copy"))
            copy = action;
    QVERIFY(copy);
    while (edit->activeAction() != copy)
        QTest::keyClick(edit->windowHandle(), Qt::Key_Down);
    QTest::keyClick(edit->windowHandle(), Qt::Key_Return);
    QTRY_VERIFY(!edit->isVisible());
    QTRY_COMPARE(QApplication::clipboard()->text(), selected);
    QTRY_COMPARE(QApplication::focusWidget(), edited);
    QCOMPARE(edited->selectedText(), selected);
    // The name being edited is still being edited: nothing was renamed.
    if (field == QLatin1String("rename")) {
        QCOMPARE(editor.view->document()->fileURL().fileName(), QStringLiteral("Text.md"));
        QTest::keyClick(window, Qt::Key_Escape);
    }
}

// An ordered list that an item is moved into a sublist and back out of
// (Tab, then Shift+Tab) is numbered 1 to 4 again, and so saved.
void EditorKeysTest::numberedItemsAreNumberedAgainAfterTabAndShiftTab()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open(QStringLiteral("List.md"), QByteArray()));
    editor.edit();
    TextView *view = editor.text();
    QWindow *window = editor.mainWindow->windowHandle();
    const auto type = [&](const QString &text) {
        typeKeys(window, text);
        QVERIFY(view->markdownHighlighter()->waitForParse());
    };
    type(QStringLiteral("1. one"));
    QTest::keyClick(window, Qt::Key_Return);
    type(QStringLiteral("two"));
    QTest::keyClick(window, Qt::Key_Return);
    type(QStringLiteral("three"));
    QCOMPARE(view->text(), QStringLiteral("1. one\n2. two\n3. three"));
    placeCaret(view, 6);
    QTest::keyClick(window, Qt::Key_Return);
    type(QStringLiteral("inserted"));
    QTRY_COMPARE(view->text(), QStringLiteral("1. one\n2. inserted\n3. two\n4. three"));
    placeCaret(view, view->text().indexOf(QStringLiteral("3. two")));
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(view->markdownHighlighter()->waitForParse());
    type(QStringLiteral("x"));
    QTest::keyClick(window, Qt::Key_Backspace);
    QVERIFY(view->markdownHighlighter()->waitForParse());
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(view->markdownHighlighter()->waitForParse());
    QTRY_COMPARE(view->text(), QStringLiteral("1. one\n2. inserted\n3. two\n4. three"));
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile("1. one\n2. inserted\n3. two\n4. three"));
}

// Each level of a numbered list counts from its own first item, as the
// preview numbers it, after every indent and outdent by the keys (Tab at a
// line's start, Ctrl+] and Ctrl+[), each of which undoes in one step; a
// list built three deep by Return and the shifts is numbered level by
// level.
void EditorKeysTest::eachLevelOfANumberedListCountsFromItsFirstItem()
{
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open(QStringLiteral("List.md"), QByteArray()));
    editor.edit();
    TextView *view = editor.text();
    QWindow *window = editor.mainWindow->windowHandle();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window, key, modifiers);
        QVERIFY(view->markdownHighlighter()->waitForParse());
    };
    const auto type = [&](const QString &text) {
        typeKeys(window, text);
        QVERIFY(view->markdownHighlighter()->waitForParse());
    };
    const auto caretTo = [&](const QString &line) {
        placeCaret(view, view->text().indexOf(line));
        press(Qt::Key_Home);
    };
    const QString in = TextView::indentString();
    for (const QString &item : {QStringLiteral("1. alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}) {
        type(item);
        press(Qt::Key_Return);
    }
    type(QStringLiteral("delta"));
    const QString list = QStringLiteral("1. alpha\n2. beta\n3. gamma\n4. delta");
    QCOMPARE(view->text(), list);
    const struct {
        const char *line;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString shifted;
        QString back;
    } shifts[] = {
        {"2. beta", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("1. alpha\n\t1. beta\n2. gamma\n3. delta"),
         QStringLiteral("\t1. beta")},
        {"3. gamma", Qt::Key_BracketRight, Qt::ControlModifier,
         QStringLiteral("1. alpha\n2. beta\n") + in + QStringLiteral("1. gamma\n3. delta"),
         in + QStringLiteral("1. gamma")},
    };
    for (const auto &shift : shifts) {
        caretTo(QLatin1String(shift.line));
        press(shift.key, shift.modifiers);
        QCOMPARE(view->text(), shift.shifted);
        undo(view);
        QCOMPARE(view->text(), list);
        redo(view);
        QCOMPARE(view->text(), shift.shifted);
        // Back out by Ctrl+[: the items it left count on from it again.
        caretTo(shift.back);
        press(Qt::Key_BracketLeft, Qt::ControlModifier);
        QCOMPARE(view->text(), list);
    }

    // Three deep: every level from 1, the levels' own counts going on
    // after a deeper level ends.
    view->selectAll();
    QTest::keyClick(window, Qt::Key_Delete);
    QCOMPARE(view->text(), QString());
    type(QStringLiteral("1. one"));
    press(Qt::Key_Return);
    press(Qt::Key_BracketRight, Qt::ControlModifier);
    for (const QString &item : {QStringLiteral("two"), QStringLiteral("three")}) {
        type(item);
        press(Qt::Key_Return);
    }
    press(Qt::Key_BracketRight, Qt::ControlModifier);
    type(QStringLiteral("four"));
    press(Qt::Key_Return);
    press(Qt::Key_BracketLeft, Qt::ControlModifier);
    type(QStringLiteral("five"));
    press(Qt::Key_Return);
    press(Qt::Key_BracketLeft, Qt::ControlModifier);
    type(QStringLiteral("six"));
    const QString deep = QStringList{QStringLiteral("1. one"),        in + QStringLiteral("1. two"),
                                     in + QStringLiteral("2. three"), in + in + QStringLiteral("1. four"),
                                     in + QStringLiteral("3. five"),  QStringLiteral("2. six")}
                             .join(u'\n');
    QCOMPARE(view->text(), deep);
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile(deep.toUtf8()));
}

void EditorKeysTest::theCaretStandsWhereTheTextGoes_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("right to left") << QStringLiteral("שלום עולם ") << true;
    QTest::newRow("left to right") << QStringLiteral("hello world ") << false;
}

// At the end of a wrapped line (End), the caret stands beside the line's
// last letter, on the side where the next letter typed goes: left of it in
// right-to-left text, where it stood over the letter, one letter inside
// the word.
void EditorKeysTest::theCaretStandsWhereTheTextGoes()
{
    QFETCH(QString, words);
    QFETCH(bool, rightToLeft);
    Editor editor(Editor::Window::withMenus);
    const QString paragraph = words.repeated(40).trimmed() + QLatin1Char('\n');
    TextView *view = openForEditing(editor, paragraph.toUtf8());
    QVERIFY(view);
    placeCaret(view, 0);
    QTest::keyClick(editor.mainWindow->windowHandle(), Qt::Key_End);
    const int position = view->textCursor().position();
    const LayoutManager::PlacedLine placed = view->layoutManager()->placedLine(position);
    QVERIFY(placed.line.isValid() && !placed.last);
    // The edge of the line's last letter, on the screen.
    const int edge = qRound(placed.origin.x() + placed.line.cursorToX(position - placed.textStart))
        - view->horizontalScrollBar()->value();
    const QRectF letters = placed.line.naturalTextRect().translated(placed.origin.x(), 0);
    QCOMPARE(edge, qRound(rightToLeft ? letters.left() : letters.right()));
    // The box as the screen's pixels hold it (a pixel wider where its edges
    // fall between them).
    const QRect caret = view->caretRectForPosition(position);
    if (rightToLeft)
        QVERIFY2(caret.right() <= edge && caret.left() >= edge - caret.width(),
                 qPrintable(QStringLiteral("caret %1..%2, the letter from %3").arg(caret.left()).arg(caret.right()).arg(edge)));
    else
        QVERIFY2(caret.left() >= edge - 1, qPrintable(QStringLiteral("caret from %1, the letter to %2").arg(caret.left()).arg(edge)));
    // Drawn there.
    QTRY_VERIFY(caretDrawn(view));
    takeScreenshot(QStringLiteral("caret-at-a-wrapped-line-end-") + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
}

// A wrapped paragraph's lines stand against the edge its writing starts
// from: a Hebrew one's against the right edge of the text column (its
// last, short line too), an English one's against the left. Up from the
// end of a line goes to the line above it and Down from there back, in
// either writing.
void EditorKeysTest::aParagraphsLinesStandAtTheEdgeItsWritingStartsFrom()
{
    QFETCH(QString, words);
    QFETCH(bool, rightToLeft);
    Editor editor(Editor::Window::withMenus);
    const auto text = [](const QString &paragraph) {
        return QStringLiteral("Before.\n\n") + paragraph + QStringLiteral("\n\nAfter.\n");
    };
    TextView *view = openForEditing(editor, text(words.repeated(30)).toUtf8());
    QVERIFY(view);
    QWindow *window = editor.mainWindow->windowHandle();
    LayoutManager *layout = view->layoutManager();
    // As many words as two lines hold, and one: the last line is short.
    const int wordsOnALine = layout->placedLine(int(view->text().indexOf(words))).line.textLength() / int(words.size());
    QVERIFY(wordsOnALine > 1);
    const QString paragraph = words.repeated(2 * wordsOnALine + 1).trimmed();
    view->setText(text(paragraph));
    QVERIFY(view->markdownHighlighter()->waitForParse());
    const int start = int(view->text().indexOf(paragraph));
    // The paragraph's lines, and where their letters stand.
    QList<LayoutManager::PlacedLine> lines;
    for (int position = start; position < start + paragraph.size();) {
        const LayoutManager::PlacedLine placed = layout->placedLine(position);
        QVERIFY(placed.line.isValid());
        lines << placed;
        position = placed.end() + (placed.last ? 1 : 0);
    }
    QCOMPARE(lines.size(), 3);
    const auto letters = [](const LayoutManager::PlacedLine &placed) {
        return placed.line.naturalTextRect().translated(placed.origin);
    };
    const auto column = [](const LayoutManager::PlacedLine &placed) {
        return QRectF(placed.origin.x() + placed.line.x(), placed.top, placed.line.width(), placed.pitch);
    };
    for (const LayoutManager::PlacedLine &placed : lines) {
        const qreal edge = rightToLeft ? letters(placed).right() : letters(placed).left();
        const qreal columnEdge = rightToLeft ? column(placed).right() : column(placed).left();
        QVERIFY2(std::abs(edge - columnEdge) <= 1,
                 qPrintable(QStringLiteral("line %1: letters at %2, the column's edge at %3")
                                .arg(placed.line.lineNumber())
                                .arg(edge)
                                .arg(columnEdge)));
    }
    // The last line is short, and stands apart from the other edge.
    const qreal shortBy = column(lines.last()).width() - letters(lines.last()).width();
    QVERIFY(shortBy > 100);
    takeScreenshot(QStringLiteral("paragraph-edge-")
                   + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

    const auto lineOfCaret = [&] {
        const int caret = view->textCursor().position();
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (caret >= lines[i].start() && (caret < lines[i].end() || (lines[i].last && caret == lines[i].end())))
                return i;
        return qsizetype(-1);
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        placeCaret(view, lines[i].start());
        QTest::keyClick(window, Qt::Key_End);
        QCOMPARE(lineOfCaret(), i);
        QTest::keyClick(window, Qt::Key_Up);
        QVERIFY2(lineOfCaret() == i - 1,
                 qPrintable(QStringLiteral("Up from the end of line %1 went to line %2").arg(i).arg(lineOfCaret())));
        QTest::keyClick(window, Qt::Key_Down);
        QVERIFY2(lineOfCaret() == i,
                 qPrintable(QStringLiteral("Down from line %1 went to line %2").arg(i - 1).arg(lineOfCaret())));
    }
}

// The settings open with the keyboard on the first row of their page,
// ringed before any key, not on Done; a page opened from a row has it on
// its own first row, and Back gives it to the row again.
void EditorKeysTest::theSettingsOpenWithTheFirstRowRinged()
{
    const SettingsScreen settingsScreen;
    Editor editor(Editor::Window::withMenus);
    QVERIFY(openForEditing(editor, "Text.\n"));
    QPointer<SettingsWindow> settings = openSettingsByOptions(editor);
    QVERIFY(settings);
    QWidget *first = settings->editorRoot()->firstKeyboardStop();
    QVERIFY(first);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    const auto ringed = [](QWidget *stop) {
        QCoreApplication::processEvents();
        const QImage with = stop->grab().toImage();
        stop->clearFocus();
        QCoreApplication::processEvents();
        const QImage without = stop->grab().toImage();
        stop->setFocus(Qt::TabFocusReason);
        return with != without;
    };
    QVERIFY(ringed(first));
    QVERIFY(!settings->doneButton()->hasFocus());
    takeScreenshot(QStringLiteral("settings-opened"));

    // Down to the theme row, Return opens its page: the keyboard on its
    // first row; Back, and it is on the theme row again.
    SettingsRow *themeRow = settings->editorRoot()->themeRow();
    QWindow *window = settings->windowHandle();
    for (int step = 0; step < 20 && QApplication::focusWidget() != themeRow; ++step)
        QTest::keyClick(window, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), themeRow);
    QTest::keyClick(window, Qt::Key_Return);
    auto *themes = qobject_cast<ThemeTableViewController *>(settings->topViewController());
    QVERIFY(themes);
    QTRY_COMPARE(QApplication::focusWidget(), themes->rows().first());
    QVERIFY(ringed(themes->rows().first()));
    // The bar's Back by the keyboard.
    settings->backButton()->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_COMPARE(settings->topViewController(), settings->editorRoot());
    QTRY_COMPARE(QApplication::focusWidget(), themeRow);
    settings->close();
}

void EditorKeysTest::printingToAFileProposesTheDocumentsName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("a name") << QStringLiteral("Field Notes.md") << QStringLiteral("Field Notes.pdf");
    QTest::newRow("a name with a dot") << QStringLiteral("Notes 1.2.md") << QStringLiteral("Notes 1.2.pdf");
}

// Share ▸ Print: the print dialog's job is named after the document, and
// on the desktop (X) the file it proposes to print to is the document's
// name with ".pdf", not "print.pdf".
void EditorKeysTest::printingToAFileProposesTheDocumentsName()
{
    QFETCH(QString, file);
    QFETCH(QString, proposed);
    Editor editor(Editor::Window::withMenus);
    QVERIFY(editor.open(file, "Printed text.\n"));
    editor.edit();
    editor.view->printRawText();
    QTRY_VERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
    QPointer<QPrintDialog> dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
    QVERIFY(dialog->printer()->docName().startsWith(QFileInfo(file).completeBaseName()));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(field);
        QCOMPARE(QFileInfo(field->text()).fileName(), proposed);
        QVERIFY(settle());
        takeScreenshot(QStringLiteral("print-dialog-") + QFileInfo(file).completeBaseName());
    }
    dialog->reject();
    QTRY_VERIFY(!dialog || !dialog->isVisible());
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    EditorKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorKeysTest.moc"
