#include "TestSupport.h"

#include "documents/FSFileManager.h"
#include "documents/TextDocument.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/RecoveryStore.h"
#include "platform/TextDecoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

class RecordingDelegate : public QObject, public TextDocumentDelegate {
public:
    QString textToSave;
    bool inPieces = false; // handed over in pieces, as the editor hands a long text
    QList<bool> reverts;
    QList<QUrl> moves;
    bool movesOnGuiThread = true;
    int editingEnabledCalls = 0;
    int textRequests = 0;

    void didRevertDocumentWith(bool success) override { reverts << success; }
    void documentURLDidChange(const QUrl &newURL) override
    {
        moves << newURL;
        movesOnGuiThread = movesOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    TextPieces getDataToSave() override
    {
        ++textRequests;
        return inPieces ? TextPieces::inPieces(textToSave) : TextPieces(textToSave);
    }
    void editingEnabled() override { ++editingEnabledCalls; }
};

// Loads contents the way a subclass of the document layer would.
class ContentsLoadingDocument : public TextDocument {
public:
    using TextDocument::loadFromContents;
    using TextDocument::TextDocument;
};

// How the document read its file, in words.
QString describe(const TextReading &reading)
{
    static const char *const names[] = {"utf-8", "utf-16le", "utf-16be", "utf-32le", "utf-32be", "windows latin-1"};
    QString described = QString::fromLatin1(names[int(reading.encoding)]);
    if (reading.byteOrderMark)
        described += QStringLiteral(" with mark");
    if (reading.strayBytes > 0)
        described += QStringLiteral(", stray bytes: %1").arg(reading.strayBytes);
    if (reading.heldPrivateCharacters > 0)
        described += QStringLiteral(", held characters: %1").arg(reading.heldPrivateCharacters);
    if (reading.heldNoncharacters > 0)
        described += QStringLiteral(", held noncharacters: %1").arg(reading.heldNoncharacters);
    if (reading.heldParagraphSeparators > 0)
        described += QStringLiteral(", held paragraph separators: %1").arg(reading.heldParagraphSeparators);
    if (reading.unpairedSurrogates > 0)
        described += QStringLiteral(", unpaired surrogates: %1").arg(reading.unpairedSurrogates);
    if (reading.unitsBeyondUnicode > 0)
        described += QStringLiteral(", units beyond unicode: %1").arg(reading.unitsBeyondUnicode);
    if (reading.cutOffBytes > 0)
        described += QStringLiteral(", cut-off bytes: %1").arg(reading.cutOffBytes);
    return described;
}

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text, bool mark = true)
{
    QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

// Runs one asynchronous document call and waits for its completion, which
// must come on the GUI thread after the call has returned.
template <typename Start> bool perform(Start start)
{
    bool called = false;
    bool success = false;
    bool properlyCalled = false;
    bool returned = false;
    start([&](bool result) {
        called = true;
        success = result;
        properlyCalled = returned && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    returned = true;
    if (!QTest::qWaitFor([&] { return called; }, slowWorkTimeout))
        return false;
    return success && properlyCalled;
}

bool open(TextDocument &document)
{
    return perform([&](auto done) { document.openWithCompletionHandler(done); });
}

bool save(TextDocument &document, Document::SaveOperation operation = Document::SaveOperation::forOverwriting)
{
    return perform([&](auto done) { document.saveToURL(document.fileURL(), operation, done); });
}

bool close(TextDocument &document)
{
    return perform([&](auto done) { document.closeWithCompletionHandler(done); });
}

// Lets the document see its file's changes: the watcher's notice is taken
// in, and the check it starts (after a settling delay) ends.
bool letFileChecksRun(const Document &document)
{
    QCoreApplication::processEvents();
    return QTest::qWaitFor([&document] { return !document.isCheckingFile(); }, slowWorkTimeout);
}

// A document opened on "Notes.md" in a temporary folder (or on the path
// given), with a delegate.
struct OpenedDocument {
    QTemporaryDir folder;
    QString path;
    RecordingDelegate delegate;
    std::unique_ptr<TextDocument> document;
    bool opened = false;

    explicit OpenedDocument(const QByteArray &contents, const QString &at = QString())
        : path(at.isEmpty() ? folder.filePath("Notes.md") : at)
    {
        writeFileContents(path, contents);
        document = std::make_unique<TextDocument>(QUrl::fromLocalFile(path));
        document->setDelegate(&delegate);
        opened = open(*document);
    }
};

// A text of some kilobytes, one letter repeated on lines, so that a write
// can stop partway through it.
QByteArray kilobytesOf(char letter, int kilobytes)
{
    QByteArray text;
    while (text.size() < kilobytes * 1024)
        text += QByteArray(63, letter) + '\n';
    return text;
}

std::uint64_t inodeOf(const QString &path)
{
    const std::optional<FileSystem::FileIdentity> identity = FileSystem::identityOf(path);
    return identity ? identity->inode : 0;
}

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Holds the document's turn (its reads and writes wait) until released, so
// that what comes meanwhile reaches it in a known order: a file check waits
// for the turn too.
class HeldTurn {
public:
    explicit HeldTurn(Document &document)
    {
        document.performFileAccess(Document::FileAccess::reading,
                                   [released = released_] {
                                       while (!released->load())
                                           QThread::msleep(5);
                                       return OptionalError();
                                   },
                                   {});
    }
    ~HeldTurn() { release(); }
    void release() { released_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

class TextDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWithEncodingDetectionAndSavesInIt_data();
    void readsWithEncodingDetectionAndSavesInIt();
    void loadsOnlyValidUTF8Bytes();
    void lineEndsAreWrittenAsTheFileHasThem_data();
    void lineEndsAreWrittenAsTheFileHasThem();
    void windowsLatin1IsKeptWhileTheTextFits_data();
    void windowsLatin1IsKeptWhileTheTextFits();
    void unitsThatAreNotTextAreWrittenBack_data();
    void unitsThatAreNotTextAreWrittenBack();
    void paragraphSeparatorsAreHeldAsTheirBytes_data();
    void paragraphSeparatorsAreHeldAsTheirBytes();
    void namesFromTheFileURL_data();
    void namesFromTheFileURL();
    void savesTheDelegatesText();
    void neverWritesEmptyTextOverADocument();
    void savingErrors();
    void changeCountStatesAndClose();
    void autosavesAfterAChange();
    void revertReachesDelegateAndCaller();
    void followsOutsideChanges();
    void ownSavesAreNotOutsideChanges();
    void followsRenames();
    void deletedFileKeepsTheTextOpen();
    void failedSaveKeepsARecoveryCopy();
    void failedWriteKeepsTheFile_data();
    void failedWriteKeepsTheFile();
    void fullDiskKeepsTheFile();
    void writableFileInAReadOnlyFolder();
    void unsavedChangesKeptUntilSaved();
    void touchedFileIsNoChange();
    void savesKeepVersionsThatFollowTheFile();
    void conflictKeepsBothSidesAndWritesNothing();
    void saveNeverWritesOverAnotherWriter_data();
    void saveNeverWritesOverAnotherWriter();
    void saveOfTheOwnFileFollowsTheDocument();
    void typingDuringAReloadIsKept();
    void fileWithOtherNamesIsWrittenInPlace();
    void followsAMoveToAnotherFolder_data();
    void followsAMoveToAnotherFolder();
};

void TextDocumentTest::readsWithEncodingDetectionAndSavesInIt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");

    const QString sample = QStringLiteral("Grüße, café — 😀\nzweite Zeile\n");
    QTest::newRow("utf-8") << sample.toUtf8() << true << sample << "utf-8";
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + sample.toUtf8() << true << sample
                                     << "utf-8 with mark";
    QTest::newRow("utf-16 little-endian")
        << encoded(QStringConverter::Utf16LE, sample) << true << sample << "utf-16le with mark";
    QTest::newRow("utf-16 big-endian") << encoded(QStringConverter::Utf16BE, sample) << true << sample
                                       << "utf-16be with mark";
    QTest::newRow("utf-32 little-endian")
        << encoded(QStringConverter::Utf32LE, sample) << true << sample << "utf-32le with mark";
    QTest::newRow("latin-1") << QByteArray("caf\xE9 cr\xE8me br\xFBl\xE9\n") << true
                             << QStringLiteral("café crème brûlé\n") << "windows latin-1";
    QTest::newRow("windows latin-1") << QByteArray("\x93quoted\x94 \x80 5\x96"
                                                   "6")
                                     << true << QStringLiteral("“quoted” € 5–6") << "windows latin-1";
    // A well-formed sequence makes the file UTF-8, however many of its
    // bytes are not: a file two editors wrote keeps every byte.
    QTest::newRow("utf-8 among more latin-1 letters")
        << QByteArray("\xC3\xA9t\xE9 \xE0 la plage") << true << QStringLiteral("ét\uEFE9 \uEFE0 la plage")
        << "utf-8, stray bytes: 2";
    QTest::newRow("utf-8 and latin-1, as two editors wrote")
        << QByteArray("An em dash \xE2\x80\x94 here, and caf\xE9 and \xE8 there.\n") << true
        << QStringLiteral("An em dash — here, and caf\uEFE9 and \uEFE8 there.\n") << "utf-8, stray bytes: 2";
    // Stray bytes of a UTF-8 file are characters of their own, written back
    // as those bytes.
    QTest::newRow("utf-8, a stray byte") << QByteArray("caf\xC3\xA9 \xFF cr\xC3\xA8me\n") << true
                                         << QStringLiteral("café \uEFFF crème\n") << "utf-8, stray bytes: 1";
    QTest::newRow("utf-8, a cut-off character")
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e \xE2\x82")
        << true << QStringLiteral("Grüße \uEFE2\uEF82") << "utf-8, stray bytes: 2";
    // The file holds a character like those that stand for stray bytes: it
    // is held as its own bytes, never taken for one.
    QTest::newRow("utf-8 holding a stray byte's sign")
        << QByteArray("\xEE\xBE\x80 caf\xC3\xA9 \xFF") << true << QStringLiteral("\uEFEE\uEFBE\uEF80 café \uEFFF")
        << "utf-8, stray bytes: 1, held characters: 1";
    QTest::newRow("crlf kept") << QByteArray("one\r\ntwo\r\n\r\n") << true << QStringLiteral("one\r\ntwo\r\n\r\n")
                               << "utf-8";
    QTest::newRow("mixed line ends kept")
        << QByteArray("a\rb\nc\r\n") << true << QStringLiteral("a\rb\nc\r\n") << "utf-8";
    QTest::newRow("empty") << QByteArray() << true << QString() << "utf-8";
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << false << QString()
                            << "it is a PNG picture, not text";
    QTest::newRow("byte undefined in windows latin-1") << QByteArray("abc\x81") << false << QString() << QString();
    // After a mark as without one.
    QTest::newRow("utf-8 mark, stray bytes") << QByteArray("\xEF\xBB\xBF"
                                                           "a\xFF caf\xC3\xA9 \xEE\xBE\x80 \xE2\x82")
                                             << true << QStringLiteral("a\uEFFF café \uEFEE\uEFBE\uEF80 \uEFE2\uEF82")
                                             << "utf-8 with mark, stray bytes: 3, held characters: 1";
    // A UTF-16 file holds each unit that is not text as the characters
    // standing for its bytes in UTF-8's form: an unpaired surrogate as
    // ED A0 80 to ED BF BF, a byte alone at the end as E0 80 80 to E0 83 BF.
    QTest::newRow("utf-16 mark, odd length")
        << QByteArray("\xFF\xFE"
                      "a\0b",
                      5)
        << true << QStringLiteral("a\uEFE0\uEF81\uEFA2") << "utf-16le with mark, cut-off bytes: 1";
    QTest::newRow("utf-16 mark, lone surrogate")
        << utf16File(QStringConverter::Utf16LE, u"a\xD800z") << true << QStringLiteral("a\uEFED\uEFA0\uEF80z")
        << "utf-16le with mark, unpaired surrogates: 1";
    QTest::newRow("utf-16 big-endian, a lone low surrogate and a cut-off byte")
        << utf16File(QStringConverter::Utf16BE, u"caf\u00E9 \xDE00\n") + '\xD8' << true
        << QStringLiteral("café \uEFED\uEFB8\uEF80\n\uEFE0\uEF83\uEF98")
        << "utf-16be with mark, unpaired surrogates: 1, cut-off bytes: 1";
    QTest::newRow("utf-16, a high surrogate before a letter, a pair and a private character")
        << utf16File(QStringConverter::Utf16LE, u"\xD83Dz \xD83D\xDE00 \xEF80\xDC00") << true
        << QStringLiteral("\uEFED\uEFA0\uEFBDz 😀 \uEFEE\uEFBE\uEF80\uEFED\uEFB0\uEF80")
        << "utf-16le with mark, held characters: 1, unpaired surrogates: 2";
    // Only a plain UTF-16 text but for a few units is read so: not random
    // bytes, nor one-byte text that begins with what a mark is, nor bytes
    // with control characters.
    QByteArray random("\xFF\xFE");
    for (quint32 state = 1; random.size() < 4096;) {
        state = state * 1103515245 + 12345;
        random += char(state >> 16);
    }
    QTest::newRow("utf-16 mark, random bytes") << random << false << QString() << QString();
    // Windows Latin-1 that begins with the letters of a mark ("ÿþ") reads
    // as Windows Latin-1, whatever its length: its spaces and line feeds
    // fall inside many units, as no UTF-16 text's do.
    QTest::newRow("utf-16 mark, latin-1 lines after it")
        << QByteArray("\xFF\xFE"
                      "caf\xE9\nna\xEFve\nStra\xDF"
                      "e\n")
        << true << QStringLiteral("ÿþcafé\nnaïve\nStraße\n") << "windows latin-1";
    QTest::newRow("utf-16 mark, a latin-1 line of odd length after it")
        << QByteArray("\xFF\xFE"
                      "Cr\xE8me br\xFBl\xE9"
                      "e, caf\xE9 au lait et th\xE9.")
        << true << QStringLiteral("ÿþCrème brûlée, café au lait et thé.") << "windows latin-1";
    // Chinese in UTF-16 has no such byte in most units, though 上 (U+4E0A)
    // holds a line feed's: with a mark it reads as UTF-16 however its lines
    // end, a bad unit held.
    // So is a short one, of a length UTF-16 has not, or whose bytes are
    // mostly ASCII letters, which those of UTF-16 text in another script
    // are not.
    QTest::newRow("utf-16 mark, short latin-1 after it") << QByteArray("\xFF\xFE"
                                                                       "Hi there")
                                                         << true << QStringLiteral("ÿþHi there") << "windows latin-1";
    QTest::newRow("utf-16 mark, a short latin-1 word after it")
        << QByteArray("\xFF\xFE"
                      "Caf\xE9")
        << true << QStringLiteral("ÿþCafé") << "windows latin-1";
    QTest::newRow("utf-16 big-endian mark, short latin-1 of odd length after it")
        << QByteArray("\xFE\xFF"
                      "Hi there!")
        << true << QStringLiteral("þÿHi there!") << "windows latin-1";
    QTest::newRow("utf-16 big-endian mark, latin-1 words with one accented letter after an ascii one")
        << QByteArray("\xFE\xFF"
                      "na\xEFve d\xE9j\xE0")
        << true << QStringLiteral("þÿnaïve déjà") << "windows latin-1";
    QTest::newRow("utf-16 big-endian mark, latin-1 words that read as ideographs")
        << QByteArray("\xFE\xFF"
                      "d\xE9j\xE0 na\xEFve")
        << true << QStringLiteral("þÿdéjà naïve") << "windows latin-1";
    QTest::newRow("utf-16 mark, korean") << utf16File(QStringConverter::Utf16LE, u"안녕하세요 여러분") << true
                                         << QStringLiteral("안녕하세요 여러분") << "utf-16le with mark";
    QTest::newRow("utf-16 big-endian mark, short chinese") << utf16File(QStringConverter::Utf16BE, u"欢迎你们") << true
                                                           << QStringLiteral("欢迎你们") << "utf-16be with mark";
    QTest::newRow("utf-16 mark, short chinese") << utf16File(QStringConverter::Utf16LE, u"他上班了") << true
                                                << QStringLiteral("他上班了") << "utf-16le with mark";
    // A mark names the encoding: bad units among letters are held, however
    // many.
    QTest::newRow("utf-16 mark, many lone surrogates among letters")
        << utf16File(QStringConverter::Utf16LE,
                     u"Line one of the file\xD800, with\xDC00 bad units \xD801here\xD802\nand\xDFFF there\xD800.\n")
        << true
        << QStringLiteral("Line one of the file\uEFED\uEFA0\uEF80, with\uEFED\uEFB0\uEF80 bad units "
                          "\uEFED\uEFA0\uEF81here\uEFED\uEFA0\uEF82\nand\uEFED\uEFBF\uEFBF there\uEFED\uEFA0\uEF80.\n")
        << "utf-16le with mark, unpaired surrogates: 6";
    QTest::newRow("utf-16 mark, chinese without a line feed, a lone surrogate")
        << utf16File(QStringConverter::Utf16LE, u"他上班了\xD800《书》") << true
        << QStringLiteral("他上班了\uEFED\uEFA0\uEF80《书》") << "utf-16le with mark, unpaired surrogates: 1";
    QTest::newRow("utf-16 mark, chinese with five lone surrogates")
        << utf16File(QStringConverter::Utf16LE,
                     u"他上班了\xD800，《书》在桌上\xDC00。你好\xD801，今天很好\xD802！明天见\xDFFF。")
        << true
        << QStringLiteral("他上班了\uEFED\uEFA0\uEF80，《书》在桌上\uEFED\uEFB0\uEF80。你好\uEFED\uEFA0\uEF81，"
                          "今天很好\uEFED\uEFA0\uEF82！明天见\uEFED\uEFBF\uEFBF。")
        << "utf-16le with mark, unpaired surrogates: 5";
    QTest::newRow("utf-16 mark, chinese lines ended by CR alone, a lone surrogate")
        << utf16File(QStringConverter::Utf16BE, u"他上班了\r《书》\xDC00\r") << true
        << QStringLiteral("他上班了\r《书》\uEFED\uEFB0\uEF80\r") << "utf-16be with mark, unpaired surrogates: 1";
    // Without a mark, NUL bytes, which no UTF-8 text holds, tell UTF-16 and
    // its byte order; a save writes UTF-8, as for a file with a mark.
    QTest::newRow("utf-16 without mark, ascii") << encoded(QStringConverter::Utf16LE, "Plain ascii text", false)
                                                << true << QStringLiteral("Plain ascii text") << "utf-16le";
    QTest::newRow("utf-16 big-endian without mark") << encoded(QStringConverter::Utf16BE, sample, false) << true
                                                    << sample << "utf-16be";
    QTest::newRow("utf-16 without mark, chinese lines")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("他上班了《书》\n你好\n"), false) << true
        << QStringLiteral("他上班了《书》\n你好\n") << "utf-16le";
    // A text of one script whose letters share a high byte (Cyrillic:
    // U+0410 to U+044F are 10 04 to 4F 04) has NUL bytes at its spaces at
    // most, and may be sound UTF-8 as bytes; but in UTF-8 every other byte
    // would be a control character.
    const QString russian = QStringLiteral("Привет, как дела? Всё хорошо.\nСпасибо!\n");
    const QString bulgarian = QStringLiteral("Благодаря ви, днес е хубав ден.\n");
    QTest::newRow("utf-16 without mark, russian")
        << encoded(QStringConverter::Utf16LE, russian, false) << true << russian << "utf-16le";
    QTest::newRow("utf-16 big-endian without mark, russian")
        << encoded(QStringConverter::Utf16BE, russian, false) << true << russian << "utf-16be";
    QTest::newRow("utf-16 without mark, bulgarian")
        << encoded(QStringConverter::Utf16LE, bulgarian, false) << true << bulgarian << "utf-16le";
    QTest::newRow("utf-16 big-endian without mark, bulgarian")
        << encoded(QStringConverter::Utf16BE, bulgarian, false) << true << bulgarian << "utf-16be";
    QTest::newRow("utf-16 without mark, russian words without a space or a nul")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("Привет"), false) << true << QStringLiteral("Привет")
        << "utf-16le";
    QTest::newRow("utf-16 big-endian without mark, greek without a nul")
        << encoded(QStringConverter::Utf16BE, QStringLiteral("Καλημέρα"), false) << true << QStringLiteral("Καλημέρα")
        << "utf-16be";
    QTest::newRow("utf-16 without mark, arabic")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("مرحبا بالعالم\n"), false) << true
        << QStringLiteral("مرحبا بالعالم\n") << "utf-16le";
    // Lines of one letter each are text, though every other byte is a line
    // feed.
    QTest::newRow("letters on lines of their own")
        << QByteArray("a\nb\nc\nd\ne\n") << true << QStringLiteral("a\nb\nc\nd\ne\n") << "utf-8";
    // Never UTF-8 of what is plainly UTF-16, nor UTF-16 of a UTF-8 text.
    QTest::newRow("utf-16 without mark, control characters")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("Plain \x01 text"), false) << false << QString()
        << "holds NUL bytes that no text encoding explains";
    // Such a text but for a few units is read holding them, a byte cut off
    // at its end too: a save writes UTF-16 again, never UTF-8 into it.
    QTest::newRow("utf-16 without mark, a lone surrogate")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("Plain text"), false) + QByteArray("\x00\xD8", 2) << true
        << QStringLiteral("Plain text\uEFED\uEFA0\uEF80") << "utf-16le, unpaired surrogates: 1";
    QTest::newRow("utf-16 without mark, its last byte lost")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("Plain ascii words here\nSecond line"), false).chopped(1)
        << true << QStringLiteral("Plain ascii words here\nSecond lin\uEFE0\uEF81\uEFA5")
        << "utf-16le, cut-off bytes: 1";
    QTest::newRow("utf-16 without mark, chinese lines, a lone surrogate")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("他上班了《书》\n你好\n"), false).insert(4, "\x00\xDC", 2)
        << true << QStringLiteral("他上\uEFED\uEFB0\uEF80班了《书》\n你好\n") << "utf-16le, unpaired surrogates: 1";
    QTest::newRow("utf-16 big-endian without mark, chinese lines, a lone surrogate")
        << encoded(QStringConverter::Utf16BE, QStringLiteral("他上班了《书》\n你好\n"), false).insert(4, "\xDC\x00", 2)
        << true << QStringLiteral("他上\uEFED\uEFB0\uEF80班了《书》\n你好\n") << "utf-16be, unpaired surrogates: 1";
    // NUL bytes that neither UTF-16 nor UTF-8 explain, and pictures and
    // archives, are no text: refused, never opened for typing.
    QTest::newRow("nul bytes in no text encoding") << QByteArray("caf\xE9\0\0\0 cr\xE8me\0", 14) << false << QString()
                                                   << "holds NUL bytes that no text encoding explains";
    QTest::newRow("a zip archive") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0 notes.md", 19) << false << QString()
                                   << "it is a ZIP archive, not text";
    QTest::newRow("a picture's signature, plain utf-8 text after it")
        << QByteArray("GIF89a is the name of a picture format.\n") << true
        << QStringLiteral("GIF89a is the name of a picture format.\n") << "utf-8";
    QTest::newRow("utf-8 holding a NUL") << QByteArray("A line of text") + '\0'
            + QByteArray(" and more of it, in UTF-8: \xC3\xA9.\n")
                                         << true
                                         << QStringLiteral("A line of text") + QChar(0)
            + QStringLiteral(" and more of it, in UTF-8: é.\n")
                                         << "utf-8";
    // The noncharacters the text document takes for frame marks (line
    // breaks) are held as their bytes and written back as they were, in a
    // file of any encoding.
    QTest::newRow("utf-8 holding U+FDD0 and U+FDD1")
        << QByteArray("Word\xEF\xB7\x90joined and\xEF\xB7\x91here\xE2\x80\xA8"
                      "after.")
        << true << QStringLiteral("Word\uEFEF\uEFB7\uEF90joined and\uEFEF\uEFB7\uEF91here\u2028after.")
        << "utf-8, held noncharacters: 2";
    // So is a paragraph separator, which the text document takes for the end
    // of one of its blocks and gives back as a line feed.
    QTest::newRow("utf-8 holding U+2029") << QByteArray("Mark\xE2\x80\xA9"
                                                        "after the separator\n")
                                          << true << QStringLiteral("Mark\uEFE2\uEF80\uEFA9after the separator\n")
                                          << "utf-8, held paragraph separators: 1";
    QTest::newRow("utf-32 mark, U+2029 and a unit above U+10FFFF")
        << utf32File(QStringConverter::Utf32BE,
                     U"a\x2029"
                     U"b\x110000")
        << true << QStringLiteral("a\uEFE2\uEF80\uEFA9b") + QStringLiteral("\uEFFE\uEF80\uEF80\uEF84\uEF90\uEF80\uEF80")
        << "utf-32be with mark, held paragraph separators: 1, units beyond unicode: 1";
    QTest::newRow("utf-8 holding U+FDD0 and a private character")
        << QByteArray("a\xEF\xB7\x90 \xEE\xBE\x80\n") << true
        << QStringLiteral("a\uEFEF\uEFB7\uEF90 \uEFEE\uEFBE\uEF80\n")
        << "utf-8, held characters: 1, held noncharacters: 1";
    QTest::newRow("utf-16 mark, U+FDD1") << utf16File(QStringConverter::Utf16LE, u"a\xFDD1"
                                                                           u"b\n") << true
                                         << QStringLiteral("a\uEFEF\uEFB7\uEF91b\n")
                                         << "utf-16le with mark, held noncharacters: 1";
    QTest::newRow("utf-16 mark, U+FDD0 beside a lone surrogate")
        << utf16File(QStringConverter::Utf16BE, u"a\xFDD0\xD800\n") << true
        << QStringLiteral("a\uEFEF\uEFB7\uEF90\uEFED\uEFA0\uEF80\n")
        << "utf-16be with mark, held noncharacters: 1, unpaired surrogates: 1";
    QTest::newRow("utf-8 mark, stray byte and U+FDD0")
        << QByteArray("\xEF\xBB\xBF\xFF\xEF\xB7\x90") << true << QStringLiteral("\uEFFF\uEFEF\uEFB7\uEF90")
        << "utf-8 with mark, stray bytes: 1, held noncharacters: 1";
    QTest::newRow("utf-16 mark, control characters")
        << utf16File(QStringConverter::Utf16LE, std::u16string_view(u"a\0\0\0\xD800", 5)) << false << QString()
        << QString();
    QTest::newRow("utf-16 mark, more than a few lone surrogates")
        << utf16File(QStringConverter::Utf16LE, u"a\xD800\xD800\xD800\xD800\xD800") << false << QString() << QString();
    // So is UTF-32, a unit above U+10FFFF held as FE and its 32 bits in six
    // continuation bytes; it has no pairs of surrogates.
    const QString beyond110000 = QStringLiteral("\uEFFE\uEF80\uEF80\uEF84\uEF90\uEF80\uEF80");
    QTest::newRow("utf-32 mark, a unit above U+10FFFF")
        << utf32File(QStringConverter::Utf32LE, U"caf\u00E9 \x110000 😀\n") << true
        << QStringLiteral("café ") + beyond110000 + QStringLiteral(" 😀\n")
        << "utf-32le with mark, units beyond unicode: 1";
    QTest::newRow("utf-32 big-endian, surrogates, the highest unit, a private character, cut off")
        << utf32File(QStringConverter::Utf32BE, U"\xD83D\xDE00 \xFFFFFFFF \xEF80\n") + QByteArray("\x00\x00\x0A", 3)
        << true
        << QStringLiteral("\uEFED\uEFA0\uEFBD\uEFED\uEFB8\uEF80 \uEFFE\uEF83\uEFBF\uEFBF\uEFBF\uEFBF\uEFBF "
                          "\uEFEE\uEFBE\uEF80\n\uEFE0\uEF80\uEF80\uEFE0\uEF80\uEF80\uEFE0\uEF80\uEF8A")
        << "utf-32be with mark, held characters: 1, unpaired surrogates: 2, units beyond unicode: 1, cut-off bytes: 3";
    QByteArray random32("\xFF\xFE\x00\x00", 4);
    random32 += random.sliced(2);
    QTest::newRow("utf-32 mark, random bytes") << random32 << false << QString() << QString();
    QTest::newRow("utf-32 mark, control characters")
        << utf32File(QStringConverter::Utf32LE, std::u32string_view(U"a\0\x110000", 3)) << false << QString()
        << QString();
    QTest::newRow("utf-32 mark, more than a few bad units")
        << utf32File(QStringConverter::Utf32BE, U"a\xD800\x110000\xD800\x110000\xD800") << false << QString()
        << QString();
}

