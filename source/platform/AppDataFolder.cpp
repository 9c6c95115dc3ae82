/*
 * Looks the folder up afresh on each call, from the environment variable first and otherwise from
 * Qt's standard location; the other two functions build on that answer, and preparedPath alone
 * writes to the disk.
 */
#include "platform/AppDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppDataFolder {

std::optional<QString> path()
{
    if (qEnvironmentVariableIsSet(environmentVariable)) {
        const QString folder = qEnvironmentVariable(environmentVariable);
        if (folder.isEmpty())
            return std::nullopt;
        // A relative value counts from the current directory: "data" under /tmp gives /tmp/data.
        return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(data);
}

std::optional<QString> preparedPath()
{
    const std::optional<QString> folder = path();
    if (!folder || !QDir().mkpath(*folder))
        return std::nullopt;
    return folder;
}

std::optional<QString> subfolder(const QString &name)
{
    const std::optional<QString> folder = path();
    if (!folder)
        return std::nullopt;
    return *folder + QLatin1Char('/') + name;
}

} // namespace AppDataFolder
