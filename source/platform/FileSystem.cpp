#include "platform/FileSystem.h"

#include "util/Urls.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

// A name that leads to a pipe, a socket or a device: its bytes are no
// file's, and its name is as valid as any.
Error notRegularFileError(const QString &path, mode_t mode)
{
    const QString kind = S_ISFIFO(mode)  ? QCoreApplication::translate("FileSystem", "a named pipe (FIFO)")
        : S_ISSOCK(mode)                 ? QCoreApplication::translate("FileSystem", "a socket")
        : S_ISCHR(mode) || S_ISBLK(mode) ? QCoreApplication::translate("FileSystem", "a device")
                                         : QCoreApplication::translate("FileSystem", "a special file");
    const QString description =
        QCoreApplication::translate("FileSystem", "The file “%1” couldn’t be read: it is %2, not a regular file.");
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::readUnknown,
                 description.arg(fileNameOf(path), kind)};
}

FileSystem::FileIdentity identityFrom(const struct stat &status)
{
    FileSystem::FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.modificationNanoseconds =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity.size = static_cast<std::int64_t>(status.st_size);
    return identity;
}

// The process's file-creation mask, read without changing it.
mode_t creationMask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("Umask:"))
                    return static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
        return static_cast<mode_t>(022);
    }();
    return mask;
}

std::error_code lastSystemError() { return std::error_code(errno, std::generic_category()); }

Error writeError(std::error_code error, const QString &path)
{
    if (!error)
        error = std::make_error_code(std::errc::io_error);
    return Error::fromSystem(error, Error::Access::writing, fileNameOf(path));
}

// The file a chain of symbolic links ends at, also when it does not exist
// yet; the path itself when it is no link or the chain does not end.
QString linkTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

std::mutex &writeFaultMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<FileSystem::Testing::WriteFault> &currentWriteFault()
{
    static std::optional<FileSystem::Testing::WriteFault> fault;
    return fault;
}

// The fault a test set for writes to the file, if any.
std::optional<FileSystem::Testing::WriteFault> faultFor(const QString &path)
{
    const std::lock_guard<std::mutex> lock(writeFaultMutex());
    const std::optional<FileSystem::Testing::WriteFault> &fault = currentWriteFault();
    if (!fault || (path != fault->path && !path.startsWith(fault->path + QLatin1Char('/'))))
        return std::nullopt;
    return fault;
}

using Step = FileSystem::Testing::WriteFault::Step;

bool faultAt(const std::optional<FileSystem::Testing::WriteFault> &fault, Step step)
{
    return fault && fault->step == step;
}

std::error_code faultError(const FileSystem::Testing::WriteFault &fault)
{
    return std::error_code(fault.systemError, std::generic_category());
}

// Every byte from the start of the file, or the error that stopped it; a
// write that takes only part of the bytes is followed by one for the rest.
std::error_code writeAll(int descriptor, const QByteArray &bytes,
                         const std::optional<FileSystem::Testing::WriteFault> &fault)
{
    qint64 written = 0;
    bool signalled = false;
    while (written < bytes.size()) {
        qint64 wanted = bytes.size() - written;
        if (faultAt(fault, Step::write) && !signalled) {
            if (written >= fault->bytesBeforeFailing) {
                // A process held there goes on with the write once it may.
                if (fault->processSignal) {
                    ::raise(fault->processSignal);
                    signalled = true;
                    continue;
                }
                return faultError(*fault);
            }
            wanted = std::min(wanted, fault->bytesBeforeFailing - written);
        }
        const ssize_t count = ::pwrite(descriptor, bytes.constData() + written, size_t(wanted), off_t(written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return lastSystemError();
        if (count == 0)
            return std::make_error_code(std::errc::io_error);
        written += count;
    }
    return {};
}

std::error_code syncToDisk(int descriptor, const std::optional<FileSystem::Testing::WriteFault> &fault)
{
    // A process held there goes on once it may.
    if (faultAt(fault, Step::sync) && fault->processSignal)
        ::raise(fault->processSignal);
    else if (faultAt(fault, Step::sync))
        return faultError(*fault);
    return ::fsync(descriptor) == 0 ? std::error_code() : lastSystemError();
}

// The descriptor is gone afterwards whatever the result: a close is never
// tried twice.
std::error_code closeFile(int descriptor, const std::optional<FileSystem::Testing::WriteFault> &fault)
{
    const bool closed = ::close(descriptor) == 0;
    if (faultAt(fault, Step::close) && fault->processSignal)
        ::raise(fault->processSignal);
    else if (faultAt(fault, Step::close))
        return faultError(*fault);
    return closed ? std::error_code() : lastSystemError();
}

std::error_code readAll(int descriptor, QByteArray &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, off_t(bytes.size()));
        if (count == 0)
            return {};
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return lastSystemError();
        bytes.append(buffer, qsizetype(count));
    }
}

