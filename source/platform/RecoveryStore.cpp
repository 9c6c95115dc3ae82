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
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// This run of the app: its name in the store's files (made when first
// needed), and its marker in each folder of the store it wrote to, while
// it is held. Taken with the mutex held.
struct Run {
    QString name;
    QHash<QString, int> markers;
    // Outside the data folder, where its copies went last because the data
    // folder refused them, and how long they last there.
    std::optional<QString> fallbackInUse;
    RecoveryStore::Lifetime fallbackLifetime = RecoveryStore::Lifetime::lasting;
    // Runs that ended whose copies this launch could not set aside (a full
    // disk): they stay under their run's name, with its marker, for the
    // next launch to set aside, and are this run's to offer meanwhile. The
    // empty name stands for the copies of earlier versions, which name no
    // run.
    QSet<QString> leftInPlace;
    // Copies of earlier runs wait outside the data folder for it to take
    // them (gatherCopiesLocked).
    bool copiesOutside = false;
    // The place this run keeps copies in, by the template it was made from
    // (folderOfPlaceLocked).
    QHash<QString, QString> placesInUse;
};

Run &currentRun()
{
    static Run run;
    return run;
}

const QString &runName()
{
    Run &run = currentRun();
    if (run.name.isEmpty())
        run.name = QUuid::createUuid().toString(QUuid::Id128);
    return run.name;
}

// The ticket of the last request carried out, by copy.
QHash<QString, quint64> &latestTickets()
{
    static QHash<QString, quint64> tickets;
    return tickets;
}

constexpr char contentsSuffix[] = ".text";
constexpr char recordSuffix[] = ".json";
// Each run's marker, held (locked) by the run while it lives and removed
// when it quits: one left behind, no longer held, is a run that was killed
// or crashed. Runs of the app on one data folder (two logins sharing a
// home) each have their own.
constexpr char runSuffix[] = ".run";
// The one marker of all runs that earlier versions kept; left behind when
// such a run did not quit.
constexpr char sharedSessionMarker[] = "running";
// A recovered text being written as a document: the write's temporary file
// beside the document is the app's own until the write ends.
constexpr char documentWriteSuffix[] = ".writing";
// Between a run's copies and its name.
constexpr QChar runSeparator = QLatin1Char('~');

// Memory of the user's session (tmpfs), emptied at logout and restart.
constexpr char memoryFolder[] = "/dev/shm/";
// A place for copies in a folder where anyone may make names (/tmp,
// /var/tmp, /dev/shm) is given as a template, made as mkdtemp makes a
// folder: its name ends in these characters, which the folder made has in
// their place, so that no one can make it first.
constexpr char templateEnd[] = "XXXXXX";

constexpr char pathField[] = "path";
constexpr char dateField[] = "date";
constexpr char kindField[] = "kind";
constexpr char dataFolderField[] = "dataFolder";
constexpr char dataFolderDeviceField[] = "dataFolderDevice";
constexpr char dataFolderNearestField[] = "dataFolderNearest";

// The app's own folder's name among the user's folders (the state folder).
QString appFolderName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Diduduv") : name;
}

QString dataFolderPath()
{
    const std::optional<QString> data = AppDataFolder::path();
    return data ? QDir::cleanPath(*data) : QString();
}

std::optional<QString> storeFolder()
{
    const std::optional<QString> data = AppDataFolder::path();
    if (!data)
        return std::nullopt;
    return *data + QStringLiteral("/Recovery");
}

// Every place the store may keep copies in, the data folder's first; none
// without a data folder.
QStringList storePlaces()
{
    const std::optional<QString> primary = storeFolder();
    if (!primary)
        return {};
    QStringList places{*primary};
    for (const QString &place : RecoveryStore::fallbackPlaces())
        if (!places.contains(place))
            places << place;
    return places;
}

bool isTemplate(const QString &place) { return place.endsWith(QLatin1String(templateEnd)); }

// The name of a document's copy: the document's path hashed, so one
// document has one copy at a time in a run. The copy of a run adds "~" and
// the run's name (copies of earlier versions of the app add nothing), a
// copy set aside from an earlier run "-" and a number.
QString baseName(const QString &documentPath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(documentPath).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The stem of this run's copy of the document, in the folder.
QString runStem(const QString &folder, const QString &documentPath)
{
    return folder + QLatin1Char('/') + baseName(documentPath) + runSeparator + runName();
}

// The run a file of the store (a copy's, a note's) belongs to: the part of
// its name after "~"; empty for none.
QString runOf(const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    const qsizetype separator = name.indexOf(runSeparator);
    return separator < 0 ? QString() : name.mid(separator + 1);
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

// Whether a folder outside the data folder may hold copies: a folder, not a
// link to one, that the user owns and no one else may enter. Folders such
// as /var/tmp let anyone make names in them, so nothing there is taken on
// trust.
OptionalError checkPrivateFolder(const QString &folder)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return folderError(folder, errno);
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return Error::posix(EPERM, QCoreApplication::translate("RecoveryStore",
                                                               "“%1” is not a folder of this user’s alone.")
                                       .arg(folder));
    return std::nullopt;
}

// A folder outside the data folder, made private to the user; one that is
// there already is used only when it is the user's own and private.
OptionalError preparePrivateFolder(const QString &folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return folderError(folder, errno);
    return checkPrivateFolder(folder);
}

// The folder made ready for a copy: the data folder's as it always was,
// another one private to the user.
OptionalError prepareStoreFolder(const QString &folder)
{
    return folder == storeFolder() ? prepareFolder(folder) : preparePrivateFolder(folder);
}

// Whether the folder is a place of the writer's made from a template: a
// folder, not a link to one, the writer's own, that no one else may enter.
// Found by name in a folder where anyone makes names, nothing else is
// trusted.
bool isOwnPlace(const QString &folder)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 07777) == S_IRWXU;
}

