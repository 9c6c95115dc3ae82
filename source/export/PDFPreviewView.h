#pragma once

#include "platform/Error.h"
#include "preview/ContentParameters.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class FilePreviewController;
class QPdfDocument;
class QPdfView;
class QProgressBar;
class QPushButton;

// PDF documents made from a document's text and written to a file.
namespace PdfExport {

// The written PDF, or none and the error; on the GUI thread.
using Completion = std::function<void(const std::optional<QString> &path, const std::optional<Error> &error)>;

// Writes the PDF data to the target, off the GUI thread; empty data is a
// failure. The completion runs while the context lives.
void writePdf(const QByteArray &pdf, const QString &target, QObject *context, Completion completion);

// Assembles the text's page afresh, loads it into an off-screen printable
// view sized to the page setup's paper (a window of the owner's), waits for
// its scripts to draw, prints it through the page renderer and writes the
// PDF to the target.
void exportAsPDF(const QString &text, const ContentParameters &parameters, const QString &target, QWidget *owner,
                 Completion completion);

} // namespace PdfExport

// A PDF view that makes the document's PDF itself (PdfExport::exportAsPDF)
// and shows it. It renders when asked (render), not on every change.
class MarkdownPDFView : public QWidget {
    Q_OBJECT

public:
    MarkdownPDFView(const QString &text, const QString &title, const ContentParameters &parameters, const QString &url,
                    QWidget *parent = nullptr);
    ~MarkdownPDFView() override;

    // Makes the PDF again and shows it; a failure leaves the view as it was.
    void render();
    bool isLoading() const { return loading_; }
    QString url() const { return url_; }
    QPdfView *pdfView() const { return view_; }
    int pageCount() const;

signals:
    void loadingChanged(bool loading);
    void rendered(bool succeeded);

private:
    QString text_;
    QString title_;
    ContentParameters parameters_;
    QString url_;
    bool loading_ = false;
    bool again_ = false;
    QPdfView *view_;
    QPdfDocument *document_ = nullptr;
};

// The PDF screen of a document: its PDF made afresh, with "Page Setup"
// (the PDF is made again when the setup closes), "Export" (the desktop's
// ways of keeping a file) and "Done".
class PDFPreviewView : public QDialog {
    Q_OBJECT

public:
    PDFPreviewView(const QString &text, const QString &title, const ContentParameters &parameters,
                   const QString &exportFolder, QWidget *parent = nullptr);

    MarkdownPDFView *pdfView() const { return pdfView_; }
    QProgressBar *progress() const { return progress_; }
    QPushButton *pageSetupButton() const { return pageSetupButton_; }
    // Opens the page setup; the PDF is made again when it closes.
    void showPageSetup();

protected:
    void showEvent(QShowEvent *event) override;

private:
    MarkdownPDFView *pdfView_;
    QProgressBar *progress_;
    QPushButton *pageSetupButton_;
};
