/*
 * Runs ImageManager against real files in a temporary folder and against a small HTTP server on
 * the local machine. It covers fitting sizes, EXIF orientation, cache file names, turning the
 * addresses in a document into URLs, and loads that succeed or must be refused. The manager
 * reports through callbacks, which scaledLoad and fullLoad turn into plain return values by
 * running the event loop until the callback comes. The server answers from that same loop, so a
 * test must wait through these helpers and not block the thread. A scaled load leaves its result
 * in the cache, where the tests find it through cacheURL; a full load hands over the image and a
 * file.
 */
#include "textview/ImageManager.h"
#include "access/BookmarkManager.h"
#include "util/Strings.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Encodes in memory, so the same bytes can be written to a file, served over HTTP or taken apart,
// as jpegWithOrientation does. The format is a name that QImage::save knows, such as "PNG".
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The format has no alpha channel, so JPEG and PNG can both hold the picture. A new QImage has
// undefined pixels until it is filled.
QImage filled(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A JPEG whose EXIF data gives the orientation (1 to 8).
QByteArray jpegWithOrientation(const QSize &size, int orientation)
{
    QByteArray tiff = QByteArray::fromHex("4d4d002a00000008" // big-endian header, first directory at 8
                                          "0001"             // one entry
                                          "011200030000000100");
    // One byte is enough, as the orientation runs from 1 to 8.
    tiff += char(orientation);
    tiff += QByteArray::fromHex("000000000000");
    // The zero bytes are added separately, since a string literal read as a C string would end at
    // the first of them.
    const QByteArray payload = QByteArray("Exif", 4) + QByteArray(2, '\0') + tiff;
    QByteArray segment = QByteArray::fromHex("ffe1");
    // A JPEG segment's length counts its own two bytes but not the marker before them, and is
    // stored with the high byte first. Here the payload is 6 + 26 = 32 bytes, so the length is 34,
    // written as the bytes 0 and 34.
    const int length = int(payload.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    QByteArray jpeg = encoded(filled(size), "JPEG");
    // A JPEG opens with a two-byte start marker. Inserting at 2 puts the EXIF segment right behind
    // it, ahead of the other segments.
    return jpeg.insert(2, segment);
}

// A small web server for the download tests: each path answers with a
// prepared response, or never answers.
class ImageServer : public QTcpServer {
public:
    // The head carries no blank line because the server appends its own Connection header before
    // ending the head.
    struct Response {
        QByteArray head; // status line and headers, without the blank line
        QByteArray body;
        // When false, the connection stays open without a reply, which is how a timeout is
        // provoked.
        bool answers = true;
    };

    ImageServer()
    {
        // No port is given, so the system picks a free one, and url() asks for it. Test runs side
        // by side do not collide.
        QVERIFY(listen(QHostAddress::LocalHost));
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Each connection collects its own request, which may arrive in pieces. The buffer
                // is shared with the handler and lives as long as that does.
                auto request = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    // The blank line ends the request's head. Until it has come, the handler waits
                    // for more data.
                    if (!request->contains("\r\n\r\n"))
                        return;
                    // A request line has the form "GET /plain HTTP/1.1", so splitting at spaces
                    // gives the path as part 1.
                    const QByteArray path = request->split(' ').value(1);
                    requested << path;
                    const Response response = responses.value(path, Response{"HTTP/1.1 404 Not Found", "", true});
                    if (!response.answers)
                        return;
                    // Closing the connection marks the end of the body, which a client needs when
                    // no length was declared. disconnectFromHost first sends what is still waiting
                    // to be written.
                    socket->write(response.head + "\r\nConnection: close\r\n\r\n" + response.body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // The path needs its leading slash. It is inserted last on purpose: "/odd.p%3Bhp" contains
    // "%3", which a later arg call could take for a placeholder.
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    // With declareLength false the client cannot know the size in advance and finds the end of the
    // body when the connection closes.
    void serve(const QByteArray &path, const QByteArray &type, const QByteArray &body, bool declareLength = true)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + type;
        if (declareLength)
            head += "\r\nContent-Length: " + QByteArray::number(body.size());
        responses.insert(path, Response{head, body, true});
    }

    // Keys are paths as they stand in the request line, with percent escapes kept. They are looked
    // up at the time of the request, so responses can be added while the server is already
    // listening.
    QHash<QByteArray, Response> responses;
    QList<QByteArray> requested;
};

// The result of one load. done stays false when the wait ran out before the callback came; image
// and file are filled by fullLoad only.
struct Outcome {
    bool done = false;
    OptionalError error;
    QImage image;
    std::optional<QUrl> file;
};

// Loads a copy scaled to fit the maximum and waits for it. The outcome is shared with the
// callback, so a callback that comes after the wait gave up still writes to living memory and not
// to a dead local variable.
Outcome scaledLoad(ImageManager &manager, const QUrl &url, const QSizeF &maximum)
{
    auto outcome = std::make_shared<Outcome>();
    manager.loadImage(url, maximum, [outcome](const OptionalError &error) {
        outcome->done = true;
        outcome->error = error;
    });
    if (!QTest::qWaitFor([&] { return outcome->done; }, slowWorkTimeout))
        qWarning("The load did not finish.");
    return *outcome;
}

// Uses the overload without a maximum size, whose callback also delivers the image and the file
// that holds it.
Outcome fullLoad(ImageManager &manager, const QUrl &url)
{
    auto outcome = std::make_shared<Outcome>();
    manager.loadImage(url, [outcome](const QImage &image, const std::optional<QUrl> &file, const OptionalError &error) {
        *outcome = Outcome{true, error, image, file};
    });
    if (!QTest::qWaitFor([&] { return outcome->done; }, slowWorkTimeout))
        qWarning("The load did not finish.");
    return *outcome;
}

} // namespace

class ImageManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fitting_data();
    void fitting();
    void orientationSwapsTheSize_data();
    void orientationSwapsTheSize();
    void cacheNames();
    void resolvingPaths();
    void localLoads();
    void downloads();
    void refusedDownloads_data();
    void refusedDownloads();
    void sharedInstance();

private:
    // Members are destroyed in reverse order, so the manager goes before the folders it works
    // with, the same order cleanup uses.
    std::unique_ptr<TemporaryDataFolder> data_;
    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<ImageManager> manager_;
};

// Runs before each data row too. As each row gets a new manager, refusedDownloads can leave its
// size limit and timeout changed.
void ImageManagerTest::init()
{
    data_ = std::make_unique<TemporaryDataFolder>();
    documents_ = std::make_unique<QTemporaryDir>();
    manager_ = std::make_unique<ImageManager>();
}

void ImageManagerTest::cleanup()
{
    manager_.reset();
    documents_.reset();
    data_.reset();
}

void ImageManagerTest::fitting_data()
{
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<QSizeF>("maximum");
    QTest::addColumn<QSizeF>("expected");
    // The height decides: 300 / 3000 = 0.1, and 4000 * 0.1 = 400.
    QTest::newRow("too high") << QSizeF(4000, 3000) << QSizeF(700, 300) << QSizeF(400, 300);
    QTest::newRow("too wide") << QSizeF(1000, 100) << QSizeF(700, 300) << QSizeF(700, 70);
    QTest::newRow("wide, height fits") << QSizeF(2000, 1000) << QSizeF(700, 600) << QSizeF(700, 350);
    // The factor is 300 / 5000 = 0.06, which leaves a width of 6.
    QTest::newRow("narrow and very high") << QSizeF(100, 5000) << QSizeF(700, 300) << QSizeF(6, 300);
    // Fitting the height gives 2250 x 300, which is still too wide. Fitting the width then gives
    // 700 x 93.3, and the expected 94 shows that the fraction is rounded up and not to the nearest
    // number.
    QTest::newRow("high, then too wide") << QSizeF(3000, 400) << QSizeF(700, 300) << QSizeF(700, 94);
    // Pictures are only made smaller, never enlarged to fill the space.
    QTest::newRow("small stays") << QSizeF(200, 100) << QSizeF(700, 300) << QSizeF(200, 100);
}

void ImageManagerTest::fitting()
{
    QFETCH(QSizeF, image);
    QFETCH(QSizeF, maximum);
    QFETCH(QSizeF, expected);
    QCOMPARE(ImageManager::fittedSize(image, maximum), expected);
}

void ImageManagerTest::orientationSwapsTheSize_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("expected");
    // In EXIF, orientations 5 to 8 include a quarter turn, so 40 x 30 is seen as 30 x 40. The
    // values 1 to 4 only mirror or turn by half, which keeps the sides.
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation)
            << orientation << (orientation >= 5 ? QSize(30, 40) : QSize(40, 30));
}

