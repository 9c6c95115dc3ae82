#include "app/DiduduvAppDelegate.h"

#include "access/BookmarkManager.h"
#include "app/AppSceneDelegate.h"
#include "documents/DocumentLifeCycle.h"
#include "documents/FSFileManager.h"
#include "editor/TextEditorViewController.h"
#include "platform/AppDataProblems.h"
#include "platform/BackgroundWork.h"
#include "platform/Bundle.h"
#include "platform/ButtonKeys.h"
#include "platform/DialogFocus.h"
#include "platform/FileVersions.h"
#include "platform/InterruptedWrites.h"
#include "platform/RecoveryStore.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "platform/WriteJournal.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "shell/ConflictResolverViewController.h"
#include "shell/VersionsBrowserController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <optional>

const QStringList &DiduduvAppDelegate::sampleDocumentNames()
{
    static const QStringList names = {
        QStringLiteral("Markdown Plugin Examples.md"),
        QStringLiteral("Shortcuts.md"),
        QStringLiteral("Markdown Basics.md"),
    };
    return names;
}

DiduduvAppDelegate::DiduduvAppDelegate(QString buildNumber)
    : buildNumber_(buildNumber.isEmpty() ? Bundle::buildNumber() : std::move(buildNumber))
{
}

bool DiduduvAppDelegate::applicationWillFinishLaunching()
{
    preparePreferences();
    ButtonKeys::install();
    DialogFocus::install();
    return true;
}

void DiduduvAppDelegate::prepareDocumentServices()
{
    FileVersions::setKeepsVersions(true);
    RecoveryStore::setKeepsCopies(true);
    // A new run: a folder that refuses the run's files is told once more.
    AppDataProblems &problems = AppDataProblems::shared();
    problems.reset();
    // Written again once a write of another kind goes through.
    problems.setMend(AppDataProblems::Kind::recoveryCopies, &RecoveryStore::writeAgain);
    problems.setMend(AppDataProblems::Kind::versions, &FileVersions::writeAgain);
    problems.setMend(AppDataProblems::Kind::writeJournal, &WriteJournal::writeAgain);
    problems.setMend(AppDataProblems::Kind::settings, [] {
        UserDefaults::standard().synchronize();
        return UserDefaults::standard().lastWriteError();
    });
    // Before the first window offers what the last run left.
    RecoveryStore::beginSession();
    InterruptedWrites::beginRun();
    runInBackground(
        [] {
            // The writer hears at once where typing is kept while the data
            // folder refuses copies, or that it cannot be.
            RecoveryStore::checkWhereCopiesGo();
            // Saves in place that the last run left half done are finished
            // first, with the versions they may need still there.
            InterruptedWrites::finishAll();
            FileVersions::removeExpiredVersions();
            // What a run killed in the middle of writing a recovered text
            // left beside the new document.
            RecoveryStore::removeLeftoversOfDocumentWrites();
            return BookmarkManager::shared() != nullptr;
        },
        [](bool) {});
    AppRootViewController::setVersionsBrowserFactory(&VersionsBrowserController::makeVersionsBrowser);
    DocumentLifeCycle::setConflictResolverFactory(&ConflictResolverViewController::makeResolverSheet);
}

void DiduduvAppDelegate::applicationWillTerminate()
{
    QThreadPool::globalInstance()->waitForDone();
    // The settings and the windows' record are in their file (or it keeps
    // what it held) before the run ends.
    UserDefaults::standard().synchronize();
    RecoveryStore::endSession();
}

int DiduduvAppDelegate::runUntilQuit(SceneManager &scenes)
{
    // Only an app that quit this way ended its run cleanly.
    bool quitting = false;
    const auto quit = [&quitting] {
        quitting = true;
        QCoreApplication::quit();
    };
    QObject::connect(&scenes, &SceneManager::finished, &scenes, quit);
    // Scenes may have finished before the loop ran (the session ended while
    // the app started), their signal gone by.
    if (scenes.hasFinished())
        QTimer::singleShot(0, &scenes, quit);
    const int status = QCoreApplication::exec();
    if (quitting)
        applicationWillTerminate();
    return status;
}

