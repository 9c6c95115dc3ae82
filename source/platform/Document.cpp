#include "platform/Document.h"

#include "platform/BackgroundWork.h"
#include "platform/DocumentsFolder.h"
#include "platform/FileVersions.h"
#include "platform/InterruptedWrites.h"
#include "platform/RecoveryStore.h"
#include "platform/WriteJournal.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMimeDatabase>
#include <QPointer>

namespace {

// Changes of a file come in bursts (a temporary file, a rename, a backup);
// the file is looked at once they have settled.
constexpr int fileCheckDelayMilliseconds = 250;
constexpr int defaultAutosaveMilliseconds = 20000;

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

void discardRecoveryCopy(const QString &documentPath, quint64 ticket)
{
    runInBackground(
        [documentPath, ticket] {
            RecoveryStore::discard(documentPath, ticket);
            return true;
        },
        [](bool) {});
}

Error halfWrittenFileError(const QUrl &url)
{
    return Error::posix(EBUSY,
                        QCoreApplication::translate("Document",
                                                    "“%1” was left half written by a save that was cut off, "
                                                    "and is not saved over until you choose to.")
                            .arg(url.fileName()));
}

// Why the file's place takes no save: what became of the file.
Error fileGoneError(const QUrl &url, bool replacedByFolder, bool unreachable)
{
    const QString name = url.fileName();
    if (replacedByFolder)
        return Error::posix(
            EISDIR,
            QCoreApplication::translate("Document", "The file “%1” was replaced by a folder by another program.")
                .arg(name));
    if (unreachable)
        return Error::posix(ENOENT,
                            QCoreApplication::translate("Document",
                                                        "The file “%1” can no longer be reached: its disk "
                                                        "was unmounted or removed, or its folder can no longer "
                                                        "be opened.")
                                .arg(name));
    return Error::posix(
        ENOENT, QCoreApplication::translate("Document", "The file “%1” was deleted by another program.").arg(name));
}

// A file kept beside the document, and why the document's folder refused
// it when it is elsewhere.
struct KeptBeside {
    QString path;
    OptionalError besideRefused;
};

// A side of a conflict that no version holds, in a new file beside the
// document named for where it came from ("Notes (Changed Outside).md"),
// under the first free name; in the other folder given when the document's
// own takes no new files. Where, or why it could not be written.
std::variant<KeptBeside, Error> keepBeside(const QString &documentPath, const QString &otherFolder,
                                           const QString &origin, const QByteArray &bytes)
{
    const QFileInfo document(documentPath);
    const QString extension = Paths::pathExtension(document.fileName());
    const QString stem = Paths::deletingPathExtension(document.fileName()) + QStringLiteral(" (%1)").arg(origin);
    Error failure = Error::posix(EEXIST);
    OptionalError besideRefused;
    for (const QString &folder : {document.absolutePath(), otherFolder}) {
        if (folder != document.absolutePath())
            besideRefused = failure;
        if (folder.isEmpty() || (folder != document.absolutePath() && !QDir().mkpath(folder)))
            continue;
        for (int number = 1; number <= 100; ++number) {
            const QString name = (number == 1 ? stem : stem + QLatin1Char(' ') + QString::number(number))
                + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
            const QString path = QDir(folder).filePath(name);
            if (FileSystem::itemExists(path))
                continue;
            OptionalError error = FileSystem::writeCopyOfDocument(documentPath, path, bytes);
            if (!error)
                return KeptBeside{path, besideRefused};
            failure = *error;
            // Taken meanwhile: the next name.
            if (!FileSystem::itemExists(path))
                break;
        }
        // Only a folder that refuses the file, or whose disk is full, sends
        // it to the other.
        if (failure.code != FileErrorCode::writeNoPermission && failure.code != FileErrorCode::writeVolumeReadOnly
            && failure.code != FileErrorCode::writeOutOfSpace)
            break;
    }
    return failure;
}

QString changedOutsideLabel() { return QCoreApplication::translate("Document", "Changed Outside"); }

QString unsavedChangesLabel() { return QCoreApplication::translate("Document", "Unsaved Changes"); }

} // namespace

struct Document::ReadOutcome {
    ReadResult result;
    std::optional<FileSystem::FileIdentity> identity;
    std::optional<QByteArray> digest;
    std::shared_ptr<const FileSystem::FollowedFile> followed;
    // Whether the version store lists unresolved conflict versions; none
    // while the app keeps no versions.
    std::optional<bool> unresolvedConflicts;
    // What was done to a write of the file that a run of the app left half
    // done, when the document opens.
    std::optional<InterruptedWrites::Finished> finishedWrite;
    bool readOnly = false;
    bool folderRefusesNewFiles = false;
};

namespace {

std::optional<bool> hasUnresolvedConflicts(const QUrl &url)
{
    if (!FileVersions::keepsVersions())
        return std::nullopt;
    return !FileVersions::unresolvedConflictVersionsOfItemAtURL(url).isEmpty();
}

// Writing in place is not atomic: only a file whose present contents the
// version store holds is written so.
bool keptBeforeWritingInPlace(const QString &path, FileVersion::Origin origin,
                              const std::optional<QByteArray> &readDigest)
{
    return FileVersions::keepsVersions() && FileSystem::identityOf(path)
        && !FileVersions::keepOriginalVersion(path, origin, readDigest);
}

// Whether the file, found in the current state, still holds the contents
// known: the same state, or only a new time (a touch, a program writing the
// same text back). Comparing the contents also in the same state catches an
// edit of the same length whose writer put the time back.
bool holdsKnownContents(const QString &path, const FileSystem::FileIdentity &current,
                        const FileSystem::FileIdentity &known, const std::optional<QByteArray> &knownDigest,
                        bool compareContents = false)
{
    if (current == known && (!compareContents || !knownDigest))
        return true;
    if (!knownDigest || current.size != known.size)
        return false;
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(path);
    const QByteArray *contents = std::get_if<QByteArray>(&bytes);
    return contents && FileSystem::digestOf(*contents) == *knownDigest;
}

// What is at the path as the document's file: a folder that took the
// file's name is none (the file is gone).
std::optional<FileSystem::FileIdentity> documentFileAt(const QString &path)
{
    std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    if (identity && FileSystem::isFolder(path))
        return std::nullopt;
    return identity;
}

// The file at the path followed, when it is the one in that state.
std::shared_ptr<const FileSystem::FollowedFile> follow(const QString &path,
                                                       const std::optional<FileSystem::FileIdentity> &identity)
{
    if (!identity)
        return nullptr;
    std::shared_ptr<const FileSystem::FollowedFile> followed = FileSystem::FollowedFile::open(path);
    return followed && followed->identity().isSameFile(*identity) ? followed : nullptr;
}

} // namespace

struct Document::WriteOutcome {
    // The contents could not be made into bytes: nothing was written.
    OptionalError unwritable;
    OptionalError error;
    // Why the text of a failed write is not in its recovery copy either.
    OptionalError recoveryError;
    std::optional<FileSystem::FileIdentity> identity;
    QByteArray digest;
    std::shared_ptr<const FileSystem::FollowedFile> followed;
    // Another program changed the file since the document read or wrote it:
    // nothing was written. `identity` is the state found.
    bool changedMeanwhile = false;
};

