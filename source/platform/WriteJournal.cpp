#include "platform/WriteJournal.h"

#include "platform/AppDataFolder.h"
#include "platform/AppDataProblems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char markSuffix[] = ".mark";
constexpr char textSuffix[] = ".text";
// The mark of a save that writes a new file to take the document's name;
// versions that do not know it pass it over.
constexpr char replacementSuffix[] = ".replacing";
// Beside a mark this run cannot read but must leave (a newer version's):
// its text was offered once already.
constexpr char offeredSuffix[] = ".offered";

// The format of the marks this version writes; a mark of a later one is
// left to the version that made it.
constexpr int markFormat = 1;

// The extended attribute of a file being written in place.
constexpr char noteAttribute[] = "diduduv.unfinished-write";

// A write of another thread or process may hold its mark this long before
// it counts as still under way.
constexpr int lockAttempts = 500;
constexpr int lockAttemptMicroseconds = 10000;

std::optional<QString> journalFolder() { return AppDataFolder::subfolder(QStringLiteral("Journal")); }

Error journalError(const QString &documentPath, const QString &reason)
{
    return Error::posix(EIO, QCoreApplication::translate("WriteJournal",
                                                         "“%1” can only be written where it is, which needs a copy of "
                                                         "its new text first, and that copy could not be kept: %2")
                                 .arg(QFileInfo(documentPath).fileName(), reason));
}

QString systemReason(int systemError) { return QString::fromLocal8Bit(std::strerror(systemError)); }

// Why a write in the journal failed, naming the folder to mend rather than
// one of the journal's own files (named by hashes, which tell the user
// nothing), with the system's reason.
QString folderReason(const QString &folder, QString reason)
{
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QCoreApplication::translate("WriteJournal", "No file can be written in the folder “%1”: %2")
        .arg(QDir::toNativeSeparators(folder), reason);
}

// The same for a failed write's error, which names the file.
QString folderReason(const QString &folder, const Error &error)
{
    const QString &description = error.localizedDescription;
    const qsizetype quoted = description.indexOf(QStringLiteral("” "));
    const qsizetype reason = quoted < 0 ? -1 : description.indexOf(QStringLiteral(": "), quoted);
    return folderReason(folder, reason >= 0 ? description.mid(reason + 2) : description);
}

// The folder, private to the user whatever the process's file-creation mask.
OptionalError prepareFolder(const QString &folder)
{
    errno = 0;
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return Error::posix(errno ? errno : EACCES, systemReason(errno ? errno : EACCES));
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return Error::posix(errno, systemReason(errno));
    ::chmod(name.constData(), S_IRWXU);
    return std::nullopt;
}

QString text(std::uint64_t value) { return QString::number(value); }

