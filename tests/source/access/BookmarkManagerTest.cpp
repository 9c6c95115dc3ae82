// The bookmark list: its cache file and the legacy preference it replaces,
// which URLs a bookmark covers, changes, access in pairs, use from several
// threads, and the granted folders as the engine's transclusion sees them.
// The engine's headers before Qt's, whose "slots" keyword is a macro.
#include "dstring.h"
#include "engine.h"
#include "transclusion.h"

#include "TestSupport.h"

#include "access/AllowedFolders.h"
#include "access/BookmarkManager.h"
#include "platform/Bookmark.h"
#include "platform/FileSystem.h"
#include "platform/SecurityScopedAccess.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

namespace {

// Leaves the path as it is. make() returns folders without their trailing slash, so this gives a
// folder's URL in the bare form, while folderURL gives the form with the slash under which a
// bookmarked folder is listed.
QUrl fileURL(const QString &path) { return QUrl::fromLocalFile(path); }
QUrl folderURL(const QString &path) { return QUrl::fromLocalFile(path + QLatin1Char('/')); }

// Builds the bytes a cache item holds from the path and the identity of what lies there now. The
// result is dereferenced unchecked, so call this while the file or folder still exists, before a
// test removes or renames it.
QByteArray bookmarkDataOf(const QString &path)
{
    return *Bookmarks::bookmarkData(fileURL(path), FileSystem::identityOf(path));
}

// Writes the cache format by hand: a JSON array of Base64 strings in the order given. Building it
// apart from BookmarkManager lets a test plant a cache before any manager exists.
QByteArray cacheOf(const QList<QByteArray> &items)
{
    QJsonArray array;
    for (const QByteArray &item : items)
        array.append(QString::fromLatin1(item.toBase64()));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The cache's items, decoded; none when the file is missing or malformed.
std::optional<QList<QByteArray>> cacheItems(const QString &file)
{
    // For a missing file fileContents gives the text "<missing>", which does not parse as JSON, so
    // that case leaves through the same nullopt as malformed content.
    const QByteArray bytes = fileContents(file);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    QList<QByteArray> items;
    // Decoding is lenient: an element that is not a string becomes an empty item, and characters
    // outside the Base64 alphabet are skipped. A returned list therefore proves only that the file
    // held an array; callers still compare sizes or items.
    for (const QJsonValue &value : document.array())
        items << QByteArray::fromBase64(value.toString().toLatin1());
    return items;
}

// Lists the bookmarks in the manager's own order. toLocalFile keeps a trailing slash, so a folder
// shows as ".../Images/" and a file as ".../note.md", and expectations must add the slash for
// folders.
QStringList urlsOf(const BookmarkManager &manager)
{
    QStringList urls;
    for (const auto &bookmark : manager.bookmarksCache())
        urls << bookmark->url.toLocalFile();
    return urls;
}

// Folders and files in a temporary folder, with the data folder and the
// preference store beside them.
struct Fixture {
    // The tests declare the fixture before their BookmarkManager, because creating a manager
    // already reads the cache file and the legacy preference. That order also makes a local
    // manager go away before the temporary folders do.
    TemporaryPreferenceStore preferences;
    TemporaryDataFolder data;
    QTemporaryDir root;

    Fixture() { QDir().mkpath(data.path()); }
    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    // A trailing slash in the argument asks for a folder; without one a small text file is
    // written.
    QString make(const QString &relative)
    {
        if (relative.endsWith(QLatin1Char('/')))
            QDir().mkpath(path(relative));
        else
            writeFileContents(path(relative), "text");
        // cleanPath removes the trailing slash and any dot segments, so "Images/" comes back as
        // ".../Images". Code that needs the folder form has to append the slash again.
        return QDir::cleanPath(path(relative));
    }
    QString cache() const { return data.filePath(QLatin1String(BookmarkManager::cacheFileName)); }
};

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test itself but fills the rows for the one it is named after, which then runs once per row.
class BookmarkManagerTest : public QObject {
    Q_OBJECT

private slots:
    void malformedOrEmptyCache_data();
    void malformedOrEmptyCache();
    void creationResolvesDropsAndRenews();
    void migration_data();
    void migration();
    void coverage_data();
    void coverage();
    void addAndRemove();
    void accessComesInPairs();
    void severalThreads();
    void transclusionReadsGrantedFolders();
};

// "<missing>" does double duty: as contents it tells the test to write no file, and as the
// expected result it is what fileContents gives when there is none.
void BookmarkManagerTest::malformedOrEmptyCache_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("afterwards");
    QTest::newRow("missing: nothing written") << QByteArray("<missing>") << QByteArray("<missing>");
    QTest::newRow("empty list: written back") << QByteArray("[]") << QByteArray("[]");
    // The closing bracket is left off, so this fails in the parser. The later rows are valid JSON
    // and fail at later steps: the top-level kind, the element kind, then the decoding of the
    // string.
    QTest::newRow("not JSON: kept") << QByteArray("[\"AAAA\"") << QByteArray("[\"AAAA\"");
    QTest::newRow("not an array: kept") << QByteArray("{\"a\":1}") << QByteArray("{\"a\":1}");
    QTest::newRow("not strings: kept") << QByteArray("[1]") << QByteArray("[1]");
    QTest::newRow("not Base64: kept") << QByteArray("[\"%%%\"]") << QByteArray("[\"%%%\"]");
}

// Creating a manager on an unusable cache must give an empty list and leave the file's bytes as
// they were, so a list that cannot be read is not overwritten by an empty one.
void BookmarkManagerTest::malformedOrEmptyCache()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, afterwards);
    Fixture fixture;
    if (contents != "<missing>")
        writeFileContents(fixture.cache(), contents);
    BookmarkManager manager;
    QVERIFY(manager.bookmarksCache().isEmpty());
    QCOMPARE(fileContents(fixture.cache()), afterwards);
}

