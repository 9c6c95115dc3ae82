/*
 * Wires each window scene to a document browser, its menus and the settings window, and carries
 * the open document through connecting, saving, closing and the session's end. The scene gets its
 * root screen before its delegate, because the delegate reaches the editor through that root. A
 * connecting scene takes its document from one source: URLs, then a shortcut, then saved state,
 * then the sample. Saves and bookmark lookups finish in callbacks, which hold QPointers and check
 * them before use. Both session-end paths consult textKeptNowhere to learn whether the writer must
 * be asked.
 */
#include "app/AppSceneDelegate.h"

#include "app/DiduduvAppDelegate.h"
#include "documents/FSFileManager.h"
#include "documents/UnsavedTextGuard.h"
#include "editor/TextEditorViewController.h"
#include "export/PreviewExporter.h"
#include "platform/BackgroundWork.h"
#include "platform/Bookmark.h"
#include "platform/MenuBuilder.h"
#include "platform/SessionEnd.h"
#include "platform/SnippetService.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewPresenter.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingsWindow.h"
#include "shell/AppRootViewController.h"
#include "textview/TextView.h"
#include "util/Log.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>

namespace {

// The app's one settings window over the presenter's window; the help
// page's documents open in the editor's browser.
SettingsWindow *showSettings(TextEditorViewController *editor, QWidget *presenter, SettingsWindow::Root root)
{
    // The callback may run after the editor's browser is gone, so it holds a QPointer. A root of
    // another type casts to null, and a click on a help document then does nothing.
    QPointer<AppRootViewController> browser(dynamic_cast<AppRootViewController *>(editor->rootViewController()));
    return SettingsWindow::showSettings(presenter, root, [browser](const QUrl &url) {
        if (browser)
            browser->openDocument(url, false);
    });
}

} // namespace

// The factories set here are static and serve all editors, while the returned function runs once
// per scene. It keeps a reference to appDelegate, which must therefore outlive the last scene that
// gets configured.
SceneManager::SceneConfiguration AppSceneDelegate::sceneConfiguration(const DiduduvAppDelegate &appDelegate)
{
    // The preview's export menu runs the app's exports.
    PreviewExporter::install();
    // Every editor has its live preview, whose Settings button opens the
    // settings window on the preview's page.
    TextEditorViewController::setPreviewPresenterFactory(
        MarkdownPreviewPresenter::factory([](TextEditorViewController *editor, QWidget *anchor) {
            // The preview passes its own anchor widget as the presenter, while the editor is still
            // needed to find the browser for help documents.
            showSettings(editor, anchor, SettingsWindow::Root::preview);
        }));
    // The editor's Options button opens the app's one settings window.
    TextEditorViewController::setScreenFactory(TextEditorViewController::Screen::settings,
                                               [](TextEditorViewController *editor) -> QWidget * {
                                                   return showSettings(editor, editor, SettingsWindow::Root::editor);
                                               });
    return [&appDelegate](Scene &scene) {
        auto *browser = new AppRootViewController;
        scene.setRootViewController(browser);
        // The menu's handlers are stored with the builder's menus, so they check the scene before
        // they use it.
        QPointer<Scene> window(&scene);
        MenuBuilder builder(&scene,
                            MenuBuilder::SystemHandlers{[window] {
                                                            if (window)
                                                                window->manager().terminate();
                                                        },
                                                        [window] {
                                                            if (window)
                                                                window->close();
                                                        }});
        // The app's commands go in first; installing the Settings action afterwards is what puts
        // it at the end of the Edit menu.
        appDelegate.buildMenuWithBuilder(builder);
        // Settings…: a plain action of the window, at the end of its Edit menu.
        QPointer<AppRootViewController> root(browser);
        SettingsWindow::installSettingsAction(&scene, builder.menu(MenuBuilder::Menu::edit), [root](const QUrl &url) {
            if (root)
                root->openDocument(url, false);
        });
        // Must follow setRootViewController: the delegate's constructor asks for the root at once,
        // and rootViewController aborts the app when it isn't an AppRootViewController.
        scene.setDelegate(std::make_unique<AppSceneDelegate>(scene));
    };
}

