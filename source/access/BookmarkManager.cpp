/*
 * Keeps the list of bookmarks that grant access to files and folders, in memory and in a JSON
 * cache file. Bytes from the file, or from an older preference that migrate moves into it, are
 * resolved by load into records, and save writes the records' bytes back. Lookups compare URL
 * strings and return the first covering record in list order. changeMutex_ is held through a whole
 * change, its file writing included; listMutex_ is taken inside it, briefly, so lookups don't wait
 * for the disk.
 */
#include "access/BookmarkManager.h"

#include "platform/AppDataFolder.h"
#include "platform/Bookmark.h"
#include "platform/FileSystem.h"
#include "platform/SecurityScopedAccess.h"
#include "platform/UserDefaults.h"
#include "util/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The bookmark covers what the key names when the key is its path, or the
// key lies inside the folder of its path (whole path components only: a
// bookmark of "a.md" covers neither "a.md.bak" nor anything else).
bool pathCovers(const QString &bookmarkPath, const QString &key)
{
    if (key == bookmarkPath)
        return true;
    if (bookmarkPath.endsWith(QLatin1Char('/')))
        return key.startsWith(bookmarkPath) || key + QLatin1Char('/') == bookmarkPath;
    // The keys are not equal here, so one that starts with the bookmark's path is longer than it,
    // and the index is within range.
    return key.startsWith(bookmarkPath) && key.at(bookmarkPath.size()) == QLatin1Char('/');
}

Error corruptCacheError()
{
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::readCorruptFile,
                 QCoreApplication::translate("BookmarkManager",
                                             "The data couldn’t be read because it isn’t in the correct format.")};
}

Error noStorageError()
{
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::writeUnknown,
                 QCoreApplication::translate("BookmarkManager", "The bookmarks couldn’t be saved.")};
}

Error noItemError(const QUrl &url)
{
    // cleanPath drops a folder's trailing slash; without that, fileName would be empty and the
    // message would name nothing.
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::noSuchFile,
                 QCoreApplication::translate("BookmarkManager",
                                             "The file “%1” couldn’t be opened because there is "
                                             "no such file.")
                     .arg(QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName())};
}

// The cache's JSON: Base64 strings, compact, with "/" written "\/" as the
// platform's encoder writes it (Base64 holds no other character JSON
// escapes).
QByteArray encodeCache(const QList<QByteArray> &items)
{
    QJsonArray array;
    for (const QByteArray &item : items)
        array.append(QString::fromLatin1(item.toBase64()));
    return QJsonDocument(array).toJson(QJsonDocument::Compact).replace("/", "\\/");
}

// All or nothing: one entry that isn't a string or isn't valid Base64 rejects the whole cache. An
// empty array is a valid cache and gives an empty list, which is not the same as null.
std::optional<QList<QByteArray>> decodeCache(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<QByteArray> items;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        items << decoded.decoded;
    }
    return items;
}

// A folder's URL ends in "/", as the platform resolves it.
QUrl resolvedURL(const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (FileSystem::isFolder(path) && !path.endsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(path + QLatin1Char('/'));
    return url;
}

std::optional<QByteArray> makeBookmarkData(const QUrl &url)
{
    // Asks the file system first, so a path it can't identify gets no bookmark; add then reports
    // an error and load drops the item.
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(url.toLocalFile());
    if (!identity)
        return std::nullopt;
    return Bookmarks::bookmarkData(url, identity);
}

std::shared_ptr<BookmarkManager::Bookmark> makeRecord(const QUrl &url, const QByteArray &data)
{
    auto bookmark = std::make_shared<BookmarkManager::Bookmark>();
    bookmark->url = resolvedURL(url);
    // Derived from the resolved URL, not the one passed in, so a folder's key ends in "/" and
    // pathCovers can match what lies inside it by prefix alone.
    bookmark->path = BookmarkManager::lookupKey(bookmark->url);
    bookmark->data = data;
    return bookmark;
}

// A function-local static is built on first use, so the lock is ready even when the manager is
// asked for during another static's initialization.
QMutex &sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<BookmarkManager> &sharedInstance()
{
    static std::shared_ptr<BookmarkManager> instance;
    return instance;
}

} // namespace

