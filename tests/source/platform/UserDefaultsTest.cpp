/*
 * Tests the UserDefaults preference store and the IniFile parser and serializer, with QSettings as
 * the reference for the file format. Tests that use the store first point the process-wide
 * UserDefaults::standard() at a file of their own, through TemporaryPreferenceStore or
 * setStandardStoreFile(), then change values and read them back. Reads before a reopen check the
 * store as it stands, reads after it check what the file kept, and synchronize() comes first where
 * the file's bytes are compared at once. The last tests make writing or reading the file fail and
 * check that its old content survives and that the store reports an error.
 */
#include "TestSupport.h"

#include "platform/AppDataProblems.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

// What QSettings itself reads from the file: from a copy that no QSettings
// of this process has seen (it keeps what it wrote, and gives that back), and
// without the empty key, of which it gives no value.
QVariantMap readByQSettings(const QString &path)
{
    // Declared before the QSettings object, so it is destroyed after it: the copy is still in
    // place when QSettings closes.
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("copy.ini"));
    writeFileContents(copy, fileContents(path));
    QVariantMap values;
    const QSettings settings(copy, QSettings::IniFormat);
    for (const QString &key : settings.allKeys())
        if (!key.isEmpty())
            values.insert(key, settings.value(key));
    return values;
}

// Gives the bytes QSettings writes for one key and value. The path must name a new file, or keys
// already in it would be part of the result.
QByteArray writtenByQSettings(const QString &path, const QString &key, const QVariant &value)
{
    {
        // The inner scope matters: QSettings writes pending changes at the latest in its
        // destructor, so the file is complete only after the closing brace.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    return fileContents(path);
}

} // namespace

// Has no fields of its own. What the tests share is process-wide, the standard store and
// AppDataProblems, so each test that uses the store sets its file first.
class UserDefaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls the private slots in the order declared here. A slot ending in _data is not a
    // test: it fills the table of rows for the slot named like it, which then runs once per row.
    void absentKeysReadAsEmptyValues();
    void valuesReadAcrossTypes_data();
    void valuesReadAcrossTypes();
    void valuesSurviveReopening();
    void objectsKeepTheirKind();
    void removalAndChangeSignal();
    void storeLivesInTheChosenFile();
    void fileIsWrittenAsQSettingsWritesIt_data();
    void fileIsWrittenAsQSettingsWritesIt();
    void fileIsReadAsQSettingsReadsIt_data();
    void fileIsReadAsQSettingsReadsIt();
    void changesReachTheFileWithoutBeingAsked();
    void failedWriteKeepsTheFileWhole_data();
    void failedWriteKeepsTheFileWhole();
    void fullDiskKeepsTheFileWhole_data();
    void fullDiskKeepsTheFileWhole();
    void unreadableFileIsNeverReplaced();
};

void UserDefaultsTest::absentKeysReadAsEmptyValues()
{
    // Must come before the first change to the standard store, which from here on lives in this
    // object's file.
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    QCOMPARE(store.boolForKey("missing"), false);
    QCOMPARE(store.integerForKey("missing"), 0);
    QCOMPARE(store.floatForKey("missing"), 0.0f);
    QCOMPARE(store.doubleForKey("missing"), 0.0);
    // From here on the results can be empty, so a missing key differs from an empty text. The
    // number and bool readers above have no such state: a missing key and a stored 0 both read as
    // 0.
    QVERIFY(!store.stringForKey("missing"));
    QVERIFY(!store.dictionaryForKey("missing"));
    QVERIFY(!store.dataForKey("missing"));
    QVERIFY(!store.urlForKey("missing"));
    QVERIFY(!store.dateForKey("missing"));
    QVERIFY(!store.objectForKey("missing").isValid());
}

