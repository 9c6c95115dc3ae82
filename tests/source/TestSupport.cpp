#include "TestSupport.h"

#include "platform/DocumentsFolder.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

TemporaryPreferenceStore::TemporaryPreferenceStore()
{
    // Any store that a test still opens by default lands in a test folder.
    QStandardPaths::setTestModeEnabled(true);
    UserDefaults::setStandardStoreFile(filePath());
}

TemporaryPreferenceStore::~TemporaryPreferenceStore()
{
    // A store without a file until the next test sets its own, so nothing is
    // written into the folder after it is gone.
    UserDefaults::setStandardStoreFile(QString());
}

QString TemporaryPreferenceStore::filePath() const { return folder_.filePath(QStringLiteral("preferences.ini")); }

void TemporaryPreferenceStore::reopen() { UserDefaults::setStandardStoreFile(filePath()); }

TemporaryDocumentsFolder::TemporaryDocumentsFolder(Kind kind)
    : previous_(qgetenv(DocumentsFolder::environmentVariable)),
      wasSet_(qEnvironmentVariableIsSet(DocumentsFolder::environmentVariable))
{
    if (kind != Kind::none) {
        path_ = folder_.filePath(QStringLiteral("Documents/Diduduv"));
        if (kind == Kind::existing)
            QDir().mkpath(path_);
    }
    qputenv(DocumentsFolder::environmentVariable, QFile::encodeName(path_));
}

TemporaryDocumentsFolder::~TemporaryDocumentsFolder()
{
    if (wasSet_)
        qputenv(DocumentsFolder::environmentVariable, previous_);
    else
        qunsetenv(DocumentsFolder::environmentVariable);
}

QString TemporaryDocumentsFolder::path() const { return path_; }

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFileContents(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
