#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The content type of Markdown documents.
namespace UTType {
inline constexpr char markdown[] = "text/markdown";
} // namespace UTType

// Tests and path resolution over file URLs.
namespace Urls {

// The file's content type is an image type; no when the file cannot be read.
bool isImageFileURL(const QUrl &url);
// The file's content type is a plain-text type (Markdown and source code too).
bool isLocalDocumentURL(const QUrl &url);
// The URL names a regular file.
bool isLocalFileURL(const QUrl &url);

// The URL that the path of a Markdown link or image names, given the folder
// of the document (or none): web addresses as they are, absolute paths and
// "file:" URLs as files, other paths inside the folder. None for a web
// address that does not parse and for a bare "file:" prefix.
std::optional<QUrl> combineURLFor(const QString &path, const std::optional<QUrl> &baseURL);

// The text with its percent escapes decoded; none when an escape is cut
// short or the bytes are not UTF-8.
std::optional<QString> removingPercentEncoding(const QString &text);

} // namespace Urls

// A file name's extension follows its last dot, unless that dot begins or
// ends the name (".hidden" and "Notes." have none).
namespace Paths {

QString pathExtension(const QString &fileName);
QString deletingPathExtension(const QString &fileName);
// The path lies inside the folder, at any depth (whole path components;
// not the folder itself). Both are taken as they are: resolve links first.
bool isWithin(const QString &path, const QString &folder);

} // namespace Paths

namespace Files {

// A regular file (not a folder, not a symbolic link) whose content type is
// an image type.
bool isImageFileAt(const QUrl &url);

} // namespace Files