// A value written with one kind and read as the others, both from the store
// that wrote it and after the INI file was read again.
void UserDefaultsTest::valuesReadAcrossTypes_data()
{
    // The columns after the first are what the bool, integer and double readers must return for
    // the written value. The expected float is derived from the double in the test itself.
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<qint64>("asInteger");
    QTest::addColumn<double>("asDouble");

    QTest::newRow("bool yes") << QVariant(true) << true << qint64(1) << 1.0;
    QTest::newRow("bool no") << QVariant(false) << false << qint64(0) << 0.0;
    QTest::newRow("integer") << QVariant(qint64(12)) << true << qint64(12) << 12.0;
    QTest::newRow("negative integer") << QVariant(qint64(-3)) << true << qint64(-3) << -3.0;
    QTest::newRow("zero") << QVariant(qint64(0)) << false << qint64(0) << 0.0;
    QTest::newRow("float zero") << QVariant(0.0) << false << qint64(0) << 0.0;
    // Integers are cut toward zero, not rounded: 1.9 gives 1, and -1.9 in the next row gives -1,
    // not -2. The bool is true, as the value is not zero.
    QTest::newRow("real truncates") << QVariant(1.9) << true << qint64(1) << 1.9;
    QTest::newRow("negative real truncates") << QVariant(-1.9) << true << qint64(-1) << -1.9;
    // Text that holds a number reads as that number, then follows the rules for reals: 16.5 as a
    // double, 16 as an integer.
    QTest::newRow("numeric text") << QVariant(QStringLiteral("16.5")) << true << qint64(16) << 16.5;
    // A text that means yes counts as 1 for the number readers too, while text that is neither a
    // number nor a yes, as in the next row, reads as false and 0.
    QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << true << qint64(1) << 1.0;
    QTest::newRow("other text") << QVariant(QStringLiteral("blue")) << false << qint64(0) << 0.0;
    // 1e300 is far beyond the largest qint64, about 9.2e18, and a bare C++ cast of it would be
    // undefined, so the integer reader has to clamp.
    QTest::newRow("huge real saturates") << QVariant(1e300) << true << std::numeric_limits<qint64>::max() << 1e300;
}

void UserDefaultsTest::valuesReadAcrossTypes()
{
    QFETCH(QVariant, written);
    QFETCH(bool, asBool);
    QFETCH(qint64, asInteger);
    QFETCH(double, asDouble);

    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setObject("key", written);
    // The first pass reads the value as it was set, the second as the file gives it back. Plain
    // INI values come back as text, so a bool set as true is then the word "true" and must still
    // read as 1 and 1.0.
    for (int pass = 0; pass < 2; ++pass) {
        const UserDefaults &store = UserDefaults::standard();
        QCOMPARE(store.boolForKey("key"), asBool);
        QCOMPARE(store.integerForKey("key"), asInteger);
        QCOMPARE(store.doubleForKey("key"), asDouble);
        QCOMPARE(store.floatForKey("key"), static_cast<float>(asDouble));
        temporary.reopen();
    }
}

void UserDefaultsTest::valuesSurviveReopening()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    store.setFloat("float", 1.1f);
    store.setDouble("double", 1.6);
    // The characters here all have a meaning in an INI file (quotes, comma, equals, semicolon) or
    // lie outside ASCII, so each would damage the text if written bare or in the wrong encoding.
    store.setString("text", QStringLiteral("Grüße, \"quoted\" = ; # text"));
    store.setUrl("url", QUrl::fromLocalFile(QStringLiteral("/tmp/a b.md")));
    // No synchronize() comes before this, so the checks below hold only if reopening carries the
    // pending changes into the file.
    temporary.reopen();

    // Fetched again after reopening rather than reusing the reference from before it.
    const UserDefaults &reopened = UserDefaults::standard();
    QCOMPARE(reopened.floatForKey("float"), 1.1f);
    QCOMPARE(reopened.doubleForKey("double"), 1.6);
    QCOMPARE(reopened.floatForKey("double"), 1.6f); // the nearest float
    QCOMPARE(reopened.stringForKey("text").value(), QStringLiteral("Grüße, \"quoted\" = ; # text"));
    QCOMPARE(reopened.urlForKey("url").value(), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.md")));
}