std::error_code renameReplacing(const QByteArray &from, const QByteArray &to)
{
    return ::rename(from.constData(), to.constData()) == 0 ? std::error_code() : lastSystemError();
}

} // namespace

namespace FileSystem {

// A folder that cannot be synced (some file systems refuse) still holds the
// whole file.
void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

FolderHold::FolderHold(const QString &folder, Kind kind)
    : descriptor_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (descriptor_ < 0)
        return;
    if (kind == Kind::alone) {
        if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0)
            ::close(std::exchange(descriptor_, -1));
        return;
    }
    while (::flock(descriptor_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

FolderHold::~FolderHold()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityFrom(status);
}

std::optional<QString> findSameFile(const QString &folderPath, const FileIdentity &identity)
{
    std::error_code error;
    for (fs::directory_iterator entry(nativePath(folderPath), error), end; !error && entry != end;
         entry.increment(error)) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(entry->path().string()));
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && identityFrom(status).isSameFile(identity))
            return path;
    }
    return std::nullopt;
}

std::shared_ptr<const FollowedFile> FollowedFile::open(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    return std::shared_ptr<const FollowedFile>(new FollowedFile(descriptor, identityFrom(status)));
}

FollowedFile::FollowedFile(int descriptor, const FileIdentity &identity) : descriptor_(descriptor), identity_(identity)
{
}

FollowedFile::~FollowedFile() { ::close(descriptor_); }

std::optional<QByteArray> FollowedFile::lastName() const
{
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || status.st_nlink == 0)
        return std::nullopt;
    // The kernel keeps the name the file was opened by up to date through
    // renames.
    char name[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor_);
    const ssize_t length = ::readlink(link.constData(), name, sizeof name);
    if (length <= 0 || size_t(length) >= sizeof name)
        return std::nullopt;
    return QByteArray(name, qsizetype(length));
}

bool FollowedFile::leadsHere(const QByteArray &name) const
{
    // Only a name that is this file's, not one another file took since.
    struct stat named {};
    return ::lstat(name.constData(), &named) == 0 && identityFrom(named).isSameFile(identity_);
}

std::optional<QString> FollowedFile::currentPath() const
{
    const std::optional<QByteArray> name = lastName();
    if (!name || !leadsHere(*name))
        return std::nullopt;
    return QFile::decodeName(*name);
}

bool FollowedFile::isOutOfReach() const
{
    // A removed name is shown with this mark; one on a disk unmounted
    // meanwhile is shown from that disk's top, and one in a folder that can
    // no longer be entered as it was.
    const std::optional<QByteArray> name = lastName();
    return name && !name->endsWith(" (deleted)") && !leadsHere(*name);
}

std::optional<QByteArray> fileAttribute(const QString &path, const char *name)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray attribute = QByteArray("user.") + name;
    for (;;) {
        const ssize_t size = ::getxattr(file.constData(), attribute.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(qsizetype(size), Qt::Uninitialized);
        const ssize_t read = ::getxattr(file.constData(), attribute.constData(), value.data(), size_t(value.size()));
        // Grown meanwhile: asked again.
        if (read < 0 && errno == ERANGE)
            continue;
        if (read < 0)
            return std::nullopt;
        value.truncate(qsizetype(read));
        return value;
    }
}

OptionalError setFileAttribute(const QString &path, const char *name, const QByteArray &value)
{
    const QByteArray attribute = QByteArray("user.") + name;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::error_code error = descriptor < 0 ? lastSystemError() : std::error_code();
    if (!error
        && (::fsetxattr(descriptor, attribute.constData(), value.constData(), size_t(value.size()), 0) != 0
            || ::fsync(descriptor) != 0))
        error = lastSystemError();
    if (descriptor >= 0)
        ::close(descriptor);
    if (error)
        return writeError(error, path);
    return std::nullopt;
}

void removeFileAttribute(const QString &path, const char *name)
{
    const QByteArray attribute = QByteArray("user.") + name;
    ::removexattr(QFile::encodeName(path).constData(), attribute.constData());
}

