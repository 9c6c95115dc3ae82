#include "platform/InterruptedWrites.h"

#include "platform/AppDataFolder.h"
#include "platform/FileVersions.h"
#include "platform/HalfWrittenFiles.h"
#include "platform/NotificationCenter.h"
#include "platform/RecoveryStore.h"
#include "platform/WriteJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes whose mark could not be read found since the launch: the texts
// kept as recovery copies (by digest), those of them found in their files
// since (finished by a note on the file, or known by what the file held),
// and the marks whose texts could not be kept yet (they stay in the
// journal), with why; taken with the mutex held.
struct FoundUnknownWrites {
    QSet<QByteArray> kept;
    QSet<QByteArray> known;
    QMap<QString, Error> notKept;
    // Marks whose texts were gone from the journal: no copy of them is
    // left anywhere.
    QSet<QString> lost;
    // Texts a launch before kept and offered whose copies went since by
    // another hand than this app's (by digest).
    QSet<QByteArray> withdrawn;
    // The files their marks' names told of, held as half written, and
    // those the saves whose copies went were found to have left so.
    QStringList held;
};

FoundUnknownWrites &foundUnknownWrites()
{
    static FoundUnknownWrites writes;
    return writes;
}

// The texts of such saves kept as recovery copies, by their SHA-1, with the
// time of the save, until the app itself lets the copy go (the save found
// in its file, the text opened as a document): a copy that goes otherwise
// (another program removed it) is told by the next launch, as its bar tells
// it while it shows. Under the data folder ("Offered Saves", private to the
// user), one file each.
std::optional<QString> offeredSavesFolder() { return AppDataFolder::subfolder(QStringLiteral("Offered Saves")); }

void noteOfferedSave(const QByteArray &digest, const QDateTime &date)
{
    const std::optional<QString> folder = offeredSavesFolder();
    if (!folder || !QDir().mkpath(*folder))
        return;
    QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A full disk takes the folder, not the note: no empty folder stays.
    if (FileSystem::writePrivately(QDir(*folder).filePath(QString::fromLatin1(digest.toHex())),
                                   QByteArray::number(date.toMSecsSinceEpoch())))
        QDir().rmdir(*folder);
}

void forgetOfferedSave(const QByteArray &digest)
{
    if (const std::optional<QString> folder = offeredSavesFolder()) {
        QFile::remove(QDir(*folder).filePath(QString::fromLatin1(digest.toHex())));
        // None left: no folder either.
        QDir().rmdir(*folder);
    }
}

QMap<QByteArray, QDateTime> offeredSaves()
{
    QMap<QByteArray, QDateTime> saves;
    const std::optional<QString> folder = offeredSavesFolder();
    if (!folder)
        return saves;
    static const QRegularExpression digestName(QStringLiteral("^[0-9a-f]{40}$"));
    const QDir offered(*folder);
    for (const QString &name : offered.entryList(QDir::Files)) {
        std::variant<QByteArray, Error> date = FileSystem::readFile(offered.filePath(name), 64);
        bool number = false;
        const qint64 milliseconds =
            std::holds_alternative<QByteArray>(date) ? std::get<QByteArray>(date).trimmed().toLongLong(&number) : 0;
        if (digestName.match(name).hasMatch() && number)
            saves.insert(QByteArray::fromHex(name.toLatin1()), QDateTime::fromMSecsSinceEpoch(milliseconds));
    }
    return saves;
}

// The save's text is where the writer finds it (its file): its copies go,
// and nothing is told of them.
void forgetSaveText(const QByteArray &digest)
{
    RecoveryStore::forgetInterruptedSave(digest);
    forgetOfferedSave(digest);
}

