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
// named file, on a pool thread; done runs on the GUI thread.
void makeNewDocumentFile(const QString &fileName, const std::optional<QByteArray> &contents,
                         std::function<void(NewDocumentFile)> done);
// Removes the private folder (on a pool thread); nothing for none.
void removeNewDocumentFolder(const QString &folder);