// The writer's places made from the template, by name, owner and mode: those
// of its form (six letters or digits in place of its end), in the order of
// their names, then the one of its name without "-XXXXXX", where earlier
// versions kept copies (when asked for). A name of either form that is not
// the writer's alone is someone else's, never entered.
QStringList ownPlacesOf(const QString &templatePath, bool withEarlier)
{
    const QFileInfo made(templatePath);
    const QString stem = made.fileName().chopped(int(qstrlen(templateEnd)));
    const QDir folder(made.absolutePath());
    static const QRegularExpression madeEnd(QStringLiteral("^[A-Za-z0-9]{6}$"));
    QStringList places;
    for (const QString &name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (name.startsWith(stem) && madeEnd.match(name.mid(stem.size())).hasMatch()
            && isOwnPlace(folder.filePath(name)))
            places << folder.filePath(name);
    if (withEarlier && stem.endsWith(QLatin1Char('-')) && isOwnPlace(folder.filePath(stem.chopped(1))))
        places << folder.filePath(stem.chopped(1));
    return places;
}

// The nearest folder on the path that is there: the path itself, or the
// first of the folders above it that is.
QString nearestFolderThere(const QString &path)
{
    QString there = path;
    while (!FileSystem::itemExists(there) && QFileInfo(there).absolutePath() != there)
        there = QFileInfo(there).absolutePath();
    return there;
}

// The folder the place keeps this run's copies in: the folder itself, made
// private to the writer; for a template, a place of the writer's made from
// it before (by this run or another), else a new one, made as mkdtemp makes
// it. Where folders were made now for it, madeIn is the folder that was
// there, in which they were made (else empty). Why there is none, when
// there is none.
std::variant<QString, Error> folderOfPlaceLocked(const QString &place, QString *madeIn = nullptr)
{
    if (madeIn)
        madeIn->clear();
    if (!isTemplate(place)) {
        const QString there = nearestFolderThere(place);
        if (OptionalError error = preparePrivateFolder(place))
            return *error;
        if (madeIn && there != place)
            *madeIn = there;
        return place;
    }
    QString &inUse = currentRun().placesInUse[place];
    if (!inUse.isEmpty() && isOwnPlace(inUse))
        return inUse;
    if (const QStringList found = ownPlacesOf(place, false); !found.isEmpty())
        return inUse = found.first();
    QByteArray made = QFile::encodeName(place);
    if (!::mkdtemp(made.data())) {
        const int systemError = errno;
        return Error::posix(
            systemError,
            QCoreApplication::translate("RecoveryStore", "No folder for copies can be made in “%1”: %2.")
                .arg(QFileInfo(place).absolutePath(), QString::fromLocal8Bit(std::strerror(systemError))));
    }
    // Private whatever the process's file-creation mask.
    ::chmod(made.constData(), S_IRWXU);
    if (madeIn)
        *madeIn = QFileInfo(place).absolutePath();
    return inUse = QFile::decodeName(made);
}

// The run's marker in the folder goes, and the run lets it go.
void releaseMarkerLocked(const QString &folder)
{
    Run &run = currentRun();
    if (const auto marker = run.markers.constFind(folder); marker != run.markers.constEnd()) {
        QFile::remove(QDir(folder).filePath(run.name + QLatin1String(runSuffix)));
        ::close(marker.value());
        run.markers.erase(marker);
    }
}

// Removes a place's folder once nothing is left in it; for the place in
// the state folder, the app's own folder there too when nothing else is
// in it. True when the folder went. Another run that keeps a copy in it
// (or its marker) keeps it.
bool removeEmptyPlaceLocked(const QString &folder)
{
    if (::rmdir(QFile::encodeName(folder).constData()) != 0)
        return false;
    for (QString &inUse : currentRun().placesInUse)
        if (inUse == folder)
            inUse.clear();
    const QString parent = QFileInfo(folder).absolutePath();
    if (RecoveryStore::fallbackPlaces().contains(folder) && QFileInfo(parent).fileName() == appFolderName())
        ::rmdir(QFile::encodeName(parent).constData());
    return true;
}

// A place's folder this run made just now that then took no copy goes
// again, with what the run left in it (its marker, a record whose text
// did not fit), and so do the folders made on its way (up to madeIn, the
// folder that was there): a full disk would otherwise be left empty folders
// of the writer's at each launch. A folder goes only once empty: another
// run that found it meanwhile keeps it. The refusal then names the folder
// that is left, where it named the one made; it is given back.
Error refusedByFolderMadeNowLocked(Error refusal, const QString &folder, const QString &madeIn)
{
    if (madeIn.isEmpty())
        return refusal;
    Run &run = currentRun();
    const QDir made(folder);
    for (const QString &name : made.entryList(QDir::Files | QDir::Hidden))
        if (!run.name.isEmpty() && runOf(name) == run.name)
            QFile::remove(made.filePath(name));
    releaseMarkerLocked(folder);
    if (!removeEmptyPlaceLocked(folder))
        return refusal;
    QString left = QFileInfo(folder).absolutePath();
    while (left != madeIn && left.startsWith(madeIn + QLatin1Char('/'))
           && (!FileSystem::itemExists(left) || ::rmdir(QFile::encodeName(left).constData()) == 0))
        left = QFileInfo(left).absolutePath();
    refusal.localizedDescription.replace(QStringLiteral("“%1”").arg(folder), QStringLiteral("“%1”").arg(left));
    return refusal;
}

// The folders of the store there are now, to look for copies in; a folder
// outside the data folder only when it is the user's alone.
QStringList existingFolders()
{
    QStringList existing;
    const QStringList places = storePlaces();
    for (qsizetype index = 0; index < places.size(); ++index) {
        const QString &place = places[index];
        QStringList folders;
        if (index == 0 ? FileSystem::isFolder(place) : !isTemplate(place) && !checkPrivateFolder(place))
            folders << place;
        else if (index > 0 && isTemplate(place))
            folders = ownPlacesOf(place, true);
        for (const QString &folder : std::as_const(folders))
            if (!existing.contains(folder))
                existing << folder;
    }
    return existing;
}

Error storeError(const QString &folder, int systemError)
{
    return Error::posix(systemError,
                        QCoreApplication::translate("RecoveryStore", "No copy can be written in the folder “%1”: %2.")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(systemError))));
}

