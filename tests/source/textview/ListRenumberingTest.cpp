#include "textview/ListRenumbering.h"
#include "markdown/MarkdownParse.h"

#include "md_engine.h"

#include <QTest>

class ListRenumberingTest : public QObject {
    Q_OBJECT

private slots:
    // The text after renumbering for an edit of the given line (from 0).
    void renumbering_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("editedLine");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new item between 1 and 2") << "1. a\n2. new\n2. b\n" << 1 << "1. a\n2. new\n3. b\n";
        QTest::newRow("all ones, edit in the first") << "1. a\n1. b\n1. c\n" << 0 << "1. a\n2. b\n3. c\n";
        QTest::newRow("all ones, edit in the second") << "1. a\n1. b\n1. c\n" << 1 << "1. a\n1. b\n2. c\n";
        QTest::newRow("counts from the edited marker") << "1. a\n5. b\n1. c\n" << 1 << "1. a\n5. b\n6. c\n";
        QTest::newRow("zero base counts as one, stays") << "0. a\n0. b\n3. c\n" << 0 << "0. a\n0. b\n3. c\n";
        QTest::newRow("zero base, others renumbered") << "0. a\n7. b\n9. c\n" << 0 << "0. a\n2. b\n3. c\n";
        QTest::newRow("longer numbers") << "9. a\n9. b\n9. c\n" << 0 << "9. a\n10. b\n11. c\n";
        QTest::newRow("nested list is the one renumbered") << "1. a\n    1. x\n    1. y\n2. b\n"
                                                           << 1 << "1. a\n    1. x\n    2. y\n2. b\n";
        QTest::newRow("edit outside any list") << "para\n\n1. a\n1. b\n" << 0 << "para\n\n1. a\n1. b\n";
        QTest::newRow("bullet list") << "- a\n- b\n" << 0 << "- a\n- b\n";
    }
    void renumbering()
    {
        QFETCH(QString, text);
        QFETCH(int, editedLine);
        QFETCH(QString, expected);
        auto parse = MarkdownParse::fromEditorText(text, ext::highlighter_set, 1);
        QVERIFY(parse);
        qsizetype start = 0;
        for (int i = 0; i < editedLine; ++i)
            start = text.indexOf(QLatin1Char('\n'), start) + 1;
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start) + 1;
        const auto edits = ListRenumbering::editsFor(parse->root(), text, TextRange{start, end - start});
        QString result = text;
        if (edits)
            for (const ListRenumbering::Edit &edit : *edits)
                result.replace(edit.range.location, edit.range.length, edit.number);
        QCOMPARE(result, expected);
    }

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
