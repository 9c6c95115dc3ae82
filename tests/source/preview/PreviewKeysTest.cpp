// The keyboard around the preview, on the whole app: the preview opened by
// its shortcut has the keyboard, and closed by Done (clicked, or pressed
// by Return), Escape or its shortcut it gives the keyboard back to the
// text, the caret drawn there and the arrow keys moving it. Run offscreen
// and on a virtual X display, where the window system decides which window
// has the keyboard.
#include "AppSession.h"
#include "preview/PreviewTestSupport.h"

#include "TestSupport.h"
#include "editor/TextEditorViewController.h"
#include "platform/Scene.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/MarkdownPreviewPresenter.h"
#include "settings/ThemeManager.h"
#include "shell/AppRootViewController.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "widgets/FilePreviewController.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QDialogButtonBox>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>

namespace {

const char document[] = "# Keys\n"
                        "\n"
                        "The first line.\n"
                        "The second line.\n"
                        "The third line.\n";

// Whether the caret's colour shows inside its box on the screen.
bool caretDrawn(TextView *view)
{
    QWidget *window = view->window();
    const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
    const QRect caret =
        view->caretRectForPosition(view->textCursor().position()).translated(view->viewport()->mapTo(window, QPoint()));
    const QRgb colour = ThemeManager::currentStyle()->cursor_color.rgb();
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x <= caret.right(); ++x)
            if (whole.rect().contains(x, y) && QColor(whole.pixel(x, y)).rgb() == colour)
                return true;
    return false;
}

// The app launched on the document (the one above unless given), in a
// window of 900 by 600.
bool openKeysDocument(AppSession &session, const char *text = document)
{
    session.launch(false);
    writeFileContents(session.documentPath(QStringLiteral("Keys.md")), text);
    session.window()->resize(900, 600);
    qobject_cast<AppRootViewController *>(session.window()->rootViewController())
        ->openDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Keys.md"))), false);
    return session.waitForEditor(QStringLiteral("Keys.md"));
}

// The keys document's preview, opened by its shortcut from the text, in
// front with the keyboard and its page drawn; none when it did not come.
MarkdownPreviewController *openPreviewByItsShortcut(AppSession &session, const char *text = document)
{
    if (!openKeysDocument(session, text))
        return nullptr;
    TextEditorViewController *editor = session.editor();
    if (!QTest::qWaitFor([editor] { return QApplication::focusWidget() == editor->textView(); }, slowWorkTimeout))
        return nullptr;
    QTest::keyClick(editor->window()->windowHandle(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    auto *presenter = dynamic_cast<MarkdownPreviewPresenter *>(editor->previewController());
    MarkdownPreviewController *preview = presenter ? presenter->previewController() : nullptr;
    if (!preview
        || !QTest::qWaitFor([preview] { return QGuiApplication::focusWindow() == preview->windowHandle(); },
                            slowWorkTimeout)
        || !waitForScript(*preview, QStringLiteral("document.body.textContent.indexOf('The third line') >= 0")))
        return nullptr;
    return preview;
}

// Whether the widget or one inside it has the keyboard.
bool hasTheKeyboard(QWidget *widget)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

} // namespace

class PreviewKeysTest : public QObject {
    Q_OBJECT

private slots:
    void theTextHasTheKeyboardAfterThePreview_data();
    void theTextHasTheKeyboardAfterThePreview();
    void tabGoesRoundTheBarAndThePageWithTheKeyboardShown();
    void theFirstTabIntoThePageRingsIt();
    void tabGoesRoundThePdfWindowWithARingAtEveryStop();
    void theExportMenuGoesToItsEndsByHomeAndEnd();
};

void PreviewKeysTest::theTextHasTheKeyboardAfterThePreview_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("Done") << QStringLiteral("done");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("its shortcut") << QStringLiteral("shortcut");
    QTest::newRow("Return on Done") << QStringLiteral("return");
}

