#include "documents/RecoveredDocument.h"

#include "documents/FSFileManager.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryStore.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace RecoveredDocument {

std::variant<QString, Error> write(const QByteArray &text, const QString &documentPath, const QString &documentsFolder)
{
    const bool known = !documentPath.isEmpty();
    const QString folder = !documentsFolder.isEmpty() ? documentsFolder
        : known                                       ? QFileInfo(documentPath).absolutePath()
                                                      : QDir::homePath();
    const QString name = known ? QFileInfo(documentPath).fileName()
                               : QCoreApplication::translate("RecoveredDocument", "Interrupted Save") + QLatin1Char('.')
            + FSFileManager::defaultFileExtension();
    const QString extension = Paths::pathExtension(name);
    const QString recovered = Paths::deletingPathExtension(name) + QStringLiteral(" (Recovered)")
        + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    const QString path =
        QDir(folder).filePath(FSFileManager::uniqueNameWithInitialName(recovered, folder).value_or(recovered));
    RecoveryStore::beginWritingDocument(path);
    // No more open than the document it came from; private when it is not known.
    const OptionalError error = FileSystem::writeCopyOfDocument(documentPath, path, text);
    RecoveryStore::endWritingDocument(path);
    if (error)
        return *error;
    return path;
}

} // namespace RecoveredDocument
