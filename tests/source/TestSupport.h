#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the app's standard preference store at an empty INI file in a
// temporary folder for the life of the object, so a test never reads or
// writes the user's settings. Each test function makes its own.
class TemporaryPreferenceStore {
public:
    TemporaryPreferenceStore();
    ~TemporaryPreferenceStore();

    QString filePath() const;
    // Writes the store to its file and opens it again, as a new launch would.
    void reopen();

private:
    QTemporaryDir folder_;
};
