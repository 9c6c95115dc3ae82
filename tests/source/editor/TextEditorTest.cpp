// The editor screen driven as a user drives it, on documents in a temporary
// folder, with its timers on a clock the test moves by hand: lists that go
// on at Return, task boxes, links, the three timers, the document's states,
// renaming from the title field, editing after "End Editing", inserted
// references, snippets, notices, commands and the plain-text outputs.
#include "EditorFixture.h"

#include "access/BookmarkManager.h"
#include "documents/UnsavedTextGuard.h"
#include "editor/EditorTextView.h"
#include "editor/NotificationPopup.h"
#include "editor/PaperFaces.h"
#include "editor/PlainTextOutput.h"
#include "editor/TextEditorViewController.h"
#include "editor/TitleNavigationBar.h"
#include "export/PaperInfo.h"
#include "export/PdfTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/Responder.h"
#include "platform/TextDecoding.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownUtilities.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "shell/ConflictResolverViewController.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "widgets/FilePreviewController.h"
#include "widgets/NoticeBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace {

// Records the URLs the app asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Snippets handed over at once, or later through the callback URL.
class FakeSnippetSource : public SnippetSource {
public:
    bool atOnce = true;
    QStringList requests;
    void requestSnippets(const QString &request) override { requests << request; }
    QList<Snippet> snippets() const override { return {{QStringLiteral(";sig"), QStringLiteral("Best regards")}}; }
    bool answersAtOnce() const override { return atOnce; }
};

QMessageBox *visibleBox(QWidget *parent, const QString &name = QString())
{
    for (QMessageBox *box : parent->findChildren<QMessageBox *>())
        if (box->isVisible() && (name.isEmpty() || box->objectName() == name))
            return box;
    return nullptr;
}

void clickButton(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons())
        if (button->text() == title)
            button->click();
}

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(slowWorkTimeout) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF that Convert to PDF makes of the editor's text, or nothing when
// none came; where pictures are asked for, a copy named `picture` for a
// person to look at.
QString convertedPdf(Editor &editor, const QString &picture = QString())
{
    std::optional<std::optional<QUrl>> result;
    editor.view->convertTextToPDFWithCompletionHandler([&result](std::optional<QUrl> url) { result = url; });
    if (!QTest::qWaitFor([&result] { return result.has_value(); }, slowWorkTimeout) || !*result)
        return QString();
    const QString pdf = (*result)->toLocalFile();
    if (const QByteArray folder = qgetenv("DIDUDUV_PICTURES"); !folder.isEmpty() && !picture.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(folder) + QLatin1Char('/') + picture);
    return pdf;
}

int pdfPages(const QString &path)
{
    const QString info = runTool("pdfinfo", {path});
    const QRegularExpression pages("Pages:\\s+(\\d+)");
    return pages.match(info).captured(1).toInt();
}

} // namespace

class TextEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void returnContinuesListsInOneUndoStep_data();
    void returnContinuesListsInOneUndoStep();
    void taskBoxesToggle();
    void linksLeaveOnlyAfterTheQuestion();
    void timersWaitForAPauseInTyping();
    void autosaveWritesOnlyUnsavedChanges();
    void windowsLineEndsOpenWithoutAChange();
    void paragraphSeparatorsKeepTableRowsWhole();
    void heldCharactersAreOneToTheKeys_data();
    void heldCharactersAreOneToTheKeys();
    void documentStates();
    void editsThatScrollTheViewAreChanges_data();
    void editsThatScrollTheViewAreChanges();
    void editingDisabledForASecondTakesTheKeyboard();
    void outsideChangeWhileEditingIsAConflict();
    void revertKeepsLineEndsAsOpenGivesThem();
    void failedFinalSaveKeepsTheEditor();
    void titleFieldRenames();
    void typingAfterEndEditing();
    void insertedReferences();
    void snippetServiceSitsBetween();
    void notices();
    void commands();
    void plainTextPdfAndPrint();
    void plainTextPdfStylesTheWholeText();
    void plainTextPdfDrawsEveryScript();
    void plainTextPdfBreaksAtLineSeparators();
    void plainTextPdfMarksTheBytesOfTheFile();
    void plainTextPdfRunsDoneTasksAsTheirList();
    void textColumnFollowsTheLineWidth();
    void smartQuotesAndDashesAsTyped();
};

void TextEditorTest::returnContinuesListsInOneUndoStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCaret");

    QTest::newRow("number") << "3. step" << 7 << "3. step\n4. " << 11;
    QTest::newRow("999") << "999. x" << 6 << "999. x\n1000. " << 13;
    QTest::newRow("1000 plain") << "1000. x" << 7 << "1000. x\n" << 8;
    QTest::newRow("task") << "- [x] done" << 10 << "- [x] done\n- [ ] " << 17;
    QTest::newRow("numbered task") << "2. [x] done" << 11 << "2. [x] done\n2. [ ] " << 19;
    QTest::newRow("quote") << "> q" << 3 << "> q\n> " << 6;
    QTest::newRow("empty item in the middle") << "a\n- \nb" << 4 << "a\n\nb" << 2;
    QTest::newRow("empty item on the last line") << "a\n- " << 4 << "a\n\n" << 2;
    QTest::newRow("caret inside the prefix") << "- item" << 1 << "-\n item" << 2;
    QTest::newRow("plain text") << "text" << 4 << "text\n" << 5;
    // The items after a new one are numbered anew, in the same step.
    QTest::newRow("numbers after it") << "1. a\n2. b" << 4 << "1. a\n2. \n3. b" << 8;
}

void TextEditorTest::returnContinuesListsInOneUndoStep()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, expectedCaret);
    Editor editor;
    QVERIFY(editor.open("List.md", ""));
    editor.edit();
    editor.setText(text, caret);
    QTest::keyClick(editor.text(), Qt::Key_Return);
    QCOMPARE(editor.text()->text(), expected);
    QCOMPARE(editor.text()->textCursor().position(), expectedCaret);
    QVERIFY(editor.view->document()->hasUnsavedChanges());
    // The whole Return is one step back.
    editor.text()->undo();
    QCOMPARE(editor.text()->text(), text);
}

void TextEditorTest::taskBoxesToggle()
{
    Editor editor;
    QVERIFY(editor.open("Tasks.md", "- [ ] open\n- [x] done\n"));
    editor.edit();
    // The highlighter marks a box's inside as a "taskmark" link.
    QVERIFY(editor.text()->markdownHighlighter()->waitForParse());
    QTRY_VERIFY(editor.text()->linkAt(3));
    QCOMPARE(editor.text()->linkAt(3)->url, QUrl("taskmark://0"));
    QVERIFY((editor.text()->linkAt(3)->range == TextRange{3, 1}));
    QTextCursor box(editor.text()->document());
    box.setPosition(3);
    const QRect rect = editor.text()->cursorRect(box);
    QTest::mouseClick(editor.text()->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(3, 0));
    QCOMPARE(editor.text()->text(), QStringLiteral("- [x] open\n- [x] done\n"));
    QCOMPARE(editor.text()->textCursor().position(), 5);

    QVERIFY(editor.view->shouldInteractWithURL(QUrl("taskmark://0"), {14, 1}));
    QCOMPARE(editor.text()->text(), QStringLiteral("- [x] open\n- [ ] done\n"));
    editor.text()->undo();
    QCOMPARE(editor.text()->text(), QStringLiteral("- [x] open\n- [x] done\n"));
}