// A write whose mark could not be read (the one given, when it is still in
// the journal) was found in its file: which document it was writing is
// known now.
void unknownWriteFound(const QByteArray &digest, const QString &markPath = QString())
{
    FoundUnknownWrites &writes = foundUnknownWrites();
    if (!markPath.isEmpty())
        writes.notKept.remove(markPath);
    writes.known.insert(digest);
    NotificationCenter::defaultCenter().post(QLatin1String(InterruptedWrites::unknownWriteFinishedNotification));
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

Error laterVersionsWrite()
{
    return unfinishedError(QCoreApplication::translate(
        "InterruptedWrites",
        "The app’s note of that save was made by a later version of the app, which finishes the "
        "save when it opens the file; this version leaves it to that one."));
}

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
        if (OptionalError error = FileVersions::keepConflictVersion(path, *text)) {
            // The file holds that program's text, whole.
            InterruptedWrites::Finished failed = finishedAs(Outcome::failed, error);
            failed.foundHalfWritten = false;
            return failed;
        }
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
        if (written.error) {
            InterruptedWrites::Finished failed = finishedAs(Outcome::failed, written.error);
            if (text)
                failed.keptTextPath = left.textPath();
            return failed;
        }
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

// The file's state and bytes, read now; none when either cannot be had.
struct FileNow {
    FileSystem::FileIdentity identity;
    QByteArray bytes;
};

std::optional<FileNow> readNow(const QString &path)
{
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
    const QByteArray *bytes = std::get_if<QByteArray>(&contents);
    if (!identity || !bytes)
        return std::nullopt;
    return FileNow{*identity, *bytes};
}

// A write in place left half done that the journal cannot finish, met by
// its note on the file: another copy's of the app (with a journal of its
// own), or one of this app's whose mark could not be read (its text went to
// the recovery copies, or stays in the journal where none could be kept).
// It is finished from the text the note names, when it can be read here,
// or from a recovery copy of that text (the file then holds what the write
// would have made of it); else told as half written. A write whose mark
// says it is a later version's is that version's to finish: told as half
// written, with its text kept. What the file held is kept among its
// versions, as half written, never as a whole text. A write still under
// way (its writer holds the file's turn) is left alone; so is one that this
// app's journal finishes.
std::optional<InterruptedWrites::Finished> finishNotedWrite(const QString &path)
{
    using Outcome = InterruptedWrites::Finished::Outcome;
    const std::optional<WriteJournal::NoteOnFile> note = WriteJournal::noteOnFile(path);
    const bool own = note && WriteJournal::isOwnText(note->textPath);
    if (!note || note->ofLaterVersion)
        return std::nullopt;
    // This app's journal holds the text: the write's mark could not be read.
    std::optional<WriteJournal::LeftMark> unreadable;
    if (own && FileSystem::itemExists(note->textPath)) {
        for (WriteJournal::LeftMark &left : WriteJournal::unreadableMarks())
            if (left.textPath() == note->textPath)
                unreadable.emplace(std::move(left));
        if (!unreadable)
            return std::nullopt;
    }
    if (!FileSystem::waitForWriteTurn(path))
        return std::nullopt;
    const std::optional<FileNow> now = readNow(path);
    if (!now)
        return std::nullopt;
    const std::optional<FileSystem::FileIdentity> current = now->identity;
    const QByteArray *found = &now->bytes;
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
    if (unreadable && unreadable->reading() == WriteJournal::LeftMark::Reading::laterVersion) {
        // Which document it is, is known now; the save stays that version's.
        unknownWriteFound(note->digest, unreadable->markPath());
        finished.outcome = Outcome::failed;
        finished.keptTextPath = text ? unreadable->textPath() : QString();
        finished.error = laterVersionsWrite();
        return finished;
    }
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
        if (unreadable)
            finished.keptTextPath = unreadable->textPath();
        return finished;
    }
    WriteJournal::removeNoteFromFile(path, note->digest);
    if (written.identity)
        FileVersions::keepSavedVersion(path, *text, *written.identity);
    // One of this app's saves whose mark could not be read: known now.
    if (unreadable || recovered) {
        forgetSaveText(note->digest);
        if (own)
            unknownWriteFound(note->digest, unreadable ? unreadable->markPath() : QString());
        if (unreadable)
            unreadable->clear();
    }
    finished.outcome = Outcome::completed;
    finished.state = written.identity;
    return finished;
}

// The names the store keeps versions of the file under (it was renamed
// since it was written, or has other names).
QStringList versionNamesOf(const QString &path)
{
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    QStringList names;
    if (identity)
        for (const FileVersions::KnownFile &known : FileVersions::knownFiles())
            if (known.file.isSameFile(*identity))
                names << known.path;
    return names;
}

