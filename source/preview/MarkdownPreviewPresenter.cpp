/*
 * Stands between one editor screen and its preview window, which does not exist until the first
 * present(). Text flows from the editor's calls into the controller, while the controller asks
 * back through the PreviewEditor methods, which read the editor's document at the time of the
 * call. Refreshing and present() share a generation counter, so a text joined in the background
 * cannot replace a later one.
 */
#include "preview/MarkdownPreviewPresenter.h"

#include "documents/TextDocument.h"
#include "editor/TextEditorViewController.h"
#include "platform/BackgroundWork.h"
#include "platform/ScreenFit.h"
#include "preview/MarkdownPreviewController.h"
#include "textview/TextView.h"

#include <QScreen>

// The editor must not be null here, as its text view is taken at once; the later methods allow for
// an editor that has gone.
MarkdownPreviewPresenter::MarkdownPreviewPresenter(TextEditorViewController *editor, SettingsPresenter settings)
    : editor_(editor),
      settings_(std::move(settings)),
      textView_(std::make_unique<PlainTextPreviewView>(editor->textView()))
{
}

// Defined here because the header only declares the controller, and unique_ptr needs the complete
// type to delete it.
MarkdownPreviewPresenter::~MarkdownPreviewPresenter() = default;

PreviewPresenterFactory MarkdownPreviewPresenter::factory(SettingsPresenter settings)
{
    return [settings](TextEditorViewController *editor) -> std::unique_ptr<PreviewPresenter> {
        return std::make_unique<MarkdownPreviewPresenter>(editor, settings);
    };
}

void MarkdownPreviewPresenter::refreshWithSourceText(const TextPieces &text)
{
    // Until it is first shown there is no page to refresh.
    if (!preview_)
        return;
    // Advanced for short texts too: if a long text takes 5 and a short one then takes 6, the join
    // of 5 finds 6 and is dropped.
    const quint64 generation = ++textGeneration_;
    if (text.pieces().size() <= 1) {
        preview_->refreshWithSourceText(text.joined(), MarkdownPreviewController::Refresh::body);
        return;
    }
    // The pieces of a long text (the copy it keeps in step with its
    // document) are joined off the GUI thread. A newer text wins over one
    // still being joined.
    runInBackground([text] { return text.joined(); },
                    [this, preview = QPointer<MarkdownPreviewController>(preview_.get()), generation](QString own) {
                        // The order matters: a null `preview` may mean that this presenter has
                        // gone too, so the counter must not be read before that check.
                        if (preview && generation == textGeneration_)
                            preview->refreshWithSourceText(own, MarkdownPreviewController::Refresh::body);
                    });
}

void MarkdownPreviewPresenter::markStale()
{
    if (preview_)
        preview_->setState(MarkdownPreviewController::stale);
}

void MarkdownPreviewPresenter::removePreviewFileIfExists()
{
    if (preview_)
        preview_->removePreviewFileIfExists();
}

void MarkdownPreviewPresenter::present(QWidget *editorScreen, const TextPieces &text)
{
    if (!preview_) {
        preview_ = std::make_unique<MarkdownPreviewController>();
        preview_->setTextEditorController(this);
        if (settings_)
            preview_->setSettingsPresenter([this](QWidget *anchor) {
                if (editor_)
                    settings_(editor_, anchor);
            });
        // A window of its own beside the editor's; the text has the
        // keyboard back when it goes.
        preview_->setParent(editorScreen, Qt::Window);
        QObject::connect(preview_.get(), &MarkdownPreviewController::closed, editorScreen, [this] {
            if (editor_)
                editor_->takeKeyboardBack();
        });
        // Beside the editor's window where the screen has room, else over it;
        // its frame on the screen either way.
        const QRect editorWindow = editorScreen->window()->frameGeometry();
        // Sized before it is placed, since the test below needs the final width.
        ScreenFit::resize(preview_.get(), QSize(720, editorWindow.height()));
        QPoint place = editorWindow.topRight() + QPoint(1, 0);
        // With an editor frame at x 100 and 800 wide, `place` starts at 900; a width of 720
        // reaches 1620, so on a screen ending at 1439 the window goes to x 140 instead.
        if (const QScreen *screen = editorScreen->screen();
            screen && place.x() + preview_->width() > screen->availableGeometry().right())
            place = editorWindow.topLeft() + QPoint(40, 40);
        ScreenFit::place(preview_.get(), place);
    }
    // Makes any join still running out of date, as this text is joined on the calling thread.
    ++textGeneration_;
    preview_->refreshWithSourceText(text.joined(), MarkdownPreviewController::Refresh::ifNeeded);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

// The controller outlives a hidden window, so its existence alone is not enough.
bool MarkdownPreviewPresenter::isShown() const { return preview_ && preview_->isVisible(); }

QUrl MarkdownPreviewPresenter::documentURL() const
{
    TextDocument *document = editor_ ? editor_->document() : nullptr;
    return document ? document->fileURL() : QUrl();
}

QString MarkdownPreviewPresenter::documentTitle() const
{
    TextDocument *document = editor_ ? editor_->document() : nullptr;
    return document ? document->filename() : QString();
}

bool MarkdownPreviewPresenter::textHoldsBytes() const
{
    TextDocument *document = editor_ ? editor_->document() : nullptr;
    return document && document->reading().holdsBytes();
}

std::optional<QList<QUrl>> MarkdownPreviewPresenter::accessIssuesList() const
{
    return editor_ ? editor_->accessIssuesList() : std::nullopt;
}

PreviewTextView *MarkdownPreviewPresenter::previewTextView() const { return textView_.get(); }
