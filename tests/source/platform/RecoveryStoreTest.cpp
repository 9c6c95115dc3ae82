// The recovery store: copies written whole and private to the user,
// requests about one copy carried out in the order they were asked for, and
// what a launch offers of the copies the run before it left.
#include "TestSupport.h"

#include "platform/AppDataFolder.h"
#include "platform/AppDataProblems.h"
#include "platform/FileSystem.h"
#include "platform/RecoveryStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

Q_DECLARE_METATYPE(Error)
Q_DECLARE_METATYPE(RecoveryStore::Kind)
Q_DECLARE_METATYPE(RecoveryStore::RecoveredText::AgainstFile)

class RecoveryStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copiesAreWholeAndPrivate();
    void laterRequestsWin();
    void launchOffers_data();
    void launchOffers();
    void copiesOfTheRunBeforeStayApart();
    void copiesPutOffSurviveLaterCrashes();
    void eachRunKeepsItsOwnCopies();
    void copiesThatCannotBeKeptSaySo();
    void copyThatCannotBeSetAsideStaysForTheNextLaunch();
    void copiesGoElsewhereWhileTheDataFolderRefusesThem();
    void copiesOutsideTheDataFolderAreOfferedToTheirOwn();
    void copiesOfADataFolderOutOfSightStayItsOwn_data();
    void copiesOfADataFolderOutOfSightStayItsOwn();
    void copiesOfADataFolderNeverMadeStayItsOwn_data();
    void copiesOfADataFolderNeverMadeStayItsOwn();
    void copiesGoWhereTheyOutliveARestart();
    void fullPlacesAreLeftWithoutFolders();
    void quitLeavesNoEmptyFolders();
    void sharedPlacesCannotBeTakenByAnotherUser();
    void fullDiskLeavesNoOtherKindClaimedKept_data();
    void fullDiskLeavesNoOtherKindClaimedKept();
};

namespace {

using RecoveryStore::Kind;

// A document in a temporary folder, with the store in a data folder of its
// own.
struct Fixture {
    TemporaryDataFolder data{TemporaryDataFolder::Versions::kept};
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Notes.md"));
    QString store = data.filePath(QStringLiteral("Recovery"));
};

// A new run (after a run that quit) whose data folder refuses copies, for
// the life of the object given back, keeps the document's typing
// elsewhere; none when that goes wrong, or the test is skipped where the
// folder cannot refuse.
std::unique_ptr<UnwritableFolder> keptWhileCopiesAreRefused(const Fixture &fixture, const QByteArray &typed)
{
    writeFileContents(fixture.path, "saved\n");
    if (!QTest::qVerify(!RecoveryStore::beginSession(), "!RecoveryStore::beginSession()", "", __FILE__, __LINE__)
        || !QTest::qVerify(QDir().mkpath(fixture.store), "QDir().mkpath(fixture.store)", "", __FILE__, __LINE__))
        return nullptr;
    auto unwritable = std::make_unique<UnwritableFolder>(fixture.store);
    if (!unwritable->isActive()) {
        QTest::qSkip("this file system cannot refuse writes to the tests", __FILE__, __LINE__);
        return nullptr;
    }
    AppDataProblems::shared().reset();
    if (!QTest::qVerify(!RecoveryStore::keep(fixture.path, typed, Kind::unsaved), "keep", "", __FILE__, __LINE__))
        return nullptr;
    return unwritable;
}

// A run of the app on the data folder (after a run that was killed there),
// whose store folder is there.
void launchOnDataFolder(const QString &data)
{
    qputenv(AppDataFolder::environmentVariable, QFile::encodeName(data));
    RecoveryStore::beginSession();
    QVERIFY(QDir().mkpath(data + QStringLiteral("/Recovery")));
}

// The run types into the document while its data folder refuses copies:
// the copy goes to the place outside it.
void keptOutside(const QString &data, const QString &fallback, const QString &document, const QByteArray &text)
{
    UnwritableFolder unwritable(data + QStringLiteral("/Recovery"));
    QVERIFY(unwritable.isActive());
    QVERIFY(!RecoveryStore::keep(document, text, Kind::unsaved));
    QCOMPARE(RecoveryStore::fallbackInUse(), std::optional<QString>(fallback));
}

// What the launch offers: each text and the folder of its copy.
QStringList offeredTexts()
{
    QStringList texts;
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::copiesToOffer())
        texts << QString::fromUtf8(fileContents(copy.contentsPath)) + QLatin1String(" in ")
                + QFileInfo(copy.contentsPath).absolutePath();
    texts.sort();
    return texts;
}

qsizetype copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.text")}, QDir::Files).size();
}

QByteArray onlyCopy()
{
    const QList<RecoveryStore::RecoveredText> copies = RecoveryStore::list();
    return copies.size() == 1 ? fileContents(copies.first().contentsPath) : QByteArray("<not one copy>");
}

} // namespace