bool isInTrash(const QString &path)
{
    const QString home =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/");
    const QString user = QString::number(::getuid());
    return path.startsWith(home) || path.contains(QStringLiteral("/.Trash-") + user + QLatin1Char('/'))
        || path.contains(QStringLiteral("/.Trash/") + user + QLatin1Char('/'));
}

bool itemExists(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isFolder(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isWritable(const QString &path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

bool takesNewFile(const QString &folder, qint64 bytes)
{
    if (!isWritable(folder))
        return false;
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return true;
    const unsigned long long blockSize = disk.f_frsize ? disk.f_frsize : disk.f_bsize;
    const unsigned long long blocksNeeded =
        (static_cast<unsigned long long>(std::max<qint64>(bytes, 0)) + blockSize - 1) / blockSize + 1;
    // Disks without a count of file entries say they have none at all.
    const bool entriesLeft = disk.f_files == 0 || disk.f_favail > 0;
    return entriesLeft && disk.f_bavail >= blocksNeeded;
}

QString freeName(const QString &name, const QString &folderPath)
{
    if (name.isEmpty() || !itemExists(QDir(folderPath).filePath(name)))
        return name;
    const QString stem = Paths::deletingPathExtension(name);
    const QString extension = Paths::pathExtension(name);
    for (qint64 number = 1;; ++number) {
        QString candidate = stem + QLatin1Char(' ') + QString::number(number);
        if (!extension.isEmpty())
            candidate += QLatin1Char('.') + extension;
        if (!itemExists(QDir(folderPath).filePath(candidate)))
            return candidate;
    }
}

std::error_code renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return lastSystemError();
    // A file system without the no-replace rename: a hard link fails on an
    // existing name just as well; folders, which cannot be linked, get a
    // test before the rename.
    if (::link(source.constData(), destination.constData()) == 0) {
        ::unlink(source.constData());
        return {};
    }
    if (errno != EPERM && errno != EMLINK && errno != ENOSYS && errno != EOPNOTSUPP)
        return lastSystemError();
    if (itemExists(to))
        return std::make_error_code(std::errc::file_exists);
    if (::rename(source.constData(), destination.constData()) != 0)
        return lastSystemError();
    return {};
}

std::error_code moveItem(const QString &from, const QString &to)
{
    std::error_code error = renameNoReplace(from, to);
    if (error != std::errc::cross_device_link)
        return error;
    error = copyItem(from, to);
    if (error)
        return error;
    fs::remove_all(nativePath(from), error);
    return error;
}

std::error_code copyItem(const QString &from, const QString &to)
{
    std::error_code error;
    const fs::path source = nativePath(from);
    const fs::path destination = nativePath(to);
    if (itemExists(to))
        return std::make_error_code(std::errc::file_exists);
    if (fs::is_directory(source, error)) {
        fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        return error;
    }
    if (error)
        return error;
    fs::copy_file(source, destination, fs::copy_options::none, error);
    return error;
}

QByteArray digestOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

std::variant<QByteArray, Error> readFile(const QString &path, qint64 maximumBytes)
{
    const auto failure = [&](int systemError) {
        return Error::fromSystem(std::error_code(systemError, std::generic_category()), Error::Access::reading,
                                 fileNameOf(path));
    };
    // Not blocking on a pipe or device that happens to carry the name.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0) {
        const int systemError = errno;
        // A socket (or a device without its driver) cannot be opened at
        // all: "No such device or address" would name neither.
        if (systemError == ENXIO && ::stat(QFile::encodeName(path).constData(), &status) == 0
            && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
            return notRegularFileError(path, status.st_mode);
        return failure(systemError);
    }
    if (::fstat(descriptor, &status) != 0) {
        const int systemError = errno;
        ::close(descriptor);
        return failure(systemError);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        if (S_ISDIR(status.st_mode))
            return failure(EISDIR);
        return notRegularFileError(path, status.st_mode);
    }
    QByteArray bytes;
    const qint64 wanted = maximumBytes < 0 ? qint64(status.st_size) : std::min<qint64>(maximumBytes, status.st_size);
    bytes.reserve(static_cast<qsizetype>(wanted));
    char buffer[65536];
    while (maximumBytes < 0 || bytes.size() < maximumBytes) {
        const size_t room =
            maximumBytes < 0 ? sizeof buffer : std::min<size_t>(sizeof buffer, size_t(maximumBytes - bytes.size()));
        const ssize_t count = ::read(descriptor, buffer, room);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int systemError = errno;
            ::close(descriptor);
            return failure(systemError);
        }
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
    ::close(descriptor);
    return bytes;
}

namespace {

// Which kind of file is being written: a document's (compared with the
// state expected, never given another owner or group, never split from its
// other names) or any other (the app's data, exports).
enum class Writing { document, other };

// Gives the new file the owner and group of the one it replaces; false when
// the user may not (another owner, a group the user is not in).
bool giveOwnerOf(int descriptor, const struct stat &replaced)
{
    struct stat created {};
    if (::fstat(descriptor, &created) != 0)
        return false;
    if (created.st_uid == replaced.st_uid && created.st_gid == replaced.st_gid)
        return true;
    return ::fchown(descriptor, replaced.st_uid, replaced.st_gid) == 0;
}

// Runs of this app that write the same file take turns: an advisory lock
// on the file the descriptor holds. Other programs do not take it, and a
// file system that refuses locks, or a lock not had within two seconds,
// lets the write go on unlocked.
void takeTurn(int descriptor)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return;
        ::usleep(10000);
    }
}

// A descriptor of the file at the name, locked for this app's turn; -1 when
// it cannot be opened (the turn is then not taken). Closing it ends the turn.
int openForTurn(const QByteArray &name)
{
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor >= 0)
        takeTurn(descriptor);
    return descriptor;
}

