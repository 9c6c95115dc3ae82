/*
 * Watches one document for text its file cannot take, because the file is gone or a save failed,
 * and says so in a notice bar that offers to save elsewhere. The document's signals lead to
 * updateNotice, which rebuilds the bar from the document's state. A wish to close goes through
 * requestClose, which first saves or keeps the text and asks in an alert when the text did not
 * reach its file; the end of a session takes the same steps without the question. Much of this
 * finishes in callbacks, by which time the document may have been replaced or the guard destroyed,
 * so they check both again.
 */
#include "documents/UnsavedTextGuard.h"

#include "documents/FSFileManager.h"
#include "platform/Appearance.h"
#include "platform/Document.h"
#include "platform/RecoveryStore.h"
#include "settings/ThemeManager.h"
#include "util/Strings.h"
#include "widgets/NoticeBar.h"
#include "widgets/UiHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Empty without an error, which lets updateNotice leave the reason out.
QString reasonOf(const OptionalError &error) { return error ? error->localizedDescription : QString(); }

} // namespace

UnsavedTextGuard::UnsavedTextGuard(QWidget *host) : QObject(host), host_(host), bar_(new NoticeBar(host))
{
    QPushButton *elsewhere = bar_->addButton(tr("Save Elsewhere…"));
    elsewhere->setObjectName(QStringLiteral("saveElsewhereButton"));
    connect(elsewhere, &QPushButton::clicked, this, [this] { saveElsewhere(); });
    // The copy's state at this moment is remembered so that updateNotice can tell a text that has
    // lost its copy since from one that had none when the bar was closed. Only the first brings
    // the bar back.
    connect(bar_, &NoticeBar::dismissed, this, [this] {
        dismissed_ = true;
        copyKeptWhenDismissed_ = document_ && document_->recoveryCopy() == Document::RecoveryCopy::kept;
    });
}

void UnsavedTextGuard::setDocument(Document *document)
{
    // Cuts the old document's connections to this guard, whose signals would otherwise go on
    // refreshing the bar. Waits for a recovery copy hang on objects of their own and are not cut.
    if (document_)
        document_->disconnect(this);
    document_ = document;
    // Starting from none makes the new document's first notice count as a change, so updateNotice
    // forgets the dismissal and the recovery sentence that belonged to the old document.
    shownNotice_ = Notice::none;
    if (document) {
        connect(document, &Document::documentStateChanged, this, &UnsavedTextGuard::updateNotice);
        connect(document, &Document::fileDeletedChanged, this, &UnsavedTextGuard::updateNotice);
        connect(document, &Document::recoveryCopyChanged, this, &UnsavedTextGuard::updateNotice);
    }
    updateNotice();
}

