// Writes of a file in place that a process left half done, finished
// afterwards: whole from the journal's copy, the earlier text put back from
// the versions, another program's text since kept beside the write's, a
// file that refuses writes tried again, a write still under way left alone.
#include "TestSupport.h"

#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/InterruptedWrites.h"
#include "platform/RecoveryStore.h"
#include "platform/WriteJournal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = InterruptedWrites::Finished::Outcome;

QByteArray lines(const char *word, int count)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += word + QByteArray(" line ") + QByteArray::number(line) + '\n';
    return text;
}

// A file with the earlier text among its versions, as before the app writes
// it in place, and the write of the new text that a process of its own
// begins.
struct InPlaceWrite {
    TemporaryDataFolder data{TemporaryDataFolder::Versions::kept};
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Notes.md"));
    QByteArray earlier = lines("earlier", 3000);
    QByteArray text = lines("saved", 3500);
    pid_t writer = -1;

    InPlaceWrite()
    {
        writeFileContents(path, earlier);
        FileVersions::keepOriginalVersion(path);
    }
    ~InPlaceWrite()
    {
        if (writer > 0) {
            ::kill(writer, SIGKILL);
            ::waitpid(writer, nullptr, 0);
        }
    }

    // The writing process gets the signal halfway through the file (or
    // through the journal's copy of the new text): SIGKILL ends it there,
    // SIGSTOP holds it.
    bool writeHalf(int signal, bool inTheJournal = false, qint64 bytesWritten = -1)
    {
        writer = ::fork();
        if (writer == 0) {
            FileSystem::Testing::WriteFault halfway;
            halfway.path = inTheJournal ? journal() : path;
            halfway.bytesBeforeFailing = bytesWritten >= 0 ? bytesWritten : text.size() / 2;
            halfway.processSignal = signal;
            FileSystem::Testing::setWriteFault(halfway);
            WriteJournal::writeInPlace(path, text, FileSystem::identityOf(path));
            ::_exit(0);
        }
        int status = 0;
        if (writer < 0 || ::waitpid(writer, &status, signal == SIGSTOP ? WUNTRACED : 0) != writer)
            return false;
        if (signal == SIGKILL)
            writer = -1;
        return signal == SIGKILL ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL : WIFSTOPPED(status);
    }
    // The process held by SIGSTOP goes on and ends as it would.
    bool goOn()
    {
        ::kill(writer, SIGCONT);
        int status = 0;
        const bool ended = ::waitpid(writer, &status, 0) == writer;
        writer = -1;
        return ended && WIFEXITED(status);
    }
    QString journal() const { return data.filePath(QStringLiteral("Journal")); }
    QStringList marks() const { return QDir(journal()).entryList({QStringLiteral("*.mark")}, QDir::Files); }
    QString copyOfText() const
    {
        const QStringList texts = QDir(journal()).entryList({QStringLiteral("*.text")}, QDir::Files);
        return texts.size() == 1 ? QDir(journal()).filePath(texts.first()) : QString();
    }
};

} // namespace

class InterruptedWritesTest : public QObject {
    Q_OBJECT

private slots:
    void finishedOnceAndTold_data();
    void finishedOnceAndTold();
    void fileThatRefusesWritesIsTriedAgain();
    void writeUnderWayIsLeftAlone();
    void writeThatCannotBeJournaledWritesNothing();
    void writeOfAFileKnownByAnotherNameIsFinished();
    void leftoversOfWritesThatNeverBeganGo();
    void noteOfAWriteAnotherProgramWroteOverIsDropped();
    void unreadableMarkKeepsItsText_data();
    void unreadableMarkKeepsItsText();
    void textThatCannotBeKeptStaysInTheJournal();
    void wholeFileThatBeginsLikeAnUnknownSaveIsLeftAlone();
};