// Makes this run's marker and holds it for the run's life. It is held
// before it has its name, so that no launch takes it for the marker of a
// run that ended. An empty file: a full disk still takes it.
OptionalError holdRunMarkerLocked(const QString &folder)
{
    Run &run = currentRun();
    if (run.markers.contains(folder))
        return std::nullopt;
    const QString name = runName() + QLatin1String(runSuffix);
    const QByteArray hidden = QFile::encodeName(QDir(folder).filePath(QLatin1Char('.') + name));
    std::optional<FileSystem::FolderHold> making;
    int descriptor = -1;
    int systemError = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        making.emplace(folder, FileSystem::FolderHold::Kind::whileMaking);
        descriptor = ::open(hidden.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        systemError = errno;
        // Another run that quit may have removed the folder, empty, since
        // it was made: it is made again (with the marker in, it stays).
        if (descriptor >= 0 || systemError != ENOENT || attempt > 0)
            break;
        making.reset();
        if (prepareStoreFolder(folder))
            break;
    }
    if (descriptor < 0)
        return storeError(folder, systemError);
    // A file system without locks holds none: the marker tells all the same
    // that the run did not quit, should it end.
    ::flock(descriptor, LOCK_EX | LOCK_NB);
    if (::rename(hidden.constData(), QFile::encodeName(QDir(folder).filePath(name)).constData()) != 0) {
        const int systemError = errno;
        ::close(descriptor);
        ::unlink(hidden.constData());
        return storeError(folder, systemError);
    }
    FileSystem::syncFolder(folder);
    run.markers.insert(folder, descriptor);
    return std::nullopt;
}

// What became of the runs of the app whose files are in the store: under
// way (this one, or another on the same data folder), ended without
// quitting (killed, crashed: its marker is left and no longer held), or
// quit (its marker is gone). The markers of runs that ended are held here
// until they go (removeEndedMarkers) or this object does.
class RunsSeen {
public:
    enum class State { running, ended, quit };

    explicit RunsSeen(QString folder) : folder_(std::move(folder)) {}
    ~RunsSeen()
    {
        for (const auto &[descriptor, path] : ended_)
            ::close(descriptor);
    }
    RunsSeen(const RunsSeen &) = delete;
    RunsSeen &operator=(const RunsSeen &) = delete;

    State stateOf(const QString &run)
    {
        if (run == currentRun().name)
            return State::running;
        if (const auto known = states_.constFind(run); known != states_.constEnd())
            return *known;
        return states_[run] = look(run);
    }
    bool anyEnded() const { return !ended_.empty(); }
    // Once the files of the runs that ended were dealt with: the markers of
    // the runs given stay, for the next launch to deal with their files.
    void removeEndedMarkers(const QSet<QString> &kept)
    {
        for (const auto &[descriptor, path] : std::exchange(ended_, {})) {
            if (!kept.contains(QFileInfo(path).completeBaseName()))
                QFile::remove(path);
            ::close(descriptor);
        }
    }

private:
    State look(const QString &run)
    {
        const QString path = QDir(folder_).filePath(run + QLatin1String(runSuffix));
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return State::quit;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            ::close(descriptor);
            return State::running;
        }
        // Taken meanwhile by another launch, which removed it.
        struct stat status {};
        if (::fstat(descriptor, &status) != 0 || status.st_nlink == 0) {
            ::close(descriptor);
            return State::quit;
        }
        ended_.emplace_back(descriptor, path);
        return State::ended;
    }

    QString folder_;
    QHash<QString, State> states_;
    std::vector<std::pair<int, QString>> ended_;
};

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

// The data folder a copy is kept for, and the disk it is on then; for a
// data folder that is not there (it could not be made: a folder on its way
// is read-only, or its disk full), the nearest folder on its way that is,
// and that one's disk.
struct KeptFor {
    QString dataFolder;
    std::optional<quint64> device;
    QString nearest;
};

KeptFor ownDataFolder()
{
    KeptFor keptFor{dataFolderPath(), std::nullopt, QString()};
    if (keptFor.dataFolder.isEmpty())
        return keptFor;
    QString there = keptFor.dataFolder;
    struct stat status {};
    while (::stat(QFile::encodeName(there).constData(), &status) != 0) {
        // Out of sight (a folder on its way cannot be entered): nothing
        // more is known.
        if (errno != ENOENT || QFileInfo(there).absolutePath() == there)
            return keptFor;
        there = QFileInfo(there).absolutePath();
    }
    keptFor.device = quint64(status.st_dev);
    if (there != keptFor.dataFolder)
        keptFor.nearest = there;
    return keptFor;
}

