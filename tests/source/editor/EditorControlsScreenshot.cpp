// Shows the editor screen with one of its controls in one theme and takes a
// picture of the screen:
//   editor_controls_screenshot THEME CONTROL OUTPUT.png
// THEME is an editor theme number (0..4); CONTROL is "search", "goto",
// "statistics", "symbolbar" or "shortcuts". The picture holds the window
// and the popup; the program prints the colours a check can look for
// ("background #rrggbb", "popup x y w h" in screen pixels) and ends.
#include "EditorFixture.h"

#include "appearance/PreferenceKeys.h"
#include "appearance/Preferences.h"
#include "appearance/ThemeManager.h"
#include "editor/EditorPopup.h"
#include "editor/GoToMenuViewController.h"
#include "editor/TextSearchController.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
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
    Editor editor;
    UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), QString::fromLatin1(argv[1]).toInt());
    const QString control = QString::fromLatin1(argv[2]);
    if (control == QLatin1String("search")) {
        Preferences::setSearchUsesReplace(true);
        Preferences::setSearchString(QStringLiteral("river"));
        Preferences::setReplaceString(QStringLiteral("stream"));
    }
    if (!editor.open(QStringLiteral("Travel notes.md"), QByteArray(sample))) {
        QTextStream(stderr) << "the document did not open in a shown editor\n";
        return 1;
    }
    QWidget *window = editor.view.get();
    window->resize(900, 620);
    window->move(40, 40);
    window->activateWindow();
    editor.view->refreshTextCounter();
    QTest::qWait(300);

    QWidget *popup = nullptr;
    if (control == QLatin1String("search")) {
        editor.view->showSearchBar();
        QTest::qWait(TextSearchController::searchTimerInterval + 300);
    } else if (control == QLatin1String("goto")) {
        editor.view->showGoToMenu();
        popup = editor.view->goToMenu();
        editor.view->goToMenu()->tableView()->setCurrentRow(2);
    } else if (control == QLatin1String("statistics")) {
        TextView *text = editor.text();
        text->moveCursor(QTextCursor::Start);
        for (int line = 0; line < 3; ++line)
            text->moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
        popup = editor.view->displayTextStatisticsBar();
    } else if (control == QLatin1String("shortcuts")) {
        popup = editor.view->displayShortcutsBar();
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
    out << "window " << window->geometry().x() << " " << window->geometry().y() << " " << window->width() << " "
        << window->height() << "\n";
    return 0;
}
