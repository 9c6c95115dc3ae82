#pragma once

#include "Preview/EpubContainer.h"
#include "Preview/EpubExportController.h"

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
    QString documentTitle; // the file name without its extension
    QString documentPath;  // the file's path; its folder is where pictures resolve
};

// Makes the book for the EPUB export screen: the page of the document, then
// the container, on a worker thread, into a private temporary folder that
// lives as long as the maker. One book at a time; asking again while one is
// being made makes one more when it ends.
class EpubBookMaker : public QObject, public EpubOptionsDelegate {
    Q_OBJECT

public:
    // Where the page of the book comes from. Called on a worker thread.
    using PageProvider = std::function<std::optional<EpubPage>(const EpubDocument &document)>;

    explicit EpubBookMaker(const EpubDocument &document, QObject *parent = nullptr);
    ~EpubBookMaker() override;

    // The page as the preview shows it: the body the engine writes for the
    // preview, the EPUB style sheet ("epub.css" among the resources, if
    // any) and the document's title. The preview may take its place with
    // the body its web view shows (setPageProvider).
    static std::optional<EpubPage> pageFromMarkdown(const EpubDocument &document);
    void setPageProvider(PageProvider provider) { pageProvider_ = std::move(provider); }

    // The file the book is written to.
    QString destination() const;

    void performEpubConvertion(EpubExportController *controller, const EpubExportRequest &request) override;
    void epubControllerDidCancel() override { emit didCancel(); }

signals:
    void didCancel();

private:
    void finished(bool succeeded);

    EpubDocument document_;
    PageProvider pageProvider_;
    std::unique_ptr<QTemporaryDir> folder_;
    QFutureWatcher<bool> watcher_;
    QPointer<EpubExportController> controller_;
    std::optional<std::pair<QPointer<EpubExportController>, EpubExportRequest>> again_;
};
