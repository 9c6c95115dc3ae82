#pragma once

#include "platform/Document.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class NoticeBar;
class QWidget;

// What the user sees of a document's text that could not be saved where it
// belongs: a bar in the window as soon as a save fails or another program
// deletes the file (the text stays editable and keeps the keyboard), and,
// before the window closes over such text or another document takes its
// place, the question what to do with it. Meanwhile the document keeps the
// text in the recovery store; what is said of that copy follows from the
// copy's outcome: only a copy written and synced to the disk is promised,
// and without one closing is not offered at all. Every editor screen owns
// one for its document; its bar and alerts show in the host widget.
class UnsavedTextGuard : public QObject {
    Q_OBJECT

public:
    explicit UnsavedTextGuard(QWidget *host);

    Document *document() const { return document_; }
    void setDocument(Document *document);

    // The bar that tells of the failed save or the deleted file, with
    // "Save Elsewhere…"; the host lays it out where it shows.
    NoticeBar *noticeBar() const { return bar_; }

    // Before the window closes, the editor goes back to the browser or
    // another document takes this one's place: saves unsaved changes and,
    // when the text cannot be saved where it belongs, asks whether to save
    // it elsewhere or keep the window, and, when its recovery copy was kept,
    // whether to close keeping that copy. A document in conflict is not
    // saved: its text is kept as its side of the conflict, and the writer is
    // told where each text waits and asked whether to close (not offered
    // when the text could be kept nowhere). The decision is true when the
    // window may close.
    void requestClose(std::function<void(bool mayClose)> decision);
    // The desktop session ends: nothing is asked (a question on screen goes
    // unanswered); unsaved changes are saved and, when the text cannot be
    // saved where it belongs, it is kept in its recovery copy, as "Close,
    // Keep a Recovery Copy" keeps it. Done runs once that is over, whatever
    // became of the copy.
    void keepForSessionEnd(std::function<void()> done);
    // The same, leaving a question on screen as it is.
    void keepText(std::function<void()> done);
    // Asks the user for a place and saves the text there; the document then
    // belongs to that file. The completion tells whether it was saved.
    void saveElsewhere(std::function<void(bool saved)> completion = {});

    // Where the two texts of a conflict over the file wait once its window
    // closes, in words: the other program's in the file, the writer's where
    // it was kept.
    static QString whereConflictTextsAre(const Document::KeptConflictText &kept, const QUrl &fileURL);

    // What is said of the document's recovery copy (kept, and where, or
    // why not) in the bar of a failed save (saving) or of a file that is
    // gone; of a copy being written, what is said of none.
    static QString recoveryCopySentence(const Document &document, bool saving);
    // Why a text kept in a file of its own went elsewhere than beside the
    // document, in words: the document's folder takes no new files, or its
    // disk is full (the refusal given).
    static QString whyNotBeside(const OptionalError &refusal);
    // Runs the function once the document's recovery copy is written (or
    // failed), writing one first when it has none; at once when the
    // context goes or what is waited for is no longer wanted meanwhile.
    static void afterRecoveryCopy(Document *document, QObject *context, std::function<bool()> stillWanted,
                                  std::function<void()> then);

    // The alert shown now, if any (for tests and screenshots).
    QMessageBox *visibleAlert() const { return alert_; }

signals:
    // The document now belongs to the file the user chose.
    void documentSavedElsewhere(const QUrl &url);

private:
    enum class Notice { none, savingFailed, fileDeleted };

    Notice currentNotice() const;
    // Shows, words or hides the bar after the document's state and its
    // recovery copy.
    void updateNotice();
    // What is said of the recovery copy of the text; empty while the first
    // one is being written.
    QString recoverySentence();
    void showAlert(QMessageBox *alert);
    void askBeforeClosing(std::function<void(bool)> decision);
    void askBeforeClosingInConflict(const Document::KeptConflictText &kept, std::function<void(bool)> decision);
    // Exactly one answer, whichever way the alert goes: what its buttons
    // give it (the caller connects them, once they are all added), or false
    // when it closes without a button.
    std::function<void(bool)> answerOnce(QMessageBox *alert, std::function<void(bool)> decision);
    // Runs the function once the document's recovery copy is written (or
    // failed), writing one first when it has none.
    void afterRecoveryCopy(std::function<void()> then);

    QPointer<QWidget> host_;
    QPointer<Document> document_;
    NoticeBar *bar_;
    Notice shownNotice_ = Notice::none;
    // The user closed the bar of this notice; it comes back when the text
    // lost its recovery copy since.
    bool dismissed_ = false;
    bool copyKeptWhenDismissed_ = false;
    QString lastRecoverySentence_;
    QPointer<QMessageBox> alert_;
};