void AppSceneDelegate::followSessionEnd(SceneManager &scenes)
{
    auto *sessionEnd = new SessionEnd(&scenes);
    // Counts the signals across calls of the handler. The first raises it to 1, so asking is
    // allowed; a second makes it 2, and the app ends without a question.
    auto signalsSeen = std::make_shared<int>(0);
    QObject::connect(sessionEnd, &SessionEnd::requested, &scenes,
                     [&scenes, signalsSeen](int) { endWithSession(scenes, ++*signalsSeen == 1); });
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &scenes, [&scenes](QSessionManager &manager) {
        // The session manager is captured by reference, which holds because the check runs
        // entirely within this signal's handler.
        if (commitDataForSessionEnd(scenes, [&manager] { return manager.allowsInteraction(); })) {
            manager.cancel();
            // The permission to interact is given back once the end is cancelled; other
            // applications may be waiting their turn to ask.
            manager.release();
        }
    });
}

void AppSceneDelegate::endWithSession(SceneManager &scenes, bool mayAsk)
{
    // This branch doesn't wait for saves that an earlier signal started. Their callbacks find the
    // scenes ending or finished and do nothing.
    if (!mayAsk) {
        scenes.terminateWithSession();
        return;
    }
    // Every text is saved or kept first, as the session's end keeps it;
    // what is then kept nowhere is asked about, as Quit asks (a question
    // on screen stays).
    auto pending = std::make_shared<int>(1);
    QPointer<SceneManager> manager(&scenes);
    // Runs once for each window that keeps its text and once for the loop below. Only the call
    // that brings the count to zero decides how the app ends.
    const auto oneDone = [manager, pending] {
        // The decrement comes first so that each call is counted whatever the other conditions
        // say. The remaining checks cover a later signal that ended the scenes while texts were
        // still being kept.
        if (--*pending > 0 || !manager || manager->hasFinished() || manager->isEnding())
            return;
        if (textKeptNowhere(*manager))
            manager->terminate();
        else
            manager->terminateWithSession();
    };
    for (Scene *scene : scenes.connectedScenes()) {
        auto *root = qobject_cast<AppRootViewController *>(scene->rootViewController());
        TextEditorViewController *editor = root ? root->textEditorViewController() : nullptr;
        if (!editor || !editor->document())
            continue;
        // Counted before keepText starts, since its callback may run at once or later. With two
        // open documents the count goes from 1 to 3, and the third call of oneDone brings it to 0.
        ++*pending;
        editor->unsavedTextGuard()->keepText(oneDone);
    }
    // Gives back the count's initial 1. Without that extra one, a first window that finished
    // immediately would decide before the second was looked at; with no documents open, this call
    // decides by itself.
    oneDone();
}

bool AppSceneDelegate::textKeptNowhere(SceneManager &scenes)
{
    for (Scene *scene : scenes.connectedScenes()) {
        auto *root = qobject_cast<AppRootViewController *>(scene->rootViewController());
        TextEditorViewController *editor = root ? root->textEditorViewController() : nullptr;
        const Document *document = editor ? editor->document() : nullptr;
        // Both conditions are needed: a document that needs saving elsewhere but has a recovery
        // copy isn't lost, so it doesn't hold up the end.
        if (document && document->needsSavingElsewhere() && document->recoveryCopy() == Document::RecoveryCopy::failed)
            return true;
    }
    return false;
}

