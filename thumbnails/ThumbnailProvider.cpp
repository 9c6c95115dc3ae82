/*
 * Works out the size of a page-shaped thumbnail and returns it with a function that paints the
 * page later. The caller makes a canvas of that size and then runs the function on it. An empty
 * file is left unpainted, and a page without a picture stays white.
 */
#include "ThumbnailProvider.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>

// Only the height counts. The width is taken from it before its fraction is cut: 101.9 gives 76 by
// 101.
QSize ThumbnailProvider::contextSizeFor(const QSizeF &maximumSize)
{
    const double height = maximumSize.height();
    // std::round rounds halves away from zero.
    return QSize(int(std::round(pageRatio * height)), int(height));
}

ThumbnailProvider::Reply ThumbnailProvider::provideThumbnailForFile(const QString &path, const QSizeF &maximumSize,
                                                                    const QImage &image)
{
    const QSize size = contextSizeFor(maximumSize);
    const double width = size.width();
    const double height = size.height();
    // Everything is captured by value, so the reply can outlive the arguments. The file is looked
    // at only when the function runs.
    return Reply{size, [path, width, height, image](QPainter *context) {
                     const QFileInfo file(path);
                     // This comes before the painter is checked, so an empty file succeeds even
                     // with a null painter. A missing file goes on to be drawn.
                     if (file.exists() && file.isFile() && file.size() == 0)
                         return true;
                     if (!context || !context->isActive())
                         return false;
                     // Paired with restore(), so the render hint does not stay set on the caller's
                     // painter.
                     context->save();
                     context->fillRect(QRectF(0, 0, width, height), Qt::white);
                     if (!image.isNull()) {
                         // Stretched to the page's width and a 3:4 height,
                         // centred; the image's own proportions are not kept.
                         const double imageWidth = std::ceil(width);
                         // For 76 by 101 this gives 101.33, so the picture overhangs the page by
                         // about 0.17 at the top and bottom.
                         const double imageHeight = imageWidth / pageRatio;
                         const QRectF target(width / 2 - imageWidth / 2, height / 2 - imageHeight / 2, imageWidth,
                                             imageHeight);
                         context->setRenderHint(QPainter::SmoothPixmapTransform);
                         context->drawImage(target, image);
                     }
                     context->restore();
                     return true;
                 }};
}

// Read from the resources built into the program. If it cannot be loaded, the image is null and
// the page stays white.
QImage ThumbnailProvider::markdownImage() { return QImage(QStringLiteral(":/markdown.png")); }