void TextEditorTest::linksLeaveOnlyAfterTheQuestion()
{
    Editor editor;
    QVERIFY(editor.open("Links.md", "<https://example.com>\n"));
    UrlRecorder recorder;
    for (const char *scheme : {"https", "http", "mailto", "file", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &recorder, "open");

    QVERIFY(!editor.view->shouldInteractWithURL(QUrl("https://example.com"), {1, 19}));
    QMessageBox *question = visibleBox(editor.view.get(), "openLinkQuestion");
    QVERIFY(question);
    QCOMPARE(question->text(), QStringLiteral("Do you want to open the link?"));
    QCOMPARE(question->informativeText(), QStringLiteral("https://example.com"));
    QVERIFY(recorder.opened.isEmpty());
    clickButton(question, "OK");
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl("https://example.com")});

    // Cancel opens nothing; other schemes are not even asked about.
    editor.view->shouldInteractWithURL(QUrl("mailto:a@b.c"), {0, 1});
    question = visibleBox(editor.view.get(), "openLinkQuestion");
    QVERIFY(question);
    clickButton(question, "Cancel");
    QTRY_VERIFY(!visibleBox(editor.view.get(), "openLinkQuestion"));
    for (const char *url : {"file:///etc/passwd", "javascript:alert(1)"}) {
        QVERIFY(!editor.view->shouldInteractWithURL(QUrl(url), {0, 1}));
        QVERIFY(!visibleBox(editor.view.get(), "openLinkQuestion"));
    }
    QCOMPARE(recorder.opened.size(), 1);
    for (const char *scheme : {"https", "http", "mailto", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
}

void TextEditorTest::timersWaitForAPauseInTyping()
{
    Editor editor;
    QVERIFY(editor.open("Timers.md", ""));
    editor.edit();
    QSignalSpy statistics(editor.view.get(), &TextEditorViewController::textStatisticsNeeded);
    // Opening starts the statistics timer.
    editor.clock.advance(3000);
    QCOMPARE(statistics.count(), 1);

    QTest::keyClick(editor.text(), Qt::Key_A);
    QVERIFY(editor.view->autosaveTimer().isValid() && editor.view->previewRefreshTimer().isValid()
            && editor.view->statisticsTimer().isValid());
    editor.clock.advance(1400);
    QTest::keyClick(editor.text(), Qt::Key_B);
    // Each change starts every timer anew.
    editor.clock.advance(1499);
    QVERIFY(editor.preview->sourceTexts.isEmpty());
    editor.clock.advance(1);
    QCOMPARE(editor.preview->sourceTexts, QStringList{"ab"});
    QCOMPARE(editor.preview->refreshes, 1);
    QCOMPARE(editor.preview->staleMarks, 2);
    QCOMPARE(statistics.count(), 1);
    QVERIFY(fileContents(editor.path("Timers.md")).isEmpty());
    editor.clock.advance(1500);
    QCOMPARE(statistics.count(), 2);
    QVERIFY(editor.waitForFile("ab"));
    QTRY_VERIFY(!editor.view->document()->hasUnsavedChanges());
    editor.clock.advance(10000);
    QCOMPARE(editor.preview->sourceTexts.size(), 1);
    QCOMPARE(statistics.count(), 2);

    // Closing cancels what is pending: nothing runs afterwards.
    QTest::keyClick(editor.text(), Qt::Key_C);
    bool closed = false;
    editor.view->closeDocumentWithCompletionHandler([&closed](bool) { closed = true; });
    QVERIFY(!editor.view->autosaveTimer().isValid() && !editor.view->previewRefreshTimer().isValid()
            && !editor.view->statisticsTimer().isValid());
    QTRY_VERIFY(closed);
    QCOMPARE(editor.preview->filesRemoved, 1);
    editor.clock.advance(10000);
    QCOMPARE(editor.preview->sourceTexts.size(), 1);
    QCOMPARE(statistics.count(), 2);
    // The close saved the last change.
    QCOMPARE(fileContents(editor.path("Timers.md")), QByteArray("abc"));
}

void TextEditorTest::autosaveWritesOnlyUnsavedChanges()
{
    Editor editor;
    QVERIFY(editor.open("Saved.md", "kept\n"));
    const auto identity = editor.view->document()->fileIdentity();
    editor.view->resetAutosaveTimer();
    editor.clock.advance(3000);
    bool settled = false;
    editor.view->document()->performFileAccess(
        Document::FileAccess::reading, [] { return OptionalError(); }, [&settled](OptionalError) { settled = true; });
    QTRY_VERIFY(settled);
    QCOMPARE(editor.view->document()->fileIdentity(), identity);
    QCOMPARE(fileContents(editor.path("Saved.md")), QByteArray("kept\n"));
}

void TextEditorTest::windowsLineEndsOpenWithoutAChange()
{
    Editor editor;
    QVERIFY(editor.open("Windows.md", "one\r\ntwo\r\n"));
    QCOMPARE(editor.text()->text(), QStringLiteral("one\ntwo\n"));
    QVERIFY(!editor.view->document()->hasUnsavedChanges());
    editor.clock.advance(10000);
    QCOMPARE(fileContents(editor.path("Windows.md")), QByteArray("one\r\ntwo\r\n"));
    // An edit keeps them, a new line too.
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.text(), "x");
    QTest::keyClick(editor.text(), Qt::Key_Return);
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile("one\r\ntwo\r\nx\r\n"));
}

// The text document would take a file's paragraph separators for the ends
// of its blocks: the editor holds each as its bytes, which every save writes
// back, whatever the writer typed around them. The preview reads them as
// the converter does: a line end, and inside a table's row a line break in
// its cell.
void TextEditorTest::paragraphSeparatorsKeepTableRowsWhole()
{
    const QByteArray bytes =
        QStringLiteral("Intro\u2029text\n\n| a | b\u2029c |\n|---|---|\n| d\u2029e | f |\n").toUtf8();
    const QString held = QStringLiteral("\uEFE2\uEF80\uEFA9");
    Editor editor;
    QVERIFY(editor.open("Rows.md", bytes));
    QCOMPARE(editor.text()->text(), QStringLiteral("Intro%1text\n\n| a | b%1c |\n|---|---|\n| d%1e | f |\n").arg(held));
    QVERIFY(!editor.view->document()->hasUnsavedChanges());

    editor.view->showMarkdownPreview();
    QVERIFY(editor.preview->shown);
    const MarkdownUtilities::Conversion page = MarkdownUtilities::convertMarkdownToFullHTML(
        editor.preview->sourceTexts.value(0), editor.path("Rows.md"), true);
    QVERIFY(page.text);
    const QString html = *page.text;
    QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
    for (const char *cell : {"<th> b<br />c </th>", "<td> d<br />e </td>", "<td> f </td>", "<p>Intro\ntext</p>"})
        QVERIFY2(html.contains(QLatin1String(cell)), qPrintable(html));

    // Typed at both ends within one pause, then undone.
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor.text(), "w");
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.text(), "x");
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile("w" + bytes + "x"));
    QTest::keyClick(editor.text(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor.text(), Qt::Key_Z, Qt::ControlModifier);
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile(bytes));
}

