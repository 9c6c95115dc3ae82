#pragma once

#include "Preview/PlainTextPreviewView.h"
#include "Preview/PreviewEditor.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class MarkdownPreviewController;
class QTextEdit;
class TextDocument;

// What the editor screen does for its preview: it keeps one preview for its
// life, made when first shown (the web engine starts only then), feeds it
// the text 1.5 s after the last change (whether or not it is shown), shows
// it on request and removes its page file when the document closes. The editor screen's members stay out of the preview's way: the
// preview reads the document through this object.
class EditorPreviewHost : public QObject, public PreviewEditor {
    Q_OBJECT

public:
    static constexpr int refreshMilliseconds = 1500;

    // The document is asked for on every use (it changes with each open).
    EditorPreviewHost(QWidget *editor, QTextEdit *textView, std::function<TextDocument *()> document);
    ~EditorPreviewHost() override;

    // None until the preview was first shown.
    MarkdownPreviewController *preview() const { return preview_.get(); }
    bool isShowingPreview() const;

    // The text changed: the page is stale, and a refresh is due.
    void textDidChange();
    // Shows the preview of a document that has a file, up to date.
    void showMarkdownPreview();
    // The document closes: its page file goes.
    void documentWillClose();

    // PreviewEditor
    QUrl documentURL() const override;
    QString documentTitle() const override;
    std::optional<QList<QUrl>> accessIssuesList() const override { return std::nullopt; }
    PreviewTextView *previewTextView() const override { return const_cast<PlainTextPreviewView *>(&view_); }

private:
    void refreshPreview();

    QPointer<QWidget> editor_;
    QPointer<QTextEdit> textView_;
    std::function<TextDocument *()> document_;
    PlainTextPreviewView view_;
    std::unique_ptr<MarkdownPreviewController> preview_;
    QTimer refreshTimer_;
};
