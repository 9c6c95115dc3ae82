/*
 * Answers from a cache whether a file may be shown and what kind it is, while the disk is looked
 * at on pool threads. status returns what is known at once and starts a check when the entry is
 * missing or old; probe does the check, and its result is queued back to the application's thread,
 * which updates the entry and emits changed() if it differs. entries_ is touched only outside the
 * pool threads.
 */
#include "textview/FileAccessProbe.h"

#include "access/BookmarkManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPointer>
#include <QThreadPool>

namespace {

// Shared by every probe and never destroyed: a check stuck on a dead mount
// must not hold up closing a view or the program.
QThreadPool *probePool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(2);
        created->setExpiryTimeout(10000);
        return created;
    }();
    return pool;
}

bool isInside(const QString &path, const QString &folder)
{
    // An empty folder is what canonicalPath gives for a missing one; without this test the prefix
    // would be "/" and hold every absolute path.
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The closing slash keeps /a/bc from counting as inside /a/b.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

QString canonicalPath(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

} // namespace

FileAccessProbe::FileAccessProbe(QObject *parent) : QObject(parent), pool_(probePool()) {}

FileAccessProbe::~FileAccessProbe() = default;

QString FileAccessProbe::keyFor(const QUrl &url, const std::optional<QUrl> &documentFolder)
{
    return url.toString() + QLatin1Char('\n') + (documentFolder ? documentFolder->toString() : QString());
}

// Runs on a pool thread, so it uses no state of the probe object; the bookmark manager is called
// from that thread too.
FileAccessProbe::Status FileAccessProbe::probe(const QUrl &url, const std::optional<QUrl> &documentFolder)
{
    Status status;
    if (!url.isLocalFile())
        return status;
    const QString path = url.toLocalFile();
    const std::optional<QUrl> bookmark = BookmarkManager::shared()->bookmarkFor(url);
    status.coveredByBookmark = bookmark.has_value();
    // Judged by the file name alone, without opening the file, so a missing file still gets its
    // type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    status.isImage = type.name().startsWith(QLatin1String("image/"));
    status.isDocument = type.inherits(QStringLiteral("text/plain"));

    const QString real = canonicalPath(path);
    if (real.isEmpty())
        return status;
    // Both sides are canonical, so a symbolic link within the folder that leads elsewhere is
    // judged by its target.
    bool inside =
        documentFolder && documentFolder->isLocalFile() && isInside(real, canonicalPath(documentFolder->toLocalFile()));
    if (!inside && bookmark && bookmark->isLocalFile())
        inside = isInside(real, canonicalPath(bookmark->toLocalFile()));
    // A regular file only: a pipe or a device would block or never end.
    const QFileInfo target(real);
    status.readable = inside && target.isFile() && target.isReadable() && target.size() <= maximumFileSize;
    return status;
}

std::optional<FileAccessProbe::Status> FileAccessProbe::status(const QUrl &url,
                                                               const std::optional<QUrl> &documentFolder)
{
    const QString key = keyFor(url, documentFolder);
    // Creates a default entry for a new key, so the first call returns a default status and the
    // real one follows later.
    Entry &entry = entries_[key];
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const bool old = !entry.checked.isValid() || entry.checked.msecsTo(now) > refreshMilliseconds;
    if (old && !entry.pending) {
        entry.pending = true;
        QPointer<FileAccessProbe> self(this);
        // Clearing doesn't stop running checks; the count lets their late results be dropped
        // instead of landing in a newer entry.
        const quint64 generation = clearCount_;
        pool_->start([self, url, documentFolder, key, generation] {
            const Status found = probe(url, documentFolder);
            // Posted to the application object because the probe may be gone by now; self is
            // tested only once the call arrives there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, key, found, generation] {
                    if (!self || self->clearCount_ != generation)
                        return;
                    Entry &done = self->entries_[key];
                    const bool differs = done.status != found;
                    done.status = found;
                    done.checked = QDateTime::currentDateTimeUtc();
                    done.pending = false;
                    // Emitted last, when the entry is complete and no longer used here, since a
                    // slot may call status or clear.
                    if (differs)
                        emit self->changed();
                },
                Qt::QueuedConnection);
        });
    }
    return entry.status;
}

void FileAccessProbe::clear()
{
    entries_.clear();
    ++clearCount_;
}

void FileAccessProbe::waitForDone()
{
    // The pool is shared, so this also waits for other probes' checks. Their results are still
    // queued then, and sendPostedEvents delivers them, which requires calling this in the
    // application's thread.
    pool_->waitForDone();
    QCoreApplication::sendPostedEvents();
}