void InterruptedWritesTest::finishedOnceAndTold_data()
{
    QTest::addColumn<QString>("since"); // what happened between the end of the process and the next look
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("file"); // what the file holds afterwards: "text", "earlier", "other" or "half"
    QTest::newRow("nothing") << "" << int(Outcome::completed) << "text";
    QTest::newRow("the copy damaged") << "copy damaged" << int(Outcome::restored) << "earlier";
    QTest::newRow("another program wrote the file")
        << "file written" << int(Outcome::keptBoth) << "other";
    QTest::newRow("the copy damaged, the versions gone")
        << "copy damaged, versions gone" << int(Outcome::failed) << "half";
    // Ended before the write's first byte: the file held its earlier text,
    // whole, and is told so.
    QTest::newRow("nothing written") << "nothing written" << int(Outcome::completed) << "text";
    QTest::newRow("nothing written, the copy damaged, the versions gone")
        << "nothing written, copy damaged, versions gone" << int(Outcome::restored) << "earlier";
}

void InterruptedWritesTest::finishedOnceAndTold()
{
    QFETCH(QString, since);
    QFETCH(int, outcome);
    QFETCH(QString, file);
    InPlaceWrite write;
    const qint64 cutAt = since.startsWith(QLatin1String("nothing written")) ? 0 : write.text.size() / 2;
    QVERIFY(write.writeHalf(SIGKILL, false, cutAt));
    const QByteArray half = fileContents(write.path);
    QCOMPARE(half, write.text.left(cutAt) + write.earlier.mid(cutAt));
    QCOMPARE(write.marks().size(), 1);
    QCOMPARE(fileContents(write.copyOfText()), write.text);
    const QByteArray other = lines("other", 10);
    if (since.contains(QLatin1String("copy damaged")))
        writeFileContents(write.copyOfText(), write.text.left(100));
    if (since.contains(QLatin1String("versions gone")))
        QVERIFY(QDir(write.data.filePath(QStringLiteral("Versions"))).removeRecursively());
    if (since == QLatin1String("file written"))
        writeFileContents(write.path, other);
    const std::uint64_t inode = FileSystem::identityOf(write.path)->inode;
    // Noted on the file too, for other copies of the app, where the file
    // system keeps such notes.
    const bool noted = WriteJournal::noteOnFile(write.path).has_value();

    InterruptedWrites::finishAll();
    QCOMPARE(WriteJournal::noteOnFile(write.path).has_value(), noted && outcome == int(Outcome::failed));
    const QByteArray expected = file == "text"      ? write.text
                              : file == "earlier"   ? write.earlier
                              : file == "other"     ? other
                                                    : half;
    QCOMPARE(fileContents(write.path), expected);
    QCOMPARE(FileSystem::identityOf(write.path)->inode, inode);
    QCOMPARE(write.marks().isEmpty(), outcome != int(Outcome::failed));
    const QUrl url = QUrl::fromLocalFile(write.path);
    if (outcome == int(Outcome::keptBoth))
        QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)),
                 QList<QByteArray>{write.text});
    else
        QVERIFY(FileVersions::unresolvedConflictVersionsOfItemAtURL(url).isEmpty());

    // Told to the first window of the file, by any of its names, once.
    const QString otherName = write.folder.filePath(QStringLiteral("Other name.md"));
    QVERIFY(::link(QFile::encodeName(write.path).constData(), QFile::encodeName(otherName).constData()) == 0);
    const std::optional<InterruptedWrites::Finished> told = InterruptedWrites::finishFor(otherName);
    QVERIFY(told);
    QCOMPARE(int(told->outcome), outcome);
    QCOMPARE(told->foundHalfWritten, cutAt > 0);
    QCOMPARE(told->error.has_value(), outcome == int(Outcome::failed));
    if (outcome != int(Outcome::failed))
        QVERIFY(!InterruptedWrites::finishFor(write.path));
}