struct Document::CheckOutcome {
    QString path;
    std::optional<FileSystem::FileIdentity> current;
    // A folder took the file's name.
    bool replacedByFolder = false;
    // The file is still there, but its name no longer leads to it.
    bool unreachable = false;
    std::optional<QString> movedTo;
    // The file's time or size changed but its contents are those known.
    bool sameContents = false;
    // The file the path names now, when it is another than the one followed.
    std::shared_ptr<const FileSystem::FollowedFile> followed;
};

Document::Document(const QUrl &fileURL, QObject *parent) : QObject(parent), fileURL_(fileURL)
{
    fileCheckTimer_.setSingleShot(true);
    fileCheckTimer_.setInterval(fileCheckDelayMilliseconds);
    connect(&fileCheckTimer_, &QTimer::timeout, this, &Document::checkFile);
    autosaveTimer_.setSingleShot(true);
    autosaveTimer_.setInterval(defaultAutosaveMilliseconds);
    connect(&autosaveTimer_, &QTimer::timeout, this, [this] { autosaveWithCompletionHandler(); });
    // Not restarted by each change: typing without a pause is kept too.
    recoveryTimer_.setSingleShot(true);
    recoveryTimer_.setInterval(recoveryCopyMilliseconds);
    connect(&recoveryTimer_, &QTimer::timeout, this, &Document::writeRecoveryCopy);
    // What could not be kept while the app's data folder refused files (a
    // full disk) is kept once it takes them again, typing or not.
    connect(&AppDataProblems::shared(), &AppDataProblems::writtenAgain, this, &Document::keepWhatCouldNotBeKept);
}

void Document::keepWhatCouldNotBeKept(AppDataProblems::Kind kind)
{
    if (state_ & closed)
        return;
    if (kind == AppDataProblems::Kind::recoveryCopies && recoveryCopy() == RecoveryCopy::failed)
        writeRecoveryCopy();
    if (kind == AppDataProblems::Kind::versions && conflictWithText_ && (textNotKept_ || otherSideNotKept_))
        keepConflictSides();
}

Document::~Document() = default;

QString Document::fileType() const
{
    return QMimeDatabase().mimeTypeForFile(fileURL_.toLocalFile(), QMimeDatabase::MatchExtension).name();
}

std::optional<QDateTime> Document::fileModificationDate() const
{
    if (!knownFile_)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(knownFile_->modificationNanoseconds / 1000000);
}

void Document::updateChangeCount(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::done:
    case ChangeKind::redone:
        ++changeCount_;
        break;
    case ChangeKind::undone:
        --changeCount_;
        break;
    case ChangeKind::cleared:
        changeCount_ = 0;
        break;
    }
    updateAutosaveTimer();
    scheduleRecoveryCopy();
}

void Document::setAutosaveInterval(int milliseconds)
{
    autosaveTimer_.setInterval(milliseconds);
    updateAutosaveTimer();
}

void Document::updateAutosaveTimer()
{
    if (hasUnsavedChanges() && !(state_ & closed) && autosaveTimer_.interval() > 0) {
        if (!autosaveTimer_.isActive())
            autosaveTimer_.start();
    } else {
        autosaveTimer_.stop();
    }
}

// MARK: Operations

void Document::enqueue(Operation operation)
{
    operations_.push_back(std::move(operation));
    if (!operationRunning_)
        runNextOperation();
}

void Document::runNextOperation()
{
    if (operations_.empty()) {
        operationRunning_ = false;
        // Changes of the file seen while the document read or wrote it.
        if (fileCheckPending_) {
            fileCheckPending_ = false;
            scheduleFileCheck();
        }
        return;
    }
    operationRunning_ = true;
    Operation operation = std::move(operations_.front());
    operations_.pop_front();
    QPointer<Document> self(this);
    operation([self] {
        if (self)
            self->runNextOperation();
    });
}

void Document::openWithCompletionHandler(Completion completion)
{
    enqueue([this, completion](std::function<void()> finished) {
        performRead(fileURL_, ReadPurpose::opening, completion, finished);
    });
}

void Document::revertToContentsOfURL(const QUrl &url, Completion completion)
{
    enqueue([this, url, completion](std::function<void()> finished) {
        performRead(url, ReadPurpose::reverting, completion, finished);
    });
}

void Document::saveToURL(const QUrl &url, SaveOperation operation, Completion completion)
{
    // A save of the document's own file is a save of the document: saved
    // elsewhere or moved before its turn, the document is saved where it now
    // is, never at the place it left (which may be another program's
    // deletion, undone).
    const bool ownFile = url == fileURL_;
    enqueue([this, url, ownFile, operation, completion](std::function<void()> finished) {
        performSave(ownFile ? fileURL_ : url, operation, [completion, finished](bool success) {
            if (completion)
                completion(success);
            finished();
        });
    });
}

void Document::autosaveWithCompletionHandler(Completion completion)
{
    // Decided in turn: a conflict found meanwhile stops the save.
    enqueue([this, completion](std::function<void()> finished) {
        if (fileDeleted_ && hasUnsavedChanges())
            keepRecoveryCopy();
        // In conflict the file is the other side until the user chose.
        if (!hasUnsavedChanges() || (state_ & inConflict) || fileDeleted_) {
            QMetaObject::invokeMethod(
                this,
                [completion, finished] {
                    if (completion)
                        completion(true);
                    finished();
                },
                Qt::QueuedConnection);
            return;
        }
        performSave(fileURL_, SaveOperation::forOverwriting, [completion, finished](bool success) {
            if (completion)
                completion(success);
            finished();
        });
    });
}

void Document::closeWithCompletionHandler(Completion completion)
{
    enqueue([this, completion](std::function<void()> finished) {
        auto finish = [this, completion, finished](bool success) {
            stopFollowingFile();
            autosaveTimer_.stop();
            recoveryTimer_.stop();
            setState(closed);
            if (completion)
                completion(success);
            finished();
        };
        if (hasUnsavedChanges() && !(state_ & closed) && !fileDeleted_ && !(state_ & inConflict)) {
            performSave(fileURL_, SaveOperation::forOverwriting, finish);
            return;
        }
        // Nothing is written over the other side of a conflict: the text
        // waits for the user's choice after the next open.
        if (isInConflictWithItsText()) {
            keepConflictTextNow([finish](const KeptConflictText &) { finish(true); });
            return;
        }
        // The text of a deleted file goes nowhere but its recovery copy.
        if (fileDeleted_ && !(state_ & closed))
            keepRecoveryCopy();
        QMetaObject::invokeMethod(
            this, [finish] { finish(true); }, Qt::QueuedConnection);
    });
}

