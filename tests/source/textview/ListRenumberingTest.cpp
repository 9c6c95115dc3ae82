/*
 * Checks how ordered lists are renumbered, with a table of Markdown texts as they stand just after
 * an edit. A row gives the edited line, which of two entry points to call and the text expected.
 * The text is parsed, the line becomes a range, and the edits that come back are applied and
 * compared.
 */
#include "textview/ListRenumbering.h"
#include "markdown/MarkdownParse.h"

#include "md_engine.h"

#include <QTest>

namespace {

// The line (from 0) with its line end.
TextRange lineOf(const QString &text, int line)
{
    qsizetype start = 0;
    for (int i = 0; i < line; ++i)
        start = text.indexOf(QLatin1Char('\n'), start) + 1;
    const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    // A last line without a line end stops at the size of the text. In the same example end is 11,
    // so the range is {5, 7}.
    return TextRange{start, (end < 0 ? text.size() : end + 1) - start};
}

QString applied(QString text, const QList<ListRenumbering::Edit> &edits)
{
    // The edits go in list order into text that earlier ones have already changed. In "9. a\n9.
    // b\n9. c\n", writing 10 at 5 moves the third number from 10 to 11, so the order or the ranges
    // of the edits must allow for that.
    for (const ListRenumbering::Edit &edit : edits)
        text.replace(edit.range.location, edit.range.length, edit.number);
    return text;
}

} // namespace

class ListRenumberingTest : public QObject {
    Q_OBJECT

private slots:
    // The text after renumbering for an edit of the given line (from 0):
    // after typing, or after the line changed level (every level the edit
    // touches counts from its own first item, a sublist from 1).
    void renumbering_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("editedLine");
        QTest::addColumn<bool>("levels");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new item between 1 and 2") << "1. a\n2. new\n2. b\n" << 1 << false << "1. a\n2. new\n3. b\n";
        QTest::newRow("all ones, edit in the first") << "1. a\n1. b\n1. c\n" << 0 << false << "1. a\n2. b\n3. c\n";
        // Counting starts at the edited line: the item above is not looked at, and the edited one
        // keeps its 1.
        QTest::newRow("all ones, edit in the second") << "1. a\n1. b\n1. c\n" << 1 << false << "1. a\n1. b\n2. c\n";
        QTest::newRow("counts from the edited marker") << "1. a\n5. b\n1. c\n" << 1 << false << "1. a\n5. b\n6. c\n";
        QTest::newRow("zero base counts as one, stays") << "0. a\n0. b\n3. c\n" << 0 << false << "0. a\n0. b\n3. c\n";
        // The 0 stays but takes the place of 1, so 7 becomes 2 and 9 becomes 3.
        QTest::newRow("zero base, others renumbered") << "0. a\n7. b\n9. c\n" << 0 << false << "0. a\n2. b\n3. c\n";
        QTest::newRow("longer numbers") << "9. a\n9. b\n9. c\n" << 0 << false << "9. a\n10. b\n11. c\n";
        QTest::newRow("nested list is the one renumbered") << "1. a\n    1. x\n    1. y\n2. b\n"
                                                           << 1 << false << "1. a\n    1. x\n    2. y\n2. b\n";
        QTest::newRow("edit outside any list") << "para\n\n1. a\n1. b\n" << 0 << false << "para\n\n1. a\n1. b\n";
        QTest::newRow("bullet list") << "- a\n- b\n" << 0 << false << "- a\n- b\n";

        QTest::newRow("indented into a sublist")
            << "1. alpha\n\t2. beta\n3. gamma\n4. delta" << 1 << true << "1. alpha\n\t1. beta\n2. gamma\n3. delta";
        QTest::newRow("indented under the item before")
            << "1. alpha\n2. beta\n\t3. gamma\n4. delta" << 2 << true << "1. alpha\n2. beta\n\t1. gamma\n3. delta";
        QTest::newRow("indented into a sublist below it") << "1. a\n\t2. b\n\t1. x\n3. c\n"
                                                          << 1 << true << "1. a\n\t1. b\n\t2. x\n2. c\n";
        // The items that stayed behind now follow the outdented one.
        QTest::newRow("outdented before its sublist") << "1. a\n2. b\n\t2. c\n\t3. d\n"
                                                      << 1 << true << "1. a\n2. b\n\t1. c\n\t2. d\n";
        QTest::newRow("outdented to the third level's parent")
            << "1. a\n\t1. b\n\t\t1. c\n\t\t2. d\n\t3. e\n"
            << 4 << true << "1. a\n\t1. b\n\t\t1. c\n\t\t2. d\n\t2. e\n";
        // The outer list counts on from its own 3, so 9 becomes 4, while the new sublist drops its
        // 5 for 1.
        QTest::newRow("a list of its own keeps its first number") << "3. a\n\t5. b\n9. c\n"
                                                                  << 1 << true << "3. a\n\t1. b\n4. c\n";
        QTest::newRow("zero stays") << "1. a\n\t0. b\n\t5. c\n" << 1 << true << "1. a\n\t0. b\n\t2. c\n";
        QTest::newRow("a sublist elsewhere is left alone") << "1. a\n\t5. x\n2. b\n\t2. c\n"
                                                           << 3 << true << "1. a\n\t5. x\n2. b\n\t1. c\n";
        QTest::newRow("in a bullet list") << "- a\n\t2. b\n\t3. c\n" << 1 << true << "- a\n\t1. b\n\t2. c\n";
        QTest::newRow("level change outside any list") << "para\n\n\tcode\n" << 2 << true << "para\n\n\tcode\n";
    }
    void renumbering()
    {
        QFETCH(QString, text);
        QFETCH(int, editedLine);
        QFETCH(bool, levels);
        QFETCH(QString, expected);
        auto parse = MarkdownParse::fromEditorText(text, ext::highlighter_set, 1);
        QVERIFY(parse);
        const TextRange line = lineOf(text, editedLine);
        const auto edits = levels ? ListRenumbering::levelEditsFor(parse->root(), text, line)
                                  : ListRenumbering::editsFor(parse->root(), text, line);
        // Without a result the text is compared as it was, so a row that expects no change passes
        // with no edits too.
        QCOMPARE(edits ? applied(text, *edits) : text, expected);
    }

    // A bullet list, a negative location and a null tree each give no result.
    void noListNoEdits()
    {
        const QString text = QStringLiteral("- a\n- b\n");
        auto parse = MarkdownParse::fromEditorText(text, ext::highlighter_set, 1);
        QVERIFY(!ListRenumbering::editsFor(parse->root(), text, TextRange{0, 4}));
        QVERIFY(!ListRenumbering::editsFor(parse->root(), text, TextRange{-1, 0}));
        QVERIFY(!ListRenumbering::editsFor(nullptr, text, TextRange{0, 4}));
    }
};

QTEST_GUILESS_MAIN(ListRenumberingTest)
#include "ListRenumberingTest.moc"
