/*
 * Checks how files are named, renamed, moved and copied, how errors are worded and how the
 * documents container is found, on real files in temporary folders. The tests that touch files
 * fill a folder with populate, call the manager and compare the whole listing from entriesOf, so
 * an unwanted change shows up beside the wanted one. Rename, move and copy answer through a
 * completion, which await turns into an Outcome by running the event loop. The container lookup
 * waits in its own way, since it may answer before it returns. The manager is one shared object,
 * so that test has to clear the URL kept in it between its steps.
 */
#include "TestSupport.h"

#include "documents/FSFileManager.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

namespace {

// Makes the folder's entries: names ending in "/" are folders, "name -> target"
// a symbolic link, others files holding their own name.
void populate(const QString &folder, const QStringList &entries)
{
    // Entries are made in the order given, so a folder is listed before what goes into it, as
    // "Pictures/" is before "Pictures/cat.png". A file's text is the entry as written, path
    // included, which lets a test tell later which file ended up under a name.
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            QDir().mkpath(folder + QLatin1Char('/') + entry);
        } else if (entry.contains(QLatin1String(" -> "))) {
            const QStringList parts = entry.split(QLatin1String(" -> "));
            // QFile::link takes the target first and the link's name second, the reverse of how
            // the entry reads. The target need not exist, so this also makes dangling links.
            QFile::link(parts[1], folder + QLatin1Char('/') + parts[0]);
        } else {
            writeFileContents(folder + QLatin1Char('/') + entry, entry.toUtf8());
        }
    }
}

QStringList entriesOf(const QString &folder)
{
    // Hidden is needed to see ".hidden", and System to see links whose target is missing. Sorting
    // by name puts a space before a dot, so "Notes 1.md" comes ahead of "Notes.md" in the lists
    // compared with this.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// What a completion received, and how it was called: on the GUI thread, and
// only after the call that started the work had returned.
template <typename Value> struct Outcome {
    bool called = false;
    // Starts as false, so a completion that did not come at all fails the same check as one that
    // came too early or on another thread.
    bool properlyCalled = false;
    OptionalError error;
    Value value{};
};

// Value is given by the caller, and start receives the completion to pass on. The completion
// writes into locals of this function, which is why await stays here until it has been called or
// the wait runs out.
template <typename Value, typename Start> Outcome<Value> await(Start start)
{
    Outcome<Value> outcome;
    bool returned = false;
    start([&](OptionalError error, Value value) {
        outcome.called = true;
        // returned turns true once start has come back, so a completion called from inside start
        // still sees false and is marked as wrong.
        outcome.properlyCalled = returned && QThread::currentThread() == QCoreApplication::instance()->thread();
        outcome.error = error;
        outcome.value = value;
    });
    returned = true;
    // QTRY_VERIFY holds a bare return, which would not compile in a function that returns an
    // Outcome, so it gets a lambda of its own. After a timeout the outcome goes back uncalled, and
    // the caller's check of properlyCalled reports it.
    [&] { QTRY_VERIFY(outcome.called); }();
    return outcome;
}

// -1 stands for no error, which lets a test table hold success and error codes in one column.
int codeOf(const OptionalError &error) { return error ? error->code : -1; }

} // namespace

class FSFileManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uniqueNames_data();
    void uniqueNames();
    void uniqueNameForCopying();
    void defaultNameAndExtension();
    void errorMessages();
    void rename_data();
    void rename();
    void move();
    void copy();
    void containerLookup();
};