void TextDocumentTest::readsWithEncodingDetectionAndSavesInIt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QTemporaryDir folder;
    const QString path = folder.filePath("Document.md");
    writeFileContents(path, bytes);

    TextDocument document(QUrl::fromLocalFile(path));
    QCOMPARE(open(document), readable);
    if (!readable) {
        QVERIFY(!document.text());
        QCOMPARE(document.lastError()->code, 264);
        // Why, where the bytes tell.
        QVERIFY2(
            document.lastError()->localizedDescription.contains(
                reading.isEmpty() ? QStringLiteral("the text encoding of its contents can’t be determined") : reading),
            qPrintable(document.lastError()->localizedDescription));
        QVERIFY(document.documentState() & Document::closed);
        QCOMPARE(fileContents(path), bytes);
        return;
    }
    QCOMPARE(document.text(), text);
    QCOMPARE(describe(document.reading()), reading);
    QCOMPARE(document.documentState(), Document::State(Document::normal));

    // Saved as the editor holds it, the text gives the file's bytes: in
    // its encoding, with its mark, stray bytes and bad units as they were,
    // and its line ends, but for those the reading says a save changes.
    const TextReading read = document.reading();
    RecordingDelegate delegate;
    delegate.textToSave = TextDecoding::textForEditing(*document.text(), read);
    document.setDelegate(&delegate);
    QVERIFY(save(document));
    if (!read.changesLineEnds())
        QCOMPARE(fileContents(path), bytes);
    QCOMPARE(document.reading(), read);
}

