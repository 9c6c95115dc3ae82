// A user's session with the editor screen, through the whole app: the
// sample document opens, the user types, renames it from the title field,
// inserts an image file, quits, and finds it again at the same place. With
// EDITOR_FLOW_SCREENSHOTS set, the screen is saved there as PNG files at
// each stage (run under a virtual X display for real pixels).
#include "AppSession.h"

#include "app/AppSceneDelegate.h"
#include "app/DiduduvAppDelegate.h"
#include "editor/TextEditorViewController.h"
#include "editor/TitleNavigationBar.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class EditorFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typeRenameInsertAndComeBack();
};

void EditorFlowTest::typeRenameInsertAndComeBack()
{
    AppSession session;
    session.launch(true);
    session.window()->resize(1100, 760);
    QVERIFY(session.waitForEditor(QStringLiteral("Markdown Basics.md")));
    TextEditorViewController *editor = session.editor();
    TextView *text = editor->textView();

    // Typing at the end of the text.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(200, 40));
    QTRY_VERIFY(editor->isTextViewFirstResponder());
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("## Written in the flow"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("- first"));
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, QStringLiteral("second"));
    QTest::keyClick(text, Qt::Key_Return);
    QVERIFY(text->text().endsWith(QStringLiteral("## Written in the flow\n\n- first\n- second\n- ")));

    // Renaming from the title field.
    QLineEdit *field = editor->titleBar()->titleField();
    QTest::mouseClick(field, Qt::LeftButton);
    QTRY_COMPARE(field->selectedText(), QStringLiteral("Markdown Basics"));
    QTest::keyClicks(field, QStringLiteral("Flow Notes"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(editor->document()->fileURL().fileName(), QStringLiteral("Flow Notes.md"));
    QTRY_COMPARE(field->text(), QStringLiteral("Flow Notes"));
    QVERIFY(!QFile::exists(session.documentPath(QStringLiteral("Markdown Basics.md"))));

    // An image file from the picker, with the Image command.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QVERIFY(QDir().mkpath(session.documentPath(QStringLiteral("pics"))));
    QVERIFY(picture.save(session.documentPath(QStringLiteral("pics/Photo 1.png"))));
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(200, 40));
    QTRY_VERIFY(editor->isTextViewFirstResponder());
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    QTRY_VERIFY(editor->imagePicker() && editor->imagePicker()->isVisible());
    session.screenshot("EDITOR_FLOW_SCREENSHOTS", QStringLiteral("1-image-picker"));
    // The file's name typed into the picker, as a user would.
    auto *fileName = editor->imagePicker()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(fileName);
    fileName->setText(session.documentPath(QStringLiteral("pics/Photo 1.png")));
    QTest::keyClick(fileName, Qt::Key_Return);
    QTRY_VERIFY(!editor->imagePicker());
    QTRY_VERIFY2(text->text().endsWith(QStringLiteral("- ![](pics/Photo%201.png)")),
                 qPrintable(text->text().right(80)));
    session.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(session.window()));
    session.screenshot("EDITOR_FLOW_SCREENSHOTS", QStringLiteral("2-typed-renamed-image"));

    // Scrolled to the middle, then closed and launched again: the same
    // document at the same place.
    editor->setFocus();
    QScrollBar *scrollBar = text->verticalScrollBar();
    QTRY_VERIFY(scrollBar->maximum() > 50);
    scrollBar->setValue(scrollBar->maximum() / 2);
    const TextRange visible = text->documentVisibleRange();
    const qsizetype lastVisible = visible.end() - 1;
    QVERIFY(visible.location > 0);
    session.quit();
    const QByteArray saved = fileContents(session.documentPath(QStringLiteral("Flow Notes.md")));
    QVERIFY(saved.endsWith("## Written in the flow\n\n- first\n- second\n- ![](pics/Photo%201.png)"));

    session.launch(false);
    session.window()->resize(1100, 760);
    QVERIFY(session.waitForEditor(QStringLiteral("Flow Notes.md")));
    text = session.editor()->textView();
    // The line that held the last character shown is in view again (a line
    // end counts as part of its line).
    const auto showsLastVisible = [&] {
        const TextRange range = text->documentVisibleRange();
        const bool lineEnd = text->text().at(lastVisible) == QLatin1Char('\n');
        return range.location <= lastVisible && range.end() + (lineEnd ? 1 : 0) > lastVisible;
    };
    QTRY_VERIFY2(showsLastVisible(),
                 qPrintable(QStringLiteral("visible %1..%2, looking for %3, window %4x%5")
                                .arg(text->documentVisibleRange().location)
                                .arg(text->documentVisibleRange().end())
                                .arg(lastVisible)
                                .arg(session.window()->width())
                                .arg(session.window()->height())));
    QCOMPARE(session.editor()->titleBar()->titleField()->text(), QStringLiteral("Flow Notes"));
    session.screenshot("EDITOR_FLOW_SCREENSHOTS", QStringLiteral("3-reopened"));
    session.quit();
}

int main(int argc, char *argv[])
{
    // Qt's own dialogs, which the test can drive, on every platform.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    EditorFlowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorFlowTest.moc"