void RecoveryStoreTest::copiesAreWholeAndPrivate()
{
    Fixture fixture;
    QVERIFY(!RecoveryStore::keep(fixture.path, "first", Kind::unsaved));
    QVERIFY(!RecoveryStore::keep(fixture.path, "second ✓", Kind::unsaved));
    QCOMPARE(onlyCopy(), QByteArray("second ✓"));
    const RecoveryStore::RecoveredText copy = RecoveryStore::list().first();
    QCOMPARE(copy.documentPath, fixture.path);
    QCOMPARE(copy.kind, Kind::unsaved);
    // Private to the user (rwx------, rw-------), and nothing half written
    // beside the copy's text and record.
    QCOMPARE(int(QFile::permissions(fixture.store) & 0x0777), 0x0700);
    const QStringList entries = QDir(fixture.store).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(entries.size(), 2);
    for (const QString &name : entries)
        QCOMPARE(int(QFile::permissions(QDir(fixture.store).filePath(name)) & 0x0777), 0x0600);

    // A write that cannot be made fails and leaves the copy as it was.
    UnwritableFolder unwritable(fixture.store);
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    QVERIFY(RecoveryStore::keep(fixture.path, "third", Kind::unsaved));
    unwritable.release();
    QCOMPARE(onlyCopy(), QByteArray("second ✓"));
    QCOMPARE(QDir(fixture.store).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void RecoveryStoreTest::laterRequestsWin()
{
    Fixture fixture;
    const quint64 first = RecoveryStore::nextTicket();
    const quint64 second = RecoveryStore::nextTicket();
    const quint64 third = RecoveryStore::nextTicket();
    // An older text that arrives late never replaces a newer one.
    QVERIFY(!RecoveryStore::keep(fixture.path, "newer", Kind::unsaved, second));
    QVERIFY(!RecoveryStore::keep(fixture.path, "older", Kind::unsaved, first));
    QCOMPARE(onlyCopy(), QByteArray("newer"));
    // A save asked for before the text was typed leaves its copy.
    RecoveryStore::discard(fixture.path, first);
    QCOMPARE(onlyCopy(), QByteArray("newer"));
    // One asked for after removes it, and what was asked for before it
    // does not bring it back.
    RecoveryStore::discard(fixture.path, third);
    QVERIFY(RecoveryStore::list().isEmpty());
    QVERIFY(!RecoveryStore::keep(fixture.path, "newer", Kind::unsaved, second));
    QVERIFY(RecoveryStore::list().isEmpty());
}

void RecoveryStoreTest::launchOffers_data()
{
    using AgainstFile = RecoveryStore::RecoveredText::AgainstFile;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("quit");    // the run that kept the copy quit; else it was killed
    QTest::addColumn<QString>("file"); // the document's file at the next launch
    QTest::addColumn<bool>("offered");
    QTest::addColumn<AgainstFile>("against");
    QTest::newRow("typing, the app quit") << Kind::unsaved << true << "other text" << false << AgainstFile::differs;
    QTest::newRow("typing, the app killed") << Kind::unsaved << false << "other text" << true << AgainstFile::differs;
    QTest::newRow("typing, killed, the file holds it")
        << Kind::unsaved << false << "same text" << false << AgainstFile::differs;
    QTest::newRow("typing, killed, the app saved later")
        << Kind::unsaved << false << "saved later" << true << AgainstFile::olderThanFile;
    QTest::newRow("typing, killed, another program wrote later")
        << Kind::unsaved << false << "written later" << true << AgainstFile::fileWrittenSince;
    QTest::newRow("typing, killed, only the file's time moved")
        << Kind::unsaved << false << "touched" << true << AgainstFile::fileWrittenSince;
    QTest::newRow("not savable, the app quit")
        << Kind::unsavable << true << "other text" << true << AgainstFile::differs;
    QTest::newRow("not savable, the file deleted")
        << Kind::unsavable << true << "deleted" << true << AgainstFile::differs;
}

void RecoveryStoreTest::launchOffers()
{
    using AgainstFile = RecoveryStore::RecoveredText::AgainstFile;
    QFETCH(Kind, kind);
    QFETCH(bool, quit);
    QFETCH(QString, file);
    QFETCH(bool, offered);
    QFETCH(AgainstFile, against);
    Fixture fixture;
    writeFileContents(fixture.path, "saved\n");
    QVERIFY(!RecoveryStore::beginSession());
    const QByteArray typed = file == "same text" ? QByteArray("saved\n") : QByteArray("typed\n");
    QVERIFY(!RecoveryStore::keep(fixture.path, typed, kind));
    const auto later = [&] {
        QFile saved(fixture.path);
        QVERIFY(saved.open(QIODevice::ReadWrite));
        QVERIFY(saved.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
    };
    if (file == "saved later") {
        // A version made after the copy, not within its millisecond.
        const qint64 kept = RecoveryStore::list().first().date.toMSecsSinceEpoch();
        QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > kept);
        saveKeepingVersion(fixture.path, "saved later\n");
    } else if (file == "written later") {
        writeFileContents(fixture.path, "written later\n");
        later();
    } else if (file == "touched") {
        later();
    } else if (file == "deleted") {
        QVERIFY(QFile::remove(fixture.path));
    }
    // A write cut short by the kill leaves its temporary file.
    writeFileContents(QDir(fixture.store).filePath(QStringLiteral(".cut.text.Ab12Cd")), "cut");
    if (quit)
        RecoveryStore::endSession();

    QCOMPARE(RecoveryStore::beginSession(), !quit);
    const QList<RecoveryStore::RecoveredText> copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), offered ? 1 : 0);
    if (offered) {
        QCOMPARE(copies.first().documentPath, fixture.path);
        QCOMPARE(fileContents(copies.first().contentsPath), typed);
        QCOMPARE(copies.first().againstFile, against);
        QVERIFY(copies.first().fromEarlierRun);
    } else {
        QVERIFY(RecoveryStore::list().isEmpty());
    }
    QVERIFY(!QFile::exists(QDir(fixture.store).filePath(QStringLiteral(".cut.text.Ab12Cd"))));
}

void RecoveryStoreTest::copiesOfTheRunBeforeStayApart()
{
    Fixture fixture;
    writeFileContents(fixture.path, "saved\n");
    QVERIFY(!RecoveryStore::beginSession());
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed before the kill", Kind::unsaved));
    QVERIFY(RecoveryStore::beginSession());

    // Typing into the same document and saving it leave the copy of the
    // run before alone, until the user took it.
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed now", Kind::unsaved));
    RecoveryStore::discard(fixture.path);
    QList<RecoveryStore::RecoveredText> copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(fileContents(copies.first().contentsPath), QByteArray("typed before the kill"));
    // Not taken at this launch ("Later"): offered again at the next one,
    // however that run ended.
    RecoveryStore::endSession();
    QVERIFY(!RecoveryStore::beginSession());
    copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(fileContents(copies.first().contentsPath), QByteArray("typed before the kill"));
    RecoveryStore::remove(copies.first());
    QVERIFY(RecoveryStore::list().isEmpty());
}