void UserDefaultsTest::objectsKeepTheirKind()
{
    TemporaryPreferenceStore temporary;
    const QDateTime date(QDate(2024, 2, 29), QTime(13, 45, 10), Qt::UTC);
    UserDefaults &store = UserDefaults::standard();
    store.setObject("dictionary", QVariantMap{{"kDarkThemeKey", 4}, {"kLightThemeKey", QStringLiteral("0")}});
    // The length is given because the data starts with a zero byte: taken as a C string, it would
    // be empty.
    store.setObject("data", QByteArray("\x00\x01{}", 4));
    store.setObject("date", date);
    store.setString("path", QStringLiteral("/tmp/file.md"));
    temporary.reopen();

    const UserDefaults &reopened = UserDefaults::standard();
    const QVariantMap dictionary = reopened.dictionaryForKey("dictionary").value();
    // Entries inside a dictionary keep their types through the file: 4 is still an int and "0"
    // still a text, though both could read as numbers.
    QCOMPARE(dictionary.value("kDarkThemeKey").typeId(), QMetaType::Int);
    QCOMPARE(dictionary.value("kLightThemeKey").typeId(), QMetaType::QString);
    QCOMPARE(reopened.dataForKey("data").value(), QByteArray("\x00\x01{}", 4));
    QCOMPARE(reopened.dateForKey("date").value(), date);
    // A text read as a URL is a file path.
    QCOMPARE(reopened.urlForKey("path").value(), QUrl::fromLocalFile(QStringLiteral("/tmp/file.md")));
    // Kinds that do not convert read as nothing.
    QVERIFY(!reopened.dictionaryForKey("data"));
    QVERIFY(!reopened.dataForKey("dictionary"));
    QVERIFY(!reopened.stringForKey("dictionary"));
    // The number readers cannot say "nothing", so a dictionary reads as 0, just like a missing
    // key.
    QCOMPARE(reopened.integerForKey("dictionary"), 0);
}

void UserDefaultsTest::removalAndChangeSignal()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    QSignalSpy changes(&store, &UserDefaults::didChange);
    store.setInteger("count", 3);
    store.removeObjectForKey("count");
    // One signal for setting and one for removing. No event loop runs in between, so the signal
    // has to be sent within each call, not gathered for later.
    QCOMPARE(changes.count(), 2);
    QVERIFY(!store.objectForKey("count").isValid());
    QCOMPARE(store.integerForKey("count"), 0);
}

void UserDefaultsTest::storeLivesInTheChosenFile()
{
    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setBool("flag", true);
    // Without this the file could still lack the change when it is opened below.
    UserDefaults::standard().synchronize();
    QCOMPARE(UserDefaults::standard().fileName(), temporary.filePath());
    QFile file(temporary.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("flag=true"));
}

