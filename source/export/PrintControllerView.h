#pragma once

#include "export/CustomPrintPageRenderer.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

class PageSetupView;
class QPrinter;

// Sends PDF pages to a printer: as they are to a PDF file, as pictures at the
// printer's resolution to any other. False with a reason when it cannot.
namespace PdfPrinting {
bool print(const QByteArray &pdf, QPrinter &printer, QString *error);
// Names the job after the document's title, so that the print dialog
// proposes the title with ".pdf" for a file to print to.
void nameJob(QPrinter &printer, const QString &title);
} // namespace PdfPrinting

// Brings a print formatter's page to the printer: the pages of a renderer
// built for the page setup as it is when printing starts, the desktop's print
// dialog (copies, printer, paper), then the job. One job at a time.
class PrintInteractionController : public QObject {
    Q_OBJECT

public:
    // Asks the user for a printer; false when they cancel. The default shows
    // the print dialog over `parent`.
    using PrinterPicker = std::function<bool(QPrinter &printer, QWidget *parent)>;

    explicit PrintInteractionController(PaperInfo &paperInfo = PaperInfo::shared(), QObject *parent = nullptr);

    void setPrinterPicker(PrinterPicker picker) { picker_ = std::move(picker); }
    bool isActive() const { return active_; }

    // Nothing while a job is under way.
    void present(PrintFormatter *formatter, const QString &documentTitle, QWidget *parent);

signals:
    // A job ended: printed, cancelled by the user, or failed with a reason.
    void finished(bool completed, const QString &error);

private:
    PaperInfo &paperInfo_;
    PrinterPicker picker_;
    bool active_ = false;
};

// The print screen: the page setup form without the paper size (the print
// dialog chooses the paper), with Cancel and Print. A job printed closes it;
// after a job cancelled or failed it stays, for another try or Cancel.
class PrintControllerView : public QDialog {
    Q_OBJECT

public:
    PrintControllerView(const QString &documentTitle, PrintFormatter *formatter, QWidget *parent = nullptr,
                        PaperInfo &paperInfo = PaperInfo::shared());

    PrintInteractionController *printController() const { return controller_; }
    PageSetupView *form() const { return form_; }

    // "Print": presents the print dialog unless a job is under way.
    void print();

private:
    QString documentTitle_;
    PrintFormatter *formatter_;
    PageSetupView *form_;
    PrintInteractionController *controller_;
};
