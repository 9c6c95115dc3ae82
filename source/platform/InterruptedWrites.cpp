#include "platform/InterruptedWrites.h"

#include "platform/FileVersions.h"
#include "platform/NotificationCenter.h"
#include "platform/RecoveryStore.h"
#include "platform/WriteJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

struct Kept {
    InterruptedWrites::Finished finished;
    bool told = false;
};

QMutex &turnMutex()
{
    static QMutex mutex;
    return mutex;
}

// What was done since the launch; taken with the mutex held.
QList<Kept> &keptOutcomes()
{
    static QList<Kept> kept;
    return kept;
}

// Writes whose mark could not be read found since the launch (their texts
// kept), and how many of them were finished since in a file that a note
// named; taken with the mutex held.
struct UnknownWrites {
    int found = 0;
    int finished = 0;
};

UnknownWrites &unknownWrites()
{
    static UnknownWrites writes;
    return writes;
}

// Whether the file holds what a write in place of the text over the earlier
// one leaves when it stops at some byte: the text up to there, then the
// earlier text from there on (or the earlier or the new text whole).
bool leftByTheWrite(const QByteArray &found, const QByteArray &text, const QByteArray &earlier)
{
    const qsizetype common = std::min(found.size(), text.size());
    qsizetype at = 0;
    while (at < common && found.at(at) == text.at(at))
        ++at;
    return found.mid(at) == earlier.mid(at);
}

Error unfinishedError(const QString &reason) { return Error::posix(EIO, reason); }

InterruptedWrites::Finished finishedAs(const WriteJournal::Mark &mark, const QString &path,
                                       InterruptedWrites::Finished::Outcome outcome, OptionalError error = std::nullopt,
                                       std::optional<FileSystem::FileIdentity> state = std::nullopt)
{
    InterruptedWrites::Finished finished;
    finished.documentPath = path;
    finished.file = mark.file;
    finished.outcome = outcome;
    finished.error = std::move(error);
    finished.date = mark.date;
    finished.state = state;
    return finished;
}

// A name the file written has now (its device and inode): the one it was
// written by, the one given (another name of it being opened), or another
// in the same folder (renamed, or a hard link beside it).
std::optional<QString> currentNameOf(const WriteJournal::Mark &mark, const QString &opened)
{
    for (const QString &name : {mark.documentPath, opened}) {
        const std::optional<FileSystem::FileIdentity> identity =
            name.isEmpty() ? std::nullopt : FileSystem::identityOf(name);
        if (identity && identity->isSameFile(mark.file))
            return QDir::cleanPath(name);
    }
    return FileSystem::findSameFile(QFileInfo(mark.documentPath).absolutePath(), mark.file);
}

// Finishes the write of the mark held, found by any name of its file (or
// the one being opened); none when there was nothing to tell.
std::optional<InterruptedWrites::Finished> finish(WriteJournal::LeftMark &left, const QString &opened = QString())
{
    using Outcome = InterruptedWrites::Finished::Outcome;
    const WriteJournal::Mark &mark = left.mark();
    const std::optional<QString> name = currentNameOf(mark, opened);
    const QString path = name.value_or(mark.documentPath);
    const auto finishedAs = [&](Outcome outcome, OptionalError error = std::nullopt,
                                std::optional<FileSystem::FileIdentity> state = std::nullopt) {
        return ::finishedAs(mark, path, outcome, std::move(error), state);
    };
    const std::optional<FileSystem::FileIdentity> current = FileSystem::identityOf(path);
    if (!name || !current || !current->isSameFile(mark.file)) {
        // Gone, or another file has its name: nothing of this write's is
        // there to mend. Its text waits for the file's return while versions
        // of that age are kept.
        if (mark.date.daysTo(QDateTime::currentDateTime()) > FileVersions::maximumVersionAgeDays)
            left.clear();
        return std::nullopt;
    }
    std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
    if (const Error *error = std::get_if<Error>(&contents))
        return finishedAs(Outcome::failed, *error);
    const QByteArray &found = std::get<QByteArray>(contents);
    // Whole already: the run ended after the write and before the mark went.
    if (FileSystem::digestOf(found) == mark.digest) {
        WriteJournal::removeNoteFromFile(path, mark.digest);
        FileVersions::keepSavedVersion(path, found, *current);
        left.clear();
        return std::nullopt;
    }
    std::variant<QByteArray, Error> journaled = left.text();
    const QByteArray *text = std::get_if<QByteArray>(&journaled);
    if (text && FileSystem::digestOf(*text) != mark.digest)
        text = nullptr;
    // Ended before the first byte changed: the file holds the text from
    // before the write, whole.
    const bool earlierWhole = FileSystem::digestOf(found) == mark.earlierDigest;
    // The text from before the write is among the versions of the name it
    // was written by.
    std::optional<QByteArray> earlier = earlierWhole ? std::optional<QByteArray>(found) : std::nullopt;
    if (!earlier)
        earlier = FileVersions::contentsWithDigest(path, mark.earlierDigest);
    if (!earlier)
        earlier = FileVersions::contentsWithDigest(mark.documentPath, mark.earlierDigest);
    const bool halfWritten = text && earlier && leftByTheWrite(found, *text, *earlier);
    if (text && earlier && !halfWritten) {
        // Another program's text since: it stays, and the write's is the
        // other side of a conflict.
        WriteJournal::removeNoteFromFile(path, mark.digest);
        FileVersions::keepSavedVersion(path, found, *current, FileVersion::Origin::changedOutside);
        if (OptionalError error = FileVersions::keepConflictVersion(path, *text))
            return finishedAs(Outcome::failed, error);
        left.clear();
        return finishedAs(Outcome::keptBoth, std::nullopt, current);
    }
    const QByteArray *replacement = text ? text : (earlier ? &*earlier : nullptr);
    if (!replacement)
        return finishedAs(Outcome::failed,
                          unfinishedError(QCoreApplication::translate(
                              "InterruptedWrites",
                              "Neither the copy of the saved text nor the text from before the save could be read.")));
    // What cannot be told for what the write left stays among the versions.
    if (!halfWritten && !earlierWhole)
        FileVersions::keepSavedVersion(path, found, *current, FileVersion::Origin::changedOutside);
    std::optional<FileSystem::FileIdentity> finished = current;
    if (found != *replacement) {
        const FileSystem::DocumentWrite written = FileSystem::writeDocumentInPlace(path, *replacement, current);
        if (written.error)
            return finishedAs(Outcome::failed, written.error);
        finished = written.identity;
    }
    WriteJournal::removeNoteFromFile(path, mark.digest);
    if (finished)
        FileVersions::keepSavedVersion(path, *replacement, *finished);
    left.clear();
    InterruptedWrites::Finished done =
        finishedAs(text ? Outcome::completed : Outcome::restored, std::nullopt, finished);
    done.foundHalfWritten = !earlierWhole;
    return done;
}