void FSFileManagerTest::uniqueNames_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // With both names taken, asking for "Notes.md" passes over 1 and gives "Notes 2.md". Asking
    // for "Notes 1.md" does not count on from the 1: the whole "Notes 1" is the base, and the
    // first free name is "Notes 1 1.md".
    const QStringList notes = {"Notes.md", "Notes 1.md"};
    QTest::newRow("free name") << notes << "Other.md"
                               << "Other.md";
    QTest::newRow("taken twice") << notes << "Notes.md"
                                 << "Notes 2.md";
    QTest::newRow("number not recognised") << notes << "Notes 1.md"
                                           << "Notes 1 1.md";
    QStringList many = {"Notes.md"};
    // Takes "Notes.md" and the numbers 1 to 9, so the first free one has two digits.
    for (int n = 1; n <= 9; ++n)
        many << QStringLiteral("Notes %1.md").arg(n);
    QTest::newRow("counts past nine") << many << "Notes.md"
                                      << "Notes 10.md";
    QTest::newRow("folder counts as taken") << QStringList{"Notes.md", "Notes 1.md/"} << "Notes.md"
                                            << "Notes 2.md";
    // The link's target does not exist, so a test for existence that follows links would call the
    // name free. The link still occupies it.
    QTest::newRow("dangling link counts as taken")
        << QStringList{"Notes.md", "Notes 1.md -> /nonexistent/x"} << "Notes.md"
        << "Notes 2.md";
    QTest::newRow("no extension") << QStringList{"Notes"} << "Notes"
                                  << "Notes 1";
    // The number goes before the last dot: "a.tar" is the base and "gz" the extension.
    QTest::newRow("last extension only") << QStringList{"a.tar.gz"} << "a.tar.gz"
                                         << "a.tar 1.gz";
    // A dot at the start does not begin an extension, so the number goes to the end and not in
    // front of the dot.
    QTest::newRow("hidden file") << QStringList{".hidden"} << ".hidden"
                                 << ".hidden 1";
}

void FSFileManagerTest::uniqueNames()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    populate(folder.path(), entries);
    QCOMPARE(FSFileManager::uniqueNameWithInitialName(name, folder.path()), expected);
}

void FSFileManagerTest::uniqueNameForCopying()
{
    QTemporaryDir folder;
    populate(folder.path(), {"Notes.md"});
    const QUrl folderURL = QUrl::fromLocalFile(folder.path());
    // This file does not have to exist: the name is taken from the URL, and the folder copied into
    // decides whether it is free.
    const QUrl source = QUrl::fromLocalFile(QStringLiteral("/elsewhere/Notes.md"));
    QCOMPARE(FSFileManager::uniqueNameForCopyingItemFromURL(source, folderURL), QStringLiteral("Notes 1.md"));
    // Without a folder there is nothing to clash with, and the name comes back as it is. Without a
    // source, or a first name, there is no name to give and the result is empty.
    QCOMPARE(FSFileManager::uniqueNameForCopyingItemFromURL(source, std::nullopt), QStringLiteral("Notes.md"));
    QCOMPARE(FSFileManager::uniqueNameForCopyingItemFromURL(std::nullopt, folderURL), std::nullopt);
    QCOMPARE(FSFileManager::uniqueNameWithInitialName(std::nullopt, folder.path()), std::nullopt);
    QCOMPARE(FSFileManager::uniqueNameWithInitialName(QStringLiteral("Notes.md"), std::nullopt),
             QStringLiteral("Notes.md"));
}

void FSFileManagerTest::defaultNameAndExtension()
{
    TemporaryPreferenceStore store;
    // The store is still empty here, so these are the values used when nothing has been set.
    QCOMPARE(FSFileManager::defaultFileName(), QStringLiteral("Document"));
    QCOMPARE(FSFileManager::defaultFileExtension(), QStringLiteral("md"));
    // The stored number picks from four extensions, 0 to 3. Numbers outside, such as 4 and -1,
    // give "md" like 0 does.
    const QList<std::pair<qint64, QString>> cases = {
        {0, "md"}, {1, "txt"}, {2, "mkdown"}, {3, "markdown"}, {4, "md"}, {-1, "md"},
    };
    for (const auto &[stored, extension] : cases) {
        UserDefaults::standard().setInteger(kDefaultExtensionPreferenceKey, stored);
        QCOMPARE(FSFileManager::defaultFileExtension(), extension);
    }
}

