#pragma once

#include "platform/AppDataProblems.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/InterruptedWrites.h"
#include "platform/RecoveryStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QFileSystemWatcher;

// A document backed by one file: the app's document object.
//
// Opening, saving and reverting read and write the file on the shared thread
// pool, one operation at a time per document in the order they were asked
// for, and call their completion on the GUI thread. Saves are atomic: the
// file holds its old or its new content at every moment, and a save that
// fails (a full disk) leaves it as it was; the new file keeps the old one's
// owner, group and permissions. A file that a new one cannot replace
// without losing something (its folder takes no new file, it has other
// names, its owner or group cannot be kept) is written in place instead,
// once the version store holds its contents (it cannot be saved otherwise),
// and journaled (WriteJournal): a write that a run of the app left half done
// is finished before the next open of the file reads it. A save never writes
// over a file that changed since the document last read or wrote it: it is
// compared just before the write (other runs of the app saving the same file
// wait their turn), its contents too while there is unsaved text (an edit
// that kept the file's size and time), and a change found there is taken as
// a change by another program. Nor does it write over a file that a save
// cut off left half written, until the user chose to. While the document
// is open it follows
// its file: a rename or a move to another folder of its file system
// updates fileURL (moved to the trash, it counts as deleted), a change by
// another program reloads the document, or marks it in conflict when it has
// unsaved changes (also when they come while the file is read). A change of
// the file's time alone (its contents the same) is no change. A deletion by
// another program keeps the document open with its text, which then must be
// saved elsewhere.
//
// While the app keeps versions (FileVersions), the file as it was when
// opened is kept before the first save overwrites it, every save keeps a
// copy of what it wrote, and a conflict keeps both sides: the file's new
// contents and the document's unsaved text as a conflict version. A
// conflict is a conflict whether or not the store can keep them: from then
// until the user chose, the document writes nothing to its file on its own
// (autosave, close), so neither side is lost, and the side not chosen that
// no version holds is kept in a file beside the document. A document whose
// file has unresolved conflict versions opens in conflict.
//
// Text that cannot be saved where it belongs (a failed save, a deleted
// file) is kept in the recovery store (RecoveryStore) until it is saved
// somewhere. So are unsaved changes, a moment after each change (at most
// recoveryCopyMilliseconds later), until the next save: a process that is
// killed loses no typing. Whether the copy reached the disk is known
// (recoveryCopy): a full disk or a folder that refuses writes keeps no copy,
// and nothing may claim one then.
//
// Subclasses turn file contents into their model (loadFromContents) and
// their model into bytes (contentsForType).
class Document : public QObject {
    Q_OBJECT

public:
    enum StateFlag {
        normal = 0,
        closed = 1 << 0,
        inConflict = 1 << 1,
        savingError = 1 << 2,
        editingDisabled = 1 << 3,
        progressAvailable = 1 << 4,
    };
    Q_DECLARE_FLAGS(State, StateFlag)

    enum class SaveOperation { forCreating, forOverwriting };
    enum class ChangeKind { done, undone, redone, cleared };

    using Completion = std::function<void(bool success)>;
    // What a read gives: the contents for loadFromContents, or the failure.
    using ReadResult = std::variant<QVariant, Error>;
    // Turns a file's bytes into contents on a pool thread; it must not touch
    // any document.
    using FileReader = std::function<ReadResult(const QUrl &url, const QByteArray &bytes)>;

    explicit Document(const QUrl &fileURL, QObject *parent = nullptr);
    ~Document() override;

