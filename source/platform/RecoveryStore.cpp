#include "platform/RecoveryStore.h"

#include "platform/AppDataFolder.h"
#include "platform/AppDataProblems.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> keepsCopiesFlag{false};
// Between the beginning of the run and its end.
std::atomic<bool> sessionRunning{false};
std::atomic<quint64> lastTicket{0};

QMutex &storeMutex()
{
    static QMutex mutex;
    return mutex;
}

// The ticket of the last request carried out, by copy.
QHash<QString, quint64> &latestTickets()
{
    static QHash<QString, quint64> tickets;
    return tickets;
}

constexpr char contentsSuffix[] = ".text";
constexpr char recordSuffix[] = ".json";
// Present while the app runs; left behind when it did not quit.
constexpr char sessionMarker[] = "running";

constexpr char pathField[] = "path";
constexpr char dateField[] = "date";
constexpr char kindField[] = "kind";

std::optional<QString> storeFolder()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!data)
        return std::nullopt;
    return *data + QStringLiteral("/Recovery");
}

// The name of a document's copy: the document's path hashed, so one
// document has one copy at a time. Copies of earlier runs add "-" and a
// number.
QString baseName(const QString &documentPath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(documentPath).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Carried out only when no later request about the copy was.
bool takeTurn(const QString &base, quint64 ticket)
{
    quint64 &latest = latestTickets()[base];
    if (ticket < latest)
        return false;
    latest = ticket;
    return true;
}

// The store's files are named by hashes, which tell the user nothing: a
// failed write names the folder, and keeps the system's reason.
OptionalError copyError(OptionalError error, const QString &folder)
{
    if (!error)
        return error;
    const QString &description = error->localizedDescription;
    const qsizetype quoted = description.indexOf(QStringLiteral("” "));
    const qsizetype reason = quoted < 0 ? -1 : description.indexOf(QStringLiteral(": "), quoted);
    if (reason >= 0)
        error->localizedDescription =
            QCoreApplication::translate("RecoveryStore", "No copy can be written in the folder “%1”: %2")
                .arg(folder, description.mid(reason + 2));
    return error;
}

Error folderError(const QString &folder, int systemError)
{
    return Error::posix(systemError,
                        QCoreApplication::translate("RecoveryStore", "The folder “%1” can’t be made: %2.")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(systemError))));
}

// The folder, made private to the user whatever the process's file-creation
// mask.
OptionalError prepareFolder(const QString &folder)
{
    const QString parent = QFileInfo(folder).absolutePath();
    errno = 0;
    if (!QDir().mkpath(parent))
        return folderError(parent, errno ? errno : EACCES);
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return folderError(folder, errno);
    ::chmod(name.constData(), S_IRWXU);
    return std::nullopt;
}

QString kindCode(RecoveryStore::Kind kind)
{
    switch (kind) {
    case RecoveryStore::Kind::unsaved:
        return QStringLiteral("unsaved");
    case RecoveryStore::Kind::interruptedSave:
        return QStringLiteral("interrupted");
    case RecoveryStore::Kind::unsavable:
        break;
    }
    return QStringLiteral("unsavable");
}

