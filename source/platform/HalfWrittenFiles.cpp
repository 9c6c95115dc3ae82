/*
 * Keeps a small JSON record of a file that a cut-off save left half written, and tells whether the
 * file still holds that cut-off text. Records are named by device and inode, so a rename or a
 * second hard link leads to the same one. record() writes one, recordFor() compares it with the
 * file and removes it when it no longer fits, and filesOfSave() confirms its finds through
 * recordFor(), so merely asking can delete records. Without a data folder nothing is stored and
 * nothing is found.
 */
#include "platform/HalfWrittenFiles.h"

#include "platform/AppDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

std::optional<QString> registerFolder() { return AppDataFolder::subfolder(QStringLiteral("Half Written")); }

// One file per file held, named by its device and inode.
QString recordPath(const QString &folder, const FileSystem::FileIdentity &file)
{
    return folder + QStringLiteral("/%1-%2.json").arg(file.device).arg(file.inode);
}

// The parents come from mkpath, but the folder itself from mkdir, which makes it with owner-only
// access from the start. EEXIST is no failure, and chmod then sets the same mode on a folder that
// was there before.
bool prepareFolder(const QString &folder)
{
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    // Private whatever the process's file-creation mask.
    ::chmod(name.constData(), S_IRWXU);
    return true;
}

// As text: JSON numbers lose 64-bit precision.
QString text(qint64 value) { return QString::number(value); }
QString text(quint64 value) { return QString::number(value); }

// Nothing for a file that cannot be read or holds no JSON object. A missing field is no error
// here: numbers read as 0 and texts as empty, so the caller has to compare the result with the
// file.
std::optional<HalfWrittenFiles::Record> readRecord(const QString &path)
{
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(path, 64 * 1024);
    if (!std::holds_alternative<QByteArray>(bytes))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(std::get<QByteArray>(bytes)).object();
    if (object.isEmpty())
        return std::nullopt;
    HalfWrittenFiles::Record record;
    record.documentPath = object.value(QLatin1String("path")).toString();
    record.file.device = object.value(QLatin1String("device")).toString().toULongLong();
    record.file.inode = object.value(QLatin1String("inode")).toString().toULongLong();
    record.file.size = object.value(QLatin1String("size")).toString().toLongLong();
    record.file.modificationNanoseconds = object.value(QLatin1String("modified")).toString().toLongLong();
    record.digest = QByteArray::fromHex(object.value(QLatin1String("sha1")).toString().toLatin1());
    record.date = QDateTime::fromMSecsSinceEpoch(object.value(QLatin1String("date")).toString().toLongLong());
    return record;
}

} // namespace

namespace HalfWrittenFiles {

void record(const QString &path, const QDateTime &date)
{
    const std::optional<QString> folder = registerFolder();
    const std::optional<FileSystem::FileIdentity> file = FileSystem::identityOf(path);
    if (!folder || !file || !prepareFolder(*folder))
        return;
    // The identity is taken before the bytes. A write between the two leaves the record with the
    // older size or time, so recordFor drops it instead of matching it to other contents.
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(path);
    if (!std::holds_alternative<QByteArray>(bytes))
        return;
    const QJsonObject object{
        {QStringLiteral("path"), QDir::cleanPath(path)},
        {QStringLiteral("device"), text(quint64(file->device))},
        {QStringLiteral("inode"), text(quint64(file->inode))},
        {QStringLiteral("size"), text(qint64(file->size))},
        {QStringLiteral("modified"), text(qint64(file->modificationNanoseconds))},
        {QStringLiteral("sha1"), QString::fromLatin1(FileSystem::digestOf(std::get<QByteArray>(bytes)).toHex())},
        {QStringLiteral("date"), text(qint64(date.toMSecsSinceEpoch()))}};
    FileSystem::writePrivately(recordPath(*folder, *file), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<Record> recordFor(const QString &path)
{
    const std::optional<QString> folder = registerFolder();
    const std::optional<FileSystem::FileIdentity> file = FileSystem::identityOf(path);
    if (!folder || !file)
        return std::nullopt;
    const QString kept = recordPath(*folder, *file);
    if (!FileSystem::itemExists(kept))
        return std::nullopt;
    std::optional<Record> found = readRecord(kept);
    // The inode of a removed file is soon another file's: a record is of
    // this file only while it has the size and time the cut left.
    if (found && found->file.isSameFile(*file) && found->file.size == file->size
        && found->file.modificationNanoseconds == file->modificationNanoseconds) {
        // Another run writing it now: held until it has written.
        if (!FileSystem::waitForWriteTurn(path))
            return found;
        std::variant<QByteArray, Error> bytes = FileSystem::readFile(path);
        // Not readable now: held all the same, nothing tells it is whole.
        if (!std::holds_alternative<QByteArray>(bytes))
            return found;
        // Size and time can agree over different bytes, so the digest decides.
        if (FileSystem::digestOf(std::get<QByteArray>(bytes)) == found->digest)
            return found;
    }
    // Reached when the record cannot be read, when its identity, size or time differ from the
    // file's, or when the bytes have changed. It says nothing of the file as it is now, so it
    // goes.
    QFile::remove(kept);
    return std::nullopt;
}

QStringList filesOfSave(const QDateTime &date)
{
    QStringList files;
    const std::optional<QString> folder = registerFolder();
    if (!folder)
        return files;
    const QDir records(*folder);
    for (const QString &name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const std::optional<Record> found = readRecord(records.filePath(name));
        if (!found || found->date.toMSecsSinceEpoch() != date.toMSecsSinceEpoch())
            continue;
        const std::optional<FileSystem::FileIdentity> named = FileSystem::identityOf(found->documentPath);
        // The recorded name counts only while it leads to the same device and inode: another file
        // may have taken the name since.
        const std::optional<QString> path = named && named->isSameFile(found->file)
            ? std::optional<QString>(found->documentPath)
            : FileSystem::findSameFile(QFileInfo(found->documentPath).absolutePath(), found->file);
        // Held only while it holds what the save left.
        if (path && recordFor(*path))
            files << QDir::cleanPath(*path);
    }
    return files;
}

// Only device and inode matter here, so the state passed may have the size and time of the
// finished file. Without a record nothing happens.
void forget(const FileSystem::FileIdentity &file)
{
    if (const std::optional<QString> folder = registerFolder())
        QFile::remove(recordPath(*folder, file));
}

} // namespace HalfWrittenFiles
