/*
 * Resolves image references to URLs, gets and decodes the bytes in the background, and keeps
 * results in a temporary folder that lives as long as the manager. A load starts in fetch(), which
 * puts a local file on loaderQueue_ or hands a web address to RemoteImageDownloader on the network
 * thread; both paths continue on the loader queue with either bytes or an Error. There the load
 * functions decode and store the picture, and deliver() posts the outcome to the manager's own
 * thread. The jobs hold a bare pointer to the manager, so its destructor has to stop the network
 * thread and drain the queue.
 */
#include "textview/ImageManager.h"

#include "access/BookmarkManager.h"
#include "platform/FileSystem.h"
#include "util/Images.h"
#include "util/Log.h"
#include "util/Strings.h"
#include "util/Urls.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cmath>

namespace {

QString managerText(const char *text) { return QCoreApplication::translate("ImageManager", text); }

Error downloadError(int code, const QString &description)
{
    return Error{QString::fromLatin1(ImageManager::downloadErrorDomain), code, description};
}

// The limit is in bytes, the message in whole megabytes of 1024 × 1024 bytes: the default 67108864
// reads as 64 MB.
Error tooLargeError(qint64 limit)
{
    return downloadError(-1103, managerText("The image is larger than %1 MB.").arg(limit / (1024 * 1024)));
}

Error notAnImageError(const QString &name)
{
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::readCorruptFile,
                 managerText("The file “%1” couldn’t be opened because it isn’t an image.").arg(name)};
}

Error noTemporaryFolderError()
{
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::writeUnknown,
                 managerText("The temporary folder couldn’t be created.")};
}

Error noSuchFileError(const QString &name)
{
    return Error::posix(ENOENT,
                        managerText("The file “%1” couldn’t be opened because there is no such file.").arg(name));
}

QString nameOf(const QUrl &url) { return url.fileName(QUrl::FullyDecoded); }

// The folder's real path, when it exists.
std::optional<QString> realPath(const QString &path)
{
    // canonicalFilePath() follows links and is empty for a path that does not exist, so a missing
    // file or a dangling link has no real path.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? std::nullopt : std::optional<QString>(real);
}

// A granted file covers itself; a folder what lies inside it.
bool isWithin(const QString &real, const QString &root) { return real == root || Paths::isWithin(real, root); }

// Expects a path already resolved by realPath() and resolves each root the same way; otherwise a
// folder that is itself reached through a link would not match the files inside it. A root that
// does not exist is passed over.
bool isAllowedRealPath(const QString &real, const std::optional<QUrl> &baseURL)
{
    if (baseURL && baseURL->isLocalFile())
        if (const std::optional<QString> root = realPath(baseURL->toLocalFile()))
            if (isWithin(real, *root))
                return true;
    for (const auto &bookmark : BookmarkManager::shared()->bookmarksCache())
        if (const std::optional<QString> root = realPath(bookmark->url.toLocalFile()))
            if (isWithin(real, *root))
                return true;
    return false;
}

// The image in the bytes, turned as its orientation says; none when the
// bytes hold no image the app can read.
QImage decodeImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The buffer has no file name, so the format is found from the bytes, whatever the extension
    // of the address says.
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// The extension a downloaded image is kept under: the address's own when it
// is a few letters and digits, else "jpg".
QString downloadExtension(const QUrl &url)
{
    // The extension becomes part of a file name in keepDownload(), so no path separator may get
    // through. "jpeg" is kept; an empty extension or one of more than five characters becomes
    // "jpg".
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString extension = Paths::pathExtension(url.fileName(QUrl::FullyDecoded));
    return safe.match(extension).hasMatch() ? extension : QStringLiteral("jpg");
}

} // namespace

// MARK: Downloads

// Downloads on the network thread, one QNetworkAccessManager for all.
class RemoteImageDownloader : public QObject {
public:
    using Bytes = std::variant<QByteArray, Error>;