void BookmarkManagerTest::creationResolvesDropsAndRenews()
{
    Fixture fixture;
    const QString folder = fixture.make(QStringLiteral("Images/"));
    const QString moving = fixture.make(QStringLiteral("Notes/old.md"));
    const QString gone = fixture.make(QStringLiteral("gone.md"));
    // The bookmark data is taken while the three items are in place. Only afterwards is one
    // removed and one renamed, which leaves two of the cached items pointing at paths that no
    // longer exist.
    const QByteArray folderData = bookmarkDataOf(folder);
    writeFileContents(fixture.cache(), cacheOf({folderData, bookmarkDataOf(gone), bookmarkDataOf(moving)}));
    QVERIFY(QFile::remove(gone));
    const QString moved = fixture.path(QStringLiteral("Notes/new.md"));
    // The rename keeps the same file under another name, so the bookmark can still be resolved,
    // but its stored data is out of date and has to be renewed.
    QVERIFY(QFile::rename(moving, moved));

    BookmarkManager manager;
    // The unresolvable one is dropped; the moved one comes back in its
    // place with new data.
    QCOMPARE(urlsOf(manager), (QStringList{folder + QLatin1Char('/'), moved}));
    const auto bookmarks = manager.bookmarksCache();
    QVERIFY(bookmarks[0]->path.endsWith(QLatin1Char('/')));
    // The stored path of a folder bookmark equals the lookup key of its slash-ended URL, the same
    // form that bookmarkForPath is given in coverage().
    QCOMPARE(bookmarks[0]->path, BookmarkManager::lookupKey(folderURL(folder)));
    QCOMPARE(bookmarks[0]->debugDescription(), QStringLiteral("( .../Images, %1B )").arg(folderData.size()));
    const std::optional<QList<QByteArray>> written = cacheItems(fixture.cache());
    QVERIFY(written);
    QCOMPARE(written->size(), 2);
    // The folder did not move, so its item must be written back byte for byte. Only the moved
    // file's item is made anew, and resolving it again must no longer report it as stale.
    QCOMPARE(written->at(0), folderData);
    const std::optional<Bookmarks::Resolved> renewed = Bookmarks::resolve(written->at(1));
    QVERIFY(renewed && !renewed->isStale);
    QCOMPARE(renewed->url, fileURL(moved));
    // Written compactly, "/" escaped as the platform's encoder does.
    QVERIFY(fileContents(fixture.cache()).startsWith("[\""));
    // Base64 uses "/" as one of its digits, but a given item may happen to have none. The check
    // therefore passes without a slash and otherwise looks for the escaped form.
    QVERIFY(!fileContents(fixture.cache()).contains("/") || fileContents(fixture.cache()).contains("\\/"));
}