// Whether the bytes, read from a file known by the names, are a text kept
// whole: a save of this app's, the file as it was opened or as another
// program left it, among the versions of those names (given back).
bool holdsWholeText(const QByteArray &found, const QStringList &names, QList<FileVersion> *versionsOfNames)
{
    QList<FileVersion> versions;
    for (const QString &name : names) {
        if (FileVersions::dateSavedByThisApp(name, FileSystem::digestOf(found)))
            return true;
        versions += FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(name));
    }
    if (versionsOfNames)
        *versionsOfNames = versions;
    for (const FileVersion &version : versions) {
        if (version.origin == FileVersion::Origin::halfWritten || version.isConflict || version.size != found.size())
            continue;
        std::variant<QByteArray, Error> whole = FileSystem::readFile(version.url.toLocalFile());
        if (const QByteArray *bytes = std::get_if<QByteArray>(&whole); bytes && *bytes == found)
            return true;
    }
    return false;
}

// A file that a save whose mark cannot be read left half written, which no
// note on the file tells of (the note is gone, or the file system keeps
// none): known by what it holds, the beginning of that save's text and,
// from there on, the text from before the save, which the file's versions
// hold (it was kept before the file was written in place). Finished from
// that save's text, which the journal still holds (no copy of it could be
// kept, or its mark is a later version's, which stays that version's to
// finish) or a recovery copy: the copy of such a save, or the copy of the
// document's typing that a run which ended kept (written soon after the
// typing, it usually holds the text that the save after it wrote).
//
// The versions looked at are those kept under the file's name and under
// the other names the store knows it by (it was renamed since). Only
// learning, with those names given, a file found half written is recorded
// as such (HalfWrittenFiles) and left as it is, for its window to finish or
// hold when it opens.
std::optional<InterruptedWrites::Finished> finishUnknownWrite(const QString &path,
                                                              std::optional<QStringList> learningWith = std::nullopt)
{
    using Outcome = InterruptedWrites::Finished::Outcome;
    struct Candidate {
        QByteArray text;
        QByteArray digest;
        QDateTime date;
        QString keptPath;
        WriteJournal::LeftMark *mark = nullptr;
        // A copy of the document's typing, not of a save.
        bool typing = false;
    };
    std::vector<WriteJournal::LeftMark> marks = WriteJournal::unreadableMarks();
    std::vector<Candidate> candidates;
    QSet<QByteArray> digests;
    for (WriteJournal::LeftMark &left : marks) {
        std::variant<QByteArray, Error> text = left.text();
        if (const QByteArray *bytes = std::get_if<QByteArray>(&text)) {
            candidates.push_back(
                Candidate{*bytes, FileSystem::digestOf(*bytes), left.mark().date, left.textPath(), &left});
            digests.insert(candidates.back().digest);
        }
    }
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    const auto ofThisFile = [&](const RecoveryStore::RecoveredText &copy) {
        if (!copy.fromEarlierRun || copy.documentPath.isEmpty())
            return false;
        if (QDir::cleanPath(copy.documentPath) == path)
            return true;
        const std::optional<FileSystem::FileIdentity> named = FileSystem::identityOf(copy.documentPath);
        return identity && named && named->isSameFile(*identity);
    };
    // The copies of such saves first: a copy of the document goes when the
    // writer opens it, theirs only once the file is finished.
    QList<RecoveryStore::RecoveredText> copies = RecoveryStore::list();
    std::stable_partition(copies.begin(), copies.end(), [](const RecoveryStore::RecoveredText &copy) {
        return copy.kind == RecoveryStore::Kind::interruptedSave;
    });
    for (const RecoveryStore::RecoveredText &copy : copies) {
        if (copy.kind != RecoveryStore::Kind::interruptedSave && !ofThisFile(copy))
            continue;
        std::variant<QByteArray, Error> text = FileSystem::readFile(copy.contentsPath);
        const QByteArray *bytes = std::get_if<QByteArray>(&text);
        if (bytes && !digests.contains(FileSystem::digestOf(*bytes))) {
            candidates.push_back(Candidate{*bytes, FileSystem::digestOf(*bytes), copy.date, copy.contentsPath, nullptr,
                                           copy.kind != RecoveryStore::Kind::interruptedSave});
            digests.insert(candidates.back().digest);
        }
    }
    if (candidates.empty() || !FileSystem::waitForWriteTurn(path))
        return std::nullopt;
    const std::optional<FileNow> now = readNow(path);
    if (!now)
        return std::nullopt;
    const std::optional<FileSystem::FileIdentity> current = now->identity;
    const QByteArray *found = &now->bytes;
    const bool onlyLearning = learningWith.has_value();
    QStringList versionNames = onlyLearning ? *learningWith : versionNamesOf(path);
    versionNames.prepend(path);
    versionNames.removeDuplicates();
    // A file that holds a text kept whole (a save of this app's, the file
    // as it was opened or as another program left it) is that text,
    // whatever save's text it begins with.
    QList<FileVersion> versions;
    if (holdsWholeText(*found, versionNames, &versions))
        return std::nullopt;
    // Found half written before: typing kept since is typing on that text
    // (it begins with all of it), not the text of the save that cut it off.
    bool knownHalfWritten = false;
    for (const QString &name : versionNames)
        knownHalfWritten = knownHalfWritten
            || FileVersions::digestsOfHalfWrittenContents(name, found->size()).contains(FileSystem::digestOf(*found));
    const Candidate *match = nullptr;
    for (const Candidate &candidate : candidates) {
        if (candidate.typing && knownHalfWritten)
            continue;
        // Some of the save's text is in the file, and not all of it.
        qsizetype written = 0;
        while (written < std::min(found->size(), candidate.text.size())
               && found->at(written) == candidate.text.at(written))
            ++written;
        if (written == 0 || *found == candidate.text)
            continue;
        for (const FileVersion &version : versions) {
            if (version.origin == FileVersion::Origin::halfWritten || version.isConflict)
                continue;
            // From where the save stopped the file holds the earlier text.
            const bool sizeFits = found->size() > written ? version.size == found->size() : version.size <= written;
            if (version.size > 0 && !sizeFits)
                continue;
            std::variant<QByteArray, Error> earlier = FileSystem::readFile(version.url.toLocalFile());
            const QByteArray *bytes = std::get_if<QByteArray>(&earlier);
            if (bytes && *bytes != *found && leftByTheWrite(*found, candidate.text, *bytes)) {
                match = &candidate;
                break;
            }
        }
        if (match)
            break;
    }
    if (!match)
        return std::nullopt;
    if (onlyLearning) {
        HalfWrittenFiles::record(path, match->date);
        return std::nullopt;
    }
    InterruptedWrites::Finished finished;
    finished.documentPath = path;
    finished.file = *current;
    finished.date = match->date;
    FileVersions::keepSavedVersion(path, *found, *current, FileVersion::Origin::halfWritten);
    if (match->mark && match->mark->reading() == WriteJournal::LeftMark::Reading::laterVersion) {
        unknownWriteFound(match->digest, match->mark->markPath());
        finished.outcome = Outcome::failed;
        finished.keptTextPath = match->keptPath;
        finished.error = laterVersionsWrite();
        return finished;
    }
    const FileSystem::DocumentWrite written = FileSystem::writeDocumentInPlace(path, match->text, current);
    if (written.error) {
        finished.outcome = Outcome::failed;
        finished.error = written.error;
        finished.keptTextPath = match->keptPath;
        return finished;
    }
    if (written.identity)
        FileVersions::keepSavedVersion(path, match->text, *written.identity);
    forgetSaveText(match->digest);
    unknownWriteFound(match->digest, match->mark ? match->mark->markPath() : QString());
    if (match->mark)
        match->mark->clear();
    finished.outcome = Outcome::completed;
    finished.state = written.identity;
    return finished;
}