void Document::performRead(const QUrl &url, ReadPurpose purpose, Completion completion, std::function<void()> finished)
{
    // Typed since the change was seen: the typing stays, and the file's
    // text is the other side of a conflict.
    if (purpose == ReadPurpose::followingChange && hasUnsavedChanges()) {
        takeOutsideChangeAsConflict();
        QMetaObject::invokeMethod(this, finished, Qt::QueuedConnection);
        return;
    }
    const bool reverting = purpose != ReadPurpose::opening;
    if (reverting) {
        changeState(editingDisabled, true);
        disableEditing();
    }
    QPointer<Document> self(this);
    runInBackground(
        [url, purpose, reader = fileReader()] {
            ReadOutcome outcome;
            // A write of the file that a run of the app (this one's or
            // another copy's) left half done is finished before the file is
            // read.
            if (purpose != ReadPurpose::reverting)
                outcome.finishedWrite = InterruptedWrites::finishFor(url.toLocalFile());
            // Taken before reading: a change during the read then shows as a
            // change afterwards.
            outcome.identity = FileSystem::identityOf(url.toLocalFile());
            outcome.followed = follow(url.toLocalFile(), outcome.identity);
            std::variant<QByteArray, Error> bytes = FileSystem::readFile(url.toLocalFile());
            if (const Error *error = std::get_if<Error>(&bytes)) {
                outcome.result = *error;
            } else {
                outcome.digest = FileSystem::digestOf(std::get<QByteArray>(bytes));
                outcome.result = reader(url, std::get<QByteArray>(bytes));
                outcome.readOnly = !FileSystem::isWritable(url.toLocalFile());
                outcome.folderRefusesNewFiles = !FileSystem::isWritable(folderOf(url.toLocalFile()));
            }
            outcome.unresolvedConflicts = hasUnresolvedConflicts(url);
            return outcome;
        },
        [self, url, purpose, reverting, completion, finished](ReadOutcome outcome) {
            if (!self)
                return;
            if (purpose == ReadPurpose::followingChange && self->hasUnsavedChanges()) {
                // Changed while the file was read: never replaced by it.
                self->knownFile_ = outcome.identity;
                self->knownDigest_ = outcome.digest;
                self->changeState(editingDisabled, false);
                self->enableEditing();
                self->takeOutsideChangeAsConflict();
                finished();
                return;
            }
            bool success = false;
            if (const QVariant *contents = std::get_if<QVariant>(&outcome.result)) {
                Error error;
                success = self->loadFromContents(*contents, self->fileType(), &error);
                if (!success)
                    self->lastError_ = error;
            } else {
                self->lastError_ = std::get<Error>(outcome.result);
            }
            if (success) {
                const bool moved = url != self->fileURL_;
                self->fileURL_ = url;
                self->knownFile_ = outcome.identity;
                self->knownDigest_ = outcome.digest;
                self->followedFile_ = outcome.followed;
                self->fileReadOnly_ = outcome.readOnly;
                self->folderRefusesNewFiles_ = outcome.folderRefusesNewFiles;
                self->changeCount_ = 0;
                self->updateAutosaveTimer();
                // The text is the file's now: a conflict is the store's alone,
                // and no save of it failed.
                self->forgetConflictText();
                self->changeState(savingError, false);
                // A copy of unsaved text that the file's text replaced goes.
                if (self->recoveryCopyPath_)
                    self->scheduleRecoveryCopy();
                self->forgetRecoveryCopy();
                // What was read is what the next save overwrites.
                self->previousContentsKept_ = false;
                self->previousContentsChangedOutside_ = reverting;
                self->finishedInterruptedWrite_ = outcome.finishedWrite;
                self->halfWrittenFileHeld_ = outcome.finishedWrite && outcome.finishedWrite->leftHalfWritten();
                if (reverting) {
                    if (moved)
                        self->watchFile();
                } else {
                    self->setFileDeleted(false);
                    self->changeState(closed, false);
                    self->startFollowingFile();
                }
                if (outcome.unresolvedConflicts)
                    self->setConflictFromStore(*outcome.unresolvedConflicts);
                else if (reverting)
                    self->setConflictFromStore(false);
            }
            if (reverting) {
                self->changeState(editingDisabled, false);
                self->enableEditing();
                self->didRevert(success);
            }
            if (completion)
                completion(success);
            finished();
        });
}