void UnsavedTextGuard::showAlert(QMessageBox *alert)
{
    // One alert is up at a time. Closing the earlier one is no click on a button, so a closing
    // question it asked is answered with false through answerOnce. open below returns at once, and
    // answers arrive by signals.
    if (alert_)
        alert_->close();
    alert_ = alert;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

UnsavedTextGuard::Notice UnsavedTextGuard::currentNotice() const
{
    // The order ranks the states: a closed document has nothing to tell, and one whose file is
    // gone after a failed save is told that the file is gone.
    if (!document_ || (document_->documentState() & Document::closed))
        return Notice::none;
    if (document_->isFileDeleted())
        return Notice::fileDeleted;
    if (document_->documentState() & Document::savingError)
        return Notice::savingFailed;
    return Notice::none;
}

// Keeps the bar's words steady while copies are renewed: when a copy goes from kept to writing and
// back to kept, the sentence says “kept” throughout. Just after the notice changed the remembered
// sentence is empty, so a copy still being written adds nothing to the message.
QString UnsavedTextGuard::recoverySentence()
{
    // What was said of the copy before, until this one's outcome comes.
    if (document_->recoveryCopy() != Document::RecoveryCopy::writing)
        lastRecoverySentence_ = recoveryCopySentence(*document_, shownNotice_ == Notice::savingFailed);
    return lastRecoverySentence_;
}

// With saving set the sentence stands alone and begins by saying that the text is still here.
// Without it the sentence follows a message that has said so and ended in “save it elsewhere to
// keep it”, which is what “Until then” refers to.
QString UnsavedTextGuard::recoveryCopySentence(const Document &document, bool saving)
{
    switch (document.recoveryCopy()) {
    case Document::RecoveryCopy::kept: {
        // Outside the app's data folder, which refuses copies: the writer
        // hears where, and how long the copy lasts there.
        const std::optional<QString> fallback = RecoveryStore::fallbackInUse();
        const RecoveryStore::Lifetime lifetime = RecoveryStore::fallbackLifetime();
        // The lifetime counts only together with a fallback folder. The two limited lifetimes are
        // taken first; with another one the sentence names the folder and no limit.
        if (fallback && lifetime == RecoveryStore::Lifetime::untilLogout)
            return saving
                ? tr("Your text is still here and kept in a recovery copy in memory, in “%1”, until it is saved; "
                     "the copy lasts until you log out or restart the computer.")
                      .arg(*fallback)
                : tr("Until then it is kept in a recovery copy in memory, in “%1”, which lasts until you log out "
                     "or restart the computer.")
                      .arg(*fallback);
        if (fallback && lifetime == RecoveryStore::Lifetime::untilRestart)
            return saving ? tr("Your text is still here and kept in a recovery copy in “%1” until it is saved; the "
                               "copy lasts until you restart the computer.")
                                .arg(*fallback)
                          : tr("Until then it is kept in a recovery copy in “%1”, which lasts until you restart the "
                               "computer.")
                                .arg(*fallback);
        if (fallback)
            return saving
                ? tr("Your text is still here and kept in a recovery copy in “%1” until it is saved.").arg(*fallback)
                : tr("Until then it is kept in a recovery copy in “%1”.").arg(*fallback);
        return saving ? tr("Your text is still here and kept in a recovery copy until it is saved.")
                      : tr("Until then it is kept in a recovery copy.");
    }
    case Document::RecoveryCopy::failed: {
        const QString reason = reasonOf(document.recoveryCopyError());
        return saving ? tr("Your text is still here, but a recovery copy could not be kept: %1").arg(reason)
                      : tr("A recovery copy could not be kept: %1").arg(reason);
    }
    // Neither state has an outcome to tell. After a failed save the writer still reads that the
    // text is here; for a file that is gone the result is empty and updateNotice adds nothing.
    case Document::RecoveryCopy::none:
    case Document::RecoveryCopy::writing:
        break;
    }
    return saving ? tr("Your text is still here.") : QString();
}

// A full disk is known by its error code. Other refusals, and a missing one, are put down to the
// folder.
QString UnsavedTextGuard::whyNotBeside(const OptionalError &refusal)
{
    return refusal && refusal->code == FileErrorCode::writeOutOfSpace ? tr("the file’s disk is full")
                                                                      : tr("the file’s folder takes no new files");
}

void UnsavedTextGuard::updateNotice()
{
    const Notice notice = currentNotice();
    // A dismissal lasts as long as its kind of notice. A bar closed over a failed save comes back
    // when the file is then deleted, and also when a save succeeds, which makes the notice none,
    // and a later one fails.
    if (notice != shownNotice_) {
        dismissed_ = false;
        lastRecoverySentence_.clear();
        shownNotice_ = notice;
    }
    if (notice == Notice::none) {
        bar_->hide();
        return;
    }
    // A text that lost its recovery copy since the bar was closed is told
    // again.
    if (dismissed_ && copyKeptWhenDismissed_ && document_->recoveryCopy() == Document::RecoveryCopy::failed)
        dismissed_ = false;
    // A folder in the file's place and a disk out of reach come under the same notice as a deleted
    // file, so both are tested before the last branch, which says plainly that the file was
    // deleted.
    QString title;
    QString message;
    if (notice == Notice::savingFailed) {
        bar_->setObjectName(QStringLiteral("savingErrorBar"));
        title = tr("Document error!");
        message = tr("Document saving failed.");
        if (const QString reason = reasonOf(document_->lastError()); !reason.isEmpty())
            message += QLatin1Char(' ') + reason;
    } else if (document_->isFileReplacedByFolder()) {
        bar_->setObjectName(QStringLiteral("fileDeletedBar"));
        title = tr("Document replaced!");
        message = tr("“%1” was replaced by a folder of the same name by another program. Its text is still here: "
                     "save it elsewhere to keep it.")
                      .arg(document_->fileURL().fileName());
    } else if (document_->isFileUnreachable()) {
        bar_->setObjectName(QStringLiteral("fileDeletedBar"));
        title = tr("Document out of reach!");
        message = tr("“%1” can no longer be reached: its disk was unmounted or removed, or its folder can no longer "
                     "be opened. Its text is still here: save it elsewhere to keep it.")
                      .arg(document_->fileURL().fileName());
    } else {
        bar_->setObjectName(QStringLiteral("fileDeletedBar"));
        title = tr("Document deleted!");
        message = tr("“%1” was deleted by another program. Its text is still here: save it elsewhere to keep it.")
                      .arg(document_->fileURL().fileName());
    }
    // recoverySentence picks its form from shownNotice_, so this has to come after shownNotice_
    // was brought up to date above.
    if (const QString recovery = recoverySentence(); !recovery.isEmpty())
        message += QLatin1Char(' ') + recovery;
    bar_->setNotice(title, message);
    // Shown without taking the keyboard: typing goes on in the text.
    bar_->setVisible(host_ && !dismissed_);
}

// Tells decision whether the window may close, either before returning, when there is nothing to
// keep, or later from a callback; callers must be ready for both. A deleted file and a conflict
// are looked at before unsaved changes, because saving to the document's own file is no way out of
// either.
void UnsavedTextGuard::requestClose(std::function<void(bool)> decision)
{
    Document *document = document_;
    if (!document || (document->documentState() & Document::closed)) {
        decision(true);
        return;
    }
    QPointer<UnsavedTextGuard> self(this);
    // A deleted file's place takes no save: the text's copy is made now, as
    // it is, and the question follows from its outcome.
    if (document->isFileDeleted()) {
        // The error is not looked at here: askBeforeClosing reads the copy's outcome from the
        // document. Without a guard or a document there is nothing left to ask about, and closing
        // goes ahead.
        document->keepTextForRecovery([self, decision](OptionalError) {
            if (!self || !self->document_) {
                decision(true);
                return;
            }
            self->askBeforeClosing(decision);
        });
        return;
    }
    // In conflict nothing is saved: the text is kept as its side, and the
    // writer hears where both wait.
    if (document->documentState() & Document::inConflict) {
        // The captured document is only compared, not used. If the guard has another one by now,
        // the question would be about a text that is no longer here.
        document->keepConflictText([self, document, decision](const Document::KeptConflictText &kept) {
            if (!self || self->document_ != document) {
                decision(true);
                return;
            }
            self->askBeforeClosingInConflict(kept, decision);
        });
        return;
    }
    if (!document->hasUnsavedChanges()) {
        decision(true);
        return;
    }
    // A save now tells whether the text can stay where it belongs. A save
    // that failed before is tried again: what kept it from the file may be
    // gone. One that fails keeps the text's copy, whose outcome is known
    // when it reports.
    document->saveToURL(document->fileURL(), Document::SaveOperation::forOverwriting, [self, decision](bool saved) {
        // A failed save alone does not raise the question: the document must also still need
        // saving elsewhere when the result arrives.
        if (saved || !self || !self->document_ || !self->document_->needsSavingElsewhere()) {
            decision(true);
            return;
        }
        self->askBeforeClosing(decision);
    });
}

// Closing the alert answers its question with false, which leaves that window open. That does not
// stop keepText, which goes by the document's state and calls done on its own.
void UnsavedTextGuard::keepForSessionEnd(std::function<void()> done)
{
    // A question on screen is not waited for.
    if (alert_)
        alert_->close();
    keepText(std::move(done));
}

// Takes the cases in the same order as requestClose but ends in done instead of a question. done
// hears no outcome: it is called after a copy that failed as after one that was kept, so a failure
// does not hold up the end of the session.
void UnsavedTextGuard::keepText(std::function<void()> done)
{
    Document *document = document_;
    if (!document || (document->documentState() & Document::closed)) {
        done();
        return;
    }
    QPointer<UnsavedTextGuard> self(this);
    if (document->isFileDeleted()) {
        document->keepTextForRecovery([done](OptionalError) { done(); });
        return;
    }
    if (document->documentState() & Document::inConflict) {
        document->keepConflictText([done](const Document::KeptConflictText &) { done(); });
        return;
    }
    if (!document->hasUnsavedChanges()) {
        done();
        return;
    }
    document->saveToURL(document->fileURL(), Document::SaveOperation::forOverwriting, [self, done](bool saved) {
        if (saved || !self || !self->document_ || !self->document_->needsSavingElsewhere()) {
            done();
            return;
        }
        // After a failed save the copy may still be on its way to the disk; done waits until its
        // outcome is known.
        self->afterRecoveryCopy(done);
    });
}

// Needs a document, which the callers have checked. The one set now is remembered: if another
// takes its place, the next step stops waiting and runs then, which must look at document_ itself
// if that matters to it.
void UnsavedTextGuard::afterRecoveryCopy(std::function<void()> then)
{
    QPointer<Document> document = document_;
    QPointer<UnsavedTextGuard> self(this);
    afterRecoveryCopy(
        document, this, [self, document] { return self && self->document_ && self->document_ == document; },
        std::move(then));
}

// Goes round until the copy is kept or failed, then runs then. A document with no copy is asked to
// make one, and again comes back here to look at the new state; for instance none, writing and
// kept take three passes. When the document or the context is gone, or stillWanted says no, again
// runs then without another look.
void UnsavedTextGuard::afterRecoveryCopy(Document *document, QObject *context, std::function<bool()> stillWanted,
                                         std::function<void()> then)
{
    QPointer<Document> waitedFor(document);
    QPointer<QObject> alive(context);
    const auto again = [waitedFor, alive, stillWanted, then] {
        if (waitedFor && alive && stillWanted())
            afterRecoveryCopy(waitedFor, alive, stillWanted, then);
        else
            then();
    };
    switch (document->recoveryCopy()) {
    case Document::RecoveryCopy::writing: {
        // Not a connection of the context's own: a new document given to
        // it meanwhile must not cut the wait short.
        auto *waiting = new QObject(context);
        // A signal that finds the copy still being written is passed over. When the document is
        // destroyed its QPointer is already null, so neither test holds and the wait ends.
        const auto resume = [waitedFor, waiting, again] {
            if (waitedFor && waitedFor->recoveryCopy() == Document::RecoveryCopy::writing)
                return;
            // Cut before going on, since waiting lives until the event loop deletes it and another
            // signal meanwhile would run then a second time. It is deleted later, not here,
            // because this function is running from one of its connections.
            if (waitedFor)
                QObject::disconnect(waitedFor, nullptr, waiting, nullptr);
            waiting->deleteLater();
            again();
        };
        connect(document, &Document::recoveryCopyChanged, waiting, resume);
        connect(document, &QObject::destroyed, waiting, resume);
        return;
    }
    case Document::RecoveryCopy::none:
        document->keepTextForRecovery([again](OptionalError) { again(); });
        return;
    case Document::RecoveryCopy::kept:
    case Document::RecoveryCopy::failed:
        then();
        return;
    }
}

void UnsavedTextGuard::askBeforeClosing(std::function<void(bool)> decision)
{
    // What is said of the recovery copy is what became of it: a copy still
    // being written (typing went on while the save failed) is waited for,
    // and text that has none gets one first.
    const Document::RecoveryCopy copy = document_->recoveryCopy();
    // The method leaves here and is called afresh when the wait is over, so all that follows may
    // count on the copy being kept or failed.
    if (copy == Document::RecoveryCopy::writing || copy == Document::RecoveryCopy::none) {
        QPointer<Document> document = document_;
        QPointer<UnsavedTextGuard> self(this);
        afterRecoveryCopy([self, document, decision] {
            if (self && self->document_ && self->document_ == document)
                self->askBeforeClosing(decision);
            else
                decision(true);
        });
        return;
    }
    QPointer<UnsavedTextGuard> self(this);
    const QString name = document_->fileURL().fileName();
    // The more exact causes come first, as in updateNotice; a file that is not gone at all leaves
    // the failed save as the cause.
    const QString title = document_->isFileReplacedByFolder()
        ? tr("“%1” was replaced by a folder by another program.").arg(name)
        : document_->isFileUnreachable() ? tr("“%1” can no longer be reached.").arg(name)
        : document_->isFileDeleted()     ? tr("“%1” was deleted by another program.").arg(name)
                                         : tr("“%1” could not be saved.").arg(name);
    // Closing is offered only over a copy that reached the disk.
    const bool kept = document_->recoveryCopy() == Document::RecoveryCopy::kept;
    // The heading says what became of a file that is gone; a failed save's
    // reason is told beneath it.
    QString message = document_->isFileUnreachable()
        ? tr("Its disk was unmounted or removed, or its folder can no longer be opened.")
        : document_->isFileDeleted() ? QString()
                                     : reasonOf(document_->lastError());
    // Sets the reason apart from the question. When there is no reason to tell, the message begins
    // with the question itself.
    if (!message.isEmpty())
        message += QStringLiteral("\n\n");
    if (kept)
        message += tr("Save the text elsewhere before closing? If you close now, the text is kept as a recovery copy "
                      "and offered again at the next launch.");
    else
        message += tr("A recovery copy of the text could not be kept either: %1\n\nSave the text elsewhere to close; "
                      "until then it stays open here.")
                       .arg(reasonOf(document_->recoveryCopyError()));
    auto *alert = new QMessageBox(host_);
    alert->setObjectName(QStringLiteral("closeUnsavedAlert"));
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setInformativeText(message);
    QPushButton *elsewhere = alert->addButton(tr("Save Elsewhere…"), QMessageBox::AcceptRole);
    QPushButton *keepOpen = alert->addButton(kept ? tr("Keep Open") : tr("Cancel"), QMessageBox::RejectRole);
    // Null without a kept copy, so that the alert then offers no way to close over a text that is
    // held nowhere but in this window.
    QPushButton *close =
        kept ? alert->addButton(tr("Close, Keep a Recovery Copy"), QMessageBox::DestructiveRole) : nullptr;
    // Return starts saving and Escape keeps the window open, so neither key closes over unsaved
    // text by itself.
    alert->setDefaultButton(elsewhere);
    alert->setEscapeButton(keepOpen);
    applyInterfaceStyle(alert, ThemeManager::customStyleForCurrentTheme());
    // A button answers now or, for "Save Elsewhere…", once the file is saved.
    const std::function<void(bool)> answer = answerOnce(alert, decision);
    // The click closes the alert, but the question stays open until the save dialog is done: a
    // saved file lets the window close, while a cancelled dialog or a failed save keeps it open.
    connect(elsewhere, &QPushButton::clicked, this, [self, answer] {
        if (!self) {
            answer(false);
            return;
        }
        self->saveElsewhere([answer](bool saved) { answer(saved); });
    });
    if (close)
        connect(close, &QPushButton::clicked, this, [answer] { answer(true); });
    connect(keepOpen, &QPushButton::clicked, this, [answer] { answer(false); });
    // Saved meanwhile where it belongs (the disk has room again, the folder
    // takes writes again): nothing is left to ask, and the window closes as
    // the writer asked.
    QPointer<Document> document = document_;
    // Answers before closing the alert: closing it without a button sends a false later, which
    // answerOnce then ignores because the question has been answered.
    const auto savedMeanwhile = [self, document, alert, answer] {
        if (!self || !document || self->document_ != document || document->needsSavingElsewhere())
            return;
        answer(true);
        alert->close();
    };
    // The alert is the receiver of both connections, so they end with it and a later change of the
    // document cannot answer a question that is gone.
    connect(document, &Document::documentStateChanged, alert, savedMeanwhile);
    connect(document, &Document::fileDeletedChanged, alert, savedMeanwhile);
    showAlert(alert);
}

std::function<void(bool)> UnsavedTextGuard::answerOnce(QMessageBox *alert, std::function<void(bool)> decision)
{
    // Shared by every copy of answer, which the buttons, the save dialog and the alert's end each
    // hold. The first call reaches decision and later ones do nothing.
    auto answered = std::make_shared<bool>(false);
    auto answer = [decision, answered](bool mayClose) {
        if (!std::exchange(*answered, true))
            decision(mayClose);
    };
    // Kept apart from answered because a click need not answer at once: after “Save Elsewhere…”
    // the alert is destroyed while the file dialog is still up, and that must not count as a
    // refusal.
    auto buttonClicked = std::make_shared<bool>(false);
    // Covers the buttons the alert has now, so callers must add all of theirs before calling this;
    // a click on one added later would pass for closing without a button.
    for (QAbstractButton *button : alert->buttons())
        connect(button, &QAbstractButton::clicked, this, [buttonClicked] { *buttonClicked = true; });
    // Waits for the alert's destruction, which WA_DeleteOnClose brings about however it was
    // closed. The answer is queued on the application, so decision runs once the destruction is
    // over and not in the middle of it.
    connect(alert, &QObject::destroyed, this, [answer, buttonClicked] {
        // Closed without a button: the window stays.
        if (!*buttonClicked)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answer] { answer(false); }, Qt::QueuedConnection);
    });
    return answer;
}

