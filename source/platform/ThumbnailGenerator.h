#pragma once

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <optional>

// Thumbnails of text files for the app's own lists: a page in the size's
// proportions showing the file's first lines.
namespace ThumbnailGenerator {

// Draws the thumbnail of the file at the size (in points, at the scale) on
// a pool thread; the completion gets it on the GUI thread, or none when the
// file cannot be read.
void generateBestRepresentation(const QUrl &url, const QSizeF &size, qreal scale,
                                std::function<void(std::optional<QImage>)> completion);

} // namespace ThumbnailGenerator