    // Runs on the downloader's thread; done is called there, once.
    void fetch(const QUrl &url, qint64 limit, int timeoutMilliseconds, std::function<void(Bytes)> done)
    {
        // Made on the first fetch, because a QNetworkAccessManager belongs to the thread that
        // creates it and fetch() runs on the network thread.
        if (!network_)
            network_ = new QNetworkAccessManager(this);
        QNetworkRequest request(url);
        // Limits the time without any transfer, not the whole download; when it runs out Qt
        // cancels the reply, which the finished handler reports as a time-out.
        request.setTransferTimeout(timeoutMilliseconds);
        // With this policy a redirect from https to http is not followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        QNetworkReply *reply = network_->get(request);

        struct State {
            QByteArray body;
            OptionalError refusal;
        };
        // Shared by the handlers below, and freed with them when the reply is deleted.
        auto state = std::make_shared<State>();
        // The reason is stored before abort(), since abort() makes the reply finish and the
        // finished handler must find the reason by then. The first refusal wins.
        const auto refuse = [reply, state](const Error &error) {
            if (!state->refusal)
                state->refusal = error;
            reply->abort();
        };
        connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, refuse, url] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status >= 300)
                return; // a redirect, or an error reported when it finishes
            bool known = false;
            // Without a Content-Length header known is false, and the size is left to the count of
            // received bytes below.
            const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && declared > limit)
                refuse(tooLargeError(limit));
            else if (!isImageType(reply))
                refuse(notAnImageError(nameOf(url)));
        });
        // Counts what really arrives, because the declared length can be missing or too small; the
        // body exceeds the limit by no more than the last chunk before the reply is aborted.
        connect(reply, &QNetworkReply::readyRead, reply, [reply, state, limit, refuse] {
            state->body += reply->readAll();
            if (state->body.size() > limit)
                refuse(tooLargeError(limit));
        });
        connect(reply, &QNetworkReply::finished, reply, [reply, state, limit, url, done = std::move(done)] {
            reply->deleteLater();
            // Looked at before the reply's own error: a refused reply was aborted and also ends
            // with OperationCanceledError, so it would otherwise be reported as a time-out.
            if (state->refusal)
                return done(*state->refusal);
            if (reply->error() == QNetworkReply::OperationCanceledError)
                return done(downloadError(-1001, managerText("The request timed out.")));
            // The offset gives different Qt errors different codes: ContentNotFoundError, 203,
            // becomes -1214.
            if (reply->error() != QNetworkReply::NoError)
                return done(downloadError(-1011 - int(reply->error()), reply->errorString()));
            state->body += reply->readAll();
            if (state->body.size() > limit)
                return done(tooLargeError(limit));
            // Checked again at the end, so that handing on the body does not depend on the
            // metaDataChanged signal alone.
            if (!isImageType(reply))
                return done(notAnImageError(nameOf(url)));
            done(std::move(state->body));
        });
    }

private:
    // Case and surrounding spaces do not matter, and parameters after the type are ignored:
    // "Image/PNG; x=1" passes. Without the header the string is empty and the reply is refused.
    static bool isImageType(QNetworkReply *reply)
    {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().trimmed().toLower();
        return type.startsWith(QLatin1String("image/"));
    }

    QNetworkAccessManager *network_ = nullptr;
};

// MARK: The shared instance

namespace {

QMutex &sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

// To be touched only while sharedMutex() is held, as shared() and setShared() do.
std::shared_ptr<ImageManager> &sharedInstance()
{
    static std::shared_ptr<ImageManager> instance;
    return instance;
}

} // namespace

std::shared_ptr<ImageManager> ImageManager::shared()
{
    QMutexLocker lock(&sharedMutex());
    // Also the case after setShared() was given a null pointer: the next call then makes a fresh
    // manager.
    if (!sharedInstance()) {
        sharedInstance() = std::make_shared<ImageManager>();
        // Handlers run on the GUI thread, whichever thread asked first.
        if (QCoreApplication *application = QCoreApplication::instance())
            sharedInstance()->moveToThread(application->thread());
    }
    return sharedInstance();
}

void ImageManager::setShared(std::shared_ptr<ImageManager> manager)
{
    // Declared outside the lock's scope, so that an old manager losing its last user here is
    // destroyed after the mutex is released. Its destructor waits for running loads, and callers
    // of shared() would be held up for that long.
    std::shared_ptr<ImageManager> previous;
    {
        QMutexLocker lock(&sharedMutex());
        previous = std::exchange(sharedInstance(), std::move(manager));
    }
}

