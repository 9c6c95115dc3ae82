#include "platform/ThumbnailGenerator.h"

#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"
#include "platform/TextDecoding.h"

#include <QFont>
#include <QPainter>

namespace {

// The first lines are all a thumbnail shows.
constexpr qint64 bytesShown = 2048;

std::optional<QImage> drawThumbnail(const QString &path, const QSizeF &size, qreal scale)
{
    const std::variant<QByteArray, Error> bytes = FileSystem::readFile(path, bytesShown);
    if (!std::holds_alternative<QByteArray>(bytes))
        return std::nullopt;
    // Read in its own encoding, as the document reads it (UTF-16 shown as
    // one-byte text would be rows of boxes).
    const QString text = TextDecoding::readableText(std::get<QByteArray>(bytes));

    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(4);
    painter.setFont(font);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawText(QRectF(QPointF(3, 3), size - QSizeF(6, 6)), Qt::TextWordWrap, text);
    return image;
}

} // namespace

namespace ThumbnailGenerator {

void generateBestRepresentation(const QUrl &url, const QSizeF &size, qreal scale,
                                std::function<void(std::optional<QImage>)> completion)
{
    runInBackground([path = url.toLocalFile(), size, scale] { return drawThumbnail(path, size, scale); },
                    std::move(completion));
}

} // namespace ThumbnailGenerator
