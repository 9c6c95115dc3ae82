/*
 * Checks the thumbnails at two levels: the provider called directly, and the finished command run
 * as a process of its own. The provider answers with a size and a drawing function, which the
 * tests run on a transparent image to see which pixels it touched. The command is judged from
 * outside, by its exit code, its error output and the PNG it leaves. Input files are made afresh
 * in a temporary folder for each row.
 */
#include "ThumbnailProvider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The file is closed when it goes out of scope, so the bytes are written out before the path is
// used. The path comes back even if the file could not be opened.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Draws the reply as the command does: into a transparent image of the
// reply's size.
QImage render(const ThumbnailProvider::Reply &reply, bool *drawn = nullptr)
{
    // The format has an alpha channel, so places left undrawn can be told from those painted
    // white.
    QImage image(reply.contextSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const bool result = reply.draw(&painter);
    painter.end();
    if (drawn)
        *drawn = result;
    return image;
}

// The comparison includes alpha, so transparent black differs from opaque black. An image without
// pixels passes.
bool everyPixelIs(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

class ThumbnailProviderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contextSize_data();
    void contextSize();
    void drawing_data();
    void drawing();
    void command_data();
    void command();
};

void ThumbnailProviderTest::contextSize_data()
{
    QTest::addColumn<QSizeF>("maximum");
    QTest::addColumn<QSize>("context");
    // The width is three quarters of the height: 400 * 0.75 = 300.
    QTest::newRow("400 square") << QSizeF(400, 400) << QSize(300, 400);
    QTest::newRow("101: 75.75 rounds up") << QSizeF(101, 101) << QSize(76, 101);
    // 128 * 0.75 = 96; the maximum width of 1000 plays no part.
    QTest::newRow("only the height counts") << QSizeF(1000, 128) << QSize(96, 128);
    QTest::newRow("a half rounds away from zero") << QSizeF(2, 2) << QSize(2, 2); // 1.5
    QTest::newRow("1") << QSizeF(1, 1) << QSize(1, 1);                            // 0.75
}

void ThumbnailProviderTest::contextSize()
{
    QFETCH(QSizeF, maximum);
    QFETCH(QSize, context);
    QCOMPARE(ThumbnailProvider::contextSizeFor(maximum), context);
    // The size is settled without a file or a picture, since both matter only when the reply is
    // drawn.
    QCOMPARE(ThumbnailProvider::provideThumbnailForFile(QString(), maximum, QImage()).contextSize, context);
}

void ThumbnailProviderTest::drawing_data()
{
    QTest::addColumn<QByteArray>("contents"); // "<missing>" for no file
    QTest::addColumn<bool>("withImage");
    QTest::addColumn<QString>("expected"); // nothing, white, image
    QTest::newRow("document") << QByteArray("# Title\n") << true << "image";
    // Drawing nothing still counts as success, unlike drawing without a painter.
    QTest::newRow("empty document draws nothing") << QByteArray() << true << "nothing";
    // A missing file is not taken for an empty one, so the page is drawn as usual.
    QTest::newRow("size unreadable: drawn") << QByteArray("<missing>") << true << "image";
    QTest::newRow("image missing: white page") << QByteArray("text") << false << "white";
}

void ThumbnailProviderTest::drawing()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, withImage);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString path = contents == "<missing>" ? folder.filePath("gone.md") : writeFile(folder, "a.md", contents);
    const QImage image = withImage ? ThumbnailProvider::markdownImage() : QImage();
    // Loading the picture is checked first; otherwise a failure would show up later as a puzzling
    // white page.
    QVERIFY(!withImage || !image.isNull());

    bool drawn = false;
    const QImage thumbnail = render(ThumbnailProvider::provideThumbnailForFile(path, QSizeF(400, 400), image), &drawn);
    QVERIFY(drawn);
    QCOMPARE(thumbnail.size(), QSize(300, 400));
    if (expected == "nothing") {
        QVERIFY(everyPixelIs(thumbnail, qRgba(0, 0, 0, 0)));
    } else if (expected == "white") {
        QVERIFY(everyPixelIs(thumbnail, qRgb(255, 255, 255)));
    } else {
        // An opaque page whose corners are white and whose middle shows the
        // picture.
        QCOMPARE(thumbnail.pixel(0, 0), qRgb(255, 255, 255));
        // The last pixel of the 300 by 400 page, opposite the corner at 0, 0.
        QCOMPARE(thumbnail.pixel(299, 399), qRgb(255, 255, 255));
        // A centred window: 60 pixels remain on the left and right, and 130 above and below.
        QVERIFY(!everyPixelIs(thumbnail.copy(60, 130, 180, 140), qRgb(255, 255, 255)));
        QCOMPARE(qAlpha(thumbnail.pixel(150, 200)), 255);
    }

    // Without a context to draw in, the drawing fails.
    if (expected != "nothing")
        QVERIFY(!ThumbnailProvider::provideThumbnailForFile(path, QSizeF(400, 400), image).draw(nullptr));
}

