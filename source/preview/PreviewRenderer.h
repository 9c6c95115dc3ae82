#pragma once

#include "platform/Error.h"
#include "preview/MarkdownUtilities.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The preview's conversions, off the GUI thread and one at a time. A request
// made while one runs waits as the only pending one, replacing the one that
// waited before ("changed again"), so a burst of edits never queues stale
// renders: when the running job ends, the newest request runs next. A
// finished result is dropped when a newer request makes it stale: any
// newer request for a body result, a newer full page for a page result.
class PreviewRenderer : public QObject {
    Q_OBJECT

public:
    enum class Kind { body, page };

    struct Request {
        Kind kind = Kind::body;
        QString text;
        QString documentPath;
        // The text holds bytes of its file (TextReading::holdsBytes).
        bool holdsBytes = false;
        // For a body: the plug-ins its script renders with.
        MarkdownUtilities::BodyPlugins plugins;
        // For a page: what surrounds the body, and where its file goes: the
        // document's folder (none: no folder), or the fallback folder when
        // that cannot be written.
        MarkdownUtilities::PageFrame frame;
        std::optional<QString> pageFolder;
        QString fallbackFolder;
        QString fileName;
    };

    // The top-level blocks the page shows.
    using ShownBlocks = MarkdownUtilities::BodyBlocks;

    struct Result {
        Kind kind = Kind::body;
        std::optional<Error> error;
        // A body's script that puts it in the page; for a page, the page text.
        QString html;
        // The blocks the page keeps after the body's script, or once the
        // page is loaded.
        ShownBlocks shown;
        // The page file written, and the folder it was written to.
        std::optional<QUrl> pageURL;
        QString pageFolder;
    };

    explicit PreviewRenderer(QObject *parent = nullptr);
    ~PreviewRenderer() override;

    void request(Request request);
    // Forgets the pending request and drops the running job's result.
    void cancel();
    bool isBusy() const { return running_; }
    bool hasPending() const { return pending_.has_value(); }

    // The blocks the page keeps are unknown (a new page, a page that
    // answered "stale"): the next body is built whole.
    void forgetShownBlocks() { shown_ = ShownBlocks(); }

    // The work of one request, against the blocks the page shows; any
    // thread. A body changes only the blocks that differ.
    static Result render(const Request &request, const ShownBlocks &shown);
    // Writes the page file: next to the document, or in the fallback folder
    // when the document has no folder or its folder may not be written.
    static Result writePage(const Request &request, std::optional<Error> pageError, const QString &page);

signals:
    void finished(const PreviewRenderer::Result &result);

private:
    void start(Request request);
    void jobFinished(quint64 generation, Result result);

    bool running_ = false;
    std::optional<Request> pending_;
    quint64 generation_ = 0;
    ShownBlocks shown_;
};