// The rows vary only the legacy dictionary. A single value that is not bookmark data, as in
// "mixed", is enough to stop the migration of the whole dictionary.
void BookmarkManagerTest::migration_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("migrates");
    QTest::newRow("two entries replace the cache") << QStringLiteral("two") << true;
    QTest::newRow("an empty dictionary stays") << QStringLiteral("empty") << false;
    QTest::newRow("a value of another kind stays") << QStringLiteral("mixed") << false;
}

void BookmarkManagerTest::migration()
{
    QFETCH(QString, kind);
    QFETCH(bool, migrates);
    Fixture fixture;
    const QByteArray first = bookmarkDataOf(fixture.make(QStringLiteral("first.md")));
    const QByteArray second = bookmarkDataOf(fixture.make(QStringLiteral("Second/")));
    QVariantMap legacy;
    // For "empty" the map stays as constructed, so a dictionary without entries is stored. "two"
    // holds data under both keys, and "mixed" replaces the second value with the string "x".
    if (kind != QLatin1String("empty"))
        legacy = {
            {QStringLiteral("a"), first},
            {QStringLiteral("b"), kind == QLatin1String("two") ? QVariant(second) : QVariant(QStringLiteral("x"))}};
    const QString key = QLatin1String(BookmarkManager::legacyPreferenceKey);
    UserDefaults::standard().setObject(key, legacy);
    // An existing cache is replaced, never merged.
    if (migrates)
        writeFileContents(fixture.cache(), cacheOf({bookmarkDataOf(fixture.make(QStringLiteral("other.md")))}));

    BookmarkManager manager;
    // The old preference goes only when its entries were taken over. In the other two rows it must
    // still be there, and no cache file may have appeared.
    QCOMPARE(UserDefaults::standard().dictionaryForKey(key).has_value(), !migrates);
    if (!migrates) {
        QCOMPARE(fileContents(fixture.cache()), QByteArray("<missing>"));
        QVERIFY(manager.bookmarksCache().isEmpty());
        // debugDescription reports the legacy dictionary, not the current list: here it names the
        // keys left there, and after a migration it says "No saved bookmarks." although two
        // bookmarks are in the cache.
        QCOMPARE(manager.debugDescription(),
                 kind == QLatin1String("empty") ? QStringLiteral("[]") : QStringLiteral("[\"a\", \"b\"]"));
        return;
    }
    // QVariantMap keeps its keys sorted, so "a" comes before "b" and the migrated items are
    // expected in that order. The planted other.md must be gone.
    QCOMPARE(cacheItems(fixture.cache()), (QList<QByteArray>{first, second}));
    QCOMPARE(manager.bookmarksCache().size(), 2);
    QCOMPARE(manager.debugDescription(), QStringLiteral("No saved bookmarks."));
}

// An empty second column means that no bookmark covers the URL. Otherwise it names the expected
// bookmark, with a slash at the end for the folder.
void BookmarkManagerTest::coverage_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("covering");
    QTest::newRow("a file in the folder") << "Images/a.png"
                                          << "Images/";
    QTest::newRow("a file deeper in the folder") << "Images/2024/b.png"
                                                 << "Images/";
    QTest::newRow("the folder itself") << "Images"
                                       << "Images/";
    QTest::newRow("dot segments") << "Images/2024/../c.png"
                                  << "Images/";
    // "Images2/a.png" begins with "Images" but not with "Images/", so the slash at the end of a
    // folder's path is what keeps such siblings out. A file bookmark has to match in full, which
    // rules out "a.md.bak".
    QTest::newRow("a sibling named like the folder") << "Images2/a.png"
                                                     << "";
    QTest::newRow("the bookmarked file") << "Notes/a.md"
                                         << "Notes/a.md";
    QTest::newRow("a name that extends the file's") << "Notes/a.md.bak"
                                                    << "";
    QTest::newRow("the file's folder") << "Notes/other.md"
                                       << "";
}

void BookmarkManagerTest::coverage()
{
    QFETCH(QString, asked);
    QFETCH(QString, covering);
    Fixture fixture;
    BookmarkManager manager;
    // add returns an optional error, so the negation means success. The folder is added without
    // its slash, yet the lookup below must give back the URL with it.
    QVERIFY(!manager.add(fileURL(fixture.make(QStringLiteral("Images/")))));
    QVERIFY(!manager.add(fileURL(fixture.make(QStringLiteral("Notes/a.md")))));
    const QUrl url = fileURL(fixture.path(asked));
    const std::optional<QUrl> expected =
        covering.isEmpty() ? std::nullopt : std::optional<QUrl>(fileURL(fixture.path(covering)));
    // The three ways to ask must agree: by URL, as a plain yes or no, and by a path already turned
    // into a lookup key.
    QCOMPARE(manager.bookmarkFor(url), expected);
    QCOMPARE(manager.isBookmarked(url), !covering.isEmpty());
    QCOMPARE(manager.bookmarkForPath(BookmarkManager::lookupKey(url)), expected);
}