QByteArray recordOf(const QString &documentPath, qint64 date, RecoveryStore::Kind kind)
{
    const QJsonObject record{{QLatin1String(pathField), QDir::cleanPath(documentPath)},
                             {QLatin1String(dateField), double(date)},
                             {QLatin1String(kindField), kindCode(kind)}};
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

bool fileContentsAre(const QString &path, const QByteArray &bytes)
{
    std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
    const QByteArray *read = std::get_if<QByteArray>(&contents);
    return read && *read == bytes;
}

QString stemOf(const QString &fileName, const char *suffix) { return fileName.chopped(int(qstrlen(suffix))); }

// A copy's record names its document, and its file name is that
// document's: the copy of this run, or one of an earlier run.
std::optional<RecoveryStore::RecoveredText> readCopy(const QDir &store, const QString &recordName)
{
    std::variant<QByteArray, Error> record = FileSystem::readFile(store.filePath(recordName), 64 * 1024);
    const QByteArray *bytes = std::get_if<QByteArray>(&record);
    if (!bytes)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
    RecoveryStore::RecoveredText copy;
    copy.documentPath = object.value(QLatin1String(pathField)).toString();
    const QString kind = object.value(QLatin1String(kindField)).toString();
    copy.kind = kind == kindCode(RecoveryStore::Kind::unsaved)   ? RecoveryStore::Kind::unsaved
        : kind == kindCode(RecoveryStore::Kind::interruptedSave) ? RecoveryStore::Kind::interruptedSave
                                                                 : RecoveryStore::Kind::unsavable;
    // Only the text of an interrupted save may belong to no known document.
    if (copy.documentPath.isEmpty() != (copy.kind == RecoveryStore::Kind::interruptedSave))
        return std::nullopt;
    const QString stem = stemOf(recordName, recordSuffix);
    const QString base = baseName(copy.documentPath);
    bool numbered = false;
    if (stem != base) {
        if (!stem.startsWith(base + QLatin1Char('-')))
            return std::nullopt;
        stem.mid(base.size() + 1).toULongLong(&numbered);
        if (!numbered)
            return std::nullopt;
    }
    copy.fromEarlierRun = numbered;
    copy.contentsPath = store.filePath(stem + QLatin1String(contentsSuffix));
    copy.date = QDateTime::fromMSecsSinceEpoch(qint64(object.value(QLatin1String(dateField)).toDouble()));
    if (!QFileInfo(copy.contentsPath).isFile())
        return std::nullopt;
    return copy;
}

QList<RecoveryStore::RecoveredText> listLocked(const QString &folder)
{
    QList<RecoveryStore::RecoveredText> copies;
    const QDir store(folder);
    for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(recordSuffix)}, QDir::Files))
        if (std::optional<RecoveryStore::RecoveredText> copy = readCopy(store, name))
            copies << *copy;
    // Copies kept within one millisecond stay in the order of their names,
    // which a copy set aside later numbers higher.
    std::stable_sort(
        copies.begin(), copies.end(),
        [](const RecoveryStore::RecoveredText &a, const RecoveryStore::RecoveredText &b) { return a.date < b.date; });
    return copies;
}

QString recordPathOf(const RecoveryStore::RecoveredText &copy)
{
    return stemOf(copy.contentsPath, contentsSuffix) + QLatin1String(recordSuffix);
}

void removeLocked(const RecoveryStore::RecoveredText &copy)
{
    QFile::remove(recordPathOf(copy));
    QFile::remove(copy.contentsPath);
}

// Moves the copy of the run before aside under a name of its own. At every
// step one whole copy is listed: the record is copied first, then the text
// follows it, then the old record goes.
// The name of a new copy of an earlier run of the document, made at the
// date: numbered after the date, the next number when taken.
QString earlierRunStem(const QString &folder, const QString &documentPath, const QDateTime &date)
{
    const QString base = baseName(documentPath);
    qint64 number = std::max<qint64>(date.toMSecsSinceEpoch(), 1);
    auto stem = [&] { return QDir(folder).filePath(base + QLatin1Char('-') + QString::number(number)); };
    while (FileSystem::itemExists(stem() + QLatin1String(recordSuffix))
           || FileSystem::itemExists(stem() + QLatin1String(contentsSuffix)))
        ++number;
    return stem();
}

void setAsideLocked(const QString &folder, const RecoveryStore::RecoveredText &copy)
{
    const QString stem = earlierRunStem(folder, copy.documentPath, copy.date);
    if (FileSystem::writePrivately(stem + QLatin1String(recordSuffix),
                                   recordOf(copy.documentPath, copy.date.toMSecsSinceEpoch(), copy.kind)))
        return;
    if (::rename(QFile::encodeName(copy.contentsPath).constData(),
                 QFile::encodeName(stem + QLatin1String(contentsSuffix)).constData())
        != 0) {
        QFile::remove(stem + QLatin1String(recordSuffix));
        return;
    }
    QFile::remove(recordPathOf(copy));
}

// Whether the copy's text is byte for byte somewhere the writer finds it
// without the copy: in the document's file, among its versions, or in a
// newer copy of it kept already (whose texts are the set, which this one's
// joins).
bool textKeptElsewhere(const RecoveryStore::RecoveredText &copy, const QByteArray &text, QSet<QByteArray> &newerTexts)
{
    const QByteArray digest = FileSystem::digestOf(text);
    if (newerTexts.contains(digest))
        return true;
    newerTexts.insert(digest);
    if (copy.documentPath.isEmpty())
        return false;
    std::variant<QByteArray, Error> saved = FileSystem::readFile(copy.documentPath);
    if (const QByteArray *file = std::get_if<QByteArray>(&saved); file && *file == text)
        return true;
    return FileVersions::contentsWithDigest(copy.documentPath, digest) == text;
}