ImageManager::ImageManager(QObject *parent)
    : QObject(parent),
      // QTemporaryDir makes a folder that the user alone can read.
      temporaryDirectory_(
          std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("diduduv-XXXXXX")))),
      networkThread_(new QThread),
      downloader_(new RemoteImageDownloader)
{
    loaderQueue_.setMaxThreadCount(3);
    networkThread_->setObjectName(QStringLiteral("Image downloads"));
    // The downloader was made without a parent, because Qt does not move an object that has one to
    // another thread.
    downloader_->moveToThread(networkThread_);
    networkThread_->start();
}

// With the network thread stopped first, no finished download can add work to loaderQueue_;
// waitForDone() then lets the jobs that still use this object run out. Results they posted but
// that were not yet handled are discarded with the object.
ImageManager::~ImageManager()
{
    networkThread_->quit();
    networkThread_->wait();
    // The thread has stopped: its objects can go from here.
    delete downloader_;
    delete networkThread_;
    loaderQueue_.waitForDone();
}

// MARK: Paths and sizes

std::optional<QUrl> ImageManager::imageURLFor(const QString &path, const std::optional<QUrl> &baseURL)
{
    if (Strings::isWebPath(path)) {
        // A web address is judged by its form alone: StrictMode turns down a malformed one, and
        // nothing is requested from the server here.
        const QUrl url(path, QUrl::StrictMode);
        return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    }
    const std::optional<QUrl> combined = Urls::combineURLFor(path, baseURL);
    if (!combined || !combined->isLocalFile())
        return std::nullopt;
    const std::optional<QString> real = realPath(combined->toLocalFile());
    // Tested on the real path: a link inside the folder whose target lies outside is turned down
    // unless a bookmark covers the target.
    if (!real || !isAllowedRealPath(*real, baseURL))
        return std::nullopt;
    bool isImage = false;
    {
        // Declared outside the if so that the access lasts until isImageFileAt() has looked at the
        // file.
        std::optional<BookmarkManager::AccessScope> access;
        if (const std::optional<QUrl> bookmark = BookmarkManager::shared()->bookmarkFor(*combined))
            access.emplace(*bookmark);
        isImage = Files::isImageFileAt(QUrl::fromLocalFile(*real));
    }
    // Returns the URL as combined, not the resolved path, so links in it are kept.
    return isImage ? combined : std::nullopt;
}

bool ImageManager::isAllowedLocation(const QUrl &fileURL, const std::optional<QUrl> &baseURL)
{
    if (!fileURL.isLocalFile())
        return false;
    const std::optional<QString> real = realPath(fileURL.toLocalFile());
    return real && isAllowedRealPath(*real, baseURL);
}

QSize ImageManager::sizeForImageAt(const std::optional<QUrl> &url)
{
    if (!url || !url->isLocalFile() || !QFileInfo(url->toLocalFile()).isFile())
        return {0, 0};
    QImageReader reader(url->toLocalFile());
    // This is the size as stored, before any turn: 4000 by 3000 with a quarter turn is returned as
    // 3000 by 4000. The bit tested below is also set for a turn of 270 degrees and for the
    // mirrored quarter turns.
    const QSize size = reader.size();
    if (!size.isValid())
        return {0, 0};
    // Orientations 5 to 8 turn the picture a quarter.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        return size.transposed();
    return size;
}

// Height is fitted first, then width if it is still too large. Within 400 by 200, an 800 by 600
// image gets the width 800 * 200 / 600, rounded up to 267, so 267 by 200. One of 3000 by 600 would
// get 1000 by 200, so it is fitted again to 400 by 80. One of 1000 by 100 is only too wide and
// becomes 400 by 40.
QSizeF ImageManager::fittedSize(const QSizeF &size, const QSizeF &maximum)
{
    const qreal w = size.width(), h = size.height();
    const qreal W = maximum.width(), H = maximum.height();
    if (h > H) {
        qreal fittedWidth = std::ceil(w * H / h);
        qreal fittedHeight = H;
        if (fittedWidth > W) {
            fittedHeight = std::ceil(H * W / fittedWidth);
            fittedWidth = W;
        }
        return {fittedWidth, fittedHeight};
    }
    if (w > W)
        return {W, std::ceil(h * W / w)};
    return size;
}