void TextDocumentTest::loadsOnlyValidUTF8Bytes()
{
    ContentsLoadingDocument document(QUrl::fromLocalFile("/nowhere/Notes.md"));
    Error error;
    QVERIFY(document.loadFromContents(QByteArray("caf\xC3\xA9\r\n"), QString(), &error));
    QCOMPARE(document.text(), QStringLiteral("café\r\n"));
    QVERIFY(!document.loadFromContents(QByteArray("caf\xE9"), QString(), &error));
    QCOMPARE(error.code, 264);
    QCOMPARE(document.text(), QStringLiteral("café\r\n"));
}

void TextDocumentTest::lineEndsAreWrittenAsTheFileHasThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The text as the editor shows it, and how the line ends were read.
    QTest::addColumn<QString>("editing");
    QTest::addColumn<QString>("lineEnds");
    // What a save of that text with a line typed at its end writes.
    QTest::addColumn<QByteArray>("saved");
    const QString cr(QChar(TextDecoding::carriageReturnCharacter));
    QTest::newRow("carriage returns alone") << QByteArray("a\rb\r\rc\r") << "a\nb\n\nc\n"
                                            << "cr" << QByteArray("a\rb\r\rc\rtyped\r");
    QTest::newRow("a carriage return alone among line feeds") << QByteArray("a\rb\nc\n") << "a" + cr + "b\nc\n"
                                                              << "lf, 1 held" << QByteArray("a\rb\nc\ntyped\n");
    // Lines that end with CR alone but one: CR is the file's line end.
    QTest::newRow("carriage returns alone and a windows line end") << QByteArray("a\rb\r\nc\r") << "a\nb\nc\n"
                                                                   << "cr, 1 windows" << QByteArray("a\rb\rc\rtyped\r");
    // CR LF is kept, and given to each line typed.
    QTest::newRow("windows line ends") << QByteArray("a\r\nb\r\n") << "a\nb\n"
                                       << "crlf" << QByteArray("a\r\nb\r\ntyped\r\n");
    // Lines of mixed ends take the line end most of them have.
    QTest::newRow("windows line ends and one line feed alone")
        << QByteArray("a\r\nb\nc\r\n") << "a\nb\nc\n"
        << "crlf, 1 lone lf" << QByteArray("a\r\nb\r\nc\r\ntyped\r\n");
    QTest::newRow("line feeds and one windows line end") << QByteArray("a\nb\r\nc\n") << "a\nb\nc\n"
                                                         << "lf, 1 windows" << QByteArray("a\nb\nc\ntyped\n");
    QTest::newRow("windows line ends and a carriage return alone")
        << QByteArray("a\rb\r\nc\r\n") << "a" + cr + "b\nc\n"
        << "crlf, 1 held" << QByteArray("a\rb\r\nc\r\ntyped\r\n");
    QTest::newRow("utf-16, windows line ends")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("é\r\nb\r\n")) << "é\nb\n"
        << "crlf" << encoded(QStringConverter::Utf16LE, QStringLiteral("é\r\nb\r\ntyped\r\n"));
    QTest::newRow("utf-32 big-endian, windows line ends")
        << encoded(QStringConverter::Utf32BE, QStringLiteral("é\r\nb")) << "é\nb"
        << "crlf" << encoded(QStringConverter::Utf32BE, QStringLiteral("é\r\nbtyped\r\n"));
    QTest::newRow("windows latin-1, windows line ends") << QByteArray("caf\xE9\r\nna\xEFve\r\n") << "café\nnaïve\n"
                                                        << "crlf" << QByteArray("caf\xE9\r\nna\xEFve\r\ntyped\r\n");
    QTest::newRow("utf-8 with mark, windows line ends") << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n") << "é\n"
                                                        << "crlf" << QByteArray("\xEF\xBB\xBF\xC3\xA9\r\ntyped\r\n");
    QTest::newRow("a carriage return alone before a windows line end")
        << QByteArray("a\r\r\nb\n") << "a" + cr + "\nb\n"
        << "lf, 1 windows, 1 held" << QByteArray("a\r\nb\ntyped\n");
    QTest::newRow("stray bytes and carriage returns alone")
        << QByteArray("caf\xC3\xA9 \xFF\rx\n") << QStringLiteral("café \uEFFF") + cr + "x\n"
        << "lf, 1 held" << QByteArray("caf\xC3\xA9 \xFF\rx\ntyped\n");
    // The file holds the character that stands for them: it is held as its
    // bytes, and they as carriage returns.
    QTest::newRow("the file holds the character for a carriage return")
        << QByteArray("\xEE\xBD\xBF a\rb\n") << QStringLiteral("\uEFEE\uEFBD\uEFBF a") + cr + "b\n"
        << "lf, 1 held" << QByteArray("\xEE\xBD\xBF a\rb\ntyped\n");
    QTest::newRow("utf-16 holding the character for a carriage return")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("\uEF7F a\rb\n"))
        << QStringLiteral("\uEFEE\uEFBD\uEFBF a") + cr + "b\n"
        << "lf, 1 held" << encoded(QStringConverter::Utf16LE, QStringLiteral("\uEF7F a\rb\ntyped\n"));
    QTest::newRow("utf-16, carriage returns alone")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("é\rb\r")) << "é\nb\n"
        << "cr" << encoded(QStringConverter::Utf16LE, QStringLiteral("é\rb\rtyped\r"));
    QTest::newRow("no line end") << QByteArray("a") << "a"
                                 << "lf" << QByteArray("atyped\n");
}

