/*
 * Checks the preview's file serving, navigation decisions, page writing, clean-up and option types
 * by calling their functions directly, without loading a page in a web view. Qt Test runs init()
 * before each test function, and before each row of a table, so every case starts from a newly
 * built pair of folders: one holding the document, one outside it. A function ending in _data
 * fills a table, and the function of the same name without that ending fetches one row, makes the
 * call and compares the outcome. cleanup() then takes the folders down again, so cases don't
 * depend on each other's files.
 */
#include "TestSupport.h"

#include "access/BookmarkManager.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewFiles.h"
#include "preview/PreviewPage.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewSchemeHandler.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewOptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <sys/stat.h>
#include <sys/types.h>
#include <utime.h>

// What the preview serves and where it goes: the image, font and library
// schemes, the navigation gate, the page file and its clean-up, and the
// preview's option types.
class PreviewSafetyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void imagePaths_data();
    void imagePaths();
    void imageAnswerCarriesTheFile();
    void fontsAndLibraries_data();
    void fontsAndLibraries();
    void fontTypes();
    void navigation_data();
    void navigation();
    void pageFileFallsBackToThePrivateFolder();
    void previewFileNames_data();
    void previewFileNames();
    void outdatedPreviewFilesRemoved();
    void optionTypes();

private:
    // Both path helpers dereference folders that exist from init() to cleanup(), so a _data
    // function, which runs before init(), can't use them.
    QString inDocuments(const QString &name) const { return QDir(documents_->path()).filePath(name); }
    QString inElsewhere(const QString &name) const { return QDir(elsewhere_->path()).filePath(name); }

    std::unique_ptr<TemporaryPreferenceStore> store_;
    std::unique_ptr<TemporaryDataFolder> data_;
    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<QTemporaryDir> elsewhere_;
};