void ThumbnailProviderTest::command_data()
{
    // Exit code 2 marks arguments that cannot be used, 1 an input with nothing to show, and 0 a
    // picture written.
    QTest::addColumn<QStringList>("arguments"); // INPUT and OUTPUT are filled in
    QTest::addColumn<QByteArray>("contents");   // "<missing>" for no file, "<folder>" for a folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QSize>("size");
    const QByteArray notes("# Notes\n");
    QTest::newRow("256") << QStringList{"-s", "256"} << notes << 0 << QSize(192, 256);
    // 101 * 0.75 = 75.75, rounded to 76 as in the direct test.
    QTest::newRow("101") << QStringList{"-s", "101"} << notes << 0 << QSize(76, 101);
    QTest::newRow("size not a number") << QStringList{"-s", "big"} << notes << 2 << QSize();
    QTest::newRow("size zero") << QStringList{"-s", "0"} << notes << 2 << QSize();
    QTest::newRow("size too large") << QStringList{"-s", "100000"} << notes << 2 << QSize();
    QTest::newRow("no size option") << QStringList{"-x", "128"} << notes << 2 << QSize();
    // Nothing to show: no picture, so the file manager keeps its own icon.
    QTest::newRow("missing input") << QStringList{"-s", "128"} << QByteArray("<missing>") << 1 << QSize();
    QTest::newRow("empty input") << QStringList{"-s", "128"} << QByteArray() << 1 << QSize();
    QTest::newRow("folder as input") << QStringList{"-s", "128"} << QByteArray("<folder>") << 1 << QSize();
}

void ThumbnailProviderTest::command()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, contents);
    QFETCH(int, exitCode);
    QFETCH(QSize, size);
    QTemporaryDir folder;
    QString input = folder.filePath("Notes.md");
    if (contents == "<folder>")
        QVERIFY(QDir().mkdir(input));
    else if (contents != "<missing>")
        input = writeFile(folder, "Notes.md", contents);
    const QString output = folder.filePath("thumbnail.png");

    QProcess thumbnailer;
    // The input goes in as a file URL but the output as a plain path, both after the options.
    thumbnailer.start(THUMBNAILER, arguments + QStringList{QUrl::fromLocalFile(input).toString(), output});
    // This also returns false when the program could not be started.
    QVERIFY(thumbnailer.waitForFinished(120000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(thumbnailer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(thumbnailer.exitCode(), exitCode);
    if (exitCode != 0) {
        // A failure must leave no file behind and must say something on the error output.
        QVERIFY(!QFile::exists(output));
        QVERIFY(!thumbnailer.readAllStandardError().isEmpty());
        return;
    }
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The eight bytes that open every PNG file, checked apart from the decoding below.
    QVERIFY(file.read(8).startsWith("\x89PNG\r\n\x1a\n"));
    const QImage written(output, "PNG");
    QCOMPARE(written.size(), size);
    QCOMPARE(written.pixel(0, 0), qRgb(255, 255, 255));
}

QTEST_GUILESS_MAIN(ThumbnailProviderTest)
#include "ThumbnailProviderTest.moc"