void TextEditorTest::heldCharactersAreOneToTheKeys_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("held");              // the character held as its three bytes
    QTest::addColumn<QByteArray>("withoutHeld");    // the file without it
    QTest::addColumn<QByteArray>("withoutBadUnit"); // without its unit that is no text, if it has one
    const QString paragraphSeparator(QChar(0x2029));
    const QString frameMark(QChar(0xFDD0));
    for (const QString &held : {paragraphSeparator, frameMark}) {
        const QString name = held == paragraphSeparator ? QStringLiteral("U+2029") : QStringLiteral("U+FDD0");
        QTest::addRow("utf-8, %s", qPrintable(name)) << QString("First half" + held + "second half\n").toUtf8() << held
                                                     << QByteArray("First halfsecond half\n") << QByteArray();
        // A lone surrogate: written in UTF-16 again.
        const auto utf16 = [](const QString &text) {
            return utf16File(
                QStringConverter::Utf16LE,
                std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
        };
        const QString lone(QChar(0xD800));
        QTest::addRow("utf-16, %s", qPrintable(name))
            << utf16("First half" + held + "second half, " + lone + " alone\n") << held
            << utf16("First halfsecond half, " + lone + " alone\n")
            << utf16("First half" + held + "second half,  alone\n");
    }
}

// The three bytes a paragraph separator or a frame mark of the file is held
// as (three boxes), and the bytes of a unit of UTF-16 that is no text, are
// one character to the keys and the mouse: the caret never stops inside
// them, a selection holds them whole, and Backspace or Delete takes them
// at once, as one undo step; no save writes part of them.
void TextEditorTest::heldCharactersAreOneToTheKeys()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, held);
    QFETCH(QByteArray, withoutHeld);
    QFETCH(QByteArray, withoutBadUnit);
    Editor editor;
    QVERIFY(editor.open("Held.md", bytes));
    editor.edit();
    TextView *view = editor.text();
    const QString shown = view->text();
    constexpr int start = 10; // after "First half"
    constexpr int end = start + 3;
    QVERIFY(TextDecoding::standsForStrayByte(shown.at(start).unicode()));
    const auto place = [view](int anchor, int position) {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    };
    const auto ends = [view] { return std::pair{view->textCursor().anchor(), view->textCursor().position()}; };

    // The arrows go over it; with Shift they select it whole, or leave it
    // out whole.
    struct Move {
        int anchor;
        int position;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::pair<int, int> after;
    };
    const Move moves[] = {
        {end, end, Qt::Key_Left, {}, {start, start}},
        {start, start, Qt::Key_Right, {}, {end, end}},
        {end, end, Qt::Key_Left, Qt::ShiftModifier, {end, start}},
        {start, start, Qt::Key_Right, Qt::ShiftModifier, {start, end}},
        {start - 1, end, Qt::Key_Left, Qt::ShiftModifier, {start - 1, start}},
        {end + 1, start, Qt::Key_Right, Qt::ShiftModifier, {end + 1, end}},
    };
    for (const Move &move : moves) {
        place(move.anchor, move.position);
        QTest::keyClick(view, move.key, move.modifiers);
        QCOMPARE(ends(), move.after);
    }
    // A program's caret or selection inside it leaves it, a selection
    // holding it whole.
    const auto inside = [](int position) { return position > start && position < end; };
    place(start + 1, start + 1);
    QVERIFY(!inside(view->textCursor().position()));
    place(start + 2, end + 2);
    QCOMPARE(ends(), std::pair(start, end + 2));
    place(end + 1, start + 1);
    QCOMPARE(ends(), std::pair(end + 1, start));
    // Word moves and the mouse never leave an end inside it.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        for (const int from : {start - 1, start, end, end + 1}) {
            place(from, from);
            QTest::keyClick(view, key, Qt::ControlModifier);
            QVERIFY2(!inside(view->textCursor().position()), qPrintable(QString::number(from)));
        }
    }
    QTextCursor middle(view->document());
    middle.setPosition(start + 1);
    const QPoint point = view->cursorRect(middle).center();
    place(0, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(!inside(view->textCursor().position()));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    QVERIFY(!inside(view->textCursor().anchor()) && !inside(view->textCursor().position()));

    // A copy takes it whole.
    place(start + 1, end + 2);
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), held + "se");

    // Backspace after it and Delete before it take its three boxes; one
    // undo brings them back, and the file's bytes.
    const QString deleted = shown.first(start) + shown.sliced(end);
    for (const auto &[at, key] : {std::pair{end, Qt::Key_Backspace}, std::pair{start, Qt::Key_Delete}}) {
        place(at, at);
        QTest::keyClick(view, key);
        QCOMPARE(view->text(), deleted);
        QCOMPARE(view->textCursor().position(), start);
        editor.clock.advance(3000);
        QVERIFY(editor.waitForFile(withoutHeld));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), shown);
        editor.clock.advance(3000);
        QVERIFY(editor.waitForFile(bytes));
    }

    // A unit that is no text goes whole too.
    if (withoutBadUnit.isEmpty())
        return;
    const int unit = int(shown.indexOf(QStringLiteral(", ")) + 2);
    place(unit + 3, unit + 3);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(view->textCursor().position(), unit);
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile(withoutBadUnit));
}

void TextEditorTest::documentStates()
{
    Editor editor;
    QVERIFY(editor.open("States.md", "text\n"));
    QCOMPARE(editor.titleField()->text(), QStringLiteral("States"));

    // A saving error says so in the editor's bar, once, and leaves the
    // keyboard with the text; no copy of a text without UTF-8 is claimed.
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    editor.text()->insertPlainText(QString(QChar(0xD800))); // no UTF-8 for a lone surrogate
    editor.clock.advance(3000);
    NoticeBar *bar = editor.view->unsavedTextGuard()->noticeBar();
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->objectName(), QStringLiteral("savingErrorBar"));
    QCOMPARE(bar->title(), QStringLiteral("Document error!"));
    QVERIFY(bar->message().startsWith(QStringLiteral("Document saving failed.")));
    QVERIFY(bar->message().contains(QStringLiteral("a recovery copy could not be kept: ")));
    QVERIFY(editor.view->isTextViewFirstResponder());
    QVERIFY(!visibleBox(editor.view.get()));
    QTest::keyClicks(editor.text(), "typed on");
    QVERIFY(editor.text()->text().endsWith(QStringLiteral("typed on")));
    QCOMPARE(fileContents(editor.path("States.md")), QByteArray("text\n"));

    // Closed: the screen shows no document.
    editor.text()->setPlainText("text\n");
    bool saved = false;
    editor.view->saveDocument([&saved](bool success) { saved = success; });
    QTRY_VERIFY(saved);
    QVERIFY(!bar->isVisible());
    editor.view->document()->closeWithCompletionHandler();
    QTRY_VERIFY(!editor.view->document());
    QVERIFY(editor.text()->text().isEmpty());
    QVERIFY(editor.titleField()->text().isEmpty());
    QVERIFY(editor.text()->isReadOnly());
}

// An edit that ends below the view scrolls it inside the edit's own step,
// and the blocks brought into view are styled there, while the text has
// changed and its change is not reported yet: the change must still reach
// the document, its autosave and the highlighter's text.
void TextEditorTest::editsThatScrollTheViewAreChanges_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("headings");
    QTest::addColumn<int>("pastedLines");
    QTest::newRow("Return on the bottom line") << QStringLiteral("return") << 77 << 0;
    QTest::newRow("a paste ending above a heading") << QStringLiteral("paste") << 77 << 140;
    QTest::newRow("a long paste ending above a heading") << QStringLiteral("paste") << 2000 << 800;
    QTest::newRow("a paste ending in emphasis beside a list") << QStringLiteral("paste into a list") << 77 << 140;
}

