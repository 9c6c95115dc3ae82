#pragma once

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

// Bookmark data: what the app keeps to find a file again in a later run. It
// holds the file's absolute path and, when known, its device and inode, so
// that a file renamed or moved within its folder is still found.
namespace Bookmarks {

// The bookmark data of a local file; none for anything else.
std::optional<QByteArray> bookmarkData(const QUrl &fileURL,
                                       const std::optional<FileSystem::FileIdentity> &identity = std::nullopt);

struct Resolved {
    QUrl url;
    // The file was found elsewhere than the data says: make new data.
    bool isStale = false;
};

// The file the data names: at its path when something is there, else the
// same file (by device and inode) elsewhere in the path's folder. None when
// the data is malformed or the file is gone. Looks at the file system: call
// it on a pool thread.
std::optional<Resolved> resolve(const QByteArray &data);

} // namespace Bookmarks
