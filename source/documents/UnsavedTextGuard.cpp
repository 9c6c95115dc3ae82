#include "documents/UnsavedTextGuard.h"

#include "documents/FSFileManager.h"
#include "platform/Appearance.h"
#include "platform/Document.h"
#include "settings/ThemeManager.h"
#include "util/Strings.h"
#include "widgets/UiHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QString reasonOf(const Document &document)
{
    return document.lastError() ? document.lastError()->localizedDescription : QString();
}

} // namespace

UnsavedTextGuard::UnsavedTextGuard(QWidget *host) : QObject(host), host_(host) {}

void UnsavedTextGuard::setDocument(Document *document)
{
    if (document_)
        document_->disconnect(this);
    document_ = document;
    savingErrorShown_ = false;
    if (!document)
        return;
    connect(document, &Document::documentStateChanged, this, &UnsavedTextGuard::documentStateChanged);
    connect(document, &Document::fileDeletedChanged, this, &UnsavedTextGuard::fileDeletedChanged);
}

void UnsavedTextGuard::showAlert(QMessageBox *alert)
{
    if (alert_)
        alert_->close();
    alert_ = alert;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void UnsavedTextGuard::documentStateChanged()
{
    if (!document_)
        return;
    const bool failing = document_->documentState() & Document::savingError;
    // Once for each failure, not for each autosave that fails again.
    if (!failing || savingErrorShown_ || document_->isFileDeleted()) {
        savingErrorShown_ = failing;
        return;
    }
    savingErrorShown_ = true;
    showNotice(QStringLiteral("savingErrorAlert"), tr("Document error!"),
               tr("Document saving failed.") + QStringLiteral("\n\n") + reasonOf(*document_) + QStringLiteral("\n\n")
                   + tr("Your text is still here and kept in a recovery copy until it is saved."));
}

void UnsavedTextGuard::showNotice(const QString &name, const QString &title, const QString &message)
{
    QPointer<UnsavedTextGuard> self(this);
    QMessageBox *alert = Alerts::alertViewWithTitle(title, message, host_);
    alert->setObjectName(name);
    QPushButton *elsewhere = alert->addButton(tr("Save Elsewhere…"), QMessageBox::AcceptRole);
    connect(elsewhere, &QPushButton::clicked, this, [self] {
        if (self)
            self->saveElsewhere();
    });
    showAlert(alert);
}

void UnsavedTextGuard::fileDeletedChanged(bool deleted)
{
    if (!deleted || !document_)
        return;
    showNotice(QStringLiteral("fileDeletedAlert"), tr("Document deleted!"),
               tr("“%1” was deleted by another program. Its text is still here: save it elsewhere to keep it. "
                  "Until then it is kept in a recovery copy.")
                   .arg(document_->fileURL().fileName()));
}

void UnsavedTextGuard::requestClose(std::function<void(bool)> decision)
{
    Document *document = document_;
    if (!document || (document->documentState() & Document::closed)) {
        decision(true);
        return;
    }
    // A deleted file's place takes no save. A save that failed before is
    // tried again: what kept it from the file may be gone.
    if (document->isFileDeleted()) {
        askBeforeClosing(std::move(decision));
        return;
    }
    // In conflict both sides wait in the version store.
    if (!document->hasUnsavedChanges() || document->holdsConflictSides()) {
        decision(true);
        return;
    }
    // A save now tells whether the text can stay where it belongs.
    QPointer<UnsavedTextGuard> self(this);
    document->saveToURL(document->fileURL(), Document::SaveOperation::forOverwriting, [self, decision](bool saved) {
        if (saved || !self || !self->document_ || !self->document_->needsSavingElsewhere()) {
            decision(true);
            return;
        }
        self->askBeforeClosing(decision);
    });
}

void UnsavedTextGuard::askBeforeClosing(std::function<void(bool)> decision)
{
    const QString name = document_->fileURL().fileName();
    const QString title = document_->isFileDeleted() ? tr("“%1” was deleted by another program.").arg(name)
                                                     : tr("“%1” could not be saved.").arg(name);
    QString message = reasonOf(*document_);
    if (!message.isEmpty())
        message += QStringLiteral("\n\n");
    message += tr("Save the text elsewhere before closing? If you close now, the text is kept as a recovery copy "
                  "and offered again at the next launch.");
    auto *alert = new QMessageBox(host_);
    alert->setObjectName(QStringLiteral("closeUnsavedAlert"));
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setInformativeText(message);
    QPushButton *elsewhere = alert->addButton(tr("Save Elsewhere…"), QMessageBox::AcceptRole);
    QPushButton *keepOpen = alert->addButton(tr("Keep Open"), QMessageBox::RejectRole);
    QPushButton *close = alert->addButton(tr("Close, Keep a Recovery Copy"), QMessageBox::DestructiveRole);
    alert->setDefaultButton(elsewhere);
    alert->setEscapeButton(keepOpen);
    applyInterfaceStyle(alert, ThemeManager::customStyleForCurrentTheme());
    QPointer<UnsavedTextGuard> self(this);
    // Exactly one answer, whichever way the box goes.
    auto answered = std::make_shared<bool>(false);
    auto answer = [decision, answered](bool mayClose) {
        if (!std::exchange(*answered, true))
            decision(mayClose);
    };
    // A button answers now or, for "Save Elsewhere…", once the file is saved.
    auto buttonClicked = std::make_shared<bool>(false);
    for (QPushButton *button : {elsewhere, keepOpen, close})
        connect(button, &QPushButton::clicked, this, [buttonClicked] { *buttonClicked = true; });
    connect(elsewhere, &QPushButton::clicked, this, [self, answer] {
        if (!self) {
            answer(false);
            return;
        }
        self->saveElsewhere([answer](bool saved) { answer(saved); });
    });
    connect(close, &QPushButton::clicked, this, [answer] { answer(true); });
    connect(keepOpen, &QPushButton::clicked, this, [answer] { answer(false); });
    connect(alert, &QObject::destroyed, this, [answer, buttonClicked] {
        // Closed without a button: the window stays.
        if (!*buttonClicked)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answer] { answer(false); }, Qt::QueuedConnection);
    });
    showAlert(alert);
}

void UnsavedTextGuard::saveElsewhere(std::function<void(bool)> completion)
{
    if (!document_) {
        if (completion)
            completion(false);
        return;
    }
    QString folder = FSFileManager::getDocumentsDirectoryPath();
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
    auto chosen = std::make_shared<bool>(false);
    connect(dialog, &QFileDialog::fileSelected, this, [self, completion, chosen](const QString &path) {
        *chosen = true;
        if (!self || !self->document_) {
            if (completion)
                completion(false);
            return;
        }
        const QUrl url = QUrl::fromLocalFile(path);
        QPointer<Document> document = self->document_;
        // The dialog asked before replacing a file; a new one (also where
        // the deleted file was) is created.
        const Document::SaveOperation operation =
            QFileInfo::exists(path) ? Document::SaveOperation::forOverwriting : Document::SaveOperation::forCreating;
        document->saveToURL(url, operation, [self, document, url, completion](bool saved) {
            if (self && saved)
                emit self->documentSavedElsewhere(url);
            if (self && !saved && document) {
                QMessageBox *alert = Alerts::alertViewWithTitle(tr("Saving Failed!"), reasonOf(*document), self->host_);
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
