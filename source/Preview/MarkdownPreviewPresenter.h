#pragma once

#include "Preview/PlainTextPreviewView.h"
#include "Preview/PreviewEditor.h"
#include "editor/PreviewPresenter.h"

#include <QPointer>

#include <memory>

class MarkdownPreviewController;
class TextEditorViewController;

// The live preview of one editor screen: it makes the preview when it is
// first shown (the web engine starts only then), keeps it for the editor's
// life, and answers the preview's questions about the document and the text
// view from the editor.
class MarkdownPreviewPresenter : public PreviewPresenter, public PreviewEditor {
public:
    explicit MarkdownPreviewPresenter(TextEditorViewController *editor);
    ~MarkdownPreviewPresenter() override;

    // The factory the app registers for its editors.
    static PreviewPresenterFactory factory();

    // PreviewPresenter
    void setSourceText(const QString &text) override;
    void refreshWithFullReload(bool fullReload) override;
    void refreshIfNeeded() override;
    void markStale() override;
    void removePreviewFileIfExists() override;
    void present(QWidget *editorScreen) override;
    bool isShown() const override;

    // PreviewEditor
    QUrl documentURL() const override;
    QString documentTitle() const override;
    std::optional<QList<QUrl>> accessIssuesList() const override;
    PreviewTextView *previewTextView() const override;

    MarkdownPreviewController *previewController() const { return preview_.get(); }

private:
    QPointer<TextEditorViewController> editor_;
    std::unique_ptr<PlainTextPreviewView> textView_;
    std::unique_ptr<MarkdownPreviewController> preview_;
    QString sourceText_;
};
