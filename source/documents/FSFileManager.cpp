/*
 * Runs file operations for documents and reports each outcome to a completion. Rename, move and
 * copy share one shape: a worker lambda given to runInBackground captures its arguments by value
 * and returns an outcome struct, and a second lambda passes that struct's fields to the
 * completion. Failures travel as values in the outcome. Move and copy choose a free name through
 * uniqueNameWithInitialName, while rename takes the name as given and refuses a taken one. The
 * container folder's URL is shared between threads, so it is read and written through a getter and
 * a setter that lock the mutex.
 */
#include "documents/FSFileManager.h"

#include "access/BookmarkManager.h"
#include "platform/BackgroundWork.h"
#include "platform/DocumentsFolder.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "settings/Preferences.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <filesystem>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("FSFileManager", text); }

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

// QDir::filePath gives an absolute name back unchanged, dropping the folder. That is one reason
// rename checks its name with isPlainFileName before joining.
QString joined(const QString &folder, const QString &name) { return QDir(folder).filePath(name); }

// Compares cleaned path text: "/docs/" and "/docs/./" match, but a symbolic link and its target
// count as different folders.
bool isSameFolder(const QString &one, const QString &other) { return QDir::cleanPath(one) == QDir::cleanPath(other); }

// A name that stays a name: no separator, no way to the folder or above it.
bool isPlainFileName(const QString &name)
{
    // "." and ".." hold no separator, so they need their own tests. A null character would end the
    // path early in a system call: the part after it would be lost.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Both fields may stay empty: a move that finds the item already in the folder has neither an
// error nor a new URL.
struct URLOutcome {
    OptionalError error;
    std::optional<QUrl> url;
};

// Both fields may be filled at once, when some copies succeeded and another failed.
struct URLsOutcome {
    OptionalError error;
    QList<QUrl> urls;
};

// Outcome cannot be deduced from the argument, so callers name it. The completion is captured by
// value because the caller has returned by the time it runs, and tested because calling an empty
// std::function throws.
template <typename Outcome, typename Completion> auto deliverTo(Completion completion)
{
    return [completion](Outcome outcome) {
        if (completion)
            completion(outcome.error, outcome.url);
    };
}

} // namespace

FSFileManager &FSFileManager::sharedManager()
{
    static FSFileManager manager;
    return manager;
}

bool FSFileManager::iCloudAvailable() { return DocumentsFolder::path().has_value(); }

QString FSFileManager::getDocumentsDirectoryPath() { return DocumentsFolder::path().value_or(QString()); }

QString FSFileManager::defaultFileExtension() { return Preferences::defaultExtension(); }

QString FSFileManager::defaultFileName() { return tr("Document"); }

std::optional<QUrl> FSFileManager::ubiquityContainerURL() const
{
    QMutexLocker locker(&mutex_);
    return ubiquityContainerURL_;
}

void FSFileManager::setUbiquityContainerURL(const std::optional<QUrl> &url)
{
    QMutexLocker locker(&mutex_);
    ubiquityContainerURL_ = url;
}

std::optional<QUrl> FSFileManager::iCloudContainerURL() const
{
    // Without a container the remembered URL is hidden, not erased.
    return iCloudAvailable() ? ubiquityContainerURL() : std::nullopt;
}

