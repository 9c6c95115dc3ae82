/*
 * Runs the whole editor on real files: a document is written to a temporary folder, opened in a
 * TextEditorViewController, edited through keys, commands, paste and the image inspector, and
 * saved, and the bytes on disk are compared. Two forms of the text matter throughout: text() holds
 * the Markdown with image tokens written out, while layoutText() holds one object replacement
 * character for each picture shown. Opening, saving and loading pictures finish later, so the
 * helpers wait for them, and preferences and data folder are set up before the editor.
 */
#include "InlineImageFixture.h"
#include "TestSupport.h"

#include "documents/TextDocument.h"
#include "editor/TextEditorViewController.h"
#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "shell/AppRootViewController.h"
#include "textview/BlockStyle.h"
#include "textview/ImageAttachment.h"
#include "textview/ImagePreviewController.h"
#include "textview/InlineImageRenderer.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The first range that covers the position decides; a character that no range covers is not
// italic.
bool italicAt(TextView &view, int position)
{
    const QTextBlock block = view.document()->findBlock(position);
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (position - block.position() >= range.start && position - block.position() < range.start + range.length)
            return range.format.fontItalic();
    return false;
}

// Opens the file in the editor and waits until its text can be edited.
TextView *openForEditing(TextEditorViewController &editor, const QString &path)
{
    bool opened = false;
    editor.openFileAtURL(QUrl::fromLocalFile(path), [&](bool success) { opened = success; });
    // Both conditions are needed: the callback may report success while the view is still
    // read-only. A failed opening leaves the flag false and ends in the timeout, so callers get a
    // null pointer and have to check it.
    if (!QTest::qWaitFor([&] { return opened && !editor.textView()->isReadOnly(); }, slowWorkTimeout))
        return nullptr;
    editor.textView()->setFocus();
    return editor.textView();
}

// Hands the command to the view's own handlers, with no menu or shortcut in between.
void perform(TextView *view, Command command) { CommandHandlers::of(view)->perform(command, nullptr); }

// Without an end the caret is placed with nothing selected; with one, the text from start to end
// is selected and the caret stands at the end. QTextCursor takes int, while the callers' offsets
// come from QString as qsizetype.
void placeCaret(TextView *view, qsizetype start, qsizetype end = -1)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end < 0 ? start : end), QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

// A document with pictures in its folder, open in an editor with inline
// images on.
struct PictureDocument {
    struct Picture {
        QString name;
        QSize size;
        QColor colour;
    };
    // The order of the members matters. Preferences and data folder exist before the editor is
    // built and outlive it, and path is made from folder, which has to be declared first.
    TemporaryPreferenceStore preferences;
    TemporaryDataFolder data;
    QTemporaryDir folder;
    QString path;
    TextEditorViewController editor;

    PictureDocument(const QString &name, const QByteArray &bytes, const QList<Picture> &pictures)
        : path(folder.filePath(name))
    {
        // The editor already exists here, as a member, but no document is open yet, so the setting
        // is in place before the first text is shown.
        UserDefaults::standard().setBool(QString::fromLatin1(kDisplayInlineImagesPrefKey), true);
        QDir().mkpath(folder.filePath(QStringLiteral("pics")));
        for (const Picture &picture : pictures)
            InlineImageFixture::savePicture(folder.filePath(QStringLiteral("pics/") + picture.name), picture.size,
                                            picture.colour);
        // Only writes the file; the test opens it with openForEditing(), when the pictures it
        // names are already on disk.
        writeFileContents(path, bytes);
        editor.resize(900, 700);
        editor.show();
    }
};

// False means that the callback reported a failure or did not report success in time; both look
// the same to the caller.
bool save(TextEditorViewController &editor)
{
    bool saved = false;
    editor.saveDocument([&](bool success) { saved = success; });
    return QTest::qWaitFor([&] { return saved; }, slowWorkTimeout);
}

} // namespace

