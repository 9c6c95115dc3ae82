/*
 * Follows a launch request from the command line to the app that is already running: arguments
 * become a LaunchRequest, which is encoded, decoded and sent through a local socket to a listening
 * LaunchHandover that emits requestReceived. A second group of tests makes a bookmark for a file,
 * changes the file on disk and resolves the bookmark again. Table-driven tests read their rows by
 * column name, so each QFETCH must match a column of the _data function before it. The tests share
 * no state, and those that touch the disk work in a temporary folder of their own.
 */
#include "TestSupport.h"

#include "platform/Bookmark.h"
#include "platform/LaunchHandover.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A URL that is no local file gives an empty string here, so one that slips into a request shows
// up as an extra entry and fails the comparison.
QStringList paths(const QList<QUrl> &urls)
{
    QStringList list;
    for (const QUrl &url : urls)
        list << url.toLocalFile();
    return list;
}

} // namespace

class LaunchHandoverTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestFromArguments_data();
    void requestFromArguments();
    void decodesOnlyWellFormedRequests_data();
    void decodesOnlyWellFormedRequests();
    void handsRequestsToTheRunningApp();
    void bookmarks_data();
    void bookmarks();
};

void LaunchHandoverTest::requestFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<bool>("newDocument");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << false;
    // Relative paths are resolved against the directory passed by the test, /home/user/dir, and
    // cleaned: "../up/Other.md" goes up to /home/user and becomes "/home/user/up/Other.md".
    QTest::newRow("relative and absolute paths")
        << QStringList{"Notes.md", "../up/Other.md", "/abs/Third.md"}
        << QStringList{"/home/user/dir/Notes.md", "/home/user/up/Other.md", "/abs/Third.md"} << false;
    QTest::newRow("file URL") << QStringList{"file:///abs/With%20Space.md"} << QStringList{"/abs/With Space.md"}
                              << false;
    // None of the four arguments yields a document, yet the last one still sets the flag.
    QTest::newRow("other URLs and options left out")
        << QStringList{"https://example.com/a.md", "snippetservicezadivudide-fill-xc://x", "-platform",
                       "--new-document"}
        << QStringList{} << true;
}

void LaunchHandoverTest::requestFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, documents);
    QFETCH(bool, newDocument);
    // A fixed working directory keeps the expected absolute paths the same wherever the test runs.
    const LaunchRequest request = LaunchRequest::fromArguments(arguments, QStringLiteral("/home/user/dir"));
    QCOMPARE(paths(request.documents), documents);
    QCOMPARE(request.newDocument, newDocument);
    // What travels is what arrives.
    const std::optional<LaunchRequest> decoded = LaunchRequest::decoded(request.encoded());
    // QVERIFY leaves the function on failure, so the optional is never dereferenced empty below.
    QVERIFY(decoded);
    QCOMPARE(decoded->documents, request.documents);
    QCOMPARE(decoded->newDocument, request.newDocument);
}

void LaunchHandoverTest::decodesOnlyWellFormedRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("documents");
    QTest::newRow("documents") << QByteArray(R"({"documents":["/a.md","/b c.md"]})") << true
                               << QStringList{"/a.md", "/b c.md"};
    // Bad entries are dropped one by one without spoiling the request: of these five, only
    // "/ok.md" is left.
    QTest::newRow("relative paths and non-strings dropped")
        << QByteArray(R"({"documents":["a.md",7,null,"/ok.md",""]})") << true << QStringList{"/ok.md"};
    QTest::newRow("path with NUL dropped")
        << QByteArray("{\"documents\":[\"/a\\u0000b.md\"]}") << true << QStringList{};
    QTest::newRow("not JSON") << QByteArray("open /etc/passwd") << false << QStringList{};
    QTest::newRow("array") << QByteArray(R"(["/a.md"])") << false << QStringList{};
    QTest::newRow("empty") << QByteArray() << false << QStringList{};
    // This is well-formed JSON, so only its size can make it invalid: the string alone fills the
    // limit and the text around it adds 18 bytes.
    QTest::newRow("oversized") << QByteArray(R"({"documents":[")") + QByteArray(LaunchHandover::maximumRequestSize, 'a')
            + QByteArray(R"("]})")
                               << false << QStringList{};
}

