#pragma once

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// A record of what the user was doing, which a scene hands to the platform
// to be given back when it connects again.
struct UserActivity {
    QString activityType;
    QVariantMap userInfo;
    std::optional<QString> persistentIdentifier;
};

// A document handed to the app from outside.
struct OpenURLContext {
    QUrl url;
    bool openInPlace = true;
};

// What a scene is given when it connects: its saved state, and what the
// launch that created it asked for.
struct SceneConnectionOptions {
    QList<OpenURLContext> urlContexts;
    std::optional<QString> shortcutItemType;
};

class Scene;

// The call-backs of a scene's life, all on the GUI thread.
class SceneDelegate {
public:
    virtual ~SceneDelegate() = default;

    virtual void sceneWillConnect(Scene &scene, const std::optional<UserActivity> &restoration,
                                  const SceneConnectionOptions &options) = 0;
    // The state to give back at the next connection; none for no state.
    virtual std::optional<UserActivity> stateRestorationActivityForScene(Scene &scene) = 0;
    virtual void sceneOpenURLContexts(Scene &scene, const QList<OpenURLContext> &contexts) = 0;
    // Whether the shortcut item was handled.
    virtual bool performActionForShortcutItem(Scene &scene, const QString &type) = 0;
    virtual void continueUserActivity(Scene &scene, const UserActivity &activity) = 0;
    virtual void sceneWillResignActive(Scene &scene) = 0;
    virtual void sceneDidBecomeActive(Scene &scene) = 0;
    virtual void sceneDidDisconnect(Scene &scene) = 0;
    // The desktop session is about to end (the session manager asks the app
    // to save): what the scene holds is saved, and it stays connected.
    virtual void sceneShouldSaveForSessionEnd(Scene &scene) { (void)scene; }
    // Asked before the scene is closed or the app quits: the decision is
    // false to keep the scene (text that must be saved elsewhere first).
    virtual void sceneShouldDisconnect(Scene &scene, std::function<void(bool mayDisconnect)> decision)
    {
        (void)scene;
        decision(true);
    }
    // The desktop session ends (a logout, a shutdown) and the scene goes
    // whatever it holds: it keeps that without asking, then calls done.
    virtual void sceneWillEndWithSession(Scene &scene, std::function<void()> done)
    {
        (void)scene;
        done();
    }
};

class SceneManager;

// A main window of the app: one scene with its own root screen.
class Scene : public QMainWindow {
    Q_OBJECT

public:
    Scene(SceneManager &manager, QString persistentIdentifier);
    ~Scene() override;

    QString persistentIdentifier() const { return persistentIdentifier_; }
    SceneManager &manager() const { return manager_; }

    // The scene's title; the window shows it before the app's name.
    QString title() const { return title_; }
    void setTitle(const QString &title);

    QWidget *rootViewController() const { return centralWidget(); }
    void setRootViewController(QWidget *controller) { setCentralWidget(controller); }

    SceneDelegate *delegate() const { return delegate_.get(); }
    // The scene owns its delegate.
    void setDelegate(std::unique_ptr<SceneDelegate> delegate);

    bool isActive() const { return active_; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class SceneManager;

    SceneManager &manager_;
    QString persistentIdentifier_;
    QString title_;
    std::unique_ptr<SceneDelegate> delegate_;
    bool active_ = false;
    bool connected_ = false;
    bool disconnecting_ = false;
};

// The app's scenes: it connects them, keeps each one's restoration record in
// the settings, hands documents from outside to the scene in front, and ends
// the app once the last scene is gone and the work scenes asked to finish
// (saves) is done.
class SceneManager : public QObject {
    Q_OBJECT

public:
    // Gives a new scene its root screen, delegate and menus.
    using SceneConfiguration = std::function<void(Scene &scene)>;

    explicit SceneManager(SceneConfiguration configuration, QObject *parent = nullptr);
    ~SceneManager() override;

    // Reconnects the scenes saved by the last run, or one new scene; the
    // options go to the scene in front.
    void connectScenes(const SceneConnectionOptions &options = {});
    // A new window without saved state.
    Scene *requestSceneActivation(const SceneConnectionOptions &options = {});

    QList<Scene *> connectedScenes() const;
    // The active scene, else the one most recently active.
    Scene *frontmostScene() const;

    // Hands documents or a shortcut item from outside to the scene in front.
    void openURLContexts(const QList<OpenURLContext> &contexts);
    void performShortcutItem(const QString &type);

    // Writes the restoration record of every connected scene.
    void saveSceneSessions();
    // Before the desktop session ends: every scene saves what it holds and
    // its restoration record is written; the app goes on running.
    void saveForSessionEnd();
    // The restoration records kept in the settings, by scene identifier.
    static QMap<QString, UserActivity> savedActivities();
    // Removes the saved activities with these persistent identifiers.
    void deleteSavedUserActivities(const QStringList &persistentIdentifiers, std::function<void()> completion = {});

    // Work that must finish before the app ends (a save the scene asked
    // for). Each begin needs one end.
    void beginBackgroundTask();
    void endBackgroundTask();

    // Asks every scene whether it may go, then saves every scene's state,
    // disconnects them all and ends the app when their work is done. A scene
    // that must stay keeps the app running, with every window open.
    void terminate();
    // The desktop session ends: every scene keeps what it holds without
    // asking (sceneWillEndWithSession), then all disconnect and the app
    // ends, also while terminate() waits for an answer. Nothing keeps it
    // running: a logout never waits on the app.
    void terminateWithSession();
    // Whether the app has nothing left to do (finished is or was signalled).
    bool hasFinished() const { return finished_; }
    // Whether the scenes are ending: all disconnect (Quit was agreed to), or
    // the session ends.
    bool isEnding() const { return terminating_ || endingWithSession_; }

signals:
    // The app has nothing left to do and may end.
    void finished();
    void savedUserActivitiesDeleted(const QStringList &persistentIdentifiers);

private:
    friend class Scene;

    struct Session {
        QString identifier;
        std::optional<UserActivity> activity;
        QByteArray geometry;
    };

    Scene *connectScene(const Session &session, const SceneConnectionOptions &options);
    void sceneActivated(Scene *scene);
    // A window was closed by the user: it keeps its state only when it was
    // the last one.
    void sceneClosed(Scene *scene);
    void disconnect(Scene *scene);
    void releaseRetiredScenes();
    void finishIfDone();
    // Asks the scenes one after the other; true once all agreed.
    void askScenesToDisconnect(QList<QPointer<Scene>> scenes, std::function<void(bool)> decision);
    // Has the scenes keep what they hold for the session's end, one after
    // the other.
    void endScenesWithSession(QList<QPointer<Scene>> scenes, std::function<void()> done);
    // Saves the state and disconnects every scene; the app ends once their
    // work is done.
    void disconnectAllAndFinish();

    static QList<Session> readSessions();
    static void writeSessions(const QList<Session> &sessions);
    Session sessionOf(Scene *scene) const;

    SceneConfiguration configuration_;
    QList<QPointer<Scene>> scenes_;
    // Disconnected scenes that wait for the work they asked for.
    QList<QPointer<Scene>> retired_;
    QPointer<Scene> lastActive_;
    int backgroundTasks_ = 0;
    bool terminating_ = false;
    bool askingToTerminate_ = false;
    bool endingWithSession_ = false;
    bool finished_ = false;
};
