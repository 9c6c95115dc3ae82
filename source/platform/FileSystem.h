#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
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

// A file followed by what it is rather than by its name: it tells where the
// file is after another program renamed it or moved it to another folder of
// its file system. It holds the file open (not for reading or writing).
class FollowedFile {
public:
    // The file the path names now (symbolic links followed); none when
    // nothing is there.
    static std::shared_ptr<const FollowedFile> open(const QString &path);
    ~FollowedFile();
    FollowedFile(const FollowedFile &) = delete;
    FollowedFile &operator=(const FollowedFile &) = delete;

    // Which file it is (its state when it was opened).
    const FileIdentity &identity() const { return identity_; }
    // Where the file is now; none when no name is left to it (deleted, or
    // moved to another file system, which copies it).
    std::optional<QString> currentPath() const;
    // The file still has a name, but none that leads to it from here: the
    // disk that holds it was unmounted (lazily, while the file was held), or
    // a folder on its way can no longer be entered.
    bool isOutOfReach() const;

private:
    FollowedFile(int descriptor, const FileIdentity &identity);
    // The name the kernel knows the file by; none when it has none left.
    std::optional<QByteArray> lastName() const;
    bool leadsHere(const QByteArray &name) const;

    int descriptor_;
    FileIdentity identity_;
};

// Extended attributes of the user's namespace ("user.NAME"), which every
// name of a file shares and which stay with it through writes in place:
// none where there is none, or where the file system keeps none.
std::optional<QByteArray> fileAttribute(const QString &path, const char *name);
// Sets the attribute and brings it to the disk; an error where the file
// system keeps none (or the user may not write the file).
OptionalError setFileAttribute(const QString &path, const char *name, const QByteArray &value);
void removeFileAttribute(const QString &path, const char *name);

// Whether the path is in one of the desktop's trash folders (the home
// trash, or one at the top of a mounted file system).
bool isInTrash(const QString &path);

// Something is at the path: a file, a folder or a symbolic link, even a
// dangling one (its name is taken all the same).
bool itemExists(const QString &path);
bool isFolder(const QString &path);
// Whether the user may write the file (its permissions, its disk).
bool isWritable(const QString &path);
// Whether a new file of that many bytes can be made in the folder now: the
// user may write there, and its disk has room (a block and a file entry to
// spare), as far as the disk tells without writing.
bool takesNewFile(const QString &folder, qint64 bytes);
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
// The SHA-1 of the bytes: how a document, its journal and the writes it
// left half done tell one text from another.
QByteArray digestOf(const QByteArray &bytes);

// Writes the bytes so that the file holds either its old or its new content
// at every moment, also when the process dies during the write: the bytes go
// to a temporary file in the same folder, reach the disk, and then take the
// file's name in one step. The name is taken only once every byte was
// written, synced and the temporary file closed without error; any failure
// (a full disk, a failing device) leaves the file as it was, the same file
// with the same bytes. With replace false an existing item is never replaced
// (the write fails with the file-exists error); with replace true a
// symbolic link stays and its file is written, a file the user may not
// write is not replaced, and the new file keeps the owner, group and
// permissions of the one it replaces where the user may give them.
OptionalError writeAtomically(const QString &path, const QByteArray &bytes, bool replace);

// writeAtomically(path, bytes, false) for a copy of a document's text made
// beside it: the new file is no more open than the document.
OptionalError writeCopyOfDocument(const QString &documentPath, const QString &path, const QByteArray &bytes);

// What a write of a document's file found and did.
struct DocumentWrite {
    // Why nothing was written (also in the two cases below).
    OptionalError error;
    // The file is not in the state expected (another program wrote,
    // replaced or removed it): nothing was written. `identity` is the state
    // found, none when nothing is there.
    bool changedMeanwhile = false;
    // A new file cannot take the file's place without losing something: its
    // folder takes no new file, other names (hard links) would keep the old
    // text, or its owner or group cannot be given to a new file. Nothing was
    // written: write it in place, once its contents are kept elsewhere.
    bool needsWritingInPlace = false;
    // The state of the file written.
    std::optional<FileIdentity> identity;
};

