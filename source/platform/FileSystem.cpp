#include "platform/FileSystem.h"

#include "util/Urls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path nativePath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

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
    while (written < bytes.size()) {
        qint64 wanted = bytes.size() - written;
        if (faultAt(fault, Step::write)) {
            if (written >= fault->bytesBeforeFailing)
                return faultError(*fault);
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
    if (faultAt(fault, Step::sync))
        return faultError(*fault);
    return ::fsync(descriptor) == 0 ? std::error_code() : lastSystemError();
}

// The descriptor is gone afterwards whatever the result: a close is never
// tried twice.
std::error_code closeFile(int descriptor, const std::optional<FileSystem::Testing::WriteFault> &fault)
{
    const bool closed = ::close(descriptor) == 0;
    if (faultAt(fault, Step::close))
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

// The rename reaches the disk too; a folder that cannot be synced (some
// file systems refuse) still holds the whole file.
void syncFolder(const QString &folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

namespace FileSystem {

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

std::variant<QByteArray, Error> readFile(const QString &path, qint64 maximumBytes)
{
    const auto failure = [&](int systemError) {
        return Error::fromSystem(std::error_code(systemError, std::generic_category()), Error::Access::reading,
                                 fileNameOf(path));
    };
    // Not blocking on a pipe or device that happens to carry the name.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failure(errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int systemError = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        return failure(systemError);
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

OptionalError writeAtomically(const QString &path, const QByteArray &bytes, bool replace, bool *folderRefused,
                              mode_t newFileMode)
{
    const auto failure = [&](std::error_code error) { return writeError(error, path); };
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

    QByteArray temporary = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.")
                                             + fileNameOf(target) + QStringLiteral(".XXXXXX"));
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const std::error_code error = lastSystemError();
        if (folderRefused)
            *folderRefused = error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
        return failure(error);
    }
    // The permissions of the file it replaces, or those any new file gets.
    ::fchmod(descriptor, replacing ? (existing.st_mode & 0777) : newFileMode);
    const std::optional<Testing::WriteFault> fault = faultFor(target);
    std::error_code error = writeAll(descriptor, bytes, fault);
    if (!error)
        error = syncToDisk(descriptor, fault);
    // The close is checked as well: some file systems report a failed write
    // only there.
    const std::error_code closing = closeFile(descriptor, fault);
    if (!error)
        error = closing;
    // Only a whole file on the disk takes the name.
    if (!error)
        error = replace ? renameReplacing(temporary, targetName) : renameNoReplace(QFile::decodeName(temporary), path);
    if (error) {
        ::unlink(temporary.constData());
        return failure(error);
    }
    syncFolder(QFileInfo(target).absolutePath());
    return std::nullopt;
}

} // namespace

OptionalError writeAtomically(const QString &path, const QByteArray &bytes, bool replace, bool *folderRefused)
{
    return writeAtomically(path, bytes, replace, folderRefused, 0666 & ~creationMask());
}

OptionalError writePrivately(const QString &path, const QByteArray &bytes)
{
    return writeAtomically(path, bytes, true, nullptr, S_IRUSR | S_IWUSR);
}

OptionalError writeInPlace(const QString &path, const QByteArray &bytes)
{
    const auto failure = [&](std::error_code error) { return writeError(error, path); };
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return failure(lastSystemError());
    struct stat status {};
    std::error_code error;
    if (::fstat(descriptor, &status) != 0)
        error = lastSystemError();
    else if (!S_ISREG(status.st_mode))
        error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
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
    }
    const std::error_code closing = closeFile(descriptor, fault);
    return error || closing ? OptionalError(failure(error ? error : closing)) : std::nullopt;
}

namespace Testing {

void setWriteFault(const std::optional<WriteFault> &fault)
{
    const std::lock_guard<std::mutex> lock(writeFaultMutex());
    currentWriteFault() = fault;
}

} // namespace Testing

} // namespace FileSystem
