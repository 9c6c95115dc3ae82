// The editor screen's rules that need no screen: list continuation, task
// boxes, which links leave the app, title field names, the paths of
// inserted references, page breaks of the plain-text PDF and the faces
// that stack its combining marks, line ends and smart punctuation.
#include "editor/EditorPaths.h"
#include "editor/ListContinuation.h"
#include "editor/PaperFaces.h"
#include "editor/PlainTextOutput.h"
#include "editor/SmartPunctuation.h"
#include "editor/TextEditorViewController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The rules are checked as static calls on plain values, so a failing row points at one rule and
// not at the screen around it. Qt Test runs a slot once per row that the slot of the same name
// ending in _data has added. The link and path checks need no table and hold their cases inline.
// Real files are needed only for the inserted references.
class EditorRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listContinuation_data();
    void listContinuation();
    void taskBoxesAndLinks();
    void titleFieldChanges_data();
    void titleFieldChanges();
    void titleFieldSelection();
    void insertedReferencePaths();
    void pageBreaksAlwaysMoveOn_data();
    void pageBreaksAlwaysMoveOn();
    void facesThatStackMarks_data();
    void facesThatStackMarks();
    void fileNamesAndLineEnds();
    void smartPunctuation_data();
    void smartPunctuation();
};

// A row pairs a line and a caret with the outcome of pressing Return there. The number is limited
// by the line's own digits: "999. x" still goes on as "1000. ", while "1000. x" is no longer a
// list item.
void EditorRulesTest::listContinuation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("caret");        // -1: at the end
    QTest::addColumn<QString>("expected"); // "break", "end" or the next prefix

    // Narrow strings keep the table short. They are decoded with fromUtf8 below, because the dash
    // and the bullet take several bytes each and the caret counts QString units.
    const struct {
        const char *line;
        int caret;
        const char *expected;
    } rows[] = {
        {"- item", -1, "- "},
        {"  * item", -1, "  * "},
        {"+ item", -1, "+ "},
        {"\u2013 dash", -1, "\u2013 "},
        {"\u2022 bullet", -1, "\u2022 "},
        {"3. step", -1, "4. "},
        {"999. x", -1, "1000. "},
        {"1000. x", -1, "break"},
        {"- [x] done", -1, "- [ ] "},
        {"2. [x] done", -1, "2. [ ] "},
        {"- [ ] open", -1, "- [ ] "},
        {"- [X] done", -1, "- [ ] "},
        // A link or plain brackets at the start of the item are its text.
        {"* [V8][]: the library", -1, "* "},
        {"* [V8](https://v8.dev) engine", -1, "* "},
        {"- [ab] text", -1, "- "},
        {"- [x]: a definition", -1, "- "},
        {"> q", -1, "> "},
        {"  text", -1, "  "},
        {" text", -1, " "},
        {"\t\tcode", -1, "\t\t"},
        {"text", -1, "break"},
        {"", -1, "break"},
        {"- ", -1, "end"},
        {"3. ", -1, "end"},
        {"- [ ] ", -1, "end"},
        // The caret inside the indentation or the marker.
        {"- item", 0, "break"},
        {"- item", 1, "break"},
        {"  * item", 3, "break"},
        // Just after the marker: the item goes on.
        {"- item", 2, "- "},
        {"- it", 3, "- "},
    };
    // The caret is part of the row's name because "- item" occurs with the carets -1, 0, 1 and 2,
    // and the name alone tells a failure which one it was.
    for (const auto &row : rows)
        QTest::addRow("%s @%d", row.line, row.caret)
            << QString::fromUtf8(row.line) << row.caret << QString::fromUtf8(row.expected);
}

