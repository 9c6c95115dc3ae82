/*
 * Checks the helpers that turn link text into URLs, classify files on disk, compare paths and put
 * time differences into words. The table-driven tests take their rows from the method of the same
 * name ending in _data, which Qt Test runs first, and then run their body once for each row. The
 * file checks work on real files in a temporary folder, while the path and date checks work on
 * plain values. No state is shared between tests, so each can run alone.
 */
#include "util/Dates.h"
#include "util/Urls.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class URLTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void combineURLFor_data();
    void combineURLFor();
    void fileTests();
    void pathsWithin();
    void relativeDates_data();
    void relativeDates();
};

void URLTest::combineURLFor_data()
{
    // An empty expected text stands for "no URL", so these rows cannot ask for a URL that is
    // present but empty.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");     // empty: no base folder
    QTest::addColumn<QString>("expected"); // empty: none

    // Links without a base resolve against the folder the test runs in, so those expected URLs are
    // built at run time.
    const QString cwd = QDir::currentPath();
    // The %20 is decoded before the path is joined to the base, so the file looked for has a real
    // space in its name.
    QTest::newRow("relative, encoded space, subfolder") << "img/my%20cat.png"
                                                        << "/docs/notes"
                                                        << "file:///docs/notes/img/my cat.png";
    QTest::newRow("relative to a base with a slash") << "a.png"
                                                     << "/docs/"
                                                     << "file:///docs/a.png";
    QTest::newRow("absolute path") << "/srv/pics/a.png"
                                   << "/docs"
                                   << "file:///srv/pics/a.png";
    QTest::newRow("file URL with three slashes") << "file:///srv/pics/a.png"
                                                 << "/docs"
                                                 << "file:///srv/pics/a.png";
    // The extra slash is dropped: the path becomes /srv/a.png, not //srv/a.png.
    QTest::newRow("file URL with four slashes") << "file:////srv/a.png"
                                                << ""
                                                << "file:///srv/a.png";
    // With nothing after the prefix there is no URL at all, neither the root folder nor the base.
    QTest::newRow("file prefix alone") << "file:///"
                                       << "/docs"
                                       << "";
    QTest::newRow("bare file:") << "file:"
                                << "/docs"
                                << "";
    // What follows "file:" without a slash counts as a relative path, here joined to the working
    // directory.
    QTest::newRow("file: without slashes") << "file:a.png"
                                           << "" << QUrl::fromLocalFile(cwd + "/a.png").toString();
    // Only a leading "file:" is a prefix. Further in it is part of the path, and its three slashes
    // are kept.
    QTest::newRow("file: later in the path is relative") << "x/file:///a.png"
                                                         << "/docs"
                                                         << "file:///docs/x/file:///a.png";
    QTest::newRow("relative without a base") << "pics/a.png"
                                             << "" << QUrl::fromLocalFile(cwd + "/pics/a.png").toString();
    // An encoded space gives no URL for a web address, though the same encoding in a local path is
    // decoded.
    QTest::newRow("web address") << "https://example.org/a%20b.png"
                                 << "/docs"
                                 << "";
    QTest::newRow("web address that parses") << "https://example.org/cat.png?x=1"
                                             << "/docs"
                                             << "https://example.org/cat.png?x=1";
    // The scheme is matched by case, so capitals make this a file name under the base.
    QTest::newRow("web scheme in capitals is a path") << "HTTP:x.png"
                                                      << "/docs"
                                                      << "file:///docs/HTTP:x.png";
    // A failed decoding leaves an empty path, not a missing result: what comes back is the base
    // folder with a slash at its end.
    QTest::newRow("broken encoding is empty") << "%zz.png"
                                              << "/docs"
                                              << "file:///docs/";
    QTest::newRow("encoding of non-UTF-8 bytes is empty") << "%ff.png"
                                                          << "/docs"
                                                          << "file:///docs/";
}

