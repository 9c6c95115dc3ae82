/*
 * Keeps earlier texts of documents as separate copies in a store under the app data folder, one
 * folder per document, with a JSON index that describes the copies. Each operation on a document's
 * versions loads its index into memory, works on it and, where something changed, writes the index
 * back; the copies are files of their own beside it. New versions pass through addEntry, which
 * writes the copy first and the index second, while removals rewrite the index first and delete
 * copies afterwards. A version is tied to the document by a digest of its contents and by the
 * file's identity on disk, which tells whether the document still holds that text. The index is
 * guarded by one mutex, and most of the store's work is skipped until keeping versions is switched
 * on.
 */
#include "platform/FileVersions.h"

#include "platform/AppDataFolder.h"
#include "platform/AppDataProblems.h"
#include "platform/TextDecoding.h"
#include "platform/WriteJournal.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

// Atomic because it is read before storeMutex is taken, and in places without that lock. Off until
// setKeepsVersions turns it on, so calls made earlier keep nothing and report no error.
std::atomic<bool> keepsVersionsFlag{false};

// One lock for the whole store: every call reads and rewrites an index.
QMutex &storeMutex()
{
    // Made on first use. The mutex is not recursive, so a function that holds it must not call
    // another that locks it: the helpers in this namespace that change an index expect their
    // caller to hold it already.
    static QMutex mutex;
    return mutex;
}

constexpr char indexFileName[] = "index.json";
constexpr char snapshotSuffix[] = ".snapshot";

// What the index records about one kept text. The text itself lies in the snapshot file named
// after the identifier, so an entry and its file have to be made and removed together.
struct Entry {
    QString identifier;
    QString name;
    // Zero stands for no known date; versionFrom then leaves the version's date unset.
    qint64 dateMilliseconds = 0;
    QString computer;
    bool conflict = false;
    // Has a meaning only together with conflict: it turns a conflict version into one that prune
    // may drop.
    bool resolved = false;
    // The state of the file right after the save that made the version; a
    // file still in that state holds this version.
    std::optional<FileSystem::FileIdentity> identity;
    // Raw bytes here, hexadecimal text in the index. Equal digests are taken to mean equal
    // contents wherever versions are compared, so the copies need not be read for that.
    QByteArray digest;
    FileVersion::Origin origin = FileVersion::Origin::savedByThisApp;
    // Size of the contents, kept so that prune can add up a document's versions without looking at
    // their files.
    qint64 bytes = 0;

    // Unresolved conflict versions are the user's unsaved text: never
    // dropped to keep the store within its bounds.
    bool isPrunable() const { return !conflict || resolved; }
};

// The versions of one file, oldest first.
struct Index {
    // The cleaned path of the document. It is also written into the index, since the folder's name
    // is a hash that cannot be turned back into a path.
    QString itemPath;
    // Empty when there is no app data folder; addEntry and saveIndex then give an error instead of
    // writing.
    QString folder;
    // The order is relied on: addEntry takes the last entry for the newest, prune walks by
    // position, and the searches that want the newest match start from the end.
    std::vector<Entry> entries;
};

// The folder is found by hashing the path, so different spellings have to become one first: /a/./b
// and /a/b would otherwise get separate stores. This works on the text alone and does not follow
// symbolic links.
QString cleanItemPath(const QUrl &url) { return QDir::cleanPath(url.toLocalFile()); }

// Held in 64 bits because products of these outgrow 32: thirty days are already 2,592,000,000
// milliseconds, above the 32-bit signed limit of 2,147,483,647.
constexpr qint64 minuteMilliseconds = 60 * 1000;
constexpr qint64 hourMilliseconds = 60 * minuteMilliseconds;
constexpr qint64 dayMilliseconds = 24 * hourMilliseconds;

const QFileDevice::Permissions privateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The store holds copies of documents, some of them private: its folders
// are the user's alone, whatever the process's file-creation mask.
// Makes the folder where it is missing; why not, when it cannot be made.
std::error_code preparePrivateFolder(const QString &folder)
{
    // The error_code overload reports failure without throwing, and a folder that is already there
    // is no error. Permissions are set afterwards because the folders are created under the
    // process's mask.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        return error;
    // The document's folder and the store's ("Versions") above it.
    QFile::setPermissions(QFileInfo(folder).absolutePath(), privateFolder);
    QFile::setPermissions(folder, privateFolder);
    return {};
}

// These codes are stored on disk and read back by originFromCode. A code changed here must change
// there too, and indexes already written would still hold the old one.
QString originCode(FileVersion::Origin origin)
{
    switch (origin) {
    case FileVersion::Origin::asOpened:
        return QStringLiteral("opened");
    case FileVersion::Origin::changedOutside:
        return QStringLiteral("outside");
    case FileVersion::Origin::unsavedChanges:
        return QStringLiteral("unsaved");
    case FileVersion::Origin::savedByThisApp:
        return QStringLiteral("saved");
    case FileVersion::Origin::halfWritten:
        return QStringLiteral("half");
    case FileVersion::Origin::fileOnDisk:
    case FileVersion::Origin::unknown:
        break;
    }
    return QString();
}

FileVersion::Origin originFromCode(const QString &code, bool conflict)
{
    if (code == QLatin1String("opened"))
        return FileVersion::Origin::asOpened;
    if (code == QLatin1String("outside"))
        return FileVersion::Origin::changedOutside;
    if (code == QLatin1String("unsaved"))
        return FileVersion::Origin::unsavedChanges;
    if (code == QLatin1String("saved"))
        return FileVersion::Origin::savedByThisApp;
    if (code == QLatin1String("half"))
        return FileVersion::Origin::halfWritten;
    // A code that is present but not recognised is kept apart from a missing one, so that it is
    // not passed off as one of the app's own saves.
    if (!code.isEmpty())
        return FileVersion::Origin::unknown;
    // Stores written before origins were kept: conflicts were the app's
    // unsaved text, everything else its saves.
    return conflict ? FileVersion::Origin::unsavedChanges : FileVersion::Origin::savedByThisApp;
}