    QUrl fileURL() const { return fileURL_; }
    // The content type name handed to contentsForType.
    QString fileType() const;
    State documentState() const { return state_; }
    // The modification date of the file as last read or written.
    std::optional<QDateTime> fileModificationDate() const;
    // Which file the document last read or wrote, and in which state.
    std::optional<FileSystem::FileIdentity> fileIdentity() const { return knownFile_; }
    // The error of the last failed read or save.
    OptionalError lastError() const { return lastError_; }
    // What the last read of the file (the open, or the reload of a change
    // by another program) did to a write of it in place that a run of the
    // app, or another copy of it, left half done (InterruptedWrites); none
    // when there was none.
    const std::optional<InterruptedWrites::Finished> &finishedInterruptedWrite() const
    {
        return finishedInterruptedWrite_;
    }
    // That write left the file half written and nothing settled it: the
    // document does not write over the file until the user chose to (a save
    // of it fails meanwhile, keeping the text in its recovery copy). Another
    // read of the file (it changed outside, or is reverted) or a save
    // elsewhere ends the wait.
    bool holdsHalfWrittenFile() const { return halfWrittenFileHeld_; }
    void allowWritingOverHalfWrittenFile() { halfWrittenFileHeld_ = false; }

    bool hasUnsavedChanges() const { return changeCount_ != 0; }
    void updateChangeCount(ChangeKind kind);

    // Reads the file and opens the document.
    void openWithCompletionHandler(Completion completion = {});
    // Writes the contents to the URL. Creating never replaces an existing
    // item; overwriting creates the file when it is missing.
    void saveToURL(const QUrl &url, SaveOperation operation, Completion completion = {});
    // Saves unsaved changes, stops following the file and closes. The
    // completion tells whether the save (when there was one) succeeded.
    void closeWithCompletionHandler(Completion completion = {});
    // Reads the file at the URL again, replacing the contents and clearing
    // the changes; editing is disabled while it runs.
    virtual void revertToContentsOfURL(const QUrl &url, Completion completion = {});
    // Saves when there are unsaved changes; runs when the autosave timer
    // fires after a change.
    virtual void autosaveWithCompletionHandler(Completion completion = {});
    // Milliseconds from the first unsaved change to the autosave; 0 turns
    // autosaving off.
    void setAutosaveInterval(int milliseconds);
    // From a change to its recovery copy, at the latest; the copy is
    // written on the pool, one write at a time.
    static constexpr int recoveryCopyMilliseconds = 500;

    // Reads or changes the file in the document's turn (after the reads and
    // writes asked for before, and before those asked for after): the work
    // runs on a pool thread, and a change it writes is not taken for a
    // change by another program. The completion gets the work's error.
    enum class FileAccess { reading, writing };
    void performFileAccess(FileAccess access, std::function<OptionalError()> work,
                           std::function<void(OptionalError)> completion);
    // The app itself moved or renamed the file: the document follows it
    // there in its turn (as when another program moved it), writing nothing.
    void followMoveToURL(const QUrl &url);
    // Asks the version store again whether the file has unresolved conflict
    // versions, and sets or clears the conflict state accordingly.
    void refreshConflictState(Completion completion = {});
    // In conflict over the text as it is here: another program changed the
    // file while the document had unsaved text. That text stays editable
    // (what is typed as the conflict shows is kept) and is, as it is when
    // the user chooses, this side of the conflict. A document that opens in
    // conflict (kept by an earlier run) has only the versions' sides.
    bool isInConflictWithItsText() const { return (state_ & inConflict) && conflictWithText_; }
    // Why the version store keeps no version of the other program's text
    // (the file's side of that conflict), or of the document's text; none
    // when it keeps one.
    const OptionalError &otherSideNotKept() const { return otherSideNotKept_; }
    const OptionalError &textNotKept() const { return textNotKept_; }

    // Where the document's text, as its side of a conflict, waits for the
    // user's choice.
    struct KeptConflictText {
        enum class Place { versions, recoveryCopy, besideTheFile, nowhere };
        KeptConflictText(Place place = Place::nowhere, QString path = QString(), OptionalError error = std::nullopt,
                         OptionalError besideRefused = std::nullopt)
            : place(place),
              path(std::move(path)),
              error(std::move(error)),
              besideRefused(std::move(besideRefused))
        {
        }
        Place place;
        // The copy beside the file.
        QString path;
        // Why it is kept nowhere.
        OptionalError error;
        // Why the file's folder refused the copy, when it is elsewhere (the
        // folder takes no new files, or its disk is full).
        OptionalError besideRefused;
    };
    // Keeps the text as it is now as the document's side of the conflict,
    // unless it is kept so already: among the versions, else in a recovery
    // copy (offered at the next launch), else in a file beside the
    // document. The completion gets where, on the GUI thread.
    void keepConflictText(std::function<void(KeptConflictText)> completion);

