#pragma once

#include "export/EpubContainer.h"
#include "export/EpubExportController.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The document a book is made of.
struct EpubDocument {
    QString sourceText;
    QString documentTitle;   // the file name without its extension
    QString documentPath;    // the file's path; its folder is where pictures resolve
    bool holdsBytes = false; // the text holds bytes of its file (TextReading::holdsBytes)
};

// Makes the book for the EPUB export screen: the page of the document, then
// the container, on a worker thread, into a private temporary folder that
// lives as long as the maker. One book at a time; asking again while one is
// being made makes one more when it ends. A book that cannot be made, for
// want of its page or in any step of the container, is reported to the
// screen as a failure.
class EpubBookMaker : public QObject, public EpubOptionsDelegate {
    Q_OBJECT

public:
    explicit EpubBookMaker(const EpubDocument &document, QObject *parent = nullptr);
    ~EpubBookMaker() override;

    // The page as the engine writes it for a book, undrawn: the body with
    // the raw content marked for the book, the EPUB style sheet ("epub.css"
    // among the resources, if any) and the document's title. Made on the
    // worker thread unless a page source takes its place.
    static std::optional<EpubPage> pageFromMarkdown(const EpubDocument &document);

    // Where the page comes from instead (the preview's exports: the page
    // drawn with the plug-ins, EpubPageDrawing). Asked on the GUI thread each
    // time a book is made; it answers once, on the GUI thread, with the page
    // or none.
    using PageReply = std::function<void(std::optional<EpubPage> page)>;
    using PageSource = std::function<void(PageReply reply)>;
    void setPageSource(PageSource source) { pageSource_ = std::move(source); }

    // The file the book is written to.
    QString destination() const;

    void performEpubConvertion(EpubExportController *controller, const EpubExportRequest &request) override;
    void epubControllerDidCancel() override { emit didCancel(); }

signals:
    void didCancel();

private:
    // Makes the book of the page on the worker (of the Markdown when none
    // is given).
    void makeBook(const EpubExportRequest &request, const std::optional<EpubPage> &page);
    void finished(bool succeeded);

    EpubDocument document_;
    PageSource pageSource_;
    std::unique_ptr<QTemporaryDir> folder_;
    QFutureWatcher<bool> watcher_;
    // From the request for the page to the book's end.
    bool busy_ = false;
    QPointer<EpubExportController> controller_;
    std::optional<std::pair<QPointer<EpubExportController>, EpubExportRequest>> again_;
};
