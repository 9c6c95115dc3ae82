/*
 * Passes the documents named on a command line from a newly started process to one already
 * running, over a local socket. The new process parses its arguments into a request and tries to
 * hand it over; if no instance takes it, the process can listen under the same server name and
 * announce later requests through a signal. Both sides must derive the name from the same settings
 * file to meet. A request travels as one JSON object with no length in front, so the sender's
 * disconnect marks its end and decoding waits for that.
 */
#include "platform/LaunchHandover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr char documentsField[] = "documents";
constexpr char newDocumentField[] = "newDocument";
constexpr int maximumDocuments = 256;
// A connection that says nothing for this long is dropped.
constexpr int connectionTimeoutMilliseconds = 5000;

// Applied to command line paths and to received ones alike. The receiver has its own working
// folder, so a relative path would name another file there.
bool isUsablePath(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0));
}

} // namespace

LaunchRequest LaunchRequest::fromArguments(const QStringList &arguments, const QString &workingFolder)
{
    LaunchRequest request;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--new-document")) {
            request.newDocument = true;
            continue;
        }
        // The option above must be tested first, since this drops whatever else starts with a
        // dash, including a file name typed that way.
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        QString path;
        if (argument.startsWith(QLatin1String("file:"))) {
            const QUrl url(argument);
            if (!url.isValid() || !url.isLocalFile())
                continue;
            path = url.toLocalFile();
        } else if (argument.contains(QLatin1String("://"))) {
            continue;
        } else {
            // Resolved here, while the caller's folder is known: with /home/a as the folder,
            // ../b.txt becomes /home/a/../b.txt, and cleaning below makes it /home/b.txt.
            path = QDir(workingFolder).absoluteFilePath(argument);
        }
        // Paths past the 256th are dropped without an error, but the loop goes on, so a later
        // new-document option still counts. Duplicates are kept.
        if (isUsablePath(path) && request.documents.size() < maximumDocuments)
            request.documents << QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    return request;
}

QByteArray LaunchRequest::encoded() const
{
    QJsonArray paths;
    for (const QUrl &url : documents)
        paths.append(url.toLocalFile());
    return QJsonDocument(
               QJsonObject{{QLatin1String(documentsField), paths}, {QLatin1String(newDocumentField), newDocument}})
        .toJson(QJsonDocument::Compact);
}

std::optional<LaunchRequest> LaunchRequest::decoded(const QByteArray &bytes)
{
    // Checked before parsing, so an oversized text costs no parsing work.
    if (bytes.size() > LaunchHandover::maximumRequestSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    LaunchRequest request;
    request.newDocument = object.value(QLatin1String(newDocumentField)).toBool(false);
    // A missing or mistyped field gives an empty array, and an entry that is not a string gives an
    // empty path, which is skipped. One bad entry does not reject the rest.
    for (const QJsonValue &value : object.value(QLatin1String(documentsField)).toArray()) {
        const QString path = value.toString();
        if (isUsablePath(path) && request.documents.size() < maximumDocuments)
            request.documents << QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    return request;
}

LaunchHandover::LaunchHandover(QString serverName, QObject *parent)
    : QObject(parent),
      serverName_(std::move(serverName))
{
}

LaunchHandover::~LaunchHandover() = default;

QString LaunchHandover::serverNameForSettingsFile(const QString &settingsFile)
{
    // The path is made absolute but links are not resolved, so two links to one settings file give
    // two names.
    const QByteArray key = QFileInfo(settingsFile).absoluteFilePath().toUtf8();
    // Hashing gives a fixed length whatever the path: 8 characters of prefix and 24 hex digits
    // make 32, or 39 with the suffix below. Socket paths have a tight length limit on Unix.
    const QString name = QStringLiteral("diduduv-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    // The runtime folder is the user's own (mode 0700); without one Qt puts
    // the socket in the temporary folder and listen() limits it to the user.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name + QStringLiteral(".socket"));
    return name;
}

// True means the request was written to the socket, not that the other side accepted it; no answer
// is read. The timeout applies to each wait separately, so a call can block for longer than one
// timeout.
bool LaunchHandover::handToRunningInstance(const LaunchRequest &request, int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(request.encoded());
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMilliseconds);
    return true;
}

bool LaunchHandover::listen()
{
    // A repeated call reports how the first one ended and does not try again.
    if (server_)
        return server_->isListening();
    server_ = new QLocalServer(this);
    // Must be set before listening, because access rights are applied when the socket is created.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        // A socket left behind by an app that ended without removing it:
        // nobody answered on it, or we would not be here.
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_))
            return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection()) {
            // Shared by the two handlers below, since a request may arrive in several pieces and
            // is whole only at the disconnect.
            auto buffer = std::make_shared<QByteArray>();
            QPointer<QLocalSocket> guard(socket);
            connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
                if (!socket->isOpen())
                    return;
                buffer->append(socket->readAll());
                if (buffer->size() > maximumRequestSize) {
                    // Emptied before the abort, which triggers the disconnected handler: that then
                    // decodes an empty text, which is not valid JSON, and emits nothing.
                    buffer->clear();
                    socket->abort();
                }
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
                // Picks up bytes that arrived with the disconnect and were not yet read.
                if (socket->isOpen())
                    buffer->append(socket->readAll());
                socket->deleteLater();
                if (const std::optional<LaunchRequest> request = LaunchRequest::decoded(*buffer))
                    emit requestReceived(*request);
            });
            // Counted once from acceptance; arriving bytes do not restart it. With the socket as
            // context, the timer's call is dropped if the socket is deleted first.
            QTimer::singleShot(connectionTimeoutMilliseconds, socket, [guard] {
                if (guard)
                    guard->abort();
            });
        }
    });
    return true;
}