    // What resolving a conflict did: why it stopped, and the file made
    // beside the document for the side not chosen that no version holds.
    struct ConflictResolution {
        OptionalError error;
        QString keptBeside;
        // Why the file's folder refused that file, when it is elsewhere.
        OptionalError besideRefused;
        // The document's own text, the side not chosen, is kept among the
        // versions.
        bool textKeptAsVersion = false;
        // The text chosen over the file's could not be saved in it: why. It
        // stays in the window and its recovery copy, as any text whose save
        // failed.
        OptionalError notSaved;
    };
    // Resolves the conflict with the version (none: the file as it is now):
    // it takes the file's place when it is another one, the conflict
    // versions become ordinary versions of the history (the side not chosen
    // stays there), and the document shows the file's text. The document's
    // own side (its conflict version, or the text itself when no version
    // holds it) is the text as it is now, which is saved. Stops at the first
    // step that fails; the document then stays in conflict.
    void resolveConflictWithVersion(const std::optional<FileVersion> &version,
                                    std::function<void(ConflictResolution)> completion = {});

    // Another program deleted the file; the text is still open and kept in
    // the recovery store until it is saved elsewhere. Saves to the deleted
    // file's place fail.
    bool isFileDeleted() const { return fileDeleted_; }
    // Whether a change seen on the file is still being looked into.
    bool isCheckingFile() const { return fileCheckTimer_.isActive() || fileCheckRunning_ || fileCheckPending_; }
    // The file's name is taken by a folder now (it counts as deleted).
    bool isFileReplacedByFolder() const { return fileDeleted_ && fileReplacedByFolder_; }
    // The file was not deleted, but its name leads to it no more: the disk
    // that holds it was unmounted, or its folder cannot be entered (it
    // counts as deleted).
    bool isFileUnreachable() const { return fileDeleted_ && fileUnreachable_; }
    // The file could be read but not written when the document last read
    // it (its permissions, or a read-only disk): saves to it fail.
    bool isFileReadOnly() const { return fileReadOnly_; }
    // The file's folder took no new file when the document last read it: a
    // save writes the file in place (once its versions hold a copy of it),
    // and a side of a conflict kept in a file goes elsewhere.
    bool isFolderRefusingNewFiles() const { return folderRefusesNewFiles_; }
    // Where a side of a conflict that no version holds is kept in a file of
    // its own: beside the document, or, when its folder takes no new files,
    // in the user's documents folder (the home folder when that is the
    // document's own or there is none).
    QString folderForKeptTexts() const;
    // Where a kept text goes when the document's folder refuses it.
    QString otherFolderForKeptTexts() const;
    // The text exists nowhere but here (and in its recovery copy): the file
    // was deleted, or saving failed with changes unsaved. Closing the
    // document now would leave the text only in the recovery store.
    bool needsSavingElsewhere() const;

