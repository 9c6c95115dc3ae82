/*
 * Checks the wrapper that owns an engine parse, both as the editor uses it, over QString text with
 * token positions, and as the exports use it, over UTF-8. Reading the tree can be repeated, but
 * exporting uses the parse up, so the export tests make a new parse for each page. The remaining
 * tests cover what has no result (empty text, an unknown format), parses handed from one thread to
 * another, and the length reported for metadata.
 */
#include "markdown/MarkdownParse.h"

#include "engine.h"
#include "token.h"
#include "token_types.h"

#include <QtConcurrent>
#include <QtTest>

namespace {

// The first descendant of the type, depth first.
const token *findToken(const token *t, uint16_t type)
{
    // Siblings are followed by the loop and children by recursion, so the call depth grows with
    // nesting, not with the length of the document. A null start gives null.
    for (; t; t = t->next) {
        if (t->type == type)
            return t;
        if (const token *inner = findToken(t->child, type))
            return inner;
    }
    return nullptr;
}

} // namespace

class MarkdownParseTest : public QObject {
    Q_OBJECT

private slots:
    // The editor parses over placeholder text: token offsets are QString
    // positions whatever the characters (emoji take two code units, accented
    // letters two UTF-8 bytes, a non-breaking space one code unit).
    void editorOffsetsAreStringPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("Some *word* here");
        // Each emoji takes two units, so the star is at 7; counted in UTF-8 bytes it would be at
        // 11.
        QTest::newRow("emoji before") << QStringLiteral("😀😀 a *word* here");
        QTest::newRow("accents and nbsp") << QStringLiteral("Éé\u00A0ü *word* here");
        QTest::newRow("cjk and crlf") << QStringLiteral("漢字\r\nmore *word* here");
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFSome *word* here");
        QTest::newRow("nul character") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b *word* here"));
        QTest::newRow("unpaired surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral(" *word* here"));
    }
    void editorOffsetsAreStringPositions()
    {
        QFETCH(QString, text);
        auto parse = MarkdownParse::fromEditorText(text, ext::highlighter_set, 7);
        QVERIFY(parse);
        QCOMPARE(parse->generation(), 7u);
        // The expected position comes from the string itself. It works because each row has a
        // single emphasis, whose opening star is the first star in the text.
        const qsizetype star = text.indexOf(QLatin1Char('*'));
        const token *mark = findToken(parse->root(), PAIR_EMPHASIS);
        QVERIFY(mark);
        QCOMPARE(qsizetype(mark->start), star);
        QCOMPARE(text.mid(qsizetype(mark->start), qsizetype(mark->len)), QStringLiteral("*word*"));
    }

    void emptyEditorTextHasNoParse() { QVERIFY(!MarkdownParse::fromEditorText(QString(), ext::highlighter_set)); }

    // The writers change the tree: the second export is refused, never a
    // broken or duplicated text.
    void aParseExportsOnce()
    {
        auto parse = MarkdownParse::fromUtf8("Text with a note[^1].\n\n[^1]: Note.\n", ext::preview_body_set);
        QVERIFY(parse);
        const auto html = parse->exportAs(FORMAT_HTML);
        QVERIFY(html);
        QVERIFY(html->contains("<p>Text with a note"));
        QVERIFY(parse->exported());
        // Refused whatever the format: the first export has already changed the tree both writers
        // would read.
        QVERIFY(!parse->exportAs(FORMAT_HTML));
        QVERIFY(!parse->exportAs(FORMAT_LATEX));
    }

    // Each page takes the raw content marked for its format.
    void rawContentOfTheFormatAsked()
    {
        const QByteArray text("```{=html}\n<b>for html</b>\n```\n\n```{=epub}\n<i>for epub</i>\n```\n");
        const auto html = MarkdownParse::fromUtf8(text, ext::preview_body_set)->exportAs(FORMAT_HTML);
        QVERIFY(html);
        QVERIFY(html->contains("for html"));
        QVERIFY(!html->contains("for epub"));
        // The second argument picks whose raw content is taken, while the page itself is still
        // written as HTML.
        const auto page = MarkdownParse::fromUtf8(text, ext::preview_body_set)->exportAs(FORMAT_HTML, FORMAT_EPUB);
        QVERIFY(page);
        QVERIFY(page->contains("<i>for epub</i>"));
        QVERIFY(!page->contains("for html"));
    }

    void unknownFormatIsRefused()
    {
        auto parse = MarkdownParse::fromUtf8("text", 0);
        QVERIFY(!parse->exportAs(output_format_code(999)));
        // A refused format doesn't use up the parse's one export.
        QVERIFY(!parse->exported());
    }

    // Parses made on pool threads are read and destroyed on this one.
    void parsesMadeOnWorkersAreFreedHere()
    {
        QString text;
        for (int i = 0; i < 500; ++i)
            text += QStringLiteral("# Head %1\n\nA *line* with `code` and [link](x).\n\n- item\n\n").arg(i);
        // Shared pointers because result() returns a copy of what the future holds, and a unique
        // pointer can't be copied.
        QList<QFuture<std::shared_ptr<MarkdownParse>>> futures;
        for (uint64_t generation = 1; generation <= 8; ++generation)
            futures << QtConcurrent::run([text, generation] {
                return std::shared_ptr<MarkdownParse>(
                    MarkdownParse::fromEditorText(text, ext::highlighter_set, generation));
            });
        for (auto &future : futures) {
            // Waits for the worker if it is still parsing, so the tree is complete before it is
            // searched.
            auto parse = future.result();
            QVERIFY(parse && parse->root());
            QVERIFY(findToken(parse->root(), BLOCK_H1));
        }
    }

    void metadataIsFound()
    {
        auto parse = MarkdownParse::fromUtf8("Title: A\nAuthor: B\n\nBody\n", 0);
        qsizetype length = -1;
        QVERIFY(parse->hasMetadata(&length));
        QVERIFY(length > 0);
        auto plain = MarkdownParse::fromUtf8("Body only\n", 0);
        // The length still holds the positive value from the parse above, so the zero checked next
        // shows that it is written even when no metadata is found.
        QVERIFY(!plain->hasMetadata(&length));
        QCOMPARE(length, 0);
    }
};

QTEST_GUILESS_MAIN(MarkdownParseTest)
#include "MarkdownParseTest.moc"