void EditorRulesTest::listContinuation()
{
    QFETCH(QString, line);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    // A caret of -1 becomes the line's length, so "- item" is asked about at 6. Other values pass
    // unchanged.
    const ListContinuation::Result result = ListContinuation::forLine(line, caret < 0 ? line.size() : caret);
    // The kind decides what is compared. A wrong kind therefore fails with a readable pair, such
    // as "break" against "- ", and the prefix is read only when the list goes on.
    switch (result.kind) {
    case ListContinuation::Result::Kind::lineBreak:
        QCOMPARE(QStringLiteral("break"), expected);
        break;
    case ListContinuation::Result::Kind::endList:
        QCOMPARE(QStringLiteral("end"), expected);
        break;
    case ListContinuation::Result::Kind::continueList:
        QCOMPARE(result.prefix, expected);
        break;
    }
}

// The toggle works on the character between the brackets. Both cases of x clear the box, but
// setting it gives the small x, so "X" toggled twice ends as "x".
void EditorRulesTest::taskBoxesAndLinks()
{
    QCOMPARE(TaskBox::toggled(" "), QStringLiteral("x"));
    QCOMPARE(TaskBox::toggled("x"), QStringLiteral(" "));
    QCOMPARE(TaskBox::toggled("X"), QStringLiteral(" "));

    // QUrl lowers the case of the scheme when it parses, which is why the address in capitals
    // counts as https.
    for (const char *url : {"http://example.com", "https://example.com/a?b", "HTTPS://EXAMPLE.COM", "mailto:a@b.c"})
        QVERIFY2(EditorLinks::opensOutsideAfterQuestion(QUrl(url)), url);
    // These must be refused, among them the empty URL and the relative path, which have no scheme
    // at all. The text of the URL doubles as the failure message.
    for (const char *url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "taskmark://0",
                            "diduduv-img://x", "", "relative/path.md"})
        QVERIFY2(!EditorLinks::opensOutsideAfterQuestion(QUrl(url)), url);
}

// A change replaces `length` characters from `start` with the replacement. What counts is the
// length of the name afterwards, at most 45, and that no slash or backslash comes in.
void EditorRulesTest::titleFieldChanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accepted");

    // A name exactly at the limit: one more character makes 46 and is refused, while 44 and one
    // more makes 45 and passes.
    const QString full(45, u'a');
    QTest::newRow("slash") << "Notes.md" << 5 << 0 << "/" << false;
    QTest::newRow("backslash") << "Notes.md" << 5 << 0 << "\\" << false;
    QTest::newRow("letter") << "Notes.md" << 5 << 0 << "s" << true;
    QTest::newRow("45 then one more") << full << 45 << 0 << "b" << false;
    QTest::newRow("44 then one more") << full.left(44) << 44 << 0 << "b" << true;
    // Shortening has to work on a full field, or the user could not get away from the limit: 45 -
    // 1 leaves 44.
    QTest::newRow("delete at 45") << full << 44 << 1 << "" << true;
    // Judged by the result, 45 - 10 + 5 = 40, and not by the field being full before the change.
    QTest::newRow("shorter replacement at 45") << full << 0 << 10 << "short" << true;
    // The whole paste is refused, not cut to fit: 5 + 41 = 46.
    QTest::newRow("too long paste") << "Notes" << 5 << 0 << QString(41, u'x') << false;
}

void EditorRulesTest::titleFieldChanges()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(bool, accepted);
    QCOMPARE(TitleField::acceptsChange(text, start, length, replacement), accepted);
}

// The pair is start and length. The name is cut at its last dot, so "report.final.md" selects the
// 12 characters of "report.final"; without a dot the whole name is selected.
void EditorRulesTest::titleFieldSelection()
{
    QCOMPARE(TitleField::nameSelection("Notes.md"), std::make_pair(qsizetype(0), qsizetype(5)));
    QCOMPARE(TitleField::nameSelection("report.final.md"), std::make_pair(qsizetype(0), qsizetype(12)));
    QCOMPARE(TitleField::nameSelection("README"), std::make_pair(qsizetype(0), qsizetype(6)));
}

