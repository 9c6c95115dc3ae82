// The app launched as the program launches it, on the documents and data
// folders the environment names and the settings file given: it opens the
// documents one after the other as documents handed to it are, types the
// text at the end of the last one into whatever has the keyboard, prints
// "typed" and runs until it is killed.
//
//   recovery_typing_child SETTINGS_FILE TEXT DOCUMENT...
#include "TestSupport.h"

#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "textview/TextView.h"
#include "widgets/NavigationDelegatingController.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Diduduv"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4)
        return fail("usage: recovery_typing_child SETTINGS_FILE TEXT DOCUMENT...");
    UserDefaults::setStandardStoreFile(arguments.at(1));

    DiduduvAppDelegate delegate(QStringLiteral("1"));
    delegate.applicationWillFinishLaunching();
    DiduduvAppDelegate::prepareDocumentServices();
    UserDefaults::standard().removeObjectForKey(kRevealDefaultDocPrefKey);
    SceneManager scenes(AppSceneDelegate::sceneConfiguration(delegate));
    scenes.connectScenes();
    if (!QTest::qWaitForWindowActive(scenes.frontmostScene(), slowWorkTimeout))
        return fail("no active window");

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
    // Typed where the keyboard is, as the user types: the open document's
    // text has it.
    TextEditorViewController *editor = editorOf(scenes.frontmostScene());
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == editor->textView(); }))
        return fail("the text does not have the keyboard");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    for (const QChar character : arguments.at(2)) {
        if (character == QLatin1Char('\n'))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
    std::printf("typed\n");
    std::fflush(stdout);
    return application.exec();
}
