#include "TestSupport.h"

#include "platform/Trash.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A data folder of the user's that does not exist yet (as in a fresh home),
// and a current folder of its own that must stay empty.
struct Desktop {
    QTemporaryDir folder;
    QTemporaryDir current;
    QByteArray previousDataHome = qgetenv("XDG_DATA_HOME");
    QString previousCurrent = QDir::currentPath();

    Desktop()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        QDir::setCurrent(current.path());
    }
    ~Desktop()
    {
        QDir::setCurrent(previousCurrent);
        qputenv("XDG_DATA_HOME", previousDataHome);
    }
    QString dataHome() const { return folder.filePath(QStringLiteral("home/.local/share")); }
    QString homeTrash() const { return dataHome() + QStringLiteral("/Trash"); }
    QString document(const QString &name) const
    {
        const QString path = folder.filePath(QStringLiteral("Documents/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFileContents(path, name.toUtf8());
        return path;
    }
    QStringList leftInCurrentFolder() const
    {
        return QDir(current.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

QString recordOf(const Trash::Item &item) { return QString::fromUtf8(fileContents(item.infoPath)); }

mode_t modeOf(const QString &path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

} // namespace

class TrashTest : public QObject {
    Q_OBJECT

private slots:
    void theHomeTrashIsMadeWhereItIsMissing();
    void namesTakenGetAnotherName();
    void putBackNeverReplaces();
    void withoutATrashNothingMoves();
    void anotherFileSystemHasItsTrashAtItsTop_data();
    void anotherFileSystemHasItsTrashAtItsTop();
};

// In a home without its data folder, the trash is made there, the user's
// alone, and the item goes into it with its record: where it came from
// (URL-escaped) and when. The current folder gets nothing.
void TrashTest::theHomeTrashIsMadeWhereItIsMissing()
{
    const Desktop desktop;
    QVERIFY(!QFileInfo::exists(desktop.dataHome()));
    const QString notes = desktop.document(QStringLiteral("My Notes ü.md"));
    const auto trashed = Trash::moveToTrash(notes);
    QVERIFY(std::holds_alternative<Trash::Item>(trashed));
    const Trash::Item item = std::get<Trash::Item>(trashed);
    QCOMPARE(item.originalPath, notes);
    QCOMPARE(item.trashedPath, desktop.homeTrash() + QStringLiteral("/files/My Notes ü.md"));
    QCOMPARE(item.infoPath, desktop.homeTrash() + QStringLiteral("/info/My Notes ü.md.trashinfo"));
    QVERIFY(!QFileInfo::exists(notes));
    QCOMPARE(fileContents(item.trashedPath), QByteArray("My Notes ü.md"));
    const QString record = recordOf(item);
    const QString escapedFolder = QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(notes).absolutePath(), "/"));
    QVERIFY2(record.startsWith(QStringLiteral("[Trash Info]\nPath=") + escapedFolder
                               + QStringLiteral("/My%20Notes%20%C3%BC.md\nDeletionDate=")),
             qPrintable(record));
    QVERIFY(QDateTime::fromString(record.section(QStringLiteral("DeletionDate="), 1).trimmed(), Qt::ISODate).isValid());
    for (const QString &folder : {desktop.homeTrash(), desktop.homeTrash() + QStringLiteral("/files"),
                                  desktop.homeTrash() + QStringLiteral("/info")})
        QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(desktop.leftInCurrentFolder(), QStringList());
}

void TrashTest::namesTakenGetAnotherName()
{
    const Desktop desktop;
    const QString first = desktop.document(QStringLiteral("a/Notes.md"));
    const QString second = desktop.document(QStringLiteral("b/Notes.md"));
    const auto one = Trash::moveToTrash(first);
    const auto two = Trash::moveToTrash(second);
    QVERIFY(std::holds_alternative<Trash::Item>(one) && std::holds_alternative<Trash::Item>(two));
    QCOMPARE(QFileInfo(std::get<Trash::Item>(two).trashedPath).fileName(), QStringLiteral("Notes 2.md"));
    QCOMPARE(fileContents(std::get<Trash::Item>(one).trashedPath), QByteArray("a/Notes.md"));
    QCOMPARE(fileContents(std::get<Trash::Item>(two).trashedPath), QByteArray("b/Notes.md"));
    QVERIFY(recordOf(std::get<Trash::Item>(two)).contains(QStringLiteral("/b/Notes.md\n")));
}

// Back where it came from, its record gone; never over a new item of the
// same name, which keeps the trashed one and its record.
void TrashTest::putBackNeverReplaces()
{
    const Desktop desktop;
    const QString notes = desktop.document(QStringLiteral("Notes.md"));
    const Trash::Item item = std::get<Trash::Item>(Trash::moveToTrash(notes));
    writeFileContents(notes, "new\n");
    QCOMPARE(Trash::putBack(item), std::make_error_code(std::errc::file_exists));
    QCOMPARE(fileContents(notes), QByteArray("new\n"));
    QVERIFY(QFileInfo::exists(item.trashedPath) && QFileInfo::exists(item.infoPath));
    QVERIFY(QFile::remove(notes));
    QCOMPARE(Trash::putBack(item), std::error_code());
    QCOMPARE(fileContents(notes), QByteArray("Notes.md"));
    QVERIFY(!QFileInfo::exists(item.trashedPath));
    QVERIFY(!QFileInfo::exists(item.infoPath));
}

// A data folder that cannot be made: an error, the item stays where it
// is, and no trash appears anywhere else (the current folder above all).
void TrashTest::withoutATrashNothingMoves()
{
    const Desktop desktop;
    const QString notes = desktop.document(QStringLiteral("Notes.md"));
    const QString home = desktop.folder.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    UnwritableFolder locked(home);
    if (!locked.isActive())
        QSKIP("the folder cannot be made unwritable here");
    const auto trashed = Trash::moveToTrash(notes);
    QVERIFY(std::holds_alternative<std::error_code>(trashed));
    QCOMPARE(fileContents(notes), QByteArray("Notes.md"));
    QCOMPARE(desktop.leftInCurrentFolder(), QStringList());
    QCOMPARE(QDir(desktop.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("Documents"), QStringLiteral("home")}));
}

void TrashTest::anotherFileSystemHasItsTrashAtItsTop_data()
{
    // What the disk's administrator made at its top beforehand.
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("expected");
    const QString user = QString::number(::getuid());
    QTest::newRow("nothing") << QString() << QStringLiteral(".Trash-") + user;
    QTest::newRow("a sticky .Trash") << QStringLiteral("sticky") << QStringLiteral(".Trash/") + user;
    // Not sticky: anyone could take the files put there.
    QTest::newRow("a .Trash without the sticky bit") << QStringLiteral("plain") << QStringLiteral(".Trash-") + user;
    QTest::newRow("a .Trash that is a link") << QStringLiteral("link") << QStringLiteral(".Trash-") + user;
}

// An item on another file system than the home's goes to the trash at that
// file system's top (renamed, never copied), its record naming it from
// there.
void TrashTest::anotherFileSystemHasItsTrashAtItsTop()
{
    QFETCH(QString, shared);
    QFETCH(QString, expected);
    const Desktop desktop;
    const SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(disk.refusal()));
    const QString top = disk.path();
    if (shared == QLatin1String("sticky") || shared == QLatin1String("plain")) {
        QVERIFY(QDir().mkdir(top + QStringLiteral("/.Trash")));
        QVERIFY(::chmod(QFile::encodeName(top + QStringLiteral("/.Trash")).constData(),
                        shared == QLatin1String("sticky") ? 01777 : 0777)
                == 0);
    } else if (shared == QLatin1String("link")) {
        // Sticky, but behind a link that anyone could have put there.
        QVERIFY(QDir().mkdir(top + QStringLiteral("/elsewhere")));
        QVERIFY(::chmod(QFile::encodeName(top + QStringLiteral("/elsewhere")).constData(), 01777) == 0);
        QVERIFY(QFile::link(top + QStringLiteral("/elsewhere"), top + QStringLiteral("/.Trash")));
    }
    const QString notes = top + QStringLiteral("/sub/Notes.md");
    QVERIFY(QDir().mkpath(top + QStringLiteral("/sub")));
    writeFileContents(notes, "notes\n");
    const auto trashed = Trash::moveToTrash(notes);
    QVERIFY(std::holds_alternative<Trash::Item>(trashed));
    const Trash::Item item = std::get<Trash::Item>(trashed);
    QCOMPARE(item.trashedPath, top + QLatin1Char('/') + expected + QStringLiteral("/files/Notes.md"));
    QCOMPARE(fileContents(item.trashedPath), QByteArray("notes\n"));
    QVERIFY(recordOf(item).contains(QStringLiteral("\nPath=sub/Notes.md\n")));
    QVERIFY(!QFileInfo::exists(desktop.homeTrash()));
    QCOMPARE(desktop.leftInCurrentFolder(), QStringList());
    // Put back from there too.
    QCOMPARE(Trash::putBack(item), std::error_code());
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
}

QTEST_GUILESS_MAIN(TrashTest)
#include "TrashTest.moc"
