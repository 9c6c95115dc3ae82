#pragma once

#include <QString>
#include <QStringList>

class MenuBuilder;
class SceneManager;
struct KeyCommandMenu;

// The identifiers of the app's three child menus.
namespace MenuID {
inline constexpr char file[] = "com.divodeduze.zadivudide.menu.file";
inline constexpr char edit[] = "com.divodeduze.zadivudide.menu.edit";
inline constexpr char format[] = "com.divodeduze.zadivudide.menu.format";
inline constexpr char share[] = "com.divodeduze.zadivudide.menu.share";
} // namespace MenuID

// The application's start-up: before the first window opens it brings the
// preference store into a usable state, copies the sample documents on the
// first launch and records the build that ran.
class DiduduvAppDelegate {
public:
    // The sample documents, copied in this order on the first launch; the
    // last one copied is revealed once.
    static const QStringList &sampleDocumentNames();

    // The build number is the running build's unless a test gives another.
    explicit DiduduvAppDelegate(QString buildNumber = QString());

    // Runs preparePreferences and installs the desktop's keys for buttons
    // (ButtonKeys); true.
    bool applicationWillFinishLaunching();

    // Every launch: inline images off and missing sizes restored. First
    // launch: the initial settings and the sample documents. A new build:
    // code highlighting on. Then the build number is recorded.
    void preparePreferences();
    // Copies the sample documents into the documents folder under free
    // names and remembers the last copy under "kRevealDefaultDocPrefKey".
    void prepareAboutFile();
    // The program's services over the app's data folder: versions kept at
    // every save, unsaved text kept for recovery (this run begins there; a
    // folder that refuses it is told in the first window, with where typing
    // is kept meanwhile, or that it cannot be), the bookmarks
    // read (on a pool thread), and the version browser behind the browser's
    // "Versions" action.
    static void prepareDocumentServices();
    // The app quits with every document saved or kept: pending recovery
    // writes end, the settings are written (or their file keeps what it
    // held), and the next launch knows this run quit. Any way of ending the
    // app cleanly ends here, once its scenes finished.
    static void applicationWillTerminate();
    // Runs the app until its scenes are done, the user having quit it or
    // the desktop's session ended (AppSceneDelegate::followSessionEnd, set
    // up as soon as the scenes exist; its signals are caught from the start
    // of the process on), then ends the run as a quit does; gives the exit
    // status.
    static int runUntilQuit(SceneManager &scenes);

    // Adds the app's commands to a window's main menu: its File commands at
    // the start of the File menu, followed by the editor's Share menu, its
    // Edit and Format commands at the end of those menus. Other menu systems
    // are left as they are.
    void buildMenuWithBuilder(MenuBuilder &builder) const;
    // The child menus, titles localized at each call.
    static KeyCommandMenu fileMenu();
    // What the editor's Share button offers, for the keyboard.
    static KeyCommandMenu shareMenu();
    static KeyCommandMenu editMenu();
    static KeyCommandMenu formatMenu();

private:
    QString buildNumber_;
};