void LaunchHandoverTest::decodesOnlyWellFormedRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(QStringList, documents);
    const std::optional<LaunchRequest> request = LaunchRequest::decoded(bytes);
    QCOMPARE(request.has_value(), valid);
    if (request)
        QCOMPARE(paths(request->documents), documents);
}

void LaunchHandoverTest::handsRequestsToTheRunningApp()
{
    QTemporaryDir folder;
    // A full path in the temporary folder keeps this socket apart from the one of an app or
    // another test run on the same machine.
    const QString name = folder.filePath(QStringLiteral("app.socket"));
    LaunchHandover second(name);
    LaunchRequest request;
    request.documents << QUrl::fromLocalFile(QStringLiteral("/tmp/Handed.md"));
    // Nobody listens yet.
    QVERIFY(!second.handToRunningInstance(request, 500));

    // A socket left behind by an app that died is taken over.
    {
        QLocalServer dead;
        QVERIFY(dead.listen(name));
    }
    // The server above removes its socket when it is destroyed, so an ordinary file at the same
    // path plays the leftover that listen() has to replace.
    QFile leftover(name);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    LaunchHandover first(name);
    QVERIFY(first.listen());
    QVERIFY(!(QFile::permissions(name) & (QFileDevice::ReadOther | QFileDevice::WriteOther)));
    QSignalSpy received(&first, &LaunchHandover::requestReceived);

    QVERIFY(second.handToRunningInstance(request));
    // Both ends live on this thread, so the request may be read only when the event loop turns,
    // which QTRY_COMPARE does while it waits.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().first().value<LaunchRequest>().documents, request.documents);

    // A request too large is dropped, and the app goes on taking requests.
    QLocalSocket flood;
    // A bare socket bypasses the sending code, so the limit is tested where requests are read.
    // Nothing here disconnects it; the listening side has to hang up.
    flood.connectToServer(name);
    QVERIFY(flood.waitForConnected());
    flood.write(QByteArray(LaunchHandover::maximumRequestSize + 4096, ' '));
    flood.waitForBytesWritten();
    QTRY_COMPARE(flood.state(), QLocalSocket::UnconnectedState);
    QVERIFY(second.handToRunningInstance(request));
    QTRY_COMPARE(received.count(), 2);
}

void LaunchHandoverTest::bookmarks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("resolvedName"); // empty: not resolved
    QTest::addColumn<bool>("stale");
    QTest::newRow("unchanged") << "none"
                               << "Notes.md" << false;
    // The new file has another identity but the old path, and that path still counts as the
    // bookmark's target.
    QTest::newRow("replaced by a save") << "replace"
                                        << "Notes.md" << false;
    // The stored path no longer exists, so the file is found under its new name, and isStale
    // reports that the bookmark no longer matches its location.
    QTest::newRow("renamed in its folder") << "rename"
                                           << "Renamed.md" << true;
    QTest::newRow("deleted") << "delete"
                             << "" << false;
}

void LaunchHandoverTest::bookmarks()
{
    QFETCH(QString, change);
    QFETCH(QString, resolvedName);
    QFETCH(bool, stale);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    // The identity is taken before the change, while the original file is still there.
    const std::optional<QByteArray> data =
        Bookmarks::bookmarkData(QUrl::fromLocalFile(path), FileSystem::identityOf(path));
    QVERIFY(data);
    if (change == "replace") {
        QVERIFY(QFile::remove(path));
        writeFileContents(path, "new\n");
    } else if (change == "rename") {
        QVERIFY(QFile::rename(path, folder.filePath(QStringLiteral("Renamed.md"))));
    } else if (change == "delete") {
        QVERIFY(QFile::remove(path));
    }
    const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(*data);
    QCOMPARE(resolved.has_value(), !resolvedName.isEmpty());
    // The deleted row ends here; its stale column is not compared.
    if (!resolved)
        return;
    QCOMPARE(resolved->url, QUrl::fromLocalFile(folder.filePath(resolvedName)));
    QCOMPARE(resolved->isStale, stale);

    // Malformed data and other URLs resolve to nothing.
    for (const QByteArray &bad : {QByteArray("garbage"), QByteArray(R"({"path":"relative.md"})"), QByteArray("{}")})
        QVERIFY(!Bookmarks::resolve(bad));
    QVERIFY(!Bookmarks::bookmarkData(QUrl(QStringLiteral("https://example.com/a.md"))));
}

QTEST_GUILESS_MAIN(LaunchHandoverTest)
#include "LaunchHandoverTest.moc"
