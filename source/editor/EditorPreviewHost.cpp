/*
 * Keeps a Markdown preview window in step with the editor's text. Each change marks the page stale
 * and restarts a countdown, whose end pushes the text view's plain text into the controller, while
 * showing the preview pushes it at once. The controller exists only after the first show, so the
 * other paths check for it first.
 */
#include "editor/EditorPreviewHost.h"

#include "Preview/MarkdownPreviewController.h"
#include "TextDocument.h"

#include <QTextEdit>

EditorPreviewHost::EditorPreviewHost(QWidget *editor, QTextEdit *textView, std::function<TextDocument *()> document)
    : QObject(editor), editor_(editor), textView_(textView), document_(std::move(document)), view_(textView)
{
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(refreshMilliseconds);
    connect(&refreshTimer_, &QTimer::timeout, this, &EditorPreviewHost::refreshPreview);
}

EditorPreviewHost::~EditorPreviewHost()
{
    // No refresh may come due while the controller is being torn down.
    refreshTimer_.stop();
    // The preview goes before the editor whose child window it is.
    preview_.reset();
}

bool EditorPreviewHost::isShowingPreview() const
{
    return preview_ && preview_->isVisible();
}

void EditorPreviewHost::textDidChange()
{
    if (!preview_)
        return;
    preview_->setState(MarkdownPreviewController::stale);
    // Starting a running timer begins its interval again, so steady typing keeps putting the
    // refresh off.
    refreshTimer_.start();
}

void EditorPreviewHost::refreshPreview()
{
    if (!textView_ || !preview_)
        return;
    preview_->setSourceText(textView_->toPlainText());
    preview_->refreshWithFullReload(false);
}

void EditorPreviewHost::showMarkdownPreview()
{
    if (!documentURL().isLocalFile() || isShowingPreview() || !textView_)
        return;
    // The current text is handed over below, which makes a waiting refresh redundant.
    refreshTimer_.stop();
    if (!preview_) {
        preview_ = std::make_unique<MarkdownPreviewController>();
        preview_->setTextEditorController(this);
        // A window of its own beside the editor's.
        preview_->setParent(editor_, Qt::Window);
        // Set only on creation, so a size the user chose survives hiding and showing again.
        preview_->resize(720, 800);
    }
    preview_->setSourceText(textView_->toPlainText());
    preview_->refreshIfNeeded();
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void EditorPreviewHost::documentWillClose()
{
    // Otherwise a refresh already due could run after the page file is removed.
    refreshTimer_.stop();
    if (preview_)
        preview_->removePreviewFileIfExists();
}

QUrl EditorPreviewHost::documentURL() const
{
    TextDocument *document = document_ ? document_() : nullptr;
    return document ? document->fileURL() : QUrl();
}

QString EditorPreviewHost::documentTitle() const
{
    TextDocument *document = document_ ? document_() : nullptr;
    return document ? document->filename() : QString();
}