// Hashing gives every path, whatever its length or characters, a folder name of 40 hexadecimal
// digits without separators. There is no result when the app data folder cannot be had.
std::optional<QString> folderForItem(const QString &itemPath)
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!data)
        return std::nullopt;
    const QByteArray key = QCryptographicHash::hash(itemPath.toUtf8(), QCryptographicHash::Sha1).toHex();
    return *data + QStringLiteral("/Versions/") + QString::fromLatin1(key);
}

// Identifiers name files in the store: 32 hexadecimal digits, nothing else.
bool isValidIdentifier(const QString &identifier)
{
    // The identifier is read from the index and pasted into file paths that are opened and
    // deleted. Checking each character rules out separators and dots, so an entry cannot lead
    // outside its folder. The lower-case form matches what QUuid::Id128 gives in addEntry.
    return identifier.size() == 32 && std::all_of(identifier.begin(), identifier.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QString snapshotPath(const QString &folder, const QString &identifier)
{
    return folder + QLatin1Char('/') + identifier + QLatin1String(snapshotSuffix);
}

// The store failed for the file; the code tells why where the system
// said (a folder that refuses writes, a full disk).
Error storeError(const QString &itemPath, std::error_code why = {})
{
    // Only the code depends on the reason: a default std::error_code counts as false and gives
    // writeUnknown, while the message stays the same and names the document without its folder.
    const QString name = QFileInfo(itemPath).fileName();
    return Error{QString::fromLatin1(ErrorDomain::cocoa),
                 why ? Error::fromSystem(why, Error::Access::writing, name).code : FileErrorCode::writeUnknown,
                 QCoreApplication::translate("FileVersions", "The versions of “%1” couldn’t be saved.").arg(name)};
}

QString numberText(std::uint64_t value) { return QString::number(value); }

std::optional<FileSystem::FileIdentity> identityFrom(const QJsonObject &object)
{
    // The inode stands for the whole group, since saveIndex writes the four members together or
    // not at all. Without it the version has no identity and cannot be taken for the file's
    // current contents.
    if (!object.contains(QLatin1String("inode")))
        return std::nullopt;
    // As text: JSON numbers lose 64-bit precision.
    FileSystem::FileIdentity identity;
    identity.device = object.value(QLatin1String("device")).toString().toULongLong();
    identity.inode = object.value(QLatin1String("inode")).toString().toULongLong();
    identity.modificationNanoseconds = object.value(QLatin1String("modified")).toString().toLongLong();
    identity.size = object.value(QLatin1String("size")).toString().toLongLong();
    return identity;
}

// A missing or damaged index is an empty one; the next change rewrites it.
Index loadIndex(const QString &itemPath)
{
    // Both members are filled in before anything can fail, so that even an empty result can be
    // added to and saved. Only without an app data folder does the folder stay empty.
    Index index;
    index.itemPath = itemPath;
    const std::optional<QString> folder = folderForItem(itemPath);
    if (!folder)
        return index;
    index.folder = *folder;
    QFile file(*folder + QLatin1Char('/') + QLatin1String(indexFileName));
    if (!file.open(QIODevice::ReadOnly))
        return index;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // One test covers several cases: damaged JSON parses to an empty object whose path is empty,
    // and an index that belongs to another document names another path. Either way its entries are
    // not taken over.
    if (document.object().value(QLatin1String("path")).toString() != itemPath)
        return index;
    for (const QJsonValue &value : document.object().value(QLatin1String("versions")).toArray()) {
        const QJsonObject object = value.toObject();
        Entry entry;
        entry.identifier = object.value(QLatin1String("id")).toString();
        // Only the unusable entry is left out and the others still load. It disappears from the
        // index for good at the next save.
        if (!isValidIdentifier(entry.identifier))
            continue;
        entry.name = object.value(QLatin1String("name")).toString();
        // A date fits a JSON number: a double holds whole numbers exactly up to 2 to the power of
        // 53, far beyond present-day milliseconds. Inodes may be larger, which is why they go as
        // text.
        entry.dateMilliseconds = static_cast<qint64>(object.value(QLatin1String("date")).toDouble());
        entry.computer = object.value(QLatin1String("computer")).toString();
        entry.conflict = object.value(QLatin1String("conflict")).toBool();
        entry.resolved = object.value(QLatin1String("resolved")).toBool();
        entry.identity = identityFrom(object);
        entry.digest = QByteArray::fromHex(object.value(QLatin1String("sha1")).toString().toLatin1());
        entry.origin = originFromCode(object.value(QLatin1String("origin")).toString(), entry.conflict);
        // An index without recorded sizes falls back to the size of the copy on disk, so that
        // prune still counts such a version.
        entry.bytes = object.contains(QLatin1String("bytes"))
            ? object.value(QLatin1String("bytes")).toString().toLongLong()
            : QFileInfo(snapshotPath(index.folder, entry.identifier)).size();
        index.entries.push_back(std::move(entry));
    }
    return index;
}

// The file a folder of the store keeps versions of, as its index names it;
// empty when it names none.
QString indexedItemPath(const QString &folder)
{
    // Works from a folder to its document, the opposite way to folderForItem. It lets a walk over
    // the store find out which documents it covers.
    QFile file(folder + QLatin1Char('/') + QLatin1String(indexFileName));
    return file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("path")).toString()
        : QString();
}

// Writes the index to match the entries given and then deletes the copies it does not name. A new
// or moved copy must therefore have its entry in the index before this is called, or it is deleted
// here.
OptionalError saveIndex(const Index &index)
{
    if (index.folder.isEmpty())
        return storeError(index.itemPath);
    // No folder is kept for a document without versions: the old index and any copies left go with
    // it. Callers that drop the last entry rely on this.
    if (index.entries.empty()) {
        QDir(index.folder).removeRecursively();
        return std::nullopt;
    }
    QJsonArray versions;
    for (const Entry &entry : index.entries) {
        QJsonObject object{
            {QLatin1String("id"), entry.identifier},
            {QLatin1String("name"), entry.name},
            {QLatin1String("date"), double(entry.dateMilliseconds)},
            {QLatin1String("computer"), entry.computer},
            {QLatin1String("conflict"), entry.conflict},
            {QLatin1String("resolved"), entry.resolved},
            {QLatin1String("sha1"), QString::fromLatin1(entry.digest.toHex())},
            {QLatin1String("origin"), originCode(entry.origin)},
            {QLatin1String("bytes"), QString::number(entry.bytes)},
        };
        // Conflict versions have no identity, because their text was never in the file. The
        // members are left out then, which identityFrom reads as none.
        if (entry.identity) {
            object.insert(QLatin1String("device"), numberText(entry.identity->device));
            object.insert(QLatin1String("inode"), numberText(entry.identity->inode));
            object.insert(QLatin1String("modified"), QString::number(entry.identity->modificationNanoseconds));
            object.insert(QLatin1String("size"), QString::number(entry.identity->size));
        }
        versions.append(object);
    }
    const QJsonObject root{{QLatin1String("path"), index.itemPath}, {QLatin1String("versions"), versions}};
    // The folder may be missing or may have been removed since the index was loaded, so it is made
    // again before writing.
    if (const std::error_code error = preparePrivateFolder(index.folder))
        return storeError(index.itemPath, error);
    const QString indexPath = index.folder + QLatin1Char('/') + QLatin1String(indexFileName);
    if (OptionalError error =
            FileSystem::writeAtomically(indexPath, QJsonDocument(root).toJson(QJsonDocument::Compact), true))
        return error;
    // Set after the write, since the write may have put a new file with other permissions at this
    // path.
    QFile::setPermissions(indexPath, privateFile);
    // Copies no index names (left by a damaged index) take no room.
    QSet<QString> named;
    for (const Entry &entry : index.entries)
        named << entry.identifier + QLatin1String(snapshotSuffix);
    // Reached only once the new index is in place: had writing it failed, no copy would have been
    // deleted.
    const QStringList snapshots =
        QDir(index.folder).entryList({QLatin1Char('*') + QLatin1String(snapshotSuffix)}, QDir::Files | QDir::Hidden);
    for (const QString &snapshot : snapshots)
        if (!named.contains(snapshot))
            QFile::remove(index.folder + QLatin1Char('/') + snapshot);
    return std::nullopt;
}

// Called after the index has been saved without these entries. A file that cannot be removed is
// not reported; the next saveIndex for the folder sweeps it away.
void removeSnapshots(const QString &folder, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries)
        QFile::remove(snapshotPath(folder, entry.identifier));
}

