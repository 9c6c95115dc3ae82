// The app driven as a user drives it: windows on a temporary documents
// folder, data folder and settings file, documents created, typed into,
// saved, closed, reopened, renamed and viewed, earlier versions restored and
// conflicts with other programs resolved.
#include "TestSupport.h"

#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "editor/TitleNavigationBar.h"
#include "platform/Bookmark.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/LaunchHandover.h"
#include "platform/RecoveryStore.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "shell/ConflictResolverViewController.h"
#include "shell/VersionsBrowserController.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "widgets/FilePreviewController.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <memory>

#include <csignal>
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
        scenes_.reset();
        DiduduvAppDelegate::applicationWillTerminate();
    }

    // Launches with the document, written with the contents, open in the
    // editor.
    bool launchEditing(const QString &name, const QByteArray &contents)
    {
        writeFileContents(documentPath(name), contents);
        launch();
        pick(documentPath(name));
        return waitForEditor(name);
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
            20000); // generous: a sanitizer build under load opens slowly, a new file is synced first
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

// The visible message box of that name over the root, once it shows.
QMessageBox *shownAlert(QWidget *root, const QString &name, int timeoutMilliseconds = slowWorkTimeout)
{
    QMessageBox *shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QMessageBox *box : root->window()->findChildren<QMessageBox *>(name))
                if (box->isVisible())
                    shown = box;
            return shown != nullptr;
        },
        timeoutMilliseconds);
    return shown;
}

QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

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

// Puts the text in the editor as typing would and saves it.
bool typeAndSave(TextEditorViewController *editor, const QString &text)
{
    editor->textView()->setText(text);
    bool saved = false;
    editor->saveDocument([&saved](bool success) { saved = success; });
    return QTest::qWaitFor([&saved] { return saved; }, slowWorkTimeout);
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

} // namespace

class AppShellTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstLaunchRevealsTheSampleOnce();
    void createTypeSaveCloseAndReopenAtTheScrollPosition();
    void renameFromTheBrowser_data();
    void renameFromTheBrowser();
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
    void outsideChangeWithUnsavedEdits_data();
    void outsideChangeWithUnsavedEdits();
    void failedResolutionKeepsBothSides();
    void failedSaveIsShownAndKeepsTheWindow();
    void fullDiskKeepsTheFileAndTheText();
    void unsavedTextOfferedAtTheNextLaunch();
    void typingOfferedAfterTheAppIsKilled();
    void titleAndKeyboardFollowTheDocumentOnScreen();
    void deletedDocumentKeepsItsText();
    void outsideChangeReloadsInPlace();
    void browserFileCommands();
    void browserLocationsBeyondTheDocumentsFolder();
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
    QVERIFY2(alert->informativeText().contains(QStringLiteral("text encoding")), qPrintable(alert->informativeText()));
    QVERIFY(!app.root()->presentedViewController());
    QVERIFY(!app.root()->textEditorViewController());
}