QByteArray recordOf(const QString &documentPath, qint64 date, RecoveryStore::Kind kind,
                    const KeptFor &keptFor = ownDataFolder())
{
    QJsonObject record{{QLatin1String(pathField), QDir::cleanPath(documentPath)},
                       {QLatin1String(dateField), double(date)},
                       {QLatin1String(kindField), kindCode(kind)}};
    if (!keptFor.dataFolder.isEmpty())
        record.insert(QLatin1String(dataFolderField), keptFor.dataFolder);
    if (keptFor.device)
        record.insert(QLatin1String(dataFolderDeviceField), QString::number(*keptFor.device));
    if (!keptFor.nearest.isEmpty())
        record.insert(QLatin1String(dataFolderNearestField), keptFor.nearest);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// Whether the data folder a copy was kept for is known to be gone: its name
// leads to nothing in a folder that is there, on the disk the data folder
// was on (when that is known). One that cannot be seen now is not gone: its
// disk is not mounted, a mount of another session holds it, or a folder on
// its way cannot be entered. A data folder that was never there (it could
// not be made) is gone only with the folder that was there on its way
// (nearest), which tells of its home.
bool isGone(const QString &dataFolder, const std::optional<quint64> &device, const QString &nearest = QString())
{
    struct stat status {};
    if (::stat(QFile::encodeName(dataFolder).constData(), &status) == 0 || errno != ENOENT)
        return false;
    if (!nearest.isEmpty())
        return dataFolder.startsWith(nearest + QLatin1Char('/')) && isGone(nearest, device);
    const QString parent = QFileInfo(dataFolder).absolutePath();
    if (parent == dataFolder || ::stat(QFile::encodeName(parent).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return !device || quint64(status.st_dev) == *device;
}

bool fileContentsAre(const QString &path, const QByteArray &bytes)
{
    std::variant<QByteArray, Error> contents = FileSystem::readFile(path);
    const QByteArray *read = std::get_if<QByteArray>(&contents);
    return read && *read == bytes;
}

QString stemOf(const QString &fileName, const char *suffix) { return fileName.chopped(int(qstrlen(suffix))); }

// A copy's record names its document, and its file name is that
// document's: the copy of this run, or one of an earlier run. A copy
// outside the data folder that another data folder's runs kept is not
// this one's (its run joins the set, when given).
std::optional<RecoveryStore::RecoveredText> readCopy(const QDir &store, const QString &recordName,
                                                     QSet<QString> *otherDataFoldersRuns = nullptr)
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
    const bool ofARun = stem.size() > base.size() + 1 && stem.startsWith(base + runSeparator);
    if (stem != base && !ofARun) {
        if (!stem.startsWith(base + QLatin1Char('-')))
            return std::nullopt;
        stem.mid(base.size() + 1).toULongLong(&numbered);
        if (!numbered)
            return std::nullopt;
    }
    copy.dataFolder = object.value(QLatin1String(dataFolderField)).toString();
    bool knownDevice = false;
    const quint64 device = object.value(QLatin1String(dataFolderDeviceField)).toString().toULongLong(&knownDevice);
    if (knownDevice)
        copy.dataFolderDevice = device;
    copy.dataFolderNearest = QDir::cleanPath(object.value(QLatin1String(dataFolderNearestField)).toString());
    if (!copy.dataFolder.isEmpty() && copy.dataFolder != dataFolderPath()
        && QDir::cleanPath(store.path()) != QDir::cleanPath(storeFolder().value_or(QString()))
        && !isGone(copy.dataFolder, copy.dataFolderDevice, copy.dataFolderNearest)) {
        if (otherDataFoldersRuns)
            otherDataFoldersRuns->insert(runOf(stem));
        return std::nullopt;
    }
    // Set aside, or left under the name of a run that ended because it
    // could not be.
    copy.fromEarlierRun = numbered || currentRun().leftInPlace.contains(runOf(stem));
    copy.contentsPath = store.filePath(stem + QLatin1String(contentsSuffix));
    copy.date = QDateTime::fromMSecsSinceEpoch(qint64(object.value(QLatin1String(dateField)).toDouble()));
    if (!QFileInfo(copy.contentsPath).isFile())
        return std::nullopt;
    return copy;
}

QList<RecoveryStore::RecoveredText> listLocked(const QStringList &folders,
                                               QSet<QString> *otherDataFoldersRuns = nullptr)
{
    QList<RecoveryStore::RecoveredText> copies;
    for (const QString &folder : folders) {
        const QDir store(folder);
        for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(recordSuffix)}, QDir::Files))
            if (std::optional<RecoveryStore::RecoveredText> copy = readCopy(store, name, otherDataFoldersRuns))
                copies << *copy;
    }
    // Copies kept within one millisecond stay in the order of their names,
    // which a copy set aside later numbers higher.
    std::stable_sort(
        copies.begin(), copies.end(),
        [](const RecoveryStore::RecoveredText &a, const RecoveryStore::RecoveredText &b) { return a.date < b.date; });
    return copies;
}

QList<RecoveryStore::RecoveredText> listLocked(const QString &folder) { return listLocked(QStringList{folder}); }

QString recordPathOf(const RecoveryStore::RecoveredText &copy)
{
    return stemOf(copy.contentsPath, contentsSuffix) + QLatin1String(recordSuffix);
}

void removeLocked(const RecoveryStore::RecoveredText &copy)
{
    QFile::remove(recordPathOf(copy));
    QFile::remove(copy.contentsPath);
}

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

// Moves the copy of the run before aside under a name of its own. At every
// step one whole copy is listed: the record is copied first, then the text
// follows it, then the old record goes. False when it stays where it is
// (the disk has no room for the record).
bool setAsideLocked(const QString &folder, const RecoveryStore::RecoveredText &copy)
{
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const QString stem = earlierRunStem(folder, copy.documentPath, copy.date);
    if (FileSystem::writePrivately(stem + QLatin1String(recordSuffix),
                                   recordOf(copy.documentPath, copy.date.toMSecsSinceEpoch(), copy.kind,
                                            KeptFor{copy.dataFolder, copy.dataFolderDevice, copy.dataFolderNearest})))
        return false;
    if (::rename(QFile::encodeName(copy.contentsPath).constData(),
                 QFile::encodeName(stem + QLatin1String(contentsSuffix)).constData())
        != 0) {
        QFile::remove(stem + QLatin1String(recordSuffix));
        return false;
    }
    QFile::remove(recordPathOf(copy));
    return true;
}

// This run's copy of the document in the folder goes.
void removeRunCopyLocked(const QString &folder, const QString &documentPath)
{
    const QString stem = runStem(folder, documentPath);
    QFile::remove(stem + QLatin1String(recordSuffix));
    QFile::remove(stem + QLatin1String(contentsSuffix));
}

