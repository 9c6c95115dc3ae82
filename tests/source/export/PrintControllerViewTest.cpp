/*
 * Drives the print screen from Print to its outcome without a real dialog or printer.
 * FakeFormatter supplies the pages, and a picker function set on the print controller stands in
 * for the printer dialog by setting up the printer and returning whether the user accepted. The
 * tests then compare the finished signal, the number of picks, the screen's state and, for a
 * successful job, the PDF written. Signal spies and pickers are in place before print is called,
 * because a job can run to its end inside that call.
 */
#include "PdfTestSupport.h"
#include "TestSupport.h"

#include "export/PageSetupView.h"
#include "export/PrintControllerView.h"

#include <QBuffer>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Paginates a page of `count` lines into the layout it is given, or keeps
// the request to answer later.
class FakeFormatter : public PrintFormatter {
public:
    int pages = 2;
    bool deferred = false;
    std::function<void(const QByteArray &)> pending;
    QPageLayout lastLayout;

    void printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &)> done) override
    {
        lastLayout = layout;
        QByteArray data;
        QBuffer sink(&data);
        sink.open(QIODevice::WriteOnly);
        QPdfWriter writer(&sink);
        writer.setResolution(72);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(10, 20), QStringLiteral("Page body"));
        }
        // The PDF has to be complete here, since the callback below may use it at once.
        painter.end();
        // A deferred answer keeps its own copies of the callback and the bytes, as the locals are
        // gone by the time it is called. Its parameter is ignored, so tests can pass an empty
        // array and still deliver the pages.
        if (deferred)
            pending = [done, data](const QByteArray &) { done(data); };
        else
            done(data);
    }
};

} // namespace

class PrintControllerViewTest : public QObject {
    Q_OBJECT

private slots:
    // Printing to a PDF printer gives the renderer's pages, with their bands.
    void printsTheRenderedPages()
    {
        PaperInfo info;
        info.setPaperSize(PaperSize::usLetter);
        info.setFooter({PageAccessoryType::pageNumber, PageNumbersAlignment::center, {}});
        FakeFormatter formatter;
        formatter.pages = 3;
        QTemporaryDir folder;
        const QString output = folder.filePath("printed.pdf");
        PrintControllerView screen(QStringLiteral("Notes"), &formatter, nullptr, info);
        QVERIFY(!screen.form()->paperPicker());
        screen.show();
        int picks = 0;
        QString jobName;
        screen.printController()->setPrinterPicker([&](QPrinter &printer, QWidget *) -> bool {
            ++picks;
            // The job name must already be on the printer when the dialog would open.
            jobName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output);
            return true;
        });
        QSignalSpy finished(screen.printController(), &PrintInteractionController::finished);
        screen.print();
        QCOMPARE(picks, 1);
        QCOMPARE(jobName, QStringLiteral("Notes"));
        // Read without waiting: the formatter answers inside the call, so the signal has been sent
        // by now.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        const QString info_ = pdfInfo(output);
        QVERIFY2(info_.contains(QRegularExpression("Pages:\\s+3")), qPrintable(info_));
        // The picker sets no paper, so 612 by 792 can only come from the US Letter setup.
        QVERIFY2(info_.contains(QRegularExpression("Page size:\\s+612 x 792 pts")), qPrintable(info_));
        // Printed: the screen has done its work and goes.
        QVERIFY(!screen.isVisible());
        QCOMPARE(screen.result(), int(QDialog::Accepted));
    }

    // One job at a time; a cancelled dialog leaves the screen for the next
    // Print to try again.
    void oneJobAtATime()
    {
        PaperInfo info;
        FakeFormatter formatter;
        formatter.deferred = true;
        PrintControllerView screen(QStringLiteral("Notes"), &formatter, nullptr, info);
        screen.show();
        int picks = 0;
        screen.printController()->setPrinterPicker([&](QPrinter &, QWidget *) {
            ++picks;
            return false;
        });
        QSignalSpy finished(screen.printController(), &PrintInteractionController::finished);
        screen.print();
        // The first job is still waiting for its pages, so this second call must not start
        // another. The single pick after the pages arrive shows that it did not.
        screen.print();
        QVERIFY(screen.printController()->isActive());
        formatter.pending({});
        QCOMPARE(picks, 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        // A cancelled job reports false with an empty message. That tells it from a failure, and
        // no alert may follow.
        QCOMPARE(finished[0][1].toString(), QString());
        QVERIFY(screen.findChildren<QMessageBox *>().isEmpty());
        QVERIFY(screen.isVisible());

        formatter.deferred = false;
        // Reaching the picker a second time shows that the cancelled job no longer counts as
        // active.
        screen.print();
        QCOMPARE(picks, 2);
    }

    void failureShowsOneAlert()
    {
        PaperInfo info;
        FakeFormatter formatter;
        PrintControllerView screen(QStringLiteral("Notes"), &formatter, nullptr, info);
        screen.show();
        screen.printController()->setPrinterPicker([&](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The picker accepts, so the job goes ahead and fails on opening its output, as the
            // folder does not exist.
            printer.setOutputFileName(QStringLiteral("/nonexistent-folder/x.pdf"));
            return true;
        });
        screen.print();
        // The alert is looked up as a child of the screen. It must not block: with a nested event
        // loop print would not return until someone closed it, and the test would hang.
        const auto alerts = screen.findChildren<QMessageBox *>();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->text(), QStringLiteral("Printing failed."));
        // Over the screen, which stays for another try.
        QVERIFY(screen.isVisible());
    }
};

QTEST_MAIN(PrintControllerViewTest)
#include "PrintControllerViewTest.moc"