void BookmarkManagerTest::addAndRemove()
{
    Fixture fixture;
    BookmarkManager manager;
    const QString folder = fixture.make(QStringLiteral("Images/"));
    QVERIFY(!manager.add(fileURL(folder)));
    QCOMPARE(cacheItems(fixture.cache())->size(), 1);

    // Covered already: no change, and the file is not written again.
    const std::optional<FileSystem::FileIdentity> written = FileSystem::identityOf(fixture.cache());
    // Writing the same one-item list again would give the same bytes, so the check compares the
    // file's identity instead of its contents.
    QVERIFY(!manager.add(fileURL(fixture.make(QStringLiteral("Images/inner.png")))));
    QCOMPARE(manager.bookmarksCache().size(), 1);
    QCOMPARE(FileSystem::identityOf(fixture.cache()), written);

    // A covered URL removes nothing: removal takes the bookmark's own URL.
    const QUrl image = fileURL(folder + QStringLiteral("/inner.png"));
    QVERIFY(manager.isBookmarked(image));
    // remove also returns an optional error. Taking out a URL that is not itself in the list
    // counts as success and changes nothing, so the size has to be checked separately.
    QVERIFY(!manager.remove(image));
    QCOMPARE(manager.bookmarksCache().size(), 1);

    // Nothing was created at this path, so no bookmark can be made. add reports the error and
    // leaves the list alone.
    const std::optional<Error> missing = manager.add(fileURL(fixture.path(QStringLiteral("missing.md"))));
    QVERIFY(missing);
    QCOMPARE(manager.bookmarksCache().size(), 1);

    const QString note = fixture.make(QStringLiteral("note.md"));
    QVERIFY(!manager.add(fileURL(note)));
    QCOMPARE(urlsOf(manager), (QStringList{folder + QLatin1Char('/'), note}));
    // The folder was added as ".../Images" and is removed here in its listed form, ".../Images/".
    QVERIFY(!manager.remove(folderURL(folder)));
    QCOMPARE(urlsOf(manager), QStringList{note});
    QCOMPARE(cacheItems(fixture.cache()), QList<QByteArray>{manager.bookmarksCache()[0]->data});

    // A new manager reads what the last one wrote; removeAll forgets all.
    BookmarkManager again;
    QCOMPARE(urlsOf(again), QStringList{note});
    again.removeAll();
    QVERIFY(again.bookmarksCache().isEmpty());
    // removeAll deletes the file; it does not leave an empty array behind.
    QCOMPARE(fileContents(fixture.cache()), QByteArray("<missing>"));
}

void BookmarkManagerTest::accessComesInPairs()
{
    Fixture fixture;
    const QString folder = fixture.make(QStringLiteral("Shared/"));
    const QString file = fixture.make(QStringLiteral("one.md"));
    {
        // The manager lives in an inner block so that its destructor runs before the last two
        // checks.
        BookmarkManager manager;
        QVERIFY(!manager.add(fileURL(folder)));
        QVERIFY(!manager.add(fileURL(file)));
        manager.gainAccess();
        manager.gainAccess();
        manager.relinquishAccess();
        // Two gains and one relinquish leave one start outstanding for both items, and the second
        // relinquish brings the count to 0. grantedFolders holds the bookmarked file's path too,
        // not just the folder's, and lists both without a trailing slash.
        for (const QString &path : {folder, file}) {
            QCOMPARE(SecurityScopedAccess::outstandingStarts(fileURL(path)), 1);
            QVERIFY(BookmarkManager::grantedFolders().contains(path));
        }
        manager.relinquishAccess();
        QCOMPARE(SecurityScopedAccess::outstandingStarts(fileURL(folder)), 0);
        QVERIFY(!BookmarkManager::grantedFolders().contains(folder));
        // What is still held when the manager goes is given back.
        manager.gainAccess();
    }
    QCOMPARE(SecurityScopedAccess::outstandingStarts(fileURL(folder)), 0);
    QCOMPARE(SecurityScopedAccess::outstandingStarts(fileURL(file)), 0);
}

