#include "textview/LayoutManager.h"
#include "textview/BlockStyle.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <memory>

namespace {

// An inline object of a fixed size, as an inline image will be.
class TallObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override { return {40, 120}; }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &) override
    {
        painter->fillRect(rect, Qt::blue);
    }
};

constexpr int tallObjectType = QTextFormat::UserObject + 1;

// A document laid out by the layout manager at a page width, with metrics
// as a wide text view makes them.
struct Laid {
    QTextDocument document;
    LayoutManager *layout;

    explicit Laid(const QString &text, qreal width = 600)
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(16);
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        layout = new LayoutManager(&document);
        document.setDocumentLayout(layout);
        LayoutManager::Metrics metrics;
        const QFontMetricsF fm(font);
        metrics.lineHeight = std::ceil(fm.lineSpacing() + 10);
        metrics.baselineOffset = fm.ascent() + 5;
        metrics.padding = 15;
        metrics.textIndent = 50;
        metrics.cursorHeight = metrics.lineHeight + 1;
        metrics.averageCharacterWidth = fm.averageCharWidth();
        metrics.paragraph.firstLineHeadIndent = 50;
        metrics.paragraph.headIndent = 50;
        metrics.paragraph.tailIndent = -50;
        metrics.paragraph.lineSpacing = 10;
        metrics.codeBackgroundColor = QColor(200, 0, 0);
        layout->setMetrics(metrics);
        document.setPageSize(QSizeF(width, -1));
        QTextCursor(&document).insertText(text);
    }

    QTextBlock block(int number) const { return document.findBlockByNumber(number); }
};

QColor colourAt(const QImage &image, QPointF point) { return image.pixelColor(point.toPoint()); }

} // namespace

class LayoutManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Every line is one text line high, with its baseline at the same height
    // in the line, wrapped lines too.
    void linesHaveTheTextLinePitch()
    {
        Laid laid(QString(300, QLatin1Char('a')) + QStringLiteral("\nshort\n"));
        const QTextBlock block = laid.block(0);
        const QRectF rect = laid.layout->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        QVERIFY(layout->lineCount() > 2);
        const qreal pitch = laid.layout->metrics().lineHeight;
        QCOMPARE(rect.height(), pitch * layout->lineCount());
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QCOMPARE(laid.layout->lineTop(line), i * pitch);
            QCOMPARE(line.y() + line.ascent(), i * pitch + laid.layout->metrics().baselineOffset);
        }
        QCOMPARE(laid.layout->blockBoundingRect(laid.block(1)).top(), rect.bottom());
    }

    // The first line starts at the first-line indent, the others at the
    // head indent; the tail indent keeps the right margin.
    void hangingIndents()
    {
        Laid laid(QString(200, QLatin1Char('w')) + QLatin1Char('\n'));
        QTextBlock block = laid.block(0);
        auto *style = BlockStyle::ensure(block);
        ParagraphStyle paragraph = laid.layout->metrics().paragraph;
        paragraph.firstLineHeadIndent = 20;
        paragraph.headIndent = 80;
        style->paragraph = paragraph;
        laid.document.markContentsDirty(block.position(), block.length());
        laid.layout->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        QCOMPARE(layout->lineAt(0).x(), 20.0);
        QCOMPARE(layout->lineAt(1).x(), 80.0);
        QVERIFY(layout->lineAt(1).x() + layout->lineAt(1).width() <= laid.layout->textWidth() - 50 + 0.01);
    }

    // A document that ends with a line end has an empty last line of full
    // height.
    void emptyLastLineHasFullHeight()
    {
        Laid laid(QStringLiteral("abc\n"));
        const QRectF last = laid.layout->lineRectForPosition(4);
        QCOMPARE(last.height(), laid.layout->metrics().lineHeight);
        QCOMPARE(last.top(), laid.layout->lineRectForPosition(0).bottom());
        QCOMPARE(laid.layout->documentSize().height(),
                 laid.layout->metrics().topInset + 2 * laid.layout->metrics().lineHeight
                     + laid.layout->metrics().bottomInset);
    }

    // A line holding something taller than a text line keeps its own height.
    void tallInlineObjectKeepsItsLine()
    {
        Laid laid(QStringLiteral("before\n"));
        auto object = std::make_unique<TallObject>();
        laid.layout->registerHandler(tallObjectType, object.get());
        QTextCharFormat format;
        format.setObjectType(tallObjectType);
        QTextCursor cursor(&laid.document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        const QRectF line = laid.layout->lineRectForPosition(cursor.position() - 1);
        QVERIFY2(line.height() >= 120, qPrintable(QString::number(line.height())));
        QCOMPARE(laid.layout->lineRectForPosition(0).height(), laid.layout->metrics().lineHeight);
    }

    // The background spans the text column: with a first-line indent of 50
    // and padding 15 it starts at 60 and is 120 narrower than the page.
    void codeBackgroundAcrossTheColumn()
    {
        Laid laid(QStringLiteral("text\n```\ncode\n```\nafter\n"));
        CodeBlockItem item = CodeBlockItem::itemWith(TextRange{5, 13});
        const QRectF rect = laid.layout->codeBackgroundRect(item);
        QCOMPARE(rect.x(), 60.0);
        QCOMPARE(rect.width(), 600.0 - 120);
        const qreal pitch = laid.layout->metrics().lineHeight;
        QCOMPARE(item.boundingRect.top(), laid.layout->blockTop(1));
        QCOMPARE(item.boundingRect.height(), 3 * pitch);
        QCOMPARE(rect.top(), item.boundingRect.top() + 5);
        QCOMPARE(rect.height(), item.boundingRect.height() + 5);

        // Measured again after the content height changed.
        const qreal before = item.documentHeight;
        QTextCursor(&laid.document).insertText(QStringLiteral("new line\n"));
        item.range.location += 9;
        laid.layout->codeBackgroundRect(item);
        QVERIFY(item.documentHeight != before);
        QCOMPARE(item.boundingRect.top(), laid.layout->blockTop(2));
    }

    // A block that starts before the drawn range and ends inside it is
    // painted; one that ends before it is not.
    void codeBackgroundsOfTheDrawnRange()
    {
        QString text;
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        Laid laid(text);
        const auto rangeOfLines = [&](int first, int last) {
            const int start = laid.block(first).position();
            const int end = laid.block(last).position() + laid.block(last).length();
            return TextRange{start, end - start};
        };
        laid.layout->setCodeBlocks(
            {CodeBlockItem::itemWith(rangeOfLines(1, 2)), CodeBlockItem::itemWith(rangeOfLines(5, 8))});
        const qreal pitch = laid.layout->metrics().lineHeight;
        QImage image(600, int(laid.layout->documentSize().height()), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QAbstractTextDocumentLayout::PaintContext context;
        // From the middle of line 6 to the end.
        context.clip = QRectF(0, laid.layout->blockTop(6) + pitch / 2, 600, image.height());
        painter.setClipRect(context.clip);
        laid.layout->draw(&painter, context);
        painter.end();
        const QColor red(200, 0, 0);
        QCOMPARE(colourAt(image, {300, laid.layout->blockTop(7) + pitch / 2}), red);
        QCOMPARE(colourAt(image, {300, laid.layout->blockTop(1) + pitch / 2}), QColor(Qt::white));
        // The drawn range starts after the first block: it is left out even
        // where the clip would allow it.
        QImage whole(600, image.height(), QImage::Format_RGB32);
        whole.fill(Qt::white);
        QPainter wholePainter(&whole);
        context.clip = QRectF(0, laid.layout->blockTop(4), 600, image.height());
        laid.layout->draw(&wholePainter, context);
        wholePainter.end();
        QCOMPARE(colourAt(whole, {300, laid.layout->blockTop(2) + pitch / 2}), QColor(Qt::white));
        QCOMPARE(colourAt(whole, {300, laid.layout->blockTop(5) + pitch / 2}), red);
    }

    // Positions and points map to each other through the lines.
    void hitTestAndLineRects()
    {
        Laid laid(QStringLiteral("first line\nsecond\n"));
        const QRectF second = laid.layout->lineRectForPosition(11);
        const int position = laid.layout->hitTest(second.topLeft() + QPointF(1, 3), Qt::FuzzyHit);
        QCOMPARE(position, 11);
        QCOMPARE(laid.layout->hitTest(QPointF(1000, second.center().y()), Qt::FuzzyHit), 17);
        QCOMPARE(laid.layout->hitTest(QPointF(1000, second.center().y()), Qt::ExactHit), -1);
        QCOMPARE(laid.layout->characterRangeFor(QRectF(0, second.top(), 600, second.height())), (TextRange{11, 6}));
    }

    // An estimated height corrected by layout moves every block after it,
    // on screen too: no block is drawn over the one before, none has no
    // height.
    void correctedEstimatesMoveWhatFollows()
    {
        QString text;
        for (int i = 0; i < 100; ++i)
            text += i % 10 == 5 ? QString(300, QLatin1Char('w')) + QStringLiteral("\n\n")
                                : QStringLiteral("line %1\n").arg(i);
        Laid laid(text);
        // Estimates far below the real heights of the long lines.
        LayoutManager::Metrics metrics = laid.layout->metrics();
        metrics.averageCharacterWidth = 1;
        laid.layout->setMetrics(metrics);
        const int count = laid.document.blockCount();
        QVERIFY(!laid.layout->isLaidOut(5));
        // Every top known from the estimates, as a paint asks for them.
        const qreal estimatedEnd = laid.layout->blockTop(count);
        QSignalSpy updates(laid.layout, &QAbstractTextDocumentLayout::update);
        QSignalSpy sizes(laid.layout, &QAbstractTextDocumentLayout::documentSizeChanged);
        const QRectF corrected = laid.layout->blockBoundingRect(laid.block(5));
        QVERIFY(corrected.height() > 3 * metrics.lineHeight);
        QCOMPARE(laid.layout->blockTop(6), corrected.bottom());
        QVERIFY(!updates.isEmpty());
        const QRectF repainted = updates.last().first().toRectF();
        QVERIFY(repainted.top() <= corrected.top() && repainted.bottom() >= estimatedEnd);
        QTRY_COMPARE(sizes.count(), 1);
        QVERIFY(laid.layout->documentSize().height() > estimatedEnd);

        qreal bottom = laid.layout->blockTop(0);
        for (QTextBlock block = laid.document.begin(); block.isValid(); block = block.next()) {
            const QRectF rect = laid.layout->blockBoundingRect(block);
            QVERIFY2(rect.height() >= metrics.lineHeight, qPrintable(QString::number(block.blockNumber())));
            QCOMPARE(rect.top(), bottom);
            bottom = rect.bottom();
        }
        QCOMPARE(laid.layout->documentSize().height(), bottom + metrics.bottomInset);
    }

    // Only what an edit touches is laid out again; the heights of other
    // blocks stay known.
    void editsLayOutTheirBlocks()
    {
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        Laid laid(text);
        // Estimated, not laid out: a large text opens without layout.
        QVERIFY(!laid.layout->isLaidOut(1500));
        const qreal height = laid.layout->documentSize().height();
        QCOMPARE(height,
                 laid.layout->metrics().topInset + 2001 * laid.layout->metrics().lineHeight
                     + laid.layout->metrics().bottomInset);
        QTextCursor cursor(laid.block(1000));
        cursor.insertText(QStringLiteral("x\n"));
        QVERIFY(laid.layout->isLaidOut(1000));
        QVERIFY(laid.layout->isLaidOut(1001));
        QVERIFY(!laid.layout->isLaidOut(1500));
        QCOMPARE(laid.layout->documentSize().height(), height + laid.layout->metrics().lineHeight);
        QCOMPARE(laid.layout->blockTop(1002) - laid.layout->blockTop(1001), laid.layout->metrics().lineHeight);
    }
};

QTEST_MAIN(LayoutManagerTest)
#include "LayoutManagerTest.moc"
