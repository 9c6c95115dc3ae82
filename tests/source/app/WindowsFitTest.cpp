// Every window and sheet of the app fits a laptop's screen of 1366 × 768
// less its panel and the window's title bar: none needs more room than that
// to lay itself out, each opens within the screen it opens on, and on the
// laptop every one of its buttons can be reached, on the window or by
// scrolling to it. Run on a screen of that size (offscreen, and on a
// virtual X display).
#include "AppSession.h"
#include "TestSupport.h"
#include "access/SecurityAccessView.h"
#include "editor/TextEditorViewController.h"
#include "export/CustomPrintPageRenderer.h"
#include "export/DocxExportController.h"
#include "export/DocxExportMenu.h"
#include "export/DocxOptionsController.h"
#include "export/EpubExportMenu.h"
#include "export/PDFPreviewView.h"
#include "export/PageSetupView.h"
#include "export/PrintControllerView.h"
#include "platform/Scene.h"
#include "platform/ScreenFit.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/PreviewSchemeHandler.h"
#include "settings/EditingOptionsViewController.h"
#include "settings/FontFamilyViewController.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWindow.h"
#include "settings/TypographyViewController.h"
#include "shell/AppRootViewController.h"
#include "shell/ConflictResolverViewController.h"
#include "shell/VersionsBrowserController.h"
#include "widgets/FilePreviewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// A laptop's screen, less a panel of 48 pixels and a title bar of 40.
constexpr QSize laptopRoom(1366, 768 - 48 - 40);

// Answers a print request with an empty PDF before printToPdf returns, so the print sheet can be
// laid out without rendering anything.
class NoFormatter : public PrintFormatter {
public:
    // The empty byte array is handed over inside the call itself, so a sheet that asks for its
    // pages gets the answer while its own call is still running.
    void printToPdf(const QPageLayout &, std::function<void(const QByteArray &)> done) override { done({}); }
};

// The index is ignored, as there is a single item. The url is read at each call, so it may be
// filled in after this object exists, as the constructor of Setting does.
class OneFile : public FilePreviewDataSource {
public:
    QUrl url;
    int numberOfPreviewItems() override { return 1; }
    QUrl previewItemAtIndex(int) override { return url; }
};

// What the windows open over and read.
struct Setting {
    // Members are built in this order and destroyed in reverse. The preferences and the temporary
    // folders therefore stand before the presenter is made and are still there when it goes. The
    // presenter outlasts formatter and pdf, so a sheet that points to either must be deleted
    // before the Setting is.
    TemporaryPreferenceStore preferences;
    TemporaryDocumentsFolder documents;
    TemporaryDataFolder data{TemporaryDataFolder::Versions::kept};
    QMainWindow presenter;
    NoFormatter formatter;
    OneFile pdf;
    QString documentPath;

    Setting()
    {
        documentPath = QDir(documents.path()).filePath(QStringLiteral("Notes.md"));
        // Two writes with different texts: the first goes through the helper that keeps a version,
        // the second overwrites the file, which ends up holding "The text." In the other order the
        // file would end with the older text.
        saveKeepingVersion(documentPath, "# Notes\n\nAn older text.\n");
        writeFileContents(documentPath, "# Notes\n\nThe text.\n");
        const QString pdfPath = QDir(documents.path()).filePath(QStringLiteral("Notes.pdf"));
        // The PDF has to be complete on disk before a viewer reads it. Ending the painter makes
        // the writer finish the document, which is why painter.end() comes before the url is
        // handed to the data source.
        QPdfWriter writer(pdfPath);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("A page"));
        painter.end();
        pdf.url = QUrl::fromLocalFile(pdfPath);
        // The size goes through the helper, so the presenter is itself bounded by the screen. 1024
        // × 720 is the wish, not a promise.
        ScreenFit::resize(&presenter, QSize(1024, 720));
        presenter.show();
    }
};

using Opening = std::function<QWidget *(Setting &)>;

} // namespace

// The macro specialises a Qt template and so must stand at global scope; this is why the unnamed
// namespace is closed before it and opened again after it. It lets the test table carry a function
// as a column.
Q_DECLARE_METATYPE(Opening)