void ImageManagerTest::orientationSwapsTheSize()
{
    QFETCH(int, orientation);
    QFETCH(QSize, expected);
    const QString path = documents_->filePath(QStringLiteral("photo.jpg"));
    writeFileContents(path, jpegWithOrientation(QSize(40, 30), orientation));
    QCOMPARE(ImageManager::sizeForImageAt(QUrl::fromLocalFile(path)), expected);

    // The cached copy is drawn the right way up.
    const QUrl url = QUrl::fromLocalFile(path);
    // The maximum is larger than the picture either way round, so no scaling mixes into the sizes
    // compared.
    QVERIFY(!scaledLoad(*manager_, url, QSizeF(700, 300)).error);
    // QImageReader::size gives the stored size without applying an orientation. A match therefore
    // means the pixels themselves were turned before they were cached.
    QCOMPARE(QImageReader(manager_->cacheURL(url, "Preview").toLocalFile()).size(), expected);
}

void ImageManagerTest::cacheNames()
{
    const QUrl remote(QStringLiteral("https://example.com/Images/a.png"));
    const QUrl cache = manager_->cacheURL(remote, QStringLiteral("Preview"));
    // The file name is the SHA-1 of the whole address as 40 hex digits, without an extension. The
    // second argument of cacheURL names the subfolder of the temporary directory.
    QCOMPARE(cache.fileName(), Strings::sha1(QStringLiteral("https://example.com/Images/a.png")));
    QCOMPARE(cache.fileName().size(), 40);
    QCOMPARE(QFileInfo(cache.toLocalFile()).dir().dirName(), "Preview");
    QCOMPARE(QFileInfo(cache.toLocalFile()).dir().absolutePath(),
             QDir(manager_->temporaryDirectory()).filePath("Preview"));
    const QUrl local = QUrl::fromLocalFile(QStringLiteral("/docs/my image.png"));
    // The hash is taken over the encoded form of the URL, with the space as "%20". Hashing the
    // plain path would give another name, and copies already cached would not be found.
    QCOMPARE(manager_->cacheURL(local, "Preview").fileName(), Strings::sha1("file:///docs/my%20image.png"));
    // Letter case of the path makes another file.
    QVERIFY(manager_->cacheURL(QUrl("https://example.com/images/a.png"), "Preview") != cache);

    // The temporary folder is the user's alone.
    QCOMPARE(QFileInfo(manager_->temporaryDirectory()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());

    // cacheImage returns an error or nothing, and must write to exactly the place cacheURL names.
    QVERIFY(!manager_->cacheImage(filled(QSize(4, 4)), remote, "Preview"));
    QVERIFY(QFile::exists(cache.toLocalFile()));
    QVERIFY(manager_->cacheImage(QImage(), remote, "Preview")); // nothing to write
    // The folder itself goes, not only the files in it.
    manager_->clearCacheFolder("Preview");
    QVERIFY(!QDir(QDir(manager_->temporaryDirectory()).filePath("Preview")).exists());
}

void ImageManagerTest::resolvingPaths()
{
    const QString folder = documents_->path();
    const QUrl base = QUrl::fromLocalFile(folder);
    writeFileContents(folder + "/images/a b.png", encoded(filled(QSize(3, 3)), "PNG"));
    writeFileContents(folder + "/notes.txt", "plain text");
    QTemporaryDir outside;
    writeFileContents(outside.filePath("far.png"), encoded(filled(QSize(3, 3)), "PNG"));
    // The link lies inside the document's folder while its target lies outside.
    QVERIFY(QFile::link(outside.filePath("far.png"), folder + "/link.png"));

    // A web address is passed through as it is, even without an image extension.
    QCOMPARE(ImageManager::imageURLFor("https://example.com/x", base), QUrl("https://example.com/x"));
    // Percent escapes in a relative path are decoded, so "a%20b.png" finds the file "a b.png". The
    // next check shows that an absolute path may also hold a plain space.
    QCOMPARE(ImageManager::imageURLFor("images/a%20b.png", base), QUrl::fromLocalFile(folder + "/images/a b.png"));
    QCOMPARE(ImageManager::imageURLFor(folder + "/images/a b.png", base),
             QUrl::fromLocalFile(folder + "/images/a b.png"));
    // A missing file, a file that is no image and a folder all give no URL.
    QCOMPARE(ImageManager::imageURLFor("missing.png", base), std::nullopt);
    QCOMPARE(ImageManager::imageURLFor("notes.txt", base), std::nullopt);
    QCOMPARE(ImageManager::imageURLFor("images", base), std::nullopt);
    // Outside the document's folder, also through a link or "..", only
    // once the user granted the folder.
    QCOMPARE(ImageManager::imageURLFor(outside.filePath("far.png"), base), std::nullopt);
    QCOMPARE(ImageManager::imageURLFor("link.png", base), std::nullopt);
    // The base is a folder "x" beside the outside folder, so the path goes up from "x" and down
    // again to far.png. That picture exists, so the refusal comes from its place and not from a
    // missing file.
    QCOMPARE(ImageManager::imageURLFor("../" + QFileInfo(outside.path()).fileName() + "/far.png",
                                       QUrl::fromLocalFile(QFileInfo(outside.path()).dir().path() + "/x")),
             std::nullopt);
    // The grant has to come after the refusals above, as it makes the same paths acceptable.
    QVERIFY(!BookmarkManager::shared()->add(QUrl::fromLocalFile(outside.path())));
    QCOMPARE(ImageManager::imageURLFor(outside.filePath("far.png"), base),
             QUrl::fromLocalFile(outside.filePath("far.png")));
    // The URL keeps the path of the link and is not replaced by that of its target.
    QCOMPARE(ImageManager::imageURLFor("link.png", base), QUrl::fromLocalFile(folder + "/link.png"));
}

void ImageManagerTest::localLoads()
{
    const QString folder = documents_->path();
    writeFileContents(folder + "/big.png", encoded(filled(QSize(1400, 100)), "PNG"));
    writeFileContents(folder + "/small.png", encoded(filled(QSize(200, 100)), "PNG"));
    // The extension promises an image and the content is none, so the name alone must not be
    // enough for a load.
    writeFileContents(folder + "/fake.png", "not an image at all");
    const QUrl big = QUrl::fromLocalFile(folder + "/big.png");
    const QUrl small = QUrl::fromLocalFile(folder + "/small.png");
    const QUrl fake = QUrl::fromLocalFile(folder + "/fake.png");
    const QUrl missing = QUrl::fromLocalFile(folder + "/missing.png");

    QVERIFY(!scaledLoad(*manager_, big, QSizeF(700, 300)).error);
    // 1400 is twice the allowed 700, so both sides are halved: 100 becomes 50.
    QCOMPARE(QImage(manager_->cacheURL(big, "Preview").toLocalFile()).size(), QSize(700, 50));
    QVERIFY(!scaledLoad(*manager_, small, QSizeF(700, 300)).error);
    QCOMPARE(QImage(manager_->cacheURL(small, "Preview").toLocalFile()).size(), QSize(200, 100));

    // Failures are errors, and leave no cache file.
    Outcome outcome = scaledLoad(*manager_, missing, QSizeF(700, 300));
    QVERIFY(outcome.error);
    // The system's own error comes through with its code, so callers can tell a missing file from
    // a broken one.
    QCOMPARE(outcome.error->domain, ErrorDomain::posix);
    QCOMPARE(outcome.error->code, ENOENT);
    QVERIFY(!QFile::exists(manager_->cacheURL(missing, "Preview").toLocalFile()));
    outcome = scaledLoad(*manager_, fake, QSizeF(700, 300));
    QVERIFY(outcome.error);
    QVERIFY2(outcome.error->localizedDescription.contains("isn’t an image"),
             qPrintable(outcome.error->localizedDescription));
    QVERIFY(!QFile::exists(manager_->cacheURL(fake, "Preview").toLocalFile()));

    // A file over the limit is not read.
    manager_->setSizeLimit(100);
    // A scaled copy of this picture is in the cache from the load above, and the load must fail
    // all the same: the limit applies to the source file on each call.
    QVERIFY(scaledLoad(*manager_, big, QSizeF(700, 300)).error);
    // Put back because the same manager loads big.png in full next.
    manager_->setSizeLimit(ImageManager::defaultSizeLimit);

    outcome = fullLoad(*manager_, big);
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.image.size(), QSize(1400, 100));
    // For a local picture the file handed over is the original, not a copy.
    QCOMPARE(outcome.file, big);
    outcome = fullLoad(*manager_, missing);
    QVERIFY(outcome.image.isNull());
    QCOMPARE(outcome.file, std::nullopt);
    QCOMPARE(outcome.error->domain, ErrorDomain::posix);
    QCOMPARE(outcome.error->code, ENOENT);
    outcome = fullLoad(*manager_, fake);
    QVERIFY(outcome.image.isNull() && outcome.error);
}

