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

std::optional<QString> documentHolding(const QString &textPath, const QStringList &folders)
{
    const QFileInfo text(textPath);
    if (!text.isFile())
        return std::nullopt;
    std::optional<QByteArray> bytes;
    QStringList seen;
    for (const QString &folder : folders) {
        if (folder.isEmpty() || seen.contains(QDir::cleanPath(folder)))
            continue;
        seen << QDir::cleanPath(folder);
        // The size first: most files are told apart without a read.
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (file.size() != text.size() || file.absoluteFilePath() == text.absoluteFilePath())
                continue;
            if (!bytes) {
                std::variant<QByteArray, Error> read = FileSystem::readFile(textPath);
                if (!std::holds_alternative<QByteArray>(read))
                    return std::nullopt;
                bytes = std::get<QByteArray>(std::move(read));
            }
            std::variant<QByteArray, Error> other = FileSystem::readFile(file.absoluteFilePath(), text.size() + 1);
            if (const QByteArray *held = std::get_if<QByteArray>(&other); held && *held == *bytes)
                return file.absoluteFilePath();
        }
    }
    return std::nullopt;
}

} // namespace RecoveredDocument