namespace {

// The settings window on the page the steps lead to from its first page.
Opening settingsPage(SettingsWindow::Root root, std::function<void(SettingsWindow &)> steps = {})
{
    // root and steps are captured by value because the function returned here runs much later,
    // when its row is tested, and the arguments of settingsPage are gone by then.
    return [root, steps](Setting &setting) {
        auto *window = new SettingsWindow(root, &setting.presenter);
        window->show();
        // The default for steps is an empty std::function, and calling that would throw, so the
        // first page is reached by skipping the call.
        if (steps)
            steps(*window);
        return window;
    };
}

// Goes one page deeper by emitting the signal the page on top sends when the user picks an entry.
// Calls can be chained: the second looks at whatever is on top by then, so the new page must be
// there when emit returns. A page of another type fails the cast and the test, but QVERIFY leaves
// just this function, and the steps after it still run.
template <typename Page, typename Destination> void open(SettingsWindow &window, Destination destination)
{
    auto *page = qobject_cast<Page *>(window.topViewController());
    QVERIFY(page);
    emit page->destinationRequested(destination);
}

QByteArray describe(const QSize &size)
{
    return QByteArray::number(size.width()) + "×" + QByteArray::number(size.height());
}

// The controls a user reaches: buttons and menus shown on the window.
QList<QWidget *> controlsOf(QWidget *window)
{
    // A combo box is not a QAbstractButton, hence the two casts. isVisibleTo asks whether the
    // widget or a parent up to the window is hidden, not whether it is scrolled out of sight, so
    // buttons below the fold of a scroll area are listed too. The comparison of windows drops the
    // controls of dialogs and popups that are children of this window.
    QList<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if ((qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget))
            && widget->isVisibleTo(window) && widget->window() == window)
            controls << widget;
    return controls;
}

// Finds the nearest scroll area around the widget, or null if it sits straight on the window. The
// walk stops before the window, so a window that is itself a scroll area is not reported. Where
// scroll areas are nested, the inner one is returned.
QScrollArea *scrollAreaAround(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            return area;
    return nullptr;
}

} // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot first, and if it fails the other tests are not run: measurements on a
    // screen of another size would mean nothing. Slots ending in _data fill the table for the slot
    // of the same name and are not tests themselves.
    void initTestCase();
    void everyWindowFitsALaptop_data();
    void everyWindowFitsALaptop();
    void theMainWindowAndThePreviewFitALaptop_data();
    void theMainWindowAndThePreviewFitALaptop();
    void aWindowNeverOpensLargerThanItsScreen();
    void noGraphicsDriverOfTheMachineIsLoaded();
};

// The laptop's screen itself (the tests' offscreen screen is set to it).
void WindowsFitTest::initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)); }

