// The app driven as a user drives it: windows on a temporary documents
// folder, data folder and settings file, documents created, typed into,
// saved, closed, reopened, renamed and viewed, earlier versions restored and
// conflicts with other programs resolved.
#include "ManualClock.h"
#include "TestSupport.h"

#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "editor/TitleNavigationBar.h"
#include "platform/AppDataFolder.h"
#include "platform/AppDataProblems.h"
#include "platform/Bookmark.h"
#include "platform/DocumentsFolder.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/IniFile.h"
#include "platform/LaunchHandover.h"
#include "platform/RecoveryStore.h"
#include "platform/Scene.h"
#include "platform/TextDecoding.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "shell/ConflictResolverViewController.h"
#include "shell/VersionsBrowserController.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "widgets/FilePreviewController.h"
#include "widgets/NoticeBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

UserDefaults &store() { return UserDefaults::standard(); }

// The app on a temporary documents folder and settings file.
class App {
public:
    explicit App(const QString &settingsFile = QString())
    {
        if (!settingsFile.isEmpty())
            UserDefaults::setStandardStoreFile(settingsFile);
    }
    ~App() { scenes_.reset(); }

    QString documentsPath() const { return documents_.path(); }
    QString dataPath() const { return data_.path(); }
    QString documentPath(const QString &name) const { return QDir(documentsPath()).filePath(name); }

    // Starts the app; the first launch's sample is revealed only when asked.
    // The observer sees the scene manager before any scene connects.
    void launch(bool revealSample = false, std::function<void(SceneManager &)> observe = {})
    {
        delegate_.applicationWillFinishLaunching();
        DiduduvAppDelegate::prepareDocumentServices();
        if (!revealSample)
            store().removeObjectForKey(kRevealDefaultDocPrefKey);
        scenes_ = std::make_unique<SceneManager>(AppSceneDelegate::sceneConfiguration(delegate_));
        if (observe)
            observe(*scenes_);
        scenes_->connectScenes();
        QVERIFY(QTest::qWaitForWindowActive(scene()));
    }

    // Quits as the Quit command does and waits until the app may end.
    void quit()
    {
        QSignalSpy finished(scenes_.get(), &SceneManager::finished);
        scenes_->terminate();
        QTRY_COMPARE(finished.count(), 1);
        end();
    }
    // The app ends once its scenes finished.
    void end()
    {
        scenes_.reset();
        DiduduvAppDelegate::applicationWillTerminate();
    }

    // Launches with the document, written with the contents, open in the
    // editor: in the documents folder, or at the path given.
    bool launchEditing(const QString &name, const QByteArray &contents)
    {
        return launchEditingAt(documentPath(name), contents);
    }
    bool launchEditingAt(const QString &path, const QByteArray &contents)
    {
        writeFileContents(path, contents);
        launch();
        pick(path);
        return waitForEditor(QFileInfo(path).fileName());
    }

    SceneManager &scenes() { return *scenes_; }
    Scene *scene() const { return scenes_->frontmostScene(); }
    AppRootViewController *root() const { return qobject_cast<AppRootViewController *>(scene()->rootViewController()); }
    // The editor on screen, when one is presented.
    TextEditorViewController *editor() const
    {
        auto *navigation = qobject_cast<NavigationDelegatingController *>(root()->presentedViewController());
        return navigation ? qobject_cast<TextEditorViewController *>(navigation->visibleViewController()) : nullptr;
    }
    // Waits for an editor showing the document of that file name.
    bool waitForEditor(const QString &fileName) const
    {
        return QTest::qWaitFor(
            [&] {
                return editor() && editor()->document() && editor()->document()->fileURL().fileName() == fileName
                    && editor()->isVisible();
            },
            slowWorkTimeout); // a new file is synced first
    }
    void pick(const QString &path) const { root()->pickDocuments({QUrl::fromLocalFile(path)}); }

private:
    TemporaryDataFolder data_;
    TemporaryPreferenceStore preferences_;
    TemporaryDocumentsFolder documents_;
    DiduduvAppDelegate delegate_{QStringLiteral("1")};
    std::unique_ptr<SceneManager> scenes_;
};

// Lets the text view finish its parse, its layout and its scrolling.
bool textSettled(TextView *view)
{
    return view->markdownHighlighter()->waitForParse() && settle() && waitForAnimations(view) && settle();
}

QMessageBox *visibleAlert(QWidget *root)
{
    for (QMessageBox *box : root->findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

// The visible widget of that kind and name in the root's window, once it
// shows.
template <typename Widget> Widget *shownWidget(QWidget *root, const QString &name, int timeoutMilliseconds)
{
    Widget *shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (Widget *widget : root->window()->findChildren<Widget *>(name))
                if (widget->isVisible())
                    shown = widget;
            return shown != nullptr;
        },
        timeoutMilliseconds);
    return shown;
}

// Generous: many come after work off the GUI thread (a save, a copy), slow
// in a sanitizer build under load.
QMessageBox *shownAlert(QWidget *root, const QString &name, int timeoutMilliseconds = slowWorkTimeout)
{
    return shownWidget<QMessageBox>(root, name, timeoutMilliseconds);
}

// The bars tell of failures in the window, without an alert.
NoticeBar *shownBar(QWidget *root, const QString &name, int timeoutMilliseconds = slowWorkTimeout)
{
    return shownWidget<NoticeBar>(root, name, timeoutMilliseconds);
}

QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

// The buttons of the alert, as the user reads them.
QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    for (QAbstractButton *button : box->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

// The bar's button that reads the text (its key's mark, "&", left out).
QPushButton *barButton(NoticeBar *bar, const QString &text)
{
    for (QPushButton *button : bar->findChildren<QPushButton *>())
        if (QString(button->text()).remove(QLatin1Char('&')) == text)
            return button;
    return nullptr;
}

QPushButton *buttonNamed(NoticeBar *bar, const QString &text) { return barButton(bar, text); }

// Launches the app after a run that kept copies of the texts of the
// documents and did not quit; the offer of them, once it shows.
NoticeBar *launchOffering(App &app, const QList<std::pair<QString, QByteArray>> &copies)
{
    RecoveryStore::setKeepsCopies(true);
    RecoveryStore::beginSession();
    bool kept = true;
    for (const auto &[document, text] : copies)
        kept = !RecoveryStore::keep(document, text) && kept;
    RecoveryStore::endSession();
    if (!kept)
        return nullptr;
    app.launch();
    return shownBar(app.root(), QStringLiteral("recoveryBar"));
}

// Points the app's data folder elsewhere for the life of the object.
class DataFolderAt {
public:
    explicit DataFolderAt(const QString &path) : previous_(qgetenv(AppDataFolder::environmentVariable))
    {
        qputenv(AppDataFolder::environmentVariable, QFile::encodeName(path));
    }
    ~DataFolderAt()
    {
        QThreadPool::globalInstance()->waitForDone();
        qputenv(AppDataFolder::environmentVariable, previous_);
    }

private:
    QByteArray previous_;
};

// Points the app's documents folder elsewhere for the life of the object.
class DocumentsFolderAt {
public:
    explicit DocumentsFolderAt(const QString &path) : previous_(qgetenv(DocumentsFolder::environmentVariable))
    {
        QDir().mkpath(path);
        qputenv(DocumentsFolder::environmentVariable, QFile::encodeName(path));
    }
    ~DocumentsFolderAt() { qputenv(DocumentsFolder::environmentVariable, previous_); }

private:
    QByteArray previous_;
};

// Chooses the path in the "Save Elsewhere" dialog once it shows.
bool saveElsewhereTo(QWidget *root, const QString &path)
{
    QFileDialog *dialog = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (QFileDialog *shown :
                     root->window()->findChildren<QFileDialog *>(QStringLiteral("saveElsewhereDialog")))
                    if (shown->isVisible())
                        dialog = shown;
                return dialog != nullptr;
            },
            slowWorkTimeout))
        return false;
    dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
    return true;
}

// Types the text at the end of the text view, once it has the keyboard.
bool typeAtTheEnd(TextView *textView, const QString &text)
{
    if (!QTest::qWaitFor([textView] { return textView->hasFocus(); }, slowWorkTimeout))
        return false;
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, text);
    return true;
}

// Commits the text as an input method does: letters of any script, which
// no key of the test's keyboard gives.
void commitText(QWidget *widget, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

// Saves the editor's document now (as after a pause in typing) and waits
// for the save's end, whatever its outcome.
bool trySaving(TextEditorViewController *editor)
{
    bool ended = false;
    editor->saveDocument([&ended](bool) { ended = true; });
    return QTest::qWaitFor([&ended] { return ended; }, slowWorkTimeout);
}

// Autosaves after a pause in typing run when the test advances the clock.
class ManualAutosave {
public:
    ManualAutosave() { TextEditorViewController::setDefaultTimerClock(&clock_); }
    ~ManualAutosave() { TextEditorViewController::setDefaultTimerClock(nullptr); }
    void advance() { clock_.advance(TextEditorViewController::autosaveMilliseconds); }

private:
    ManualClock clock_;
};

// Puts the text in the editor as typing would and saves it.
bool typeAndSave(TextEditorViewController *editor, const QString &text)
{
    editor->textView()->setText(text);
    bool saved = false;
    editor->saveDocument([&saved](bool success) { saved = success; });
    return QTest::qWaitFor([&saved] { return saved; }, slowWorkTimeout);
}

// The versions browser on the document at the path, shown from the
// browser's "Versions" after the editor has closed.
VersionsBrowserController *shownVersionsBrowser(AppRootViewController *root, const QString &path)
{
    root->selectURL(QUrl::fromLocalFile(path));
    auto *versions = root->findChild<QToolButton *>(QStringLiteral("VersionsBrowser"));
    VersionsBrowserController *browser = nullptr;
    if (!QTest::qWaitFor([&] { return !root->selectedURLs().isEmpty() && versions->isEnabled(); }, slowWorkTimeout))
        return nullptr;
    QTest::mouseClick(versions, Qt::LeftButton);
    const bool shown = QTest::qWaitFor(
        [&] { return (browser = root->findChild<VersionsBrowserController *>()) && browser->isVisible(); },
        slowWorkTimeout);
    return shown ? browser : nullptr;
}

// The preview of an earlier version, opened with its row's "›".
VersionPreviewViewController *previewOfVersion(VersionsBrowserController *browser, int index)
{
    auto *table = browser->findChild<QTreeWidget *>(QStringLiteral("versionsTable"));
    QTreeWidgetItem *row = table->topLevelItem(VersionsBrowserController::previousVersionsSection)->child(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(table->header()->sectionViewportPosition(3) + table->header()->sectionSize(3) / 2,
                             table->visualItemRect(row).center().y()));
    return browser->window()->findChild<VersionPreviewViewController *>();
}

// The conflict screen shown over the editor, once it lists both sides.
ConflictResolverViewController *shownResolver(QWidget *root)
{
    ConflictResolverViewController *shown = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            for (auto *resolver : root->findChildren<ConflictResolverViewController *>())
                if (resolver->isVisible() && resolver->numberOfRows() == 2)
                    shown = resolver;
            return shown != nullptr;
        },
        slowWorkTimeout);
    return found ? shown : nullptr;
}

// The window's File > Quit (Ctrl+Q where the desktop's keys have it).
QAction *quitAction(QWidget *window)
{
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == QStringLiteral("Quit"))
            return action;
    return nullptr;
}

// Ctrl+Q as the user presses it: the keys reach the window (the Ctrl alone
// first, which goes to the text), and Quit runs, by its shortcut where the
// platform binds Ctrl+Q to it, else from the menu.
void pressQuit(Scene *scene)
{
    QTest::keyClick(scene->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    if (!QKeySequence::keyBindings(QKeySequence::Quit).contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
        quitAction(scene)->trigger();
}

// The conflict screen, when one shows now.
QWidget *shownResolverOrNull(QWidget *root)
{
    for (auto *resolver : root->findChildren<ConflictResolverViewController *>())
        if (resolver->isVisible())
            return resolver;
    return nullptr;
}

QString numberedLines(int count)
{
    QString text;
    for (int line = 1; line <= count; ++line)
        text += QStringLiteral("Line %1 of the long document.\n").arg(line);
    return text;
}

void writePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(page + 1));
    }
}

bool fileContains(const QString &path, const QByteArray &bytes) { return fileContents(path) == bytes; }

// The document the window's restoration record names; empty for none.
QString recordedDocument()
{
    const QMap<QString, UserActivity> activities = SceneManager::savedActivities();
    if (activities.size() != 1)
        return QString();
    const QVariant data = activities.first().userInfo.value(QLatin1String(AppSceneDelegate::recentlyLoadedFileDataKey));
    const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(data.toByteArray());
    return resolved ? resolved->url.toLocalFile() : QString();
}

// Whether a recovery copy in the data folder holds the bytes.
bool recoveryCopyHolds(const QString &dataPath, const QByteArray &bytes)
{
    const QDir store(QDir(dataPath).filePath(QStringLiteral("Recovery")));
    for (const QString &name : store.entryList({QStringLiteral("*.text")}, QDir::Files))
        if (fileContents(store.filePath(name)) == bytes)
            return true;
    return false;
}

// Whether the editor's text is in its recovery copy, with no newer copy
// being written. A change's copy is written a moment after it, maybe while
// a save runs or a question about the copy is asked; after this, what is
// said of the copy is what it holds.
bool textKeptForRecovery(const App &app)
{
    TextEditorViewController *editor = app.editor();
    return editor && editor->document()->recoveryCopy() == Document::RecoveryCopy::kept
        && recoveryCopyHolds(app.dataPath(), editor->textView()->text().toUtf8());
}

// The app run as a program of its own (recovery_typing_child): on the
// documents and data folders given, with its settings file and desktop
// folders in its home. It opens the documents, types, and runs until it is
// ended. Its windows are off screen unless asked for on the display.
class TypingApp {
public:
    TypingApp(const QString &documentsPath, const QString &dataPath, const QString &homePath, bool onDisplay = false)
        : settings_(QDir(homePath).filePath(QStringLiteral("config/Diduduv.ini")))
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        if (!onDisplay)
            environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("DIDUDUV_DOCUMENTS_DIR"), documentsPath);
        environment_.insert(QStringLiteral("DIDUDUV_DATA_DIR"), dataPath);
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
            const QString folder = QDir(homePath).filePath(QString::fromLatin1(variable));
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment_.insert(QString::fromLatin1(variable), folder);
        }
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~TypingApp()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(slowWorkTimeout);
        }
    }

    // The program, started with the arguments before its own (a command
    // that runs it as another user).
    void start(const QString &typed, const QStringList &documents, const QStringList &options = {},
               const QStringList &runner = {})
    {
        const QStringList arguments = options + QStringList{settings_, typed} + documents;
        if (runner.isEmpty())
            process.start(QStringLiteral(RECOVERY_TYPING_CHILD), arguments);
        else
            process.start(runner.first(),
                          runner.mid(1) + QStringList{QStringLiteral(RECOVERY_TYPING_CHILD)} + arguments);
    }
    // Waits until it printed the line; false when it ended or the time ran
    // out before. It waits for its window and its document first, each for
    // as long as a test waits.
    bool waitForLine(const QByteArray &line, int timeoutMilliseconds = 3 * slowWorkTimeout)
    {
        const QByteArray wanted = line + '\n';
        (void)QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput();
                return output.contains(wanted) || process.state() == QProcess::NotRunning;
            },
            timeoutMilliseconds);
        output += process.readAllStandardOutput();
        return output.contains(wanted);
    }
    // Sends the signal and waits until the program has ended.
    bool end(int signalNumber)
    {
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        return process.waitForFinished(slowWorkTimeout);
    }

    QProcess process;
    QByteArray output;

private:
    QString settings_;
    QProcessEnvironment environment_;
};

// Writes the document and gives it a second name beside it (a hard link):
// the app writes it where it is.
bool writeWithSecondName(const QString &path, const QByteArray &contents)
{
    writeFileContents(path, contents);
    const QString second = QFileInfo(path).dir().filePath(QStringLiteral("Second name.md"));
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0;
}

// Launches the app on the settings file (another run may have written it).
void launchWithSettings(App &app, const QString &settings)
{
    UserDefaults::setStandardStoreFile(settings);
    app.launch();
}

// The app as a program of its own (TypingApp) on the app's folders and the
// settings in the home: it opens the document, types (as the options ask),
// and is killed once its recovery copy holds what it should.
void typeUntilKilled(const App &app, const QTemporaryDir &home, const QString &document, const QString &typed,
                     const QByteArray &kept, const QStringList &options = {}, QString dataPath = QString())
{
    if (dataPath.isEmpty())
        dataPath = app.dataPath();
    TypingApp child(app.documentsPath(), dataPath, home.path());
    child.start(typed, {document}, options);
    QVERIFY2(child.waitForLine("typed"), child.output.constData());
    QTRY_VERIFY(recoveryCopyHolds(dataPath, kept));
    QVERIFY(child.end(SIGKILL));
}

// Notes.md ("notes\n") in the documents folder, typed into (" QZXA") by
// the app as a program of its own (TypingApp) with the settings in the
// home, which is killed before it saved.
struct TypedThenKilled {
    QTemporaryDir home;
    QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app{settings};
    QString notes = app.documentPath(QStringLiteral("Notes.md"));

    // False when the test failed: the typing was not kept.
    bool killed()
    {
        writeFileContents(notes, "notes\n");
        typeUntilKilled(app, home, notes, QStringLiteral(" QZXA"), "notes\n QZXA");
        return !QTest::currentTestFailed();
    }
};

// A document with a second name (a hard link), which the app writes where
// it is, and a save of it cut off halfway.
struct SaveCutOffInPlace {
    QString notes;
    QString otherName;
    QByteArray old;
    QByteArray saved;
    QByteArray halfWritten;
    QDir journal;
};

// The journal's mark of the save is cut short (to 40 bytes) and the note
// on the file lost (a copy of the file, a file system that drops it): only
// what the file holds tells which file the save was writing.
void forgetWhichFileTheSaveWrote(const SaveCutOffInPlace &cut)
{
    const QStringList marks = cut.journal.entryList({QStringLiteral("*.mark")}, QDir::Files);
    QCOMPARE(marks.size(), 1);
    const QByteArray mark = fileContents(cut.journal.filePath(marks.first()));
    writeFileContents(cut.journal.filePath(marks.first()), mark.left(40));
    FileSystem::removeFileAttribute(cut.notes, "diduduv.unfinished-write");
}

// The app, as a program of its own (TypingApp), types at the start of the
// document; its save stops halfway through the file and the program ends
// there, as a killed one does. It keeps its data in the folder given (the
// app's own when none is).
void cutOffSaveInPlace(const App &app, const QTemporaryDir &home, SaveCutOffInPlace &cut, int lines = 8000,
                       const QString &otherName = QStringLiteral("Second name.md"), QString dataPath = QString(),
                       qint64 bytesWritten = -1)
{
    if (dataPath.isEmpty())
        dataPath = app.dataPath();
    cut.notes = app.documentPath(QStringLiteral("Notes.md"));
    cut.otherName = app.documentPath(otherName);
    cut.old = numberedLines(lines).toUtf8();
    writeFileContents(cut.notes, cut.old);
    QVERIFY(QDir().mkpath(QFileInfo(cut.otherName).absolutePath()));
    QVERIFY(::link(QFile::encodeName(cut.notes).constData(), QFile::encodeName(cut.otherName).constData()) == 0);
    const QString typed = QStringLiteral("Typed at the start ✓\n");
    cut.saved = typed.toUtf8() + cut.old;
    TypingApp child(app.documentsPath(), dataPath, home.path());
    if (bytesWritten < 0)
        bytesWritten = cut.saved.size() / 2;
    child.start(
        typed, {cut.notes},
        {QStringLiteral("--at-start"), QStringLiteral("--cut-off-writes-after"), QString::number(bytesWritten)});
    QVERIFY2(child.waitForLine("typed"), child.output.constData());
    QVERIFY(child.process.waitForFinished(TextEditorViewController::autosaveMilliseconds + 2 * slowWorkTimeout));
    QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
    cut.halfWritten = fileContents(cut.notes);
    QCOMPARE(cut.halfWritten, cut.saved.left(bytesWritten) + cut.old.mid(bytesWritten));
    QVERIFY(cut.halfWritten != cut.saved);
    cut.journal = QDir(QDir(dataPath).filePath(QStringLiteral("Journal")));
}

// The unresolved conflict sides in the version store of an app (another
// process) whose data folder is the one given; asked while no app runs here.
QList<QByteArray> conflictSidesIn(const QString &dataPath, const QString &documentPath)
{
    TemporaryDataFolder store(TemporaryDataFolder::Versions::kept);
    qputenv(AppDataFolder::environmentVariable, QFile::encodeName(dataPath));
    return versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(QUrl::fromLocalFile(documentPath)));
}

// A group other than the user's own that files may be given: as root any
// ("users" where there is one), else a second group the user is in.
std::optional<gid_t> anotherGroup()
{
    if (::geteuid() == 0) {
        const struct group *users = ::getgrnam("users");
        return users ? users->gr_gid : gid_t(100);
    }
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i)
        if (groups[i] != ::getegid())
            return groups[i];
    return std::nullopt;
}

struct stat statusOf(const QString &path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Holds back every piece of work on the shared thread pool (saves, recovery
// copies, file checks) until released, in the order it was asked for: to
// put a step of the user's between two pieces of work the machine would
// otherwise do at once. Unlike the suite's HeldPool, which lets the work
// held back run side by side, it runs that work one piece after another.
class OrderedPool {
public:
    OrderedPool() : maximum_(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([gate = gate_] { gate->acquire(); });
    }
    ~OrderedPool() { release(); }
    void release()
    {
        if (std::exchange(released_, true))
            return;
        gate_->release();
        // One after the other, as asked for; their outcomes reach the GUI
        // thread in that order.
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(maximum_);
    }

private:
    int maximum_;
    bool released_ = false;
    std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
};

// The file's inode, bytes and modification time, to tell it was written.
struct FileState {
    ino_t inode = 0;
    struct timespec modified {};
    QByteArray bytes;

    static FileState of(const QString &path)
    {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return FileState{status.st_ino, status.st_mtim, fileContents(path)};
    }
    bool operator==(const FileState &other) const
    {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec
            && modified.tv_nsec == other.modified.tv_nsec && bytes == other.bytes;
    }
    QByteArray describe() const
    {
        return "inode " + QByteArray::number(quint64(inode)) + ", modified " + QByteArray::number(modified.tv_sec) + "."
            + QByteArray::number(modified.tv_nsec) + ", bytes \"" + bytes.toPercentEncoding(" ") + '"';
    }
};

// Whether the file is as it was, and if not how it is now.
#define QVERIFY_FILE_STATE(path, before)                                                                               \
    do {                                                                                                               \
        const FileState now = FileState::of(path);                                                                     \
        QVERIFY2(now == (before), (now.describe() + " instead of " + (before).describe()).constData());                \
    } while (false)

// Gives the file a modification time in the past, to the nanosecond: any
// write shows in it.
void backdate(const QString &path)
{
    const struct timespec times[2] = {{1700000000, 123456789}, {1700000000, 123456789}};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

} // namespace

class AppShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchRevealsTheSampleOnce();
    void launchDocumentGivesWayToTheUsersChoice_data();
    void launchDocumentGivesWayToTheUsersChoice();
    void createTypeSaveCloseAndReopenAtTheScrollPosition();
    void renameFromTheBrowser_data();
    void renameFromTheBrowser();
    void selectionNeverMovesToANeighbour();
    void imagesAndPdfsOpenInTheViewer();
    void openFailureShowsAnAlert();
    void keyCommandsReachTheEditor();
    void restoration_data();
    void restoration();
    void documentsFromOutside();
    void secondLaunchHandsItsFileToTheFirst();
    void reviewRequestAfterTenOpens();
    void browserStyleAndVersionsAction();
    void earlierVersionSavedAsANewDocument();
    void copiesOfADocumentAreNoMoreOpenThanIt_data();
    void copiesOfADocumentAreNoMoreOpenThanIt();
    void unchangedVersionIsCopiedWithItsBytes();
    void versionTypedIntoKeepsEveryOtherCharacter();
    void outsideChangeWithUnsavedEdits_data();
    void outsideChangeWithUnsavedEdits();
    void failedResolutionKeepsBothSides();
    void failedSaveIsNoLongerToldOnceTheOtherTextIsChosen();
    void failedSaveIsShownAndKeepsTheWindow();
    void fullDiskKeepsTheFileAndTheText();
    void unsavedTextOfferedAtTheNextLaunch_data();
    void unsavedTextOfferedAtTheNextLaunch();
    void typingOfferedAfterTheAppIsKilled();
    void titleAndKeyboardFollowTheDocumentOnScreen();
    void aNarrowWindowElidesTheTitle();
    void deletedDocumentKeepsItsText();
    void outsideChangeReloadsInPlace();
    void twoAppsTypingIntoOneFile();
    void endedByTheDesktopAfterTyping_data();
    void endedByTheDesktopAfterTyping();
    void endedByTheDesktopAsItStarts();
    void sessionManagerSaveRequestSavesEveryWindow();
    void sharedFileKeepsItsGroupAndNames_data();
    void sharedFileKeepsItsGroupAndNames();
    void anotherUsersFileIsWrittenWhereItIs();
    void documentMovedByAnotherProgram_data();
    void documentMovedByAnotherProgram();
    void laterOpenWins();
    void browserFileCommands();
    void browserLocationsBeyondTheDocumentsFolder();
    void fullHomeDiskPromisesNoCopyAndKeepsTheWindow();
    void settingsStayWholeWhenQuittingOnAFullDisk();
    void quitEndsOnceTheDiskHasRoomAgain();
    void homeThatRefusesWritesIsToldOncePerLaunch();
    void newDocumentAsksFirstAndTypingGoesOn();
    void recoveryOfferTellsCopiesApart_data();
    void recoveryOfferTellsCopiesApart();
    void recoveryOfferLeavesOutTextADocumentHolds();
    void saveKilledBeforeItsRenameIsFinishedOrOffered_data();
    void saveKilledBeforeItsRenameIsFinishedOrOffered();
    void saveCutOffInPlaceIsFinishedAtTheNextLaunch_data();
    void saveCutOffInPlaceIsFinishedAtTheNextLaunch();
    void sameSizeEditWithItsTimePutBackIsAConflict();
    void endingTheAppLeavesUnchangedDocumentsAlone_data();
    void endingTheAppLeavesUnchangedDocumentsAlone();
    void closingAsksWithWhatBecameOfTheRecoveryCopy();
    void folderRenamedWhileTypingIsSaved();
    void fileReplacedByAFolderKeepsTheText_data();
    void fileReplacedByAFolderKeepsTheText();
    void fileNotReadAsPlainUTF8IsToldAndKeepsItsBytes_data();
    void fileNotReadAsPlainUTF8IsToldAndKeepsItsBytes();
    void lineEndsAreKeptAsTheFileHasThem_data();
    void lineEndsAreKeptAsTheFileHasThem();
    void typingIntoAFileHoldingBytesKeepsEveryOtherByte_data();
    void typingIntoAFileHoldingBytesKeepsEveryOtherByte();
    void fileInUTF16WithoutAMarkIsSavedInUTF16();
    void characterWindowsLatin1HasNotIsToldBeforeASaveWritesUTF8();
    void fileSharedWithAProgramWritingUTF16TakesTurns_data();
    void fileSharedWithAProgramWritingUTF16TakesTurns();
    void copiedBytesOfTheFileLeaveAsWhatTheySpell_data();
    void copiedBytesOfTheFileLeaveAsWhatTheySpell();
    void copiedCharactersKeepInANewDocument_data();
    void copiedCharactersKeepInANewDocument();
    void readOnlyFileIsToldWhenItOpens();
    void unmountedDiskIsToldOutOfReach();
    void ctrlQWorksWhileTheConflictScreenShows_data();
    void ctrlQWorksWhileTheConflictScreenShows();
    void outsideWriteWhileNoVersionCanBeKeptIsAConflict_data();
    void outsideWriteWhileNoVersionCanBeKeptIsAConflict();
    void conflictOnAFullDiskIsKeptOnceItHasRoom();
    void conflictTextThatNoStoreKeepsIsWrittenOnceWhereTold_data();
    void conflictTextThatNoStoreKeepsIsWrittenOnceWhereTold();
    void chosenTextThatCannotBeSavedIsToldWhereItIs_data();
    void chosenTextThatCannotBeSavedIsToldWhereItIs();
    void conflictWhereNoFileCanHoldATextSaysSo();
    void writersTextSetAsideWithTheVersionsIsTold_data();
    void writersTextSetAsideWithTheVersionsIsTold();
    void keysTypedAsTheConflictScreenAppearsGoToTheText_data();
    void keysTypedAsTheConflictScreenAppearsGoToTheText();
    void failedSaveIsTriedAgainWhenTheDiskHasRoom();
    void appDataProblemBarGoesOnceWritesSucceed();
    void recoveryCopiesDoNotPileUpAfterCrashes();
    void returnPressesTheBrowsersButtons();
    void copyPutOffWithLaterSurvivesTheNextCrash();
    void keysTypedAsTheRecoveryOfferAppearsGoToTheText();
    void keysTypedAtTheRelaunchAllReachTheDocument();
    void anotherRunQuittingLeavesThisRunsCopy();
    void killWhileWritingRecoveredTextLeavesNothingBehind();
    void recoveryOfferFollowsCopiesThatGo();
    void cutShortJournalMarkKeepsTheSavedText();
    void offerOfASavesTextThatGoesIsToldAndItsKeysTypeNothing();
    void recoveryOfferSaysOlderOnlyWhenKnown_data();
    void recoveryOfferSaysOlderOnlyWhenKnown();
    void halfWrittenFileOpenedByAnotherNameIsFinished();
    void anotherCopysHalfWrittenFileIsNeverTakenAsWhole_data();
    void anotherCopysHalfWrittenFileIsNeverTakenAsWhole();
    void halfWrittenFileOfALaterVersionsSaveIsHeld();
    void launchThatCannotKeepASavesTextSaysSo();
    void journalFolderThatRefusesWritesIsNamed();
    void appDataProblemBarGoesOnceTheDiskHasRoom();
    void endedByTheDesktopWhileTheTextCannotBeSaved_data();
    void endedByTheDesktopWhileTheTextCannotBeSaved();
    void logoutAsksOnlyForTextKeptNowhere_data();
    void logoutAsksOnlyForTextKeptNowhere();
    void logoutWithEveryDiskFullAndTheSharedPlacesTaken_data();
    void logoutWithEveryDiskFullAndTheSharedPlacesTaken();
    void fileWhoseTimeAloneMovedDuringASaveIsWrittenOver();
    void crashCopySurvivesALaunchOnAFullDisk();
    void halfWrittenFileKnownByTheCrashCopyIsNeverSavedOver_data();
    void halfWrittenFileKnownByTheCrashCopyIsNeverSavedOver();
    void halfWrittenFileStaysHeldWhateverBecameOfItsSavesText_data();
    void halfWrittenFileStaysHeldWhateverBecameOfItsSavesText();
    void quitEndsOnceTheTextIsSavedWhileItAsks();
};

void AppShellTest::firstLaunchRevealsTheSampleOnce()
{
    App app;
    app.launch(true);
    // The browser shows the documents folder with the samples in it, and
    // the last sample is presented over it, at the top and without focus.
    QCOMPARE(app.root()->rootFolder(), QDir::cleanPath(app.documentsPath()));
    QVERIFY(app.waitForEditor(QStringLiteral("Markdown Basics.md")));
    QVERIFY(!store().objectForKey(kRevealDefaultDocPrefKey).isValid());
    QCOMPARE(app.scene()->title(), QStringLiteral("Markdown Basics"));
    QCOMPARE(app.editor()->textView()->documentVisibleRange().location, 0);
    QVERIFY(!app.editor()->textView()->hasFocus());
    QListView *list = app.root()->listView();
    auto *model = qobject_cast<QFileSystemModel *>(list->model());
    QTRY_COMPARE(model->rowCount(list->rootIndex()), 3);

    // Back to the browser, quit, launch again: the browser alone.
    QTest::keyClick(app.editor(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!app.root()->presentedViewController());
    app.quit();
    app.launch(true);
    QVERIFY(settle());
    QVERIFY(!app.root()->presentedViewController());
}

void AppShellTest::launchDocumentGivesWayToTheUsersChoice_data()
{
    QTest::addColumn<bool>("firstLaunch");
    QTest::newRow("the first launch's sample") << true;
    QTest::newRow("the last run's document") << false;
}

// What the launch shows by itself is still being read when the user
// chooses a document in the browser: the user's choice stays on screen.
void AppShellTest::launchDocumentGivesWayToTheUsersChoice()
{
    QFETCH(bool, firstLaunch);
    App app;
    if (!firstLaunch) {
        QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "notes\n"));
        app.quit();
    }
    const QUrl chosen = QUrl::fromLocalFile(app.documentPath(QStringLiteral("Shortcuts.md")));
    {
        // Nothing is read until the user has chosen.
        HeldPool held;
        app.launch(firstLaunch);
        app.root()->selectURL(chosen);
        QTRY_COMPARE(app.root()->selectedURLs(), QList<QUrl>{chosen});
    }
    QVERIFY(settle());
    QVERIFY(!app.root()->presentedViewController());
    QCOMPARE(app.root()->selectedURLs(), QList<QUrl>{chosen});
    QCOMPARE(app.scene()->title(), QString());
    // Once means once.
    QVERIFY(!store().objectForKey(kRevealDefaultDocPrefKey).isValid());
}

