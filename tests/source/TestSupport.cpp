/*
 * Puts a program's surroundings under a test's control: settings, folders, disks that refuse or
 * run full, the shared thread pool and the pixels on the screen. Most of the classes change
 * something process-wide when made and undo it when destroyed, so objects of one kind must end in
 * the reverse order of their making. Waiting rests on settle(), which waitForPaintedWindows()
 * calls, and the screen grabs go through that in turn. A QVERIFY that fails in a helper returns
 * from the helper alone; the calling test runs on.
 */
#include "TestSupport.h"

#include "access/BookmarkManager.h"
#include "platform/AppDataFolder.h"
#include "platform/DocumentsFolder.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/RecoveryStore.h"
#include "platform/UserDefaults.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

TemporaryPreferenceStore::TemporaryPreferenceStore()
{
    // Any store that a test still opens by default lands in a test folder.
    QStandardPaths::setTestModeEnabled(true);
    UserDefaults::setStandardStoreFile(filePath());
}

TemporaryPreferenceStore::~TemporaryPreferenceStore()
{
    // A store without a file until the next test sets its own, so nothing is
    // written into the folder after it is gone.
    UserDefaults::setStandardStoreFile(QString());
}

QString TemporaryPreferenceStore::filePath() const { return folder_.filePath(QStringLiteral("preferences.ini")); }

// Names the same file again, so the standard store starts anew from what is on disk, as at a
// program start.
void TemporaryPreferenceStore::reopen() { UserDefaults::setStandardStoreFile(filePath()); }

// With Kind::none the path stays empty and the variable is set to an empty value, not removed.
// With a kind other than existing the folder is named but not made. qgetenv() gives the same for
// an unset and an empty variable, so wasSet_ keeps them apart for the destructor.
TemporaryDocumentsFolder::TemporaryDocumentsFolder(Kind kind)
    : previous_(qgetenv(DocumentsFolder::environmentVariable)),
      wasSet_(qEnvironmentVariableIsSet(DocumentsFolder::environmentVariable))
{
    if (kind != Kind::none) {
        path_ = folder_.filePath(QStringLiteral("Documents/Diduduv"));
        if (kind == Kind::existing)
            QDir().mkpath(path_);
    }
    qputenv(DocumentsFolder::environmentVariable, QFile::encodeName(path_));
}

TemporaryDocumentsFolder::~TemporaryDocumentsFolder()
{
    if (wasSet_)
        qputenv(DocumentsFolder::environmentVariable, previous_);
    else
        qunsetenv(DocumentsFolder::environmentVariable);
}

QString TemporaryDocumentsFolder::path() const { return path_; }

TemporaryDataFolder::TemporaryDataFolder(Versions versions)
    : previous_(qgetenv(AppDataFolder::environmentVariable)),
      wasSet_(qEnvironmentVariableIsSet(AppDataFolder::environmentVariable))
{
    qputenv(AppDataFolder::environmentVariable, QFile::encodeName(path()));
    // These two switches hold for the whole process, so they are set either way, not only when
    // versions are wanted.
    FileVersions::setKeepsVersions(versions == Versions::kept);
    RecoveryStore::setKeepsCopies(versions == Versions::kept);
}

TemporaryDataFolder::~TemporaryDataFolder()
{
    // Work on the pool may still use the folder or read the variable, so it has to end before the
    // steps below and before folder_ is removed.
    QThreadPool::globalInstance()->waitForDone();
    BookmarkManager::setShared(nullptr);
    FileVersions::setKeepsVersions(false);
    RecoveryStore::setKeepsCopies(false);
    if (wasSet_)
        qputenv(AppDataFolder::environmentVariable, previous_);
    else
        qunsetenv(AppDataFolder::environmentVariable);
}

RecoveryFallbacks::RecoveryFallbacks(const QStringList &places)
    : previous_(qgetenv(RecoveryStore::fallbacksVariable)),
      wasSet_(qEnvironmentVariableIsSet(RecoveryStore::fallbacksVariable))
{
    // The list is joined by colons, as PATH is, so a place with a colon in its name would be read
    // as two.
    qputenv(RecoveryStore::fallbacksVariable, QFile::encodeName(places.join(QLatin1Char(':'))));
}

RecoveryFallbacks::~RecoveryFallbacks()
{
    if (wasSet_)
        qputenv(RecoveryStore::fallbacksVariable, previous_);
    else
        qunsetenv(RecoveryStore::fallbacksVariable);
}

QString TemporaryDataFolder::path() const { return folder_.filePath(QStringLiteral("data")); }

QString TemporaryDataFolder::filePath(const QString &name) const { return QDir(path()).filePath(name); }

