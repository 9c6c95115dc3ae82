/*
 * Tells preview page files by name and deletes outdated ones from a folder. The sweep runs on a
 * pool thread, so the caller does not wait for the disk.
 */
#include "Preview/PreviewFiles.h"

#include "appearance/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace PreviewFiles {

bool isPreviewFileName(const QString &fileName)
{
    // The size test asks for at least one character between the two parts: the bare 14-character
    // ".preview-.html" is refused.
    return fileName.startsWith(QLatin1String(".preview-")) && fileName.endsWith(QLatin1String(".html"))
        && fileName.size() > int(sizeof(".preview-.html") - 1);
}

void removeOutdatedPreviewFiles(const QUrl &folderURL)
{
    if (!folderURL.isLocalFile())
        return;
    const QString folder = folderURL.toLocalFile();
    QThreadPool::globalInstance()->start(
        [folder] {
            const QDir directory(folder);
            if (!directory.exists()) {
                DIDUDUV_LOG(QStringLiteral("Error clearing previews at path: ") + folder + QLatin1Char('.'));
                return;
            }
            const QDateTime now = QDateTime::currentDateTime();
            // Preview names begin with a dot, so on Unix the listing would miss them without
            // QDir::Hidden.
            const QFileInfoList entries = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
            for (const QFileInfo &entry : entries) {
                if (!isPreviewFileName(entry.fileName()))
                    continue;
                const QDateTime modified = entry.lastModified();
                // The age is compared without its sign, in seconds; a file exactly maximumAge old
                // stays.
                if (!modified.isValid() || std::abs(modified.secsTo(now)) <= maximumAge)
                    continue;
                // The first failed removal ends the sweep, leaving the remaining files in place.
                if (!QFile::remove(entry.absoluteFilePath())) {
                    DIDUDUV_LOG(QStringLiteral("Error clearing previews at path: ") + folder + QLatin1Char('.'));
                    return;
                }
                DIDUDUV_LOG(QStringLiteral("Outdated preview file removed: ") + entry.fileName() + QLatin1Char('.'));
            }
        },
        QThread::LowPriority);
}

} // namespace PreviewFiles