void ImageManagerTest::downloads()
{
    ImageServer server;
    const QByteArray png = encoded(filled(QSize(1400, 100)), "PNG");
    server.serve("/images/photo.png", "image/png", png);
    // The type has a parameter behind it and no length is declared; both must be accepted.
    server.serve("/plain", "image/png; charset=binary", png, false);
    // The escape stands for a semicolon, so the extension here is not made of letters and digits
    // alone.
    server.serve("/odd.p%3Bhp", "image/png", png);

    // A scaled copy keyed by the web address.
    const QUrl photo = server.url("/images/photo.png");
    QVERIFY(!scaledLoad(*manager_, photo, QSizeF(700, 300)).error);
    QCOMPARE(QImage(manager_->cacheURL(photo, "Preview").toLocalFile()).size(), QSize(700, 50));

    // The full image is kept in a private file named by the extension.
    Outcome outcome = fullLoad(*manager_, photo);
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.image.size(), QSize(1400, 100));
    QVERIFY(outcome.file);
    const QFileInfo kept(outcome.file->toLocalFile());
    QCOMPARE(kept.dir().absolutePath(), QDir(manager_->temporaryDirectory()).absolutePath());
    QVERIFY2(kept.fileName().startsWith("Image.") && kept.suffix() == "png", qPrintable(kept.fileName()));
    QCOMPARE(kept.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // Without an extension, or with one that is not a few letters and
    // digits, "jpg"; a later download of one extension replaces the file.
    outcome = fullLoad(*manager_, server.url("/plain"));
    QVERIFY(!outcome.error);
    QCOMPARE(QFileInfo(outcome.file->toLocalFile()).suffix(), "jpg");
    // Remembered so that the next "jpg" download can be seen to remove it.
    const QString firstJpg = outcome.file->toLocalFile();
    outcome = fullLoad(*manager_, server.url("/odd.p%3Bhp"));
    QVERIFY(!outcome.error);
    QCOMPARE(QFileInfo(outcome.file->toLocalFile()).suffix(), "jpg");
    // The earlier file is gone although the later one has the same extension, so the two names
    // differ. A URL kept from an earlier full load must not be relied on after the next one.
    QVERIFY(!QFile::exists(firstJpg));
}

