#pragma once

#include "platform/Error.h"
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Writes of documents' files in place that a run of the app left half done
// (it was killed, crashed, or the power went in the middle), finished at the
// next launch, and before a document is read from such a file: with the copy
// of the new text the journal kept (WriteJournal), or, where that copy cannot
// be read, by putting back the text from before the write, which the version
// store holds. Only a file that holds what the write left is written: one
// that another program changed since keeps its text, and the write's text is
// kept beside it as a conflict version. A write that cannot be finished now
// (the file refuses writes) is tried again the next time. What was done is
// kept until the document's window tells the user. A write whose mark
// cannot be read (cut short or garbled since, or made by a later version of
// the app) names no file to finish: its text is kept as a recovery copy of
// an unknown document (RecoveryStore), which the launch offers and tells of
// (a text that cannot be kept yet stays in the journal, and that is told).
// Its file is found when it opens: by the note the write left on it, or by
// what it holds (the beginning of that text, then the text from before the
// write, which its versions hold, also under a name it had before). The
// launch that finds such a write looks for its file the same way among the
// documents whose versions are kept, and by the mark's name, which tells
// the file as well (its device and inode), even when the text is gone. A file found half written and not
// finished is recorded as such (HalfWrittenFiles) and held under any name
// until it holds something else, whatever became of the write's text.
//
// Everything here touches the file system: call it on a pool thread. Calls
// from several threads take turns.
namespace InterruptedWrites {

struct Finished {
    enum class Outcome {
        // The file holds the whole new text.
        completed,
        // The file holds its text from before the write again.
        restored,
        // Another program changed the file since; the write's text is a
        // conflict version beside it.
        keptBoth,
        // Nothing could be done; `error` tells why.
        failed,
    };

    QString documentPath;
    // The file written (its device and inode).
    FileSystem::FileIdentity file;
    Outcome outcome = Outcome::failed;
    OptionalError error;
    // When the write began.
    QDateTime date;
    // The file's state once the write was finished or undone.
    std::optional<FileSystem::FileIdentity> state;
    // The write was another copy's of the app (with a data folder of its
    // own), met by its note on the file (WriteJournal::NoteOnFile).
    bool byAnotherCopy = false;
    // What was found: the file half written, or (false) still whole with
    // its text from before the write, which ended before its first byte
    // (or another program's text since).
    bool foundHalfWritten = true;
    // Where the whole text of a write that was not finished is kept (in the
    // journal, or as a recovery copy), for the user to take; empty when it
    // cannot be read here.
    QString keptTextPath;

    // The file is left half written: nothing settled the write.
    bool leftHalfWritten() const { return outcome == Outcome::failed && foundHalfWritten; }
};

// A new run of the app (its launch): nothing was found or done yet.
void beginRun();
// Finishes every interrupted write (at launch), after removing what writes
// that ended before they changed a file left in the journal. Nothing while
// the app keeps no versions: no write in place was made then.
void finishAll();
// Writes whose mark cannot be read, found since the launch, that were not
// found in their files since: the documents they were writing are not
// known.
struct UnknownWrites {
    bool found = false;
    // Some texts are kept as recovery copies (a copy holds each now).
    bool textsKept = false;
    // Why the texts of some could not be kept as recovery copies yet (they
    // stay in the journal); none when every text was kept.
    OptionalError textsNotKept;
    // The texts of some are kept nowhere any more: removed from the journal
    // before they could be kept.
    bool textsLost = false;
    // The copies of some, offered as recovered text (at this launch or one
    // before), went since by another hand than this app's: another copy of
    // the app opened them, or another program removed them.
    bool textsWithdrawn = false;
    // The files those writes were changing that are held as half written,
    // where the marks' names tell them.
    QStringList heldFiles;
};
UnknownWrites unknownWrites();
// The writer opened the text of such a save (its recovery copy) as a new
// document: that copy going is no loss to tell of at a later launch.
void unknownWriteTextTaken(const QByteArray &text);
// Posted (NotificationCenter) when such a write was found in its file (and
// finished, unless a later version of the app is to finish it): which
// document it was writing is known now.
inline constexpr char unknownWriteFinishedNotification[] = "DiduduvUnknownWriteFinished";
// Finishes the interrupted writes of the file at the path (by any of its
// names), also one that another copy of the app left on it, and gives what
// was done to it since the launch that no window told yet (the newest),
// which counts as told from now on.
std::optional<Finished> finishFor(const QString &path);
// Finishes a write that another copy of the app left on the file at the
// path, when one is noted on it; what was done waits for finishFor.
void finishNotedWriteOf(const QString &path);
// At launch, for a document that a recovery copy of a run which ended
// names: finishes a write noted on its file, or one whose mark cannot be
// read that its file is known by (the copy may hold that save's text),
// before the copy is compared with the file; what was done waits for
// finishFor.
void finishWritesOfRecoveredDocument(const QString &path);
// When the text the file holds was saved, while it is as a finished write
// of this launch left it: the time that write began; the beginning of time
// for one whose earlier text was put back (older than anything of that run).
std::optional<QDateTime> savedTextDate(const QString &path);

} // namespace InterruptedWrites
