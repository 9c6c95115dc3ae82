#include "LargeDocument.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class DocumentKillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedSaveLeavesOldOrNewFile();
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
        QProcess child;
        child.start(QStringLiteral(DOCUMENT_SAVE_CHILD), {path});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(slowWorkTimeout));
        QCOMPARE(child.readAllStandardOutput(), QByteArray("saving\n"));
        QTest::qSleep(static_cast<int>(QRandomGenerator::global()->bounded(60)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(slowWorkTimeout));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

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

QTEST_GUILESS_MAIN(DocumentKillTest)
#include "DocumentKillTest.moc"