// Thins the versions by age, then by size, oldest first; gives back what
// it dropped, whose files go once the index no longer names them.
// Unresolved conflict versions are never dropped.
std::vector<Entry> prune(Index &index, qint64 nowMilliseconds)
{
    // Three spans of growing age: below the first every version stays, below the second one an
    // hour, below the third one a day. Beyond the last a version goes, even if it is the newest.
    const qint64 everySave = qint64(FileVersions::everySaveMinutes) * minuteMilliseconds;
    const qint64 hourly = qint64(FileVersions::hourlyForHours) * hourMilliseconds;
    const qint64 daily = qint64(FileVersions::maximumVersionAgeDays) * dayMilliseconds;
    std::vector<bool> keep(index.entries.size(), false);
    // Newest first: the first version met in an hour or a day is the one
    // that stands for it.
    QSet<qint64> hours;
    // Kept apart from the hours because the two numberings differ. Versions young enough to be
    // kept as every save enter neither set, so they do not use up the place of an older one in the
    // same hour.
    QSet<qint64> days;
    for (std::size_t at = index.entries.size(); at-- > 0;) {
        const Entry &entry = index.entries[at];
        // Negative when the clock has been set back since the version was made; that counts as
        // younger than the first span, so the version stays.
        const qint64 age = nowMilliseconds - entry.dateMilliseconds;
        if (!entry.isPrunable() || age < everySave) {
            keep[at] = true;
        } else if (age < hourly) {
            // Whole division numbers the hours since 1970 in UTC. Dates 3,700,000 and 7,100,000
            // both give hour 1, so only the later is kept, while 7,200,000 starts hour 2. Days
            // work alike.
            const qint64 hour = entry.dateMilliseconds / hourMilliseconds;
            keep[at] = !hours.contains(hour);
            hours.insert(hour);
        } else if (age < daily) {
            const qint64 day = entry.dateMilliseconds / dayMilliseconds;
            keep[at] = !days.contains(day);
            days.insert(day);
        }
    }
    // Within the size bound, the oldest going first; the newest version
    // stays whatever its size.
    qint64 total = 0;
    // Starts as a position no entry has, meaning none found. The loop runs from old to new, so the
    // last one written is the newest version that thinning by age left.
    std::size_t newestPrunable = index.entries.size();
    for (std::size_t at = 0; at < index.entries.size(); ++at) {
        if (!keep[at])
            continue;
        // Unresolved conflicts count towards the total though they cannot be dropped, so the total
        // may stay above the bound when they alone exceed it.
        total += index.entries[at].bytes;
        if (index.entries[at].isPrunable())
            newestPrunable = at;
    }
    // Stops as soon as the rest fits. With a bound of 60 and sizes 50, 40 and 30 from old to new,
    // the total goes from 120 to 70 to 30 and only the newest is left.
    for (std::size_t at = 0; at < index.entries.size() && total > FileVersions::maximumBytesPerDocument; ++at) {
        if (!keep[at] || !index.entries[at].isPrunable() || at == newestPrunable)
            continue;
        keep[at] = false;
        total -= index.entries[at].bytes;
    }
    std::vector<Entry> kept;
    std::vector<Entry> dropped;
    // Moving in the original order keeps both lists oldest first, as the index requires.
    for (std::size_t at = 0; at < index.entries.size(); ++at)
        (keep[at] ? kept : dropped).push_back(std::move(index.entries[at]));
    index.entries = std::move(kept);
    return dropped;
}

