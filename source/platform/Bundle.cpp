/*
 * Serves the compiled-in build number and finds resources at the resource root.
 */
#include "platform/Bundle.h"

#include <QFile>

#ifndef DIDUDUV_BUILD_NUMBER
#define DIDUDUV_BUILD_NUMBER "1"
#endif

namespace Bundle {

QString buildNumber() { return QStringLiteral(DIDUDUV_BUILD_NUMBER); }

std::optional<QString> pathForResource(const QString &fileName)
{
    // A slash would reach below the root: "a/b.css" gives none.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString path = QStringLiteral(":/") + fileName;
    if (!QFile::exists(path))
        return std::nullopt;
    return path;
}

} // namespace Bundle
