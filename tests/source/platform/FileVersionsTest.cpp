// The version store: its bounds, what it lists, and the steps of a
// resolution, each of which leaves the store whole when it fails.
#include "TestSupport.h"

#include "platform/FileSystem.h"
#include "platform/FileVersions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>

namespace {

// A document file whose saves go through the store, as the document
// layer's do.
struct SavedFile {
    TemporaryDataFolder data{TemporaryDataFolder::Versions::kept};
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Notes.md"));
    QUrl url = QUrl::fromLocalFile(path);

    void save(const QByteArray &bytes) { saveKeepingVersion(path, bytes); }
    QList<QByteArray> others() const { return versionContents(FileVersions::otherVersionsOfItemAtURL(url)); }
    QString indexPath() const
    {
        QDirIterator files(data.path(), {QStringLiteral("index.json")}, QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }
};

} // namespace

class FileVersionsTest : public QObject {
    Q_OBJECT

private slots:
    void thinnedByAgeAndSize();
    void privateStoreAndDocumentPermissions();
    void largeDocumentStaysWithinTheSizeBound();
    void currentIsWhatTheFileHolds();
    void damagedIndex();
    void resolutionSteps();
    void failedReplacementKeepsEverything();
    void originalVersionNamedByWhatItIs();
    void failedWritesLeaveTheStoreWhole_data();
    void failedWritesLeaveTheStoreWhole();
    void nothingKeptWhenOff();
    void expiredVersionsOfAnyDocumentGo();
};

void FileVersionsTest::thinnedByAgeAndSize()
{
    SavedFile file;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto at = [](const QDateTime &time) { return double(time.toMSecsSinceEpoch()); };
    // Whole hours and days, so two versions share one.
    const QDateTime hour = QDateTime::fromSecsSinceEpoch((now.toSecsSinceEpoch() - 3 * 3600) / 3600 * 3600, Qt::UTC);
    const QDateTime day = QDateTime::fromSecsSinceEpoch((now.toSecsSinceEpoch() - 5 * 86400) / 86400 * 86400, Qt::UTC);
    const struct {
        QByteArray text;
        QDateTime date;
    } saves[] = {
        {"expired", now.addDays(-FileVersions::maximumVersionAgeDays - 1)},
        {"day, earlier", day.addSecs(3600)},
        {"day, later", day.addSecs(7200)},
        {"hour, earlier", hour.addSecs(60)},
        {"hour, later", hour.addSecs(120)},
        {"minutes ago", now.addSecs(-120)},
        {"just now", now.addSecs(-60)},
    };
    for (const auto &save : saves)
        file.save(save.text);
    for (int index = 0; index < int(std::size(saves)); ++index)
        file.data.setVersionField(index, QStringLiteral("date"), at(saves[index].date));
    FileVersions::keepConflictVersion(file.path, "unsaved side");
    file.data.setVersionField(-1, QStringLiteral("date"), at(now.addDays(-FileVersions::maximumVersionAgeDays - 2)));

    // Every save of the last minutes, the newest of an hour and of a day;
    // nothing past the age limit but the unresolved conflict version.
    file.save("now");
    QCOMPARE(file.others(),
             (QList<QByteArray>{"day, later", "hour, later", "minutes ago", "just now", "unsaved side"}));
    const FileVersion conflict = FileVersions::unresolvedConflictVersionsOfItemAtURL(file.url).first();
    QVERIFY(!FileVersions::setResolved(conflict, true));
    file.save("later");
    QVERIFY(!file.others().contains("unsaved side"));

    // Over the size bound the oldest go first; the newest stays whatever
    // its size.
    const qint64 big = FileVersions::maximumBytesPerDocument * 45 / 100;
    for (int index : {0, 1, 2})
        file.data.setVersionField(index, QStringLiteral("bytes"), QString::number(big));
    file.save("after the big ones");
    QCOMPARE(file.others(), (QList<QByteArray>{"hour, later", "minutes ago", "just now", "now", "later"}));
    file.save("huge");
    file.data.setVersionField(-1, QStringLiteral("bytes"), QString::number(FileVersions::maximumBytesPerDocument * 3));
    FileVersions::removeExpiredVersions();
    writeFileContents(file.path, "changed elsewhere");
    QCOMPARE(file.others(), (QList<QByteArray>{"huge"}));
}

void FileVersionsTest::privateStoreAndDocumentPermissions()
{
    SavedFile file;
    const mode_t previousMask = ::umask(022);
    file.save("public");
    QVERIFY(QFile::setPermissions(file.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    file.save("private");
    file.save("last");
    ::umask(previousMask);
    // Qt's user, group and other bits, as rwx------ and rw-------.
    const auto modeOf = [](const QString &path) { return int(QFile::permissions(path) & 0x0777); };
    QCOMPARE(modeOf(file.data.filePath(QStringLiteral("Versions"))), 0x0700);
    QCOMPARE(modeOf(QFileInfo(file.indexPath()).absolutePath()), 0x0700);
    QCOMPARE(modeOf(file.indexPath()), 0x0600);
    // Each copy as open as the document was when it was saved.
    const QList<FileVersion> versions = FileVersions::otherVersionsOfItemAtURL(file.url);
    QCOMPARE(versionContents(versions), (QList<QByteArray>{"public", "private"}));
    QVERIFY(QFile::permissions(versions.at(0).url.toLocalFile()) & QFileDevice::ReadOther);
    QVERIFY(
        !(QFile::permissions(versions.at(1).url.toLocalFile()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)));
}

void FileVersionsTest::currentIsWhatTheFileHolds()
{
    SavedFile file;
    file.save("one");
    file.save("two");
    QCOMPARE(file.others(), QList<QByteArray>{"one"});
    // Changed by someone else, the last save is an earlier version too.
    writeFileContents(file.path, "outside");
    QCOMPARE(file.others(), (QList<QByteArray>{"one", "two"}));
    const std::optional<FileVersion> current = FileVersions::currentVersionOfItemAtURL(file.url);
    QVERIFY(current && current->isCurrent());
    QCOMPARE(current->url, file.url);
    QVERIFY(!FileVersions::currentVersionOfItemAtURL(QUrl::fromLocalFile(file.folder.filePath("none.md"))));
}

void FileVersionsTest::damagedIndex()
{
    SavedFile file;
    file.save("one");
    file.save("two");
    // An entry whose name would reach outside the store is ignored.
    file.data.setVersionField(0, QStringLiteral("id"), QStringLiteral("../../../Notes"));
    QVERIFY(file.others().isEmpty());
    // A damaged index reads as empty, and the next save writes a whole one.
    writeFileContents(file.indexPath(), "{");
    QVERIFY(file.others().isEmpty());
    file.save("three");
    file.save("four");
    QCOMPARE(file.others(), QList<QByteArray>{"three"});
}

void FileVersionsTest::resolutionSteps()
{
    SavedFile file;
    file.save("one");
    file.save("theirs");
    // The same unsaved text kept twice (the file changed twice) is one side.
    QVERIFY(!FileVersions::keepConflictVersion(file.path, "mine"));
    QVERIFY(!FileVersions::keepConflictVersion(file.path, "mine"));
    const QList<FileVersion> conflicts = FileVersions::unresolvedConflictVersionsOfItemAtURL(file.url);
    QCOMPARE(versionContents(conflicts), QList<QByteArray>{"mine"});
    QVERIFY(conflicts.first().isConflict && !conflicts.first().isResolved);

    // The current version replaces nothing.
    QVERIFY(!FileVersions::replaceItemAtURL(*FileVersions::currentVersionOfItemAtURL(file.url), file.url));
    QCOMPARE(fileContents(file.path), QByteArray("theirs"));
    QVERIFY(!FileVersions::replaceItemAtURL(conflicts.first(), file.url));
    QCOMPARE(fileContents(file.path), QByteArray("mine"));
    QVERIFY(!FileVersions::removeOtherVersionsOfItemAtURL(file.url));
    QVERIFY(file.others().isEmpty());
    QVERIFY(FileVersions::unresolvedConflictVersionsOfItemAtURL(file.url).isEmpty());
    // The file's contents stay kept, as the newest version.
    file.save("next");
    QCOMPARE(file.others(), QList<QByteArray>{"mine"});
}

void FileVersionsTest::failedReplacementKeepsEverything()
{
    SavedFile file;
    file.save("one");
    file.save("theirs");
    QVERIFY(!FileVersions::keepConflictVersion(file.path, "mine"));
    FileVersion conflict = FileVersions::unresolvedConflictVersionsOfItemAtURL(file.url).first();
    // A version whose contents cannot be read cannot take the file's place.
    conflict.url = QUrl::fromLocalFile(file.folder.filePath(QStringLiteral("missing.snapshot")));
    QVERIFY(FileVersions::replaceItemAtURL(conflict, file.url));
    QCOMPARE(fileContents(file.path), QByteArray("theirs"));
    QCOMPARE(file.others(), (QList<QByteArray>{"one", "mine"}));

    // Nor does one over a file changed again since the user chose.
    const std::optional<FileSystem::FileIdentity> chosenOver = FileSystem::identityOf(file.path);
    writeFileContents(file.path, "theirs, later");
    const OptionalError changed = FileVersions::replaceItemAtURL(
        FileVersions::unresolvedConflictVersionsOfItemAtURL(file.url).first(), file.url, chosenOver);
    QVERIFY(changed);
    QVERIFY(changed->localizedDescription.contains(QStringLiteral("changed by another program")));
    QCOMPARE(fileContents(file.path), QByteArray("theirs, later"));
}

// The file as it was before a document's first save is labelled "as
// opened" only when it is the text the document read.
void FileVersionsTest::originalVersionNamedByWhatItIs()
{
    SavedFile file;
    writeFileContents(file.path, "as read");
    const QByteArray read = QCryptographicHash::hash("as read", QCryptographicHash::Sha1);
    QVERIFY(!FileVersions::keepOriginalVersion(file.path, FileVersion::Origin::asOpened, read));
    writeFileContents(file.path, "another writer's text");
    QVERIFY(!FileVersions::keepOriginalVersion(file.path, FileVersion::Origin::asOpened, read));
    writeFileContents(file.path, "later");
    QList<FileVersion::Origin> origins;
    for (const FileVersion &version : FileVersions::otherVersionsOfItemAtURL(file.url))
        origins << version.origin;
    QCOMPARE(origins, (QList<FileVersion::Origin>{FileVersion::Origin::asOpened, FileVersion::Origin::changedOutside}));
}

void FileVersionsTest::failedWritesLeaveTheStoreWhole_data()
{
    QTest::addColumn<bool>("indexFails");
    QTest::newRow("copy") << false;
    QTest::newRow("index") << true;
}

// A copy or an index that cannot be written (a full disk) is no version: the
// index stays as it was and no stray copy is left.
void FileVersionsTest::failedWritesLeaveTheStoreWhole()
{
    QFETCH(bool, indexFails);
    SavedFile file;
    file.save("one");
    file.save("two");
    const QString index = file.indexPath();
    const QByteArray indexBefore = fileContents(index);
    const QStringList copiesBefore = QDir(QFileInfo(index).absolutePath()).entryList(QDir::Files);
    writeFileContents(file.path, "three");
    {
        FailingWrites failing(indexFails ? index : QFileInfo(index).absolutePath(),
                              int(FileSystem::Testing::WriteFault::Step::write), ENOSPC, 8);
        QVERIFY(FileVersions::keepSavedVersion(file.path, "three", *FileSystem::identityOf(file.path)));
    }
    QCOMPARE(fileContents(index), indexBefore);
    QCOMPARE(QDir(QFileInfo(index).absolutePath()).entryList(QDir::Files), copiesBefore);
    QCOMPARE(file.others(), (QList<QByteArray>{"one", "two"}));
}

void FileVersionsTest::nothingKeptWhenOff()
{
    SavedFile file;
    FileVersions::setKeepsVersions(false);
    file.save("one");
    file.save("two");
    QVERIFY(!FileVersions::keepConflictVersion(file.path, "mine"));
    QVERIFY(file.others().isEmpty());
    QVERIFY(!QDir(file.data.filePath(QStringLiteral("Versions"))).exists());
}

void FileVersionsTest::expiredVersionsOfAnyDocumentGo()
{
    SavedFile file;
    file.save("one");
    file.save("two");
    const qint64 old =
        QDateTime::currentDateTime().addDays(-FileVersions::maximumVersionAgeDays - 1).toMSecsSinceEpoch();
    for (int index : {0, 1})
        file.data.setVersionField(index, QStringLiteral("date"), double(old));
    QVERIFY(QFile::remove(file.path));
    const QString recent = file.folder.filePath(QStringLiteral("Recent.md"));
    saveKeepingVersion(recent, "recent");
    const QDir store(file.data.filePath(QStringLiteral("Versions")));
    QVERIFY(store.mkpath(QStringLiteral("left over")));
    QCOMPARE(store.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);

    // The deleted document's expired versions and the stray folder go; the
    // recent document keeps its version.
    FileVersions::removeExpiredVersions();
    QCOMPARE(store.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    writeFileContents(recent, "changed");
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(recent))),
             QList<QByteArray>{"recent"});
}

void FileVersionsTest::largeDocumentStaysWithinTheSizeBound()
{
    // Saves of a 25 MB document in quick succession: the store keeps what
    // fits in its bound, never a copy of every save.
    SavedFile file;
    QByteArray text(25 * 1000 * 1000, 'x');
    for (int save = 0; save < 8; ++save) {
        text[0] = char('a' + save);
        file.save(text);
    }
    qint64 stored = 0;
    QDirIterator copies(file.data.filePath(QStringLiteral("Versions")), {QStringLiteral("*.snapshot")}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (copies.hasNext())
        stored += QFileInfo(copies.next()).size();
    QVERIFY2(stored <= FileVersions::maximumBytesPerDocument, qPrintable(QString::number(stored)));
    // The newest saves are the ones kept.
    const QList<QByteArray> others = file.others();
    QVERIFY(!others.isEmpty());
    QCOMPARE(others.last().at(0), 'g');
}

QTEST_GUILESS_MAIN(FileVersionsTest)
#include "FileVersionsTest.moc"
