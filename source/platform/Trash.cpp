#include "platform/Trash.h"

#include "platform/FileSystem.h"
#include "util/Urls.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Trash folders and their files/ and info/ are the user's alone.
constexpr mode_t privateFolderMode = 0700;
// Names tried for an item before the trash is taken as unusable.
constexpr int maximumNameTries = 10000;

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

std::optional<struct stat> statusOf(const QString &path, bool followLinks)
{
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    if ((followLinks ? ::stat(native.constData(), &status) : ::lstat(native.constData(), &status)) != 0)
        return std::nullopt;
    return status;
}

// Makes the folder when it is missing; an existing one is kept as it is.
std::error_code makeFolder(const QString &path)
{
    if (::mkdir(QFile::encodeName(path).constData(), privateFolderMode) == 0 || errno == EEXIST)
        return {};
    return lastError();
}

// Makes the folder and every missing folder above it, private to the user
// as a missing data folder is made.
std::error_code makeFolders(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(QLatin1Char('/')))
        return std::make_error_code(std::errc::no_such_file_or_directory);
    for (qsizetype slash = clean.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = clean.indexOf(QLatin1Char('/'), slash + 1))
        if (const std::error_code error = makeFolder(clean.left(slash)))
            return error;
    return makeFolder(clean);
}

// A folder of the user's own: no symbolic link, not another user's.
bool isOwnFolder(const QString &path)
{
    const std::optional<struct stat> status = statusOf(path, false);
    return status && S_ISDIR(status->st_mode) && status->st_uid == ::getuid();
}

// The device of the path, or of the nearest folder above it that exists.
std::optional<dev_t> deviceAtOrAbove(QString path)
{
    for (;;) {
        if (const std::optional<struct stat> status = statusOf(path, true))
            return status->st_dev;
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return std::nullopt;
        path = parent;
    }
}

QString realPath(const QString &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        return {};
    return QFile::decodeName(resolved);
}