// The text to edit has LF at every line end; a save writes the file's own
// line end there (CR alone or CR LF where most of its lines end so), and a
// carriage return that ends no line in a file of LF or CR LF line ends
// stays a character of the text, written back as CR. Only a line end that
// is not the file's own changes.
void TextDocumentTest::lineEndsAreWrittenAsTheFileHasThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, editing);
    QFETCH(QString, lineEnds);
    QFETCH(QByteArray, saved);
    OpenedDocument fixture(bytes);
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const TextReading &reading = document.reading();
    QString described = reading.lineEnd == TextReading::LineEnd::carriageReturn ? "cr"
        : reading.lineEnd == TextReading::LineEnd::carriageReturnLineFeed       ? "crlf"
                                                                                : "lf";
    for (const auto &[count, name] :
         {std::pair{reading.windowsLineEnds, "windows"}, std::pair{reading.loneLineFeeds, "lone lf"},
          std::pair{reading.heldCarriageReturns, "held"}, std::pair{reading.carriageReturnsAsLineFeeds, "as lf"}})
        if (count > 0)
            described += QStringLiteral(", %1 %2").arg(count).arg(QLatin1String(name));
    QCOMPARE(described, lineEnds);
    const QString text = TextDecoding::textForEditing(*document.text(), reading);
    QCOMPARE(text, editing);
    QCOMPARE(TextDecoding::textForEditing(text, reading), text);
    // Saved as it is, a file keeps every byte, unless the reading says a
    // save changes its line ends.
    if (!reading.changesLineEnds()) {
        fixture.delegate.textToSave = text;
        QVERIFY(save(document));
        QCOMPARE(fileContents(fixture.path), bytes);
    }
    fixture.delegate.textToSave = text + QStringLiteral("typed\n");
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), saved);
}

void TextDocumentTest::windowsLatin1IsKeptWhileTheTextFits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("letters it has") << QStringLiteral("€ “ü” Ÿ") << QByteArray("caf\xE9\r\n\x80 \x93\xFC\x94 \x9F");
    QTest::newRow("a letter of another script") << QStringLiteral("中") << QStringLiteral("café\r\n中").toUtf8();
    QTest::newRow("an emoji") << QStringLiteral("😀") << QStringLiteral("café\r\n😀").toUtf8();
    // Bytes no Windows Latin-1 text holds: the file could not be read again.
    QTest::newRow("a control character") << QStringLiteral("\x01") << QByteArray("caf\xC3\xA9\r\n\x01");
    QTest::newRow("a C1 control, which the code page lacks")
        << QStringLiteral("\u0081") << QByteArray("caf\xC3\xA9\r\n\xC2\x81");
}

// A Windows Latin-1 file is written in Windows Latin-1 again, its line
// ends kept, while the text holds only characters it has; a character it
// has not makes the save write UTF-8 (never "?" for it), and the document
// is UTF-8 from then on.
void TextDocumentTest::windowsLatin1IsKeptWhileTheTextFits()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    OpenedDocument fixture(QByteArray("caf\xE9\r\n"));
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    QCOMPARE(document.reading().encoding, TextEncoding::windowsLatin1);
    const QString text = QStringLiteral("café\n") + typed;
    const std::optional<char32_t> lacked = TextDecoding::characterTheEncodingLacks(text, document.reading());
    QCOMPARE(lacked.has_value(), saved.contains("\xC3\xA9"));
    fixture.delegate.textToSave = text;
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), saved);
    QCOMPARE(document.reading().encoding, lacked ? TextEncoding::utf8 : TextEncoding::windowsLatin1);
    // The character taken out again: the file stays as it is now.
    fixture.delegate.textToSave = QStringLiteral("café\n");
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), lacked ? QByteArray("caf\xC3\xA9\r\n") : QByteArray("caf\xE9\r\n"));
}

void TextDocumentTest::unitsThatAreNotTextAreWrittenBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");  // the text to edit
    QTest::addColumn<QString>("edited"); // by the writer
    QTest::addColumn<QByteArray>("saved");
    const auto le = [](std::u16string_view units) { return utf16File(QStringConverter::Utf16LE, units); };
    const auto be = [](std::u16string_view units) { return utf16File(QStringConverter::Utf16BE, units); };
    const QString highD800 = QStringLiteral("\uEFED\uEFA0\uEF80");
    const QString lowDC00 = QStringLiteral("\uEFED\uEFB0\uEF80");
    QTest::newRow("a lone high surrogate, typed before") << le(u"a\xD800z") << "a" + highD800 + "z"
                                                         << "xa" + highD800 + "z" << le(u"xa\xD800z");
    QTest::newRow("big-endian, a lone low surrogate, typed after") << be(u"a\xDC00z") << "a" + lowDC00 + "z"
                                                                   << "a" + lowDC00 + "z!" << be(u"a\xDC00z!");
    QTest::newRow("a high surrogate before another, several bad units")
        << le(u"\xD800\xD83D\xDE00\xDC00\n") << highD800 + QStringLiteral("😀") + lowDC00 + "\n"
        << highD800 + QStringLiteral("😀 é") + lowDC00 + "\n"
        << le(u"\xD800\xD83D\xDE00 \u00E9\xDC00\n");
    // A byte alone can only end a UTF-16 file: anywhere else it would
    // shift every unit after it.
    QTest::newRow("a cut-off byte, typed after it") << le(u"ab") + 'c' << QStringLiteral("ab\uEFE0\uEF81\uEFA3")
                                                    << QStringLiteral("ab\uEFE0\uEF81\uEFA3d") << le(u"abd") + 'c';
    QTest::newRow("big-endian, a cut-off byte, deleted")
        << be(u"ab") + '\xFF' << QStringLiteral("ab\uEFE0\uEF83\uEFBF") << "ab" << be(u"ab");
    // A bad unit the writer deleted in part is no unit: what is left of it
    // is written as other programs are given it.
    QTest::newRow("a lone surrogate, deleted in part")
        << le(u"a\xD800z") << "a" + highD800 + "z" << QStringLiteral("a\uEFED\uEFA0z") << le(u"a\xFFFD\xFFFDz");
    QTest::newRow("a character like a byte's mark, a carriage return alone")
        << le(u"\xEF80\xEF7F\r\xD800\n")
        << QStringLiteral("\uEFEE\uEFBE\uEF80\uEFEE\uEFBD\uEFBF\uEF7F") + highD800 + "\n"
        << QStringLiteral("\uEFEE\uEFBE\uEF80\uEFEE\uEFBD\uEFBF\uEF7F") + highD800 + "\nx"
        << le(u"\xEF80\xEF7F\r\xD800\nx");
    QTest::newRow("lines ending in carriage returns")
        << le(u"a\rb\r\xD800") << "a\nb\n" + highD800 << "a\nb\nc\n" + highD800 << le(u"a\rb\rc\r\xD800");
    QTest::newRow("windows line ends") << le(u"a\r\n\xD800\r\n") << "a\n" + highD800 + "\n"
                                       << "a\n" + highD800 + "\nb\n"
                                       << le(u"a\r\n\xD800\r\nb\r\n");
    // UTF-32 writes a character as one unit, and a unit above U+10FFFF
    // back from the seven bytes it is held as.
    const auto le32 = [](std::u32string_view units) { return utf32File(QStringConverter::Utf32LE, units); };
    const auto be32 = [](std::u32string_view units) { return utf32File(QStringConverter::Utf32BE, units); };
    const QString beyond110000 = QStringLiteral("\uEFFE\uEF80\uEF80\uEF84\uEF90\uEF80\uEF80");
    QTest::newRow("utf-32, a unit above U+10FFFF, typed before") << le32(U"a\x110000z") << "a" + beyond110000 + "z"
                                                                 << "😀a" + beyond110000 + "z" << le32(U"😀a\x110000z");
    // Each surrogate is a unit of its own, however they follow each other.
    const QString pair = QStringLiteral("\uEFED\uEFA0\uEFBD") + QStringLiteral("\uEFED\uEFB8\uEF80");
    QTest::newRow("utf-32 big-endian, the surrogates of a pair, typed between")
        << be32(U"a\xD83D\xDE00") << "a" + pair << "a" + pair.first(3) + "é" + pair.sliced(3)
        << be32(U"a\xD83D\u00E9\xDE00");
    QTest::newRow("utf-32, three cut-off bytes, typed before them")
        << le32(U"ab") + "xyz" << QStringLiteral("ab\uEFE0\uEF81\uEFB8\uEFE0\uEF81\uEFB9\uEFE0\uEF81\uEFBA")
        << QStringLiteral("abc\uEFE0\uEF81\uEFB8\uEFE0\uEF81\uEFB9\uEFE0\uEF81\uEFBA") << le32(U"abc") + "xyz";
    // The file's end pasted inside it: its bytes alone and the file's own
    // would be a whole unit at the end (U+0000 here); only the last ones
    // stay after the last unit.
    const QString twoCutOff = QStringLiteral("\uEFE0\uEF80\uEF80\uEFE0\uEF80\uEF80");
    QTest::newRow("utf-32 big-endian, two cut-off bytes, pasted inside")
        << be32(U"ab") + QByteArray(2, '\0') << "ab" + twoCutOff << "a" + twoCutOff + "b" + twoCutOff
        << be32(U"a\xFFFD\xFFFD"
                U"b")
            + QByteArray(2, '\0');
    QTest::newRow("utf-16, a cut-off byte, typed after it and pasted again")
        << le(u"ab") + 'c' << QStringLiteral("ab\uEFE0\uEF81\uEFA3")
        << QStringLiteral("ab\uEFE0\uEF81\uEFA3d\uEFE0\uEF81\uEFA3")
        << le(u"ab\xFFFD"
              u"d")
            + 'c';
    QTest::newRow("utf-32, four bytes alone in one run")
        << le32(U"ab") + "xyz" << QStringLiteral("ab\uEFE0\uEF81\uEFB8\uEFE0\uEF81\uEFB9\uEFE0\uEF81\uEFBA")
        << QStringLiteral("ab\uEFE0\uEF81\uEFB8\uEFE0\uEF81\uEFB9\uEFE0\uEF81\uEFBA\uEFE0\uEF81\uEFBA")
        << le32(U"ab\xFFFD\xFFFD\xFFFD\xFFFD");
    QTest::newRow("utf-32, a unit above U+10FFFF, deleted in part")
        << le32(U"a\x110000") << "a" + beyond110000 << "a" + beyond110000.chopped(1)
        << le32(U"a\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD");
}

