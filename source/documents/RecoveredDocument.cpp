#include "documents/RecoveredDocument.h"

#include "documents/FSFileManager.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryStore.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace RecoveredDocument {

namespace {

// The name of the document a recovered text of the document at the path
// (empty when it is not known) is written as, before it is numbered.
QString recoveredName(const QString &documentPath)
{
    QString name = QFileInfo(documentPath).fileName();
    if (documentPath.isEmpty())
        name = QCoreApplication::translate("RecoveredDocument", "Interrupted Save") + QLatin1Char('.')
            + FSFileManager::defaultFileExtension();
    const QString extension = Paths::pathExtension(name);
    return Paths::deletingPathExtension(name) + QStringLiteral(" (Recovered)")
        + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

// Whether the file name is one write gives a recovered text of the
// document: its recovered name, or that name numbered ("stem N.extension").
// The text of a save of an unknown document was written with the default
// extension of its day, whichever it was.
bool isRecoveredName(const QString &fileName, const QString &documentPath)
{
    const QString recovered = recoveredName(documentPath);
    const QString stem = Paths::deletingPathExtension(recovered);
    const QString extension = documentPath.isEmpty() ? Paths::pathExtension(fileName) : Paths::pathExtension(recovered);
    const QString dotted = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    if (!fileName.startsWith(stem) || !fileName.endsWith(dotted) || fileName.size() < stem.size() + dotted.size())
        return false;
    const QString number = fileName.mid(stem.size(), fileName.size() - stem.size() - dotted.size());
    static const QRegularExpression numbered(QStringLiteral("^( [1-9][0-9]*)?$"));
    return numbered.match(number).hasMatch();
}

} // namespace

std::variant<QString, Error> write(const QByteArray &text, const QString &documentPath, const QString &documentsFolder)
{
    const bool known = !documentPath.isEmpty();
    const QString folder = !documentsFolder.isEmpty() ? documentsFolder
        : known                                       ? QFileInfo(documentPath).absolutePath()
                                                      : QDir::homePath();
    const QString recovered = recoveredName(documentPath);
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

std::optional<QString> documentHolding(const QString &textPath, const QString &documentPath, const QStringList &folders)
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
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            if (file.size() != text.size() || !isRecoveredName(file.fileName(), documentPath))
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