// A file that cannot be written now keeps its mark, and the next look
// finishes the write.
void InterruptedWritesTest::fileThatRefusesWritesIsTriedAgain()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL));
    {
        UnwritableFolder unwritable(write.folder.path(), {write.path});
        if (!unwritable.isActive())
            QSKIP("this file system cannot refuse writes to the tests");
        const std::optional<InterruptedWrites::Finished> failed = InterruptedWrites::finishFor(write.path);
        QVERIFY(failed);
        QCOMPARE(failed->outcome, Outcome::failed);
        QVERIFY(failed->error);
        QCOMPARE(write.marks().size(), 1);
    }
    const std::optional<InterruptedWrites::Finished> finished = InterruptedWrites::finishFor(write.path);
    QVERIFY(finished);
    QCOMPARE(finished->outcome, Outcome::completed);
    QCOMPARE(fileContents(write.path), write.text);
    QVERIFY(write.marks().isEmpty());
}

// The mark of a write that another process still makes is no interrupted
// write: it is left alone, and the write ends as it would.
void InterruptedWritesTest::writeUnderWayIsLeftAlone()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGSTOP));
    const QByteArray half = fileContents(write.path);
    QVERIFY(half != write.text);
    QVERIFY(!InterruptedWrites::finishFor(write.path));
    QCOMPARE(fileContents(write.path), half);
    QCOMPARE(write.marks().size(), 1);

    QVERIFY(write.goOn());
    QCOMPARE(fileContents(write.path), write.text);
    QVERIFY(write.marks().isEmpty());
    QVERIFY(!WriteJournal::noteOnFile(write.path));
    QVERIFY(!InterruptedWrites::finishFor(write.path));
}

// Without its copy kept first a write in place could not be finished after
// a crash: it is not begun.
void InterruptedWritesTest::writeThatCannotBeJournaledWritesNothing()
{
    InPlaceWrite write;
    QVERIFY(QDir().mkpath(write.journal()));
    UnwritableFolder unwritable(write.journal());
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    const FileSystem::DocumentWrite written =
        WriteJournal::writeInPlace(write.path, write.text, FileSystem::identityOf(write.path));
    QVERIFY(written.error);
    QVERIFY(written.error->localizedDescription.startsWith(QStringLiteral("“Notes.md” can only be written where it is")));
    QCOMPARE(fileContents(write.path), write.earlier);
}

// The name the file was written by is gone; another name of the same file
// (a hard link in another folder) is opened: the write is finished there,
// and told to it.
void InterruptedWritesTest::writeOfAFileKnownByAnotherNameIsFinished()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL));
    QVERIFY(QDir(write.folder.path()).mkdir(QStringLiteral("Elsewhere")));
    const QString otherName = write.folder.filePath(QStringLiteral("Elsewhere/Other name.md"));
    QVERIFY(::link(QFile::encodeName(write.path).constData(), QFile::encodeName(otherName).constData()) == 0);
    QVERIFY(QFile::remove(write.path));

    InterruptedWrites::finishAll();
    QCOMPARE(write.marks().size(), 1);
    const std::optional<InterruptedWrites::Finished> told = InterruptedWrites::finishFor(otherName);
    QVERIFY(told);
    QCOMPARE(told->outcome, Outcome::completed);
    QCOMPARE(told->documentPath, otherName);
    QCOMPARE(fileContents(otherName), write.text);
    QVERIFY(write.marks().isEmpty());
}

