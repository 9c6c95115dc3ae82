#include "platform/FileVersions.h"

#include "Extensions/Urls.h"
#include "platform/AppDataFolder.h"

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
#include <vector>

namespace {

std::atomic<bool> keepsVersionsFlag{false};

// One lock for the whole store: every call reads and rewrites an index.
QMutex &storeMutex()
{
    static QMutex mutex;
    return mutex;
}

constexpr char indexFileName[] = "index.json";
constexpr char snapshotSuffix[] = ".snapshot";

struct Entry {
    QString identifier;
    QString name;
    qint64 dateMilliseconds = 0;
    QString computer;
    bool conflict = false;
    bool resolved = false;
    // The state of the file right after the save that made the version; a
    // file still in that state holds this version.
    std::optional<FileSystem::FileIdentity> identity;
    QByteArray digest;

    // Unresolved conflict versions are the user's unsaved text: never
    // dropped to keep the store within its bounds.
    bool isPrunable() const { return !conflict || resolved; }
};

// The versions of one file, oldest first.
struct Index {
    QString itemPath;
    QString folder;
    std::vector<Entry> entries;
};

QString cleanItemPath(const QUrl &url) { return QDir::cleanPath(url.toLocalFile()); }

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
    return identifier.size() == 32
        && std::all_of(identifier.begin(), identifier.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QString snapshotPath(const QString &folder, const QString &identifier)
{
    return folder + QLatin1Char('/') + identifier + QLatin1String(snapshotSuffix);
}

Error storeError(const QString &itemPath)
{
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::writeUnknown,
                 QCoreApplication::translate("FileVersions", "The versions of “%1” couldn’t be saved.")
                     .arg(QFileInfo(itemPath).fileName())};
}

QString numberText(std::uint64_t value) { return QString::number(value); }

std::optional<FileSystem::FileIdentity> identityFrom(const QJsonObject &object)
{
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
    if (document.object().value(QLatin1String("path")).toString() != itemPath)
        return index;
    for (const QJsonValue &value : document.object().value(QLatin1String("versions")).toArray()) {
        const QJsonObject object = value.toObject();
        Entry entry;
        entry.identifier = object.value(QLatin1String("id")).toString();
        if (!isValidIdentifier(entry.identifier))
            continue;
        entry.name = object.value(QLatin1String("name")).toString();
        entry.dateMilliseconds = static_cast<qint64>(object.value(QLatin1String("date")).toDouble());
        entry.computer = object.value(QLatin1String("computer")).toString();
        entry.conflict = object.value(QLatin1String("conflict")).toBool();
        entry.resolved = object.value(QLatin1String("resolved")).toBool();
        entry.identity = identityFrom(object);
        entry.digest = QByteArray::fromHex(object.value(QLatin1String("sha1")).toString().toLatin1());
        index.entries.push_back(std::move(entry));
    }
    return index;
}

OptionalError saveIndex(const Index &index)
{
    if (index.folder.isEmpty())
        return storeError(index.itemPath);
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
        };
        if (entry.identity) {
            object.insert(QLatin1String("device"), numberText(entry.identity->device));
            object.insert(QLatin1String("inode"), numberText(entry.identity->inode));
            object.insert(QLatin1String("modified"), QString::number(entry.identity->modificationNanoseconds));
            object.insert(QLatin1String("size"), QString::number(entry.identity->size));
        }
        versions.append(object);
    }
    const QJsonObject root{{QLatin1String("path"), index.itemPath}, {QLatin1String("versions"), versions}};
    if (!QDir().mkpath(index.folder))
        return storeError(index.itemPath);
    if (OptionalError error = FileSystem::writeAtomically(index.folder + QLatin1Char('/') + QLatin1String(indexFileName),
                                                          QJsonDocument(root).toJson(QJsonDocument::Compact), true))
        return error;
    // Copies no index names (left by a damaged index) take no room.
    QSet<QString> named;
    for (const Entry &entry : index.entries)
        named << entry.identifier + QLatin1String(snapshotSuffix);
    const QStringList snapshots =
        QDir(index.folder).entryList({QLatin1Char('*') + QLatin1String(snapshotSuffix)}, QDir::Files | QDir::Hidden);
    for (const QString &snapshot : snapshots)
        if (!named.contains(snapshot))
            QFile::remove(index.folder + QLatin1Char('/') + snapshot);
    return std::nullopt;
}

void removeSnapshots(const QString &folder, const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries)
        QFile::remove(snapshotPath(folder, entry.identifier));
}