void Document::performSave(const QUrl &url, SaveOperation operation, std::function<void(bool)> completion)
{
    currentSaveOperation_ = operation;
    SaveContents contents = saveContents(fileType());
    currentSaveOperation_.reset();
    // Where the save cannot write, its text waits in its recovery copy.
    const auto keepUnwrittenText = [this, &contents] {
        keepRecoveryContents(
            RecoveryStore::Kind::unsavable,
            [make = std::move(contents.make)] {
                Error error;
                return make(&error);
            },
            false);
    };
    const int savedChanges = changeCount_;
    const bool ownFile = url == fileURL_;
    // The file holds the other side of a conflict until the user chose.
    if (ownFile && (state_ & inConflict) && operation == SaveOperation::forOverwriting) {
        lastError_ = Error::posix(EBUSY, QCoreApplication::translate("Document",
                                                                     "“%1” was changed by another program, and is "
                                                                     "not saved over until you choose which text "
                                                                     "to keep.")
                                             .arg(url.fileName()));
        QMetaObject::invokeMethod(
            this, [completion] { completion(false); }, Qt::QueuedConnection);
        return;
    }
    if (ownFile && fileDeleted_ && operation == SaveOperation::forOverwriting) {
        // Writing the file back would undo the other program's deletion
        // behind the user's back: the text waits in its recovery copy.
        lastError_ = fileGoneError(url, fileReplacedByFolder_, fileUnreachable_);
        keepUnwrittenText();
        QMetaObject::invokeMethod(
            this, [completion] { completion(false); }, Qt::QueuedConnection);
        return;
    }
    if (ownFile && halfWrittenFileHeld_ && operation == SaveOperation::forOverwriting) {
        // What is left of the save that was cut off stays until the user
        // chose: the text waits in its recovery copy.
        lastError_ = halfWrittenFileError(url);
        keepUnwrittenText();
        changeState(savingError, true);
        QMetaObject::invokeMethod(
            this, [completion] { completion(false); }, Qt::QueuedConnection);
        return;
    }
    // The file as it was is kept before the first overwrite.
    std::optional<FileVersion::Origin> keepPrevious;
    if (ownFile && !previousContentsKept_ && operation == SaveOperation::forOverwriting)
        keepPrevious =
            previousContentsChangedOutside_ ? FileVersion::Origin::changedOutside : FileVersion::Origin::asOpened;
    // Where the contents this save replaces came from, should they have to
    // be kept before the file is written in place.
    const FileVersion::Origin replacedOrigin =
        ownFile ? keepPrevious.value_or(FileVersion::Origin::savedByThisApp) : FileVersion::Origin::changedOutside;
    // The document's own file is written only while it is the file it read
    // or wrote last: another writer's change makes the save a conflict.
    const bool replace = operation == SaveOperation::forOverwriting;
    const std::optional<FileSystem::FileIdentity> expected =
        ownFile && replace ? knownFile_ : std::optional<FileSystem::FileIdentity>();
    const std::optional<QByteArray> readDigest = ownFile ? knownDigest_ : std::nullopt;
    // Unsaved text is never written over another program's edit, also one
    // that kept the file's size and time: the file's contents are compared.
    const bool compareContents = hasUnsavedChanges();
    // Ordered with the recovery writes asked for before and after.
    const quint64 recoveryTicket = RecoveryStore::nextTicket();
    const QString documentPath = fileURL_.toLocalFile();
    QPointer<Document> self(this);
    runInBackground(
        [path = url.toLocalFile(), documentPath, make = std::move(contents.make), replace, expected, readDigest,
         compareContents, keepPrevious, replacedOrigin, recoveryTicket]() mutable {
            WriteOutcome outcome;
            // Made here, off the GUI thread: a long text takes a while.
            Error unwritable;
            const std::optional<QByteArray> made = make(&unwritable);
            make = {};
            if (!made) {
                outcome.unwritable = unwritable;
                return outcome;
            }
            const QByteArray &bytes = *made;
            // Only its time changed (the same contents): the file as it is
            // now is the one expected.
            std::optional<FileSystem::FileIdentity> compared = expected;
            if (expected) {
                InterruptedWrites::finishNotedWriteOf(path);
                const std::optional<FileSystem::FileIdentity> current = documentFileAt(path);
                if (!current || !holdsKnownContents(path, *current, *expected, readDigest, compareContents)) {
                    outcome.changedMeanwhile = true;
                    outcome.identity = current;
                    return outcome;
                }
                compared = current;
            }
            if (keepPrevious)
                FileVersions::keepOriginalVersion(path, *keepPrevious, readDigest);
            FileSystem::DocumentWrite written;
            // Journaled where the app keeps its journal: a run that ends
            // before the rename leaves its temporary file to the next
            // launch, which finishes the save or offers its text.
            const bool journaled = FileVersions::keepsVersions();
            for (int attempt = 1;; ++attempt) {
                if (replace) {
                    written = journaled ? WriteJournal::writeReplacing(path, bytes, compared)
                                        : FileSystem::writeDocument(path, bytes, compared);
                } else {
                    written.error = journaled ? WriteJournal::writeNew(path, bytes)
                                              : FileSystem::writeAtomically(path, bytes, false);
                    written.identity = FileSystem::identityOf(path);
                }
                // A file that a new one cannot replace (its folder takes no
                // new file, it has other names, an owner or group a new file
                // cannot have) is written in place, once the version store
                // holds what it replaces, and journaled: a run that ends
                // halfway leaves what the next one needs to finish the write.
                if (written.needsWritingInPlace && keptBeforeWritingInPlace(path, replacedOrigin, readDigest))
                    written = WriteJournal::writeInPlace(path, bytes, compared);
                // Only the file's time moved since it was compared (another
                // copy of the app reserved room for a write and ended before
                // its first byte): its bytes are the same, and are written
                // over. Other changes are another program's.
                if (!written.changedMeanwhile || !written.identity || !compared || attempt == 3
                    || !holdsKnownContents(path, *written.identity, *compared, readDigest, true))
                    break;
                compared = written.identity;
            }
            // Gone while it was written (its folder renamed or removed, a
            // folder in its place): as if it had gone before.
            if (written.changedMeanwhile || (written.error && expected && !documentFileAt(path))) {
                outcome.changedMeanwhile = true;
                if (written.changedMeanwhile && !FileSystem::isFolder(path))
                    outcome.identity = written.identity;
                return outcome;
            }
            outcome.error = written.error;
            if (outcome.error) {
                // Until it is saved somewhere, the text is kept here.
                outcome.recoveryError =
                    RecoveryStore::keep(documentPath, bytes, RecoveryStore::Kind::unsavable, recoveryTicket);
                return outcome;
            }
            outcome.identity = written.identity;
            outcome.followed = follow(path, outcome.identity);
            outcome.digest = FileSystem::digestOf(bytes);
            RecoveryStore::discard(documentPath, recoveryTicket);
            // A version that cannot be kept does not fail the save. A new
            // file's first contents (nothing yet) are not worth one.
            if (outcome.identity && replace)
                FileVersions::keepSavedVersion(path, bytes, *outcome.identity);
            return outcome;
        },
        [self, url, savedChanges, completion, keepPrevious, documentPath, recoveryTicket,
         made = std::move(contents.made)](WriteOutcome outcome) {
            if (!self)
                return;
            if (made)
                made();
            if (outcome.unwritable) {
                self->lastError_ = outcome.unwritable;
                // Text that cannot be written cannot be kept either.
                self->recoveryCopyFailed(*outcome.unwritable);
                self->changeState(savingError, true);
                completion(false);
                return;
            }
            if (outcome.changedMeanwhile) {
                self->fileChangedBeforeSave(outcome.identity);
                completion(false);
                return;
            }
            if (outcome.error) {
                if (RecoveryStore::keepsCopies())
                    self->recoveryCopyPath_ = documentPath;
                self->beginRecoveryCopy(recoveryTicket);
                self->finishRecoveryCopy(recoveryTicket, outcome.recoveryError);
                self->lastError_ = outcome.error;
                self->changeState(savingError, true);
                completion(false);
                return;
            }
            // Changes made while the save ran stay unsaved (and their
            // recovery copy with them). A copy asked for meanwhile that holds
            // no more than the save wrote, or that is kept under the place
            // the document left, goes (after every request made so far).
            self->changeCount_ -= savedChanges;
            self->updateAutosaveTimer();
            if (self->recoveryCopyPath_
                && (*self->recoveryCopyPath_ != url.toLocalFile() || !self->hasUnsavedChanges()))
                discardRecoveryCopy(*std::exchange(self->recoveryCopyPath_, std::nullopt), RecoveryStore::nextTicket());
            if (!self->hasUnsavedChanges())
                self->forgetRecoveryCopy();
            const bool moved = url != self->fileURL_;
            self->fileURL_ = url;
            self->knownFile_ = outcome.identity;
            self->knownDigest_ = outcome.digest;
            self->followedFile_ = outcome.followed;
            self->fileReadOnly_ = false;
            // The file written is whole.
            self->halfWrittenFileHeld_ = false;
            if (keepPrevious || moved)
                self->previousContentsKept_ = true;
            if (moved)
                self->watchFile();
            // Whatever happened to it before, the file is there now.
            self->setFileDeleted(false);
            self->changeState(savingError, false);
            // What came after the save is kept where the document is now.
            if (self->hasUnsavedChanges())
                self->scheduleRecoveryCopy();
            completion(true);
        });
}

bool Document::needsSavingElsewhere() const
{
    return !(state_ & closed) && (fileDeleted_ || ((state_ & savingError) && hasUnsavedChanges()));
}

void Document::keepRecoveryCopy()
{
    Error error;
    const std::optional<QByteArray> bytes =
        RecoveryStore::keepsCopies() ? contentsForType(fileType(), &error) : std::optional<QByteArray>(QByteArray());
    if (bytes)
        keepRecoveryCopy(*bytes);
    else
        recoveryCopyFailed(error);
}

void Document::keepRecoveryCopy(const QByteArray &bytes)
{
    keepRecoveryContents(
        RecoveryStore::Kind::unsavable, [bytes] { return std::optional<QByteArray>(bytes); }, false);
}

Document::SaveContents Document::saveContents(const QString &typeName)
{
    Error error;
    std::optional<QByteArray> bytes = contentsForType(typeName, &error);
    return {[bytes = std::move(bytes), error](Error *failure) {
                if (!bytes)
                    *failure = error;
                return bytes;
            },
            {}};
}

Document::ContentsProducer Document::recoveryContents()
{
    Error error;
    return [bytes = contentsForType(fileType(), &error)] { return bytes; };
}