// A UTF-16 or UTF-32 file holding units that are not text is written in
// its encoding again, each of them back as it was: the text as read gives
// the file's bytes, and an edit changes only its own.
void TextDocumentTest::unitsThatAreNotTextAreWrittenBack()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    QFETCH(QByteArray, saved);
    const std::optional<DecodedText> decoded = TextDecoding::decodeDetectingEncoding(file);
    QVERIFY(decoded);
    const TextReading &reading = decoded->reading;
    QVERIFY(reading.holdsBadUnits());
    const QString text = TextDecoding::textForEditing(decoded->text, reading);
    QCOMPARE(text, shown);
    if (!reading.changesLineEnds())
        QCOMPARE(TextDecoding::encode(text, reading), file);
    QCOMPARE(TextDecoding::encode(edited, reading), saved);
}

void TextDocumentTest::paragraphSeparatorsAreHeldAsTheirBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    // What a save writes after an edit at each end of the text.
    QTest::addColumn<QByteArray>("saved");
    const QByteArray utf8 = QStringLiteral("Title\n\nMark\u2029after the separator\n| a | b\u2029c |\n").toUtf8();
    QTest::newRow("utf-8") << utf8 << "x" + utf8 + "y";
    QTest::newRow("lines ending in CR") << QStringLiteral("a\u2029b\rc\r").toUtf8()
                                        << QStringLiteral("xa\u2029b\rc\ry").toUtf8();
    QTest::newRow("utf-16 holding a bad unit") << utf16File(QStringConverter::Utf16LE,
                                                            u"Mark\x2029"
                                                            u"after\xD800\n")
                                               << utf16File(QStringConverter::Utf16LE,
                                                            u"xMark\x2029"
                                                            u"after\xD800\ny");
    QTest::newRow("utf-32") << utf32File(QStringConverter::Utf32BE,
                                         U"a\x2029"
                                         U"b")
                            << utf32File(QStringConverter::Utf32BE,
                                         U"xa\x2029"
                                         U"by");
}

// The text document takes a paragraph separator for the end of one of its
// blocks and gives it back as a line feed: a file's are held as their
// bytes, so that every save, whatever the writer changed around them, and
// the recovery copy, write them back.
void TextDocumentTest::paragraphSeparatorsAreHeldAsTheirBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    OpenedDocument fixture(file);
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    QVERIFY(document.reading().heldParagraphSeparators > 0);
    const QString text = TextDecoding::textForEditing(*document.text(), document.reading());
    QVERIFY(!text.contains(QChar::ParagraphSeparator));
    fixture.delegate.textToSave = QLatin1Char('x') + text + QLatin1Char('y');
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), saved);
    QCOMPARE(fixture.delegate.textToSave, *document.text());
    // The edits undone: the file as it was.
    fixture.delegate.textToSave = text;
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), file);
}

void TextDocumentTest::namesFromTheFileURL_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("extension");
    QTest::newRow("markdown") << "Read Me.markdown"
                              << "Read Me"
                              << "markdown";
    QTest::newRow("md") << "Notes.md"
                        << "Notes"
                        << "md";
    QTest::newRow("two extensions") << "a.tar.gz"
                                    << "a.tar"
                                    << "gz";
    QTest::newRow("none") << "Notes"
                          << "Notes"
                          << "";
    QTest::newRow("hidden") << ".hidden"
                            << ".hidden"
                            << "";
}

void TextDocumentTest::namesFromTheFileURL()
{
    QFETCH(QString, fileName);
    QFETCH(QString, filename);
    QFETCH(QString, extension);
    const TextDocument document(QUrl::fromLocalFile("/some folder/" + fileName));
    QCOMPARE(document.filename(), filename);
    QCOMPARE(document.fileExtension(), extension);
    QCOMPARE(TextDocument::userActivityType(), QStringLiteral("com.divodeduze.zadivudide.editing"));
}

void TextDocumentTest::savesTheDelegatesText()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("New.md");

    // A new document without a delegate is an empty file.
    TextDocument creation(QUrl::fromLocalFile(path));
    QVERIFY(save(creation, Document::SaveOperation::forCreating));
    QCOMPARE(fileContents(path), QByteArray());
    QCOMPARE(creation.text(), QString());
    QVERIFY(close(creation));

    TextDocument document(QUrl::fromLocalFile(path));
    RecordingDelegate delegate;
    document.setDelegate(&delegate);
    QVERIFY(open(document));
    // Made at run time, as the editor's text is (a literal is never
    // detached).
    delegate.textToSave = QString::fromUtf8("# Title\r\n\r\nBody ✓\n");
    // The replaced file keeps its permissions.
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QVERIFY(QFile::setPermissions(path, ownerOnly));
    QVERIFY(save(document));
    QCOMPARE(QFile::permissions(path), ownerOnly);
    QCOMPARE(document.text(), delegate.textToSave);
    QCOMPARE(fileContents(path), delegate.textToSave.toUtf8());
    // A long text comes in pieces, joined on the pool thread.
    delegate.textToSave = QString::fromUtf8("Line ✓ of a long text\n").repeated(TextPieces::pieceSize / 4);
    delegate.inPieces = true;
    QVERIFY(save(document));
    QCOMPARE(document.text(), delegate.textToSave);
    QCOMPARE(fileContents(path), delegate.textToSave.toUtf8());
}

void TextDocumentTest::neverWritesEmptyTextOverADocument()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Notes.md");
    writeFileContents(path, "precious");

    // Creating never replaces what is there.
    TextDocument creation(QUrl::fromLocalFile(path));
    QVERIFY(!save(creation, Document::SaveOperation::forCreating));
    QCOMPARE(creation.lastError()->code, 516);
    QCOMPARE(fileContents(path), QByteArray("precious"));

    // Never read and no delegate: nothing to write.
    TextDocument unread(QUrl::fromLocalFile(path));
    QVERIFY(!save(unread));
    QCOMPARE(unread.lastError()->code, 0);
    QCOMPARE(unread.lastError()->localizedDescription, QStringLiteral("Saving error. Corrupted content."));
    QCOMPARE(fileContents(path), QByteArray("precious"));

    // The delegate is gone: the text last read is written again.
    TextDocument document(QUrl::fromLocalFile(path));
    auto delegate = std::make_unique<RecordingDelegate>();
    document.setDelegate(delegate.get(), delegate.get());
    QVERIFY(open(document));
    delegate.reset();
    QVERIFY(!document.delegate());
    document.updateChangeCount(Document::ChangeKind::done);
    QVERIFY(save(document));
    QCOMPARE(fileContents(path), QByteArray("precious"));
}

void TextDocumentTest::savingErrors()
{
    OpenedDocument fixture("old");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;

    // Text that UTF-8 cannot carry (a lone surrogate) is not written.
    fixture.delegate.textToSave = QStringLiteral("broken ") + QChar(0xD800);
    QVERIFY(!save(document));
    QCOMPARE(document.lastError()->localizedDescription, QStringLiteral("Saving error. Corrupted content."));
    QVERIFY(document.documentState() & Document::savingError);
    QCOMPARE(fileContents(fixture.path), QByteArray("old"));

    fixture.delegate.textToSave = QStringLiteral("new");
    QVERIFY(save(document));
    QVERIFY(!(document.documentState() & Document::savingError));

    // A folder that does not exist.
    const QUrl nowhere = QUrl::fromLocalFile(fixture.folder.filePath("missing/Notes.md"));
    QVERIFY(!perform([&](auto done) { document.saveToURL(nowhere, Document::SaveOperation::forOverwriting, done); }));
    QCOMPARE(document.lastError()->code, 4);
    QCOMPARE(document.fileURL(), QUrl::fromLocalFile(fixture.path));
}

