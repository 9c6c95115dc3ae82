#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <string_view>

// How long a test waits for work done off the GUI thread (the thread pool,
// the web engine, another process): a sanitizer build on a machine busy with
// other builds runs ten times slower than usual or more. A wait ends as soon
// as its condition holds, so only a failing check waits this long.
inline constexpr int slowWorkTimeout = 120000;

// The QTRY_ checks wait as long, instead of Qt's 5 s: most of them wait for
// such work, and the rest end at once.
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, slowWorkTimeout)
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, slowWorkTimeout)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, slowWorkTimeout)

// Points the app's standard preference store at an empty INI file in a
// temporary folder for the life of the object, so a test never reads or
// writes the user's settings. Each test function makes its own.
class TemporaryPreferenceStore {
public:
    TemporaryPreferenceStore();
    ~TemporaryPreferenceStore();

    QString filePath() const;
    // Writes the store to its file and opens it again, as a new launch would.
    void reopen();

private:
    QTemporaryDir folder_;
};

// Points the app's documents folder (which also stands in for the cloud
// container) at a temporary folder for the life of the object, so a test
// never touches the user's documents. The folder exists unless the test
// asks for a path where nothing is yet, or for no documents folder at all.
class TemporaryDocumentsFolder {
public:
    enum class Kind { existing, notYetCreated, none };
    explicit TemporaryDocumentsFolder(Kind kind = Kind::existing);
    ~TemporaryDocumentsFolder();

    // The documents folder's path; empty for Kind::none.
    QString path() const;

private:
    QTemporaryDir folder_;
    QString path_;
    QByteArray previous_;
    bool wasSet_;
};

// Points the app's data folder (bookmark cache, versions) at a temporary
// folder for the life of the object. At the end it waits for the pool's
// work, forgets the shared bookmark manager and stops keeping versions, so
// nothing bound to the folder outlives it.
class TemporaryDataFolder {
public:
    enum class Versions { off, kept };
    // With Versions::kept, saves keep versions and text that could not be
    // saved is kept for recovery (in this folder) meanwhile.
    explicit TemporaryDataFolder(Versions versions = Versions::off);
    ~TemporaryDataFolder();

    QString path() const;
    QString filePath(const QString &name) const;
    // Sets one field of a version of the one document with versions, as a
    // damaged or older store would hold it; the index counts from the end
    // when negative.
    void setVersionField(int index, const QString &key, const QJsonValue &value) const;

private:
    QTemporaryDir folder_;
    QByteArray previous_;
    bool wasSet_;
};

// The places outside the data folder that recovery copies go to when it
// refuses them, for the life of the object, in place of the user's own.
class RecoveryFallbacks {
public:
    explicit RecoveryFallbacks(const QStringList &places);
    ~RecoveryFallbacks();
    RecoveryFallbacks(const RecoveryFallbacks &) = delete;
    RecoveryFallbacks &operator=(const RecoveryFallbacks &) = delete;

private:
    QByteArray previous_;
    bool wasSet_;
};

struct FileVersion;

// Writes the file as a document's save does, and keeps the version.
void saveKeepingVersion(const QString &path, const QByteArray &bytes);
// The contents of each version.
QList<QByteArray> versionContents(const QList<FileVersion> &versions);

// The file's bytes; "<missing>" when it cannot be read.
QByteArray fileContents(const QString &path);
// Creates or replaces the file (and its folder) with the bytes, in place.
void writeFileContents(const QString &path, const QByteArray &bytes);
// A UTF-16 file (Utf16LE or Utf16BE) of these units, unpaired surrogates
// too, after its mark.
QByteArray utf16File(QStringConverter::Encoding encoding, std::u16string_view units);
// A UTF-32 file (Utf32LE or Utf32BE) of these units, surrogates and values
// above U+10FFFF too, after its mark.
QByteArray utf32File(QStringConverter::Encoding encoding, std::u32string_view units);

// Makes a folder refuse every write for the life of the object, as a folder
// made read-only or a full disk would: immutable when the tests run as root
// (who writes into read-only folders), read-only otherwise. The files given
// refuse writes as well (a file in a read-only folder can still be written
// where it is). isActive() is false where this cannot be done.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &path, const QStringList &files = {});
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    bool isActive() const { return active_; }
    // Writable again before the end.
    void release();