// The store writes the file itself: byte for byte what QSettings writes,
// so the file's format is the one it always had.
void UserDefaultsTest::fileIsWrittenAsQSettingsWritesIt_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("flag") << "flag" << QVariant(true);
    QTest::newRow("integer") << "count" << QVariant(qint64(-3));
    QTest::newRow("real") << "height" << QVariant(1.6);
    // 17.1f widened to double is about 17.1000003815, not 17.1, so the row needs all the digits of
    // the double written out.
    QTest::newRow("float as double") << "size" << QVariant(double(17.1f));
    QTest::newRow("huge real") << "huge" << QVariant(1e300);
    QTest::newRow("text with quotes, commas, equals and Unicode")
        << "text" << QVariant(QStringLiteral("Grüße, \"quoted\" = ; # text ✓ 😀"));
    QTest::newRow("spaces at the ends") << "spaced" << QVariant(QStringLiteral(" lead and trail "));
    // The literal is split because C++ would read \x01d as one escape. The file has the same trap:
    // the d after the control character is a hex digit, and left bare it would join the escape
    // before it.
    QTest::newRow("control characters and digits after escapes") << "control"
                                                                 << QVariant(QStringLiteral("a\tb\nc\x01"
                                                                                            "d\x7f"
                                                                                            "e\\f"));
    QTest::newRow("text starting with @") << "at" << QVariant(QStringLiteral("@home"));
    // QString(QChar(0)) is a text of one character, not an empty one. The 1 after it is a hex
    // digit and must not be drawn into the escape for the zero.
    QTest::newRow("text holding a zero") << "zero" << QVariant(QString(QChar(0)) + QStringLiteral("1a"));
    QTest::newRow("empty text") << "empty" << QVariant(QString());
    QTest::newRow("bytes") << "data" << QVariant(QByteArray("\x00\x01{}\xff\\", 6));
    QTest::newRow("date") << "date" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10), Qt::UTC));
    QTest::newRow("URL") << "url" << QVariant(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.md")));
    QTest::newRow("dictionary") << "themes" << QVariant(QVariantMap{{"kDarkThemeKey", 4}, {"name", "x"}});
    // List items are separated by commas, so a list of one has no comma to tell it from a single
    // value. It gets a row apart from the longer list below.
    QTest::newRow("list of one record") << "sessions" << QVariant(QVariantList{QVariantMap{{"identifier", "a"}}});
    QTest::newRow("list of records") << "sessions"
                                     << QVariant(QVariantList{QVariantMap{{"identifier", "a"}},
                                                              QVariantMap{{"identifier", "b"}}});
    // Each item tries one hazard: a comma that must not split the item, a leading @ that must not
    // be taken for a typed form, and spaces at the ends that must not be trimmed.
    QTest::newRow("list of texts") << "names" << QVariant(QStringList{"a", "b,c", "@d", " e "});
    QTest::newRow("empty list") << "none" << QVariant(QVariantList());
    QTest::newRow("rectangle") << "frame" << QVariant(QRect(1, -2, 30, 40));
    QTest::newRow("size and point") << "size" << QVariant(QSize(3, 4));
    QTest::newRow("point") << "at" << QVariant(QPoint(-5, 6));
    QTest::newRow("group") << "kPaperOptions/margin" << QVariant(2);
    // Keys without a group are kept in the section [General], so a group really named General
    // needs another section name, [%General], or the two would merge on reading.
    QTest::newRow("group named General") << "General/key" << QVariant(2);
    QTest::newRow("key named general") << "general" << QVariant(5);
    // The slash splits this into a section and a key. Characters such as the space, =, ; and % are
    // percent-escaped in both, and the euro sign, beyond Latin-1, takes the longer form %U20AC.
    QTest::newRow("key with other characters") << "weird key=x;%/é€" << QVariant(3);
}

void UserDefaultsTest::fileIsWrittenAsQSettingsWritesIt()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("qsettings.ini"));
    const QByteArray expected = writtenByQSettings(path, key, value);
    // Checks the serializer alone first. The store is compared with the same bytes at the end, so
    // a failure shows which of the two differs.
    QCOMPARE(IniFile::serialize({{key, value}}), expected);
    // And the store reads back what QSettings reads.
    QCOMPARE(IniFile::parse(expected), readByQSettings(path));

    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setObject(key, value);
    UserDefaults::standard().synchronize();
    QCOMPARE(fileContents(temporary.filePath()), expected);
}

