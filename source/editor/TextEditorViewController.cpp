#include "editor/TextEditorViewController.h"
#include "editor/TextReload.h"

#include "AppRootViewController.h"
#include "FSFileManager.h"
#include "Extensions/Strings.h"
#include "Extensions/UiHelpers.h"
#include "TextView/MarkdownHighlighter.h"
#include "TextView/TextView.h"
#include "platform/Responder.h"
#include "UnsavedTextGuard.h"
#include "editor/EditorPreviewHost.h"
#include "appearance/Log.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Seconds from a change to the autosave.
constexpr int autosaveMilliseconds = 3000;

} // namespace

TextEditorViewController::TextEditorViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("textEditor"));
    // Holds the keyboard focus while the text is not being edited.
    setFocusPolicy(Qt::StrongFocus);
    CommandHandlers *commands = CommandHandlers::of(this);
    commands->on(Command::createNewFile, [this](QObject *sender) { createNewFile(sender); });
    commands->on(Command::openFile, [this](QObject *sender) { openFile(sender); });
    commands->on(Command::toggleEditing, [this](QObject *sender) { toggleEditing(sender); });
    commands->on(Command::cancel, [this](QObject *sender) { cancel(sender); });

    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    documentsButton_ = new QToolButton(bar);
    documentsButton_->setObjectName(QStringLiteral("documentsButton"));
    documentsButton_->setText(tr("‹ Documents"));
    documentsButton_->setAutoRaise(true);
    documentsButton_->setFocusPolicy(Qt::NoFocus);
    connect(documentsButton_, &QToolButton::clicked, this, [this] { openFile(documentsButton_); });
    titleLabel_ = new QLabel(bar);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel_->font();
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    barLayout->addWidget(documentsButton_);
    barLayout->addWidget(titleLabel_, 1);

    textView_ = new TextView(this);
    textView_->setReadOnly(true);
    previewHost_ = new EditorPreviewHost(this, textView_, [this] { return document_.get(); });
    auto *previewButton = new QToolButton(bar);
    previewButton->setObjectName(QStringLiteral("previewButton"));
    previewButton->setText(tr("Preview"));
    previewButton->setAutoRaise(true);
    previewButton->setFocusPolicy(Qt::NoFocus);
    connect(previewButton, &QToolButton::clicked, previewHost_, &EditorPreviewHost::showMarkdownPreview);
    barLayout->addWidget(previewButton);
    connect(textView_, &TextView::textChanged, this, [this] {
        if (showingText_ || !document_)
            return;
        document_->updateChangeCount(Document::ChangeKind::done);
        previewHost_->textDidChange();
    });
    connect(textView_->markdownHighlighter(), &MarkdownHighlighter::accessIssuesChanged, this,
            [this](const std::optional<QList<QUrl>> &issues) { accessIssuesList_ = issues; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(textView_, 1);

    unsavedTextGuard_ = new UnsavedTextGuard(this);
    connect(unsavedTextGuard_, &UnsavedTextGuard::documentSavedElsewhere, this, [this] { updateTitle(); });
}

TextEditorViewController::~TextEditorViewController()
{
    if (document_)
        document_->disconnect(this);
}

void TextEditorViewController::openFileAtURL(const QUrl &url, Completion completion)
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
    document_->setDelegate(this, this);
    unsavedTextGuard_->setDocument(document_.get());
    document_->setAutosaveInterval(autosaveMilliseconds);
    connect(document_.get(), &Document::documentStateChanged, this, &TextEditorViewController::documentStateChanged);
    textView_->setReadOnly(true);
    titleLabel_->setText(document_->filename());

    QPointer<TextEditorViewController> self(this);
    TextDocument *document = document_.get();
    document->openWithCompletionHandler([self, document, completion](bool success) {
        if (self && self->document_.get() == document) {
            if (success) {
                self->showDocumentText(document->text().value_or(QString()));
                self->textView_->scrollToLocation(self->documentScrollRangeLocation_);
            } else {
                self->lastOpenError_ = document->lastError();
                self->unsavedTextGuard_->setDocument(nullptr);
                self->document_.release()->deleteLater();
            }
        }
        if (completion)
            completion(success);
    });
}

