/*
 * Turns a local file's location into compact JSON and back into a URL. Both directions share the
 * three keys below, so stored data resolves only while those strings stay the same. Resolving
 * tries the recorded path first, and searches that path's folder by device and inode only when
 * nothing is there.
 */
#include "platform/Bookmark.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace Bookmarks {

namespace {

constexpr char pathKey[] = "path";
constexpr char deviceKey[] = "device";
constexpr char inodeKey[] = "inode";

} // namespace

std::optional<QByteArray> bookmarkData(const QUrl &fileURL, const std::optional<FileSystem::FileIdentity> &identity)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const QString path = fileURL.toLocalFile();
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    QJsonObject object{{QLatin1String(pathKey), QDir::cleanPath(path)}};
    if (identity) {
        // As text: JSON numbers lose 64-bit precision.
        object.insert(QLatin1String(deviceKey), QString::number(identity->device));
        object.insert(QLatin1String(inodeKey), QString::number(identity->inode));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Resolved> resolve(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString path = object.value(QLatin1String(pathKey)).toString();
    // The path comes from stored data, so it is checked again before it reaches the file system.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return std::nullopt;
    const QString cleanPath = QDir::cleanPath(path);
    // Whatever exists at the path wins without an identity comparison, so a new file under the old
    // name counts as found and not stale.
    if (FileSystem::itemExists(cleanPath))
        return Resolved{QUrl::fromLocalFile(cleanPath), false};

    bool deviceOk = false;
    bool inodeOk = false;
    FileSystem::FileIdentity identity;
    identity.device = object.value(QLatin1String(deviceKey)).toString().toULongLong(&deviceOk);
    identity.inode = object.value(QLatin1String(inodeKey)).toString().toULongLong(&inodeOk);
    // A missing key reads as empty text, which fails to parse, so data made without an identity
    // ends here.
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    const std::optional<QString> moved = FileSystem::findSameFile(QFileInfo(cleanPath).absolutePath(), identity);
    if (!moved)
        return std::nullopt;
    return Resolved{QUrl::fromLocalFile(*moved), true};
}

} // namespace Bookmarks
