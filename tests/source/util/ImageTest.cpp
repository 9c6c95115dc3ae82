/*
 * Exercises PDF-to-image conversion, image drawing helpers and blur effects, mostly by reading
 * single pixels whose colour follows from the geometry. The two helpers at the top produce the
 * input, PDFs written to temporary folders and plainly filled images, so no fixture files are
 * needed. Conversion tests go through real files and read the results back, while the effect tests
 * work in memory. Sizes in points and in pixels are kept apart throughout: pixelColor() takes
 * pixels, deviceIndependentSize() gives points.
 */
#include "TestSupport.h"

#include "settings/ThemeManager.h"
#include "util/ImageEffects.h"
#include "util/Images.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A PDF of the given number of pages, each of the size in points.
QString writePdf(const QString &path, int pages, const QSizeF &pagePoints)
{
    // The painter is declared after the writer and so is destroyed before it, which completes the
    // PDF by the time the caller gets the path back.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // The writer opens with its first page in place, so a new page is requested only from the
    // second on; otherwise the file would start with a blank page.
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("Page %1").arg(page + 1));
    }
    return path;
}

// The scale changes how many points the image covers, not its pixels: 10 × 10 pixels at scale 2
// measure 5 × 5 points.
QImage filledImage(const QSize &pixels, const QColor &color, qreal scale = 1)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

class ImageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pdfPagesBecomeImageFiles();
    void pdfConversionFailures();
    void checkbox();
    void dataUrlAndResizing();
    void blurKernelIsOdd_data();
    void blurKernelIsOdd();
    void saturationMatrix();
    void effects();
};

void ImageTest::pdfPagesBecomeImageFiles()
{
    QTemporaryDir folder;
    // The name has two dots on purpose: just the last suffix may be dropped, leaving "Report.v2"
    // in the output names.
    const QString pdf = writePdf(folder.filePath("Report.v2.pdf"), 3, QSizeF(200, 100));
    const QString output = folder.filePath("out");
    QVERIFY(QDir().mkpath(output));

    QString error;
    const std::optional<QList<QUrl>> files = Images::convertPDFAt(QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(output),
                                                                  ImageContentType::jpeg(), 200, &error);
    QVERIFY2(files, qPrintable(error));
    QCOMPARE(files->size(), 3);
    for (int page = 0; page < 3; ++page) {
        const QString path = files->at(page).toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Report.v2 - Page %1.jpeg").arg(page + 1));
        QCOMPARE(QFileInfo(path).absolutePath(), output);
        QImageReader reader(path);
        // The reader's format comes from the file's content, so this proves the encoding, not
        // merely the extension.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // 200/72 × 200 = 555.6 and × 100 = 277.8, truncated.
        QCOMPARE(reader.size(), QSize(555, 277));
        const QImage image = reader.read();
        // A PDF page does not paint its own paper, and JPEG has no transparency, so the page must
        // be laid on white first. The limit of 245 leaves room for JPEG loss.
        QVERIFY(image.pixelColor(5, 5).lightness() > 245); // white ground
    }

    // A type without a preferred extension: names end in a dot.
    const ImageContentType bare{"png", QString()};
    // At 72 dots per inch one point is one pixel, so the 200 × 100 page keeps its numbers. The
    // error argument is left out here.
    const auto plain = Images::convertPDFAt(QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(output), bare, 72);
    QVERIFY(plain);
    QCOMPARE(QFileInfo(plain->first().toLocalFile()).fileName(), QStringLiteral("Report.v2 - Page 1."));
    QCOMPARE(QImageReader(plain->first().toLocalFile()).size(), QSize(200, 100));
}

