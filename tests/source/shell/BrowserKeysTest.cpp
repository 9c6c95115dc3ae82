// The keyboard in the document browser: Tab goes through the window as it
// reads (the bar from left to right, the locations at the side, the
// documents, the bar of what was moved to the trash) and every stop shows
// that it has the keyboard. Run offscreen and on a virtual X display.
#include "AppSession.h"

#include "TestSupport.h"
#include "editor/TextEditorViewController.h"
#include "platform/Document.h"
#include "platform/MenuBuilder.h"
#include "platform/Scene.h"
#include "shell/AppRootViewController.h"
#include "textview/TextView.h"
#include "util/Colors.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>

namespace {

// What the window shows where the widget is: the widget and anything
// drawn over it.
QImage shownAt(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

QByteArray nameOf(const QWidget *widget) { return widget ? widget->objectName().toUtf8() : QByteArray("none"); }

// How far the mark of the keyboard stands out: the highest contrast between
// a pixel shown with the keyboard and the same pixel without it.
double markContrast(const QImage &focused, const QImage &unfocused)
{
    double highest = 1;
    if (focused.size() != unfocused.size())
        return highest;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            highest = std::max(highest, Colors::contrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)));
    return highest;
}

} // namespace

class BrowserKeysTest : public QObject {
    Q_OBJECT

private slots:
    void tabGoesAsTheWindowReadsAndEveryStopIsMarked();
    void theGridHasTheKeyboardAfterADialog_data();
    void theGridHasTheKeyboardAfterADialog();
    void theGridHasTheKeyboardWhenAMenuIsMadeActiveAfterItClosed();
    void theLocationsAreSwitchedByTheKeys_data();
    void theLocationsAreSwitchedByTheKeys();
    void aListingThatComesLateLeavesTheFolderChosenShown();
    void foldersAreEnteredAndLeftByTheKeys_data();
    void foldersAreEnteredAndLeftByTheKeys();
    void theGridKeepsACurrentItem_data();
    void theGridKeepsACurrentItem();
    void itemsTheBrowserAddsAreListedInOrder_data();
    void itemsTheBrowserAddsAreListedInOrder();
    void undoByTheKeysPutsBackWhatWasTrashed();
    void theVersionsShowWhereTheKeyboardIs();
    void ctrlNMakesADocumentInTheFolderShown();
};

namespace {

// The browser over three documents, the grid with the keyboard.
QListView *browseWithTheGridFocused(AppSession &session)
{
    for (const char *name : {"Notes.md", "Plans.md", "Tasks.md"})
        writeFileContents(session.documentPath(QLatin1String(name)), "text\n");
    session.launch(false);
    Scene *window = session.window();
    window->resize(1000, 640);
    auto *root = qobject_cast<AppRootViewController *>(window->rootViewController());
    if (!root)
        return nullptr;
    QListView *grid = root->listView();
    const QUrl notes = QUrl::fromLocalFile(session.documentPath(QStringLiteral("Notes.md")));
    root->selectURL(notes);
    grid->setFocus(Qt::OtherFocusReason);
    return grid;
}

// The browser's window is in front, the grid has the keyboard, and an arrow
// key moves its current item.
void checkTheGridAnswersTheKeys(QListView *grid, QWindow *browser)
{
    QTRY_COMPARE(QGuiApplication::focusWindow(), browser);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    const int before = grid->currentIndex().row();
    const int rows = grid->model()->rowCount(grid->rootIndex());
    QVERIFY(rows > 1);
    QTest::keyClick(browser, before + 1 < rows ? Qt::Key_Right : Qt::Key_Left);
    QTRY_VERIFY(grid->currentIndex().row() != before);
}

// The name of the grid's current item in the folder shown, empty if none.
QString currentItemName(QListView *grid, QFileSystemModel *files)
{
    const QModelIndex index = grid->currentIndex();
    return index.isValid() && index.parent() == grid->rootIndex() ? files->fileName(index) : QString();
}

// The names the grid lists in the folder shown, in its order.
QStringList listedNames(QListView *grid)
{
    QStringList names;
    const QAbstractItemModel *files = grid->model();
    for (int row = 0; row < files->rowCount(grid->rootIndex()); ++row)
        names << files->index(row, 0, grid->rootIndex()).data().toString();
    return names;
}

// The names of the folder as a listing of it sorts them: folders first,
// then by name, numbers by their value, whatever the case.
QStringList namesInListingOrder(const QString &folder)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), [&collator](const QFileInfo &left, const QFileInfo &right) {
        if (left.isDir() != right.isDir())
            return left.isDir();
        return collator.compare(left.fileName(), right.fileName()) < 0;
    });
    QStringList names;
    for (const QFileInfo &entry : std::as_const(entries))
        names << entry.fileName();
    return names;
}