// The writer answers "Later" after a crash, saves other text and the app
// is killed again: every run's copy is offered, newest first, until its
// text is in the file, in a version or in a newer copy of its own.
void RecoveryStoreTest::copiesPutOffSurviveLaterCrashes()
{
    Fixture fixture;
    writeFileContents(fixture.path, "saved\n");
    QVERIFY(!RecoveryStore::beginSession());
    const auto crashWithCopy = [&](const QByteArray &typed) {
        QVERIFY(!RecoveryStore::keep(fixture.path, typed, Kind::unsaved));
        QVERIFY(RecoveryStore::beginSession());
    };
    const auto offeredTexts = [] {
        QList<QByteArray> texts;
        for (const RecoveryStore::RecoveredText &copy : RecoveryStore::copiesToOffer())
            texts << fileContents(copy.contentsPath);
        return texts;
    };
    crashWithCopy("saved\nQZXA");
    QCOMPARE(offeredTexts(), QList<QByteArray>{"saved\nQZXA"});

    // "Later"; typed and saved, typed again, killed.
    QVERIFY(!RecoveryStore::keep(fixture.path, "saved\nQZXB", Kind::unsaved));
    saveKeepingVersion(fixture.path, "saved\nQZXB");
    RecoveryStore::discard(fixture.path);
    crashWithCopy("saved\nQZXB QZXC");
    QList<RecoveryStore::RecoveredText> copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), 2);
    QCOMPARE(fileContents(copies.at(0).contentsPath), QByteArray("saved\nQZXB QZXC"));
    QCOMPARE(fileContents(copies.at(1).contentsPath), QByteArray("saved\nQZXA"));
    QVERIFY(copies.at(0).date > copies.at(1).date);

    // The same text kept by another crash is one copy, not two; a copy whose
    // text a save kept among the versions and one the file holds go.
    crashWithCopy("saved\nQZXA");
    crashWithCopy("saved\nQZXD");
    saveKeepingVersion(fixture.path, "saved\nQZXD");
    saveKeepingVersion(fixture.path, "saved\nQZXE");
    crashWithCopy("saved\nQZXE");
    QCOMPARE(offeredTexts(), (QList<QByteArray>{"saved\nQZXA", "saved\nQZXB QZXC"}));
    QCOMPARE(RecoveryStore::list().size(), 2);
    // Opened (or removed otherwise by the writer), a copy is gone for good.
    RecoveryStore::remove(RecoveryStore::copiesToOffer().first());
    QCOMPARE(offeredTexts(), QList<QByteArray>{"saved\nQZXB QZXC"});
}