void TemporaryDataFolder::setVersionField(int index, const QString &key, const QJsonValue &value) const
{
    QDirIterator indexes(path(), {QStringLiteral("index.json")}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(indexes.hasNext());
    const QString file = indexes.next();
    QJsonObject root = QJsonDocument::fromJson(fileContents(file)).object();
    QJsonArray versions = root.value(QStringLiteral("versions")).toArray();
    const qsizetype at = index < 0 ? versions.size() + index : index;
    // Qt's JSON values are copies, so the changed version goes back into the array, and the array
    // into the root, before writing.
    QJsonObject version = versions.at(at).toObject();
    version.insert(key, value);
    versions[at] = version;
    root.insert(QStringLiteral("versions"), versions);
    writeFileContents(file, QJsonDocument(root).toJson());
}

void saveKeepingVersion(const QString &path, const QByteArray &bytes)
{
    QVERIFY(!FileSystem::writeAtomically(path, bytes, true));
    // Both calls give something only on failure, hence the negation. The write comes first because
    // the version is kept under the identity of the file now on disk.
    QVERIFY(!FileVersions::keepSavedVersion(path, bytes, *FileSystem::identityOf(path)));
}

QList<QByteArray> versionContents(const QList<FileVersion> &versions)
{
    QList<QByteArray> contents;
    for (const FileVersion &version : versions)
        contents << fileContents(version.url.toLocalFile());
    return contents;
}

// A file that cannot be opened gives a marker text, so a failed comparison shows the cause and an
// empty file is not mistaken for none.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFileContents(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

namespace {

// The units, each of sizeof(Unit) bytes, after a mark.
template <typename Unit> QByteArray markedUnitsFile(std::basic_string_view<Unit> units, bool bigEndian)
{
    QByteArray bytes;
    const auto append = [&bytes, bigEndian](char32_t unit) {
        // The mark U+FEFF in two bytes: big-endian shifts by 8, then 0, and gives FE FF;
        // little-endian shifts by 0, then 8, and gives FF FE.
        for (std::size_t byte = 0; byte < sizeof(Unit); ++byte)
            bytes += char(unit >> (8 * (bigEndian ? sizeof(Unit) - 1 - byte : byte)));
    };
    append(0xFEFF);
    // Units are written as they come, without a check of pairs, so a test can also make a file
    // with a lone surrogate.
    for (const Unit unit : units)
        append(unit);
    return bytes;
}

} // namespace

// Any encoding but Utf16BE is written little-endian, and the mark is there in both cases.
QByteArray utf16File(QStringConverter::Encoding encoding, std::u16string_view units)
{
    return markedUnitsFile(units, encoding == QStringConverter::Utf16BE);
}

QByteArray utf32File(QStringConverter::Encoding encoding, std::u32string_view units)
{
    return markedUnitsFile(units, encoding == QStringConverter::Utf32BE);
}

namespace {

bool setImmutable(const QString &path, bool immutable)
{
    // O_NONBLOCK keeps the call from waiting if the path is a pipe. A read-only descriptor is
    // enough, as the flags belong to the inode and not to the contents.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The present flags are read first, so only the immutable one changes.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(descriptor);
    return done;
}

bool setWritable(const QString &path, bool writable)
{
    // A folder keeps its execute bit, without which the files in it could not be reached even for
    // reading. Rights of the group and of others are not carried over.
    const QFileDevice::Permissions folder =
        QFileInfo(path).isDir() ? QFileDevice::ExeOwner : QFileDevice::Permissions();
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | folder | (writable ? QFileDevice::WriteOwner : QFileDevice::Permissions()));
}

} // namespace

// Root is not held back by permission bits, so under root the immutable flag is used, and
// otherwise the write bit is taken away. The first path that refuses ends the round and leaves
// active_ false, as on a file system without such flags; release() still goes over all the paths.
UnwritableFolder::UnwritableFolder(const QString &path, const QStringList &files)
    : paths_(files),
      immutable_(::geteuid() == 0)
{
    paths_ << path;
    active_ = std::all_of(paths_.begin(), paths_.end(), [this](const QString &each) {
        return immutable_ ? setImmutable(each, true) : setWritable(each, false);
    });
}

UnwritableFolder::~UnwritableFolder() { release(); }

void UnwritableFolder::release()
{
    active_ = false;
    // The folder was added last, so it is freed first, then the files. The emptied list makes a
    // second call, such as the destructor's, do nothing.
    for (auto each = paths_.rbegin(); each != paths_.rend(); ++each)
        immutable_ ? setImmutable(*each, false) : setWritable(*each, true);
    paths_.clear();
}

SmallFileSystem::SmallFileSystem(const QString &mountPoint)
    : path_(mountPoint.isEmpty() ? folder_.filePath(QStringLiteral("disk")) : mountPoint)
{
    QDir().mkpath(path_);
    // Mounting needs rights a plain user lacks. A refusal is not a failed check: the system's
    // reason is kept in refusal_ for the test to use.
    if (::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0)
        mounted_ = true;
    else
        refusal_ = QString::fromLocal8Bit(std::strerror(errno));
}