// Older than the file only when the file's text is known to come after the
// copy's: a save of this app's, kept among the versions, made after the
// copy. A file's time alone tells nothing of its text.
RecoveryStore::RecoveredText::AgainstFile againstFile(const RecoveryStore::RecoveredText &copy,
                                                      const FileSystem::FileIdentity &file)
{
    using AgainstFile = RecoveryStore::RecoveredText::AgainstFile;
    std::variant<QByteArray, Error> saved = FileSystem::readFile(copy.documentPath);
    if (const QByteArray *text = std::get_if<QByteArray>(&saved)) {
        const std::optional<QDateTime> savedDate =
            FileVersions::dateSavedByThisApp(copy.documentPath, FileSystem::digestOf(*text));
        if (savedDate && *savedDate > copy.date)
            return AgainstFile::olderThanFile;
    }
    return file.modificationNanoseconds / 1000000 > copy.date.toMSecsSinceEpoch() ? AgainstFile::fileWrittenSince
                                                                                  : AgainstFile::differs;
}

} // namespace

namespace RecoveryStore {

bool keepsCopies() { return keepsCopiesFlag.load(); }

void setKeepsCopies(bool keeps) { keepsCopiesFlag.store(keeps); }

quint64 nextTicket() { return ++lastTicket; }

OptionalError unavailable()
{
    if (!keepsCopies())
        return Error::posix(ENOTSUP,
                            QCoreApplication::translate("RecoveryStore", "This program keeps no recovery copies."));
    if (!storeFolder())
        return Error::posix(ENOENT, QCoreApplication::translate("RecoveryStore", "There is no folder for app data."));
    return std::nullopt;
}

OptionalError keep(const QString &documentPath, const QByteArray &bytes, Kind kind, quint64 ticket)
{
    if (OptionalError error = unavailable())
        return error;
    const QString folder = *storeFolder();
    if (ticket == 0)
        ticket = nextTicket();
    QMutexLocker lock(&storeMutex());
    const QString base = baseName(documentPath);
    // A later text is kept already, or the document was saved since.
    if (!takeTurn(base, ticket))
        return std::nullopt;
    if (OptionalError error = prepareFolder(folder))
        return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, error);
    const QString stem = folder + QLatin1Char('/') + base;
    // The record first: a copy is listed only once its text is there too.
    OptionalError error = FileSystem::writePrivately(stem + QLatin1String(recordSuffix),
                                                     recordOf(documentPath, QDateTime::currentMSecsSinceEpoch(), kind));
    if (!error)
        error = FileSystem::writePrivately(stem + QLatin1String(contentsSuffix), bytes);
    return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, copyError(error, folder));
}

OptionalError keepInterruptedSave(const QByteArray &bytes, const QDateTime &date)
{
    if (OptionalError error = unavailable())
        return error;
    const QString folder = *storeFolder();
    QMutexLocker lock(&storeMutex());
    // Offered already, under its document's name or as such a save's.
    for (const RecoveredText &copy : listLocked(folder))
        if (fileContentsAre(copy.contentsPath, bytes))
            return std::nullopt;
    if (OptionalError error = prepareFolder(folder))
        return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, error);
    const QString stem = earlierRunStem(folder, QString(), date);
    // The record first: a copy is listed only once its text is there too.
    OptionalError error = FileSystem::writePrivately(
        stem + QLatin1String(recordSuffix), recordOf(QString(), date.toMSecsSinceEpoch(), Kind::interruptedSave));
    if (!error)
        error = FileSystem::writePrivately(stem + QLatin1String(contentsSuffix), bytes);
    return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, copyError(error, folder));
}

std::optional<QByteArray> textWithDigest(const QByteArray &digest)
{
    for (const RecoveredText &copy : list()) {
        std::variant<QByteArray, Error> text = FileSystem::readFile(copy.contentsPath);
        if (const QByteArray *bytes = std::get_if<QByteArray>(&text); bytes && FileSystem::digestOf(*bytes) == digest)
            return *bytes;
    }
    return std::nullopt;
}

void forgetInterruptedSave(const QByteArray &digest)
{
    for (const RecoveredText &copy : list()) {
        if (copy.kind != Kind::interruptedSave)
            continue;
        std::variant<QByteArray, Error> text = FileSystem::readFile(copy.contentsPath);
        if (const QByteArray *bytes = std::get_if<QByteArray>(&text); bytes && FileSystem::digestOf(*bytes) == digest)
            remove(copy);
    }
}

