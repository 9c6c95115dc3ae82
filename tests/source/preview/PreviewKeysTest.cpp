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

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <QWindow>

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

// The app launched on the document above, in a window of 900 by 600.
bool openKeysDocument(AppSession &session)
{
    session.launch(false);
    writeFileContents(session.documentPath(QStringLiteral("Keys.md")), document);
    session.window()->resize(900, 600);
    qobject_cast<AppRootViewController *>(session.window()->rootViewController())
        ->openDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Keys.md"))), false);
    return session.waitForEditor(QStringLiteral("Keys.md"));
}

} // namespace

class PreviewKeysTest : public QObject {
    Q_OBJECT

private slots:
    void theTextHasTheKeyboardAfterThePreview_data();
    void theTextHasTheKeyboardAfterThePreview();
    void tabGoesRoundTheBarAndThePageWithTheKeyboardShown();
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

// Tab from the page goes along the bar as it reads and back into the page;
// each stop shows that it has the keyboard: the button drawn otherwise than
// without it, the page ringed.
void PreviewKeysTest::tabGoesRoundTheBarAndThePageWithTheKeyboardShown()
{
    AppSession session;
    // No link: the page has nothing of its own to stop at.
    QVERIFY(openKeysDocument(session));
    TextEditorViewController *editor = session.editor();
    QTRY_COMPARE(QApplication::focusWidget(), editor->textView());
    QTest::keyClick(editor->window()->windowHandle(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    auto *presenter = dynamic_cast<MarkdownPreviewPresenter *>(editor->previewController());
    QVERIFY(presenter && presenter->previewController());
    MarkdownPreviewController *preview = presenter->previewController();
    QTRY_COMPARE(QGuiApplication::focusWindow(), preview->windowHandle());
    QVERIFY(waitForScript(*preview, QStringLiteral("document.body.textContent.indexOf('The third line') >= 0")));
    QWidget *page = preview->findChild<QWebEngineView *>();
    QVERIFY(page);
    const auto pageHasKeyboard = [page] {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == page || page->isAncestorOf(focus));
    };
    QTRY_VERIFY(pageHasKeyboard());
    QWidget *ring = preview->findChild<QWidget *>(QStringLiteral("pageFocusFrame"));
    QVERIFY(ring);
    QVERIFY2(!ring->isVisible(), "no ring while the page has the keyboard it opened with");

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

int main(int argc, char *argv[])
{
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    PreviewKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewKeysTest.moc"