// Writes documents into the folder as another program may: the directory
// holds them (ls -U) in an order other than their names', its first entry
// not the first by name. A tmpfs lists the newest first, ext4 by a hash of
// the names: other names are tried until one set comes so. The names, in
// their order; none when no set came so.
QStringList writeInAnOrderOfTheirOwn(const QString &folder)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QStringList names;
        for (const char *stem : {"alpha", "beta", "mu", "zeta"})
            names << QLatin1String(stem) + (attempt ? QString::number(attempt) : QString()) + QStringLiteral(".md");
        for (const QString &name : std::as_const(names))
            writeFileContents(QDir(folder).filePath(name), "text\n");
        const QStringList held = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
        if (held.size() == names.size() && held.first() != names.first())
            return names;
        for (const QString &name : std::as_const(names))
            QFile::remove(QDir(folder).filePath(name));
    }
    return {};
}

// The current item as the window shows it with the keyboard in the grid
// and with the keyboard elsewhere: ringed only in the first.
bool currentItemRinged(QListView *grid)
{
    const QRect item = grid->visualRect(grid->currentIndex());
    const QImage with = grid->viewport()->grab(item).toImage();
    grid->clearFocus();
    const QImage without = grid->viewport()->grab(item).toImage();
    grid->setFocus(Qt::TabFocusReason);
    return !item.isEmpty() && with != without;
}

} // namespace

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
    for (const char *name :
         {"upButton", "openButton", "importButton", "newFolderButton", "renameButton", "trashButton", "fileMenuButton",
          "VersionsBrowser", "createButton", "locations", "addLocationButton", "documentList", "undoTrashButton"}) {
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
    // Marked so that it stands out (3:1 at least), in the light bar too.
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const double contrast = markContrast(focused[i], unfocused[i]);
        QVERIFY2(contrast >= 3,
                 "the mark on " + nameOf(stops[i]) + " stands out " + QByteArray::number(contrast) + ":1");
    }

    // Back the other way.
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), stops[(at + stops.size() - 1) % stops.size()]);
    session.quit();
}

void BrowserKeysTest::theGridHasTheKeyboardAfterADialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("closing");
    for (const char *dialog : {"New Folder", "Rename", "Move To", "Open", "Import", "Add Location", "Versions",
                               "Unable to Rename", "Unable to Open Document"})
        for (const char *closing : {"Escape", "Cancel"})
            QTest::addRow("%s, %s", dialog, closing) << QString::fromLatin1(dialog) << QString::fromLatin1(closing);
    // A file dialog takes Return as opening what its field names; these
    // close on it.
    for (const char *dialog : {"New Folder", "Rename", "Unable to Rename"})
        QTest::addRow("%s, Return", dialog) << QString::fromLatin1(dialog) << QStringLiteral("Return");
    QTest::addRow("New Folder, window closed") << QStringLiteral("New Folder") << QStringLiteral("window closed");
}