void discard(const QString &documentPath, quint64 ticket)
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return;
    if (ticket == 0)
        ticket = nextTicket();
    QMutexLocker lock(&storeMutex());
    const QString base = baseName(documentPath);
    if (!takeTurn(base, ticket))
        return;
    const QString stem = *folder + QLatin1Char('/') + base;
    QFile::remove(stem + QLatin1String(recordSuffix));
    QFile::remove(stem + QLatin1String(contentsSuffix));
}

QList<RecoveredText> list()
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return {};
    QMutexLocker lock(&storeMutex());
    return listLocked(*folder);
}

void remove(const RecoveredText &copy)
{
    if (!keepsCopies())
        return;
    const quint64 ticket = nextTicket();
    QMutexLocker lock(&storeMutex());
    // Writes asked for before do not bring this run's copy back.
    if (!copy.fromEarlierRun)
        takeTurn(baseName(copy.documentPath), ticket);
    removeLocked(copy);
}

bool beginSession()
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return false;
    QMutexLocker lock(&storeMutex());
    const QString marker = QDir(*folder).filePath(QLatin1String(sessionMarker));
    const bool unclean = QFileInfo::exists(marker);
    sessionRunning.store(true);
    // Told at once: no copy of this run could be kept.
    if (AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, prepareFolder(*folder)))
        return unclean;
    // Temporary files of writes cut short, and records whose text never came.
    const QDir store(*folder);
    for (const QString &name : store.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(store.filePath(name));
    for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(recordSuffix)}, QDir::Files))
        if (!QFileInfo(store.filePath(stemOf(name, recordSuffix) + QLatin1String(contentsSuffix))).isFile())
            QFile::remove(store.filePath(name));
    for (const RecoveredText &copy : listLocked(*folder)) {
        if (copy.fromEarlierRun)
            continue;
        // A run that quit saved its documents or kept what it could not
        // save; what it typed before is in the files.
        if (copy.kind == Kind::unsaved && !unclean)
            removeLocked(copy);
        else
            setAsideLocked(*folder, copy);
    }
    AppDataProblems::reported(
        AppDataProblems::Kind::recoveryCopies,
        FileSystem::writePrivately(marker, QByteArray::number(QCoreApplication::applicationPid())));
    return unclean;
}

void endSession()
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return;
    QMutexLocker lock(&storeMutex());
    sessionRunning.store(false);
    QFile::remove(QDir(*folder).filePath(QLatin1String(sessionMarker)));
}

OptionalError writeAgain()
{
    if (unavailable())
        return std::nullopt;
    const QString folder = *storeFolder();
    QMutexLocker lock(&storeMutex());
    if (OptionalError error = prepareFolder(folder))
        return error;
    const QString marker = QDir(folder).filePath(QLatin1String(sessionMarker));
    // A run whose record could not be written would be taken for one that
    // quit, and its typing not offered after a crash.
    if (sessionRunning.load() && !FileSystem::itemExists(marker))
        return copyError(FileSystem::writePrivately(marker, QByteArray::number(QCoreApplication::applicationPid())),
                         folder);
    return copyError(FileSystem::checkFolderTakesFiles(folder), folder);
}

QList<RecoveredText> copiesToOffer()
{
    QList<RecoveredText> offered;
    // Newest first: a copy whose text another kept copy of the document
    // holds as well goes, the newest of them staying.
    QList<RecoveredText> copies = list();
    std::reverse(copies.begin(), copies.end());
    QHash<QString, QSet<QByteArray>> keptTexts;
    for (RecoveredText copy : copies) {
        if (!copy.fromEarlierRun)
            continue;
        std::variant<QByteArray, Error> kept = FileSystem::readFile(copy.contentsPath);
        // Offered all the same: it is not known to be anywhere else.
        const QByteArray *text = std::get_if<QByteArray>(&kept);
        if (text && textKeptElsewhere(copy, *text, keptTexts[QDir::cleanPath(copy.documentPath)])) {
            remove(copy);
            continue;
        }
        if (const std::optional<FileSystem::FileIdentity> file = FileSystem::identityOf(copy.documentPath))
            copy.againstFile = againstFile(copy, *file);
        offered << copy;
    }
    return offered;
}

} // namespace RecoveryStore
