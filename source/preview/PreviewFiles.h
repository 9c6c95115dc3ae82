#pragma once

#include <QUrl>

// The preview's page files: hidden files ".preview-<UUID>.html" written next
// to the documents.
namespace PreviewFiles {

// Page files older than this many seconds are removed.
inline constexpr qint64 maximumAge = 259200;

// Removes, on a pool thread, the page files in the folder (not below it)
// that are older than maximumAge; returns at once. Nothing else in the
// folder is touched, whatever its name.
void removeOutdatedPreviewFiles(const QUrl &folderURL);

// Whether the file name is that of a page file: ".preview-" + UUID + ".html".
bool isPreviewFileName(const QString &fileName);

} // namespace PreviewFiles
