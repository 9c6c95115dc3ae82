#pragma once

#include "documents/ConflictResolverControllerDelegate.h"
#include "documents/TextDocument.h"
#include "platform/Error.h"
#include "platform/FileVersions.h"
#include "widgets/NavigationDelegatingController.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class InterruptedSaveNotice;
class OpenedFileNotice;
class QWidget;
class UnsavedTextGuard;

// What the document's life cycle asks of the editor screen that shows the
// document. The editor answers the document (the text to save) and the
// conflict screen itself, and passes on what concerns the document.
class DocumentLifeCycleDelegate : public TextDocumentDelegate, public ConflictResolverControllerDelegate {
public:
    // The file is being read (a spinner shows), or no longer.
    virtual void setLoadingIndicatorNeedsDisplay(bool display) = 0;
    // The document opened; its text as the editor holds it
    // (TextDecoding::textForEditing): CRLF line ends as LF.
    virtual void documentDidOpen(const QString &text) = 0;
    // The document took its file's text, line ends as an open gives them.
    virtual void documentDidRevert(const QString &text) = 0;
    // A revert failed: the document is closed, then what this gives runs
    // (the editor goes and says why). Asked before the close, so that it
    // runs even when the editor went meanwhile.
    virtual std::function<void()> afterFailedRevert() = 0;
    // The document's state changed (`before` is the one it had); whether
    // the text may be edited follows.
    virtual void documentStateDidChange(Document::State state, Document::State before) = 0;
    // The document is about to close: no work for it may follow.
    virtual void documentWillClose() = 0;
    // There is no document any more (closed, not opened, closed from
    // outside); with `clearText` its text goes from the screen too.
    virtual void documentWasForgotten(bool clearText) = 0;
    // Whether the text may be edited (canBeginEditing) may have changed.
    virtual void applyEditability() = 0;
    // The document has a new name.
    virtual void updateTitle() = 0;
    // Takes the editor off the screen; the completion runs once it went.
    virtual void dismissEditor(std::function<void()> completion) = 0;
    // Takes the editor off the screen, then tells the writer, over what
    // shows then, what became of the document.
    virtual void dismissEditorAndTell(const QString &title, const QString &message) = 0;
    // Opens the document at the URL (a text the user asked to recover) in
    // this document's place; nothing where no other document can open.
    virtual void openDocumentInPlace(const QUrl &) {}
};