void PreviewKeysTest::theTextHasTheKeyboardAfterThePreview()
{
    QFETCH(QString, closing);
    AppSession session;
    QVERIFY(openKeysDocument(session));
    TextEditorViewController *editor = session.editor();
    TextView *view = editor->textView();
    QVERIFY(view->markdownHighlighter()->waitForParse());
    QTRY_COMPARE(QApplication::focusWidget(), view);
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(int(view->text().indexOf(QStringLiteral("first"))));
    view->setTextCursor(cursor);
    QWindow *editorWindow = editor->window()->windowHandle();

    for (int attempt = 1; attempt <= 2; ++attempt) {
        const QByteArray round = QByteArray("round ") + QByteArray::number(attempt);
        // Opened by its shortcut, the preview has the keyboard.
        QTest::keyClick(editorWindow, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        auto *presenter = dynamic_cast<MarkdownPreviewPresenter *>(editor->previewController());
        QVERIFY(presenter && presenter->previewController());
        QPointer<MarkdownPreviewController> preview = presenter->previewController();
        QTRY_VERIFY2(preview->isVisible() && preview->isActiveWindow(), round);
        QTRY_COMPARE(QGuiApplication::focusWindow(), preview->windowHandle());

        if (closing == QLatin1String("done"))
            QTest::mouseClick(preview->doneButton(), Qt::LeftButton);
        else if (closing == QLatin1String("escape"))
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        else if (closing == QLatin1String("shortcut"))
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        else {
            // Done reached by Tab, ringed, and Return.
            preview->doneButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        }
        QTRY_VERIFY2(!preview->isVisible(), round);

        // The editor's window has the keyboard, the text has it there, the
        // arrow keys move its caret and the caret is drawn.
        QTRY_COMPARE(QGuiApplication::focusWindow(), editorWindow);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        const int before = view->textCursor().position();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Down);
        QVERIFY2(view->textCursor().position() > before, round);
        QTRY_VERIFY2(caretDrawn(view), round);
    }
    session.quit();
}

// The preview opens with the keyboard on its page, ringed; Tab from the
// page goes along the bar as it reads and back into the page; each stop
// shows that it has the keyboard: the button drawn otherwise than without
// it, the page ringed.
void PreviewKeysTest::tabGoesRoundTheBarAndThePageWithTheKeyboardShown()
{
    AppSession session;
    // No link: the page has nothing of its own to stop at.
    MarkdownPreviewController *preview = openPreviewByItsShortcut(session);
    QVERIFY(preview);
    QWidget *page = preview->findChild<QWebEngineView *>();
    QWidget *ring = preview->findChild<QWidget *>(QStringLiteral("pageFocusFrame"));
    QVERIFY(page && ring);
    const auto pageHasKeyboard = [page] { return hasTheKeyboard(page); };
    QTRY_VERIFY(pageHasKeyboard());
    // The page shows the keyboard it opened with.
    QTRY_VERIFY2(ring->isVisible() && ring->geometry() == page->geometry(), "no ring on the page opened");

    QList<QToolButton *> stops = {preview->doneButton(), preview->findChild<QToolButton *>(QStringLiteral("smallerText")),
                                  preview->findChild<QToolButton *>(QStringLiteral("largerText"))};
    if (preview->settingsButton()->isVisible())
        stops << preview->settingsButton();
    stops << preview->exportButton();
    // Each button as it looks without the keyboard.
    QList<QImage> unfocused;
    for (QToolButton *button : stops)
        unfocused << button->grab().toImage();

    for (int round = 1; round <= 2; ++round) {
        for (int index = 0; index < stops.size(); ++index) {
            const QByteArray stop = "round " + QByteArray::number(round) + ", " + stops[index]->text().toUtf8();
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
            QTRY_VERIFY2(QApplication::focusWidget() == stops[index], stop);
            QTRY_VERIFY2(stops[index]->grab().toImage() != unfocused[index], stop);
        }
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
        QTRY_VERIFY2(pageHasKeyboard(), QByteArray::number(round));
        QTRY_VERIFY2(ring->isVisible() && ring->geometry() == page->geometry(), QByteArray::number(round));
    }
    // Back the other way, and the page's ring goes with the keyboard.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), stops.last());
    QVERIFY(!ring->isVisible());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), stops[stops.size() - 2]);
    session.quit();
}

// The first Tab in the preview opened by its shortcut goes to the page's
// first link: the page keeps the keyboard, and its ring shows that it has
// it, as when Tab brings the keyboard there from the bar.
void PreviewKeysTest::theFirstTabIntoThePageRingsIt()
{
    AppSession session;
    MarkdownPreviewController *preview =
        openPreviewByItsShortcut(session, "# Keys\n\nThe [first link](#second) and the third line.\n\n"
                                          "## Second\n\nThe third line.\n");
    QVERIFY(preview);
    QWidget *page = preview->findChild<QWebEngineView *>();
    QWidget *ring = preview->findChild<QWidget *>(QStringLiteral("pageFocusFrame"));
    QVERIFY(page && ring);
    const auto pageHasKeyboard = [page] { return hasTheKeyboard(page); };
    QTRY_VERIFY(pageHasKeyboard());
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
    QVERIFY(waitForScript(*preview, QStringLiteral("document.activeElement && document.activeElement.tagName == 'A'")));
    QVERIFY(pageHasKeyboard());
    QTRY_VERIFY(ring->isVisible() && ring->geometry() == page->geometry());
    QVERIFY(waitForPaintedWindows());
    takeScreenshot(QStringLiteral("preview-first-tab"));
    session.quit();
}

