// The app launched as the program launches it, on the documents and data
// folders the environment names and the settings file given: it opens the
// documents one after the other as documents handed to it are, types the
// text at the end of the last one into whatever has the keyboard, prints
// "typed" and runs until it is killed, or ended as the desktop ends it
// (SIGTERM, SIGHUP), which the program takes as Quit. With --on-input it
// prints "ready" once the last document is open and types into its text
// when a line comes on its standard input (for typing in two apps at once).
// It prints "conflict shown" when its window shows the conflict screen with
// both sides, brought to the front and painted, and "asked" when it asks
// what to do with text it cannot keep. With --at-start it types at
// the start of the text instead. With --cut-off-writes-after BYTES it ends
// as a killed program would once a write to the last document's file has
// written that many bytes (a save cut off in the middle); with
// --killed-before-renaming, once a save of it has written its new file
// whole, before that file takes the document's name. With --later it
// answers the offer of text the run before could not save with "Later"
// first. With --then-save-and-type MORE it saves once the text is typed,
// and then types MORE. With --full-disk-under FOLDER every write under the
// folder fails as on a full disk from the time the documents are open until
// the app has quit; the disk has room again as the process ends. With
// --open-recovered-killed-writing PATH it answers the offer with "Open
// Recovered Text" and ends as a killed program would in the middle of
// writing the file at the path.
//
//   recovery_typing_child [--on-input] [--at-start] [--later] [--cut-off-writes-after BYTES]
//                         [--killed-before-renaming] [--then-save-and-type MORE] [--full-disk-under FOLDER]
//                         [--open-recovered-killed-writing PATH] SETTINGS_FILE TEXT DOCUMENT...
#include "TestSupport.h"

#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "platform/FileSystem.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "shell/ConflictResolverViewController.h"
#include "textview/TextView.h"
#include "widgets/NavigationDelegatingController.h"
#include "widgets/NoticeBar.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

TextEditorViewController *editorOf(Scene *scene)
{
    auto *root = scene ? qobject_cast<AppRootViewController *>(scene->rootViewController()) : nullptr;
    auto *navigation = root ? qobject_cast<NavigationDelegatingController *>(root->presentedViewController()) : nullptr;
    return navigation ? qobject_cast<TextEditorViewController *>(navigation->visibleViewController()) : nullptr;
}

int fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    return 2;
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Says "conflict shown" once the window shows the conflict screen with both
// sides, in front of every other window and painted.
void reportConflictScreen(SceneManager &scenes)
{
    auto *watch = new QTimer(&scenes);
    watch->setInterval(100);
    QObject::connect(watch, &QTimer::timeout, &scenes, [&scenes, watch] {
        Scene *scene = scenes.frontmostScene();
        if (!scene)
            return;
        for (auto *resolver : scene->findChildren<ConflictResolverViewController *>()) {
            if (!resolver->isVisible() || resolver->numberOfRows() != 2)
                continue;
            watch->stop();
            scene->raise();
            resolver->window()->raise();
            waitForPaintedWindows();
            say("conflict shown");
            return;
        }
    });
    watch->start();
}