void AppShellTest::createTypeSaveCloseAndReopenAtTheScrollPosition()
{
    App app;
    store().setInteger(kDefaultExtensionPreferenceKey, 3);
    app.launch();

    // New document from the browser: named by the preferences, opened for
    // typing.
    QTest::mouseClick(app.root()->findChild<QToolButton *>(QStringLiteral("createButton")), Qt::LeftButton);
    QVERIFY(app.waitForEditor(QStringLiteral("Document.markdown")));
    const QString path = app.documentPath(QStringLiteral("Document.markdown"));
    QVERIFY(QFile::exists(path));
    TextView *textView = app.editor()->textView();
    QTRY_VERIFY(textView->hasFocus());
    QTest::keyClicks(textView, QStringLiteral("# Notes"));
    QTest::keyClick(textView, Qt::Key_Return);
    textView->insertPlainText(numberedLines(400) + QStringLiteral("Ünïcode\u00A0kept."));
    const QString typed = QStringLiteral("# Notes\n") + numberedLines(400) + QStringLiteral("Ünïcode\u00A0kept.");

    // Closing saves.
    QTest::keyClick(textView, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!app.root()->presentedViewController());
    QTRY_VERIFY(fileContains(path, typed.toUtf8()));

    // Reopened, scrolled to the middle, quit and launched again: the same
    // place is shown.
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Document.markdown")));
    textView = app.editor()->textView();
    QScrollBar *scrollBar = textView->verticalScrollBar();
    QTRY_VERIFY(scrollBar->maximum() > 100);
    scrollBar->setValue(scrollBar->maximum() / 2);
    const TextRange visible = textView->documentVisibleRange();
    const qsizetype lastVisible = visible.end() - 1;
    QVERIFY(visible.location > 1000);
    app.quit();

    app.launch();
    QVERIFY(app.waitForEditor(QStringLiteral("Document.markdown")));
    // Reopened with the keyboard in its text, at the place it was.
    QTRY_VERIFY(app.editor()->textView()->hasFocus());
    QTRY_VERIFY(app.editor()->textView()->documentVisibleRange().location <= lastVisible
                && app.editor()->textView()->documentVisibleRange().end() > lastVisible);
    QCOMPARE(app.scene()->title(), QStringLiteral("Document"));
}

void AppShellTest::renameFromTheBrowser_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("new name") << "Renamed notes.md" << true;
    QTest::newRow("other extension") << "Notes.txt" << true;
    QTest::newRow("path separator") << "../Escaped.md" << false;
    QTest::newRow("parent folder") << ".." << false;
    QTest::newRow("name taken") << "Taken.md" << false;
    QTest::newRow("empty") << "" << false;
}

void AppShellTest::renameFromTheBrowser()
{
    QFETCH(QString, newName);
    QFETCH(bool, renamed);
    App app;
    const QString original = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(original, "notes\n");
    writeFileContents(app.documentPath(QStringLiteral("Taken.md")), "taken\n");
    app.launch();

    app.root()->selectURL(QUrl::fromLocalFile(original));
    QTRY_COMPARE(app.root()->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(original)});
    QTest::mouseClick(app.root()->findChild<QToolButton *>(QStringLiteral("renameButton")), Qt::LeftButton);
    QInputDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = app.root()->findChild<QInputDialog *>(QStringLiteral("renameDialog"))));
    QCOMPARE(dialog->textValue(), QStringLiteral("Notes.md"));
    // The name is selected without its extension.
    QCOMPARE(dialog->findChild<QLineEdit *>()->selectedText(), QStringLiteral("Notes"));
    dialog->setTextValue(newName);
    dialog->accept();

    if (renamed) {
        QTRY_VERIFY(QFile::exists(app.documentPath(newName)));
        QVERIFY(!QFile::exists(original));
        QTRY_COMPARE(app.root()->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(app.documentPath(newName))});
    } else {
        if (!newName.isEmpty())
            QTRY_VERIFY(visibleAlert(app.root()));
        QVERIFY(QFile::exists(original));
        QVERIFY(fileContains(app.documentPath(QStringLiteral("Taken.md")), "taken\n"));
        QVERIFY(!QFile::exists(QDir(app.documentsPath()).filePath(QStringLiteral("../Escaped.md"))));
    }
}

// The selected document leaves the folder for a while (another program
// moves it, or a listing read before a rename comes late): the selection
// goes with it, never to a neighbour that a Delete would then trash, and
// comes back with it.
void AppShellTest::selectionNeverMovesToANeighbour()
{
    App app;
    QTemporaryDir elsewhere;
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    const QString away = elsewhere.filePath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    app.launch();
    AppRootViewController *root = app.root();
    const auto listed = [root, &notes] {
        const QModelIndex folder = root->listView()->rootIndex();
        const auto *model = qobject_cast<QFileSystemModel *>(root->listView()->model());
        for (int row = 0; row < model->rowCount(folder); ++row)
            if (model->filePath(model->index(row, 0, folder)) == notes)
                return true;
        return false;
    };
    root->selectURL(QUrl::fromLocalFile(notes));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(notes)});

    QVERIFY(QFile::rename(notes, away));
    QTRY_VERIFY(!listed());
    QCOMPARE(root->selectedURLs(), QList<QUrl>());
    QVERIFY(!root->fileAction(QStringLiteral("trashAction"))->isEnabled());

    QVERIFY(QFile::rename(away, notes));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(notes)});
}

void AppShellTest::imagesAndPdfsOpenInTheViewer()
{
    App app;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(app.documentPath(QStringLiteral("Picture.png"))));
    writePdf(app.documentPath(QStringLiteral("Paper.pdf")), 2);
    writeFileContents(app.documentPath(QStringLiteral("Broken.pdf")), "%PDF-1.4 not really");
    app.launch();

    const struct {
        const char *name;
        bool loaded;
        QSize imageSize;
        int pages;
    } cases[] = {
        {"Picture.png", true, QSize(40, 30), 0},
        {"Paper.pdf", true, QSize(0, 0), 2},
        {"Broken.pdf", false, QSize(0, 0), 0},
    };
    for (const auto &viewed : cases) {
        app.pick(app.documentPath(viewed.name));
        FilePreviewController *viewer = nullptr;
        QTRY_VERIFY((viewer = app.root()->findChild<FilePreviewController *>()));
        QSignalSpy finished(viewer, &FilePreviewController::loadFinished);
        QTRY_VERIFY(viewer->isLoaded() || !finished.isEmpty());
        QCOMPARE(viewer->isLoaded(), viewed.loaded);
        QCOMPARE(viewer->isVisible(), true);
        QCOMPARE(viewer->currentItem(), QUrl::fromLocalFile(app.documentPath(viewed.name)));
        QCOMPARE(viewer->imageSize(), viewed.imageSize);
        QCOMPARE(viewer->pageCount(), viewed.pages);
        QCOMPARE(app.root()->previewItem(), viewer->currentItem());
        QVERIFY(!app.root()->presentedViewController());
        viewer->reject();
        QTRY_VERIFY(!app.root()->findChild<FilePreviewController *>());
    }
}

void AppShellTest::openFailureShowsAnAlert()
{
    App app;
    writeFileContents(app.documentPath(QStringLiteral("Binary.md")), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    app.launch();
    app.pick(app.documentPath(QStringLiteral("Binary.md")));
    QMessageBox *alert = nullptr;
    QTRY_VERIFY((alert = visibleAlert(app.root())));
    QCOMPARE(alert->text(), QStringLiteral("Unable to Open Document!"));
    // It says why.
    QVERIFY2(alert->informativeText().contains(QStringLiteral("it is a PNG picture, not text")),
             qPrintable(alert->informativeText()));
    QVERIFY(!app.root()->presentedViewController());
    QVERIFY(!app.root()->textEditorViewController());
    QPointer<QMessageBox> told(alert);
    alert->buttons().first()->click();
    QTRY_VERIFY(!told || !told->isVisible());

    // A named pipe given as the document, as on the command line: its name
    // is valid, it is no file.
    QTemporaryDir elsewhere;
    const QString pipe = elsewhere.filePath(QStringLiteral("Pipe.md"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    app.scenes().openURLContexts({OpenURLContext{QUrl::fromLocalFile(pipe), true}});
    QTRY_VERIFY((alert = visibleAlert(app.root())));
    QCOMPARE(alert->text(), QStringLiteral("Unable to Open Document!"));
    QCOMPARE(alert->informativeText(),
             QStringLiteral("The file “Pipe.md” couldn’t be read: it is a named pipe (FIFO), not a regular file."));
    takeScreenshot(QStringLiteral("named-pipe-not-a-document"));
    QVERIFY(!app.root()->presentedViewController());
    told = alert;
    alert->buttons().first()->click();
    QTRY_VERIFY(!told || !told->isVisible());

    // A socket, which cannot even be opened: named as such, not "No such
    // device or address".
    const QString socketPath = elsewhere.filePath(QStringLiteral("Socket.md"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listening >= 0);
    const auto closeSocket = qScopeGuard([listening] { ::close(listening); });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    QVERIFY(size_t(socketName.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    QCOMPARE(::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    app.scenes().openURLContexts({OpenURLContext{QUrl::fromLocalFile(socketPath), true}});
    QTRY_VERIFY((alert = visibleAlert(app.root())));
    QCOMPARE(alert->text(), QStringLiteral("Unable to Open Document!"));
    QCOMPARE(alert->informativeText(),
             QStringLiteral("The file “Socket.md” couldn’t be read: it is a socket, not a regular file."));
    QVERIFY(!app.root()->presentedViewController());
}

void AppShellTest::keyCommandsReachTheEditor()
{
    App app;
    writeFileContents(app.documentPath(QStringLiteral("Notes.md")), "notes\r\nline two\r\n");
    app.launch();
    QWidget *browserList = app.root()->listView();
    browserList->setFocus();
    QTRY_VERIFY(browserList->hasFocus());

    app.pick(app.documentPath(QStringLiteral("Notes.md")));
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextEditorViewController *editor = app.editor();
    QCOMPARE(editor->textView()->text(), QStringLiteral("notes\nline two\n"));
    QTRY_VERIFY(editor->hasFocus());

    // Ctrl+Return starts and ends editing; Escape ends it.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(editor->textView()->hasFocus());
    QTest::keyClick(editor->textView(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(editor->textView()->hasFocus());
    QTest::keyClick(editor->textView(), Qt::Key_Escape);
    QTRY_VERIFY(editor->hasFocus());

    // Ctrl+N: a new document next to this one, in the same editor, ready
    // for typing; the one before is saved with its line ends made LF.
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(app.waitForEditor(QStringLiteral("Document.md")));
    QCOMPARE(app.editor(), editor);
    QTRY_VERIFY(editor->textView()->hasFocus());
    QVERIFY(QFile::exists(app.documentPath(QStringLiteral("Document.md"))));

    // Ctrl+O: back to the browser.
    QTest::keyClick(editor->textView(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!app.root()->presentedViewController());

    // There Ctrl+N makes a new document in the folder shown, as the bar's
    // New Document does, and opens it.
    QTRY_VERIFY(browserList->hasFocus());
    const qsizetype files = QDir(app.documentsPath()).entryList(QDir::Files).size();
    QTest::keyClick(browserList, Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(app.root()->presentedViewController());
    QTRY_COMPARE(QDir(app.documentsPath()).entryList(QDir::Files).size(), files + 1);
}

void AppShellTest::restoration_data()
{
    QTest::addColumn<QString>("change");   // what happens to the file between the runs
    QTest::addColumn<QString>("reopened"); // the file shown after the relaunch; empty: the browser
    QTest::newRow("unchanged") << "none"
                               << "Notes.md";
    QTest::newRow("renamed: found, clean-up asked") << "rename"
                                                    << "Moved.md";
    QTest::newRow("deleted: browser, no alert") << "delete"
                                                << "";
}

void AppShellTest::restoration()
{
    QFETCH(QString, change);
    QFETCH(QString, reopened);
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "notes\n"));
    app.quit();
    QCOMPARE(SceneManager::savedActivities().size(), 1);
    QCOMPARE(SceneManager::savedActivities().first().activityType,
             QLatin1String(AppSceneDelegate::stateRestorationActivityType));

    if (change == "rename")
        QVERIFY(QFile::rename(path, app.documentPath(QStringLiteral("Moved.md"))));
    else if (change == "delete")
        QVERIFY(QFile::remove(path));

    std::unique_ptr<QSignalSpy> cleanUp;
    app.launch(false, [&cleanUp](SceneManager &scenes) {
        cleanUp = std::make_unique<QSignalSpy>(&scenes, &SceneManager::savedUserActivitiesDeleted);
    });
    if (reopened.isEmpty()) {
        QVERIFY(settle());
        QVERIFY(!app.root()->presentedViewController());
        QVERIFY(!visibleAlert(app.root()));
    } else {
        QVERIFY(app.waitForEditor(reopened));
    }
    QCOMPARE(cleanUp->count(), change == "rename" ? 1 : 0);
}

void AppShellTest::documentsFromOutside()
{
    App app;
    const QString first = app.documentPath(QStringLiteral("First.md"));
    writeFileContents(first, "first\n");
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("Outside.md"));
    writeFileContents(outside, "outside\n");
    app.launch();
    app.pick(first);
    QVERIFY(app.waitForEditor(QStringLiteral("First.md")));
    app.editor()->textView()->setFocus();
    QTest::keyClicks(app.editor()->textView(), QStringLiteral("more "));

    // Opened in place: the first editor is dismissed (its document saved)
    // and the file is edited where it is.
    app.scenes().openURLContexts({OpenURLContext{QUrl::fromLocalFile(outside), true}});
    QVERIFY(app.waitForEditor(QStringLiteral("Outside.md")));
    QCOMPARE(app.editor()->document()->fileURL(), QUrl::fromLocalFile(outside));
    QCOMPARE(app.scene()->title(), QStringLiteral("Outside"));
    QTRY_VERIFY(fileContains(first, "more first\n"));

    // Not in place: the browser imports a copy first.
    app.scenes().openURLContexts({OpenURLContext{QUrl::fromLocalFile(outside), false}});
    const QUrl imported = QUrl::fromLocalFile(app.documentPath(QStringLiteral("Outside.md")));
    QTRY_VERIFY(app.editor() && app.editor()->document() && app.editor()->document()->fileURL() == imported);

    // Anything but a local file is not a document.
    app.scenes().openURLContexts({OpenURLContext{QUrl(QStringLiteral("https://example.com/a.md")), true}});
    QVERIFY(settle());
    QCOMPARE(app.editor()->document()->fileURL().fileName(), QStringLiteral("Outside.md"));

    // The "new document" action while an editor shows a document replaces
    // the document inside that editor.
    TextEditorViewController *editor = app.editor();
    app.scenes().performShortcutItem(QLatin1String(AppSceneDelegate::newDocumentShortcutItemType));
    QVERIFY(app.waitForEditor(QStringLiteral("Document.md")));
    QCOMPARE(app.editor(), editor);
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Document"));
    QVERIFY(QFile::exists(app.documentPath(QStringLiteral("Document.md"))));
}

void AppShellTest::secondLaunchHandsItsFileToTheFirst()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    App app(QDir(config).filePath(QStringLiteral("Diduduv/Diduduv.ini")));
    const QString settings = store().fileName();
    LaunchHandover handover(LaunchHandover::serverNameForSettingsFile(settings));
    QVERIFY(handover.listen());
    QObject::connect(&handover, &LaunchHandover::requestReceived, &handover, [&app](const LaunchRequest &request) {
        QList<OpenURLContext> contexts;
        for (const QUrl &url : request.documents)
            contexts << OpenURLContext{url, true};
        app.scenes().openURLContexts(contexts);
    });
    app.launch();

    QTemporaryDir elsewhere;
    const QString document = elsewhere.filePath(QStringLiteral("Handed over.md"));
    writeFileContents(document, "handed over\n");
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DIDUDUV_DOCUMENTS_DIR"), app.documentsPath());
    environment.insert(QStringLiteral("DIDUDUV_DATA_DIR"), app.dataPath());
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(elsewhere.path());
    second.start(QStringLiteral(DIDUDUV_PROGRAM), {QStringLiteral("Handed over.md")});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE(second.state(), QProcess::NotRunning);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The first app opens it where it is; the second touched nothing.
    QVERIFY(app.waitForEditor(QStringLiteral("Handed over.md")));
    QCOMPARE(app.editor()->document()->fileURL(), QUrl::fromLocalFile(document));
    QCOMPARE(store().stringForKey(app_version_pref_key), QStringLiteral("1"));
    qunsetenv("XDG_RUNTIME_DIR");
}

void AppShellTest::reviewRequestAfterTenOpens()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    const auto openAndClose = [&] {
        app.pick(path);
        QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
        QTest::keyClick(app.editor(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(!app.root()->presentedViewController());
        QVERIFY(settle());
    };
    // The scene hands its window to the browser when it opens a document.
    app.root()->setSceneWindow(app.scene());
    store().setInteger(kDocViewsCountPrefKey, 9);
    openAndClose(); // the tenth
    QTRY_COMPARE(store().integerForKey(kDocViewsCountPrefKey), 0);
    QVERIFY(store().dateForKey(kLastTimeReviewRequestedPrefKey));

    // Within seven days no request, however many opens.
    store().setInteger(kDocViewsCountPrefKey, 15);
    openAndClose();
    QCOMPARE(store().integerForKey(kDocViewsCountPrefKey), 16);
}

void AppShellTest::browserStyleAndVersionsAction()
{
    App app;
    writeFileContents(app.documentPath(QStringLiteral("Notes.md")), "notes\n");
    QImage(4, 4, QImage::Format_RGB32).save(app.documentPath(QStringLiteral("Picture.png")));
    app.launch();
    AppRootViewController *root = app.root();

    store().setInteger(kDocBrowserStylePreferenceKey, 2);
    QTRY_VERIFY(root->palette().color(QPalette::Window).lightness() < 128);
    store().setInteger(kDocBrowserStylePreferenceKey, 1);
    QTRY_VERIFY(root->palette().color(QPalette::Window).lightness() > 128);

    // The "Versions" action serves text documents, through the hook a
    // version browser connects to.
    QList<QUrl> asked;
    AppRootViewController::setVersionsBrowserFactory([&asked](const QUrl &url, QWidget *) -> QDialog * {
        asked << url;
        return nullptr;
    });
    auto *versions = root->findChild<QToolButton *>(QStringLiteral("VersionsBrowser"));
    QVERIFY(versions);
    root->selectURL(QUrl::fromLocalFile(app.documentPath(QStringLiteral("Picture.png"))));
    QTRY_VERIFY(!root->selectedURLs().isEmpty());
    QVERIFY(!versions->isEnabled());
    root->selectURL(QUrl::fromLocalFile(app.documentPath(QStringLiteral("Notes.md"))));
    QTRY_VERIFY(versions->isEnabled());
    QTest::mouseClick(versions, Qt::LeftButton);
    QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(app.documentPath(QStringLiteral("Notes.md")))});
    AppRootViewController::setVersionsBrowserFactory({});
}

void AppShellTest::earlierVersionSavedAsANewDocument()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "Version 0\n"));
    // A private document: so is every copy of it.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    for (int version = 1; version <= 3; ++version)
        QVERIFY(typeAndSave(app.editor(), QStringLiteral("Version %1\n").arg(version)));
    app.editor()->openFile(nullptr);
    QTRY_VERIFY(!app.root()->presentedViewController());

    // The browser's "Versions" on the document: the two earlier saves and
    // the file as it was opened, newest first.
    AppRootViewController *root = app.root();
    VersionsBrowserController *browser = shownVersionsBrowser(root, path);
    QVERIFY(browser);
    QTRY_COMPARE(versionContents(browser->versions().value_or(QList<FileVersion>())),
                 (QList<QByteArray>{"Version 2\n", "Version 1\n", "Version 0\n"}));
    takeScreenshot(QStringLiteral("versions-browser"));
    // The file as it was opened is told apart from the saves.
    QCOMPARE(browser->cellForRow(VersionsBrowserController::previousVersionsSection, 2).origin,
             QStringLiteral("As opened in Diduduv"));
    QCOMPARE(browser->cellForRow(VersionsBrowserController::previousVersionsSection, 0).origin,
             QStringLiteral("Saved by Diduduv"));

    // The oldest in its preview (its row's "›" clicked), read only from the
    // version; what is typed there goes into the new document alone.
    VersionPreviewViewController *preview = previewOfVersion(browser, 1);
    QVERIFY(preview);
    QTRY_COMPARE(preview->textView()->toPlainText(), QStringLiteral("Version 1\n"));
    takeScreenshot(QStringLiteral("version-preview"));
    const QString kept = browser->versions()->at(1).url.toLocalFile();
    preview->textView()->moveCursor(QTextCursor::End);
    preview->textView()->insertPlainText(QStringLiteral("Restored.\n"));
    QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QTRY_VERIFY(!root->findChild<VersionsBrowserController *>());

    QString copy;
    QTRY_VERIFY([&] {
        for (const QString &name : QDir(app.documentsPath()).entryList(QDir::Files))
            if (fileContents(app.documentPath(name)) == "Version 1\nRestored.\n")
                copy = name;
        return !copy.isEmpty();
    }());
    QVERIFY(copy != QStringLiteral("Notes.md"));
    QCOMPARE(statusOf(app.documentPath(copy)).st_mode & 0777, mode_t(0600));
    QCOMPARE(fileContents(path), QByteArray("Version 3\n"));
    QCOMPARE(fileContents(kept), QByteArray("Version 1\n"));
    QVERIFY(!visibleAlert(root));
}

void AppShellTest::copiesOfADocumentAreNoMoreOpenThanIt_data()
{
    QTest::addColumn<int>("mode"); // the document's permissions
    QTest::newRow("private") << 0600;
    QTest::newRow("shared with its group") << 0640;
}

// Every file written from a document's text gets the document's
// permissions from its first byte: the text the app kept when it was
// killed, opened as a new document; the document's versions; the side of a
// conflict that no store keeps, written beside it.
void AppShellTest::copiesOfADocumentAreNoMoreOpenThanIt()
{
    QFETCH(int, mode);
    const auto modeOf = [](const QString &path) { return int(statusOf(path).st_mode & 07777); };
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    QVERIFY(::chmod(QFile::encodeName(notes).constData(), mode_t(mode)) == 0);
    typeUntilKilled(app, home, notes, QStringLiteral(" QZXA"), "notes\n QZXA");
    if (QTest::currentTestFailed())
        return;

    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(modeOf(app.documentPath(QStringLiteral("Notes (Recovered).md"))), mode);

    QTest::keyClick(app.editor(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!app.root()->presentedViewController());
    app.pick(notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("saved\n")));
    const QList<FileVersion> versions = FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(notes));
    QVERIFY(!versions.isEmpty());
    for (const FileVersion &version : versions)
        QCOMPARE(modeOf(version.url.toLocalFile()), mode);

    // Another program writes the file under unsaved text, and no store
    // keeps the text: closing the conflict writes it beside the document.
    FileVersions::setKeepsVersions(false);
    RecoveryStore::setKeepsCopies(false);
    auto storesBack = qScopeGuard([] {
        FileVersions::setKeepsVersions(true);
        RecoveryStore::setKeepsCopies(true);
    });
    QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral("mine")));
    writeFileContents(notes, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QTest::mouseClick(resolver->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("documentClosedAlert"));
    QVERIFY(told);
    const QString unsaved = app.documentPath(QStringLiteral("Notes (Unsaved Changes).md"));
    QCOMPARE(fileContents(unsaved), QByteArray("saved\nmine"));
    QCOMPARE(modeOf(unsaved), mode);
    told->buttons().first()->click();
    app.quit();
}

// A version saved from its preview as it is gets the version's bytes, its
// Windows line ends included, which the copy's window tells when it opens,
// as for any file; typed into, it is written as a save writes.
void AppShellTest::unchangedVersionIsCopiedWithItsBytes()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    const QByteArray windows("One\r\ntwo\r\n");
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), windows));
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("One\ntwo\nthree\n")));
    app.editor()->openFile(nullptr);
    QTRY_VERIFY(!app.root()->presentedViewController());

    AppRootViewController *root = app.root();
    VersionsBrowserController *browser = shownVersionsBrowser(root, path);
    QVERIFY(browser);
    QTRY_COMPARE(versionContents(browser->versions().value_or(QList<FileVersion>())), QList<QByteArray>{windows});
    VersionPreviewViewController *preview = previewOfVersion(browser, 0);
    QVERIFY(preview);
    QTRY_COMPARE(preview->textView()->toPlainText(), QStringLiteral("One\ntwo\n"));
    QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QTRY_VERIFY(!root->findChild<VersionsBrowserController *>());

    QString copy;
    QTRY_VERIFY([&] {
        for (const QString &name : QDir(app.documentsPath()).entryList(QDir::Files))
            if (name != QStringLiteral("Notes.md") && fileContents(app.documentPath(name)) == windows)
                copy = name;
        return !copy.isEmpty();
    }());
    app.pick(app.documentPath(copy));
    QVERIFY(app.waitForEditor(copy));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("encodingBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Windows line ends!"));
    QCOMPARE(fileContents(path), QByteArray("One\r\ntwo\r\nthree\r\n"));
    app.quit();
}

// A version typed into and saved from its preview keeps every character
// the writer did not touch: no-break spaces, line and paragraph separators.
void AppShellTest::versionTypedIntoKeepsEveryOtherCharacter()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    const QByteArray opened = QStringLiteral("One\u00A0two\u2028three\u2029four\n").toUtf8();
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), opened));
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("Later\n")));
    app.editor()->openFile(nullptr);
    QTRY_VERIFY(!app.root()->presentedViewController());

    AppRootViewController *root = app.root();
    VersionsBrowserController *browser = shownVersionsBrowser(root, path);
    QVERIFY(browser);
    QTRY_COMPARE(versionContents(browser->versions().value_or(QList<FileVersion>())), QList<QByteArray>{opened});
    VersionPreviewViewController *preview = previewOfVersion(browser, 0);
    QVERIFY(preview);
    QTRY_VERIFY(!preview->loadingIndicator()->isVisible());
    preview->textView()->setFocus();
    QTest::keyClick(preview->textView(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(preview->textView(), QStringLiteral("A"));
    QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QTRY_VERIFY(!root->findChild<VersionsBrowserController *>());

    const QByteArray expected = "A" + opened;
    QTRY_VERIFY([&] {
        for (const QString &name : QDir(app.documentsPath()).entryList(QDir::Files))
            if (fileContents(app.documentPath(name)) == expected)
                return true;
        return false;
    }());
    app.quit();
}

void AppShellTest::outsideChangeWithUnsavedEdits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("the file's side") << 0 << QByteArray("theirs\n");
    QTest::newRow("the app's side") << 1 << QByteArray("mine\n");
}

void AppShellTest::outsideChangeWithUnsavedEdits()
{
    QFETCH(int, row);
    QFETCH(QByteArray, kept);
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "base\n"));
    // Another document's versions, which the resolution leaves alone.
    const QString other = app.documentPath(QStringLiteral("Other.md"));
    saveKeepingVersion(other, "other 1\n");
    saveKeepingVersion(other, "other 2\n");
    TextEditorViewController *editor = app.editor();

    // Typed here, changed there: the conflict screen comes, the text stays
    // editable (it is the writer's side), and both sides are kept.
    editor->textView()->setText(QStringLiteral("mine\n"));
    writeFileContents(path, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QVERIFY(!editor->textView()->isReadOnly());
    QVERIFY(resolver->note().isEmpty());
    if (row == 0)
        takeScreenshot(QStringLiteral("conflict"));
    const QUrl url = QUrl::fromLocalFile(path);
    QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)), QList<QByteArray>{"mine\n"});
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));

    resolver->selectRow(row);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QTRY_VERIFY(!(editor->document()->documentState() & Document::inConflict));
    QTRY_COMPARE(editor->textView()->text(), QString::fromUtf8(kept));
    QTRY_COMPARE(fileContents(path), kept);
    QVERIFY(!editor->textView()->isReadOnly());
    QTRY_VERIFY(!editor->resolveConflictManager());
    QVERIFY(FileVersions::unresolvedConflictVersionsOfItemAtURL(url).isEmpty());
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(other))),
             QList<QByteArray>{"other 1\n"});
    // The side not chosen stays in the history, named for where it came
    // from.
    const QByteArray notChosen = row == 0 ? "mine\n" : "theirs\n";
    const QList<FileVersion> history = FileVersions::otherVersionsOfItemAtURL(url);
    QVERIFY(versionContents(history).contains(notChosen));
    QCOMPARE(history.at(versionContents(history).indexOf(notChosen)).origin,
             row == 0 ? FileVersion::Origin::unsavedChanges : FileVersion::Origin::changedOutside);

    // Editing goes on and saves as before.
    QVERIFY(typeAndSave(editor, QString::fromUtf8(kept) + QStringLiteral("more\n")));
    QCOMPARE(fileContents(path), kept + "more\n");
}

// A save fails, and another program writes the file under the unsaved
// text: the writer keeps the other program's text, and nothing is unsaved
// any more, so the bar of the failed save goes.
void AppShellTest::failedSaveIsNoLongerToldOnceTheOtherTextIsChosen()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "base\n"));
    TextEditorViewController *editor = app.editor();
    UnwritableFolder unwritable(app.documentsPath(), {path});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    QVERIFY(typeAtTheEnd(editor->textView(), QStringLiteral("mine")));
    QVERIFY(trySaving(editor));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("savingErrorBar"));
    QVERIFY(bar);
    // Before the failed save is tried again (no event in between).
    unwritable.release();
    writeFileContents(path, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    resolver->selectRow(0);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QTRY_COMPARE(editor->textView()->text(), QStringLiteral("theirs\n"));
    QVERIFY(!editor->document()->hasUnsavedChanges());
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!(editor->document()->documentState() & Document::savingError));
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));
    // The text that could not be saved left the window: the writer hears
    // where it is, and it is there.
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("keptBesideAlert"));
    QVERIFY(told);
    QCOMPARE(told->text(), QStringLiteral("Your Text Is Kept with the Versions"));
    QVERIFY2(told->informativeText().contains(QStringLiteral("Your text is kept with the document’s versions")),
             qPrintable(told->informativeText()));
    QVERIFY(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(path))).contains("base\nmine"));
    told->buttons().first()->click();
    app.quit();
}

void AppShellTest::failedResolutionKeepsBothSides()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "base\n"));
    app.editor()->textView()->setText(QStringLiteral("mine\n"));
    writeFileContents(path, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);

    // The app's side can no longer be read, so it cannot take the file's
    // place: the user is told and nothing else happens.
    const QString mine = resolver->versions()->at(1).url.toLocalFile();
    QVERIFY(QFile::remove(mine));
    QVERIFY(QDir().mkdir(mine));
    resolver->selectRow(1);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QMessageBox *alert = nullptr;
    QTRY_VERIFY((alert = visibleAlert(app.root())));
    QCOMPARE(alert->text(), QStringLiteral("Unable to Resolve the Conflict!"));
    const QUrl url = QUrl::fromLocalFile(path);
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));
    QCOMPARE(FileVersions::unresolvedConflictVersionsOfItemAtURL(url).size(), 1);
    QVERIFY(app.editor()->document()->documentState() & Document::inConflict);

    // OK brings the choice back; Cancel closes the document as it is, says
    // so, and the conflict waits for the next open.
    alert->buttons().first()->click();
    resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QTest::mouseClick(resolver->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QTRY_VERIFY(!app.root()->presentedViewController());
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("documentClosedAlert"));
    QVERIFY(told);
    QVERIFY2(told->informativeText().contains(QStringLiteral("Your text is kept with the document’s versions")),
             qPrintable(told->informativeText()));
    told->buttons().first()->click();
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));
    QCOMPARE(FileVersions::unresolvedConflictVersionsOfItemAtURL(url).size(), 1);
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(shownResolver(app.root()));
}

void AppShellTest::failedSaveIsShownAndKeepsTheWindow()
{
    App app;
    QTemporaryDir elsewhere;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "saved\n"));
    UnwritableFolder unwritable(app.documentsPath(), {path});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");

    // The failed save is shown when it happens, in the window; the text's
    // recovery copy was kept, and is said to be.
    app.editor()->textView()->setText(QStringLiteral("typed\n"));
    QTRY_VERIFY(textKeptForRecovery(app));
    app.editor()->saveDocument();
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("savingErrorBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Document error!"));
    QVERIFY(bar->message().startsWith(QStringLiteral("Document saving failed.")));
    QVERIFY(bar->message().endsWith(QStringLiteral("kept in a recovery copy until it is saved.")));
    QVERIFY(barButton(bar, QStringLiteral("Save Elsewhere…")));
    QVERIFY(!visibleAlert(app.root()));
    takeScreenshot(QStringLiteral("saving-error"));
    QCOMPARE(fileContents(path), QByteArray("saved\n"));

    // Quitting asks; "Keep Open" keeps the window and the text.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    QCOMPARE(buttonTexts(alert),
             (QStringList{QStringLiteral("Close, Keep a Recovery Copy"), QStringLiteral("Keep Open"),
                          QStringLiteral("Save Elsewhere…")}));
    takeScreenshot(QStringLiteral("quit-with-unsaved-text"));
    QPointer<QMessageBox> asked(alert);
    buttonNamed(alert, QStringLiteral("Keep Open"))->click();
    QTRY_VERIFY(!asked || !asked->isVisible());
    QVERIFY(settle());
    QCOMPARE(finished.count(), 0);
    QVERIFY(app.scene()->isVisible());
    QCOMPARE(app.editor()->textView()->text(), QStringLiteral("typed\n"));
    QCOMPARE(RecoveryStore::list().size(), 1);

    // So does going back to the browser.
    QTest::mouseClick(app.editor()->findChild<QToolButton *>(QStringLiteral("documentsButton")), Qt::LeftButton);
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"))));
    asked = alert;
    buttonNamed(alert, QStringLiteral("Keep Open"))->click();
    QTRY_VERIFY(!asked || !asked->isVisible());
    QVERIFY(settle());
    QVERIFY(app.root()->presentedViewController());

    // Closing the window asks as well; saved elsewhere, the app ends and
    // no recovery copy is left.
    app.scene()->close();
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"))));
    buttonNamed(alert, QStringLiteral("Save Elsewhere…"))->click();
    const QString saved = elsewhere.filePath(QStringLiteral("Notes.md"));
    QVERIFY(saveElsewhereTo(app.root(), saved));
    QTRY_COMPARE(fileContents(saved), QByteArray("typed\n"));
    QTRY_COMPARE(finished.count(), 1);
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
}