void BookmarkManagerTest::severalThreads()
{
    Fixture fixture;
    constexpr int threadCount = 8;
    QStringList files;
    for (int index = 0; index < threadCount; ++index)
        files << fixture.make(QStringLiteral("Folder %1/").arg(index));

    // The vector gets its full size up front, so the threads write to separate elements and
    // nothing is moved while they run.
    std::vector<std::shared_ptr<BookmarkManager>> seen(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&, index] {
            seen[index] = BookmarkManager::shared();
            const QUrl folder = fileURL(files[index]);
            for (int round = 0; round < 20; ++round) {
                seen[index]->add(folder);
                // The neighbour's folder is added as well, with thread 7 wrapping round to folder
                // 0. Two threads thus add the same folder 20 times each, and those 40 calls must
                // end in one entry.
                seen[index]->add(fileURL(files[(index + 1) % threadCount]));
                seen[index]->gainAccess();
                seen[index]->isBookmarked(fileURL(files[index] + QStringLiteral("/x.png")));
                seen[index]->relinquishAccess();
            }
        });
    for (std::thread &thread : threads)
        thread.join();

    // One shared instance; every folder once, in memory and on disk.
    for (const auto &manager : seen)
        QCOMPARE(manager.get(), seen[0].get());
    QStringList expected;
    for (const QString &file : files)
        expected << file + QLatin1Char('/');
    // The order of the entries depends on how the threads interleaved, so both lists are sorted
    // before they are compared.
    QStringList listed = urlsOf(*seen[0]);
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    QCOMPARE(cacheItems(fixture.cache())->size(), threadCount);
    // The manager is still alive here, held by seen, so a count of 0 comes from the balanced gain
    // and relinquish calls and not from its destruction.
    for (const QString &file : files)
        QCOMPARE(SecurityScopedAccess::outstandingStarts(fileURL(file)), 0);
}

void BookmarkManagerTest::transclusionReadsGrantedFolders()
{
    Fixture fixture;
    const QString documents = fixture.make(QStringLiteral("Documents/"));
    fixture.make(QStringLiteral("Shared/"));
    writeFileContents(fixture.path(QStringLiteral("Shared/part.md")), "Included text.\n");
    fixture.make(QStringLiteral("Shared2/"));
    writeFileContents(fixture.path(QStringLiteral("Shared2/part.md")), "Not granted.\n");
    // Both references climb out of Documents into a sibling folder, and only Shared gets a
    // bookmark. The text after each name shows whether its file was read.
    const QByteArray source = "Before\n\n{{../Shared/part.md}}\n\n{{../Shared2/part.md}}\n\nAfter\n";
    // Runs the engine on a fresh copy of the source, since transclude_text changes the text in
    // place. The result is copied out by length before the engine's string is freed. A null list
    // means that no folder has been granted.
    const auto transclude = [&](const stack *allowed) {
        DString *text = dstring_new(source.constData());
        transclude_text(text, QFile::encodeName(documents).constData(), nullptr, FORMAT_NONE, nullptr, allowed);
        const QByteArray result(text->buffer, qsizetype(text->length));
        dstring_free(text, true);
        return result;
    };

    // Outside the document's folder nothing is read until it is granted.
    QVERIFY(!transclude(nullptr).contains("Included text."));
    // AllowedFolders is created without being given a manager, so the grant goes to the shared
    // one.
    BookmarkManager::shared()->add(fileURL(fixture.path(QStringLiteral("Shared"))));
    {
        // This object keeps access open, and the list from folders() is used only while it lives.
        // The block ends it before the count of outstanding starts is checked.
        AllowedFolders allowed;
        QVERIFY(allowed.paths().contains(QDir::cleanPath(fixture.path(QStringLiteral("Shared")))));
        const QByteArray result = transclude(allowed.folders());
        QVERIFY(result.contains("Included text."));
        // A folder whose name merely begins with the granted one's is not
        // inside it.
        QVERIFY(result.contains("{{../Shared2/part.md}}"));
        QVERIFY(!result.contains("Not granted."));
    }
    // Access ends with the object.
    QCOMPARE(SecurityScopedAccess::outstandingStarts(fileURL(fixture.path(QStringLiteral("Shared")))), 0);
}

// These tests create no widgets, so an application object without a GUI is enough. The moc output
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(BookmarkManagerTest)
#include "BookmarkManagerTest.moc"
