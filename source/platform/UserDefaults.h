#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QWaitCondition>

#include <memory>
#include <optional>
#include <thread>

// The app's preference store: a typed facade over an INI file in QSettings'
// format.
//
// No defaults are registered: a key that was never written reads as NO, 0,
// 0.0 or no object, and every reader applies its own fallback. Numbers and
// flags read across types (a bool as an integer, a double as a float, a
// number written as text), because the INI file keeps every scalar as text.
// Reads and writes may come from any thread.
//
// The file is read once, when the store is made, and written whole or not
// at all by the checked write (FileSystem): changes a moment after they are
// made, on a thread of the store's own, and at once on synchronize. When
// the file cannot be written (a full disk) it keeps what it held, and the
// failure is told (AppDataProblems); a file that exists but cannot be read
// is never replaced.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // Key names that code refers to through this type.
    struct Key {
        static constexpr const char *paperOptions = "kPaperOptions";
        struct Library {};
        struct ReviewRequest {};
        struct EPUB {};
    };

    // A store kept in the INI file at the path.
    explicit UserDefaults(const QString &iniFilePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    // The app's shared store. Its file is the user's configuration folder
    // unless setStandardStoreFile chose another one first.
    static UserDefaults &standard();
    // Replaces the shared store by one kept in the file at the path (tests
    // use a temporary folder; the user's settings are never touched then).
    static void setStandardStoreFile(const QString &iniFilePath);

    QString fileName() const;

    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    float floatForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    std::optional<QString> stringForKey(const QString &key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString &key) const;
    std::optional<QByteArray> dataForKey(const QString &key) const;
    std::optional<QUrl> urlForKey(const QString &key) const;
    std::optional<QDateTime> dateForKey(const QString &key) const;
    // The stored value as it is; an invalid variant when absent.
    QVariant objectForKey(const QString &key) const;
    // Every stored value by its key, as the store holds them now.
    QVariantMap dictionaryRepresentation() const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setFloat(const QString &key, float value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setUrl(const QString &key, const QUrl &value);
    // Stores any value the INI file can keep (strings, numbers, dates,
    // byte arrays, string-keyed maps and lists).
    void setObject(const QString &key, const QVariant &value);
    void removeObjectForKey(const QString &key);

    // Writes pending changes to the file now; it holds them when this
    // returns, unless the write failed (lastWriteError).
    void synchronize();
    // Why the last write of the file failed; none after one that went
    // through.
    OptionalError lastWriteError() const;

signals:
    // Emitted after every write, on the writing thread.
    void didChange();

private:
    QVariant read(const QString &key) const;
    void write(const QString &key, const QVariant &value);
    void writeChanges();
    void writeChangesWhenMade();

    // Empty for a store that keeps its values in memory only.
    const QString path_;
    mutable QMutex mutex_;
    QVariantMap values_;
    // Changes made, and how many of them the file holds.
    quint64 changes_ = 0;
    quint64 writtenChanges_ = 0;
    // The changes the writer looked at last: a failed write is tried again
    // with the next change, not in a loop.
    quint64 attemptedChanges_ = 0;
    OptionalError writeError_;
    // Why the file could not be read; such a file is left as it is.
    OptionalError readError_;
    // One write at a time, in the order of the changes.
    QMutex writeMutex_;
    QWaitCondition changed_;
    bool stopping_ = false;
    std::thread writer_;
};
