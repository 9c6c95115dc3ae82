#pragma once

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

// One version of a file: the file as it is now (the current version), or a
// copy of it that the app kept.
struct FileVersion {
    // Where a version's text came from, which is what tells two versions of
    // one document apart for the user.
    enum class Origin {
        unknown,
        // The file as it is now, on disk.
        fileOnDisk,
        // The file as it was when the app opened it, before its first save.
        asOpened,
        // A save of this app.
        savedByThisApp,
        // The file's contents written by another program.
        changedOutside,
        // This app's unsaved text when the file changed outside it.
        unsavedChanges,
        // What a file held that a write in place left half done (noted on
        // the file, WriteJournal::NoteOnFile): never a whole text.
        halfWritten,
    };

    // The file this is a version of.
    QUrl itemURL;
    // Where the version's contents can be read; the file itself for the
    // current version.
    QUrl url;
    // The store's name of a kept version; empty for the current version.
    QString identifier;
    // The document's name (without extension) when the version was made.
    QString localizedName;
    std::optional<QDateTime> modificationDate;
    std::optional<QString> localizedNameOfSavingComputer;
    // The app's unsaved text of a document whose file changed outside it.
    bool isConflict = false;
    bool isResolved = false;
    Origin origin = Origin::unknown;
    // Bytes of the version's contents; 0 when not known.
    qint64 size = 0;

    // The origin in words ("Saved by Diduduv"); empty for an unknown one.
    QString localizedOrigin() const;
    bool isCurrent() const { return identifier.isEmpty() && !isConflict; }
    // The document's own text as it is in its editor, in no file: its side
    // of a conflict when the store could keep no version of it.
    bool isInMemory() const { return identifier.isEmpty() && isConflict; }
    static FileVersion inMemory(const QUrl &itemURL, const std::optional<QDateTime> &date);
    bool operator==(const FileVersion &) const = default;
};

// The versions of documents. The file as it was when a document was opened
// is kept before its first save overwrites it, and every save keeps a copy
// of what it wrote, in a folder per document under the app's data folder
// ("Versions"), private to the user; each copy keeps the document's
// permissions. Versions are thinned by age: every one of the last
// everySaveMinutes, then the newest of each hour for hourlyForHours, the
// newest of each day up to maximumVersionAgeDays, none older; and the
// copies of one document take at most maximumBytesPerDocument, the oldest
// going first (the newest always stays). When a file changes outside the
// app while its document has unsaved changes, both sides are kept: the
// file's new contents as a version, the document's text as a conflict
// version, which stays until the conflict is resolved and then is an
// ordinary version of the history.
//
// Everything here touches the file system: call it on a pool thread (the
// non-local lookup excepted). Calls from several threads are safe.
namespace FileVersions {

inline constexpr int everySaveMinutes = 10;
inline constexpr int hourlyForHours = 24;
inline constexpr int maximumVersionAgeDays = 30;
inline constexpr qint64 maximumBytesPerDocument = qint64(128) * 1024 * 1024;

// Whether saves and conflicts keep versions; off until the app turns it on
// at launch, so that programs and tests that do not want a store have none.
bool keepsVersions();
void setKeepsVersions(bool keeps);

// The file as it is now; none when nothing is at the URL.
std::optional<FileVersion> currentVersionOfItemAtURL(const QUrl &url);
// Every kept version that is not the file as it is now, oldest first.
QList<FileVersion> otherVersionsOfItemAtURL(const QUrl &url);
// The conflict versions not yet marked resolved, oldest first.
QList<FileVersion> unresolvedConflictVersionsOfItemAtURL(const QUrl &url);
// Versions kept somewhere else than on this computer. There are none: the
// completion gets an empty list on the GUI thread, after the call returns.
void getNonlocalVersionsOfItemAtURL(const QUrl &url,
                                    std::function<void(std::optional<QList<FileVersion>>, OptionalError)> completion);

// A save wrote the bytes to the file, which is now in the given state.
OptionalError keepSavedVersion(const QString &path, const QByteArray &bytes, const FileSystem::FileIdentity &identity,
                               FileVersion::Origin origin = FileVersion::Origin::savedByThisApp);
// The file as it is before the app first overwrites it; nothing when the
// store holds those contents already. They are kept as of the origin given
// when they are what the document read (their SHA-1 is readDigest, when
// that is known), else as changed outside the app.
OptionalError keepOriginalVersion(const QString &path, FileVersion::Origin origin = FileVersion::Origin::asOpened,
                                  const std::optional<QByteArray> &readDigest = std::nullopt);
// The document's side of a conflict; once kept, it replaces the unresolved
// conflict version whose SHA-1 is `replacing` (an earlier state of the same
// text), if any.
OptionalError keepConflictVersion(const QString &path, const QByteArray &bytes,
                                  const std::optional<QByteArray> &replacing = std::nullopt);
// The contents of a version of the file whose SHA-1 is the digest; none
// when the store holds none (whole).
std::optional<QByteArray> contentsWithDigest(const QString &path, const QByteArray &digest);
// When this app last saved contents with that SHA-1 to the file (its
// newest version of them saved by this app); none when it kept no such
// version.
std::optional<QDateTime> dateSavedByThisApp(const QString &path, const QByteArray &digest);
// The SHA-1s of what the file held, of the size given, when a write in
// place was found cut off in it (kept as half written), unless the writer
// saved those very contents since.
QSet<QByteArray> digestsOfHalfWrittenContents(const QString &path, qint64 size);
// A document whose versions are kept, by the name they are kept under, and
// the file its newest version with a known state was taken from (its device
// and inode follow it through renames).
struct KnownFile {
    QString path;
    FileSystem::FileIdentity file;
};
// Every such document, in no particular order.
QList<KnownFile> knownFiles();
// Writes the version's contents over the file (atomically; in place,
// journaled, once the file's contents are kept, where a new file would lose
// the file's other names, owner or group) and keeps them as the file's
// newest version.
// The current version replaces nothing. With an expected state, a file in
// another state is left as it is (an error).
OptionalError replaceItemAtURL(const FileVersion &version, const QUrl &url,
                               const std::optional<FileSystem::FileIdentity> &expected = std::nullopt);
// Forgets every kept version of the file but the one it holds now.
OptionalError removeOtherVersionsOfItemAtURL(const QUrl &url);
// Forgets one kept version.
OptionalError removeVersion(const FileVersion &version);
OptionalError setResolved(const FileVersion &version, bool resolved);
// The file moved: its versions go with it.
OptionalError moveVersionsOfItem(const QString &fromPath, const QString &toPath);
// The beginning of the version's text, on one line, at most maxCharacters
// long; empty when it cannot be read.
QString excerptOf(const FileVersion &version, int maxCharacters = 160);
// The same of a text.
QString excerptOfText(const QString &text, int maxCharacters = 160);
// Why nothing is kept while the app keeps no versions.
Error notKeptError();
// Writes again, after versions could not be kept: a probe of the store's
// folder. Its outcome is told as the versions' (AppDataProblems).
OptionalError writeAgain();
// Applies the bounds to the versions of every document, also of those no
// longer saved (moved or deleted by others), so nothing stays past its age.
void removeExpiredVersions();

} // namespace FileVersions
