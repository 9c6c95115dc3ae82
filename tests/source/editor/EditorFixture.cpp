/*
 * Sets up an editor screen for a test and takes it down again. The constructor installs static
 * hooks for the preview, the timers' clock and the conflict screen, so they are in place before
 * open() makes the screen. The other helpers work through view, which is null until open() has
 * run.
 */
#include "EditorFixture.h"

#include "app/DiduduvAppDelegate.h"
#include "documents/DocumentLifeCycle.h"
#include "documents/TextDocument.h"
#include "editor/NotificationPopup.h"
#include "editor/TitleNavigationBar.h"
#include "platform/MenuBuilder.h"
#include "shell/ConflictResolverViewController.h"

#include <QLabel>
#include <QTest>
#include <QTextCursor>

Editor::Editor(TemporaryDataFolder::Versions versions, Window window) : window_(window), data_(versions)
{
    TextEditorViewController::setPreviewPresenterFactory([this](TextEditorViewController *) {
        auto recording = std::make_unique<RecordingPreview>();
        // Ownership leaves with the return, so this pointer is good only while the receiver keeps
        // the recording.
        preview = recording.get();
        return recording;
    });
    TextEditorViewController::setDefaultTimerClock(&clock);
    DocumentLifeCycle::setConflictResolverFactory(&ConflictResolverViewController::makeResolverSheet);
}

Editor::~Editor()
{
    // The screen goes before the window that holds it.
    view.reset();
    mainWindow.reset();
    // The factory holds this and the clock is a member, so neither may stay installed past the
    // fixture.
    TextEditorViewController::setPreviewPresenterFactory({});
    TextEditorViewController::setDefaultTimerClock(nullptr);
    DocumentLifeCycle::setConflictResolverFactory({});
}

QLineEdit *Editor::titleField() const { return view->titleBar()->titleField(); }

bool Editor::open(const QString &name, const QByteArray &bytes)
{
    writeFileContents(path(name), bytes);
    view = std::make_unique<TextEditorViewController>();
    QWidget *shown = view.get();
    if (window_ == Window::withMenus) {
        mainWindow = std::make_unique<QMainWindow>();
        MenuBuilder builder(mainWindow.get(), {[] {}, [] {}});
        DiduduvAppDelegate(QStringLiteral("1")).buildMenuWithBuilder(builder);
        // The main window becomes the view's parent and would delete it too, hence view goes first
        // in the destructor.
        mainWindow->setCentralWidget(view.get());
        shown = mainWindow.get();
    }
    shown->resize(800, 600);
    shown->show();
    shown->activateWindow();
    if (!QTest::qWaitForWindowActive(shown)) {
        qWarning("the editor's window did not become active");
        return false;
    }
    std::optional<bool> opened;
    view->openFileAtURL(QUrl::fromLocalFile(path(name)), [&opened](bool success) { opened = success; });
    // Empty means no answer yet; on a timeout && stops before the empty value is read.
    return QTest::qWaitFor([&] { return opened.has_value(); }, slowWorkTimeout) && *opened;
}

void Editor::edit()
{
    text()->setFocus();
    // A failure here returns from edit() only; the caller runs on.
    QTRY_VERIFY(view->isTextViewFirstResponder());
}

void Editor::setText(const QString &content, int caret)
{
    text()->setPlainText(content);
    QTextCursor cursor = text()->textCursor();
    cursor.setPosition(caret);
    // textCursor() gives a copy, so the moved caret counts only once set back.
    text()->setTextCursor(cursor);
}

bool Editor::waitForFile(const QByteArray &bytes) const
{
    // The URL is read at each try, so a rename meanwhile is followed.
    return QTest::qWaitFor([&] { return fileContents(view->document()->fileURL().toLocalFile()) == bytes; },
                           slowWorkTimeout);
}

QString Editor::notice() const { return view->notificationPopup()->label()->text(); }
