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
#include <sys/file.h>
#include <sys/stat.h>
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
// needed), and its marker while it is held. Taken with the mutex held.
struct Run {
    QString name;
    int marker = -1;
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
    if (run.marker >= 0)
        return std::nullopt;
    const QString name = runName() + QLatin1String(runSuffix);
    const QByteArray hidden = QFile::encodeName(QDir(folder).filePath(QLatin1Char('.') + name));
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const int descriptor = ::open(hidden.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return storeError(folder, errno);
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
    run.marker = descriptor;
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
    // Once the files of the runs that ended were dealt with.
    void removeEndedMarkers()
    {
        for (const auto &[descriptor, path] : std::exchange(ended_, {})) {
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
    const bool ofARun = stem.size() > base.size() + 1 && stem.startsWith(base + runSeparator);
    if (stem != base && !ofARun) {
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
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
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
    // A copy of a run that may end without quitting is offered then only
    // when its marker tells so.
    if (sessionRunning.load())
        if (OptionalError error = holdRunMarkerLocked(folder))
            return AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, error);
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const QString stem = runStem(folder, documentPath);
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
    const FileSystem::FolderHold making(folder, FileSystem::FolderHold::Kind::whileMaking);
    const QString stem = earlierRunStem(folder, QString(), date);
    // The record first: a copy is listed only once its text is there too.
    OptionalError error = FileSystem::writePrivately(
        stem + QLatin1String(recordSuffix), recordOf(QString(), date.toMSecsSinceEpoch(), Kind::interruptedSave));
    if (!error)
        error = FileSystem::writePrivately(stem + QLatin1String(contentsSuffix), bytes);
    // Nothing of a copy that could not be kept stays: the next try makes a
    // new one.
    if (error)
        QFile::remove(stem + QLatin1String(recordSuffix));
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
    if (!takeTurn(baseName(documentPath), ticket))
        return;
    // This run's copy only: another run's of the same document is its own.
    const QString stem = runStem(*folder, documentPath);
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
    // A run of this process before (tests launch again) ends as a killed
    // one does: its marker stays, no longer held.
    Run &run = currentRun();
    if (run.marker >= 0)
        ::close(run.marker);
    run = Run();
    sessionRunning.store(true);
    // Told at once: no copy of this run could be kept.
    if (AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, prepareFolder(*folder)))
        return false;
    const QDir store(*folder);
    // Temporary files of writes cut short, and records whose text never
    // came; not while another run of the app writes its copies.
    if (const FileSystem::FolderHold alone(*folder, FileSystem::FolderHold::Kind::alone); alone.isHeld()) {
        for (const QString &name : store.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
            QFile::remove(store.filePath(name));
        for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(recordSuffix)}, QDir::Files))
            if (!QFileInfo(store.filePath(stemOf(name, recordSuffix) + QLatin1String(contentsSuffix))).isFile())
                QFile::remove(store.filePath(name));
    }
    RunsSeen runs(*folder);
    for (const QString &name : store.entryList({QLatin1Char('*') + QLatin1String(runSuffix)}, QDir::Files))
        runs.stateOf(stemOf(name, runSuffix));
    const bool sharedMarkerLeft = FileSystem::itemExists(store.filePath(QLatin1String(sharedSessionMarker)));
    for (const RecoveredText &copy : listLocked(*folder)) {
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
        if (copy.kind == Kind::unsaved && state == RunsSeen::State::quit)
            removeLocked(copy);
        else
            setAsideLocked(*folder, copy);
    }
    const bool unclean = runs.anyEnded() || sharedMarkerLeft;
    runs.removeEndedMarkers();
    QFile::remove(store.filePath(QLatin1String(sharedSessionMarker)));
    AppDataProblems::reported(AppDataProblems::Kind::recoveryCopies, holdRunMarkerLocked(*folder));
    return unclean;
}

void endSession()
{
    const std::optional<QString> folder = storeFolder();
    if (!keepsCopies() || !folder)
        return;
    QMutexLocker lock(&storeMutex());
    sessionRunning.store(false);
    // Gone before it is let go: no launch takes it for a run that ended.
    Run &run = currentRun();
    if (run.marker >= 0) {
        QFile::remove(QDir(*folder).filePath(run.name + QLatin1String(runSuffix)));
        ::close(std::exchange(run.marker, -1));
    }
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
    if (sessionRunning.load() && currentRun().marker < 0)
        return holdRunMarkerLocked(folder);
    return copyError(FileSystem::checkFolderTakesFiles(folder), folder);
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
