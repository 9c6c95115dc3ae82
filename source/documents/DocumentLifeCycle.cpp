#include "documents/DocumentLifeCycle.h"

#include "documents/FSFileManager.h"
#include "documents/InterruptedSaveNotice.h"
#include "documents/OpenedFileNotice.h"
#include "documents/RecoveredDocument.h"
#include "documents/UnsavedTextGuard.h"
#include "markdown/MarkdownParse.h"
#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryStore.h"
#include "platform/TextDecoding.h"
#include "util/Strings.h"
#include "widgets/UiHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QWidget>

namespace {

ConflictResolverFactory &conflictResolverFactory()
{
    static ConflictResolverFactory factory;
    return factory;
}

// The document's text as the editor holds it.
QString textToEdit(const TextDocument &document)
{
    return TextDecoding::textForEditing(document.text().value_or(QString()), document.reading());
}

} // namespace

void DocumentLifeCycle::setConflictResolverFactory(ConflictResolverFactory factory)
{
    conflictResolverFactory() = std::move(factory);
}

DocumentLifeCycle::DocumentLifeCycle(DocumentLifeCycleDelegate *delegate, QWidget *screen)
    : delegate_(delegate),
      screen_(screen),
      unsavedTextGuard_(new UnsavedTextGuard(screen)),
      interruptedSaveNotice_(new InterruptedSaveNotice(screen)),
      openedFileNotice_(new OpenedFileNotice(screen))
{
    // The one owner of what a failed save, a deleted file and closing over
    // unsaved text show the user.
    connect(unsavedTextGuard_, &UnsavedTextGuard::documentSavedElsewhere, this, [this](const QUrl &url) {
        openedFileNotice_->hideReadOnly();
        delegate_->documentURLDidChange(url);
    });
    connect(openedFileNotice_->saveElsewhereButton(), &QPushButton::clicked, unsavedTextGuard_,
            [this] { unsavedTextGuard_->saveElsewhere(); });
    retrySaveTimer_.setInterval(failedSaveRetryMilliseconds);
    connect(&retrySaveTimer_, &QTimer::timeout, this, &DocumentLifeCycle::retryFailedSave);
    // The user's say over a file a save cut off left half written.
    connect(interruptedSaveNotice_, &InterruptedSaveNotice::writingOverRequested, this, [this] {
        if (!document_)
            return;
        document_->allowWritingOverHalfWrittenFile();
        saveDocument();
    });
    connect(interruptedSaveNotice_, &InterruptedSaveNotice::keptTextRequested, this, &DocumentLifeCycle::openKeptText);
}

DocumentLifeCycle::~DocumentLifeCycle()
{
    if (document_)
        document_->disconnect(this);
}

bool DocumentLifeCycle::canBeginEditing() const
{
    if (!document_ || document_->fileURL().isEmpty())
        return false;
    const Document::State state = document_->documentState();
    // Keys typed as a conflict comes land in the text, which is the
    // writer's side of it.
    return !(state & (Document::closed | Document::editingDisabled))
        && (!(state & Document::inConflict) || document_->isInConflictWithItsText());
}