void FSFileManager::findUbiquityContainerURLWithCompletionHandler(ContainerCompletion completion)
{
    if (!iCloudAvailable()) {
        // Forgets the folder, so that a container that comes back is looked up and prepared anew.
        setUbiquityContainerURL(std::nullopt);
        if (completion)
            completion(std::nullopt, std::nullopt);
        return;
    }
    // A remembered folder skips the worker, so it is neither created nor marked again.
    if (const std::optional<QUrl> known = ubiquityContainerURL()) {
        if (completion)
            completion(known, std::nullopt);
        return;
    }
    runInBackground(
        [this] {
            URLOutcome outcome;
            // Asked again on the worker thread, since the container may have gone after the check
            // above.
            const std::optional<QString> folder = DocumentsFolder::path();
            if (!folder) {
                setUbiquityContainerURL(std::nullopt);
                outcome.error =
                    Error::posix(ErrorCode::containerUnavailable,
                                 tr("Cannot find iCloud folder. Please check your iCloud settings and try again."));
                return outcome;
            }
            // Kept even when preparing the folder fails below.
            setUbiquityContainerURL(QUrl::fromLocalFile(*folder));
            namespace fs = std::filesystem;
            const fs::path path(QFile::encodeName(*folder).toStdString());
            std::error_code error;
            // The folder's parents are created too: unlike a cloud container,
            // a local documents folder may lack them.
            if (!FileSystem::itemExists(*folder))
                fs::create_directories(path, error);
            if (error)
                outcome.error = Error::fromSystem(error, Error::Access::writing, QFileInfo(*folder).fileName());
            std::error_code listingError;
            // A failed listing also yields the end iterator and so looks empty. listingError must
            // therefore be tested before `empty`, or an unreadable folder would be taken for an
            // empty one.
            const bool empty = fs::directory_iterator(path, listingError) == fs::directory_iterator();
            if (listingError)
                outcome.error = Error::fromSystem(listingError, Error::Access::reading, QFileInfo(*folder).fileName());
            else if (!outcome.error && empty)
                outcome.error =
                    FileSystem::writeAtomically(joined(*folder, QStringLiteral(".hidden")), QByteArray(), true);
            return outcome;
        },
        [this, completion](URLOutcome outcome) {
            // The URL comes from the shared field, not from the outcome, so a folder that was
            // found but could not be prepared arrives together with its error.
            if (completion)
                completion(ubiquityContainerURL(), outcome.error);
        },
        static_cast<int>(QThread::HighPriority));
}

void FSFileManager::renameItemAtURL(const QUrl &url, const QString &name, URLCompletion completion)
{
    runInBackground(
        [url, name] {
            URLOutcome outcome;
            if (!url.isLocalFile() || !isPlainFileName(name)) {
                outcome.error = Error::posix(ErrorCode::invalidDestination, tr("Invalid file name."));
                return outcome;
            }
            const QString source = url.toLocalFile();
            const QString destination = joined(folderOf(source), name);
            const BookmarkManager::AccessScope access(url);
            // The item's own current name counts as taken too.
            if (FileSystem::itemExists(destination)) {
                outcome.error = Error::posix(ErrorCode::fileExists);
                return outcome;
            }
            if (const std::error_code error = FileSystem::renameNoReplace(source, destination)) {
                // Another program may take the name after the check above; that case gets the same
                // error as the check.
                outcome.error = error == std::errc::file_exists
                    ? Error::posix(ErrorCode::fileExists)
                    : Error::fromSystem(error, Error::Access::writing, url.fileName());
                return outcome;
            }
            outcome.url = QUrl::fromLocalFile(destination);
            // The document's versions keep following it.
            FileVersions::moveVersionsOfItem(source, destination);
            return outcome;
        },
        deliverTo<URLOutcome>(completion));
}

void FSFileManager::moveFileAtURL(const QUrl &url, const QUrl &folderURL, URLCompletion completion)
{
    runInBackground(
        [url, folderURL] {
            URLOutcome outcome;
            const QString source = url.toLocalFile();
            const QString folder = folderURL.toLocalFile();
            if (QDir::cleanPath(source) == QDir::cleanPath(joined(folder, url.fileName())))
                return outcome;
            // The optional always holds a value here, because a name is passed in.
            const QString destination = joined(folder, *uniqueNameWithInitialName(url.fileName(), folder));
            // A missing folder passes this test and is left to moveItem. The second half catches a
            // destination taken since the free name was chosen.
            if ((FileSystem::itemExists(folder) && !FileSystem::isFolder(folder))
                || FileSystem::itemExists(destination)) {
                outcome.error = Error::posix(ErrorCode::moveDestinationUnusable);
                return outcome;
            }
            if (const std::error_code error = FileSystem::moveItem(source, destination)) {
                outcome.error = Error::fromSystem(error, Error::Access::writing, url.fileName());
                return outcome;
            }
            outcome.url = QUrl::fromLocalFile(destination);
            return outcome;
        },
        deliverTo<URLOutcome>(completion));
}

