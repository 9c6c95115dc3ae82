/*
 * Shows one image or PDF file in a dialog with three stacked pages: a message, an image view and a
 * PDF view. reloadData takes the first item from the data source, puts up the loading message and
 * has load read the file on a pool thread. The callback hands the result to showImage, showPdf or
 * showFailure, which lead to the visible page and to loadFinished. A generation number ties each
 * result to the reload that asked for it, so a slow earlier read cannot replace a newer item.
 */
#include "platform/FilePreviewController.h"

#include "platform/BackgroundWork.h"
#include "platform/ContentType.h"
#include "platform/FileSystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <variant>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("FilePreviewController", text); }

// Paints an image as large as fits, keeping its proportions.
class ImageView : public QWidget {
public:
    using QWidget::QWidget;
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A larger image is scaled down and a smaller one keeps its size: 1520 by 900 in a view of
        // 760 by 800 becomes 760 by 450, with 175 pixels above it.
        QSize size = image.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawImage(target, image);
    }
};

// An empty failure means success; then only the field for the kind asked for is filled.
struct Loaded {
    QImage image;
    QByteArray pdf;
    QString failure;
};

Loaded load(const QUrl &url, FilePreviewController::Kind kind)
{
    Loaded loaded;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!url.isLocalFile() || !info.isFile()) {
        loaded.failure = tr("The file could not be found.");
        return loaded;
    }
    // Tested before the contents are read, which bounds the memory a file can take; one of exactly
    // 256 MiB still passes.
    if (info.size() > FilePreviewController::maximumFileSize) {
        loaded.failure = tr("The file is too large to show.");
        return loaded;
    }
    if (kind == FilePreviewController::Kind::image) {
        QImageReader reader(path);
        // Applies the rotation or mirroring stored in the file's metadata, such as a camera's
        // orientation.
        reader.setAutoTransform(true);
        loaded.image = reader.read();
        if (loaded.image.isNull())
            loaded.failure = tr("The image could not be read.");
        return loaded;
    }
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(path);
    if (const Error *error = std::get_if<Error>(&bytes))
        loaded.failure = error->localizedDescription;
    else
        loaded.pdf = std::get<QByteArray>(std::move(bytes));
    return loaded;
}

} // namespace

FilePreviewController::FilePreviewController(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    resize(760, 900);

    pages_ = new QStackedWidget(this);
    messageLabel_ = new QLabel(tr("Loading…"), pages_);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    imageView_ = new ImageView(pages_);
    pdfView_ = new QPdfView(pages_);
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pages_->addWidget(messageLabel_);
    pages_->addWidget(imageView_);
    pages_->addWidget(pdfView_);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(buttons);
}

FilePreviewController::~FilePreviewController()
{
    // The view lets go of the document, and the document, which reports its
    // closing, goes while this controller is still whole.
    pdfView_->setDocument(nullptr);
    if (pdfDocument_)
        pdfDocument_->disconnect(this);
    delete pdfDocument_;
}

FilePreviewController::Kind FilePreviewController::kindOf(const QUrl &url)
{
    if (ContentType::conformsTo(url, QLatin1String(ContentType::image)))
        return Kind::image;
    if (ContentType::conformsTo(url, QLatin1String(ContentType::pdf)))
        return Kind::pdf;
    return Kind::none;
}

int FilePreviewController::pageCount() const { return pdfDocument_ ? pdfDocument_->pageCount() : 0; }

QString FilePreviewController::message() const { return messageLabel_->text(); }

void FilePreviewController::reloadData()
{
    // Taking a new number first makes results still on their way stale, also when this item fails
    // at once below.
    const int generation = ++generation_;
    loaded_ = false;
    item_ = dataSource_ && dataSource_->numberOfPreviewItems() > 0 ? dataSource_->previewItemAtIndex(0) : QUrl();
    kind_ = kindOf(item_);
    setWindowTitle(item_.fileName());
    messageLabel_->setText(tr("Loading…"));
    pages_->setCurrentWidget(messageLabel_);
    if (kind_ == Kind::none) {
        // This failure is reported before reloadData returns, so a listener must be connected to
        // loadFinished before the call.
        showFailure(tr("This file cannot be shown."));
        return;
    }
    QPointer<FilePreviewController> self(this);
    runInBackground([url = item_, kind = kind_] { return load(url, kind); },
                    [self, generation](Loaded loaded) {
                        // The dialog may be gone or reloaded by the time the read ends; self is
                        // tested first because generation_ belongs to it.
                        if (!self || self->generation_ != generation)
                            return;
                        if (!loaded.failure.isEmpty())
                            self->showFailure(loaded.failure);
                        else if (self->kind_ == Kind::image)
                            self->showImage(loaded.image);
                        else
                            self->showPdf(loaded.pdf);
                    });
}

void FilePreviewController::showImage(const QImage &image)
{
    image_ = image;
    // The cast holds because the constructor creates an ImageView here; the header knows only a
    // QWidget, as the type is local to this file.
    static_cast<ImageView *>(imageView_)->image = image;
    pages_->setCurrentWidget(imageView_);
    imageView_->update();
    loaded_ = true;
    emit loadFinished(true);
}

void FilePreviewController::showPdf(const QByteArray &bytes)
{
    // Teardown goes from user to used: the view drops the document, and the document is deleted
    // before the buffer it reads from.
    pdfView_->setDocument(nullptr);
    if (pdfDocument_)
        pdfDocument_->disconnect(this);
    delete pdfDocument_;
    delete pdfBuffer_;
    pdfBuffer_ = new QBuffer(this);
    pdfBuffer_->setData(bytes);
    pdfBuffer_->open(QIODevice::ReadOnly);
    pdfDocument_ = new QPdfDocument(this);
    const int generation = generation_;
    // Runs from the signal and from the direct call below; once loaded_ is set, a second Ready is
    // ignored rather than announced again.
    auto settle = [this, generation](QPdfDocument::Status status) {
        if (generation != generation_ || loaded_)
            return;
        if (status == QPdfDocument::Status::Ready) {
            pdfView_->setDocument(pdfDocument_);
            pages_->setCurrentWidget(pdfView_);
            loaded_ = true;
            emit loadFinished(true);
        } else if (status == QPdfDocument::Status::Error) {
            showFailure(tr("The PDF document could not be read."));
        }
    };
    connect(pdfDocument_, &QPdfDocument::statusChanged, this, settle);
    pdfDocument_->load(pdfBuffer_);
    // Covers a document whose status is already final when load returns; one still loading passes
    // through without effect and is settled later by the signal.
    settle(pdfDocument_->status());
}

void FilePreviewController::showFailure(const QString &message)
{
    messageLabel_->setText(message);
    pages_->setCurrentWidget(messageLabel_);
    loaded_ = false;
    emit loadFinished(false);
}