void WindowsFitTest::everyWindowFitsALaptop_data()
{
    using EditorPage = SettingsViewController::Destination;
    using PreviewPage = PreviewOptionsViewController::Destination;
    // The column holds a function, not a window, so that building the table opens nothing. Each
    // window is made when its row runs, over a Setting of its own.
    QTest::addColumn<Opening>("opening");
    QTest::newRow("settings: editor") << settingsPage(SettingsWindow::Root::editor);
    // The destination is copied into the steps, since the list looped over here is gone when the
    // row runs. The name completes the row's tag, as in "settings: editor, theme".
    for (const auto &[name, destination] :
         {std::pair{"typography", EditorPage::typography}, std::pair{"theme", EditorPage::theme},
          std::pair{"layout", EditorPage::layout}, std::pair{"advanced", EditorPage::advanced},
          std::pair{"help", EditorPage::help}})
        QTest::newRow(QByteArray("settings: editor, ") + name)
            << settingsPage(SettingsWindow::Root::editor, [destination](SettingsWindow &window) {
                   open<SettingsViewController>(window, destination);
               });
    // The font pages lie two levels down: the first step brings up the typography page, whose own
    // signal then leads on to the font. Swapping the steps would fail the cast in open.
    QTest::newRow("settings: text font") << settingsPage(SettingsWindow::Root::editor, [](SettingsWindow &window) {
        open<SettingsViewController>(window, EditorPage::typography);
        open<TypographyViewController>(window, TypographyViewController::Destination::textFont);
    });
    QTest::newRow("settings: code font") << settingsPage(SettingsWindow::Root::editor, [](SettingsWindow &window) {
        open<SettingsViewController>(window, EditorPage::typography);
        open<TypographyViewController>(window, TypographyViewController::Destination::codeFont);
    });
    // Also two levels down, by way of the advanced page.
    QTest::newRow("settings: structure") << settingsPage(SettingsWindow::Root::editor, [](SettingsWindow &window) {
        open<SettingsViewController>(window, EditorPage::advanced);
        open<AdvancedOptionsViewController>(window, AdvancedOptionsViewController::Destination::structure);
    });
    QTest::newRow("settings: editing") << settingsPage(SettingsWindow::Root::editor, [](SettingsWindow &window) {
        open<SettingsViewController>(window, EditorPage::advanced);
        open<AdvancedOptionsViewController>(window, AdvancedOptionsViewController::Destination::editing);
    });
    QTest::newRow("settings: preview") << settingsPage(SettingsWindow::Root::preview);
    for (const auto &[name, destination] :
         {std::pair{"font", PreviewPage::font}, std::pair{"layout", PreviewPage::layout},
          std::pair{"theme", PreviewPage::theme}, std::pair{"plug-ins", PreviewPage::plugins}})
        QTest::newRow(QByteArray("settings: preview, ") + name)
            << settingsPage(SettingsWindow::Root::preview, [destination](SettingsWindow &window) {
                   open<PreviewOptionsViewController>(window, destination);
               });
    // The lambda has to return the picker while it is showing, so it is opened with open(), which
    // does not wait for the user; a call that blocks until the sheet is closed would hang the row.
    QTest::newRow("font picker") << Opening([](Setting &setting) -> QWidget * {
        auto *picker = new FontFamilyPicker(QStringLiteral("Menlo"), &setting.presenter);
        picker->open();
        return picker;
    });
    QTest::newRow("PDF") << Opening([](Setting &setting) -> QWidget * {
        auto *sheet = new PDFPreviewView(QStringLiteral("# Notes\n\nThe text.\n"), QStringLiteral("Notes"),
                                         ContentParameters(), setting.documents.path(), &setting.presenter);
        sheet->open();
        return sheet;
    });
    // The viewer gets its data source before reloadData. The extra button stands for one that a
    // caller adds, so the layout is measured with it in place.
    QTest::newRow("PDF, Image and HTML viewer") << Opening([](Setting &setting) -> QWidget * {
        auto *viewer = new FilePreviewController(&setting.presenter);
        viewer->setDataSource(&setting.pdf);
        viewer->addAccessoryButton(new QPushButton(QStringLiteral("Page Setup"), viewer));
        viewer->reloadData();
        viewer->open();
        return viewer;
    });
    // present returns the sheet itself, so there is no open() here as in the rows above.
    QTest::newRow("DOCX options") << Opening([](Setting &setting) -> QWidget * {
        return DocxExportMenu::present(&setting.presenter, QStringLiteral("Text.\n"), setting.documents.path(),
                                       QStringLiteral("Notes"));
    });
    QTest::newRow("EPUB options") << Opening([](Setting &setting) -> QWidget * {
        return EpubExportMenu::present(
            &setting.presenter, EpubDocument{QStringLiteral("Text.\n"), QStringLiteral("Notes"), setting.documentPath});
    });
    // Clicks the export button straight after presenting. click() runs the connected slots before
    // it returns, so the menu is measured in the state the click leads to, not with its options
    // showing.
    QTest::newRow("DOCX export") << Opening([](Setting &setting) -> QWidget * {
        DocxExportMenu *menu = DocxExportMenu::present(&setting.presenter, QStringLiteral("Text.\n"),
                                                       setting.documents.path(), QStringLiteral("Notes"));
        menu->optionsController()->exportButton()->click();
        return menu;
    });
    QTest::newRow("page setup, margins open") << Opening([](Setting &setting) -> QWidget * {
        auto *sheet = new PDFPageOptionsView(false, &setting.presenter);
        sheet->open();
        // Switches on each checkable tool button that is off, to measure the sheet at its fullest.
        // One already on is left alone, because a click would turn it off again.
        for (QToolButton *button : sheet->findChildren<QToolButton *>())
            if (button->isCheckable() && !button->isChecked())
                button->click();
        return sheet;
    });
    QTest::newRow("print") << Opening([](Setting &setting) -> QWidget * {
        auto *sheet = new PrintControllerView(QStringLiteral("Notes"), &setting.formatter, &setting.presenter);
        sheet->open();
        return sheet;
    });
    QTest::newRow("versions") << Opening([](Setting &setting) -> QWidget * {
        QDialog *sheet = VersionsBrowserController::makeVersionsBrowser(QUrl::fromLocalFile(setting.documentPath),
                                                                        &setting.presenter);
        sheet->open();
        return sheet;
    });
    QTest::newRow("version preview") << Opening([](Setting &setting) -> QWidget * {
        auto *preview = new VersionPreviewViewController(&setting.presenter);
        // With a parent, the widget would be a child drawn inside the presenter. The flag makes it
        // a window with a frame of its own, which the check measures. It has to be set before
        // show(), since changing window flags hides a widget.
        preview->setWindowFlag(Qt::Window);
        preview->setUrl(QUrl::fromLocalFile(setting.documentPath));
        preview->setFilename(QStringLiteral("Notes"));
        // Called by hand, as no container loads the view here, and after the URL and the name are
        // set.
        preview->viewDidLoad();
        preview->show();
        return preview;
    });
    QTest::newRow("conflict") << Opening([](Setting &setting) -> QWidget * {
        // The second argument is null, which is enough here: the row lays the sheet out and clicks
        // nothing on it.
        QDialog *sheet = ConflictResolverViewController::makeResolverSheet(QUrl::fromLocalFile(setting.documentPath),
                                                                           nullptr, &setting.presenter);
        sheet->open();
        return sheet;
    });
    // Setting writes Notes.md and Notes.pdf, so picture.png is the URL of a file it did not
    // create.
    QTest::newRow("access recovery") << Opening([](Setting &setting) -> QWidget * {
        return SecurityAccessView::presentForURLs(
            {QUrl::fromLocalFile(QDir(setting.documents.path()).filePath(QStringLiteral("picture.png")))},
            &setting.presenter);
    });
}