class EditorFlowTest : public QObject {
    Q_OBJECT

private slots:
    // A user opens a document, types a list, an emphasis and a fenced code
    // block, sees them styled, takes every step back with undo, and saves:
    // the file is byte for byte what it was.
    void typeUndoAndSave()
    {
        TemporaryPreferenceStore preferences;
        TemporaryDataFolder data;
        UserDefaults::standard().setFloat(QString::fromLatin1(kTextFontSizePrefKey), 16);
        UserDefaults::standard().setBool(QString::fromLatin1(kSyntaxHighlightPrefKey), true);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.md"));
        // Each part is easy to lose on the way: a character beyond the 16-bit range, which takes
        // two QChars, a non-breaking space, and a list whose two items are both numbered 1.
        const QByteArray original = "# Notes \xF0\x9F\x98\x80\n\nA\xC2\xA0non-breaking space.\n\n1. first\n1. second\n";
        writeFileContents(path, original);

        TextEditorViewController editor;
        editor.resize(900, 700);
        editor.show();
        TextView *view = openForEditing(editor, path);
        QVERIFY(view);
        const QString before = view->text();
        // QTextDocument::toPlainText() turns a non-breaking space into a plain one, so the view's
        // text must not come from there unchanged, or saving would alter the file.
        QVERIFY(before.contains(QChar::Nbsp));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        // Styling, new colours too, is no change of the document.
        UserDefaults::standard().setInteger(QString::fromLatin1(theme_pref_key), 2);
        view->themeDidChange();
        QCoreApplication::processEvents();
        QVERIFY(!editor.document()->hasUnsavedChanges());

        // A list at the end.
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("- one"));
        // The editor continues the list, and Return on an empty item ends
        // it (the last line keeps its line end after the caret).
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("two"));
        // These three Returns leave a single blank line, as in "- two\n\nSome": the first opens a
        // third item, the second ends the list, the third adds the blank line.
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Return);
        // An emphasis.
        QTest::keyClicks(view, QStringLiteral("Some *stress* here."));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Return);
        // A fenced code block.
        QTest::keyClicks(view, QStringLiteral("```mermaid"));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("graph TD"));
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClicks(view, QStringLiteral("```"));
        QTest::keyClick(view, Qt::Key_Return);
        // An edit in the ordered list renumbers it.
        const int first = int(view->text().indexOf(QStringLiteral("1. first")) + 8);
        cursor.setPosition(first);
        view->setTextCursor(cursor);
        QTest::keyClicks(view, QStringLiteral("!"));

        const QString typed = view->text();
        // The single "!" changes the first item, and the second goes from "1." to "2." with it.
        QVERIFY(typed.contains(QStringLiteral("1. first!\n2. second\n")));
        QVERIFY(typed.endsWith(QStringLiteral("- one\n- two\n\nSome *stress* here.\n\n```mermaid\ngraph TD\n```\n\n")));
        // The italic range and the code block below come from the parse, so it has to match the
        // text already, without a wait.
        QVERIFY(view->markdownHighlighter()->currentParse());
        QVERIFY(italicAt(*view, int(typed.indexOf(QStringLiteral("stress")))));
        QCOMPARE(view->codeBlocks().size(), 1);
        const QTextBlock item = view->document()->findBlock(int(typed.indexOf(QStringLiteral("- two"))));
        QVERIFY(BlockStyle::of(item) && BlockStyle::of(item)->paragraph);
        QVERIFY(editor.document()->hasUnsavedChanges());

        // Step by step back to the text as opened.
        int steps = 0;
        QString previous = typed;
        // The limit of 100 makes an undo stack that does not empty fail the test instead of
        // hanging it.
        while (view->document()->isUndoAvailable() && steps < 100) {
            view->undo();
            QCoreApplication::processEvents();
            // A step that leaves the text as it was would be a key press without effect for the
            // user, as styling recorded as an undo step would be.
            QVERIFY(view->text() != previous);
            previous = view->text();
            ++steps;
        }
        // The typing must not collapse into a few big steps.
        QVERIFY2(steps >= 8, qPrintable(QString::number(steps)));
        // The text as opened has both items numbered 1, so the renumbering has to be undone as
        // well.
        QCOMPARE(view->text(), before);
        QVERIFY(view->markdownHighlighter()->currentParse());
        QVERIFY(view->codeBlocks().isEmpty());

        bool saved = false;
        editor.saveDocument([&](bool success) { saved = success; });
        QTRY_VERIFY(saved);
        // Bytes and not strings are compared, so a change in the encoding would show too.
        QCOMPARE(fileContents(path), original);
    }

    // A document whose one paragraph holds two inline images is drawn
    // with its pictures and saved byte for byte as it was.
    void twoImagesInAParagraphSaveUnchanged()
    {
        // The second picture's name holds a space: the file is "b c.png", but the link says
        // "b%20c.png", and that spelling has to survive saving.
        const QByteArray original = "# Two\n\nFirst ![A](pics/a.png) then ![B c](pics/b%20c.png width=30) last.\n";
        PictureDocument document(
            QStringLiteral("Pictures.md"), original,
            {{QStringLiteral("a.png"), QSize(90, 60), Qt::red}, {QStringLiteral("b c.png"), QSize(60, 90), Qt::blue}});
        TextView *view = openForEditing(document.editor, document.path);
        QVERIFY(view);
        QVERIFY(
            InlineImageFixture::loadImages(*view, {QStringLiteral("pics/a.png"), QStringLiteral("pics/b%20c.png")}));
        // One placeholder stands for each token in the laid-out text, so both pictures are in
        // place and not shown as Markdown.
        QCOMPARE(view->layoutText().count(QChar::ObjectReplacementCharacter), 2);
        // Set up before the repaint, because a spy counts just the signals sent after it was made.
        // The drawing is what asks for the two pictures.
        QSignalSpy loads(view->imageRenderer(), &InlineImageRenderer::loadFinished);
        view->viewport()->repaint();
        QTRY_COMPARE(loads.count(), 2);
        // A change typed and taken back makes the document to save.
        placeCaret(view, view->document()->characterCount() - 1);
        QTest::keyClicks(view, QStringLiteral("x"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QVERIFY(save(document.editor));
        QCOMPARE(fileContents(document.path), original);
    }

    // A user's flow: a heading, a link and a task list through the
    // commands, a picture file pasted, its width set in the inspector, then
    // every step undone: the text is the original one, and so is the file.
    void commandsImagesAndTheInspectorUndoToTheOriginal()
    {
        const QByteArray original = "Notes about a trip\n\nWe went by train.\n";
        PictureDocument document(QStringLiteral("Trip.md"), original,
                                 {{QStringLiteral("photo.png"), QSize(300, 200), QColor(40, 160, 90)}});
        TextEditorViewController &editor = document.editor;
        TextView *view = openForEditing(editor, document.path);
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowActive(&editor));

        placeCaret(view, 0);
        perform(view, Command::insertHeading);
        // Looked up after the heading command, which put "# " in front and moved the word from 31
        // to 33.
        const qsizetype train = view->text().indexOf(QStringLiteral("train"));
        placeCaret(view, train, train + 5);
        // The selected word becomes the link's text and the caret is left between the parentheses,
        // so the address can be typed right away.
        perform(view, Command::insertLink);
        QTest::keyClicks(view, QStringLiteral("https://example.com/train"));
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view, QStringLiteral("Pack the bags"));
        // Turns the line just typed into a task. The Return that follows opens the next, empty
        // task, which the picture is then pasted into.
        perform(view, Command::insertTaskList);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->text(),
                 QStringLiteral("# Notes about a trip\n\nWe went by [train](https://example.com/train).\n"
                                "- [ ] Pack the bags\n- [ ] "));

        // The clipboard takes ownership of the data, so it is not deleted here.
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(document.folder.filePath(QStringLiteral("pics/photo.png")))});
        QApplication::clipboard()->setMimeData(files);
        view->paste();
        QTRY_VERIFY(view->layoutText().contains(QChar::ObjectReplacementCharacter));
        // The file was pasted as an absolute URL, but the token holds the path relative to the
        // document's folder.
        QVERIFY(view->text().endsWith(QStringLiteral("- [ ] ![](pics/photo.png)")));

        // A click on the picture opens the inspector.
        const int image = int(view->layoutText().indexOf(QChar::ObjectReplacementCharacter));
        view->ensureCursorVisible();
        QCoreApplication::processEvents();
        const QRectF bounds = view->layoutManager()->inlineObjectRect(image);
        // The layout gives the rectangle in the coordinates of the whole text, the click needs
        // those of the viewport. With a centre at y = 900 and the bar at 250, the click goes to y
        // = 650.
        const QPoint centre = (bounds.center() - QPointF(0, view->verticalScrollBar()->value())).toPoint();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        auto *window = qobject_cast<QDialog *>(editor.presentingNavigationController());
        QVERIFY(window);
        auto *inspector = window->findChild<ImagePreviewController *>();
        QVERIFY(inspector);
        QCOMPARE(inspector->urlTextField()->text(), QStringLiteral("pics/photo.png"));
        inspector->showSizeAttributes();
        inspector->widthTextField()->setText(QStringLiteral("240"));
        // QLineEdit::setText() does not emit editingFinished, so the signal a user's Return would
        // cause is sent by hand.
        emit inspector->widthTextField()->editingFinished();
        QVERIFY(view->text().endsWith(QStringLiteral("- [ ] ![](pics/photo.png width=240)")));
        window->close();

        int steps = 0;
        // Same guard as in typeUndoAndSave(): the count is limited so that the loop is sure to
        // end.
        while (view->document()->isUndoAvailable() && steps < 50) {
            view->undo();
            QCoreApplication::processEvents();
            ++steps;
        }
        QVERIFY2(steps >= 6, qPrintable(QString::number(steps)));
        QCOMPARE(view->text(), QString::fromUtf8(original));
        // With the token gone, its placeholder has to be gone too.
        QVERIFY(!view->layoutText().contains(QChar::ObjectReplacementCharacter));
        QVERIFY(save(editor));
        QCOMPARE(fileContents(document.path), original);
    }

    // A document with CRLF line ends is shown with LF and saved with CRLF
    // again; every other character stays.
    void crlfDocumentsKeepTheirLineEnds()
    {
        TemporaryPreferenceStore preferences;
        TemporaryDataFolder data;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Windows.md"));
        // Every line ends in CRLF, and the text ends with one, so the typed character lands on a
        // line of its own.
        writeFileContents(path, "# Title \xF0\x9F\x98\x80\r\n\r\nA\xC2\xA0line\r\n");
        TextEditorViewController editor;
        editor.show();
        TextView *view = openForEditing(editor, path);
        QVERIFY(view);
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
        QTest::keyClicks(view, QStringLiteral("x"));
        bool saved = false;
        editor.saveDocument([&](bool success) { saved = success; });
        QTRY_VERIFY(saved);
        // The "x" at the end shows that the file was really written again. It has no line end,
        // since none was typed.
        QCOMPARE(fileContents(path), QByteArray("# Title \xF0\x9F\x98\x80\r\n\r\nA\xC2\xA0line\r\nx"));
    }
};

QTEST_MAIN(EditorFlowTest)
#include "EditorFlowTest.moc"