void FSFileManagerTest::errorMessages()
{
    // Codes with a text of their own come first; the last three have none and fall back to the
    // description the error carries. 513 is among those, although its neighbours 512 and 516 have
    // texts.
    const QList<std::pair<int, QString>> table = {
        {4, "No such file."},
        {257, "No permissions."},
        {258, "Invalid file name."},
        {259, "File corrupted."},
        {512, "Unknown write error."},
        {516, "File already exists. Please choose another name."},
        {10008, "File already exists. Please choose another name."},
        {10009, "File is already opened."},
        {10010, "Dropbox is not linked. Link your Dropbox account and try again."},
        {10011, "iCloud is unavailable. Please activate your iCloud account and try again."},
        {10012, "Dropbox file is not available at provided path. Please try again."},
        {10013, "Dropbox error: app is not allowed to perform this operation."},
        {10004, "its own description"},
        {513, "its own description"},
        {0, "its own description"},
    };
    // The domain is not looked at.
    for (const char *domain : {ErrorDomain::posix, ErrorDomain::cocoa, "SomeOtherDomain"}) {
        // Runs the 15 codes for each of the three domains, 45 comparisons in all.
        for (const auto &[code, message] : table) {
            const Error error{QString::fromLatin1(domain), code, QStringLiteral("its own description")};
            QCOMPARE(FSFileManager::localizedDescriptionForError(error), message);
        }
    }
}

void FSFileManagerTest::rename_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<int>("errorCode"); // -1 for success
    QTest::addColumn<QStringList>("entriesAfter");

    // The listing every failed rename must leave behind. Capitals sort before small letters, hence
    // "sub" last.
    const QStringList untouched = {"Notes.md", "Other.md", "sub"};
    QTest::newRow("plain") << "Notes.md"
                           << "Renamed.md" << -1 << QStringList{"Other.md", "Renamed.md", "sub"};
    QTest::newRow("spaces and unicode") << "Notes.md"
                                        << "Für dich.txt" << -1 << QStringList{"Für dich.txt", "Other.md", "sub"};
    QTest::newRow("name taken") << "Notes.md"
                                << "Other.md" << 516 << untouched;
    // Renaming a file to the name it has is an error like any other taken name, not a silent
    // success.
    QTest::newRow("own name") << "Notes.md"
                              << "Notes.md" << 516 << untouched;
    QTest::newRow("folder name taken") << "Notes.md"
                                       << "sub" << 516 << untouched;
    // A new name has to be a single name inside the same folder. A slash, "..", "." or nothing at
    // all is refused with 513 and does not move the file elsewhere.
    QTest::newRow("separator") << "Notes.md"
                               << "sub/Notes.md" << 513 << untouched;
    QTest::newRow("climbs out") << "Notes.md"
                                << "../Notes.md" << 513 << untouched;
    QTest::newRow("parent") << "Notes.md"
                            << ".." << 513 << untouched;
    QTest::newRow("dot") << "Notes.md"
                         << "." << 513 << untouched;
    QTest::newRow("empty") << "Notes.md"
                           << "" << 513 << untouched;
    // Here the new name is free, so the error can come from the missing source alone.
    QTest::newRow("missing source") << "Gone.md"
                                    << "Renamed.md" << 4 << untouched;
}

void FSFileManagerTest::rename()
{
    QFETCH(QString, source);
    QFETCH(QString, newName);
    QFETCH(int, errorCode);
    QFETCH(QStringList, entriesAfter);
    QTemporaryDir folder;
    populate(folder.path(), {"Notes.md", "Other.md", "sub/"});

    const QUrl url = QUrl::fromLocalFile(folder.filePath(source));
    // The completion is taken as auto, so the lambda made in await is handed on without naming its
    // type here.
    const auto outcome = await<std::optional<QUrl>>(
        [&](auto completion) { FSFileManager::sharedManager().renameItemAtURL(url, newName, completion); });
    QVERIFY(outcome.properlyCalled);
    QCOMPARE(codeOf(outcome.error), errorCode);
    // Every outcome is either an error or the new URL, never neither.
    QCOMPARE(outcome.value.has_value(), !outcome.error);
    if (!outcome.error) {
        QCOMPARE(*outcome.value, QUrl::fromLocalFile(folder.filePath(newName)));
        // The file still holds its old name as text, which shows that the same file was renamed
        // and not a new one made.
        QCOMPARE(fileContents(folder.filePath(newName)), source.toUtf8());
    }
    QCOMPARE(entriesOf(folder.path()), entriesAfter);
    // Looks at the neighbour's text as well as its name: in the row "name taken", a rename that
    // overwrote it would leave the listing one entry short, and the text would be "Notes.md".
    QCOMPARE(fileContents(folder.filePath("Other.md")),
             entriesAfter.contains("Other.md") ? QByteArray("Other.md") : "<missing>");
}

