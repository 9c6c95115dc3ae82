#pragma once

#include "util/TextPieces.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TextEditorViewController;

// The preview screen as the editor screen feeds it: the editor hands it the
// document's text (inline images as Markdown), in one call, after a pause in
// typing and whenever it is shown; the preview decides what to rebuild.
class PreviewPresenter {
public:
    virtual ~PreviewPresenter() = default;

    // The text after a change: a page already built shows it in place of
    // its body. A preview not made yet waits for present.
    virtual void refreshWithSourceText(const TextPieces &text) = 0;
    // The text changed since the page was built.
    virtual void markStale() = 0;
    // Deletes the page file written next to the document, if any.
    virtual void removePreviewFileIfExists() = 0;

    // Shows the preview of the text over the editor screen: the page is
    // built anew when it is stale and not loading; otherwise only its
    // scroll position is brought in line with the editor.
    virtual void present(QWidget *editorScreen, const TextPieces &text) = 0;
    virtual bool isShown() const = 0;
};

// Makes the preview of an editor, once per editor. Until one is set the
// editor has no preview: its preview button and command are absent.
using PreviewPresenterFactory = std::function<std::unique_ptr<PreviewPresenter>(TextEditorViewController *editor)>;