// Writes the bytes as this run's copy of the document in the folder.
OptionalError keepInFolderLocked(const QString &folder, const QString &documentPath, const QByteArray &bytes,
                                 RecoveryStore::Kind kind)
{
    if (OptionalError error = prepareStoreFolder(folder))
        return error;
    // A copy of a run that may end without quitting is offered then only
    // when its marker tells so.
    if (sessionRunning.load())
        if (OptionalError error = holdRunMarkerLocked(folder))
            return error;
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const QString stem = runStem(folder, documentPath);
    // The record first: a copy is listed only once its text is there too.
    OptionalError error = FileSystem::writePrivately(stem + QLatin1String(recordSuffix),
                                                     recordOf(documentPath, QDateTime::currentMSecsSinceEpoch(), kind));
    if (!error)
        error = FileSystem::writePrivately(stem + QLatin1String(contentsSuffix), bytes);
    return copyError(error, folder);
}

// Writes the bytes as a copy of an earlier run of the document (none for
// the text of a save of an unknown document), made at the date, in the
// folder.
OptionalError keepEarlierRunCopyInFolderLocked(const QString &folder, const QString &documentPath,
                                               const QByteArray &bytes, const QDateTime &date)
{
    if (OptionalError error = prepareStoreFolder(folder))
        return error;
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const QString stem = earlierRunStem(folder, documentPath, date);
    const RecoveryStore::Kind kind =
        documentPath.isEmpty() ? RecoveryStore::Kind::interruptedSave : RecoveryStore::Kind::unsavable;
    // The record first: a copy is listed only once its text is there too.
    OptionalError error = FileSystem::writePrivately(stem + QLatin1String(recordSuffix),
                                                     recordOf(documentPath, date.toMSecsSinceEpoch(), kind));
    if (!error)
        error = FileSystem::writePrivately(stem + QLatin1String(contentsSuffix), bytes);
    // Nothing of a copy that could not be kept stays: the next try makes a
    // new one.
    if (error)
        QFile::remove(stem + QLatin1String(recordSuffix));
    return copyError(error, folder);
}

// Whether the copy was set aside from a run that ended: no run, under way
// or left in place, still writes or keeps it under its name.
bool isSetAside(const RecoveryStore::RecoveredText &copy)
{
    const QString stem = QFileInfo(copy.contentsPath).completeBaseName();
    return !stem.contains(runSeparator) && stem.contains(QLatin1Char('-'));
}

// Moves the copy into the data folder's store, as a copy of an earlier run:
// written whole there before it goes where it was. False when it stays.
bool moveIntoStoreLocked(const QString &store, const RecoveryStore::RecoveredText &copy)
{
    std::variant<QByteArray, Error> text = FileSystem::readFile(copy.contentsPath);
    const QByteArray *bytes = std::get_if<QByteArray>(&text);
    if (!bytes)
        return false;
    const FileSystem::FolderHold making(store, FileSystem::FolderHold::Kind::whileMaking);
    const QString stem = earlierRunStem(store, copy.documentPath, copy.date);
    // The record first: a copy is listed only once its text is there too.
    if (FileSystem::writePrivately(stem + QLatin1String(recordSuffix),
                                   recordOf(copy.documentPath, copy.date.toMSecsSinceEpoch(), copy.kind)))
        return false;
    if (FileSystem::writePrivately(stem + QLatin1String(contentsSuffix), *bytes)) {
        QFile::remove(stem + QLatin1String(recordSuffix));
        return false;
    }
    removeLocked(copy);
    return true;
}

// Copies of earlier runs kept outside the data folder while it refused them
// move into it once it takes copies: memory is emptied at logout, and
// temporary folders at a restart or by cleaners. Those that cannot move yet
// wait for the next copy the data folder takes.
void gatherCopiesLocked()
{
    const QString store = *storeFolder();
    bool allMoved = true;
    for (const QString &folder : existingFolders()) {
        if (folder == store)
            continue;
        bool moved = false;
        for (const RecoveryStore::RecoveredText &copy : listLocked(folder)) {
            if (!isSetAside(copy))
                continue;
            if (moveIntoStoreLocked(store, copy))
                moved = true;
            else
                allMoved = false;
        }
        // Emptied: no folder stays behind for them.
        if (moved)
            removeEmptyPlaceLocked(folder);
    }
    currentRun().copiesOutside = !allMoved;
}

// Where this run's copies go while the data folder refuses them; the
// windows follow it.
void useFallbackLocked(const std::optional<QString> &fallback)
{
    Run &run = currentRun();
    const RecoveryStore::Lifetime lifetime =
        fallback ? RecoveryStore::lifetimeOf(*fallback) : RecoveryStore::Lifetime::lasting;
    const bool changed = run.fallbackInUse != fallback || run.fallbackLifetime != lifetime;
    run.fallbackInUse = fallback;
    run.fallbackLifetime = lifetime;
    if (changed)
        QMetaObject::invokeMethod(
            &AppDataProblems::shared(), [] { emit AppDataProblems::shared().problemsChanged(); }, Qt::QueuedConnection);
}

// A place outside the data folder that refused a copy, and why.
struct Refusal {
    QString place;
    Error error;
};

// The data folder's failure, with what the places outside it that refused
// copies said: those that another user or a link took (which the writer can
// mend) always, and every one's reason when none took a copy.
Error withRefusals(Error error, const QList<Refusal> &refusals, bool noneTook)
{
    for (const Refusal &refusal : refusals) {
        struct stat status {};
        const bool taken = !isTemplate(refusal.place)
            && ::lstat(QFile::encodeName(refusal.place).constData(), &status) == 0 && checkPrivateFolder(refusal.place);
        if (taken || noneTook)
            error.localizedDescription += QLatin1Char(' ') + refusal.error.localizedDescription;
    }
    return error;
}