void Document::scheduleRecoveryCopy()
{
    if (RecoveryStore::keepsCopies() && !(state_ & closed) && !recoveryTimer_.isActive())
        recoveryTimer_.start();
}

void Document::writeRecoveryCopy()
{
    if (!RecoveryStore::keepsCopies() || (state_ & closed))
        return;
    if (recoveryWriteRunning_) {
        recoveryWriteAgain_ = true;
        return;
    }
    if (hasUnsavedChanges() || needsSavingElsewhere()) {
        // Text in conflict cannot be saved where it belongs until the user
        // chose: its copy outlives a quit too.
        const bool unsavable = needsSavingElsewhere() || isInConflictWithItsText();
        keepRecoveryContents(unsavable ? RecoveryStore::Kind::unsavable : RecoveryStore::Kind::unsaved,
                             recoveryContents(), true);
        return;
    }
    // Undone back to the file's text: nothing to keep.
    if (const std::optional<QString> previous = std::exchange(recoveryCopyPath_, std::nullopt))
        discardRecoveryCopy(*previous, RecoveryStore::nextTicket());
    forgetRecoveryCopy();
}

void Document::keepTextForRecovery(std::function<void(OptionalError)> completion)
{
    keepRecoveryContents(RecoveryStore::Kind::unsavable, recoveryContents(), false, std::move(completion));
}

Document::RecoveryCopy Document::recoveryCopy() const
{
    if (!recoveryCopyWanted_)
        return RecoveryCopy::none;
    if (recoveryFinished_ < recoveryRequested_)
        return RecoveryCopy::writing;
    return recoveryCopyError_ ? RecoveryCopy::failed : RecoveryCopy::kept;
}

void Document::beginRecoveryCopy(quint64 ticket)
{
    const RecoveryCopy before = recoveryCopy();
    recoveryRequested_ = std::max(recoveryRequested_, ticket);
    recoveryCopyWanted_ = true;
    if (recoveryCopy() != before)
        emit recoveryCopyChanged();
}

void Document::finishRecoveryCopy(quint64 ticket, const OptionalError &error)
{
    // A newer copy's outcome came first: this one's text is older.
    if (ticket < recoveryFinished_ || !recoveryCopyWanted_)
        return;
    const RecoveryCopy before = recoveryCopy();
    const OptionalError errorBefore = recoveryCopyError_;
    recoveryFinished_ = ticket;
    recoveryCopyError_ = error;
    if (recoveryCopy() != before || recoveryCopyError_ != errorBefore)
        emit recoveryCopyChanged();
}

void Document::recoveryCopyFailed(const Error &error)
{
    const quint64 ticket = RecoveryStore::nextTicket();
    beginRecoveryCopy(ticket);
    finishRecoveryCopy(ticket, error);
}

void Document::forgetRecoveryCopy()
{
    if (!recoveryCopyWanted_)
        return;
    recoveryCopyWanted_ = false;
    recoveryFinished_ = recoveryRequested_;
    recoveryCopyError_.reset();
    emit recoveryCopyChanged();
}

void Document::keepRecoveryContents(RecoveryStore::Kind kind, ContentsProducer contents, bool oneAtATime,
                                    std::function<void(OptionalError)> completion)
{
    const quint64 ticket = RecoveryStore::nextTicket();
    beginRecoveryCopy(ticket);
    if (OptionalError unavailable = RecoveryStore::unavailable()) {
        finishRecoveryCopy(ticket, unavailable);
        if (completion)
            QMetaObject::invokeMethod(
                this, [completion, unavailable] { completion(unavailable); }, Qt::QueuedConnection);
        return;
    }
    const QString path = fileURL_.toLocalFile();
    // A copy kept under an earlier name (the file moved) goes.
    std::optional<QString> previous = std::exchange(recoveryCopyPath_, path);
    if (previous == path)
        previous.reset();
    if (oneAtATime)
        recoveryWriteRunning_ = true;
    QPointer<Document> self(this);
    runInBackground(
        [path, previous, kind, contents = std::move(contents), ticket]() mutable -> OptionalError {
            if (previous)
                RecoveryStore::discard(*previous, ticket);
            // The text becomes bytes here, off the GUI thread, and is let go
            // before the write: meanwhile a keystroke copies nothing.
            const std::optional<QByteArray> bytes = contents ? contents() : std::nullopt;
            contents = {};
            if (!bytes)
                return Error::posix(EILSEQ,
                                    QCoreApplication::translate("Document", "The text cannot be written as a file."));
            return RecoveryStore::keep(path, *bytes, kind, ticket);
        },
        [self, oneAtATime, ticket, completion](OptionalError error) {
            if (self) {
                self->finishRecoveryCopy(ticket, error);
                if (oneAtATime) {
                    self->recoveryWriteRunning_ = false;
                    if (std::exchange(self->recoveryWriteAgain_, false))
                        self->writeRecoveryCopy();
                }
            }
            if (completion)
                completion(error);
        });
}

void Document::setFileDeleted(bool deleted)
{
    if (fileDeleted_ == deleted)
        return;
    fileDeleted_ = deleted;
    emit fileDeletedChanged(deleted);
}

void Document::performFileAccess(FileAccess access, std::function<OptionalError()> work,
                                 std::function<void(OptionalError)> completion)
{
    enqueue([this, access, work, completion](std::function<void()> finished) {
        QPointer<Document> self(this);
        struct Outcome {
            OptionalError error;
            std::optional<FileSystem::FileIdentity> identity;
            std::optional<QByteArray> digest;
        };
        runInBackground(
            [work, access, path = fileURL_.toLocalFile()] {
                Outcome outcome;
                outcome.error = work();
                // Only what it wrote itself: a change by another program
                // meanwhile must still be seen. What the file holds now is
                // what a touch of it later is compared with.
                if (access == FileAccess::writing) {
                    outcome.identity = FileSystem::identityOf(path);
                    std::variant<QByteArray, Error> bytes = FileSystem::readFile(path);
                    if (const QByteArray *contents = std::get_if<QByteArray>(&bytes))
                        outcome.digest = FileSystem::digestOf(*contents);
                }
                return outcome;
            },
            [self, completion, finished](Outcome outcome) {
                if (self && outcome.identity) {
                    self->knownFile_ = outcome.identity;
                    self->knownDigest_ = outcome.digest;
                    self->watchFile();
                }
                if (completion)
                    completion(outcome.error);
                finished();
            });
    });
}

void Document::followMoveToURL(const QUrl &url)
{
    enqueue([this, url](std::function<void()> finished) {
        if (url != fileURL_)
            presentedItemDidMoveToURL(url);
        QMetaObject::invokeMethod(this, finished, Qt::QueuedConnection);
    });
}

void Document::refreshConflictState(Completion completion)
{
    enqueue([this, completion](std::function<void()> finished) {
        QPointer<Document> self(this);
        runInBackground([url = fileURL_] { return hasUnresolvedConflicts(url); },
                        [self, completion, finished](std::optional<bool> unresolved) {
                            if (self)
                                self->setConflictFromStore(unresolved.value_or(false));
                            if (completion)
                                completion(true);
                            finished();
                        });
    });
}

