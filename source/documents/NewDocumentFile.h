#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A new document starts as a file in a private folder of the temporary
// folder, never under a name others can take in the shared one; the
// browser then brings it where it belongs and the folder is removed.
struct NewDocumentFile {
    QUrl url;
    QString folder;
    // Why the folder or the file could not be written.
    OptionalError error;
};

// Makes the private folder and, when there are contents, writes them as the
// named file, on a pool thread; done runs on the GUI thread. Contents copied
// from a file (copiedFrom) are no more open than that file: a move keeps the
// permissions, so the new document is never readable by more users.
void makeNewDocumentFile(const QString &fileName, const std::optional<QByteArray> &contents,
                         std::function<void(NewDocumentFile)> done, const QString &copiedFrom = QString());
// Removes the private folder (on a pool thread); nothing for none.
void removeNewDocumentFolder(const QString &folder);