// The usual way to store a changed index. On an error the dropped copies stay on disk, because the
// index there may still name them; the one in memory has already lost their entries.
OptionalError savePruned(Index &index)
{
    const std::vector<Entry> dropped = prune(index, QDateTime::currentMSecsSinceEpoch());
    if (OptionalError error = saveIndex(index))
        return error;
    removeSnapshots(index.folder, dropped);
    return std::nullopt;
}

// Removes the folder of a document's versions and the store's above it
// where they were made for a version that could not be kept (a full disk
// takes folders, not the files in them) and hold nothing.
void removeFoldersMadeForNothing(const QString &folder, bool folderWasThere, bool storeWasThere)
{
    // rmdir refuses a folder that holds anything, so existing versions are not touched. The folder
    // above is tried only if the document's own folder was new and has just gone, and the store
    // was new as well.
    if (folderWasThere || ::rmdir(QFile::encodeName(folder).constData()) != 0 || storeWasThere)
        return;
    ::rmdir(QFile::encodeName(QFileInfo(folder).absolutePath()).constData());
}

// The caller holds storeMutex and sets the origin, the conflict flag and, for text that was in the
// file, the identity; the rest is filled in here. After a failure the index in memory may no
// longer match the disk, so callers drop it.
OptionalError addEntry(Index &index, Entry entry, const QByteArray &bytes)
{
    if (index.folder.isEmpty())
        return AppDataProblems::reported(AppDataProblems::Kind::versions, storeError(index.itemPath));
    // Both have to be looked up before preparePrivateFolder makes them, or a failure could not
    // tell new folders from old ones.
    const bool folderWasThere = FileSystem::itemExists(index.folder);
    const bool storeWasThere = FileSystem::itemExists(QFileInfo(index.folder).absolutePath());
    const auto failed = [&](const Error &error) {
        removeFoldersMadeForNothing(index.folder, folderWasThere, storeWasThere);
        return AppDataProblems::reported(AppDataProblems::Kind::versions, error);
    };
    if (const std::error_code error = preparePrivateFolder(index.folder))
        return failed(storeError(index.itemPath, error));
    entry.identifier = QUuid::createUuid().toString(QUuid::Id128);
    entry.name = Paths::deletingPathExtension(QFileInfo(index.itemPath).fileName());
    // Later than every version before it, so that the order of saves made
    // within one millisecond is kept by dates.
    entry.dateMilliseconds = QDateTime::currentMSecsSinceEpoch();
    // If the last version has date 5000 and the clock says 5000, or 3000 after being set back, the
    // new one gets 5001. This relies on the entries being sorted, with the newest at the end.
    if (!index.entries.empty())
        entry.dateMilliseconds = std::max(entry.dateMilliseconds, index.entries.back().dateMilliseconds + 1);
    entry.computer = QSysInfo::machineHostName();
    entry.digest = FileSystem::digestOf(bytes);
    entry.bytes = bytes.size();
    // A file in this state holds these contents now, not those of a version
    // made when it was in the same state (another program's edit that kept
    // its size and time).
    if (entry.identity)
        for (Entry &other : index.entries)
            if (!other.conflict && other.identity == entry.identity && other.digest != entry.digest)
                other.identity.reset();
    // The copy goes to disk before the index that names it. A run cut off between the two leaves
    // an unnamed file, which the next save of the index clears away, and not an entry without
    // contents.
    const QString snapshot = snapshotPath(index.folder, entry.identifier);
    if (OptionalError error = FileSystem::writeCopyOfDocument(index.itemPath, snapshot, bytes))
        return failed(*error);
    index.entries.push_back(std::move(entry));
    // A copy the index does not list is no version: it goes again.
    if (OptionalError error = savePruned(index)) {
        QFile::remove(snapshot);
        return failed(*error);
    }
    return AppDataProblems::reported(AppDataProblems::Kind::versions, std::nullopt);
}

QString thisComputer() { return QSysInfo::machineHostName(); }

// Contents of the file that a write in place noted on it left half done
// (neither its text from before nor its new one) are kept as such, never
// as a whole text of any origin.
FileVersion::Origin originOfContents(const QString &path, const QByteArray &bytes, FileVersion::Origin origin)
{
    // The note tells which digests the interrupted write started from and was heading for, so the
    // contents can be judged without knowing how far it got.
    const std::optional<WriteJournal::NoteOnFile> note = WriteJournal::noteOnFile(path);
    // The caller's origin stands when there is no note, when the note is from a later version of
    // its format, or when the write could not have left these bytes.
    if (!note || note->ofLaterVersion || !note->mayHaveLeft(bytes, nullptr))
        return origin;
    // Suppose the note has digest A for the earlier text and B for the new one. Contents with A or
    // B are whole and keep their origin; contents with a third digest are the mixture between
    // them.
    const QByteArray digest = FileSystem::digestOf(bytes);
    return digest != note->digest && digest != note->earlierDigest ? FileVersion::Origin::halfWritten : origin;
}

