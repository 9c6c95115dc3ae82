#include "TestSupport.h"

#include "AppRootViewController.h"
#include "TextDocument.h"
#include "TextView/BlockStyle.h"
#include "TextView/MarkdownHighlighter.h"
#include "TextView/TextView.h"
#include "appearance/PreferenceKeys.h"
#include "editor/TextEditorViewController.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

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
    if (!QTest::qWaitFor([&] { return opened && !editor.textView()->isReadOnly(); }))
        return nullptr;
    editor.textView()->setFocus();
    return editor.textView();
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
        const QByteArray original = "# Notes \xF0\x9F\x98\x80\n\nA\xC2\xA0non-breaking space.\n\n1. first\n1. second\n";
        writeFileContents(path, original);

        TextEditorViewController editor;
        editor.resize(900, 700);
        editor.show();
        TextView *view = openForEditing(editor, path);
        QVERIFY(view);
        const QString before = view->text();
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
        QVERIFY(typed.contains(QStringLiteral("1. first!\n2. second\n")));
        QVERIFY(typed.endsWith(QStringLiteral("- one\n- two\n\nSome *stress* here.\n\n```mermaid\ngraph TD\n```\n\n")));
        QVERIFY(view->markdownHighlighter()->currentParse());
        QVERIFY(italicAt(*view, int(typed.indexOf(QStringLiteral("stress")))));
        QCOMPARE(view->codeBlocks().size(), 1);
        const QTextBlock item = view->document()->findBlock(int(typed.indexOf(QStringLiteral("- two"))));
        QVERIFY(BlockStyle::of(item) && BlockStyle::of(item)->paragraph);
        QVERIFY(editor.document()->hasUnsavedChanges());

        // Step by step back to the text as opened.
        int steps = 0;
        QString previous = typed;
        while (view->document()->isUndoAvailable() && steps < 100) {
            view->undo();
            QCoreApplication::processEvents();
            QVERIFY(view->text() != previous);
            previous = view->text();
            ++steps;
        }
        QVERIFY2(steps >= 8, qPrintable(QString::number(steps)));
        QCOMPARE(view->text(), before);
        QVERIFY(view->markdownHighlighter()->currentParse());
        QVERIFY(view->codeBlocks().isEmpty());

        bool saved = false;
        editor.saveDocument([&](bool success) { saved = success; });
        QTRY_VERIFY(saved);
        QCOMPARE(fileContents(path), original);
    }

    // A document with CRLF line ends is shown and saved with LF; every
    // other character stays.
    void crlfDocumentsSaveWithLineFeeds()
    {
        TemporaryPreferenceStore preferences;
        TemporaryDataFolder data;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Windows.md"));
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
        QCOMPARE(fileContents(path), QByteArray("# Title \xF0\x9F\x98\x80\n\nA\xC2\xA0line\nx"));
    }
};

QTEST_MAIN(EditorFlowTest)
#include "EditorFlowTest.moc"