void TextEditorTest::editsThatScrollTheViewAreChanges()
{
    QFETCH(QString, edit);
    QFETCH(int, headings);
    QFETCH(int, pastedLines);
    QString text;
    for (int line = 1; line <= 12; ++line)
        text += QStringLiteral("Plain line %1\n").arg(line);
    for (int head = 1; head <= headings; ++head)
        text += QStringLiteral("## Head %1\n").arg(head, 2, 10, QLatin1Char('0'));
    Editor editor;
    QVERIFY(editor.open("Scrolled.md", text.toUtf8()));
    editor.edit();
    TextView *view = editor.text();
    QVERIFY(view->markdownHighlighter()->waitForParse(slowWorkTimeout));
    QVERIFY(!editor.view->document()->hasUnsavedChanges());
    const quint64 changes = view->textChanges();

    QString expected;
    if (edit == QLatin1String("return")) {
        // Down to the last line wholly on screen.
        const int bottom = view->viewport()->height();
        for (int key = 0; key < 200; ++key) {
            const QTextBlock next = view->textCursor().block().next();
            if (!next.isValid() || view->caretRectForPosition(next.position()).bottom() > bottom)
                break;
            QTest::keyClick(view, Qt::Key_Down);
        }
        QVERIFY(view->verticalScrollBar()->value() == 0);
        QTest::keyClick(view, Qt::Key_End);
        const int at = view->textCursor().position();
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(view->verticalScrollBar()->value() > 0);
        expected = text.left(at) + QLatin1Char('\n') + text.mid(at);
    } else {
        // Over the first line's first word, a text whose end lands beside
        // the formats of a heading, a list and emphasis below the view.
        const bool list = edit == QLatin1String("paste into a list");
        QString pasted;
        for (int line = 0; line < pastedLines; ++line)
            pasted += list ? QStringLiteral("- item *%1*\n").arg(line) : QStringLiteral("pasted line %1\n").arg(line);
        pasted += list ? QStringLiteral("- *last") : QStringLiteral("## Landing");
        // The last plain line's first word, just above the first heading.
        const int at = int(text.indexOf(QStringLiteral("Plain line 12")));
        QTextCursor word = view->textCursor();
        word.setPosition(at);
        word.setPosition(at + 5, QTextCursor::KeepAnchor);
        view->setTextCursor(word);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTRY_VERIFY(view->verticalScrollBar()->value() > 0);
        expected = text.left(at) + pasted + text.mid(at + 5);
    }
    QCOMPARE(view->text(), expected);
    QVERIFY(view->textChanges() > changes);
    QVERIFY(editor.view->document()->hasUnsavedChanges());
    QVERIFY(view->markdownHighlighter()->waitForParse(slowWorkTimeout));
    QCOMPARE(view->markdownHighlighter()->text().joined(), expected);
    editor.clock.advance(3000);
    QVERIFY(editor.waitForFile(expected.toUtf8()));
}

void TextEditorTest::editingDisabledForASecondTakesTheKeyboard()
{
    Editor editor;
    QVERIFY(editor.open("Disabled.md", "text\n"));
    TextDocument *document = editor.view->document();

    // Back to normal within the second: the keyboard stays.
    editor.edit();
    document->revertToContentsOfURL(document->fileURL());
    QVERIFY(document->documentState() & Document::editingDisabled);
    QVERIFY(editor.view->editingDisabledTimer().isValid());
    QTRY_COMPARE(document->documentState(), Document::State(Document::normal));
    QVERIFY(!editor.view->editingDisabledTimer().isValid());
    editor.clock.advance(1000);
    QVERIFY(editor.view->isTextViewFirstResponder());

    // A second in that state: the keyboard goes.
    document->revertToContentsOfURL(document->fileURL());
    editor.clock.advance(999);
    QVERIFY(editor.view->isTextViewFirstResponder());
    editor.clock.advance(1);
    QVERIFY(!editor.view->isTextViewFirstResponder());
    QTRY_COMPARE(document->documentState(), Document::State(Document::normal));
    QVERIFY(!editor.text()->isReadOnly());
}

void TextEditorTest::outsideChangeWhileEditingIsAConflict()
{
    Editor editor(TemporaryDataFolder::Versions::kept);
    QVERIFY(editor.open("Shared.md", "base\n"));
    editor.edit();
    QTest::keyClicks(editor.text(), "mine ");
    writeFileContents(editor.path("Shared.md"), "theirs\n");
    QTRY_VERIFY(editor.view->document()->documentState() & Document::inConflict);
    // The text keeps the keyboard: typing goes on into the writer's side.
    QVERIFY(!editor.text()->isReadOnly());
    QVERIFY(editor.view->isTextViewFirstResponder());
    QTRY_VERIFY(editor.view->resolveConflictManager() && editor.view->resolveConflictManager()->isVisible());
    auto *resolver = editor.view->resolveConflictManager()->findChild<ConflictResolverViewController *>();
    QTRY_COMPARE(resolver->numberOfRows(), 2);
    // Keeping the file's side shows it and allows editing again.
    resolver->selectRow(0);
    resolver->done();
    QTRY_COMPARE(editor.text()->text(), QStringLiteral("theirs\n"));
    QTRY_VERIFY(!editor.text()->isReadOnly());
}

void TextEditorTest::revertKeepsLineEndsAsOpenGivesThem()
{
    Editor editor;
    QVERIFY(editor.open("Outside.md", "first\n"));
    writeFileContents(editor.path("Outside.md"), "changed\r\noutside\r\n");
    QTRY_COMPARE(editor.text()->text(), QStringLiteral("changed\noutside\n"));
    QVERIFY(!editor.view->document()->hasUnsavedChanges());
    QVERIFY(editor.view->notificationPopup()->isVisible());
    QCOMPARE(editor.view->notificationPopup()->label()->text(), QStringLiteral("Document updated"));
}

void TextEditorTest::failedFinalSaveKeepsTheEditor()
{
    Editor editor;
    QVERIFY(editor.open("Unsaved.md", "text\n"));
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    editor.text()->insertPlainText(QStringLiteral("more") + QChar(0xD800));
    bool dismissed = false;
    // The user is asked, in one alert, and keeps the editor open: without a
    // recovery copy (no text without UTF-8 can be kept) closing is not
    // offered at all.
    editor.view->dismissEditorWithCompletionHandler([&dismissed] { dismissed = true; });
    QTRY_VERIFY(visibleBox(editor.view.get(), "closeUnsavedAlert"));
    QCOMPARE(editor.view->findChildren<QMessageBox *>().size(), 1);
    QMessageBox *question = visibleBox(editor.view.get(), "closeUnsavedAlert");
    QCOMPARE(question->buttons().size(), 2);
    QVERIFY(question->informativeText().contains(QStringLiteral("could not be kept either: ")));
    clickButton(question, "Cancel");
    QVERIFY(settle());
    QVERIFY(!dismissed);
    QVERIFY(editor.view->document());
    QCOMPARE(editor.text()->text(), QStringLiteral("text\nmore") + QChar(0xD800));

    // Once the text can be written the editor goes, the text saved.
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_Backspace);
    editor.view->dismissEditorWithCompletionHandler([&dismissed] { dismissed = true; });
    QTRY_VERIFY(dismissed);
    QCOMPARE(fileContents(editor.path("Unsaved.md")), QByteArray("text\nmore"));
    QVERIFY(!editor.view->document());
}