// Typing on a disk that fills up: the autosave fails and says so, the file
// keeps its old bytes, the text waits in its recovery copy; with room again
// the next save goes through and the versions hold only real saves.
void AppShellTest::fullDiskKeepsTheFileAndTheText()
{
    App app;
    SmallFileSystem disk(app.documentPath(QStringLiteral("Full")));
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    const QString path = QDir(disk.path()).filePath(QStringLiteral("Notes.md"));
    const QByteArray old = numberedLines(160).toUtf8();
    writeFileContents(path, old);
    const std::uint64_t inode = FileSystem::identityOf(path)->inode;
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextView *textView = app.editor()->textView();
    disk.fill();

    textView->setFocus();
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed on a full disk."));
    const QString typed = textView->text();
    NoticeBar *bar =
        shownBar(app.root(), QStringLiteral("savingErrorBar"), TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Document error!"));
    QVERIFY(bar->message().startsWith(QStringLiteral("Document saving failed.")));
    QVERIFY(barButton(bar, QStringLiteral("Save Elsewhere…")));
    QCOMPARE(app.editor()->document()->lastError()->code, 640);
    takeScreenshot(QStringLiteral("full-disk"));
    QCOMPARE(fileContents(path), old);
    QCOMPARE(FileSystem::identityOf(path)->inode, inode);
    QCOMPARE(RecoveryStore::list().size(), 1);
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), typed.toUtf8());
    QVERIFY(!anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), typed.toUtf8()));

    // Room again: the next save goes through, and the bar goes. A save still
    // trying the full disk ends first: given room, it would keep the typed
    // text as a save.
    QVERIFY(settle());
    disk.free();
    textView->setFocus();
    QTest::keyClicks(textView, QStringLiteral(" More."));
    const QString saved = textView->text();
    QTRY_VERIFY_WITH_TIMEOUT(fileContains(path, saved.toUtf8()),
                             TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QTRY_VERIFY(!(app.editor()->document()->documentState() & Document::savingError));
    QVERIFY(!bar->isVisible());
    const QUrl url = QUrl::fromLocalFile(path);
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(url)), QList<QByteArray>{old});
    QVERIFY(!anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), typed.toUtf8()));
    app.quit();
}

void AppShellTest::unsavedTextOfferedAtTheNextLaunch_data()
{
    QTest::addColumn<bool>("refusedAtFirst"); // the documents folder takes no new file at the first offer
    QTest::newRow("opened at once") << false;
    QTest::newRow("the documents folder takes no new file at first") << true;
}

void AppShellTest::unsavedTextOfferedAtTheNextLaunch()
{
    QFETCH(bool, refusedAtFirst);
    App app;
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "saved\n"));
    UnwritableFolder unwritable(app.documentsPath(), {app.documentPath(QStringLiteral("Notes.md"))});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.editor()->textView()->setText(QStringLiteral("never saved\n"));
    QTRY_VERIFY(textKeptForRecovery(app));

    // Quit, keeping a recovery copy.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    buttonNamed(alert, QStringLiteral("Close, Keep a Recovery Copy"))->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(RecoveryStore::list().size(), 1);
    if (refusedAtFirst) {
        // Accepted while the documents folder takes no new file: the writer
        // hears why nothing opens, and the copy stays for the next launch.
        app.launch();
        NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(offer);
        buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
        QMessageBox *told = shownAlert(app.root(), QStringLiteral("recoveredTextNotWrittenAlert"));
        QVERIFY(told);
        const QString said = told->informativeText();
        QVERIFY2(
            said.startsWith(QStringLiteral("The recovered text of “Notes.md” could not be opened as a new document: "))
                && said.endsWith(QStringLiteral(" It is kept, and offered again at the next launch.")),
            qPrintable(said));
        takeScreenshot(QStringLiteral("recovered-text-not-written"));
        told->buttons().first()->click();
        QCOMPARE(RecoveryStore::list().size(), 1);
        QVERIFY(!QFileInfo::exists(app.documentPath(QStringLiteral("Notes (Recovered).md"))));
        app.quit();
    }
    unwritable.release();

    // The next launch offers it; accepted, it is a new document, open.
    app.launch();
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    QVERIFY(offer->message().contains(QStringLiteral("“Notes.md”")));
    takeScreenshot(QStringLiteral("recovery-offer"));
    buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text(), QStringLiteral("never saved\n"));
    QCOMPARE(fileContents(app.documentPath(QStringLiteral("Notes.md"))), QByteArray("saved\n"));
    QVERIFY(RecoveryStore::list().isEmpty());
}

void AppShellTest::typingOfferedAfterTheAppIsKilled()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString first = app.documentPath(QStringLiteral("First.md"));
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(first, "first\n");
    writeFileContents(notes, "notes\n");
    const QString typed = QStringLiteral("\nTyped a moment before the kill: Grüße ✓");
    const QByteArray expected = QStringLiteral("notes\n").append(typed).toUtf8();

    // The program opens the two documents, one after the other, and types
    // into the second.
    TypingApp child(app.documentsPath(), app.dataPath(), home.path());
    child.start(typed, {first, notes});
    QVERIFY2(child.waitForLine("typed"), child.output.constData());

    // A moment after the last key the typed text is in its recovery copy:
    // killed then, long before the autosave, the process saved nothing.
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), expected));
    QVERIFY(child.end(SIGKILL));
    QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));

    // Started again on the same files: the document open last is back, and
    // the typed text is offered; taken, it is a new document with the
    // keyboard, named in the title.
    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    QVERIFY(alert->message().contains(QStringLiteral("“Notes.md”")));
    QVERIFY(!alert->message().contains(QStringLiteral("First.md")));
    takeScreenshot(QStringLiteral("recovery-after-kill"));
    buttonNamed(alert, QStringLiteral("Open Recovered Text"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), expected);
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Notes (Recovered)"));
    // The window's keyboard goes to the text (the window itself comes back
    // to the front once the alert has gone, which no window manager does
    // here).
    QTRY_COMPARE(app.scene()->focusWidget(), app.editor()->textView());
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));

    // Quit and launched again: nothing more to offer.
    app.quit();
    app.launch();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QVERIFY(settle());
    QVERIFY(!visibleAlert(app.root()));
    QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
    QVERIFY(RecoveryStore::list().isEmpty());
}

// The window narrowed to a phone's width (the browser's own bar, behind
// the document, keeps it no wider): the bar's items keep their places and
// a long name gives way, centred with an ellipsis instead of cut off at
// the field's edge.
void AppShellTest::aNarrowWindowElidesTheTitle()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes on the quarterly planning meeting.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes on the quarterly planning meeting.md")));
    TitleNavigationBar *bar = app.editor()->titleBar();
    QLineEdit *field = bar->titleField();
    QTRY_VERIFY(app.editor()->textView()->hasFocus());
    for (const int width : {360, 520}) {
        // Once the window's least size follows the screen on it.
        const auto narrowed = [&app, width] {
            app.scene()->resize(width, 600);
            return app.scene()->width() == width;
        };
        QTRY_VERIFY(narrowed());
        QTRY_COMPARE(bar->width(), width);
        for (QWidget *item : bar->leftItems() + bar->rightItems())
            QVERIFY2(!item->geometry().intersects(field->geometry()) && bar->rect().contains(item->geometry()),
                     qPrintable(item->objectName()));
        // The columns that show the title's colour.
        const QImage title = field->grab().toImage();
        const QRgb ink = field->palette().color(QPalette::Text).rgb();
        int first = -1;
        int last = -1;
        for (int x = 0; x < title.width(); ++x)
            for (int y = 0; y < title.height(); ++y)
                if (qAlpha(title.pixel(x, y)) > 0 && qGray(title.pixel(x, y)) <= qGray(ink) + 40) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
        QVERIFY2(first >= 0, qPrintable(QStringLiteral("width %1").arg(width)));
        const int left = first;
        const int right = title.width() - 1 - last;
        QVERIFY2(left >= 2 && right >= 2 && std::abs(left - right) <= 4,
                 qPrintable(QStringLiteral("width %1: %2 free on the left, %3 on the right").arg(width).arg(left).arg(right)));
        takeScreenshot(QStringLiteral("narrow-window-%1").arg(width));
    }
}

void AppShellTest::titleAndKeyboardFollowTheDocumentOnScreen()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    QCOMPARE(app.scene()->title(), QString());
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextEditorViewController *editor = app.editor();
    QCOMPARE(app.scene()->title(), QStringLiteral("Notes"));
    QVERIFY(app.scene()->windowTitle().startsWith(QStringLiteral("Notes")));
    // The window's record names it at once, not when the window is left.
    QCOMPARE(recordedDocument(), path);

    // Its text has the keyboard: Select All, Copy and the Format menu work
    // from the window's keys without a click into the text first.
    QTRY_VERIFY(editor->textView()->hasFocus());
    QWindow *window = app.scene()->windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("notes\n"));
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier);
    QTRY_VERIFY(editor->textView()->text().contains(QStringLiteral("**")));
    takeScreenshot(QStringLiteral("title-and-keyboard"));

    // Renamed from the title field: the window's title and record follow.
    QLineEdit *field = editor->titleBar()->titleField();
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_COMPARE(field->selectedText(), QStringLiteral("Notes"));
    QTest::keyClicks(field, QStringLiteral("Renamed"));
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(app.waitForEditor(QStringLiteral("Renamed.md")));
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Renamed"));
    QTRY_COMPARE(recordedDocument(), app.documentPath(QStringLiteral("Renamed.md")));

    // A new document in the same editor: named, with the keyboard.
    editor->textView()->setFocus();
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(app.waitForEditor(QStringLiteral("Document.md")));
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Document"));
    QTRY_VERIFY(editor->textView()->hasFocus());
    QTRY_COMPARE(recordedDocument(), app.documentPath(QStringLiteral("Document.md")));

    // Back to the browser: no document is named.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!app.root()->presentedViewController());
    QCOMPARE(app.scene()->title(), QString());
    QCOMPARE(recordedDocument(), QString());
}

void AppShellTest::deletedDocumentKeepsItsText()
{
    App app;
    QTemporaryDir elsewhere;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "notes\n"));
    TextEditorViewController *editor = app.editor();

    // Deleted by another program: the user is told, the text stays and can
    // still be typed into.
    QVERIFY(QFile::remove(path));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("fileDeletedBar"));
    QVERIFY(bar);
    QVERIFY(bar->message().contains(QStringLiteral("“Notes.md” was deleted")));
    // The copy is promised once it was written.
    QTRY_VERIFY_WITH_TIMEOUT(bar->message().endsWith(QStringLiteral("Until then it is kept in a recovery copy.")),
                             20000);
    QCOMPARE(RecoveryStore::list().size(), 1);
    takeScreenshot(QStringLiteral("file-deleted"));
    QVERIFY(!editor->textView()->isReadOnly());
    QCOMPARE(editor->textView()->text(), QStringLiteral("notes\n"));
    editor->textView()->moveCursor(QTextCursor::End);
    editor->textView()->insertPlainText(QStringLiteral("more\n"));
    QCOMPARE(editor->textView()->text(), QStringLiteral("notes\nmore\n"));

    // Saved elsewhere from the notice, it is the document from then on.
    barButton(bar, QStringLiteral("Save Elsewhere…"))->click();
    const QString kept = elsewhere.filePath(QStringLiteral("Kept.md"));
    QVERIFY(saveElsewhereTo(app.root(), kept));
    QTRY_COMPARE(fileContents(kept), QByteArray("notes\nmore\n"));
    QTRY_COMPARE(editor->document()->fileURL(), QUrl::fromLocalFile(kept));
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Kept"));
    QVERIFY(!QFile::exists(path));
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QVERIFY(!bar->isVisible());
    app.quit();
}

void AppShellTest::outsideChangeReloadsInPlace()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Long.md"));
    const QString original = numberedLines(400);
    QVERIFY(app.launchEditing(QStringLiteral("Long.md"), original.toUtf8()));
    TextView *textView = app.editor()->textView();
    QScrollBar *scrollBar = textView->verticalScrollBar();
    QTRY_VERIFY(scrollBar->maximum() > 100);
    QVERIFY(textSettled(textView));
    const qsizetype caret = original.indexOf(QStringLiteral("Line 250 of"));
    QTextCursor cursor = textView->textCursor();
    cursor.setPosition(int(caret));
    textView->setTextCursor(cursor);
    scrollBar->setValue(scrollBar->maximum() / 2);
    QVERIFY(textSettled(textView));
    QCOMPARE(textView->textCursor().position(), int(caret));
    const int scrolled = scrollBar->value();

    // Another program adds a line at the top and changes one further down:
    // the text is reloaded, the caret stays on its line, the view where it
    // was; the document has no unsaved changes.
    QString changed = original;
    changed.replace(QStringLiteral("Line 300 of"), QStringLiteral("Line three hundred of"));
    changed.prepend(QStringLiteral("Added by another program.\n"));
    writeFileContents(path, changed.toUtf8());
    QTRY_COMPARE(textView->text(), changed);
    QCOMPARE(textView->textCursor().position(), int(caret + QStringLiteral("Added by another program.\n").size()));
    QCOMPARE(scrollBar->value(), scrolled);
    QVERIFY(!app.editor()->document()->hasUnsavedChanges());
    QVERIFY(!textView->document()->isUndoAvailable());
}

// Two copies of the app (two users of a shared or synced folder, each with
// a home of their own) type into one file at the same moment, and both
// autosave an instant apart: neither text is replaced behind its writer's
// back. One is in the file; the other stays in its window, with
// the conflict screen over it, both sides kept.
void AppShellTest::twoAppsTypingIntoOneFile()
{
    QTemporaryDir shared;
    const QString path = shared.filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    const bool onDisplay = qEnvironmentVariableIsSet("DIDUDUV_SCREENSHOT_DIR");
    struct Writer {
        QTemporaryDir home;
        QString typed;
        std::unique_ptr<TypingApp> app;
        QString dataPath() const { return home.filePath(QStringLiteral("data")); }
        QByteArray text() const { return "base\n" + typed.toUtf8(); }
    };
    Writer writers[2];
    writers[0].typed = QStringLiteral("Typed by the first: Grüße ✓");
    writers[1].typed = QStringLiteral("Typed by the second, at the same moment.");
    // One after the other on the display, so that each window comes up;
    // then both type at once.
    for (Writer &writer : writers) {
        writer.app = std::make_unique<TypingApp>(writer.home.filePath(QStringLiteral("Documents")), writer.dataPath(),
                                                 writer.home.path(), onDisplay);
        writer.app->start(writer.typed, {path}, {QStringLiteral("--on-input")});
        QVERIFY2(writer.app->waitForLine("ready"), writer.app->output.constData());
    }
    for (Writer &writer : writers)
        writer.app->process.write("go\n");
    for (Writer &writer : writers)
        QVERIFY2(writer.app->waitForLine("typed"), writer.app->output.constData());

    // Both save after the pause in typing: one of the two meets the other's
    // text in the file and shows the conflict.
    int inConflict = -1;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (int at = 0; at < 2; ++at) {
                writers[at].app->output += writers[at].app->process.readAllStandardOutput();
                if (writers[at].app->output.contains("conflict shown\n"))
                    inConflict = at;
            }
            return inConflict >= 0;
        },
        20000 + 3 * TextEditorViewController::autosaveMilliseconds));
    takeScreenshot(QStringLiteral("conflict-two-writers"));
    const Writer &kept = writers[1 - inConflict];
    const Writer &waiting = writers[inConflict];
    QTRY_COMPARE(fileContents(path), kept.text());
    QTRY_COMPARE(conflictSidesIn(waiting.dataPath(), path), QList<QByteArray>{waiting.text()});

    // Both ended as at logout: each exits cleanly, neither writes over the
    // other; the side in conflict waits for its writer's choice.
    for (Writer &writer : writers) {
        QVERIFY(writer.app->end(SIGTERM));
        QCOMPARE(writer.app->process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.app->process.exitCode(), 0);
    }
    QVERIFY(!kept.app->output.contains("conflict shown\n"));
    QCOMPARE(fileContents(path), kept.text());
    QCOMPARE(conflictSidesIn(waiting.dataPath(), path), QList<QByteArray>{waiting.text()});
}

void AppShellTest::endedByTheDesktopAfterTyping_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("logout or shutdown (SIGTERM)") << int(SIGTERM);
    QTest::newRow("terminal gone (SIGHUP)") << int(SIGHUP);
}

// The desktop ends the app a moment after the last key, long before the
// autosave: the app saves as its Quit does and exits cleanly.
void AppShellTest::endedByTheDesktopAfterTyping()
{
    QFETCH(int, signalNumber);
    QTemporaryDir home;
    App app;
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    const QString typed = QStringLiteral("\nTyped just before the logout: Grüße ✓");
    const QByteArray expected = QStringLiteral("notes\n").append(typed).toUtf8();
    TypingApp child(app.documentsPath(), app.dataPath(), home.path());
    child.start(typed, {notes});
    QVERIFY2(child.waitForLine("typed"), child.output.constData());
    // The typing is in its recovery copy: the moment of a logout.
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), expected));

    QVERIFY(child.end(signalNumber));
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QCOMPARE(fileContents(notes), expected);
    // Saved and quit: nothing is left to offer at the next launch.
    QVERIFY(!recoveryCopyHolds(app.dataPath(), expected));
}

// The signal of a logout reaches the program (the app itself) at the first
// moment it can take one, before any of its launch is done (no settings,
// no data folder yet), launch after launch: each time the app goes on
// starting, then quits as Quit does, its run ended cleanly. The program is
// stopped at each of its system calls until it catches the signal, so the
// signal comes at that moment whatever the machine's speed.
void AppShellTest::endedByTheDesktopAsItStarts()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("XDG_CONFIG_HOME"));
    const QString data = home.filePath(QStringLiteral("data"));
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment << QString::fromLatin1(variable) + QLatin1Char('=') + folder;
    }
    const TemporaryDocumentsFolder documents;
    environment << QStringLiteral("QT_QPA_PLATFORM=offscreen")
                << QStringLiteral("DIDUDUV_DOCUMENTS_DIR=") + documents.path()
                << QStringLiteral("DIDUDUV_DATA_DIR=") + data;
    // Prepared before the fork: the child calls nothing but the two calls.
    std::vector<QByteArray> variables;
    for (const QString &variable : std::as_const(environment))
        variables.push_back(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray program(DIDUDUV_PROGRAM);
    char *argv[] = {program.data(), nullptr};
    const auto catchesTerm = [](pid_t process) {
        for (const QByteArray &line : fileContents(QStringLiteral("/proc/%1/status").arg(process)).split('\n'))
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
        return false;
    };
    for (int launch = 1; launch <= 6; ++launch) {
        const pid_t child = ::fork();
        if (child == 0) {
            // A machine that lets no program trace another (a container's
            // policy) says so by the status.
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(126);
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        QVERIFY(child > 0);
        auto reaped = qScopeGuard([child] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        });
        int status = 0;
        // Stopped as it runs the program, then at each system call's entry
        // and exit.
        QCOMPARE(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
            reaped.dismiss();
            QSKIP("this machine lets no program trace another");
        }
        QVERIFY(WIFSTOPPED(status));
        while (!catchesTerm(child)) {
            // A signal that stopped it is its own to have.
            const intptr_t pass = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            QVERIFY(::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void *>(pass)) == 0);
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFSTOPPED(status), qPrintable(QStringLiteral("launch %1 ended first").arg(launch)));
        }
        QVERIFY2(QDir(config).isEmpty() && !QFileInfo::exists(data),
                 qPrintable(QStringLiteral("launch %1").arg(launch)));
        QVERIFY(::kill(child, SIGTERM) == 0);
        QVERIFY(::ptrace(PTRACE_DETACH, child, nullptr, nullptr) == 0);
        QElapsedTimer waited;
        waited.start();
        pid_t ended = 0;
        while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && waited.elapsed() < slowWorkTimeout)
            QTest::qWait(20);
        QCOMPARE(ended, child);
        reaped.dismiss();
        QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("launch %1: status %2").arg(launch).arg(status)));
        QCOMPARE(WEXITSTATUS(status), 0);
        // Quit ends the run: no marker of a run that did not quit is left.
        QCOMPARE(QDir(data + QStringLiteral("/Recovery")).entryList({QStringLiteral("*.run")}, QDir::Files),
                 QStringList());
        QVERIFY(QDir(config).removeRecursively() && QDir().mkpath(config));
        QVERIFY(QDir(data).removeRecursively());
    }
}

// Before a logout the session manager asks the app to save: every window's
// document is saved, and the app goes on running.
void AppShellTest::sessionManagerSaveRequestSavesEveryWindow()
{
    // The editors' autosave stands still: only the request saves.
    ManualClock clock;
    TextEditorViewController::setDefaultTimerClock(&clock);
    const auto restoreClock = qScopeGuard([] { TextEditorViewController::setDefaultTimerClock(nullptr); });
    App app;
    const QString first = app.documentPath(QStringLiteral("First.md"));
    const QString second = app.documentPath(QStringLiteral("Second.md"));
    writeFileContents(second, "second\n");
    QVERIFY(app.launchEditing(QStringLiteral("First.md"), "first\n"));
    TextEditorViewController *firstEditor = app.editor();
    Scene *other = app.scenes().requestSceneActivation({{OpenURLContext{QUrl::fromLocalFile(second), true}}, {}});
    QVERIFY(app.waitForEditor(QStringLiteral("Second.md")));
    TextEditorViewController *secondEditor = app.editor();
    QCOMPARE(app.scene(), other);
    firstEditor->textView()->setText(QStringLiteral("first, typed\n"));
    secondEditor->textView()->setText(QStringLiteral("second, typed\n"));

    app.scenes().saveForSessionEnd();
    QTRY_COMPARE(fileContents(first), QByteArray("first, typed\n"));
    QTRY_COMPARE(fileContents(second), QByteArray("second, typed\n"));
    QCOMPARE(app.scenes().connectedScenes().size(), 2);
    QVERIFY(other->isVisible());
    app.quit();
}

void AppShellTest::sharedFileKeepsItsGroupAndNames_data()
{
    QTest::addColumn<QString>("sharing");
    QTest::newRow("a group's file, mode 664") << "group";
    QTest::newRow("a file with a second name (hard link)") << "link";
}

// A file shared with others keeps what lets them write it: its group and
// permissions, and every name it has, after the user saves it.
void AppShellTest::sharedFileKeepsItsGroupAndNames()
{
    QFETCH(QString, sharing);
    App app;
    const QString path = app.documentPath(QStringLiteral("Shared.md"));
    const QString otherName = app.documentPath(QStringLiteral("Second name.md"));
    writeFileContents(path, "shared\n");
    if (sharing == "group") {
        const std::optional<gid_t> group = anotherGroup();
        if (!group)
            QSKIP("the user is in no group but their own, so no file can be given another group");
        QVERIFY(::chown(QFile::encodeName(path).constData(), uid_t(-1), *group) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0664) == 0);
    } else {
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) == 0);
    }
    const struct stat before = statusOf(path);
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Shared.md")));
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("shared\nedited\n")));

    const struct stat after = statusOf(path);
    QCOMPARE(fileContents(path), QByteArray("shared\nedited\n"));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    if (sharing == "link") {
        // Written where it is, the text as it was kept among its versions.
        QCOMPARE(fileContents(otherName), QByteArray("shared\nedited\n"));
        QCOMPARE(after.st_nlink, nlink_t(2));
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(path))),
                 QList<QByteArray>{"shared\n"});
    }
    app.quit();
}

// A user edits a file of another owner's that everyone may write (a shared
// folder): no new file of their own takes its place. It is written where it
// is, owner, group and permissions unchanged, once the user's versions hold
// what it had. The app runs as that other user; it needs root to arrange.
void AppShellTest::anotherUsersFileIsWrittenWhereItIs()
{
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || runner.isEmpty())
        QSKIP("only root can run the app as another user here (with setpriv)");
    const QStringList asNobody = {runner, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--")};
    if (QProcess::execute(
            asNobody.first(),
            asNobody.mid(1)
                + QStringList{QStringLiteral("test"), QStringLiteral("-x"), QStringLiteral(RECOVERY_TYPING_CHILD)})
        != 0)
        QSKIP("the test programs are out of another user's reach (a private build folder)");
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Both in /tmp: the test's own temporary folder is its user's alone.
    QTemporaryDir shared(QStringLiteral("/tmp/diduduv-shared-XXXXXX"));
    QVERIFY(QFile::setPermissions(shared.path(), everyone));
    const QString path = shared.filePath(QStringLiteral("Shared.md"));
    writeFileContents(path, "shared\n");
    QVERIFY(::chown(QFile::encodeName(path).constData(), 0, *anotherGroup()) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    const struct stat before = statusOf(path);
    // The other user's home, theirs alone.
    QTemporaryDir home(QStringLiteral("/tmp/diduduv-home-XXXXXX"));
    const QString data = home.filePath(QStringLiteral("data"));
    for (const QString &folder :
         {home.filePath(QStringLiteral("Documents")), data, home.filePath(QStringLiteral("config"))})
        QVERIFY(QDir().mkpath(folder));
    TypingApp other(home.filePath(QStringLiteral("Documents")), data, home.path());
    QVERIFY(
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), home.path()})
        == 0);

    const QString typed = QStringLiteral("\nedited by another user");
    other.start(typed, {path}, {}, asNobody);
    QVERIFY2(other.waitForLine("typed"), other.output.constData());
    QTRY_VERIFY(recoveryCopyHolds(data, "shared\n" + typed.toUtf8()));
    QVERIFY(other.end(SIGTERM));
    QCOMPARE(other.process.exitCode(), 0);

    const struct stat after = statusOf(path);
    QCOMPARE(fileContents(path), "shared\n" + typed.toUtf8());
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QVERIFY(anyFileHolds(QDir(data).filePath(QStringLiteral("Versions")), "shared\n"));
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Shared.md")});
}

void AppShellTest::documentMovedByAnotherProgram_data()
{
    QTest::addColumn<QString>("folder"); // where another program moves it, in the documents folder
    QTest::addColumn<bool>("followed");
    QTest::newRow("another folder") << "Archive/2024" << true;
    QTest::newRow("the trash") << QStringLiteral(".Trash-%1/files").arg(::getuid()) << false;
}

// Another program moves the open document: into another folder the editor
// follows it, and typing is saved there; into the trash it counts as
// deleted, and the user is told.
void AppShellTest::documentMovedByAnotherProgram()
{
    QFETCH(QString, folder);
    QFETCH(bool, followed);
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "notes\n"));
    TextEditorViewController *editor = app.editor();
    const QString moved = app.documentPath(folder + QStringLiteral("/Notes.md"));
    QVERIFY(QDir().mkpath(QFileInfo(moved).absolutePath()));
    QVERIFY(QFile::rename(path, moved));

    if (!followed) {
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("fileDeletedBar"));
        QVERIFY(bar);
        QCOMPARE(editor->textView()->text(), QStringLiteral("notes\n"));
        return;
    }
    QTRY_COMPARE(editor->document()->fileURL(), QUrl::fromLocalFile(moved));
    QCOMPARE(app.scene()->title(), QStringLiteral("Notes"));
    QVERIFY(!visibleAlert(app.root()));
    QVERIFY(typeAndSave(editor, QStringLiteral("notes\nmore\n")));
    QCOMPARE(fileContents(moved), QByteArray("notes\nmore\n"));
    QVERIFY(!QFile::exists(path));
    app.quit();
}

// Two documents asked for one after the other, the first still being read
// (the last run's document reopened while the user picks another): the one
// asked for last is shown, whichever is read first, and the other is closed.
void AppShellTest::laterOpenWins()
{
    App app;
    const QString first = app.documentPath(QStringLiteral("First.md"));
    const QString second = app.documentPath(QStringLiteral("Second.md"));
    // The later one takes longer to read.
    writeFileContents(first, "first\n");
    writeFileContents(second, QByteArray(2 * 1024 * 1024, 'b'));
    app.launch();
    app.root()->presentDocument(QUrl::fromLocalFile(first), false, 0);
    app.root()->presentDocument(QUrl::fromLocalFile(second), false, 0);
    QVERIFY(app.waitForEditor(QStringLiteral("Second.md")));
    QVERIFY(settle());
    QCOMPARE(app.editor()->document()->fileURL(), QUrl::fromLocalFile(second));
    QCOMPARE(app.root()->findChildren<TextEditorViewController *>().size(), 1);
    QCOMPARE(fileContents(first), QByteArray("first\n"));
    app.quit();
}

void AppShellTest::browserFileCommands()
{
    App app;
    // The desktop's trash (the tests' own, under Qt Test's data folder),
    // made by the move to the trash in a home without it.
    const QString homeTrash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    // The home trash, or the trash at the top of the documents' file system
    // when that is another one.
    const QString top = QStorageInfo(app.documentsPath()).rootPath();
    const QStringList trashFolders = {homeTrash, top + QStringLiteral("/.Trash-") + QString::number(::getuid()),
                                      top + QStringLiteral("/.Trash/") + QString::number(::getuid())};
    QDir trash;
    writeFileContents(notes, "notes\n");
    app.launch();
    AppRootViewController *root = app.root();
    QSignalSpy finished(root, &DocumentBrowserViewController::fileCommandFinished);
    const auto select = [&](const QString &path) {
        root->selectURL(QUrl::fromLocalFile(path));
        return QTest::qWaitFor([&] { return root->selectedURLs() == QList<QUrl>{QUrl::fromLocalFile(path)}; },
                               slowWorkTimeout);
    };
    const auto run = [&](const char *action) {
        const int before = int(finished.count());
        root->fileAction(QLatin1String(action))->trigger();
        return QTest::qWaitFor([&] { return finished.count() > before; }, slowWorkTimeout);
    };

    // Duplicate: a copy beside it, selected.
    QVERIFY(select(notes));
    QVERIFY(run("duplicateAction"));
    const QString copy = app.documentPath(QStringLiteral("Notes copy.md"));
    QCOMPARE(fileContents(copy), QByteArray("notes\n"));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(copy)});

    // New folder, named at once.
    QVERIFY(run("newFolderAction"));
    QInputDialog *naming = nullptr;
    QTRY_VERIFY((naming = root->findChild<QInputDialog *>(QStringLiteral("renameDialog"))) && naming->isVisible());
    QCOMPARE(naming->findChild<QLineEdit *>()->selectedText(), QStringLiteral("New Folder"));
    naming->setTextValue(QStringLiteral("Drafts"));
    naming->accept();
    const QString drafts = app.documentPath(QStringLiteral("Drafts"));
    QTRY_VERIFY(QFileInfo(drafts).isDir());

    // Move the copy into it through the folder dialog; its versions follow.
    saveKeepingVersion(copy, "kept version\n");
    writeFileContents(copy, "notes\n");
    QVERIFY(select(copy));
    root->fileAction(QStringLiteral("moveAction"))->trigger();
    QFileDialog *move = nullptr;
    QTRY_VERIFY((move = root->findChild<QFileDialog *>(QStringLiteral("moveDialog"))) && move->isVisible());
    const int moves = int(finished.count());
    move->selectFile(drafts);
    static_cast<QDialog *>(move)->accept();
    QTRY_VERIFY(finished.count() > moves);
    const QString moved = QDir(drafts).filePath(QStringLiteral("Notes copy.md"));
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(fileContents(moved), QByteArray("notes\n"));
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(moved))),
             QList<QByteArray>{"kept version\n"});

    // To the trash with the Delete key, and back with Undo.
    QVERIFY(select(notes));
    app.scene()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.scene()));
    root->listView()->setFocus();
    QTRY_VERIFY(root->listView()->hasFocus());
    QVERIFY(root->fileAction(QStringLiteral("trashAction"))->isEnabled());
    const int trashes = int(finished.count());
    QTest::keyClick(root->listView(), Qt::Key_Delete);
    QTRY_VERIFY(finished.count() > trashes);
    QVERIFY(!QFile::exists(notes));
    // The trash's record names where the file came from.
    QString record;
    for (const QString &folder : trashFolders)
        for (const QString &name : QDir(folder + QStringLiteral("/info")).entryList(QDir::Files))
            if (fileContents(folder + QStringLiteral("/info/") + name).contains("Notes.md\n")
                && fileContents(folder + QStringLiteral("/info/") + name).contains("Path=")) {
                record = name;
                trash.setPath(folder);
            }
    QVERIFY(!record.isEmpty());
    QCOMPARE(fileContents(trash.filePath(QStringLiteral("files/") + record.chopped(10))), QByteArray("notes\n"));
    auto *undoBar = root->findChild<QWidget *>(QStringLiteral("undoBar"));
    QVERIFY(undoBar->isVisible());
    takeScreenshot(QStringLiteral("browser-trash-undo"));
    // Every file command in the browser's File menu.
    auto *fileMenuButton = root->findChild<QToolButton *>(QStringLiteral("fileMenuButton"));
    fileMenuButton->menu()->popup(fileMenuButton->mapToGlobal(QPoint(0, fileMenuButton->height())));
    takeScreenshot(QStringLiteral("browser-file-menu"));
    fileMenuButton->menu()->hide();
    QVERIFY(root->canUndoTrash());
    const int undos = int(finished.count());
    QTest::mouseClick(root->findChild<QPushButton *>(QStringLiteral("undoTrashButton")), Qt::LeftButton);
    QTRY_VERIFY(finished.count() > undos);
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
    QVERIFY(!QFile::exists(trash.filePath(QStringLiteral("info/") + record)));
    QVERIFY(!QFile::exists(trash.filePath(QStringLiteral("files/") + record.chopped(10))));
    QVERIFY(!undoBar->isVisible());
    QVERIFY(!visibleAlert(root));
}