void DiduduvAppDelegate::preparePreferences()
{
    UserDefaults &defaults = UserDefaults::standard();

    defaults.setBool(kDisplayInlineImagesPrefKey, false);

    const QVariant storedVersion = defaults.objectForKey(app_version_pref_key);
    const std::optional<QString> storedVersionText = defaults.stringForKey(app_version_pref_key);
    const bool sameVersion = storedVersionText && *storedVersionText == buildNumber_;

    if (!storedVersion.isValid()) {
        defaults.setInteger(theme_pref_key, 0);
        defaults.setString(extension_pref_key, QStringLiteral("md"));
        defaults.setBool(spellchecker_pref_key, false);
        defaults.setBool(autocapitalization_pref_key, true);
        defaults.setBool(autocorrection_pref_key, true);
        defaults.setBool(disable_keyboard_extension_pref_key, false);
        defaults.setInteger(kLineWidthPrefKey, 64);
        defaults.setFloat(kLineHeightPrefKey, 1.6f);
        defaults.setFloat(kParagraphSpacingPrefKey, 0.0f);
        defaults.setFloat(kFirstLineIndentPrefKey, 0.0f);
        defaults.setBool(kSyntaxHighlightPrefKey, true);
        defaults.removeObjectForKey(kDocViewsCountPrefKey);
        defaults.removeObjectForKey(kLastTimeReviewRequestedPrefKey);
        for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey,
                                kPreviewScrollSyncPrefKey})
            defaults.setBool(key, true);
        prepareAboutFile();
    }

    if (defaults.floatForKey(kTextFontSizePrefKey) <= 0)
        defaults.setFloat(kTextFontSizePrefKey, FontManager::defaultTextFontSize());
    if (defaults.integerForKey(kLineWidthPrefKey) < 1)
        defaults.setInteger(kLineWidthPrefKey, 64);
    if (defaults.floatForKey(kLineHeightPrefKey) <= 0)
        defaults.setFloat(kLineHeightPrefKey, 1.6f);
    if (defaults.integerForKey(kTabWidthPrefKey) < 1)
        defaults.setInteger(kTabWidthPrefKey, 4);
    if (defaults.integerForKey(kIndentWidthPrefKey) < 1)
        defaults.setInteger(kIndentWidthPrefKey, 4);

    if (!sameVersion)
        defaults.setBool(kSyntaxHighlightPrefKey, true);
    defaults.setBool(show_about_pref_key, !sameVersion);
    defaults.setString(app_version_pref_key, buildNumber_);
    defaults.synchronize();
}

void DiduduvAppDelegate::prepareAboutFile()
{
    const QString documentsPath = FSFileManager::getDocumentsDirectoryPath();
    if (documentsPath.isEmpty())
        return;
    // A local documents folder may not exist yet on the first launch.
    QDir().mkpath(documentsPath);
    const QUrl documentsURL = QUrl::fromLocalFile(documentsPath);

    std::optional<QUrl> revealed;
    for (const QString &name : sampleDocumentNames()) {
        const std::optional<QString> resource = Bundle::pathForResource(name);
        if (!resource)
            continue;
        const std::optional<QString> copyName =
            FSFileManager::uniqueNameForCopyingItemFromURL(QUrl::fromLocalFile(*resource), documentsURL);
        const QString destination = QDir(documentsPath).filePath(*copyName);
        if (!QFile::copy(*resource, destination))
            continue;
        // Resources are read-only; the user's copy is a document to edit.
        QFile::setPermissions(destination,
                              QFile::permissions(destination) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        revealed = QUrl::fromLocalFile(destination);
    }
    if (revealed)
        UserDefaults::standard().setUrl(kRevealDefaultDocPrefKey, *revealed);
}
