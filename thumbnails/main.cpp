// diduduv-thumbnailer -s SIZE INPUT OUTPUT: writes the thumbnail of the
// Markdown document INPUT as a PNG of SIZE pixels' height to OUTPUT.
#include "ThumbnailProvider.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <cstdio>

namespace {

constexpr int maximumSize = 4096;

int usage()
{
    std::fputs("usage: diduduv-thumbnailer -s SIZE INPUT OUTPUT\n"
               "  SIZE   height of the thumbnail in pixels, 1 to 4096\n"
               "  INPUT  the document (a path or a file: URL)\n"
               "  OUTPUT the PNG file to write\n",
               stderr);
    return 2;
}

QString localPath(const QString &argument)
{
    if (argument.startsWith(QLatin1String("file:")))
        return QUrl(argument).toLocalFile();
    return argument;
}

} // namespace

int main(int argc, char *argv[])
{
    // Draws into an image only: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() != 4 || arguments[0] != QLatin1String("-s"))
        return usage();
    bool isNumber = false;
    const int size = arguments[1].toInt(&isNumber);
    if (!isNumber || size < 1 || size > maximumSize) {
        std::fprintf(stderr, "diduduv-thumbnailer: SIZE must be a whole number from 1 to %d\n", maximumSize);
        return 2;
    }
    const QString input = localPath(arguments[2]);
    const QString output = arguments[3];
    // No picture at all for nothing: the file manager then shows its
    // generic icon instead of keeping an empty thumbnail.
    const QFileInfo file(input);
    if (!file.isFile() || file.size() == 0) {
        std::fprintf(stderr, "diduduv-thumbnailer: %s is missing, empty or not a file\n", qPrintable(input));
        return 1;
    }

    const ThumbnailProvider::Reply reply =
        ThumbnailProvider::provideThumbnailForFile(input, QSizeF(size, size), ThumbnailProvider::markdownImage());
    QImage thumbnail(reply.contextSize, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    const bool drawn = reply.draw(&painter);
    painter.end();
    if (!drawn) {
        std::fputs("diduduv-thumbnailer: the thumbnail could not be drawn\n", stderr);
        return 1;
    }
    if (!thumbnail.save(output, "PNG")) {
        std::fprintf(stderr, "diduduv-thumbnailer: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