void AppShellTest::browserLocationsBeyondTheDocumentsFolder()
{
    App app;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("Outside.md"));
    writeFileContents(outside, "outside\n");
    QTemporaryDir picked;
    writeFileContents(picked.filePath(QStringLiteral("Picked.md")), "picked\n");
    app.launch();
    AppRootViewController *root = app.root();
    QCOMPARE(root->locations(), QStringList{QDir::cleanPath(app.documentsPath())});

    // A document opened where it is makes its folder a location, where its
    // versions are at hand.
    app.scenes().openURLContexts({OpenURLContext{QUrl::fromLocalFile(outside), true}});
    QVERIFY(app.waitForEditor(QStringLiteral("Outside.md")));
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("outside, edited\n")));
    app.editor()->openFile(nullptr);
    QTRY_VERIFY(!root->presentedViewController());
    QVERIFY(root->locations().contains(QDir::cleanPath(elsewhere.path())));
    auto *list = root->findChild<QListWidget *>(QStringLiteral("locations"));
    QCOMPARE(list->count(), 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTRY_COMPARE(root->currentFolder(), QDir::cleanPath(elsewhere.path()));
    root->selectURL(QUrl::fromLocalFile(outside));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(outside)});
    auto *versions = root->findChild<QToolButton *>(QStringLiteral("VersionsBrowser"));
    QTRY_VERIFY(versions->isEnabled());
    QTest::mouseClick(versions, Qt::LeftButton);
    VersionsBrowserController *browser = nullptr;
    QTRY_VERIFY((browser = root->findChild<VersionsBrowserController *>()) && browser->isVisible());
    QTRY_COMPARE(versionContents(browser->versions().value_or(QList<FileVersion>())), QList<QByteArray>{"outside\n"});
    browser->cancel();
    QTRY_VERIFY(!root->findChild<VersionsBrowserController *>());

    // Any folder the user picks, kept for the next launch.
    root->fileAction(QStringLiteral("addLocationAction"))->trigger();
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = root->findChild<QFileDialog *>(QStringLiteral("addLocationDialog"))) && dialog->isVisible());
    dialog->selectFile(picked.path());
    static_cast<QDialog *>(dialog)->accept();
    QTRY_COMPARE(root->currentFolder(), QDir::cleanPath(picked.path()));
    QTRY_VERIFY(root->listView()->model()->rowCount(root->listView()->rootIndex()) == 1);
    takeScreenshot(QStringLiteral("browser-locations"));
    app.quit();
    app.launch();
    QVERIFY(app.root()->locations().contains(QDir::cleanPath(picked.path())));
    // Never left upwards.
    QVERIFY(!app.root()->openFolder(QFileInfo(picked.path()).absolutePath()));
}

// The documents, the data folder, the state folder and the settings on one
// disk that fills up (a home folder holding the documents): the save fails
// and so does the text's recovery copy. Nothing claims a copy; the keys go
// on into the text; quitting offers no way to close that drops the text,
// and the settings file stays whole. No folder made for a copy or a version
// that the full disk refused is left behind, and the bars name no folder
// that is not there.
void AppShellTest::fullHomeDiskPromisesNoCopyAndKeepsTheWindow()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    QTemporaryDir elsewhere;
    const QString settings = QDir(disk.path()).filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString dataPath = QDir(disk.path()).filePath(QStringLiteral("data"));
    DataFolderAt data(dataPath);
    const QString state = QDir(disk.path()).filePath(QStringLiteral(".local/state"));
    QVERIFY(QDir().mkpath(state));
    const RecoveryFallbacks fallbacks({QDir(state).filePath(QStringLiteral("Diduduv/Recovery"))});
    const QString path = QDir(disk.path()).filePath(QStringLiteral("Documents/Notes.md"));
    writeFileContents(path, "saved\n");
    // Folders under the data folder that hold nothing.
    const auto emptyFolders = [&dataPath] {
        QStringList empty;
        QDirIterator folders(dataPath, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QString folder = folders.next();
            if (QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                empty << folder;
        }
        return empty;
    };
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextView *textView = app.editor()->textView();
    QVERIFY(textSettled(textView));
    disk.fill();

    textView->setFocus();
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed on a full disk."));
    NoticeBar *bar =
        shownBar(app.root(), QStringLiteral("savingErrorBar"), 3 * TextEditorViewController::autosaveMilliseconds);
    QVERIFY(bar);
    QVERIFY2(
        bar->message().contains(QStringLiteral("Your text is still here, but a recovery copy could not be kept: ")),
        qPrintable(bar->message()));
    QVERIFY(bar->message().contains(QStringLiteral("No space left on device")));
    QVERIFY(!bar->message().contains(QStringLiteral("kept in a recovery copy until")));
    QCOMPARE(app.editor()->document()->recoveryCopy(), Document::RecoveryCopy::failed);
    QVERIFY(RecoveryStore::list().isEmpty());

    // The failure takes no keys: the writer types on into the text.
    QCOMPARE(QApplication::focusWidget(), textView);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Still typing."));
    const QString typed = textView->text();
    QVERIFY2(typed.endsWith(QStringLiteral("Typed on a full disk. Still typing.")), qPrintable(typed));
    QVERIFY(!visibleAlert(app.root()));
    // The app's own files cannot be kept either: said once, across the top.
    NoticeBar *problem = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(problem);
    takeScreenshot(QStringLiteral("full-home-disk"));
    QCOMPARE(fileContents(path), QByteArray("saved\n"));
    QCOMPARE(pathsNamedButGone(bar->message()), QStringList());
    QCOMPARE(pathsNamedButGone(problem->message()), QStringList());
    // No folder stays for the copy, nor for the version of the file as it
    // was, which the first save keeps.
    QCOMPARE(QDir(state).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(emptyFolders(), QStringList());

    // Quitting offers only to save elsewhere or to stay.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    QCOMPARE(buttonTexts(alert), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save Elsewhere…")}));
    QVERIFY(
        alert->informativeText().contains(QStringLiteral("A recovery copy of the text could not be kept either: ")));
    takeScreenshot(QStringLiteral("quit-without-recovery-copy"));
    QPointer<QMessageBox> asked(alert);
    buttonNamed(alert, QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!asked || !asked->isVisible());
    QVERIFY(settle());
    QCOMPARE(finished.count(), 0);
    QVERIFY(app.scene()->isVisible());
    QCOMPARE(textView->text(), typed);

    // Saved elsewhere, the app ends; the settings file is whole.
    app.scenes().terminate();
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"))));
    buttonNamed(alert, QStringLiteral("Save Elsewhere…"))->click();
    const QString saved = elsewhere.filePath(QStringLiteral("Notes.md"));
    QVERIFY(saveElsewhereTo(app.root(), saved));
    QTRY_COMPARE(fileContents(saved), typed.toUtf8());
    QTRY_COMPARE(finished.count(), 1);
    app.end();
    QCOMPARE(fileContents(path), QByteArray("saved\n"));
    const QVariantMap kept = IniFile::parse(fileContents(settings));
    QCOMPARE(kept.value(QLatin1String(app_version_pref_key)), QVariant(QStringLiteral("1")));
}

// Quitting with the disk of the settings all but full: the settings file
// holds the settings, old or new, and the next launch is no first launch.
void AppShellTest::settingsStayWholeWhenQuittingOnAFullDisk()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    const QString settings = QDir(disk.path()).filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    app.launch();
    const QStringList documents = QDir(app.documentsPath()).entryList(QDir::Files);
    QCOMPARE(documents.size(), DiduduvAppDelegate::sampleDocumentNames().size());
    store().setInteger(kLineWidthPrefKey, 80);
    store().synchronize();

    // One page left: what a lock file beside the settings would take.
    disk.fill(4096);
    app.quit();
    const QVariantMap kept = IniFile::parse(fileContents(settings));
    QCOMPARE(kept.value(QLatin1String(app_version_pref_key)), QVariant(QStringLiteral("1")));
    QCOMPARE(kept.value(QLatin1String(kLineWidthPrefKey)), QVariant(QStringLiteral("80")));

    disk.free();
    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    QCOMPARE(store().integerForKey(kLineWidthPrefKey), 80);
    QVERIFY(settle());
    QCOMPARE(QDir(app.documentsPath()).entryList(QDir::Files), documents);
    app.quit();
    UserDefaults::setStandardStoreFile(QString());
}

// The disk of the app's data and settings full while the writer types, and
// room again as the app quits (after its last write of the settings
// failed): the app saves the document and ends.
void AppShellTest::quitEndsOnceTheDiskHasRoomAgain()
{
    QTemporaryDir home;
    App app;
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    const QString typed = QStringLiteral("\nTyped while the home's disk was full.");
    TypingApp child(app.documentsPath(), home.filePath(QStringLiteral("data")), home.path());
    child.start(typed, {notes}, {QStringLiteral("--full-disk-under"), home.path()});
    QVERIFY2(child.waitForLine("typed"), child.output.constData());

    // Quit as a logout asks: the process ends, however long a busy machine
    // takes.
    ::kill(static_cast<pid_t>(child.process.processId()), SIGTERM);
    QVERIFY(child.process.waitForFinished(3 * slowWorkTimeout));
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QCOMPARE(fileContents(notes), QStringLiteral("notes\n").append(typed).toUtf8());
}

// A home folder that refuses writes: the documents save, but no recovery
// copy, version or window record can be kept. The window says so across
// its top, once per launch, without an alert.
void AppShellTest::homeThatRefusesWritesIsToldOncePerLaunch()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "saved\n");
    QVERIFY(QDir().mkpath(app.dataPath()));
    const QString settingsFolder = QFileInfo(store().fileName()).absolutePath();
    UnwritableFolder data(app.dataPath());
    UnwritableFolder settings(settingsFolder);
    if (!data.isActive() || !settings.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.launch();
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(bar);
    // What fails, each with its reason (the launch writes recovery copies
    // and settings; versions only once a document is saved).
    QTRY_COMPARE(bar->title(), QStringLiteral("The app’s own files cannot be written"));
    QVERIFY2(bar->message().contains(QStringLiteral("Recovery” can’t be made: "))
                 && bar->message().contains(QStringLiteral("preferences.ini” couldn’t be written: ")),
             qPrintable(bar->message()));
    QVERIFY(!bar->message().contains(QStringLiteral("still kept")));
    QVERIFY(!visibleAlert(app.root()));
    takeScreenshot(QStringLiteral("home-refuses-writes"));

    // Documents still save.
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(bar->isVisible());
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("typed\n")));
    QCOMPARE(fileContents(path), QByteArray("typed\n"));

    // Closed, it stays closed this run, whatever fails again.
    QTest::mouseClick(bar->findChild<QToolButton *>(QStringLiteral("noticeCloseButton")), Qt::LeftButton);
    QVERIFY(!bar->isVisible());
    QVERIFY(typeAndSave(app.editor(), QStringLiteral("typed again\n")));
    QVERIFY(settle());
    QVERIFY(!bar->isVisible());

    // The document refusing writes as well (a home folder that refuses them
    // all, documents and all): no copy is promised, and quitting offers no
    // way to close that would drop the text.
    {
        QTemporaryDir other;
        UnwritableFolder document(other.path(), {path});
        app.editor()->textView()->setText(QStringLiteral("never saved\n"));
        QSignalSpy finished(&app.scenes(), &SceneManager::finished);
        app.scenes().terminate();
        QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
        QVERIFY(alert);
        QCOMPARE(buttonTexts(alert), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Save Elsewhere…")}));
        QVERIFY(alert->informativeText().contains(QStringLiteral("could not be kept either: ")));
        QPointer<QMessageBox> asked(alert);
        buttonNamed(alert, QStringLiteral("Cancel"))->click();
        QTRY_VERIFY(!asked || !asked->isVisible());
        QVERIFY(settle());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(app.editor()->textView()->text(), QStringLiteral("never saved\n"));
    }
    // Writable again, the quit saves it.
    app.quit();
    QCOMPARE(fileContents(path), QByteArray("never saved\n"));

    // The next launch tells again.
    app.launch();
    QVERIFY(shownBar(app.root(), QStringLiteral("appDataProblemBar")));
    app.quit();
}

// A document that cannot be saved (its file refuses writes): the failure
// shows in the window while the writer types on; New Document asks first,
// as Quit does, and keeps the document on screen, editable, when told to.
void AppShellTest::newDocumentAsksFirstAndTypingGoesOn()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "saved\n"));
    QTemporaryDir other;
    UnwritableFolder unwritable(other.path(), {path});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed."));
    NoticeBar *bar =
        shownBar(app.root(), QStringLiteral("savingErrorBar"), 3 * TextEditorViewController::autosaveMilliseconds);
    QVERIFY(bar);
    QVERIFY(bar->message().endsWith(QStringLiteral("kept in a recovery copy until it is saved.")));
    // The keys typed while it appeared are in the text, and so are the next.
    QCOMPARE(QApplication::focusWidget(), textView);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" More."));
    QCOMPARE(textView->text(), QStringLiteral("saved\nTyped. More."));
    QTRY_VERIFY(textKeptForRecovery(app));

    // New Document asks first; kept open, the document stays as it was.
    QWindow *window = app.scene()->windowHandle();
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    QCOMPARE(buttonTexts(alert),
             (QStringList{QStringLiteral("Close, Keep a Recovery Copy"), QStringLiteral("Keep Open"),
                          QStringLiteral("Save Elsewhere…")}));
    QPointer<QMessageBox> asked(alert);
    buttonNamed(alert, QStringLiteral("Keep Open"))->click();
    QTRY_VERIFY(!asked || !asked->isVisible());
    QVERIFY(settle());
    QCOMPARE(app.editor(), editor);
    QCOMPARE(editor->document()->fileURL().fileName(), QStringLiteral("Notes.md"));
    QCOMPARE(app.scene()->title(), QStringLiteral("Notes"));
    QVERIFY(!textView->isReadOnly());
    textView->setFocus();
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral(" Again."));
    const QString typed = textView->text();
    QCOMPARE(typed, QStringLiteral("saved\nTyped. More. Again."));
    QTRY_VERIFY(textKeptForRecovery(app));

    // Quit asks the same.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"))));
    asked = alert;
    buttonNamed(alert, QStringLiteral("Keep Open"))->click();
    QTRY_VERIFY(!asked || !asked->isVisible());
    QVERIFY(settle());
    QCOMPARE(finished.count(), 0);

    // Closed keeping the copy: the new document takes the editor, the text
    // waits in its copy and is offered at the next launch.
    // (The window manager gives the window back its keys once the question
    // went; there is none here.)
    app.scene()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.scene()));
    textView->setFocus();
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"))));
    buttonNamed(alert, QStringLiteral("Close, Keep a Recovery Copy"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Document.md")));
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Document"));
    QVERIFY(settle());
    QCOMPARE(RecoveryStore::list().size(), 1);
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), typed.toUtf8());
    QCOMPARE(fileContents(path), QByteArray("saved\n"));
    app.quit();
    unwritable.release();
    app.launch();
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    QVERIFY(offer->message().contains(QStringLiteral("“Notes.md”")));
}

// The offer names each copy so that two are never the same words: the
// folder for two of one name, the time for two of one file.
void AppShellTest::recoveryOfferTellsCopiesApart_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("different names") << QStringList{"/notes/a.md", "/notes/b.md"} << QStringList{"“a.md”", "“b.md”"};
    QTest::newRow("one name in two folders")
        << QStringList{"/notes/l.md", "/letters/l.md"} << QStringList{"“l.md” in /notes", "“l.md” in /letters"};
    QTest::newRow("one file twice") << QStringList{"/notes/l.md", "/notes/l.md"}
                                    << QStringList{"“l.md” (kept 2024-03-01 14:02:07)",
                                                   "“l.md” (kept 2024-03-01 14:02:08)"};
    QTest::newRow("both") << QStringList{"/notes/l.md", "/notes/l.md", "/letters/l.md"}
                          << QStringList{"“l.md” in /notes (kept 2024-03-01 14:02:07)",
                                         "“l.md” in /notes (kept 2024-03-01 14:02:08)", "“l.md” in /letters"};
    QTest::newRow("in the home folder") << QStringList{QDir::homePath() + "/l.md", "/letters/l.md"}
                                        << QStringList{"“l.md” in ~", "“l.md” in /letters"};
}

void AppShellTest::recoveryOfferTellsCopiesApart()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);

    QList<RecoveryStore::RecoveredText> copies;
    QDateTime date(QDate(2024, 3, 1), QTime(14, 2, 7));
    for (const QString &path : paths) {
        RecoveryStore::RecoveredText copy;
        copy.documentPath = path;
        copy.date = date;
        date = date.addSecs(1);
        copies << copy;
    }
    QCOMPARE(AppRootViewController::recoveredTextNames(copies), names);

    // At launch, two copies of one name from the run before.
    if (QTest::currentDataTag() != QLatin1String("one name in two folders"))
        return;
    App app;
    const QString first = app.documentPath(QStringLiteral("Notes/l.md"));
    const QString second = app.documentPath(QStringLiteral("Work/l.md"));
    NoticeBar *alert = launchOffering(app, {{first, "first"}, {second, "second"}});
    QVERIFY(alert);
    // Folders in the home folder are shown from "~".
    const auto shown = [](const QString &path) {
        const QString folder = QFileInfo(path).absolutePath();
        const QString home = QDir::homePath();
        return folder.startsWith(home + QLatin1Char('/')) ? QLatin1Char('~') + folder.mid(home.size()) : folder;
    };
    QVERIFY2(alert->message().contains(QStringLiteral("“l.md” in ") + shown(first)), qPrintable(alert->message()));
    QVERIFY(alert->message().contains(QStringLiteral("“l.md” in ") + shown(second)));
    takeScreenshot(QStringLiteral("recovery-offer-two-copies"));
}

// A copy whose text a document in the documents folder holds byte for
// byte (opened as a new document before, "Name (Recovered).md") is not
// offered again, and goes; one that differs from its document by a byte
// is offered, in a bar that Tab reaches over the browser.
void AppShellTest::recoveryOfferLeavesOutTextADocumentHolds()
{
    App app;
    const QString held = app.documentPath(QStringLiteral("d1.md"));
    const QString differs = app.documentPath(QStringLiteral("d2.md"));
    const QString backedUp = app.documentPath(QStringLiteral("d3.md"));
    const QString leftBeside = app.documentPath(QStringLiteral("d4.md"));
    const QString heldNumbered = app.documentPath(QStringLiteral("d5.md"));
    for (const QString &document : {held, differs, backedUp, leftBeside, heldNumbered})
        writeFileContents(document, QFileInfo(document).baseName().toUtf8() + '\n');
    writeFileContents(app.documentPath(QStringLiteral("d1 (Recovered).md")), "d1\ntyped\n");
    writeFileContents(app.documentPath(QStringLiteral("d2 (Recovered).md")), "d2\ntyped\n");
    writeFileContents(app.documentPath(QStringLiteral("d5 (Recovered) 2.md")), "d5\ntyped\n");
    // Files of the same bytes that are no recovered document of theirs: the
    // writer's own copy, and a hidden file no save of this app's is known
    // to have left.
    writeFileContents(app.documentPath(QStringLiteral("d3 copy.md")), "d3\ntyped\n");
    writeFileContents(app.documentPath(QStringLiteral(".d4.md.Ab12Cd")), "d4\ntyped\n");
    NoticeBar *offer = launchOffering(app,
                                      {{held, "d1\ntyped\n"},
                                       {differs, "d2\ntypes\n"},
                                       {backedUp, "d3\ntyped\n"},
                                       {leftBeside, "d4\ntyped\n"},
                                       {heldNumbered, "d5\ntyped\n"}});
    QVERIFY(offer);
    for (const char *name : {"d2.md", "d3.md", "d4.md"})
        QVERIFY2(offer->message().contains(QStringLiteral("“%1”").arg(QLatin1String(name))),
                 qPrintable(offer->message()));
    QVERIFY2(!offer->message().contains(QStringLiteral("d1.md")) && !offer->message().contains(QStringLiteral("d5.md")),
             qPrintable(offer->message()));
    QStringList kept;
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        kept << copy.documentPath;
    kept.sort();
    QCOMPARE(kept, (QStringList{differs, backedUp, leftBeside}));

    // Over the browser, Tab goes round its stops and the bar's buttons;
    // Space on "Later" puts the offer off and gives the keyboard back to
    // where it came from.
    QWindow *window = app.scene()->windowHandle();
    QPushButton *open = barButton(offer, QStringLiteral("Open Recovered Text"));
    QWidget *cameFrom = nullptr;
    for (int stop = 0; stop < 20 && QApplication::focusWidget() != open; ++stop) {
        cameFrom = QApplication::focusWidget();
        QTest::keyClick(window, Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), open);
    QVERIFY(cameFrom && !offer->isAncestorOf(cameFrom));
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), barButton(offer, QStringLiteral("Later")));
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), open);
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(!offer->isVisible());
    QCOMPARE(QApplication::focusWidget(), cameFrom);
    QVERIFY(!app.root()->presentedViewController());
    QCOMPARE(RecoveryStore::list().size(), 3);
    app.quit();
}

void AppShellTest::saveKilledBeforeItsRenameIsFinishedOrOffered_data()
{
    QTest::addColumn<QString>("cut");       // where the save was cut off
    QTest::addColumn<bool>("changedSince"); // another program wrote the document before the launch
    QTest::newRow("new file whole, the document as the save found it") << "before renaming" << false;
    QTest::newRow("new file whole, the document changed since") << "before renaming" << true;
    QTest::newRow("new file cut short") << "in the middle" << false;
}

// A save writes the new text to a hidden file beside the document and then
// gives it the document's name; the app is killed in between (as the test
// child is, by a fault set at that moment), leaving that file with the
// recovery copy of the same typing. The next launch finishes the save when
// the file is whole and the document is as the save found it (which the
// window tells), else offers the text of the save; the hidden file is gone
// either way, and the typing is never dropped unoffered.
void AppShellTest::saveKilledBeforeItsRenameIsFinishedOrOffered()
{
    QFETCH(QString, cut);
    QFETCH(bool, changedSince);
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    const QString typed = QStringLiteral("\nTyped before the save was cut off ✓");
    const QByteArray saved = QStringLiteral("notes\n").append(typed).toUtf8();
    TypingApp child(app.documentsPath(), app.dataPath(), home.path());
    child.start(typed, {notes},
                cut == QLatin1String("before renaming")
                    ? QStringList{QStringLiteral("--killed-before-renaming")}
                    : QStringList{QStringLiteral("--cut-off-writes-after"), QString::number(saved.size() / 2)});
    QVERIFY2(child.waitForLine("typed"), child.output.constData());
    QVERIFY(child.process.waitForFinished(TextEditorViewController::autosaveMilliseconds + 2 * slowWorkTimeout));
    QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
    const QStringList left =
        QDir(app.documentsPath()).entryList({QStringLiteral(".Notes.md.*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), 1);
    QCOMPARE(fileContents(app.documentPath(left.first())),
             cut == QLatin1String("before renaming") ? saved : saved.left(saved.size() / 2));
    QVERIFY(recoveryCopyHolds(app.dataPath(), saved));
    if (changedSince)
        writeFileContents(notes, "OTHER\n");

    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    const bool finished = cut == QLatin1String("before renaming") && !changedSince;
    if (finished) {
        NoticeBar *told = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
        QVERIFY(told);
        QCOMPARE(told->title(), QStringLiteral("Save finished!"));
        QCOMPARE(fileContents(notes), saved);
        QCOMPARE(app.editor()->textView()->text().toUtf8(), saved);
        QVERIFY(settle());
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
        QVERIFY(RecoveryStore::list().isEmpty());
    } else {
        NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(offer);
        QVERIFY2(offer->message().contains(QStringLiteral("“Notes.md”")), qPrintable(offer->message()));
        QCOMPARE(fileContents(notes), changedSince ? QByteArray("OTHER\n") : QByteArray("notes\n"));
        buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
        QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
        QCOMPARE(app.editor()->textView()->text().toUtf8(), saved);
    }
    QCOMPARE(QDir(app.documentsPath()).entryList({QStringLiteral(".Notes.md.*")}, QDir::Files | QDir::Hidden),
             QStringList());
    QVERIFY(QDir(QDir(app.dataPath()).filePath(QStringLiteral("Journal")))
                .entryList(QDir::Files | QDir::Hidden)
                .filter(QStringLiteral("replacing"))
                .isEmpty());
    app.quit();
}

void AppShellTest::saveCutOffInPlaceIsFinishedAtTheNextLaunch_data()
{
    QTest::addColumn<bool>("copyWhole");
    QTest::addColumn<bool>("nothingWritten"); // the app ended before the save's first byte
    QTest::newRow("the copy of the save whole") << true << false;
    QTest::newRow("the copy of the save damaged") << false << false;
    QTest::newRow("ended before the first byte") << true << true;
    QTest::newRow("ended before the first byte, the copy damaged") << false << true;
}

// A document with a second name (a hard link) is written where it is; the
// app ends halfway through the write, as a killed one does. The next launch
// finishes the save before the document opens (with the copy of the save
// damaged, it puts the text from before back), says so in the window, and
// the file is whole under both names.
void AppShellTest::saveCutOffInPlaceIsFinishedAtTheNextLaunch()
{
    QFETCH(bool, copyWhole);
    QFETCH(bool, nothingWritten);
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 8000, QStringLiteral("Second name.md"), QString(), nothingWritten ? 0 : -1);
    if (QTest::currentTestFailed())
        return;
    const QString &notes = cut.notes;
    const QString &otherName = cut.otherName;
    const QByteArray &old = cut.old;
    const QByteArray &saved = cut.saved;
    const QDir &journal = cut.journal;
    const QStringList copies = journal.entryList({QStringLiteral("*.text")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(fileContents(journal.filePath(copies.first())), saved);
    if (!copyWhole)
        writeFileContents(journal.filePath(copies.first()), saved.left(100));
    const QByteArray whole = copyWhole ? saved : old;

    // Started again: the document is back, whole, and the window tells what
    // was done while the text keeps the keyboard.
    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(),
             copyWhole            ? QStringLiteral("Save finished!")
                 : nothingWritten ? QStringLiteral("Save not finished!")
                                  : QStringLiteral("Earlier text put back!"));
    QVERIFY(bar->message().contains(QStringLiteral("“Notes.md”")));
    // Told from what was found: the file half written, or still whole.
    QVERIFY2(bar->message().contains(nothingWritten ? QStringLiteral("before it changed the file")
                                                    : QStringLiteral("left the file half written")),
             qPrintable(bar->message()));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), whole);
    QCOMPARE(fileContents(notes), whole);
    QCOMPARE(fileContents(otherName), whole);
    QCOMPARE(statusOf(notes).st_nlink, nlink_t(2));
    QVERIFY(journal.entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    QTRY_COMPARE(app.scene()->focusWidget(), app.editor()->textView());
    if (!nothingWritten)
        takeScreenshot(copyWhole ? QStringLiteral("save-finished") : QStringLiteral("earlier-text-put-back"));

    // The typed text is offered only where the file lacks it, and then as
    // newer than the file's.
    QVERIFY(settle());
    if (copyWhole) {
        QVERIFY(!visibleAlert(app.root()));
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
    } else {
        NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(alert);
        QVERIFY(alert->message().contains(QStringLiteral("“Notes.md”")));
        QVERIFY(!alert->message().contains(QStringLiteral("older than the file")));
    }
    app.quit();
}

// Another program changes the file in place with an edit of the same length
// and puts its time back to the nanosecond (dd conv=notrunc, then touch -r)
// after a save of the app's: the app's next save does not write over it.
// It is a conflict, both sides kept.
void AppShellTest::sameSizeEditWithItsTimePutBackIsAConflict()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "base\n"));
    TextEditorViewController *editor = app.editor();
    QVERIFY(typeAndSave(editor, QStringLiteral("mine 1\n")));
    QVERIFY(settle());
    const std::optional<FileSystem::FileIdentity> before = FileSystem::identityOf(path);

    QTemporaryDir tools;
    const QString times = tools.filePath(QStringLiteral("times"));
    const QString edit = tools.filePath(QStringLiteral("edit"));
    writeFileContents(edit, "hers 1\n");
    QCOMPARE(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-r"), path, times}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("dd"), {QStringLiteral("if=") + edit, QStringLiteral("of=") + path,
                                                       QStringLiteral("conv=notrunc"), QStringLiteral("status=none")}),
             0);
    QCOMPARE(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-r"), times, path}), 0);
    QCOMPARE(FileSystem::identityOf(path), before);
    QCOMPARE(fileContents(path), QByteArray("hers 1\n"));

    editor->textView()->setText(QStringLiteral("mine 1\nmine 2\n"));
    editor->saveDocument();
    QVERIFY(shownResolver(app.root()));
    QCOMPARE(fileContents(path), QByteArray("hers 1\n"));
    const QUrl url = QUrl::fromLocalFile(path);
    QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)),
             QList<QByteArray>{"mine 1\nmine 2\n"});
    // The other program's text is kept as a version too, and the app's
    // earlier save stays in the history.
    QVERIFY(anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), "hers 1\n"));
    QVERIFY(versionContents(FileVersions::otherVersionsOfItemAtURL(url)).contains("mine 1\n"));
}

void AppShellTest::endingTheAppLeavesUnchangedDocumentsAlone_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Ctrl+Q") << "quit";
    QTest::newRow("the window's close") << "close";
    QTest::newRow("logout (SIGTERM)") << "SIGTERM";
    QTest::newRow("Ctrl+Q on a full disk") << "full disk";
    QTest::newRow("renamed from the title, then Ctrl+Q") << "rename";
}

// A document opened and not touched is not written when the app ends,
// however it ends: its file keeps its inode, its bytes and its modification
// time, and a full disk does not hold the quit up.
void AppShellTest::endingTheAppLeavesUnchangedDocumentsAlone()
{
    QFETCH(QString, ending);
    App app;
    std::unique_ptr<SmallFileSystem> disk;
    QString path = app.documentPath(QStringLiteral("Notes.md"));
    if (ending == "full disk") {
        disk = std::make_unique<SmallFileSystem>(app.documentPath(QStringLiteral("Full")));
        if (!disk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk->refusal()));
        path = QDir(disk->path()).filePath(QStringLiteral("Notes.md"));
    }
    writeFileContents(path, "notes\r\nwith Windows line ends\r\n");
    backdate(path);
    const FileState before = FileState::of(path);

    if (ending == "SIGTERM") {
        QTemporaryDir home;
        TypingApp child(app.documentsPath(), app.dataPath(), home.path());
        child.start(QString(), {path});
        QVERIFY2(child.waitForLine("typed"), child.output.constData());
        QVERIFY(child.end(SIGTERM));
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY_FILE_STATE(path, before);
        return;
    }
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(textSettled(app.editor()->textView()));
    if (disk)
        disk->fill();
    if (ending == "rename") {
        QLineEdit *field = app.editor()->titleBar()->titleField();
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_COMPARE(field->selectedText(), QStringLiteral("Notes"));
        QTest::keyClicks(field, QStringLiteral("Renamed"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(app.waitForEditor(QStringLiteral("Renamed.md")));
        QTRY_COMPARE(app.scene()->title(), QStringLiteral("Renamed"));
        QVERIFY(!QFile::exists(path));
        path = app.documentPath(QStringLiteral("Renamed.md"));
        app.editor()->textView()->setFocus();
    }
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    QTRY_VERIFY(app.editor()->textView()->hasFocus());
    if (ending == "close")
        app.scene()->close();
    else
        pressQuit(app.scene());
    // Nothing asks: the app ends.
    QTRY_COMPARE(finished.count(), 1);
    app.end();
    QVERIFY_FILE_STATE(path, before);
}

// Typing into a file that refuses writes, and New at once: the save fails
// while the copy of the last keys is still being written. The question
// waits for that copy and tells what became of it, never a copy that
// "could not be kept" without a reason.
void AppShellTest::closingAsksWithWhatBecameOfTheRecoveryCopy()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "saved\n"));
    QTemporaryDir other;
    UnwritableFolder unwritable(other.path(), {path});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    {
        // The save New asks for, then the copy of the keys, in that order.
        OrderedPool pool;
        QTest::keyClicks(textView, QStringLiteral("Typed."));
        QTest::keyClick(app.scene()->windowHandle(), Qt::Key_N, Qt::ControlModifier);
        QTRY_COMPARE(editor->document()->recoveryCopy(), Document::RecoveryCopy::writing);
    }
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    QVERIFY2(!alert->informativeText().contains(QStringLiteral("could not be kept")),
             qPrintable(alert->informativeText()));
    QCOMPARE(buttonTexts(alert),
             (QStringList{QStringLiteral("Close, Keep a Recovery Copy"), QStringLiteral("Keep Open"),
                          QStringLiteral("Save Elsewhere…")}));
    QCOMPARE(editor->document()->recoveryCopy(), Document::RecoveryCopy::kept);
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), "saved\nTyped."));
    buttonNamed(alert, QStringLiteral("Keep Open"))->click();
    QVERIFY(settle());
    QCOMPARE(app.editor(), editor);
    QCOMPARE(textView->text(), QStringLiteral("saved\nTyped."));
}

// Another program renames the document's folder while the writer types,
// the save of the last keys meeting the rename: the document follows its
// file, and that typing is saved in the renamed folder at once, without a
// bar and without another key.
void AppShellTest::folderRenamedWhileTypingIsSaved()
{
    // The autosave after the pause in typing runs when the test says.
    ManualClock clock;
    TextEditorViewController::setDefaultTimerClock(&clock);
    const auto restoreClock = qScopeGuard([] { TextEditorViewController::setDefaultTimerClock(nullptr); });
    App app;
    const QString drafts = app.documentPath(QStringLiteral("Drafts"));
    QVERIFY(QDir().mkpath(drafts));
    const QString path = QDir(drafts).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed before the rename."));
    const QString renamed = app.documentPath(QStringLiteral("Drafts 2024"));
    const QString moved = QDir(renamed).filePath(QStringLiteral("Notes.md"));
    {
        // The autosave after the pause, the folder renamed before it writes.
        OrderedPool pool;
        clock.advance(TextEditorViewController::autosaveMilliseconds);
        QVERIFY(QFile::rename(drafts, renamed));
    }
    QTRY_COMPARE(fileContents(moved), QByteArray("notes\nTyped before the rename."));
    QCOMPARE(editor->document()->fileURL(), QUrl::fromLocalFile(moved));
    QTRY_VERIFY(!editor->document()->hasUnsavedChanges());
    QVERIFY(!shownBar(app.root(), QStringLiteral("savingErrorBar"), 0));
    QVERIFY(!shownBar(app.root(), QStringLiteral("fileDeletedBar"), 0));
    QVERIFY(!visibleAlert(app.root()));

    // Typing after the rename is saved there too.
    QTest::keyClicks(textView, QStringLiteral(" And after."));
    clock.advance(TextEditorViewController::autosaveMilliseconds);
    QTRY_COMPARE(fileContents(moved), QByteArray("notes\nTyped before the rename. And after."));
    QVERIFY(!QFileInfo::exists(drafts));
    app.quit();
}