void Document::resolveConflictWithVersion(const std::optional<FileVersion> &version,
                                          std::function<void(ConflictResolution)> completion)
{
    const auto deliver = [this, completion](ConflictResolution resolution) {
        if (completion)
            QMetaObject::invokeMethod(
                this, [completion, resolution] { completion(resolution); }, Qt::QueuedConnection);
    };
    if (!(state_ & inConflict)) {
        deliver({});
        return;
    }
    // This side of the conflict is the text as it is now, typing that came
    // after its version was kept included.
    std::optional<QByteArray> text;
    if (conflictWithText_) {
        Error error;
        text = textToKeep(&error);
        if (!text) {
            ConflictResolution failed;
            failed.error = error;
            deliver(failed);
            return;
        }
    }
    if (version && version->isInMemory()) {
        resolveWithText(completion);
        return;
    }
    // Whether the version chosen is the one the store keeps of this text.
    auto isThisText = std::make_shared<bool>(false);
    QPointer<Document> self(this);
    performFileAccess(
        FileAccess::reading,
        [version, isThisText, kept = conflictWithText_ ? keptTextDigest_ : std::nullopt]() -> OptionalError {
            if (kept && version && version->isConflict && version->origin == FileVersion::Origin::unsavedChanges) {
                std::variant<QByteArray, Error> bytes = FileSystem::readFile(version->url.toLocalFile());
                const QByteArray *contents = std::get_if<QByteArray>(&bytes);
                *isThisText = contents && FileSystem::digestOf(*contents) == *kept;
            }
            return std::nullopt;
        },
        [self, version, text, isThisText, completion](OptionalError) {
            if (!self)
                return;
            if (*isThisText)
                self->resolveWithText(completion);
            else
                self->resolveWithFileSide(version, text, completion);
        });
}

void Document::resolveWithText(std::function<void(ConflictResolution)> completion)
{
    auto resolution = std::make_shared<ConflictResolution>();
    QPointer<Document> self(this);
    performFileAccess(
        FileAccess::reading,
        [path = fileURL_.toLocalFile(), url = fileURL_, otherSideKept = !otherSideNotKept_, seen = knownDigest_,
         otherFolder = otherFolderForKeptTexts(), resolution]() -> OptionalError {
            // The other program's text, which no version holds, is kept
            // beside the file before the file is written over. Changed
            // again since it was seen, it is not: the save meets the change,
            // a conflict anew.
            if (!otherSideKept && documentFileAt(path)) {
                std::variant<QByteArray, Error> bytes = FileSystem::readFile(path);
                if (const Error *error = std::get_if<Error>(&bytes))
                    return *error;
                const QByteArray &other = std::get<QByteArray>(bytes);
                if (!seen || FileSystem::digestOf(other) == *seen) {
                    std::variant<KeptBeside, Error> beside =
                        keepBeside(path, otherFolder, changedOutsideLabel(), other);
                    if (const Error *error = std::get_if<Error>(&beside))
                        return *error;
                    resolution->keptBeside = std::get<KeptBeside>(beside).path;
                    resolution->besideRefused = std::get<KeptBeside>(beside).besideRefused;
                }
            }
            for (const FileVersion &conflict : FileVersions::unresolvedConflictVersionsOfItemAtURL(url))
                if (OptionalError error = FileVersions::setResolved(conflict, true))
                    return error;
            return std::nullopt;
        },
        [self, resolution, completion](OptionalError error) {
            if (!self)
                return;
            resolution->error = error;
            if (error) {
                if (completion)
                    completion(*resolution);
                return;
            }
            self->forgetConflictText();
            self->setConflictFromStore(false);
            // A save that fails now is told as any failed save; one that
            // meets another change of the file is a conflict anew.
            self->saveToURL(self->fileURL_, SaveOperation::forOverwriting, [self, resolution, completion](bool saved) {
                if (!saved && self && (self->documentState() & savingError))
                    resolution->notSaved = self->lastError();
                if (completion)
                    completion(*resolution);
            });
        });
}

void Document::resolveWithFileSide(const std::optional<FileVersion> &version, const std::optional<QByteArray> &text,
                                   std::function<void(ConflictResolution)> completion)
{
    auto replaced = std::make_shared<bool>(false);
    auto resolution = std::make_shared<ConflictResolution>();
    const bool textKept = text && !textNotKept_ && keptTextDigest_ == FileSystem::digestOf(*text);
    QPointer<Document> self(this);
    performFileAccess(
        FileAccess::writing,
        [url = fileURL_, version, text, textKept, replacing = keptTextDigest_, replaced, resolution,
         expected = knownFile_, otherFolder = otherFolderForKeptTexts()]() -> OptionalError {
            // The text here is the side not chosen: kept among the versions
            // (with the other conflict versions, below), else beside the
            // file.
            if (text && !textKept) {
                const OptionalError notKept = FileVersions::keepsVersions()
                    ? FileVersions::keepConflictVersion(url.toLocalFile(), *text, replacing)
                    : OptionalError(FileVersions::notKeptError());
                if (notKept) {
                    std::variant<KeptBeside, Error> beside =
                        keepBeside(url.toLocalFile(), otherFolder, unsavedChangesLabel(), *text);
                    if (const Error *error = std::get_if<Error>(&beside))
                        return *error;
                    resolution->keptBeside = std::get<KeptBeside>(beside).path;
                    resolution->besideRefused = std::get<KeptBeside>(beside).besideRefused;
                } else {
                    resolution->textKeptAsVersion = true;
                }
            } else if (text) {
                resolution->textKeptAsVersion = true;
            }
            // Each step only once the one before succeeded: a version that
            // cannot take the file's place leaves every version kept. Nor
            // does a file changed again since the user saw it.
            if (version && !version->isCurrent()) {
                if (OptionalError error = FileVersions::replaceItemAtURL(*version, url, expected))
                    return error;
                *replaced = true;
            }
            // The conflict versions become the history's; the one now in
            // the file is kept as the file's newest version already.
            for (const FileVersion &conflict : FileVersions::unresolvedConflictVersionsOfItemAtURL(url)) {
                OptionalError error = *replaced && conflict.identifier == version->identifier
                    ? FileVersions::removeVersion(conflict)
                    : FileVersions::setResolved(conflict, true);
                if (error)
                    return error;
            }
            return std::nullopt;
        },
        [self, replaced, resolution, completion, withText = text.has_value()](OptionalError error) {
            resolution->error = error;
            if (self && !error) {
                // The text here is the side the user did not keep, or is the
                // file now: the file's text is shown.
                self->forgetConflictText();
                if (*replaced || withText)
                    self->revertToContentsOfURL(self->fileURL_);
                else
                    self->refreshConflictState();
            }
            if (completion)
                completion(*resolution);
        });
}

void Document::setConflictFromStore(bool unresolved) { changeState(inConflict, unresolved); }