// Runs of the app on one data folder (a home that two logins share) each
// keep their own copies: a launch leaves those of a run under way alone, a
// run that quits takes only its own away, and the copy of a run that was
// killed is offered at the next launch.
void RecoveryStoreTest::eachRunKeepsItsOwnCopies()
{
    Fixture fixture;
    writeFileContents(fixture.path, "saved\n");
    // The other run, in a process of its own: it keeps its typing and waits
    // there until it is killed.
    const pid_t other = ::fork();
    if (other == 0) {
        RecoveryStore::beginSession();
        RecoveryStore::keep(fixture.path, "typed in the other run", Kind::unsaved);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    int status = 0;
    QVERIFY(other > 0 && ::waitpid(other, &status, WUNTRACED) == other && WIFSTOPPED(status));
    bool otherRuns = true;
    const auto killOther = [&otherRuns, other] {
        if (!std::exchange(otherRuns, false))
            return;
        ::kill(other, SIGKILL);
        ::waitpid(other, nullptr, 0);
    };
    const auto stopOther = qScopeGuard(killOther);

    // This run types into the same document, saves it and quits.
    QVERIFY(!RecoveryStore::beginSession());
    QVERIFY(RecoveryStore::copiesToOffer().isEmpty());
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed here", Kind::unsaved));
    RecoveryStore::discard(fixture.path);
    QCOMPARE(onlyCopy(), QByteArray("typed in the other run"));
    RecoveryStore::endSession();
    QVERIFY(!RecoveryStore::beginSession());
    QVERIFY(RecoveryStore::copiesToOffer().isEmpty());
    RecoveryStore::endSession();
    QCOMPARE(onlyCopy(), QByteArray("typed in the other run"));

    killOther();
    QVERIFY(RecoveryStore::beginSession());
    const QList<RecoveryStore::RecoveredText> copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(fileContents(copies.first().contentsPath), QByteArray("typed in the other run"));
}

// No copy is claimed that is not on the disk: with the store off, without a
// data folder, or in a folder that refuses writes, a copy fails and says why,
// and a store that cannot be written is told to the user.
void RecoveryStoreTest::copiesThatCannotBeKeptSaySo()
{
    Fixture fixture;
    RecoveryStore::setKeepsCopies(false);
    QVERIFY(RecoveryStore::keep(fixture.path, "typed"));
    RecoveryStore::setKeepsCopies(true);
    {
        const QByteArray previous = qgetenv("DIDUDUV_DATA_DIR");
        qputenv("DIDUDUV_DATA_DIR", QByteArray());
        QVERIFY(RecoveryStore::keep(fixture.path, "typed"));
        qputenv("DIDUDUV_DATA_DIR", previous);
    }
    QVERIFY(QDir().mkpath(fixture.data.path()));
    UnwritableFolder unwritable(fixture.data.path());
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    AppDataProblems::shared().reset();
    const OptionalError error = RecoveryStore::keep(fixture.path, "typed");
    QVERIFY(error);
    QVERIFY2(error->localizedDescription.contains(QStringLiteral("Recovery” can’t be made: ")),
             qPrintable(error->localizedDescription));
    QCOMPARE(AppDataProblems::shared().takeFirstProblem(), error);
    unwritable.release();
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed"));
    QCOMPARE(onlyCopy(), QByteArray("typed"));
}

// A run is killed with typing unsaved, and the next launch finds the disk
// full: it cannot set the copy aside, so the copy stays where it is, is
// offered all the same, and is never taken for the copy of a run that quit:
// a launch with room sets it aside and offers it again.
void RecoveryStoreTest::copyThatCannotBeSetAsideStaysForTheNextLaunch()
{
    Fixture fixture;
    writeFileContents(fixture.path, "saved\n");
    QVERIFY(!RecoveryStore::beginSession());
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed before the kill", Kind::unsaved));
    const QStringList killedRunMarker = QDir(fixture.store).entryList({QStringLiteral("*.run")}, QDir::Files);
    QCOMPARE(killedRunMarker.size(), 1);

    const auto offeredTexts = [] {
        QList<QByteArray> texts;
        for (const RecoveryStore::RecoveredText &copy : RecoveryStore::copiesToOffer())
            texts << fileContents(copy.contentsPath);
        return texts;
    };
    {
        FailingWrites full(fixture.store, int(FileSystem::Testing::WriteFault::Step::write), ENOSPC);
        QVERIFY(RecoveryStore::beginSession());
        QCOMPARE(offeredTexts(), QList<QByteArray>{"typed before the kill"});
        // "Later", and this run quits with the disk still full.
        RecoveryStore::endSession();
    }
    QVERIFY(QDir(fixture.store).entryList({QStringLiteral("*.run")}, QDir::Files).contains(killedRunMarker.first()));

    QVERIFY(RecoveryStore::beginSession());
    QCOMPARE(offeredTexts(), QList<QByteArray>{"typed before the kill"});
    QVERIFY(RecoveryStore::copiesToOffer().first().fromEarlierRun);
    RecoveryStore::endSession();
    QVERIFY(!RecoveryStore::beginSession());
    QCOMPARE(offeredTexts(), QList<QByteArray>{"typed before the kill"});
    RecoveryStore::remove(RecoveryStore::copiesToOffer().first());
    QVERIFY(RecoveryStore::list().isEmpty());
}

// The data folder refuses copies (read-only, full): a copy goes to the
// first folder outside it that takes it, never through a link nor into a
// folder others may enter, is told (the data folder's failure, and where
// copies go meanwhile), and is offered from there after a crash. Once the
// data folder takes copies again, the run's copies go back there.
void RecoveryStoreTest::copiesGoElsewhereWhileTheDataFolderRefusesThem()
{
    Fixture fixture;
    QTemporaryDir places;
    const QString target = places.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    const QString link = places.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(target, link));
    const QString open = places.filePath(QStringLiteral("open"));
    QVERIFY(QDir().mkpath(open));
    QVERIFY(QFile::setPermissions(open, QFileDevice::Permissions(0x7777)));
    const QString fallback = places.filePath(QStringLiteral("nested/fallback"));
    const QByteArray previous = qgetenv(RecoveryStore::fallbacksVariable);
    const auto restore = qScopeGuard([&previous] { qputenv(RecoveryStore::fallbacksVariable, previous); });
    // By default the last place is in memory, which has room when every
    // disk is full, and is said to last until a logout. The places in
    // folders where anyone makes names are made as mkdtemp makes them.
    // A place whose copies outlive a restart comes before one whose copies
    // do not (the tests' home and temporary folder are in /tmp, which the
    // system empties at every start).
    qunsetenv(RecoveryStore::fallbacksVariable);
    const QStringList defaults = RecoveryStore::fallbackPlaces();
    QCOMPARE(defaults.size(), 4);
    const QString shared =
        QStringLiteral("%1-recovery-%2-XXXXXX").arg(QCoreApplication::applicationName().toLower()).arg(::geteuid());
    const QString state =
        QDir::home().filePath(QStringLiteral(".local/state/%1/Recovery")).arg(QCoreApplication::applicationName());
    QStringList sorted = defaults;
    sorted.sort();
    QStringList expected{state, QStringLiteral("/var/tmp/") + shared, QDir::temp().filePath(shared),
                         QStringLiteral("/dev/shm/") + shared};
    expected.sort();
    QCOMPARE(sorted, expected);
    QCOMPARE(defaults.last(), QStringLiteral("/dev/shm/") + shared);
    QCOMPARE(RecoveryStore::lifetimeOf(defaults.last()), RecoveryStore::Lifetime::untilLogout);
    QCOMPARE(RecoveryStore::lifetimeOf(QDir::temp().filePath(shared)), RecoveryStore::Lifetime::untilRestart);
    QCOMPARE(RecoveryStore::lifetimeOf(state), RecoveryStore::Lifetime::untilRestart);
    for (qsizetype at = 1; at < defaults.size(); ++at)
        QVERIFY2(RecoveryStore::lifetimeOf(defaults[at - 1]) <= RecoveryStore::lifetimeOf(defaults[at]),
                 qPrintable(defaults.join(QLatin1Char(' '))));
    qputenv(RecoveryStore::fallbacksVariable, QFile::encodeName(QStringList{link, open, fallback}.join(':')));
    QCOMPARE(RecoveryStore::fallbackPlaces(), (QStringList{link, open, fallback}));

    const std::unique_ptr<UnwritableFolder> unwritable =
        keptWhileCopiesAreRefused(fixture, "typed while the data folder refuses");
    if (!unwritable)
        return;
    QCOMPARE(RecoveryStore::fallbackInUse(), std::optional<QString>(fallback));
    QCOMPARE(onlyCopy(), QByteArray("typed while the data folder refuses"));
    QCOMPARE(QFileInfo(RecoveryStore::list().first().contentsPath).absolutePath(), fallback);
    QCOMPARE(int(QFile::permissions(fallback) & 0x0777), 0x0700);
    QVERIFY(QDir(target).isEmpty());
    QVERIFY(QDir(open).isEmpty());
    // The data folder's failure is told; the copy is kept all the same.
    const std::map<AppDataProblems::Kind, Error> problems = AppDataProblems::shared().problems();
    QVERIFY(problems.count(AppDataProblems::Kind::recoveryCopies));

    // Killed: the next launch offers it from there. It finds where copies
    // go while the data folder refuses them before any is kept, and names
    // the places taken from the user.
    AppDataProblems::shared().reset();
    QVERIFY(RecoveryStore::beginSession());
    QCOMPARE(RecoveryStore::fallbackInUse(), std::optional<QString>(fallback));
    const QString told =
        AppDataProblems::shared().problems().at(AppDataProblems::Kind::recoveryCopies).localizedDescription;
    for (const QString &taken : {link, open})
        QVERIFY2(told.contains(QStringLiteral("“%1” is not a folder of this user’s alone.").arg(taken)),
                 qPrintable(told));
    QList<RecoveryStore::RecoveredText> copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(fileContents(copies.first().contentsPath), QByteArray("typed while the data folder refuses"));
    QCOMPARE(copies.first().documentPath, fixture.path);

    // This run's copy moves back once the data folder takes it again, and
    // the earlier run's copy with it: a place outside may be emptied at a
    // logout or a restart.
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed in the next run", Kind::unsaved));
    unwritable->release();
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed once it takes copies", Kind::unsaved));
    QCOMPARE(RecoveryStore::fallbackInUse(), std::nullopt);
    QStringList texts;
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        texts << QString::fromUtf8(fileContents(copy.contentsPath)) + QLatin1String(" in ")
                + QFileInfo(copy.contentsPath).absolutePath();
    texts.sort();
    QCOMPARE(texts,
             (QStringList{QStringLiteral("typed once it takes copies in ") + fixture.store,
                          QStringLiteral("typed while the data folder refuses in ") + fixture.store}));
    QVERIFY(QDir(fallback).entryList({QStringLiteral("*.text")}, QDir::Files).isEmpty());
    const QList<RecoveryStore::RecoveredText> offered = RecoveryStore::copiesToOffer();
    QCOMPARE(offered.size(), 1);
    QCOMPARE(fileContents(offered.first().contentsPath), QByteArray("typed while the data folder refuses"));
    QCOMPARE(offered.first().documentPath, fixture.path);
    QCOMPARE(int(QFile::permissions(offered.first().contentsPath) & 0x0777), 0x0600);
}