void TextEditorViewController::showDocumentText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    showingText_ = true;
    textView_->setDocumentURL(document_ ? std::optional<QUrl>(document_->fileURL()) : std::nullopt);
    textView_->setText(shown);
    showingText_ = false;
    updateTitle();
    applyEditability();
}

void TextEditorViewController::closeDocumentWithCompletionHandler(Completion completion)
{
    if (!document_) {
        QTimer::singleShot(0, this, [completion] {
            if (completion)
                completion(true);
        });
        return;
    }
    TextDocument *document = document_.get();
    document->disconnect(this);
    previewHost_->documentWillClose();
    textView_->setReadOnly(true);
    dismissConflictResolver();
    QPointer<TextEditorViewController> self(this);
    document->closeWithCompletionHandler([self, document, completion](bool success) {
        if (self && self->document_.get() == document)
            self->document_.release()->deleteLater();
        if (completion)
            completion(success);
    });
}

void TextEditorViewController::dismissEditorWithCompletionHandler(std::function<void()> completion)
{
    QPointer<TextEditorViewController> self(this);
    const auto dismiss = [self, completion] {
        if (self && self->rootViewController_) {
            self->rootViewController_->dismissViewController(completion);
            return;
        }
        if (completion)
            completion();
    };
    if (document_ && !document_->fileURL().isEmpty()) {
        QTimer::singleShot(0, this, [self, dismiss] {
            if (!self) {
                dismiss();
                return;
            }
            self->closeDocumentWithCompletionHandler([dismiss](bool) { dismiss(); });
        });
        return;
    }
    dismiss();
}

void TextEditorViewController::renameDocumentWithName(const QString &name, Completion completion)
{
    if (!document_ || document_->fileURL().isEmpty() || name.isEmpty() || name == document_->fileURL().fileName()) {
        if (completion)
            completion(false);
        return;
    }
    QPointer<TextEditorViewController> self(this);
    FSFileManager::sharedManager().renameItemAtURL(
        document_->fileURL(), name, [self, completion](OptionalError error, std::optional<QUrl>) {
            if (!error) {
                if (completion)
                    completion(true);
                return;
            }
            if (self) {
                QMessageBox *alert = Alerts::alertViewWithTitle(
                    QCoreApplication::translate("TextEditorViewController", "Error renaming file!"),
                    FSFileManager::localizedDescriptionForError(*error), self);
                alert->setAttribute(Qt::WA_DeleteOnClose);
                alert->open();
            }
            if (completion)
                completion(false);
        });
}

