/*
 * Puts a new document's file in a randomly named folder of its own, which then lasts until the
 * separate removal call.
 */
#include "documents/NewDocumentFile.h"

#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>

void makeNewDocumentFile(const QString &fileName, const std::optional<QByteArray> &contents,
                         std::function<void(NewDocumentFile)> done, const QString &copiedFrom)
{
    runInBackground(
        [fileName, contents, copiedFrom] {
            QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("diduduv-XXXXXX")));
            // Otherwise the destructor of QTemporaryDir would delete the folder as this lambda
            // returns, before done learns of it.
            folder.setAutoRemove(false);
            NewDocumentFile file{QUrl::fromLocalFile(folder.filePath(fileName)), folder.path(), std::nullopt};
            // A missing folder is reported before any write is tried. Without contents neither
            // write runs: the folder stays empty and error unset.
            if (!folder.isValid())
                file.error =
                    Error::fromSystem(std::error_code(EIO, std::generic_category()), Error::Access::writing, fileName);
            else if (contents && !copiedFrom.isEmpty())
                file.error = FileSystem::writeCopyOfDocument(copiedFrom, file.url.toLocalFile(), *contents);
            else if (contents)
                file.error = FileSystem::writeAtomically(file.url.toLocalFile(), *contents, false);
            return file;
        },
        std::move(done));
}

void removeNewDocumentFolder(const QString &folder)
{
    // An empty path makes QDir mean the current directory, which would then be removed with all it
    // holds.
    if (folder.isEmpty())
        return;
    runInBackground([folder] { return QDir(folder).removeRecursively(); }, [](bool) {});
}
