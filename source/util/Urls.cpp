/*
 * Classifies local files by content type, resolves the paths of Markdown links to URLs, and works
 * on file names and paths as plain strings. The content tests share one route: find the type of an
 * existing local file, then search that type and its ancestors. Link resolution decodes percent
 * escapes first, then tries web address, absolute path, file prefix and folder, and the first that
 * fits decides.
 */
#include "util/Urls.h"

#include "util/Strings.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The content type of an existing file; invalid when it cannot be read.
QMimeType contentType(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return {};
    return QMimeDatabase().mimeTypeForFile(info);
}

// The ancestors count as well as the type's own name, so a text/markdown file passes a test for
// text/plain.
bool conformsTo(const QMimeType &type, const QString &prefixOrName, bool isPrefix)
{
    if (!type.isValid())
        return false;
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString &name : names)
        if (isPrefix ? name.startsWith(prefixOrName) : name == prefixOrName)
            return true;
    return false;
}

// A relative path is resolved against the process's current directory at the time of the call.
QUrl fileURL(const QString &path)
{
    return QUrl::fromLocalFile(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

// The path is read and set in decoded form, so a '%' or '#' in a file name stands for itself and
// is not taken for an escape or a fragment. One slash joins the parts: "/notes" and "a.png" give
// "/notes/a.png".
QUrl appendingPathComponent(const QUrl &base, const QString &component)
{
    QString path = base.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += component.startsWith(QLatin1Char('/')) ? component.mid(1) : component;
    QUrl result = base;
    result.setPath(path, QUrl::DecodedMode);
    return result;
}

} // namespace

namespace Urls {

std::optional<QString> removingPercentEncoding(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            decoded += bytes[i];
            continue;
        }
        const auto isHexDigit = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        };
        // Both digits must be there: in "a%4" the '%' is at 1, and 1 + 2 reaches the size of 3, so
        // the text is refused.
        if (i + 2 >= bytes.size() || !isHexDigit(bytes[i + 1]) || !isHexDigit(bytes[i + 2]))
            return std::nullopt;
        decoded += static_cast<char>(QByteArray(bytes.constData() + i + 1, 2).toInt(nullptr, 16));
        i += 2;
    }
    // The bytes are decoded together because one character can span several escapes: "%C3%A9" is
    // two bytes but one "é". Stateless makes a sequence cut off at the end an error instead of a
    // wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(decoded);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

bool isImageFileURL(const QUrl &url) { return conformsTo(contentType(url), QStringLiteral("image/"), true); }

bool isLocalDocumentURL(const QUrl &url) { return conformsTo(contentType(url), QStringLiteral("text/plain"), false); }

bool isLocalFileURL(const QUrl &url) { return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile(); }

std::optional<QUrl> combineURLFor(const QString &path, const std::optional<QUrl> &baseURL)
{
    const QString text = removingPercentEncoding(path).value_or(QString());
    if (Strings::isWebPath(text)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        return url;
    }
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    static const QRegularExpression filePrefix(QStringLiteral("^file:/*"));
    const QRegularExpressionMatch prefix = filePrefix.match(text);
    if (prefix.hasMatch()) {
        if (prefix.capturedLength() == text.size())
            return std::nullopt;
        // "file:///a/b" names "/a/b": the rest keeps the prefix's last slash.
        // Without a slash the rest is a path of its own ("file:a.png" is
        // "a.png"), not one that starts with the colon.
        const bool endsInSlash = text.at(prefix.capturedEnd() - 1) == QLatin1Char('/');
        return fileURL(text.mid(endsInSlash ? prefix.capturedEnd() - 1 : prefix.capturedEnd()));
    }
    if (baseURL)
        return appendingPathComponent(*baseURL, text);
    return fileURL(text);
}

} // namespace Urls

namespace Files {

bool isImageFileAt(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    // A symbolic link is not followed, whatever it points to.
    if (info.isSymLink() || !info.isFile())
        return false;
    return Urls::isImageFileURL(url);
}

} // namespace Files

namespace Paths {

namespace {

qsizetype extensionDot(const QString &fileName)
{
    // Only the last dot counts: "a.tar.gz" has it at 5, so the extension is "gz" and the rest is
    // "a.tar".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < fileName.size() - 1 ? dot : -1;
}

} // namespace

QString pathExtension(const QString &fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

QString deletingPathExtension(const QString &fileName)
{
    const qsizetype dot = extensionDot(fileName);
    return dot < 0 ? fileName : fileName.left(dot);
}

bool isWithin(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // The slash put after the folder keeps "/notes2/a" out of "/notes". The length test refuses
    // "/notes/", which has 7 characters where more than 6 + 1 are needed.
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
        && path.size() > folder.size() + (folder.endsWith(QLatin1Char('/')) ? 0 : 1);
}

} // namespace Paths
