// The settings as the app offers them: "Settings…" in a window's Edit menu
// opens the settings window over that window, and a built-in document chosen
// on the help page opens, as a copy, in that window's editor.
#include "TestSupport.h"

#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/HelpOptionsViewControllerTableViewController.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWindow.h"
#include "shell/AppRootViewController.h"
#include "widgets/NavigationDelegatingController.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

class SettingsEntryTest : public QObject {
    Q_OBJECT

private slots:
    void settingsOpenFromTheWindowMenu();
};

void SettingsEntryTest::settingsOpenFromTheWindowMenu()
{
    // Locals are destroyed in reverse order, so the temporary folders and preferences declared
    // here outlast the delegate and the scenes.
    TemporaryDataFolder data;
    TemporaryPreferenceStore preferences;
    TemporaryDocumentsFolder documents;
    DiduduvAppDelegate delegate(QStringLiteral("1"));
    delegate.applicationWillFinishLaunching();
    DiduduvAppDelegate::prepareDocumentServices();
    UserDefaults::standard().removeObjectForKey(kRevealDefaultDocPrefKey);
    auto scenes = std::make_unique<SceneManager>(AppSceneDelegate::sceneConfiguration(delegate));
    scenes->connectScenes();
    Scene *scene = scenes->frontmostScene();
    QVERIFY(QTest::qWaitForWindowActive(scene));

    QAction *settings = nullptr;
    // The action is found by object name, not by title. A menu bar entry without a menu yields an
    // empty list, and if nothing matches, settings stays null and the QVERIFY below ends the test.
    for (QAction *menu : scene->menuBar()->actions())
        for (QAction *action : menu->menu() ? menu->menu()->actions() : QList<QAction *>())
            if (action->objectName() == QLatin1String("settingsAction"))
                settings = action;
    QVERIFY(settings);
    QCOMPARE(settings->text(), QStringLiteral("Settings…"));
    QVERIFY(scene->actions().contains(settings));
    settings->trigger();
    // A QPointer, because the window is deleted during the test: it turns null then, which the
    // QTRY_VERIFY below waits for.
    QPointer<SettingsWindow> window = SettingsWindow::current();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->parentWidget(), scene);

    // Activating the row puts the help page on top of the editor's root, so topViewController() is
    // the page to cast.
    emit window->editorRoot()->row(SettingsViewController::Destination::help)->activated();
    auto *help = qobject_cast<HelpOptionsViewControllerTableViewController *>(window->topViewController());
    QVERIFY(help);
    emit help->documentRow(HelpOptions::BundledDocument::markdownBasics)->activated();
    // The settings close and the copy opens in the window's editor.
    QTRY_VERIFY(!window);
    auto *root = qobject_cast<AppRootViewController *>(scene->rootViewController());
    // A lambda, so each poll of QTRY_VERIFY looks again: the editor may be presented some time
    // after the row is activated, and until then the casts give null.
    auto editor = [root]() -> TextEditorViewController * {
        auto *navigation = qobject_cast<NavigationDelegatingController *>(root->presentedViewController());
        return navigation ? qobject_cast<TextEditorViewController *>(navigation->visibleViewController()) : nullptr;
    };
    QTRY_VERIFY(editor() && editor()->document());
    QCOMPARE(editor()->document()->fileURL().fileName(), QStringLiteral("Markdown Basics 1.md"));

    // The spy is in place before terminate(), so finished is counted even if it is emitted during
    // that call.
    QSignalSpy finished(scenes.get(), &SceneManager::finished);
    scenes->terminate();
    QTRY_COMPARE(finished.count(), 1);
}

QTEST_MAIN(SettingsEntryTest)
#include "SettingsEntryTest.moc"