// A file that still holds what a save cut off left in it, kept among its
// versions as half written when it was found, although no copy of that
// save's text is known any more (the writer opened it as a new document):
// told as half written each time it opens, so that nothing is saved over
// it until the writer chooses. A file the writer saved so since is whole.
std::optional<InterruptedWrites::Finished> stillHalfWritten(const QString &path)
{
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    if (!identity)
        return std::nullopt;
    InterruptedWrites::Finished finished;
    finished.documentPath = path;
    finished.file = *identity;
    // What a launch learned of the file, under whatever name it has now.
    const std::optional<HalfWrittenFiles::Record> learned = HalfWrittenFiles::recordFor(path);
    if (learned) {
        finished.date = learned->date;
    } else {
        const QSet<QByteArray> halfWritten = FileVersions::digestsOfHalfWrittenContents(path, identity->size);
        if (halfWritten.isEmpty())
            return std::nullopt;
        const std::optional<FileNow> now = readNow(path);
        if (!now || !halfWritten.contains(FileSystem::digestOf(now->bytes)))
            return std::nullopt;
        finished.file = now->identity;
    }
    finished.error = unfinishedError(QCoreApplication::translate(
        "InterruptedWrites", "The whole text of that save is no longer kept by the app (it was opened as a new "
                             "document, or its copy removed)."));
    return finished;
}