private:
    // The files, then the folder.
    QStringList paths_;
    bool active_ = false;
    bool immutable_ = false;
};

// A small file system of its own (a tmpfs of 1 MiB) mounted for the life of
// the object at the folder (made when missing) or in a temporary folder, to
// be filled up as a disk fills up. Mounting needs root: where it is
// refused, isMounted() is false and refusal() tells why.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString &mountPoint = QString());
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return mounted_; }
    QString refusal() const { return refusal_; }
    QString path() const { return path_; }
    // Takes every byte left, as `dd if=/dev/zero of=FILE` does, or all but
    // the bytes asked for (whole pages); free() gives them back.
    void fill(qint64 bytesLeft = 0) const;
    // Takes every entry left as well, as a disk full of blocks has none for
    // a new folder (this one makes folders without room for their bytes);
    // free() gives them back too.
    void takeEveryEntry() const;
    void free() const;

private:
    QTemporaryDir folder_;
    QString path_;
    bool mounted_ = false;
    QString refusal_;
    mutable bool entriesTaken_ = false;
};

// Makes the writes to a file, or to every file under a folder, fail at one
// step for the life of the object (FileSystem::Testing::setWriteFault).
class FailingWrites {
public:
    // The step's number in FileSystem::Testing::WriteFault::Step; for a
    // write, the bytes that get through first.
    FailingWrites(const QString &path, int step, int systemError, qint64 bytesBeforeFailing = 0);
    ~FailingWrites();
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;

    // Writes go through again before the end.
    void release();
};

// Whether any file under the folder holds exactly the bytes.
bool anyFileHolds(const QString &folder, const QByteArray &bytes);
// The absolute paths a message names in quotes (“/…”) that lead to
// nothing: a message names only what is on the disk.
QStringList pathsNamedButGone(const QString &message);

// Lets the work already under way end, without waiting for time to pass:
// the shared thread pool's jobs finish and the calls posted to the GUI
// thread run, those they post in turn too, until nothing is left. A check
// made afterwards sees all they would have done; only what waits for a
// timer, another thread pool or another process is still to come. False
// when the pool was still busy at the timeout.
bool settle(int timeout = slowWorkTimeout);

// Keeps every thread of the shared pool busy, so that work handed to it
// waits, until released: what comes meanwhile comes first.
class HeldPool {
public:
    HeldPool();
    ~HeldPool();
    HeldPool(const HeldPool &) = delete;
    HeldPool &operator=(const HeldPool &) = delete;

    void release();

private:
    int threads_;
    QSemaphore release_;
};

class QObject;
class QPixmap;
class QWidget;

// Waits until no animation of the object or of its children runs.
bool waitForAnimations(const QObject *root, int timeout = slowWorkTimeout);

// Waits until every shown window has painted what it holds now: exposed,
// its pending work, layouts and animations done, and painted once more at
// once. A grab of the screen afterwards shows that (it follows the painting
// on the display's one connection). False when a window never came on
// screen.
bool waitForPaintedWindows(int timeout = slowWorkTimeout);
// The whole screen once the windows have painted; null when they did not.
QPixmap grabPaintedScreen(int timeout = slowWorkTimeout);

// Saves a picture of the whole screen as NAME.png in the folder named by
// DIDUDUV_SCREENSHOT_DIR, once the windows have painted; nothing when the
// variable is unset (the tests' usual offscreen runs).
void takeScreenshot(const QString &name);

// What the screen shows of the widget, as the user sees it (the real screen,
// so under a virtual X display), once the windows have painted.
QImage grabFromScreen(QWidget *widget);
// The number of pixels within `tolerance` of the colour in every channel.
int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 12);
// The contrast of two colours, from 1 (the same) to 21 (black on white), as
// readability measures it.
double contrastRatio(const QColor &one, const QColor &other);
// Whether a widget shows clearly that it has the keyboard, from pictures of
// it (of the same size) with and without the keyboard: what differs stands
// out from what it covers at 3:1 or more, the contrast a mark of the focus
// needs, and runs along at least half the picture's width and half its
// height, as a ring does (a caret, a tint or a faint frame does not). Empty
// when it does; else what is missing.
QString unclearFocusMark(const QImage &withKeyboard, const QImage &withoutKeyboard);