// A picked file inside the document's folder gets a relative, percent-encoded path, and one
// outside keeps its absolute path. The bookmark depends on the kind as well as on the place.
void EditorRulesTest::insertedReferencePaths()
{
    QTemporaryDir root;
    const QString folder = root.filePath("docs");
    QVERIFY(QDir().mkpath(folder + "/pics") && QDir().mkpath(folder + "/notes")
            && QDir().mkpath(root.filePath("else")));
    for (const QString &file :
         {folder + "/pics/My Photo.png", folder + "/notes/a.txt", root.filePath("else/b c.png")}) {
        QFile created(file);
        QVERIFY(created.open(QIODevice::WriteOnly));
    }
    // The same folder reached through a link.
    QVERIFY(QFile::link(folder, root.filePath("linked")));

    using InsertedReference::Kind;
    auto image = InsertedReference::forPickedFile(Kind::image, folder, folder + "/pics/My Photo.png");
    QCOMPARE(image.path, QStringLiteral("pics/My%20Photo.png"));
    QVERIFY(!image.needsBookmark);
    // The document is reached through the link and the picture through the real folder. Comparing
    // the two paths as text would put the picture outside.
    image = InsertedReference::forPickedFile(Kind::image, root.filePath("linked"), folder + "/pics/My Photo.png");
    QCOMPARE(image.path, QStringLiteral("pics/My%20Photo.png"));
    // The absolute path keeps its space as it is; only the relative paths above are encoded.
    image = InsertedReference::forPickedFile(Kind::image, folder, root.filePath("else/b c.png"));
    QCOMPARE(image.path, root.filePath("else/b c.png"));
    QVERIFY(image.needsBookmark);

    // Unlike an image, a file needs a bookmark even when it lies inside the document's folder.
    auto file = InsertedReference::forPickedFile(Kind::file, folder, folder + "/notes/a.txt");
    QCOMPARE(file.path, QStringLiteral("notes/a.txt"));
    QVERIFY(file.needsBookmark);
    // A sibling folder whose name starts like the document's is outside.
    QVERIFY(QDir().mkpath(folder + "-old"));
    // Only the folder has been made, not a.txt, so the answer here does not depend on the file
    // being there.
    file = InsertedReference::forPickedFile(Kind::file, folder, folder + "-old/a.txt");
    QCOMPARE(file.path, folder + "-old/a.txt");
}

// A start is the index of the first line on a page, for pages 100 high. The first start is 0 in
// all rows, so even an empty text has a page to print.
void EditorRulesTest::pageBreaksAlwaysMoveOn_data()
{
    QTest::addColumn<QList<qreal>>("heights");
    QTest::addColumn<QList<qsizetype>>("starts");

    QTest::newRow("empty text: one page") << QList<qreal>{} << QList<qsizetype>{0};
    QTest::newRow("fits") << QList<qreal>{10, 10, 10} << QList<qsizetype>{0};
    QTest::newRow("exactly full") << QList<qreal>{50, 50, 10} << QList<qsizetype>{0, 2};
    QTest::newRow("two pages") << QList<qreal>{40, 40, 40} << QList<qsizetype>{0, 2};
    // A line taller than the page still takes a page and lets the rest go on.
    QTest::newRow("line taller than a page") << QList<qreal>{10, 500, 10} << QList<qsizetype>{0, 1, 2};
    // A huge line that already stands at the top of a page must not push itself on, which would
    // leave an empty page before it.
    QTest::newRow("only a huge line") << QList<qreal>{500} << QList<qsizetype>{0};
}

void EditorRulesTest::pageBreaksAlwaysMoveOn()
{
    QFETCH(QList<qreal>, heights);
    QFETCH(QList<qsizetype>, starts);
    QCOMPARE(PlainTextOutput::pageStarts(heights, 100), starts);
}

// Of the tests' faces: DejaVu Sans Mono gives a mark a cell of its own,
// DejaVu Sans sets a grave over a capital at a small letter's height.
void EditorRulesTest::facesThatStackMarks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("stacks");
    // QFont falls back to another family when the named one is not installed, so these rows mean
    // something only where the four families are present.
    QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono" << false;
    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << false;
    QTest::newRow("Liberation Mono") << "Liberation Mono" << true;
    QTest::newRow("Liberation Serif") << "Liberation Serif" << true;
}

