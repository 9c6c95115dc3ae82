#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>
#include <variant>

// Plain file-system calls for the app's document layer and file service.
// They block: call them on a pool thread, never on the GUI thread.
namespace FileSystem {

// Which file a path names and which state it was in: the device and inode
// follow the file through renames; the modification time and size tell a
// changed file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modificationNanoseconds = 0;
    std::int64_t size = 0;

    bool isSameFile(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
    bool operator==(const FileIdentity &) const = default;
};

// The identity of what the path names (symbolic links followed); none when
// nothing is there.
std::optional<FileIdentity> identityOf(const QString &path);
// The path of the entry of the folder that is the same file, when there is one.
std::optional<QString> findSameFile(const QString &folderPath, const FileIdentity &identity);

// Something is at the path: a file, a folder or a symbolic link, even a
// dangling one (its name is taken all the same).
bool itemExists(const QString &path);
bool isFolder(const QString &path);
// The name itself when nothing in the folder has it, else the first free
// "stem n.extension" for n = 1, 2, ... An empty name stays empty.
QString freeName(const QString &name, const QString &folderPath);

// Renames without ever replacing an item at the destination: EEXIST when
// one is there, whenever it appeared.
std::error_code renameNoReplace(const QString &from, const QString &to);
// Moves a file or folder, also to another file system; never replaces.
std::error_code moveItem(const QString &from, const QString &to);
// Copies a file or, recursively, a folder; never replaces.
std::error_code copyItem(const QString &from, const QString &to);

// The whole file, or its first bytes up to the maximum when one is given.
// Only regular files are read; a pipe or device never blocks the call.
std::variant<QByteArray, Error> readFile(const QString &path, qint64 maximumBytes = -1);

// Writes the bytes so that the file holds either its old or its new content
// at every moment, also when the process dies during the write: the bytes go
// to a temporary file in the same folder, reach the disk, and then take the
// file's name in one step. The name is taken only once every byte was
// written, synced and the temporary file closed without error; any failure
// (a full disk, a failing device) leaves the file as it was, the same file
// with the same bytes. With replace false an existing item is never replaced
// (the write fails with the file-exists error); with replace true a
// symbolic link stays and its file is written, and a file the user may not
// write is not replaced. When the folder refuses the temporary file (it
// takes no new files) and folderRefused is given, it is set.
OptionalError writeAtomically(const QString &path, const QByteArray &bytes, bool replace,
                              bool *folderRefused = nullptr);

// writeAtomically(path, bytes, true) for the app's private data: a file it
// creates is readable and writable by the user alone.
OptionalError writePrivately(const QString &path, const QByteArray &bytes);

// Writes the bytes over the existing file itself, for a file that may be
// written in a folder that takes no new file. Not atomic: keep a copy of the
// file before. Space for the bytes is taken before the first byte is
// written where the file system allows, and when a step fails after that
// the old contents are put back as far as the disk lets them.
OptionalError writeInPlace(const QString &path, const QByteArray &bytes);

namespace Testing {

// A step of the writes above that a test makes fail, as a full disk or a
// failing device would: a write (after the given number of bytes got
// through), the sync to the disk, or the close.
struct WriteFault {
    enum class Step { write, sync, close };
    // Writes to this file, or to any file under this folder.
    QString path;
    Step step = Step::write;
    int systemError = ENOSPC;
    qint64 bytesBeforeFailing = 0;
};
// None: every write goes through again.
void setWriteFault(const std::optional<WriteFault> &fault);

} // namespace Testing

} // namespace FileSystem