void AppShellTest::fileReplacedByAFolderKeepsTheText_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved") << false;
    QTest::newRow("unsaved typing") << true;
}

// Another program puts a folder in the place of the open document's file:
// the window says so in a bar and keeps the text, editable, to be saved
// elsewhere; no conflict screen, no silent return to the browser, and Quit
// asks what to do with the text and ends the app.
void AppShellTest::fileReplacedByAFolderKeepsTheText()
{
    QFETCH(bool, unsaved);
    App app;
    QTemporaryDir elsewhere;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "notes\n"));
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    QString text = QStringLiteral("notes\n");
    textView->moveCursor(QTextCursor::End);
    if (unsaved) {
        QTest::keyClicks(textView, QStringLiteral("Typed."));
        text += QStringLiteral("Typed.");
    }
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));

    NoticeBar *bar = shownBar(app.root(), QStringLiteral("fileDeletedBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Document replaced!"));
    QVERIFY2(bar->message().contains(QStringLiteral("“Notes.md” was replaced by a folder")),
             qPrintable(bar->message()));
    QTRY_VERIFY(bar->message().endsWith(QStringLiteral("Until then it is kept in a recovery copy.")));
    QVERIFY(barButton(bar, QStringLiteral("Save Elsewhere…")));
    takeScreenshot(QStringLiteral("file-replaced-by-folder"));
    QCOMPARE(app.editor(), editor);
    QCOMPARE(textView->text(), text);
    QVERIFY(!textView->isReadOnly());
    QVERIFY(!(editor->document()->documentState() & Document::inConflict));
    QVERIFY(!shownResolverOrNull(app.root()));
    QVERIFY(!visibleAlert(app.root()));

    // Typing goes on, and the save after it finds no file to write; Quit
    // asks what to do with the text, saying what became of the file, and
    // ends the app.
    QTest::keyClicks(textView, QStringLiteral(" More."));
    text += QStringLiteral(" More.");
    QVERIFY(trySaving(editor));
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    pressQuit(app.scene());
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    QCOMPARE(alert->text(), QStringLiteral("“Notes.md” was replaced by a folder by another program."));
    QVERIFY2(!alert->informativeText().contains(QStringLiteral("deleted")), qPrintable(alert->informativeText()));
    if (unsaved) {
        buttonNamed(alert, QStringLiteral("Save Elsewhere…"))->click();
        const QString saved = elsewhere.filePath(QStringLiteral("Notes.md"));
        QVERIFY(saveElsewhereTo(app.root(), saved));
        QTRY_COMPARE(fileContents(saved), text.toUtf8());
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY(RecoveryStore::list().isEmpty());
        app.end();
    } else {
        buttonNamed(alert, QStringLiteral("Close, Keep a Recovery Copy"))->click();
        QTRY_COMPARE(finished.count(), 1);
        app.end();
        QCOMPARE(RecoveryStore::list().size(), 1);
        QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), text.toUtf8());
    }
    QVERIFY(QFileInfo(path).isDir());
}

void AppShellTest::fileNotReadAsPlainUTF8IsToldAndKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("promised"); // what the message says a save writes
    QTest::addColumn<QByteArray>("saved");
    const QByteArray stray("Caf\xC3\xA9 cr\xC3\xA8me \xFF br\xC3\xBBl\xC3\xA9"
                           "e\n");
    QTest::newRow("utf-8 with a stray byte") << stray << "Not all UTF-8!"
                                             << "“Notes.md” is UTF-8 but for one byte that is not"
                                             << "Saving writes UTF-8" << stray + "Typed.";
    // Texts in encodings the app does not read, a few of whose bytes make
    // UTF-8 characters: they are not UTF-8, not UTF-8 with a few stray bytes.
    const QByteArray shiftJIS =
        QByteArray::fromHex("93fa967b8cea82cc8365834c8358836782c582b7814282b182ea82cd83658358836782"
                            "c582b781420a"); // 日本語のテキストです。これはテストです。
    QTest::newRow("shift-jis") << shiftJIS << "Not UTF-8!"
                               << "“Notes.md” is not UTF-8, nor in an encoding the app reads (such as Shift-JIS or "
                                  "GB18030): of its 30 bytes beyond ASCII, 22 are not UTF-8"
                               << "Saving writes UTF-8" << shiftJIS + "Typed.";
    const QByteArray gb18030 =
        QByteArray::fromHex("d5e2cac7d2bbb8f6d6d0cec4cec4b1becec4bcfea3acd3c3d3dab2e2cad4a1a30a");
    QTest::newRow("gb18030") << gb18030 << "Not UTF-8!"
                             << "“Notes.md” is not UTF-8, nor in an encoding the app reads (such as Shift-JIS or "
                                "GB18030): of its 32 bytes beyond ASCII, 22 are not UTF-8"
                             << "Saving writes UTF-8" << gb18030 + "Typed.";
    const QByteArray latin1("Caf\xE9 cr\xE8me \x93"
                            "br\xFBl\xE9"
                            "e\x94\n");
    QTest::newRow("windows latin-1") << latin1 << "Read as Windows Latin-1!"
                                     << "“Notes.md” is not UTF-8: it was read as Windows Latin-1"
                                     << "saving writes Windows Latin-1 again" << latin1 + "Typed.";
    const QString text = QStringLiteral("Café crème “brûlée”\n");
    const auto in = [](QStringConverter::Encoding encoding, const QString &text, bool mark) {
        return QByteArray(
            QStringEncoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default)
                .encode(text));
    };
    QTest::newRow("utf-8 with a mark") << in(QStringConverter::Utf8, text, true) << "Byte-order mark!"
                                       << "“Notes.md” is UTF-8 and begins with a byte-order mark"
                                       << "which saving keeps" << in(QStringConverter::Utf8, text + "Typed.", true);
    QTest::newRow("utf-16 with a mark") << in(QStringConverter::Utf16LE, text, true)
                                        << "Read as UTF-16 (little-endian)!"
                                        << "“Notes.md” is not UTF-8: it was read as UTF-16 (little-endian)"
                                        << "saving writes UTF-16 (little-endian) again, with its byte-order mark"
                                        << in(QStringConverter::Utf16LE, text + "Typed.", true);
    QTest::newRow("utf-16 big-endian without a mark")
        << in(QStringConverter::Utf16BE, text, false) << "Read as UTF-16 (big-endian)!"
        << "“Notes.md” is not UTF-8: it was read as UTF-16 (big-endian)"
        << "It begins with no byte-order mark, and saving adds none"
        << in(QStringConverter::Utf16BE, text + "Typed.", false);
    QTest::newRow("utf-32 with a mark") << in(QStringConverter::Utf32BE, text, true) << "Read as UTF-32 (big-endian)!"
                                        << "“Notes.md” is not UTF-8: it was read as UTF-32 (big-endian)"
                                        << "saving writes UTF-32 (big-endian) again"
                                        << in(QStringConverter::Utf32BE, text + "Typed.", true);
}

// A file that is not plain UTF-8 says so in its window before anything is
// saved: how it was read and what a save writes. Typed into elsewhere and
// saved, what the writer did not touch keeps its bytes: a stray byte of a
// UTF-8 file and every accented letter around it; a file in another
// encoding is written in it again, with its byte-order mark when it had
// one, as the bar said.
void AppShellTest::fileNotReadAsPlainUTF8IsToldAndKeepsItsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, told);
    QFETCH(QString, promised);
    QFETCH(QByteArray, saved);
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), bytes));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("encodingBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), title);
    QVERIFY2(bar->message().startsWith(told), qPrintable(bar->message()));
    QVERIFY2(bar->message().contains(promised), qPrintable(bar->message()));
    if (QTest::currentDataTag() == QByteArrayView("utf-8 with a stray byte"))
        takeScreenshot(QStringLiteral("stray-byte-notice"));
    if (QTest::currentDataTag() == QByteArrayView("shift-jis"))
        takeScreenshot(QStringLiteral("not-utf8-notice"));
    QCOMPARE(fileContents(path), bytes);

    QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral("Typed.")));
    // Its recovery copy holds the bytes a save writes.
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), saved));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), saved);
    app.quit();
}

void AppShellTest::lineEndsAreKeptAsTheFileHasThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown"); // the text in the window
    QTest::addColumn<QString>("title"); // the bar's; none when empty
    QTest::addColumn<QString>("told");  // the end of its message
    QTest::addColumn<QByteArray>("saved");
    const QString cr(QChar(TextDecoding::carriageReturnCharacter));
    const QByteArray mixed("Caf\xC3\xA9 \xFF one\rtwo\nthree\rfour\n");
    QTest::newRow("carriage returns alone") << QByteArray("one\rtwo\r\rthree\r") << "one\ntwo\n\nthree\n"
                                            << QString() << QString() << QByteArray("one\rtwo\r\rthree\rTyped.\rMore");
    QTest::newRow("utf-8 with a stray byte and carriage returns alone")
        << mixed << QStringLiteral("Café \uEFFF one") + cr + "two\nthree" + cr + "four\n"
        << "Not all UTF-8!"
        << "It holds 2 carriage returns (CR) that end no line, each shown as a box. Saving puts them back as they were."
        << mixed + "Typed.\nMore";
    QTest::newRow("carriage returns alone and a windows line end")
        << QByteArray("one\rtwo\r\nthree\r") << "one\ntwo\nthree\n"
        << "Mixed line ends!"
        << "“Notes.md” ends its lines with a carriage return (CR) alone, and one with CR LF, as Windows does. "
           "Saving writes CR there: the first save after you edit changes that line end."
        << QByteArray("one\rtwo\rthree\rTyped.\rMore");
    QTest::newRow("windows line ends")
        << QByteArray("one\r\ntwo\r\n") << "one\ntwo\n"
        << "Windows line ends!"
        << "“Notes.md” ends its lines with CR LF, as Windows does. Saving keeps them, and ends each line you add with "
           "CR LF too."
        << QByteArray("one\r\ntwo\r\nTyped.\r\nMore");
    QTest::newRow("windows line ends and one line feed alone")
        << QByteArray("one\r\ntwo\nthree\r\n") << "one\ntwo\nthree\n"
        << "Mixed line ends!"
        << "“Notes.md” ends its lines with CR LF, as Windows does, and one with LF alone. Saving keeps CR LF and "
           "writes it there too: the first save after you edit changes that line end."
        << QByteArray("one\r\ntwo\r\nthree\r\nTyped.\r\nMore");
    QTest::newRow("line feeds and windows line ends")
        << QByteArray("one\ntwo\r\nthree\nfour\r\nfive\n") << "one\ntwo\nthree\nfour\nfive\n"
        << "Mixed line ends!"
        << "“Notes.md” ends its lines with LF, and 2 with CR LF, as Windows does. Saving writes LF there: the first "
           "save after you edit changes those 2 line ends."
        << QByteArray("one\ntwo\nthree\nfour\nfive\nTyped.\nMore");
}

// A file's line ends are kept as it has them. Its lines ending in a
// carriage return alone show as lines, and typing and saving writes CR at
// each line end, the new one included; carriage returns alone among LF line
// ends stay in the text, each a box, and are written back as they were;
// CR LF line ends are kept as CR LF. Only line ends other than those of
// most lines become theirs, which the window says before anything is
// written, as it says how the file was read. The recovery copy and the
// versions hold the same bytes as the file.
void AppShellTest::lineEndsAreKeptAsTheFileHasThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, title);
    QFETCH(QString, told);
    QFETCH(QByteArray, saved);
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), bytes));
    TextView *textView = app.editor()->textView();
    QTRY_COMPARE(textView->text(), shown);
    QCOMPARE(textView->document()->blockCount(), int(shown.count(QLatin1Char('\n'))) + 1);
    if (title.isEmpty()) {
        QVERIFY(!shownBar(app.root(), QStringLiteral("encodingBar"), 0));
    } else {
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("encodingBar"));
        QVERIFY(bar);
        QCOMPARE(bar->title(), title);
        QVERIFY2(bar->message().endsWith(told), qPrintable(bar->message()));
        const QByteArrayView tag(QTest::currentDataTag());
        if (tag == QByteArrayView("windows line ends"))
            takeScreenshot(QStringLiteral("windows-line-ends-notice"));
        else if (tag == QByteArrayView("utf-8 with a stray byte and carriage returns alone"))
            takeScreenshot(QStringLiteral("carriage-returns-notice"));
    }
    QCOMPARE(fileContents(path), bytes);

    QVERIFY(typeAtTheEnd(textView, QStringLiteral("Typed.")));
    QTest::keyClick(textView, Qt::Key_Return);
    QTest::keyClicks(textView, QStringLiteral("More"));
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), saved));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), saved);
    // The file as it was opened, among the versions, with its bytes.
    QVERIFY(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(path))).contains(bytes));
    app.quit();
}

void AppShellTest::typingIntoAFileHoldingBytesKeepsEveryOtherByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told"); // in the encoding bar's message
    QTest::newRow("utf-8 and latin-1, as two editors wrote")
        << QByteArray("# Notes\n\nEdit line here.\n\nAn em dash \xE2\x80\x94 here, and caf\xE9 and \xE8 there.\n\n"
                      "last line\n")
        << "“Notes.md” is UTF-8 but for 2 bytes that are not";
    // A save keeps a UTF-8 file's mark, as it does in a file that holds no
    // bytes.
    QTest::newRow("utf-8 with a mark and a stray byte")
        << QByteArray("\xEF\xBB\xBF# Notes\n\nEdit line here.\n\nA stray \xFF byte, caf\xC3\xA9.\n")
        << "“Notes.md” is UTF-8 but for one byte that is not, shown as a box. Saving writes UTF-8 and puts that byte "
           "back as it was: what you do not change keeps its bytes. It begins with a byte-order mark, which saving "
           "keeps.";
    // Characters of its own like those that stand for bytes.
    QTest::newRow("a stray byte and a private-use character")
        << QByteArray("# Icons\n\nEdit line \xEE\xBE\x80 here.\n\nA stray \xFF byte, \xEE\xBF\xBF.\n")
        << "It holds 2 characters of the private use area";
    // The noncharacters the text document takes for line breaks, a
    // paragraph separator after one of them.
    QTest::newRow("the text document's frame marks")
        << QByteArray("# Notes\n\nEdit line here.\n\nWord\xEF\xB7\x90joined and\xEF\xB7\x91there\xE2\x80\xA9"
                      "after.\n")
        << "“Notes.md” holds 2 of the noncharacters U+FDD0 and U+FDD1, which the editor cannot show as characters, "
           "each shown as the boxes of its three bytes. Saving puts them back as they were.";
    QTest::newRow("a carriage return alone and the character for one")
        << QByteArray("# Icons\n\nEdit line \xEE\xBD\xBF here.\n\nA lone\rcarriage return.\n")
        << "holds one character of the private use area";
    // Units that are not text: unpaired surrogates, and the last byte of a
    // file cut off in the middle of its last unit.
    QTest::newRow("utf-16 with lone surrogates, cut off")
        << utf16File(QStringConverter::Utf16LE,
                     u"# Notes\n\nEdit line here.\n\nA broken \xD83D emoji, and half \xDE00 of another.\n")
               .chopped(1)
        << "“Notes.md” is UTF-16 (little-endian) but for 2 units that are halves of characters without their other "
           "halves (unpaired surrogates) and one byte at its end that makes no whole unit, each shown as three boxes. "
           "Saving writes UTF-16 (little-endian) again, not UTF-8";
    // Several units of one kind alone.
    QTest::newRow("utf-16 with two lone surrogates")
        << utf16File(QStringConverter::Utf16LE, u"# Notes\n\nEdit line here.\n\nHalves \xD83D and \xDE00 apart.\n")
        << "“Notes.md” is UTF-16 (little-endian) but for 2 units that are halves of characters without their other "
           "halves (unpaired surrogates), each shown as three boxes. Saving writes UTF-16 (little-endian) again, not "
           "UTF-8, and puts them back as they were: what you do not change keeps its bytes.";
    QTest::newRow("utf-16 big-endian, a lone surrogate and a private-use character")
        << utf16File(QStringConverter::Utf16BE, u"# Icons\n\nEdit line \xEF80 here.\n\nHalf \xDC00.\n")
        << "It holds one character of the private use area, shown as three boxes.";
    QTest::newRow("utf-32, a surrogate, a unit above U+10FFFF, cut off")
        << utf32File(QStringConverter::Utf32LE, U"# Notes\n\nEdit line here.\n\nHalf \xD800 and \xFFFFFFFF.\n") + "\x01"
        << "“Notes.md” is UTF-32 (little-endian) but for one unit that is a surrogate (half of a UTF-16 character, "
           "none in UTF-32), one unit above U+10FFFF (beyond the last character) and one byte at its end that makes "
           "no whole unit, each shown as three or seven boxes. Saving writes UTF-32 (little-endian) again, not UTF-8";
}

// A file whose text holds bytes (stray ones, carriage returns alone) keeps
// every byte outside what the writer typed, its UTF-8 letters and the
// characters of its own that look like the app's byte marks included;
// undone, the typing leaves the file as it was.
void AppShellTest::typingIntoAFileHoldingBytesKeepsEveryOtherByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), bytes));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("encodingBar"));
    QVERIFY(bar);
    QVERIFY2(bar->message().contains(told), qPrintable(bar->message()));
    TextView *textView = app.editor()->textView();
    QVERIFY(QTest::qWaitFor([textView] { return textView->hasFocus(); }, slowWorkTimeout));
    QTextCursor endOfLine3(textView->document()->findBlockByNumber(2));
    endOfLine3.movePosition(QTextCursor::EndOfBlock);
    textView->setTextCursor(endOfLine3);
    QTest::keyClicks(textView, QStringLiteral(" word"));
    if (QTest::currentDataTag() == QByteArrayView("utf-16 with lone surrogates, cut off"))
        takeScreenshot(QStringLiteral("utf16-bad-units-notice"));
    if (QTest::currentDataTag() == QByteArrayView("the text document's frame marks"))
        takeScreenshot(QStringLiteral("noncharacters-notice"));
    if (QTest::currentDataTag() == QByteArrayView("utf-16 with two lone surrogates"))
        takeScreenshot(QStringLiteral("utf16-bad-units-of-one-kind-notice"));

    // The typing in the file's own encoding.
    const QStringConverter::Encoding encoding = bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4))
        ? QStringConverter::Utf32LE
        : bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
        : bytes.startsWith("\xFE\xFF") ? QStringConverter::Utf16BE
                                       : QStringConverter::Utf8;
    const auto inFile = [encoding](const QString &text) { return QByteArray(QStringEncoder(encoding).encode(text)); };
    QByteArray typed = bytes;
    typed.insert(typed.indexOf(inFile(QStringLiteral("here."))) + inFile(QStringLiteral("here.")).size(),
                 inFile(QStringLiteral(" word")));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), typed);

    for (int undone = 0; undone < 20 && textView->document()->isUndoAvailable(); ++undone)
        QTest::keyClick(textView, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!textView->document()->isUndoAvailable());
    autosave.advance();
    QTRY_COMPARE(fileContents(path), bytes);
    app.quit();
}

// A UTF-16 file without a byte-order mark is read as UTF-16, and says so;
// a save writes UTF-16 without a mark again, never UTF-8 typing among its
// UTF-16 units.
void AppShellTest::fileInUTF16WithoutAMarkIsSavedInUTF16()
{
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"),
                              QStringEncoder(QStringConverter::Utf16LE).encode(u"Plain ascii text, café.\n")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("encodingBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Read as UTF-16 (little-endian)!"));
    QVERIFY2(bar->message().contains(QStringLiteral("It begins with no byte-order mark")), qPrintable(bar->message()));
    takeScreenshot(QStringLiteral("utf16-without-mark-notice"));
    TextView *textView = app.editor()->textView();
    QCOMPARE(textView->text(), QStringLiteral("Plain ascii text, café.\n"));
    QVERIFY(typeAtTheEnd(textView, QStringLiteral("Typed.")));
    autosave.advance();
    QTRY_COMPARE(fileContents(path),
                 QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(u"Plain ascii text, café.\nTyped.")));
    app.quit();
}

// A Windows Latin-1 file keeps its encoding while its text fits: once the
// writer types a character that Windows Latin-1 has not, the bar says that
// saving writes UTF-8 before any byte of the file changes; taken out again
// before the save, the file stays Windows Latin-1. Never a "?" for the
// character.
void AppShellTest::characterWindowsLatin1HasNotIsToldBeforeASaveWritesUTF8()
{
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    const QByteArray bytes("Caf\xE9 cr\xE8me\r\n");
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), bytes));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("encodingBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Read as Windows Latin-1!"));
    TextView *textView = app.editor()->textView();

    QVERIFY(typeAtTheEnd(textView, QString()));
    commitText(textView, QStringLiteral("中"));
    QTRY_COMPARE(bar->title(), QStringLiteral("Saving writes UTF-8!"));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->message(),
             QStringLiteral("“Notes.md” was read as Windows Latin-1, which has no “中” (U+4E2D) that the text now "
                            "holds. Saving writes the whole file in UTF-8 from now on, which programs that expect "
                            "Windows Latin-1 may not read."));
    takeScreenshot(QStringLiteral("latin1-lacks-a-character-notice"));
    QCOMPARE(fileContents(path), bytes);
    QTest::keyClick(textView, Qt::Key_Backspace);
    QTRY_COMPARE(bar->title(), QStringLiteral("Read as Windows Latin-1!"));
    commitText(textView, QStringLiteral("ü"));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), QByteArray("Caf\xE9 cr\xE8me\r\n\xFC"));

    commitText(textView, QStringLiteral("中"));
    QTRY_COMPARE(bar->title(), QStringLiteral("Saving writes UTF-8!"));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), QStringLiteral("Café crème\r\nü中").toUtf8());
    // The file is UTF-8 from then on, the character taken out again too.
    QTest::keyClick(textView, Qt::Key_Backspace);
    autosave.advance();
    QTRY_COMPARE(fileContents(path), QStringLiteral("Café crème\r\nü").toUtf8());
    app.quit();
}

void AppShellTest::fileSharedWithAProgramWritingUTF16TakesTurns_data()
{
    QTest::addColumn<bool>("mark");
    QTest::newRow("with a byte-order mark") << true;
    QTest::newRow("without a mark") << false;
}

// A program that writes UTF-16 (a Windows editor) and the writer take
// turns at one file: the app's save keeps UTF-16, its mark and its CR LF
// line ends, so the other program's next write is read as it was, and the
// window shows it; the next save keeps them again.
void AppShellTest::fileSharedWithAProgramWritingUTF16TakesTurns()
{
    QFETCH(bool, mark);
    const auto utf16 = [mark](const QString &text) {
        return QByteArray(QStringEncoder(QStringConverter::Utf16LE,
                                         mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default)
                              .encode(text));
    };
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), utf16(QStringLiteral("Привет, мир!\r\nВторая строка\r\n"))));
    TextView *textView = app.editor()->textView();
    QCOMPARE(textView->text(), QStringLiteral("Привет, мир!\nВторая строка\n"));
    QVERIFY(typeAtTheEnd(textView, QString()));
    commitText(textView, QStringLiteral("Я"));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), utf16(QStringLiteral("Привет, мир!\r\nВторая строка\r\nЯ")));

    // The other program's turn.
    writeFileContents(path, utf16(QStringLiteral("Привет, мир!\r\nВторая строка\r\nЯ и ты\r\n")));
    QTRY_COMPARE(textView->text(), QStringLiteral("Привет, мир!\nВторая строка\nЯ и ты\n"));
    QVERIFY(!visibleAlert(app.root()));
    QVERIFY(!app.editor()->document()->hasUnsavedChanges());

    QVERIFY(typeAtTheEnd(textView, QString()));
    commitText(textView, QStringLiteral("Ок"));
    autosave.advance();
    QTRY_COMPARE(fileContents(path), utf16(QStringLiteral("Привет, мир!\r\nВторая строка\r\nЯ и ты\r\nОк")));
    QVERIFY(!visibleAlert(app.root()));
    app.quit();
}

void AppShellTest::copiedBytesOfTheFileLeaveAsWhatTheySpell_data()
{
    QTest::addColumn<bool>("shared"); // copied with the share menu's Copy, else with Ctrl+C
    QTest::newRow("ctrl+c") << false;
    QTest::newRow("share menu") << true;
}

// A paragraph holding a lone carriage return and a stray byte, copied:
// other programs get a carriage return and U+FFFD; pasted back into its
// own document, the bytes are the file's bytes again.
void AppShellTest::copiedBytesOfTheFileLeaveAsWhatTheySpell()
{
    QFETCH(bool, shared);
    ManualAutosave autosave;
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    const QByteArray bytes("One\rtwo caf\xE9 and \xE2\x80\x94.\n");
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), bytes));
    TextView *textView = app.editor()->textView();
    QVERIFY(typeAtTheEnd(textView, QString()));
    QApplication::clipboard()->clear();
    if (shared) {
        app.editor()->copyText();
    } else {
        QTest::keyClick(textView, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(textView, Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("One\rtwo caf\uFFFD and \u2014.\n"));

    textView->moveCursor(QTextCursor::End);
    QTest::keyClick(textView, Qt::Key_V, Qt::ControlModifier);
    autosave.advance();
    QTRY_COMPARE(fileContents(path), bytes + bytes);
    app.quit();
}

void AppShellTest::copiedCharactersKeepInANewDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("shared");   // copied with the share menu's Copy, else with Ctrl+C
    QTest::addColumn<QString>("given"); // to other programs
    const QString characters = QStringLiteral("Frame\uFDD0marks\uFDD1and a\u2029separator, a lone\rreturn.\n");
    QTest::newRow("utf-8, ctrl+c") << characters.toUtf8() << false << characters;
    QTest::newRow("utf-8, share menu") << characters.toUtf8() << true << characters;
    // A unit that is no text is one U+FFFD, whatever its bytes.
    QTest::newRow("utf-16, a lone surrogate")
        << utf16File(QStringConverter::Utf16LE,
                     u"Frame\xFDD0marks\xFDD1"
                     u"and a\x2029separator, a lone\rreturn \xD800.\n")
        << true << QStringLiteral("Frame\uFDD0marks\uFDD1and a\u2029separator, a lone\rreturn \uFFFD.\n");
    QTest::newRow("utf-32, a unit above U+10FFFF")
        << utf32File(QStringConverter::Utf32LE,
                     U"Frame\xFDD0marks\xFDD1"
                     U"and a\x2029separator, a lone\rreturn \x110000.\n")
        << false << QStringLiteral("Frame\uFDD0marks\uFDD1and a\u2029separator, a lone\rreturn \uFFFD.\n");
}

// Characters that only their bytes keep in the editor (frame marks, a
// paragraph separator, a carriage return alone), copied and pasted into a
// new document, are the same characters there, and its save writes them.
void AppShellTest::copiedCharactersKeepInANewDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, shared);
    QFETCH(QString, given);
    ManualAutosave autosave;
    App app;
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), bytes));
    QVERIFY(typeAtTheEnd(app.editor()->textView(), QString()));
    QApplication::clipboard()->clear();
    if (shared) {
        app.editor()->copyText();
    } else {
        QTest::keyClick(app.editor()->textView(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(app.editor()->textView(), Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(QApplication::clipboard()->text(), given);

    QTest::keyClick(app.scene()->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(app.waitForEditor(QStringLiteral("Document.md")));
    TextView *textView = app.editor()->textView();
    QVERIFY(typeAtTheEnd(textView, QString()));
    // Editable once the new file is made.
    QVERIFY(QTest::qWaitFor([textView] { return !textView->isReadOnly(); }, slowWorkTimeout));
    QTest::keyClick(textView, Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    QTest::keyClick(textView, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(textView, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), given);
    autosave.advance();
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(app.documentPath(QStringLiteral("Document.md"))), given.toUtf8(),
                              slowWorkTimeout);
    app.quit();
}

// A file that can be read but not written says so when it opens, not at
// the first save after typing; its text can be saved elsewhere from there.
void AppShellTest::readOnlyFileIsToldWhenItOpens()
{
    // No autosave fails meanwhile.
    ManualAutosave autosave;
    App app;
    QTemporaryDir elsewhere;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    UnwritableFolder unwritable(app.documentsPath(), {path});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("readOnlyBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Document read-only!"));
    QVERIFY2(bar->message().startsWith(QStringLiteral("“Notes.md” can be read but not written")),
             qPrintable(bar->message()));
    takeScreenshot(QStringLiteral("read-only-notice"));
    QVERIFY(!shownBar(app.root(), QStringLiteral("encodingBar"), 0));

    // The keys go on into the text; saved elsewhere from the bar, the text
    // belongs to a file that takes saves, and the bar goes.
    TextView *textView = app.editor()->textView();
    QVERIFY(typeAtTheEnd(textView, QStringLiteral("Typed.")));
    QCOMPARE(textView->text(), QStringLiteral("notes\nTyped."));
    barButton(bar, QStringLiteral("Save Elsewhere…"))->click();
    const QString kept = elsewhere.filePath(QStringLiteral("Notes.md"));
    QVERIFY(saveElsewhereTo(app.root(), kept));
    QTRY_COMPARE(fileContents(kept), QByteArray("notes\nTyped."));
    QTRY_COMPARE(app.editor()->document()->fileURL(), QUrl::fromLocalFile(kept));
    QVERIFY(!bar->isVisible());
    QCOMPARE(fileContents(path), QByteArray("notes\n"));
    unwritable.release();
    app.quit();
}

// The disk that holds the open document is unmounted lazily (the file
// still there, its name leading nowhere): the window says the file can no
// longer be reached, not that another program deleted it, and so does the
// question at Quit.
void AppShellTest::unmountedDiskIsToldOutOfReach()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no file system to unmount: ") + disk.refusal()));
    App app;
    QVERIFY(app.launchEditingAt(QDir(disk.path()).filePath(QStringLiteral("Notes.md")), "notes\n"));
    TextView *textView = app.editor()->textView();
    QVERIFY(typeAtTheEnd(textView, QStringLiteral("Typed.")));
    QVERIFY(::umount2(QFile::encodeName(disk.path()).constData(), MNT_DETACH) == 0);
    QVERIFY(trySaving(app.editor()));

    NoticeBar *bar = shownBar(app.root(), QStringLiteral("fileDeletedBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Document out of reach!"));
    QVERIFY2(bar->message().startsWith(QStringLiteral("“Notes.md” can no longer be reached")),
             qPrintable(bar->message()));
    QTRY_VERIFY(bar->message().endsWith(QStringLiteral("Until then it is kept in a recovery copy.")));
    takeScreenshot(QStringLiteral("file-out-of-reach"));
    QCOMPARE(textView->text(), QStringLiteral("notes\nTyped."));
    QVERIFY(!textView->isReadOnly());

    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    pressQuit(app.scene());
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    QCOMPARE(alert->text(), QStringLiteral("“Notes.md” can no longer be reached."));
    QVERIFY2(!alert->informativeText().contains(QStringLiteral("deleted")), qPrintable(alert->informativeText()));
    buttonNamed(alert, QStringLiteral("Close, Keep a Recovery Copy"))->click();
    QTRY_COMPARE(finished.count(), 1);
    app.end();
    QCOMPARE(RecoveryStore::list().size(), 1);
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), QByteArray("notes\nTyped."));
}

// The conflict screen in front, waiting for the writer's choice: Ctrl+Q
// still quits, once the writer heard where their text waits (with the
// document's versions, or, where none can be kept, in a recovery copy
// offered at the next launch) and said to close; the file keeps the other
// program's text.
void AppShellTest::ctrlQWorksWhileTheConflictScreenShows_data()
{
    QTest::addColumn<bool>("versionsKept");
    QTest::newRow("versions kept") << true;
    QTest::newRow("no version can be kept") << false;
}

void AppShellTest::ctrlQWorksWhileTheConflictScreenShows()
{
    QFETCH(bool, versionsKept);
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    // A plain file where the versions' folder should be.
    if (!versionsKept)
        writeFileContents(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), "not a folder\n");
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "base\n"));
    // Ctrl+Q, as desktops bind Quit, also where this platform binds none.
    QAction *quit = quitAction(app.scene());
    QVERIFY(quit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    app.editor()->textView()->setText(QStringLiteral("mine\n"));
    writeFileContents(path, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    // Where the window system sends it: the screen, or the window below,
    // whichever has the keyboard.
    QWindow *keyboard = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : app.scene()->windowHandle();
    QTest::keyClick(keyboard, Qt::Key_Q, Qt::ControlModifier);
    QMessageBox *asked = shownAlert(app.root(), QStringLiteral("conflictCloseAlert"));
    QVERIFY(asked);
    QCOMPARE(asked->text(), QStringLiteral("The conflict over “Notes.md” is not resolved."));
    const QString where = versionsKept
        ? QStringLiteral("Your text is kept with the document’s versions, and the choice between the two comes back "
                         "when “Notes.md” is opened again.")
        : QStringLiteral("Your text is kept in a recovery copy, offered again at the next launch.");
    QVERIFY2(
        asked->informativeText().startsWith(QStringLiteral("The file keeps the text another program wrote. ") + where),
        qPrintable(asked->informativeText()));
    QCOMPARE(buttonTexts(asked), (QStringList{QStringLiteral("Close, Keep Both Texts"), QStringLiteral("Keep Open")}));
    QCOMPARE(finished.count(), 0);
    buttonNamed(asked, QStringLiteral("Close, Keep Both Texts"))->click();
    QTRY_COMPARE(finished.count(), 1);
    app.end();
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));
    if (versionsKept) {
        QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(QUrl::fromLocalFile(path))),
                 QList<QByteArray>{"mine\n"});
        return;
    }
    // Offered at the next launch.
    launchWithSettings(app, settings);
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    QVERIFY(recoveryCopyHolds(app.dataPath(), "mine\n"));
    buttonNamed(offer, QStringLiteral("Later"))->click();
    app.quit();
}