// Every dialog, question and alert the browser opens, closed in each way:
// the browser's window is in front again, the grid has the keyboard, and
// an arrow key moves its current item.
void BrowserKeysTest::theGridHasTheKeyboardAfterADialog()
{
    QFETCH(QString, dialog);
    QFETCH(QString, closing);
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    Scene *window = session.window();
    auto *root = qobject_cast<AppRootViewController *>(window->rootViewController());
    const QUrl notes = QUrl::fromLocalFile(session.documentPath(QStringLiteral("Notes.md")));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{notes});
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QWindow *browser = window->windowHandle();
    const auto click = [root](const char *name) {
        auto *button = root->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // The dialog in front, with the keyboard.
    const auto opened = [] { return QApplication::activeModalWidget(); };

    if (dialog == QLatin1String("New Folder")) {
        QTest::keyClick(browser, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (dialog.startsWith(QLatin1String("Rename")) || dialog == QLatin1String("Unable to Rename")) {
        QTest::keyClick(browser, Qt::Key_F2);
    } else if (dialog == QLatin1String("Move To")) {
        QTest::keyClick(browser, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    } else if (dialog == QLatin1String("Open")) {
        click("openButton");
    } else if (dialog == QLatin1String("Import")) {
        click("importButton");
    } else if (dialog == QLatin1String("Add Location")) {
        click("addLocationButton");
    } else if (dialog == QLatin1String("Versions")) {
        click("VersionsBrowser");
    } else if (dialog == QLatin1String("Unable to Open Document")) {
        root->presentDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Gone.md"))), false, 0);
    }
    QTRY_VERIFY(opened());
    if (dialog == QLatin1String("Unable to Rename")) {
        // A name no file can have: the alert that says so.
        QPointer<QWidget> renaming = opened();
        QTRY_COMPARE(QGuiApplication::focusWindow(), renaming->windowHandle());
        QTest::keyClicks(renaming->focusWidget(), QStringLiteral("a/b"));
        QTest::keyClick(renaming->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(opened() && opened() != renaming);
    }
    QPointer<QWidget> shown = opened();
    QTRY_COMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("browser-dialog-") + dialog);

    if (closing == QLatin1String("Escape")) {
        QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
    } else if (closing == QLatin1String("Return")) {
        QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
    } else if (closing == QLatin1String("window closed")) {
        shown->windowHandle()->close();
    } else {
        // Cancel, or the alert's one button.
        QList<QAbstractButton *> buttons;
        for (QAbstractButton *button : shown->findChildren<QAbstractButton *>())
            if (button->isVisible() && qobject_cast<QPushButton *>(button))
                buttons << button;
        QAbstractButton *cancel = buttons.size() == 1 ? buttons.first() : nullptr;
        for (QAbstractButton *button : std::as_const(buttons))
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Cancel"))
                cancel = button;
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    QTRY_VERIFY(!shown || !shown->isVisible());
    QTRY_VERIFY(!opened());
    QTRY_COMPARE(QGuiApplication::focusWindow(), browser);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("browser-after-") + dialog + QStringLiteral(", ") + closing);
    checkTheGridAnswersTheKeys(grid, browser);
    session.quit();
}

// A menu closed at once (Escape as it opens, on a busy machine) can be made
// active by the window system only after it closed: the keyboard comes back
// to the browser's window instead of staying with a menu no one sees.
void BrowserKeysTest::theGridHasTheKeyboardWhenAMenuIsMadeActiveAfterItClosed()
{
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    auto *menu = session.window()->findChild<QMenu *>(QStringLiteral("fileMenu"));
    QVERIFY(menu);
    menu->popup(session.window()->mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    QApplication::setActiveWindow(menu);
    checkTheGridAnswersTheKeys(grid, session.window()->windowHandle());
    session.quit();
}

// A document is to be selected in a folder still being listed, and another
// location is chosen before the listing comes in: the late listing does not
// take the browser back to the document's folder, nor select anything.
void BrowserKeysTest::aListingThatComesLateLeavesTheFolderChosenShown()
{
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    QTemporaryDir place;
    const QString elsewhere = place.filePath(QStringLiteral("Elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    writeFileContents(elsewhere + QStringLiteral("/Far.md"), "far\n");
    root->addLocation(elsewhere, false);
    const QString crowded = session.documentPath(QStringLiteral("Crowded"));
    QVERIFY(QDir().mkpath(crowded));
    for (int i = 0; i < 400; ++i)
        writeFileContents(crowded + QStringLiteral("/Note %1.md").arg(i), "text\n");
    auto *files = qobject_cast<QFileSystemModel *>(grid->model());
    QVERIFY(files);
    QSignalSpy listed(files, &QFileSystemModel::directoryLoaded);

    root->selectURL(QUrl::fromLocalFile(crowded + QStringLiteral("/Note 399.md")));
    QCOMPARE(root->currentFolder(), crowded);
    QVERIFY(root->openFolder(elsewhere));
    // The listing comes in now, whenever the file system would have sent it.
    files->fetchMore(files->index(crowded));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(listed.cbegin(), listed.cend(),
                                         [&](const QList<QVariant> &folder) { return folder.first() == crowded; }),
                             30000);
    QCOMPARE(root->currentFolder(), elsewhere);
    QCOMPARE(files->filePath(grid->rootIndex()), elsewhere);
    for (const QUrl &selected : root->selectedURLs())
        QCOMPARE(QFileInfo(selected.toLocalFile()).absolutePath(), elsewhere);
    session.quit();
}

void BrowserKeysTest::theLocationsAreSwitchedByTheKeys_data()
{
    QTest::addColumn<QString>("shownFirst");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("shownAfter");
    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    QTest::newRow("Down") << QString() << QList<int>{down} << QStringLiteral("Elsewhere");
    QTest::newRow("Down, Up") << QString() << QList<int>{down, up} << QStringLiteral("Documents");
    // On the location whose folder inside is shown: back to its top, as a
    // click on it goes.
    QTest::newRow("Return") << QStringLiteral("Inner") << QList<int>{int(Qt::Key_Return)}
                            << QStringLiteral("Elsewhere");
    QTest::newRow("Space") << QStringLiteral("Inner") << QList<int>{int(Qt::Key_Space)} << QStringLiteral("Elsewhere");
    QTest::newRow("keypad Enter") << QStringLiteral("Inner") << QList<int>{int(Qt::Key_Enter)}
                                  << QStringLiteral("Elsewhere");
}

// Tab to the locations at the side, then the keys: the title and the grid
// show the location the keys chose.
void BrowserKeysTest::theLocationsAreSwitchedByTheKeys()
{
    QFETCH(QString, shownFirst);
    QFETCH(QList<int>, keys);
    QFETCH(QString, shownAfter);
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    QTemporaryDir place;
    const QString elsewhere = place.filePath(QStringLiteral("Elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere + QStringLiteral("/Inner")));
    writeFileContents(elsewhere + QStringLiteral("/Far.md"), "far\n");
    writeFileContents(elsewhere + QStringLiteral("/Inner/Deep.md"), "deep\n");
    root->addLocation(elsewhere, false);
    if (!shownFirst.isEmpty())
        QVERIFY(root->openFolder(elsewhere + QLatin1Char('/') + shownFirst));
    grid->setFocus(Qt::OtherFocusReason);
    QWindow *browser = session.window()->windowHandle();
    QTRY_COMPARE(QApplication::focusWidget(), grid);

    auto *locations = root->findChild<QListWidget *>(QStringLiteral("locations"));
    QVERIFY(locations);
    QTest::keyClick(browser, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(browser, Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), locations);
    for (int key : std::as_const(keys))
        QTest::keyClick(browser, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    const QString folder = shownAfter == QLatin1String("Documents") ? root->locations().first() : elsewhere;
    auto *title = root->findChild<QLabel *>(QStringLiteral("folderTitle"));
    QVERIFY(title);
    QTRY_COMPARE(title->text(), shownAfter);
    QCOMPARE(root->currentFolder(), folder);
    auto *files = qobject_cast<QFileSystemModel *>(grid->model());
    QVERIFY(files);
    QCOMPARE(files->filePath(grid->rootIndex()), folder);
    QCOMPARE(QApplication::focusWidget(), locations);
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("browser-locations-") + QLatin1String(QTest::currentDataTag()));
    session.quit();
}

void BrowserKeysTest::foldersAreEnteredAndLeftByTheKeys_data()
{
    QTest::addColumn<QString>("back");
    QTest::newRow("Backspace") << QStringLiteral("Backspace");
    QTest::newRow("Alt+Left") << QStringLiteral("Alt+Left");
    QTest::newRow("the bar's Back") << QStringLiteral("Back");
    QTest::newRow("the keyboard's Back key") << QStringLiteral("Back key");
}

// Into a folder by Return and out of it by Back (Backspace, Alt+Left, the
// bar's Back, the keyboard's Back key): each folder shown has an item
// current and selected, ringed while the grid has the keyboard (the first
// item in a folder entered, the folder come back from in the one above), so
// that the arrows go on from it, Return opens it and the file commands act
// on it. The folder's documents were written in an order of their own: the
// first by name is the one, from the first time the folder shows, not the
// first the directory holds.
void BrowserKeysTest::foldersAreEnteredAndLeftByTheKeys()
{
    QFETCH(QString, back);
    AppSession session;
    QVERIFY(QDir().mkpath(session.documentPath(QStringLiteral("Alpha"))));
    const QStringList inside = writeInAnOrderOfTheirOwn(session.documentPath(QStringLiteral("Alpha")));
    QVERIFY2(!inside.isEmpty(), "the file system keeps every folder's entries in the order of their names");
    for (const char *name : {"Notes.md", "Plans.md"})
        writeFileContents(session.documentPath(QLatin1String(name)), "text\n");
    session.launch(false);
    Scene *window = session.window();
    window->resize(1000, 640);
    auto *root = qobject_cast<AppRootViewController *>(window->rootViewController());
    QVERIFY(root);
    QListView *grid = root->listView();
    auto *files = qobject_cast<QFileSystemModel *>(grid->model());
    QVERIFY(files);
    QWindow *browser = window->windowHandle();
    const auto current = [grid, files] { return currentItemName(grid, files); };
    const auto ringed = [grid] { return currentItemRinged(grid); };
    // The item at the given place of the folder shown, as the grid lays
    // them out.
    const auto itemAt = [grid, files](int row) { return files->fileName(files->index(row, 0, grid->rootIndex())); };
    const auto selectedItem = [grid, files] {
        return QList<QUrl>{QUrl::fromLocalFile(files->filePath(grid->currentIndex()))};
    };
    grid->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QGuiApplication::focusWindow(), browser);
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // The first item current, then Alpha by typing its name.
    QTRY_VERIFY(!current().isEmpty() && current() == itemAt(0));
    QTest::keyClicks(grid, QStringLiteral("Alp"));
    QCOMPARE(current(), QStringLiteral("Alpha"));

    QString second;
    for (int round = 1; round <= 2; ++round) {
        const QByteArray what = "round " + QByteArray::number(round);
        QTest::keyClick(browser, Qt::Key_Return);
        QTRY_COMPARE(root->currentFolder(), session.documentPath(QStringLiteral("Alpha")));
        // Listed and sorted.
        QTRY_VERIFY2(listedNames(grid) == inside && current() == inside.first(), what);
        // Nothing of the folder left stays chosen for the file commands,
        // nor the item the directory holds first: they act on the item
        // ringed.
        QVERIFY2(root->selectedURLs() == selectedItem(), what);
        QVERIFY2(ringed(), what);
        QVERIFY(settle());
        takeScreenshot(QStringLiteral("browser-entered-folder-") + back);
        // F2 offers to rename it.
        QTest::keyClick(browser, Qt::Key_F2);
        QTRY_VERIFY2(QApplication::activeModalWidget(), what);
        QPointer<QWidget> renaming = QApplication::activeModalWidget();
        QTRY_VERIFY2(qobject_cast<QLineEdit *>(QApplication::focusWidget()), what);
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), inside.first());
        QTest::keyClick(renaming->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY2(!renaming || !renaming->isVisible(), what);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(browser, Qt::Key_Right);
        second = itemAt(1);
        QTRY_COMPARE(current(), second);
        if (round == 2)
            break;

        if (back == QLatin1String("Backspace")) {
            QTest::keyClick(browser, Qt::Key_Backspace);
        } else if (back == QLatin1String("Alt+Left")) {
            QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
        } else if (back == QLatin1String("Back key")) {
            QTest::keyClick(browser, Qt::Key_Back);
        } else {
            // The bar's Back by the keyboard, then Tab round to the grid.
            auto *up = root->findChild<QToolButton *>(QStringLiteral("upButton"));
            QVERIFY(up && up->isEnabled());
            up->setFocus(Qt::BacktabFocusReason);
            QTest::keyClick(browser, Qt::Key_Space);
            QTRY_VERIFY(!up->isEnabled());
            for (int tab = 0; tab < 20 && QApplication::focusWidget() != grid; ++tab)
                QTest::keyClick(browser, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), grid);
        }
        QTRY_COMPARE(root->currentFolder(), root->locations().first());
        QTRY_COMPARE(current(), QStringLiteral("Alpha"));
        QVERIFY2(root->selectedURLs() == selectedItem(), what);
        QVERIFY2(ringed(), what);
        QVERIFY(settle());
        takeScreenshot(QStringLiteral("browser-came-back-") + back);
    }
    // Return opens the item current.
    QTest::keyClick(browser, Qt::Key_Return);
    QVERIFY(session.waitForEditor(second));
    session.quit();
}

void BrowserKeysTest::theGridKeepsACurrentItem_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("Delete") << QStringLiteral("Delete");
    QTest::newRow("F2 on the open document, Ctrl+O") << QStringLiteral("rename");
    // Opened as the app opens the last run's document, the grid's first
    // item current behind it.
    QTest::newRow("typed in the document opened, Ctrl+O") << QStringLiteral("close");
}

// After a change of the grid an item is current and selected, ringed, so
// that the arrows go on from it instead of from the first item and the
// file commands act on it at once: the neighbour of the item moved to the
// trash, the document renamed on screen once the grid is back, the
// document just closed. F2 renames it and Delete moves it to the trash,
// then its neighbour is the one.
void BrowserKeysTest::theGridKeepsACurrentItem()
{
    QFETCH(QString, change);
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    auto *files = qobject_cast<QFileSystemModel *>(grid->model());
    QVERIFY(root && files);
    QWindow *browser = session.window()->windowHandle();
    const auto current = [grid, files] { return currentItemName(grid, files); };
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTRY_COMPARE(current(), QStringLiteral("Notes.md"));
    // What the grid lists; the samples stand beside the three documents.
    const auto listed = [grid, files] {
        QStringList names;
        for (int row = 0; row < files->rowCount(grid->rootIndex()); ++row)
            names << files->fileName(files->index(row, 0, grid->rootIndex()));
        return names;
    };
    QString expected;
    QString gone = QStringLiteral("Notes.md");
    if (change == QLatin1String("Delete")) {
        QTest::keyClick(browser, Qt::Key_Delete);
        QTRY_VERIFY(!QFile::exists(session.documentPath(QStringLiteral("Notes.md"))));
        expected = QStringLiteral("Plans.md");
    } else if (change == QLatin1String("rename")) {
        QTest::keyClick(browser, Qt::Key_Return);
        QVERIFY(session.waitForEditor(QStringLiteral("Notes.md")));
        TextEditorViewController *editor = session.editor();
        QTRY_COMPARE(QApplication::focusWidget(), editor->textView());
        QTest::keyClick(browser, Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zebra"));
        QTest::keyClick(browser, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(session.documentPath(QStringLiteral("Zebra.md"))));
        QTRY_COMPARE(editor->document()->fileURL().fileName(), QStringLiteral("Zebra.md"));
        QTRY_COMPARE(QApplication::focusWidget(), editor->textView());
        QTest::keyClick(browser, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(!root->presentedViewController());
        expected = QStringLiteral("Zebra.md");
    } else {
        gone.clear();
        root->presentDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Tasks.md"))), false, 0);
        QVERIFY(session.waitForEditor(QStringLiteral("Tasks.md")));
        TextEditorViewController *editor = session.editor();
        QTRY_COMPARE(QApplication::focusWidget(), editor->textView());
        QTest::keyClicks(editor->textView(), QStringLiteral("More "));
        QTest::keyClick(browser, Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(!root->presentedViewController());
        QTRY_VERIFY(fileContents(session.documentPath(QStringLiteral("Tasks.md"))).startsWith("More "));
        expected = QStringLiteral("Tasks.md");
    }
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTRY_VERIFY(listed().contains(expected) && (gone.isEmpty() || !listed().contains(gone)));
    QTRY_COMPARE(current(), expected);
    const QUrl expectedURL = QUrl::fromLocalFile(session.documentPath(expected));
    QCOMPARE(root->selectedURLs(), QList<QUrl>{expectedURL});
    QVERIFY(currentItemRinged(grid));
    // The file commands are there for it, in the bar and the menu.
    for (const char *name : {"renameAction", "trashAction", "duplicateAction", "moveAction"})
        QVERIFY2(root->fileAction(QLatin1String(name))->isEnabled(), name);
    for (const char *name : {"renameButton", "trashButton"})
        QVERIFY2(root->findChild<QToolButton *>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("browser-current-after-") + change);

    // F2 renames it.
    QTest::keyClick(browser, Qt::Key_F2);
    QTRY_VERIFY(QApplication::activeModalWidget());
    QPointer<QWidget> renaming = QApplication::activeModalWidget();
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), expected);
    QTest::keyClick(renaming->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!renaming || !renaming->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // Delete moves it to the trash, and its neighbour is the one then.
    const int at = grid->currentIndex().row();
    const int rows = files->rowCount(grid->rootIndex());
    QVERIFY(rows > 1);
    const QString neighbour = files->fileName(files->index(at + 1 < rows ? at + 1 : at - 1, 0, grid->rootIndex()));
    QTest::keyClick(browser, Qt::Key_Delete);
    QTRY_VERIFY(!QFile::exists(session.documentPath(expected)));
    QTRY_COMPARE(current(), neighbour);
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(session.documentPath(neighbour))});
    QVERIFY(root->fileAction(QStringLiteral("trashAction"))->isEnabled());
    QVERIFY(currentItemRinged(grid));
    // The arrows go on from it, to the item beside it.
    const int from = grid->currentIndex().row();
    QTest::keyClick(browser, from + 1 < files->rowCount(grid->rootIndex()) ? Qt::Key_Right : Qt::Key_Left);
    QTRY_VERIFY(grid->currentIndex().isValid() && std::abs(grid->currentIndex().row() - from) == 1);
    session.quit();
}

void BrowserKeysTest::itemsTheBrowserAddsAreListedInOrder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("added");
    QTest::newRow("Duplicate") << QStringLiteral("Ctrl+D") << QStringLiteral("Notes copy.md");
    QTest::newRow("Undo Move to Trash") << QStringLiteral("Delete, Ctrl+Z") << QStringLiteral("Notes.md");
    QTest::newRow("New Folder") << QStringLiteral("Ctrl+Shift+N") << QStringLiteral("New Folder");
}

// What the browser's own commands add to the folder shown (a duplicate, an
// item back from the trash, a new folder) takes its place in the grid's
// order at once, current and selected there, not last until the folder is
// listed again.
void BrowserKeysTest::itemsTheBrowserAddsAreListedInOrder()
{
    QFETCH(QString, command);
    QFETCH(QString, added);
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    QWindow *browser = session.window()->windowHandle();
    const QString folder = root->currentFolder();
    const QUrl notes = QUrl::fromLocalFile(session.documentPath(QStringLiteral("Notes.md")));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{notes});
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTRY_COMPARE(listedNames(grid), namesInListingOrder(folder));

    if (command == QLatin1String("Ctrl+D")) {
        QTest::keyClick(browser, Qt::Key_D, Qt::ControlModifier);
    } else if (command == QLatin1String("Delete, Ctrl+Z")) {
        QTest::keyClick(browser, Qt::Key_Delete);
        QTRY_VERIFY(!listedNames(grid).contains(added));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(browser, Qt::Key_Z, Qt::ControlModifier);
    } else {
        QTest::keyClick(browser, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // Named as it was made.
        QTRY_VERIFY(QApplication::activeModalWidget());
        QPointer<QWidget> naming = QApplication::activeModalWidget();
        QTRY_COMPARE(QGuiApplication::focusWindow(), naming->windowHandle());
        QTest::keyClick(naming->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!naming || !naming->isVisible());
    }
    QTRY_VERIFY(QFileInfo::exists(QDir(folder).filePath(added)));
    // Sorted a moment after it comes in, as any item another program adds.
    QTRY_COMPARE(listedNames(grid), namesInListingOrder(folder));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(added))});
    QCOMPARE(currentItemName(grid, qobject_cast<QFileSystemModel *>(grid->model())), added);
    QVERIFY(settle());
    QCOMPARE(listedNames(grid), namesInListingOrder(folder));
    takeScreenshot(QStringLiteral("browser-added-") + QLatin1String(QTest::currentDataTag()));
    session.quit();
}

