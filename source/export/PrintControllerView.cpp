/*
 * Turns a formatter's pages into PDF bytes and takes them through a printer dialog to paper or to
 * a PDF file. The dialog screen passes its formatter and title to its controller, which has the
 * pages rendered, names the job, asks the picker for a printer and then hands the bytes over for
 * printing. The outcome comes back through the finished signal, on which the screen closes, shows
 * an alert or simply stays. The controller counts as active from the request until just before
 * that signal, and a second request in between does nothing.
 */
#include "export/PrintControllerView.h"

#include "export/PageSetupView.h"
#include "export/PdfPages.h"
#include "platform/FileSystem.h"
#include "widgets/UiHelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

bool PdfPrinting::print(const QByteArray &pdf, QPrinter &printer, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // A PDF printer with no file name set does not qualify and goes the painted way below.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // A PDF file takes the pages as they are, text and all; a full disk
        // fails the print rather than leave a cut-off file.
        if (OptionalError written = FileSystem::writeAtomically(printer.outputFileName(), pdf, true))
            return fail(written->localizedDescription);
        return true;
    }

    // The document reads from this buffer while it renders, so the buffer is declared first and
    // destroyed last. Its data has to be set before it is opened.
    QBuffer source;
    source.setData(pdf);
    source.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&source);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0)
        return fail(QCoreApplication::translate("PrintControllerView", "The pages could not be prepared."));

    // The printer counts pages from 1 and uses 0 for "not set"; the loop counts from 0. With
    // fromPage 2 and toPage 9 in a document of 5 pages, first is 1 and last is min(9, 5) - 1 = 4,
    // so pages 2 to 5 are printed.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last =
        printer.toPage() > 0 ? std::min(printer.toPage(), document.pageCount()) - 1 : document.pageCount() - 1;
    // Puts the painter's origin at the corner of the paper instead of the printable area, so that
    // a page drawn at its full size from (0, 0) fits the sheet.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF());
    // Each sheet as its page has it: a turned page on the paper turned.
    const auto sheetFor = [&](int page) {
        const QSizeF points = document.pagePointSize(page);
        const bool turned = PdfPages::isTurned(points.width(), points.height());
        // The size is given upright and the turn as the orientation: a turned page of 842 x 595
        // points becomes 595 x 842 with Landscape. Giving 842 x 595 with Landscape would swap the
        // sides a second time.
        printer.setPageSize(PaperInfo::exactPageSize(turned ? points.transposed() : points));
        printer.setPageOrientation(turned ? QPageLayout::Landscape : QPageLayout::Portrait);
        return points;
    };
    // The painter opens the first sheet as it begins, so that sheet's size must be set before.
    // Later sheets get theirs just before newPage.
    sheetFor(first);
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(QCoreApplication::translate("PrintControllerView", "The printer could not be started."));
    // PDF sizes are in points, 72 to the inch. At 600 dots per inch a point is 8.33 dots, and a
    // page of 595 x 842 points is rendered as 4958 x 7017 pixels.
    const qreal dotsPerPoint = printer.resolution() / 72.0;
    for (int page = first; page <= last; ++page) {
        const QSizeF points = sheetFor(page);
        // The first page needs no newPage, since begin has opened it; asking for one would put a
        // blank sheet in front.
        if (page > first && !printer.newPage())
            return fail(QCoreApplication::translate("PrintControllerView", "The printer stopped."));
        const QImage image = document.render(page, (points * dotsPerPoint).toSize());
        painter.drawImage(QRectF(QPointF(0, 0), points * dotsPerPoint), image);
    }
    painter.end();
    return true;
}

void PdfPrinting::nameJob(QPrinter &printer, const QString &title)
{
    // The desktop's print dialog drops what follows the name's last dot, as
    // an extension, before it adds ".pdf": a title with a dot of its own
    // ("Notes 1.2") is given one to drop.
    static const QRegularExpression dotted(QStringLiteral("\\.\\S"));
    // The dot must have a character other than white space after it: "Notes.txt" is passed on as
    // "Notes.txt.pdf", while "Etc." and "Vol. 2" stay as they are.
    printer.setDocName(title.contains(dotted) ? title + QStringLiteral(".pdf") : title);
}

