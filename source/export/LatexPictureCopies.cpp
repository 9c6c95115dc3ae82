#include "export/LatexPictureCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>

namespace {

bool isSvg(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
}

// The drawing as a one-page PDF of its own size, a CSS pixel to three
// quarters of a point.
bool drawSvg(const QString &path, const QString &target)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return false;
    QSizeF size = renderer.defaultSize();
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty())
        return false;
    const QSizeF points = size * 0.75;
    QPdfWriter writer(target);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    renderer.render(&painter, QRectF(QPointF(0, 0), points));
    return painter.end();
}

bool convertImage(const QString &path, const QString &target)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    return !image.isNull() && image.save(target, "PNG");
}

} // namespace

LatexPictureCopies::LatexPictureCopies(const QString &exportFolder)
    : folder_(QDir(exportFolder).filePath(QStringLiteral("pictures")))
{
}

std::optional<QString> LatexPictureCopies::copyOf(const QString &path)
{
    const auto known = made_.constFind(path);
    if (known != made_.constEnd())
        return *known;
    std::optional<QString> copy;
    if (QDir().mkpath(folder_)) {
        const bool svg = isSvg(path);
        const QString target = QDir(folder_).filePath(uniqueName(path, svg ? "pdf" : "png"));
        QFile::remove(target);
        if (svg ? drawSvg(path, target) : convertImage(path, target))
            copy = target;
        else
            QFile::remove(target);
    }
    made_.insert(path, copy);
    return copy;
}

// The picture's name with the extension, numbered where another picture of
// that name came first ("lattice.pdf", "lattice-2.pdf").
QString LatexPictureCopies::uniqueName(const QString &path, const QString &extension)
{
    const QString base = QFileInfo(path).completeBaseName();
    QString name = base + QLatin1Char('.') + extension;
    for (int number = 2; names_.contains(name); ++number)
        name = base + QLatin1Char('-') + QString::number(number) + QLatin1Char('.') + extension;
    names_.insert(name);
    return name;
}
