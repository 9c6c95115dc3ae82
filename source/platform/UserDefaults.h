#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// The app's preference store: a typed facade over an INI file.
//
// No defaults are registered: a key that was never written reads as NO, 0,
// 0.0 or no object, and every reader applies its own fallback. Numbers and
// flags read across types (a bool as an integer, a double as a float, a
// number written as text), because the INI file keeps every scalar as text.
// Reads and writes may come from any thread.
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

    // Writes pending changes to the file.
    void synchronize();

signals:
    // Emitted after every write, on the writing thread.
    void didChange();

private:
    QVariant read(const QString &key) const;
    void write(const QString &key, const QVariant &value);

    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
};
