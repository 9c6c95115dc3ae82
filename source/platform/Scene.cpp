/*
 * Runs the app's windows as scenes, from restoring them at launch to ending the app. Stored
 * session records are turned into scenes, each with a delegate that supplies content and state;
 * the records are rewritten when a scene loses activation, when one closes and before the app
 * ends. Closing goes through the manager: delegates are asked one after another, then a scene is
 * disconnected, hidden and retired, and deleted once no background task runs. The flags on scene
 * and manager keep these steps, which span several turns of the event loop, from running twice,
 * and finished is emitted once at the end.
 */
#include "platform/Scene.h"

#include "platform/ScreenFit.h"
#include "platform/UserDefaults.h"

#include <QCloseEvent>
#include <QEvent>
#include <QTimer>
#include <QUuid>

namespace {

// The settings key of the scenes' restoration records.
constexpr char sceneSessionsKey[] = "kSceneSessionsPrefKey";

// These names are the layout of the stored records: change one, and that part of records already
// stored is no longer found.
constexpr char identifierField[] = "identifier";
constexpr char geometryField[] = "geometry";
constexpr char activityField[] = "activity";
constexpr char activityTypeField[] = "activityType";
constexpr char userInfoField[] = "userInfo";
constexpr char persistentIdentifierField[] = "persistentIdentifier";

QVariantMap activityRecord(const UserActivity &activity)
{
    QVariantMap record{{QLatin1String(activityTypeField), activity.activityType},
                       {QLatin1String(userInfoField), activity.userInfo}};
    // Left out when there is none, so that activityFrom can tell a missing identifier from an
    // empty one.
    if (activity.persistentIdentifier)
        record.insert(QLatin1String(persistentIdentifierField), *activity.persistentIdentifier);
    return record;
}

std::optional<UserActivity> activityFrom(const QVariant &value)
{
    // A session stored without an activity gives an invalid value here, and so no activity. Within
    // a map, a missing type or user info just reads as empty.
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = value.toMap();
    UserActivity activity;
    activity.activityType = record.value(QLatin1String(activityTypeField)).toString();
    activity.userInfo = record.value(QLatin1String(userInfoField)).toMap();
    if (record.contains(QLatin1String(persistentIdentifierField)))
        activity.persistentIdentifier = record.value(QLatin1String(persistentIdentifierField)).toString();
    return activity;
}

} // namespace

Scene::Scene(SceneManager &manager, QString persistentIdentifier)
    : manager_(manager),
      persistentIdentifier_(std::move(persistentIdentifier))
{
    // The size of a scene with nothing stored; connectScene restores a saved geometry over it.
    ScreenFit::resize(this, QSize(1024, 720));
}

Scene::~Scene() = default;

void Scene::setTitle(const QString &title)
{
    title_ = title;
    setWindowTitle(title);
}

// The previous delegate is destroyed. To hear sceneWillConnect, a delegate has to be set by the
// configuration function, which runs before it.
void Scene::setDelegate(std::unique_ptr<SceneDelegate> delegate) { delegate_ = std::move(delegate); }

void Scene::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Activation counts only between connecting and disconnecting, so hiding a scene on its way
    // out neither calls the delegate nor saves.
    if (event->type() != QEvent::ActivationChange || !connected_ || disconnecting_)
        return;
    // active_ holds the last state reported, so repeated events for the same state tell the
    // delegate nothing new.
    if (isActiveWindow() && !active_) {
        active_ = true;
        manager_.sceneActivated(this);
        if (delegate_)
            delegate_->sceneDidBecomeActive(*this);
    } else if (!isActiveWindow() && active_) {
        active_ = false;
        if (delegate_)
            delegate_->sceneWillResignActive(*this);
        // Saved after the delegate has heard of it, so the record includes what the delegate
        // settled on resigning.
        manager_.saveSceneSessions();
    }
}

void Scene::closeEvent(QCloseEvent *event)
{
    if (disconnecting_) {
        event->accept();
        return;
    }
    // The manager hides and disconnects the scene once its state is kept.
    event->ignore();
    // Waits for the event loop, so that asking delegates and perhaps ending the app does not
    // happen inside the close event. The scene may be gone by then, hence the guarded pointer;
    // with the manager gone the timer does not fire.
    QTimer::singleShot(0, &manager_, [manager = &manager_, self = QPointer<Scene>(this)] {
        if (self)
            manager->sceneClosed(self);
    });
}