void URLTest::combineURLFor()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    // An empty base column is passed as no base, which differs from passing an empty URL.
    const std::optional<QUrl> baseURL = base.isEmpty() ? std::nullopt : std::optional(QUrl::fromLocalFile(base));
    const std::optional<QUrl> url = Urls::combineURLFor(path, baseURL);
    // Presence is compared first, so a missing URL fails here and is never dereferenced below.
    QCOMPARE(url.has_value(), !expected.isEmpty());
    if (url)
        QCOMPARE(*url, QUrl(expected));
}

void URLTest::fileTests()
{
    QTemporaryDir folder;
    const QString png = folder.filePath("cat.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(png));
    // A folder with a picture's name shows that the name alone does not make an image file.
    QVERIFY(QDir(folder.path()).mkdir("folder.png"));
    // The link leads to a real picture, yet it is expected to be turned down below.
    QVERIFY(QFile::link(png, folder.filePath("link.png")));
    QFile notes(folder.filePath("notes.md"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("# Title\n");
    // Closing flushes the buffered bytes, so the checks below see the finished file.
    notes.close();

    const auto url = [&](const char *name) { return QUrl::fromLocalFile(folder.filePath(name)); };
    QVERIFY(Files::isImageFileAt(url("cat.png")));
    QVERIFY(!Files::isImageFileAt(url("folder.png")));
    QVERIFY(!Files::isImageFileAt(url("link.png")));
    QVERIFY(!Files::isImageFileAt(url("missing.png")));
    QVERIFY(!Files::isImageFileAt(url("notes.md")));
    QVERIFY(!Files::isImageFileAt(QUrl("https://example.org/cat.png")));

    QVERIFY(Urls::isImageFileURL(url("cat.png")));
    QVERIFY(!Urls::isImageFileURL(url("missing.png")));
    QVERIFY(Urls::isLocalDocumentURL(url("notes.md")));
    QVERIFY(!Urls::isLocalDocumentURL(url("cat.png")));
    QVERIFY(Urls::isLocalFileURL(url("notes.md")));
    QVERIFY(!Urls::isLocalFileURL(url("folder.png")));
    QCOMPARE(QString::fromLatin1(UTType::markdown), QStringLiteral("text/markdown"));
}

void URLTest::pathsWithin()
{
    // A path is within a folder only when it lies strictly below it: the folder itself does not
    // count, with or without a slash at the end. The match stops at a whole name, so /d/docs2 is
    // not inside /d/docs, and an empty folder contains nothing.
    QVERIFY(Paths::isWithin("/d/docs/a.png", "/d/docs"));
    QVERIFY(Paths::isWithin("/d/docs/img/a.png", "/d/docs/"));
    QVERIFY(!Paths::isWithin("/d/docs", "/d/docs"));
    QVERIFY(!Paths::isWithin("/d/docs/", "/d/docs/"));
    QVERIFY(!Paths::isWithin("/d/docs2/a.png", "/d/docs"));
    QVERIFY(!Paths::isWithin("/d/a.png", ""));
}

void URLTest::relativeDates_data()
{
    QTest::addColumn<qint64>("milliseconds"); // from now; negative in the past
    QTest::addColumn<QString>("text");
    // "just now" reaches just short of 30 seconds in both directions; at 30,000 ms the seconds are
    // counted.
    QTest::newRow("29.9 s ago") << qint64(-29900) << "just now";
    QTest::newRow("in 29.9 s") << qint64(29900) << "just now";
    QTest::newRow("30 s ago") << qint64(-30000) << "30 seconds ago";
    QTest::newRow("in 5 minutes") << qint64(300000) << "in 5 minutes";
    QTest::newRow("1 hour ago") << qint64(-3600000) << "1 hour ago";
    QTest::newRow("3 days ago") << qint64(-3 * 86400000LL) << "3 days ago";
    // 800 days are two years of 365 days and 70 days more; the rest is dropped.
    QTest::newRow("2 years ago") << qint64(-800 * 86400000LL) << "2 years ago";
}

void URLTest::relativeDates()
{
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    // A fixed moment in UTC keeps the results independent of the clock and of local time changes.
    const QDateTime now(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    QCOMPARE(Dates::relativeText(now.addMSecs(milliseconds), now), text);
}

QTEST_GUILESS_MAIN(URLTest)
#include "URLTest.moc"