QString DocumentLifeCycle::convertWindowsLineEndingsToUnix(const QString &text)
{
    QString converted = text;
    return converted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void DocumentLifeCycle::presentAlert(const QString &title, const QString &message)
{
    QMessageBox *alert = Alerts::alertViewWithTitle(title, message, screen_);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// MARK: Open, save, close

void DocumentLifeCycle::openFileAtURL(const QUrl &url, Completion completion)
{
    if (document_ && document_->fileURL().toLocalFile() == url.toLocalFile()) {
        if (completion)
            completion(true);
        return;
    }
    if (document_) {
        // The document shown before goes, saving what it had.
        TextDocument *previous = document_.release();
        previous->disconnect(this);
        previous->closeWithCompletionHandler([previous](bool) { previous->deleteLater(); });
    }
    document_ = std::make_unique<TextDocument>(url);
    document_->setDelegate(delegate_, screen_);
    unsavedTextGuard_->setDocument(document_.get());
    interruptedSaveNotice_->show(std::nullopt, QString());
    openedFileNotice_->show(nullptr);
    // The editor saves after each pause in typing; the document does not
    // save on a timer of its own.
    document_->setAutosaveInterval(0);
    delegate_->applyEditability();
    delegate_->setLoadingIndicatorNeedsDisplay(true);

    QPointer<DocumentLifeCycle> self(this);
    TextDocument *document = document_.get();
    document->openWithCompletionHandler([self, document, completion](bool success) {
        if (self && self->document_.get() == document) {
            self->delegate_->setLoadingIndicatorNeedsDisplay(false);
            if (success) {
                self->lastState_ = document->documentState();
                self->documentStateConnection_ =
                    connect(document, &Document::documentStateChanged, self, &DocumentLifeCycle::documentStateChanged);
                self->delegate_->documentDidOpen(textToEdit(*document));
                self->interruptedSaveNotice_->show(document->finishedInterruptedWrite(),
                                                   document->fileURL().fileName());
                // Before the first save changes the file's bytes.
                self->openedFileNotice_->show(document);
            } else {
                self->lastOpenError_ = document->lastError();
                self->forgetDocument();
            }
        }
        QTimer::singleShot(0, qApp, [completion, success] {
            if (completion)
                completion(success);
        });
    });
}

void DocumentLifeCycle::forgetDocument(bool clearText)
{
    if (!document_)
        return;
    retrySaveTimer_.stop();
    disconnect(documentStateConnection_);
    document_->disconnect(this);
    unsavedTextGuard_->setDocument(nullptr);
    document_.release()->deleteLater();
    delegate_->documentWasForgotten(clearText);
}

void DocumentLifeCycle::saveDocument(Completion completion)
{
    if (renameInProgress_) {
        afterRename_.push_back([this, completion] { saveDocument(completion); });
        return;
    }
    // In conflict the unsaved text waits in the version store for the
    // user's choice.
    if (!document_ || (document_->documentState() & (Document::closed | Document::inConflict))
        || !document_->hasUnsavedChanges()) {
        if (completion)
            completion(true);
        return;
    }
    document_->saveToURL(document_->fileURL(), Document::SaveOperation::forOverwriting, completion);
}

void DocumentLifeCycle::closeDocumentWithCompletionHandler(Completion completion)
{
    if (renameInProgress_) {
        afterRename_.push_back([this, completion] { closeDocumentWithCompletionHandler(completion); });
        return;
    }
    delegate_->documentWillClose();
    if (!document_) {
        QTimer::singleShot(0, this, [completion] {
            if (completion)
                completion(true);
        });
        return;
    }
    TextDocument *document = document_.get();
    QPointer<DocumentLifeCycle> self(this);
    document->closeWithCompletionHandler([self, document, completion](bool success) {
        if (self)
            self->finishClosing(document, success, completion);
        else if (completion)
            completion(success);
    });
}

void DocumentLifeCycle::finishClosing(TextDocument *document, bool success, Completion completion)
{
    if (document_.get() == document)
        forgetDocument();
    if (completion)
        completion(success);
}

void DocumentLifeCycle::closeDocumentAskingFirst(std::function<void(const QUrl &closedURL)> completion)
{
    QPointer<DocumentLifeCycle> self(this);
    // Saved before the close: a text that cannot be written where it
    // belongs is not taken off the screen without asking.
    unsavedTextGuard_->requestClose([self, completion](bool mayClose) {
        if (!self || !mayClose)
            return;
        // Saved elsewhere, the document belongs to the file chosen.
        const QUrl url = self->document_ ? self->document_->fileURL() : QUrl();
        // The user chose: the close goes on also when its save fails (the
        // text then waits in the recovery copy the user was promised).
        self->closeDocumentWithCompletionHandler([self, completion, url](bool) {
            if (self && completion)
                completion(url);
        });
    });
}

void DocumentLifeCycle::dismissEditorWithCompletionHandler(std::function<void()> completion)
{
    if (!document_ || document_->fileURL().isEmpty()) {
        delegate_->dismissEditor(completion);
        return;
    }
    QPointer<DocumentLifeCycle> self(this);
    QTimer::singleShot(0, this, [self, completion] {
        if (!self)
            return;
        self->closeDocumentAskingFirst([self, completion](const QUrl &) {
            if (self)
                self->delegate_->dismissEditor(completion);
        });
    });
}

void DocumentLifeCycle::retryFailedSave()
{
    TextDocument *document = document_.get();
    if (!document || !(document->documentState() & Document::savingError)) {
        retrySaveTimer_.stop();
        return;
    }
    // A deleted file's text waits for Save Elsewhere…, and a half-written
    // file's for the user's choice.
    if (!document->hasUnsavedChanges() || document->isFileDeleted() || document->holdsHalfWrittenFile())
        return;
    const OptionalError &error = document->lastError();
    if (!error || error->code != FileErrorCode::writeOutOfSpace) {
        saveDocument();
        return;
    }
    // A full disk is tried again once it has room for the text at least (a
    // UTF-8 byte or more for each character): each try keeps the text's
    // recovery copy anew.
    const qint64 least = document->text() ? document->text()->size() : 0;
    QPointer<DocumentLifeCycle> self(this);
    runInBackground(
        [folder = QFileInfo(document->fileURL().toLocalFile()).absolutePath(), least] {
            QStorageInfo disk(folder);
            return disk.isValid() && disk.bytesAvailable() >= least;
        },
        [self, document](bool room) {
            if (room && self && self->document_.get() == document)
                self->saveDocument();
        });
}

void DocumentLifeCycle::openKeptText(const QString &keptTextPath)
{
    if (std::exchange(openingKeptText_, true))
        return;
    const QString documentPath = document_ ? document_->fileURL().toLocalFile() : QString();
    QPointer<DocumentLifeCycle> self(this);
    runInBackground(
        [keptTextPath, documentPath, documents = FSFileManager::getDocumentsDirectoryPath()] {
            std::variant<QByteArray, Error> text = FileSystem::readFile(keptTextPath);
            if (const Error *error = std::get_if<Error>(&text))
                return std::variant<QString, Error>(*error);
            std::variant<QString, Error> made =
                RecoveredDocument::write(std::get<QByteArray>(text), documentPath, documents);
            // A document now: no longer offered as a save's recovered text.
            if (std::holds_alternative<QString>(made))
                RecoveryStore::forgetInterruptedSave(FileSystem::digestOf(std::get<QByteArray>(text)));
            return made;
        },
        [self](std::variant<QString, Error> made) {
            if (!self)
                return;
            self->openingKeptText_ = false;
            if (const Error *error = std::get_if<Error>(&made)) {
                self->presentAlert(tr("Unable to Open the Kept Text!"), error->localizedDescription);
                return;
            }
            self->delegate_->openDocumentInPlace(QUrl::fromLocalFile(std::get<QString>(made)));
        });
}

// MARK: Rename

void DocumentLifeCycle::renameDocumentWithName(const QString &name, Completion completion)
{
    if (!document_ || document_->fileURL().isEmpty() || name.isEmpty() || name == document_->fileURL().fileName()) {
        if (completion)
            completion(false);
        return;
    }
    // Nothing writes the file under its old name while it is renamed: the
    // rename waits for the document's reads and writes asked for before,
    // the saves and the close wait for the rename, and the document then
    // follows the new name at once (and writes its unsaved changes there).
    // Otherwise a save in between would bring the old name back beside the
    // new one.
    renameInProgress_ = true;
    TextDocument *document = document_.get();
    QPointer<DocumentLifeCycle> self(this);
    const auto finish = [self, completion](bool renamed) {
        if (self) {
            self->renameInProgress_ = false;
            for (const std::function<void()> &deferred : std::exchange(self->afterRename_, {}))
                deferred();
        }
        if (completion)
            completion(renamed);
    };
    document->performFileAccess(
        Document::FileAccess::reading, [] { return OptionalError(); },
        [self, document, name, finish](OptionalError) {
            if (!self || self->document_.get() != document) {
                finish(false);
                return;
            }
            // The name is checked where the file is renamed: one path
            // component, never a way out of the folder.
            FSFileManager::sharedManager().renameItemAtURL(
                document->fileURL(), name, [self, document, finish](OptionalError error, std::optional<QUrl> url) {
                    if (self && !error && url && self->document_.get() == document) {
                        // Followed there (the title follows); written only
                        // with changes to save.
                        document->followMoveToURL(*url);
                        if (document->hasUnsavedChanges())
                            document->saveToURL(*url, Document::SaveOperation::forOverwriting, [self](bool) {
                                if (self)
                                    self->delegate_->updateTitle();
                            });
                    }
                    if (error && self)
                        self->presentAlert(tr("Error renaming file!"),
                                           FSFileManager::localizedDescriptionForError(*error));
                    finish(!error);
                });
        });
}

// MARK: States and reverts

void DocumentLifeCycle::documentStateChanged()
{
    if (!document_)
        return;
    const Document::State state = document_->documentState();
    const Document::State before = std::exchange(lastState_, state);
    if (!(state & Document::savingError))
        retrySaveTimer_.stop();
    else if (!retrySaveTimer_.isActive())
        retrySaveTimer_.start();
    if (state == Document::normal) {
        dismissConflictResolver();
        delegate_->documentStateDidChange(state, before);
        return;
    }
    if (state & Document::closed) {
        dismissConflictResolver();
        // Text that could not be saved stays on screen (read-only), never
        // thrown away with the document.
        forgetDocument(!document_->hasUnsavedChanges());
    }
    delegate_->documentStateDidChange(state, before);
    // A document that opens in conflict is resolved once the editor is on
    // screen (the browser asks).
    if ((state & Document::inConflict) && screen_ && screen_->isVisible())
        resolveVersionsConflict();
}

void DocumentLifeCycle::didRevertDocumentWith(bool success)
{
    dismissConflictResolver();
    if (!success) {
        QPointer<DocumentLifeCycle> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self)
                return;
            self->closeDocumentWithCompletionHandler(
                [failed = self->delegate_->afterFailedRevert()](bool) { failed(); });
        });
        return;
    }
    if (!document_)
        return;
    // Line ends as an open gives them.
    delegate_->documentDidRevert(textToEdit(*document_));
    openedFileNotice_->showAfterRevert(document_.get());
    // Another copy of the app's save, cut off, finished before the text
    // was taken.
    if (document_->finishedInterruptedWrite())
        interruptedSaveNotice_->show(document_->finishedInterruptedWrite(), document_->fileURL().fileName());
}