// MARK: Records and access scopes

QString BookmarkManager::Bookmark::debugDescription() const
{
    // The "B" after %2 is literal: 512 bytes of data for notes.md read "( .../notes.md, 512B )".
    return QStringLiteral("( .../%1, %2B )")
        .arg(QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName())
        .arg(data.size());
}

BookmarkManager::AccessScope::AccessScope(const QUrl &url)
    : url_(url),
      granted_(SecurityScopedAccess::startAccessing(url))
{
}

BookmarkManager::AccessScope::~AccessScope()
{
    // A refused start must not be matched with a stop, or the starts and stops for this URL would
    // no longer balance.
    if (granted_)
        SecurityScopedAccess::stopAccessing(url_);
}

// MARK: The shared instance

std::shared_ptr<BookmarkManager> BookmarkManager::shared()
{
    // The first call builds the manager with this lock held, reading and writing the cache file on
    // the way, so the constructor must not call shared() itself.
    QMutexLocker lock(&sharedMutex());
    if (!sharedInstance())
        sharedInstance() = std::make_shared<BookmarkManager>();
    return sharedInstance();
}

void BookmarkManager::setShared(std::shared_ptr<BookmarkManager> manager)
{
    // Declared outside the locked block so that the replaced manager, if this was its last owner,
    // is destroyed after the lock is released; its destructor gives back access. Passing null
    // makes the next shared() create a new manager.
    std::shared_ptr<BookmarkManager> previous;
    {
        QMutexLocker lock(&sharedMutex());
        previous = std::exchange(sharedInstance(), std::move(manager));
    }
}

BookmarkManager::BookmarkManager()
{
    QMutexLocker change(&changeMutex_);
    // Before readCache, so that bookmarks moved out of the preference are in the file when it is
    // read.
    migrate();
    QList<QByteArray> items;
    // A returned error means nothing was read. The list then stays empty and save is skipped, so a
    // file that couldn't be read or decoded is not overwritten with an empty list.
    if (readCache(&items))
        return;
    load(items);
    // Writes back what load changed: renewed data for stale bookmarks, and no entry for those that
    // didn't resolve.
    save();
}

BookmarkManager::~BookmarkManager() { relinquishAccess(); }

// MARK: Lookups