// MNT_DETACH takes the disk out of the tree at once, even with a file on it still open. This has
// to happen before folder_ goes, since a directory with something mounted on it cannot be removed.
SmallFileSystem::~SmallFileSystem()
{
    if (!mounted_)
        return;
    // Saves still running on the pool write into it.
    QThreadPool::globalInstance()->waitForDone();
    ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

// Writes until the disk takes no more, then gives back bytesLeft from the end: a file grown to
// 1048576 bytes is cut to 1044480 by fill(4096), which frees one page of 4096. Appending lets a
// second call use up room that has come free since.
void SmallFileSystem::fill(qint64 bytesLeft) const
{
    QFile file(QDir(path_).filePath(QStringLiteral(".fill")));
    // Unbuffered, so each write() meets the full disk itself; a buffer would accept the bytes and
    // fail only later.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    const QByteArray zeros(64 * 1024, '\0');
    while (file.write(zeros) > 0) {
    }
    // A page freed for each page of bytes cut off the end.
    if (bytesLeft > 0)
        QVERIFY(file.resize(std::max<qint64>(file.size() - bytesLeft, 0)));
}

void SmallFileSystem::takeEveryEntry() const
{
    // As many entries as there are now: none is left for another.
    struct statvfs disk {};
    QVERIFY(::statvfs(QFile::encodeName(path_).constData(), &disk) == 0);
    // Entries in all less those free are the ones in use: with 100 and 97 free, the new limit is
    // 3.
    const QByteArray options = "size=1m,nr_inodes=" + QByteArray::number(qulonglong(disk.f_files - disk.f_ffree));
    QVERIFY(::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                    options.constData())
            == 0);
    entriesTaken_ = true;
}

void SmallFileSystem::free() const
{
    // Expects fill() to have run, as a missing file fails the check. The limit on entries is
    // lifted only if takeEveryEntry() set it.
    QVERIFY(QFile::remove(QDir(path_).filePath(QStringLiteral(".fill"))));
    // No bound on entries, as a tmpfs of a size alone.
    if (std::exchange(entriesTaken_, false))
        QVERIFY(::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                        "size=1m,nr_inodes=0")
                == 0);
}

// The fault is kept by FileSystem, not by this object, so release() clears whatever fault is set
// at that time.
FailingWrites::FailingWrites(const QString &path, int step, int systemError, qint64 bytesBeforeFailing)
{
    FileSystem::Testing::setWriteFault(FileSystem::Testing::WriteFault{
        path, FileSystem::Testing::WriteFault::Step(step), systemError, bytesBeforeFailing});
}

FailingWrites::~FailingWrites() { release(); }

void FailingWrites::release() { FileSystem::Testing::setWriteFault(std::nullopt); }

bool anyFileHolds(const QString &folder, const QByteArray &bytes)
{
    // Hidden files are included, so a copy under a name with a leading dot is found too. The whole
    // content has to match, not a part of it.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (fileContents(files.next()) == bytes)
            return true;
    return false;
}

QStringList pathsNamedButGone(const QString &message)
{
    // Only absolute paths in curly quotes count: “/a/b” is looked up, while “notes.md” is passed
    // over.
    static const QRegularExpression quoted(QStringLiteral("“(/[^”]*)”"));
    QStringList gone;
    for (const QRegularExpressionMatch &match : quoted.globalMatch(message))
        if (!QFileInfo::exists(match.captured(1)))
            gone << match.captured(1);
    return gone;
}

// Gives each thread of the global pool a task that waits, so work started afterwards stays in the
// queue until release(). The constructor returns only when all these tasks are running; if the
// pool is busy, it waits for that work first.
HeldPool::HeldPool() : threads_(QThreadPool::globalInstance()->maxThreadCount())
{
    QSemaphore started;
    for (int i = 0; i < threads_; ++i)
        QThreadPool::globalInstance()->start([this, &started] {
            started.release();
            release_.acquire();
        });
    started.acquire(threads_);
}

HeldPool::~HeldPool() { release(); }

// The count is swapped for 0, so a second call lets nothing more through.
void HeldPool::release() { release_.release(std::exchange(threads_, 0)); }

bool settle(int timeout)
{
    const QDeadlineTimer deadline(timeout);
    QThreadPool *pool = QThreadPool::globalInstance();
    // Quiet twice in a row: a posted call may start work that posts again.
    for (int quiet = 0; quiet < 2;) {
        QCoreApplication::sendPostedEvents();
        // processEvents() called from outside an event loop leaves objects given to deleteLater()
        // alone, so their events are sent by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // Read before the wait: work found running may post a result as it ends, so such a round
        // does not count as quiet and the events are gone through again.
        const bool idle = pool->activeThreadCount() == 0;
        // Never below 0, because waitForDone() takes -1 as no limit.
        if (!pool->waitForDone(int(std::max<qint64>(0, deadline.remainingTime()))))
            return false;
        quiet = idle ? quiet + 1 : 0;
    }
    return true;
}

