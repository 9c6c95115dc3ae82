#include "export/DocxPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdlib>
#include <cstring>

namespace {

// The EXIF orientation (1 to 8) that the reader's transformation stands for.
int exifOrientation(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        return 2;
    case QImageIOHandler::TransformationRotate180:
        return 3;
    case QImageIOHandler::TransformationFlip:
        return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
        return 5;
    case QImageIOHandler::TransformationRotate90:
        return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return 7;
    case QImageIOHandler::TransformationRotate270:
        return 8;
    default:
        return 1;
    }
}

// Drawn at twice its size, so that it stays sharp when printed; never more
// than this many pixels a side.
constexpr double drawingScale = 2;
constexpr int largestDrawnSide = 4096;

// A drawing's picture, or a null image when it cannot be drawn.
QImage drawing(const QByteArray &svg, QSize size)
{
    if (!DocxPictures::drawingHoldsOnlyItsOwnPictures(svg))
        return QImage();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QSize pixels = (QSizeF(size) * drawingScale).toSize();
    if (pixels.width() > largestDrawnSide || pixels.height() > largestDrawnSide)
        pixels.scale(largestDrawnSide, largestDrawnSide, Qt::KeepAspectRatio);
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The picture as PNG bytes, allocated for the writer to free; false when
// there is none.
bool putPng(const QImage &image, docx_picture_info *info)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty())
        return false;
    info->png = static_cast<unsigned char *>(malloc(size_t(png.size())));
    if (!info->png)
        return false;
    memcpy(info->png, png.constData(), size_t(png.size()));
    info->png_length = size_t(png.size());
    return true;
}

} // namespace

namespace DocxPictures {

bool drawingHoldsOnlyItsOwnPictures(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("image"))
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            if (attribute.name() == QLatin1String("href")
                && !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                return false;
    }
    return !xml.hasError();
}

bool probe(const char *path, docx_picture_info *info, void *)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&file);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    info->pixel_width = uint32_t(size.width());
    info->pixel_height = uint32_t(size.height());
    info->orientation = exifOrientation(reader.transformation());
    if (!info->wants_png)
        return true;
    // A picture the package cannot hold as it is: a drawing drawn, any
    // other kind the readers know as its pixels.
    const QByteArray format = reader.format();
    if (format == "svg") {
        if (!file.seek(0))
            return false;
        return putPng(drawing(file.readAll(), size), info);
    }
    return putPng(reader.read(), info);
}

} // namespace DocxPictures