FileVersion versionFrom(const Index &index, const Entry &entry)
{
    FileVersion version;
    version.itemURL = QUrl::fromLocalFile(index.itemPath);
    // The two addresses differ on purpose: this one is the copy to read the old text from, itemURL
    // the document it belongs to.
    version.url = QUrl::fromLocalFile(snapshotPath(index.folder, entry.identifier));
    version.identifier = entry.identifier;
    version.localizedName = entry.name;
    if (entry.dateMilliseconds > 0)
        version.modificationDate = QDateTime::fromMSecsSinceEpoch(entry.dateMilliseconds);
    if (!entry.computer.isEmpty())
        version.localizedNameOfSavingComputer = entry.computer;
    version.isConflict = entry.conflict;
    version.isResolved = entry.resolved;
    version.origin = entry.origin;
    version.size = entry.bytes;
    return version;
}

bool holdsCurrentContents(const Entry &entry, const std::optional<FileSystem::FileIdentity> &current)
{
    // The test of current is needed because two empty optionals compare equal: without it, a
    // missing file would seem to hold every version that has no identity.
    return !entry.conflict && current && entry.identity == current;
}

// Shared by the listing functions. The filter gets each entry and the file's present identity,
// taken once so that all entries are judged against the same state. The result is oldest first.
template <typename Keep> QList<FileVersion> versionsWhere(const QUrl &url, Keep keep)
{
    if (!FileVersions::keepsVersions() || !url.isLocalFile())
        return {};
    const QString path = cleanItemPath(url);
    QMutexLocker lock(&storeMutex());
    const Index index = loadIndex(path);
    const std::optional<FileSystem::FileIdentity> current = FileSystem::identityOf(path);
    QList<FileVersion> versions;
    // An entry whose copy has gone from disk is passed over, since there would be nothing to open;
    // it stays in the index.
    for (const Entry &entry : index.entries)
        if (keep(entry, current) && FileSystem::itemExists(snapshotPath(index.folder, entry.identifier)))
            versions << versionFrom(index, entry);
    return versions;
}

} // namespace

// There is no default case, so a compiler can warn when a new origin has no words here. An unknown
// origin gives a null string.
QString FileVersion::localizedOrigin() const
{
    switch (origin) {
    case Origin::fileOnDisk:
        return QCoreApplication::translate("FileVersions", "The file on disk");
    case Origin::asOpened:
        return QCoreApplication::translate("FileVersions", "As opened in Diduduv");
    case Origin::savedByThisApp:
        return QCoreApplication::translate("FileVersions", "Saved by Diduduv");
    case Origin::changedOutside:
        return QCoreApplication::translate("FileVersions", "Changed outside Diduduv");
    case Origin::unsavedChanges:
        return QCoreApplication::translate("FileVersions", "Unsaved changes in Diduduv");
    case Origin::halfWritten:
        return QCoreApplication::translate("FileVersions", "Half written by a save that was cut off");
    case Origin::unknown:
        break;
    }
    return QString();
}

// Describes text that has not been stored. It has neither a url nor an identifier, so
// removeVersion and setResolved do nothing with it.
FileVersion FileVersion::inMemory(const QUrl &itemURL, const std::optional<QDateTime> &date)
{
    FileVersion version;
    version.itemURL = itemURL;
    version.localizedName = Paths::deletingPathExtension(itemURL.fileName());
    version.modificationDate = date;
    version.isConflict = true;
    version.origin = Origin::unsavedChanges;
    return version;
}

namespace FileVersions {

bool keepsVersions() { return keepsVersionsFlag.load(); }

void setKeepsVersions(bool keeps) { keepsVersionsFlag.store(keeps); }

// Built from the file itself and not from the store, so it works even while no versions are kept.
std::optional<FileVersion> currentVersionOfItemAtURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = cleanItemPath(url);
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    if (!identity)
        return std::nullopt;
    FileVersion version;
    version.itemURL = QUrl::fromLocalFile(path);
    version.url = version.itemURL;
    version.localizedName = Paths::deletingPathExtension(QFileInfo(path).fileName());
    // Nanoseconds to milliseconds: 1,500,000,000 becomes 1500, and any finer part is cut off.
    version.modificationDate = QDateTime::fromMSecsSinceEpoch(identity->modificationNanoseconds / 1000000);
    // A local file: whoever changed it did so on this computer.
    version.localizedNameOfSavingComputer = thisComputer();
    version.origin = FileVersion::Origin::fileOnDisk;
    version.size = identity->size;
    // The whole file is read only when a note exists, because without one originOfContents would
    // return the same origin anyway. If the reading fails, the version stays labelled as the file
    // on disk.
    if (WriteJournal::noteOnFile(path)) {
        std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
        if (const QByteArray *bytes = std::get_if<QByteArray>(&contents))
            version.origin = originOfContents(path, *bytes, version.origin);
    }
    return version;
}

// Leaves out the version the file holds at present, judged by identity and not by reading the
// file. Conflict versions are listed whatever the file's state.
QList<FileVersion> otherVersionsOfItemAtURL(const QUrl &url)
{
    return versionsWhere(url, [](const Entry &entry, const std::optional<FileSystem::FileIdentity> &current) {
        return !holdsCurrentContents(entry, current);
    });
}

QList<FileVersion> unresolvedConflictVersionsOfItemAtURL(const QUrl &url)
{
    return versionsWhere(url, [](const Entry &entry, const std::optional<FileSystem::FileIdentity> &) {
        return entry.conflict && !entry.resolved;
    });
}