void TextEditorTest::titleFieldRenames()
{
    Editor editor;
    QVERIFY(editor.open("Notes.md", "text\n"));
    writeFileContents(editor.path("Taken.md"), "other\n");
    QLineEdit *field = editor.titleField();
    const auto startRenaming = [&] {
        field->setFocus();
        QTRY_COMPARE(field->selectedText(), QStringLiteral("Notes"));
        QCOMPARE(field->text(), QStringLiteral("Notes.md"));
    };

    // A typed separator goes nowhere; the name is renamed on Return, and the
    // unsaved text goes with it, never back under the old name.
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor.text(), "typed");
    startRenaming();
    QTest::keyClicks(field, "My/Notes");
    QCOMPARE(field->text(), QStringLiteral("MyNotes.md"));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(QFile::exists(editor.path("MyNotes.md")));
    QTRY_COMPARE(editor.view->document()->fileURL().fileName(), QStringLiteral("MyNotes.md"));
    QTRY_COMPARE(field->text(), QStringLiteral("MyNotes"));
    QTRY_COMPARE(fileContents(editor.path("MyNotes.md")), QByteArray("text\ntyped"));
    QVERIFY(!QFile::exists(editor.path("Notes.md")));

    // Escape ends the renaming where it stands.
    field->setFocus();
    QTRY_VERIFY(field->hasSelectedText());
    editor.view->titleBar()->cancel();
    QVERIFY(editor.view->hasFocus());
    QTRY_COMPARE(field->text(), QStringLiteral("MyNotes"));

    // At 45 characters the name takes no more.
    field->setFocus();
    QTRY_VERIFY(field->hasSelectedText());
    field->selectAll();
    QTest::keyClicks(field, QString(50, u'n'));
    QCOMPARE(field->text().size(), 45);
    field->setText("MyNotes.md");

    // Names that are not one plain component, or are taken, are refused
    // with the rename error; the old name comes back.
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("a/b.md"), QStringLiteral("Taken.md")}) {
        field->setText(name);
        editor.view->setFocus();
        QTRY_VERIFY(visibleBox(editor.view.get()));
        QCOMPARE(visibleBox(editor.view.get())->text(), QStringLiteral("Error renaming file!"));
        visibleBox(editor.view.get())->buttons().first()->click();
        QTRY_COMPARE(field->text(), QStringLiteral("MyNotes"));
        editor.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.view.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasSelectedText());
    }
    QCOMPARE(fileContents(editor.path("Taken.md")), QByteArray("other\n"));
    QVERIFY(QFile::exists(editor.path("MyNotes.md")));
    QVERIFY(!QFile::exists(editor.path("a/b.md")));

    // The same or an empty name changes nothing.
    for (const QString &name : {QStringLiteral("MyNotes.md"), QString()}) {
        field->setText(name);
        editor.view->setFocus();
        QTRY_COMPARE(field->text(), QStringLiteral("MyNotes"));
        QVERIFY(!visibleBox(editor.view.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasSelectedText());
    }
}

void TextEditorTest::typingAfterEndEditing()
{
    Editor editor;
    QVERIFY(editor.open("Typing.md", "ab"));
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    editor.view->cancel(nullptr);
    QVERIFY(editor.view->hasFocus());
    // Keys typed meanwhile start editing again, none lost.
    QTest::keyClicks(editor.view.get(), "cd");
    QVERIFY(editor.view->isTextViewFirstResponder());
    QCOMPARE(editor.text()->text(), QStringLiteral("abcd"));

    // When editing cannot start, a key says so.
    editor.view->document()->closeWithCompletionHandler();
    QTRY_VERIFY(!editor.view->document());
    QTest::keyClick(editor.view.get(), Qt::Key_E);
    QVERIFY(editor.view->notificationPopup()->isVisible());
    QCOMPARE(editor.view->notificationPopup()->label()->text(), QStringLiteral("The document is closed"));
}

void TextEditorTest::insertedReferences()
{
    Editor editor;
    QVERIFY(editor.open("Refs.md", ""));
    const QString folder = QFileInfo(editor.path("Refs.md")).absolutePath();
    QTemporaryDir outside;
    writeFileContents(folder + "/pics/My Photo.png", "png");
    writeFileContents(folder + "/notes/a.txt", "a");
    writeFileContents(outside.filePath("far.png"), "png");
    editor.edit();

    editor.view->insertImageReferencesForURLs(
        {QUrl::fromLocalFile(folder + "/pics/My Photo.png"), QUrl::fromLocalFile(outside.filePath("far.png"))});
    const QString images = "![](pics/My%20Photo.png)![](" + outside.filePath("far.png") + ")";
    QTRY_COMPARE(editor.text()->text(), images);
    QTRY_VERIFY(BookmarkManager::shared()->isBookmarked(QUrl::fromLocalFile(outside.filePath("far.png"))));
    QVERIFY(!BookmarkManager::shared()->isBookmarked(QUrl::fromLocalFile(folder + "/pics/My Photo.png")));

    editor.view->insertFileReferencesForURLs({QUrl::fromLocalFile(folder + "/notes/a.txt")});
    QTRY_COMPARE(editor.text()->text(), images + "{{notes/a.txt}}\n");
    QVERIFY(editor.view->document()->hasUnsavedChanges());

    // The image command opens a file picker in the document's folder, only
    // while the text is being edited.
    CommandValidation validation;
    CommandHandlers::find(editor.view.get())->validate(Command::insertImageReference, validation);
    QVERIFY(validation.enabled);
    editor.view->insertImageReference(nullptr);
    QVERIFY(editor.view->imagePicker() && editor.view->imagePicker()->isVisible());
    QCOMPARE(QDir(editor.view->imagePicker()->directory()).canonicalPath(), QDir(folder).canonicalPath());
    editor.view->imagePicker()->reject();
    editor.view->setFocus();
    QTRY_VERIFY(!editor.view->isTextViewFirstResponder());
    validation = {};
    CommandHandlers::find(editor.view.get())->validate(Command::insertImageReference, validation);
    QVERIFY(!validation.enabled);
}

void TextEditorTest::snippetServiceSitsBetween()
{
    Editor editor;
    auto source = std::make_shared<FakeSnippetSource>();
    QVERIFY(editor.open("Snippets.md", ""));
    UserDefaults::standard().setBool(use_snippet_service_pref_key, true);
    QVERIFY(settle());
    // No source configured: the service counts as absent.
    QVERIFY(!editor.view->snippetServiceDelegate());

    SnippetService::setSource(source);
    UserDefaults::standard().setBool(use_snippet_service_pref_key, true);
    UserDefaults::standard().synchronize();
    QTRY_VERIFY(editor.view->snippetServiceDelegate());
    QCOMPARE(source->requests.size(), 1);
    QVERIFY(UserDefaults::standard().objectForKey(kSnippetsRefreshDatePreferenceKey).isValid());

    // Everything the text view asks still reaches the editor.
    editor.edit();
    QTest::keyClicks(editor.text(), "- item");
    QTest::keyClick(editor.text(), Qt::Key_Return);
    QTest::keyClicks(editor.text(), "Hi ;sig");
    QCOMPARE(editor.text()->text(), QStringLiteral("- item\n- Hi Best regards"));
    QVERIFY(editor.view->autosaveTimer().isValid());

    // Callback URLs count only as the answer to our own request.
    source->atOnce = false;
    auto *service = static_cast<SnippetServiceController *>(editor.view->snippetServiceDelegate());
    service->handleGetSnippetsCallbackURL(QUrl("snippetservicezadivudide-get-snippets-xc://x?request=forged"));
    QVERIFY(!service->isRequestOutstanding());
    NotificationCenter::defaultCenter().post(NotificationName::snippetServiceGetSnippets);
    QVERIFY(service->isRequestOutstanding());
    service->handleGetSnippetsCallbackURL(QUrl("snippetservicezadivudide-get-snippets-xc://x?request=forged"));
    QVERIFY(service->isRequestOutstanding());
    service->handleGetSnippetsCallbackURL(
        QUrl("snippetservicezadivudide-get-snippets-xc://x?request=" + service->outstandingRequest()));
    QVERIFY(!service->isRequestOutstanding());

    // Fills address the main text area only.
    QVERIFY(!editor.view->makeIdentifiedTextObjectFirstResponder("other", false, 0));
    editor.view->setFocus();
    QTextCursor caret = editor.text()->textCursor();
    caret.setPosition(2);
    editor.text()->setTextCursor(caret);
    QCOMPARE(editor.view->makeIdentifiedTextObjectFirstResponder("mainTextView", false, 9999), editor.text());
    QTRY_VERIFY(editor.view->isTextViewFirstResponder());
    QCOMPARE(editor.text()->textCursor().position(), 2);
    QCOMPARE(editor.view->identifierForTextArea(editor.text()), QStringLiteral("mainTextView"));

    // Off again: the editor answers the text view itself.
    UserDefaults::standard().setBool(use_snippet_service_pref_key, false);
    QTRY_VERIFY(!editor.view->snippetServiceDelegate());
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor.text(), Qt::Key_Return);
    QVERIFY(editor.text()->text().endsWith("Best regards\n- "));
    SnippetService::setSource(nullptr);
}