void AppShellTest::keyCommandsReachTheEditor()
{
    App app;
    writeFileContents(app.documentPath(QStringLiteral("Notes.md")), "notes\r\nline two\r\n");
    app.launch();
    QWidget *browserList = app.root()->listView();
    browserList->setFocus();
    QTRY_VERIFY(browserList->hasFocus());
    // Nothing in the browser answers the editor's commands.
    const qsizetype files = QDir(app.documentsPath()).entryList(QDir::Files).size();
    QTest::keyClick(browserList, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(settle());
    QCOMPARE(QDir(app.documentsPath()).entryList(QDir::Files).size(), files);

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
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 20000);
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
    for (int version = 1; version <= 3; ++version)
        QVERIFY(typeAndSave(app.editor(), QStringLiteral("Version %1\n").arg(version)));
    app.editor()->openFile(nullptr);
    QTRY_VERIFY(!app.root()->presentedViewController());

    // The browser's "Versions" on the document: the two earlier saves and
    // the file as it was opened, newest first.
    AppRootViewController *root = app.root();
    root->selectURL(QUrl::fromLocalFile(path));
    QTRY_VERIFY(!root->selectedURLs().isEmpty());
    auto *versions = root->findChild<QToolButton *>(QStringLiteral("VersionsBrowser"));
    QTRY_VERIFY(versions->isEnabled());
    QTest::mouseClick(versions, Qt::LeftButton);
    VersionsBrowserController *browser = nullptr;
    QTRY_VERIFY((browser = root->findChild<VersionsBrowserController *>()) && browser->isVisible());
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
    auto *table = browser->findChild<QTreeWidget *>(QStringLiteral("versionsTable"));
    QTreeWidgetItem *row = table->topLevelItem(VersionsBrowserController::previousVersionsSection)->child(1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      QPoint(table->header()->sectionViewportPosition(3) + table->header()->sectionSize(3) / 2,
                             table->visualItemRect(row).center().y()));
    auto *preview = root->findChild<VersionPreviewViewController *>();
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
    QCOMPARE(fileContents(path), QByteArray("Version 3\n"));
    QCOMPARE(fileContents(kept), QByteArray("Version 1\n"));
    QVERIFY(!visibleAlert(root));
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

    // Typed here, changed there: the conflict screen comes, the text waits
    // read-only, and both sides are kept.
    editor->textView()->setText(QStringLiteral("mine\n"));
    writeFileContents(path, "theirs\n");
    ConflictResolverViewController *resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QVERIFY(editor->textView()->isReadOnly());
    if (row == 0)
        takeScreenshot(QStringLiteral("conflict"));
    const QUrl url = QUrl::fromLocalFile(path);
    QCOMPARE(versionContents(FileVersions::unresolvedConflictVersionsOfItemAtURL(url)), QList<QByteArray>{"mine\n"});
    QCOMPARE(fileContents(path), QByteArray("theirs\n"));

    resolver->selectRow(row);
    QTest::mouseClick(resolver->doneButton(), Qt::LeftButton);
    QTRY_VERIFY(!editor->textView()->isReadOnly());
    QCOMPARE(editor->textView()->text(), QString::fromUtf8(kept));
    QCOMPARE(fileContents(path), kept);
    QVERIFY(!(editor->document()->documentState() & Document::inConflict));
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
    QVERIFY(app.editor()->textView()->isReadOnly());

    // OK brings the choice back; Cancel closes the document as it is, and
    // the conflict waits for the next open.
    alert->buttons().first()->click();
    resolver = shownResolver(app.root());
    QVERIFY(resolver);
    QTest::mouseClick(resolver->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QTRY_VERIFY(!app.root()->presentedViewController());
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

    // The failed save is shown when it happens.
    app.editor()->textView()->setText(QStringLiteral("typed\n"));
    app.editor()->saveDocument();
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("savingErrorAlert"));
    QVERIFY(alert);
    QCOMPARE(alert->text(), QStringLiteral("Document error!"));
    QVERIFY(alert->informativeText().startsWith(QStringLiteral("Document saving failed.")));
    takeScreenshot(QStringLiteral("saving-error"));
    buttonNamed(alert, QStringLiteral("OK"))->click();
    QCOMPARE(fileContents(path), QByteArray("saved\n"));

    // Quitting asks; "Keep Open" keeps the window and the text.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"))));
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
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("savingErrorAlert"),
                                    TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QVERIFY(alert);
    QCOMPARE(alert->text(), QStringLiteral("Document error!"));
    QVERIFY(alert->informativeText().startsWith(QStringLiteral("Document saving failed.")));
    QVERIFY(buttonNamed(alert, QStringLiteral("Save Elsewhere…")));
    QCOMPARE(app.editor()->document()->lastError()->code, 640);
    takeScreenshot(QStringLiteral("full-disk"));
    QCOMPARE(fileContents(path), old);
    QCOMPARE(FileSystem::identityOf(path)->inode, inode);
    QCOMPARE(RecoveryStore::list().size(), 1);
    QCOMPARE(fileContents(RecoveryStore::list().first().contentsPath), typed.toUtf8());
    QVERIFY(!anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), typed.toUtf8()));
    buttonNamed(alert, QStringLiteral("OK"))->click();

    // Room again: the next save goes through. A save still trying the full
    // disk ends first: given room, it would keep the typed text as a save.
    QVERIFY(settle());
    disk.free();
    textView->setFocus();
    QTest::keyClicks(textView, QStringLiteral(" More."));
    const QString saved = textView->text();
    QTRY_VERIFY_WITH_TIMEOUT(fileContains(path, saved.toUtf8()),
                             TextEditorViewController::autosaveMilliseconds + slowWorkTimeout);
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
    QTRY_VERIFY(!(app.editor()->document()->documentState() & Document::savingError));
    const QUrl url = QUrl::fromLocalFile(path);
    QCOMPARE(versionContents(FileVersions::otherVersionsOfItemAtURL(url)), QList<QByteArray>{old});
    QVERIFY(!anyFileHolds(QDir(app.dataPath()).filePath(QStringLiteral("Versions")), typed.toUtf8()));
    app.quit();
}

