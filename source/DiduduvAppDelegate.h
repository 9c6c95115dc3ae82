#pragma once

#include <QString>
#include <QStringList>

// The application's start-up: before the first window opens it brings the
// preference store into a usable state, copies the sample documents on the
// first launch and records the build that ran.
class DiduduvAppDelegate {
public:
    // The sample documents, copied in this order on the first launch; the
    // last one copied is revealed once.
    static const QStringList &sampleDocumentNames();

    // The build number is the running build's unless a test gives another.
    explicit DiduduvAppDelegate(QString buildNumber = QString());

    // Runs preparePreferences; true.
    bool applicationWillFinishLaunching();

    // Every launch: inline images off and missing sizes restored. First
    // launch: the initial settings and the sample documents. A new build:
    // code highlighting on. Then the build number is recorded.
    void preparePreferences();
    // Copies the sample documents into the documents folder under free
    // names and remembers the last copy under "kRevealDefaultDocPrefKey".
    void prepareAboutFile();

private:
    QString buildNumber_;
};
