// The keyboard in the document browser: Tab goes through the window as it
// reads (the bar from left to right, the locations at the side, the
// documents, the bar of what was moved to the trash) and every stop shows
// that it has the keyboard. Run offscreen and on a virtual X display.
#include "AppSession.h"

#include "TestSupport.h"
#include "editor/TextEditorViewController.h"
#include "platform/Scene.h"
#include "shell/AppRootViewController.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

namespace {

// What the window shows where the widget is: the widget and anything
// drawn over it.
QImage shownAt(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

QByteArray nameOf(const QWidget *widget) { return widget ? widget->objectName().toUtf8() : QByteArray("none"); }

} // namespace

class BrowserKeysTest : public QObject {
    Q_OBJECT

private slots:
    void tabGoesAsTheWindowReadsAndEveryStopIsMarked();
};

void BrowserKeysTest::tabGoesAsTheWindowReadsAndEveryStopIsMarked()
{
    AppSession session;
    writeFileContents(session.documentPath(QStringLiteral("Notes.md")), "notes\n");
    writeFileContents(session.documentPath(QStringLiteral("Plans.md")), "plans\n");
    session.launch(false);
    Scene *window = session.window();
    window->resize(1000, 640);
    auto *root = qobject_cast<AppRootViewController *>(window->rootViewController());
    QVERIFY(root);
    // A document selected, so its commands are there to reach; the trash's
    // bar shown, as after a move to the trash.
    const QUrl notes = QUrl::fromLocalFile(session.documentPath(QStringLiteral("Notes.md")));
    root->selectURL(notes);
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{notes});
    root->findChild<QWidget *>(QStringLiteral("undoBar"))->show();

    // Reading order; the bar's Back is off at the top of a location.
    QList<QWidget *> stops;
    for (const char *name : {"upButton", "openButton", "importButton", "newFolderButton", "renameButton", "trashButton",
                             "fileMenuButton", "VersionsBrowser", "createButton", "locations", "addLocationButton",
                             "documentList", "undoTrashButton"}) {
        auto *stop = root->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(stop, name);
        if (stop->isVisible() && stop->isEnabled())
            stops << stop;
    }
    QVERIFY(stops.size() >= 12);

    // From the grid, where the keyboard is after the launch.
    root->listView()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), root->listView());
    qsizetype at = stops.indexOf(root->listView());
    QList<QImage> focused(stops.size());
    QList<QImage> unfocused(stops.size());
    for (qsizetype step = 0; step < stops.size() + 1; ++step) {
        const qsizetype next = (at + 1) % stops.size();
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        const QByteArray message = "Tab from " + nameOf(stops[at]) + " should reach " + nameOf(stops[next]) + ", not "
            + nameOf(QApplication::focusWidget());
        QTRY_VERIFY2(QApplication::focusWidget() == stops[next], message);
        QVERIFY(settle());
        unfocused[at] = shownAt(stops[at]);
        focused[next] = shownAt(stops[next]);
        takeScreenshot(QStringLiteral("browser-tab-") + stops[next]->objectName());
        at = next;
    }
    for (qsizetype i = 0; i < stops.size(); ++i)
        QVERIFY2(focused[i] != unfocused[i], "no mark on " + nameOf(stops[i]));

    // Back the other way.
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), stops[(at + stops.size() - 1) % stops.size()]);
    session.quit();
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    BrowserKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BrowserKeysTest.moc"