QByteArray recordOf(const WriteJournal::Mark &mark)
{
    const QJsonObject record{{QStringLiteral("format"), markFormat},
                             {QStringLiteral("path"), mark.documentPath},
                             // As text: JSON numbers lose 64-bit precision.
                             {QStringLiteral("device"), text(mark.file.device)},
                             {QStringLiteral("inode"), text(mark.file.inode)},
                             {QStringLiteral("sha1"), QString::fromLatin1(mark.digest.toHex())},
                             {QStringLiteral("earlierSha1"), QString::fromLatin1(mark.earlierDigest.toHex())},
                             {QStringLiteral("date"), double(mark.date.toMSecsSinceEpoch())}};
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// A mark of a later version (its format is one this version does not
// know); marks made before formats were numbered are of the first.
bool isOfLaterVersion(const QByteArray &record)
{
    const QJsonValue format = QJsonDocument::fromJson(record).object().value(QStringLiteral("format"));
    return format.isDouble() && format.toDouble() > markFormat;
}

std::optional<WriteJournal::Mark> markFrom(const QByteArray &record)
{
    const QJsonObject object = QJsonDocument::fromJson(record).object();
    WriteJournal::Mark mark;
    mark.documentPath = object.value(QStringLiteral("path")).toString();
    mark.file.device = object.value(QStringLiteral("device")).toString().toULongLong();
    mark.file.inode = object.value(QStringLiteral("inode")).toString().toULongLong();
    mark.digest = QByteArray::fromHex(object.value(QStringLiteral("sha1")).toString().toLatin1());
    mark.earlierDigest = QByteArray::fromHex(object.value(QStringLiteral("earlierSha1")).toString().toLatin1());
    mark.date = QDateTime::fromMSecsSinceEpoch(qint64(object.value(QStringLiteral("date")).toDouble()));
    if (mark.documentPath.isEmpty() || mark.file.inode == 0 || mark.digest.size() != 20)
        return std::nullopt;
    return mark;
}

bool writeWhole(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

// The file (device and inode) a mark's name tells it was made for; none
// (zeros) for a mark of an earlier version, named by its write alone.
FileSystem::FileIdentity fileNamedBy(const QString &markName)
{
    static const QRegularExpression named(QStringLiteral("^(\\d+)-(\\d+)-[0-9a-f]{32}\\.mark$"));
    FileSystem::FileIdentity file;
    if (const QRegularExpressionMatch match = named.match(markName); match.hasMatch()) {
        file.device = match.captured(1).toULongLong();
        file.inode = match.captured(2).toULongLong();
    }
    return file;
}

// Waits a moment for the lock another write holds; false when it still
// holds it.
bool lockFor(int descriptor)
{
    for (int attempt = 0; attempt < lockAttempts; ++attempt) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // A file system without locks: no writer can hold one either.
        ::usleep(lockAttemptMicroseconds);
    }
    return false;
}

} // namespace