    // The recovery copy of the text the document must not lose (unsaved
    // changes, text that cannot be saved where it belongs): none asked for
    // (or the text was saved since), one being written, kept (written and
    // synced to the disk), or failed (recoveryCopyError tells why).
    enum class RecoveryCopy { none, writing, kept, failed };
    RecoveryCopy recoveryCopy() const;
    OptionalError recoveryCopyError() const { return recoveryCopyError_; }
    // Keeps the text as it is now in its recovery copy, as text that must be
    // saved elsewhere; the completion gets the outcome on the GUI thread.
    void keepTextForRecovery(std::function<void(OptionalError)> completion);

signals:
    void documentStateChanged();
    // The file was deleted by another program, or is back.
    void fileDeletedChanged(bool deleted);
    // recoveryCopy() changed.
    void recoveryCopyChanged();

protected:
    // The function that reads a file into contents on a pool thread. The
    // default reads the bytes (a QByteArray).
    virtual FileReader fileReader() const;
    // Takes what the reader gave, on the GUI thread.
    virtual bool loadFromContents(const QVariant &contents, const QString &typeName, Error *error) = 0;
    // The bytes to write, on the GUI thread; none and the error on failure.
    virtual std::optional<QByteArray> contentsForType(const QString &typeName, Error *error) = 0;
    // What a save writes: taken on the GUI thread as the save begins, made
    // into bytes by `make` on a pool thread (it must not touch the
    // document; none and the error on failure), then `made`, when given,
    // runs on the GUI thread, whether or not the bytes could be written.
    // The default takes contentsForType's bytes now.
    struct SaveContents {
        std::function<std::optional<QByteArray>(Error *error)> make;
        std::function<void()> made;
    };
    virtual SaveContents saveContents(const QString &typeName);
    // The unsaved text for the recovery copy: taken on the GUI thread, made
    // into bytes by the function on a pool thread (it must not touch the
    // document). The default takes contentsForType's bytes now.
    using ContentsProducer = std::function<std::optional<QByteArray>()>;
    virtual ContentsProducer recoveryContents();
    // The save that is asking contentsForType (or saveContents), while it
    // asks.
    std::optional<SaveOperation> currentSaveOperation() const { return currentSaveOperation_; }

    // The file moved or was renamed by someone else; the default updates
    // fileURL.
    virtual void presentedItemDidMoveToURL(const QUrl &newURL);
    // Another program changed the file; the default reverts, or marks the
    // document in conflict when it has unsaved changes.
    virtual void presentedItemDidChange();
    // A revert ended, with the file's contents (true) or failing (false);
    // before the revert's completion runs. Also after a revert that
    // follows a change by another program.
    virtual void didRevert(bool success);
    // The file was deleted by someone else; the default closes the document
    // (without saving: the file stays deleted).
    virtual void accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(OptionalError)> completion);
    virtual void disableEditing();
    virtual void enableEditing();