void TextDocumentTest::changeCountStatesAndClose()
{
    QCOMPARE(TextDocument(QUrl::fromLocalFile("/x.md")).documentState(), Document::State(Document::closed));
    OpenedDocument fixture("start");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    QCOMPARE(document.documentState(), Document::State(Document::normal));
    QSignalSpy stateChanges(&document, &Document::documentStateChanged);
    QVERIFY(!document.hasUnsavedChanges());
    QVERIFY(document.fileModificationDate());

    document.updateChangeCount(Document::ChangeKind::done);
    document.updateChangeCount(Document::ChangeKind::undone);
    QVERIFY(!document.hasUnsavedChanges());
    document.updateChangeCount(Document::ChangeKind::done);
    QVERIFY(document.hasUnsavedChanges());

    // A change made while the save runs stays unsaved.
    fixture.delegate.textToSave = QStringLiteral("first");
    bool saved = false;
    document.saveToURL(document.fileURL(), Document::SaveOperation::forOverwriting, [&](bool ok) { saved = ok; });
    document.updateChangeCount(Document::ChangeKind::done);
    QTRY_VERIFY(saved);
    QVERIFY(document.hasUnsavedChanges());
    QCOMPARE(fileContents(fixture.path), QByteArray("first"));

    // Closing saves what is unsaved.
    fixture.delegate.textToSave = QStringLiteral("second");
    QVERIFY(close(document));
    QCOMPARE(fileContents(fixture.path), QByteArray("second"));
    QCOMPARE(document.documentState(), Document::State(Document::closed));
    QCOMPARE(stateChanges.count(), 1);
}

void TextDocumentTest::autosavesAfterAChange()
{
    OpenedDocument fixture("start");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    document.setAutosaveInterval(50);
    fixture.delegate.textToSave = QStringLiteral("autosaved");
    document.updateChangeCount(Document::ChangeKind::done);
    QTRY_COMPARE(fileContents(fixture.path), QByteArray("autosaved"));
    QTRY_VERIFY(!document.hasUnsavedChanges());
}

void TextDocumentTest::revertReachesDelegateAndCaller()
{
    OpenedDocument fixture("mine");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QString otherPath = fixture.folder.filePath("Other.md");
    writeFileContents(otherPath, "other");
    document.updateChangeCount(Document::ChangeKind::done);

    QVERIFY(!perform([&](auto done) {
        document.revertToContentsOfURL(QUrl::fromLocalFile(fixture.folder.filePath("gone.md")), done);
    }));
    QCOMPARE(fixture.delegate.reverts, QList<bool>{false});
    QCOMPARE(document.text(), QStringLiteral("mine"));
    QCOMPARE(fixture.delegate.editingEnabledCalls, 1);
    QVERIFY(!(document.documentState() & Document::editingDisabled));

    QVERIFY(perform([&](auto done) { document.revertToContentsOfURL(QUrl::fromLocalFile(otherPath), done); }));
    QCOMPARE(fixture.delegate.reverts, QList<bool>({false, true}));
    QCOMPARE(document.text(), QStringLiteral("other"));
    QCOMPARE(document.fileURL(), QUrl::fromLocalFile(otherPath));
    QVERIFY(!document.hasUnsavedChanges());
}

void TextDocumentTest::followsOutsideChanges()
{
    OpenedDocument fixture("first");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;

    // Without unsaved changes the document takes the new contents, whether
    // the file is rewritten in place or replaced.
    writeFileContents(fixture.path, "second");
    QTRY_COMPARE(document.text(), QStringLiteral("second"));
    QCOMPARE(fixture.delegate.reverts, QList<bool>{true});
    writeFileContents(fixture.folder.filePath("replacement"), "third");
    QVERIFY(::rename(QFile::encodeName(fixture.folder.filePath("replacement")), QFile::encodeName(fixture.path)) == 0);
    QTRY_COMPARE(document.text(), QStringLiteral("third"));

    // With unsaved changes it is in conflict and keeps its text.
    document.updateChangeCount(Document::ChangeKind::done);
    writeFileContents(fixture.path, "fourth");
    QTRY_VERIFY(document.documentState() & Document::inConflict);
    QCOMPARE(document.text(), QStringLiteral("third"));
    QCOMPARE(fixture.delegate.reverts.size(), 2);
}

void TextDocumentTest::ownSavesAreNotOutsideChanges()
{
    OpenedDocument fixture("start");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    for (const char *text : {"one", "two", "three"}) {
        fixture.delegate.textToSave = QString::fromLatin1(text);
        QVERIFY(save(document));
    }
    QVERIFY(letFileChecksRun(document));
    QVERIFY(fixture.delegate.reverts.isEmpty());
    QCOMPARE(document.documentState(), Document::State(Document::normal));

    // Still following the file after its own replacements.
    writeFileContents(fixture.path, "outside");
    QTRY_COMPARE(document.text(), QStringLiteral("outside"));
}

void TextDocumentTest::followsRenames()
{
    OpenedDocument fixture("text");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;

    bool renamed = false;
    FSFileManager::sharedManager().renameItemAtURL(document.fileURL(), QStringLiteral("Read Me.markdown"),
                                                   [&](OptionalError error, std::optional<QUrl>) { renamed = !error; });
    QTRY_VERIFY(renamed);
    const QUrl newURL = QUrl::fromLocalFile(fixture.folder.filePath("Read Me.markdown"));
    QTRY_COMPARE(fixture.delegate.moves, QList<QUrl>{newURL});
    QVERIFY(fixture.delegate.movesOnGuiThread);
    QCOMPARE(document.fileURL(), newURL);
    QCOMPARE(document.filename(), QStringLiteral("Read Me"));
    QCOMPARE(document.documentState(), Document::State(Document::normal));

    // Saves and outside changes go to the new name.
    fixture.delegate.textToSave = QStringLiteral("saved");
    QVERIFY(save(document));
    QCOMPARE(fileContents(newURL.toLocalFile()), QByteArray("saved"));
    QVERIFY(!QFile::exists(fixture.path));
    writeFileContents(newURL.toLocalFile(), "changed");
    QTRY_COMPARE(document.text(), QStringLiteral("changed"));
}

void TextDocumentTest::deletedFileKeepsTheTextOpen()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("text");
    QVERIFY(fixture.opened);
    fixture.delegate.textToSave = QStringLiteral("unsaved edits");
    TextDocument &document = *fixture.document;
    QSignalSpy deleted(&document, &Document::fileDeletedChanged);
    document.updateChangeCount(Document::ChangeKind::done);

    // Deleted elsewhere: the document stays open with its text, which is
    // kept for recovery, and the deletion stands through autosave and save.
    QVERIFY(QFile::remove(fixture.path));
    QTRY_VERIFY(document.isFileDeleted());
    QCOMPARE(deleted.count(), 1);
    QVERIFY(!(document.documentState() & Document::closed));
    QVERIFY(document.needsSavingElsewhere());
    QTRY_COMPARE(RecoveryStore::list().size(), 1);
    QCOMPARE(RecoveryStore::list().first().documentPath, fixture.path);
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), QByteArray("unsaved edits"));
    document.setAutosaveInterval(50);
    QVERIFY(!save(document));
    QVERIFY(document.lastError()->localizedDescription.contains(QStringLiteral("deleted")));
    QVERIFY(letFileChecksRun(document));
    QVERIFY(!QFile::exists(fixture.path));
    // Created anew where it was only when asked for.
    QVERIFY(save(document, Document::SaveOperation::forCreating));
    QCOMPARE(fileContents(fixture.path), QByteArray("unsaved edits"));
    QVERIFY(!document.isFileDeleted());
    QVERIFY(QFile::remove(fixture.path));
    QTRY_VERIFY(document.isFileDeleted());

    // Saved elsewhere, the document belongs to the new file and the copy
    // goes.
    const QUrl elsewhere = QUrl::fromLocalFile(fixture.folder.filePath("Kept.md"));
    QVERIFY(perform([&](auto done) { document.saveToURL(elsewhere, Document::SaveOperation::forOverwriting, done); }));
    QCOMPARE(document.fileURL(), elsewhere);
    QVERIFY(!document.isFileDeleted() && !document.needsSavingElsewhere());
    QCOMPARE(fileContents(elsewhere.toLocalFile()), QByteArray("unsaved edits"));
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QVERIFY(close(document));
    QVERIFY(!QFile::exists(fixture.path));
}

void TextDocumentTest::failedSaveKeepsARecoveryCopy()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("saved text");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    UnwritableFolder unwritable(fixture.folder.path(), {fixture.path});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    fixture.delegate.textToSave = QStringLiteral("typed while the folder was read-only");
    document.updateChangeCount(Document::ChangeKind::done);

    QVERIFY(!save(document));
    QVERIFY(document.documentState() & Document::savingError);
    QVERIFY(document.needsSavingElsewhere());
    QCOMPARE(fileContents(fixture.path), QByteArray("saved text"));
    QTRY_COMPARE(RecoveryStore::list().size(), 1);
    const RecoveryStore::RecoveredText copy = RecoveryStore::list().first();
    QCOMPARE(fileContents(copy.contentsPath), QByteArray("typed while the folder was read-only"));
    // The copy is known to be on the disk when the failed save reports.
    QCOMPARE(document.recoveryCopy(), Document::RecoveryCopy::kept);
    // Private to the user: rwx------ and rw------- in Qt's user bits.
    QCOMPARE(int(QFile::permissions(QFileInfo(copy.contentsPath).absolutePath()) & 0x0777), 0x0700);
    QCOMPARE(int(QFile::permissions(copy.contentsPath) & 0x0777), 0x0600);

    // A recovery copy that cannot be written leaves the one before whole.
    {
        FailingWrites failing(QFileInfo(copy.contentsPath).absolutePath(), 0, ENOSPC, 10);
        fixture.delegate.textToSave = QStringLiteral("typed later, on a full disk");
        QVERIFY(!save(document));
        QCOMPARE(fileContents(copy.contentsPath), QByteArray("typed while the folder was read-only"));
        // And the document knows the latest text has no copy.
        QCOMPARE(document.recoveryCopy(), Document::RecoveryCopy::failed);
        QCOMPARE(document.recoveryCopyError()->code, 640);
    }

    // Writable again: the next save succeeds and the copy goes.
    unwritable.release();
    QVERIFY(save(document));
    QVERIFY(!(document.documentState() & Document::savingError));
    QCOMPARE(fileContents(fixture.path), QByteArray("typed later, on a full disk"));
    // Just after the save when the copy's timer ran while it saved.
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QCOMPARE(document.recoveryCopy(), Document::RecoveryCopy::none);
}