void EditorRulesTest::facesThatStackMarks()
{
    QFETCH(QString, family);
    QFETCH(bool, stacks);
    QCOMPARE(PaperFaces::stacksMarks(QFont(family)), stacks);
    // Bold normally comes from a face with glyphs and mark positions of its own, so the answer for
    // the regular face does not settle it.
    QFont bold(family);
    bold.setBold(true);
    QCOMPARE(PaperFaces::stacksMarks(bold), stacks);
}

void EditorRulesTest::fileNamesAndLineEnds()
{
    // A name without a dot gets the suffix added. Otherwise what follows the dot is replaced, so
    // "report.final" loses its "final".
    QCOMPARE(PlainTextOutput::pdfFileName("notes"), QStringLiteral("notes.pdf"));
    QCOMPARE(PlainTextOutput::pdfFileName("report.final"), QStringLiteral("report.pdf"));
    // Only the pair of carriage return and line feed is turned into a line feed. The lone carriage
    // return between b and c stays, and so does the empty line at the end.
    QCOMPARE(TextEditorViewController::convertWindowsLineEndingsToUnix("a\r\nb\rc\n\r\n"),
             QStringLiteral("a\nb\rc\n\n"));
}

// The line holds only what stands before the caret, so the rules must decide from the left side
// alone. The "-" rows are the places where markup would break if its quotes or hyphens were
// changed.
void EditorRulesTest::smartPunctuation_data()
{
    QTest::addColumn<QString>("line"); // before the caret
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // the line after the key; "-": as typed

    const struct {
        const char *line;
        const char *typed;
        const char *expected;
    } rows[] = {
        {"", "\"", "\u201C"},
        {"He said ", "\"", "He said \u201C"},
        {"He said \u201CYes", "\"", "He said \u201CYes\u201D"},
        {"(", "'", "(\u2018"},
        {"don", "'", "don\u2019"},
        {"it is `code", "\"", "-"}, // inside a code span
        {"it is `code` and ", "\"", "it is `code` and \u201C"},
        {"<a href=", "\"", "-"},    // inside an HTML tag
        {"[link](url ", "\"", "-"}, // a link's title
        {"a--", "b", "a\u2014b"},
        {"wait --", " ", "wait \u2014 "},
        {"wait --", "-", "-"}, // three hyphens stay
        {"--", "a", "-"},      // at the start of a line
        {"  --", " ", "-"},
        {"<!--", " ", "-"}, // HTML comments
        {"{--", "x", "-"},  // CriticMarkup
        {"|--", "-", "-"},  // tables
        {"| :--", " ", "-"},
        {"a comment --", ">", "-"},
    };
    for (const auto &row : rows)
        QTest::addRow("%s%s", row.line, row.typed)
            << QString::fromUtf8(row.line) << QString::fromUtf8(row.typed) << QString::fromUtf8(row.expected);
}

void EditorRulesTest::smartPunctuation()
{
    QFETCH(QString, line);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // The key is a single character, so the first one is all of it. The two flags switch the kinds
    // of substitution, both on here.
    const auto substitution = SmartPunctuation::forTyped(typed.at(0), line, true, true);
    // The substitution's text has to include the typed key, since nothing else adds it. For "a--"
    // and "b", cutting 2 characters and adding a dash and "b" gives the expected line. Without a
    // substitution the result is the table's "-".
    const QString result =
        substitution ? line.left(line.size() - substitution->replacedBefore) + substitution->text : QStringLiteral("-");
    QCOMPARE(result, expected);
    // Each kind only when it is on.
    QVERIFY(!SmartPunctuation::forTyped(typed.at(0), line, false, false));
}

QTEST_MAIN(EditorRulesTest)
#include "EditorRulesTest.moc"
