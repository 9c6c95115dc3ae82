#pragma once

#include "editor/PreviewPresenter.h"
#include "preview/PlainTextPreviewView.h"
#include "preview/PreviewEditor.h"

#include <QPointer>

#include <functional>
#include <memory>

class MarkdownPreviewController;
class TextEditorViewController;

// The live preview of one editor screen: it makes the preview when it is
// first shown (the web engine starts only then), keeps it for the editor's
// life, and answers the preview's questions about the document and the text
// view from the editor. The text goes to the preview, which is the one to
// keep it; until the preview is made there is nothing to keep it for.
class MarkdownPreviewPresenter : public PreviewPresenter, public PreviewEditor {
public:
    // Opens the preview's settings for the editor, at the preview's
    // Settings button.
    using SettingsPresenter = std::function<void(TextEditorViewController *editor, QWidget *anchor)>;

    explicit MarkdownPreviewPresenter(TextEditorViewController *editor, SettingsPresenter settings = {});
    ~MarkdownPreviewPresenter() override;

    // The factory the app registers for its editors; without a settings
    // presenter the preview shows no Settings button.
    static PreviewPresenterFactory factory(SettingsPresenter settings = {});

    // PreviewPresenter
    void refreshWithSourceText(const TextPieces &text) override;
    void markStale() override;
    void removePreviewFileIfExists() override;
    void present(QWidget *editorScreen, const TextPieces &text) override;
    bool isShown() const override;

    // PreviewEditor
    QUrl documentURL() const override;
    QString documentTitle() const override;
    bool textHoldsBytes() const override;
    std::optional<QList<QUrl>> accessIssuesList() const override;
    PreviewTextView *previewTextView() const override;

    MarkdownPreviewController *previewController() const { return preview_.get(); }

private:
    QPointer<TextEditorViewController> editor_;
    SettingsPresenter settings_;
    std::unique_ptr<PlainTextPreviewView> textView_;
    std::unique_ptr<MarkdownPreviewController> preview_;
    // Counts the texts handed to the preview.
    quint64 textGeneration_ = 0;
};