bool AppSceneDelegate::commitDataForSessionEnd(SceneManager &scenes, const std::function<bool()> &allowsInteraction)
{
    // Saving comes before the check, because textKeptNowhere judges by what the documents' saves
    // and recovery copies have come to.
    scenes.saveForSessionEnd();
    // Permission is asked for only when needed: it holds the session's end.
    if (!textKeptNowhere(scenes) || !allowsInteraction())
        return false;
    // Reached only when some text is kept nowhere and the session manager allows a question.
    scenes.terminate();
    return true;
}

AppSceneDelegate::AppSceneDelegate(Scene &scene) : scene_(scene)
{
    // The connection's context is the scene, not this delegate, while the lambda uses the
    // delegate. The handle is kept so that the destructor can cut the connection itself.
    documentOnScreenConnection_ =
        QObject::connect(rootViewController(), &AppRootViewController::documentOnScreenChanged, &scene,
                         [this] { documentOnScreenChanged(); });
}

// The window's screens outlive the delegate by a moment.
AppSceneDelegate::~AppSceneDelegate() { QObject::disconnect(documentOnScreenConnection_); }

void AppSceneDelegate::showTitle()
{
    // Null while the browser shows, which gives an empty title.
    const TextDocument *document = rootViewController()->documentOnScreen();
    scene_.setTitle(document ? document->filename() : QString());
}

void AppSceneDelegate::documentOnScreenChanged()
{
    showTitle();
    // Recorded now, not when the window next loses focus: an app that is
    // killed reopens the document it showed last.
    scene_.manager().saveSceneSessions();
}

AppRootViewController *AppSceneDelegate::rootViewController() const
{
    // Checked on each call, not cached, so callers never get null: a root of any other type ends
    // the app with a message.
    auto *root = qobject_cast<AppRootViewController *>(scene_.rootViewController());
    if (!root)
        qFatal("*** The window's root is not the document browser ***");
    return root;
}

void AppSceneDelegate::loadCloudContainer()
{
    // The container search answers through a callback, by which time the window may have closed.
    QPointer<AppRootViewController> root = rootViewController();
    FSFileManager::sharedManager().findUbiquityContainerURLWithCompletionHandler(
        [root](std::optional<QUrl> url, OptionalError error) {
            if (error)
                DIDUDUV_LOG(QStringLiteral("iCloud container is unavailable: ") + error->localizedDescription);
            else
                DIDUDUV_LOG(QStringLiteral("*** iCloud container found. ***"));
            // The folder may only now exist.
            if (root && url && root->currentFolder().isEmpty())
                root->setRootFolder(url->toLocalFile());
        });
}

void AppSceneDelegate::sceneWillConnect(Scene &scene, const std::optional<UserActivity> &restoration,
                                        const SceneConnectionOptions &options)
{
    loadCloudContainer();
    AppRootViewController *root = rootViewController();
    // The first window of a launch offers what the last run could not save.
    if (scene.manager().connectedScenes().size() == 1)
        root->offerRecoveredText();
    // What the launch asked for comes before the state of the last run.
    if (!options.urlContexts.isEmpty()) {
        // Returning here leaves the saved state unused for this launch, even when none of the URLs
        // turns out to open a document.
        sceneOpenURLContexts(scene, options.urlContexts);
        return;
    }
    if (options.shortcutItemType) {
        performActionForShortcutItem(scene, *options.shortcutItemType);
        return;
    }
    if (restoration && !restoration->userInfo.isEmpty()) {
        // An activity with an empty userInfo doesn't count as saved state and falls through to the
        // sample document.
        restore(scene, *restoration);
        return;
    }
    const std::optional<QUrl> sample = Preferences::revealDefaultDocument();
    if (!sample)
        return;
    root->setSceneWindow(&scene);
    // The current userChoices value goes along so that the call can tell whether the user has
    // chosen something else in the meantime.
    root->presentDocumentUnlessOvertaken(*sample, 0, root->userChoices());
    UserDefaults::standard().removeObjectForKey(QLatin1String(kRevealDefaultDocPrefKey));
    // Once means once, even when the app does not end normally.
    UserDefaults::standard().synchronize();
}