void AppShellTest::unsavedTextOfferedAtTheNextLaunch()
{
    App app;
    QVERIFY(app.launchEditing(QStringLiteral("Notes.md"), "saved\n"));
    UnwritableFolder unwritable(app.documentsPath(), {app.documentPath(QStringLiteral("Notes.md"))});
    if (!unwritable.isActive())
        QSKIP("this file system cannot refuse writes to the tests");
    app.editor()->textView()->setText(QStringLiteral("never saved\n"));

    // Quit, keeping a recovery copy.
    QSignalSpy finished(&app.scenes(), &SceneManager::finished);
    app.scenes().terminate();
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("closeUnsavedAlert"));
    QVERIFY(alert);
    buttonNamed(alert, QStringLiteral("Close, Keep a Recovery Copy"))->click();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(RecoveryStore::list().size(), 1);
    unwritable.release();

    // The next launch offers it; accepted, it is a new document, open.
    app.launch();
    QVERIFY((alert = shownAlert(app.root(), QStringLiteral("recoveryAlert"))));
    QVERIFY(alert->informativeText().contains(QStringLiteral("“Notes.md”")));
    takeScreenshot(QStringLiteral("recovery-offer"));
    buttonNamed(alert, QStringLiteral("Open Recovered Text"))->click();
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
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DIDUDUV_DOCUMENTS_DIR"), app.documentsPath());
    environment.insert(QStringLiteral("DIDUDUV_DATA_DIR"), app.dataPath());
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = home.filePath(QString::fromLatin1(variable));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(variable), folder);
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RECOVERY_TYPING_CHILD), {settings, typed, first, notes});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += child.readAllStandardOutput()).contains("typed\n") || child.state() == QProcess::NotRunning, 30000);
    QVERIFY2(output.contains("typed\n"), output.constData());

    // A moment after the last key the typed text is in its recovery copy:
    // killed then, long before the autosave, the process saved nothing.
    QTRY_VERIFY(recoveryCopyHolds(app.dataPath(), expected));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileContents(notes), QByteArray("notes\n"));

    // Started again on the same files: the document open last is back, and
    // the typed text is offered; taken, it is a new document with the
    // keyboard, named in the title.
    UserDefaults::setStandardStoreFile(settings);
    app.launch();
    QVERIFY(app.waitForEditor(QStringLiteral("Notes.md")));
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("recoveryAlert"));
    QVERIFY(alert);
    QVERIFY(alert->informativeText().contains(QStringLiteral("“Notes.md”")));
    QVERIFY(!alert->informativeText().contains(QStringLiteral("First.md")));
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
    QVERIFY(RecoveryStore::list().isEmpty());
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
    QMessageBox *alert = shownAlert(app.root(), QStringLiteral("fileDeletedAlert"));
    QVERIFY(alert);
    QVERIFY(alert->informativeText().contains(QStringLiteral("“Notes.md” was deleted")));
    takeScreenshot(QStringLiteral("file-deleted"));
    QVERIFY(!editor->textView()->isReadOnly());
    QCOMPARE(editor->textView()->text(), QStringLiteral("notes\n"));
    editor->textView()->moveCursor(QTextCursor::End);
    editor->textView()->insertPlainText(QStringLiteral("more\n"));
    QCOMPARE(editor->textView()->text(), QStringLiteral("notes\nmore\n"));

    // Saved elsewhere from the notice, it is the document from then on.
    buttonNamed(alert, QStringLiteral("Save Elsewhere…"))->click();
    const QString kept = elsewhere.filePath(QStringLiteral("Kept.md"));
    QVERIFY(saveElsewhereTo(app.root(), kept));
    QTRY_COMPARE(fileContents(kept), QByteArray("notes\nmore\n"));
    QTRY_COMPARE(editor->document()->fileURL(), QUrl::fromLocalFile(kept));
    QTRY_COMPARE(app.scene()->title(), QStringLiteral("Kept"));
    QVERIFY(!QFile::exists(path));
    QTRY_VERIFY(RecoveryStore::list().isEmpty());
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

void AppShellTest::browserFileCommands()
{
    App app;
    // The desktop's trash (the tests' own, under Qt Test's data folder).
    const QString homeTrash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // A desktop has its data folder; a fresh test home may not yet.
    QVERIFY(QDir().mkpath(QFileInfo(homeTrash).absolutePath()));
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

QTEST_MAIN(AppShellTest)
#include "AppShellTest.moc"
