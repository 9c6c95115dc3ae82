/*
 * Answers the requests of the preview's four URL schemes: images, fonts, libraries and the page
 * itself. requestStarted picks the answer function by scheme, copies what it needs from the
 * handler, runs it in the background and then replies to the job or fails it. The answer functions
 * work only on their arguments, which is what lets them run on another thread. Images take the
 * longest way, because they come from the user's folders and must pass permittedImagePath first.
 * registerSchemes has to run before any Qt WebEngine object is created, and installOn once for
 * each profile.
 */
#include "preview/PreviewSchemeHandler.h"

#include "access/BookmarkManager.h"
#include "platform/BackgroundWork.h"
#include "util/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <filesystem>
#include <system_error>

namespace {

// A resource below the root, named by the URL's path; none when the path
// leaves the root or names nothing.
std::optional<QString> resourceBelow(const QString &root, const QUrl &url)
{
    // Decoding comes before the test for dots, so "%2e%2e" is seen as "..".
    const QString path = url.path(QUrl::FullyDecoded);
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return std::nullopt;
    // The root must end with a slash, as it is simply put in front. Empty parts are gone by now:
    // "/a//b.css" becomes "a/b.css".
    const QString resource = root + parts.join(QLatin1Char('/'));
    if (!QFileInfo(resource).isFile())
        return std::nullopt;
    return resource;
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty one look the same to the caller.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Links are followed. Folders, pipes and devices are turned down, since reading a pipe or device
// may block or never end. The size means something only when the result is true.
bool isRegularFile(const QString &path, qint64 *size)
{
    std::error_code error;
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    const auto status = std::filesystem::status(native, error);
    if (error || status.type() != std::filesystem::file_type::regular)
        return false;
    *size = qint64(std::filesystem::file_size(native, error));
    return !error;
}

// The covering bookmark's real folder when the user granted one.
std::optional<QString> grantedRealFolder(const QString &path)
{
    const std::optional<QUrl> bookmark = BookmarkManager::shared()->bookmarkFor(QUrl::fromLocalFile(path));
    if (!bookmark)
        return std::nullopt;
    // isWithin compares text, so links in the folder's path must be resolved just as they are in
    // the file's. An empty result means the folder no longer exists.
    const QString real = QFileInfo(bookmark->toLocalFile()).canonicalFilePath();
    if (real.isEmpty())
        return std::nullopt;
    return real;
}

} // namespace

void PreviewSchemeHandler::registerSchemes()
{
    for (const char *name : {imageScheme, fontScheme, libraryScheme, pageScheme}) {
        QWebEngineUrlScheme scheme(name);
        // Path syntax has no host part, so the whole address of a resource lies in the URL's path.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Local, so that only local pages (the preview's page file) may load
        // from it; CORS-enabled, so the page may use its fonts.
        scheme.setFlags(QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

PreviewSchemeHandler::PreviewSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

void PreviewSchemeHandler::installOn(QWebEngineProfile *profile)
{
    // The profile does not take ownership, so this handler must live as long as the profile uses
    // it.
    for (const char *name : {imageScheme, fontScheme, libraryScheme, pageScheme})
        profile->installUrlSchemeHandler(name, this);
}

// Both paths must already be canonical; links and ".." are not resolved here.
bool PreviewSchemeHandler::isWithin(const QString &realPath, const QString &realFolder)
{
    // An empty folder would turn into the prefix "/" below and contain every absolute path.
    if (realPath.isEmpty() || realFolder.isEmpty())
        return false;
    if (realPath == realFolder)
        return true;
    // The closing slash keeps /docs/ab/x.png out of /docs/a. The root folder already ends with
    // one, and "//" would match nothing.
    const QString prefix = realFolder.endsWith(QLatin1Char('/')) ? realFolder : realFolder + QLatin1Char('/');
    return realPath.startsWith(prefix);
}

// Turns the requested name into a real path, then asks in turn whether its place is permitted,
// whether it is a regular file within the size limit, and whether it is an image. Any failure
// gives none.
std::optional<QString> PreviewSchemeHandler::permittedImagePath(const QString &requested,
                                                                const std::optional<QString> &documentFolder)
{
    QString path = requested;
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        if (!url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
    }
    if (path.isEmpty())
        return std::nullopt;
    if (QDir::isRelativePath(path)) {
        // Without a document folder a relative name has nothing to start from.
        if (!documentFolder || documentFolder->isEmpty())
            return std::nullopt;
        path = *documentFolder + QLatin1Char('/') + path;
    }
    // With the folder /docs/trip, "../a.png" becomes /docs/a.png. That lies outside the document's
    // folder, so only a bookmark can still permit it.
    const QString cleaned = QDir::cleanPath(path);
    const QString real = QFileInfo(cleaned).canonicalFilePath();
    if (real.isEmpty())
        return std::nullopt;

    // Resolved like the image's path; otherwise a document opened through a linked folder would
    // not match its own images.
    const QString realDocumentFolder = documentFolder ? QFileInfo(*documentFolder).canonicalFilePath() : QString();
    bool permitted = isWithin(real, realDocumentFolder);
    // A bookmark may cover the path as written or the one behind its links, so both are looked up.
    // Whichever finds one, the real file must lie in the bookmark's real folder.
    if (!permitted)
        for (const QString &candidate : {real, cleaned})
            if (const std::optional<QString> granted = grantedRealFolder(candidate);
                granted && isWithin(real, *granted)) {
                permitted = true;
                break;
            }
    if (!permitted)
        return std::nullopt;

    qint64 size = 0;
    if (!isRegularFile(real, &size) || size > imageSizeLimit)
        return std::nullopt;
    static const QMimeDatabase database;
    // Goes by the file name's extension alone; the content is not looked at.
    if (!database.mimeTypeForFile(real, QMimeDatabase::MatchExtension).name().startsWith(QLatin1String("image/")))
        return std::nullopt;
    // The resolved path is returned, so the caller opens the file that was checked and not the
    // link that led to it.
    return real;
}

// A URL path of "/pics/a.png" asks for pics/a.png in the document's folder, while "//data/a.png"
// asks for the absolute /data/a.png.
PreviewSchemeHandler::Answer PreviewSchemeHandler::imageAnswer(const QUrl &url,
                                                               const std::optional<QString> &documentFolder)
{
    // The path after the scheme's three slashes; a leading slash more makes
    // an absolute path.
    const QString requested = url.path(QUrl::FullyDecoded).mid(1);
    const std::optional<QString> path = permittedImagePath(requested, documentFolder);
    if (!path) {
        DIDUDUV_LOG(QStringLiteral("Image at path cannot be loaded: ") + url.path() + QLatin1Char('.'));
        return {};
    }
    // Declared before the file, so the access is held until after the file is closed. It stays
    // empty when no bookmark covers the image.
    std::optional<BookmarkManager::AccessScope> access;
    if (const std::optional<QUrl> bookmark = BookmarkManager::shared()->bookmarkFor(QUrl::fromLocalFile(*path)))
        access.emplace(*bookmark);
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        DIDUDUV_LOG(QStringLiteral("Image at path cannot be loaded: ") + url.path() + QLatin1Char('.'));
        return {};
    }
    // The size was checked before; a file that grew since is cut at the cap
    // and refused.
    QByteArray data = file.read(imageSizeLimit + 1);
    // The extra byte read tells a bigger file from one of exactly the limit, which still passes.
    if (data.size() > imageSizeLimit)
        return {};
    static const QMimeDatabase database;
    DIDUDUV_LOG(QStringLiteral("Image at path is loaded ") + requested + QLatin1Char('.'));
    return {database.mimeTypeForFile(*path, QMimeDatabase::MatchExtension).name().toLatin1(), std::move(data), true};
}

// The comparison is case-sensitive, and whatever is not listed, "ttf" included, gets the last
// type.
QByteArray PreviewSchemeHandler::fontMimeType(const QString &extension)
{
    if (extension == QLatin1String("woff"))
        return "font/woff";
    if (extension == QLatin1String("woff2"))
        return "font/woff2";
    if (extension == QLatin1String("otf"))
        return "font/otf";
    if (extension == QLatin1String("eot"))
        return "font/eot";
    return "font/ttf";
}

PreviewSchemeHandler::Answer PreviewSchemeHandler::fontAnswer(const QUrl &url)
{
    const std::optional<QString> resource = resourceBelow(QStringLiteral(":/preview/fonts/"), url);
    if (!resource)
        return {};
    QByteArray data = readResource(*resource);
    // An empty font is treated as a failed read.
    if (data.isEmpty()) {
        DIDUDUV_LOG(QStringLiteral("Font loading failed: ") + url.fileName());
        return {};
    }
    DIDUDUV_LOG(QStringLiteral("Font loaded ") + url.fileName());
    return {fontMimeType(QFileInfo(url.path()).suffix()), std::move(data), true};
}

PreviewSchemeHandler::Answer PreviewSchemeHandler::libraryAnswer(const QUrl &url)
{
    const std::optional<QString> resource = resourceBelow(QStringLiteral(":/preview/lib/"), url);
    if (!resource)
        return {};
    const QString suffix = QFileInfo(*resource).suffix();
    // Files other than scripts and style sheets go out as plain bytes.
    const QByteArray type = suffix == QLatin1String("js") ? QByteArrayLiteral("text/javascript")
        : suffix == QLatin1String("css")                  ? QByteArrayLiteral("text/css")
                                                          : QByteArrayLiteral("application/octet-stream");
    return {type, readResource(*resource), true};
}

QUrl PreviewSchemeHandler::pageURL(const QString &pageFile)
{
    QUrl url;
    url.setScheme(QLatin1String(pageScheme));
    // Only the file name goes into the URL: /docs/p.html becomes the path /p.html. Files of the
    // same name in two folders therefore share a URL, and the handler's current page decides which
    // one is served.
    url.setPath(QLatin1Char('/') + QFileInfo(pageFile).fileName());
    return url;
}

// Fragment and query are dropped before comparing, so a request for a place in the page still
// finds it. The file is read anew for each request.
PreviewSchemeHandler::Answer PreviewSchemeHandler::pageAnswer(const QUrl &url, const std::optional<QString> &pageFile)
{
    // Only the page the preview shows, by its name.
    if (!pageFile || url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) != pageURL(*pageFile))
        return {};
    QFile file(*pageFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {QByteArrayLiteral("text/html"), file.readAll(), true};
}

// A name that is not empty makes requestStarted serve this text instead of a file; an empty one
// goes back to the file. The fields have no lock, so call this on the thread that runs
// requestStarted.
void PreviewSchemeHandler::setPageData(const QString &name, const QByteArray &html)
{
    pageDataName_ = name;
    pageData_ = html;
}

PreviewSchemeHandler::Answer PreviewSchemeHandler::pageDataAnswer(const QUrl &url, const QString &name,
                                                                  const QByteArray &html)
{
    if (name.isEmpty() || url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) != pageURL(name))
        return {};
    return {QByteArrayLiteral("text/html"), html, true};
}

void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QByteArray scheme = url.scheme().toLatin1();
    std::function<Answer()> work;
    if (scheme == imageScheme) {
        // The provider is asked here and not in the job, so it runs on the handler's thread and
        // the worker gets a plain copy.
        const std::optional<QString> folder = folderProvider_ ? folderProvider_() : std::nullopt;
        work = [url, folder] { return imageAnswer(url, folder); };
    } else if (scheme == fontScheme) {
        work = [url] { return fontAnswer(url); };
    } else if (scheme == libraryScheme) {
        work = [url] { return libraryAnswer(url); };
    } else if (scheme == pageScheme && !pageDataName_.isEmpty()) {
        // Held data goes before the page file. The job keeps its own html, so a later setPageData
        // does not change an answer under way.
        work = [url, name = pageDataName_, html = pageData_] { return pageDataAnswer(url, name, html); };
    } else if (scheme == pageScheme) {
        const std::optional<QString> page = pageProvider_ ? pageProvider_() : std::nullopt;
        work = [url, page] { return pageAnswer(url, page); };
    } else {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    // The engine may delete the job, for instance when the page is left, while the worker still
    // runs; the guard is then null and the answer is dropped.
    QPointer<QWebEngineUrlRequestJob> guard(job);
    runInBackground(std::move(work), [guard](Answer answer) {
        if (!guard)
            return;
        if (!answer.found) {
            guard->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The engine reads the buffer after this function has returned, so it cannot be a local.
        // As a child of the job it is freed with it.
        auto *buffer = new QBuffer(guard);
        // The data must be set before opening, because QBuffer ignores setData while open.
        buffer->setData(answer.data);
        buffer->open(QIODevice::ReadOnly);
        guard->reply(answer.mimeType, buffer);
    });
}