// The life of the document an editor screen shows: it opens the file,
// saves when asked (after each pause in typing) and, while a failed save
// shows, again every few seconds (the disk may have room again), closes,
// renames, follows the document's states, shows the file's text when it changed outside (a
// revert), and puts a conflict between the file and unsaved text before the
// user on the conflict screen. It owns the TextDocument and what is shown of
// text that cannot be saved (UnsavedTextGuard); alerts and the conflict
// screen show over the editor's screen.
class DocumentLifeCycle : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(bool success)>;

    // From a failed save to the next try, and between tries.
    static constexpr int failedSaveRetryMilliseconds = 5000;

    // The conflict screen of every document from now on. Until one is set,
    // a document in conflict with versions to choose from stays in conflict
    // (read-only).
    static void setConflictResolverFactory(ConflictResolverFactory factory);

    DocumentLifeCycle(DocumentLifeCycleDelegate *delegate, QWidget *screen);
    ~DocumentLifeCycle() override;

    // The open document; none before an open and after a close.
    TextDocument *document() const { return document_.get(); }
    // Whether the document is open with a file, neither closed nor being
    // updated, and not in a conflict kept from an earlier run (in a
    // conflict over the text in the editor, typing goes on).
    bool canBeginEditing() const;

    // CRLF line ends as LF; lone carriage returns stay.
    static QString convertWindowsLineEndingsToUnix(const QString &text);

    // Opens the file in the editor; nothing when it is open already. The
    // document shown before closes, saving what it had.
    void openFileAtURL(const QUrl &url, Completion completion = {});
    // Saves when the document is open, not in conflict and has unsaved
    // changes; the completion (true when nothing needed saving) tells when
    // it is done.
    void saveDocument(Completion completion = {});
    // Closes the document (saving unsaved changes first); the completion
    // gets the close's success once the document is none.
    void closeDocumentWithCompletionHandler(Completion completion = {});
    // Saves and closes the document, as before another document takes its
    // place. When the text cannot be saved where it belongs the user is
    // asked first (UnsavedTextGuard): save it elsewhere, keep the document,
    // or close keeping its recovery copy (offered only when the copy was
    // kept); the completion runs only when the document was closed, with
    // the file it belonged to then.
    void closeDocumentAskingFirst(std::function<void(const QUrl &closedURL)> completion);
    // closeDocumentAskingFirst, then the browser takes the editor off the
    // screen; the completion runs only when the editor went.
    void dismissEditorWithCompletionHandler(std::function<void()> completion = {});
    // Gives the file the new name (extension included); an error is shown
    // in an alert and the completion gets false.
    void renameDocumentWithName(const QString &name, Completion completion = {});
    // While the document is in conflict the user chooses the side to keep
    // on the conflict screen (presented once at a time), also when the
    // version store kept neither side; it is resolved at once with the
    // file's side only when there is nothing to choose from (no conflict
    // version, no text typed over the other program's).
    void resolveVersionsConflict();
    // Keeps the version (none: the file as it is now) in the file, the side
    // not chosen kept among the file's versions (or, where none can hold
    // it, beside the file, which the user is told), marks the conflicts
    // resolved and shows the file's text. A step that fails is told to the
    // user; from there the document stays in conflict.
    void resolveVersionsConflictWithVersion(const std::optional<FileVersion> &version);

    // What the editor passes on from the document and the conflict screen.
    void didRevertDocumentWith(bool success);
    // The editor's text changed: the encoding bar tells, before the next
    // save, when the file's encoding cannot hold it.
    void textDidChange();
    void conflictResolverControllerDidChooseVersion(const FileVersion &version);
    // Cancel on the conflict screen: the text is kept as its side, the
    // document closes and the editor goes, and the writer is told where
    // each text is; kept nowhere, the document stays open.
    void conflictResolverControllerCanceled();

    // Why the last open failed.
    const OptionalError &lastOpenError() const { return lastOpenError_; }
    // Shows failed saves and deleted files, and asks before the window
    // closes over text that could not be saved.
    UnsavedTextGuard *unsavedTextGuard() const { return unsavedTextGuard_; }
    // Tells, as the document opens, what was done to a save of its file that
    // a run of the app left half done.
    InterruptedSaveNotice *interruptedSaveNotice() const { return interruptedSaveNotice_; }
    // Tells, as the document opens, that its file was not read as plain
    // UTF-8 or cannot be written.
    OpenedFileNotice *openedFileNotice() const { return openedFileNotice_; }
    // The conflict screen presented last.
    PresentationSheet *resolveConflictManager() const { return resolveConflictManager_; }

private:
    void documentStateChanged();
    // Tries a failed save again, when the disk may take it.
    void retryFailedSave();
    void forgetDocument(bool clearText = false);
    void finishClosing(TextDocument *document, bool success, Completion completion);
    void dismissConflictResolver(std::function<void()> completion = {});
    void presentAlert(const QString &title, const QString &message);
    // After a conflict was resolved: where each text is, when the window
    // does not show it (the side not chosen in a file of its own; the
    // writer's text among the versions), and that the text kept could not
    // be saved, where it is meanwhile and why.
    void tellWhereConflictTextsAre(const Document::ConflictResolution &resolution);
    // Writes the whole text of a save that was cut off, kept at the path, as
    // a new document next to the others, and opens it.
    void openKeptText(const QString &keptTextPath);

    DocumentLifeCycleDelegate *delegate_;
    QPointer<QWidget> screen_;
    std::unique_ptr<TextDocument> document_;
    QMetaObject::Connection documentStateConnection_;
    Document::State lastState_ = Document::closed;
    QPointer<PresentationSheet> resolveConflictManager_;
    OptionalError lastOpenError_;
    UnsavedTextGuard *unsavedTextGuard_;
    InterruptedSaveNotice *interruptedSaveNotice_;
    OpenedFileNotice *openedFileNotice_;
    // The file is being renamed; saves and the close wait for it.
    bool renameInProgress_ = false;
    // A kept text is being written as a document: a second press of Open
    // Kept Text meanwhile would write it twice.
    bool openingKeptText_ = false;
    std::vector<std::function<void()>> afterRename_;
    // Runs while the document's last save failed.
    QTimer retrySaveTimer_;
};