// The app's data folder cannot keep versions (a plain file where their
// folder should be, the folder refusing writes, its disk full) when another
// program writes the open document under the writer's typing, in place or
// by a file renamed over it: the conflict screen comes all the same and says
// that no version could be kept, nothing is written over the other
// program's text until the writer chooses, and the text not chosen is kept
// beside the document, which the writer is told.
void AppShellTest::outsideWriteWhileNoVersionCanBeKeptIsAConflict_data()
{
    QTest::addColumn<QString>("store");    // how the data folder fails
    QTest::addColumn<bool>("renamedOver"); // the other program renames a file of its own over the document
    QTest::addColumn<bool>("keepMine");    // the writer keeps their text, else the other program's
    QTest::newRow("no Versions folder, written in place, mine kept") << "file" << false << true;
    QTest::newRow("no Versions folder, renamed over, theirs kept") << "file" << true << false;
    QTest::newRow("data folder refuses writes, in place, mine kept") << "read-only" << false << true;
    QTest::newRow("data folder's disk full, renamed over, mine kept") << "full" << true << true;
}

void AppShellTest::outsideWriteWhileNoVersionCanBeKeptIsAConflict()
{
    QFETCH(QString, store);
    QFETCH(bool, renamedOver);
    QFETCH(bool, keepMine);
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    QVERIFY(QDir().mkpath(app.dataPath()));
    std::unique_ptr<UnwritableFolder> unwritable;
    std::unique_ptr<SmallFileSystem> disk;
    std::unique_ptr<DataFolderAt> dataOnDisk;
    if (store == QLatin1String("file")) {
        writeFileContents(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), "not a folder\n");
    } else if (store == QLatin1String("read-only")) {
        unwritable = std::make_unique<UnwritableFolder>(app.dataPath());
        if (!unwritable->isActive())
            QSKIP("this file system cannot refuse writes to the tests");
    } else {
        disk = std::make_unique<SmallFileSystem>();
        if (!disk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk->refusal()));
        dataOnDisk = std::make_unique<DataFolderAt>(QDir(disk->path()).filePath(QStringLiteral("data")));
    }
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    if (disk) {
        QVERIFY(settle());
        disk->fill();
    }
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("mine"));
    const QByteArray mine = "base\nmine";
    if (renamedOver) {
        const QString written = app.documentPath(QStringLiteral(".Notes.md.other"));
        writeFileContents(written, "OTHER\n");
        QVERIFY(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0);
    } else {
        writeFileContents(path, "OTHER\n");
    }

    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QCOMPARE(resolver->cellForRow(0).excerpt, QStringLiteral("OTHER"));
    QCOMPARE(resolver->cellForRow(1).excerpt, QStringLiteral("base mine"));
    auto *note = resolver->findChild<QLabel *>(QStringLiteral("conflictNote"));
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().startsWith(QStringLiteral("No version of either text could be kept: "))
                 && note->text().endsWith(QStringLiteral("The one you do not keep is saved in a file beside the "
                                                         "document.")),
             qPrintable(note->text()));
    // Why, in the writer's words, not the store's.
    if (store != QLatin1String("file"))
        QVERIFY2(note->text().contains(store == QLatin1String("read-only")
                                           ? QStringLiteral("the app’s data folder refuses writes.")
                                           : QStringLiteral("the disk that holds the app’s data is full.")),
                 qPrintable(note->text()));
    takeScreenshot(QStringLiteral("conflict-without-versions"));
    // Nothing goes over the other program's text meanwhile.
    bool saveAnswered = false;
    editor->saveDocument([&saveAnswered](bool) { saveAnswered = true; });
    QTRY_VERIFY(saveAnswered);
    QVERIFY(settle());
    QCOMPARE(fileContents(path), QByteArray("OTHER\n"));

    resolver->selectRow(keepMine ? 1 : 0);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("keptBesideAlert"));
    QVERIFY(told);
    const QString beside =
        keepMine ? QStringLiteral("Notes (Changed Outside).md") : QStringLiteral("Notes (Unsaved Changes).md");
    QCOMPARE(told->informativeText(),
             QStringLiteral("The text you did not keep is in “%1”, beside “Notes.md”.").arg(beside));
    QTRY_COMPARE(fileContents(path), keepMine ? mine : QByteArray("OTHER\n"));
    QCOMPARE(fileContents(app.documentPath(beside)), keepMine ? QByteArray("OTHER\n") : mine);
    QTRY_COMPARE(textView->text(), QString::fromUtf8(keepMine ? mine : QByteArray("OTHER\n")));
    QVERIFY(!(editor->document()->documentState() & Document::inConflict));
    told->buttons().first()->click();
    if (disk)
        disk->free();
    app.quit();
}

// The disk of the app's data folder fills up while the writer types, and
// no place outside it takes recovery copies either, when another program
// writes the document: the conflict screen says that no version could be
// kept, as that disk is full. Once the disk has room again, with nothing
// typed or chosen meanwhile, both sides are kept among the versions, the
// screen's note and the bar about the app's files go, and the text in the
// window is in its recovery copy (what a kill would leave to the next
// launch).
void AppShellTest::conflictOnAFullDiskIsKeptOnceItHasRoom()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    const QString data = QDir(disk.path()).filePath(QStringLiteral("data"));
    DataFolderAt dataOnDisk(data);
    const RecoveryFallbacks nowhere({});
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(settle());
    disk.fill();
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("mine"));
    QTRY_COMPARE(editor->document()->recoveryCopy(), Document::RecoveryCopy::failed);
    writeFileContents(path, "OTHER\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    auto *note = resolver->findChild<QLabel *>(QStringLiteral("conflictNote"));
    QVERIFY(note && note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("the disk that holds the app’s data is full.")),
             qPrintable(note->text()));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(bar);

    QVERIFY(settle());
    disk.free();
    QTRY_VERIFY_WITH_TIMEOUT(!note->isVisible(), AppDataProblems::writeAgainMilliseconds + slowWorkTimeout);
    QTRY_VERIFY(recoveryCopyHolds(data, "base\nmine"));
    QTRY_VERIFY2(!bar->isVisible(), qPrintable(bar->message()));
    takeScreenshot(QStringLiteral("conflict-kept-once-the-disk-has-room"));
    QCOMPARE(editor->document()->recoveryCopy(), Document::RecoveryCopy::kept);
    QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(QUrl::fromLocalFile(path))),
             QList<QByteArray>{"base\nmine"});
    QCOMPARE(fileContents(path), QByteArray("OTHER\n"));
    QVERIFY(resolver->isVisible());
    resolver->selectRow(1);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QTRY_COMPARE(fileContents(path), QByteArray("base\nmine"));
    app.quit();
}

// No version and no recovery copy of either text can be kept (the stores'
// writes fail) when another program writes the open document under the
// writer's typing, twice. The conflict screen shows what the file holds
// now, and says where a text not kept goes: beside the document, or, when
// its folder takes no new files (which its window said when it opened, and
// a failed save names), into the documents folder. Cancel writes the
// writer's text there once, and says so.
void AppShellTest::conflictTextThatNoStoreKeepsIsWrittenOnceWhereTold_data()
{
    QTest::addColumn<bool>("folderRefuses"); // the document's folder takes no new files
    QTest::addColumn<bool>("fillsUp");       // its disk fills up once the document is open
    QTest::newRow("beside the document") << false << false;
    QTest::newRow("the document's folder takes no new files") << true << false;
    QTest::newRow("the document's disk fills up after it opened") << false << true;
}

void AppShellTest::conflictTextThatNoStoreKeepsIsWrittenOnceWhereTold()
{
    QFETCH(bool, folderRefuses);
    QFETCH(bool, fillsUp);
    App app;
    std::optional<SmallFileSystem> disk;
    if (fillsUp) {
        disk.emplace(app.documentPath(QStringLiteral("Disk")));
        if (!disk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk->refusal()));
    }
    const QString folder =
        fillsUp ? QDir(disk->path()).filePath(QStringLiteral("Shared")) : app.documentPath(QStringLiteral("Shared"));
    const QString path = QDir(folder).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    app.launch();
    std::unique_ptr<UnwritableFolder> unwritable;
    if (folderRefuses) {
        unwritable = std::make_unique<UnwritableFolder>(folder);
        if (!unwritable->isActive())
            QSKIP("this file system cannot refuse writes to the tests");
    }
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    if (fillsUp)
        disk->fill();
    const QString keptIn = folderRefuses || fillsUp ? app.documentsPath() : folder;
    if (folderRefuses) {
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("readOnlyBar"));
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("Folder takes no new files!"));
        // While versions are kept, as they are when it opens.
        QVERIFY2(bar->message().startsWith(
                     QStringLiteral("“Notes.md” can be written, but its folder “Shared” takes no new files."))
                     && bar->message().endsWith(QStringLiteral("is kept with its versions.")),
                 qPrintable(bar->message()));
        takeScreenshot(QStringLiteral("folder-takes-no-new-files"));
    }
    // The stores keep nothing from now on.
    const auto keepNothing = [](bool nothing) {
        FileVersions::setKeepsVersions(!nothing);
        RecoveryStore::setKeepsCopies(!nothing);
    };
    keepNothing(true);
    auto storesBack = qScopeGuard([&] { keepNothing(false); });
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QVERIFY(typeAtTheEnd(textView, QStringLiteral("mine")));
    if (folderRefuses) {
        // Written in place only once a version holds the file: the save
        // fails, and says which folder refuses.
        QVERIFY(trySaving(editor));
        NoticeBar *failed = shownBar(app.root(), QStringLiteral("savingErrorBar"));
        QVERIFY(failed);
        QVERIFY2(failed->message().contains(QStringLiteral(
                     "The folder “Shared” takes no new files, and a save of “Notes.md” makes one to take its place.")),
                 qPrintable(failed->message()));
    }
    writeFileContents(path, "OTHER 1\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QCOMPARE(resolver->cellForRow(0).excerpt, QStringLiteral("OTHER 1"));
    auto *note = resolver->findChild<QLabel *>(QStringLiteral("conflictNote"));
    QVERIFY(note && note->isVisible());
    const QString where = fillsUp
        ? QStringLiteral("in a file in “%1”, as the disk that holds the document is full").arg(keptIn)
        : folderRefuses ? QStringLiteral("in a file in “%1”, as the document’s folder takes no new files").arg(keptIn)
                        : QStringLiteral("in a file beside the document");
    QVERIFY2(note->text().endsWith(QStringLiteral("The one you do not keep is saved %1.").arg(where)),
             qPrintable(note->text()));
    // Written again: the file's row shows what the file holds now.
    writeFileContents(path, "OTHER 2\n");
    QTRY_COMPARE(resolver->cellForRow(0).excerpt, QStringLiteral("OTHER 2"));
    if (folderRefuses)
        takeScreenshot(QStringLiteral("conflict-folder-takes-no-new-files"));

    QTest::mouseClick(resolver->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("documentClosedAlert"));
    QVERIFY(told);
    const QString kept = folderRefuses || fillsUp
        ? QStringLiteral("Your text is kept in “Notes (Unsaved Changes).md”, in “%1”, as %2.")
              .arg(keptIn,
                   fillsUp ? QStringLiteral("the file’s disk is full")
                           : QStringLiteral("the file’s folder takes no new files"))
        : QStringLiteral("Your text is kept beside it, in “Notes (Unsaved Changes).md”.");
    QCOMPARE(told->informativeText(),
             QStringLiteral("“Notes.md” was closed. The file keeps the text another program wrote. ") + kept);
    QVERIFY(!app.editor());
    // Once: the close that followed wrote it nowhere else.
    QVERIFY(settle());
    QCOMPARE(QDir(keptIn).entryList({QStringLiteral("Notes (*")}, QDir::Files),
             QStringList{QStringLiteral("Notes (Unsaved Changes).md")});
    QCOMPARE(fileContents(QDir(keptIn).filePath(QStringLiteral("Notes (Unsaved Changes).md"))),
             QByteArray("base\nmine"));
    QCOMPARE(fileContents(path), QByteArray("OTHER 2\n"));
    told->buttons().first()->click();
    storesBack.dismiss();
    keepNothing(false);
    unwritable.reset();
    app.quit();
}

void AppShellTest::chosenTextThatCannotBeSavedIsToldWhereItIs_data()
{
    QTest::addColumn<bool>("diskFull"); // the disk of the document and of the app's data is full, else the
                                        // document's folder and file refuse writes
    QTest::newRow("the document's folder takes no file") << false;
    QTest::newRow("the disk is full") << true;
}

// Another program writes the document under the writer's typing, and the
// writer keeps their text; the document cannot be written (its folder and
// file refuse writes, or its disk is full, the app's data with it). The
// writer is told where each text is, and why: the other program's in the
// file until the writer's is saved and, where no version can hold it, in a
// file in the documents folder, as the document's disk is full; the
// writer's in the window and a recovery copy (outside the data folder,
// where that refuses it), not saved. Each is where it is said to be.
void AppShellTest::chosenTextThatCannotBeSavedIsToldWhereItIs()
{
    QFETCH(bool, diskFull);
    QTemporaryDir home;
    App app;
    std::optional<SmallFileSystem> disk;
    std::optional<DataFolderAt> data;
    const QString fallback = home.filePath(QStringLiteral("state/Recovery"));
    const RecoveryFallbacks fallbacks({fallback});
    if (diskFull) {
        disk.emplace();
        if (!disk->isMounted())
            QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk->refusal()));
        data.emplace(QDir(disk->path()).filePath(QStringLiteral("data")));
    }
    const QString folder = diskFull ? QDir(disk->path()).filePath(QStringLiteral("Documents")) : app.documentsPath();
    const QString path = QDir(folder).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextEditorViewController *editor = app.editor();
    QVERIFY(textSettled(editor->textView()));
    if (diskFull) {
        QVERIFY(settle());
        disk->fill();
    }
    QVERIFY(typeAtTheEnd(editor->textView(), QStringLiteral("mine")));
    writeFileContents(path, "OTHER\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    if (diskFull) {
        auto *note = resolver->findChild<QLabel *>(QStringLiteral("conflictNote"));
        QTRY_VERIFY(note && note->isVisible());
        QVERIFY2(note->text().endsWith(QStringLiteral("in a file in “%1”, as the disk that holds the document is full.")
                                           .arg(app.documentsPath())),
                 qPrintable(note->text()));
        takeScreenshot(QStringLiteral("conflict-on-a-full-disk"));
    }
    std::optional<UnwritableFolder> unwritable;
    if (!diskFull) {
        unwritable.emplace(folder, QStringList{path});
        if (!unwritable->isActive())
            QSKIP("this file system cannot refuse writes to the tests");
    }
    const int mine = resolver->numberOfRows() - 1;
    QCOMPARE(resolver->cellForRow(mine).excerpt, QStringLiteral("base mine"));
    resolver->selectRow(mine);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("keptBesideAlert"));
    QVERIFY(told);
    QCOMPARE(told->text(), QStringLiteral("Your Text Is Not Saved Yet"));
    const QString message = told->informativeText();
    QVERIFY2(message.contains(QStringLiteral("Your text could not be saved in “Notes.md”: "))
                 && message.contains(QStringLiteral("Until it is, “Notes.md” holds the other program’s text.")),
             qPrintable(message));
    QCOMPARE(fileContents(path), QByteArray("OTHER\n"));
    QCOMPARE(editor->textView()->text(), QStringLiteral("base\nmine"));
    if (diskFull) {
        const QString other = QDir(app.documentsPath()).filePath(QStringLiteral("Notes (Changed Outside).md"));
        QVERIFY2(message.startsWith(QStringLiteral("The text you did not keep is in “Notes (Changed Outside).md”, in "
                                                   "“%1”: the disk that holds “Notes.md” is full.")
                                        .arg(app.documentsPath())),
                 qPrintable(message));
        QCOMPARE(fileContents(other), QByteArray("OTHER\n"));
        // In /tmp, which the system empties at every start.
        QVERIFY2(message.endsWith(QStringLiteral("Your text is still here and kept in a recovery copy in “%1” until it "
                                                 "is saved; the copy lasts until you restart the computer.")
                                      .arg(fallback)),
                 qPrintable(message));
        QVERIFY(anyFileHolds(fallback, "base\nmine"));
    } else {
        QVERIFY2(!message.contains(QStringLiteral("did not keep"))
                     && message.endsWith(
                         QStringLiteral("Your text is still here and kept in a recovery copy until it is saved.")),
                 qPrintable(message));
        QVERIFY(recoveryCopyHolds(app.dataPath(), "base\nmine"));
    }
    takeScreenshot(QStringLiteral("chosen-text-not-saved"));
    told->buttons().first()->click();
    if (disk)
        disk->free();
    unwritable.reset();
    app.quit();
}

// Another program writes the document under the writer's typing on a full
// disk that holds the document and the documents folder, while the app's
// data is on another disk that is full (and stays so): no version can be
// kept, and no file can hold the text not kept either.
// The conflict screen says so, and that choosing fails until there is room;
// it does, changing nothing, and the screen comes back. What it says
// follows the document's disk, as it comes back and while it shows: with
// room, that the text not kept goes beside the document; full again, that
// choosing fails. With room again the same choice keeps both texts, where
// the writer is told.
void AppShellTest::conflictWhereNoFileCanHoldATextSaysSo()
{
    QTemporaryDir home;
    App app;
    SmallFileSystem disk;
    SmallFileSystem dataDisk;
    if (!disk.isMounted() || !dataDisk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    const RecoveryFallbacks fallbacks({home.filePath(QStringLiteral("state/Recovery"))});
    const DataFolderAt data(QDir(dataDisk.path()).filePath(QStringLiteral("data")));
    const QString documents = QDir(disk.path()).filePath(QStringLiteral("Documents/Diduduv"));
    const DocumentsFolderAt documentsOnDisk(documents);
    const QString folder = QDir(disk.path()).filePath(QStringLiteral("Notes"));
    const QString path = QDir(folder).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextEditorViewController *editor = app.editor();
    QVERIFY(textSettled(editor->textView()));
    QVERIFY(settle());
    disk.fill();
    dataDisk.fill();
    QVERIFY(typeAtTheEnd(editor->textView(), QStringLiteral("mine")));
    writeFileContents(path, "OTHER\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    auto *note = resolver->findChild<QLabel *>(QStringLiteral("conflictNote"));
    QTRY_VERIFY(note && note->isVisible());
    QCOMPARE(note->text(),
             QStringLiteral("No version of either text could be kept: the disk that holds the app’s data is full. Nor "
                            "can the one you do not keep be saved in a file, as the disk that holds the document is "
                            "full and “%1” has no room either: choosing a text fails until one of them takes it.")
                 .arg(documents));
    takeScreenshot(QStringLiteral("conflict-where-no-file-can-hold-a-text"));

    // As it says.
    const auto keptFiles = [&] {
        return QDir(folder).entryList({QStringLiteral("Notes (*")}, QDir::Files)
            + QDir(documents).entryList({QStringLiteral("Notes (*")}, QDir::Files);
    };
    const int mine = resolver->numberOfRows() - 1;
    QCOMPARE(resolver->cellForRow(mine).excerpt, QStringLiteral("base mine"));
    resolver->selectRow(mine);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QMessageBox *alert = nullptr;
    QTRY_VERIFY((alert = visibleAlert(app.root())));
    QCOMPARE(alert->text(), QStringLiteral("Unable to Resolve the Conflict!"));
    QVERIFY2(alert->informativeText().contains(QStringLiteral("No space left on device")),
             qPrintable(alert->informativeText()));
    QCOMPARE(fileContents(path), QByteArray("OTHER\n"));
    QCOMPARE(keptFiles(), QStringList());
    QVERIFY(editor->document()->documentState() & Document::inConflict);
    // Room comes back before the screen does.
    disk.free();
    alert->buttons().first()->click();
    QVERIFY((resolver = shownResolver(app.root())));
    note = resolver->findChild<QLabel *>(QStringLiteral("conflictNote"));
    QVERIFY(note);
    const QString withRoom = QStringLiteral("No version of either text could be kept: the disk that holds the app’s "
                                            "data is full. The one you do not keep is saved in a file beside the "
                                            "document.");
    QTRY_COMPARE(note->text(), withRoom);
    takeScreenshot(QStringLiteral("conflict-shown-again-with-room"));
    // Full again while it shows, then with room once more.
    disk.fill();
    QTRY_VERIFY2(note->text().endsWith(QStringLiteral("choosing a text fails until one of them takes it.")),
                 qPrintable(note->text()));
    disk.free();
    QTRY_COMPARE(note->text(), withRoom);

    resolver->selectRow(mine);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("keptBesideAlert"));
    QVERIFY(told);
    QCOMPARE(told->informativeText(),
             QStringLiteral("The text you did not keep is in “Notes (Changed Outside).md”, beside “Notes.md”."));
    QTRY_COMPARE(fileContents(path), QByteArray("base\nmine"));
    QCOMPARE(fileContents(QDir(folder).filePath(QStringLiteral("Notes (Changed Outside).md"))), QByteArray("OTHER\n"));
    told->buttons().first()->click();
    app.quit();
}

void AppShellTest::writersTextSetAsideWithTheVersionsIsTold_data()
{
    QTest::addColumn<bool>("folderRefuses"); // the document's folder takes no new files
    QTest::newRow("a folder that takes new files") << false;
    QTest::newRow("a folder that takes no new files") << true;
}

// Another program writes the document under the writer's typing, and the
// writer keeps the other program's text: theirs leaves the window for the
// versions, and they are told so, in a plain folder as in one that takes no
// new files (whose bar says that a text set aside in a conflict is kept
// with the versions, not in a file elsewhere). It is there, and in no file.
void AppShellTest::writersTextSetAsideWithTheVersionsIsTold()
{
    QFETCH(bool, folderRefuses);
    App app;
    const QString folder = app.documentPath(QStringLiteral("Shared"));
    const QString path = QDir(folder).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "base\n");
    app.launch();
    std::optional<UnwritableFolder> unwritable;
    if (folderRefuses) {
        unwritable.emplace(folder);
        if (!unwritable->isActive())
            QSKIP("this file system cannot refuse writes to the tests");
    }
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    if (folderRefuses) {
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("readOnlyBar"));
        QVERIFY(bar);
        QCOMPARE(
            bar->message(),
            QStringLiteral("“Notes.md” can be written, but its folder “Shared” takes no new files. Saves write the "
                           "file in place, once its versions hold a copy of it (it cannot be saved otherwise), "
                           "and a text set aside in a conflict is kept with its versions."));
        takeScreenshot(QStringLiteral("folder-takes-no-new-files-versions-kept"));
    }
    TextEditorViewController *editor = app.editor();
    QVERIFY(typeAtTheEnd(editor->textView(), QStringLiteral("mine")));
    writeFileContents(path, "OTHER\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QCOMPARE(resolver->note(), QString());
    resolver->selectRow(0);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("keptBesideAlert"));
    QVERIFY(told);
    QCOMPARE(told->text(), QStringLiteral("Your Text Is Kept with the Versions"));
    QCOMPARE(told->informativeText(),
             QStringLiteral("“Notes.md” holds the other program’s text now. Your text is kept with the document’s "
                            "versions: choose Versions in the browser to see it or save it as a new document."));
    if (!folderRefuses)
        takeScreenshot(QStringLiteral("writers-text-kept-with-the-versions"));
    QTRY_COMPARE(editor->textView()->text(), QStringLiteral("OTHER\n"));
    QCOMPARE(fileContents(path), QByteArray("OTHER\n"));
    QVERIFY(versionContents(FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(path))).contains("base\nmine"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Notes.md")});
    QCOMPARE(QDir(app.documentsPath()).entryList({QStringLiteral("Notes*")}, QDir::Files), QStringList());
    told->buttons().first()->click();
    unwritable.reset();
    app.quit();
}

// Keys typed as the conflict screen comes land in the text, whichever
// window the window system sends them to meanwhile (the editor's, or the
// screen's once it has the keyboard), and neither Return nor Space presses
// one of its buttons. The writer then turns to the screen (Escape in the
// text) and keeps their text, all of it, by the keys alone; or cancels,
// and is told where each text is.
void AppShellTest::keysTypedAsTheConflictScreenAppearsGoToTheText_data()
{
    QTest::addColumn<bool>("cancel");
    // Escape pressed in the screen, which the window system gave the
    // keyboard, rather than in the text.
    QTest::addColumn<bool>("escapeInTheScreen");
    QTest::newRow("the writer's text kept") << false << false;
    QTest::newRow("cancelled") << true << false;
    QTest::newRow("Escape in the screen, the writer's text kept") << false << true;
}

void AppShellTest::keysTypedAsTheConflictScreenAppearsGoToTheText()
{
    QFETCH(bool, cancel);
    QFETCH(bool, escapeInTheScreen);
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "base\n"));
    TextEditorViewController *editor = app.editor();
    TextView *textView = editor->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QWindow *window = app.scene()->windowHandle();
    const auto type = [](QWindow *to, const QString &keys) {
        for (const QChar key : keys)
            QTest::keyClick(to, key.toLatin1());
    };
    type(window, QStringLiteral("mine"));
    // The conflict comes in the middle of a word: the keys that follow at
    // once, before its screen shows, land in the text.
    bool typedAsItCame = false;
    Document *document = editor->document();
    connect(document, &Document::documentStateChanged, this, [&] {
        if ((document->documentState() & Document::inConflict) && !std::exchange(typedAsItCame, true)) {
            type(window, QStringLiteral(" on"));
            QTest::keyClick(window, Qt::Key_Return);
        }
    });
    writeFileContents(path, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QVERIFY(typedAsItCame);
    // The screen leaves the window below its keys, and what the screen
    // gets before the writer turns to it goes on to the text.
    type(window, QStringLiteral("and"));
    QWindow *sheet = resolver->window()->windowHandle();
    type(sheet, QStringLiteral(" on"));
    QTest::keyClick(sheet, Qt::Key_Return);
    QTest::keyClick(sheet, Qt::Key_Space);
    type(sheet, QStringLiteral("x"));
    const QString typed = QStringLiteral("base\nmine on\nand on\n x");
    QCOMPARE(textView->text(), typed);
    QVERIFY(resolver->isVisible());
    QVERIFY(!resolver->selectedRow());
    QCOMPARE(app.editor(), editor);
    QVERIFY(editor->document()->documentState() & Document::inConflict);
    QVERIFY(!visibleAlert(app.root()));
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));
    takeScreenshot(QStringLiteral("conflict-while-typing"));

    // Escape in the text turns to the screen.
    // Or, once the window system gave the screen the keyboard, Escape there.
    if (escapeInTheScreen) {
        resolver->window()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), resolver->window());
        type(sheet, QStringLiteral("!"));
        QCOMPARE(textView->text(), typed + QLatin1Char('!'));
        QTest::keyClick(textView, Qt::Key_Backspace);
    }
    QTest::keyClick(escapeInTheScreen ? sheet : window, Qt::Key_Escape);
    QTRY_COMPARE(QApplication::activeWindow(), resolver->window());
    QVERIFY(!resolver->findChild<QLabel *>(QStringLiteral("typingHint"))->isVisible());
    // Turning to it chooses nothing: Done waits for a row the writer marks.
    QVERIFY(!resolver->selectedRow());
    QVERIFY(!resolver->findChild<QPushButton *>(QStringLiteral("doneButton"))->isEnabled());
    const QUrl url = QUrl::fromLocalFile(path);
    if (cancel) {
        // Tab goes round to Cancel; Space presses it.
        auto *cancelButton = resolver->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QTest::keyClick(sheet, Qt::Key_Tab);
        QTRY_VERIFY(cancelButton->hasFocus());
        QTest::keyClick(sheet, Qt::Key_Space);
        QMessageBox *told = shownAlert(app.root(), QStringLiteral("documentClosedAlert"));
        QVERIFY(told);
        QCOMPARE(told->informativeText(),
                 QStringLiteral("“Notes.md” was closed. The file keeps the text another program wrote. Your text is "
                                "kept with the document’s versions, and the choice between the two comes back when "
                                "“Notes.md” is opened again."));
        QVERIFY(!app.editor());
        QCOMPARE(fileContents(path), QByteArray("theirs\n"));
        QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)),
                 QList<QByteArray>{typed.toUtf8()});
        told->buttons().first()->click();
        return;
    }
    // The row drawn current is the one Down moves from: none before one is
    // marked (the table, which has the keyboard, is ringed), then the one
    // marked. Down marks the file's row, Down the writer's text, Up the
    // file's again, Down the writer's, and Return keeps it: the whole of
    // it, what came after the conflict included.
    auto *table = resolver->findChild<QTableWidget *>(QStringLiteral("conflictVersions"));
    QTRY_VERIFY(table->hasFocus());
    QCOMPARE(table->currentRow(), -1);
    takeScreenshot(QStringLiteral("conflict-turned-to"));
    for (const auto &[key, row] : {std::pair{Qt::Key_Down, 0}, std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Up, 0},
                                   std::pair{Qt::Key_Down, 1}}) {
        QTest::keyClick(sheet, key);
        QCOMPARE(resolver->selectedRow(), std::optional<int>(row));
        QCOMPARE(table->currentRow(), row);
    }
    QTest::keyClick(sheet, Qt::Key_Return);
    QTRY_COMPARE(fileContents(path), typed.toUtf8());
    QTRY_VERIFY(!editor->resolveConflictManager());
    QVERIFY(!(editor->document()->documentState() & Document::inConflict));
    QCOMPARE(textView->text(), typed);
    QVERIFY(versionContents(FileVersions::otherVersionsOfItemAtURL(url)).contains("theirs\n"));
    // The keyboard is the text's again.
    QTRY_VERIFY(textView->hasFocus());
    type(window, QStringLiteral("!"));
    QCOMPARE(textView->text(), typed + QLatin1Char('!'));
}

// A save that failed on a full disk is tried again once the disk has room,
// without the writer typing another key: the file gets the text and the
// bar goes.
void AppShellTest::failedSaveIsTriedAgainWhenTheDiskHasRoom()
{
    App app;
    SmallFileSystem disk(app.documentPath(QStringLiteral("Full")));
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    const QString path = QDir(disk.path()).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextView *textView = app.editor()->textView();
    QTRY_VERIFY(textView->hasFocus());
    disk.fill();
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed on a full disk."));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("savingErrorBar"),
                              TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QVERIFY(bar);
    QCOMPARE(fileContents(path), QByteArray("notes\n"));

    // Room again: the next try saves.
    QVERIFY(settle());
    disk.free();
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(path), QByteArray("notes\nTyped on a full disk."),
                              DocumentLifeCycle::failedSaveRetryMilliseconds + slowWorkTimeout);
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(!app.editor()->document()->hasUnsavedChanges());
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    app.quit();
}

// The data folder refuses the app's files at launch, then takes them
// again: the bar that told of it goes as soon as the next recovery copy
// and version are written.
void AppShellTest::appDataProblemBarGoesOnceWritesSucceed()
{
    App app;
    const QString path = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(path, "saved\n");
    QVERIFY(QDir().mkpath(app.dataPath()));
    UnwritableFolder data(app.dataPath());
    if (!data.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.launch();
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Recovery copies cannot be kept"));

    data.release();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextView *textView = app.editor()->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("typed"));
    QTest::keyClick(textView, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(path), QByteArray("saved\ntyped\n"),
                              TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QTRY_VERIFY(!bar->isVisible());
    QVERIFY(anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), "saved\n"));
    app.quit();
}

// The app killed again and again with the same typing in one document,
// the writer answering "Later" each time: one recovery copy of that text is
// kept, and offered once.
void AppShellTest::recoveryCopiesDoNotPileUpAfterCrashes()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    const QDir store(QDir(app.dataPath()).filePath(QStringLiteral("Recovery")));
    const QString typed = QStringLiteral("\nTyped before the kill.");
    for (int run = 1; run <= 3; ++run) {
        // From the second run on, the copy put off is offered as the app
        // starts: answered Later, as the writer did before.
        const QStringList answer = run > 1 ? QStringList{QStringLiteral("--later")} : QStringList();
        typeUntilKilled(app, home, notes, typed, "notes\n" + typed.toUtf8(), answer);
        if (QTest::currentTestFailed())
            return;

        // Offered at the next launch; "Later".
        UserDefaults::setStandardStoreFile(settings);
        app.launch();
        NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(alert);
        QCOMPARE(alert->message(),
                 QStringLiteral("Text that was not saved was kept: “Notes.md”. Open it as a new document?"));
        QCOMPARE(store.entryList({QStringLiteral("*.text")}, QDir::Files).size(), 1);
        QVERIFY(recoveryCopyHolds(app.dataPath(), "notes\n" + typed.toUtf8()));
        buttonNamed(alert, QStringLiteral("Later"))->click();
        app.quit();
    }
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
}

// Return on a button of the browser's bar that has the keyboard presses
// it, as Space does: New Folder asks for the folder's name, Organize opens
// its menu.
void AppShellTest::returnPressesTheBrowsersButtons()
{
    App app;
    app.launch();
    AppRootViewController *root = app.root();
    QWindow *window = app.scene()->windowHandle();
    const auto pressReturnOn = [&](const char *name) {
        auto *button = root->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(button && button->isVisible());
        // Reached by Tab, in the window in front.
        QTRY_VERIFY(button->isActiveWindow());
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(window, Qt::Key_Return);
    };
    // The menu runs its own event loop until it closes: seen and closed
    // from there.
    auto *menu = root->findChild<QMenu *>(QStringLiteral("fileMenu"));
    QVERIFY(menu);
    bool menuShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, menu, [&] {
        if (menu->isVisible()) {
            menuShown = true;
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
        }
    });
    watch.start(10);
    pressReturnOn("fileMenuButton");
    QTRY_VERIFY(menuShown && !menu->isVisible());
    watch.stop();

    pressReturnOn("newFolderButton");
    QInputDialog *naming = nullptr;
    QTRY_VERIFY((naming = root->findChild<QInputDialog *>(QStringLiteral("renameDialog"))) && naming->isVisible());
    naming->reject();
}