// Keeps a reference to the paper information, which must outlive the controller. The picker set
// here is a default that setPrinterPicker can replace, for instance to choose a printer without a
// dialog.
PrintInteractionController::PrintInteractionController(PaperInfo &paperInfo, QObject *parent)
    : QObject(parent),
      paperInfo_(paperInfo),
      picker_([](QPrinter &printer, QWidget *parent) {
          QPrintDialog dialog(&printer, parent);
          return dialog.exec() == QDialog::Accepted;
      })
{
}

void PrintInteractionController::present(PrintFormatter *formatter, const QString &documentTitle, QWidget *parent)
{
    if (active_)
        return;
    active_ = true;
    // The page setup as it is now, saved or not.
    const CustomPrintPageRenderer renderer(formatter, paperInfo_);
    // The controller or the window may be gone when the pages arrive, so the callback holds
    // guarded pointers to both and its own copy of the title.
    QPointer<QWidget> window = parent;
    QPointer<PrintInteractionController> self = this;
    renderer.pdf([self, window, documentTitle](const QByteArray &pdf) {
        if (!self)
            return;
        // The flag is cleared before the signal, so a slot that answers it by calling present
        // again is not turned away.
        const auto end = [&](bool completed, const QString &error) {
            self->active_ = false;
            emit self->finished(completed, error);
        };
        // Empty bytes count as a failed rendering, reported before any dialog is shown.
        if (pdf.isEmpty())
            return end(false, QCoreApplication::translate("PrintControllerView", "The pages could not be prepared."));
        QPrinter printer(QPrinter::HighResolution);
        // The name must be set before the picker runs, because the print dialog takes its proposal
        // from it.
        PdfPrinting::nameJob(printer, documentTitle);
        printer.setCopyCount(1);
        // A cancelled dialog ends the job with no error text, which is how listeners tell it from
        // a failure.
        if (!self->picker_(printer, window))
            return end(false, QString());
        QString error;
        const bool printed = PdfPrinting::print(pdf, printer, &error);
        end(printed, printed ? QString() : error);
    });
}

// The formatter is borrowed: nothing here deletes it, so it must live for as long as Print can be
// pressed.
PrintControllerView::PrintControllerView(const QString &documentTitle, PrintFormatter *formatter, QWidget *parent,
                                         PaperInfo &paperInfo)
    : QDialog(parent),
      documentTitle_(documentTitle),
      formatter_(formatter)
{
    setObjectName(QStringLiteral("printControllerView"));
    setWindowTitle(tr("Page Setup"));
    setMinimumWidth(360);
    auto *layout = new QVBoxLayout(this);
    form_ = new PageSetupView(true, paperInfo, this);
    layout->addWidget(form_);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    // A button with the action role neither accepts nor rejects the dialog, so the screen stays
    // open until the job reports its end.
    QPushButton *printButton = buttons->addButton(tr("Print"), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, &PrintControllerView::print);
    layout->addWidget(buttons);

    // The controller gets the same paper information as the form, so both work on one page setup.
    controller_ = new PrintInteractionController(paperInfo, this);
    connect(controller_, &PrintInteractionController::finished, this, [this](bool completed, const QString &error) {
        // Printed: the screen has done its work.
        if (completed) {
            accept();
            return;
        }
        if (error.isEmpty())
            return;
        QMessageBox *alert = Alerts::alertViewWithTitle(
            QCoreApplication::translate("PrintControllerView", "Printing failed.", "AlertView title."), error, this);
        // open() returns at once, so the alert has to delete itself when the user closes it.
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
    applyInterfaceStyle(this, ColorScheme::previewTheme());
}

void PrintControllerView::print() { controller_->present(formatter_, documentTitle_, this); }
