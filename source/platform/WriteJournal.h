#pragma once

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// The journal of the writes that change a document's file where it is (a
// file with other names, another owner's file, one in a folder that takes
// no new file), which a process that ends halfway leaves half written.
// Before the first byte of the file changes, the whole new text and its
// SHA-1 are written and synced under the app's data folder ("Journal",
// private to the user), and a mark that the write began; the mark goes once
// the file is synced. A mark found while no write holds it was left by a run
// that ended in the middle of the write: InterruptedWrites finishes it.
//
// Everything here touches the file system: call it on a pool thread.
namespace WriteJournal {

struct MarkAccess;

// What a mark tells of the write it was made for.
struct Mark {
    QString documentPath;
    // The file written (its device and inode): whichever of its names it
    // has now.
    FileSystem::FileIdentity file;
    // The SHA-1 of the new text, and of the text the write replaced.
    QByteArray digest;
    QByteArray earlierDigest;
    QDateTime date;
};

// What a write in place leaves on the file itself while it runs, for any
// copy of the app that meets the file, whatever its data folder (an
// extended attribute, which every name of the file shares): that the write
// began, the SHA-1 of its new text and of the text it replaces, and where
// its writer's journal keeps the new text. It goes when the write ends; one
// left there tells of a write that a run ended in the middle of. File
// systems without extended attributes keep none.
struct NoteOnFile {
    QByteArray digest;
    QByteArray earlierDigest;
    // The sizes of the new text and of the one it replaces; -1 when not
    // known.
    qint64 size = -1;
    qint64 earlierSize = -1;
    QString textPath;
    QDateTime date;
    // Made by a later version of the app, in a form this one does not know:
    // that version's to finish.
    bool ofLaterVersion = false;

    // Whether the file's bytes may be what the write left when it stopped
    // (the new text up to some byte, the earlier one's size or more), with
    // the new text when it can be read: a note left on a file that another
    // program wrote whole since is stale.
    bool mayHaveLeft(const QByteArray &found, const QByteArray *text) const;
};
std::optional<NoteOnFile> noteOnFile(const QString &path);
// Removes the note of the write whose new text has the digest.
void removeNoteFromFile(const QString &path, const QByteArray &digest);
// Whether a note's text is in this app's own journal (whose marks finish
// its writes).
bool isOwnText(const QString &textPath);

// Writes the bytes over the file where it is, as
// FileSystem::writeDocumentInPlace does, journaled (and noted on the file):
// a write that cannot be journaled (no data folder, one that refuses
// writes) writes nothing.
FileSystem::DocumentWrite writeInPlace(const QString &path, const QByteArray &bytes,
                                       const std::optional<FileSystem::FileIdentity> &expected);

// A mark whose write ended without clearing it, held by this object: no
// other thread or process takes it meanwhile.
class LeftMark {
public:
    // Whether the mark could be read: whole; cut short or garbled since it
    // was made (by a fault of the disk or another program), so that it names
    // no file; or made by a later version of the app, in a form this one
    // does not know, which it leaves to that version.
    enum class Reading { whole, damaged, laterVersion };

    LeftMark(LeftMark &&other) noexcept;
    LeftMark &operator=(LeftMark &&other) noexcept;
    LeftMark(const LeftMark &) = delete;
    LeftMark &operator=(const LeftMark &) = delete;
    ~LeftMark();

    // What the mark tells; of one that cannot be read, only its date (the
    // time its file was last written) and, when its name tells it, the file
    // its write was changing (its device and inode).
    const Mark &mark() const { return mark_; }
    Reading reading() const { return reading_; }
    // The new text as the journal holds it; check it against the digest.
    std::variant<QByteArray, Error> text() const;
    const QString &textPath() const { return textPath_; }
    const QString &markPath() const { return markPath_; }
    // The write is finished (or there is nothing left to finish): the mark
    // and the text go. A later version's stay.
    void clear();
    // Of a mark that stays (a later version's): whether its text was given
    // to the user already, and that it was.
    bool textOffered() const;
    void setTextOffered();

private:
    // Made by leftMarks, and by a journaled write for its own mark.
    friend struct MarkAccess;
    LeftMark(int descriptor, QString markPath, QString textPath, Mark mark, Reading reading);

    int descriptor_ = -1;
    QString markPath_;
    QString textPath_;
    Mark mark_;
    Reading reading_ = Reading::whole;
};

// A save that writes a new file to take the document's name
// (FileSystem::writeDocument, writeNewDocument) leaves that file, under its
// hidden temporary name beside the document, when its run ends before the
// rename. While such a save runs, the journal holds a mark of it, of a kind
// of its own: the document, the state of the file its name leads to when
// the temporary file was made (none for a new document), the temporary
// file, and the SHA-1 and size of the new text. The mark goes once the
// write ended; one found while no write holds it was left by a run that
// ended in the middle of the save, and InterruptedWrites finishes that save
// or offers its text, and removes the temporary file.
struct Replacement {
    QString documentPath;
    QString temporaryPath;
    std::optional<FileSystem::FileIdentity> replaced;
    QByteArray digest;
    qint64 size = 0;
    QDateTime date;
};

// FileSystem::writeDocument, with the mark above while it runs. A mark that
// cannot be made (no data folder, a full disk) does not stop the write.
FileSystem::DocumentWrite writeReplacing(const QString &path, const QByteArray &bytes,
                                         const std::optional<FileSystem::FileIdentity> &expected);
// FileSystem::writeNewDocument, with the mark above while it runs.
OptionalError writeNew(const QString &path, const QByteArray &bytes);

// The mark of such a save, held by this object as LeftMark holds its mark.
class LeftReplacement {
public:
    LeftReplacement(LeftReplacement &&other) noexcept;
    LeftReplacement &operator=(LeftReplacement &&other) noexcept;
    LeftReplacement(const LeftReplacement &) = delete;
    LeftReplacement &operator=(const LeftReplacement &) = delete;
    ~LeftReplacement();

    const Replacement &replacement() const { return replacement_; }
    // The save is finished, or its temporary file dealt with: the mark goes.
    void clear();

private:
    friend struct MarkAccess;
    LeftReplacement(int descriptor, QString markPath, Replacement replacement);

    int descriptor_ = -1;
    QString markPath_;
    Replacement replacement_;
};

// The marks of such saves that ended without clearing them, that the
// function wants (all, without one), oldest first; a save under way (in
// this process or another) holds its mark and is left out.
std::vector<LeftReplacement> leftReplacements(const std::function<bool(const Replacement &)> &wanted = {});

// The marks that the function wants (all, without one) of writes that
// ended without clearing them, oldest first. A write still under way (in
// this process or another) is waited for a moment, and left out when it
// goes on longer.
std::vector<LeftMark> leftMarks(const std::function<bool(const Mark &)> &wanted = {});
// The marks that cannot be read (damaged, or a later version's) of writes
// that ended without clearing them, oldest first, held as leftMarks holds
// them.
std::vector<LeftMark> unreadableMarks();
// Writes again, after the journal could not be written: a probe of its
// folder. Its outcome is told as the journal's (AppDataProblems).
OptionalError writeAgain();
// Removes what writes that ended before they began to change a file left
// in the journal (a text or mark not whole, a text whose mark never came),
// unless a write is making its text and mark now. At launch.
void removeLeftovers();

} // namespace WriteJournal
