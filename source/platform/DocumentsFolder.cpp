/*
 * Works out the folder anew on each call, the environment variable taking precedence over the
 * platform's documents location, and creates nothing.
 */
#include "platform/DocumentsFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace DocumentsFolder {

std::optional<QString> path()
{
    if (qEnvironmentVariableIsSet(environmentVariable)) {
        QString folder = qEnvironmentVariable(environmentVariable);
        if (folder.isEmpty())
            return std::nullopt;
        // Only the user's own home is expanded: "~/x" becomes the home path plus "/x", while
        // "~other/x" stays a relative path.
        if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
            folder = QDir::homePath() + folder.mid(1);
        return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(documents + QStringLiteral("/Diduduv"));
}

} // namespace DocumentsFolder