void DocumentLifeCycle::textDidChange()
{
    // Only a Windows Latin-1 file can lack a character.
    if (document_ && document_->reading().encoding == TextEncoding::windowsLatin1)
        openedFileNotice_->showAfterTextChange(document_.get(), delegate_->getDataToSave());
}

// MARK: Conflicts

namespace {

// Where a text that no version holds is saved as a file, as the disks are
// now: beside the document, unless its folder takes no new files (folder
// refusing) or its disk is full (the folder may have filled up or stopped
// taking writes since the file was read); then in the folder elsewhere,
// where there may be no room either.
void findKeptTextsPlaces(ConflictInEditor &conflict, const QString &documentPath, const QString &elsewhere,
                         bool folderRefusing)
{
    const QString folder = QFileInfo(documentPath).absolutePath();
    const bool besideRefused = !FileSystem::takesNewFile(folder, 0);
    conflict.keptTextsDiskFull = besideRefused && FileSystem::isWritable(folder);
    conflict.keptTextsFolder.clear();
    conflict.keptTextsFolderRefuses = false;
    conflict.keptTextsFolderFull = false;
    if (!besideRefused && !folderRefusing)
        return;
    conflict.keptTextsFolder = elsewhere;
    // The folder is made when missing: the nearest one there.
    QString there = elsewhere;
    while (!FileSystem::isFolder(there) && QFileInfo(there).absolutePath() != there)
        there = QFileInfo(there).absolutePath();
    conflict.keptTextsFolderRefuses = !FileSystem::takesNewFile(there, 0);
    conflict.keptTextsFolderFull = conflict.keptTextsFolderRefuses && FileSystem::isWritable(there);
}

} // namespace