// MARK: Loading

void ImageManager::deliver(std::function<void()> function)
{
    // Queued even when called on the manager's own thread, so a handler does not run inside the
    // call that started the load, not even for an address that fetch() rejects at once.
    QMetaObject::invokeMethod(this, std::move(function), Qt::QueuedConnection);
}

void ImageManager::fetch(const QUrl &url, std::function<void(Bytes)> work)
{
    // Copied here, because the job runs later on another thread and must not read the member while
    // setSizeLimit() changes it.
    const qint64 limit = sizeLimit_;
    if (url.isLocalFile()) {
        loaderQueue_.start([url, limit, work = std::move(work)] {
            const QString path = url.toLocalFile();
            if (!QFileInfo::exists(path))
                return work(noSuchFileError(nameOf(url)));
            // One byte more than the limit tells a file that is too large.
            std::variant<QByteArray, Error> bytes = FileSystem::readFile(path, limit + 1);
            if (const QByteArray *data = std::get_if<QByteArray>(&bytes); data && data->size() > limit)
                return work(tooLargeError(limit));
            work(std::move(bytes));
        });
        return;
    }
    // An empty URL ends here too, having no scheme. The work then runs on the caller's thread,
    // which costs little: given an error, the load functions decode nothing and go on to deliver
    // it.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        work(downloadError(-1002, managerText("The address “%1” is not supported.").arg(url.toDisplayString())));
        return;
    }
    QThreadPool *queue = &loaderQueue_;
    const int timeout = timeoutMilliseconds_;
    RemoteImageDownloader *downloader = downloader_;
    // Runs on the network thread, where the downloader lives. The bare pointers to the downloader
    // and the queue hold, because the destructor stops that thread before either goes.
    QMetaObject::invokeMethod(downloader_, [downloader, url, limit, timeout, queue, work = std::move(work)] {
        downloader->fetch(url, limit, timeout, [queue, work](Bytes bytes) {
            // Decoding happens on the loader queue, never on the network thread.
            queue->start([work, bytes = std::move(bytes)]() mutable { work(std::move(bytes)); });
        });
    });
}

void ImageManager::loadImage(const QUrl &url, const QSizeF &maximumSize, LoadCompletion completion)
{
    loadScaledImage(url, maximumSize, [completion = std::move(completion)](const QImage &, const OptionalError &error) {
        completion(error);
    });
}

void ImageManager::loadScaledImage(const QUrl &url, const QSizeF &maximumSize, ScaledCompletion completion)
{
    // The manager waits for its loader queue before it goes.
    ImageManager *self = this;
    fetch(url, [self, url, maximumSize, completion = std::move(completion)](Bytes bytes) {
        OptionalError error;
        QImage scaled;
        if (const Error *failure = std::get_if<Error>(&bytes)) {
            error = *failure;
        } else {
            const QImage image = decodeImage(std::get<QByteArray>(bytes));
            if (image.isNull()) {
                error = notAnImageError(nameOf(url));
            } else {
                scaled = Images::resizeTo(image, fittedSize(Images::pointSize(image), maximumSize));
                error = self->cacheImage(scaled, url, QString::fromLatin1(previewFolder));
            }
        }
        // A failed cache write counts as a failed load: the picture is dropped, so the handler
        // gets either a picture or an error, not both.
        if (error) {
            DIDUDUV_LOG(QStringLiteral("Error loading image! ") + error->localizedDescription);
            scaled = QImage();
        }
        self->deliver([completion, scaled, error] { completion(scaled, error); });
    });
}