QString UnsavedTextGuard::whereConflictTextsAre(const Document::KeptConflictText &kept, const QUrl &fileURL)
{
    const QString fileName = fileURL.fileName();
    const QString file = tr("The file keeps the text another program wrote.");
    switch (kept.place) {
    case Document::KeptConflictText::Place::versions:
        return file + QLatin1Char(' ')
            + tr("Your text is kept with the document’s versions, and the choice between the two comes back when "
                 "“%1” is opened again.")
                  .arg(fileName);
    case Document::KeptConflictText::Place::recoveryCopy:
        return file + QLatin1Char(' ') + tr("Your text is kept in a recovery copy, offered again at the next launch.");
    case Document::KeptConflictText::Place::besideTheFile:
        // The folders are compared, not the file names. For /notes/a.md a text kept in /notes is
        // said to be beside it, while one kept in /docs is named with its folder and with the
        // reason it could not stay beside the file.
        if (QFileInfo(kept.path).absolutePath() != QFileInfo(fileURL.toLocalFile()).absolutePath())
            return file + QLatin1Char(' ')
                + tr("Your text is kept in “%1”, in “%2”, as %3.")
                      .arg(QFileInfo(kept.path).fileName(),
                           QDir::toNativeSeparators(QFileInfo(kept.path).absolutePath()),
                           whyNotBeside(kept.besideRefused));
        return file + QLatin1Char(' ')
            + tr("Your text is kept beside it, in “%1”.").arg(QFileInfo(kept.path).fileName());
    case Document::KeptConflictText::Place::nowhere:
        break;
    }
    return file + QLatin1Char(' ') + tr("Your text could not be kept anywhere else: %1").arg(reasonOf(kept.error));
}