// The window, shown: it needs no more than the laptop's room, opened within
// its screen, and on the laptop each of its buttons can be reached.
// Opens Notes.md of the session's documents folder and its preview, by the
// keys.
void openPreview(AppSession &session, MarkdownPreviewController **preview)
{
    // The preview comes back through a pointer argument because QVERIFY contains a bare return and
    // so needs a function returning void. A failure here leaves just this function, which is why
    // callers test the pointer afterwards.
    qobject_cast<AppRootViewController *>(session.window()->rootViewController())
        ->openDocument(QUrl::fromLocalFile(session.documentPath(QStringLiteral("Notes.md"))), false);
    QVERIFY(session.waitForEditor(QStringLiteral("Notes.md")));
    // Sent to the native window rather than to a chosen widget, so the key takes the same way
    // through focus and shortcuts as a real one. The editor has to be there first, hence the wait
    // above.
    QTest::keyClick(session.window()->windowHandle(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    // The search is part of the condition and so is repeated at each try: the preview does not
    // have to exist yet when the key has been sent.
    QTRY_VERIFY((*preview = session.window()->findChild<MarkdownPreviewController *>()) && (*preview)->isVisible());
}

// Takes three measurements in turn: the least size, the place where the window opened, and the
// reach of its controls at the laptop's size. The order matters, because the last one resizes the
// window and would spoil the second. A failure returns from this function alone, so a caller with
// more to do must ask currentTestFailed().
void checkFitsALaptop(QWidget *window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(settle());

    // What it needs to lay itself out.
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    // minimumSize is what was set by hand, minimumSizeHint what the layout asks for, and
    // expandedTo takes the larger of each side. A minimum of 600 × 0 with a hint of 480 × 700
    // gives 600 × 700, which fails, as the room is 768 - 48 - 40 = 680 high.
    QVERIFY2(least.width() <= laptopRoom.width() && least.height() <= laptopRoom.height(),
             "needs " + describe(least) + ", the laptop has " + describe(laptopRoom));
    // Where it opened: within its screen, above any panel.
    const QRect available = window->screen()->availableGeometry();
    // The frame is measured with its title bar, and its position counts as well as its size: a
    // window small enough but hanging over an edge fails too.
    QVERIFY2(available.contains(window->frameGeometry()),
             "opened at " + describe(window->frameGeometry().size()) + " on " + describe(available.size()));

    // On the laptop, each button on the window or brought there by its
    // scroll area.
    window->resize(ScreenFit::fitted(window->size(), laptopRoom));
    QVERIFY(settle());
    // A changed layout posts LayoutRequest events. Delivering those still waiting, for all
    // objects, makes the positions measured below the final ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QRect shown = window->rect();
    // A resize is held to the window's minimum size and may not reach what was asked for, so the
    // size is read back before anything is measured against it.
    QVERIFY2(shown.width() <= laptopRoom.width() && shown.height() <= laptopRoom.height(), describe(shown.size()));
    // Runs of other characters become one dash: "settings: editor, theme" gives
    // "laptop-settings-editor-theme". A test without rows has no tag and uses its function's name.
    takeScreenshot(QStringLiteral("laptop-")
                   + QString::fromUtf8(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction())
                         .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-")));
    const QList<QWidget *> controls = controlsOf(window);
    // With no controls the loop below would pass without having checked anything.
    QVERIFY(!controls.isEmpty());
    for (QWidget *control : controls) {
        QRect place(control->mapTo(window, QPoint()), control->size());
        if (QScrollArea *area = scrollAreaAround(control)) {
            // The margins of 0 replace Qt's default of 50 pixels, so the area scrolls just far
            // enough to show the control.
            area->ensureWidgetVisible(control, 0, 0);
            // Scrolling has moved the control, so its place is worked out again, in the window's
            // coordinates like that of the viewport.
            place = QRect(control->mapTo(window, QPoint()), control->size());
            const QRect viewport(area->viewport()->mapTo(window, QPoint()), area->viewport()->size());
            // A control taller than the viewport cannot lie inside it wherever it is scrolled to,
            // so it is spared this check, though not the one against the window.
            if (place.height() <= viewport.height())
                QVERIFY2(viewport.contains(place),
                         "out of its scroll area's view: " + control->objectName().toUtf8() + " "
                             + control->metaObject()->className());
        }
        // QRect counts its last row in. In a window 680 high the rows run from 0 to 679, so a
        // button 30 high at y 660 ends at 689 and fails.
        QVERIFY2(shown.contains(place),
                 "off the window: " + control->objectName().toUtf8() + " " + control->metaObject()->className()
                     + " at y " + QByteArray::number(place.bottom()) + " of " + QByteArray::number(shown.height()));
    }
}

void WindowsFitTest::everyWindowFitsALaptop()
{
    QFETCH(Opening, opening);
    Setting setting;
    QVERIFY(QTest::qWaitForWindowExposed(&setting.presenter));
    // The QPointer turns null if the window deletes itself during the check, and the delete at the
    // end then does nothing.
    QPointer<QWidget> window = opening(setting);
    QVERIFY(window);
    checkFitsALaptop(window);
    // Reached even if the check failed, since QVERIFY returned from checkFitsALaptop alone. The
    // window has to go before setting does, as it may still point to the formatter or the PDF's
    // data source.
    delete window;
}

void WindowsFitTest::theMainWindowAndThePreviewFitALaptop_data()
{
    // How far down the screen the user moved the main window, its bottom
    // edge left at the bottom of the screen: none for where it opens.
    QTest::addColumn<int>("lowered");
    // Any negative number means the window stays put; 0 would already count as a move, to the full
    // height of the screen.
    QTest::newRow("as it opens") << -1;
    QTest::newRow("down to the screen's bottom") << 100;
}

// The main window, and the preview it opens (over it, where there is no
// room beside it): each within the screen, frame and all.
void WindowsFitTest::theMainWindowAndThePreviewFitALaptop()
{
    QFETCH(int, lowered);
    AppSession session;
    writeFileContents(session.documentPath(QStringLiteral("Notes.md")), "# Notes\n\nThe text.\n");
    session.launch(false);
    checkFitsALaptop(session.window());
    // A failed check ends checkFitsALaptop and not this test, so the failure is asked for here
    // before going on.
    if (QTest::currentTestFailed())
        return;
    if (lowered >= 0) {
        Scene *window = session.window();
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry(), inside = window->geometry();
        // The widths of the frame on its four sides, from the difference of the outer and inner
        // rectangles. They are needed because setGeometry places the inside of a window, not its
        // frame.
        const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                               frame.bottom() - inside.bottom());
        // On a free area of 1366 × 768 with a title bar of 40 and no other border, lowering by 100
        // puts the frame at y 100 and the inside at y 140 with a height of 628. The bottom edge
        // stays on the last row, 767.
        window->setGeometry(available.adjusted(0, lowered, 0, 0).marginsRemoved(margins));
        // Retried, because a window manager may carry out the move some time after the call.
        QTRY_COMPARE(window->frameGeometry().bottom(), available.bottom());
    }
    MarkdownPreviewController *preview = nullptr;
    openPreview(session, &preview);
    QVERIFY(preview);
    checkFitsALaptop(preview);
    session.quit();
}

// The helper's rule: the wanted size, bounded by the screen's room.
void WindowsFitTest::aWindowNeverOpensLargerThanItsScreen()
{
    // Each side is bounded by itself: 900 is cut to 680 while 720 stays, and below 2000 is cut to
    // 1366 while 500 stays. A default QSize is invalid and stands for no known room, so the wanted
    // size comes back unchanged.
    QCOMPARE(ScreenFit::fitted(QSize(720, 900), QSize(1366, 680)), QSize(720, 680));
    QCOMPARE(ScreenFit::fitted(QSize(2000, 500), QSize(1366, 680)), QSize(1366, 500));
    QCOMPARE(ScreenFit::fitted(QSize(720, 900), QSize()), QSize(720, 900));
    const QSize room = ScreenFit::roomOn(QGuiApplication::primaryScreen());
    QCOMPARE(room,
             QGuiApplication::primaryScreen()->availableGeometry().size()
                 - QSize(ScreenFit::assumedFrame.left() + ScreenFit::assumedFrame.right(),
                         ScreenFit::assumedFrame.top() + ScreenFit::assumedFrame.bottom()));
    QWidget window;
    // The height asked for is far beyond the screen's and comes back as the room's height, while
    // the width, which fits, is kept.
    ScreenFit::resize(&window, QSize(720, 5000));
    QCOMPARE(window.size(), QSize(720, room.height()));
}

// The tests' windows, the preview's web page among them, draw without the
// machine's OpenGL driver (tests/x_display.sh): a driver leaves allocations
// behind that no leak check can name once it is unloaded, and draws as the
// machine it is on does.
void WindowsFitTest::noGraphicsDriverOfTheMachineIsLoaded()
{
    AppSession session;
    writeFileContents(session.documentPath(QStringLiteral("Notes.md")), "# Notes\n\nThe text.\n");
    session.launch(false);
    MarkdownPreviewController *preview = nullptr;
    openPreview(session, &preview);
    QVERIFY(preview);
    // The list of loaded files is read after the windows have painted and while the session still
    // runs, so a driver that is loaded at the first drawing is caught as well.
    QVERIFY(waitForPaintedWindows());
    QStringList drivers;
    // On Linux this file lists what is mapped into the process, one mapping a line with the file's
    // path last. The path starts at the line's first slash, so cutting there drops the addresses
    // and flags.
    for (const QByteArray &line : fileContents(QStringLiteral("/proc/self/maps")).split('\n'))
        if (line.contains("/dri/") || line.contains("libGLX_mesa") || line.contains("libEGL_mesa"))
            drivers << QString::fromUtf8(line.mid(line.indexOf('/')));
    // A library is mapped in several pieces, each with a line of its own; the message should name
    // it once.
    drivers.removeDuplicates();
    QVERIFY2(drivers.isEmpty(), qPrintable(drivers.join(QLatin1Char('\n'))));
    session.quit();
}

// Written out instead of using QTEST_MAIN because the schemes must be registered before the
// QApplication exists, and the macro leaves no place for that. The result is the number of failed
// tests, so 0 means success.
int main(int argc, char *argv[])
{
    PreviewSchemeHandler::registerSchemes();
    QApplication application(argc, argv);
    WindowsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowsFitTest.moc"
