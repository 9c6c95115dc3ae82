#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QUrl>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

// Where a preview controller takes the file it shows.
class FilePreviewDataSource {
public:
    virtual ~FilePreviewDataSource() = default;
    virtual int numberOfPreviewItems() = 0;
    virtual QUrl previewItemAtIndex(int index) = 0;
};

// A window over its parent that shows an image or a PDF file. The file is
// read on a pool thread; the window shows a message when it cannot be read
// or is not an image or a PDF.
class FilePreviewController : public QDialog {
    Q_OBJECT

public:
    enum class Kind { none, image, pdf };

    // Files above this size are not read.
    static constexpr qint64 maximumFileSize = qint64(256) << 20;

    explicit FilePreviewController(QWidget *parent = nullptr);
    ~FilePreviewController() override;

    // Not owned; it must outlive the controller's reloadData calls.
    void setDataSource(FilePreviewDataSource *dataSource) { dataSource_ = dataSource; }
    // Shows the data source's first item.
    void reloadData();

    QUrl currentItem() const { return item_; }
    Kind kind() const { return kind_; }
    bool isLoaded() const { return loaded_; }
    QSize imageSize() const { return image_.size(); }
    int pageCount() const;
    QString message() const;

    // The kind a file is shown as, by its name.
    static Kind kindOf(const QUrl &url);

signals:
    void loadFinished(bool success);

private:
    void showImage(const QImage &image);
    void showPdf(const QByteArray &bytes);
    void showFailure(const QString &message);

    FilePreviewDataSource *dataSource_ = nullptr;
    QUrl item_;
    Kind kind_ = Kind::none;
    bool loaded_ = false;
    QImage image_;
    QStackedWidget *pages_;
    QLabel *messageLabel_;
    QWidget *imageView_;
    QPdfView *pdfView_;
    QPdfDocument *pdfDocument_ = nullptr;
    class QBuffer *pdfBuffer_ = nullptr;
    int generation_ = 0;
};