// Ctrl+N where the browser has the keyboard makes a new document in the
// folder shown, as the bar's New Document does, and opens it; the File
// menu offers it there.
void BrowserKeysTest::ctrlNMakesADocumentInTheFolderShown()
{
    AppSession session;
    QVERIFY(QDir().mkpath(session.documentPath(QStringLiteral("Inner"))));
    writeFileContents(session.documentPath(QStringLiteral("Inner/Kept.md")), "kept\n");
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    QWindow *browser = session.window()->windowHandle();
    const QString inner = session.documentPath(QStringLiteral("Inner"));
    QVERIFY(root->openFolder(inner));
    grid->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), grid);

    MenuBuilder::validateCommands(session.window());
    QAction *newDocument = MenuBuilder::actionFor(session.window(), Command::createNewFile);
    QVERIFY(newDocument && newDocument->isEnabled());
    QTest::keyClick(browser, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(session.waitForEditor(QStringLiteral("Document.md")));
    QCOMPARE(session.editor()->document()->fileURL(), QUrl::fromLocalFile(inner + QStringLiteral("/Document.md")));
    QVERIFY(QFileInfo::exists(inner + QStringLiteral("/Document.md")));
    QVERIFY(!QFileInfo::exists(session.documentPath(QStringLiteral("Document.md"))));
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("browser-ctrl-n"));
    session.quit();
}