void TextEditorTest::notices()
{
    Editor editor;
    QVERIFY(editor.open("Notices.md", ""));
    NotificationPopup *popup = editor.view->notificationPopup();
    popup->label()->setText("one");
    popup->showWithAnimated(false, 1.5);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->topMargin(), NotificationPopup::shownTopMargin);
    editor.clock.advance(1000);
    // A second notice replaces the first and stays its full time.
    editor.view->showMomentaryHUDWithTitle("two", QIcon());
    QCOMPARE(popup->label()->text(), QStringLiteral("two"));
    QTRY_VERIFY(popup->isHideTimerPending());
    editor.clock.advance(1499);
    QVERIFY(popup->isVisible());
    editor.clock.advance(1);
    QTRY_VERIFY(!popup->isVisible());

    // Without hiding on tap a click leaves it until its time is up.
    popup->setHidesOnTap(false);
    popup->showWithAnimated(false, 1.5);
    QTest::mouseClick(popup, Qt::LeftButton);
    QCOMPARE(popup->targetTopMargin(), NotificationPopup::shownTopMargin);
    editor.clock.advance(1499);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->targetTopMargin(), NotificationPopup::shownTopMargin);
    editor.clock.advance(1);
    QVERIFY(!popup->isVisible());
    // With it, a click sends it away at once.
    popup->setHidesOnTap(true);
    popup->showWithAnimated(false, 1.5);
    QTest::mouseClick(popup, Qt::LeftButton);
    QCOMPARE(popup->targetTopMargin(), popup->hiddenTopMargin());
    QTRY_VERIFY(!popup->isVisible());
}

void TextEditorTest::commands()
{
    Editor editor;
    QVERIFY(editor.open("Commands.md", "text"));
    const auto titleOf = [&] {
        CommandValidation validation{true, "Start Editing"};
        CommandHandlers::find(editor.view.get())->validate(Command::toggleEditing, validation);
        return validation.title;
    };
    editor.view->setFocus();
    QCOMPARE(titleOf(), QStringLiteral("Start Editing"));
    editor.view->toggleEditing();
    QTRY_VERIFY(editor.view->isTextViewFirstResponder());
    QCOMPARE(titleOf(), QStringLiteral("End Editing"));
    editor.view->toggleEditing();
    QVERIFY(!editor.view->isTextViewFirstResponder());

    // Text sizes stop at their ends, and say nothing there.
    int fontChanges = 0;
    NotificationCenter::defaultCenter().addObserver(NotificationName::fontDidChange, this,
                                                    [&fontChanges](const Notification &) { ++fontChanges; });
    FontManager::setCurrentFontSize(40);
    editor.view->increaseSize();
    QCOMPARE(fontChanges, 0);
    editor.view->decreaseSize();
    QCOMPARE(fontChanges, 1);
    QCOMPARE(FontManager::currentFontSize(), 39.0f);
    FontManager::setCurrentFontSize(10);
    editor.view->decreaseSize();
    QCOMPARE(fontChanges, 1);
    NotificationCenter::defaultCenter().removeObservers(this);

    // A theme change recolours the screen, its bar and the name field.
    UserDefaults::standard().setInteger(theme_pref_key, 3);
    NotificationCenter::defaultCenter().post(NotificationName::themeDidChange, nullptr,
                                             {{QLatin1String(kThemeNumberKey), 3}});
    const ThemeManager::Style night = ThemeManager::currentStyle();
    QCOMPARE(editor.view->palette().color(QPalette::Window), night->background_color);
    QCOMPARE(editor.view->titleBar()->palette().color(QPalette::Window), night->toolbar_background);
    QCOMPARE(editor.titleField()->palette().color(QPalette::Text), night->title_text_color);
    QCOMPARE(editor.text()->palette().color(QPalette::Base), night->background_color);
    QCOMPARE(editor.text()->verticalScrollBar()->palette().color(QPalette::Window), night->background_color);

    // The preview gets the text when it is shown; the timer is not needed.
    editor.edit();
    QTest::keyClicks(editor.text(), "x");
    editor.view->showMarkdownPreview();
    QVERIFY(editor.preview->shown);
    QCOMPARE(editor.preview->sourceTexts, QStringList{"xtext"});
    QVERIFY(!editor.view->previewRefreshTimer().isValid());
    QVERIFY(!editor.view->isTextViewFirstResponder());
}

