// A user's way through the book exports on a real display: the EPUB with a
// title, an author and a cover, then the DOCX with a chosen font and page
// numbers, each from its options screen to its export screen. Saves a
// picture of each screen into the folder given and checks the books.
// Usage: book_screens_host SAMPLE_FOLDER OUTPUT_FOLDER
#include "TestSupport.h"
#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/DocxOptionsController.h"
#include "export/EpubExportController.h"
#include "export/EpubExportMenu.h"
#include "export/EpubOptionsController.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

namespace {

// Returns false in every case, so that a step can report its failure and leave with a single
// return statement.
bool fail(const char *what)
{
    std::fprintf(stderr, "book screens: %s\n", what);
    return false;
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

// visualItemRect() is in the viewport's coordinates, so the click goes to the viewport and not to
// the list itself. The row has to be scrolled into view for the click to hit it.
void clickRow(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Waits for painting first, since a picture taken too early could show a half-drawn screen. A
// failed wait skips the picture and counts as a failure too.
bool save(QWidget *window, const QString &path) { return waitForPaintedWindows() && window->grab().save(path); }

bool exportEpub(const QString &samples, const QString &output)
{
    QFile file(samples + "/sample.md");
    if (!file.open(QIODevice::ReadOnly))
        return fail("no sample");
    EpubExportMenu menu(EpubDocument{QString::fromUtf8(file.readAll()), "Rich Sample", samples + "/sample.md"});
    menu.show();
    if (!QTest::qWaitForWindowExposed(&menu))
        return fail("the EPUB window is not shown");
    EpubOptionsController *options = menu.optionsController();
    typeInto(options->titleField(), "A Book of Samples");
    typeInto(options->authorField(), "Ann Author");
    clickRow(options->coverRows(), 1);
    if (!options->coverPicker())
        return fail("no cover picker");
    // Plays the user's choice in the file dialog: the signal delivers the file, then done() closes
    // the dialog as accepted. QFileDialog keeps done() protected, so it is called by name through
    // the meta-object.
    emit options->coverPicker()->urlsSelected({QUrl::fromLocalFile(samples + "/cover.png")});
    QMetaObject::invokeMethod(options->coverPicker(), "done", Q_ARG(int, QDialog::Accepted));
    if (!save(&menu, output + "/epub-options.png"))
        return fail("no picture of the EPUB options");
    QTest::mouseClick(options->exportButton(), Qt::LeftButton);
    EpubExportController *screen = menu.exportController();
    // wait() notices only signals emitted after it is called, so nothing that runs the event loop
    // may come between the click and this point. The signal's bool is true when the book was made.
    QSignalSpy finished(screen, &EpubExportController::conversionFinished);
    if (!finished.wait(slowWorkTimeout) || !finished.first().first().toBool())
        return fail("the EPUB was not made");
    if (!save(&menu, output + "/epub-export.png"))
        return fail("no picture of the EPUB export");
    // QFile::copy() refuses to overwrite, so the book of an earlier run is removed first. The copy
    // is made before the screen closes, while its fileURL() can still be asked.
    QFile::remove(output + "/book.epub");
    QFile::copy(screen->fileURL(), output + "/book.epub");
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    return true;
}

bool exportDocx(const QString &samples, const QString &output)
{
    QFile file(samples + "/sample.md");
    if (!file.open(QIODevice::ReadOnly))
        return fail("no sample");
    DocxExportMenu menu(QString::fromUtf8(file.readAll()), samples, "Rich Sample");
    menu.show();
    if (!QTest::qWaitForWindowExposed(&menu))
        return fail("the DOCX window is not shown");
    DocxOptionsController *options = menu.optionsController();
    clickRow(options->fontList(), 4);
    // Clicks near the left edge, because a check box stretched wider than its text ignores clicks
    // on the empty part, where the default centre may fall.
    QTest::mouseClick(options->pageNumbersSwitch(), Qt::LeftButton, {},
                      QPoint(8, options->pageNumbersSwitch()->height() / 2));
    // The alignment row shows only while page numbers are on, so the switch has to be clicked
    // before this.
    QTest::mouseClick(options->alignmentSegment(1), Qt::LeftButton);
    if (!save(&menu, output + "/docx-options.png"))
        return fail("no picture of the DOCX options");
    QTest::mouseClick(options->exportButton(), Qt::LeftButton);
    DocxExportController *screen = menu.exportController();
    QSignalSpy finished(screen, &DocxExportController::conversionFinished);
    // Here the signal carries an optional error, the reverse of the EPUB's bool: a value means
    // failure and an empty one success.
    if (!finished.wait(slowWorkTimeout) || finished.first().first().value<OptionalError>())
        return fail("the DOCX was not made");
    if (!save(&menu, output + "/docx-export.png"))
        return fail("no picture of the DOCX export");
    QFile::remove(output + "/book.docx");
    QFile::copy(screen->fileURL(), output + "/book.docx");
    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: book_screens_host SAMPLE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const QString samples = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);
    // Set before the first screen is built, so the choices made on the screens are stored in the
    // output folder and not in the user's own settings.
    UserDefaults::setStandardStoreFile(output + "/settings.ini");
    // The DOCX is tried only after the EPUB succeeds. The exit code is 0 for both books made, 1
    // for a failed step and 2 for wrong arguments.
    return exportEpub(samples, output) && exportDocx(samples, output) ? 0 : 1;
}
