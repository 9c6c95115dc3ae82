#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// Thumbnails of Markdown documents: every document gets the same picture, a
// white portrait page with the "markdown" image on it. The document's text
// is never read.
class ThumbnailProvider {
public:
    // Width over height of the page.
    static constexpr double pageRatio = 0.75;

    // What a request gets: the size of the drawing and the drawing itself,
    // which answers whether it succeeded.
    struct Reply {
        QSize contextSize;
        std::function<bool(QPainter *context)> draw;
    };

    // The page for a request of this maximum size: the request's height, and
    // three quarters of it as width (rounded half away from zero).
    static QSize contextSizeFor(const QSizeF &maximumSize);

    // The reply for the file. An empty file draws nothing (and succeeds); a
    // file whose size cannot be read is drawn like any other. Without the
    // image the page stays plain white.
    static Reply provideThumbnailForFile(const QString &path, const QSizeF &maximumSize, const QImage &image);

    // The "markdown" image of the thumbnailer's resources.
    static QImage markdownImage();
};