void Document::keepConflictSides()
{
    Error error;
    const std::optional<QByteArray> unsaved = textToKeep(&error);
    const OptionalError unwritable = unsaved ? std::nullopt : OptionalError(error);
    struct Kept {
        OptionalError otherSideNotKept;
        OptionalError textNotKept;
        std::optional<QByteArray> textDigest;
        // The file's side as it was read.
        std::optional<FileSystem::FileIdentity> file;
        std::optional<QByteArray> fileDigest;
    };
    enqueue([this, unsaved, unwritable](std::function<void()> finished) {
        QPointer<Document> self(this);
        runInBackground(
            [path = fileURL_.toLocalFile(), unsaved, unwritable, replacing = keptTextDigest_,
             ticket = RecoveryStore::nextTicket()] {
                Kept kept;
                const bool keeps = FileVersions::keepsVersions();
                // The file's side first: it may change again at any time.
                kept.file = FileSystem::identityOf(path);
                std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
                if (const Error *error = std::get_if<Error>(&contents)) {
                    kept.otherSideNotKept = *error;
                } else if (kept.file) {
                    const QByteArray &bytes = std::get<QByteArray>(contents);
                    kept.fileDigest = FileSystem::digestOf(bytes);
                    kept.otherSideNotKept = keeps
                        ? FileVersions::keepSavedVersion(path, bytes, *kept.file, FileVersion::Origin::changedOutside)
                        : OptionalError(FileVersions::notKeptError());
                }
                if (!unsaved) {
                    kept.textNotKept = unwritable;
                    return kept;
                }
                kept.textNotKept = keeps ? FileVersions::keepConflictVersion(path, *unsaved, replacing)
                                         : OptionalError(FileVersions::notKeptError());
                if (!kept.textNotKept)
                    kept.textDigest = FileSystem::digestOf(*unsaved);
                // The unsaved side is kept somewhere, whatever happens to the
                // document meanwhile.
                else
                    RecoveryStore::keep(path, *unsaved, RecoveryStore::Kind::unsavable, ticket);
                return kept;
            },
            [self, finished](Kept kept) {
                if (self) {
                    self->otherSideNotKept_ = kept.otherSideNotKept;
                    self->textNotKept_ = kept.textNotKept;
                    if (kept.textDigest)
                        self->keptTextDigest_ = kept.textDigest;
                    // The file's text, as the other side, is what a save of
                    // the text chosen over it expects to find.
                    if (kept.file && kept.file == self->knownFile_)
                        self->knownDigest_ = kept.fileDigest;
                }
                finished();
            });
    });
}

void Document::forgetConflictText()
{
    conflictWithText_ = false;
    otherSideNotKept_.reset();
    textNotKept_.reset();
    keptTextDigest_.reset();
    keptBesideDigest_.reset();
    keptBesidePath_.clear();
    keptBesideRefused_.reset();
}

QString Document::folderForKeptTexts() const
{
    return folderRefusesNewFiles_ ? otherFolderForKeptTexts() : folderOf(fileURL_.toLocalFile());
}

QString Document::otherFolderForKeptTexts() const
{
    // The user's documents folder, else the home folder.
    const std::optional<QString> documents = DocumentsFolder::path();
    return documents && *documents != folderOf(fileURL_.toLocalFile()) ? *documents : QDir::homePath();
}

std::optional<QByteArray> Document::textToKeep(Error *error)
{
    const ContentsProducer contents = recoveryContents();
    std::optional<QByteArray> bytes = contents ? contents() : std::nullopt;
    if (!bytes)
        *error = Error::posix(EILSEQ, QCoreApplication::translate("Document", "The text cannot be written as a file."));
    return bytes;
}

void Document::keepConflictText(std::function<void(KeptConflictText)> completion)
{
    enqueue([this, completion](std::function<void()> finished) {
        keepConflictTextNow([completion, finished](const KeptConflictText &kept) {
            if (completion)
                completion(kept);
            finished();
        });
    });
}

void Document::keepConflictTextNow(std::function<void(KeptConflictText)> completion)
{
    const auto deliver = [this, completion](KeptConflictText kept) {
        QMetaObject::invokeMethod(
            this, [completion, kept] { completion(kept); }, Qt::QueuedConnection);
    };
    // Opened in conflict: both sides are the store's.
    if (!isInConflictWithItsText()) {
        deliver({KeptConflictText::Place::versions, QString(), std::nullopt});
        return;
    }
    Error error;
    const std::optional<QByteArray> text = textToKeep(&error);
    if (!text) {
        deliver({KeptConflictText::Place::nowhere, QString(), error});
        return;
    }
    const QByteArray digest = FileSystem::digestOf(*text);
    if (!textNotKept_ && keptTextDigest_ == digest) {
        deliver({KeptConflictText::Place::versions, QString(), std::nullopt});
        return;
    }
    const QString path = fileURL_.toLocalFile();
    // Kept beside the file already (a Cancel, then the close): written
    // there once, while that file is there.
    const QString besidePath = keptBesideDigest_ == digest ? keptBesidePath_ : QString();
    const OptionalError besideRefused = keptBesideRefused_;
    auto stillBeside = std::make_shared<bool>(false);
    QPointer<Document> self(this);
    runInBackground(
        [path, text = *text, replacing = keptTextDigest_, besidePath, stillBeside]() -> OptionalError {
            if (!besidePath.isEmpty() && FileSystem::itemExists(besidePath)) {
                *stillBeside = true;
                return std::nullopt;
            }
            if (!FileVersions::keepsVersions())
                return FileVersions::notKeptError();
            return FileVersions::keepConflictVersion(path, text, replacing);
        },
        [self, path, text = *text, digest, besidePath, besideRefused, stillBeside,
         otherFolder = otherFolderForKeptTexts(), completion](OptionalError notKept) {
            if (*stillBeside) {
                completion({KeptConflictText::Place::besideTheFile, besidePath, std::nullopt, besideRefused});
                return;
            }
            if (!self) {
                completion({KeptConflictText::Place::nowhere, QString(), notKept});
                return;
            }
            self->textNotKept_ = notKept;
            if (!notKept) {
                self->keptTextDigest_ = digest;
                completion({KeptConflictText::Place::versions, QString(), std::nullopt});
                return;
            }
            // Else a copy offered at the next launch, else a file beside
            // the document.
            self->keepRecoveryContents(
                RecoveryStore::Kind::unsavable, [text] { return std::optional<QByteArray>(text); }, false,
                [self, path, text, digest, otherFolder, completion](OptionalError copyError) {
                    if (!copyError) {
                        completion({KeptConflictText::Place::recoveryCopy, QString(), std::nullopt});
                        return;
                    }
                    runInBackground(
                        [path, otherFolder, text] {
                            return keepBeside(path, otherFolder, unsavedChangesLabel(), text);
                        },
                        [self, digest, completion](std::variant<KeptBeside, Error> beside) {
                            if (const KeptBeside *copy = std::get_if<KeptBeside>(&beside)) {
                                if (self) {
                                    self->keptBesideDigest_ = digest;
                                    self->keptBesidePath_ = copy->path;
                                    self->keptBesideRefused_ = copy->besideRefused;
                                }
                                completion({KeptConflictText::Place::besideTheFile, copy->path, std::nullopt,
                                            copy->besideRefused});
                            } else {
                                completion({KeptConflictText::Place::nowhere, QString(), std::get<Error>(beside)});
                            }
                        });
                });
        });
}

void Document::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    emit documentStateChanged();
}

// MARK: Following the file

Document::FileReader Document::fileReader() const
{
    return [](const QUrl &, const QByteArray &bytes) -> ReadResult { return QVariant(bytes); };
}