void getNonlocalVersionsOfItemAtURL(const QUrl &,
                                    std::function<void(std::optional<QList<FileVersion>>, OptionalError)> completion)
{
    // The answer is always an empty list without an error. It is queued to the application
    // object's event loop, so the completion runs after this function has returned and on that
    // object's thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion)] {
            if (completion)
                completion(QList<FileVersion>(), std::nullopt);
        },
        Qt::QueuedConnection);
}

// Either refreshes the newest version, when the text is the same, or adds a new one. The identity
// must be the file's state right after the save, since later listings use it to recognise the
// current version.
OptionalError keepSavedVersion(const QString &path, const QByteArray &bytes, const FileSystem::FileIdentity &identity,
                               FileVersion::Origin origin)
{
    if (!keepsVersions())
        return std::nullopt;
    const QString itemPath = QDir::cleanPath(path);
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(itemPath);
    const QByteArray digest = FileSystem::digestOf(bytes);
    // The same text saved again is the newest version once more.
    for (auto entry = index.entries.rbegin(); entry != index.entries.rend(); ++entry) {
        // Text in conflict was not saved to the file, so it does not break up a run of equal
        // saves.
        if (entry->conflict)
            continue;
        // Only the newest version that is not a conflict is compared. Saving A, A gives one
        // version, but A, B, A gives three, so that the history shows the return to A.
        if (entry->digest != digest)
            break;
        // Saving the same text still changes the file's state. Without the new identity the file
        // would no longer be recognised as holding this version, and it would be listed among the
        // others.
        entry->identity = identity;
        entry->dateMilliseconds = QDateTime::currentMSecsSinceEpoch();
        // What a cut-off save left, saved by the writer's choice: a whole
        // text from now on.
        if (origin == FileVersion::Origin::savedByThisApp && entry->origin == FileVersion::Origin::halfWritten)
            entry->origin = origin;
        // The refreshed entry may have to pass newer conflict versions: a save dated 100, then a
        // conflict dated 200, with the save repeated at 300, must end up in the order 200, 300.
        std::stable_sort(index.entries.begin(), index.entries.end(),
                         [](const Entry &a, const Entry &b) { return a.dateMilliseconds < b.dateMilliseconds; });
        return savePruned(index);
    }
    Entry entry;
    entry.identity = identity;
    // A save by this app is taken as whole without asking the journal. For other origins the bytes
    // may be what a cut-off write left.
    entry.origin = origin == FileVersion::Origin::savedByThisApp ? origin : originOfContents(itemPath, bytes, origin);
    return addEntry(index, std::move(entry), bytes);
}

// Keeps what the file holds now, before something else replaces it. A missing file has nothing to
// keep and is no error, but a file that cannot be read is one, as the caller may be about to
// overwrite it.
OptionalError keepOriginalVersion(const QString &path, FileVersion::Origin origin,
                                  const std::optional<QByteArray> &readDigest)
{
    if (!keepsVersions())
        return std::nullopt;
    const QString itemPath = QDir::cleanPath(path);
    // Taken before the contents are read. If the file's state changes in between, the stored
    // identity no longer matches it, and the version is not mistaken for the current contents.
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(itemPath);
    if (!identity)
        return std::nullopt;
    std::variant<QByteArray, Error> contents = FileSystem::readFile(itemPath);
    if (const Error *error = std::get_if<Error>(&contents))
        return *error;
    const QByteArray &bytes = std::get<QByteArray>(contents);
    const QByteArray digest = FileSystem::digestOf(bytes);
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(itemPath);
    // Unlike keepSavedVersion, any version with this text will do, however old: what matters here
    // is that the contents can be had again, not their place in the history.
    for (const Entry &entry : index.entries)
        if (!entry.conflict && entry.digest == digest)
            return std::nullopt;
    Entry entry;
    entry.identity = identity;
    // Another writer's text is never labelled as this app's.
    entry.origin = originOfContents(itemPath, bytes,
                                    readDigest && *readDigest != digest ? FileVersion::Origin::changedOutside : origin);
    return addEntry(index, std::move(entry), bytes);
}

// Looks through all versions, conflicts included, because only the contents matter here.
std::optional<QByteArray> contentsWithDigest(const QString &path, const QByteArray &digest)
{
    if (!keepsVersions())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    const Index index = loadIndex(QDir::cleanPath(path));
    for (auto entry = index.entries.rbegin(); entry != index.entries.rend(); ++entry) {
        if (entry->digest != digest)
            continue;
        // When the newest match cannot be read or no longer has its digest, the search goes on to
        // older versions that recorded the same one.
        std::variant<QByteArray, Error> bytes = FileSystem::readFile(snapshotPath(index.folder, entry->identifier));
        // A copy damaged since is no copy of those contents.
        if (const QByteArray *contents = std::get_if<QByteArray>(&bytes);
            contents && FileSystem::digestOf(*contents) == digest)
            return *contents;
    }
    return std::nullopt;
}

std::optional<QDateTime> dateSavedByThisApp(const QString &path, const QByteArray &digest)
{
    if (!keepsVersions())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    const Index index = loadIndex(QDir::cleanPath(path));
    // Going from the end gives the latest save of these contents, should they have been saved more
    // than once.
    for (auto entry = index.entries.rbegin(); entry != index.entries.rend(); ++entry)
        if (!entry->conflict && entry->origin == FileVersion::Origin::savedByThisApp && entry->digest == digest)
            return QDateTime::fromMSecsSinceEpoch(entry->dateMilliseconds);
    return std::nullopt;
}

QSet<QByteArray> digestsOfHalfWrittenContents(const QString &path, qint64 size)
{
    QSet<QByteArray> digests;
    if (!keepsVersions())
        return digests;
    QMutexLocker lock(&storeMutex());
    const Index index = loadIndex(QDir::cleanPath(path));
    // The recorded size is compared, not the copy's file. A caller that knows a file's size thus
    // gets only digests its contents could have.
    for (const Entry &entry : index.entries)
        if (!entry.conflict && entry.origin == FileVersion::Origin::halfWritten && entry.bytes == size)
            digests.insert(entry.digest);
    return digests;
}