// Files as people and older versions leave them: comments, quotes, lines
// continued, sections in any case, escapes of every kind.
void UserDefaultsTest::fileIsReadAsQSettingsReadsIt_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("sections and comments")
        << QByteArray("; settings\n[General]\na=1\n  b = two words  \n\n[group]\nc=3 ; a comment\n[%General]\nd=4\n");
    // The second line holds three items, since the comma inside the quotes does not separate: one;
    // two, three; four.
    QTest::newRow("quotes keep spaces, commas and semicolons")
        << QByteArray("[General]\nq=\"  padded ; text, kept \"\nlist=one, \"two, three\" , four \n");
    // Doubled backslashes are single in the file. \x41\x4a is AJ in hex and \101 is A in octal,
    // while \z is no known escape and must be treated just as QSettings treats it.
    QTest::newRow("escapes") << QByteArray("[General]\ne=tab\\there \\x41\\x4a \\101 \\\"q\\\" \\? \\z end\n");
    QTest::newRow("a line continued") << QByteArray("[General]\nlong=first \\\n  second\nnext=2\r\n");
    QTest::newRow("escaped keys") << QByteArray("[weird%20section]\nkey%3Dx=1\n%U20ACuro=2\na\\b=3\n");
    QTest::newRow("typed forms") << QByteArray(
        "[General]\nb=@ByteArray(\\0\\x1{})\nr=@Rect(1 2 3 4)\ns=@Size(3 4)\np=@Point(5 6)\n"
        "i=@Invalid()\nat=@@x\nz=@String(\\0\\x31)\n");
    QTest::newRow("UTF-8 mark and CRLF") << QByteArray("\xef\xbb\xbf[General]\r\nu=Gr\xc3\xbc\xc3\x9f\xc3\xa9\r\n");
    // An unclosed section, a line without an equals sign, an empty key, an open quote, an empty
    // section name, and a backslash as the very last byte, with nothing after it to escape.
    QTest::newRow("damaged lines") << QByteArray("[General\nno equals\n=no key\nkey=\"open quote\nnext=1\n[]\nlast=\\");
}

void UserDefaultsTest::fileIsReadAsQSettingsReadsIt()
{
    QFETCH(QByteArray, text);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("written.ini"));
    writeFileContents(path, text);
    QCOMPARE(IniFile::parse(text), readByQSettings(path));
}

void UserDefaultsTest::changesReachTheFileWithoutBeingAsked()
{
    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setInteger("count", 3);
    // QTRY_VERIFY runs the event loop and checks again until it holds or time runs out. As nothing
    // calls synchronize(), the store has to write by itself meanwhile.
    QTRY_VERIFY(fileContents(temporary.filePath()).contains("count=3"));
    UserDefaults::standard().removeObjectForKey("count");
    // The wait above has seen the key in the file, so its absence now comes from the removal.
    QTRY_VERIFY(!fileContents(temporary.filePath()).contains("count"));
}

// A write that fails at any step (a full disk, a failing device) leaves the
// file as it was, says why, and is told to the user; the next write, once
// possible, takes every change.
void UserDefaultsTest::failedWriteKeepsTheFileWhole_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<qint64>("bytesBeforeFailing");

    QTest::newRow("nothing written") << int(FileSystem::Testing::WriteFault::Step::write) << qint64(0);
    // The first 12 bytes get through before the error, so a store that wrote straight into the
    // settings file would leave it cut short.
    QTest::newRow("part written") << int(FileSystem::Testing::WriteFault::Step::write) << qint64(12);
    QTest::newRow("sync") << int(FileSystem::Testing::WriteFault::Step::sync) << qint64(0);
    QTest::newRow("close") << int(FileSystem::Testing::WriteFault::Step::close) << qint64(0);
}

void UserDefaultsTest::failedWriteKeepsTheFileWhole()
{
    QFETCH(int, step);
    QFETCH(qint64, bytesBeforeFailing);

    TemporaryPreferenceStore temporary;
    // The problems are shared by the whole process. Those of earlier rows must go, or
    // takeFirstProblem() below could return one of them.
    AppDataProblems::shared().reset();
    UserDefaults &store = UserDefaults::standard();
    store.setString("app_version_pref_key", QStringLiteral("1"));
    store.setInteger("theme_pref_key", 3);
    // Puts a good file in place before the fault is set. Its bytes are what the failed write must
    // leave untouched.
    store.synchronize();
    const QByteArray before = fileContents(temporary.filePath());

    FailingWrites failing(temporary.filePath(), step, ENOSPC, bytesBeforeFailing);
    store.setInteger("theme_pref_key", 4);
    store.setBool("kSyntaxHighlightPrefKey", true);
    store.synchronize();
    QCOMPARE(fileContents(temporary.filePath()), before);
    QVERIFY(store.lastWriteError());
    // The same code is expected in every row, as each step fails with the same ENOSPC.
    QCOMPARE(store.lastWriteError()->code, 640);
    const std::optional<Error> told = AppDataProblems::shared().takeFirstProblem();
    QVERIFY(told);
    QCOMPARE(*told, *store.lastWriteError());

    failing.release();
    // Nothing is set again here, so the two changes can reach the file only if the store kept them
    // after the failure.
    store.synchronize();
    QVERIFY(!store.lastWriteError());
    temporary.reopen();
    QCOMPARE(UserDefaults::standard().integerForKey("theme_pref_key"), 4);
    QVERIFY(UserDefaults::standard().boolForKey("kSyntaxHighlightPrefKey"));
}

