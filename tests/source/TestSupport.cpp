#include "TestSupport.h"

#include "platform/UserDefaults.h"

#include <QStandardPaths>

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
