// Shows the editor's controls in one theme and takes a picture of the screen:
//   editor_controls_screenshot THEME CONTROL OUTPUT.png
// THEME is an editor theme number (0..4); CONTROL is "search", "goto",
// "statistics", "symbolbar" or "shortcuts". The picture holds the window
// and the popup; the program prints the colours a check can look for
// ("background #rrggbb", "popup x y w h" in screen pixels) and ends.
#include "EditorControlsHost.h"

#include "appearance/PreferenceKeys.h"
#include "appearance/Preferences.h"
#include "editor/EditorPopup.h"
#include "editor/GoToMenuViewController.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "appearance/ThemeManager.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

const char sample[] = R"(# Travel notes

Spring came late to the valley this year. The *river* was still high
when we crossed it, and the old bridge had been closed since March.

## The road north

We followed the road north for three days. Each evening we wrote down
what we had seen: the birds, the weather, the people we met.

- Day one: rain, then sun.
- Day two: the pass, deep snow.
- Day three: the river again.

## Notes on the river

The river bends twice before the town. At the second bend the water
is calm, and the children swim there in summer.

Setext heading
--------------

> A quote about rivers: every river has its own voice.

### Closing

We will come back in autumn, when the river is low.
)";

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) {
        QTextStream(stderr) << "usage: editor_controls_screenshot THEME CONTROL OUTPUT.png\n";
        return 2;
    }
    QTemporaryDir settings;
    UserDefaults::setStandardStoreFile(settings.filePath(QStringLiteral("settings.ini")));
    UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), QString::fromLatin1(argv[1]).toInt());
    const QString control = QString::fromLatin1(argv[2]);
    if (control == QLatin1String("search")) {
        Preferences::setSearchUsesReplace(true);
        Preferences::setSearchString(QStringLiteral("river"));
        Preferences::setReplaceString(QStringLiteral("stream"));
    }

    EditorControlsHost host;
    host.textView()->setPlainText(QString::fromUtf8(sample));
    host.move(40, 40);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host))
        return 1;
    host.activateWindow();
    QTest::qWait(200);

    QWidget *popup = nullptr;
    if (control == QLatin1String("search")) {
        host.showSearchBar();
        QTest::qWait(TextSearchController::searchTimerInterval + 300);
    } else if (control == QLatin1String("goto")) {
        popup = host.showGoToMenu();
        host.goToMenu()->tableView()->setCurrentRow(2);
    } else if (control == QLatin1String("statistics")) {
        host.textView()->moveCursor(QTextCursor::Start);
        host.textView()->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        host.textView()->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        host.textView()->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        popup = host.displayTextStatisticsBar();
    } else if (control == QLatin1String("shortcuts")) {
        popup = host.displayShortcutsBar();
    } else if (control != QLatin1String("symbolbar")) {
        QTextStream(stderr) << "unknown control " << control << "\n";
        return 2;
    }
    QTest::qWait(400);

    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen->grabWindow(0);
    if (!shot.save(QString::fromLocal8Bit(argv[3]))) {
        QTextStream(stderr) << "cannot write " << argv[3] << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "background " << ThemeManager::currentStyle()->background_color.name() << "\n";
    if (popup)
        out << "popup " << popup->x() << " " << popup->y() << " " << popup->width() << " " << popup->height() << "\n";
    out << "window " << host.geometry().x() << " " << host.geometry().y() << " " << host.width() << " "
        << host.height() << "\n";
    return 0;
}