// The data folder refuses copies as the run begins: the first place
// outside it that takes a file is where copies go meanwhile, so that the
// writer is told at once where typing is kept, or that it cannot be.
void reportRefusingDataFolderLocked(const Error &error)
{
    const QStringList places = storePlaces().mid(1);
    QList<Refusal> refusals;
    std::optional<QString> taking;
    for (qsizetype index = 0; index < places.size() && !taking; ++index) {
        QString madeIn;
        std::variant<QString, Error> folder = folderOfPlaceLocked(places[index], &madeIn);
        if (const QString *made = std::get_if<QString>(&folder))
            if (OptionalError refused = copyError(FileSystem::checkFolderTakesFiles(*made), *made))
                folder = refusedByFolderMadeNowLocked(*refused, *made, madeIn);
        if (const Error *refused = std::get_if<Error>(&folder))
            refusals.append({places[index], *refused});
        else
            taking = std::get<QString>(folder);
    }
    useFallbackLocked(taking);
    AppDataProblems::report(AppDataProblems::Kind::recoveryCopies, withRefusals(error, refusals, !taking));
}

// Keeps a copy in the first place of the store that takes it: the data
// folder's, else one outside it, where the next launch finds it as well.
// A copy kept outside tells the user that the data folder refuses copies
// (and where they go meanwhile); one that no place takes, why the data
// folder's did not, and why each other place did not.
OptionalError keepInFirstFolderLocked(const std::function<OptionalError(const QString &)> &keepIn,
                                      const std::function<void(const QString &)> &keptIn = {})
{
    const QStringList places = storePlaces();
    OptionalError dataFolderError;
    QList<Refusal> refusals;
    for (qsizetype index = 0; index < places.size(); ++index) {
        QString madeIn;
        std::variant<QString, Error> folder =
            index == 0 ? std::variant<QString, Error>(places[index]) : folderOfPlaceLocked(places[index], &madeIn);
        if (const QString *made = std::get_if<QString>(&folder))
            if (OptionalError error = keepIn(*made))
                folder = refusedByFolderMadeNowLocked(*error, *made, madeIn);
        if (const Error *error = std::get_if<Error>(&folder)) {
            if (index == 0)
                dataFolderError = *error;
            else
                refusals.append({places[index], *error});
            continue;
        }
        const QString &kept = std::get<QString>(folder);
        if (keptIn)
            keptIn(kept);
        const std::optional<QString> fallback = index == 0 ? std::nullopt : std::optional<QString>(kept);
        useFallbackLocked(fallback);
        if (!fallback) {
            if (currentRun().copiesOutside)
                gatherCopiesLocked();
            return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, std::nullopt);
        }
        AppDataProblems::report(AppDataProblems::Kind::recoveryCopies, withRefusals(*dataFolderError, refusals, false));
        return std::nullopt;
    }
    if (dataFolderError)
        dataFolderError = withRefusals(*dataFolderError, refusals, true);
    return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, dataFolderError);
}

// Sets aside the copies of the runs that ended, in one folder of the
// store, and removes what writes cut short left there; true when a run
// ended there without quitting. The runs whose copies could not be set
// aside join those left in place.
bool settleEndedRunsLocked(const QString &folder, QSet<QString> &leftInPlace)
{
    const QDir store(folder);
    // Temporary files of writes cut short, and records whose text never
    // came; not while another run of the app writes its copies.
    if (const FileSystem::FolderHold alone(folder, FileSystem::FolderHold::Kind::alone); alone.isHeld()) {
        for (const QString &name : store.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
            QFile::remove(store.filePath(name));
        for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(recordSuffix)}, QDir::Files))
            if (!QFileInfo(store.filePath(stemOf(name, recordSuffix) + QLatin1String(contentsSuffix))).isFile())
                QFile::remove(store.filePath(name));
    }
    RunsSeen runs(folder);
    for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(runSuffix)}, QDir::Files))
        runs.stateOf(stemOf(name, runSuffix));
    const bool sharedMarkerLeft = FileSystem::itemExists(store.filePath(QLatin1String(sharedSessionMarker)));
    QSet<QString> leftHere;
    // Runs on other data folders, whose copies and markers are theirs.
    QSet<QString> othersRuns;
    for (const RecoveryStore::RecoveredText &copy : listLocked(QStringList{folder}, &othersRuns)) {
        if (copy.fromEarlierRun)
            continue;
        const QString owner = runOf(copy.contentsPath);
        const RunsSeen::State state = !owner.isEmpty() ? runs.stateOf(owner)
            : sharedMarkerLeft                         ? RunsSeen::State::ended
                                                       : RunsSeen::State::quit;
        // Another run's, under way.
        if (state == RunsSeen::State::running)
            continue;
        // A run that quit saved its documents or kept what it could not
        // save; what it typed before is in the files.
        if (copy.kind == RecoveryStore::Kind::unsaved && state == RunsSeen::State::quit)
            removeLocked(copy);
        // A copy that cannot be set aside is never taken for one of a run
        // that quit: its run's marker stays.
        else if (!setAsideLocked(folder, copy))
            leftHere.insert(owner);
    }
    const bool unclean = runs.anyEnded() || sharedMarkerLeft;
    runs.removeEndedMarkers(leftHere + othersRuns);
    if (!leftHere.contains(QString()))
        QFile::remove(store.filePath(QLatin1String(sharedSessionMarker)));
    leftInPlace.unite(leftHere);
    return unclean;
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

// The note that a recovered text is being written as the document.
QString documentWriteNote(const QString &folder, const QString &documentPath)
{
    return runStem(folder, documentPath) + QLatin1String(documentWriteSuffix);
}