// Drops what lies beyond the age and count bounds; gives back what it
// dropped, whose files go once the index no longer names them.
std::vector<Entry> prune(Index &index, qint64 nowMilliseconds)
{
    const qint64 oldest = nowMilliseconds - qint64(FileVersions::maximumVersionAgeDays) * 24 * 3600 * 1000;
    std::vector<Entry> kept;
    std::vector<Entry> dropped;
    for (Entry &entry : index.entries)
        (entry.isPrunable() && entry.dateMilliseconds < oldest ? dropped : kept).push_back(std::move(entry));
    auto prunable = std::count_if(kept.begin(), kept.end(), [](const Entry &entry) { return entry.isPrunable(); });
    for (auto entry = kept.begin(); prunable > FileVersions::maximumVersionCount && entry != kept.end();) {
        if (!entry->isPrunable()) {
            ++entry;
            continue;
        }
        dropped.push_back(std::move(*entry));
        entry = kept.erase(entry);
        --prunable;
    }
    index.entries = std::move(kept);
    return dropped;
}

OptionalError savePruned(Index &index)
{
    const std::vector<Entry> dropped = prune(index, QDateTime::currentMSecsSinceEpoch());
    if (OptionalError error = saveIndex(index))
        return error;
    removeSnapshots(index.folder, dropped);
    return std::nullopt;
}

OptionalError addEntry(Index &index, Entry entry, const QByteArray &bytes)
{
    if (index.folder.isEmpty() || !QDir().mkpath(index.folder))
        return storeError(index.itemPath);
    entry.identifier = QUuid::createUuid().toString(QUuid::Id128);
    entry.name = Paths::deletingPathExtension(QFileInfo(index.itemPath).fileName());
    entry.dateMilliseconds = QDateTime::currentMSecsSinceEpoch();
    entry.computer = QSysInfo::machineHostName();
    entry.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    if (OptionalError error = FileSystem::writeAtomically(snapshotPath(index.folder, entry.identifier), bytes, false))
        return error;
    index.entries.push_back(std::move(entry));
    return savePruned(index);
}

QString thisComputer() { return QSysInfo::machineHostName(); }

FileVersion versionFrom(const Index &index, const Entry &entry)
{
    FileVersion version;
    version.itemURL = QUrl::fromLocalFile(index.itemPath);
    version.url = QUrl::fromLocalFile(snapshotPath(index.folder, entry.identifier));
    version.identifier = entry.identifier;
    version.localizedName = entry.name;
    if (entry.dateMilliseconds > 0)
        version.modificationDate = QDateTime::fromMSecsSinceEpoch(entry.dateMilliseconds);
    if (!entry.computer.isEmpty())
        version.localizedNameOfSavingComputer = entry.computer;
    version.isConflict = entry.conflict;
    version.isResolved = entry.resolved;
    return version;
}

bool holdsCurrentContents(const Entry &entry, const std::optional<FileSystem::FileIdentity> &current)
{
    return !entry.conflict && current && entry.identity == current;
}

template <typename Keep>
QList<FileVersion> versionsWhere(const QUrl &url, Keep keep)
{
    if (!FileVersions::keepsVersions() || !url.isLocalFile())
        return {};
    const QString path = cleanItemPath(url);
    QMutexLocker lock(&storeMutex());
    const Index index = loadIndex(path);
    const std::optional<FileSystem::FileIdentity> current = FileSystem::identityOf(path);
    QList<FileVersion> versions;
    for (const Entry &entry : index.entries)
        if (keep(entry, current) && FileSystem::itemExists(snapshotPath(index.folder, entry.identifier)))
            versions << versionFrom(index, entry);
    return versions;
}

} // namespace

namespace FileVersions {

bool keepsVersions() { return keepsVersionsFlag.load(); }

void setKeepsVersions(bool keeps) { keepsVersionsFlag.store(keeps); }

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
    version.modificationDate = QDateTime::fromMSecsSinceEpoch(identity->modificationNanoseconds / 1000000);
    // A local file: whoever changed it did so on this computer.
    version.localizedNameOfSavingComputer = thisComputer();
    return version;
}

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
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion)] {
            if (completion)
                completion(QList<FileVersion>(), std::nullopt);
        },
        Qt::QueuedConnection);
}

