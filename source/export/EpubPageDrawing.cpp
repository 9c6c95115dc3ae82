/*
 * Turns a document's text into the XHTML body and style sheet of a book page through a chain of
 * asynchronous steps. The Markdown is converted on a background thread, the page is loaded into an
 * off-screen web view, and its drawn content is read back and made XHTML on a background thread
 * again. A step that fails goes straight to finish, which gives the answer. The callbacks check a
 * QPointer first, because the parent may have deleted the drawing while they were pending.
 */
#include "export/EpubPageDrawing.h"

#include "export/PrintableWebView.h"
#include "export/TextExports.h"
#include "platform/BackgroundWork.h"
#include "preview/MarkdownUtilities.h"
#include "settings/ThemeManager.h"
#include "util/Log.h"

#include <QFileInfo>
#include <QPointer>
#include <QWebEngineScript>

// The caller gets no handle on the new drawing: it lives until finish schedules its deletion or
// its parent is destroyed.
void EpubPageDrawing::draw(const EpubDocument &document, QObject *parent, EpubBookMaker::PageReply reply)
{
    (new EpubPageDrawing(document, std::move(reply), parent))->start();
}

EpubPageDrawing::EpubPageDrawing(const EpubDocument &document, EpubBookMaker::PageReply reply, QObject *parent)
    : QObject(parent),
      document_(document),
      reply_(std::move(reply))
{
}

// Defined here because the unique_ptr needs the complete PrintableWebView to delete it, and the
// header only declares that class.
EpubPageDrawing::~EpubPageDrawing() = default;

void EpubPageDrawing::start()
{
    ContentParameters parameters;
    parameters.title = document_.documentTitle;
    parameters.documentPath = document_.documentPath;
    // The preferences are read here, on the GUI thread.
    const MarkdownUtilities::PageFrame frame =
        MarkdownUtilities::previewPageFrame(parameters, ThemeManager::themeClass(ThemeType::light));
    QPointer<EpubPageDrawing> self(this);
    // The worker gets copies of the text, path and flag and never the drawing itself, which may be
    // deleted while the conversion runs.
    runInBackground(
        [frame, text = document_.sourceText, path = document_.documentPath,
         holdsBytes = document_.holdsBytes]() -> std::optional<QString> {
            const MarkdownUtilities::Conversion body =
                MarkdownUtilities::convertMarkdownToBookBodyHTML(text, path, holdsBytes);
            // A body with an error (bytes of a transcluded file that are not
            // UTF-8) still holds its text.
            if (!body.text)
                return std::nullopt;
            return MarkdownUtilities::assemblePage(frame, body).second;
        },
        [self](const std::optional<QString> &page) {
            if (!self)
                return;
            if (page)
                self->load(*page);
            else
                self->finish(std::nullopt);
        });
}

void EpubPageDrawing::load(const QString &page)
{
    // At a width of 720 the height comes to 960.
    view_ = std::make_unique<PrintableWebView>(QRectF(0, 0, pageWidth, pageWidth * 4 / 3));
    const QUrl base = document_.documentPath.isEmpty()
        ? QUrl()
        : QUrl::fromLocalFile(QFileInfo(document_.documentPath).absolutePath());
    QPointer<EpubPageDrawing> self(this);
    view_->load(page, base, [self](const std::optional<QString> &failure) {
        if (!self)
            return;
        if (failure) {
            DIDUDUV_LOG(QStringLiteral("The book's page did not load: ") + *failure);
            self->finish(std::nullopt);
            return;
        }
        self->view_->whenSettled(
            [self] {
                if (self)
                    self->readBody();
            },
            drawingMilliseconds);
    });
}

void EpubPageDrawing::readBody()
{
    QPointer<EpubPageDrawing> self(this);
    // In the app's own script world: the page's scripts cannot answer for it.
    view_->page()->runJavaScript(
        QStringLiteral("document.getElementById('content').innerHTML;"), QWebEngineScript::ApplicationWorld,
        [self](const QVariant &value) {
            if (!self)
                return;
            // The result is no string when the script fails, for instance because the page has no
            // element with the id "content"; the book then gets no page.
            if (value.typeId() != QMetaType::QString) {
                self->finish(std::nullopt);
                return;
            }
            // A long body is made ready for the book off the GUI thread.
            runInBackground([html = value.toString()] { return TextExports::convertToXHTML(html).toUtf8(); },
                            [self](const QByteArray &body) {
                                if (self)
                                    self->finish(EpubPage{body, TextExports::epubCSS(), self->document_.documentTitle});
                            });
        });
}

void EpubPageDrawing::finish(const std::optional<EpubPage> &page)
{
    // The reply is moved to a local first, so that a second finish would find nothing to call and
    // the answer is given once. It runs last, and no member is touched after it, since the
    // receiver may delete the drawing's parent.
    EpubBookMaker::PageReply reply = std::move(reply_);
    reply_ = nullptr;
    // The web view goes with the drawing, after this call has returned.
    deleteLater();
    if (reply)
        reply(page);
}
