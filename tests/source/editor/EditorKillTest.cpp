// No edit is lost: a process that types into a document in the editor,
// saving after each pause, is killed at random moments; the file on disk
// is always one whole text the editor handed to a save (or the text it
// opened), never empty, cut or mixed.
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class EditorKillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWhileTypingLeavesAWholeText();
};

namespace {

// What the child has typed after `length` characters of text in all.
QString typedText(const QString &opened, qsizetype length)
{
    QString script;
    for (int line = 0; opened.size() + script.size() < length; ++line)
        script += QStringLiteral("typed %1\n").arg(line);
    return opened + script.left(length - opened.size());
}

} // namespace

void EditorKillTest::killedWhileTypingLeavesAWholeText()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Typed.md");
    const QString opened = QStringLiteral("Grüße aus dem Dokument ✓ Zeile\n").repeated(40000);

    for (int run = 0; run < 10; ++run) {
        writeFileContents(path, opened.toUtf8());
        QProcess child;
        child.start(QStringLiteral(EDITOR_TYPING_CHILD), {path, folder.filePath("settings.ini")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(slowWorkTimeout));
        QTest::qSleep(static_cast<int>(QRandomGenerator::global()->bounded(150)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(slowWorkTimeout));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QList<QString> candidates{opened};
        const QRegularExpression saving(QStringLiteral("^saving (\\d+)$"));
        int saves = 0;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (const QRegularExpressionMatch match = saving.match(QString::fromLatin1(line)); match.hasMatch()) {
                candidates << typedText(opened, match.captured(1).toLongLong());
                ++saves;
            }
        QVERIFY(saves > 0);
        const QString onDisk = QString::fromUtf8(fileContents(path));
        QVERIFY2(
            candidates.contains(onDisk),
            qPrintable(
                QStringLiteral("run %1: %2 characters on disk after %3 saves").arg(run).arg(onDisk.size()).arg(saves)));
        // The temporary file of an interrupted save may stay behind.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != QLatin1String("Typed.md") && name != QLatin1String("settings.ini"))
                QFile::remove(folder.filePath(name));
    }
}

QTEST_GUILESS_MAIN(EditorKillTest)
#include "EditorKillTest.moc"
