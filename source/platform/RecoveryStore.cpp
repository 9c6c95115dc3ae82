#include "platform/RecoveryStore.h"

#include "platform/AppDataFolder.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> keepsCopiesFlag{false};

QMutex &storeMutex()
{
    static QMutex mutex;
    return mutex;
}

constexpr char contentsSuffix[] = ".text";
constexpr char recordSuffix[] = ".json";

std::optional<QString> storeFolder()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!data)
        return std::nullopt;
    return *data + QStringLiteral("/Recovery");
}

// The copy's name: the document's path hashed, so one document has one copy.
QString baseName(const QString &documentPath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(documentPath).toUtf8(), QCryptographicHash::Sha1).toHex());
}

const QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

OptionalError writePrivately(const QString &path, const QByteArray &bytes)
{
    if (OptionalError error = FileSystem::writeAtomically(path, bytes, true))
        return error;
    QFile::setPermissions(path, privateFile);
    return std::nullopt;
}

} // namespace

namespace RecoveryStore {

bool keepsCopies() { return keepsCopiesFlag.load(); }

void setKeepsCopies(bool keeps) { keepsCopiesFlag.store(keeps); }

OptionalError keep(const QString &documentPath, const QByteArray &bytes)
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return std::nullopt;
    QMutexLocker lock(&storeMutex());
    if (!QDir().mkpath(*folder))
        return Error::posix(EACCES, QCoreApplication::translate("RecoveryStore", "The recovery folder can’t be made."));
    // Private to the user, whatever the process's file-creation mask.
    QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString base = *folder + QLatin1Char('/') + baseName(documentPath);
    if (OptionalError error = writePrivately(base + QLatin1String(contentsSuffix), bytes))
        return error;
    const QJsonObject record{{QLatin1String("path"), QDir::cleanPath(documentPath)},
                             {QLatin1String("date"), double(QDateTime::currentMSecsSinceEpoch())}};
    return writePrivately(base + QLatin1String(recordSuffix), QJsonDocument(record).toJson(QJsonDocument::Compact));
}

void discard(const QString &documentPath)
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return;
    QMutexLocker lock(&storeMutex());
    const QString base = *folder + QLatin1Char('/') + baseName(documentPath);
    QFile::remove(base + QLatin1String(recordSuffix));
    QFile::remove(base + QLatin1String(contentsSuffix));
}

bool hasCopy(const QString &documentPath)
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return false;
    QMutexLocker lock(&storeMutex());
    return QFileInfo::exists(*folder + QLatin1Char('/') + baseName(documentPath) + QLatin1String(contentsSuffix));
}

QList<RecoveredText> list()
{
    QList<RecoveredText> copies;
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return copies;
    QMutexLocker lock(&storeMutex());
    const QDir store(*folder);
    for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(recordSuffix)}, QDir::Files)) {
        std::variant<QByteArray, Error> record = FileSystem::readFile(store.filePath(name), 64 * 1024);
        const QByteArray *bytes = std::get_if<QByteArray>(&record);
        if (!bytes)
            continue;
        const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
        RecoveredText copy;
        copy.documentPath = object.value(QLatin1String("path")).toString();
        copy.contentsPath = store.filePath(name.chopped(int(qstrlen(recordSuffix))) + QLatin1String(contentsSuffix));
        copy.date = QDateTime::fromMSecsSinceEpoch(qint64(object.value(QLatin1String("date")).toDouble()));
        // A record must name its own copy: nothing else is offered.
        if (copy.documentPath.isEmpty() || baseName(copy.documentPath) + QLatin1String(recordSuffix) != name
            || !QFileInfo(copy.contentsPath).isFile())
            continue;
        copies << copy;
    }
    std::sort(copies.begin(), copies.end(),
              [](const RecoveredText &a, const RecoveredText &b) { return a.date < b.date; });
    return copies;
}

void remove(const RecoveredText &copy) { discard(copy.documentPath); }

} // namespace RecoveryStore