void keepOutcome(std::optional<InterruptedWrites::Finished> finished)
{
    if (!finished)
        return;
    // Outlives the run and whatever becomes of the save's text: the file is
    // held until it holds something else.
    if (finished->leftHalfWritten())
        HalfWrittenFiles::record(finished->documentPath, finished->date);
    else
        HalfWrittenFiles::forget(finished->file);
    keptOutcomes().append(Kept{*finished});
}

// Saves whose marks could not be read were found at this launch, or their
// texts are still offered: the documents whose versions are kept are looked
// at (under the names they have now) for one such a save left half
// written, which is recorded, so that it stays held when it opens, whatever
// becomes of the texts meanwhile.
void learnFilesOfUnknownWrites()
{
    const FoundUnknownWrites &writes = foundUnknownWrites();
    bool offered = false;
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        offered = offered || copy.kind == RecoveryStore::Kind::interruptedSave;
    if (!offered && (writes.kept - writes.known).isEmpty() && writes.notKept.isEmpty())
        return;
    for (const FileVersions::KnownFile &known : FileVersions::knownFiles()) {
        const std::optional<FileSystem::FileIdentity> named = FileSystem::identityOf(known.path);
        const std::optional<QString> name = named && named->isSameFile(known.file)
            ? std::optional<QString>(known.path)
            : FileSystem::findSameFile(QFileInfo(known.path).absolutePath(), known.file);
        if (name)
            finishUnknownWrite(QDir::cleanPath(*name), QStringList{known.path});
    }
}

// The texts of such saves that a launch before kept and offered, whose
// copies are gone since (another program removed them): told now, with the
// files those saves were found to have left half written, then forgotten.
void findWithdrawnTexts()
{
    if (RecoveryStore::unavailable())
        return;
    FoundUnknownWrites &writes = foundUnknownWrites();
    const QMap<QByteArray, QDateTime> offered = offeredSaves();
    for (auto save = offered.cbegin(); save != offered.cend(); ++save) {
        if (writes.kept.contains(save.key()) || RecoveryStore::textWithDigest(save.key()))
            continue;
        writes.withdrawn.insert(save.key());
        for (const QString &file : HalfWrittenFiles::filesOfSave(save.value()))
            if (!writes.held.contains(file))
                writes.held << file;
        forgetOfferedSave(save.key());
    }
}

void finishMarks(const std::function<bool(const WriteJournal::Mark &)> &wanted, const QString &opened = QString())
{
    for (WriteJournal::LeftMark &left : WriteJournal::leftMarks(wanted))
        keepOutcome(finish(left, opened));
}

// Whether a text that begins with the bytes is where the writer finds it:
// in the document's file, or in a recovery copy of it from a run that ended.
bool textBeginningKept(const QString &documentPath, const QByteArray &beginning)
{
    QStringList places{documentPath};
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        if (copy.fromEarlierRun && QDir::cleanPath(copy.documentPath) == QDir::cleanPath(documentPath))
            places << copy.contentsPath;
    for (const QString &place : std::as_const(places)) {
        std::variant<QByteArray, Error> contents = FileSystem::readFile(place);
        if (const QByteArray *bytes = std::get_if<QByteArray>(&contents); bytes && bytes->startsWith(beginning))
            return true;
    }
    return false;
}