// A process killed while it kept the new text in the journal, before the
// file changed, leaves a hidden copy the size of the document: the next
// look removes it, with a mark never given its name and a text whose mark
// never came. What a write still under way holds stays.
void InterruptedWritesTest::leftoversOfWritesThatNeverBeganGo()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL, true));
    QCOMPARE(fileContents(write.path), write.earlier);
    const QDir journal(write.journal());
    QCOMPARE(journal.entryList(QDir::Files | QDir::Hidden).size(), 1);
    writeFileContents(journal.filePath(QStringLiteral(".0123456789abcdef0123456789abcdef.mark")), "{}");
    writeFileContents(journal.filePath(QStringLiteral("0123456789abcdef0123456789abcdef.text")), write.text);
    InterruptedWrites::finishAll();
    QCOMPARE(journal.entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(fileContents(write.path), write.earlier);

    QVERIFY(write.writeHalf(SIGSTOP, true));
    const QStringList underWay = journal.entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(underWay.size(), 1);
    InterruptedWrites::finishAll();
    QCOMPARE(journal.entryList(QDir::Files | QDir::Hidden), underWay);
    QVERIFY(write.goOn());
    QCOMPARE(fileContents(write.path), write.text);
    QCOMPARE(journal.entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A copy of the app with another data folder meets a file whose note tells
// of a write cut off, but another program wrote the file whole since, in
// place (the note stayed): its text stays, as it is, and is no half-written
// version; the note goes.
void InterruptedWritesTest::noteOfAWriteAnotherProgramWroteOverIsDropped()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL));
    if (!WriteJournal::noteOnFile(write.path))
        QSKIP("this file system keeps no notes on files");
    const QByteArray other = lines("other", 10);
    writeFileContents(write.path, other);
    QVERIFY(WriteJournal::noteOnFile(write.path));

    TemporaryDataFolder anotherCopy(TemporaryDataFolder::Versions::kept);
    QVERIFY(!InterruptedWrites::finishFor(write.path));
    QCOMPARE(fileContents(write.path), other);
    QVERIFY(!WriteJournal::noteOnFile(write.path));
    QVERIFY(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(write.path)).isEmpty());
}

void InterruptedWritesTest::unreadableMarkKeepsItsText_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("noteKept"); // the note the write left on the file is still there
    QTest::newRow("cut short") << "cut short" << true;
    QTest::newRow("garbled") << "garbled" << true;
    QTest::newRow("of a later version") << "later version" << true;
    QTest::newRow("cut short, the note on the file gone") << "cut short" << false;
    QTest::newRow("of a later version, the note on the file gone") << "later version" << false;
}

// A mark that cannot be read names no file to finish: the half-written file
// stays as it is, but the whole text of the save is kept as a recovery copy
// of an unknown document, offered at this launch. A later version's mark
// stays for that version, and its text is offered once. Opened, the file is
// known by the note on it, or else by what it holds.
void InterruptedWritesTest::unreadableMarkKeepsItsText()
{
    QFETCH(QString, damage);
    QFETCH(bool, noteKept);
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL));
    const QByteArray half = fileContents(write.path);
    QCOMPARE(write.marks().size(), 1);
    const QString mark = QDir(write.journal()).filePath(write.marks().first());
    const QByteArray record = fileContents(mark);
    if (damage == "cut short")
        writeFileContents(mark, record.left(record.size() / 2));
    else if (damage == "garbled")
        writeFileContents(mark, QByteArray(record.size(), '\0'));
    else
        writeFileContents(mark, QByteArray(record).replace("\"format\":1", "\"format\":2"));
    const bool stays = damage == "later version";
    if (!noteKept)
        FileSystem::removeFileAttribute(write.path, "diduduv.unfinished-write");

    InterruptedWrites::beginRun();
    InterruptedWrites::finishAll();
    QVERIFY(InterruptedWrites::unknownWrites().found);
    QVERIFY(!InterruptedWrites::unknownWrites().textsNotKept);
    QCOMPARE(fileContents(write.path), half);
    QCOMPARE(write.marks().size(), stays ? 1 : 0);
    QCOMPARE(write.copyOfText().isEmpty(), !stays);
    QList<RecoveryStore::RecoveredText> copies = RecoveryStore::copiesToOffer();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies.first().kind, RecoveryStore::Kind::interruptedSave);
    QVERIFY(copies.first().documentPath.isEmpty());
    QCOMPARE(fileContents(copies.first().contentsPath), write.text);

    // Opened, the file is known by the note the write left on it (where the
    // file system keeps notes), or by its text: the beginning of the save's,
    // then the one from before, among its versions. It is finished from the
    // copy. A later version's write stays that version's: the file is told
    // as half written, with the save's text kept.
    const std::optional<InterruptedWrites::Finished> told = InterruptedWrites::finishFor(write.path);
    QVERIFY(told);
    QVERIFY(!told->byAnotherCopy);
    // Which document the write was for is known now.
    QVERIFY(!InterruptedWrites::unknownWrites().found);
    if (stays) {
        QCOMPARE(told->outcome, Outcome::failed);
        QVERIFY(told->leftHalfWritten());
        QCOMPARE(fileContents(told->keptTextPath), write.text);
        QCOMPARE(fileContents(write.path), half);
    } else {
        QCOMPARE(told->outcome, Outcome::completed);
        QCOMPARE(fileContents(write.path), write.text);
        QVERIFY(!WriteJournal::noteOnFile(write.path));
    }

    // Looked at again, once the text was taken: not offered again.
    RecoveryStore::remove(copies.first());
    InterruptedWrites::finishAll();
    QVERIFY(RecoveryStore::copiesToOffer().isEmpty());
    QCOMPARE(write.marks().size(), stays ? 1 : 0);
}