void TextDocumentTest::failedWriteKeepsTheFile_data()
{
    using Step = FileSystem::Testing::WriteFault::Step;
    QTest::addColumn<int>("step");
    QTest::addColumn<qint64>("bytesBeforeFailing");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("code");
    QTest::newRow("write fails") << int(Step::write) << qint64(0) << ENOSPC << false << 640;
    QTest::newRow("write stops partway") << int(Step::write) << qint64(4096) << ENOSPC << false << 640;
    QTest::newRow("sync fails") << int(Step::sync) << qint64(0) << EIO << false << 512;
    QTest::newRow("close fails") << int(Step::close) << qint64(0) << EIO << false << 512;
    QTest::newRow("in place, write stops partway") << int(Step::write) << qint64(4096) << ENOSPC << true << 640;
    QTest::newRow("in place, sync fails") << int(Step::sync) << qint64(0) << EIO << true << 512;
}

// A save replaces the file only once every byte is on the disk; any step
// that fails leaves the same file with the same bytes, the text in its
// recovery copy and no save in the version store.
void TextDocumentTest::failedWriteKeepsTheFile()
{
    QFETCH(int, step);
    QFETCH(qint64, bytesBeforeFailing);
    QFETCH(int, systemError);
    QFETCH(bool, inPlace);
    QFETCH(int, code);
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    const QByteArray old = kilobytesOf('o', 5);
    const QByteArray typed = kilobytesOf('t', 8);
    OpenedDocument fixture(old);
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QUrl url = QUrl::fromLocalFile(fixture.path);
    const std::uint64_t inode = inodeOf(fixture.path);
    // A folder that takes no new file: the file is written where it is.
    std::optional<UnwritableFolder> readOnly;
    if (inPlace && !readOnly.emplace(fixture.folder.path()).isActive())
        QSKIP("this file system cannot refuse writes to the tests");

    FailingWrites failing(fixture.path, step, systemError, bytesBeforeFailing);
    fixture.delegate.textToSave = QString::fromLatin1(typed);
    document.updateChangeCount(Document::ChangeKind::done);
    QVERIFY(!save(document));
    QVERIFY(document.documentState() & Document::savingError);
    QVERIFY(document.needsSavingElsewhere());
    QCOMPARE(document.lastError()->code, code);
    QCOMPARE(fileContents(fixture.path), old);
    QCOMPARE(inodeOf(fixture.path), inode);
    QCOMPARE(filesIn(fixture.folder.path()), QStringList{"Notes.md"});
    QCOMPARE(RecoveryStore::list().size(), 1);
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), typed);
    QVERIFY(!anyFileHolds(data.filePath("Versions"), typed));

    // Writes go through again: the next save does.
    failing.release();
    QVERIFY(save(document));
    QVERIFY(!(document.documentState() & Document::savingError));
    QCOMPARE(fileContents(fixture.path), typed);
    QCOMPARE(inodeOf(fixture.path) == inode, inPlace);
    // Just after the save when the copy's timer ran while it saved.
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(url)), QList<QByteArray>{old});
    QCOMPARE(fileContents(FileVersions::currentVersionOfItemAtURL(url)->url.toLocalFile()), typed);
}

// The same on a file system that is really full, where the machine lets the
// test mount one.
void TextDocumentTest::fullDiskKeepsTheFile()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    const QByteArray old = kilobytesOf('o', 5);
    // Longer than the pages the old text holds, so it needs new ones.
    const QByteArray typed = kilobytesOf('t', 12);
    OpenedDocument fixture(old, QDir(disk.path()).filePath("Notes.md"));
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const std::uint64_t inode = inodeOf(fixture.path);
    disk.fill();

    fixture.delegate.textToSave = QString::fromLatin1(typed);
    document.updateChangeCount(Document::ChangeKind::done);
    QVERIFY(!save(document));
    QCOMPARE(document.lastError()->code, 640);
    QCOMPARE(fileContents(fixture.path), old);
    QCOMPARE(inodeOf(fixture.path), inode);
    QCOMPARE(filesIn(disk.path()), (QStringList{".fill", "Notes.md"}));
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), typed);
    QVERIFY(!anyFileHolds(data.filePath("Versions"), typed));

    // In a folder that takes no new file the file is written in place, but
    // only once the disk has room for the new text.
    {
        UnwritableFolder readOnly(disk.path());
        if (readOnly.isActive()) {
            QVERIFY(!save(document));
            QCOMPARE(document.lastError()->code, 640);
            QCOMPARE(fileContents(fixture.path), old);
        }
    }

    disk.free();
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), typed);
    // Just after the save when the copy's timer ran while it saved.
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(document.fileURL())), QList<QByteArray>{old});
}

void TextDocumentTest::writableFileInAReadOnlyFolder()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("as opened");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QVERIFY(QFile::setPermissions(fixture.path, ownerOnly));
    const std::uint64_t inode = inodeOf(fixture.path);
    UnwritableFolder readOnly(fixture.folder.path());
    if (!readOnly.isActive())
        QSKIP("this file system cannot refuse writes to the tests");

    // Written where it is, the file as it was kept as a version first.
    for (const char *text : {"first save", "second save"}) {
        fixture.delegate.textToSave = QString::fromLatin1(text);
        QVERIFY(save(document));
        QCOMPARE(fileContents(fixture.path), QByteArray(text));
    }
    QCOMPARE(inodeOf(fixture.path), inode);
    QCOMPARE(QFile::permissions(fixture.path), ownerOnly);
    QCOMPARE(filesIn(fixture.folder.path()), QStringList{"Notes.md"});
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(document.fileURL())),
             (QList<QByteArray>{"as opened", "first save"}));

    // Nowhere to keep the file first: it is not written in place.
    FileVersions::setKeepsVersions(false);
    fixture.delegate.textToSave = QStringLiteral("not written");
    QVERIFY(!save(document));
    QCOMPARE(document.lastError()->code, 513);
    QCOMPARE(fileContents(fixture.path), QByteArray("second save"));
}

void TextDocumentTest::unsavedChangesKeptUntilSaved()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("saved text");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    document.setAutosaveInterval(0);
    const auto copyHolds = [](const QString &text) {
        const QList<RecoveryStore::RecoveredText> copies = RecoveryStore::list();
        return copies.size() == 1 && fileContents(copies.first().contentsPath) == text.toUtf8()
            && copies.first().kind == RecoveryStore::Kind::unsaved;
    };
    const auto change = [&](const QString &text, Document::ChangeKind kind = Document::ChangeKind::done) {
        fixture.delegate.textToSave = text;
        document.updateChangeCount(kind);
    };

    // A moment after each change the latest text is kept, unsaved; the
    // editor's text is let go of.
    change(QString::fromUtf8("typed: Grüße ✓"));
    QTRY_VERIFY(copyHolds(QStringLiteral("typed: Grüße ✓")));
    QTRY_VERIFY(fixture.delegate.textToSave.isDetached());
    change(QStringLiteral("typed more"));
    QTRY_VERIFY(copyHolds(QStringLiteral("typed more")));
    QCOMPARE(fileContents(fixture.path), QByteArray("saved text"));

    // Saved, or undone back to the file's text: the copy goes.
    QVERIFY(save(document));
    QVERIFY(RecoveryStore::list().isEmpty());
    change(QStringLiteral("typed again"));
    QTRY_VERIFY(copyHolds(QStringLiteral("typed again")));
    change(QStringLiteral("typed more"), Document::ChangeKind::undone);
    QTRY_VERIFY(RecoveryStore::list().isEmpty());

    // Typed and undone while a save runs, after the save took the text: the
    // copy made meanwhile holds the saved text and goes with the save.
    change(QStringLiteral("before the save"));
    QTRY_VERIFY(copyHolds(QStringLiteral("before the save")));
    {
        HeldPool held;
        bool saved = false;
        const int requests = fixture.delegate.textRequests;
        document.saveToURL(document.fileURL(), Document::SaveOperation::forOverwriting,
                           [&](bool success) { saved = success; });
        QCOMPARE(fixture.delegate.textRequests, requests + 1); // the save's text
        change(QStringLiteral("before the save x"));
        change(QStringLiteral("before the save"), Document::ChangeKind::undone);
        QTRY_COMPARE(fixture.delegate.textRequests, requests + 2); // the copy's
        held.release();
        QTRY_VERIFY(saved);
    }
    QVERIFY(settle());
    QVERIFY(RecoveryStore::list().isEmpty());

    // Typed while a save runs: the save takes the text before, the copy
    // keeps what came after.
    change(QStringLiteral("before the save"));
    bool saved = false;
    document.saveToURL(document.fileURL(), Document::SaveOperation::forOverwriting,
                       [&](bool success) { saved = success; });
    change(QStringLiteral("typed during the save"));
    QTRY_VERIFY(saved);
    QCOMPARE(fileContents(fixture.path), QByteArray("before the save"));
    QTRY_VERIFY(copyHolds(QStringLiteral("typed during the save")));

    // Closed, the rest saved: nothing is left.
    QVERIFY(close(document));
    QCOMPARE(fileContents(fixture.path), QByteArray("typed during the save"));
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
}

void TextDocumentTest::touchedFileIsNoChange()
{
    OpenedDocument fixture("same text");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    document.updateChangeCount(Document::ChangeKind::done);

    // A new time, or the same bytes written again, is no outside change:
    // no conflict with the unsaved edits, nothing read again.
    QFile file(fixture.path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(letFileChecksRun(document));
    writeFileContents(fixture.path, "same text");
    QVERIFY(letFileChecksRun(document));
    QCOMPARE(document.documentState(), Document::State(Document::normal));
    QVERIFY(fixture.delegate.reverts.isEmpty());

    // New contents still are a change.
    writeFileContents(fixture.path, "other text");
    QTRY_VERIFY(document.documentState() & Document::inConflict);
}

void TextDocumentTest::savesKeepVersionsThatFollowTheFile()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("start");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    for (const char *text : {"one", "two", "three", "three"}) {
        fixture.delegate.textToSave = QString::fromLatin1(text);
        QVERIFY(save(document));
    }
    // The file as it was opened, then every save, the same text saved again
    // not a new one; the last is the file as it is now.
    const QUrl url = QUrl::fromLocalFile(fixture.path);
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(url)), (QList<QByteArray>{"start", "one", "two"}));
    QCOMPARE(FileVersions::otherVersionsOfItemAtURL(url).first().origin, FileVersion::Origin::asOpened);
    QCOMPARE(FileVersions::otherVersionsOfItemAtURL(url).last().origin, FileVersion::Origin::savedByThisApp);
    const std::optional<FileVersion> current = FileVersions::currentVersionOfItemAtURL(url);
    QVERIFY(current && current->isCurrent());
    QCOMPARE(current->localizedName, QStringLiteral("Notes"));
    QCOMPARE(fileContents(current->url.toLocalFile()), QByteArray("three"));
    for (const FileVersion &version : FileVersions::otherVersionsOfItemAtURL(url)) {
        QCOMPARE(version.localizedName, QStringLiteral("Notes"));
        QVERIFY(version.modificationDate && version.localizedNameOfSavingComputer);
    }

    // Renamed by someone else, the document and its versions follow.
    const QString renamed = fixture.folder.filePath("Renamed.md");
    QVERIFY(QFile::rename(fixture.path, renamed));
    QTRY_COMPARE(document.fileURL(), QUrl::fromLocalFile(renamed));
    QTRY_COMPARE(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(renamed)).size(), 3);
    QVERIFY(FileVersions::otherVersionsOfItemAtURL(url).isEmpty());
}