void TextEditorViewController::saveDocument(Completion completion)
{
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

void TextEditorViewController::resolveVersionsConflict()
{
    if (!document_)
        return;
    TextDocument *document = document_.get();
    auto conflicts = std::make_shared<QList<FileVersion>>();
    QPointer<TextEditorViewController> self(this);
    // Asked in the document's turn, after it kept the sides of the conflict.
    document->performFileAccess(
        Document::FileAccess::reading,
        [url = document->fileURL(), conflicts] {
            *conflicts = FileVersions::unresolvedConflictVersionsOfItemAtURL(url);
            return OptionalError();
        },
        [self, document, conflicts](OptionalError) {
            if (!self || self->document_.get() != document)
                return;
            if (conflicts->isEmpty()) {
                self->resolveVersionsConflictWithVersion(std::nullopt);
                return;
            }
            if (self->resolveConflictManager_ && self->resolveConflictManager_->isVisible())
                return;
            PresentationSheet *sheet =
                ConflictResolverViewController::makeResolverSheet(document->fileURL(), self.data(), self.data());
            self->resolveConflictManager_ = sheet;
            sheet->present();
        });
}

void TextEditorViewController::resolveVersionsConflictWithVersion(const std::optional<FileVersion> &version)
{
    if (!document_ || !(document_->documentState() & Document::inConflict))
        return;
    TextDocument *document = document_.get();
    QPointer<TextEditorViewController> self(this);
    document->resolveConflictWithVersion(version, [self, document](OptionalError error) {
        if (!error || !self || self->document_.get() != document)
            return;
        QMessageBox *alert = Alerts::alertViewWithTitle(
            QCoreApplication::translate("TextEditorViewController", "Unable to Resolve the Conflict!",
                                        "AlertView title."),
            FSFileManager::localizedDescriptionForError(*error), Strings::ok(),
            [self] {
                // The choice again, or Cancel.
                if (self && self->document_ && (self->document_->documentState() & Document::inConflict))
                    self->resolveVersionsConflict();
            },
            self);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
}

void TextEditorViewController::conflictResolverControllerDidChooseVersion(ConflictResolverViewController *,
                                                                         const FileVersion &version)
{
    QPointer<TextEditorViewController> self(this);
    dismissConflictResolver([self, version] {
        if (self && self->document_ && (self->document_->documentState() & Document::inConflict))
            self->resolveVersionsConflictWithVersion(version);
    });
}

void TextEditorViewController::conflictResolverControllerCanceled(ConflictResolverViewController *)
{
    QPointer<TextEditorViewController> self(this);
    dismissConflictResolver();
    closeDocumentWithCompletionHandler([self](bool) {
        if (self && self->rootViewController_)
            self->rootViewController_->dismissViewController();
    });
}

void TextEditorViewController::dismissConflictResolver(std::function<void()> completion)
{
    if (resolveConflictManager_ && resolveConflictManager_->isVisible()) {
        resolveConflictManager_->dismiss(std::move(completion));
        return;
    }
    if (completion)
        QTimer::singleShot(0, this, std::move(completion));
}

void TextEditorViewController::didRevertDocumentWith(bool success)
{
    dismissConflictResolver();
    if (!success || !document_)
        return;
    // The caret and the scroll position stay where the text allows.
    QString text = document_->text().value_or(QString());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    showingText_ = true;
    replaceTextKeepingPlace(textView_, text);
    showingText_ = false;
    updateTitle();
    applyEditability();
}

void TextEditorViewController::documentURLDidChange(const QUrl &newURL)
{
    textView_->setDocumentURL(newURL);
    updateTitle();
}

QString TextEditorViewController::getDataToSave() { return textView_->text(); }

void TextEditorViewController::editingEnabled() { applyEditability(); }

void TextEditorViewController::createNewFile(QObject *)
{
    if (!document_)
        return;
    const QUrl neighbour = document_->fileURL();
    QPointer<TextEditorViewController> self(this);
    closeDocumentWithCompletionHandler([self, neighbour](bool) {
        if (self && self->rootViewController_)
            self->rootViewController_->createNewDocumentNextToNeighbourURL(neighbour);
    });
}

void TextEditorViewController::openFile(QObject *)
{
    // Text that cannot be saved where it belongs is not taken off the
    // screen without asking.
    QPointer<TextEditorViewController> self(this);
    unsavedTextGuard_->requestClose([self](bool mayClose) {
        if (self && mayClose)
            self->dismissEditorWithCompletionHandler();
    });
}

void TextEditorViewController::toggleEditing(QObject *)
{
    if (window()->focusWidget() == textView_)
        setFocus();
    else
        textView_->setFocus();
}

void TextEditorViewController::cancel(QObject *)
{
    if (window()->focusWidget() == textView_)
        setFocus();
}

void TextEditorViewController::documentStateChanged()
{
    applyEditability();
    if (!document_)
        return;
    const Document::State state = document_->documentState();
    if ((state & Document::inConflict) && !(state & Document::closed)) {
        // A document already in conflict when it opens is resolved once the
        // editor is on screen.
        if (isVisible())
            resolveVersionsConflict();
    } else if (state == Document::normal || (state & Document::closed)) {
        dismissConflictResolver();
    }
}

void TextEditorViewController::applyEditability()
{
    const Document::State state = document_ ? document_->documentState() : Document::State(Document::closed);
    const bool editable = document_
        && !(state & (Document::closed | Document::inConflict | Document::editingDisabled));
    textView_->setReadOnly(!editable);
}

void TextEditorViewController::updateTitle() { titleLabel_->setText(document_ ? document_->filename() : QString()); }
