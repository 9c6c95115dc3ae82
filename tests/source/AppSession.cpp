/*
 * Runs the whole application inside a test: launch() starts its services and then its windows, the
 * accessors reach into the front window, and quit() ends it through the normal termination.
 * scenes_ marks a running session: launch() fills it, quit() empties it, and window(), editor()
 * and screenshot() need it set.
 */
#include "AppSession.h"

#include "app/AppSceneDelegate.h"
#include "documents/TextDocument.h"
#include "editor/TextEditorViewController.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "widgets/NavigationDelegatingController.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

AppSession::AppSession() = default;

AppSession::~AppSession()
{
    if (scenes_)
        quit();
}

QString AppSession::documentPath(const QString &name) const { return QDir(documents_.path()).filePath(name); }

void AppSession::launch(bool revealSample)
{
    delegate_.applicationWillFinishLaunching();
    DiduduvAppDelegate::prepareDocumentServices();
    // Must come before the scenes connect, so that the first window already finds the key gone.
    if (!revealSample)
        UserDefaults::standard().removeObjectForKey(kRevealDefaultDocPrefKey);
    scenes_ = std::make_unique<SceneManager>(AppSceneDelegate::sceneConfiguration(delegate_));
    scenes_->connectScenes();
    QVERIFY(QTest::qWaitForWindowActive(scenes_->frontmostScene()));
}

void AppSession::quit()
{
    // The spy must be in place before terminate(), which may emit the signal before it returns.
    QSignalSpy finished(scenes_.get(), &SceneManager::finished);
    scenes_->terminate();
    QTRY_COMPARE(finished.count(), 1);
    scenes_.reset();
    DiduduvAppDelegate::applicationWillTerminate();
}

Scene *AppSession::window() const { return scenes_->frontmostScene(); }

// Null while a step of the controller chain is absent or of another type, so it can be polled
// during start-up.
TextEditorViewController *AppSession::editor() const
{
    auto *root = qobject_cast<AppRootViewController *>(window()->rootViewController());
    auto *navigation = root ? qobject_cast<NavigationDelegatingController *>(root->presentedViewController()) : nullptr;
    return navigation ? qobject_cast<TextEditorViewController *>(navigation->visibleViewController()) : nullptr;
}

bool AppSession::waitForEditor(const QString &fileName) const
{
    return QTest::qWaitFor([&] {
        // Looks the editor up afresh at each poll, since it may not exist yet or may be replaced.
        return editor() && editor()->document() && editor()->document()->fileURL().fileName() == fileName
            && editor()->isVisible();
    }, slowWorkTimeout);
}

void AppSession::screenshot(const char *variable, const QString &name) const
{
    const QString folder = qEnvironmentVariable(variable);
    // No pictures are taken unless the environment variable names a folder.
    if (folder.isEmpty())
        return;
    QVERIFY(settle());
    QImage image = QGuiApplication::platformName() == QLatin1String("xcb") ? grabPaintedScreen().toImage()
                                                                           : window()->grab().toImage();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    // Not a blank picture.
    QSet<QRgb> colours;
    // Every fourth pixel each way is enough to tell a painted window from a blank one.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 16, qPrintable(name));
}