// On a real disk that fills up: with no byte left, and with one page left,
// where a lock file beside the settings takes the page and a write that
// ignores its failed flush leaves the settings empty.
void UserDefaultsTest::fullDiskKeepsTheFileWhole_data()
{
    QTest::addColumn<qint64>("bytesLeft");

    QTest::newRow("full") << qint64(0);
    QTest::newRow("one page left") << qint64(4096);
}

void UserDefaultsTest::fullDiskKeepsTheFileWhole()
{
    QFETCH(qint64, bytesLeft);

    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    // Nothing here makes the config folder, so the store has to make it for the file.
    const QString path = QDir(disk.path()).filePath(QStringLiteral("config/Diduduv.ini"));
    UserDefaults::setStandardStoreFile(path);
    UserDefaults &store = UserDefaults::standard();
    store.setString("app_version_pref_key", QStringLiteral("1"));
    // Gives the file a size worth losing: about 2.2 KB now and 2.6 KB with the longer values
    // below, so either version fits into one page of 4096 bytes.
    for (int index = 0; index < 20; ++index)
        store.setString(QStringLiteral("key%1").arg(index), QString(100, QLatin1Char('y')));
    store.synchronize();
    const QByteArray before = fileContents(path);

    // Only now, with the old settings on the disk, is the space taken away.
    disk.fill(bytesLeft);
    store.setString("kDocBrowserStylePreferenceKey", QStringLiteral("2"));
    for (int index = 0; index < 20; ++index)
        store.setString(QStringLiteral("key%1").arg(index), QString(120, QLatin1Char('z')));
    store.synchronize();
    // The old settings or the new, never less.
    const QVariantMap read = IniFile::parse(fileContents(path));
    QCOMPARE(read.value("app_version_pref_key"), QVariant(QStringLiteral("1")));
    // This key is set only after the disk is filled, so it tells which version was read. All
    // twenty values must then belong to that version: a mix of y and z fails.
    const bool old = !read.contains("kDocBrowserStylePreferenceKey");
    for (int index = 0; index < 20; ++index)
        QCOMPARE(read.value(QStringLiteral("key%1").arg(index)),
                 QVariant(old ? QString(100, QLatin1Char('y')) : QString(120, QLatin1Char('z'))));
    // With no byte left the new settings cannot be stored, so the old bytes and an error are
    // required. With one page left either outcome is allowed.
    if (bytesLeft == 0) {
        QCOMPARE(fileContents(path), before);
        QVERIFY(store.lastWriteError());
    }
    // Moves the process-wide store off this path while the disk still exists, as the disk object
    // ends with the function.
    UserDefaults::setStandardStoreFile(QString());
}

// A settings file that is there but cannot be read (here a pipe in its
// place) is left alone: written over, the user's settings would be lost.
void UserDefaultsTest::unreadableFileIsNeverReplaced()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Diduduv.ini"));
    // An ordinary open for reading waits until someone writes to the pipe, and nobody does here,
    // so a store that opened it that way would hang this test.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    UserDefaults::setStandardStoreFile(path);
    UserDefaults::standard().setInteger("theme_pref_key", 2);
    UserDefaults::standard().synchronize();
    QVERIFY(UserDefaults::standard().lastWriteError());
    UserDefaults::setStandardStoreFile(QString());
    // A file renamed over the path would now be a regular one. Checked after the store has left
    // the path, so a write made on leaving would show too.
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

// Runs with a QCoreApplication: no display is needed, but there is an event loop for the waiting
// checks.
QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "UserDefaultsTest.moc"