// Killed with typing unsaved; at the next launch the writer answers
// "Later", types, saves, types more and the app is killed again: the next
// launch offers both texts, the newest first, each with the time it was
// kept, and opens both.
void AppShellTest::copyPutOffWithLaterSurvivesTheNextCrash()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    typeUntilKilled(app, home, notes, QStringLiteral(" QZXA"), "notes\n QZXA");
    typeUntilKilled(app, home, notes, QStringLiteral(" QZXB"), "notes\n QZXB QZXC",
                    {QStringLiteral("--later"), QStringLiteral("--then-save-and-type"), QStringLiteral(" QZXC")});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fileContents(notes), QByteArray("notes\n QZXB"));

    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    const QString offer = alert->message();
    const QRegularExpression kept(QStringLiteral("“Notes.md” \\(kept (\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\\)"));
    QStringList dates;
    for (QRegularExpressionMatchIterator match = kept.globalMatch(offer); match.hasNext();)
        dates << match.next().captured(1);
    QVERIFY2(dates.size() == 2 && dates.at(0) >= dates.at(1), qPrintable(offer));
    QVERIFY2(offer.endsWith(QStringLiteral(". Open them as new documents?")), qPrintable(offer));
    takeScreenshot(QStringLiteral("recovery-offer-after-later"));
    buttonNamed(alert, QStringLiteral("Open Recovered Text"))->click();
    // The newest opens; both are documents now, and no copy is left.
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text(), QStringLiteral("notes\n QZXB QZXC"));
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QStringList recovered;
    for (const QString &name : QDir(app.documentsPath()).entryList({QStringLiteral("Notes (Recovered*")}, QDir::Files))
        recovered << QString::fromUtf8(fileContents(app.documentPath(name)));
    recovered.sort();
    QCOMPARE(recovered, (QStringList{QStringLiteral("notes\n QZXA"), QStringLiteral("notes\n QZXB QZXC")}));
    app.quit();
}

// The offer of recovered text comes while the launch opens a document the
// writer has started typing into: a bar in the window, it takes no key
// typed meanwhile (Return, Space among them), which all go to the text, and
// none presses one of its buttons; its own keys answer it while the text
// keeps the keyboard.
void AppShellTest::keysTypedAsTheRecoveryOfferAppearsGoToTheText()
{
    TypedThenKilled run;
    if (!run.killed())
        return;
    App &app = run.app;
    const QString other = app.documentPath(QStringLiteral("Other.md"));
    writeFileContents(other, "other\n");

    launchWithSettings(app, run.settings);
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    buttonNamed(offer, QStringLiteral("Later"))->click();
    app.pick(other);
    QVERIFY(app.waitForEditor(QStringLiteral("Other.md")));
    TextView *text = app.editor()->textView();
    QTRY_VERIFY(text->hasFocus());
    text->moveCursor(QTextCursor::End);
    // As a launch offers it, over the text being typed into.
    app.root()->offerRecoveredText();
    QVERIFY((offer = shownBar(app.root(), QStringLiteral("recoveryBar"))));
    QWindow *window = app.scene()->windowHandle();
    const auto type = [window](const char *keys) {
        for (const char *key = keys; *key; ++key)
            QTest::keyClick(window, *key);
    };
    type("word");
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Space);
    type("on");
    QCOMPARE(text->text(), QStringLiteral("other\nword\n on"));
    QVERIFY(offer->isVisible());
    QCOMPARE(QApplication::focusWidget(), text);
    QCOMPARE(app.editor()->document()->fileURL(), QUrl::fromLocalFile(other));

    // Its keys answer it from the text, which keeps the keyboard: Alt+L
    // puts it off; offered again, Alt+R opens the copy.
    QTest::keyClick(window, Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(!offer->isVisible());
    QCOMPARE(QApplication::focusWidget(), text);
    const QList<RecoveryStore::RecoveredText> kept = RecoveryStore::list();
    QCOMPARE(std::count_if(kept.begin(), kept.end(), [](const auto &copy) { return copy.fromEarlierRun; }), 1);
    app.root()->offerRecoveredText();
    QVERIFY((offer = shownBar(app.root(), QStringLiteral("recoveryBar"))));
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text(), QStringLiteral("notes\n QZXA"));
    QTRY_COMPARE(fileContents(other), QByteArray("other\nword\n on"));
    QVERIFY(!offer->isVisible());
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    app.quit();
}

// The same under a window manager, which gives the keyboard to every new
// window, with real key events typed through the X server to whichever
// window has the keyboard: killed with typing unsaved and launched again
// on the document, the writer types as soon as the window shows, while the
// offer of the kept text shows. Every key is in the document on screen and
// in its file, no button of the offer is pressed, and the offer stays
// until it is answered (by its own key here).
void AppShellTest::keysTypedAtTheRelaunchAllReachTheDocument()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("real key events need an X display");
    TypedThenKilled run;
    if (!run.killed())
        return;
    App &app = run.app;
    launchWithSettings(app, run.settings);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    const QString offered = offer->message();
    const auto xdotool = [](const QStringList &arguments) {
        QProcess keys;
        keys.start(QStringLiteral("xdotool"), arguments);
        return keys.waitForStarted(slowWorkTimeout)
            && QTest::qWaitFor([&keys] { return keys.state() == QProcess::NotRunning; }, slowWorkTimeout)
            && keys.exitStatus() == QProcess::NormalExit && keys.exitCode() == 0;
    };
    const QString typed = QStringLiteral("QWE typed while asked");
    QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), typed}));
    TextView *text = app.editor()->textView();
    QTRY_VERIFY2_WITH_TIMEOUT(text->text().contains(typed), qPrintable(text->text()), slowWorkTimeout);
    QCOMPARE(QString(text->text()).remove(typed), QStringLiteral("notes\n"));
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(run.notes), text->text().toUtf8(),
                              TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QCOMPARE(app.editor()->document()->fileURL(), QUrl::fromLocalFile(run.notes));
    QCOMPARE(QApplication::focusWidget(), text);
    QVERIFY(!QFileInfo::exists(app.documentPath(QStringLiteral("Notes (Recovered).md"))));
    QVERIFY(offer->isVisible());
    QCOMPARE(offer->message(), offered);

    // Put off by its key: the kept text stays for the next launch.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+l")}));
    QTRY_VERIFY(!offer->isVisible());
    QCOMPARE(QApplication::focusWidget(), text);
    const QList<RecoveryStore::RecoveredText> kept = RecoveryStore::list();
    QVERIFY(std::any_of(kept.begin(), kept.end(), [](const RecoveryStore::RecoveredText &copy) {
        return copy.fromEarlierRun && fileContents(copy.contentsPath) == "notes\n QZXA";
    }));
    app.quit();
}

// Two runs of the app on one data folder that do not see each other (a
// home that two logins share, each with a runtime folder of its own): the
// second quits while the first still runs, then the first types and is
// killed. Its typing is offered at the next launch.
void AppShellTest::anotherRunQuittingLeavesThisRunsCopy()
{
    QTemporaryDir home;
    QTemporaryDir otherRuntime;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    const QString other = app.documentPath(QStringLiteral("Other.md"));
    writeFileContents(notes, "notes\n");
    writeFileContents(other, "other\n");
    const QString typed = QStringLiteral("\nTyped after the other login quit.");
    const QByteArray expected = QStringLiteral("notes\n").append(typed).toUtf8();

    TypingApp first(app.documentsPath(), app.dataPath(), home.path());
    first.start(typed, {notes}, {QStringLiteral("--on-input")});
    QVERIFY2(first.waitForLine("ready"), first.output.constData());
    TypingApp second(app.documentsPath(), app.dataPath(), home.path());
    QProcessEnvironment environment = second.process.processEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime.path());
    second.process.setProcessEnvironment(environment);
    second.start(QStringLiteral("\nTyped in the other login."), {other});
    QVERIFY2(second.waitForLine("typed"), second.output.constData());
    // Quit, as the desktop's logout quits it.
    QVERIFY(second.end(SIGTERM));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);

    first.process.write("type\n");
    QVERIFY2(first.waitForLine("typed"), first.output.constData());
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), expected));
    QVERIFY(first.end(SIGKILL));
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));

    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    QVERIFY2(alert->message().contains(QStringLiteral("“Notes.md”")), qPrintable(alert->message()));
    QVERIFY(recoveryCopyHolds(app.dataPath(), expected));
    app.quit();
}

// The app is killed while it writes a recovered text as a new document:
// the next launch offers the text again and removes the temporary file the
// write left in the documents folder, never a file of the writer's own.
void AppShellTest::killWhileWritingRecoveredTextLeavesNothingBehind()
{
    TypedThenKilled run;
    if (!run.killed())
        return;
    App &app = run.app;
    const QString &settings = run.settings;
    const QString &notes = run.notes;
    const QTemporaryDir &home = run.home;
    // Hidden files of the writer's own: one of the same shape, older, and
    // one of another shape.
    const QStringList writers = {QStringLiteral(".Notes (Recovered).md.Wr1tEr"),
                                 QStringLiteral(".Notes (Recovered).md.kept")};
    for (const QString &name : writers) {
        writeFileContents(app.documentPath(name), "the writer's\n");
        backdate(app.documentPath(name));
    }
    const QString recovered = app.documentPath(QStringLiteral("Notes (Recovered).md"));
    TypingApp child(app.documentsPath(), app.dataPath(), home.path());
    child.start(QString(), {notes}, {QStringLiteral("--open-recovered-killed-writing"), recovered});
    QVERIFY(child.process.waitForFinished(3 * slowWorkTimeout));
    QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);
    const auto hidden = [&] {
        QStringList names = QDir(app.documentsPath())
                                .entryList({QStringLiteral(".Notes (Recovered).md.*")}, QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    QCOMPARE(hidden().size(), writers.size() + 1);
    QVERIFY(!QFileInfo::exists(recovered));

    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    QTRY_COMPARE(hidden(), writers);
    buttonNamed(alert, QStringLiteral("Open Recovered Text"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text(), QStringLiteral("notes\n QZXA"));
    QCOMPARE(hidden(), writers);
    app.quit();
}

// The offer lists only the copies that are still kept: one whose save is
// finished in its document meanwhile leaves it (the offer goes with the
// last one), and one taken by another copy of the app before the writer
// answered is told of.
void AppShellTest::recoveryOfferFollowsCopiesThatGo()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 4000);
    if (QTest::currentTestFailed())
        return;
    if (!FileSystem::fileAttribute(cut.notes, "diduduv.unfinished-write"))
        QSKIP("this file system keeps no notes on files");
    const QStringList marks = cut.journal.entryList({QStringLiteral("*.mark")}, QDir::Files);
    QCOMPARE(marks.size(), 1);
    const QByteArray mark = fileContents(cut.journal.filePath(marks.first()));
    writeFileContents(cut.journal.filePath(marks.first()), mark.left(mark.size() / 2));
    QVERIFY(QDir(QDir(app.dataPath()).filePath(QStringLiteral("Recovery"))).removeRecursively());

    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    QPointer<NoticeBar> alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    QVERIFY(alert->message().contains(QStringLiteral("the text of a save of an unknown document")));
    // The writer opens the half-written document before answering: the
    // save is finished there, and the offer of its text goes.
    app.pick(cut.notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(shownBar(app.root(), QStringLiteral("interruptedSaveBar")));
    QCOMPARE(fileContents(cut.notes), cut.saved);
    QTRY_VERIFY(!alert || !alert->isVisible());
    app.quit();

    // A copy of an earlier run that another copy of the app takes while the
    // offer shows: the answer says what became of it.
    RecoveryStore::setKeepsCopies(true);
    RecoveryStore::beginSession();
    QVERIFY(!RecoveryStore::keep(cut.notes, "never saved\n"));
    RecoveryStore::endSession();
    launchWithSettings(app, settings);
    QVERIFY((alert = shownBar(app.root(), QStringLiteral("recoveryBar"))));
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        RecoveryStore::remove(copy);
    buttonNamed(alert, QStringLiteral("Open Recovered Text"))->click();
    QMessageBox *told = shownAlert(app.root(), QStringLiteral("recoveredTextGoneAlert"));
    QVERIFY(told);
    QVERIFY2(told->informativeText().contains(QStringLiteral("The recovered text of “Notes.md” is no longer kept")),
             qPrintable(told->informativeText()));
    QVERIFY(!QFileInfo::exists(app.documentPath(QStringLiteral("Notes (Recovered).md"))));
    told->close();
    app.quit();

    // Taken while the offer shows, and not answered: the offer goes by
    // itself.
    RecoveryStore::beginSession();
    QVERIFY(!RecoveryStore::keep(cut.notes, "never saved either\n"));
    RecoveryStore::endSession();
    launchWithSettings(app, settings);
    QVERIFY((alert = shownBar(app.root(), QStringLiteral("recoveryBar"))));
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        RecoveryStore::remove(copy);
    QTRY_VERIFY(!alert || !alert->isVisible());
    app.quit();
}

// The app ends in the middle of writing a document in place (it has a
// second name), and its note of that save in the journal is then cut
// short: the next launch cannot tell which file the save was writing. It
// says so in the window, and the whole text of the save is offered. Opened,
// the file is known by the note the save left on it, and finished from that
// text.
void AppShellTest::cutShortJournalMarkKeepsTheSavedText()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 4000);
    if (QTest::currentTestFailed())
        return;
    const QString &notes = cut.notes;
    const QByteArray &saved = cut.saved;
    const QByteArray &halfWritten = cut.halfWritten;
    const QDir &journal = cut.journal;
    const QStringList marks = journal.entryList({QStringLiteral("*.mark")}, QDir::Files);
    QCOMPARE(marks.size(), 1);
    const QByteArray mark = fileContents(journal.filePath(marks.first()));
    writeFileContents(journal.filePath(marks.first()), mark.left(mark.size() / 2));
    // Only the save's own copy holds its text.
    QVERIFY(QDir(QDir(app.dataPath()).filePath(QStringLiteral("Recovery"))).removeRecursively());

    // The document is not opened by the launch: the offer comes first.
    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Interrupted save found!"));
    NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    QVERIFY2(alert->message().contains(QStringLiteral("the text of a save of an unknown document")),
             qPrintable(alert->message()));
    takeScreenshot(QStringLiteral("interrupted-save-of-an-unknown-document"));
    QCOMPARE(fileContents(notes), halfWritten);
    QVERIFY(journal.entryList({QStringLiteral("*.mark"), QStringLiteral("*.text")}, QDir::Files).isEmpty());
    buttonNamed(alert, QStringLiteral("Later"))->click();

    app.pick(notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    if (!FileSystem::fileAttribute(notes, "diduduv.unfinished-write") && fileContents(notes) == halfWritten)
        QSKIP("this file system keeps no notes on files");
    NoticeBar *finished = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(finished);
    QCOMPARE(finished->title(), QStringLiteral("Save finished!"));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), saved);
    QCOMPARE(fileContents(notes), saved);
    QCOMPARE(fileContents(cut.otherName), saved);
    // Its document is known now: the bar that said it was not goes.
    QTRY_VERIFY(!bar->isVisible());
    takeScreenshot(QStringLiteral("interrupted-save-of-an-unknown-document-finished"));

    // The text is in the file now: nothing more to offer.
    app.quit();
    launchWithSettings(app, settings);
    QVERIFY(settle());
    QVERIFY(!visibleAlert(app.root()));
    QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
    QVERIFY(RecoveryStore::list().isEmpty());
    app.quit();
}

// The text of a save whose document is not known is offered; another
// program removes that copy while the writer types in another document.
// The offer goes, and the bar that said the text was offered says that
// nothing is offered for it any more; the offer's keys, with no bar to
// answer them, type nothing into the text, nor does its autosave write
// them.
void AppShellTest::offerOfASavesTextThatGoesIsToldAndItsKeysTypeNothing()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 2000);
    if (QTest::currentTestFailed())
        return;
    const QStringList marks = cut.journal.entryList({QStringLiteral("*.mark")}, QDir::Files);
    QCOMPARE(marks.size(), 1);
    const QByteArray mark = fileContents(cut.journal.filePath(marks.first()));
    writeFileContents(cut.journal.filePath(marks.first()), mark.left(mark.size() / 2));
    const QString recovery = QDir(app.dataPath()).filePath(QStringLiteral("Recovery"));
    QVERIFY(QDir(recovery).removeRecursively());
    const QString other = app.documentPath(QStringLiteral("Other.md"));
    writeFileContents(other, "other\n");

    ManualAutosave autosave;
    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
    QVERIFY(bar);
    QVERIFY2(bar->message().contains(QStringLiteral("The whole text of that save was kept and is offered as recovered "
                                                    "text.")),
             qPrintable(bar->message()));
    QPointer<NoticeBar> offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    app.pick(other);
    QVERIFY(app.waitForEditor(QStringLiteral("Other.md")));
    TextView *text = app.editor()->textView();
    QTRY_VERIFY(text->hasFocus());

    // Another program removes the copy: its text and its record.
    const QDir copies(recovery);
    const QStringList copyFiles = copies.entryList({QStringLiteral("*.text"), QStringLiteral("*.json")}, QDir::Files);
    QCOMPARE(copyFiles.size(), 2);
    for (const QString &name : copyFiles)
        QVERIFY(QFile::remove(copies.filePath(name)));
    QTRY_VERIFY(!offer || !offer->isVisible());
    QTRY_VERIFY2(bar->message().contains(QStringLiteral("nothing is offered for it any more")),
                 qPrintable(bar->message()));
    QVERIFY2(!bar->message().contains(QStringLiteral("is offered as recovered text")), qPrintable(bar->message()));
    QVERIFY(bar->isVisible());
    QVERIFY(RecoveryStore::list().isEmpty());
    takeScreenshot(QStringLiteral("interrupted-save-whose-offer-went"));

    QWindow *window = app.scene()->windowHandle();
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_L, Qt::AltModifier);
    QVERIFY(settle());
    QCOMPARE(text->text(), QStringLiteral("other\n"));
    QCOMPARE(QApplication::focusWidget(), text);
    QVERIFY(!app.editor()->document()->hasUnsavedChanges());
    autosave.advance();
    QVERIFY(settle());
    QCOMPARE(fileContents(other), QByteArray("other\n"));
    QVERIFY(!QFileInfo::exists(app.documentPath(QStringLiteral("Notes (Recovered).md"))));
    // Typing goes on.
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(window, Qt::Key_R);
    QCOMPARE(text->text(), QStringLiteral("other\nr"));
    app.quit();
}

void AppShellTest::recoveryOfferSaysOlderOnlyWhenKnown_data()
{
    QTest::addColumn<QString>("since"); // what happened to the file after the kill
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << ""
                             << "“Notes.md”";
    QTest::newRow("only its time moved") << "touched"
                                         << "“Notes.md” (differs from the file)";
    QTest::newRow("saved by the app") << "saved"
                                      << "“Notes.md” (older than the file)";
}

// Killed with typing unsaved: the offer calls the copy older than the file
// only when the file's text is known to come after it (the app saved it
// later), not when only the file's time moved (a save that reserved its
// room and was killed before it wrote a byte, a touch).
void AppShellTest::recoveryOfferSaysOlderOnlyWhenKnown()
{
    QFETCH(QString, since);
    QFETCH(QString, name);
    TypedThenKilled run;
    if (!run.killed())
        return;
    App &app = run.app;
    const QString &settings = run.settings;
    const QString &notes = run.notes;
    const qint64 killed = QDateTime::currentMSecsSinceEpoch();
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > killed);
    if (since == "touched") {
        QCOMPARE(QProcess::execute(QStringLiteral("touch"), {notes}), 0);
    } else if (since == "saved") {
        // Another run saved other text.
        UserDefaults::setStandardStoreFile(settings);
        app.launch();
        NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(alert);
        buttonNamed(alert, QStringLiteral("Later"))->click();
        QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
        QVERIFY(typeAndSave(app.editor(), QStringLiteral("notes\nsaved later\n")));
        app.quit();
    }

    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    NoticeBar *alert = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(alert);
    QCOMPARE(alert->message(),
             QStringLiteral("Text that was not saved was kept: %1. Open it as a new document?").arg(name));
    app.quit();
}

// A save of a document with a second name (in another folder) is cut off
// halfway, and the name it was saved by is removed: the writer opens the
// file by its other name, and finds it whole with the window saying why.
void AppShellTest::halfWrittenFileOpenedByAnotherNameIsFinished()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 8000, QStringLiteral("Elsewhere/Second name.md"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::remove(cut.notes));

    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    app.pick(cut.otherName);
    QVERIFY(app.waitForEditor(QStringLiteral("Second name.md")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Save finished!"));
    QVERIFY(bar->message().contains(QStringLiteral("“Second name.md”")));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);
    QCOMPARE(fileContents(cut.otherName), cut.saved);
    QVERIFY(cut.journal.entryList({QStringLiteral("*.mark")}, QDir::Files).isEmpty());
    app.quit();
}

void AppShellTest::anotherCopysHalfWrittenFileIsNeverTakenAsWhole_data()
{
    QTest::addColumn<bool>("copyReadable"); // the other copy's journal can be read here
    QTest::addColumn<bool>("typing");       // the document here has unsaved text when the file is torn
    QTest::newRow("opened, its copy of the save readable") << true << false;
    QTest::newRow("opened, its copy of the save gone") << false << false;
    QTest::newRow("open with unsaved text, its copy readable") << true << true;
    QTest::newRow("open with unsaved text, its copy gone") << false << true;
}

// Another copy of the app, with a data folder of its own, ends in the middle
// of writing a file in place (it has a second name). This copy meets the
// file as it opens it, or as it follows it with unsaved text: it finishes
// the save from the other copy's journal where it can read it, and tells.
// Where it cannot, it says the file is half written, never offers it as a
// side of the conflict and keeps it among the versions only as half
// written.
void AppShellTest::anotherCopysHalfWrittenFileIsNeverTakenAsWhole()
{
    QFETCH(bool, copyReadable);
    QFETCH(bool, typing);
    QTemporaryDir home;
    QTemporaryDir otherHome;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    if (typing) {
        // Open on the text the other copy finds.
        QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), numberedLines(8000).toUtf8()));
        // Unsaved text that no pause in typing saves meanwhile.
        app.editor()->document()->updateChangeCount(Document::ChangeKind::done);
    }
    // The document looks at its file only once the test let it go on, after
    // the other copy's journal was made what the row wants.
    auto gate = std::make_shared<QSemaphore>();
    if (typing)
        app.editor()->document()->performFileAccess(Document::FileAccess::reading,
                                                    [gate] {
                                                        gate->acquire();
                                                        return OptionalError();
                                                    },
                                                    {});
    auto release = qScopeGuard([gate] { gate->release(); });
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, otherHome, cut, 8000, QStringLiteral("Second name.md"),
                      otherHome.filePath(QStringLiteral("data")));
    if (QTest::currentTestFailed())
        return;
    if (!FileSystem::fileAttribute(cut.notes, "diduduv.unfinished-write"))
        QSKIP("this file system keeps no notes on files");
    if (!copyReadable)
        for (const QString &name : cut.journal.entryList({QStringLiteral("*.text")}, QDir::Files))
            QVERIFY(QFile::remove(cut.journal.filePath(name)));
    const QString versions = QDir(app.dataPath()).filePath(QStringLiteral("Versions"));
    const auto tornKeptOnlyAsHalfWritten = [&] {
        for (const FileVersion &version : FileVersions::otherVersionsOfItemAtURL(QUrl::fromLocalFile(notes)))
            if (fileContents(version.url.toLocalFile()) == cut.halfWritten
                && version.origin != FileVersion::Origin::halfWritten)
                return false;
        return true;
    };

    if (typing) {
        release.dismiss();
        gate->release();
        ConflictResolverViewController *resolver = shownResolver(app.root());
        QVERIFY(resolver);
        const ConflictResolverViewController::Cell file = resolver->cellForRow(0);
        QCOMPARE(file.title,
                 copyReadable ? QStringLiteral("Changed outside Diduduv (the file on disk)")
                              : QStringLiteral("Half written by a save that was cut off (the file on disk)"));
        QCOMPARE(resolver->isChoosable(0), copyReadable);
        resolver->selectRow(0);
        QCOMPARE(resolver->doneButton()->isEnabled(), copyReadable);
        takeScreenshot(copyReadable ? QStringLiteral("conflict-after-another-copys-save-finished")
                                    : QStringLiteral("conflict-with-a-half-written-file"));
    } else {
        app.launch();
        app.pick(notes);
        QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
        QVERIFY(bar);
        QCOMPARE(bar->title(),
                 copyReadable ? QStringLiteral("Save finished!") : QStringLiteral("Document half written!"));
        QVERIFY2(bar->message().startsWith(QStringLiteral("Another copy of the app ended in the middle of saving "
                                                          "“Notes.md”")),
                 qPrintable(bar->message()));
        QCOMPARE(app.editor()->textView()->text().toUtf8(), copyReadable ? cut.saved : cut.halfWritten);
        takeScreenshot(copyReadable ? QStringLiteral("another-copys-save-finished")
                                    : QStringLiteral("another-copys-save-half-written"));
    }
    QCOMPARE(fileContents(notes), copyReadable ? cut.saved : cut.halfWritten);
    QCOMPARE(fileContents(cut.otherName), fileContents(notes));
    QVERIFY(tornKeptOnlyAsHalfWritten());
    QVERIFY(anyFileHolds(versions, cut.halfWritten));
    if (!copyReadable && !typing) {
        // Until the writer chooses, what is typed is not saved over the
        // half-written file; then it is.
        TextView *textView = app.editor()->textView();
        textView->setFocus();
        textView->moveCursor(QTextCursor::End);
        QTest::keyClicks(textView, QStringLiteral("Typed on the half text."));
        app.editor()->saveDocument();
        NoticeBar *held = shownBar(app.root(), QStringLiteral("savingErrorBar"));
        QVERIFY(held);
        QVERIFY2(held->message().contains(QStringLiteral("“Notes.md” was left half written by a save that was cut off, "
                                                         "and is not saved over until you choose to.")),
                 qPrintable(held->message()));
        QVERIFY(settle());
        QCOMPARE(fileContents(notes), cut.halfWritten);
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
        QVERIFY(bar && barButton(bar, QStringLiteral("Save Over It")));
        QVERIFY(!barButton(bar, QStringLiteral("Open Kept Text"))->isVisible());
        barButton(bar, QStringLiteral("Save Over It"))->click();
        QTRY_COMPARE(fileContents(notes), textView->text().toUtf8());
        QTRY_VERIFY(!held->isVisible());
        QCOMPARE(fileContents(cut.otherName), fileContents(notes));
    }
    if (!typing) {
        app.quit();
        return;
    }
    // Quit says where the text in conflict waits, and closes when told to.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QMessageBox *asked = shownAlert(app.root(), QStringLiteral("conflictCloseAlert"));
    QVERIFY(asked);
    buttonNamed(asked, QStringLiteral("Close, Keep Both Texts"))->click();
    QTRY_COMPARE(finished.count(), 1);
    app.end();
}

// A save cut off halfway whose mark in the journal says a later version of
// the app made it (which this version leaves to that one), while the note
// on the file itself names the file: the document's window says that it is
// half written and offers the save's whole text, and nothing is saved over
// the file until the writer chooses.
void AppShellTest::halfWrittenFileOfALaterVersionsSaveIsHeld()
{
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 4000);
    if (QTest::currentTestFailed())
        return;
    if (!FileSystem::fileAttribute(cut.notes, "diduduv.unfinished-write"))
        QSKIP("this file system keeps no notes on files");
    const QStringList marks = cut.journal.entryList({QStringLiteral("*.mark")}, QDir::Files);
    QCOMPARE(marks.size(), 1);
    const QString mark = cut.journal.filePath(marks.first());
    writeFileContents(mark, fileContents(mark).replace("\"format\":1", "\"format\":9"));
    // Only the save's own copy holds its text.
    QVERIFY(QDir(QDir(app.dataPath()).filePath(QStringLiteral("Recovery"))).removeRecursively());

    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    NoticeBar *unknown = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
    QVERIFY(unknown);
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    buttonNamed(offer, QStringLiteral("Later"))->click();
    app.pick(cut.notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Document half written!"));
    QVERIFY2(bar->message().startsWith(QStringLiteral("The app ended in the middle of saving “Notes.md” and left the "
                                                      "file half written.")),
             qPrintable(bar->message()));
    QVERIFY(barButton(bar, QStringLiteral("Open Kept Text"))->isVisible());
    QVERIFY(barButton(bar, QStringLiteral("Save Over It"))->isVisible());
    // Its document is known now.
    QTRY_VERIFY(!unknown->isVisible());
    takeScreenshot(QStringLiteral("half-written-file-with-its-kept-text"));

    TextView *textView = app.editor()->textView();
    textView->setFocus();
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed on the half text."));
    app.editor()->saveDocument();
    QVERIFY(shownBar(app.root(), QStringLiteral("savingErrorBar")));
    QVERIFY(settle());
    QCOMPARE(fileContents(cut.notes), cut.halfWritten);

    // The save's whole text, as a new document: the half text typed into
    // is asked about first, and kept.
    barButton(bar, QStringLiteral("Open Kept Text"))->click();
    QMessageBox *asked = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(asked);
    buttonNamed(asked, QStringLiteral("Close, Keep a Recovery Copy"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);
    QCOMPARE(fileContents(cut.notes), cut.halfWritten);
    app.quit();
}

// The app ends in the middle of a save in place; its mark of the save in
// the journal is cut short and the note on the file is gone, and the disk
// of the app's data is all but full at the next launch: the launch says at
// once that a document may be half written and that the save's whole text
// could not be kept yet, and leaves no record without its text. Opened,
// the document is known by what it holds, and finished from the journal.
void AppShellTest::launchThatCannotKeepASavesTextSaysSo()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString data = QDir(disk.path()).filePath(QStringLiteral("data"));
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 2000, QStringLiteral("Second name.md"), data);
    if (QTest::currentTestFailed())
        return;
    const QStringList marks = cut.journal.entryList({QStringLiteral("*.mark")}, QDir::Files);
    QCOMPARE(marks.size(), 1);
    const QString mark = cut.journal.filePath(marks.first());
    writeFileContents(mark, fileContents(mark).left(40));
    FileSystem::removeFileAttribute(cut.notes, "diduduv.unfinished-write");
    // Only the save's own copy holds its text; the disk has room for a
    // record, none for the text.
    QVERIFY(QDir(QDir(data).filePath(QStringLiteral("Recovery"))).removeRecursively());
    disk.fill(2 * 4096);

    DataFolderAt dataFolder(data);
    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Interrupted save found!"));
    QVERIFY2(bar->message().contains(QStringLiteral("could not be kept as recovered text yet: "))
                 && bar->message().contains(QStringLiteral("No space left on device")),
             qPrintable(bar->message()));
    takeScreenshot(QStringLiteral("interrupted-save-whose-text-cannot-be-kept"));
    QVERIFY(settle());
    QVERIFY(QDir(QDir(data).filePath(QStringLiteral("Recovery"))).entryList({QStringLiteral("*.json")}).isEmpty());
    QCOMPARE(fileContents(cut.notes), cut.halfWritten);

    app.pick(cut.notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *finished = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(finished);
    QCOMPARE(finished->title(), QStringLiteral("Save finished!"));
    QCOMPARE(fileContents(cut.notes), cut.saved);
    QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);
    QTRY_VERIFY(!bar->isVisible());
    app.quit();
}