void FSFileManagerTest::move()
{
    QTemporaryDir root;
    const QString from = root.filePath("from");
    const QString to = root.filePath("to");
    populate(from, {"Notes.md", "Second.md", "Third.md"});
    populate(to, {"Second.md"});
    writeFileContents(root.filePath("plain-file"), "x");
    auto moving = [&](const QString &path, const QString &folder) {
        return await<std::optional<QUrl>>([&](auto completion) {
            FSFileManager::sharedManager().moveFileAtURL(QUrl::fromLocalFile(path), QUrl::fromLocalFile(folder),
                                                         completion);
        });
    };

    auto outcome = moving(from + "/Notes.md", to);
    QVERIFY(outcome.properlyCalled);
    QVERIFY(!outcome.error);
    QCOMPARE(outcome.value, QUrl::fromLocalFile(to + "/Notes.md"));

    outcome = moving(from + "/Second.md", to);
    // "Second.md" is taken in the target folder, so the moved file gets a number and the one
    // already there keeps its text, as the next line checks.
    QCOMPARE(outcome.value, QUrl::fromLocalFile(to + "/Second 1.md"));
    QCOMPARE(fileContents(to + "/Second.md"), QByteArray("Second.md"));

    // Already in the folder: nothing moves, nothing is reported.
    outcome = moving(to + "/Notes.md", to);
    // Neither an error nor a URL, so a caller of move has to allow for both being empty; with
    // rename one of the two is set in each row tested.
    QVERIFY(!outcome.error && !outcome.value);
    QCOMPARE(entriesOf(to), QStringList({"Notes.md", "Second 1.md", "Second.md"}));

    // The target is a plain file, not a folder. The move is refused and "Third.md" stays where it
    // was, the one file left after the two moves above.
    outcome = moving(from + "/Third.md", root.filePath("plain-file"));
    QCOMPARE(codeOf(outcome.error), 10005);
    QVERIFY(!outcome.value);
    QCOMPARE(entriesOf(from), QStringList({"Third.md"}));
}

void FSFileManagerTest::copy()
{
    QTemporaryDir root;
    const QString from = root.filePath("from");
    const QString to = root.filePath("to");
    populate(from, {"Notes.md", "Other.md", "Pictures/", "Pictures/cat.png"});
    populate(to, {"Notes.md", "Local.md"});
    writeFileContents(root.filePath("plain-file"), "x");
    auto copying = [&](const QStringList &paths, const QString &folder) {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        return await<QList<QUrl>>([&](auto completion) {
            FSFileManager::sharedManager().copyFilesAtURLs(urls, QUrl::fromLocalFile(folder), completion);
        });
    };

    // A missing source fails first; the copies after it still run, and the
    // first error is the one reported. A source already in the folder is
    // skipped, a taken name numbered, a folder copied with its contents.
    auto outcome = copying({from + "/Missing.md", from + "/Notes.md", to + "/Local.md", from + "/Pictures"}, to);
    QVERIFY(outcome.properlyCalled);
    // Error and URLs arrive together: a list with copies in it does not mean that everything was
    // copied.
    QCOMPARE(codeOf(outcome.error), 4);
    QCOMPARE(outcome.value,
             QList<QUrl>({QUrl::fromLocalFile(to + "/Notes 1.md"), QUrl::fromLocalFile(to + "/Pictures")}));
    QCOMPARE(fileContents(to + "/Notes 1.md"), QByteArray("Notes.md"));
    QCOMPARE(fileContents(to + "/Pictures/cat.png"), QByteArray("Pictures/cat.png"));
    QCOMPARE(entriesOf(to), QStringList({"Local.md", "Notes 1.md", "Notes.md", "Pictures"}));

    outcome = copying({from + "/Other.md"}, root.filePath("plain-file"));
    // The code for a target that is not a folder differs from the one move gives, 10004 here and
    // 10005 there.
    QCOMPARE(codeOf(outcome.error), 10004);
    QVERIFY(outcome.value.isEmpty());

    // The call for one file answers with an optional URL instead of a list.
    const auto single = await<std::optional<QUrl>>([&](auto completion) {
        FSFileManager::sharedManager().copyFileAtURL(QUrl::fromLocalFile(from + "/Other.md"), QUrl::fromLocalFile(to),
                                                     completion);
    });
    QVERIFY(!single.error);
    QCOMPARE(single.value, QUrl::fromLocalFile(to + "/Other.md"));
    // Unlike a move, the copy leaves the source in place.
    QCOMPARE(fileContents(from + "/Other.md"), QByteArray("Other.md"));
}