namespace WriteJournal {

struct MarkAccess {
    static LeftMark held(int descriptor, QString markPath, QString textPath, Mark mark,
                         LeftMark::Reading reading = LeftMark::Reading::whole)
    {
        return LeftMark(descriptor, std::move(markPath), std::move(textPath), std::move(mark), reading);
    }
    static LeftReplacement held(int descriptor, QString markPath, Replacement replacement)
    {
        return LeftReplacement(descriptor, std::move(markPath), std::move(replacement));
    }
};

// MARK: Marks held

LeftMark::LeftMark(int descriptor, QString markPath, QString textPath, Mark mark, Reading reading)
    : descriptor_(descriptor),
      markPath_(std::move(markPath)),
      textPath_(std::move(textPath)),
      mark_(std::move(mark)),
      reading_(reading)
{
}

LeftMark::LeftMark(LeftMark &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      markPath_(std::move(other.markPath_)),
      textPath_(std::move(other.textPath_)),
      mark_(std::move(other.mark_)),
      reading_(other.reading_)
{
}

LeftMark &LeftMark::operator=(LeftMark &&other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        markPath_ = std::move(other.markPath_);
        textPath_ = std::move(other.textPath_);
        mark_ = std::move(other.mark_);
        reading_ = other.reading_;
    }
    return *this;
}

LeftMark::~LeftMark()
{
    // The lock goes with the descriptor: the mark is left for the next look.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::variant<QByteArray, Error> LeftMark::text() const { return FileSystem::readFile(textPath_); }

void LeftMark::clear()
{
    // A later version's write is that version's to finish.
    if (descriptor_ < 0 || reading_ == Reading::laterVersion)
        return;
    // The mark first: a text without one is nothing to finish.
    QFile::remove(markPath_);
    QFile::remove(textPath_);
    ::close(std::exchange(descriptor_, -1));
}

bool LeftMark::textOffered() const
{
    return FileSystem::itemExists(markPath_.chopped(int(qstrlen(markSuffix))) + QLatin1String(offeredSuffix));
}

void LeftMark::setTextOffered()
{
    FileSystem::writePrivately(markPath_.chopped(int(qstrlen(markSuffix))) + QLatin1String(offeredSuffix), {});
}

namespace {

// A mark of the journal, opened (its descriptor is the caller's to keep or
// close) and read: its record, none when it cannot be read.
struct OpenedMark {
    QString path;
    int descriptor = -1;
    std::optional<QByteArray> record;
};

// The journal's marks of the kind the suffix names, opened. A mark is made
// under a hidden name and appears whole.
std::vector<OpenedMark> openMarks(const QDir &journal, const char *suffix)
{
    std::vector<OpenedMark> marks;
    for (const QString &name : journal.entryList({QLatin1Char('*') + QLatin1String(suffix)}, QDir::Files)) {
        const QString path = journal.filePath(name);
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        std::variant<QByteArray, Error> record = FileSystem::readFile(path, 64 * 1024);
        const QByteArray *bytes = std::get_if<QByteArray>(&record);
        marks.push_back({path, descriptor, bytes ? std::optional<QByteArray>(*bytes) : std::nullopt});
    }
    return marks;
}

// The marks of the journal that ended without being cleared, of the kind
// the reading wants, held; oldest first.
std::vector<LeftMark> heldMarks(bool readable, const std::function<bool(const Mark &)> &wanted)
{
    std::vector<LeftMark> marks;
    const std::optional<QString> folder = journalFolder();
    if (!folder)
        return marks;
    const QDir journal(*folder);
    for (const OpenedMark &opened : openMarks(journal, markSuffix)) {
        const QString &markPath = opened.path;
        const QString name = QFileInfo(markPath).fileName();
        const int descriptor = opened.descriptor;
        const QByteArray *bytes = opened.record ? &*opened.record : nullptr;
        std::optional<Mark> mark = bytes && !isOfLaterVersion(*bytes) ? markFrom(*bytes) : std::nullopt;
        const QString textPath = journal.filePath(name.chopped(int(qstrlen(markSuffix))) + QLatin1String(textSuffix));
        LeftMark::Reading reading = LeftMark::Reading::whole;
        if (!mark) {
            // A mark that cannot be read names no document (cut short or
            // garbled since, or of a later version): only its text is left
            // to keep, its time and, by its name, the file it was changing.
            reading = bytes && isOfLaterVersion(*bytes) ? LeftMark::Reading::laterVersion : LeftMark::Reading::damaged;
            mark = Mark();
            mark->date = QFileInfo(markPath).lastModified();
            mark->file = fileNamedBy(name);
        }
        struct stat status {};
        // Held by a write still under way, or cleared by it meanwhile.
        if (!bytes || readable != (reading == LeftMark::Reading::whole) || (readable && wanted && !wanted(*mark))
            || !lockFor(descriptor) || ::fstat(descriptor, &status) != 0 || status.st_nlink == 0) {
            ::close(descriptor);
            continue;
        }
        marks.push_back(MarkAccess::held(descriptor, markPath, textPath, std::move(*mark), reading));
    }
    std::sort(marks.begin(), marks.end(),
              [](const LeftMark &a, const LeftMark &b) { return a.mark().date < b.mark().date; });
    return marks;
}

} // namespace

std::vector<LeftMark> leftMarks(const std::function<bool(const Mark &)> &wanted) { return heldMarks(true, wanted); }

std::vector<LeftMark> unreadableMarks() { return heldMarks(false, {}); }

OptionalError writeAgain()
{
    const std::optional<QString> folder = journalFolder();
    if (!folder)
        return std::nullopt;
    OptionalError error = prepareFolder(*folder);
    if (error) {
        error->localizedDescription = folderReason(*folder, error->localizedDescription);
        return error;
    }
    // Its file is hidden while it is made, as a write's text is.
    const FileSystem::FolderHold making(*folder, FileSystem::FolderHold::Kind::whileMaking);
    if ((error = FileSystem::checkFolderTakesFiles(*folder)))
        error->localizedDescription = folderReason(*folder, *error);
    return error;
}

void removeLeftovers()
{
    const std::optional<QString> folder = journalFolder();
    if (!folder || !QFileInfo(*folder).isDir())
        return;
    const QDir journal(*folder);
    // A write making its text and mark now: another time.
    const FileSystem::FolderHold alone(*folder, FileSystem::FolderHold::Kind::alone);
    if (!alone.isHeld())
        return;
    // The text or mark of a write that ended before the mark had its name
    // (so before the file changed), hidden or not; and the note that a
    // mark's text was offered, once the mark is gone.
    for (const QString &name : journal.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(journal.filePath(name));
    for (const char *suffix : {textSuffix, offeredSuffix})
        for (const QString &name : journal.entryList({QLatin1Char('*') + QLatin1String(suffix)}, QDir::Files)) {
            const QString mark = name.chopped(int(qstrlen(suffix))) + QLatin1String(markSuffix);
            if (!FileSystem::itemExists(journal.filePath(mark)))
                QFile::remove(journal.filePath(name));
        }
}

// MARK: Journaled writes

namespace {

// The text and the mark of a write about to begin, the mark held until the
// write ends.
std::variant<LeftMark, Error> begin(const QString &documentPath, const QByteArray &bytes,
                                    const FileSystem::FileIdentity &file, const QByteArray &earlierDigest)
{
    const std::optional<QString> folder = journalFolder();
    if (!folder)
        return journalError(documentPath, QCoreApplication::translate("WriteJournal", "There is no folder for app data."));
    if (OptionalError error = prepareFolder(*folder))
        return journalError(documentPath, folderReason(*folder, error->localizedDescription));
    // Named by the file it changes as well: a mark damaged since still
    // names the file that may be half written.
    const QString stem = *folder
        + QStringLiteral("/%1-%2-%3").arg(file.device).arg(file.inode).arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString textPath = stem + QLatin1String(textSuffix);
    const QString markPath = stem + QLatin1String(markSuffix);
    // Let go once the mark has its name, whatever happens.
    const FileSystem::FolderHold making(*folder, FileSystem::FolderHold::Kind::whileMaking);
    if (OptionalError error = FileSystem::writePrivately(textPath, bytes))
        return journalError(documentPath, folderReason(*folder, *error));

    Mark mark;
    mark.documentPath = QDir::cleanPath(documentPath);
    mark.file = file;
    mark.digest = FileSystem::digestOf(bytes);
    mark.earlierDigest = earlierDigest;
    mark.date = QDateTime::currentDateTime();
    // Held before it has its name: no one takes the mark of a write under
    // way for one that ended.
    const QString hidden = *folder + QStringLiteral("/.") + QFileInfo(markPath).fileName();
    const QByteArray hiddenName = QFile::encodeName(hidden);
    const int descriptor = ::open(hiddenName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    int systemError = descriptor < 0 ? errno : 0;
    if (!systemError) {
        ::flock(descriptor, LOCK_EX);
        if (!writeWhole(descriptor, recordOf(mark)) || ::fsync(descriptor) != 0
            || ::rename(hiddenName.constData(), QFile::encodeName(markPath).constData()) != 0)
            systemError = errno ? errno : EIO;
    }
    if (systemError) {
        if (descriptor >= 0)
            ::close(descriptor);
        QFile::remove(hidden);
        QFile::remove(textPath);
        return journalError(documentPath, folderReason(*folder, systemReason(systemError)));
    }
    FileSystem::syncFolder(*folder);
    return MarkAccess::held(descriptor, markPath, textPath, std::move(mark));
}

} // namespace

std::optional<NoteOnFile> noteOnFile(const QString &path)
{
    const std::optional<QByteArray> value = FileSystem::fileAttribute(path, noteAttribute);
    if (!value)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*value).object();
    NoteOnFile note;
    note.ofLaterVersion = isOfLaterVersion(*value);
    note.digest = QByteArray::fromHex(object.value(QStringLiteral("sha1")).toString().toLatin1());
    note.earlierDigest = QByteArray::fromHex(object.value(QStringLiteral("earlierSha1")).toString().toLatin1());
    bool known = false;
    note.size = object.value(QStringLiteral("size")).toString().toLongLong(&known);
    if (!known)
        note.size = -1;
    note.earlierSize = object.value(QStringLiteral("earlierSize")).toString().toLongLong(&known);
    if (!known)
        note.earlierSize = -1;
    note.textPath = object.value(QStringLiteral("text")).toString();
    note.date = QDateTime::fromMSecsSinceEpoch(qint64(object.value(QStringLiteral("date")).toDouble()));
    // A note that cannot be read still tells that a write began: it names
    // no text to finish it with.
    if (note.digest.size() != 20)
        note.digest.clear();
    return note;
}

bool NoteOnFile::mayHaveLeft(const QByteArray &found, const QByteArray *text) const
{
    if (earlierSize < 0 || size < 0)
        return true;
    // The write goes from the start and sets the size last: until then the
    // file is the earlier one's size, or longer where the new text is.
    const qsizetype longest = std::max(size, earlierSize);
    if (found.size() < earlierSize || found.size() > longest)
        return false;
    if (!text)
        return true;
    // Some of the new text was written (none written leaves the earlier
    // text whole), and beyond the earlier text's end only new text.
    qsizetype written = 0;
    while (written < std::min(found.size(), text->size()) && found.at(written) == text->at(written))
        ++written;
    return written > 0 && (found.size() == earlierSize || found.size() <= written);
}

bool isOwnText(const QString &textPath)
{
    const std::optional<QString> folder = journalFolder();
    return folder && QFileInfo(textPath).absolutePath() == QFileInfo(*folder).absoluteFilePath();
}

void removeNoteFromFile(const QString &path, const QByteArray &digest)
{
    if (const std::optional<NoteOnFile> note = noteOnFile(path); note && note->digest == digest)
        FileSystem::removeFileAttribute(path, noteAttribute);
}

FileSystem::DocumentWrite writeInPlace(const QString &path, const QByteArray &bytes,
                                       const std::optional<FileSystem::FileIdentity> &expected)
{
    std::optional<LeftMark> begun;
    FileSystem::DocumentWrite written = FileSystem::writeDocumentInPlace(
        path, bytes, expected, [&](const FileSystem::FileIdentity &file, const QByteArray &previous) -> OptionalError {
            std::variant<LeftMark, Error> mark = begin(path, bytes, file, FileSystem::digestOf(previous));
            if (Error *error = std::get_if<Error>(&mark))
                return AppDataProblems::reported(AppDataProblems::Kind::writeJournal, *error);
            begun.emplace(std::move(std::get<LeftMark>(mark)));
            // Told to other copies of the app too, where the file system
            // keeps such notes; the journal is enough for this one's.
            const QJsonObject note{
                {QStringLiteral("format"), markFormat},
                {QStringLiteral("sha1"), QString::fromLatin1(begun->mark().digest.toHex())},
                {QStringLiteral("earlierSha1"), QString::fromLatin1(begun->mark().earlierDigest.toHex())},
                {QStringLiteral("size"), text(std::uint64_t(bytes.size()))},
                {QStringLiteral("earlierSize"), text(std::uint64_t(previous.size()))},
                {QStringLiteral("text"), begun->textPath()},
                {QStringLiteral("date"), double(begun->mark().date.toMSecsSinceEpoch())}};
            FileSystem::setFileAttribute(path, noteAttribute, QJsonDocument(note).toJson(QJsonDocument::Compact));
            return AppDataProblems::reported(AppDataProblems::Kind::writeJournal, std::nullopt);
        });
    if (!begun)
        return written;
    // A failed write put the earlier text back; only a file it could not
    // mend keeps its mark (and its note), for the next launch.
    std::variant<QByteArray, Error> now = written.error ? FileSystem::readFile(path) : QByteArray();
    const QByteArray *contents = std::get_if<QByteArray>(&now);
    if (!written.error || (contents && FileSystem::digestOf(*contents) == begun->mark().earlierDigest)) {
        removeNoteFromFile(path, begun->mark().digest);
        begun->clear();
    }
    return written;
}

// MARK: Saves that replace the file

namespace {

QByteArray recordOf(const Replacement &replacement)
{
    QJsonObject record{{QStringLiteral("format"), markFormat},
                       {QStringLiteral("path"), replacement.documentPath},
                       {QStringLiteral("temporary"), replacement.temporaryPath},
                       {QStringLiteral("sha1"), QString::fromLatin1(replacement.digest.toHex())},
                       {QStringLiteral("size"), text(std::uint64_t(replacement.size))},
                       {QStringLiteral("date"), double(replacement.date.toMSecsSinceEpoch())}};
    if (const std::optional<FileSystem::FileIdentity> &file = replacement.replaced) {
        record.insert(QStringLiteral("device"), text(file->device));
        record.insert(QStringLiteral("inode"), text(file->inode));
        record.insert(QStringLiteral("modified"), QString::number(file->modificationNanoseconds));
        record.insert(QStringLiteral("replacedSize"), QString::number(file->size));
    }
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

std::optional<Replacement> replacementFrom(const QByteArray &record)
{
    if (isOfLaterVersion(record))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(record).object();
    Replacement replacement;
    replacement.documentPath = object.value(QStringLiteral("path")).toString();
    replacement.temporaryPath = object.value(QStringLiteral("temporary")).toString();
    replacement.digest = QByteArray::fromHex(object.value(QStringLiteral("sha1")).toString().toLatin1());
    bool sized = false;
    replacement.size = object.value(QStringLiteral("size")).toString().toLongLong(&sized);
    replacement.date = QDateTime::fromMSecsSinceEpoch(qint64(object.value(QStringLiteral("date")).toDouble()));
    if (object.contains(QStringLiteral("inode"))) {
        FileSystem::FileIdentity file;
        file.device = object.value(QStringLiteral("device")).toString().toULongLong();
        file.inode = object.value(QStringLiteral("inode")).toString().toULongLong();
        file.modificationNanoseconds = object.value(QStringLiteral("modified")).toString().toLongLong();
        file.size = object.value(QStringLiteral("replacedSize")).toString().toLongLong();
        replacement.replaced = file;
    }
    // Only a file named as a save names its temporary file (beside the
    // document, or beside the file it links to) is ever the save's.
    static const QRegularExpression temporaryName(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    if (replacement.documentPath.isEmpty() || !sized || replacement.digest.size() != 20
        || !QFileInfo(replacement.temporaryPath).isAbsolute()
        || !temporaryName.match(QFileInfo(replacement.temporaryPath).fileName()).hasMatch())
        return std::nullopt;
    return replacement;
}

// The mark of a save about to write its temporary file, held until the
// write ends; none when it cannot be made.
std::optional<LeftReplacement> beginReplacement(const QString &documentPath, const QString &temporaryPath,
                                                const QByteArray &bytes)
{
    const std::optional<QString> folder = journalFolder();
    if (!folder || prepareFolder(*folder))
        return std::nullopt;
    Replacement replacement;
    replacement.documentPath = QDir::cleanPath(documentPath);
    replacement.temporaryPath = QDir::cleanPath(temporaryPath);
    replacement.replaced = FileSystem::identityOf(documentPath);
    replacement.digest = FileSystem::digestOf(bytes);
    replacement.size = bytes.size();
    replacement.date = QDateTime::currentDateTime();
    const QString name = QUuid::createUuid().toString(QUuid::Id128) + QLatin1String(replacementSuffix);
    const QByteArray hidden = QFile::encodeName(*folder + QStringLiteral("/.") + name);
    const QByteArray markPath = QFile::encodeName(*folder + QLatin1Char('/') + name);
    std::optional<FileSystem::FolderHold> making(std::in_place, *folder, FileSystem::FolderHold::Kind::whileMaking);
    // A disk too full for the mark is left no empty folder for it either.
    const auto unmade = [&] {
        making.reset();
        QDir().rmdir(*folder);
        return std::nullopt;
    };
    // Held before it has its name: no one takes the mark of a save under
    // way for one that ended.
    const int descriptor = ::open(hidden.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return unmade();
    ::flock(descriptor, LOCK_EX);
    if (!writeWhole(descriptor, recordOf(replacement)) || ::fsync(descriptor) != 0
        || ::rename(hidden.constData(), markPath.constData()) != 0) {
        ::close(descriptor);
        ::unlink(hidden.constData());
        return unmade();
    }
    FileSystem::syncFolder(*folder);
    return MarkAccess::held(descriptor, QFile::decodeName(markPath), std::move(replacement));
}

} // namespace

LeftReplacement::LeftReplacement(int descriptor, QString markPath, Replacement replacement)
    : descriptor_(descriptor),
      markPath_(std::move(markPath)),
      replacement_(std::move(replacement))
{
}

LeftReplacement::LeftReplacement(LeftReplacement &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      markPath_(std::move(other.markPath_)),
      replacement_(std::move(other.replacement_))
{
}

LeftReplacement &LeftReplacement::operator=(LeftReplacement &&other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        markPath_ = std::move(other.markPath_);
        replacement_ = std::move(other.replacement_);
    }
    return *this;
}

LeftReplacement::~LeftReplacement()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void LeftReplacement::clear()
{
    if (descriptor_ < 0)
        return;
    QFile::remove(markPath_);
    ::close(std::exchange(descriptor_, -1));
}

std::vector<LeftReplacement> leftReplacements(const std::function<bool(const Replacement &)> &wanted)
{
    std::vector<LeftReplacement> marks;
    const std::optional<QString> folder = journalFolder();
    if (!folder)
        return marks;
    for (const OpenedMark &opened : openMarks(QDir(*folder), replacementSuffix)) {
        const QString &markPath = opened.path;
        const int descriptor = opened.descriptor;
        const QByteArray *bytes = opened.record ? &*opened.record : nullptr;
        std::optional<Replacement> replacement = bytes ? replacementFrom(*bytes) : std::nullopt;
        struct stat status {};
        // A later version's is that version's; a save under way holds its
        // mark, and one that ended meanwhile removed it.
        const bool taken = replacement && (!wanted || wanted(*replacement))
            && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &status) == 0 && status.st_nlink > 0;
        if (!taken) {
            ::close(descriptor);
            // Damaged: it names no save to finish.
            if (bytes && !replacement && !isOfLaterVersion(*bytes))
                QFile::remove(markPath);
            continue;
        }
        marks.push_back(MarkAccess::held(descriptor, markPath, std::move(*replacement)));
    }
    std::sort(marks.begin(), marks.end(), [](const LeftReplacement &a, const LeftReplacement &b) {
        return a.replacement().date < b.replacement().date;
    });
    return marks;
}

FileSystem::DocumentWrite writeReplacing(const QString &path, const QByteArray &bytes,
                                         const std::optional<FileSystem::FileIdentity> &expected)
{
    std::optional<LeftReplacement> begun;
    FileSystem::DocumentWrite written =
        FileSystem::writeDocument(path, bytes, expected, [&](const QString &temporaryPath) {
            begun = beginReplacement(path, temporaryPath, bytes);
        });
    // Renamed, or removed by the write that failed.
    if (begun)
        begun->clear();
    return written;
}

OptionalError writeNew(const QString &path, const QByteArray &bytes)
{
    std::optional<LeftReplacement> begun;
    OptionalError error = FileSystem::writeNewDocument(
        path, bytes, [&](const QString &temporaryPath) { begun = beginReplacement(path, temporaryPath, bytes); });
    if (begun)
        begun->clear();
    return error;
}

} // namespace WriteJournal