bool waitForAnimations(const QObject *root, int timeout)
{
    return QTest::qWaitFor(
        [root] {
            // Looked up anew at each poll, since one animation may start another or delete itself
            // when it ends. Only animations below root in the object tree are seen, and a paused
            // one counts as finished.
            const QList<QAbstractAnimation *> animations = root->findChildren<QAbstractAnimation *>();
            return std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
        },
        timeout);
}

bool waitForPaintedWindows(int timeout)
{
    const QDeadlineTimer deadline(timeout);
    // One deadline covers all the steps, so each wait gets only what the earlier ones left.
    const auto remaining = [&deadline] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    QWidgetList windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen))
            windows << window;
    for (QWidget *window : windows)
        if (!QTest::qWaitForWindowExposed(window, remaining()))
            return false;
    if (!settle(remaining()))
        return false;
    for (QWidget *window : windows)
        if (!waitForAnimations(window, remaining()))
            return false;
    // The end of an animation may leave layout requests behind, so these are delivered first.
    // repaint() then paints at once, where update() would leave it to a later event.
    QCoreApplication::sendPostedEvents();
    for (QWidget *window : windows)
        window->repaint();
    return true;
}

// Gives a null picture if there is no screen or the windows do not come to rest in time, so
// callers have to check for it.
QPixmap grabPaintedScreen(int timeout)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen && waitForPaintedWindows(timeout) ? screen->grabWindow(0) : QPixmap();
}

void takeScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("DIDUDUV_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QPixmap shot = grabPaintedScreen();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// Taken from the screen and not drawn by the widget, so whatever covers the widget is in the
// picture too. The result is null if the windows did not settle, and otherwise has the 32-bit
// pixels that pixelsNear() reads.
QImage grabFromScreen(QWidget *widget)
{
    if (!waitForPaintedWindows())
        return {};
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()
        ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The contrast ratio of WCAG: sRGB channels are made linear, weighted into a luminance, and the
// lighter is divided by the darker, each with 0.05 added. The order of the colours does not
// matter. Equal colours give 1, and white on black gives 1.05 / 0.05 = 21.
double contrastRatio(const QColor &one, const QColor &other)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel = [](double value) {
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
            + 0.0722 * channel(colour.blueF());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Compares a control with and without keyboard focus, and gives an empty text if the mark is
// clear, or else a description of what was found. Pictures that are null or differ in size cannot
// be compared and are reported as well.
QString unclearFocusMark(const QImage &withKeyboard, const QImage &withoutKeyboard)
{
    if (withKeyboard.size() != withoutKeyboard.size() || withKeyboard.isNull())
        return QStringLiteral("pictures of %1 and %2 pixels")
            .arg(withKeyboard.width() * withKeyboard.height())
            .arg(withoutKeyboard.width() * withoutKeyboard.height());
    const QImage with = withKeyboard.convertToFormat(QImage::Format_RGB32);
    const QImage without = withoutKeyboard.convertToFormat(QImage::Format_RGB32);
    QList<bool> columns(with.width(), false);
    QList<bool> rows(with.height(), false);
    double strongest = 1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a == b)
                continue;
            const double contrast = contrastRatio(QColor(a), QColor(b));
            strongest = std::max(strongest, contrast);
            // A changed pixel counts for its column and its row, so the spread of the mark is
            // measured, not its area.
            if (contrast >= 3) {
                columns[x] = true;
                rows[y] = true;
            }
        }
    const qsizetype across = columns.count(true);
    const qsizetype down = rows.count(true);
    // Half of each side is enough, doubled here to avoid halving odd sizes. A thin frame around
    // 100 by 40 pixels touches all columns and rows and passes; a mark across 30 columns fails, as
    // 60 is below 100.
    if (across * 2 >= with.width() && down * 2 >= with.height())
        return {};
    return QStringLiteral("a mark at 3:1 across %1 of %2 columns and %3 of %4 rows (the strongest change %5:1)")
        .arg(across)
        .arg(with.width())
        .arg(down)
        .arg(with.height())
        .arg(strongest, 0, 'f', 2);
}

int pixelsNear(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The line is read as QRgb values, so the picture must have 32 bits to a pixel.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            // Each channel is held to the tolerance by itself, ends included: with a tolerance of
            // 10, a red of 200 admits 190 to 210. Alpha is not looked at.
            if (std::abs(qRed(pixel) - colour.red()) <= tolerance
                && std::abs(qGreen(pixel) - colour.green()) <= tolerance
                && std::abs(qBlue(pixel) - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}
