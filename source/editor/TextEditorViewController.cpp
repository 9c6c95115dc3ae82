#include "editor/TextEditorViewController.h"

#include "AppRootViewController.h"
#include "FSFileManager.h"
#include "Extensions/UI+Extension.h"
#include "TextView/TextView.h"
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
    barLayout->addSpacing(documentsButton_->sizeHint().width());

    textView_ = new TextView(this);
    textView_->setReadOnly(true);
    connect(textView_, &QPlainTextEdit::textChanged, this, [this] {
        if (showingText_ || !document_)
            return;
        document_->updateChangeCount(Document::ChangeKind::done);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(textView_, 1);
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
    document_->setDelegate(this);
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
    textView_->setText(shown);
    showingText_ = false;
    updateTitle();
    documentStateChanged();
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
    textView_->setReadOnly(true);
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
    if (!document_ || (document_->documentState() & Document::closed) || !document_->hasUnsavedChanges()) {
        if (completion)
            completion(true);
        return;
    }
    document_->saveToURL(document_->fileURL(), Document::SaveOperation::forOverwriting, completion);
}

void TextEditorViewController::resolveVersionsConflict()
{
    // Until conflicts can be resolved here, the text stays read-only while
    // the document is in conflict.
    documentStateChanged();
}

void TextEditorViewController::didRevertDocumentWith(bool success)
{
    if (success && document_)
        showDocumentText(document_->text().value_or(QString()));
}

void TextEditorViewController::documentURLDidChange(const QUrl &) { updateTitle(); }

QString TextEditorViewController::getDataToSave() { return textView_->text(); }

void TextEditorViewController::editingEnabled() { documentStateChanged(); }

StatusBarStyle TextEditorViewController::preferredStatusBarStyle() const
{
    return ThemeManager::statusBarStyleForCurrentTheme();
}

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

void TextEditorViewController::openFile(QObject *) { dismissEditorWithCompletionHandler(); }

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
    const Document::State state = document_ ? document_->documentState() : Document::State(Document::closed);
    const bool editable = document_
        && !(state & (Document::closed | Document::inConflict | Document::editingDisabled));
    textView_->setReadOnly(!editable);
}

void TextEditorViewController::updateTitle() { titleLabel_->setText(document_ ? document_->filename() : QString()); }