void AppSceneDelegate::restore(Scene &scene, const UserActivity &activity)
{
    // Without bookmark bytes there is nothing to reopen, so a missing value or one of another type
    // ends the restore quietly.
    const QVariant data = activity.userInfo.value(QLatin1String(recentlyLoadedFileDataKey));
    if (data.typeId() != QMetaType::QByteArray)
        return;
    const QVariant position = activity.userInfo.value(QLatin1String(recentlyLoadedFileScrollPositionKey));
    bool isNumber = false;
    qsizetype scrollPosition = position.toLongLong(&isNumber);
    // A numeric string such as "120" would convert successfully, so strings and byte arrays are
    // refused by type and the position falls back to 0.
    if (!isNumber || position.typeId() == QMetaType::QString || position.typeId() == QMetaType::QByteArray)
        scrollPosition = 0;
    DIDUDUV_LOG(QStringLiteral("Loaded scroll range position ") + QString::number(scrollPosition));

    QPointer<Scene> window(&scene);
    // Read before the background work starts, so that a document the user opens while the bookmark
    // is being resolved counts as a later choice.
    const quint64 choices = rootViewController()->userChoices();
    runInBackground([bytes = data.toByteArray()] { return Bookmarks::resolve(bytes); },
                    [this, window, scrollPosition, choices](std::optional<Bookmarks::Resolved> resolved) {
                        // The scene owns this delegate, so the window check must come before any
                        // use of the captured this. An unresolved bookmark leaves the browser
                        // showing.
                        if (!window || !resolved)
                            return;
                        AppRootViewController *root = rootViewController();
                        root->setSceneWindow(window);
                        root->presentDocumentUnlessOvertaken(resolved->url, scrollPosition, choices);
                        // A stale bookmark still opens its document this time; only the saved
                        // activities that hold it are deleted.
                        if (resolved->isStale)
                            window->manager().deleteSavedUserActivities(
                                {QLatin1String(stateRestorationActivityType)}, [] {
                                    DIDUDUV_LOG(QStringLiteral("Bookmark data cleared for ")
                                                + QLatin1String(stateRestorationActivityType));
                                });
                    });
}

std::optional<UserActivity> AppSceneDelegate::stateRestorationActivityForScene(Scene &)
{
    TextEditorViewController *editor = rootViewController()->textEditorViewController();
    if (!editor || !editor->document())
        return std::nullopt;
    const TextDocument *document = editor->document();
    // A file that yields no bookmark gives no activity at all, since restore could do nothing with
    // a scroll position alone.
    const std::optional<QByteArray> bookmark = Bookmarks::bookmarkData(document->fileURL(), document->fileIdentity());
    if (!bookmark)
        return std::nullopt;
    qint64 scrollPosition = 0;
    if (TextView *textView = editor->textView()) {
        const TextRange visible = textView->documentVisibleRange();
        // The end of the visible range is recorded, not its start: with 800 characters visible
        // from 1200, the value is 2000. It stays 0 when the editor has no text view.
        scrollPosition = visible.location + visible.length;
    }
    DIDUDUV_LOG(QStringLiteral("Saved scroll location ") + QString::number(scrollPosition));
    UserActivity activity;
    activity.activityType = QLatin1String(stateRestorationActivityType);
    activity.userInfo = {{QLatin1String(recentlyLoadedFileDataKey), *bookmark},
                         {QLatin1String(recentlyLoadedFileScrollPositionKey), scrollPosition}};
    return activity;
}