// Keeps unsaved text that clashes with the file. The entry gets no identity because this text is
// not what the file holds, and prune leaves it alone until it is marked resolved.
OptionalError keepConflictVersion(const QString &path, const QByteArray &bytes,
                                  const std::optional<QByteArray> &replacing)
{
    if (!keepsVersions())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(QDir::cleanPath(path));
    // The same unsaved text in conflict again (the file changed once more)
    // is one side, not two.
    const QByteArray digest = FileSystem::digestOf(bytes);
    for (const Entry &entry : index.entries)
        if (entry.conflict && !entry.resolved && entry.digest == digest)
            return std::nullopt;
    // The text typed on since its earlier state was kept is one side too:
    // that state goes once this one is kept.
    std::vector<Entry> replaced;
    if (replacing) {
        const auto isReplaced = [&replacing](const Entry &entry) {
            return entry.conflict && !entry.resolved && entry.digest == *replacing;
        };
        // The entries are copied out before the erase, as remove_if overwrites the places they
        // held. If adding the new version fails, the function returns before their copies are
        // deleted.
        std::copy_if(index.entries.begin(), index.entries.end(), std::back_inserter(replaced), isReplaced);
        index.entries.erase(std::remove_if(index.entries.begin(), index.entries.end(), isReplaced),
                            index.entries.end());
    }
    Entry entry;
    entry.conflict = true;
    entry.origin = FileVersion::Origin::unsavedChanges;
    if (OptionalError error = addEntry(index, std::move(entry), bytes))
        return error;
    removeSnapshots(index.folder, replaced);
    return std::nullopt;
}

// Must be called without storeMutex held, as keepOriginalVersion and keepSavedVersion lock it
// themselves. If the file cannot be replaced by renaming, it is overwritten in place, but only
// while versions are kept and after keepOriginalVersion gave no error, because overwriting
// destroys the old text as it goes.
OptionalError replaceItemAtURL(const FileVersion &version, const QUrl &url,
                               const std::optional<FileSystem::FileIdentity> &expected)
{
    // The current version is the document itself, so putting it in its own place would only
    // rewrite the same text.
    if (version.isCurrent() && cleanItemPath(version.itemURL) == cleanItemPath(url))
        return std::nullopt;
    // Read in full before anything is written, so a copy that cannot be read leaves the document
    // as it was.
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(version.url.toLocalFile());
    if (const Error *error = std::get_if<Error>(&bytes))
        return *error;
    const QString path = cleanItemPath(url);
    // Journaled as a save is: a run that ends before the rename leaves its
    // temporary file to the next launch.
    FileSystem::DocumentWrite written = keepsVersions()
        ? WriteJournal::writeReplacing(path, std::get<QByteArray>(bytes), expected)
        : FileSystem::writeDocument(path, std::get<QByteArray>(bytes), expected);
    // Written in place only over contents the store holds.
    if (written.needsWritingInPlace && keepsVersions()
        && !keepOriginalVersion(path, FileVersion::Origin::changedOutside))
        written = WriteJournal::writeInPlace(path, std::get<QByteArray>(bytes), expected);
    if (written.error)
        return written.error;
    // The replaced file is a version of its own, like any save; the file
    // holds it already if keeping it fails.
    if (written.identity)
        keepSavedVersion(path, std::get<QByteArray>(bytes), *written.identity);
    return std::nullopt;
}

// Clears the history except for the version the file still holds. Unresolved conflict versions go
// too, unlike in prune, and if the file is missing nothing counts as current and all versions go.
OptionalError removeOtherVersionsOfItemAtURL(const QUrl &url)
{
    if (!keepsVersions() || !url.isLocalFile())
        return std::nullopt;
    const QString path = cleanItemPath(url);
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(path);
    const std::optional<FileSystem::FileIdentity> current = FileSystem::identityOf(path);
    std::vector<Entry> removed;
    std::vector<Entry> kept;
    for (Entry &entry : index.entries)
        (holdsCurrentContents(entry, current) ? kept : removed).push_back(std::move(entry));
    // Returns before saving, so that an index with nothing to remove is not rewritten.
    if (removed.empty())
        return std::nullopt;
    index.entries = std::move(kept);
    if (OptionalError error = saveIndex(index))
        return error;
    removeSnapshots(index.folder, removed);
    return std::nullopt;
}