// Told the path of the temporary file a write makes beside the file
// (".NAME.XXXXXX"), before its first byte: a process that ends before the
// rename leaves it there.
using TemporaryMade = std::function<void(const QString &temporaryPath)>;

// Replaces a document's file as writeAtomically(path, bytes, true) does,
// but never behind another writer's back: when an expected state is given,
// the file is compared with it before anything is written and again just
// before the rename, while other runs of this app saving the same file wait
// their turn; a file in another state, or gone, is left as it is. Without
// an expected state a missing file is created. The new file keeps the
// owner, group and permissions of the old one, or nothing is written
// (needsWritingInPlace).
DocumentWrite writeDocument(const QString &path, const QByteArray &bytes, const std::optional<FileIdentity> &expected,
                            const TemporaryMade &temporaryMade = {});
// writeAtomically(path, bytes, false) for a new document's file, telling
// its temporary file as writeDocument does.
OptionalError writeNewDocument(const QString &path, const QByteArray &bytes, const TemporaryMade &temporaryMade = {});
// Finishes a write of the two above whose process ended after its
// temporary file was whole and before the rename: the temporary file,
// brought to the disk, takes the file's name as that write would have given
// it, in this app's turn, once the file was found in the expected state (a
// missing file where none is expected). Otherwise nothing changes
// (changedMeanwhile), and on any failure the temporary file stays.
DocumentWrite finishWrite(const QString &temporaryPath, const QString &path,
                          const std::optional<FileIdentity> &expected);

// Waits a moment while another run of this app writes the file (in its
// turn, as the writes below take it); false when it still does.
bool waitForWriteTurn(const QString &path);

// Brings the folder's entries (a rename, a new or removed name) to the disk.
void syncFolder(const QString &folder);

// A folder of the app's own where files are made under hidden names (the
// temporary files of the writes above) by several threads and processes:
// each maker holds it, shared, while it makes its files, and the look for
// what makers that ended left there holds it alone, so that it never takes
// a file still being made. Held for the life of the object.
class FolderHold {
public:
    // Shared, waiting for it (whileMaking); or alone, only when no maker
    // holds it now.
    enum class Kind { whileMaking, alone };
    FolderHold(const QString &folder, Kind kind);
    ~FolderHold();
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

    // Whether it is held (a folder that cannot be opened is not).
    bool isHeld() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

// Whether the folder takes a new file now: one is written whole (as
// writePrivately writes) and removed again.
OptionalError checkFolderTakesFiles(const QString &folder);

// writeAtomically(path, bytes, true) for the app's private data: a file it
// creates is readable and writable by the user alone.
OptionalError writePrivately(const QString &path, const QByteArray &bytes);

// Writes the bytes over a document's existing file itself, for a file that
// a new one cannot replace (DocumentWrite::needsWritingInPlace). Not
// atomic: keep a copy of the file before. Space for the bytes is taken
// before the first byte is written where the file system allows, and when a
// step fails after that the old contents are put back as far as the disk
// lets them. The write runs in this app's turn (other runs writing the
// file wait). With an expected state, the file is compared with it as
// writeDocument compares it.
//
// The step before the first byte changes, in that turn, once the file (in
// its state now) was compared and what it holds now was read: an error it
// gives stops the write with nothing written.
using BeforeWritingInPlace = std::function<OptionalError(const FileIdentity &file, const QByteArray &previous)>;
DocumentWrite writeDocumentInPlace(const QString &path, const QByteArray &bytes,
                                   const std::optional<FileIdentity> &expected,
                                   const BeforeWritingInPlace &beforeWriting = {});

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
    // Instead of failing, the process gets this signal there (for a test's
    // child process): SIGKILL ends it as a kill in the middle of the write
    // would (at the close, once the file is whole and before it takes its
    // name), SIGSTOP holds it there.
    int processSignal = 0;
};
// None: every write goes through again.
void setWriteFault(const std::optional<WriteFault> &fault);

} // namespace Testing

} // namespace FileSystem