private:
    using Operation = std::function<void(std::function<void()> finished)>;
    struct ReadOutcome;
    struct WriteOutcome;
    struct CheckOutcome;

    // Why the file is read: to open, to revert when asked, or to take a
    // change by another program (which unsaved text turns into a conflict).
    enum class ReadPurpose { opening, reverting, followingChange };

    void enqueue(Operation operation);
    void runNextOperation();
    void performRead(const QUrl &url, ReadPurpose purpose, Completion completion, std::function<void()> finished);
    void performSave(const QUrl &url, SaveOperation operation, std::function<void(bool)> completion);
    void setState(State state);
    void changeState(StateFlag flag, bool on) { setState(on ? (state_ | flag) : (state_ & ~State(flag))); }
    void setConflictFromStore(bool unresolved);
    void keepConflictSides();
    // The app's data folder took files of the kind again: the recovery copy
    // or the sides of a conflict that could not be kept are kept now.
    void keepWhatCouldNotBeKept(AppDataProblems::Kind kind);
    // The text as it is now, as the recovery copies keep it (a copy that
    // is not a save: it does not become the document's saved text).
    std::optional<QByteArray> textToKeep(Error *error);
    // The conflict over the text is over: what was known of it goes.
    void forgetConflictText();
    // keepConflictText in the operation running now.
    void keepConflictTextNow(std::function<void(KeptConflictText)> completion);
    // The user chose the document's text: the other side is kept, the
    // conflict ends and the text is saved.
    void resolveWithText(std::function<void(ConflictResolution)> completion);
    void resolveWithFileSide(const std::optional<FileVersion> &version, const std::optional<QByteArray> &text,
                             std::function<void(ConflictResolution)> completion);
    // The file changed outside while there is unsaved text.
    void takeOutsideChangeAsConflict();
    // A save found the file changed since it was last read or written (in
    // the state found; none: gone).
    void fileChangedBeforeSave(const std::optional<FileSystem::FileIdentity> &found);
    // Keeps the text (the one given, or the one to save now) for recovery.
    void keepRecoveryCopy();
    void keepRecoveryCopy(const QByteArray &bytes);
    // The unsaved changes into the recovery copy: soon, and now.
    void scheduleRecoveryCopy();
    void writeRecoveryCopy();
    void keepRecoveryContents(RecoveryStore::Kind kind, ContentsProducer contents, bool oneAtATime,
                              std::function<void(OptionalError)> completion = {});
    // The outcome of the recovery copy asked for with the store's ticket; an
    // older copy's outcome does not replace a newer one's.
    void beginRecoveryCopy(quint64 ticket);
    void finishRecoveryCopy(quint64 ticket, const OptionalError &error);
    // No copy of the text can be made (it cannot be written as bytes).
    void recoveryCopyFailed(const Error &error);
    // The text was saved, or is the file's again: no copy is needed.
    void forgetRecoveryCopy();
    void setFileDeleted(bool deleted);
    void startFollowingFile();
    void stopFollowingFile();
    void watchFile();
    void scheduleFileCheck();
    void checkFile();
    void applyFileCheck(const CheckOutcome &outcome);
    void updateAutosaveTimer();

    QUrl fileURL_;
    State state_ = closed;
    int changeCount_ = 0;
    OptionalError lastError_;
    std::optional<InterruptedWrites::Finished> finishedInterruptedWrite_;
    bool halfWrittenFileHeld_ = false;
    std::optional<SaveOperation> currentSaveOperation_;

    std::deque<Operation> operations_;
    bool operationRunning_ = false;

    // Following the file while open.
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer fileCheckTimer_;
    bool fileCheckRunning_ = false;
    bool fileCheckPending_ = false;
    bool fileDeleted_ = false;
    bool fileReplacedByFolder_ = false;
    bool fileUnreachable_ = false;
    bool fileReadOnly_ = false;
    bool folderRefusesNewFiles_ = false;
    // A save found the file gone; it saves again once the file is found.
    bool saveWhenFileFound_ = false;
    std::optional<FileSystem::FileIdentity> knownFile_;
    // The file last read or written, wherever another program moves it.
    std::shared_ptr<const FileSystem::FollowedFile> followedFile_;
    // The SHA-1 of what the document last read or wrote, to tell a changed
    // file from a touched one; none when not known.
    std::optional<QByteArray> knownDigest_;
    // Whether the file's contents before the next save are kept already, and
    // where they came from when not.
    bool previousContentsKept_ = false;
    bool previousContentsChangedOutside_ = false;
    // The conflict is over the document's text (isInConflictWithItsText);
    // what the store did not keep of it, and the SHA-1 of the text it keeps
    // as the document's side.
    bool conflictWithText_ = false;
    OptionalError otherSideNotKept_;
    OptionalError textNotKept_;
    std::optional<QByteArray> keptTextDigest_;
    // The text kept in a file beside the document as its side (its SHA-1
    // and the file), so that it is written there only once.
    std::optional<QByteArray> keptBesideDigest_;
    QString keptBesidePath_;
    OptionalError keptBesideRefused_;

    QTimer autosaveTimer_;
    QTimer recoveryTimer_;
    // One recovery write at a time, and one more when the text changed
    // meanwhile.
    bool recoveryWriteRunning_ = false;
    bool recoveryWriteAgain_ = false;
    // Where the last recovery copy of this document was asked to go.
    std::optional<QString> recoveryCopyPath_;
    // The tickets of the newest copy asked for and of the newest whose
    // outcome came, and that outcome.
    quint64 recoveryRequested_ = 0;
    quint64 recoveryFinished_ = 0;
    bool recoveryCopyWanted_ = false;
    OptionalError recoveryCopyError_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Document::State)