// A write in place left half done that the journal cannot finish, met by
// its note on the file: another copy's of the app (with a journal of its
// own), or one of this app's whose mark could not be read (its text went to
// the recovery copies). It is finished from the text the note names, when
// it can be read here, or from a recovery copy of that text (the file then
// holds what the write would have made of it); else told as half written.
// What the file held is kept among its versions, as half written, never as
// a whole text. A write still under way (its writer holds the file's turn)
// is left alone; so is one that this app's journal still holds.
std::optional<InterruptedWrites::Finished> finishNotedWrite(const QString &path)
{
    using Outcome = InterruptedWrites::Finished::Outcome;
    const std::optional<WriteJournal::NoteOnFile> note = WriteJournal::noteOnFile(path);
    const bool own = note && WriteJournal::isOwnText(note->textPath);
    if (!note || note->ofLaterVersion || (own && FileSystem::itemExists(note->textPath))
        || !FileSystem::waitForWriteTurn(path))
        return std::nullopt;
    const std::optional<FileSystem::FileIdentity> current = FileSystem::identityOf(path);
    std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
    const QByteArray *found = std::get_if<QByteArray>(&contents);
    if (!current || !found)
        return std::nullopt;
    // Whole: its writer ended before the first byte or after the last.
    if (FileSystem::digestOf(*found) == note->digest || FileSystem::digestOf(*found) == note->earlierDigest) {
        WriteJournal::removeNoteFromFile(path, note->digest);
        return std::nullopt;
    }
    std::variant<QByteArray, Error> journaled = note->textPath.isEmpty()
        ? std::variant<QByteArray, Error>(Error::posix(ENOENT, QString()))
        : FileSystem::readFile(note->textPath);
    const QByteArray *text = std::get_if<QByteArray>(&journaled);
    if (text && FileSystem::digestOf(*text) != note->digest)
        text = nullptr;
    const std::optional<QByteArray> recovered =
        text || note->digest.isEmpty() ? std::nullopt : RecoveryStore::textWithDigest(note->digest);
    if (!text && recovered)
        text = &*recovered;
    // Written whole by another program since (in place, so the note
    // stayed): its text is the file's, and the note tells nothing now.
    if (!note->mayHaveLeft(*found, text)) {
        WriteJournal::removeNoteFromFile(path, note->digest);
        return std::nullopt;
    }
    InterruptedWrites::Finished finished;
    finished.documentPath = path;
    finished.file = *current;
    finished.date = note->date;
    finished.byAnotherCopy = !own;
    FileVersions::keepSavedVersion(path, *found, *current, FileVersion::Origin::halfWritten);
    if (!text) {
        finished.outcome = Outcome::failed;
        finished.error = unfinishedError(
            own ? QCoreApplication::translate("InterruptedWrites", "The copy of the saved text could not be read.")
                : QCoreApplication::translate("InterruptedWrites",
                                              "The copy of the saved text that the other copy of the app kept "
                                              "cannot be read here."));
        return finished;
    }
    const FileSystem::DocumentWrite written = FileSystem::writeDocumentInPlace(path, *text, current);
    if (written.error) {
        finished.outcome = Outcome::failed;
        finished.error = written.error;
        return finished;
    }
    WriteJournal::removeNoteFromFile(path, note->digest);
    if (written.identity)
        FileVersions::keepSavedVersion(path, *text, *written.identity);
    // One of this app's saves whose mark could not be read: known now.
    if (recovered) {
        RecoveryStore::forgetInterruptedSave(note->digest);
        if (own) {
            ++unknownWrites().finished;
            NotificationCenter::defaultCenter().post(
                QLatin1String(InterruptedWrites::unknownWriteFinishedNotification));
        }
    }
    finished.outcome = Outcome::completed;
    finished.state = written.identity;
    return finished;
}