// Says "asked" each time its window asks what to do with text it cannot
// keep (as Quit asks), once the question shows.
void reportQuestions(SceneManager &scenes)
{
    auto *watch = new QTimer(&scenes);
    watch->setInterval(100);
    auto shown = std::make_shared<QPointer<QMessageBox>>();
    QObject::connect(watch, &QTimer::timeout, &scenes, [&scenes, shown] {
        Scene *scene = scenes.frontmostScene();
        if (!scene || (*shown && (*shown)->isVisible()))
            return;
        for (QMessageBox *box : scene->findChildren<QMessageBox *>(QStringLiteral("closeUnsavedAlert")))
            if (box->isVisible()) {
                *shown = box;
                say("asked");
                return;
            }
    });
    watch->start();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Diduduv"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList arguments = QApplication::arguments();
    const auto option = [&arguments](const char *name) {
        const bool given = arguments.size() > 1 && arguments.at(1) == QLatin1String(name);
        if (given)
            arguments.removeAt(1);
        return given;
    };
    const bool onInput = option("--on-input");
    const bool atStart = option("--at-start");
    const bool later = option("--later");
    std::optional<qint64> cutOffAfter;
    if (option("--cut-off-writes-after") && arguments.size() > 1)
        cutOffAfter = arguments.takeAt(1).toLongLong();
    const bool killedBeforeRenaming = option("--killed-before-renaming");
    std::optional<QString> typedAfterSaving;
    if (option("--then-save-and-type") && arguments.size() > 1)
        typedAfterSaving = arguments.takeAt(1);
    std::optional<QString> fullDisk;
    if (option("--full-disk-under") && arguments.size() > 1)
        fullDisk = arguments.takeAt(1);
    std::optional<QString> killedWriting;
    if (option("--open-recovered-killed-writing") && arguments.size() > 1)
        killedWriting = arguments.takeAt(1);
    if (arguments.size() < 4)
        return fail("usage: recovery_typing_child [--on-input] [--at-start] [--later] [--cut-off-writes-after BYTES] "
                    "[--killed-before-renaming] [--then-save-and-type MORE] [--full-disk-under FOLDER] "
                    "[--open-recovered-killed-writing PATH] "
                    "SETTINGS_FILE TEXT DOCUMENT...");
    UserDefaults::setStandardStoreFile(arguments.at(1));

    DiduduvAppDelegate delegate(QStringLiteral("1"));
    delegate.applicationWillFinishLaunching();
    DiduduvAppDelegate::prepareDocumentServices();
    UserDefaults::standard().removeObjectForKey(kRevealDefaultDocPrefKey);
    SceneManager scenes(AppSceneDelegate::sceneConfiguration(delegate));
    // As the app does: a logout says nothing before this program is ready,
    // and is taken as Quit from then on.
    AppSceneDelegate::followSessionEnd(scenes);
    scenes.connectScenes();
    if (!QTest::qWaitForWindowActive(scenes.frontmostScene(), slowWorkTimeout))
        return fail("no active window");
    const auto answerOffer = [&scenes](const QString &answer) {
        NoticeBar *offer = nullptr;
        const bool offered = QTest::qWaitFor(
            [&] {
                for (NoticeBar *bar : scenes.frontmostScene()->findChildren<NoticeBar *>(QStringLiteral("recoveryBar")))
                    if (bar->isVisible())
                        offer = bar;
                return offer != nullptr;
            },
            slowWorkTimeout);
        if (offered)
            for (QPushButton *button : offer->findChildren<QPushButton *>())
                if (QString(button->text()).remove(QLatin1Char('&')) == answer)
                    button->click();
        return offered;
    };
    if (later && !answerOffer(QStringLiteral("Later")))
        return fail("no offer of recovered text");
    if (killedWriting) {
        FileSystem::Testing::WriteFault killed;
        killed.path = *killedWriting;
        killed.bytesBeforeFailing = 3;
        killed.processSignal = SIGKILL;
        FileSystem::Testing::setWriteFault(killed);
        if (!answerOffer(QStringLiteral("Open Recovered Text")))
            return fail("no offer of recovered text");
        QTest::qWait(3 * slowWorkTimeout);
        return fail("the recovered text was written whole");
    }

    for (const QString &path : arguments.mid(3)) {
        scenes.openURLContexts({OpenURLContext{QUrl::fromLocalFile(path), true}});
        const bool shown = QTest::qWaitFor(
            [&] {
                TextEditorViewController *editor = editorOf(scenes.frontmostScene());
                return editor && editor->isVisible() && editor->document()
                    && editor->document()->fileURL() == QUrl::fromLocalFile(path);
            },
            slowWorkTimeout);
        if (!shown)
            return fail("the document did not open");
    }
    reportConflictScreen(scenes);
    reportQuestions(scenes);
    // Typed where the keyboard is, as the user types: the open document's
    // text has it. Another app's window on the same display may hold the
    // keyboard meanwhile: on input, the keys go to the text itself.
    TextEditorViewController *editor = editorOf(scenes.frontmostScene());
    QWidget *keyboard = editor->textView();
    if (onInput) {
        say("ready");
        char line[64];
        if (!std::fgets(line, sizeof line, stdin))
            return fail("no input");
    } else if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == keyboard; }, slowWorkTimeout)) {
        return fail("the text does not have the keyboard");
    }
    if (fullDisk) {
        FileSystem::Testing::WriteFault full;
        full.path = *fullDisk;
        full.systemError = ENOSPC;
        FileSystem::Testing::setWriteFault(full);
    }
    if (cutOffAfter) {
        FileSystem::Testing::WriteFault cutOff;
        cutOff.path = arguments.last();
        cutOff.bytesBeforeFailing = *cutOffAfter;
        cutOff.processSignal = SIGKILL;
        FileSystem::Testing::setWriteFault(cutOff);
    }
    if (killedBeforeRenaming) {
        FileSystem::Testing::WriteFault killed;
        killed.path = arguments.last();
        killed.step = FileSystem::Testing::WriteFault::Step::close;
        killed.processSignal = SIGKILL;
        FileSystem::Testing::setWriteFault(killed);
    }
    QTest::keyClick(keyboard, atStart ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
    const auto type = [keyboard](const QString &text) {
        for (const QChar character : text) {
            if (character == QLatin1Char('\n'))
                QTest::keyClick(keyboard, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, keyboard, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    };
    type(arguments.at(2));
    if (typedAfterSaving) {
        bool saved = false;
        editor->saveDocument([&saved](bool success) { saved = success; });
        if (!QTest::qWaitFor([&saved] { return saved; }, slowWorkTimeout))
            return fail("the document was not saved");
        type(*typedAfterSaving);
    }
    say("typed");
    const int status = DiduduvAppDelegate::runUntilQuit(scenes);
    if (fullDisk)
        FileSystem::Testing::setWriteFault(std::nullopt);
    return status;
}
