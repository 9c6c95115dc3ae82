#include "EditorControlsHost.h"
#include "TestSupport.h"
#include "appearance/Preferences.h"
#include "editor/EditorPopup.h"
#include "editor/GoToMenuViewController.h"
#include "editor/ShortcutsBarView.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const char document[] = "# Rivers\n"
                        "\n"
                        "A river runs through the valley.\n"
                        "\n"
                        "## The old river\n"
                        "\n"
                        "The River is wide; the river is slow.\n";

bool showWithTheFocusInTheText(EditorControlsHost &host)
{
    host.show();
    host.activateWindow();
    if (!QTest::qWaitForWindowActive(&host))
        return false;
    host.textView()->setFocus();
    return true;
}

} // namespace

// What a user does with the search bar and the "Go to" menu, by the keys
// and buttons of the window.
class EditorControlsFlowTest : public QObject {
    Q_OBJECT

private slots:
    void searchStepReplaceAllAndUndo();
    void goToAHeadingByTheKeyboard();
    void menuKeysOpenTheControls();
};

void EditorControlsFlowTest::searchStepReplaceAllAndUndo()
{
    TemporaryPreferenceStore store;
    Preferences::setSearchUsesReplace(true);
    EditorControlsHost host;
    const QString original = QString::fromUtf8(document);
    host.textView()->setPlainText(original);
    QVERIFY(showWithTheFocusInTheText(host));

    // Ctrl+F opens the bar with the focus in its search field.
    QTest::keyClick(host.textView(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(host.isSearchBarActive());
    TextSearchController *bar = host.textSearchController();
    QTRY_COMPARE(QApplication::focusWidget(), bar->searchField());

    QSignalSpy taken(bar, &TextSearchController::searchResultTaken);
    QTest::keyClicks(bar->searchField(), QStringLiteral("river"));
    QVERIFY(taken.wait(3000));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("5 ")); // "Rivers" too

    // Return steps through the matches; past the last comes the first.
    QList<int> carets;
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(bar->searchField(), Qt::Key_Return);
        carets << host.textView()->textCursor().position();
    }
    QCOMPARE(carets, (QList<int>{12, 55, 66, 85}));
    // Ctrl+Shift+G goes back.
    QTest::keyClick(bar->searchField(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(host.textView()->textCursor().position(), 66);

    // Replace All, with the button.
    QTest::mouseClick(bar->replaceField(), Qt::LeftButton);
    QTest::keyClicks(bar->replaceField(), QStringLiteral("stream"));
    QTest::mouseClick(bar->view()->replaceAllButton(), Qt::LeftButton);
    QCOMPARE(host.textView()->toPlainText(),
             QString(original).replace(QStringLiteral("river"), QStringLiteral("stream"), Qt::CaseInsensitive));
    QCOMPARE(host.notices.last(), QStringLiteral("5 Matches Replaced"));
    QVERIFY(taken.wait(3000));
    QCOMPARE(bar->counterLabel()->text(), QStringLiteral("0 "));

    // Escape closes the bar; one undo brings back the text as it was.
    QTest::keyClick(bar->replaceField(), Qt::Key_Escape);
    QVERIFY(!host.isSearchBarActive());
    QTRY_COMPARE(QApplication::focusWidget(), host.textView());
    QTest::keyClick(host.textView(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.textView()->toPlainText(), QString::fromUtf8(document));
    QCOMPARE(Preferences::searchString(), QStringLiteral("river"));
    QCOMPARE(Preferences::replaceString(), QStringLiteral("stream"));
}

void EditorControlsFlowTest::goToAHeadingByTheKeyboard()
{
    TemporaryPreferenceStore store;
    EditorControlsHost host;
    host.textView()->setPlainText(QString::fromUtf8(document));
    QVERIFY(showWithTheFocusInTheText(host));

    QTest::keyClick(host.textView(), Qt::Key_J, Qt::ControlModifier);
    GoToMenuViewController *menu = host.goToMenu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(menu->tableView()->count(), 4); // Start, the two headings, End
    QTest::keyClick(menu->tableView(), Qt::Key_Down);
    QTest::keyClick(menu->tableView(), Qt::Key_Down);
    QTest::keyClick(menu->tableView(), Qt::Key_Return);
    QVERIFY(!menu->isVisible());
    const int heading = int(QString::fromUtf8(document).indexOf(QStringLiteral("The old river")));
    QCOMPARE(host.textView()->textCursor().position(), heading);
    QTRY_COMPARE(QApplication::focusWidget(), host.textView());
    // Typing goes on there.
    QTest::keyClicks(host.textView(), QStringLiteral("Very "));
    QVERIFY(host.textView()->toPlainText().contains(QStringLiteral("## Very The old river")));
}

void EditorControlsFlowTest::menuKeysOpenTheControls()
{
    TemporaryPreferenceStore store;
    EditorControlsHost host;
    host.textView()->setPlainText(QString::fromUtf8(document));
    QVERIFY(showWithTheFocusInTheText(host));

    QTest::keyClick(host.textView(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(host.textStatisticsView() && host.textStatisticsView()->isVisible());
    QCOMPARE(host.textStatisticsView()->wordsLabel()->text(), QStringLiteral("18"));
    host.textStatisticsView()->window()->close();

    QTest::keyClick(host.textView(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(host.shortcutsController() && host.shortcutsController()->view()->isVisible());
    host.shortcutsController()->view()->window()->close();

    QVERIFY(host.accessoryView()->isVisible());
    QTest::keyClick(host.textView(), Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!host.accessoryView()->isVisible());

    // The Format menu's insertions reach the text view.
    QTest::keyClick(host.textView(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(host.textView(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(host.commandLog, (QStringList{"insertStrong", "insertEmphasis"}));
}

QTEST_MAIN(EditorControlsFlowTest)
#include "EditorControlsFlowTest.moc"