SceneManager::SceneManager(SceneConfiguration configuration, QObject *parent)
    : QObject(parent),
      configuration_(std::move(configuration))
{
}

SceneManager::~SceneManager()
{
    // Retired scenes have left scenes_ but may still wait for a background task, so both lists are
    // cleared. Scenes already deleted read as null, which delete accepts.
    for (const QPointer<Scene> &scene : scenes_ + retired_)
        delete scene.data();
}

void SceneManager::connectScenes(const SceneConnectionOptions &options)
{
    QList<Session> sessions = readSessions();
    // With nothing stored, one new scene without state opens.
    if (sessions.isEmpty())
        sessions << Session{QUuid::createUuid().toString(QUuid::WithoutBraces), std::nullopt, QByteArray()};
    // The launch's own request goes to the scene that ends up in front.
    for (qsizetype i = 0; i < sessions.size(); ++i)
        connectScene(sessions[i], i + 1 == sessions.size() ? options : SceneConnectionOptions());
}

Scene *SceneManager::requestSceneActivation(const SceneConnectionOptions &options)
{
    // A fresh identifier keeps the new scene apart from every stored session.
    return connectScene(Session{QUuid::createUuid().toString(QUuid::WithoutBraces), std::nullopt, QByteArray()},
                        options);
}

Scene *SceneManager::connectScene(const Session &session, const SceneConnectionOptions &options)
{
    auto *scene = new Scene(*this, session.identifier);
    // Has to come first, since it can set the delegate that is told of the connection below.
    configuration_(*scene);
    if (!session.geometry.isEmpty())
        scene->restoreGeometry(session.geometry);
    // Listed and marked before the delegate is called, so the delegate already finds the scene
    // among the connected ones. lastActive_ is set without waiting for the activation event, which
    // arrives later or not at all.
    scenes_ << scene;
    lastActive_ = scene;
    scene->connected_ = true;
    if (scene->delegate_)
        scene->delegate_->sceneWillConnect(*scene, session.activity, options);
    // Shown last, when geometry and content are in place.
    scene->show();
    scene->raise();
    scene->activateWindow();
    return scene;
}

QList<Scene *> SceneManager::connectedScenes() const
{
    QList<Scene *> scenes;
    for (const QPointer<Scene> &scene : scenes_)
        if (scene)
            scenes << scene;
    return scenes;
}

Scene *SceneManager::frontmostScene() const
{
    // Prefers the active scene, then the one active last, then the newest; null when there is
    // none.
    for (const QPointer<Scene> &scene : scenes_)
        if (scene && scene->isActive())
            return scene;
    // A disconnected scene can live on while retired, so being alive is not enough: it must still
    // be listed.
    if (lastActive_ && scenes_.contains(lastActive_))
        return lastActive_;
    return scenes_.isEmpty() ? nullptr : scenes_.last().data();
}

void SceneManager::sceneActivated(Scene *scene) { lastActive_ = scene; }

void SceneManager::openURLContexts(const QList<OpenURLContext> &contexts)
{
    if (contexts.isEmpty())
        return;
    Scene *scene = frontmostScene();
    // Without a scene the request travels in the connection options, and the new delegate gets it
    // through sceneWillConnect instead of sceneOpenURLContexts.
    if (!scene) {
        requestSceneActivation(SceneConnectionOptions{contexts, std::nullopt});
        return;
    }
    scene->raise();
    scene->activateWindow();
    if (scene->delegate_)
        scene->delegate_->sceneOpenURLContexts(*scene, contexts);
}

void SceneManager::performShortcutItem(const QString &type)
{
    Scene *scene = frontmostScene();
    if (!scene) {
        requestSceneActivation(SceneConnectionOptions{{}, type});
        return;
    }
    scene->raise();
    scene->activateWindow();
    if (scene->delegate_)
        scene->delegate_->performActionForShortcutItem(*scene, type);
}

SceneManager::Session SceneManager::sessionOf(Scene *scene) const
{
    // The activity is asked for now, so each save records the delegate's current state; without a
    // delegate just identifier and geometry are kept.
    Session session{scene->persistentIdentifier(), std::nullopt, scene->saveGeometry()};
    if (scene->delegate_)
        session.activity = scene->delegate_->stateRestorationActivityForScene(*scene);
    return session;
}