void ImageManagerTest::refusedDownloads_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("message");
    // A valid picture, used where the status or the content type alone has to cause the refusal.
    const QByteArray png = encoded(filled(QSize(40, 40)), "PNG");
    // Larger than the limit of 4000 bytes that refusedDownloads sets.
    const QByteArray large(5000, 'x');
    QTest::newRow("a web page") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html") << png << true
                                << "isn’t an image";
    QTest::newRow("no content type") << QByteArray("HTTP/1.1 200 OK") << png << true << "isn’t an image";
    QTest::newRow("declared too large") << QByteArray(
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5000")
                                        << large << true << "larger than";
    // The head says nothing about the size, so the limit can only take effect while the body is
    // arriving.
    QTest::newRow("too large, undeclared")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png") << large << true << "larger than";
    QTest::newRow("an image type that is no image") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png")
                                                    << QByteArray("<html></html>") << true << "isn’t an image";
    // The type and the body are those of a good picture, which leaves the 404 status as the reason
    // to refuse.
    QTest::newRow("not found") << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: image/png") << png << true << "";
    QTest::newRow("no answer") << QByteArray() << QByteArray() << false << "timed out";
}

void ImageManagerTest::refusedDownloads()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(bool, answers);
    QFETCH(QString, message);
    ImageServer server;
    // Filled in directly and not through serve, because the rows need heads that serve would not
    // write.
    server.responses.insert("/image.png", ImageServer::Response{head, body, answers});
    // The limit lies between the small picture and the 5000 bytes of the large body. For servers
    // that answer, the timeout below is half of what the helpers wait, so the manager's own error
    // comes before the wait runs out.
    manager_->setSizeLimit(4000);
    // A short limit only where the server never answers: one that answers
    // may take its time on a busy machine.
    manager_->setTimeout(answers ? slowWorkTimeout / 2 : 300);
    const QUrl url = server.url("/image.png");

    Outcome outcome = scaledLoad(*manager_, url, QSizeF(700, 300));
    QVERIFY(outcome.done);
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->localizedDescription.isEmpty(), false);
    QVERIFY2(outcome.error->localizedDescription.contains(message), qPrintable(outcome.error->localizedDescription));
    // A refused download must leave nothing in the cache, or a later look there would find a
    // broken picture.
    QVERIFY(!QFile::exists(manager_->cacheURL(url, "Preview").toLocalFile()));

    outcome = fullLoad(*manager_, url);
    QVERIFY(outcome.error && outcome.image.isNull() && !outcome.file);
    // The full load must not leave a partly written "Image." file behind either.
    QCOMPARE(QDir(manager_->temporaryDirectory()).entryList({"Image.*"}, QDir::Files), QStringList());
}

void ImageManagerTest::sharedInstance()
{
    // Holding this pointer keeps the first instance alive while it is compared and asked for its
    // queue.
    const std::shared_ptr<ImageManager> first = ImageManager::shared();
    QCOMPARE(ImageManager::shared(), first);
    QCOMPARE(first->loaderQueue()->maxThreadCount(), 3);
    // Setting null drops the shared manager, and the next call to shared makes another. The last
    // line drops that one too, so it does not outlive the test.
    ImageManager::setShared(nullptr);
    QVERIFY(ImageManager::shared() != nullptr);
    ImageManager::setShared(nullptr);
}

QTEST_MAIN(ImageManagerTest)
#include "ImageManagerTest.moc"