void UnsavedTextGuard::askBeforeClosingInConflict(const Document::KeptConflictText &kept,
                                                  std::function<void(bool)> decision)
{
    const QString name = document_->fileURL().fileName();
    // Closing is offered only when the writer's text has a place outside this window; otherwise
    // “Keep Open” is the one button.
    const bool keptSomewhere = kept.place != Document::KeptConflictText::Place::nowhere;
    auto *alert = new QMessageBox(host_);
    alert->setObjectName(QStringLiteral("conflictCloseAlert"));
    const QString title = tr("The conflict over “%1” is not resolved.").arg(name);
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setInformativeText(whereConflictTextsAre(kept, document_->fileURL()) + QStringLiteral("\n\n")
                              + (keptSomewhere ? tr("Close now, or keep the window open to choose which text to keep?")
                                               : tr("The window stays open until you choose which text to keep.")));
    QPushButton *keepOpen = alert->addButton(tr("Keep Open"), QMessageBox::RejectRole);
    QPushButton *close =
        keptSomewhere ? alert->addButton(tr("Close, Keep Both Texts"), QMessageBox::AcceptRole) : nullptr;
    // Unlike in askBeforeClosing, Return closes the window when closing is offered, since both
    // texts are then kept. Escape keeps it open in either case.
    alert->setDefaultButton(close ? close : keepOpen);
    alert->setEscapeButton(keepOpen);
    applyInterfaceStyle(alert, ThemeManager::customStyleForCurrentTheme());
    const std::function<void(bool)> answer = answerOnce(alert, decision);
    if (close)
        connect(close, &QPushButton::clicked, this, [answer] { answer(true); });
    connect(keepOpen, &QPushButton::clicked, this, [answer] { answer(false); });
    showAlert(alert);
}