void SceneManager::saveSceneSessions()
{
    // While the app ends, scenes leave the list one by one; saving then would replace the full
    // record with a shrinking one.
    if (terminating_)
        return;
    QList<Session> sessions;
    for (Scene *scene : connectedScenes())
        if (!scene->disconnecting_)
            sessions << sessionOf(scene);
    // An empty list is not written, so the last record stays for the next launch.
    if (!sessions.isEmpty())
        writeSessions(sessions);
}

void SceneManager::saveForSessionEnd()
{
    // Delegates save first, then the sessions are recorded; nothing closes, so the app can go on
    // if the session does not end after all.
    for (Scene *scene : connectedScenes())
        if (scene->delegate_ && !scene->disconnecting_)
            scene->delegate_->sceneShouldSaveForSessionEnd(*scene);
    saveSceneSessions();
}

QList<SceneManager::Session> SceneManager::readSessions()
{
    QList<Session> sessions;
    const QVariant stored = UserDefaults::standard().objectForKey(QLatin1String(sceneSessionsKey));
    // A missing or differently shaped value counts as no sessions, and connectScenes starts
    // afresh.
    if (stored.typeId() != QMetaType::QVariantList)
        return sessions;
    for (const QVariant &value : stored.toList()) {
        const QVariantMap record = value.toMap();
        const QString identifier = record.value(QLatin1String(identifierField)).toString();
        // A record without an identifier is skipped; the others are still used.
        if (identifier.isEmpty())
            continue;
        sessions << Session{identifier, activityFrom(record.value(QLatin1String(activityField))),
                            record.value(QLatin1String(geometryField)).toByteArray()};
    }
    return sessions;
}

void SceneManager::writeSessions(const QList<Session> &sessions)
{
    QVariantList records;
    for (const Session &session : sessions) {
        QVariantMap record{{QLatin1String(identifierField), session.identifier},
                           {QLatin1String(geometryField), session.geometry}};
        if (session.activity)
            record.insert(QLatin1String(activityField), activityRecord(*session.activity));
        records << record;
    }
    // The store writes it at once, off the GUI thread.
    UserDefaults::standard().setObject(QLatin1String(sceneSessionsKey), records);
}

QMap<QString, UserActivity> SceneManager::savedActivities()
{
    QMap<QString, UserActivity> activities;
    // Keyed by the session's identifier, not the activity's own; sessions without an activity are
    // left out.
    for (const Session &session : readSessions())
        if (session.activity)
            activities.insert(session.identifier, *session.activity);
    return activities;
}

void SceneManager::deleteSavedUserActivities(const QStringList &persistentIdentifiers, std::function<void()> completion)
{
    QList<Session> sessions = readSessions();
    bool changed = false;
    for (Session &session : sessions) {
        if (session.activity && session.activity->persistentIdentifier
            && persistentIdentifiers.contains(*session.activity->persistentIdentifier)) {
            // Only the activity goes: identifier and geometry stay, so the window still reopens,
            // without its state. A scene that is open now stores whatever its delegate supplies at
            // the next save.
            session.activity.reset();
            changed = true;
        }
    }
    if (changed)
        writeSessions(sessions);
    // Emitted with all identifiers passed in, whether or not a record matched. The completion
    // follows in a later turn of the event loop.
    emit savedUserActivitiesDeleted(persistentIdentifiers);
    if (completion)
        QTimer::singleShot(0, this, std::move(completion));
}

// While the count is above zero, retired scenes are kept and finished is held back.
void SceneManager::beginBackgroundTask() { ++backgroundTasks_; }

void SceneManager::endBackgroundTask()
{
    // A surplus end leaves the count at zero, so it cannot cancel out a later begin.
    if (backgroundTasks_ > 0)
        --backgroundTasks_;
    releaseRetiredScenes();
    finishIfDone();
}

void SceneManager::sceneClosed(Scene *scene)
{
    // Several close events can queue up before the first is handled; later ones find the scene
    // unlisted or disconnecting.
    if (!scenes_.contains(scene) || scene->disconnecting_)
        return;
    if (connectedScenes().size() == 1) {
        // Closing the last window ends the app: its state is kept for the
        // next launch.
        terminate();
        return;
    }
    askScenesToDisconnect({scene}, [this, scene = QPointer<Scene>(scene)](bool agreed) {
        // The answer may come much later, when the scene is gone or was disconnected by the app
        // ending, so everything is checked again.
        if (!agreed || !scene || !scenes_.contains(scene) || scene->disconnecting_)
            return;
        // Saved after the scene has left the list, so its record is dropped and it does not reopen
        // at the next launch.
        disconnect(scene);
        saveSceneSessions();
    });
}