void ImageManager::loadImage(const QUrl &url, FullSizeCompletion completion)
{
    ImageManager *self = this;
    fetch(url, [self, url, completion = std::move(completion)](Bytes bytes) {
        QImage image;
        std::optional<QUrl> file;
        OptionalError error;
        if (const Error *failure = std::get_if<Error>(&bytes)) {
            error = *failure;
        } else {
            const QByteArray &data = std::get<QByteArray>(bytes);
            image = decodeImage(data);
            if (image.isNull()) {
                error = notAnImageError(nameOf(url));
            } else if (url.isLocalFile()) {
                file = url;
            } else {
                std::variant<QUrl, Error> kept = self->keepDownload(url, data);
                if (const Error *failure = std::get_if<Error>(&kept))
                    error = *failure;
                else
                    file = std::get<QUrl>(kept);
            }
            // Reached with a decoded picture when the download could not be kept; the picture is
            // dropped then as well.
            if (error)
                image = QImage();
        }
        self->deliver([completion, image, file, error] { completion(image, file, error); });
    });
}

std::variant<QUrl, Error> ImageManager::keepDownload(const QUrl &url, const QByteArray &bytes)
{
    // Without a valid folder temporaryDirectory() is empty, and QDir would take the working
    // directory instead.
    if (!temporaryDirectory_->isValid())
        return noTemporaryFolderError();
    const QString extension = downloadExtension(url);
    QTemporaryFile file(QDir(temporaryDirectory()).filePath(QStringLiteral("Image.XXXXXX.") + extension));
    // The file has to outlive this QTemporaryFile object, so the failure branch below must remove
    // it explicitly.
    file.setAutoRemove(false);
    // write() may only fill a buffer; flush() brings out a failure such as a full disk while it
    // can still be reported.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::writeUnknown, file.errorString()};
    }
    // One kept file per extension: a new download replaces the last one.
    QMutexLocker lock(&keptMutex_);
    // The earlier file goes only after the new one is complete, so a failed write leaves it in
    // place. Several loader threads can be here at once; without the lock two could read the same
    // previous name, and one new file would be left untracked.
    const QString previous = keptByExtension_.value(extension);
    if (!previous.isEmpty() && previous != file.fileName())
        QFile::remove(previous);
    keptByExtension_.insert(extension, file.fileName());
    return QUrl::fromLocalFile(file.fileName());
}

// MARK: The cache

QString ImageManager::temporaryDirectory() const { return temporaryDirectory_->path(); }

// Hashing turns the address into a single file name, so its slashes make no subfolders. The
// maximum size is not part of the name: loading one address again at another size replaces the
// earlier file.
QUrl ImageManager::cacheURL(const QUrl &imageURL, const QString &folderName) const
{
    return QUrl::fromLocalFile(
        QDir(temporaryDirectory())
            .filePath(folderName + QLatin1Char('/') + Strings::sha1(imageURL.toString(QUrl::FullyEncoded))));
}

OptionalError ImageManager::cacheImage(const QImage &image, const QUrl &imageURL, const QString &folderName) const
{
    if (!temporaryDirectory_->isValid())
        return noTemporaryFolderError();
    // Done on each call, since clearCacheFolder() may have removed the folder; mkpath() also
    // succeeds when it already exists.
    QDir().mkpath(QDir(temporaryDirectory()).filePath(folderName));
    // Encoded in memory first, so an image that cannot be encoded fails before its cache file is
    // touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return notAnImageError(nameOf(imageURL));
    // Two loads of one address may write at once: each file is whole, and
    // a full disk leaves no cut-off picture behind.
    if (OptionalError error = FileSystem::writeAtomically(cacheURL(imageURL, folderName).toLocalFile(), png, true)) {
        DIDUDUV_LOG(QStringLiteral("Unable to cache file ") + nameOf(imageURL) + QStringLiteral("! ")
                    + error->localizedDescription);
        return error;
    }
    return std::nullopt;
}

void ImageManager::clearCacheFolder(const QString &folderName) const
{
    // Both tests guard the recursive removal below: an empty name would stand for the temporary
    // folder itself, and an invalid temporary folder has an empty path, which would make QDir look
    // in the working directory.
    if (!temporaryDirectory_->isValid() || folderName.isEmpty())
        return;
    QDir folder(QDir(temporaryDirectory()).filePath(folderName));
    // A folder that was never made is not a failure, and one that cannot be removed is only
    // logged, so callers are not told.
    if (folder.exists() && !folder.removeRecursively())
        DIDUDUV_LOG(QStringLiteral("Unable to clear caches folder!"));
}
