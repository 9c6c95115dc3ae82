/*
 * Turns a document into an EPUB file on a worker thread and tells the export screen how it went. A
 * request enters at performEpubConvertion, which asks the page source for a page or leaves that to
 * the worker; makeBook then runs writeBook on copies of all it needs, and the watcher brings the
 * result back to finished. The worker does not touch busy_, controller_ or again_, so they need no
 * lock.
 */
#include "export/EpubBookMaker.h"

#include "access/AllowedFolders.h"
#include "markdown/MarkdownParse.h"
#include "platform/Bundle.h"
#include "platform/SecurityScopedAccess.h"
#include "util/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString documentFolder(const EpubDocument &document)
{
    return document.documentPath.isEmpty() ? QString() : QFileInfo(document.documentPath).absolutePath();
}

// A missing or unreadable style sheet gives an empty string, so the book is still made, without
// styles.
QString epubStyleSheet()
{
    const std::optional<QString> path = Bundle::pathForResource(QStringLiteral("epub.css"));
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly))
        return QString();
    return Strings::minify(QString::fromUtf8(file.readAll()));
}

bool writeBook(const EpubDocument &document, const EpubExportRequest &request, std::optional<EpubPage> page,
               const QString &destination)
{
    // Access to the granted folders while the page and its pictures are read.
    AllowedFolders allowed;
    if (!page)
        return false;
    EpubBookOptions options;
    options.markdown = document.sourceText;
    options.resourceFolder = documentFolder(document);
    options.title = request.title;
    options.author = request.author;
    options.allowedFolders = allowed.paths();
    // The user picked the cover: reading it is granted for the call.
    bool coverAccess = false;
    if (request.coverURL && request.coverURL->isLocalFile()) {
        options.coverPath = request.coverURL->toLocalFile();
        coverAccess = SecurityScopedAccess::startAccessing(*request.coverURL);
    }
    // Held in a variable rather than returned at once, since an access that was granted must be
    // given back once the cover has been read.
    const bool written = EpubContainer::convertToEPUB(*page, options, destination);
    if (coverAccess)
        SecurityScopedAccess::stopAccessing(*request.coverURL);
    return written;
}

} // namespace

EpubBookMaker::EpubBookMaker(const EpubDocument &document, QObject *parent)
    : QObject(parent),
      document_(document),
      folder_(std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("diduduv-export-XXXXXX"))))
{
    connect(&watcher_, &QFutureWatcher<bool>::finished, this, [this] { finished(watcher_.result()); });
}

EpubBookMaker::~EpubBookMaker()
{
    // The book is being written into the folder that goes with the maker.
    watcher_.waitForFinished();
}

std::optional<EpubPage> EpubBookMaker::pageFromMarkdown(const EpubDocument &document)
{
    AllowedFolders allowed;
    auto parse =
        MarkdownParse::fromUtf8(document.sourceText.toUtf8(), ext::preview_body_set, 0,
                                MarkdownParse::Transclusion{documentFolder(document), allowed.folders(), FORMAT_HTML});
    if (!parse)
        return std::nullopt;
    std::optional<QByteArray> body = parse->exportAs(FORMAT_HTML, FORMAT_EPUB);
    if (!body)
        return std::nullopt;
    return EpubPage{*body, epubStyleSheet(), document.documentTitle};
}

QString EpubBookMaker::destination() const
{
    // An empty path stands for a temporary folder that could not be made; the worker then fails
    // before it writes anything.
    return folder_->isValid() ? folder_->filePath(bookFileName(document_.documentTitle, QStringLiteral("epub")))
                              : QString();
}

void EpubBookMaker::performEpubConvertion(EpubExportController *controller, const EpubExportRequest &request)
{
    // Just the latest waiting request is kept: while A is being made, B and then C leave C alone,
    // which starts when A ends.
    if (busy_) {
        again_ = std::make_pair(QPointer<EpubExportController>(controller), request);
        return;
    }
    busy_ = true;
    controller_ = controller;
    if (!pageSource_) {
        makeBook(request, std::nullopt);
        return;
    }
    // The answer may come after the maker is gone, so the callback holds a guarded pointer and not
    // a bare this.
    QPointer<EpubBookMaker> self(this);
    pageSource_([self, request](std::optional<EpubPage> page) {
        if (!self)
            return;
        // No page ends in failure here; handing none to makeBook would build the book from the
        // Markdown instead.
        if (page)
            self->makeBook(request, page);
        else
            self->finished(false);
    });
}

void EpubBookMaker::makeBook(const EpubExportRequest &request, const std::optional<EpubPage> &page)
{
    const EpubDocument document = document_;
    const QString target = destination();
    watcher_.setFuture(QtConcurrent::run([document, request, page, target] {
        return !target.isEmpty() && writeBook(document, request, page ? page : pageFromMarkdown(document), target);
    }));
}

void EpubBookMaker::finished(bool succeeded)
{
    // Cleared first, or performEpubConvertion would queue the waiting request again instead of
    // starting it.
    busy_ = false;
    if (again_) {
        // A waiting request takes the place of the report on the book just made. If its screen has
        // gone, the outcome goes to controller_ after all.
        auto [controller, request] = *again_;
        again_.reset();
        if (controller) {
            performEpubConvertion(controller, request);
            return;
        }
    }
    if (!controller_)
        return;
    if (succeeded)
        controller_->epubFileReadyAt(destination());
    else
        controller_->showCreationFailed();
}