// A save that writes a new file to take the document's name, whose run
// ended before the rename: the document was never changed. Its temporary
// file, when whole (the text the mark names), takes the document's name as
// the save would have given it, while the document is as the save found it;
// otherwise that text is offered as a recovery copy of the document (the
// writer finds it at this launch). A temporary file cut short holds the
// beginning of that text, which the copy of the typing kept before the
// save usually holds whole; where neither it nor the file does, what was
// written is offered all the same. Once dealt with, the temporary file and
// the mark go; a text that cannot be kept anywhere yet leaves both for the
// next launch.
std::optional<InterruptedWrites::Finished> finishReplacement(WriteJournal::LeftReplacement &left)
{
    const WriteJournal::Replacement &save = left.replacement();
    InterruptedWrites::Finished finished;
    finished.documentPath = save.documentPath;
    finished.date = save.date;
    finished.foundHalfWritten = false;
    const QByteArray temporaryName = QFile::encodeName(save.temporaryPath);
    struct stat status {};
    if (::lstat(temporaryName.constData(), &status) != 0) {
        // Gone: renamed by the save (ended before its mark went), or its
        // folder is. A folder out of reach keeps the mark a while.
        if (errno == ENOENT || save.date.daysTo(QDateTime::currentDateTime()) > FileVersions::maximumVersionAgeDays) {
            const std::optional<FileNow> now = readNow(save.documentPath);
            if (now && FileSystem::digestOf(now->bytes) == save.digest)
                FileVersions::keepSavedVersion(save.documentPath, now->bytes, now->identity);
            left.clear();
        }
        return std::nullopt;
    }
    // Another's file of that name is not the save's.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        left.clear();
        return std::nullopt;
    }
    std::variant<QByteArray, Error> contents = FileSystem::readFile(save.temporaryPath);
    const QByteArray *text = std::get_if<QByteArray>(&contents);
    if (!text)
        return std::nullopt;
    if (text->size() != save.size || FileSystem::digestOf(*text) != save.digest) {
        if (!textBeginningKept(save.documentPath, *text)
            && RecoveryStore::keepEarlierText(save.documentPath, *text, save.date))
            return std::nullopt;
        ::unlink(temporaryName.constData());
        left.clear();
        return std::nullopt;
    }
    const std::optional<FileSystem::FileIdentity> current = FileSystem::identityOf(save.documentPath);
    if (current == save.replaced) {
        const FileSystem::DocumentWrite written =
            FileSystem::finishWrite(save.temporaryPath, save.documentPath, save.replaced);
        if (!written.error && written.identity) {
            FileVersions::keepSavedVersion(save.documentPath, *text, *written.identity);
            left.clear();
            finished.file = *written.identity;
            finished.state = written.identity;
            finished.outcome = InterruptedWrites::Finished::Outcome::completed;
            return finished;
        }
    }
    // Changed since (another program), gone, or it cannot take the name.
    if (RecoveryStore::keepEarlierText(save.documentPath, *text, save.date))
        return std::nullopt;
    ::unlink(temporaryName.constData());
    left.clear();
    return std::nullopt;
}

void finishReplacements(const std::function<bool(const WriteJournal::Replacement &)> &wanted)
{
    for (WriteJournal::LeftReplacement &left : WriteJournal::leftReplacements(wanted))
        keepOutcome(finishReplacement(left));
}

// A mark that cannot be read, whose name tells the file its write was
// changing: that file, found under a name the version store knows it by
// (or renamed beside it), is held as half written (HalfWrittenFiles) under
// any name, whatever becomes of the save's text, unless it holds a text
// kept whole. The path held; none.
std::optional<QString> holdFileNamedBy(const WriteJournal::LeftMark &left)
{
    const FileSystem::FileIdentity &named = left.mark().file;
    if (named.inode == 0)
        return std::nullopt;
    QStringList names;
    std::optional<QString> path;
    for (const FileVersions::KnownFile &known : FileVersions::knownFiles()) {
        if (!known.file.isSameFile(named))
            continue;
        names << known.path;
        if (path)
            continue;
        const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(known.path);
        path = identity && identity->isSameFile(named)
            ? std::optional<QString>(known.path)
            : FileSystem::findSameFile(QFileInfo(known.path).absolutePath(), named);
    }
    if (!path)
        return std::nullopt;
    const std::optional<FileNow> now = readNow(*path);
    names.prepend(*path);
    names.removeDuplicates();
    if (!now || !now->identity.isSameFile(named) || holdsWholeText(now->bytes, names, nullptr))
        return std::nullopt;
    HalfWrittenFiles::record(*path, left.mark().date);
    return QDir::cleanPath(*path);
}