void ImageTest::pdfConversionFailures()
{
    QTemporaryDir folder;
    const QUrl output = QUrl::fromLocalFile(folder.path());

    // A well-formed PDF whose page tree is empty.
    const QList<QByteArray> objects = {"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [] /Count 0>>"};
    QByteArray bytes = "%PDF-1.4\n";
    // The cross-reference table needs the byte position of each object, so it is noted just before
    // the object is appended. The header takes 9 bytes, which puts the first object at offset 9.
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(bytes.size());
        bytes += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = bytes.size();
    // Three entries starting at object 0: the head of the free list and the two objects. Each
    // entry must be exactly 20 bytes, hence the zero padding to ten digits and the space before
    // the line feed.
    bytes += "xref\n0 3\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    bytes += "trailer\n<</Size 3 /Root 1 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile empty(folder.filePath("empty.pdf"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.write(bytes);
    // Closing flushes the bytes to disk before the conversion opens the file by name.
    empty.close();
    QString error;
    const auto none =
        Images::convertPDFAt(QUrl::fromLocalFile(empty.fileName()), output, ImageContentType::png(), 200, &error);
    // No pages is a success with an empty list, distinct from the empty optional that reports a
    // failure.
    QVERIFY2(none, qPrintable(error));
    QVERIFY(none->isEmpty());
    QCOMPARE(QDir(folder.path()).entryList({"*.png"}, QDir::Files).size(), 0);

    QFile notPdf(folder.filePath("notes.pdf"));
    QVERIFY(notPdf.open(QIODevice::WriteOnly));
    notPdf.write("plain text");
    notPdf.close();
    QVERIFY(
        !Images::convertPDFAt(QUrl::fromLocalFile(notPdf.fileName()), output, ImageContentType::png(), 200, &error));
    QVERIFY(!error.isEmpty());

    // A folder that does not exist: no page can be written, none is left.
    const QString pdf = writePdf(folder.filePath("doc.pdf"), 2, QSizeF(100, 100));
    // The text of the previous failure is still in here; without clearing it the last check would
    // pass even if no new message were set.
    error.clear();
    QVERIFY(!Images::convertPDFAt(QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(folder.filePath("missing")),
                                  ImageContentType::png(), 72, &error));
    QVERIFY(!error.isEmpty());
}

void ImageTest::checkbox()
{
    TemporaryPreferenceStore temporary;
    const ThemeManager::Style style = ThemeManager::currentStyle();
    const QImage empty = Images::checkboxImageWithEmpty(true, ThemeManager::imageTheme());
    const QImage checked = Images::checkboxImageWithEmpty(false, ThemeManager::imageTheme());
    QCOMPARE(empty.deviceIndependentSize(), QSizeF(18, 18));
    QCOMPARE(empty.pixelColor(0, 0).alpha(), 0);                                 // outside the inset box
    // Comparing rgba() values looks at 8 bits per channel, so differences in how QColor holds the
    // colour do not matter.
    QCOMPARE(empty.pixelColor(9, 9).rgba(), style->highlight_text_color.rgba()); // no tick
    QCOMPARE(checked.pixelColor(9, 9).rgba(), style->normal_text_color.rgba());  // the tick
    QCOMPARE(checked.pixelColor(4, 4).rgba(), style->background_color.rgba());
}

void ImageTest::dataUrlAndResizing()
{
    const QImage red = filledImage(QSize(10, 10), Qt::red, 2);
    const std::optional<QString> url = Images::base64StringRepresentation(red);
    QVERIFY(url && url->startsWith(QStringLiteral("data:image/png;base64,")));
    // The prefix "data:image/png;base64," is 22 characters long, and the rest is the encoded PNG.
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(url->mid(22).toLatin1()), "PNG");
    // The full 10 × 10 pixels are encoded, not the 5 × 5 points the image covers at scale 2.
    QCOMPARE(decoded.size(), QSize(10, 10));
    QVERIFY(!Images::base64StringRepresentation(QImage()));

    const QImage resized = Images::resizeTo(red, QSizeF(30, 20));
    QCOMPARE(resized.size(), QSize(30, 20)); // one pixel per point
    QCOMPARE(resized.devicePixelRatio(), 1.0);
    QCOMPARE(resized.pixelColor(0, 0), QColor(Qt::red));
    const QImage rounded = Images::resizeTo(red, QSizeF(30, 20), true, 8);
    QCOMPARE(rounded.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(rounded.pixelColor(15, 10), QColor(Qt::red));
    // A target without width gives a null image.
    QVERIFY(Images::resizeTo(red, QSizeF(0, 20)).isNull());

    const QImage corners = Images::roundedWithRadius(filledImage(QSize(40, 40), Qt::red, 2), 8);
    // 40 pixels at scale 2 are 20 points, so rounding the corners keeps both the size and the
    // scale.
    QCOMPARE(corners.deviceIndependentSize(), QSizeF(20, 20));
    QCOMPARE(corners.pixelColor(10, 10), QColor(Qt::red));
    QCOMPARE(corners.pixelColor(0, 0).alpha(), 0);

    TemporaryPreferenceStore temporary;
    const QImage placeholder = Images::imageWith(QSizeF(200, 200), filledImage(QSize(16, 16), Qt::black),
                                                 QStringLiteral("Image not found"), ThemeManager::imageTheme());
    QCOMPARE(placeholder.deviceIndependentSize(), QSizeF(200, 200));
    // The icon is drawn in the highlight colour, 20 points above the centre.
    QCOMPARE(placeholder.pixelColor(100, 80).rgba(), ThemeManager::currentStyle()->highlight_text_color.rgba());
    QCOMPARE(placeholder.pixelColor(100, 100).alpha(), 0);
    QVERIFY(placeholder.pixelColor(1, 100).alpha() > 0); // the outline
}

void ImageTest::blurKernelIsOdd_data()
{
    // The kernel has to be odd so that it has a middle pixel and the blur does not shift the
    // image. The ordinary rows agree with radius × scale × 3 × √(2π) / 4 + 0.5, rounded down and
    // raised by one if even: for 20 points, 37.6 + 0.5 gives 38, then 39.
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("kernel");
    QTest::newRow("1 point gives 2, widened") << 1.0 << 1.0 << 3;
    QTest::newRow("10 points gives 19") << 10.0 << 1.0 << 19;
    QTest::newRow("20 points gives 38, widened") << 20.0 << 1.0 << 39;
    QTest::newRow("30 points gives 56, widened") << 30.0 << 1.0 << 57;
    // 10 points at scale 2 are 20 pixels, so the result equals that of 20 points at scale 1.
    QTest::newRow("10 points at scale 2") << 10.0 << 2.0 << 39;
    // The bound 1 << 20 is even and is widened like the others; unbounded, the product would not
    // fit an int.
    QTest::newRow("huge radius is bounded") << 1e12 << 3.0 << (1 << 20) + 1;
}

void ImageTest::blurKernelIsOdd()
{
    QFETCH(qreal, radius);
    QFETCH(qreal, scale);
    QFETCH(int, kernel);
    QCOMPARE(ImageEffects::blurKernelSize(radius, scale), kernel);
}

void ImageTest::saturationMatrix()
{
    using Matrix = std::array<qint16, 16>;
    // Fixed-point numbers in which 256 stands for 1, so a factor of 1 gives the identity. Each
    // group of four holds one input channel's share in the four outputs, with alpha last and
    // untouched.
    QCOMPARE(ImageEffects::saturationMatrix(1.0), (Matrix{256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256, 0, 0, 0, 0, 256}));
    // At 0 each colour output gets the same weighted sum, hence grey. The weights are 0.0722,
    // 0.7152 and 0.2126 times 256, so the channel order is blue, green, red.
    QCOMPARE(ImageEffects::saturationMatrix(0.0),
             (Matrix{18, 18, 18, 0, 183, 183, 183, 0, 54, 54, 54, 0, 0, 0, 0, 256}));
    // Rounded to the nearest: 18.4832 − 18.4832 × 1.8 = −14.79 gives −15.
    QCOMPARE(ImageEffects::saturationMatrix(1.8),
             (Matrix{446, -15, -15, 0, -146, 314, -146, 0, -44, -44, 417, 0, 0, 0, 0, 256}));
}

void ImageTest::effects()
{
    QImage dot = filledImage(QSize(21, 21), Qt::black);
    dot.setPixelColor(10, 10, Qt::white);

    // Arguments are the radius, an optional tint, the saturation factor and an optional mask.
    // Radius 0 with factor 1 must leave the pixels alone; both sides are converted to one format,
    // as the comparison would otherwise depend on it.
    const QImage unchanged = ImageEffects::applyBlurWithRadius(dot, 0, std::nullopt, 1);
    QCOMPARE(unchanged.convertToFormat(QImage::Format_ARGB32), dot.convertToFormat(QImage::Format_ARGB32));

    const QImage blurred = ImageEffects::applyBlurWithRadius(dot, 1, std::nullopt, 1);
    QVERIFY(blurred.pixelColor(10, 10).red() < 255);
    QVERIFY(blurred.pixelColor(11, 11).red() > 0);
    // The corner is ten pixels from the dot, beyond the reach of a one-point blur.
    QCOMPARE(blurred.pixelColor(0, 0).red(), 0);

    // A uniform image stays uniform under blurring with extended edges.
    const QImage flat =
        ImageEffects::applyBlurWithRadius(filledImage(QSize(9, 7), QColor(40, 90, 200)), 3, std::nullopt, 1);
    QCOMPARE(flat.pixelColor(0, 0), QColor(40, 90, 200));
    QCOMPARE(flat.pixelColor(8, 6), QColor(40, 90, 200));

    // A saturation change without a blur is applied too.
    const QImage grey =
        ImageEffects::applyBlurWithRadius(filledImage(QSize(4, 4), QColor(200, 40, 40)), 0, std::nullopt, 0);
    const QColor g = grey.pixelColor(1, 1);
    // (54 × 200 + 183 × 40 + 18 × 40) / 256 is about 73 in all three channels; one step is allowed
    // for rounding.
    QVERIFY(qAbs(g.red() - g.green()) <= 1 && qAbs(g.green() - g.blue()) <= 1);

    const QImage tinted = ImageEffects::applyTintEffectWithColor(dot, Qt::blue);
    QVERIFY(tinted.pixelColor(0, 0).blue() > 100);

    // The mask's pixels are not set, so nothing but the existence of a result is checked.
    const QImage masked =
        ImageEffects::applyBlurWithRadius(dot, 2, std::nullopt, 1, QImage(21, 21, QImage::Format_ARGB32));
    QVERIFY(!masked.isNull());
    // A null mask passed explicitly makes the effect fail, whereas leaving the argument out means
    // no mask.
    QVERIFY(ImageEffects::applyBlurWithRadius(dot, 2, std::nullopt, 1, QImage()).isNull());
    QVERIFY(ImageEffects::applyLightEffect(filledImage(QSize(1, 10), Qt::red, 2)).isNull()); // 0.5 points wide
    QVERIFY(ImageEffects::applyDarkEffect(QImage()).isNull());
    QVERIFY(!ImageEffects::applyExtraLightEffect(dot).isNull());

    QImage shape(QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    shape.setPixelColor(1, 1, QColor(0, 0, 0, 255));
    const QImage silhouette = ImageEffects::maskWithColor(shape, Qt::green);
    // Alpha comes from the shape and colour from the argument, so the black pixel turns green.
    QCOMPARE(silhouette.pixelColor(1, 1), QColor(Qt::green));
    QCOMPARE(silhouette.pixelColor(2, 2).alpha(), 0);

    const QImage faded = ImageEffects::applyAlpha(filledImage(QSize(2, 2), Qt::red), 0.5);
    // Half of 255 is 127.5, so rounding either way is accepted.
    QVERIFY(qAbs(faded.pixelColor(0, 0).alpha() - 128) <= 1);
}

// A GUI application is started because drawing text, as writePdf() does, needs fonts.
QTEST_MAIN(ImageTest)
#include "ImageTest.moc"