OptionalError removeVersion(const FileVersion &version)
{
    // Only versions from the store have an identifier; the current version and text in memory have
    // none, and there is nothing to remove for them.
    if (!keepsVersions() || version.identifier.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(cleanItemPath(version.itemURL));
    const auto found = std::find_if(index.entries.begin(), index.entries.end(),
                                    [&](const Entry &entry) { return entry.identifier == version.identifier; });
    // A version that has already gone, perhaps pruned since it was listed, counts as removed.
    if (found == index.entries.end())
        return std::nullopt;
    std::vector<Entry> removed;
    // Moved out before the erase, because its identifier is still needed afterwards to find the
    // copy.
    removed.push_back(std::move(*found));
    index.entries.erase(found);
    if (OptionalError error = saveIndex(index))
        return error;
    removeSnapshots(index.folder, removed);
    return std::nullopt;
}

// Reads only the start of the copy: for 100 characters at most 464 bytes, however long the
// document is. A copy that cannot be read gives an empty excerpt.
QString excerptOf(const FileVersion &version, int maxCharacters)
{
    // Four bytes a character at most, and a little more for line ends.
    std::variant<QByteArray, Error> contents =
        FileSystem::readFile(version.url.toLocalFile(), qint64(maxCharacters) * 4 + 64);
    const QByteArray *bytes = std::get_if<QByteArray>(&contents);
    return bytes ? excerptOfText(TextDecoding::readableText(*bytes), maxCharacters) : QString();
}

QString excerptOfText(const QString &text, int maxCharacters)
{
    // Cut before the white space is simplified, so that a long text is not gone through for a
    // short excerpt. The surplus makes up for runs of spaces and line ends that shrink to a single
    // space.
    QString excerpt = text.left(qsizetype(maxCharacters) * 4 + 64).simplified();
    // The ellipsis counts towards the limit: with a maximum of 10, at most 9 characters of text
    // are left before it.
    if (excerpt.size() > maxCharacters)
        excerpt = excerpt.left(maxCharacters - 1).trimmed() + QChar(0x2026);
    return excerpt;
}

Error notKeptError()
{
    return Error::posix(ENOTSUP, QCoreApplication::translate("FileVersions", "No versions of documents are kept."));
}

OptionalError setResolved(const FileVersion &version, bool resolved)
{
    if (!keepsVersions() || version.identifier.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(cleanItemPath(version.itemURL));
    for (Entry &entry : index.entries) {
        if (entry.identifier != version.identifier)
            continue;
        // An unchanged mark needs no write to disk.
        if (entry.resolved == resolved)
            return std::nullopt;
        entry.resolved = resolved;
        // Saved without pruning: a conflict just marked resolved may now be dropped, but that
        // waits for the next change or clean-up that prunes.
        return saveIndex(index);
    }
    return std::nullopt;
}

// Follows a document to its new path. A store folder is found by hashing the path, so without this
// the versions would stay under the old name. Versions already kept for the new path are merged
// with those that arrive.
OptionalError moveVersionsOfItem(const QString &fromPath, const QString &toPath)
{
    if (!keepsVersions())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index source = loadIndex(QDir::cleanPath(fromPath));
    Index destination = loadIndex(QDir::cleanPath(toPath));
    // Equal folders mean the same document, whose copies would otherwise be renamed onto
    // themselves. Two missing folders are equal as well.
    if (source.entries.empty() || source.folder == destination.folder)
        return std::nullopt;
    if (destination.folder.isEmpty() || preparePrivateFolder(destination.folder))
        return storeError(toPath);
    // A version whose file cannot move stays where it was.
    std::vector<Entry> unmoved;
    for (Entry &entry : source.entries) {
        // QFile::rename does not overwrite an existing file; it fails, and the version then stays
        // with the source.
        if (QFile::rename(snapshotPath(source.folder, entry.identifier),
                          snapshotPath(destination.folder, entry.identifier)))
            destination.entries.push_back(std::move(entry));
        else
            unmoved.push_back(std::move(entry));
    }
    // The arrivals were put after the destination's own versions, so the two histories have to be
    // merged by date before prune relies on the order.
    std::stable_sort(destination.entries.begin(), destination.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.dateMilliseconds < b.dateMilliseconds; });
    if (OptionalError error = savePruned(destination))
        return error;
    // With nothing left unmoved the list is empty, and saveIndex then removes the source's folder.
    source.entries = std::move(unmoved);
    return saveIndex(source);
}

// Makes the store's folder if need be and asks whether it takes files. It touches no index, so it
// needs no lock.
OptionalError writeAgain()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!keepsVersions() || !data)
        return std::nullopt;
    const QString store = *data + QStringLiteral("/Versions");
    // Given the store itself, preparePrivateFolder also restricts the app data folder above it to
    // the user.
    if (preparePrivateFolder(store))
        return Error::posix(EACCES,
                            QCoreApplication::translate("FileVersions", "The folder “%1” can’t be made.")
                                .arg(QDir::toNativeSeparators(store)));
    return FileSystem::checkFolderTakesFiles(store);
}

// Gives one identity per document, that of its newest version that has one. The documents
// themselves are not looked at, so a file may have moved or gone since. It answers even while no
// versions are being kept.
QList<KnownFile> knownFiles()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!data)
        return {};
    QMutexLocker lock(&storeMutex());
    QList<KnownFile> known;
    const QDir store(*data + QStringLiteral("/Versions"));
    for (const QString &folder : store.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // The folder's name is only a hash, so the document's path has to come from the index
        // inside.
        const QString itemPath = indexedItemPath(store.filePath(folder));
        if (itemPath.isEmpty())
            continue;
        const Index index = loadIndex(itemPath);
        for (auto entry = index.entries.rbegin(); entry != index.entries.rend(); ++entry)
            if (entry->identity) {
                // Conflict versions have no identity and are passed over on the way here.
                known.append(KnownFile{itemPath, *entry->identity});
                break;
            }
    }
    return known;
}

// Applies the limits to every document in the store. Other pruning happens only when a document's
// versions change, so without this the versions of an untouched document would outlive their age
// limit.
void removeExpiredVersions()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!keepsVersions() || !data)
        return;
    QMutexLocker lock(&storeMutex());
    const QDir store(*data + QStringLiteral("/Versions"));
    for (const QString &folder : store.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString itemPath = indexedItemPath(store.filePath(folder));
        // loadIndex works out the folder from the path, so the comparison below can tell whether
        // this folder is really the one for the document its index names.
        Index index = loadIndex(itemPath);
        // A folder whose index names no file of its own is left over.
        if (itemPath.isEmpty() || index.folder != store.filePath(folder)) {
            QDir(store.filePath(folder)).removeRecursively();
            continue;
        }
        // The result is ignored so that one folder that cannot be written does not keep the rest
        // from being thinned. A document whose last version expires loses its folder here.
        savePruned(index);
    }
}

} // namespace FileVersions
