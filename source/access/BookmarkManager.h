#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

// The files and folders the user granted the app, kept across runs: the
// documents' folders, folders picked on the access screen, files inserted
// by reference. Each is kept as bookmark data in "Bookmarks.cache", a JSON
// array of Base64 strings in the app's data folder. A bookmark of a folder
// covers everything inside it.
//
// Readers of files that a document names ask for the covering bookmark and
// access it around the read; work that reads many such files at once holds
// gainAccess and relinquishAccess around it, always in pairs (AllowedFolders
// does both and hands the engine the folders).
//
// The list may be read and changed from any thread: lookups and access run
// under a short lock, changes one at a time.
class BookmarkManager {
public:
    // One stored bookmark. Records are shared: a change to one is seen
    // through the list.
    struct Bookmark {
        // The lookup key of the resolved URL; a folder's ends in "/".
        QString path;
        // The URL the data resolved to; a folder's ends in "/".
        QUrl url;
        QByteArray data;
        // Whether the last start of access on url was granted.
        std::atomic<bool> isAccessing{false};

        // "( .../name, 123B )".
        QString debugDescription() const;
    };

    // Starts access to one URL for the life of the object and stops it
    // again when the start was granted.
    class AccessScope {
    public:
        explicit AccessScope(const QUrl &url);
        ~AccessScope();
        AccessScope(const AccessScope &) = delete;
        AccessScope &operator=(const AccessScope &) = delete;

    private:
        QUrl url_;
        bool granted_;
    };

    static constexpr char cacheFileName[] = "Bookmarks.cache";
    // The preference key of the form bookmarks were kept in before.
    static constexpr char legacyPreferenceKey[] = "kBookmarksPrefKey";

    // The shared instance, made on first use (once, whichever threads ask);
    // replacing it releases the one before when its last user is done.
    static std::shared_ptr<BookmarkManager> shared();
    static void setShared(std::shared_ptr<BookmarkManager> manager);

    // Migrates the legacy preference, then reads the cache file and writes
    // it back with what still resolves. Touches the file system.
    BookmarkManager();
    // Stops the access that gainAccess started.
    ~BookmarkManager();
    BookmarkManager(const BookmarkManager &) = delete;
    BookmarkManager &operator=(const BookmarkManager &) = delete;

    // The lookup key of a URL: its absolute text after removing "." and ".."
    // segments.
    static QString lookupKey(const QUrl &url);

    // A copy of the list, in the order loaded or added.
    QList<std::shared_ptr<Bookmark>> bookmarksCache() const;
    // The URL of the first bookmark that covers the URL.
    std::optional<QUrl> bookmarkFor(const QUrl &url) const;
    // The URL of the first bookmark whose path is the text or a folder
    // containing it, the text taken as it is.
    std::optional<QUrl> bookmarkForPath(const QString &text) const;
    bool isBookmarked(const QUrl &url) const;

    // Keeps a bookmark of the file or folder unless one covers it already.
    // Touches the file system.
    OptionalError add(const QUrl &url);
    // Forgets the first bookmark whose URL is the URL. Touches the file
    // system.
    OptionalError remove(const QUrl &url);
    // Starts, or stops, access once on every bookmark.
    void gainAccess();
    void relinquishAccess();
    // Builds the list again from the legacy preference and the cache file.
    OptionalError reload();
    // Forgets every bookmark, stored or in memory.
    void removeAll();

    // The cache file; none when the data folder can be neither found nor
    // created.
    std::optional<QString> storage();
    // The granted files and folders that are being accessed now: where the
    // engine and the preview may read what a document names.
    static QStringList grantedFolders();

    // The keys of the legacy preference, or "No saved bookmarks.".
    QString debugDescription() const;

private:
    void migrate();
    void load(const QList<QByteArray> &items);
    OptionalError save();
    OptionalError readCache(QList<QByteArray> *items);
    OptionalError reloadLocked();
    std::shared_ptr<Bookmark> firstCovering(const QUrl &url) const;

    // Held by every change, start to end; never taken under listMutex_.
    QMutex changeMutex_;
    mutable QMutex listMutex_;
    QList<std::shared_ptr<Bookmark>> bookmarks_;
    QMutex storageMutex_;
    // Computed on first use, then kept.
    std::optional<std::optional<QString>> storage_;
};