void DocumentLifeCycle::resolveVersionsConflict()
{
    if (!document_)
        return;
    TextDocument *document = document_.get();
    auto conflicts = std::make_shared<QList<FileVersion>>();
    auto places = std::make_shared<ConflictInEditor>();
    places->lookAtKeptTextsPlaces =
        [path = document->fileURL().toLocalFile(), elsewhere = document->otherFolderForKeptTexts(),
         folderRefusing = document->isFolderRefusingNewFiles()](ConflictInEditor &conflict) {
            findKeptTextsPlaces(conflict, path, elsewhere, folderRefusing);
        };
    QPointer<DocumentLifeCycle> self(this);
    // Asked in the document's turn, after it kept the sides of the conflict.
    document->performFileAccess(
        Document::FileAccess::reading,
        [url = document->fileURL(), conflicts, places] {
            *conflicts = FileVersions::unresolvedConflictVersionsOfItemAtURL(url);
            places->lookAtKeptTextsPlaces(*places);
            return OptionalError();
        },
        [self, document, conflicts, places](OptionalError) {
            if (!self || self->document_.get() != document)
                return;
            const bool overText = document->isInConflictWithItsText();
            if (conflicts->isEmpty() && !overText) {
                self->resolveVersionsConflictWithVersion(std::nullopt);
                return;
            }
            if (self->resolveConflictManager_ && self->resolveConflictManager_->isVisible())
                return;
            const ConflictResolverFactory &factory = conflictResolverFactory();
            if (!factory || !self->screen_)
                return;
            // Where a text not kept goes as a file, as the disks were just now.
            ConflictInEditor conflict = *places;
            conflict.overEditorText = overText;
            if (overText) {
                conflict.otherSideNotKept = document->otherSideNotKept();
                conflict.textNotKept = document->textNotKept();
                // The text is a side to choose whatever the store lists.
                if (conflicts->isEmpty() && !conflict.textNotKept)
                    conflict.textNotKept = FileVersions::notKeptError();
                const QString text = self->delegate_->getDataToSave().joined();
                conflict.textExcerpt = FileVersions::excerptOfText(
                    document->reading().holdsBytes() ? TextDecoding::showingBytesOfTheFile(text) : text);
                conflict.found = QDateTime::currentDateTime();
                conflict.lookAtSidesKept = [document = QPointer<TextDocument>(document)](ConflictInEditor &shown) {
                    if (!document)
                        return;
                    shown.otherSideNotKept = document->otherSideNotKept();
                    // A text no version lists stays a side of its own.
                    if (shown.textNotKept)
                        shown.textNotKept = document->textNotKept();
                };
            }
            PresentationSheet *sheet = factory(document->fileURL(), self->delegate_, self->screen_, conflict);
            self->resolveConflictManager_ = sheet;
            if (sheet)
                sheet->present();
        });
}

