#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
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
        const size_t room = maximumBytes < 0 ? sizeof buffer
                                             : std::min<size_t>(sizeof buffer, size_t(maximumBytes - bytes.size()));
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

OptionalError writeAtomically(const QString &path, const QByteArray &bytes, bool replace)
{
    const auto failure = [&](int systemError) {
        return Error::fromSystem(std::error_code(systemError ? systemError : EIO, std::generic_category()),
                                 Error::Access::writing, fileNameOf(path));
    };
    if (replace) {
        // QSaveFile writes a temporary file, flushes it to the disk and
        // renames it over the file; it keeps the file's permissions.
        QSaveFile file(path);
        file.setDirectWriteFallback(false);
        errno = 0;
        if (!file.open(QIODevice::WriteOnly))
            return failure(errno);
        if (file.write(bytes) != bytes.size()) {
            const int systemError = errno;
            file.cancelWriting();
            return failure(systemError);
        }
        errno = 0;
        if (!file.commit())
            return failure(errno);
        return std::nullopt;
    }

    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.") + fileNameOf(path)
                        + QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!file.open())
        return failure(errno);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return failure(errno);
    // A new file gets the permissions any other new file would get.
    ::fchmod(file.handle(), 0666 & ~creationMask());
    if (const std::error_code error = renameNoReplace(file.fileName(), path))
        return failure(error.value());
    file.setAutoRemove(false);
    return std::nullopt;
}

} // namespace FileSystem