void Document::startFollowingFile()
{
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &Document::scheduleFileCheck);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Document::scheduleFileCheck);
    }
    watchFile();
}

void Document::stopFollowingFile()
{
    delete watcher_;
    watcher_ = nullptr;
    followedFile_.reset();
    fileCheckTimer_.stop();
    fileCheckPending_ = false;
}

void Document::watchFile()
{
    if (!watcher_)
        return;
    const QString path = fileURL_.toLocalFile();
    const QStringList wanted = {path, folderOf(path)};
    QStringList stale;
    for (const QString &watched : watcher_->files() + watcher_->directories())
        if (!wanted.contains(watched))
            stale << watched;
    if (!stale.isEmpty())
        watcher_->removePaths(stale);
    // A file replaced by a rename drops out of the watcher; it is added
    // again here. Paths that do not exist are left out silently.
    QStringList missing;
    for (const QString &path : wanted)
        if (!watcher_->files().contains(path) && !watcher_->directories().contains(path))
            missing << path;
    if (!missing.isEmpty())
        watcher_->addPaths(missing);
}

void Document::scheduleFileCheck()
{
    if (!(state_ & closed))
        fileCheckTimer_.start();
}

void Document::checkFile()
{
    if (state_ & closed)
        return;
    if (operationRunning_ || fileCheckRunning_) {
        fileCheckPending_ = true;
        return;
    }
    fileCheckRunning_ = true;
    QPointer<Document> self(this);
    runInBackground(
        [path = fileURL_.toLocalFile(), known = knownFile_, knownDigest = knownDigest_, followed = followedFile_] {
            CheckOutcome outcome;
            outcome.path = path;
            // Another copy of the app that ended in the middle of writing the
            // file left a note on it: the file is finished first, and what
            // is seen then is that copy's whole text.
            InterruptedWrites::finishNotedWriteOf(path);
            outcome.current = documentFileAt(path);
            outcome.replacedByFolder = !outcome.current && FileSystem::isFolder(path);
            if (!outcome.current && known) {
                // Moved by another program: wherever it went on its file
                // system, or at least within its folder. Moved to the trash,
                // it was thrown away.
                if (followed && followed->identity().isSameFile(*known))
                    outcome.movedTo = followed->currentPath();
                if (!outcome.movedTo)
                    outcome.movedTo = FileSystem::findSameFile(folderOf(path), *known);
                if (outcome.movedTo && (FileSystem::isInTrash(*outcome.movedTo) || *outcome.movedTo == path))
                    outcome.movedTo.reset();
                outcome.unreachable = !outcome.movedTo && !outcome.replacedByFolder && followed
                    && followed->identity().isSameFile(*known) && followed->isOutOfReach();
            }
            // Only the contents tell a change: a new time alone (touch, a
            // program writing the same text back) is none.
            if (outcome.current && known && *outcome.current != *known)
                outcome.sameContents = holdsKnownContents(path, *outcome.current, *known, knownDigest);
            if (outcome.current && (!followed || !followed->identity().isSameFile(*outcome.current)))
                outcome.followed = follow(path, outcome.current);
            return outcome;
        },
        [self](CheckOutcome outcome) {
            if (!self)
                return;
            self->fileCheckRunning_ = false;
            self->applyFileCheck(outcome);
        });
}

void Document::applyFileCheck(const CheckOutcome &outcome)
{
    if (state_ & closed)
        return;
    // The document read or wrote the file meanwhile: look again afterwards.
    if (operationRunning_ || outcome.path != fileURL_.toLocalFile()) {
        fileCheckPending_ = true;
        if (!operationRunning_)
            scheduleFileCheck();
        return;
    }
    if (fileCheckPending_) {
        fileCheckPending_ = false;
        scheduleFileCheck();
    }
    if (outcome.current) {
        watchFile();
        const bool changed = knownFile_ && *outcome.current != *knownFile_ && !outcome.sameContents;
        knownFile_ = outcome.current;
        if (outcome.followed)
            followedFile_ = outcome.followed;
        // A file back in its place (restored, or written by another
        // program): the document follows it again.
        const bool returned = fileDeleted_;
        setFileDeleted(false);
        if (changed || returned)
            presentedItemDidChange();
    } else if (outcome.movedTo) {
        presentedItemDidMoveToURL(QUrl::fromLocalFile(*outcome.movedTo));
    } else if (!fileDeleted_) {
        // Not held open: its space goes back to the disk.
        followedFile_.reset();
        fileReplacedByFolder_ = outcome.replacedByFolder;
        fileUnreachable_ = outcome.unreachable;
        setFileDeleted(true);
        accommodatePresentedItemDeletionWithCompletionHandler([](OptionalError) {});
    } else if (fileReplacedByFolder_ != outcome.replacedByFolder) {
        // What was found first stands otherwise: the file is no longer held
        // to tell.
        fileReplacedByFolder_ = outcome.replacedByFolder;
        fileUnreachable_ = fileUnreachable_ && !outcome.replacedByFolder;
        emit fileDeletedChanged(true);
    }
    // A save found the file gone: found again (moved, or back), it is saved
    // where it is now, as any other save; not over a change of another
    // program's, which is a conflict.
    if (std::exchange(saveWhenFileFound_, false) && !fileDeleted_ && hasUnsavedChanges() && !(state_ & inConflict))
        saveToURL(fileURL_, SaveOperation::forOverwriting);
}

void Document::presentedItemDidMoveToURL(const QUrl &newURL)
{
    if (FileVersions::keepsVersions() && newURL != fileURL_)
        runInBackground([from = fileURL_.toLocalFile(),
                         to = newURL.toLocalFile()] { return FileVersions::moveVersionsOfItem(from, to); },
                        [](OptionalError) {});
    fileURL_ = newURL;
    watchFile();
}

void Document::presentedItemDidChange()
{
    if (hasUnsavedChanges()) {
        takeOutsideChangeAsConflict();
        return;
    }
    // In turn: typing that comes first makes it a conflict instead.
    enqueue(
        [this](std::function<void()> finished) { performRead(fileURL_, ReadPurpose::followingChange, {}, finished); });
}

void Document::takeOutsideChangeAsConflict()
{
    // Both sides are kept before anyone learns of the conflict, as far as
    // the store can keep them; a conflict it cannot keep is one all the
    // same.
    conflictWithText_ = true;
    keepConflictSides();
    changeState(inConflict, true);
}

void Document::fileChangedBeforeSave(const std::optional<FileSystem::FileIdentity> &found)
{
    if (!found) {
        // Gone (deleted, or moved): the text is kept until it is saved, and
        // the file is looked for once the document's work is done.
        keepRecoveryCopy();
        fileCheckPending_ = true;
        saveWhenFileFound_ = true;
        return;
    }
    // As if the change had been seen before the save.
    knownFile_ = found;
    watchFile();
    presentedItemDidChange();
}

void Document::didRevert(bool) {}

void Document::accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(OptionalError)> completion)
{
    // The text stays open: it exists nowhere else now.
    keepRecoveryCopy();
    if (completion)
        QMetaObject::invokeMethod(
            this, [completion] { completion(std::nullopt); }, Qt::QueuedConnection);
}

void Document::disableEditing() {}

void Document::enableEditing() {}