void FSFileManager::copyFilesAtURLs(const QList<QUrl> &urls, const QUrl &folderURL, URLsCompletion completion)
{
    runInBackground(
        [urls, folderURL] {
            URLsOutcome outcome;
            const QString folder = folderURL.toLocalFile();
            if (FileSystem::itemExists(folder) && !FileSystem::isFolder(folder)) {
                outcome.error = Error::posix(ErrorCode::copyDestinationNotFolder);
                return outcome;
            }
            for (const QUrl &url : urls) {
                const QString source = url.toLocalFile();
                // A skipped item adds neither a URL nor an error, so the resulting list can be
                // shorter than the input and must not be matched to it by position.
                if (isSameFolder(folderOf(source), folder))
                    continue;
                // Chosen inside the loop, after the earlier copies exist: "/x/a.md" and "/y/a.md"
                // copied together become "a.md" and "a 1.md".
                const QString destination = joined(folder, *uniqueNameWithInitialName(url.fileName(), folder));
                if (const std::error_code error = FileSystem::copyItem(source, destination)) {
                    // The first failure is the one reported; later copies
                    // still run.
                    if (!outcome.error)
                        outcome.error = Error::fromSystem(error, Error::Access::writing, url.fileName());
                    continue;
                }
                outcome.urls << QUrl::fromLocalFile(destination);
            }
            return outcome;
        },
        [completion](URLsOutcome outcome) {
            if (completion)
                completion(outcome.error, outcome.urls);
        });
}

void FSFileManager::copyFileAtURL(const QUrl &url, const QUrl &folderURL, URLCompletion completion)
{
    // An item already in the folder leaves the list empty, so the completion gets no error and no
    // URL.
    copyFilesAtURLs({url}, folderURL, [completion](OptionalError error, QList<QUrl> urls) {
        if (completion)
            completion(error, urls.isEmpty() ? std::nullopt : std::optional<QUrl>(urls.first()));
    });
}

QString FSFileManager::localizedDescriptionForError(const Error &error)
{
    // The error's domain is not looked at. Codes without a case, such as 513, 10004 and 10005 from
    // this class, fall back to the error's own description.
    switch (error.code) {
    case 4:
        return tr("No such file.");
    case 257:
        return tr("No permissions.");
    case 258:
        return tr("Invalid file name.");
    case 259:
        return tr("File corrupted.");
    case 512:
        return tr("Unknown write error.");
    case 516:
    case 10008:
        return tr("File already exists. Please choose another name.");
    case 10009:
        return tr("File is already opened.");
    case 10010:
        return tr("Dropbox is not linked. Link your Dropbox account and try again.");
    case 10011:
        return tr("iCloud is unavailable. Please activate your iCloud account and try again.");
    case 10012:
        return tr("Dropbox file is not available at provided path. Please try again.");
    case 10013:
        return tr("Dropbox error: app is not allowed to perform this operation.");
    default:
        return error.localizedDescription;
    }
}

std::optional<QString> FSFileManager::uniqueNameWithInitialName(const std::optional<QString> &name,
                                                                const std::optional<QString> &folderPath)
{
    if (!name || name->isEmpty() || !folderPath)
        return name;
    // The name is not reserved: another program can take it before it is used, so callers still
    // have to handle a taken destination.
    return FileSystem::freeName(*name, *folderPath);
}

std::optional<QString> FSFileManager::uniqueNameForCopyingItemFromURL(const std::optional<QUrl> &url,
                                                                      const std::optional<QUrl> &folderURL)
{
    if (!url)
        return std::nullopt;
    if (!folderURL)
        return url->fileName();
    return uniqueNameWithInitialName(url->fileName(), folderURL->toLocalFile());
}