// Asks for a place and saves the document there. completion may be empty, as it is for the bar's
// button; otherwise it hears once whether the text was saved, with false for a missing document, a
// cancelled dialog or a failed save.
void UnsavedTextGuard::saveElsewhere(std::function<void(bool)> completion)
{
    if (!document_) {
        if (completion)
            completion(false);
        return;
    }
    QString folder = FSFileManager::getDocumentsDirectoryPath();
    // The app's documents folder may be unset or gone, and the dialog then starts in the user's
    // own documents folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto *dialog = new QFileDialog(host_, tr("Save Elsewhere"), folder);
    dialog->setObjectName(QStringLiteral("saveElsewhereDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The same dialog on every desktop, and one that tests can drive.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->selectFile(document_->fileURL().fileName());
    QPointer<UnsavedTextGuard> self(this);
    // Notes that a file was chosen, after which the save's result answers completion; a rejection
    // is then not passed on as a second answer.
    auto chosen = std::make_shared<bool>(false);
    connect(dialog, &QFileDialog::fileSelected, this, [self, completion, chosen](const QString &path) {
        *chosen = true;
        if (!self || !self->document_) {
            if (completion)
                completion(false);
            return;
        }
        const QUrl url = QUrl::fromLocalFile(path);
        // The document is taken when the file is chosen and held through the save, so a failure is
        // told with the error of the document that was saved, even if the guard has been given
        // another one since.
        QPointer<Document> document = self->document_;
        // The dialog asked before replacing a file; a new one (also where
        // the deleted file was) is created.
        const Document::SaveOperation operation =
            QFileInfo::exists(path) ? Document::SaveOperation::forOverwriting : Document::SaveOperation::forCreating;
        document->saveToURL(url, operation, [self, document, url, completion](bool saved) {
            // Sent before completion runs, so listeners learn the new place before the answer can
            // close the window.
            if (self && saved)
                emit self->documentSavedElsewhere(url);
            if (self && !saved && document) {
                QMessageBox *alert =
                    Alerts::alertViewWithTitle(tr("Saving Failed!"), reasonOf(document->lastError()), self->host_);
                alert->setObjectName(QStringLiteral("saveElsewhereFailedAlert"));
                self->showAlert(alert);
            }
            if (completion)
                completion(saved);
        });
    });
    connect(dialog, &QFileDialog::rejected, this, [completion, chosen] {
        if (!*chosen && completion)
            completion(false);
    });
    dialog->open();
}