// The text of a save whose mark cannot be read, when no recovery copy can
// be kept (the disk of the app's data is full): it stays in the journal,
// why is told, and no part of a copy is left. The file, known by what it
// holds, is finished from the journal.
void InterruptedWritesTest::textThatCannotBeKeptStaysInTheJournal()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL));
    QCOMPARE(write.marks().size(), 1);
    const QString mark = QDir(write.journal()).filePath(write.marks().first());
    writeFileContents(mark, fileContents(mark).left(40));
    FileSystem::removeFileAttribute(write.path, "diduduv.unfinished-write");
    const QString recovery = write.data.filePath(QStringLiteral("Recovery"));
    QVERIFY(QDir().mkpath(recovery));
    // A record gets through, no text does.
    FailingWrites full(recovery, int(FileSystem::Testing::WriteFault::Step::write), ENOSPC, 100);

    InterruptedWrites::beginRun();
    InterruptedWrites::finishAll();
    InterruptedWrites::finishAll();
    const InterruptedWrites::UnknownWrites unknown = InterruptedWrites::unknownWrites();
    QVERIFY(unknown.found);
    QVERIFY(unknown.textsNotKept);
    QVERIFY2(unknown.textsNotKept->localizedDescription.contains(QStringLiteral("No space left on device")),
             qPrintable(unknown.textsNotKept->localizedDescription));
    QCOMPARE(QDir(recovery).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(write.marks().size(), 1);

    const std::optional<InterruptedWrites::Finished> told = InterruptedWrites::finishFor(write.path);
    QVERIFY(told);
    QCOMPARE(told->outcome, Outcome::completed);
    QCOMPARE(fileContents(write.path), write.text);
    QVERIFY(write.marks().isEmpty());
    QVERIFY(!InterruptedWrites::unknownWrites().found);
}

// Another document whose file holds a text this app saved whole, which
// begins as the text of a save whose mark cannot be read and is longer than
// an earlier version of that file: a write of that save stopped there would
// leave the same bytes, but a text saved whole is no half-written file. It
// is left as it is, and the save's text stays offered.
void InterruptedWritesTest::wholeFileThatBeginsLikeAnUnknownSaveIsLeftAlone()
{
    InPlaceWrite write;
    QVERIFY(write.writeHalf(SIGKILL));
    const QString mark = QDir(write.journal()).filePath(write.marks().first());
    writeFileContents(mark, fileContents(mark).left(40));
    FileSystem::removeFileAttribute(write.path, "diduduv.unfinished-write");
    InterruptedWrites::beginRun();
    InterruptedWrites::finishAll();
    QCOMPARE(RecoveryStore::copiesToOffer().size(), 1);

    const QString other = write.folder.filePath(QStringLiteral("Other.md"));
    writeFileContents(other, lines("saved", 1));
    FileVersions::keepOriginalVersion(other);
    const QByteArray whole = lines("saved", 20);
    writeFileContents(other, whole);
    FileVersions::keepSavedVersion(other, whole, *FileSystem::identityOf(other));

    QVERIFY(!InterruptedWrites::finishFor(other));
    QCOMPARE(fileContents(other), whole);
    QCOMPARE(RecoveryStore::copiesToOffer().size(), 1);
}

QTEST_GUILESS_MAIN(InterruptedWritesTest)
#include "InterruptedWritesTest.moc"