void TextDocumentTest::conflictKeepsBothSidesAndWritesNothing()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("base");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QUrl url = QUrl::fromLocalFile(fixture.path);
    fixture.delegate.textToSave = QStringLiteral("mine");
    document.updateChangeCount(Document::ChangeKind::done);
    writeFileContents(fixture.path, "theirs");
    QTRY_VERIFY(document.documentState() & Document::inConflict);

    // The document's side waits as a conflict version; neither the autosave
    // nor the close writes it over the file's side.
    document.setAutosaveInterval(50);
    QTRY_COMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)), QList<QByteArray>{"mine"});
    QVERIFY(letFileChecksRun(document));
    QVERIFY(close(document));
    QCOMPARE(fileContents(fixture.path), QByteArray("theirs"));

    // Opened again, the document is still in conflict; the file's side is a
    // version as well, listed once the file changes again.
    TextDocument again(url);
    QVERIFY(open(again));
    QVERIFY(again.documentState() & Document::inConflict);
    QVERIFY(close(again));
    writeFileContents(fixture.path, "later");
    const QList<QByteArray> kept = versionContents(FileVersions::otherVersionsOfItemAtURL(url));
    QVERIFY(kept.contains("theirs"));
    QVERIFY(kept.contains("mine"));
}

void TextDocumentTest::saveNeverWritesOverAnotherWriter_data()
{
    QTest::addColumn<QString>("change");  // what another program does just before the save
    QTest::addColumn<QByteArray>("file"); // the file afterwards; empty: none
    QTest::newRow("rewritten in place") << "rewrite" << QByteArray("theirs");
    QTest::newRow("replaced by a rename") << "replace" << QByteArray("theirs");
    QTest::newRow("same text, new time: no change") << "touch" << QByteArray("mine");
    QTest::newRow("deleted") << "delete" << QByteArray();
}

// A save of the document's own file waiting for its turn behind a save
// elsewhere (the file deleted meanwhile by another program) saves the
// document where it then is: the deleted file's place is not written back.
void TextDocumentTest::saveOfTheOwnFileFollowsTheDocument()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("base");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QUrl url = QUrl::fromLocalFile(fixture.path);
    const QUrl elsewhere = QUrl::fromLocalFile(fixture.folder.filePath("Elsewhere.md"));
    fixture.delegate.textToSave = QStringLiteral("mine");
    document.updateChangeCount(Document::ChangeKind::done);

    int called = 0;
    bool savedElsewhere = false;
    {
        HeldTurn turn(document);
        document.saveToURL(elsewhere, Document::SaveOperation::forCreating, [&](bool success) {
            ++called;
            savedElsewhere = success;
        });
        document.saveToURL(url, Document::SaveOperation::forOverwriting, [&](bool) { ++called; });
        QVERIFY(QFile::remove(fixture.path));
    }
    QTRY_COMPARE(called, 2);
    QVERIFY(savedElsewhere);
    QCOMPARE(document.fileURL(), elsewhere);
    QCOMPARE(fileContents(elsewhere.toLocalFile()), QByteArray("mine"));
    QVERIFY(settle());
    QVERIFY(!QFile::exists(fixture.path));
}

// Another writer (another copy of the app, another program) changes the
// file an instant before the save, before the document could notice: the
// save writes nothing over it, and both texts are kept, as in a conflict.
void TextDocumentTest::saveNeverWritesOverAnotherWriter()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, file);
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("base");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QUrl url = QUrl::fromLocalFile(fixture.path);
    fixture.delegate.textToSave = QStringLiteral("mine");
    document.updateChangeCount(Document::ChangeKind::done);

    bool called = false;
    bool saved = false;
    {
        HeldTurn turn(document);
        document.saveToURL(url, Document::SaveOperation::forOverwriting, [&](bool success) {
            called = true;
            saved = success;
        });
        if (change == "rewrite") {
            writeFileContents(fixture.path, "theirs");
        } else if (change == "replace") {
            writeFileContents(fixture.folder.filePath("replacement"), "theirs");
            QVERIFY(::rename(QFile::encodeName(fixture.folder.filePath("replacement")).constData(),
                             QFile::encodeName(fixture.path).constData())
                    == 0);
        } else if (change == "touch") {
            QFile touched(fixture.path);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        } else {
            QVERIFY(QFile::remove(fixture.path));
        }
    }
    QTRY_VERIFY(called);
    QCOMPARE(saved, file == "mine");
    if (file.isEmpty()) {
        // Not written back behind the other program's back: the text waits
        // in its recovery copy, the deletion is told.
        QTRY_VERIFY(document.isFileDeleted());
        QVERIFY(!QFile::exists(fixture.path));
        QTRY_COMPARE(RecoveryStore::list().size(), 1);
        QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), QByteArray("mine"));
        return;
    }
    QCOMPARE(fileContents(fixture.path), file);
    if (file == "mine") {
        QCOMPARE(document.documentState(), Document::State(Document::normal));
        return;
    }
    // Their text stays in the file, this one waits as the conflict's other
    // side, each named for where it came from; nothing was reloaded.
    QTRY_VERIFY(document.documentState() & Document::inConflict);
    QTRY_COMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)), QList<QByteArray>{"mine"});
    const QList<FileVersion> history = FileVersions::otherVersionsOfItemAtURL(url);
    QCOMPARE(history.first().origin, FileVersion::Origin::unsavedChanges);
    QVERIFY(fixture.delegate.reverts.isEmpty());
    QVERIFY(letFileChecksRun(document));
    QVERIFY(close(document));
    QCOMPARE(fileContents(fixture.path), QByteArray("theirs"));
}

// A change of the file seen with no unsaved text is read into the document;
// typing that comes while it is read is kept, and the two become a conflict.
void TextDocumentTest::typingDuringAReloadIsKept()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("base");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QUrl url = QUrl::fromLocalFile(fixture.path);
    bool typed = false;
    connect(&document, &Document::documentStateChanged, this, [&] {
        if ((document.documentState() & Document::editingDisabled) && !typed) {
            typed = true;
            fixture.delegate.textToSave = QStringLiteral("typed while it was read");
            document.updateChangeCount(Document::ChangeKind::done);
        }
    });
    writeFileContents(fixture.path, "theirs");
    QTRY_VERIFY(document.documentState() & Document::inConflict);
    QVERIFY(typed);
    QVERIFY(fixture.delegate.reverts.isEmpty());
    QVERIFY(document.hasUnsavedChanges());
    QVERIFY(!(document.documentState() & Document::editingDisabled));
    QTRY_COMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)),
                 QList<QByteArray>{"typed while it was read"});
    QCOMPARE(fileContents(fixture.path), QByteArray("theirs"));
}

// Replacing a file with other names (hard links) would leave them the old
// text: it is written in place, once its versions hold what it had, or not
// at all.
void TextDocumentTest::fileWithOtherNamesIsWrittenInPlace()
{
    TemporaryDataFolder data(TemporaryDataFolder::Versions::kept);
    OpenedDocument fixture("as opened");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QString otherName = fixture.folder.filePath("Other name.md");
    QVERIFY(::link(QFile::encodeName(fixture.path).constData(), QFile::encodeName(otherName).constData()) == 0);
    QVERIFY(letFileChecksRun(document));
    const std::uint64_t inode = inodeOf(fixture.path);

    fixture.delegate.textToSave = QStringLiteral("saved");
    QVERIFY(save(document));
    QCOMPARE(fileContents(fixture.path), QByteArray("saved"));
    QCOMPARE(fileContents(otherName), QByteArray("saved"));
    QCOMPARE(inodeOf(fixture.path), inode);
    QCOMPARE(QFileInfo(fixture.path).isFile(), true);
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(document.fileURL())),
             QList<QByteArray>{"as opened"});
    QCOMPARE(filesIn(fixture.folder.path()), (QStringList{"Notes.md", "Other name.md"}));

    // Nowhere to keep it first: not written, and the error says why.
    FileVersions::setKeepsVersions(false);
    fixture.delegate.textToSave = QStringLiteral("not written");
    QVERIFY(!save(document));
    QVERIFY2(document.lastError()->localizedDescription.contains(QStringLiteral("other names")),
             qPrintable(document.lastError()->localizedDescription));
    QCOMPARE(fileContents(otherName), QByteArray("saved"));
    QCOMPARE(fileContents(fixture.path), QByteArray("saved"));
}

void TextDocumentTest::followsAMoveToAnotherFolder_data()
{
    QTest::addColumn<QString>("folder"); // where another program moves the file
    QTest::addColumn<bool>("followed");
    QTest::newRow("another folder") << "Elsewhere/Deeper" << true;
    QTest::newRow("the trash") << QStringLiteral(".Trash-%1/files").arg(::getuid()) << false;
}

void TextDocumentTest::followsAMoveToAnotherFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, followed);
    OpenedDocument fixture("text");
    QVERIFY(fixture.opened);
    TextDocument &document = *fixture.document;
    const QString moved = fixture.folder.filePath(folder + QStringLiteral("/Notes.md"));
    QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
    QVERIFY(QFile::rename(fixture.path, moved));

    if (!followed) {
        // Thrown away: deleted, the text kept open.
        QTRY_VERIFY(document.isFileDeleted());
        QVERIFY(fixture.delegate.moves.isEmpty());
        return;
    }
    const QUrl url = QUrl::fromLocalFile(moved);
    QTRY_COMPARE(fixture.delegate.moves, QList<QUrl>{url});
    QCOMPARE(document.fileURL(), url);
    QVERIFY(!document.isFileDeleted());
    // Saves and outside changes follow it there.
    fixture.delegate.textToSave = QStringLiteral("saved where it went");
    QVERIFY(save(document));
    QCOMPARE(fileContents(moved), QByteArray("saved where it went"));
    QVERIFY(!QFile::exists(fixture.path));
    writeFileContents(moved, "changed there");
    QTRY_COMPARE(document.text(), QStringLiteral("changed there"));
    // And again, after its save replaced it.
    const QString again = fixture.folder.filePath("Third/Notes.md");
    QVERIFY(QDir().mkpath(QFileInfo(again).absolutePath()));
    QVERIFY(QFile::rename(moved, again));
    QTRY_COMPARE(document.fileURL(), QUrl::fromLocalFile(again));
}

QTEST_GUILESS_MAIN(TextDocumentTest)
#include "TextDocumentTest.moc"