// Ctrl+Z where the browser has the keyboard undoes its last move to the
// trash, as the notice's Undo does; in the editor it stays the text's undo.
// One key, one command: no shortcut of the browser stands beside the
// window's Undo.
void BrowserKeysTest::undoByTheKeysPutsBackWhatWasTrashed()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Aa]mbiguous")));
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    QWindow *browser = session.window()->windowHandle();
    const QString plans = session.documentPath(QStringLiteral("Plans.md"));
    root->selectURL(QUrl::fromLocalFile(plans));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(plans)});
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // The trash is the home's, never one in the current folder.
    QTemporaryDir current;
    const QString previousCurrent = QDir::currentPath();
    QDir::setCurrent(current.path());
    const auto back = qScopeGuard([&] { QDir::setCurrent(previousCurrent); });
    const QString homeTrash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // The records there that name the document.
    const auto recordsOfPlans = [&] {
        QStringList records;
        const QByteArray path = "Path=" + QUrl::toPercentEncoding(plans, "/") + "\n";
        for (const QString &name : QDir(homeTrash + QStringLiteral("/info")).entryList(QDir::Files))
            if (fileContents(homeTrash + QStringLiteral("/info/") + name).contains(path))
                records << name;
        return records;
    };
    QCOMPARE(recordsOfPlans(), QStringList());
    QTest::keyClick(browser, Qt::Key_Delete);
    QTRY_VERIFY(!QFile::exists(plans));
    QTRY_VERIFY(root->canUndoTrash());
    QCOMPARE(recordsOfPlans().size(), 1);
    QCOMPARE(QDir(current.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // In the editor Ctrl+Z takes back the typing, not the move.
    root->presentDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Notes.md"))), false, 0);
    QVERIFY(session.waitForEditor(QStringLiteral("Notes.md")));
    TextView *text = session.editor()->textView();
    QTRY_COMPARE(QApplication::focusWidget(), text);
    QTest::keyClicks(text, QStringLiteral("Typed"));
    QVERIFY(text->text().contains(QStringLiteral("Typed")));
    QTest::keyClick(browser, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(!text->text().contains(QStringLiteral("Typed")));
    QVERIFY(settle());
    QVERIFY(!QFile::exists(plans));
    QVERIFY(root->canUndoTrash());
    QTest::keyClick(browser, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(!root->presentedViewController());
    QTRY_COMPARE(QApplication::focusWidget(), grid);

    // Back in the browser, the Edit menu's Undo is the browser's, and
    // Ctrl+Z puts the document back, selected.
    MenuBuilder::validateCommands(session.window());
    QAction *undo = MenuBuilder::actionFor(session.window(), Command::undo);
    QVERIFY(undo && undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("Undo Move to Trash"));
    QTest::keyClick(browser, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(plans));
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(plans)});
    QCOMPARE(recordsOfPlans(), QStringList());
    QVERIFY(!root->canUndoTrash());
    QVERIFY(!root->findChild<QWidget *>(QStringLiteral("undoBar"))->isVisible());
    // Nothing more to undo: a second Ctrl+Z changes nothing.
    QTest::keyClick(browser, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(settle());
    QVERIFY(QFile::exists(plans));
    session.quit();
}

// The versions of a document by the keys: the list ringed while it has the
// keyboard, and the version opened from it by Return gives its text the
// keyboard, ringed, its caret drawn (where the screen around it held the
// keyboard and showed it nowhere).
void BrowserKeysTest::theVersionsShowWhereTheKeyboardIs()
{
    // A steady caret: the picture shows it whenever it is taken.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto blinking = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
    AppSession session;
    QListView *grid = browseWithTheGridFocused(session);
    QVERIFY(grid);
    const QString notes = session.documentPath(QStringLiteral("Notes.md"));
    saveKeepingVersion(notes, "an older text\n");
    writeFileContents(notes, "text\n");
    auto *root = qobject_cast<AppRootViewController *>(session.window()->rootViewController());
    QTRY_COMPARE(root->selectedURLs(), QList<QUrl>{QUrl::fromLocalFile(notes)});
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::mouseClick(root->findChild<QToolButton *>(QStringLiteral("VersionsBrowser")), Qt::LeftButton);
    QWidget *sheet = nullptr;
    QTRY_VERIFY((sheet = QApplication::activeModalWidget()));
    QTRY_COMPARE(QGuiApplication::focusWindow(), sheet->windowHandle());
    auto *table = sheet->findChild<QTreeWidget *>(QStringLiteral("versionsTable"));
    QVERIFY(table);
    QTRY_VERIFY(table->topLevelItemCount() > 0);
    // What the sheet shows where the widget is, with a ring's room around.
    const auto shownAt = [sheet](QWidget *widget) {
        QCoreApplication::processEvents();
        return sheet->grab(QRect(widget->mapTo(sheet, QPoint()), widget->size())).toImage();
    };
    const auto tabTo = [&](QWidget *widget) {
        for (int tab = 0; tab < 8 && QApplication::focusWidget() != widget; ++tab)
            QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
        return QApplication::focusWidget() == widget;
    };
    auto *cancel = sheet->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    QVERIFY(cancel && tabTo(cancel));
    const QImage listWithout = shownAt(table);
    QVERIFY(tabTo(table));
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("versions-list-with-the-keyboard"));
    const QString listUnclear = unclearFocusMark(shownAt(table), listWithout);
    QVERIFY2(listUnclear.isEmpty(), qPrintable(listUnclear));

    // Down to the previous version (the row that leads on), and Return
    // opens it.
    QTreeWidgetItem *previous = nullptr;
    for (int section = 0; section < table->topLevelItemCount(); ++section)
        for (int row = 0; row < table->topLevelItem(section)->childCount(); ++row)
            if (!table->topLevelItem(section)->child(row)->text(3).isEmpty())
                previous = table->topLevelItem(section)->child(row);
    QVERIFY(previous);
    for (int step = 0; step < 8 && table->currentItem() != previous; ++step)
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Down);
    QCOMPARE(table->currentItem(), previous);
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
    QPlainTextEdit *text = nullptr;
    QTRY_VERIFY((text = sheet->findChild<QPlainTextEdit *>(QStringLiteral("versionText"))) && text->isVisible());
    QTRY_COMPARE(text->toPlainText(), QStringLiteral("an older text\n"));
    // The text has the keyboard as the version opens.
    QTRY_COMPARE(QApplication::focusWidget(), text);
    QVERIFY(settle());
    takeScreenshot(QStringLiteral("version-text-with-the-keyboard"));
    const QImage textWith = shownAt(text);
    QWidget *previewCancel = nullptr;
    for (QPushButton *button : sheet->findChildren<QPushButton *>(QStringLiteral("cancelButton")))
        if (button->isVisible())
            previewCancel = button;
    // (Tab in the text types a tab.)
    QVERIFY(previewCancel);
    previewCancel->setFocus(Qt::BacktabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), previewCancel);
    const QString textUnclear = unclearFocusMark(textWith, shownAt(text));
    QVERIFY2(textUnclear.isEmpty(), qPrintable(textUnclear));
    // Its caret, where the typing goes, stands out from the page.
    const QRect caret = text->cursorRect().translated(text->viewport()->mapTo(text, QPoint()));
    const QColor page = text->palette().color(QPalette::Base);
    int caretPixels = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x <= caret.right(); ++x)
            if (textWith.rect().contains(x, y) && contrastRatio(QColor(textWith.pixel(x, y)), page) >= 3)
                ++caretPixels;
    QVERIFY2(caretPixels >= caret.height() / 2, qPrintable(QString::number(caretPixels)));
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Escape);
    session.quit();
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    BrowserKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BrowserKeysTest.moc"
