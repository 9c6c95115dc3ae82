// The app as the program starts it, with one window per document given,
// each document's text changed at its end (unsaved) unless --untouched.
// Prints "ready" once every window shows its document, then runs until the
// desktop ends it (SIGTERM), which it takes as Quit: every document saved,
// then the exit. bench/shutdown.sh times that from outside.
//
//   shutdown_bench SETTINGS_FILE [--untouched] DOCUMENT...
#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "textview/TextView.h"
#include "widgets/NavigationDelegatingController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>

#include <cstdio>
#include <functional>

namespace {

// Walks from the scene to its root, to what the root presents, to the controller visible there. A
// null or a controller of another type at any step gives null, so it can be polled while a window
// is still being built.
TextEditorViewController *editorOf(Scene *scene)
{
    auto *root = scene ? qobject_cast<AppRootViewController *>(scene->rootViewController()) : nullptr;
    auto *navigation = root ? qobject_cast<NavigationDelegatingController *>(root->presentedViewController()) : nullptr;
    return navigation ? qobject_cast<TextEditorViewController *>(navigation->visibleViewController()) : nullptr;
}

// The condition is tested before any events are handled, so one that already holds returns at
// once, with nothing run in between. The 60 s limit is looked at only between passes.
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Diduduv"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: shutdown_bench SETTINGS_FILE [--untouched] DOCUMENT...\n");
        return 2;
    }
    // Set before the delegate is made and before standard() is used below, so that the run works
    // on the settings file given. The size check above leaves at least one argument for first()
    // after this one is taken.
    UserDefaults::setStandardStoreFile(arguments.takeFirst());
    const bool untouched = arguments.first() == QLatin1String("--untouched");
    if (untouched)
        arguments.removeFirst();

    DiduduvAppDelegate delegate(QStringLiteral("1"));
    delegate.applicationWillFinishLaunching();
    DiduduvAppDelegate::prepareDocumentServices();
    UserDefaults::standard().removeObjectForKey(kRevealDefaultDocPrefKey);
    SceneManager scenes(AppSceneDelegate::sceneConfiguration(delegate));
    scenes.connectScenes();
    for (qsizetype at = 0; at < arguments.size(); ++at) {
        const QUrl url = QUrl::fromLocalFile(arguments.at(at));
        // With three documents, the first goes to the frontmost scene that connectScenes left, and
        // the other two each request a scene with the URL in its connection options.
        Scene *scene = at == 0 ? scenes.frontmostScene()
                               : scenes.requestSceneActivation(SceneConnectionOptions{{OpenURLContext{url, true}}, {}});
        if (at == 0)
            scenes.openURLContexts({OpenURLContext{url, true}});
        // The editor is looked up anew on each pass, since it or its document may not exist yet;
        // the URL must match too, so another document does not end the wait.
        if (!waitFor([&] {
                TextEditorViewController *editor = editorOf(scene);
                return editor && editor->document() && editor->document()->fileURL() == url;
            })) {
            std::fprintf(stderr, "%s did not open\n", qPrintable(arguments.at(at)));
            return 2;
        }
        if (!untouched) {
            // Not null here: the wait has just found this editor, and no events have run since.
            TextView *text = editorOf(scene)->textView();
            text->moveCursor(QTextCursor::End);
            text->insertPlainText(QStringLiteral("\nTyped just before the logout."));
        }
    }
    std::printf("ready\n");
    // Output to a pipe is buffered in full, so without the flush a script waiting for this line
    // would not see it while the app runs.
    std::fflush(stdout);
    return DiduduvAppDelegate::runUntilQuit(scenes);
}
