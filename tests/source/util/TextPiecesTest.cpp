#include "util/TextPieces.h"

#include <QTest>

#include <random>

class TextPiecesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsMatchOneString();
    void copiesKeepTheTextAsItWas();
};

namespace {

QString letters(std::mt19937 &random, qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (QChar &character : text)
        character = QChar(letter(random));
    return text;
}

} // namespace

// Random edits of every size, within a piece, across several, at either
// end, emptying the text, give what the same edits give one string, and
// leave pieces of the usual size.
void TextPiecesTest::editsMatchOneString()
{
    std::mt19937 random(7);
    const qsizetype piece = TextPieces::pieceSize;
    for (const qsizetype start : {qsizetype(0), qsizetype(10), piece * 2, piece * 7, piece * 7 + 13}) {
        QString model = letters(random, start);
        // Cut into pieces, or lent whole and cut at the first edit.
        TextPieces pieces = start % 2 == 0 ? TextPieces::inPieces(model) : TextPieces(model);
        for (int step = 0; step < 400; ++step) {
            const auto below = [&random](qsizetype bound) {
                return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(bound, 0))(random);
            };
            const qsizetype from = below(model.size());
            const int kind = int(below(9));
            // Mostly a keystroke; now and then a paste or a cut of pieces.
            const qsizetype removed = kind < 5 ? below(1) : kind < 8 ? below(model.size() - from) : model.size() - from;
            const QString added = letters(random, kind < 5 ? below(1) : below(piece * 3));
            model.replace(from, std::min(removed, model.size() - from), added);
            pieces.replace(from, removed, added);
            QCOMPARE(pieces.size(), model.size());
            if (step % 25 == 0 || pieces.size() < 1000) {
                QVERIFY(pieces == model);
                for (const QString &one : pieces.pieces())
                    QVERIFY(!one.isEmpty() && one.size() <= 2 * piece);
            }
        }
        QCOMPARE(pieces.joined(), model);
    }
}

// A copy made before an edit, as a worker holds one, still reads as the
// text it was; so does the one edited after it.
void TextPiecesTest::copiesKeepTheTextAsItWas()
{
    std::mt19937 random(11);
    const QString before = letters(random, TextPieces::pieceSize * 5);
    TextPieces editor = TextPieces::inPieces(before);
    const TextPieces worker = editor;
    editor.replace(TextPieces::pieceSize * 2 + 5, 1, u"XYZ");
    QString after = before;
    after.replace(TextPieces::pieceSize * 2 + 5, 1, QStringLiteral("XYZ"));
    QCOMPARE(worker.joined(), before);
    QCOMPARE(editor.joined(), after);
    // Only the edited piece is copied: the others are the worker's.
    qsizetype shared = 0;
    for (qsizetype index = 0; index < worker.pieces().size(); ++index)
        shared += worker.pieces()[index].constData() == editor.pieces()[index].constData() ? 1 : 0;
    QCOMPARE(shared, worker.pieces().size() - 1);
    QVERIFY(editor.contains(QLatin1Char('X')));
    QVERIFY(!worker.contains(QLatin1Char('X')));
    // Joined into the memory of an earlier text as long, which it keeps.
    QString spare(after.size(), QLatin1Char('-'));
    const QChar *memory = spare.constData();
    editor.joinInto(spare);
    QCOMPARE(spare, after);
    QCOMPARE(spare.constData(), memory);
}

QTEST_GUILESS_MAIN(TextPiecesTest)
#include "TextPiecesTest.moc"
