/*
 * Clears old preview pages out of a document's folder. The caller's thread only checks that the
 * URL is local; listing, testing and deleting happen in one pool job. That job asks the name test
 * first and looks at an entry's age only when the name matches. Nothing comes back to the caller:
 * outcomes go to the log.
 */
#include "preview/PreviewFiles.h"

#include "util/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace PreviewFiles {

bool isPreviewFileName(const QString &fileName)
{
    // ".preview-" + a UUID in its 8-4-4-4-12 hexadecimal form + ".html":
    // another hidden page of the user's is never taken for one of ours.
    static const QLatin1String prefix(".preview-"), suffix(".html");
    if (!fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return false;
    const QString uuid = fileName.mid(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // 32 hexadecimal digits and 4 hyphens.
    if (uuid.size() != 36)
        return false;
    for (qsizetype at = 0; at < uuid.size(); ++at) {
        const QChar c = uuid.at(at);
        // Groups of 8, 4, 4, 4 and 12 put the hyphens at 8, 8+1+4 = 13, 18 and 23.
        const bool hyphen = at == 8 || at == 13 || at == 18 || at == 23;
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (hyphen ? u != '-' : !hex)
            return false;
    }
    return true;
}

void removeOutdatedPreviewFiles(const QUrl &folderURL)
{
    if (!folderURL.isLocalFile())
        return;
    const QString folder = folderURL.toLocalFile();
    // The job holds its own copy of the path, so it needs nothing of the caller's once started.
    QThreadPool::globalInstance()->start(
        [folder] {
            const QDir directory(folder);
            if (!directory.exists()) {
                DIDUDUV_LOG(QStringLiteral("Error clearing previews at path: ") + folder + QLatin1Char('.'));
                return;
            }
            const QDateTime now = QDateTime::currentDateTime();
            // Hidden is needed because the names start with a dot; without it the listing may miss
            // them.
            const QFileInfoList entries = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
            for (const QFileInfo &entry : entries) {
                if (!isPreviewFileName(entry.fileName()))
                    continue;
                const QDateTime modified = entry.lastModified();
                // The distance counts in both directions, so a file dated far in the future goes
                // too. At exactly 259200 seconds a file stays; at 259201 it is removed.
                if (!modified.isValid() || std::abs(modified.secsTo(now)) <= maximumAge)
                    continue;
                if (!QFile::remove(entry.absoluteFilePath())) {
                    DIDUDUV_LOG(QStringLiteral("Error clearing previews at path: ") + folder + QLatin1Char('.'));
                    // The first failure ends the sweep; the remaining files wait for another call.
                    return;
                }
                DIDUDUV_LOG(QStringLiteral("Outdated preview file removed: ") + entry.fileName() + QLatin1Char('.'));
            }
        },
        QThread::LowPriority);
}

} // namespace PreviewFiles