// Two data folders under one user id (a second home, a test's home,
// another XDG_DATA_HOME) share the places outside them: while both refuse
// copies, each one's copies there are offered to it alone, and never taken
// by the other's launch; once a data folder is gone, its copies are offered
// to any. A launch whose data folder takes copies moves those it offers
// into it.
void RecoveryStoreTest::copiesOutsideTheDataFolderAreOfferedToTheirOwn()
{
    Fixture fixture;
    const QString other = fixture.folder.filePath(QStringLiteral("Other.md"));
    QTemporaryDir places;
    const QString fallback = places.filePath(QStringLiteral("fallback"));
    const RecoveryFallbacks fallbacks({fallback});
    QTemporaryDir secondHome;
    const QString second = secondHome.filePath(QStringLiteral("data"));

    // Each run types while its data folder refuses copies, and is killed.
    launchOnDataFolder(fixture.data.path());
    if (!UnwritableFolder(fixture.store).isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    keptOutside(fixture.data.path(), fallback, fixture.path, "typed for the first home");
    launchOnDataFolder(second);
    QCOMPARE(offeredTexts(), QStringList());
    QCOMPARE(copiesIn(fallback), 1);
    keptOutside(second, fallback, other, "typed for the second home");
    launchOnDataFolder(fixture.data.path());
    QCOMPARE(offeredTexts(), QStringList{QStringLiteral("typed for the first home in ") + fixture.store});
    QCOMPARE(copiesIn(fallback), 1);
    QVERIFY(QDir(second).removeRecursively());
    launchOnDataFolder(fixture.data.path());
    QCOMPARE(offeredTexts(),
             (QStringList{QStringLiteral("typed for the first home in ") + fixture.store,
                          QStringLiteral("typed for the second home in ") + fixture.store}));
    QCOMPARE(copiesIn(fallback), 0);
}

void RecoveryStoreTest::copiesOfADataFolderOutOfSightStayItsOwn_data()
{
    QTest::addColumn<bool>("coveredByAMount"); // else its disk is unmounted
    QTest::newRow("its disk unmounted") << false;
    QTest::newRow("a mount over its home") << true;
}

// A data folder that cannot be seen for a while is not gone: a home on a
// disk of its own that is not mounted, or one a mount hides (another
// session's, here one over the home). Its copies outside it stay its own:
// the launch on another data folder neither offers them nor moves them into
// its store, and the next launch on their own data folder, seen again,
// offers them.
void RecoveryStoreTest::copiesOfADataFolderOutOfSightStayItsOwn()
{
    QFETCH(bool, coveredByAMount);
    Fixture fixture;
    QTemporaryDir places;
    const QString fallback = places.filePath(QStringLiteral("fallback"));
    const RecoveryFallbacks fallbacks({fallback});
    QTemporaryDir homes;
    const QString home = homes.filePath(QStringLiteral("second"));
    std::optional<SmallFileSystem> homeDisk;
    if (!coveredByAMount) {
        homeDisk.emplace(home);
        if (!homeDisk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to mount: ") + homeDisk->refusal()));
    }
    const QString second = home + QStringLiteral("/.local/share/Diduduv");
    launchOnDataFolder(second);
    if (!UnwritableFolder(second + QStringLiteral("/Recovery")).isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    keptOutside(second, fallback, fixture.path, "typed for the home out of sight");
    std::optional<SmallFileSystem> cover;
    if (coveredByAMount) {
        cover.emplace(home);
        if (!cover->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to mount: ") + cover->refusal()));
    } else {
        homeDisk.reset();
    }
    QVERIFY(!QFileInfo::exists(second));

    launchOnDataFolder(fixture.data.path());
    QCOMPARE(offeredTexts(), QStringList());
    QCOMPARE(copiesIn(fallback), 1);
    QCOMPARE(copiesIn(fixture.store), 0);
    RecoveryStore::endSession();

    // Seen again (its disk mounted anew, the other mount gone).
    if (coveredByAMount)
        cover.reset();
    else
        homeDisk.emplace(home);
    launchOnDataFolder(second);
    QCOMPARE(offeredTexts(),
             QStringList{QStringLiteral("typed for the home out of sight in ") + second + QStringLiteral("/Recovery")});
    QCOMPARE(copiesIn(fallback), 0);
}

void RecoveryStoreTest::copiesOfADataFolderNeverMadeStayItsOwn_data()
{
    QTest::addColumn<bool>("fullHome"); // its disk has room for neither a byte nor a folder, else its share
                                        // folder is read-only
    QTest::newRow("a read-only share folder") << false;
    QTest::newRow("a full home") << true;
}

// A home whose data folder could never be made (~/.local/share read-only,
// or a full disk that takes no new folder) keeps its copies in a place
// outside it, in a folder made from a template as in /var/tmp. They stay
// that home's: another home of the same user neither offers them nor
// takes them into its store; the home's own launches offer them, and move
// them into its data folder once it can be made, the place they leave
// going with them.
void RecoveryStoreTest::copiesOfADataFolderNeverMadeStayItsOwn()
{
    QFETCH(bool, fullHome);
    Fixture fixture;
    QTemporaryDir places;
    const RecoveryFallbacks fallbacks({places.filePath(QStringLiteral("recovery-XXXXXX"))});
    QTemporaryDir homes;
    const QString home = homes.filePath(QStringLiteral("second"));
    std::optional<SmallFileSystem> homeDisk;
    if (fullHome) {
        homeDisk.emplace(home);
        if (!homeDisk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + homeDisk->refusal()));
    }
    const QString share = home + QStringLiteral("/.local/share");
    QVERIFY(QDir().mkpath(share));
    const QString second = share + QStringLiteral("/Diduduv");
    std::optional<UnwritableFolder> readOnly;
    if (fullHome) {
        homeDisk->fill();
        homeDisk->takeEveryEntry();
    } else {
        readOnly.emplace(share);
        if (!readOnly->isActive())
            QSKIP("this file system cannot refuse writes to the tests");
    }
    qputenv(AppDataFolder::environmentVariable, QFile::encodeName(second));
    RecoveryStore::beginSession();
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed for the home without a data folder", Kind::unsaved));
    QVERIFY(!QFileInfo::exists(second));
    const std::optional<QString> place = RecoveryStore::fallbackInUse();
    QVERIFY(place);
    const QString offeredThere = QStringLiteral("typed for the home without a data folder in ") + *place;

    launchOnDataFolder(fixture.data.path());
    QCOMPARE(offeredTexts(), QStringList());
    QCOMPARE(copiesIn(*place), 1);
    QCOMPARE(copiesIn(fixture.store), 0);
    RecoveryStore::endSession();

    // Its own home, as it was.
    qputenv(AppDataFolder::environmentVariable, QFile::encodeName(second));
    RecoveryStore::beginSession();
    QCOMPARE(offeredTexts(), QStringList{offeredThere});
    RecoveryStore::endSession();

    // The data folder can be made again.
    if (fullHome)
        homeDisk->free();
    else
        readOnly.reset();
    launchOnDataFolder(second);
    QCOMPARE(offeredTexts(),
             QStringList{QStringLiteral("typed for the home without a data folder in ") + second
                         + QStringLiteral("/Recovery")});
    QVERIFY2(!QFileInfo::exists(*place), qPrintable(*place));
    RecoveryStore::endSession();
}

// A place whose copies outlive a restart (on a disk) is tried before one
// that the system empties at every start (in /tmp), whatever the order
// they are named in; copies go to the other only while it refuses them,
// and the run knows they last until a restart there. A file system in
// memory lasts until a restart wherever it is mounted. The place that
// held copies for a while goes once they have left it.
void RecoveryStoreTest::copiesGoWhereTheyOutliveARestart()
{
    using RecoveryStore::Lifetime;
    Fixture fixture;
    QTemporaryDir onDisk(QStringLiteral("/var/tmp/diduduv-test-XXXXXX"));
    if (!onDisk.isValid() || RecoveryStore::lifetimeOf(onDisk.path()) != Lifetime::lasting)
        QSKIP("this system keeps /var/tmp on no disk");
    QTemporaryDir inTmp;
    const QString lasting = onDisk.filePath(QStringLiteral("place-XXXXXX"));
    const QString emptiedAtStart = inTmp.filePath(QStringLiteral("place-XXXXXX"));
    const RecoveryFallbacks fallbacks({emptiedAtStart, lasting});
    QCOMPARE(RecoveryStore::fallbackPlaces(), (QStringList{lasting, emptiedAtStart}));
    QCOMPARE(RecoveryStore::lifetimeOf(emptiedAtStart), Lifetime::untilRestart);
    if (const SmallFileSystem memory(onDisk.filePath(QStringLiteral("memory"))); memory.isMounted())
        QCOMPARE(RecoveryStore::lifetimeOf(QDir(memory.path()).filePath(QStringLiteral("place-XXXXXX"))),
                 Lifetime::untilRestart);

    const std::unique_ptr<UnwritableFolder> unwritable = keptWhileCopiesAreRefused(fixture, "typed first");
    if (!unwritable)
        return;
    const std::optional<QString> onTheDisk = RecoveryStore::fallbackInUse();
    QVERIFY(onTheDisk);
    QCOMPARE(QFileInfo(*onTheDisk).absolutePath(), onDisk.path());
    QCOMPARE(RecoveryStore::fallbackLifetime(), Lifetime::lasting);
    {
        UnwritableFolder refusing(*onTheDisk);
        QVERIFY(refusing.isActive());
        QVERIFY(!RecoveryStore::keep(fixture.path, "typed while the disk refuses", Kind::unsaved));
        QVERIFY(RecoveryStore::fallbackInUse());
        QCOMPARE(QFileInfo(*RecoveryStore::fallbackInUse()).absolutePath(), inTmp.path());
        QCOMPARE(RecoveryStore::fallbackLifetime(), Lifetime::untilRestart);
    }
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed once the disk takes copies", Kind::unsaved));
    QCOMPARE(RecoveryStore::fallbackInUse(), onTheDisk);
    QCOMPARE(RecoveryStore::fallbackLifetime(), Lifetime::lasting);
    QCOMPARE(onlyCopy(), QByteArray("typed once the disk takes copies"));
    RecoveryStore::endSession();
    QCOMPARE(QDir(inTmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// With the data folder refusing copies and every place outside it full, a
// launch and the copies the run tries to keep leave no folder behind: none
// in the places where anyone makes names, none on the way to the place in
// the state folder; and what is told names only folders that are there. A
// place with room gets its folder.
void RecoveryStoreTest::fullPlacesAreLeftWithoutFolders()
{
    Fixture fixture;
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    QStringList shared;
    for (const QString &name : {QStringLiteral("var-tmp"), QStringLiteral("tmp"), QStringLiteral("home")}) {
        shared << QDir(disk.path()).filePath(name);
        QVERIFY(QDir().mkpath(shared.last()));
        QVERIFY(::chmod(QFile::encodeName(shared.last()).constData(), 01777) == 0);
    }
    const QString stem = QStringLiteral("diduduv-recovery-%1-XXXXXX").arg(::geteuid());
    const QString state = QDir(shared[2]).filePath(QStringLiteral(".local/state/Diduduv/Recovery"));
    const RecoveryFallbacks fallbacks({state, QDir(shared[0]).filePath(stem), QDir(shared[1]).filePath(stem)});
    const auto foldersLeft = [&shared] {
        QStringList left;
        for (const QString &folder : shared)
            left << QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return left;
    };
    AppDataProblems::shared().reset();
    RecoveryStore::beginSession();
    UnwritableFolder unwritable(fixture.store);
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    disk.fill();

    RecoveryStore::checkWhereCopiesGo();
    QCOMPARE(RecoveryStore::fallbackInUse(), std::nullopt);
    QString told = AppDataProblems::shared().problems().at(AppDataProblems::Kind::recoveryCopies).localizedDescription;
    QVERIFY2(told.contains(QStringLiteral("No space left on device")), qPrintable(told));
    QCOMPARE(pathsNamedButGone(told), QStringList());
    QCOMPARE(foldersLeft(), QStringList());
    const OptionalError notKept = RecoveryStore::keep(fixture.path, "typed on a full disk", Kind::unsaved);
    QVERIFY(notKept);
    QCOMPARE(pathsNamedButGone(notKept->localizedDescription), QStringList());
    QCOMPARE(foldersLeft(), QStringList());
    RecoveryStore::endSession();

    // With room again, the copy goes to a folder made for it.
    disk.free();
    RecoveryStore::beginSession();
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed once there is room", Kind::unsaved));
    QCOMPARE(onlyCopy(), QByteArray("typed once there is room"));
    QCOMPARE(RecoveryStore::fallbackInUse(), std::optional<QString>(state));
    QCOMPARE(foldersLeft(), QStringList{QStringLiteral(".local")});
    RecoveryStore::endSession();
}

// A run that quits leaves no empty folder of the store behind: not the data
// folder's once its last copy went, nor a place outside it made while the
// data folder refused copies, whether a copy went there or none did.
void RecoveryStoreTest::quitLeavesNoEmptyFolders()
{
    Fixture fixture;
    QTemporaryDir places;
    const RecoveryFallbacks fallbacks({places.filePath(QStringLiteral("recovery-XXXXXX"))});
    const auto placesLeft = [&places] {
        return QDir(places.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    RecoveryStore::beginSession();
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed, then saved", Kind::unsaved));
    RecoveryStore::discard(fixture.path);
    RecoveryStore::endSession();
    QVERIFY(!QFileInfo::exists(fixture.store));

    // The data folder refuses copies as the run begins: a place is found
    // for them, which no copy needs before the quit.
    RecoveryStore::beginSession();
    UnwritableFolder unwritable(fixture.store);
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    RecoveryStore::checkWhereCopiesGo();
    QVERIFY(RecoveryStore::fallbackInUse());
    QCOMPARE(placesLeft().size(), 1);
    RecoveryStore::endSession();
    QCOMPARE(placesLeft(), QStringList());

    // One that took a copy, saved before the quit.
    RecoveryStore::beginSession();
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed elsewhere, then saved", Kind::unsaved));
    QVERIFY(RecoveryStore::fallbackInUse());
    QCOMPARE(copiesIn(*RecoveryStore::fallbackInUse()), 1);
    RecoveryStore::discard(fixture.path);
    RecoveryStore::endSession();
    QCOMPARE(placesLeft(), QStringList());
}

// A place for copies in a folder where anyone makes names (/tmp, /var/tmp,
// /dev/shm) is made as mkdtemp makes one. Names made first by another user
// take nothing from the writer: the fixed name earlier versions used, as a
// folder open to all, and names of the template's form, as a link, as a
// folder of another user's and as one of the writer's that others may
// enter. The copy goes to a new place of the writer's alone; the next
// launch finds it by owner and mode, offers the copy and keeps that place,
// and offers as well a copy an earlier version kept in its fixed place,
// once that is a folder of the writer's alone.
void RecoveryStoreTest::sharedPlacesCannotBeTakenByAnotherUser()
{
    Fixture fixture;
    QTemporaryDir shared;
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    const QString stem = QStringLiteral("diduduv-recovery-%1").arg(::geteuid());
    const QString fixed = shared.filePath(stem);
    const bool anotherUser = ::geteuid() == 0;
    const auto makeFolder = [](const QString &path, mode_t mode, bool others) {
        const QByteArray name = QFile::encodeName(path);
        return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), mode) == 0
            && (!others || ::chown(name.constData(), 65534, 65534) == 0);
    };
    QVERIFY(makeFolder(fixed, 0777, anotherUser));
    const QString elsewhere = shared.filePath(QStringLiteral("elsewhere"));
    QVERIFY(makeFolder(elsewhere, 0700, false));
    QStringList taken{shared.filePath(stem + QStringLiteral("-AAAAAA")),
                      shared.filePath(stem + QStringLiteral("-BBBBBB"))};
    QVERIFY(QFile::link(elsewhere, taken[0]));
    QVERIFY(makeFolder(taken[1], 0755, false));
    if (anotherUser) {
        taken << shared.filePath(stem + QStringLiteral("-CCCCCC"));
        QVERIFY(makeFolder(taken.last(), 0700, true));
    }
    const RecoveryFallbacks fallbacks({shared.filePath(stem + QStringLiteral("-XXXXXX"))});
    const std::unique_ptr<UnwritableFolder> unwritable =
        keptWhileCopiesAreRefused(fixture, "typed while the data folder refuses");
    if (!unwritable)
        return;
    const std::optional<QString> place = RecoveryStore::fallbackInUse();
    QVERIFY(place);
    QVERIFY2(QRegularExpression(QStringLiteral("^%1-[A-Za-z0-9]{6}$").arg(stem))
                     .match(QFileInfo(*place).fileName())
                     .hasMatch()
                 && !taken.contains(*place),
             qPrintable(*place));
    struct stat status {};
    QVERIFY(::lstat(QFile::encodeName(*place).constData(), &status) == 0);
    QVERIFY(S_ISDIR(status.st_mode));
    QCOMPARE(status.st_uid, ::geteuid());
    QCOMPARE(int(status.st_mode & 07777), 0700);
    QCOMPARE(QFileInfo(RecoveryStore::list().first().contentsPath).absolutePath(), *place);
    for (const QString &other : QStringList{fixed, elsewhere, taken[1]} + taken.mid(2))
        QVERIFY2(QDir(other).isEmpty(), qPrintable(other));

    // An earlier version's fixed place, the writer's own now, holds a copy
    // it set aside.
    QVERIFY(QDir(fixed).removeRecursively());
    QVERIFY(makeFolder(fixed, 0700, false));
    const QString earlier = QString::fromLatin1(
        QCryptographicHash::hash(fixture.path.toUtf8(), QCryptographicHash::Sha1).toHex() + "-1700000000000");
    writeFileContents(QDir(fixed).filePath(earlier + QStringLiteral(".json")),
                      R"({"path":")" + fixture.path.toUtf8() + R"(","date":1700000000000,"kind":"unsaved"})");
    writeFileContents(QDir(fixed).filePath(earlier + QStringLiteral(".text")), "typed in an earlier version");

    // Killed: the next launch finds both, offers both, and keeps its
    // copies in the place it found.
    AppDataProblems::shared().reset();
    QVERIFY(RecoveryStore::beginSession());
    QCOMPARE(RecoveryStore::fallbackInUse(), place);
    QStringList offered;
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::copiesToOffer())
        offered << QString::fromUtf8(fileContents(copy.contentsPath));
    offered.sort();
    QCOMPARE(offered,
             (QStringList{QStringLiteral("typed in an earlier version"),
                          QStringLiteral("typed while the data folder refuses")}));
    QVERIFY(!RecoveryStore::keep(fixture.path, "typed in the next run", Kind::unsaved));
    QCOMPARE(RecoveryStore::fallbackInUse(), place);
    // No other place was made: the names taken (but the link) and the one.
    QCOMPARE(QDir(shared.path()).entryList({stem + QStringLiteral("-??????")}, QDir::Dirs | QDir::NoSymLinks).size(),
             taken.size());
}

void RecoveryStoreTest::fullDiskLeavesNoOtherKindClaimedKept_data()
{
    QTest::addColumn<Error>("error");
    QTest::addColumn<bool>("othersStillKept");
    const auto system = [](std::errc error) {
        return Error::fromSystem(std::make_error_code(error), Error::Access::writing, QStringLiteral("copy.text"));
    };
    QTest::newRow("a full disk") << system(std::errc::no_space_on_device) << false;
    QTest::newRow("a read-only disk") << system(std::errc::read_only_file_system) << false;
    QTest::newRow("a full disk, as the store tells it") << Error::posix(ENOSPC, QStringLiteral("full")) << false;
    QTest::newRow("a folder refusing writes") << system(std::errc::permission_denied) << true;
}

// Versions written before a recovery copy fails for want of room are not
// said to be still kept: their folder is on the same full disk. A version
// written since is.
void RecoveryStoreTest::fullDiskLeavesNoOtherKindClaimedKept()
{
    QFETCH(Error, error);
    QFETCH(bool, othersStillKept);
    AppDataProblems &problems = AppDataProblems::shared();
    problems.reset();
    AppDataProblems::reported(AppDataProblems::Kind::versions, std::nullopt);
    QVERIFY(problems.isWorking(AppDataProblems::Kind::versions));
    AppDataProblems::report(AppDataProblems::Kind::recoveryCopies, error);
    QCOMPARE(problems.isWorking(AppDataProblems::Kind::versions), othersStillKept);
    AppDataProblems::reported(AppDataProblems::Kind::versions, std::nullopt);
    QVERIFY(problems.isWorking(AppDataProblems::Kind::versions));
    problems.reset();
}

QTEST_GUILESS_MAIN(RecoveryStoreTest)
#include "RecoveryStoreTest.moc"