void keepOutcome(std::optional<InterruptedWrites::Finished> finished)
{
    if (finished)
        keptOutcomes().append(Kept{*finished});
}

void finishMarks(const std::function<bool(const WriteJournal::Mark &)> &wanted, const QString &opened = QString())
{
    for (WriteJournal::LeftMark &left : WriteJournal::leftMarks(wanted))
        keepOutcome(finish(left, opened));
}

// A mark that cannot be read names no file to finish, but its text is the
// whole text of that save: it goes to the recovery copies before the mark
// may go. A later version's mark stays for that version; its text is
// offered once.
void keepTextsOfUnreadableMarks()
{
    for (WriteJournal::LeftMark &left : WriteJournal::unreadableMarks()) {
        const bool laterVersion = left.reading() == WriteJournal::LeftMark::Reading::laterVersion;
        if (laterVersion && left.textOffered())
            continue;
        std::variant<QByteArray, Error> text = left.text();
        if (const QByteArray *bytes = std::get_if<QByteArray>(&text)) {
            // Kept for the next look when no copy can be made now.
            if (RecoveryStore::keepInterruptedSave(*bytes, left.mark().date))
                continue;
        } else if (FileSystem::itemExists(left.textPath())) {
            continue;
        }
        ++unknownWrites().found;
        if (laterVersion)
            left.setTextOffered();
        else
            left.clear();
    }
}

} // namespace

namespace InterruptedWrites {

void beginRun()
{
    QMutexLocker lock(&turnMutex());
    keptOutcomes().clear();
    unknownWrites() = UnknownWrites();
}

void finishAll()
{
    if (!FileVersions::keepsVersions())
        return;
    QMutexLocker lock(&turnMutex());
    WriteJournal::removeLeftovers();
    finishMarks({});
    keepTextsOfUnreadableMarks();
}

bool hasUnknownWrites()
{
    QMutexLocker lock(&turnMutex());
    return unknownWrites().found > unknownWrites().finished;
}

std::optional<Finished> finishFor(const QString &path)
{
    if (!FileVersions::keepsVersions())
        return std::nullopt;
    const QString cleanPath = QDir::cleanPath(path);
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(cleanPath);
    const auto sameFile = [&](const QString &documentPath, const FileSystem::FileIdentity &file) {
        return QDir::cleanPath(documentPath) == cleanPath || (identity && identity->isSameFile(file));
    };
    QMutexLocker lock(&turnMutex());
    finishMarks([&](const WriteJournal::Mark &mark) { return sameFile(mark.documentPath, mark.file); }, cleanPath);
    // A mark that cannot be read may have been this file's: its text goes
    // to the recovery copies first, where the note on the file finds it.
    keepTextsOfUnreadableMarks();
    keepOutcome(finishNotedWrite(cleanPath));
    std::optional<Finished> untold;
    for (Kept &kept : keptOutcomes()) {
        if (kept.told || !sameFile(kept.finished.documentPath, kept.finished.file))
            continue;
        kept.told = true;
        untold = kept.finished;
    }
    return untold;
}

void finishNotedWriteOf(const QString &path)
{
    if (!FileVersions::keepsVersions() || !WriteJournal::noteOnFile(path))
        return;
    QMutexLocker lock(&turnMutex());
    keepOutcome(finishNotedWrite(QDir::cleanPath(path)));
}

std::optional<QDateTime> savedTextDate(const QString &path)
{
    const QString cleanPath = QDir::cleanPath(path);
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(cleanPath);
    if (!identity)
        return std::nullopt;
    QMutexLocker lock(&turnMutex());
    const QList<Kept> &kept = keptOutcomes();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const Finished &finished = it->finished;
        if (QDir::cleanPath(finished.documentPath) != cleanPath || finished.state != identity)
            continue;
        if (finished.outcome == Finished::Outcome::completed)
            return finished.date;
        if (finished.outcome == Finished::Outcome::restored)
            return QDateTime::fromMSecsSinceEpoch(0);
    }
    return std::nullopt;
}

} // namespace InterruptedWrites
