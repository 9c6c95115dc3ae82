/*
 * Draws small bitmaps with QPainter and turns the pages of a PDF into image files. The drawing
 * functions take one path: makeCanvas gives a transparent surface measured in points, and when the
 * size or scale is unusable its null image goes back to the caller before a painter is opened on
 * it. The PDF conversion runs renderPage for each page on Qt's thread pool, collects a file URL or
 * an error text per page, and only then decides between the full list of files and none. No state
 * is kept between calls.
 */
#include "util/Images.h"

#include "util/Device.h"
#include "util/ImageEffects.h"
#include "util/Strings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <numeric>
#include <vector>

namespace Images {

namespace {

// A transparent drawing surface of the point size at the scale.
QImage makeCanvas(const QSizeF &size, qreal scale)
{
    // The comparisons are negated as a whole so that a NaN side or scale, for which "> 0" is
    // false, ends here too.
    if (!(size.width() > 0 && size.height() > 0) || !(scale > 0))
        return {};
    // At least one pixel each way, so a tiny size still gives an image: 0.2 points at scale 2 is
    // 0.4, rounds to 0 and is raised to 1.
    const QSize pixels(std::max(1, qRound(size.width() * scale)), std::max(1, qRound(size.height() * scale)));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {};
    // From here on painters on this image work in points, which is why the callers never multiply
    // by the scale themselves.
    canvas.setDevicePixelRatio(scale);
    // A new QImage holds uninitialized memory, so without the fill stray pixels would show
    // wherever nothing is drawn.
    canvas.fill(Qt::transparent);
    return canvas;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// What one page came to: an empty error means the file was written, and otherwise the file is left
// empty.
struct PageResult {
    QUrl file;
    QString error;
};

// Runs on pool threads, so a failure travels back as text in the result. The page counts from 0,
// while file names and messages show it from 1.
PageResult renderPage(QPdfDocument &document, int page, qreal dotsPerInch, const QString &folder,
                      const QString &baseName, const ImageContentType &type)
{
    const QSizeF mediaBox = document.pagePointSize(page);
    // PDF points are 1/72 inch: 144 dots per inch gives scale 2, so a page 600 points wide becomes
    // 1200 pixels.
    const qreal scale = dotsPerInch / 72.0;
    // Pixel sizes are truncated, not rounded. The page box comes back in
    // single precision (A4's 597.6 points as 597.59998), so a hair's margin
    // keeps a whole number of pixels whole: 1660, not 1659.
    const auto pixelsFor = [scale](qreal points) { return static_cast<int>(scale * points + 0.01); };
    const QSize pixels(pixelsFor(mediaBox.width()), pixelsFor(mediaBox.height()));
    // A zero or negative resolution ends here as well, since it makes both sides 0 or less.
    if (pixels.isEmpty())
        return {{}, QStringLiteral("Page %1 has no area.").arg(page + 1)};
    const QImage rendered = document.render(page, pixels);
    // The format has no alpha channel. Areas the page leaves transparent take the white filled in
    // below, as on paper, which also suits formats without transparency such as JPEG.
    QImage bitmap(pixels, QImage::Format_RGB32);
    if (rendered.isNull() || bitmap.isNull())
        return {{}, QStringLiteral("Page %1 could not be rendered.").arg(page + 1)};
    bitmap.fill(Qt::white);
    {
        // The block ends the painter, and with it the drawing, before the bitmap is handed to the
        // writer.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPoint(0, 0), rendered);
    }
    const QString name =
        baseName + QStringLiteral(" - Page ") + QString::number(page + 1) + QLatin1Char('.') + type.preferredExtension;
    const QString path = QDir(folder).filePath(name);
    // The format is given explicitly, so the encoding does not hang on the file name's extension.
    QImageWriter writer(path, type.writerFormat);
    if (!writer.write(bitmap))
        return {{}, QStringLiteral("%1: %2").arg(name, writer.errorString())};
    return {QUrl::fromLocalFile(path), {}};
}

} // namespace

QSizeF pointSize(const QImage &image) { return image.deviceIndependentSize(); }

// A failed page does not stop the others: errors are looked at only after all pages have run.
std::optional<QList<QUrl>> convertPDFAt(const QUrl &pdfFile, const QUrl &folder, const ImageContentType &type,
                                        qreal dotsPerInch, QString *errorMessage)
{
    const auto fail = [errorMessage](const QString &message) -> std::optional<QList<QUrl>> {
        if (errorMessage)
            *errorMessage = message;
        return std::nullopt;
    };
    QPdfDocument document;
    if (document.load(pdfFile.toLocalFile()) != QPdfDocument::Error::None)
        return fail(QStringLiteral("The PDF document could not be opened."));

    // A document without pages passes through with empty vectors and gives an empty list, not
    // none.
    const int pageCount = document.pageCount();
    // Only the last suffix is cut: "report.v2.pdf" gives "report.v2".
    const QString baseName = QFileInfo(pdfFile.toLocalFile()).completeBaseName();
    const QString folderPath = folder.toLocalFile();
    // Sized before the work starts; each page writes only its own entry.
    std::vector<PageResult> results(static_cast<size_t>(pageCount));
    // The map works over a sequence, so the page numbers are laid out as one: three pages give 0,
    // 1, 2.
    std::vector<int> pages(static_cast<size_t>(pageCount));
    std::iota(pages.begin(), pages.end(), 0);
    // The lambda may hold references to locals because the call returns only when every page is
    // done.
    QtConcurrent::blockingMap(pages, [&](int page) {
        results[static_cast<size_t>(page)] = renderPage(document, page, dotsPerInch, folderPath, baseName, type);
    });

    QList<QUrl> files;
    QString firstError;
    // Walking the results by page number keeps the files in page order and reports the lowest
    // failing page, whichever thread finished first.
    for (const PageResult &result : results) {
        if (result.error.isEmpty())
            files.append(result.file);
        else if (firstError.isEmpty())
            firstError = result.error;
    }
    // One failed page undoes the whole conversion, so no partial set of files is left in the
    // folder.
    if (!firstError.isEmpty()) {
        for (const QUrl &file : files)
            QFile::remove(file.toLocalFile());
        return fail(firstError);
    }
    return files;
}

QImage checkboxImageWithEmpty(bool empty, const ImageTheme &theme)
{
    QImage image = makeCanvas(QSizeF(18, 18), Device::mainScreenScale());
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath box = roundedRect(QRectF(1, 1, 16, 16), 2);
    painter.fillPath(box, empty ? theme.highlightText : theme.background);
    // The half-point line straddles the box's edge by a quarter point, so it reaches 17.25 and
    // stays inside the 18-point canvas.
    painter.strokePath(box, QPen(empty ? theme.optionalText : theme.normalText, 0.5));
    if (!empty) {
        // The tick is two upright bars forming a mirrored L, turned 45 degrees clockwise. The
        // origin has to move first, so that the turn is about (8.5, 8). The bars overlap where x
        // is 1 to 3 and y is 2 to 4, which becomes the tick's lowest point.
        painter.translate(8.5, 8);
        painter.rotate(45);
        painter.fillPath(roundedRect(QRectF(-3, 2, 6, 2), 1), theme.normalText);
        painter.fillPath(roundedRect(QRectF(1, -6, 2, 10), 1), theme.normalText);
    }
    return image;
}

std::optional<QString> base64StringRepresentation(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to tell the format from, so it is named here.
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QImage resizeTo(const QImage &image, const QSizeF &size, bool roundedCorners, qreal radius)
{
    // Scale 1 makes pixels equal points. A null image still gives a transparent canvas of the
    // size, whereas an unusable size gives a null one.
    QImage canvas = makeCanvas(size, 1);
    if (canvas.isNull() || image.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF rect(QPointF(0, 0), size);
    // The clip affects only what is drawn after it, so it has to come before the image.
    if (roundedCorners)
        painter.setClipPath(roundedRect(rect, radius));
    painter.drawImage(rect, image);
    return canvas;
}

QImage roundedWithRadius(const QImage &image, qreal radius)
{
    const QSizeF size = pointSize(image);
    // A null image has size 0 by 0 and so ends in the null canvas. Otherwise the point size stays
    // and the pixels follow the screen: 100 by 100 points at scale 2 become 200 by 200 pixels.
    QImage canvas = makeCanvas(size, Device::mainScreenScale());
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF rect(QPointF(0, 0), size);
    painter.setClipPath(roundedRect(rect, radius));
    painter.drawImage(rect, image);
    return canvas;
}

QImage imageWith(const QSizeF &size, const std::optional<QImage> &icon, const std::optional<QString> &title,
                 const ImageTheme &theme)
{
    QImage canvas = makeCanvas(size, Device::mainScreenScale());
    if (canvas.isNull())
        return canvas;
    const QColor stroke = theme.dimmingText;
    const QColor fill = theme.highlightText;
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Inset by one point so that the line, half of which lies outside its path, is not cut at the
    // canvas edge.
    painter.strokePath(roundedRect(QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1), 7), QPen(stroke, 1));
    if (icon && !icon->isNull()) {
        // Drawn as a template: the icon's shape in the fill colour.
        const QImage silhouette = ImageEffects::maskWithColor(*icon, fill);
        const QSizeF iconSize = pointSize(*icon);
        // Makes room for the title: a 60-point icon on a 200-point canvas starts at 70, or at 50
        // with a title.
        const qreal lift = title ? 20 : 0;
        painter.drawImage(
            QRectF(QPointF((size.width() - iconSize.width()) * 0.5, (size.height() - iconSize.height()) * 0.5 - lift),
                   iconSize),
            silhouette);
    }
    if (title) {
        // The title's top lies three of its own heights above the bottom edge, leaving two free
        // below it: 20 points high on a 200-point canvas, it spans 140 to 160. A title that wraps
        // to more lines therefore starts higher up.
        const qreal height = Strings::heightFor(*title, size.width(), theme.headline);
        painter.setFont(theme.headline);
        painter.setPen(fill);
        painter.drawText(QRectF(0, size.height() - 3 * height, size.width(), height),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere | Qt::TextWordWrap, *title);
    }
    return canvas;
}

// Goes clockwise from the top left, with a slanted edge in place of the top right corner: a 20 by
// 30 page at the origin with fold 6 runs from (14, 0) to (20, 6). A fold of 0 leaves the plain
// rectangle.
QPainterPath foldedPageOutline(const QRectF &page, qreal fold)
{
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    return outline;
}

} // namespace Images