FileSystem::DocumentWrite changedFile(const QString &path, std::optional<FileSystem::FileIdentity> found)
{
    FileSystem::DocumentWrite result;
    result.error = Error::posix(ESTALE,
                                QCoreApplication::translate("FileSystem",
                                                            "The file “%1” was changed by another program "
                                                            "since it was read; it was not written over.")
                                    .arg(fileNameOf(path)));
    result.changedMeanwhile = true;
    result.identity = found;
    return result;
}

// Why a new file cannot take the file's place (its name is %1, its
// folder's %2), should writing it in place not be possible either.
FileSystem::DocumentWrite onlyInPlace(const QString &path, const char *why)
{
    FileSystem::DocumentWrite result;
    const QString translated = QCoreApplication::translate("FileSystem", why);
    const QString reason = translated.contains(QLatin1String("%2"))
        ? translated.arg(fileNameOf(path), fileNameOf(QFileInfo(path).absolutePath()))
        : translated.arg(fileNameOf(path));
    result.error = Error::posix(EPERM,
                                reason + QLatin1Char(' ')
                                    + QCoreApplication::translate("FileSystem",
                                                                  "It can only be written in place, once its versions "
                                                                  "hold a copy of it, and none could be kept."));
    result.needsWritingInPlace = true;
    return result;
}

// Gives the temporary file, written whole and closed, the file's name (that
// of the file a link at the path names, target): for a document's file
// that it replaces, in this app's turn and once the file was compared with
// the state expected, just before the rename. A failure removes the
// temporary file, unless it is to be kept (its text is not had elsewhere).
// `written` is the temporary file's state.
FileSystem::DocumentWrite takeName(const QByteArray &temporary, const QString &path, const QString &target,
                                   bool replace, bool replacing, Writing writing,
                                   const std::optional<FileSystem::FileIdentity> &expected,
                                   const FileSystem::FileIdentity &written, bool keptOnFailure = false)
{
    const auto removeTemporary = [&] {
        if (!keptOnFailure)
            ::unlink(temporary.constData());
    };
    const QByteArray targetName = QFile::encodeName(target);
    int turn = -1;
    if (replacing && writing == Writing::document) {
        turn = openForTurn(targetName);
        if (expected) {
            const std::optional<FileSystem::FileIdentity> now = FileSystem::identityOf(target);
            if (now != expected) {
                if (turn >= 0)
                    ::close(turn);
                removeTemporary();
                return changedFile(path, now);
            }
        }
    }
    // Only a whole file on the disk takes the name.
    const std::error_code error =
        replace ? renameReplacing(temporary, targetName) : renameNoReplace(QFile::decodeName(temporary), path);
    if (turn >= 0)
        ::close(turn);
    FileSystem::DocumentWrite result;
    if (error) {
        removeTemporary();
        result.error = writeError(error, path);
        return result;
    }
    // The rename reaches the disk too.
    FileSystem::syncFolder(QFileInfo(target).absolutePath());
    result.identity = written;
    return result;
}