void TextEditorTest::plainTextPdfAndPrint()
{
    Editor editor;
    QVERIFY(editor.open("report.final.md", ""));

    // Copy: the plain text, and a notice.
    editor.text()->setPlainText("# Copy me\n\u00A0kept");
    editor.view->copyText();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("# Copy me\n\u00A0kept"));
    QCOMPARE(editor.view->notificationPopup()->label()->text(), QStringLiteral("Copied"));

    const auto convert = [&]() -> QString {
        std::optional<std::optional<QUrl>> result;
        editor.view->convertTextToPDFWithCompletionHandler([&result](std::optional<QUrl> url) { result = url; });
        if (!QTest::qWaitFor([&] { return result.has_value(); }, slowWorkTimeout) || !*result)
            return QString();
        return (*result)->toLocalFile();
    };
    editor.text()->setPlainText(QString());
    const QString empty = convert();
    QCOMPARE(QFileInfo(empty).fileName(), QStringLiteral("report.pdf"));
    QVERIFY(QFileInfo(empty).absolutePath() != QDir::tempPath());
    QCOMPARE(pdfPages(empty), 1);
    // On the paper of the page setup, as the app's other PDFs, to the
    // fraction of a point (Qt's writer alone gives whole points): A4 unless
    // set.
    QCOMPARE(PaperInfo::shared().paperSize(), PaperSize::A4);
    QVERIFY2(qAbs(pdfPageSize(empty).width() - 595.276) < 0.01 && qAbs(pdfPageSize(empty).height() - 841.89) < 0.01,
             qPrintable(runTool("pdfinfo", {empty})));
    for (PaperSize paper : PaperSizes::allCases()) {
        PaperInfo::shared().setPaperSize(paper);
        const QString written = convert();
        const QSizeF expected = PaperInfo::sizeFor(paper), size = pdfPageSize(written);
        QVERIFY2(qAbs(size.width() - expected.width()) < 0.01 && qAbs(size.height() - expected.height()) < 0.01,
                 qPrintable(PaperSizes::name(qint64(paper)) + ": " + runTool("pdfinfo", {written})));
    }
    PaperInfo::shared().setPaperSize(PaperSize::A4);

    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("Line %1 of a text long enough to need several pages of paper.\n").arg(line);
    editor.text()->setPlainText(text);
    const QString longer = convert();
    const int pages = pdfPages(longer);
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    editor.text()->setPlainText(text + text);
    const int twice = pdfPages(convert());
    QVERIFY(twice > pages);

    // Every word inside the 72-point margins of an A4 page.
    const QString boxes = runTool("pdftotext", {"-bbox", longer, "-"});
    const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\"");
    int words = 0;
    for (const QRegularExpressionMatch &match : word.globalMatch(boxes)) {
        ++words;
        QVERIFY(match.captured(1).toDouble() >= 71.5 && match.captured(3).toDouble() <= 595.28 - 71.5);
        QVERIFY(match.captured(2).toDouble() >= 71.5 && match.captured(4).toDouble() <= 841.89 - 71.5);
    }
    QVERIFY(words > 1000);
    QVERIFY(runTool("pdftotext", {longer, "-"}).contains("Line 199 of a text"));

    // The PDF is shown, and goes when its viewer closes.
    editor.view->convertTextToPDF();
    FilePreviewController *viewer = nullptr;
    QTRY_VERIFY((viewer = editor.view->findChild<FilePreviewController *>("plainTextPdfViewer"))
                && viewer->isVisible());
    const QString shown = editor.view->previewItemURL().toLocalFile();
    QTRY_COMPARE(viewer->pageCount(), twice);
    viewer->reject();
    QTRY_VERIFY(!QFile::exists(shown));

    // Printing goes through the printer, here one that writes a PDF file:
    // the PDF of Convert to PDF, on the page setup's paper to the fraction
    // of a point, whatever paper the printer was given.
    QTemporaryDir folder;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(folder.filePath("printed.pdf"));
    printer->setPageSize(QPageSize(QPageSize::Letter));
    editor.text()->setPlainText(text);
    std::optional<bool> printed;
    editor.view->printRawTextOn(printer, [&printed](bool done) { printed = done; });
    QVERIFY(QTest::qWaitFor([&] { return printed.has_value(); }, slowWorkTimeout));
    QVERIFY(*printed);
    const QString printedFile = folder.filePath("printed.pdf");
    QCOMPARE(pdfPages(printedFile), pages);
    QVERIFY2(qAbs(pdfPageSize(printedFile).width() - 595.276) < 0.01
                 && qAbs(pdfPageSize(printedFile).height() - 841.89) < 0.01,
             qPrintable(runTool("pdfinfo", {printedFile})));
}

void TextEditorTest::plainTextPdfStylesTheWholeText()
{
    // The editor styles what comes into view; the PDF and the printout
    // show every heading as the screen would, the one on screen and one
    // never scrolled to alike: in the bold face of the text's family.
    Editor editor;
    QVERIFY(editor.open("Long.md", ""));
    QString text;
    for (int line = 0; line < 400; ++line)
        text += QStringLiteral("Plain line %1 of the text.\n").arg(line);
    editor.text()->setPlainText(QStringLiteral("# Topheading\n\n") + text
                                + QStringLiteral("\n# Farheading\n\nLast words.\n"));
    QVERIFY(editor.text()->markdownHighlighter()->waitForParse());
    std::optional<std::optional<QUrl>> converted;
    editor.view->convertTextToPDFWithCompletionHandler([&converted](std::optional<QUrl> url) { converted = url; });
    QVERIFY(QTest::qWaitFor([&] { return converted.has_value(); }, slowWorkTimeout) && *converted);
    QTemporaryDir folder;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(folder.filePath("printed.pdf"));
    std::optional<bool> printed;
    editor.view->printRawTextOn(printer, [&printed](bool done) { printed = done; });
    QVERIFY(QTest::qWaitFor([&] { return printed.has_value(); }, slowWorkTimeout) && *printed);

    for (const QString &pdf : {(*converted)->toLocalFile(), folder.filePath("printed.pdf")}) {
        // Each line of text with its face, as pdftohtml reads them: the
        // family's name, and the text in <b> where the face is its bold.
        const QString xml = runTool("pdftohtml", {"-xml", "-i", "-stdout", pdf});
        QHash<QString, QString> families;
        static const QRegularExpression fontspec("<fontspec id=\"(\\d+)\"[^>]* family=\"([^\"]+)\"");
        for (const QRegularExpressionMatch &match : fontspec.globalMatch(xml))
            families.insert(match.captured(1), match.captured(2));
        const auto faceOf = [&](const QString &words) {
            const QRegularExpressionMatch line =
                QRegularExpression("<text [^>]*font=\"(\\d+)\"[^>]*>(<b>)?" + QRegularExpression::escape(words))
                    .match(xml);
            return line.hasMatch() ? families.value(line.captured(1)) + (line.hasCaptured(2) ? " bold" : "")
                                   : QString();
        };
        const QString plain = faceOf("Plain line 399");
        QVERIFY2(!plain.isEmpty() && !plain.endsWith(" bold"), qPrintable(xml.left(2000)));
        for (const QString &heading : {QStringLiteral("# Topheading"), QStringLiteral("# Farheading")})
            QVERIFY2(faceOf(heading) == plain + " bold", qPrintable(pdf + ": " + heading + " in " + faceOf(heading)));
    }
}

void TextEditorTest::plainTextPdfDrawsEveryScript()
{
    // A script the editor's font lacks is drawn in the face the desktop has
    // for it, and read back as the same characters: also a letter with two
    // marks the editor's font lacks whole, and emoji beyond the Basic
    // Multilingual Plane, which Qt's PDF writer alone draws but leaves out
    // of the text. Emoji that no face of the text has come from the
    // pictograph face; Yoruba's letters with a dot below and a tone mark,
    // whose marks take a cell of their own in the editor's font, from a face
    // that stacks them over the letter.
    Editor editor;
    QVERIFY(editor.open("Scripts.md", ""));
    const QString yoruba = QStringLiteral("x e\u0323\u0300 O\u0323\u0300 E\u0323\u0300 \U0001F44D \U0001F389 cheers");
    editor.text()->setPlainText(
        QStringLiteral("Latin \u4E2D\u6587 \u65E5\u672C\u8A9E \u041A\u0438\u0440\n"
                       "# \u4E2D\u6587 heading\n"
                       "Ti\u1EBFng Vi\u1EC7t \U0001F600 smiles, \U0001F0A1 plays \U0001F60A \U0001F600 again\n")
        + yoruba + QLatin1Char('\n'));
    const QString pdf = convertedPdf(editor, QStringLiteral("plain-text-scripts.pdf"));
    QVERIFY(!pdf.isEmpty());
    const QString fonts = runTool("pdffonts", {pdf});
    QVERIFY2(fonts.contains("WenQuanYi"), qPrintable(fonts));
    QVERIFY2(fonts.contains(QLatin1String(PaperFaces::pictographFamily)), qPrintable(fonts));
    const QString text = runTool("pdftotext", {pdf, "-"});
    QVERIFY2(text.contains(QStringLiteral("Latin \u4E2D\u6587 \u65E5\u672C\u8A9E \u041A\u0438\u0440")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("# \u4E2D\u6587 heading")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(
                 "Ti\u1EBFng Vi\u1EC7t \U0001F600 smiles, \U0001F0A1 plays \U0001F60A \U0001F600 again")),
             qPrintable(text));
    QVERIFY2(text.normalized(QString::NormalizationForm_C).contains(yoruba.normalized(QString::NormalizationForm_C)),
             qPrintable(text));
    // Each letter with its marks is one cell wide, as the "x" before them:
    // no mark takes a cell of its own.
    QHash<QString, qreal> widths;
    static const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)<");
    for (const QRegularExpressionMatch &match : word.globalMatch(runTool("pdftotext", {"-bbox", pdf, "-"})))
        widths.insert(match.captured(3).normalized(QString::NormalizationForm_C),
                      match.captured(2).toDouble() - match.captured(1).toDouble());
    QVERIFY2(widths.value("x") > 0, qPrintable(QStringList(widths.keys()).join(' ')));
    for (const QString &letter : yoruba.split(' ').mid(1, 3)) {
        const qreal width = widths.value(letter.normalized(QString::NormalizationForm_C));
        QVERIFY2(width > 0 && width < widths.value("x") * 1.3, qPrintable(letter + ": " + QString::number(width)));
    }
}

