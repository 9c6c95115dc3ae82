#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

// An image file type: the writer's format and the preferred file-name
// extension (empty for a type that has none).
struct ImageContentType {
    QByteArray writerFormat;
    QString preferredExtension;

    static ImageContentType jpeg() { return {"jpeg", QStringLiteral("jpeg")}; }
    static ImageContentType png() { return {"png", QStringLiteral("png")}; }
};

// Helpers over images. Sizes are in points; an image's point size is its
// pixel size divided by its device pixel ratio. A null image stands for none.
namespace Images {

// The image's size in points.
QSizeF pointSize(const QImage &image);

// Renders every page of the PDF at the resolution into files of the type in
// the folder, named "<PDF name without extension> - Page <n>.<extension>",
// pages in parallel; blocks until all are written. Gives the file URLs in
// page order, or none with a message when the PDF cannot be read or a page
// cannot be rendered or written (the pages already written are removed).
std::optional<QList<QUrl>> convertPDFAt(const QUrl &pdfFile, const QUrl &folder, const ImageContentType &type,
                                        qreal dotsPerInch, QString *errorMessage = nullptr);

// What the themed images are drawn with: a theme's text and background
// colours and the font of titles. The app passes the current theme's
// (ThemeManager::imageTheme).
struct ImageTheme {
    QColor normalText;
    QColor highlightText;
    QColor optionalText;
    QColor background;
    QColor dimmingText;
    QFont headline;
};

// An 18 by 18 point check box in the theme's colours, ticked unless empty.
QImage checkboxImageWithEmpty(bool empty, const ImageTheme &theme);

// "data:image/png;base64," and the PNG bytes in Base64; none for a null image.
std::optional<QString> base64StringRepresentation(const QImage &image);

// The image stretched to the size at one pixel per point, optionally with
// rounded corners.
QImage resizeTo(const QImage &image, const QSizeF &size, bool roundedCorners = false, qreal radius = 5);
// The image clipped to a rounded rectangle, at the screen's scale.
QImage roundedWithRadius(const QImage &image, qreal radius);

// A themed placeholder: a rounded outline, the icon as a silhouette above the
// centre and the title near the bottom.
QImage imageWith(const QSizeF &size, const std::optional<QImage> &icon, const std::optional<QString> &title,
                 const ImageTheme &theme);

// The outline of a sheet of paper with its top right corner folded by
// `fold`: the shape of a document's icon.
QPainterPath foldedPageOutline(const QRectF &page, qreal fold);

} // namespace Images
