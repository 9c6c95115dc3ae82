#include "LargeDocument.h"
#include "TestSupport.h"

#include "platform/FileSystem.h"
#include "platform/InterruptedWrites.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace {

// Starts the saving program with the arguments and kills it at some moment
// of its saves, within the milliseconds given of its first; with a file to
// watch, as soon as a write to it begins after that moment.
void killWhileSaving(const QStringList &arguments, int withinMilliseconds, const QString &watched = QString())
{
    QProcess child;
    child.start(QStringLiteral(DOCUMENT_SAVE_CHILD), arguments);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(slowWorkTimeout));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("saving\n"));
    QTest::qSleep(static_cast<int>(QRandomGenerator::global()->bounded(withinMilliseconds)));
    if (!watched.isEmpty()) {
        // A write changes the file's time as it begins.
        const std::optional<FileSystem::FileIdentity> before = FileSystem::identityOf(watched);
        QElapsedTimer waited;
        waited.start();
        while (FileSystem::identityOf(watched) == before && waited.elapsed() < slowWorkTimeout)
            ;
    }
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(slowWorkTimeout));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

} // namespace

class DocumentKillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOldOrNewFile();
    void killedSaveInPlaceIsFinishedAfterwards();
};

// A process that is killed while it saves leaves the file whole: the bytes
// of one complete save, never a mixture or a cut-off file.
void DocumentKillTest::killedSaveLeavesOldOrNewFile()
{
    const QByteArray first = largeDocument('A').toUtf8();
    const QByteArray second = largeDocument('B').toUtf8();
    QTemporaryDir folder;
    const QString path = folder.filePath("Large.md");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(first);
    }

    for (int run = 0; run < 12; ++run) {
        killWhileSaving({path}, 60);
        if (QTest::currentTestFailed())
            return;

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(bytes == first || bytes == second,
                 qPrintable(QStringLiteral("run %1 left %2 bytes").arg(run).arg(bytes.size())));
        // The temporary file of an interrupted save may stay behind.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != QLatin1String("Large.md"))
                QFile::remove(folder.filePath(name));
    }
}

// A file with a second name is written where it is, which a killed process
// leaves half written; what it journaled before lets the next run finish
// or undo the write: the file is whole again, under both names, before
// anyone reads it.
void DocumentKillTest::killedSaveInPlaceIsFinishedAfterwards()
{
    const QByteArray first = largeDocument('A').toUtf8();
    const QByteArray second = largeDocument('B').toUtf8();
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    QTemporaryDir folder;
    const QString path = folder.filePath("Large.md");
    const QString otherName = folder.filePath("Second name.md");
    writeFileContents(path, first);
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) == 0);
    const std::uint64_t inode = FileSystem::identityOf(path)->inode;

    int halfWritten = 0;
    for (int run = 0; run < 12; ++run) {
        // Each save keeps the text in the journal and among the versions
        // too: the writes to the file come later and further apart.
        killWhileSaving({path, data.path()}, 1000, path);
        if (QTest::currentTestFailed())
            return;
        const QByteArray left = fileContents(path);
        if (left != first && left != second)
            ++halfWritten;

        InterruptedWrites::finishAll();
        const QByteArray bytes = fileContents(path);
        QVERIFY2(bytes == first || bytes == second,
                 qPrintable(QStringLiteral("run %1 left %2 bytes").arg(run).arg(bytes.size())));
        QCOMPARE(fileContents(otherName), bytes);
        QCOMPARE(FileSystem::identityOf(path)->inode, inode);
        QVERIFY(QDir(data.filePath("Journal")).entryList({"*.mark"}, QDir::Files).isEmpty());
    }
    qInfo("%d of 12 runs were killed in the middle of writing the file", halfWritten);
}

QTEST_GUILESS_MAIN(DocumentKillTest)
#include "DocumentKillTest.moc"