// The journal's folder refuses writes: a document that can only be written
// where it is (it has a second name) is not saved, and the bar says so,
// naming that folder, and that recovery copies and versions are still kept.
void AppShellTest::journalFolderThatRefusesWritesIsNamed()
{
    App app;
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(writeWithSecondName(notes, "notes\n"));
    const QString journal = QDir(app.dataPath()).filePath(QStringLiteral("Journal"));
    QVERIFY(QDir().mkpath(journal));
    UnwritableFolder unwritable(journal);
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.launch();
    app.pick(notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    app.editor()->textView()->setText(QStringLiteral("notes\ntyped\n"));
    app.editor()->saveDocument();
    QVERIFY(shownBar(app.root(), QStringLiteral("savingErrorBar")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Some documents cannot be saved"));
    QVERIFY2(bar->message().contains(QStringLiteral("No file can be written in the folder “%1”: ").arg(journal)),
             qPrintable(bar->message()));
    QTRY_VERIFY2(bar->message().endsWith(QStringLiteral("Recovery copies of typing and earlier versions of "
                                                        "documents are still kept.")),
                 qPrintable(bar->message()));
    QVERIFY(!bar->message().contains(QStringLiteral("typing since the last save is lost")));
    QVERIFY(!bar->message().contains(QStringLiteral(".text")));
    QTRY_VERIFY(textKeptForRecovery(app));
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
    takeScreenshot(QStringLiteral("journal-folder-refuses-writes"));
    unwritable.release();
    app.quit();
    QCOMPARE(fileContents(notes), QByteArray("notes\ntyped\n"));
}

// The disk that holds the app's data, its settings and the document fills
// up: the document and its recovery copy cannot be written (nor, as it
// happens, its versions and the settings). Once it has room, the next save
// goes through, and with it the rest is written again: the bar goes,
// whatever kind failed.
void AppShellTest::appDataProblemBarGoesOnceTheDiskHasRoom()
{
    QTemporaryDir folder;
    SmallFileSystem disk(folder.filePath(QStringLiteral("disk")));
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    App app(QDir(disk.path()).filePath(QStringLiteral("config/Diduduv.ini")));
    DataFolderAt data(QDir(disk.path()).filePath(QStringLiteral("data")));
    const QString path = QDir(disk.path()).filePath(QStringLiteral("Notes.md"));
    writeFileContents(path, "notes\n");
    app.launch();
    QVERIFY(settle());
    disk.fill();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextView *textView = app.editor()->textView();
    QTRY_VERIFY(textView->hasFocus());
    textView->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView, QStringLiteral("Typed on a full disk."));
    QVERIFY(shownBar(app.root(), QStringLiteral("savingErrorBar"),
                     TextEditorViewController::autosaveMilliseconds + slowWorkTimeout));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(bar);
    // Among them the recovery copies, which no save writes again.
    QTRY_VERIFY2(AppDataProblems::shared().problems().count(AppDataProblems::Kind::recoveryCopies),
                 qPrintable(bar->message()));

    QVERIFY(settle());
    disk.free();
    QTRY_COMPARE_WITH_TIMEOUT(fileContents(path), QByteArray("notes\nTyped on a full disk."),
                              DocumentLifeCycle::failedSaveRetryMilliseconds + slowWorkTimeout);
    QTRY_VERIFY2(!bar->isVisible(), qPrintable(bar->message()));
    QVERIFY(!AppDataProblems::shared().hasProblem());
    app.quit();
}

void AppShellTest::endedByTheDesktopWhileTheTextCannotBeSaved_data()
{
    QTest::addColumn<bool>("asked");       // the question about the text shows when the session ends
    QTest::addColumn<bool>("dataRefuses"); // the app's data folder refuses writes as well
    QTest::addColumn<bool>("onlyMemory");  // and every place on a disk too, memory alone taking the copy
    QTest::newRow("a logout (SIGTERM) after typing") << false << false << false;
    QTest::newRow("a logout while the question shows") << true << false << false;
    QTest::newRow("a logout with the data folder refusing too") << false << true << false;
    QTest::newRow("a logout with every disk refusing but memory") << false << true << true;
}

// The document's file refuses writes, and the desktop session ends (a
// logout, a shutdown) with text that cannot be saved, also while the
// question about it shows: the app asks nothing more, keeps the text in its
// recovery copy, as "Close, Keep a Recovery Copy" does, and ends. Where the
// app's data folder refuses the copy too, it goes to a folder of the
// writer's outside it, which the bar names. Where every place on a disk
// refuses it too (the state folder is a file, the temporary places are a
// link and a folder anyone may enter), it goes to memory, which the bars
// say lasts until a logout or a restart. The next launch offers the text,
// moving it into the data folder once that takes copies.
void AppShellTest::endedByTheDesktopWhileTheTextCannotBeSaved()
{
    QFETCH(bool, asked);
    QFETCH(bool, dataRefuses);
    QFETCH(bool, onlyMemory);
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    // Where copies go when the data folder refuses them.
    QTemporaryDir memory(QStringLiteral("/dev/shm/diduduv-test-XXXXXX"));
    if (onlyMemory && !memory.isValid())
        QSKIP("this system has no memory file system in /dev/shm");
    const QString fallback =
        onlyMemory ? memory.filePath(QStringLiteral("Recovery")) : home.filePath(QStringLiteral("state/Recovery"));
    QStringList places{fallback};
    if (onlyMemory) {
        writeFileContents(home.filePath(QStringLiteral("state-file")), "a file, not a folder\n");
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(home.filePath(QStringLiteral("elsewhere")), home.filePath(QStringLiteral("link"))));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("open"))));
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("open")), QFileDevice::Permissions(0x7777)));
        places = QStringList{home.filePath(QStringLiteral("state-file/Diduduv/Recovery")),
                             home.filePath(QStringLiteral("link")), home.filePath(QStringLiteral("open")), fallback};
    }
    const RecoveryFallbacks fallbacks(places);
    QVERIFY(QDir().mkpath(app.dataPath()));
    UnwritableFolder unwritable(app.documentsPath(), {notes});
    std::optional<UnwritableFolder> dataUnwritable;
    if (dataRefuses)
        dataUnwritable.emplace(app.dataPath());
    if (!unwritable.isActive() || (dataUnwritable && !dataUnwritable->isActive()))
        QSKIP("this file system cannot refuse writes to the tests");
    const QByteArray typed = "notes\n\nTyped before the logout.";
    const QString copies = dataRefuses ? QFileInfo(fallback).path() : app.dataPath();
    if (asked) {
        launchWithSettings(app, settings);
        app.pick(notes);
        QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
        app.editor()->textView()->setText(QString::fromUtf8(typed));
        QSignalSpy finished(&app.scenes(), &SceneManager::finished);
        app.scenes().terminate();
        QPointer<QMessageBox> alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
        QVERIFY(alert);
        app.scenes().terminateWithSession();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!alert || !alert->isVisible());
        app.end();
    } else {
        TypingApp child(app.documentsPath(), app.dataPath(), home.path());
        child.start(QStringLiteral("\nTyped before the logout."), {notes});
        QVERIFY2(child.waitForLine("typed"), child.output.constData());
        QTRY_VERIFY(recoveryCopyHolds(copies, typed));
        QVERIFY(child.end(SIGTERM));
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
    }
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
    QVERIFY(recoveryCopyHolds(copies, typed));
    if (dataRefuses) {
        QCOMPARE(int(QFile::permissions(fallback) & 0x0777), 0x0700);
        // The window named the place, while the data folder refuses writes.
        launchWithSettings(app, settings);
        NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(offer);
        buttonNamed(offer, QStringLiteral("Later"))->click();
        app.pick(notes);
        QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
        QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral(" Typed again.")));
        NoticeBar *bar = shownBar(app.root(), QStringLiteral("savingErrorBar"),
                                  3 * TextEditorViewController::autosaveMilliseconds);
        QVERIFY(bar);
        const QString keptIn = onlyMemory ? QStringLiteral("kept in a recovery copy in memory, in “%1”")
                                          : QStringLiteral("kept in a recovery copy in “%1”");
        QTRY_VERIFY2(bar->message().contains(keptIn.arg(fallback)), qPrintable(bar->message()));
        NoticeBar *problem = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
        QVERIFY(problem);
        QTRY_VERIFY2(problem->message().contains(fallback), qPrintable(problem->message()));
        QVERIFY(!problem->message().contains(QStringLiteral("lost if the app ends unexpectedly")));
        const QString untilLogout = QStringLiteral("until you log out or restart the computer");
        QCOMPARE(bar->message().contains(untilLogout), onlyMemory);
        QCOMPARE(problem->message().contains(untilLogout), onlyMemory);
        // The place on a disk is in /tmp (the tests' home), which the system
        // empties at every start.
        QCOMPARE(bar->message().contains(QStringLiteral("lasts until you restart the computer")), !onlyMemory);
        QCOMPARE(problem->message().contains(
                     QStringLiteral("and offered from there after a crash until you restart the computer")),
                 !onlyMemory);
        for (const QString &refusing : places.mid(0, places.size() - 1))
            QVERIFY2(!QFileInfo::exists(refusing) || QDir(refusing).isEmpty(), qPrintable(refusing));
        takeScreenshot(QStringLiteral("recovery-copies-kept-outside-the-data-folder"));
        QSignalSpy finished(&app.scenes(), &SceneManager::finished);
        app.scenes().terminateWithSession();
        QTRY_COMPARE(finished.count(), 1);
        app.end();
        QVERIFY(recoveryCopyHolds(copies, "notes\n Typed again."));
        dataUnwritable.reset();
        unwritable.release();
        // The newest first, moved into the data folder, which takes copies
        // again.
        launchWithSettings(app, settings);
        QVERIFY((offer = shownBar(app.root(), QStringLiteral("recoveryBar"))));
        QVERIFY(recoveryCopyHolds(app.dataPath(), "notes\n Typed again."));
        QVERIFY(recoveryCopyHolds(app.dataPath(), typed));
        QVERIFY(QDir(fallback).entryList({QStringLiteral("*.text")}, QDir::Files).isEmpty());
        buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
        QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
        QCOMPARE(app.editor()->textView()->text().toUtf8(), QByteArray("notes\n Typed again."));
        app.quit();
        return;
    }
    unwritable.release();

    launchWithSettings(app, settings);
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    QVERIFY2(offer->message().contains(QStringLiteral("“Notes.md”")), qPrintable(offer->message()));
    buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), typed);
    app.quit();
}

void AppShellTest::logoutAsksOnlyForTextKeptNowhere_data()
{
    QTest::addColumn<bool>("placeTakesCopies"); // a place outside the data folder takes the recovery copy
    QTest::addColumn<bool>("mayAsk");           // the session manager lets the app ask the writer
    QTest::newRow("text in a recovery copy") << true << true;
    QTest::newRow("text kept nowhere") << false << true;
    QTest::newRow("text kept nowhere, no asking allowed") << false << false;
}

// The document's file, the data folder and every other place refuse
// writes, and the desktop's session manager asks the app to save before a
// logout: where the text is in no recovery copy, the app asks the writer as
// Quit does and holds the logout, when it may; text kept in a copy holds
// nothing (the session's end keeps it there).
void AppShellTest::logoutAsksOnlyForTextKeptNowhere()
{
    QFETCH(bool, placeTakesCopies);
    QFETCH(bool, mayAsk);
    QTemporaryDir home;
    App app(home.filePath(QStringLiteral("config/Diduduv.ini")));
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("elsewhere"))));
    QVERIFY(QFile::link(home.filePath(QStringLiteral("elsewhere")), home.filePath(QStringLiteral("link"))));
    const QString place =
        placeTakesCopies ? home.filePath(QStringLiteral("state/Recovery")) : home.filePath(QStringLiteral("link"));
    const RecoveryFallbacks fallbacks({place});
    QVERIFY(QDir().mkpath(app.dataPath()));
    UnwritableFolder unwritable(app.documentsPath(), {notes});
    UnwritableFolder dataUnwritable(app.dataPath());
    if (!unwritable.isActive() || !dataUnwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.launch();
    app.pick(notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral(" Typed before the logout.")));
    QVERIFY(shownBar(app.root(), QStringLiteral("savingErrorBar"), 3 * TextEditorViewController::autosaveMilliseconds));
    QTRY_COMPARE(app.editor()->document()->recoveryCopy(),
                 placeTakesCopies ? Document::RecoveryCopy::kept : Document::RecoveryCopy::failed);

    bool askedToAsk = false;
    const bool held = AppSceneDelegate::commitDataForSessionEnd(app.scenes(), [&askedToAsk, mayAsk] {
        askedToAsk = true;
        return mayAsk;
    });
    QCOMPARE(askedToAsk, !placeTakesCopies);
    QCOMPARE(held, !placeTakesCopies && mayAsk);
    if (held) {
        QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
        QVERIFY(alert);
        QVERIFY2(alert->informativeText().contains(QStringLiteral("could not be kept")),
                 qPrintable(alert->informativeText()));
        QVERIFY(app.editor());
    }
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminateWithSession();
    QTRY_COMPARE(finished.count(), 1);
    app.end();
}

void AppShellTest::logoutWithEveryDiskFullAndTheSharedPlacesTaken_data()
{
    QTest::addColumn<bool>("memoryFull"); // memory is full as well: no place takes the typing
    QTest::newRow("memory has room") << false;
    QTest::newRow("memory full as well") << true;
}

// The home's disk is full (the document, the app's data and the state
// folder are on it), so are the disks of the temporary folders, and
// another user made the names of the shared places first in the temporary
// folders and in memory: the fixed name earlier versions used, as a folder
// open to all, and names of the form of the places, as a link and as a
// folder of theirs. The app types, and the desktop's session ends
// (SIGTERM). Where memory has room the typing goes to a new place there of
// the writer's alone, the app quits, and the next launch says at once where
// typing is kept and offers it. Where no place takes it the signal asks as
// Quit does and the app runs on; a second one ends it, and the next launch
// says at once that typing cannot be kept.
void AppShellTest::logoutWithEveryDiskFullAndTheSharedPlacesTaken()
{
    QFETCH(bool, memoryFull);
    if (::geteuid() != 0)
        QSKIP("only root can make folders of another user and mount small disks");
    // As in a new process: what the row before could not write is not
    // written again (with this row's folders) as this row's launch begins.
    AppDataProblems::shared().reset();
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    // Memory is a small file system in /dev/shm.
    QTemporaryDir inMemory(QStringLiteral("/dev/shm/diduduv-test-XXXXXX"));
    if (!inMemory.isValid())
        QSKIP("this system has no memory file system in /dev/shm");
    SmallFileSystem homeDisk;
    SmallFileSystem temporaryDisk;
    SmallFileSystem memory(inMemory.filePath(QStringLiteral("memory")));
    if (!homeDisk.isMounted() || !temporaryDisk.isMounted() || !memory.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + homeDisk.refusal()));
    const QString data = QDir(homeDisk.path()).filePath(QStringLiteral("data"));
    const QString notes = QDir(homeDisk.path()).filePath(QStringLiteral("Documents/Notes.md"));
    writeFileContents(notes, "notes\n");
    // The shared folders, anyone's to make names in, and what the other
    // user made in each.
    const QString name = QStringLiteral("diduduv-recovery-%1").arg(::geteuid());
    const QStringList shared{QDir(temporaryDisk.path()).filePath(QStringLiteral("var-tmp")),
                             QDir(temporaryDisk.path()).filePath(QStringLiteral("tmp")), memory.path()};
    QStringList places{QDir(homeDisk.path()).filePath(QStringLiteral("state/Diduduv/Recovery"))};
    QStringList taken;
    for (const QString &folder : shared) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        places << QDir(folder).filePath(name + QStringLiteral("-XXXXXX"));
        const QString open = QDir(folder).filePath(name);
        const QString theirs = QDir(folder).filePath(name + QStringLiteral("-AAAAAA"));
        const QString link = QDir(folder).filePath(name + QStringLiteral("-BBBBBB"));
        for (const auto &[path, mode] : {std::pair{open, 0777}, std::pair{theirs, 0700}}) {
            QVERIFY(QDir().mkdir(path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        QVERIFY(QFile::link(theirs, link));
        taken << open << theirs;
    }
    const RecoveryFallbacks fallbacks(places);
    homeDisk.fill();
    temporaryDisk.fill();
    if (memoryFull)
        memory.fill();
    // The writer's place in memory, found as the app finds it.
    const auto memoryPlace = [&memory, &name]() -> QString {
        for (const QString &entry : QDir(memory.path()).entryList({name + QStringLiteral("-??????")}, QDir::Dirs)) {
            const QString path = QDir(memory.path()).filePath(entry);
            struct stat status {};
            if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
                && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700)
                return path;
        }
        return QString();
    };

    const QByteArray typed = "notes\nTyped before the logout.";
    TypingApp child(app.documentsPath(), data, home.path());
    child.start(QStringLiteral("Typed before the logout."), {notes});
    QVERIFY2(child.waitForLine("typed"), child.output.constData());
    if (!memoryFull) {
        QTRY_VERIFY(!memoryPlace().isEmpty() && anyFileHolds(memoryPlace(), typed));
        QVERIFY(child.end(SIGTERM));
    } else {
        // Asked, as Quit asks: the app runs on with the text.
        ::kill(pid_t(child.process.processId()), SIGTERM);
        QVERIFY2(child.waitForLine("asked"), child.output.constData());
        QCOMPARE(child.process.state(), QProcess::Running);
        QVERIFY(child.end(SIGTERM));
    }
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 0);
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));
    // Nothing went where the other user made names.
    for (const QString &other : taken)
        QVERIFY2(QDir(other).isEmpty(), qPrintable(other));

    // The next launch, the disks still full.
    DataFolderAt dataFolder(data);
    launchWithSettings(app, settings);
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("appDataProblemBar"));
    QVERIFY(bar);
    if (memoryFull) {
        QVERIFY(memoryPlace().isEmpty() || QDir(memoryPlace()).isEmpty());
        QTRY_VERIFY2(bar->message().contains(QStringLiteral("typing since the last save is lost if the app ends "
                                                            "unexpectedly")),
                     qPrintable(bar->message()));
        QVERIFY2(bar->message().contains(QStringLiteral("No space left on device")), qPrintable(bar->message()));
        // Each place says why, memory's too, naming the folder where its
        // own could not be kept (the one made for it went again).
        if (!memoryPlace().isEmpty())
            QVERIFY2(bar->message().contains(QStringLiteral("“%1”: No space left on device").arg(memoryPlace())),
                     qPrintable(bar->message()));
        else
            QVERIFY2(bar->message().contains(QStringLiteral("“%1”: No space left on device").arg(memory.path())),
                     qPrintable(bar->message()));
        QCOMPARE(pathsNamedButGone(bar->message()), QStringList());
        takeScreenshot(QStringLiteral("launch-where-no-place-keeps-typing"));
        QVERIFY(settle());
        QVERIFY(!visibleAlert(app.root()));
        app.quit();
        return;
    }
    const QString place = memoryPlace();
    QVERIFY(!taken.contains(place));
    QTRY_VERIFY2(bar->message().contains(
                     QStringLiteral("Meanwhile recovery copies of typing are kept in memory, in “%1”").arg(place)),
                 qPrintable(bar->message()));
    QCOMPARE(pathsNamedButGone(bar->message()), QStringList());
    QVERIFY(anyFileHolds(place, typed));
    NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
    QVERIFY(offer);
    QVERIFY2(offer->message().contains(QStringLiteral("“Notes.md”")), qPrintable(offer->message()));
    takeScreenshot(QStringLiteral("launch-says-typing-is-kept-in-memory"));
    buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), typed);
    app.quit();
}

// While the app saves a document it writes in place (the file has a second
// name), another copy of the app holds the file's turn, reserves room for a
// write of its own (which moves the file's time) and ends before its first
// byte: the save finds the same bytes and goes through. No conflict.
void AppShellTest::fileWhoseTimeAloneMovedDuringASaveIsWrittenOver()
{
    App app;
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    QVERIFY(writeWithSecondName(notes, "notes\n"));
    app.launch();
    app.pick(notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    const int other = ::open(QFile::encodeName(notes).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(other >= 0);
    auto closeOther = qScopeGuard([other] { ::close(other); });
    const int locked = ::flock(other, LOCK_EX);
    QCOMPARE(locked, 0);
    bool saved = false;
    bool done = false;
    app.editor()->textView()->setText(QStringLiteral("notes\ntyped\n"));
    app.editor()->saveDocument([&](bool success) {
        saved = success;
        done = true;
    });
    // The file as it was is kept: the save compared it and waits for its
    // turn to write it.
    QTRY_VERIFY(anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), "notes\n"));
    const std::optional<FileSystem::FileIdentity> before = FileSystem::identityOf(notes);
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > before->modificationNanoseconds / 1000000 + 10);
    const int reserved = ::fallocate(other, FALLOC_FL_KEEP_SIZE, 0, 1 << 20);
    QCOMPARE(reserved, 0);
    QVERIFY(FileSystem::identityOf(notes) != before);
    closeOther.dismiss();
    ::close(other);
    QTRY_VERIFY(done);
    QVERIFY(saved);
    QCOMPARE(fileContents(notes), QByteArray("notes\ntyped\n"));
    QVERIFY(settle());
    QVERIFY(!shownResolverOrNull(app.root()));
    QVERIFY(!(app.editor()->document()->documentState() & Document::inConflict));
    app.quit();
}

// Killed with typing unsaved, and the next launch finds the disk of the
// app's data full: the copy is offered all the same, and nothing says
// typing is still kept. "Later", quit, and once the disk has room the next
// launch offers it again.
void AppShellTest::crashCopySurvivesALaunchOnAFullDisk()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    const QString data = QDir(disk.path()).filePath(QStringLiteral("data"));
    const QString notes = app.documentPath(QStringLiteral("Notes.md"));
    writeFileContents(notes, "notes\n");
    typeUntilKilled(app, home, notes, QStringLiteral(" QZXA"), "notes\n QZXA", {}, data);
    if (QTest::currentTestFailed())
        return;
    disk.fill();

    DataFolderAt at(data);
    for (const bool full : {true, false}) {
        launchWithSettings(app, settings);
        NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY2(offer, full ? "on the full disk" : "once the disk has room");
        QVERIFY2(offer->message().contains(QStringLiteral("“Notes.md”")), qPrintable(offer->message()));
        if (full) {
            QVERIFY(settle());
            for (NoticeBar *bar : app.root()->findChildren<NoticeBar *>())
                QVERIFY2(!bar->isVisible() || !bar->message().contains(QStringLiteral("Recovery copies of typing")),
                         qPrintable(bar->message()));
            buttonNamed(offer, QStringLiteral("Later"))->click();
            app.quit();
            disk.free();
            continue;
        }
        buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
        QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
        QCOMPARE(app.editor()->textView()->text(), QStringLiteral("notes\n QZXA"));
        app.quit();
    }
}

void AppShellTest::halfWrittenFileKnownByTheCrashCopyIsNeverSavedOver_data()
{
    QTest::addColumn<bool>("writable"); // the file takes writes at the next launch
    QTest::newRow("finished at the launch") << true;
    QTest::newRow("the file refuses writes at the launch") << false;
}

// The app ends in the middle of saving a document it writes in place, and
// the journal's mark of that save is cut short and the note on the file
// lost (a copy of the file, a file system that drops it): only the killed
// run's copy of its typing, written a moment after the typing, holds the
// save's text. The file is known by what it holds and finished from that
// copy at the next launch, before the writer could save over it; where it
// cannot be written, its window holds every save until the writer chooses.
void AppShellTest::halfWrittenFileKnownByTheCrashCopyIsNeverSavedOver()
{
    QFETCH(bool, writable);
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 4000);
    if (QTest::currentTestFailed())
        return;
    forgetWhichFileTheSaveWrote(cut);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(recoveryCopyHolds(app.dataPath(), cut.saved));
    std::optional<UnwritableFolder> unwritable;
    if (!writable) {
        unwritable.emplace(app.documentsPath(), QStringList{cut.notes});
        if (!unwritable->isActive())
            QSKIP("this file system cannot refuse writes to the tests");
    }

    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    if (writable) {
        QTRY_COMPARE(fileContents(cut.notes), cut.saved);
        QVERIFY(settle());
        // The text is in the file: nothing is offered, and the save's
        // document is known.
        QVERIFY(!visibleAlert(app.root()));
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
        NoticeBar *unknown = app.root()->findChild<NoticeBar *>(QStringLiteral("unknownInterruptedSaveBar"));
        QVERIFY(!unknown || !unknown->isVisible());
    } else {
        NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(offer);
        buttonNamed(offer, QStringLiteral("Later"))->click();
        QCOMPARE(fileContents(cut.notes), cut.halfWritten);
    }
    app.pick(cut.notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(bar);
    if (writable) {
        QCOMPARE(bar->title(), QStringLiteral("Save finished!"));
        QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);
        app.quit();
        launchWithSettings(app, settings);
        QVERIFY(settle());
        QVERIFY(!visibleAlert(app.root()));
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
        QVERIFY(RecoveryStore::list().isEmpty());
        app.quit();
        return;
    }
    QCOMPARE(bar->title(), QStringLiteral("Document half written!"));
    // Typing and a pause: nothing is written over the file, even once it
    // takes writes again.
    unwritable.reset();
    QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral(" more")));
    QVERIFY(trySaving(app.editor()));
    QVERIFY(settle());
    QCOMPARE(fileContents(cut.notes), cut.halfWritten);
    QVERIFY(barButton(bar, QStringLiteral("Open Kept Text")));
    barButton(bar, QStringLiteral("Open Kept Text"))->click();
    QMessageBox *asked = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(asked);
    buttonNamed(asked, QStringLiteral("Close, Keep a Recovery Copy"))->click();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes (Recovered).md")));
    QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);

    // The save's text is a document now, and the writer opens the killed
    // run's copy of it as well: no copy of it is left. The file is still
    // known to be half written, here and after a launch.
    for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
        if (fileContents(copy.contentsPath) == cut.saved)
            RecoveryStore::remove(copy);
    // Quitting asks about the text typed: its copy is kept.
    const auto quitKeepingACopy = [&app] {
        QSignalSpy finished(&app.scenes(), &SceneManager::finished);
        app.scenes().terminate();
        QMessageBox *asked = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
        QVERIFY(asked);
        buttonNamed(asked, QStringLiteral("Close, Keep a Recovery Copy"))->click();
        QTRY_COMPARE(finished.count(), 1);
        app.end();
    };
    for (const bool relaunched : {false, true}) {
        if (relaunched) {
            quitKeepingACopy();
            if (QTest::currentTestFailed())
                return;
            launchWithSettings(app, settings);
            if (NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar")))
                buttonNamed(offer, QStringLiteral("Later"))->click();
        }
        // Back to the browser (Ctrl+O), and the file picked there.
        if (app.editor())
            QTest::keyClick(app.editor(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(!app.root()->presentedViewController());
        app.pick(cut.notes);
        QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
        QVERIFY((bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"))));
        QCOMPARE(bar->title(), QStringLiteral("Document half written!"));
        QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral(" again")));
        QVERIFY(trySaving(app.editor()));
        QVERIFY(settle());
        QCOMPARE(fileContents(cut.notes), cut.halfWritten);
    }
    // Until the writer chooses to save over it.
    barButton(bar, QStringLiteral("Save Over It"))->click();
    QTRY_VERIFY(fileContents(cut.notes).endsWith(" again"));
    app.quit();
    launchWithSettings(app, settings);
    if (NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar")))
        buttonNamed(offer, QStringLiteral("Later"))->click();
    if (app.editor())
        QTest::keyClick(app.editor(), Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!app.root()->presentedViewController());
    app.pick(cut.notes);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QVERIFY(settle());
    NoticeBar *told = app.root()->findChild<NoticeBar *>(QStringLiteral("interruptedSaveBar"));
    QVERIFY(!told || !told->isVisible());
    app.quit();
}

void AppShellTest::halfWrittenFileStaysHeldWhateverBecameOfItsSavesText_data()
{
    QTest::addColumn<bool>("renamed"); // the file renamed after the crash
    QTest::addColumn<QString>("copy"); // what became of the save's text, offered as recovered text
    QTest::newRow("its copy removed after a launch") << false << "removed";
    QTest::newRow("its copy opened from the offer") << false << "opened";
    QTest::newRow("renamed, its copy removed") << true << "removed";
    QTest::newRow("renamed, its copy still kept") << true << "kept";
    QTest::newRow("its journal's copy removed before the launch") << false << "lost";
    QTest::newRow("renamed, its journal's copy removed before the launch") << true << "lost";
    QTest::newRow("renamed, its copy's text already a document") << true << "held";
}

// The app ends in the middle of saving a document it writes in place; the
// journal's mark of that save is cut short and the note on the file lost,
// so only the save's own copy of its text, offered at the next launch,
// tells which file it was writing. That launch learns it, and the file is
// held as half written under any name until the writer chooses, whether
// the copy was removed, opened as a new document with the offer's default
// button, or is still kept (then the save is finished from it). Where the
// journal's copy of the text is gone before that launch, nothing is offered
// and the launch says so; the journal's mark, damaged as it is, still names
// the file, which is held all the same (named by either of its names). A
// copy whose text a document already holds is not offered, and the launch
// says which document holds it.
void AppShellTest::halfWrittenFileStaysHeldWhateverBecameOfItsSavesText()
{
    QFETCH(bool, renamed);
    QFETCH(QString, copy);
    QTemporaryDir home;
    const QString settings = home.filePath(QStringLiteral("config/Diduduv.ini"));
    App app(settings);
    SaveCutOffInPlace cut;
    cutOffSaveInPlace(app, home, cut, 4000);
    if (QTest::currentTestFailed())
        return;
    forgetWhichFileTheSaveWrote(cut);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir(QDir(app.dataPath()).filePath(QStringLiteral("Recovery"))).removeRecursively());
    if (copy == "lost")
        for (const QString &text : cut.journal.entryList({QStringLiteral("*.text")}, QDir::Files))
            QVERIFY(QFile::remove(cut.journal.filePath(text)));
    QString path = cut.notes;
    if (renamed) {
        path = app.documentPath(QStringLiteral("Renamed.md"));
        QVERIFY(QFile::rename(cut.notes, path));
    }
    const QString holder = app.documentPath(QStringLiteral("Interrupted Save (Recovered).md"));
    if (copy == "held")
        writeFileContents(holder, cut.saved);

    UserDefaults::setStandardStoreFile(settings);
    store().removeObjectForKey(QLatin1String("kSceneSessionsPrefKey"));
    app.launch();
    if (copy == "held") {
        NoticeBar *found = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
        QVERIFY(found);
        QTRY_VERIFY2(found->message().contains(QStringLiteral("The whole text of that save was kept, and “%1” "
                                                              "already holds it byte for byte")
                                                   .arg(QFileInfo(holder).fileName())),
                     qPrintable(found->message()));
        QVERIFY2(!found->message().contains(QStringLiteral("is offered")), qPrintable(found->message()));
        // As said: kept, and not offered.
        QVERIFY(settle());
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
        QVERIFY(!RecoveryStore::list().isEmpty());
        QCOMPARE(fileContents(holder), cut.saved);
    } else if (copy == "lost") {
        NoticeBar *found = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
        QVERIFY(found);
        QCOMPARE(found->title(), QStringLiteral("Interrupted save found!"));
        QVERIFY2(!found->message().contains(QStringLiteral("kept and is offered"))
                     && found->message().contains(QStringLiteral("No copy of the whole text of that save is left"))
                     && (found->message().contains(QStringLiteral("The file it was writing, “%1”, is held as half "
                                                                  "written")
                                                       .arg(QFileInfo(path).fileName()))
                         || found->message().contains(QStringLiteral("The file it was writing, “%1”, is held as half "
                                                                     "written")
                                                          .arg(QFileInfo(cut.otherName).fileName()))),
                 qPrintable(found->message()));
        takeScreenshot(QStringLiteral("interrupted-save-whose-text-is-gone"));
        // As said: no copy is kept anywhere, and nothing is offered.
        QVERIFY(settle());
        QVERIFY(!visibleAlert(app.root()));
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
        QVERIFY(RecoveryStore::list().isEmpty());
        QVERIFY(cut.journal.entryList({QStringLiteral("*.text")}, QDir::Files).isEmpty());
    } else {
        NoticeBar *offer = shownBar(app.root(), QStringLiteral("recoveryBar"));
        QVERIFY(offer);
        QCOMPARE(fileContents(path), cut.halfWritten);
        if (copy == "opened") {
            buttonNamed(offer, QStringLiteral("Open Recovered Text"))->click();
            QVERIFY(app.waitForEditor(QStringLiteral("Interrupted Save (Recovered).md")));
            QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);
            QTest::keyClick(app.editor(), Qt::Key_O, Qt::ControlModifier);
            QTRY_VERIFY(!app.root()->presentedViewController());
        } else {
            buttonNamed(offer, QStringLiteral("Later"))->click();
        }
    }
    QCOMPARE(fileContents(path), cut.halfWritten);
    if (copy == "removed") {
        // Another program removes the copy between two launches. The next
        // launch tells it as the bar of the launch that offered it does
        // when that happens while it shows, with the file held; it tells
        // it once.
        app.quit();
        for (const RecoveryStore::RecoveredText &kept : RecoveryStore::list())
            for (const QString &file : QDir(QFileInfo(kept.contentsPath).absolutePath())
                                           .entryList({QFileInfo(kept.contentsPath).completeBaseName() + ".*"}))
                QVERIFY(QFile::remove(QDir(QFileInfo(kept.contentsPath).absolutePath()).filePath(file)));
        QVERIFY(RecoveryStore::list().isEmpty());
        launchWithSettings(app, settings);
        NoticeBar *found = shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"));
        QVERIFY(found);
        QCOMPARE(found->title(), QStringLiteral("Interrupted save found!"));
        // By either of its names.
        const QString heldAs = QStringLiteral(
            "The file it was writing, “%1”, is held as half written: it is not saved over without your choice.");
        QVERIFY2(found->message().contains(QStringLiteral(
                     "The whole text of that save was offered as recovered text, but that copy is gone since "
                     "(another copy of the app opened it, or another program removed it): nothing is offered for it "
                     "any more."))
                     && (found->message().contains(heldAs.arg(QFileInfo(path).fileName()))
                         || found->message().contains(heldAs.arg(QFileInfo(cut.otherName).fileName()))),
                 qPrintable(found->message()));
        takeScreenshot(QStringLiteral("interrupted-save-whose-copy-went-between-launches"));
        QVERIFY(settle());
        QVERIFY(!visibleAlert(app.root()));
        QVERIFY(!shownBar(app.root(), QStringLiteral("recoveryBar"), 0));
        app.quit();
        launchWithSettings(app, settings);
        QVERIFY(settle());
        QVERIFY(!shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"), 0));
    }
    if (copy == "opened") {
        // Opened, the copy is gone by the writer's choice: nothing to tell.
        app.quit();
        launchWithSettings(app, settings);
        QVERIFY(settle());
        QVERIFY(!shownBar(app.root(), QStringLiteral("unknownInterruptedSaveBar"), 0));
    }
    app.pick(path);
    QVERIFY(app.waitForEditor(QFileInfo(path).fileName()));
    NoticeBar *bar = shownBar(app.root(), QStringLiteral("interruptedSaveBar"));
    QVERIFY(bar);
    if (copy == "kept" || copy == "held") {
        QCOMPARE(bar->title(), QStringLiteral("Save finished!"));
        QCOMPARE(app.editor()->textView()->text().toUtf8(), cut.saved);
        QCOMPARE(fileContents(path), cut.saved);
        app.quit();
        return;
    }
    QCOMPARE(bar->title(), QStringLiteral("Document half written!"));
    QCOMPARE(fileContents(path), cut.halfWritten);
    QVERIFY(typeAtTheEnd(app.editor()->textView(), QStringLiteral(" more")));
    QVERIFY(trySaving(app.editor()));
    QVERIFY(settle());
    QCOMPARE(fileContents(path), cut.halfWritten);
    // Until the writer chooses to save over it.
    barButton(bar, QStringLiteral("Save Over It"))->click();
    QTRY_VERIFY(fileContents(path).endsWith(" more"));
    app.quit();
}

// The disk holding the document is full when the writer quits: the
// question offers only to save elsewhere. The disk has room again, the
// document saves by itself, and the question goes: the app ends as it was
// asked to.
void AppShellTest::quitEndsOnceTheTextIsSavedWhileItAsks()
{
    SmallFileSystem disk;
    if (!disk.isMounted())
        QSKIP(qPrintable(QStringLiteral("no small file system to fill up: ") + disk.refusal()));
    QTemporaryDir home;
    App app(home.filePath(QStringLiteral("config/Diduduv.ini")));
    DataFolderAt data(QDir(disk.path()).filePath(QStringLiteral("data")));
    const QString path = QDir(disk.path()).filePath(QStringLiteral("Documents/Notes.md"));
    writeFileContents(path, "saved\n");
    app.launch();
    app.pick(path);
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    TextView *textView = app.editor()->textView();
    QVERIFY(textSettled(textView));
    disk.fill();
    QVERIFY(typeAtTheEnd(textView, QStringLiteral("Typed on a full disk.")));
    QVERIFY(shownBar(app.root(), QStringLiteral("savingErrorBar"), 3 * TextEditorViewController::autosaveMilliseconds));

    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QPointer<QMessageBox> alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    disk.free();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 3 * slowWorkTimeout);
    QVERIFY(!alert || !alert->isVisible());
    app.end();
    QCOMPARE(fileContents(path), QByteArray("saved\nTyped on a full disk."));
}

QTEST_MAIN(AppShellTest)
#include "AppShellTest.moc"
