#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

// Where a preview controller takes the files it shows.
class FilePreviewDataSource {
public:
    virtual ~FilePreviewDataSource() = default;
    virtual int numberOfPreviewItems() = 0;
    virtual QUrl previewItemAtIndex(int index) = 0;
};

// A window over its parent that shows files: images, PDF documents, HTML
// pages and text, one at a time with a way to step through several. Files
// are read on a pool thread; the window shows a message when one cannot be
// read or shown. Nothing in it edits a file. "Save As…" keeps a copy where
// the user chooses and "Open With…" hands the file to the desktop's program
// for it: the desktop's ways of sharing a file.
//
// An HTML page is shown as a document, never run: its scripts are off, it
// loads nothing from the network and no link leads anywhere.
class FilePreviewController : public QDialog {
    Q_OBJECT

public:
    enum class Kind { none, image, pdf, html, text };

    // Files above this size are not read; text is shown up to a smaller one.
    static constexpr qint64 maximumFileSize = qint64(256) << 20;
    static constexpr qint64 maximumTextSize = qint64(16) << 20;

    explicit FilePreviewController(QWidget *parent = nullptr);
    ~FilePreviewController() override;

    // Not owned; it must outlive the controller's reloadData calls.
    void setDataSource(FilePreviewDataSource *dataSource) { dataSource_ = dataSource; }
    // Reads the data source again and shows its item at the current index
    // (the first one when the index is past the end).
    void reloadData();
    // Shows the data source's item at the index.
    void showItemAt(int index);
    int currentIndex() const { return index_; }
    int itemCount() const { return count_; }

    QUrl currentItem() const { return item_; }
    Kind kind() const { return kind_; }
    bool isLoaded() const { return loaded_; }
    QSize imageSize() const { return image_.size(); }
    int pageCount() const;
    QString message() const;
    // The text shown for a text file.
    QString shownText() const;
    QPdfView *pdfView() const { return pdfView_; }
    QWebEngineView *htmlView() const { return htmlView_; }

    // A button of the caller's beside Save As and Open With.
    void addAccessoryButton(QAbstractButton *button);
    QPushButton *saveAsButton() const { return saveAsButton_; }
    QPushButton *openWithButton() const { return openWithButton_; }

    // Asks where to keep a copy (a path; empty when the user cancels). The
    // default is the desktop's save dialog.
    using SaveLocationPicker = std::function<QString(const QString &suggestedName, QWidget *parent)>;
    void setSaveLocationPicker(SaveLocationPicker picker) { savePicker_ = std::move(picker); }
    // Opens a file in the desktop's program for it; false when none started.
    using FileOpener = std::function<bool(const QUrl &url)>;
    void setFileOpener(FileOpener opener) { opener_ = std::move(opener); }
    // Writes the copy "Save As…" keeps, replacing a file the user agreed to
    // replace: a file that needs others beside it (a LaTeX source and its
    // pictures) is copied with them. The failure's description, none on
    // success. Runs off the GUI thread. By default the file alone is copied.
    using CopyWriter = std::function<std::optional<QString>(const QString &source, const QString &target)>;
    void setCopyWriter(CopyWriter writer) { copyWriter_ = std::move(writer); }

    // Copies the shown file to a place the user picks, replacing a file there.
    void saveCurrentItemAs();
    void openCurrentItemWith();

    // The kind a file is shown as, by its name.
    static Kind kindOf(const QUrl &url);
    // Asks where to keep a copy of the file and copies it there off the GUI
    // thread, replacing a file the user agreed to replace; a failure is
    // shown over the parent. `done` gets the copy's path, empty when there
    // is none.
    static void saveCopyOf(const QString &path, QWidget *parent, const SaveLocationPicker &picker,
                           std::function<void(const QString &savedPath)> done = {}, const CopyWriter &writer = {});
    static SaveLocationPicker defaultSaveLocationPicker();

signals:
    void loadFinished(bool success);
    // A copy of the shown file was kept at the path.
    void itemSaved(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showImage(const QImage &image);
    void showPdf(const QByteArray &bytes);
    void showHtml(const QUrl &url);
    void showText(const QString &text);
    void showFailure(const QString &message);
    void succeeded(QWidget *page);
    void updateStepper();

    FilePreviewDataSource *dataSource_ = nullptr;
    int index_ = 0;
    int count_ = 0;
    QUrl item_;
    Kind kind_ = Kind::none;
    bool loaded_ = false;
    QImage image_;
    QStackedWidget *pages_;
    QLabel *messageLabel_;
    QWidget *imageView_;
    QPdfView *pdfView_;
    QPlainTextEdit *textView_;
    QWebEngineProfile *htmlProfile_ = nullptr;
    QWebEngineView *htmlView_ = nullptr;
    QPdfDocument *pdfDocument_ = nullptr;
    class QBuffer *pdfBuffer_ = nullptr;
    int generation_ = 0;
    QWidget *stepper_;
    QToolButton *previousButton_;
    QToolButton *nextButton_;
    QLabel *positionLabel_;
    QHBoxLayout *buttonRow_;
    QPushButton *saveAsButton_;
    QPushButton *openWithButton_;
    // The last of the row's buttons before Save As, in Tab's order.
    QWidget *lastBeforeSaveAs_;
    SaveLocationPicker savePicker_;
    FileOpener opener_;
    CopyWriter copyWriter_;
};
