// Shows the editor screen with one of its controls in one theme and takes a
// picture of the screen:
//   editor_controls_screenshot THEME CONTROL OUTPUT.png
// THEME is an editor theme number (0..4); CONTROL is "search", "goto",
// "statistics", "symbolbar", "shortcuts", "shortcutsclick" (the grid after
// a click on Strong), "options" (the search options menu), "flash" (the
// found match midway through its flash) or "reload" (the screen after a
// change made outside reloaded the text and its notice went). The picture
// holds the window and the popup; the program prints what a check can look
// for, in screen pixels: "background #rrggbb", "popup x y w h", "marked x y"
// (a point drawn in a colour other than the background) and "blank x y" (a
// point that shows the background), and ends.
#include "EditorFixture.h"

#include "editor/EditorPopup.h"
#include "editor/GoToMenuViewController.h"
#include "editor/MatchFlash.h"
#include "editor/NotificationPopup.h"
#include "editor/SearchOptionsButton.h"
#include "editor/ShortcutButton.h"
#include "editor/ShortcutsBarController.h"
#include "editor/ShortcutsBarView.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QVariantAnimation>

#include <optional>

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

// Opens the search bar and lets its wait run out on the editor's clock;
// false when no result came.
bool searchOnce(Editor &editor)
{
    editor.view->showSearchBar();
    TextSearchController *bar = editor.view->textSearchController();
    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    if (!QTest::qWaitFor([bar] { return bar->isSearchTriggered(); }, slowWorkTimeout))
        return false;
    editor.clock.advance(TextSearchController::searchTimerInterval);
    return taken.wait(slowWorkTimeout);
}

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
    const bool searches =
        control == QLatin1String("search") || control == QLatin1String("options") || control == QLatin1String("flash");
    if (searches) {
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
    settle();

    QWidget *popup = nullptr;
    std::optional<QPoint> marked;
    std::optional<QPoint> blank;
    if (searches && !searchOnce(editor)) {
        QTextStream(stderr) << "no search result\n";
        return 1;
    }
    if (control == QLatin1String("options")) {
        // A menu in the system's colours, which may be the text's: only
        // the picture shows it.
        SearchOptionsButton *options = editor.view->textSearchController()->view()->optionsButton();
        options->menu()->popup(options->mapToGlobal(QPoint(0, options->height())));
    } else if (control == QLatin1String("flash")) {
        TextSearchController *bar = editor.view->textSearchController();
        // The next match, held a third of the way through its flash.
        bar->nextSearchPosition();
        MatchFlash *flash = editor.view->findChild<MatchFlash *>();
        flash->animation()->pause();
        flash->animation()->setCurrentTime(MatchFlash::durationMilliseconds / 3);
        const QRectF piece = flash->matchRects().value(0);
        marked = editor.text()->mapToGlobal(QPointF(piece.left() - 3, piece.center().y()).toPoint());
    } else if (control == QLatin1String("reload")) {
        writeFileContents(editor.path(QStringLiteral("Travel notes.md")),
                          QByteArray(sample).replace("came late", "came very late"));
        NotificationPopup *notice = editor.view->notificationPopup();
        // Shown, with its time running.
        if (!QTest::qWaitFor([&] { return notice->isVisible() && notice->isHideTimerPending(); }, slowWorkTimeout)) {
            QTextStream(stderr) << "no notice of the reload\n";
            return 1;
        }
        const QRect shown = notice->geometry();
        // The notice's time is up: it slides away.
        editor.clock.advance(2000);
        if (!QTest::qWaitFor([&] { return !notice->isVisible(); }, slowWorkTimeout)) {
            QTextStream(stderr) << "the notice stayed\n";
            return 1;
        }
        // Where its shadow fell as it left, just below the title bar.
        blank = notice->parentWidget()->mapToGlobal(QPoint(shown.center().x(), 4));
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
    } else if (control == QLatin1String("shortcuts") || control == QLatin1String("shortcutsclick")) {
        popup = editor.view->displayShortcutsBar();
        if (control == QLatin1String("shortcutsclick")) {
            if (!QTest::qWaitForWindowExposed(popup)) {
                QTextStream(stderr) << "the shortcuts grid is not shown\n";
                return 1;
            }
            for (ShortcutButton *button : editor.view->shortcutsController()->view()->buttons())
                if (button->tag() == 10)
                    QTest::mouseClick(button, Qt::LeftButton);
        }
    } else if (!searches && control != QLatin1String("symbolbar")) {
        QTextStream(stderr) << "unknown control " << control << "\n";
        return 2;
    }

    const QPixmap shot = grabPaintedScreen();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[3]))) {
        QTextStream(stderr) << "cannot write " << argv[3] << "\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "background " << ThemeManager::currentStyle()->background_color.name() << "\n";
    if (popup)
        out << "popup " << popup->x() << " " << popup->y() << " " << popup->width() << " " << popup->height() << "\n";
    if (marked)
        out << "marked " << marked->x() << " " << marked->y() << "\n";
    if (blank)
        out << "blank " << blank->x() << " " << blank->y() << "\n";
    out << "window " << window->geometry().x() << " " << window->geometry().y() << " " << window->width() << " "
        << window->height() << "\n";
    return 0;
}