namespace {

void writeImage(const QString &path)
{
    // Creates the parent folders too, which is how "sub", "granted" and the twin folder come into
    // being.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // A failed QVERIFY returns from this helper, not from its caller: the test is marked as failed
    // but goes on running.
    QVERIFY(image.save(path, "PNG"));
}

void setModified(const QString &path, qint64 secondsAgo)
{
    // Counts back from now, so a larger secondsAgo makes an older file. The same moment is set as
    // access and modification time.
    const time_t when = time(nullptr) - secondsAgo;
    const utimbuf times{when, when};
    QCOMPARE(utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

// The order matters in places: "sub" is made by writing the nested image, and link targets are
// written before the links to them. Each refused kind of file really exists here, so that a
// refusal can't be put down to a missing file.
void PreviewSafetyTest::init()
{
    store_ = std::make_unique<TemporaryPreferenceStore>();
    data_ = std::make_unique<TemporaryDataFolder>();
    documents_ = std::make_unique<QTemporaryDir>();
    elsewhere_ = std::make_unique<QTemporaryDir>();

    writeImage(inDocuments(QStringLiteral("inside.png")));
    writeImage(inDocuments(QStringLiteral("sub/nested.png")));
    writeFileContents(inDocuments(QStringLiteral("notes.txt")), "not an image");
    writeFileContents(inDocuments(QStringLiteral("fake.png.txt")), "not an image");
    writeImage(inElsewhere(QStringLiteral("outside.png")));
    writeImage(inElsewhere(QStringLiteral("granted/far.png")));
    // The first link lies in the documents folder but leads out of it, the second stays inside.
    // Together they show whether a link is judged by its target or by its own place.
    QFile::link(inElsewhere(QStringLiteral("outside.png")), inDocuments(QStringLiteral("link-out.png")));
    QFile::link(inDocuments(QStringLiteral("inside.png")), inDocuments(QStringLiteral("link-in.png")));
    // Opening a pipe for reading normally blocks until something opens it for writing, so code
    // that opened this one to look at it could hang the test.
    mkfifo(QFile::encodeName(inDocuments(QStringLiteral("pipe.png"))).constData(), 0600);
    // A sparse file past the size cap.
    QFile big(inDocuments(QStringLiteral("big.png")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte past the limit is the smallest size that has to be refused. Resizing sets the
    // length without writing that much data.
    QVERIFY(big.resize(PreviewSchemeHandler::imageSizeLimit + 1));
    big.close();
    // A folder whose name begins like the documents folder's.
    writeImage(documents_->path() + QStringLiteral("-twin/twin.png"));
    // The check passes when add() gives back a value that counts as false. The grant covers the
    // "granted" folder, not the one above it, so outside.png stays without access.
    QVERIFY(!BookmarkManager::shared()->add(
        QUrl::fromLocalFile(inElsewhere(QStringLiteral("granted")) + QLatin1Char('/'))));
}

// The twin lies beside the documents folder, not in it, so deleting that folder would leave it
// behind. It has to go first, while documents_ can still give its path. The rest is released in
// the reverse order of init().
void PreviewSafetyTest::cleanup()
{
    QDir(documents_->path() + QStringLiteral("-twin")).removeRecursively();
    elsewhere_.reset();
    documents_.reset();
    data_.reset();
    store_.reset();
}

// The rows use placeholders because the table is filled before init() has made the folders, and
// their names differ from run to run. imagePaths() puts the real paths in.
void PreviewSafetyTest::imagePaths_data()
{
    QTest::addColumn<QString>("requested"); // %D: documents folder, %E: elsewhere
    QTest::addColumn<bool>("served");

    QTest::newRow("next to the document") << "inside.png" << true;
    QTest::newRow("in a subfolder") << "sub/nested.png" << true;
    QTest::newRow("up and back in") << "sub/../inside.png" << true;
    QTest::newRow("absolute inside") << "%D/inside.png" << true;
    QTest::newRow("file URL inside") << "file://%D/inside.png" << true;
    QTest::newRow("symbolic link inside") << "link-in.png" << true;
    QTest::newRow("granted folder") << "%E/granted/far.png" << true;
    // %EN is the bare name of the other folder. Both temporary folders are made in the same place,
    // so with documents at /tmp/a and the other at /tmp/b this becomes ../b/outside.png, a file
    // that exists.
    QTest::newRow("up and out") << "../" + QStringLiteral("%EN") + "/outside.png" << false;
    QTest::newRow("absolute outside") << "%E/outside.png" << false;
    QTest::newRow("file URL outside") << "file://%E/outside.png" << false;
    QTest::newRow("symbolic link out") << "link-out.png" << false;
    // With documents at /tmp/a this asks for /tmp/a-twin/twin.png. A plain comparison of the
    // beginnings of the two paths would take it for a file inside.
    QTest::newRow("twin folder") << "%D-twin/twin.png" << false;
    QTest::newRow("not an image") << "notes.txt" << false;
    // The name contains .png, but its last suffix is txt.
    QTest::newRow("image name, text type") << "fake.png.txt" << false;
    QTest::newRow("pipe") << "pipe.png" << false;
    QTest::newRow("over the size cap") << "big.png" << false;
    QTest::newRow("missing") << "missing.png" << false;
    QTest::newRow("a folder") << "sub" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("system file") << "/etc/passwd" << false;
    QTest::newRow("web address") << "https://example.invalid/a.png" << false;
}

void PreviewSafetyTest::imagePaths()
{
    QFETCH(QString, requested);
    QFETCH(bool, served);
    // %EN must be replaced before %E. The other way round, %E would match its first two characters
    // and leave the full path followed by a stray N.
    requested.replace(QLatin1String("%EN"), QFileInfo(elsewhere_->path()).fileName());
    requested.replace(QLatin1String("%D"), documents_->path());
    requested.replace(QLatin1String("%E"), elsewhere_->path());
    const std::optional<QString> path = PreviewSchemeHandler::permittedImagePath(requested, documents_->path());
    // The optional holds the path to serve and is empty for a refusal, so turning it into a bool
    // gives the value to compare with the row.
    QCOMPARE(bool(path), served);
    // Without a document folder only granted absolute paths are served.
    if (!QDir::isAbsolutePath(requested) && !requested.startsWith(QLatin1String("file:")))
        QVERIFY(!PreviewSchemeHandler::permittedImagePath(requested, std::nullopt));
}

void PreviewSafetyTest::imageAnswerCarriesTheFile()
{
    // The URL's path is /sub/nested.png, yet the file is looked for below the document's folder:
    // the slash after the empty host doesn't make the path absolute.
    const PreviewSchemeHandler::Answer answer =
        PreviewSchemeHandler::imageAnswer(QUrl(QStringLiteral("diduduv-img:///sub/nested.png")), documents_->path());
    QVERIFY(answer.found);
    // The bytes must equal those on disk, so the image is passed on as it is and not encoded
    // again.
    QCOMPARE(answer.data, fileContents(inDocuments(QStringLiteral("sub/nested.png"))));
    QCOMPARE(answer.mimeType, QByteArray("image/png"));
    // An absolute path comes after the three slashes.
    QVERIFY(PreviewSchemeHandler::imageAnswer(
                QUrl::fromUserInput(QStringLiteral("diduduv-img:///") + inDocuments(QStringLiteral("inside.png"))),
                documents_->path())
                .found);
    QVERIFY(!PreviewSchemeHandler::imageAnswer(QUrl(QStringLiteral("diduduv-img:///missing.png")), documents_->path())
                 .found);
}

// Refused rows expect an empty type, because an answer that found nothing must carry neither a
// type nor data.
void PreviewSafetyTest::fontsAndLibraries_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("served");
    QTest::addColumn<QByteArray>("type");

    QTest::newRow("formula font") << "diduduv-font:///mathjax/MathJax_Main-Regular.woff" << true
                                  << QByteArray("font/woff");
    QTest::newRow("missing font") << "diduduv-font:///mathjax/Nothing.woff2" << false << QByteArray();
    QTest::newRow("font scheme leaving its folder") << "diduduv-font:///../page-template.html" << false << QByteArray();
    // %2E is an encoded dot, so this asks for ../common.css, the same step out of the folder as in
    // the row above.
    QTest::newRow("font scheme, encoded dots") << "diduduv-font:///%2E%2E/common.css" << false << QByteArray();
    QTest::newRow("library") << "diduduv-lib:///mermaid/mermaid.min.js" << true << QByteArray("text/javascript");
    QTest::newRow("library style") << "diduduv-lib:///highlight/styles/github.min.css" << true
                                   << QByteArray("text/css");
    QTest::newRow("library leaving its folder") << "diduduv-lib:///../load-mathjax.js" << false << QByteArray();
    // Names a folder rather than a file in it, which must count as not found.
    QTest::newRow("library folder") << "diduduv-lib:///mathjax" << false << QByteArray();
}

void PreviewSafetyTest::fontsAndLibraries()
{
    QFETCH(QString, url);
    QFETCH(bool, served);
    QFETCH(QByteArray, type);
    const QUrl request(url);
    // The scheme picks the function. A row with any other scheme than the font one would go to
    // libraryAnswer().
    const PreviewSchemeHandler::Answer answer = request.scheme() == QLatin1String("diduduv-font")
        ? PreviewSchemeHandler::fontAnswer(request)
        : PreviewSchemeHandler::libraryAnswer(request);
    QCOMPARE(answer.found, served);
    QCOMPARE(answer.mimeType, type);
    // Data must be there exactly when the row is served, so an empty file reported as found would
    // fail too.
    QCOMPARE(answer.data.isEmpty(), !served);
}

void PreviewSafetyTest::fontTypes()
{
    QCOMPARE(PreviewSchemeHandler::fontMimeType(QStringLiteral("woff")), QByteArray("font/woff"));
    QCOMPARE(PreviewSchemeHandler::fontMimeType(QStringLiteral("woff2")), QByteArray("font/woff2"));
    QCOMPARE(PreviewSchemeHandler::fontMimeType(QStringLiteral("otf")), QByteArray("font/otf"));
    QCOMPARE(PreviewSchemeHandler::fontMimeType(QStringLiteral("eot")), QByteArray("font/eot"));
    // Upper-case TTF and upper-case WOFF both give font/ttf, while lower-case woff has its own
    // type. The lookup is therefore case-sensitive, and callers must pass a lower-case suffix to
    // get the WOFF type.
    QCOMPARE(PreviewSchemeHandler::fontMimeType(QStringLiteral("TTF")), QByteArray("font/ttf"));
    QCOMPARE(PreviewSchemeHandler::fontMimeType(QStringLiteral("WOFF")), QByteArray("font/ttf"));
}

// Navigation types and decisions are stored as ints, and navigation() casts the type back before
// the call.
void PreviewSafetyTest::navigation_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<int>("decision");

    using D = PreviewPage::Decision;
    const int link = QWebEnginePage::NavigationTypeLinkClicked;
    // Must stay equal to the page address that navigation() passes as the current page, or the
    // rows for the page itself and the footnote would test another page.
    const QString page = QStringLiteral("diduduv-page:///.preview-1.html");
    QTest::newRow("the page itself") << page << int(QWebEnginePage::NavigationTypeTyped) << true << int(D::load);
    // Differs from the page's address by its fragment alone, so the view stays where it is instead
    // of loading again.
    QTest::newRow("a footnote") << page + "#fn:1" << link << true << int(D::stay);
    QTest::newRow("web link") << "https://example.invalid/" << link << true << int(D::openOutside);
    QTest::newRow("plain web link") << "http://example.invalid/" << link << true << int(D::openOutside);
    QTest::newRow("mail") << "mailto:a@example.invalid" << link << true << int(D::openOutside);
    QTest::newRow("local file") << "file:///etc/passwd" << link << true << int(D::refuse);
    QTest::newRow("local file with a fragment") << "file:///home/a/other.md#part" << link << true << int(D::refuse);
    // A fragment is not enough to stay: the address before the # is that of another page, so the
    // click is refused.
    QTest::newRow("other page, same scheme") << "diduduv-page:///other.html#x" << link << true << int(D::refuse);
    QTest::newRow("script URL") << "javascript:alert(1)" << link << true << int(D::refuse);
    QTest::newRow("app settings") << "app-settings:" << link << true << int(D::refuse);
    // From here on the rows vary how the navigation came about. A web address that opens outside
    // after a click is refused when it comes from a redirect or a form.
    QTest::newRow("a refresh elsewhere") << "file:///etc/passwd" << int(QWebEnginePage::NavigationTypeOther) << true
                                         << int(D::refuse);
    QTest::newRow("a redirect") << "https://example.invalid/" << int(QWebEnginePage::NavigationTypeRedirect) << true
                                << int(D::refuse);
    QTest::newRow("a form") << "https://example.invalid/" << int(QWebEnginePage::NavigationTypeFormSubmitted) << true
                            << int(D::refuse);
    // The same address as in the first row, which is loaded there. The navigation type alone turns
    // the decision into a refusal.
    QTest::newRow("history") << page << int(QWebEnginePage::NavigationTypeBackForward) << true << int(D::refuse);
    // The same click as in the web link row, but outside the main frame.
    QTest::newRow("a frame") << "https://example.invalid/" << link << false << int(D::refuse);
}

void PreviewSafetyTest::navigation()
{
    QFETCH(QString, url);
    QFETCH(int, type);
    QFETCH(bool, mainFrame);
    QFETCH(int, decision);
    QCOMPARE(int(PreviewPage::decide(QUrl(url), QWebEnginePage::NavigationType(type), mainFrame,
                                     QUrl(QStringLiteral("diduduv-page:///.preview-1.html")))),
             decision);
}

// The three cases share one request and change only its pageFolder: a writable folder, none, and
// one that refuses writes.
void PreviewSafetyTest::pageFileFallsBackToThePrivateFolder()
{
    QTemporaryDir fallback;
    PreviewRenderer::Request request;
    request.kind = PreviewRenderer::Kind::page;
    request.fileName = QStringLiteral(".preview-page.html");
    request.fallbackFolder = fallback.path();

    request.pageFolder = documents_->path();
    // The é takes two bytes in UTF-8, so comparing the file's bytes below also checks the
    // encoding.
    PreviewRenderer::Result result = PreviewRenderer::writePage(request, std::nullopt, QStringLiteral("<p>é</p>"));
    QVERIFY(!result.error);
    QCOMPARE(result.pageURL, QUrl::fromLocalFile(inDocuments(request.fileName)));
    QCOMPARE(fileContents(inDocuments(request.fileName)), QStringLiteral("<p>é</p>").toUtf8());

    // No folder at all: the private folder instead.
    request.pageFolder.reset();
    result = PreviewRenderer::writePage(request, std::nullopt, QStringLiteral("page"));
    QVERIFY(!result.error);
    QCOMPARE(result.pageFolder, fallback.path());

    // A folder the app may not write: the private folder, and no error.
    const QString locked = inDocuments(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const UnwritableFolder unwritable(locked);
    // If the folder can still be written to, the page would land there and the last comparison
    // would fail for no fault of writePage(). The two cases above have been checked by then.
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    request.pageFolder = locked;
    result = PreviewRenderer::writePage(request, std::nullopt, QStringLiteral("page"));
    QVERIFY(!result.error);
    QCOMPARE(result.pageURL, QUrl::fromLocalFile(QDir(fallback.path()).filePath(request.fileName)));
}

// A name counts when it is .preview-, a UUID without braces and .html, in upper or lower case. The
// rows that fail each break one part of that, so that a user's own hidden pages are not taken for
// the preview's.
void PreviewSafetyTest::previewFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("ours") << ".preview-0F525067-F144-4776-AC03-59F2D4106EB9.html" << true;
    QTest::newRow("lower case") << ".preview-0f525067-f144-4776-ac03-59f2d4106eb9.html" << true;
    QTest::newRow("another hidden page") << ".preview-notes.html" << false;
    QTest::newRow("hidden page") << ".index.html" << false;
    // QUuid's toString() adds braces unless told otherwise, so this is the form a careless file
    // name would have.
    QTest::newRow("braces") << ".preview-{0F525067-F144-4776-AC03-59F2D4106EB9}.html" << false;
    QTest::newRow("visible") << "preview-0F525067-F144-4776-AC03-59F2D4106EB9.html" << false;
}

void PreviewSafetyTest::previewFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(PreviewFiles::isPreviewFileName(name), ours);
}

void PreviewSafetyTest::outdatedPreviewFilesRemoved()
{
    const QString old = inDocuments(QStringLiteral(".preview-0F525067-F144-4776-AC03-59F2D4106EB9.html"));
    const QString recent = inDocuments(QStringLiteral(".preview-1F525067-F144-4776-AC03-59F2D4106EB9.html"));
    const QString visible = inDocuments(QStringLiteral("page.html"));
    const QString usersHidden = inDocuments(QStringLiteral(".notes.html"));
    // Old enough and named like a preview file, but one folder down: the clean-up must not go into
    // subfolders.
    const QString below = inDocuments(QStringLiteral("sub/.preview-2F525067-F144-4776-AC03-59F2D4106EB9.html"));
    for (const QString &path : {old, recent, visible, usersHidden, below}) {
        writeFileContents(path, "<html></html>");
        // The time is set after the writing, which would otherwise renew it. At 86400 seconds a
        // day, the recent file is two days old and the others four, so the age limit has to lie
        // between the two.
        setModified(path, path == recent ? 2 * 86400 : 4 * 86400);
    }
    PreviewFiles::removeOutdatedPreviewFiles(QUrl::fromLocalFile(documents_->path()));
    // Waits for the work in the global thread pool, where the removal runs. Without this the old
    // file might still exist when it is looked for.
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(!QFile::exists(old));
    for (const QString &path : {recent, visible, usersHidden, below})
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

// fromRawValue() gives an empty optional for a number out of range, so the tests dereference it
// only for numbers that are in range.
void PreviewSafetyTest::optionTypes()
{
    // Six themes make 0 to 5 the valid numbers, so 6 and -1 are the nearest values on either side.
    QVERIFY(!PreviewTheme::fromRawValue(6));
    QVERIFY(!PreviewTheme::fromRawValue(-1));
    QCOMPARE(PreviewTheme::fromRawValue(0)->title(), QStringLiteral("Default"));
    QCOMPARE(PreviewTheme::fromRawValue(4)->title(), QStringLiteral("Night"));
    QCOMPARE(PreviewTheme::allCases().size(), 6);

    QCOMPARE(PreviewTextAlignment::fromRawValue(1)->cssValue(), QStringLiteral("start"));
    QCOMPARE(PreviewTextAlignment::fromRawValue(3)->iconName(), QStringLiteral("text.justifyright"));
    QVERIFY(!PreviewTextAlignment::fromRawValue(4));
    // 4 was just shown to be no alignment. Stored as the preference, it makes current() fall back
    // to justify instead of failing.
    UserDefaults::standard().setInteger(QLatin1String(kPreviewTextAlignmentPrefKey), 4);
    QCOMPARE(PreviewTextAlignment::current().cssValue(), QStringLiteral("justify"));

    QCOMPARE(HeadingAlignment::allCases().size(), 3);
    QCOMPARE(HeadingAlignment::fromRawValue(1)->title(), QStringLiteral("Center"));
    QVERIFY(!HeadingAlignment::fromRawValue(3));
    UserDefaults::standard().setInteger(QLatin1String(kPreviewHeaderAlignmentPrefKey), 2);
    QCOMPARE(HeadingAlignment::current().cssValue(), QStringLiteral("right"));
}

QTEST_MAIN(PreviewSafetyTest)
#include "PreviewSafetyTest.moc"
