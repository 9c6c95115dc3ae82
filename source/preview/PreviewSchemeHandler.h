#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <optional>

class QWebEngineProfile;

// Serves the preview page what it may load from this machine, through three
// schemes of the app:
//  - "diduduv-img": the document's images, as regular image files inside the
//    document's folder or a folder the user granted;
//  - "diduduv-font": the font files among the app's resources;
//  - "diduduv-lib": the page's script libraries among the app's resources;
//  - "diduduv-page": the preview's page file itself. Shown from this scheme
//    rather than as a local file, the page can reach no local file at all.
// Files are read off the GUI thread; every request is answered, with the
// file or with a failure.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static constexpr char imageScheme[] = "diduduv-img";
    static constexpr char fontScheme[] = "diduduv-font";
    static constexpr char libraryScheme[] = "diduduv-lib";
    static constexpr char pageScheme[] = "diduduv-page";
    // Larger image files are refused.
    static constexpr qint64 imageSizeLimit = 64 * 1024 * 1024;

    // Makes the schemes known to the web engine. Must run before the
    // application object is created.
    static void registerSchemes();

    explicit PreviewSchemeHandler(QObject *parent = nullptr);

    // Installs the handler for its schemes on the profile.
    void installOn(QWebEngineProfile *profile);

    // The folder of the document the page shows, asked on every image
    // request (on the GUI thread); none when there is no document.
    using FolderProvider = std::function<std::optional<QString>()>;
    void setDocumentFolderProvider(FolderProvider provider) { folderProvider_ = std::move(provider); }
    // The page file the preview shows; none before the first page.
    using PageProvider = std::function<std::optional<QString>()>;
    void setPageFileProvider(PageProvider provider) { pageProvider_ = std::move(provider); }
    // A page held in memory, served under pageURL(name) in place of a file:
    // the off-screen page that is printed needs no file of its own.
    void setPageData(const QString &name, const QByteArray &html);
    // The URL under which the page file is shown.
    static QUrl pageURL(const QString &pageFile);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // What an answer is made of; the parts below are what tests drive.
    struct Answer {
        QByteArray mimeType;
        QByteArray data;
        bool found = false;
    };
    static Answer imageAnswer(const QUrl &url, const std::optional<QString> &documentFolder);
    static Answer fontAnswer(const QUrl &url);
    static Answer libraryAnswer(const QUrl &url);
    static Answer pageAnswer(const QUrl &url, const std::optional<QString> &pageFile);
    static Answer pageDataAnswer(const QUrl &url, const QString &name, const QByteArray &html);

    // The real path of the image the request names when the app may serve
    // it: a regular file inside the document's folder or inside a granted
    // folder (real paths compared by whole components), of at most
    // imageSizeLimit bytes, with an image content type.
    static std::optional<QString> permittedImagePath(const QString &requested,
                                                     const std::optional<QString> &documentFolder);
    // Whether the real path is the real folder or lies inside it.
    static bool isWithin(const QString &realPath, const QString &realFolder);
    // "font/woff", "font/woff2", "font/otf", "font/eot", else "font/ttf",
    // by the exact extension.
    static QByteArray fontMimeType(const QString &extension);

private:
    FolderProvider folderProvider_;
    PageProvider pageProvider_;
    QString pageDataName_;
    QByteArray pageData_;
};