// Export ▸ PDF, then Tab and Shift+Tab round the window it opens: the page,
// then its buttons as the row reads. Every stop shows that it has the
// keyboard (the page ringed, a button framed), and no button looks as if it
// had it while another stop has: none stands as the window's default.
void PreviewKeysTest::tabGoesRoundThePdfWindowWithARingAtEveryStop()
{
    AppSession session;
    MarkdownPreviewController *preview = openPreviewByItsShortcut(session);
    QVERIFY(preview);
    preview->performExportAction(MarkdownPreviewController::ExportAction::pdf);
    QPointer<FilePreviewController> viewer;
    QTRY_VERIFY_WITH_TIMEOUT((viewer = preview->previewController()) && viewer->isLoaded(), 4 * slowWorkTimeout);
    QCOMPARE(viewer->kind(), FilePreviewController::Kind::pdf);
    QTRY_COMPARE(QGuiApplication::focusWindow(), viewer->windowHandle());
    auto *buttons = viewer->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    const QList<QWidget *> stops = {viewer->pdfView(), viewer->findChild<QPushButton *>(QStringLiteral("pageSetup")),
                                    viewer->saveAsButton(), viewer->openWithButton(),
                                    buttons->button(QDialogButtonBox::Close)};
    QVERIFY(!stops.contains(nullptr));
    const QStringList names = {QStringLiteral("page"), QStringLiteral("Page Setup"), QStringLiteral("Save As"),
                               QStringLiteral("Open With"), QStringLiteral("Close")};
    // What the window shows where the widget is: the widget and any ring
    // drawn over it.
    const auto shownAt = [viewer](QWidget *widget) {
        return viewer->grab(QRect(widget->mapTo(viewer, QPoint()), widget->size())).toImage();
    };
    const auto hasKeyboard = hasTheKeyboard;
    QTRY_VERIFY(std::any_of(stops.cbegin(), stops.cend(), hasKeyboard));
    qsizetype at = std::find_if(stops.cbegin(), stops.cend(), hasKeyboard) - stops.cbegin();
    QList<QImage> focused(stops.size());
    QList<QImage> unfocused(stops.size());
    QImage saveAsWhilePage;
    QImage saveAsWhileClose;
    for (qsizetype step = 0; step <= stops.size(); ++step) {
        const qsizetype next = (at + 1) % stops.size();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
        QTRY_VERIFY2(hasKeyboard(stops[next]),
                     qPrintable(QStringLiteral("Tab from %1 should reach %2").arg(names[at], names[next])));
        QVERIFY(waitForPaintedWindows());
        unfocused[at] = shownAt(stops[at]);
        focused[next] = shownAt(stops[next]);
        for (QPushButton *button : viewer->findChildren<QPushButton *>())
            QVERIFY2(!button->isDefault(), qPrintable(button->text()));
        if (next == 0)
            saveAsWhilePage = shownAt(viewer->saveAsButton());
        if (next == stops.size() - 1)
            saveAsWhileClose = shownAt(viewer->saveAsButton());
        takeScreenshot(QStringLiteral("pdf-window-") + names[next]);
        at = next;
    }
    for (qsizetype i = 0; i < stops.size(); ++i)
        QVERIFY2(focused[i] != unfocused[i], qPrintable(QStringLiteral("no ring on ") + names[i]));
    QCOMPARE(saveAsWhilePage, saveAsWhileClose);

    // And back the other way.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_VERIFY(hasKeyboard(stops[(at + stops.size() - 1) % stops.size()]));
    viewer->reject();
    QTRY_VERIFY(!viewer);
    session.quit();
}

// The Export menu, opened by Space on its button, answers Home and End with
// its first and last item, where they selected nothing, and Return on the
// item chosen so.
void PreviewKeysTest::theExportMenuGoesToItsEndsByHomeAndEnd()
{
    AppSession session;
    MarkdownPreviewController *preview = openPreviewByItsShortcut(session);
    QVERIFY(preview);
    preview->exportButton()->setFocus(Qt::TabFocusReason);
    QMenu *menu = preview->exportButton()->menu();
    QList<QAction *> items;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            items << action;
    QVERIFY(items.size() > 2);
    QStringList chosen;
    // The menu runs its own loop while it is open.
    QTimer::singleShot(0, menu, [&] {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return;
        const auto current = [menu] { return menu->activeAction() ? menu->activeAction()->text() : QString(); };
        QTest::keyClick(menu->windowHandle(), Qt::Key_End);
        chosen << current();
        takeScreenshot(QStringLiteral("export-menu-end"));
        QTest::keyClick(menu->windowHandle(), Qt::Key_Home);
        chosen << current();
        QTest::keyClick(menu->windowHandle(), Qt::Key_End);
        chosen << current();
        QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
    });
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Space);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(chosen, (QStringList{items.last()->text(), items.first()->text(), items.last()->text()}));
    session.quit();
}

int main(int argc, char *argv[])
{
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    PreviewKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewKeysTest.moc"
