#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QLocalServer;

// What a launch of the program asks for: documents to open (local files,
// absolute paths) and the "new document" desktop action.
struct LaunchRequest {
    QList<QUrl> documents;
    bool newDocument = false;

    // From the program's arguments (without the program name): "--new-document"
    // and files, as paths relative to the working folder or as "file:" URLs.
    // Other URLs and options are left out.
    static LaunchRequest fromArguments(const QStringList &arguments, const QString &workingFolder);

    bool isEmpty() const { return documents.isEmpty() && !newDocument; }

    QByteArray encoded() const;
    // None for anything but a well-formed request; files that are not
    // absolute local paths are dropped.
    static std::optional<LaunchRequest> decoded(const QByteArray &bytes);
};

// One running app per user and settings file: a later launch hands its
// request to the running app over a local socket that only the user can
// reach, and ends. The running app only reads requests from it; what a
// request can ask for is what LaunchRequest holds.
class LaunchHandover : public QObject {
    Q_OBJECT

public:
    // Requests larger than this are dropped.
    static constexpr qsizetype maximumRequestSize = 1 << 20;

    explicit LaunchHandover(QString serverName, QObject *parent = nullptr);
    ~LaunchHandover() override;

    // The socket of the app that keeps its settings in the file: in the
    // user's runtime folder when there is one.
    static QString serverNameForSettingsFile(const QString &settingsFile);

    // Gives the request to the running app; false when none answers. Runs
    // before this process has any window, so it may wait.
    bool handToRunningInstance(const LaunchRequest &request, int timeoutMilliseconds = 3000) const;
    // Starts taking requests; false when the socket cannot be made.
    bool listen();

signals:
    void requestReceived(const LaunchRequest &request);

private:
    QString serverName_;
    QLocalServer *server_ = nullptr;
};
Q_DECLARE_METATYPE(LaunchRequest)