// Removes what a write of a recovered text as the document at the path
// left when its run ended in the middle of it: its temporary file beside
// the document (".NAME.XXXXXX"), the user's own, made since the note. A
// file of another shape, another owner's or an older one is the writer's.
void removeLeftoversOfDocumentWrite(const QString &documentPath, const QDateTime &noted)
{
    const QFileInfo document(documentPath);
    const QDir folder = document.dir();
    const QString prefix = QLatin1Char('.') + document.fileName() + QLatin1Char('.');
    static const QRegularExpression temporaryEnd(QStringLiteral("^[A-Za-z0-9]{6}$"));
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !temporaryEnd.match(name.mid(prefix.size())).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat status {};
        if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        // The file's time comes from a coarser clock than the note's.
        const qint64 made = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        if (made >= noted.toMSecsSinceEpoch() - 1000)
            ::unlink(path.constData());
    }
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
    if (ticket == 0)
        ticket = nextTicket();
    QMutexLocker lock(&storeMutex());
    // A later text is kept already, or the document was saved since.
    if (!takeTurn(baseName(documentPath), ticket))
        return std::nullopt;
    return keepInFirstFolderLocked(
        [&](const QString &folder) { return keepInFolderLocked(folder, documentPath, bytes, kind); },
        [&](const QString &kept) {
            // One copy of a document a run: an older one elsewhere goes.
            for (const QString &folder : existingFolders())
                if (folder != kept)
                    removeRunCopyLocked(folder, documentPath);
        });
}

OptionalError keepInterruptedSave(const QByteArray &bytes, const QDateTime &date)
{
    if (OptionalError error = unavailable())
        return error;
    QMutexLocker lock(&storeMutex());
    // Kept already as such a save's. A copy of a document that holds the
    // same text is not enough: it goes when the writer opens it, and the
    // file that save left half written would no longer be known by it.
    for (const RecoveredText &copy : listLocked(existingFolders()))
        if (copy.kind == Kind::interruptedSave && fileContentsAre(copy.contentsPath, bytes))
            return std::nullopt;
    return keepInFirstFolderLocked(
        [&](const QString &folder) { return keepEarlierRunCopyInFolderLocked(folder, QString(), bytes, date); });
}

OptionalError keepEarlierText(const QString &documentPath, const QByteArray &bytes, const QDateTime &date)
{
    if (OptionalError error = unavailable())
        return error;
    QMutexLocker lock(&storeMutex());
    // Offered already: a copy of the document holds it.
    for (const RecoveredText &copy : listLocked(existingFolders()))
        if (copy.fromEarlierRun && QDir::cleanPath(copy.documentPath) == QDir::cleanPath(documentPath)
            && fileContentsAre(copy.contentsPath, bytes))
            return std::nullopt;
    return keepInFirstFolderLocked(
        [&](const QString &folder) { return keepEarlierRunCopyInFolderLocked(folder, documentPath, bytes, date); });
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
    if (!takeTurn(baseName(documentPath), ticket))
        return;
    // This run's copy only: another run's of the same document is its own.
    for (const QString &each : existingFolders())
        removeRunCopyLocked(each, documentPath);
}

QList<RecoveredText> list()
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return {};
    QMutexLocker lock(&storeMutex());
    return listLocked(existingFolders());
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
    // A run of this process before (tests launch again) ends as a killed
    // one does: its markers stay, no longer held.
    Run &run = currentRun();
    for (const int marker : std::as_const(run.markers))
        ::close(marker);
    run = Run();
    sessionRunning.store(true);
    // Told at once: no copy of this run can be kept in the data folder.
    const OptionalError unprepared = prepareFolder(*folder);
    if (unprepared)
        reportRefusingDataFolderLocked(*unprepared);
    // Copies left in place are this run's to offer only once every folder
    // was seen: until then they are set aside wherever they are.
    bool unclean = false;
    QSet<QString> leftInPlace;
    for (const QString &each : existingFolders())
        unclean = settleEndedRunsLocked(each, leftInPlace) || unclean;
    run.leftInPlace = leftInPlace;
    run.copiesOutside = true;
    if (!unprepared)
        gatherCopiesLocked();
    // Told only when it fails: a marker takes no room, and tells nothing of
    // whether a copy would fit.
    if (!unprepared)
        if (OptionalError error = holdRunMarkerLocked(*folder))
            reportRefusingDataFolderLocked(*error);
    return unclean;
}

void endSession()
{
    if (!keepsCopies())
        return;
    QMutexLocker lock(&storeMutex());
    sessionRunning.store(false);
    // Gone before they are let go: no launch takes them for a run that ended.
    Run &run = currentRun();
    QStringList used = run.markers.keys();
    for (const QString &folder : std::as_const(used))
        releaseMarkerLocked(folder);
    // The places outside the data folder that this run made or used, also
    // one that took no copy (found while the disk was full).
    used += run.placesInUse.values();
    if (run.fallbackInUse)
        used << *run.fallbackInUse;
    // A folder of the store that holds nothing more goes, the data folder's
    // too: a quit leaves no empty folders behind.
    for (const QString &folder : std::as_const(used))
        if (!folder.isEmpty())
            removeEmptyPlaceLocked(folder);
    if (const std::optional<QString> store = storeFolder())
        ::rmdir(QFile::encodeName(*store).constData());
}

void checkWhereCopiesGo()
{
    if (unavailable())
        return;
    const QString folder = *storeFolder();
    QMutexLocker lock(&storeMutex());
    // A data folder that refused the run's marker was told as the run began.
    if (!sessionRunning.load() || !currentRun().markers.contains(folder))
        return;
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    if (OptionalError error = copyError(FileSystem::checkFolderTakesFiles(folder), folder))
        reportRefusingDataFolderLocked(*error);
    else
        AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, std::nullopt);
}

OptionalError writeAgain()
{
    if (unavailable())
        return std::nullopt;
    const QString folder = *storeFolder();
    QMutexLocker lock(&storeMutex());
    if (OptionalError error = prepareFolder(folder))
        return error;
    // A run whose marker could not be made would be taken for one that
    // quit, and its typing not offered after a crash.
    if (sessionRunning.load() && !currentRun().markers.contains(folder))
        return holdRunMarkerLocked(folder);
    OptionalError error = copyError(FileSystem::checkFolderTakesFiles(folder), folder);
    if (!error && currentRun().copiesOutside)
        gatherCopiesLocked();
    return error;
}