QString BookmarkManager::lookupKey(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

QList<std::shared_ptr<BookmarkManager::Bookmark>> BookmarkManager::bookmarksCache() const
{
    QMutexLocker lock(&listMutex_);
    // The list is a copy but the records are shared, so it can be walked without the lock while
    // bookmarks are added or removed.
    return bookmarks_;
}

std::shared_ptr<BookmarkManager::Bookmark> BookmarkManager::firstCovering(const QUrl &url) const
{
    const QString key = lookupKey(url);
    QMutexLocker lock(&listMutex_);
    // List order decides: when a folder and a file inside it are both bookmarked, the one added
    // earlier is returned. The shared pointer keeps the record alive after the lock is released.
    for (const std::shared_ptr<Bookmark> &bookmark : bookmarks_)
        if (bookmark->url == url || pathCovers(bookmark->path, key))
            return bookmark;
    return nullptr;
}

std::optional<QUrl> BookmarkManager::bookmarkFor(const QUrl &url) const
{
    const std::shared_ptr<Bookmark> bookmark = firstCovering(url);
    if (!bookmark)
        return std::nullopt;
    DIDUDUV_LOG(QStringLiteral("Bookmark for '") + lookupKey(url) + QStringLiteral("' is loaded from cache."));
    return bookmark->url;
}

std::optional<QUrl> BookmarkManager::bookmarkForPath(const QString &text) const
{
    QMutexLocker lock(&listMutex_);
    for (const std::shared_ptr<Bookmark> &bookmark : bookmarks_) {
        if (!pathCovers(bookmark->path, text))
            continue;
        DIDUDUV_LOG(QStringLiteral("Bookmark for '") + text + QStringLiteral("' is loaded from cache."));
        return bookmark->url;
    }
    return std::nullopt;
}

bool BookmarkManager::isBookmarked(const QUrl &url) const { return firstCovering(url) != nullptr; }

// MARK: Changes

OptionalError BookmarkManager::add(const QUrl &url)
{
    QMutexLocker change(&changeMutex_);
    // Covered counts as bookmarked: a file inside a bookmarked folder gets no record of its own,
    // and the call succeeds.
    if (isBookmarked(url))
        return std::nullopt;
    // A URL that isn't a local file takes the same path as a missing file and ends in the same
    // error.
    const std::optional<QByteArray> data = url.isLocalFile() ? makeBookmarkData(url) : std::nullopt;
    if (!data)
        return noItemError(url);
    // The fresh data is resolved at once, so the record holds the URL that load will get from the
    // same bytes later.
    const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(*data);
    if (!resolved)
        return noItemError(url);
    if (resolved->isStale)
        return std::nullopt;
    {
        // The block ends before save, which takes listMutex_ itself. If save fails, its error is
        // returned while the record stays in the list.
        QMutexLocker lock(&listMutex_);
        bookmarks_ << makeRecord(resolved->url, *data);
    }
    if (OptionalError error = save())
        return error;
    DIDUDUV_LOG(QStringLiteral("Bookmark added for: ") + QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName()
                + QLatin1Char('.'));
    return std::nullopt;
}

OptionalError BookmarkManager::remove(const QUrl &url)
{
    QMutexLocker change(&changeMutex_);
    {
        QMutexLocker lock(&listMutex_);
        // Compares whole URLs, not coverage: removing a file that is only covered by its folder's
        // bookmark changes nothing and succeeds. A folder has to be given as its record holds it,
        // with the trailing "/".
        const auto found =
            std::find_if(bookmarks_.begin(), bookmarks_.end(),
                         [&url](const std::shared_ptr<Bookmark> &bookmark) { return bookmark->url == url; });
        if (found == bookmarks_.end())
            return std::nullopt;
        bookmarks_.erase(found);
    }
    if (OptionalError error = save())
        return error;
    DIDUDUV_LOG(QStringLiteral("Bookmark removed for: ") + QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName()
                + QLatin1Char('.'));
    return std::nullopt;
}

void BookmarkManager::gainAccess()
{
    QMutexLocker lock(&listMutex_);
    // The answer is kept in the record because relinquishAccess decides by it which bookmarks to
    // stop.
    for (const std::shared_ptr<Bookmark> &bookmark : bookmarks_)
        bookmark->isAccessing = SecurityScopedAccess::startAccessing(bookmark->url);
}

void BookmarkManager::relinquishAccess()
{
    QMutexLocker lock(&listMutex_);
    // Only starts that were granted are given back.
    for (const std::shared_ptr<Bookmark> &bookmark : bookmarks_)
        if (bookmark->isAccessing)
            SecurityScopedAccess::stopAccessing(bookmark->url);
}

OptionalError BookmarkManager::reload()
{
    QMutexLocker change(&changeMutex_);
    return reloadLocked();
}

// The caller must hold changeMutex_. It is split from reload so that removeAll can run it within
// its own change.
OptionalError BookmarkManager::reloadLocked()
{
    {
        QMutexLocker lock(&listMutex_);
        // load appends, so without clearing first each reload would list the bookmarks twice. It
        // also means that a failed read leaves the list empty rather than as it was.
        bookmarks_.clear();
    }
    migrate();
    QList<QByteArray> items;
    if (OptionalError error = readCache(&items))
        return error;
    load(items);
    return save();
}

void BookmarkManager::removeAll()
{
    QMutexLocker change(&changeMutex_);
    // The preference goes first: if it were still there, the migrate inside reloadLocked would
    // write its bookmarks into a new cache file and bring them back.
    UserDefaults::standard().removeObjectForKey(QLatin1String(legacyPreferenceKey));
    if (const std::optional<QString> file = storage())
        QFile::remove(*file);
    // With the file gone the reload fails, leaving no bookmarks.
    reloadLocked();
}

std::optional<QString> BookmarkManager::storage()
{
    QMutexLocker lock(&storageMutex_);
    // Two levels of optional: the outer one says whether the folder was asked for, the inner one
    // whether there is a path. A failure is therefore kept too, and later calls return null
    // without trying again.
    if (!storage_) {
        const std::optional<QString> folder = AppDataFolder::preparedPath();
        storage_ =
            folder ? std::optional<QString>(*folder + QLatin1Char('/') + QLatin1String(cacheFileName)) : std::nullopt;
    }
    return *storage_;
}

QStringList BookmarkManager::grantedFolders() { return SecurityScopedAccess::accessedPaths(); }

QString BookmarkManager::debugDescription() const
{
    const std::optional<QVariantMap> legacy =
        UserDefaults::standard().dictionaryForKey(QLatin1String(legacyPreferenceKey));
    if (!legacy)
        return QStringLiteral("No saved bookmarks.");
    QStringList keys;
    for (const QString &key : legacy->keys())
        keys << QLatin1Char('"') + key + QLatin1Char('"');
    return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// MARK: Storage

void BookmarkManager::migrate()
{
    UserDefaults &store = UserDefaults::standard();
    const std::optional<QVariantMap> legacy = store.dictionaryForKey(QLatin1String(legacyPreferenceKey));
    if (!legacy || legacy->isEmpty())
        return;
    QList<QByteArray> items;
    for (const QVariant &value : *legacy) {
        // One value of another type stops the migration before anything is written, leaving both
        // the preference and the cache file as they were.
        if (value.typeId() != QMetaType::QByteArray)
            return;
        items << value.toByteArray();
    }
    const std::optional<QString> file = storage();
    // The file's content becomes the preference's bookmarks alone; they are not merged with what a
    // cache file held before.
    const OptionalError error =
        file ? FileSystem::writeAtomically(*file, encodeCache(items), true) : OptionalError(noStorageError());
    if (error) {
        // The preference stays: the next creation or reload tries again.
        DIDUDUV_LOG(QStringLiteral("Bookmarks migration failed. ") + error->localizedDescription);
        return;
    }
    // Only after the write succeeded, so the bookmarks exist in at least one place throughout.
    store.removeObjectForKey(QLatin1String(legacyPreferenceKey));
    DIDUDUV_LOG(QStringLiteral("Bookmarks migration is successful."));
}

// Null means success, and only then is *items set; on an error the caller's list is left
// untouched.
OptionalError BookmarkManager::readCache(QList<QByteArray> *items)
{
    const std::optional<QString> file = storage();
    if (!file)
        return noStorageError();
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(*file);
    if (const Error *error = std::get_if<Error>(&bytes))
        return *error;
    std::optional<QList<QByteArray>> decoded = decodeCache(std::get<QByteArray>(bytes));
    if (!decoded)
        return corruptCacheError();
    *items = std::move(*decoded);
    return std::nullopt;
}

void BookmarkManager::load(const QList<QByteArray> &items)
{
    // Collected without the lock, since resolving and renewing go to the file system; lookups wait
    // only for the final append.
    QList<std::shared_ptr<Bookmark>> loaded;
    for (const QByteArray &item : items) {
        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(item);
        // An item that doesn't resolve is left out without an error, and the save that follows
        // load in both callers drops it from the file as well.
        if (!resolved)
            continue;
        if (!resolved->isStale) {
            loaded << makeRecord(resolved->url, item);
            continue;
        }
        // Stale data still resolved to a URL, so new data is made from that URL and takes the old
        // item's position in the list.
        const std::optional<QByteArray> renewed = makeBookmarkData(resolved->url);
        if (!renewed)
            continue;
        loaded << makeRecord(resolved->url, *renewed);
        DIDUDUV_LOG(QStringLiteral("Bookmark for '") + resolved->url.toString()
                    + QStringLiteral("' is stale. Recreating a new one."));
    }
    QMutexLocker lock(&listMutex_);
    bookmarks_ << loaded;
}

OptionalError BookmarkManager::save()
{
    // Copies the data under the lock and writes after releasing it. An empty list is written as
    // "[]", so removing the last bookmark leaves a cache that still reads as valid.
    QList<QByteArray> items;
    {
        QMutexLocker lock(&listMutex_);
        for (const std::shared_ptr<Bookmark> &bookmark : bookmarks_)
            items << bookmark->data;
    }
    const std::optional<QString> file = storage();
    if (!file)
        return noStorageError();
    return FileSystem::writeAtomically(*file, encodeCache(items), true);
}