void FSFileManagerTest::containerLookup()
{
    FSFileManager &manager = FSFileManager::sharedManager();
    struct Answer {
        bool called = false;
        bool calledBeforeReturn = false;
        std::optional<QUrl> url;
        OptionalError error;
    };
    auto lookUp = [&] {
        Answer answer;
        bool returned = false;
        // This completion takes the URL first and the error second, the other way round from those
        // that await serves, and an early call is allowed here. So the lookup keeps its own record
        // of whether the answer came before the return.
        manager.findUbiquityContainerURLWithCompletionHandler([&](std::optional<QUrl> url, OptionalError error) {
            answer = {true, !returned, url, error};
        });
        returned = true;
        [&] { QTRY_VERIFY(answer.called); }();
        return answer;
    };

    {
        // No container: answered at once, with nothing, and nothing kept.
        manager.setUbiquityContainerURL(QUrl::fromLocalFile("/stale"));
        // The URL set just before must be gone after the lookup. That shows a missing container
        // clears what was kept rather than leaving an old answer.
        TemporaryDocumentsFolder none(TemporaryDocumentsFolder::Kind::none);
        QVERIFY(!FSFileManager::iCloudAvailable());
        QCOMPARE(FSFileManager::getDocumentsDirectoryPath(), QString());
        const Answer answer = lookUp();
        QVERIFY(answer.calledBeforeReturn);
        QVERIFY(!answer.url && !answer.error);
        QVERIFY(!manager.ubiquityContainerURL());
    }
    {
        // A missing folder is created, marked with an empty ".hidden" file
        // and kept; the next lookup answers at once.
        TemporaryDocumentsFolder folder(TemporaryDocumentsFolder::Kind::notYetCreated);
        QCOMPARE(FSFileManager::getDocumentsDirectoryPath(), folder.path());
        Answer answer = lookUp();
        // The first lookup has work to do on the folder and answers later; the second, below,
        // finds the URL kept and answers inside the call.
        QVERIFY(!answer.calledBeforeReturn);
        QVERIFY(!answer.error);
        QCOMPARE(answer.url, QUrl::fromLocalFile(folder.path()));
        QCOMPARE(entriesOf(folder.path()), QStringList{".hidden"});
        QCOMPARE(QFileInfo(folder.path() + "/.hidden").size(), 0);
        QCOMPARE(manager.iCloudContainerURL(), answer.url);
        answer = lookUp();
        QVERIFY(answer.calledBeforeReturn);
        QCOMPARE(answer.url, QUrl::fromLocalFile(folder.path()));
        // The manager outlives this block and its folder. Left in place, the URL would answer the
        // next lookup with a folder that belongs to this block.
        manager.setUbiquityContainerURL(std::nullopt);
    }
    {
        TemporaryDocumentsFolder folder;
        populate(folder.path(), {"Notes.md"});
        const Answer answer = lookUp();
        QVERIFY(!answer.error);
        // A folder that already exists gets no ".hidden" file; the mark belongs to folders the
        // lookup creates.
        QCOMPARE(entriesOf(folder.path()), QStringList{"Notes.md"});
        manager.setUbiquityContainerURL(std::nullopt);
    }
    {
        // The folder's name is taken by a file: the error comes with the URL.
        TemporaryDocumentsFolder folder(TemporaryDocumentsFolder::Kind::notYetCreated);
        // Puts a file where the folder should be made, so creating it must fail. A caller has to
        // look at the error even when there is a URL.
        writeFileContents(folder.path(), "not a folder");
        const Answer answer = lookUp();
        QVERIFY(answer.error);
        QCOMPARE(answer.url, QUrl::fromLocalFile(folder.path()));
        manager.setUbiquityContainerURL(std::nullopt);
    }
}

// No widgets are used, so a core application is enough; it supplies the event loop the waits run
// and the thread that await compares with.
QTEST_GUILESS_MAIN(FSFileManagerTest)
#include "FSFileManagerTest.moc"