FileSystem::DocumentWrite writeNewFile(const QString &path, const QByteArray &bytes, bool replace, mode_t newFileMode,
                                       Writing writing, const std::optional<FileSystem::FileIdentity> &expected,
                                       const FileSystem::TemporaryMade &temporaryMade = {})
{
    FileSystem::DocumentWrite result;
    const auto failure = [&](std::error_code error) {
        result.error = writeError(error, path);
        return result;
    };
    const bool document = writing == Writing::document;
    // A link stays a link: the file it names gets the new contents.
    const QString target = replace ? linkTarget(path) : path;
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool replacing = replace && ::stat(targetName.constData(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode))
        return failure(std::make_error_code(std::errc::is_a_directory));
    // A file the user may not write is not replaced behind its back.
    if (replacing && ::access(targetName.constData(), W_OK) != 0)
        return failure(lastSystemError());
    // Gone or another file: the document learns of the change first.
    if (expected && (!replacing || identityFrom(existing) != *expected))
        return changedFile(path, replacing ? std::optional(identityFrom(existing)) : std::nullopt);
    // Its other names would keep the old text.
    if (document && replacing && existing.st_nlink > 1)
        return onlyInPlace(path,
                           QT_TRANSLATE_NOOP("FileSystem",
                                             "The file “%1” has other names (hard links), which would keep "
                                             "its old text."));

    QByteArray temporary = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.")
                                             + fileNameOf(target) + QStringLiteral(".XXXXXX"));
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const std::error_code error = lastSystemError();
        // The folder takes no new file: it is the folder that refuses, which
        // the error names.
        if (document && replacing
            && (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)) {
            result = failure(error);
            result.error->localizedDescription =
                onlyInPlace(target,
                            QT_TRANSLATE_NOOP("FileSystem",
                                              "The folder “%2” takes no new files, and a save of "
                                              "“%1” makes one to take its place."))
                    .error->localizedDescription;
            result.needsWritingInPlace = true;
            return result;
        }
        return failure(error);
    }
    if (temporaryMade)
        temporaryMade(QFile::decodeName(temporary));
    // The new file is the old one's to everyone who shares it: same owner,
    // group and permissions.
    if (replacing && !giveOwnerOf(descriptor, existing) && document) {
        ::close(descriptor);
        ::unlink(temporary.constData());
        return onlyInPlace(path,
                           QT_TRANSLATE_NOOP("FileSystem",
                                             "The file “%1” belongs to an owner or group a new file could not "
                                             "be given."));
    }
    ::fchmod(descriptor, replacing ? (existing.st_mode & 0777) : newFileMode);
    const std::optional<Testing::WriteFault> fault = faultFor(target);
    std::error_code error = writeAll(descriptor, bytes, fault);
    if (!error)
        error = syncToDisk(descriptor, fault);
    // The written file's state: a rename changes none of it.
    struct stat written {};
    if (!error && ::fstat(descriptor, &written) != 0)
        error = lastSystemError();
    // The close is checked as well: some file systems report a failed write
    // only there.
    const std::error_code closing = closeFile(descriptor, fault);
    if (!error)
        error = closing;
    if (error) {
        ::unlink(temporary.constData());
        return failure(error);
    }
    return takeName(temporary, path, target, replace, replacing, writing, expected, identityFrom(written));
}

} // namespace

bool waitForWriteTurn(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    bool free = false;
    for (int attempt = 0; attempt < 200 && !free; ++attempt) {
        free = ::flock(descriptor, LOCK_SH | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR);
        if (!free)
            ::usleep(10000);
    }
    ::close(descriptor);
    return free;
}

OptionalError writeAtomically(const QString &path, const QByteArray &bytes, bool replace)
{
    return writeNewFile(path, bytes, replace, 0666 & ~creationMask(), Writing::other, std::nullopt).error;
}

DocumentWrite writeDocument(const QString &path, const QByteArray &bytes, const std::optional<FileIdentity> &expected,
                            const TemporaryMade &temporaryMade)
{
    return writeNewFile(path, bytes, true, 0666 & ~creationMask(), Writing::document, expected, temporaryMade);
}

OptionalError writeNewDocument(const QString &path, const QByteArray &bytes, const TemporaryMade &temporaryMade)
{
    return writeNewFile(path, bytes, false, 0666 & ~creationMask(), Writing::other, std::nullopt, temporaryMade).error;
}

