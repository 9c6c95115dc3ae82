/*
 * Drives the file viewer as a user would, from a list of files to its buttons. A small data source
 * hands the viewer its files, and the test waits for each load before reading what is shown. The
 * save dialog and the opening of files are replaced by callbacks, so no desktop dialog or other
 * program takes part. The kinds of file are checked apart from this, by name only.
 */
#include "TestSupport.h"

#include "widgets/FilePreviewController.h"

#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Serves the paths in list order. The index must lie within the list, since at() asserts on one
// outside it.
class Files : public FilePreviewDataSource {
public:
    QStringList paths;
    int numberOfPreviewItems() override { return int(paths.size()); }
    QUrl previewItemAtIndex(int index) override { return QUrl::fromLocalFile(paths.at(index)); }
};

// Runs the event loop until the viewer reports its item loaded, and returns false when the time
// runs out. It has to follow every change of item before text or picture is read.
bool waitLoaded(FilePreviewController &viewer)
{
    return QTest::qWaitFor([&] { return viewer.isLoaded(); }, slowWorkTimeout);
}

} // namespace

// The viewer of exported files: the kinds it shows, stepping through
// several, and the desktop's ways of keeping or opening a file.
class FilePreviewControllerTest : public QObject {
    Q_OBJECT

private slots:
    void kinds_data()
    {
        // The kind travels as an int, so the enum need not be known to Qt's type system.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("LaTeX") << "Notes.tex" << int(FilePreviewController::Kind::text);
        QTest::newRow("text") << "Notes.txt" << int(FilePreviewController::Kind::text);
        QTest::newRow("HTML") << "Notes.html" << int(FilePreviewController::Kind::html);
        QTest::newRow("PDF") << "Notes.pdf" << int(FilePreviewController::Kind::pdf);
        QTest::newRow("JPEG") << "Notes - Page 1.jpeg" << int(FilePreviewController::Kind::image);
        QTest::newRow("book") << "Notes.epub" << int(FilePreviewController::Kind::none);
    }
    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        // No file is made at these paths, so the kind has to come from the name.
        QCOMPARE(int(FilePreviewController::kindOf(QUrl::fromLocalFile("/folder/" + name))), kind);
    }

    void stepsThroughFilesAndKeepsCopies()
    {
        QTemporaryDir folder;
        Files files;
        files.paths = {folder.filePath("Notes.tex"), folder.filePath("Notes - Page 1.jpeg")};
        writeFileContents(files.paths[0], "\\documentclass{article}\n");
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(files.paths[1], "JPEG"));

        // Declared after the data source and the folder, so it is destroyed before them and its
        // pointer to the source stays valid.
        FilePreviewController viewer;
        viewer.setDataSource(&files);
        viewer.reloadData();
        QVERIFY(waitLoaded(viewer));
        QCOMPARE(viewer.itemCount(), 2);
        QCOMPARE(viewer.kind(), FilePreviewController::Kind::text);
        QCOMPARE(viewer.shownText(), QStringLiteral("\\documentclass{article}\n"));
        viewer.showItemAt(1);
        QVERIFY(waitLoaded(viewer));
        // The size is compared rather than the pixels, because JPEG does not keep colours exactly.
        QCOMPARE(viewer.imageSize(), QSize(30, 20));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Notes - Page 1.jpeg"));

        // Save As replaces the file the user agreed to replace.
        const QString kept = folder.filePath("kept.jpeg");
        writeFileContents(kept, "old");
        QString suggested;
        // The callback holds references to suggested and kept, so both must live as long as it can
        // be called.
        viewer.setSaveLocationPicker([&](const QString &name, QWidget *) {
            suggested = name;
            return kept;
        });
        // The spy is set up before the click so that it cannot miss the signal. Its wait() needs a
        // signal that arrives after the wait begins, so the test relies on the save ending after
        // click() has returned.
        QSignalSpy saved(&viewer, &FilePreviewController::itemSaved);
        viewer.saveAsButton()->click();
        QVERIFY(saved.wait(slowWorkTimeout));
        QCOMPARE(suggested, QStringLiteral("Notes - Page 1.jpeg"));
        QCOMPARE(saved.first().first().toString(), kept);
        // The earlier contents, "old", must be gone entirely: the copy equals the shown file byte
        // for byte.
        QCOMPARE(fileContents(kept), fileContents(files.paths[1]));

        // A place that cannot be written: an alert, no copy.
        viewer.setSaveLocationPicker([&](const QString &, QWidget *) { return folder.filePath("no/such/folder/x"); });
        viewer.saveAsButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return viewer.findChild<QMessageBox *>(); }, slowWorkTimeout));
        // Still the one signal from the first save, so the failed one reported nothing saved.
        QCOMPARE(saved.size(), 1);

        QList<QUrl> opened;
        viewer.setFileOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        viewer.openWithButton()->click();
        // The file opened is the one now shown, at index 1, not the first in the list.
        QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(files.paths[1])}));
    }
};

QTEST_MAIN(FilePreviewControllerTest)
#include "FilePreviewControllerTest.moc"