// A mark that cannot be read names no document to finish, but its text is
// the whole text of that save: it goes to the recovery copies before the
// mark may go, and the file the mark's name tells of is held. A later
// version's mark stays for that version; its text is offered once. A text
// that cannot be kept now stays in the journal, and why is told; one that
// is gone from the journal is told lost.
void keepTextsOfUnreadableMarks()
{
    FoundUnknownWrites &writes = foundUnknownWrites();
    for (WriteJournal::LeftMark &left : WriteJournal::unreadableMarks()) {
        const bool laterVersion = left.reading() == WriteJournal::LeftMark::Reading::laterVersion;
        if (laterVersion && left.textOffered())
            continue;
        std::variant<QByteArray, Error> text = left.text();
        const QByteArray *bytes = std::get_if<QByteArray>(&text);
        if (!bytes && FileSystem::itemExists(left.textPath())) {
            writes.notKept.insert(left.markPath(), std::get<Error>(text));
            continue;
        }
        // Kept for the next look when no copy can be made now.
        if (bytes) {
            if (OptionalError error = RecoveryStore::keepInterruptedSave(*bytes, left.mark().date)) {
                writes.notKept.insert(left.markPath(), *error);
                continue;
            }
            noteOfferedSave(FileSystem::digestOf(*bytes), left.mark().date);
        }
        if (!laterVersion)
            if (const std::optional<QString> held = holdFileNamedBy(left); held && !writes.held.contains(*held))
                writes.held << *held;
        writes.notKept.remove(left.markPath());
        if (bytes)
            writes.kept.insert(FileSystem::digestOf(*bytes));
        else
            writes.lost.insert(left.markPath());
        if (laterVersion)
            left.setTextOffered();
        else
            left.clear();
    }
}

} // namespace

namespace InterruptedWrites {

void unknownWriteTextTaken(const QByteArray &text)
{
    QMutexLocker lock(&turnMutex());
    forgetOfferedSave(FileSystem::digestOf(text));
}

void beginRun()
{
    QMutexLocker lock(&turnMutex());
    keptOutcomes().clear();
    foundUnknownWrites() = FoundUnknownWrites();
}

void finishAll()
{
    if (!FileVersions::keepsVersions())
        return;
    QMutexLocker lock(&turnMutex());
    WriteJournal::removeLeftovers();
    finishMarks({});
    finishReplacements({});
    keepTextsOfUnreadableMarks();
    learnFilesOfUnknownWrites();
    findWithdrawnTexts();
}

UnknownWrites unknownWrites()
{
    QMutexLocker lock(&turnMutex());
    const FoundUnknownWrites &writes = foundUnknownWrites();
    UnknownWrites found;
    // A text is told kept only while a copy holds it.
    for (const QByteArray &digest : writes.kept - writes.known) {
        if (RecoveryStore::textWithDigest(digest))
            found.textsKept = true;
        else
            found.textsWithdrawn = true;
    }
    found.textsWithdrawn = found.textsWithdrawn || !(writes.withdrawn - writes.known).isEmpty();
    found.textsLost = !writes.lost.isEmpty();
    found.found = found.textsKept || found.textsLost || found.textsWithdrawn || !writes.notKept.isEmpty();
    if (!writes.notKept.isEmpty())
        found.textsNotKept = writes.notKept.first();
    found.heldFiles = writes.held;
    return found;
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
    finishReplacements(
        [&](const WriteJournal::Replacement &save) { return QDir::cleanPath(save.documentPath) == cleanPath; });
    // A mark that cannot be read may have been this file's: its text goes
    // to the recovery copies first, where the note on the file finds it.
    keepTextsOfUnreadableMarks();
    std::optional<Finished> noted = finishNotedWrite(cleanPath);
    if (!noted)
        noted = finishUnknownWrite(cleanPath);
    keepOutcome(noted);
    std::optional<Finished> untold;
    for (Kept &kept : keptOutcomes()) {
        if (kept.told || !sameFile(kept.finished.documentPath, kept.finished.file))
            continue;
        kept.told = true;
        untold = kept.finished;
    }
    if (!untold)
        untold = stillHalfWritten(cleanPath);
    return untold;
}

void finishNotedWriteOf(const QString &path)
{
    if (!FileVersions::keepsVersions() || !WriteJournal::noteOnFile(path))
        return;
    QMutexLocker lock(&turnMutex());
    keepOutcome(finishNotedWrite(QDir::cleanPath(path)));
}

void finishWritesOfRecoveredDocument(const QString &path)
{
    if (!FileVersions::keepsVersions())
        return;
    const QString cleanPath = QDir::cleanPath(path);
    QMutexLocker lock(&turnMutex());
    std::optional<Finished> finished = finishNotedWrite(cleanPath);
    if (!finished)
        finished = finishUnknownWrite(cleanPath);
    keepOutcome(finished);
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