DocumentWrite finishWrite(const QString &temporaryPath, const QString &path,
                          const std::optional<FileIdentity> &expected)
{
    const QByteArray temporary = QFile::encodeName(temporaryPath);
    DocumentWrite result;
    // Whole on the disk before it takes the name, as the write would have
    // had it.
    const int descriptor = ::open(temporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat written {};
    std::error_code error;
    if (descriptor < 0)
        error = lastSystemError();
    else if (::fstat(descriptor, &written) != 0 || ::fsync(descriptor) != 0)
        error = lastSystemError();
    if (descriptor >= 0)
        ::close(descriptor);
    if (error) {
        result.error = writeError(error, path);
        return result;
    }
    const bool replace = expected.has_value();
    const QString target = replace ? linkTarget(path) : path;
    struct stat existing {};
    const bool found = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    if (found != replace || (replace && identityFrom(existing) != *expected))
        return changedFile(path, found ? std::optional(identityFrom(existing)) : std::nullopt);
    return takeName(temporary, path, target, replace, found, Writing::document, expected, identityFrom(written), true);
}

OptionalError writeCopyOfDocument(const QString &documentPath, const QString &path, const QByteArray &bytes)
{
    struct stat document {};
    const mode_t open = ::stat(QFile::encodeName(documentPath).constData(), &document) == 0
        ? (document.st_mode & 0666) | S_IRUSR | S_IWUSR
        : S_IRUSR | S_IWUSR;
    return writeNewFile(path, bytes, false, open & ~creationMask(), Writing::other, std::nullopt).error;
}

OptionalError checkFolderTakesFiles(const QString &folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral(".probe-%1").arg(QCoreApplication::applicationPid()));
    OptionalError error = writePrivately(probe, QByteArray(1, '\n'));
    QFile::remove(probe);
    return error;
}

OptionalError writePrivately(const QString &path, const QByteArray &bytes)
{
    return writeNewFile(path, bytes, true, S_IRUSR | S_IWUSR, Writing::other, std::nullopt).error;
}

DocumentWrite writeDocumentInPlace(const QString &path, const QByteArray &bytes,
                                   const std::optional<FileIdentity> &expected,
                                   const BeforeWritingInPlace &beforeWriting)
{
    DocumentWrite result;
    const auto failure = [&](std::error_code error) {
        result.error = writeError(error, path);
        return result;
    };
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failure(lastSystemError());
    struct stat status {};
    std::error_code error;
    if (::fstat(descriptor, &status) != 0)
        error = lastSystemError();
    else if (!S_ISREG(status.st_mode))
        error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    // The whole write in this app's turn: another run of the app that meets
    // the file meanwhile knows it is being written.
    if (!error)
        takeTurn(descriptor);
    if (!error && expected) {
        // The file at the name is still the one expected, in the state
        // expected.
        const std::optional<FileIdentity> now = identityOf(path);
        if (::fstat(descriptor, &status) != 0 || now != expected || identityFrom(status) != *expected) {
            ::close(descriptor);
            return changedFile(path, now);
        }
    }
    // What the file holds now, to put back when the write fails halfway.
    QByteArray previous;
    if (!error)
        error = readAll(descriptor, previous);
    // The space first: a full disk then refuses before a byte has changed.
    // File systems that cannot reserve it are written all the same.
    if (!error && !bytes.isEmpty() && ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
        && (errno == ENOSPC || errno == EDQUOT))
        error = lastSystemError();
    if (error) {
        ::close(descriptor);
        return failure(error);
    }
    if (beforeWriting) {
        if (OptionalError refused = beforeWriting(identityFrom(status), previous)) {
            ::close(descriptor);
            result.error = refused;
            return result;
        }
    }
    const std::optional<Testing::WriteFault> fault = faultFor(path);
    error = writeAll(descriptor, bytes, fault);
    if (!error && ::ftruncate(descriptor, off_t(bytes.size())) != 0)
        error = lastSystemError();
    if (!error)
        error = syncToDisk(descriptor, fault);
    if (error) {
        // The old contents fit the space they held before.
        if (!writeAll(descriptor, previous, std::nullopt))
            ::ftruncate(descriptor, off_t(previous.size()));
        ::fsync(descriptor);
    } else if (::fstat(descriptor, &status) == 0) {
        result.identity = identityFrom(status);
    }
    const std::error_code closing = closeFile(descriptor, fault);
    if (error || closing)
        return failure(error ? error : closing);
    return result;
}

namespace Testing {

void setWriteFault(const std::optional<WriteFault> &fault)
{
    const std::lock_guard<std::mutex> lock(writeFaultMutex());
    currentWriteFault() = fault;
}

} // namespace Testing

} // namespace FileSystem