void AppSceneDelegate::sceneOpenURLContexts(Scene &scene, const QList<OpenURLContext> &contexts)
{
    AppRootViewController *root = rootViewController();
    for (const OpenURLContext &context : contexts) {
        const QString scheme = context.url.scheme();
        // Looked up anew for each URL, because opening a document earlier in the list can change
        // the editor on screen.
        TextEditorViewController *editor = root->textEditorViewController();
        SnippetServiceDelegate *snippets = editor ? editor->snippetServiceDelegate() : nullptr;
        if (scheme == QLatin1String(SnippetServiceDelegate::getSnippetsScheme)) {
            if (snippets)
                snippets->handleGetSnippetsCallbackURL(context.url);
            // Skips the file handling below even when no editor is there to take the callback;
            // such a URL is dropped.
            continue;
        }
        if (scheme == QLatin1String(SnippetServiceDelegate::fillScheme)) {
            if (snippets)
                snippets->handleFillCallbackURL(context.url);
            continue;
        }
        // Documents only: a URL handed from outside opens nothing else.
        if (!context.url.isLocalFile())
            continue;
        root->setSceneWindow(&scene);
        root->openDocument(context.url, context.openInPlace);
    }
}

bool AppSceneDelegate::performActionForShortcutItem(Scene &scene, const QString &type)
{
    // An unknown type changes nothing and is reported to the caller as not handled.
    if (type != QLatin1String(newDocumentShortcutItemType))
        return false;
    AppRootViewController *root = rootViewController();
    root->setSceneWindow(&scene);
    root->createNewDocument();
    return true;
}

void AppSceneDelegate::continueUserActivity(Scene &scene, const UserActivity &activity)
{
    const QVariant value = activity.userInfo.value(QLatin1String(documentURLKey));
    // Requires a real QUrl: a path stored as a string is ignored, as is any URL that isn't a local
    // file.
    if (value.typeId() != QMetaType::QUrl || !value.toUrl().isLocalFile())
        return;
    const QUrl url = value.toUrl();
    AppRootViewController *root = rootViewController();
    root->setSceneWindow(&scene);
    root->openDocument(url, false);
}

void AppSceneDelegate::sceneWillResignActive(Scene &scene)
{
    showTitle();
    saveOpenDocument(scene);
}

void AppSceneDelegate::sceneDidBecomeActive(Scene &) { AppRootViewController::switchThemeIfNeeded(); }

void AppSceneDelegate::sceneDidDisconnect(Scene &scene)
{
    scene.setTitle(QString());
    rootViewController()->setSceneWindow(&scene);
    saveOpenDocument(scene);
}

void AppSceneDelegate::sceneShouldSaveForSessionEnd(Scene &scene) { saveOpenDocument(scene); }

void AppSceneDelegate::sceneShouldDisconnect(Scene &scene, std::function<void(bool)> decision)
{
    TextEditorViewController *editor = rootViewController()->textEditorViewController();
    if (!editor || !editor->document()) {
        // With no document open there is nothing to ask, so the window may close at once.
        decision(true);
        return;
    }
    // The window comes to the front for the question.
    scene.raise();
    scene.activateWindow();
    // The guard takes over the decision callback, and the window's closing waits for its answer.
    editor->unsavedTextGuard()->requestClose(std::move(decision));
}

void AppSceneDelegate::sceneWillEndWithSession(Scene &, std::function<void()> done)
{
    TextEditorViewController *editor = rootViewController()->textEditorViewController();
    if (!editor || !editor->document()) {
        // Must be called even with nothing to keep, since done is how the caller learns that this
        // window is ready.
        done();
        return;
    }
    editor->unsavedTextGuard()->keepForSessionEnd(std::move(done));
}

void AppSceneDelegate::saveOpenDocument(Scene &scene)
{
    TextEditorViewController *editor = rootViewController()->textEditorViewController();
    if (!editor)
        return;
    QPointer<SceneManager> manager(&scene.manager());
    // Begun only once an editor is known to exist, so each begin is matched by the end in the
    // save's callback. That end ignores the save's result, and a failed save therefore doesn't
    // leave the task open.
    manager->beginBackgroundTask();
    editor->saveDocument([manager](bool) {
        if (manager)
            manager->endBackgroundTask();
    });
}
