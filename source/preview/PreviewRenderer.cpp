/*
 * Turns Markdown into either a script that updates the shown page or a whole page file, one
 * background job at a time. A request starts at once or waits in pending_; render does the work
 * without touching the object, and jobFinished decides whether the result still counts. shown_
 * links the jobs: it holds the blocks of the last delivered result, and each new job gets a copy
 * to compare with. So shown_ has to be updated before the next job starts.
 */
#include "preview/PreviewRenderer.h"

#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include <cerrno>

namespace {

// Writes the file whole or not at all, also on a full disk.
std::optional<Error> writeAtomically(const QString &path, const QString &text)
{
    return FileSystem::writeAtomically(path, text.toUtf8(), true);
}

// A read-only volume counts as missing permission too. Other failures, such as a full disk, do
// not, and so do not lead to the fallback folder.
bool isNoPermission(const std::optional<Error> &error)
{
    return error && error->domain == QLatin1String(ErrorDomain::cocoa)
        && (error->code == FileErrorCode::writeNoPermission || error->code == FileErrorCode::writeVolumeReadOnly);
}

} // namespace

PreviewRenderer::PreviewRenderer(QObject *parent) : QObject(parent) {}

PreviewRenderer::~PreviewRenderer() = default;

void PreviewRenderer::request(Request request)
{
    if (running_) {
        // A full page stays wanted even when a body request replaces it.
        if (pending_ && pending_->kind == Kind::page && request.kind == Kind::body) {
            // Only what a body request carries is taken over; the waiting page keeps its frame,
            // folders and file name.
            pending_->text = std::move(request.text);
            pending_->documentPath = std::move(request.documentPath);
            pending_->holdsBytes = request.holdsBytes;
            pending_->plugins = request.plugins;
        } else {
            pending_ = std::move(request);
        }
        return;
    }
    start(std::move(request));
}

void PreviewRenderer::cancel()
{
    pending_.reset();
    // The running job cannot be stopped. It ends with the old number and is dropped, while
    // running_ stays true so that a new request still waits its turn.
    ++generation_;
}

void PreviewRenderer::start(Request request)
{
    running_ = true;
    const quint64 generation = generation_;
    QPointer<PreviewRenderer> self(this);
    // The job gets copies of the request and the blocks, so the worker never reads members that
    // may change meanwhile.
    runInBackground([request = std::move(request), shown = shown_] { return render(request, shown); },
                    [self, generation](Result result) {
                        // The renderer may have been destroyed while the job ran.
                        if (self)
                            self->jobFinished(generation, std::move(result));
                    });
}

void PreviewRenderer::jobFinished(quint64 generation, Result result)
{
    running_ = false;
    const bool cancelled = generation != generation_;
    // A body result gives way to any waiting request. A page result gives way only to another
    // page: a waiting body still needs that page to go into.
    const bool stale = pending_ && (result.kind == Kind::body || pending_->kind == Kind::page);
    const bool delivered = !cancelled && !stale;
    // The next body is made against the blocks this one leaves in the page.
    if (delivered && (result.kind == Kind::page || !result.error))
        shown_ = result.shown;
    // The next job starts before the signal goes out, so a slot that calls request() finds the
    // renderer busy and queues instead of starting a second job.
    if (pending_) {
        Request next = std::move(*pending_);
        pending_.reset();
        start(std::move(next));
    }
    if (delivered)
        emit finished(result);
}

PreviewRenderer::Result PreviewRenderer::render(const Request &request, const ShownBlocks &shown)
{
    if (request.kind == Kind::body) {
        std::optional<QStringList> blocks;
        const MarkdownUtilities::Conversion body = MarkdownUtilities::convertMarkdownToBodyBlocks(
            request.text, request.documentPath, &blocks, request.holdsBytes);
        Result result{Kind::body, body.error, QString(), ShownBlocks(), std::nullopt, QString()};
        if (body.error)
            return result;
        // The script is made here too: escaping a large body is work of its
        // own.
        if (!blocks) {
            // The blocks in the result stay empty here, so the following body has nothing to
            // compare with and is sent whole.
            result.html = MarkdownUtilities::bodyUpdateScript(body.text.value_or(QString()), request.plugins);
            return result;
        }
        // Only the blocks between the unchanged first and last ones go to
        // the page.
        const QStringList &before = shown.blocks;
        const QStringList &after = *blocks;
        // From A B C D to A X C D, start becomes 1 and common 2. The script then replaces 4-1-2 =
        // 1 block at index 1 with X. With no id known both stay 0 and all blocks are sent.
        qsizetype start = 0;
        if (!shown.id.isEmpty())
            while (start < before.size() && start < after.size() && before.at(start) == after.at(start))
                ++start;
        // Counting stops at what start left over, so no block is matched twice. From A A to A A A,
        // start is 2, common stays 0, and one A is inserted.
        qsizetype common = 0;
        if (!shown.id.isEmpty())
            while (common < before.size() - start && common < after.size() - start
                   && before.at(before.size() - 1 - common) == after.at(after.size() - 1 - common))
                ++common;
        // Names the state the page is in after this script; the next script is given it as the
        // state it builds on.
        const QString id = QString::number(QRandomGenerator::global()->generate64(), 36);
        result.html =
            MarkdownUtilities::bodyBlocksScript(shown.id, id, start, before.size() - start - common,
                                                after.mid(start, after.size() - start - common), request.plugins);
        result.shown = ShownBlocks{id, after};
        return result;
    }
    ShownBlocks tracked;
    // An error here does not stop the write: the page text is still written and the error travels
    // along in the result.
    auto [error, page] = MarkdownUtilities::assemblePage(request.frame, request.text, request.documentPath,
                                                         request.holdsBytes, &tracked);
    Result result = writePage(request, error, page);
    if (result.pageURL)
        result.shown = tracked;
    return result;
}

PreviewRenderer::Result PreviewRenderer::writePage(const Request &request, std::optional<Error> pageError,
                                                   const QString &page)
{
    Result result{Kind::page, pageError, page, ShownBlocks(), std::nullopt, QString()};
    std::optional<QString> folder = request.pageFolder;
    // An empty path would make QDir mean the current directory.
    if (folder && folder->isEmpty())
        folder.reset();
    std::optional<Error> writeError;
    if (folder)
        writeError = writeAtomically(QDir(*folder).filePath(request.fileName), page);
    // A folder the app may not write (or none): the page goes to the
    // preview's private temporary folder.
    if (!folder || isNoPermission(writeError)) {
        // The first attempt's error is overwritten, so only a failure of the fallback is reported.
        folder = request.fallbackFolder;
        writeError = request.fallbackFolder.isEmpty()
            ? std::optional<Error>(Error::posix(ENOENT))
            : writeAtomically(QDir(request.fallbackFolder).filePath(request.fileName), page);
    }
    // The write error replaces an assembly error, and the missing pageURL tells render that no
    // file exists.
    if (writeError) {
        result.error = writeError;
        return result;
    }
    result.pageFolder = *folder;
    result.pageURL = QUrl::fromLocalFile(QDir(*folder).filePath(request.fileName));
    return result;
}
