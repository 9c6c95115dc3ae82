/*
 * Decides whether a file name's type conforms to an identifier by translating the identifier into
 * a test on Qt's MIME database. The name is looked up once, then one branch checks the MIME name,
 * its ancestry or both. A file of unknown type conforms only to item, and an identifier without a
 * branch, such as folder, matches nothing.
 */
#include "platform/ContentType.h"

#include <QMimeDatabase>
#include <QMimeType>

namespace ContentType {

namespace {

QMimeType typeOf(const QUrl &url)
{
    const QString name = url.fileName();
    if (name.isEmpty())
        return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    // The default type means no pattern matched the name; an invalid type in its place lets
    // conformsTo stop early.
    return type.isDefault() ? QMimeType() : type;
}

bool inherits(const QMimeType &type, const char *name) { return type.inherits(QLatin1String(name)); }

} // namespace

bool conformsTo(const QUrl &url, const QString &identifier)
{
    if (identifier == QLatin1String(item))
        return true;
    const QMimeType type = typeOf(url);
    if (!type.isValid())
        return false;
    const QString name = type.name();
    if (identifier == QLatin1String(text))
        return name.startsWith(QLatin1String("text/")) || inherits(type, "text/plain")
            || inherits(type, "application/xml");
    if (identifier == QLatin1String(plainText))
        return inherits(type, "text/plain");
    if (identifier == QLatin1String(html))
        return inherits(type, "text/html");
    if (identifier == QLatin1String(xml))
        return inherits(type, "application/xml");
    // Both tests are needed: text/x-c++src passes, while application/x-tar has the prefix but is
    // not plain text.
    if (identifier == QLatin1String(sourceCode))
        return inherits(type, "text/plain")
            && (name.startsWith(QLatin1String("text/x-")) || name.startsWith(QLatin1String("application/x-")));
    if (identifier == QLatin1String(image))
        return name.startsWith(QLatin1String("image/"));
    if (identifier == QLatin1String(pdf))
        return inherits(type, "application/pdf");
    if (identifier == QLatin1String(markdown))
        return inherits(type, "text/markdown");
    return false;
}

} // namespace ContentType