void beginWritingDocument(const QString &documentPath)
{
    if (unavailable())
        return;
    const QString folder = *storeFolder();
    QMutexLocker lock(&storeMutex());
    if (prepareFolder(folder) || (sessionRunning.load() && holdRunMarkerLocked(folder)))
        return;
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const QJsonObject note{{QLatin1String(pathField), QDir::cleanPath(documentPath)},
                           {QLatin1String(dateField), double(QDateTime::currentMSecsSinceEpoch())}};
    FileSystem::writePrivately(documentWriteNote(folder, documentPath),
                               QJsonDocument(note).toJson(QJsonDocument::Compact));
}

void endWritingDocument(const QString &documentPath)
{
    if (unavailable())
        return;
    QMutexLocker lock(&storeMutex());
    QFile::remove(documentWriteNote(*storeFolder(), documentPath));
}

void removeLeftoversOfDocumentWrites()
{
    if (unavailable())
        return;
    const QString folder = *storeFolder();
    QMutexLocker lock(&storeMutex());
    const QDir store(folder);
    RunsSeen runs(folder);
    for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(documentWriteSuffix)}, QDir::Files)) {
        // A write under way, in this run or another.
        if (runs.stateOf(runOf(name)) == RunsSeen::State::running)
            continue;
        std::variant<QByteArray, Error> note = FileSystem::readFile(store.filePath(name), 64 * 1024);
        if (const QByteArray *bytes = std::get_if<QByteArray>(&note)) {
            const QJsonObject object = QJsonDocument::fromJson(*bytes).object();
            const QString path = object.value(QLatin1String(pathField)).toString();
            if (!path.isEmpty())
                removeLeftoversOfDocumentWrite(
                    path, QDateTime::fromMSecsSinceEpoch(qint64(object.value(QLatin1String(dateField)).toDouble())));
        }
        QFile::remove(store.filePath(name));
    }
}

QList<RecoveredText> copiesToOffer()
{
    QList<std::pair<RecoveredText, QByteArray>> offered;
    // Newest first: a copy whose text another kept copy of the document
    // holds as well goes, the newest of them staying.
    QList<RecoveredText> copies = list();
    std::reverse(copies.begin(), copies.end());
    QHash<QString, QSet<QByteArray>> keptTexts;
    QSet<QByteArray> textsOfDocuments;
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
        const QByteArray digest = text ? FileSystem::digestOf(*text) : QByteArray();
        if (text && !copy.documentPath.isEmpty())
            textsOfDocuments.insert(digest);
        offered.append({copy, digest});
    }
    // The text of a save whose document is not known, offered as a copy of
    // its document already, is offered once; it stays kept, to know the
    // file that save left half written by.
    QList<RecoveredText> once;
    for (const auto &[copy, digest] : offered)
        if (copy.kind != Kind::interruptedSave || digest.isEmpty() || !textsOfDocuments.contains(digest))
            once << copy;
    return once;
}

QStringList fallbackPlaces()
{
    QStringList places;
    if (qEnvironmentVariableIsSet(fallbacksVariable)) {
        for (const QString &place : qEnvironmentVariable(fallbacksVariable).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            places << QDir::cleanPath(QDir::current().absoluteFilePath(place));
    } else {
        const QString name = appFolderName();
        QString state = qEnvironmentVariable("XDG_STATE_HOME");
        if (state.isEmpty() || QDir::isRelativePath(state))
            state = QDir::homePath() + QStringLiteral("/.local/state");
        const QString shared = name.toLower() + QStringLiteral("-recovery-") + QString::number(::geteuid())
            + QLatin1Char('-') + QLatin1String(templateEnd);
        places << QDir::cleanPath(state + QLatin1Char('/') + name + QStringLiteral("/Recovery"))
               << QStringLiteral("/var/tmp/") + shared << QDir::cleanPath(QDir::tempPath() + QLatin1Char('/') + shared)
               << QLatin1String(memoryFolder) + shared;
        places.removeDuplicates();
    }
    // A copy is wanted where it outlives a restart: a state folder or a
    // /var/tmp kept in memory, or a temporary folder on a disk the system
    // does not empty, take their turn by what they keep.
    QList<std::pair<Lifetime, QString>> byLifetime;
    for (const QString &place : std::as_const(places))
        byLifetime.append({lifetimeOf(place), place});
    std::stable_sort(byLifetime.begin(), byLifetime.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    places.clear();
    for (const auto &[lifetime, place] : std::as_const(byLifetime))
        places << place;
    return places;
}

Lifetime lifetimeOf(const QString &folder)
{
    const QString path = QDir::cleanPath(folder);
    const auto within = [&path](const QString &parent) {
        const QString clean = QDir::cleanPath(parent);
        return !parent.isEmpty() && (path == clean || path.startsWith(clean + QLatin1Char('/')));
    };
    if (within(QLatin1String(memoryFolder).chopped(1)) || within(qEnvironmentVariable("XDG_RUNTIME_DIR")))
        return Lifetime::untilLogout;
    if (within(QStringLiteral("/tmp")))
        return Lifetime::untilRestart;
    struct statfs disk {};
    if (::statfs(QFile::encodeName(nearestFolderThere(path)).constData(), &disk) == 0
        && (disk.f_type == TMPFS_MAGIC || disk.f_type == RAMFS_MAGIC))
        return Lifetime::untilRestart;
    return Lifetime::lasting;
}

std::optional<QString> fallbackInUse()
{
    QMutexLocker lock(&storeMutex());
    return currentRun().fallbackInUse;
}

Lifetime fallbackLifetime()
{
    QMutexLocker lock(&storeMutex());
    return currentRun().fallbackLifetime;
}

} // namespace RecoveryStore