// The top folder (mount point) of the file system that holds the real
// folder.
QString topDirectoryOf(const QString &realFolder, dev_t device)
{
    QString top = realFolder;
    while (top != QLatin1String("/")) {
        const QString parent = QFileInfo(top).absolutePath();
        const std::optional<struct stat> status = statusOf(parent, false);
        if (!status || status->st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// A trash folder usable for items of the device: the user's own, on that
// device, with its files/ and info/ made.
std::error_code prepareTrash(const QString &trash, dev_t device)
{
    if (!isOwnFolder(trash))
        return std::make_error_code(std::errc::permission_denied);
    const std::optional<struct stat> status = statusOf(trash, false);
    if (status->st_dev != device)
        return std::make_error_code(std::errc::cross_device_link);
    for (const char *part : {"/files", "/info"}) {
        const QString folder = trash + QLatin1String(part);
        if (const std::error_code error = makeFolder(folder))
            return error;
        if (!isOwnFolder(folder))
            return std::make_error_code(std::errc::permission_denied);
    }
    return {};
}

// The trash at the top of another file system than the home trash's.
std::variant<QString, std::error_code> topDirectoryTrash(const QString &top, dev_t device)
{
    const QString user = QString::number(::getuid());
    const QString base = top == QLatin1String("/") ? QString() : top;
    // An administrator's shared .Trash counts only as a real, sticky folder:
    // otherwise another user could have made it to catch our files.
    const QString shared = base + QStringLiteral("/.Trash");
    if (const std::optional<struct stat> status = statusOf(shared, false);
        status && S_ISDIR(status->st_mode) && (status->st_mode & S_ISVTX)) {
        const QString own = shared + QLatin1Char('/') + user;
        if (!makeFolder(own) && !prepareTrash(own, device))
            return own;
    }
    const QString own = base + QStringLiteral("/.Trash-") + user;
    if (const std::error_code error = makeFolder(own))
        return error;
    if (const std::error_code error = prepareTrash(own, device))
        return error;
    return own;
}

// The record of a trashed item: its original path, URL-escaped, and the
// local time it went.
QByteArray trashInfo(const QString &originalPath)
{
    return "[Trash Info]\nPath=" + QUrl::toPercentEncoding(originalPath, "/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + "\n";
}

// Writes the whole record into a file just made; an error leaves no file.
std::error_code writeRecord(int descriptor, const QString &path, const QByteArray &record)
{
    std::error_code error;
    for (qsizetype written = 0; written < record.size() && !error;) {
        const ssize_t count = ::write(descriptor, record.constData() + written, size_t(record.size() - written));
        if (count < 0 && errno != EINTR)
            error = lastError();
        else if (count > 0)
            written += count;
    }
    if (!error && ::fsync(descriptor) != 0)
        error = lastError();
    if (::close(descriptor) != 0 && !error)
        error = lastError();
    if (error)
        ::unlink(QFile::encodeName(path).constData());
    return error;
}

QString candidateName(const QString &name, int attempt)
{
    if (attempt == 0)
        return name;
    const QString extension = Paths::pathExtension(name);
    return Paths::deletingPathExtension(name) + QLatin1Char(' ') + QString::number(attempt + 1)
        + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

// The user's home trash ($XDG_DATA_HOME/Trash), made or not.
QString homeTrashPath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Trash");
}

// Where an item goes: the trash folder, and for a trash at the top of a
// file system that top, from which its records name the items.
struct Place {
    QString trash;
    QString top;
};

std::variant<Place, std::error_code> placeFor(const QString &path)
{
    const std::optional<struct stat> item = statusOf(path, false);
    if (!item)
        return lastError();
    const QString home = homeTrashPath();
    if (!home.isEmpty() && deviceAtOrAbove(home) == item->st_dev) {
        if (const std::error_code error = makeFolders(home))
            return error;
        const QString real = realPath(home);
        if (const std::error_code error = prepareTrash(real, item->st_dev))
            return error;
        return Place{real, QString()};
    }
    const QString folder = realPath(QFileInfo(path).absolutePath());
    if (folder.isEmpty())
        return lastError();
    const QString top = topDirectoryOf(folder, item->st_dev);
    std::variant<QString, std::error_code> trash = topDirectoryTrash(top, item->st_dev);
    if (const auto *error = std::get_if<std::error_code>(&trash))
        return *error;
    return Place{std::get<QString>(trash), top};
}

// The path a record names: absolute in the home trash, from the top of the
// file system in a trash there (so that the disk may be mounted elsewhere).
QString recordedPath(const QString &original, const QString &top)
{
    if (top.isEmpty())
        return original;
    const QString real = realPath(QFileInfo(original).absolutePath()) + QLatin1Char('/') + QFileInfo(original).fileName();
    const QString prefix = top == QLatin1String("/") ? top : top + QLatin1Char('/');
    return real.startsWith(prefix) ? real.mid(prefix.size()) : original;
}

} // namespace

namespace Trash {

std::variant<Item, std::error_code> moveToTrash(const QString &path)
{
    const QString original = QFileInfo(path).absoluteFilePath();
    std::variant<Place, std::error_code> place = placeFor(original);
    if (const auto *error = std::get_if<std::error_code>(&place))
        return *error;
    const QString trash = std::get<Place>(place).trash;
    const QString name = QFileInfo(original).fileName();
    const QByteArray record = trashInfo(recordedPath(original, std::get<Place>(place).top));
    for (int attempt = 0; attempt < maximumNameTries; ++attempt) {
        const QString candidate = candidateName(name, attempt);
        const QString infoPath = trash + QStringLiteral("/info/") + candidate + QStringLiteral(".trashinfo");
        const QString trashedPath = trash + QStringLiteral("/files/") + candidate;
        // The record first, under a name no other item can take meanwhile.
        const int descriptor =
            ::open(QFile::encodeName(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return lastError();
        }
        if (const std::error_code error = writeRecord(descriptor, infoPath, record))
            return error;
        const std::error_code moved = FileSystem::renameNoReplace(original, trashedPath);
        if (!moved)
            return Item{original, trashedPath, infoPath};
        ::unlink(QFile::encodeName(infoPath).constData());
        if (moved != std::errc::file_exists)
            return moved;
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code putBack(const Item &item)
{
    if (const std::error_code error = FileSystem::moveItem(item.trashedPath, item.originalPath))
        return error;
    ::unlink(QFile::encodeName(item.infoPath).constData());
    return {};
}

} // namespace Trash