void TextEditorTest::plainTextPdfBreaksAtLineSeparators()
{
    // A line separator breaks the line in the PDF of the text as on screen;
    // a paragraph separator is a line end of the text already.
    Editor editor;
    QVERIFY(editor.open("Separators.md", ""));
    editor.text()->setPlainText(QStringLiteral("first\u2028second and third\u2029fourth\n"));
    const QString pdf = convertedPdf(editor);
    QVERIFY(!pdf.isEmpty());
    const QString text = runTool("pdftotext", {pdf, "-"});
    QVERIFY2(text.contains(QStringLiteral("first\nsecond and third\nfourth")), qPrintable(text));
}

// A stray byte of a UTF-8 file and a carriage return alone among LF line
// ends are marked in the PDF as in the editor: a box in the text's colours
// reversed, never blank space.
void TextEditorTest::plainTextPdfMarksTheBytesOfTheFile()
{
    Editor editor;
    QVERIFY(editor.open("Bytes.md", "Caf\xC3\xA9 \xFF byte, one\rreturn\nend\n"));
    QVERIFY(editor.text()->markdownHighlighter()->waitForParse());
    const QString pdf = convertedPdf(editor, QStringLiteral("plain-text-bytes.pdf"));
    QVERIFY(!pdf.isEmpty());
    const QString text = runTool("pdftotext", {pdf, "-"});
    QVERIFY2(text.contains(QStringLiteral("Café \uFFFD byte, one\u23CEreturn")), qPrintable(text));
}

// The "x" of a done task's box is no word of its line: in an Arabic or a
// Hebrew task list the done items run right to left as the open ones do,
// their marker and box to the right of their words, where a right-to-left
// line begins; an English one runs left to right.
void TextEditorTest::plainTextPdfRunsDoneTasksAsTheirList()
{
    Editor editor;
    QVERIFY(editor.open("Tasks.md", ""));
    editor.text()->setPlainText(
        QStringLiteral("- [ ] \u0645\u0647\u0645\u0629 \u0645\u0641\u062A\u0648\u062D\u0629\n"
                       "- [x] \u0645\u0647\u0645\u0629 \u0645\u0646\u062C\u0632\u0629\n"
                       "- [ ] \u05DE\u05E9\u05D9\u05DE\u05D4 \u05E4\u05EA\u05D5\u05D7\u05D4\n"
                       "> 1. [X] \u05DE\u05E9\u05D9\u05DE\u05D4 \u05E9\u05E0\u05E2\u05E9\u05EA\u05D4\n"
                       "- [x] done in English\n"));
    QVERIFY(editor.text()->markdownHighlighter()->waitForParse());
    const QString pdf = convertedPdf(editor, QStringLiteral("plain-text-rtl-tasks.pdf"));
    QVERIFY(!pdf.isEmpty());
    // Each line's words from left to right, as they stand on the page.
    QMap<int, QList<std::pair<qreal, QString>>> lines;
    static const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)<");
    for (const QRegularExpressionMatch &match : word.globalMatch(runTool("pdftotext", {"-bbox", pdf, "-"})))
        lines[qRound(match.captured(2).toDouble())].append({match.captured(1).toDouble(), match.captured(3)});
    QStringList shown;
    for (QList<std::pair<qreal, QString>> &words : lines) {
        std::sort(words.begin(), words.end());
        QString line;
        for (const auto &[left, text] : words)
            line += text;
        shown.append(line);
    }
    QCOMPARE(shown.size(), 5);
    // Right to left the quotation's ">" is drawn mirrored, and pdftotext
    // escapes it.
    static const QRegularExpression rightToLeft("^[^-\\[\\]]+\\[[ xX]?\\](\\.1&lt;|-)$");
    for (int line = 0; line < 4; ++line)
        QVERIFY2(rightToLeft.match(shown[line]).hasMatch(), qPrintable(QString::number(line) + ": " + shown[line]));
    QCOMPARE(shown[4], QStringLiteral("-[x]doneinEnglish"));
}

void TextEditorTest::textColumnFollowsTheLineWidth()
{
    Editor editor;
    QVERIFY(editor.open("Column.md", "text"));
    const auto padding = [&] { return int(editor.text()->layoutManager()->metrics().padding); };
    editor.view->resize(1600, 600);
    QTRY_VERIFY(padding() > 200);
    const int wide = padding();
    // A narrower window keeps the column and gives up the space beside it.
    editor.view->resize(1200, 600);
    QTRY_COMPARE(padding(), wide - 200);
    editor.view->resize(300, 600);
    QTRY_COMPARE(padding(), 15);
    // A shorter line leaves more room on both sides.
    editor.view->resize(1600, 600);
    UserDefaults::standard().setInteger(kLineWidthPrefKey, 40);
    NotificationCenter::defaultCenter().post(NotificationName::editorOptionDidChange);
    QTRY_VERIFY(padding() > wide);
}

void TextEditorTest::smartQuotesAndDashesAsTyped()
{
    Editor editor;
    QVERIFY(editor.open("Typing.md", "```\ncode\n```\n"));
    editor.edit();
    QTest::keyClick(editor.text(), Qt::Key_End, Qt::ControlModifier);
    // Off by default: typed as they are.
    QTest::keyClicks(editor.text(), QStringLiteral("\"a\" b--c"));
    QCOMPARE(editor.text()->text(), QStringLiteral("```\ncode\n```\n\"a\" b--c"));

    UserDefaults::standard().setBool(kSmartQuotesPrefKey, true);
    UserDefaults::standard().setBool(kSmartDashesPrefKey, true);
    QTest::keyClick(editor.text(), Qt::Key_Return);
    QTest::keyClicks(editor.text(), QStringLiteral("She said \"it's here\" -- twice"));
    QVERIFY(editor.text()->text().endsWith(QStringLiteral("\nShe said \u201Cit\u2019s here\u201D \u2014 twice")));
    QVERIFY(editor.view->document()->hasUnsavedChanges());
    // Code keeps its straight characters.
    EditorTextView(editor.text()).setSelectedRange({8, 0});
    QTest::keyClicks(editor.text(), QStringLiteral(" \"x\" --y"));
    QVERIFY(editor.text()->text().startsWith(QStringLiteral("```\ncode \"x\" --y\n```")));
}

QTEST_MAIN(TextEditorTest)
#include "TextEditorTest.moc"
