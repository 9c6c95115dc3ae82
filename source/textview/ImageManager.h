#pragma once

#include "platform/Error.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QTemporaryDir;
class QThread;
class RemoteImageDownloader;

// Every image a document refers to passes through here: a path in an image
// reference is resolved to a file the app may read (inside the document's
// folder or a folder the user granted) or to a web address; images are
// loaded in the background (remote ones downloaded), scaled to display size
// and kept as PNG files in a cache folder of the app's private temporary
// folder, named by the SHA-1 of the image URL.
//
// Loads never block the GUI thread: files are read and images decoded on
// the loader queue (at most three at once), downloads run on a network
// thread with a time-out, a size limit and a check that the server sends an
// image before anything is decoded. Completion handlers run on the thread
// the manager lives on (the GUI thread for the shared one), and only while
// the manager lives. A failed load always reaches its handler as an error.
class ImageManager : public QObject {
    Q_OBJECT

public:
    // The cache folder every caller uses.
    static constexpr char previewFolder[] = "Preview";
    // Image files and downloads larger than this are refused.
    static constexpr qint64 defaultSizeLimit = 64 * 1024 * 1024;
    static constexpr int defaultTimeoutMilliseconds = 30 * 1000;
    // The error domain of refused and failed downloads.
    static constexpr char downloadErrorDomain[] = "NSURLErrorDomain";

    using LoadCompletion = std::function<void(const OptionalError &error)>;
    using ScaledCompletion = std::function<void(const QImage &scaled, const OptionalError &error)>;
    using FullSizeCompletion =
        std::function<void(const QImage &image, const std::optional<QUrl> &file, const OptionalError &error)>;

    // The one manager of the app, made on first use on the GUI thread;
    // replacing it lets the previous one finish when its last user is done.
    static std::shared_ptr<ImageManager> shared();
    static void setShared(std::shared_ptr<ImageManager> manager);

    explicit ImageManager(QObject *parent = nullptr);
    // Waits for the loads under way; their handlers are not called.
    ~ImageManager() override;

    // The image URL a path of an image reference names, given the document's
    // folder (or none): a web address as it is; otherwise a local image
    // file, which must lie (after resolving links) inside the folder or
    // inside a file or folder the user granted. None when nothing fits.
    static std::optional<QUrl> imageURLFor(const QString &path, const std::optional<QUrl> &baseURL);
    // Whether the app may read the local file for a document in the folder
    // (or none): after resolving links, it lies inside that folder or inside
    // a file or folder the user granted.
    static bool isAllowedLocation(const QUrl &fileURL, const std::optional<QUrl> &baseURL);
    // The pixel size of the local image file, turned a quarter when its
    // orientation says so; (0, 0) when it cannot be read.
    static QSize sizeForImageAt(const std::optional<QUrl> &url);
    // The size an image of the size is shown at within the maximum: scaled
    // down to fit, never enlarged, rounded up to whole points.
    static QSizeF fittedSize(const QSizeF &size, const QSizeF &maximum);

    // Loads the image, fits it to the maximum size (in points) and keeps
    // the result in the "Preview" cache; the handler learns whether it
    // worked.
    void loadImage(const QUrl &url, const QSizeF &maximumSize, LoadCompletion completion);
    // The same, and the handler also gets the fitted image, so that a view
    // that draws it reads no file on its own thread; a null image with the
    // error when it failed.
    void loadScaledImage(const QUrl &url, const QSizeF &maximumSize, ScaledCompletion completion);
    // Loads the full image; the handler gets it with the local file that
    // holds it (the file itself, or a private copy of a download).
    void loadImage(const QUrl &url, FullSizeCompletion completion);

    // The cache file of the image URL in the folder of the temporary folder.
    QUrl cacheURL(const QUrl &imageURL, const QString &folderName) const;
    // Writes the image as PNG to its cache file, whole or not at all.
    OptionalError cacheImage(const QImage &image, const QUrl &imageURL, const QString &folderName) const;
    // Removes the cache folder with everything inside.
    void clearCacheFolder(const QString &folderName) const;

    // The app's private temporary folder (readable by the user alone),
    // removed with the manager; empty when it could not be made.
    QString temporaryDirectory() const;
    QThreadPool *loaderQueue() { return &loaderQueue_; }

    // Limits of loads started from now on.
    void setSizeLimit(qint64 bytes) { sizeLimit_ = bytes; }
    qint64 sizeLimit() const { return sizeLimit_; }
    void setTimeout(int milliseconds) { timeoutMilliseconds_ = milliseconds; }

private:
    using Bytes = std::variant<QByteArray, Error>;
    // Reads a local file or downloads a web address, then calls the work
    // with the bytes on the loader queue.
    void fetch(const QUrl &url, std::function<void(Bytes)> work);
    // Calls the function on the manager's thread while the manager lives.
    void deliver(std::function<void()> function);
    // The private file that keeps a downloaded image, named after the
    // address's extension.
    std::variant<QUrl, Error> keepDownload(const QUrl &url, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> temporaryDirectory_;
    QMutex keptMutex_;
    QHash<QString, QString> keptByExtension_;
    QThread *networkThread_;
    RemoteImageDownloader *downloader_;
    qint64 sizeLimit_ = defaultSizeLimit;
    int timeoutMilliseconds_ = defaultTimeoutMilliseconds;
    // Last, so that it is destroyed first: its work uses the members above.
    QThreadPool loaderQueue_;
};
