#pragma once

#include "platform/Scene.h"

class AppRootViewController;
class DiduduvAppDelegate;

// The delegate of every window scene. When the scene connects it reopens
// the document that was open when its state was last saved (the file's
// bookmark data and the scroll position), or else, once, the sample
// document of the first launch. It records that state (at once whenever
// another document comes on screen), opens documents handed to the app,
// handles the "new document" action, saves the open document when the
// window loses focus or closes, and follows the desktop's appearance when
// the window becomes active. The window's title names the document on
// screen, or nothing while the browser shows.
class AppSceneDelegate : public SceneDelegate {
public:
    static constexpr char stateRestorationActivityType[] = "com.divodeduze.zadivudide.state_restoration";
    static constexpr char recentlyLoadedFileDataKey[] = "kRecentlyLoadedFileData";
    static constexpr char recentlyLoadedFileScrollPositionKey[] = "kRecentlyLoadedFileScrollPosition";
    static constexpr char newDocumentShortcutItemType[] = "ApplicationShortcutNewDocument";
    // The document of a continued activity.
    static constexpr char documentURLKey[] = "NSUserActivityDocumentURLKey";

    // Gives a new scene the browser as its root, this delegate and the
    // main menu of the app delegate.
    static SceneManager::SceneConfiguration sceneConfiguration(const DiduduvAppDelegate &appDelegate);
    // The desktop session's end, followed for the scenes' life: a logout or
    // shutdown (SIGTERM, SIGHUP) quits the app as its Quit command does,
    // every document saved first; the session manager's request to save
    // (before a logout) saves every window's document and state.
    static void followSessionEnd(SceneManager &scenes);
    // A signal of the session's end: every window's text is saved, or kept
    // in its recovery copy, and the app ends. Text that neither took (no
    // place takes a copy) would be lost with the app: where asking is
    // allowed (the first signal), the writer is asked as Quit asks, and the
    // app runs on until they answer; a later signal ends it all the same.
    static void endWithSession(SceneManager &scenes, bool mayAsk);
    // Some window's text is neither saved nor in a recovery copy anywhere.
    static bool textKeptNowhere(SceneManager &scenes);
    // The session manager's request to save: every window's document and
    // state are saved. A text that can be kept on no disk at all (neither
    // saved nor in a recovery copy anywhere) would be lost with the
    // session: when the session manager lets the app ask, the writer is
    // asked as Quit asks, and true tells the session manager to cancel the
    // end.
    static bool commitDataForSessionEnd(SceneManager &scenes, const std::function<bool()> &allowsInteraction);

    explicit AppSceneDelegate(Scene &scene);
    ~AppSceneDelegate() override;

    // The scene's root screen, which is always the document browser.
    AppRootViewController *rootViewController() const;

    void sceneWillConnect(Scene &scene, const std::optional<UserActivity> &restoration,
                          const SceneConnectionOptions &options) override;
    std::optional<UserActivity> stateRestorationActivityForScene(Scene &scene) override;
    void sceneOpenURLContexts(Scene &scene, const QList<OpenURLContext> &contexts) override;
    bool performActionForShortcutItem(Scene &scene, const QString &type) override;
    void continueUserActivity(Scene &scene, const UserActivity &activity) override;
    void sceneWillResignActive(Scene &scene) override;
    void sceneDidBecomeActive(Scene &scene) override;
    void sceneDidDisconnect(Scene &scene) override;
    void sceneShouldSaveForSessionEnd(Scene &scene) override;
    // A window whose text could not be saved stays until the user decided.
    void sceneShouldDisconnect(Scene &scene, std::function<void(bool)> decision) override;
    // At a logout nothing is asked: text that cannot be saved goes to its
    // recovery copy.
    void sceneWillEndWithSession(Scene &scene, std::function<void()> done) override;

private:
    void loadCloudContainer();
    // The title names the document on screen.
    void showTitle();
    void documentOnScreenChanged();
    void restore(Scene &scene, const UserActivity &activity);
    // Saves the editor's document while the app keeps running for it.
    void saveOpenDocument(Scene &scene);

    Scene &scene_;
    QMetaObject::Connection documentOnScreenConnection_;
};