OptionalError keepSavedVersion(const QString &path, const QByteArray &bytes, const FileSystem::FileIdentity &identity)
{
    if (!keepsVersions())
        return std::nullopt;
    const QString itemPath = QDir::cleanPath(path);
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(itemPath);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // The same text saved again is the newest version once more.
    for (auto entry = index.entries.rbegin(); entry != index.entries.rend(); ++entry) {
        if (entry->conflict)
            continue;
        if (entry->digest != digest)
            break;
        entry->identity = identity;
        entry->dateMilliseconds = QDateTime::currentMSecsSinceEpoch();
        std::stable_sort(index.entries.begin(), index.entries.end(), [](const Entry &a, const Entry &b) {
            return a.dateMilliseconds < b.dateMilliseconds;
        });
        return savePruned(index);
    }
    Entry entry;
    entry.identity = identity;
    return addEntry(index, std::move(entry), bytes);
}

OptionalError keepConflictVersion(const QString &path, const QByteArray &bytes)
{
    if (!keepsVersions())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(QDir::cleanPath(path));
    // The same unsaved text in conflict again (the file changed once more)
    // is one side, not two.
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    for (const Entry &entry : index.entries)
        if (entry.conflict && !entry.resolved && entry.digest == digest)
            return std::nullopt;
    Entry entry;
    entry.conflict = true;
    return addEntry(index, std::move(entry), bytes);
}

OptionalError replaceItemAtURL(const FileVersion &version, const QUrl &url)
{
    if (version.isCurrent() && cleanItemPath(version.itemURL) == cleanItemPath(url))
        return std::nullopt;
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(version.url.toLocalFile());
    if (const Error *error = std::get_if<Error>(&bytes))
        return *error;
    const QString path = cleanItemPath(url);
    if (OptionalError error = FileSystem::writeAtomically(path, std::get<QByteArray>(bytes), true))
        return error;
    // The replaced file is a version of its own, like any save; the file
    // holds it already if keeping it fails.
    if (const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path))
        keepSavedVersion(path, std::get<QByteArray>(bytes), *identity);
    return std::nullopt;
}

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
    if (removed.empty())
        return std::nullopt;
    index.entries = std::move(kept);
    if (OptionalError error = saveIndex(index))
        return error;
    removeSnapshots(index.folder, removed);
    return std::nullopt;
}

OptionalError setResolved(const FileVersion &version, bool resolved)
{
    if (!keepsVersions() || version.isCurrent())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index index = loadIndex(cleanItemPath(version.itemURL));
    for (Entry &entry : index.entries) {
        if (entry.identifier != version.identifier)
            continue;
        if (entry.resolved == resolved)
            return std::nullopt;
        entry.resolved = resolved;
        return saveIndex(index);
    }
    return std::nullopt;
}

OptionalError moveVersionsOfItem(const QString &fromPath, const QString &toPath)
{
    if (!keepsVersions())
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    Index source = loadIndex(QDir::cleanPath(fromPath));
    Index destination = loadIndex(QDir::cleanPath(toPath));
    if (source.entries.empty() || source.folder == destination.folder)
        return std::nullopt;
    if (destination.folder.isEmpty() || !QDir().mkpath(destination.folder))
        return storeError(toPath);
    // A version whose file cannot move stays where it was.
    std::vector<Entry> unmoved;
    for (Entry &entry : source.entries) {
        if (QFile::rename(snapshotPath(source.folder, entry.identifier),
                          snapshotPath(destination.folder, entry.identifier)))
            destination.entries.push_back(std::move(entry));
        else
            unmoved.push_back(std::move(entry));
    }
    std::stable_sort(destination.entries.begin(), destination.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.dateMilliseconds < b.dateMilliseconds; });
    if (OptionalError error = savePruned(destination))
        return error;
    source.entries = std::move(unmoved);
    return saveIndex(source);
}

void removeExpiredVersions()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!keepsVersions() || !data)
        return;
    QMutexLocker lock(&storeMutex());
    const QDir store(*data + QStringLiteral("/Versions"));
    for (const QString &folder : store.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(store.filePath(folder) + QLatin1Char('/') + QLatin1String(indexFileName));
        const QString itemPath = file.open(QIODevice::ReadOnly)
            ? QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("path")).toString()
            : QString();
        Index index = loadIndex(itemPath);
        // A folder whose index names no file of its own is left over.
        if (itemPath.isEmpty() || index.folder != store.filePath(folder)) {
            QDir(store.filePath(folder)).removeRecursively();
            continue;
        }
        savePruned(index);
    }
}

} // namespace FileVersions