// Asks one delegate at a time and continues from its answer. For A without a delegate, B and C: A
// is skipped, B is asked, and C only once B agrees; if C refuses, the decision is false and no
// scene has been disconnected by this walk.
void SceneManager::askScenesToDisconnect(QList<QPointer<Scene>> scenes, std::function<void(bool)> decision)
{
    while (!scenes.isEmpty() && (!scenes.first() || !scenes.first()->delegate_))
        scenes.removeFirst();
    if (scenes.isEmpty()) {
        decision(true);
        return;
    }
    const QPointer<Scene> scene = scenes.takeFirst();
    // A delegate may answer after the manager is gone; then the decision is not called, which
    // protects the callers' use of this.
    QPointer<SceneManager> self(this);
    scene->delegate_->sceneShouldDisconnect(*scene, [self, scenes, decision](bool agreed) {
        if (!self)
            return;
        if (!agreed) {
            decision(false);
            return;
        }
        self->askScenesToDisconnect(scenes, decision);
    });
}

void SceneManager::terminate()
{
    if (terminating_ || askingToTerminate_)
        return;
    askingToTerminate_ = true;
    // The state is kept before anything closes, as the scenes stand now.
    saveSceneSessions();
    askScenesToDisconnect(scenes_, [this](bool agreed) {
        // Cleared for either answer, so that after a refusal the user can try to quit again.
        askingToTerminate_ = false;
        // Ended with the session meanwhile.
        if (!agreed || terminating_ || endingWithSession_)
            return;
        disconnectAllAndFinish();
    });
}

void SceneManager::terminateWithSession()
{
    if (terminating_ || endingWithSession_)
        return;
    // Never reset: there is no refusal on this path, and a pending answer to terminate is ignored
    // from now on.
    endingWithSession_ = true;
    saveSceneSessions();
    endScenesWithSession(scenes_, [this] {
        if (!terminating_)
            disconnectAllAndFinish();
    });
}

// The same walk as askScenesToDisconnect, but delegates report only that they are done, so one
// that never does holds up the end.
void SceneManager::endScenesWithSession(QList<QPointer<Scene>> scenes, std::function<void()> done)
{
    while (!scenes.isEmpty() && (!scenes.first() || !scenes.first()->delegate_))
        scenes.removeFirst();
    if (scenes.isEmpty()) {
        done();
        return;
    }
    const QPointer<Scene> scene = scenes.takeFirst();
    QPointer<SceneManager> self(this);
    scene->delegate_->sceneWillEndWithSession(*scene, [self, scenes, done] {
        if (self)
            self->endScenesWithSession(scenes, done);
    });
}

void SceneManager::disconnectAllAndFinish()
{
    // Has to come before terminating_ is set, since saving does nothing after that.
    saveSceneSessions();
    terminating_ = true;
    // Walks a copy of the list, because disconnect removes scenes from scenes_.
    for (Scene *scene : connectedScenes())
        disconnect(scene);
    finishIfDone();
}

void SceneManager::disconnect(Scene *scene)
{
    // Set first, so that the calls and events that follow, hiding included, no longer treat the
    // scene as open.
    scene->disconnecting_ = true;
    scenes_.removeAll(scene);
    if (scene->delegate_)
        scene->delegate_->sceneDidDisconnect(*scene);
    scene->hide();
    // The window and what it holds go once the work it asked for is done.
    retired_ << scene;
    // Deleting waits for the event loop, as the caller or the delegate may still be using the
    // scene further up the stack.
    QTimer::singleShot(0, this, [this] {
        releaseRetiredScenes();
        finishIfDone();
    });
}

void SceneManager::releaseRetiredScenes()
{
    if (backgroundTasks_ > 0)
        return;
    // Emptied before deleting, so that a call coming back in during a deletion finds nothing left
    // to delete.
    const QList<QPointer<Scene>> retired = std::exchange(retired_, {});
    for (const QPointer<Scene> &scene : retired)
        delete scene.data();
}

void SceneManager::finishIfDone()
{
    // An empty scene list is enough to finish, even without terminate. Each path that may complete
    // the end calls this, and finished_ lets one through.
    if (backgroundTasks_ > 0 || finished_ || !(terminating_ || scenes_.isEmpty()))
        return;
    finished_ = true;
    QTimer::singleShot(0, this, [this] { emit finished(); });
}
