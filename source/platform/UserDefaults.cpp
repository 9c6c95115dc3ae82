/*
 * Keeps settings in a map in memory, filled once from an INI file, and answers reads from that map
 * alone. Setters and removals go through write, which changes the map, counts the change and wakes
 * a background thread; that thread waits briefly and calls writeChanges, which synchronize and the
 * destructor call directly. Counts of changes made, attempted and written decide whether the file
 * is due. One mutex guards the map and counts; a second keeps file writes in sequence and is taken
 * first where both are held.
 */
#include "platform/UserDefaults.h"

#include "platform/AppDataProblems.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isIntegralType(const QVariant &value)
{
    return isNumberType(value) && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

bool isTrueWord(const QString &text)
{
    const QString word = text.trimmed();
    return word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// The number at the start of a text, as the platform's string-to-number
// reads do: leading white space skipped, trailing text ignored, 0 when
// there is no number. The INI file gives numbers and flags back as text.
double leadingNumber(const QString &text)
{
    if (isTrueWord(text))
        return 1;
    // Matches the longest number at the start: "-3.5e2 kg" gives -350, "12abc" gives 12, and "1e"
    // gives 1 because an exponent without digits is left out.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(1).toDouble();
}

qint64 saturatedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The largest qint64 has no exact double and rounds to 2^63, so equality must saturate too:
    // casting a double outside the range is undefined behaviour.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value); // truncation toward zero
}

double numberValue(const QVariant &value)
{
    if (isNumberType(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    return 0;
}

// The value when it is of the kind asked for; objects do not read across kinds.
template <typename T> std::optional<T> valueOfKind(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    return std::nullopt;
}

std::unique_ptr<UserDefaults> &standardStore()
{
    static std::unique_ptr<UserDefaults> store;
    return store;
}

QMutex &standardStoreMutex()
{
    static QMutex mutex;
    return mutex;
}

QString defaultStoreFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Diduduv/Diduduv.ini"));
}

// Settings are a few kilobytes; a file far larger is no settings file.
constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

// Changes made together (a launch writes a dozen) reach the file in one
// write.
constexpr std::chrono::milliseconds writeDelay(50);

} // namespace

// A relative path is made absolute at once, so a later change of the current folder does not move
// the file. Values loaded here do not count as changes, so a store that is only read never writes
// its file. A missing file is no error: the store starts empty.
UserDefaults::UserDefaults(const QString &iniFilePath, QObject *parent)
    : QObject(parent),
      path_(iniFilePath.isEmpty() ? QString() : QFileInfo(iniFilePath).absoluteFilePath())
{
    if (path_.isEmpty())
        return;
    // The limit is one byte above the largest accepted size, so that a file of exactly 16777216
    // bytes can be told from a longer one.
    std::variant<QByteArray, Error> text = FileSystem::readFile(path_, maximumFileBytes + 1);
    if (const QByteArray *bytes = std::get_if<QByteArray>(&text)) {
        if (bytes->size() <= maximumFileBytes)
            values_ = IniFile::parse(*bytes);
        else
            readError_ = Error::fromSystem(std::make_error_code(std::errc::file_too_large), Error::Access::reading,
                                           QFileInfo(path_).fileName());
    } else if (FileSystem::itemExists(path_)) {
        // Written over with what this store holds, the user's settings
        // would be gone.
        readError_ = std::get<Error>(text);
    }
}

// The writer must end before the members it uses are destroyed. It leaves its loop without writing
// changes still waiting out their delay, so the last call writes those on this thread.
UserDefaults::~UserDefaults()
{
    {
        QMutexLocker locker(&mutex_);
        stopping_ = true;
        changed_.wakeAll();
    }
    if (writer_.joinable())
        writer_.join();
    writeChanges();
}

UserDefaults &UserDefaults::standard()
{
    QMutexLocker locker(&standardStoreMutex());
    std::unique_ptr<UserDefaults> &store = standardStore();
    if (!store)
        store = std::make_unique<UserDefaults>(defaultStoreFile());
    return *store;
}

void UserDefaults::setStandardStoreFile(const QString &iniFilePath)
{
    QMutexLocker locker(&standardStoreMutex());
    // The store before writes its changes first, so that a store of the
    // same file reads them.
    standardStore().reset();
    standardStore() = std::make_unique<UserDefaults>(iniFilePath);
}

QString UserDefaults::fileName() const { return path_; }

QVariant UserDefaults::read(const QString &key) const
{
    QMutexLocker locker(&mutex_);
    return values_.value(key);
}

void UserDefaults::write(const QString &key, const QVariant &value)
{
    {
        QMutexLocker locker(&mutex_);
        if (value.isValid())
            values_.insert(key, value);
        else
            values_.remove(key);
        ++changes_;
        // Started under the lock, so that two threads making the first change cannot both start a
        // writer. A store without a path needs none.
        if (!path_.isEmpty() && !writer_.joinable())
            writer_ = std::thread([this] { writeChangesWhenMade(); });
        changed_.wakeAll();
    }
    // Emitted once the mutex is released: a slot called directly may read this store, which would
    // deadlock on the non-recursive mutex.
    emit didChange();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = read(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return numberValue(value) != 0;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = read(key);
    // Whole numbers bypass double, which is exact only up to 2^53: 9007199254740993 would come
    // back as 9007199254740992.
    if (isIntegralType(value))
        return value.toLongLong();
    return saturatedInteger(numberValue(value));
}

float UserDefaults::floatForKey(const QString &key) const { return static_cast<float>(doubleForKey(key)); }

double UserDefaults::doubleForKey(const QString &key) const { return numberValue(read(key)); }

std::optional<QString> UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = read(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // A flag is spelled out as "1" or "0" because QVariant's own conversion gives "true" or
    // "false".
    if (isNumberType(value))
        return value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
    return std::nullopt;
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = read(key);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString &key) const
{
    return valueOfKind<QByteArray>(read(key));
}

std::optional<QUrl> UserDefaults::urlForKey(const QString &key) const
{
    const QVariant value = read(key);
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    if (value.typeId() == QMetaType::QString) {
        // A text is taken as a file path, as the platform's URL read does.
        QString path = value.toString();
        if (path.isEmpty())
            return std::nullopt;
        // Only the user's own home is expanded. One character is replaced, so "~/a" keeps its
        // slash, and "~name/a" stays as written.
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
            path.replace(0, 1, QDir::homePath());
        return QUrl::fromLocalFile(path);
    }
    return std::nullopt;
}

std::optional<QDateTime> UserDefaults::dateForKey(const QString &key) const
{
    return valueOfKind<QDateTime>(read(key));
}

QVariant UserDefaults::objectForKey(const QString &key) const { return read(key); }

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    const QMutexLocker locker(&mutex_);
    return values_;
}

void UserDefaults::setBool(const QString &key, bool value) { write(key, value); }
void UserDefaults::setInteger(const QString &key, qint64 value) { write(key, value); }
// Kept as the double nearest the float, so that a float read gives it back.
void UserDefaults::setFloat(const QString &key, float value) { write(key, static_cast<double>(value)); }
void UserDefaults::setDouble(const QString &key, double value) { write(key, value); }
void UserDefaults::setString(const QString &key, const QString &value) { write(key, value); }
void UserDefaults::setUrl(const QString &key, const QUrl &value) { write(key, value); }
void UserDefaults::setObject(const QString &key, const QVariant &value) { write(key, value); }
void UserDefaults::removeObjectForKey(const QString &key) { write(key, QVariant()); }

// Runs on the calling thread and waits for a write already under way. It also retries after a
// failed write, which the background thread does only once another change is made.
void UserDefaults::synchronize() { writeChanges(); }

OptionalError UserDefaults::lastWriteError() const
{
    QMutexLocker locker(&mutex_);
    return writeError_;
}

void UserDefaults::writeChangesWhenMade()
{
    QMutexLocker locker(&mutex_);
    while (!stopping_) {
        if (changes_ == attemptedChanges_) {
            changed_.wait(&mutex_);
            continue;
        }
        // A moment for the changes made with this one.
        const QDeadlineTimer moment(writeDelay);
        // The deadline is fixed when the wait begins, and later changes wake it without extending
        // it: changes at 0, 20 and 40 ms go out together at about 50 ms, and a steady stream
        // cannot hold the write off.
        while (!stopping_ && !moment.hasExpired())
            changed_.wait(&mutex_, moment);
        // Written meanwhile by synchronize: nothing new to try.
        if (stopping_ || changes_ == attemptedChanges_)
            continue;
        locker.unlock();
        writeChanges();
        locker.relock();
    }
}

void UserDefaults::writeChanges()
{
    // Held to the end, so that an older text never lands over a newer one: the values are copied
    // only after the write before has finished.
    QMutexLocker writing(&writeMutex_);
    QByteArray text;
    quint64 changes = 0;
    OptionalError error;
    {
        QMutexLocker locker(&mutex_);
        // Set whatever the outcome, which is what sends the writer thread back to waiting after a
        // failure.
        attemptedChanges_ = changes_;
        if (path_.isEmpty() || changes_ == writtenChanges_)
            return;
        // Taken together with the text: if change 6 arrives while a text holding change 5 is
        // written, 5 is recorded as written and 6 stays pending.
        changes = changes_;
        // An error from the first read makes the steps below skip the folder and the file, yet it
        // is still stored and reported as the write's error.
        error = readError_;
        if (!error)
            text = IniFile::serialize(values_);
    }
    if (!error && !QDir().mkpath(QFileInfo(path_).absolutePath()))
        error = Error::fromSystem(std::error_code(errno ? errno : EACCES, std::generic_category()),
                                  Error::Access::writing, QFileInfo(path_).fileName());
    if (!error)
        error = FileSystem::writePrivately(path_, text);
    {
        QMutexLocker locker(&mutex_);
        writeError_ = error;
        if (!error)
            writtenChanges_ = std::max(writtenChanges_, changes);
    }
    // Called after each attempt, without an error when it went through. The values can be read by
    // then, but writeMutex_ is still held, so nothing run from here may synchronize this store.
    AppDataProblems::reported(AppDataProblems::Kind::settings, error);
}
