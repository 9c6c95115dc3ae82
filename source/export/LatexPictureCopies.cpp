#include "export/LatexPictureCopies.h"

#include "export/DocxPictures.h"
#include "markdown/MarkdownParse.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QtMath>

namespace {

// Largest picture that is read.
constexpr qint64 pictureSizeLimit = qint64(64) << 20;

// The drawing as a one-page PDF of its own size, a CSS pixel to three
// quarters of a point.
bool drawSvg(const QByteArray &svg, const QString &target)
{
    if (!DocxPictures::drawingHoldsOnlyItsOwnPictures(svg))
        return false;
    QSvgRenderer renderer(svg);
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

bool writeBytes(const QByteArray &bytes, const QString &target)
{
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// What pdflatex is given of a picture: its own bytes where it reads them
// as they are, else drawn again.
enum class Kind { png, jpeg, pdf, eps, svg, other };

Kind kindOf(const QByteArray &bytes, const QString &path)
{
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return Kind::png;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return Kind::jpeg;
    if (bytes.startsWith("%PDF-"))
        return Kind::pdf;
    if (bytes.startsWith("%!PS-Adobe"))
        return Kind::eps;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz"))
        return Kind::svg;
    return Kind::other;
}

QString extensionOf(Kind kind)
{
    switch (kind) {
    case Kind::jpeg:
        return QStringLiteral("jpg");
    case Kind::pdf:
    case Kind::svg:
        return QStringLiteral("pdf");
    case Kind::eps:
        return QStringLiteral("eps");
    case Kind::png:
    case Kind::other:
        break;
    }
    return QStringLiteral("png");
}

// pdflatex sets a picture of pixels without a resolution at 72 to the
// inch, and stops at one larger than its lengths reach (16383 points): a
// picture larger than this many points is given a finer resolution, its
// pixels kept.
constexpr double largestNaturalPoints = 4000;

// Writes the copy pdflatex reads; false when the picture cannot be read:
// pdflatex stops at a PNG it cannot decode, so a PNG must decode whole.
bool writeCopy(Kind kind, const QByteArray &bytes, const QString &target)
{
    if (kind == Kind::svg)
        return drawSvg(bytes, target);
    if (kind == Kind::pdf || kind == Kind::eps)
        return writeBytes(bytes, target);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    const QSize pixels = reader.size();
    const bool vast = qMax(pixels.width(), pixels.height()) > largestNaturalPoints;
    if (kind == Kind::jpeg && !turned && !vast)
        return reader.canRead() && writeBytes(bytes, target);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    if (kind == Kind::png && !turned && !vast)
        return writeBytes(bytes, target);
    if (vast) {
        const int perMeter = qCeil(qMax(image.width(), image.height()) / largestNaturalPoints * 72 / 0.0254);
        image.setDotsPerMeterX(perMeter);
        image.setDotsPerMeterY(perMeter);
    }
    return image.save(target, kind == Kind::jpeg ? "JPEG" : "PNG", kind == Kind::jpeg ? 95 : -1);
}

} // namespace

LatexPictureCopies::LatexPictureCopies(const QString &texFolder, const QString &folderName)
    : folderName_(folderName),
      folder_(QDir(texFolder).filePath(folderName))
{
}

QString LatexPictureCopies::folderNameFor(const QString &texFileName)
{
    QString stem = QFileInfo(texFileName).completeBaseName();
    QString name;
    for (const QChar c : stem) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("#%&~_^${}\\\"/").contains(c))
            continue;
        // One space at a time: TeX takes a second one as the end of a name.
        if (c.isSpace() && (name.isEmpty() || name.endsWith(QLatin1Char(' '))))
            continue;
        name += c.isSpace() ? QChar(' ') : c;
    }
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("pictures") : name + QStringLiteral(" pictures");
}

std::optional<QString> LatexPictureCopies::copyOf(const QString &path)
{
    const auto known = made_.constFind(path);
    if (known != made_.constEnd())
        return *known;
    std::optional<QString> copy;
    const std::optional<QByteArray> bytes = MarkdownParse::fileBytes(path);
    if (bytes && !bytes->isEmpty() && bytes->size() <= pictureSizeLimit && QDir().mkpath(folder_)) {
        const Kind kind = kindOf(*bytes, path);
        const QString name = uniqueName(path, extensionOf(kind));
        const QString target = QDir(folder_).filePath(name);
        QFile::remove(target);
        if (writeCopy(kind, *bytes, target))
            copy = folderName_ + QLatin1Char('/') + name;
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