void DocumentLifeCycle::resolveVersionsConflictWithVersion(const std::optional<FileVersion> &version)
{
    if (!document_ || !(document_->documentState() & Document::inConflict))
        return;
    TextDocument *document = document_.get();
    QPointer<DocumentLifeCycle> self(this);
    // The document keeps the side not chosen among the file's versions and
    // shows the file's text when it changed.
    document->resolveConflictWithVersion(version, [self, document](const Document::ConflictResolution &resolution) {
        if (!self || self->document_.get() != document)
            return;
        if (!resolution.error) {
            // What is said of a text not saved is what became of its
            // recovery copy.
            if (!resolution.notSaved) {
                self->tellWhereConflictTextsAre(resolution);
                return;
            }
            UnsavedTextGuard::afterRecoveryCopy(
                document, self, [self, document] { return self && self->document_.get() == document; },
                [self, document, resolution] {
                    if (self && self->document_.get() == document)
                        self->tellWhereConflictTextsAre(resolution);
                });
            return;
        }
        QMessageBox *alert = Alerts::alertViewWithTitle(
            tr("Unable to Resolve the Conflict!", "AlertView title."),
            FSFileManager::localizedDescriptionForError(*resolution.error), Strings::ok(),
            [self] {
                // The choice again, or Cancel.
                if (self && self->document_ && (self->document_->documentState() & Document::inConflict))
                    self->resolveVersionsConflict();
            },
            self->screen_);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
}

void DocumentLifeCycle::tellWhereConflictTextsAre(const Document::ConflictResolution &resolution)
{
    TextDocument *document = document_.get();
    const QString name = document->fileURL().fileName();
    QStringList sentences;
    // The side not chosen that no version could hold is in a file of its own.
    if (!resolution.keptBeside.isEmpty()) {
        const QFileInfo kept(resolution.keptBeside);
        const bool beside = kept.absolutePath() == QFileInfo(document->fileURL().toLocalFile()).absolutePath();
        const bool full = resolution.besideRefused && resolution.besideRefused->code == FileErrorCode::writeOutOfSpace;
        sentences << (beside ? tr("The text you did not keep is in “%1”, beside “%2”.").arg(kept.fileName(), name)
                          : full
                          ? tr("The text you did not keep is in “%1”, in “%2”: the disk that holds “%3” is full.")
                                .arg(kept.fileName(), QDir::toNativeSeparators(kept.absolutePath()), name)
                          : tr("The text you did not keep is in “%1”, in “%2”: the folder of “%3” takes no new "
                               "files.")
                                .arg(kept.fileName(), QDir::toNativeSeparators(kept.absolutePath()), name));
    }
    // The writer's text left the window for the versions, where nothing on
    // screen shows it.
    if (resolution.textKeptAsVersion)
        sentences << tr("“%1” holds the other program’s text now. Your text is kept with the document’s versions: "
                        "choose Versions in the browser to see it or save it as a new document.")
                         .arg(name);
    // The text kept over the file's is in the window alone, and in its
    // recovery copy when one could be kept, until it is saved.
    const bool notSaved = resolution.notSaved && !(document->documentState() & Document::inConflict);
    if (notSaved)
        sentences << tr("Your text could not be saved in “%1”: %2")
                         .arg(name, FSFileManager::localizedDescriptionForError(*resolution.notSaved))
                  << tr("Until it is, “%1” holds the other program’s text.").arg(name)
                  << UnsavedTextGuard::recoveryCopySentence(*document, true);
    if (sentences.isEmpty())
        return;
    const QString title = notSaved        ? tr("Your Text Is Not Saved Yet")
        : resolution.keptBeside.isEmpty() ? tr("Your Text Is Kept with the Versions")
                                          : tr("Both Texts Kept");
    QMessageBox *alert = Alerts::alertViewWithTitle(title, sentences.join(QLatin1Char(' ')), screen_);
    alert->setObjectName(QStringLiteral("keptBesideAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void DocumentLifeCycle::conflictResolverControllerDidChooseVersion(const FileVersion &version)
{
    QPointer<DocumentLifeCycle> self(this);
    dismissConflictResolver([self, version] {
        if (self && self->document_ && (self->document_->documentState() & Document::inConflict))
            self->resolveVersionsConflictWithVersion(version);
    });
}

void DocumentLifeCycle::conflictResolverControllerCanceled()
{
    QPointer<DocumentLifeCycle> self(this);
    const auto closeAndDismiss = [self](const QString &title, const QString &message) {
        if (!self)
            return;
        self->dismissConflictResolver();
        self->closeDocumentWithCompletionHandler([self, title, message](bool) {
            if (!self)
                return;
            if (title.isEmpty())
                self->delegate_->dismissEditor({});
            else
                self->delegate_->dismissEditorAndTell(title, message);
        });
    };
    TextDocument *document = document_.get();
    if (!document || !(document->documentState() & Document::inConflict)) {
        closeAndDismiss(QString(), QString());
        return;
    }
    // The text waits as its side of the conflict before the document goes,
    // and the writer is told where.
    const QString name = document->fileURL().fileName();
    document->keepConflictText([self, document, name, closeAndDismiss](const Document::KeptConflictText &kept) {
        if (!self || self->document_.get() != document)
            return;
        const QString where = UnsavedTextGuard::whereConflictTextsAre(kept, document->fileURL());
        if (kept.place == Document::KeptConflictText::Place::nowhere) {
            // Nothing else holds the text: it stays here, with the choice.
            QWidget *front = self->resolveConflictManager_ && self->resolveConflictManager_->isVisible()
                ? static_cast<QWidget *>(self->resolveConflictManager_)
                : self->screen_.data();
            QMessageBox *alert = Alerts::alertViewWithTitle(
                tr("“%1” Stays Open").arg(name), where + QLatin1Char(' ') + tr("Choose which text to keep."), front);
            alert->setObjectName(QStringLiteral("conflictTextNotKeptAlert"));
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->open();
            return;
        }
        closeAndDismiss(tr("Conflict Not Resolved"), tr("“%1” was closed.").arg(name) + QLatin1Char(' ') + where);
    });
}

void DocumentLifeCycle::dismissConflictResolver(std::function<void()> completion)
{
    if (resolveConflictManager_ && resolveConflictManager_->isVisible()) {
        resolveConflictManager_->dismiss(std::move(completion));
        return;
    }
    if (completion)
        QTimer::singleShot(0, this, std::move(completion));
}
