#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "platform/LaunchHandover.h"
#include "platform/MemoryPolicy.h"
#include "platform/Scene.h"
#include "platform/SessionEnd.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewSchemeHandler.h"

#include <QApplication>
#include <QDir>

namespace {

QList<OpenURLContext> contextsOf(const LaunchRequest &request)
{
    QList<OpenURLContext> contexts;
    // Files given to the program are edited where they are.
    for (const QUrl &url : request.documents)
        contexts << OpenURLContext{url, true};
    return contexts;
}

} // namespace

int main(int argc, char *argv[])
{
    // A logout or shutdown at any moment of the launch is a Quit: the
    // signal waits until the app can take it.
    SessionEnd::catchSignals();
    MemoryPolicy::returnLargeBlocksToTheSystem();
    QApplication::setApplicationName(QStringLiteral("Diduduv"));
    QApplication::setApplicationDisplayName(QStringLiteral("Diduduv"));
    QApplication::setDesktopFileName(QStringLiteral("diduduv"));
    // The web engine learns the preview's schemes before it starts.
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    // The scenes decide when the app ends: after the last window's document
    // is saved.
    QApplication::setQuitOnLastWindowClosed(false);

    const LaunchRequest request = LaunchRequest::fromArguments(QApplication::arguments().mid(1), QDir::currentPath());
    LaunchHandover handover(LaunchHandover::serverNameForSettingsFile(UserDefaults::standard().fileName()));
    if (handover.handToRunningInstance(request))
        return 0;
    handover.listen();

    DiduduvAppDelegate delegate;
    delegate.applicationWillFinishLaunching();
    DiduduvAppDelegate::prepareDocumentServices();

    SceneManager scenes(AppSceneDelegate::sceneConfiguration(delegate));
    // Logout and shutdown end the app as Quit does, from before its first
    // window: a signal that came while the app started waits for its loop.
    AppSceneDelegate::followSessionEnd(scenes);
    QObject::connect(&handover, &LaunchHandover::requestReceived, &scenes, [&scenes](const LaunchRequest &received) {
        if (received.newDocument)
            scenes.performShortcutItem(QLatin1String(AppSceneDelegate::newDocumentShortcutItemType));
        scenes.openURLContexts(contextsOf(received));
        if (received.isEmpty())
            if (Scene *scene = scenes.frontmostScene()) {
                scene->raise();
                scene->activateWindow();
            }
    });

    SceneConnectionOptions options{contextsOf(request), std::nullopt};
    if (request.newDocument)
        options.shortcutItemType = QLatin1String(AppSceneDelegate::newDocumentShortcutItemType);
    scenes.connectScenes(options);
    return DiduduvAppDelegate::runUntilQuit(scenes);
}
