#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "textview/BlockStyle.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

// A paragraph of about `length` characters made of the sample repeated.
QString paragraphOf(const QString &sample, int length)
{
    QString text;
    while (text.size() < length)
        text += sample;
    return text;
}

// Where the lines of the block start, as the view lays it out.
QList<int> lineStartsOf(const TextView &view, const QTextBlock &block)
{
    QList<int> starts;
    int position = block.position();
    for (;;) {
        const LayoutManager::PlacedLine line = view.layoutManager()->placedLine(position);
        if (!line.line.isValid())
            return starts;
        starts << line.start() - block.position();
        if (line.last || line.end() <= position)
            return starts;
        position = line.end();
    }
}

// Where its lines start when Qt lays the paragraph out as one text.
QList<int> wholeLineStarts(const TextView &view, const QString &text)
{
    QTextLayout layout(text, view.document()->defaultFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal width = view.layoutManager()->availableLineWidth(view.document()->firstBlock());
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts << line.textStart();
    }
    layout.endLayout();
    return starts;
}

// How the character at the position looks, from its block's formats.
QString looksAt(const TextView &view, int position)
{
    const QTextBlock block = view.document()->findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange &range : BlockStyle::formatsOf(block)) {
        if (offset < range.start || offset >= range.start + range.length)
            continue;
        const QTextCharFormat &format = range.format;
        return QStringLiteral("%1%2%3 %4 %5")
            .arg(format.fontWeight())
            .arg(format.fontItalic() ? QStringLiteral("i") : QString())
            .arg(format.fontStrikeOut() ? QStringLiteral("s") : QString())
            .arg(format.foreground().color().name(), format.background().color().name());
    }
    return QStringLiteral("plain");
}

} // namespace

class LongBlockTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        preferences = std::make_unique<TemporaryPreferenceStore>();
        UserDefaults::standard().setObject(QString::fromLatin1(kTextFontSizePrefKey), 16);
        view = std::make_unique<TextView>();
        view->resize(700, 500);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup()
    {
        view.reset();
        preferences.reset();
    }

    // A paragraph laid out in pieces wraps exactly as Qt wraps it whole:
    // prose, text without a space (wrapped anywhere) and words longer than
    // a line, as loaded and after edits anywhere in it, among them a space
    // that splits the word a line starts with, and a paste.
    void piecesWrapAsTheWholeParagraph_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("prose") << paragraphOf(QStringLiteral("The quick brown fox, jumps over 12 lazy dogs; "), 40000);
        QTest::newRow("minified") << paragraphOf(QStringLiteral("{\"id\":17,\"tags\":[\"alpha\",\"beta\"],\"v\":0.5},"),
                                                 40000);
        QTest::newRow("long words") << paragraphOf(QString(150, QLatin1Char('w')) + QStringLiteral(" ab "), 40000);
    }
    void piecesWrapAsTheWholeParagraph()
    {
        QFETCH(QString, text);
        view->markdownHighlighter()->deactivate(); // no styling: the fonts of the text are the same
        view->setText(text);
        const auto compare = [&] {
            const QTextBlock block = view->document()->firstBlock();
            QVERIFY(view->layoutManager()->isLongBlock(block));
            QCOMPARE(lineStartsOf(*view, block), wholeLineStarts(*view, block.text()));
        };
        compare();
        const int middle = int(text.size() / 2);
        // The start of the line after the middle: a space typed just into
        // its first word may pull that word's start onto the line before.
        const int lineStart = view->layoutManager()->placedLine(middle).end();
        struct Edit {
            int at;
            int removed;
            QString added;
        };
        const QList<Edit> edits{
            {0, 0, QStringLiteral("x")},
            {middle, 0, QStringLiteral("y")},
            {int(text.size()) + 1, 0, QStringLiteral("z")},
            {lineStart + 3, 0, QStringLiteral(" ")},
            {middle - 40, 30, QString()},
            {middle, 0, paragraphOf(QStringLiteral("pasted words "), 5000)},
            {100, 9000, QString()},
        };
        for (const Edit &edit : edits) {
            QTextCursor cursor(view->document());
            cursor.setPosition(std::min(edit.at, view->document()->characterCount() - 1));
            cursor.setPosition(std::min(edit.at + edit.removed, view->document()->characterCount() - 1),
                               QTextCursor::KeepAnchor);
            cursor.insertText(edit.added);
            compare();
        }
    }

    // Laid out ahead (while the search bar is open), a long paragraph is
    // laid out to its end with nothing asking for it: its height is the
    // whole layout's, and it wraps as Qt wraps it whole, also after an
    // edit at its start took the pieces after it away (text without a
    // space). Turned off, the layout waits to be asked again.
    void laidOutAheadAsTheWholeParagraph_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("prose") << paragraphOf(QStringLiteral("The quick brown fox, jumps over 12 lazy dogs; "), 200000);
        QTest::newRow("minified") << paragraphOf(QStringLiteral("{\"id\":17,\"tags\":[\"alpha\",\"beta\"],\"v\":0.5},"),
                                                 200000);
    }
    void laidOutAheadAsTheWholeParagraph()
    {
        QFETCH(QString, text);
        view->markdownHighlighter()->deactivate();
        LayoutManager *layout = view->layoutManager();
        // The height of the paragraph laid out whole, in a view alike.
        const auto wholeHeight = [this](const QString &whole) {
            TextView reference;
            reference.markdownHighlighter()->deactivate();
            reference.resize(view->size());
            reference.show();
            reference.setText(whole);
            reference.layoutManager()->placedLine(int(whole.size()));
            return reference.layoutManager()->documentSize().height();
        };
        view->setText(text);
        const qreal estimated = layout->documentSize().height();
        const qreal whole = wholeHeight(text);
        QVERIFY(estimated != whole);
        layout->setLaysOutLongBlocksAhead(true);
        QTRY_COMPARE(layout->documentSize().height(), whole);
        QCOMPARE(lineStartsOf(*view, view->document()->firstBlock()), wholeLineStarts(*view, text));

        QTextCursor cursor(view->document());
        cursor.insertText(QStringLiteral("x"));
        const QString edited = QLatin1Char('x') + text;
        QTRY_COMPARE(layout->documentSize().height(), wholeHeight(edited));
        QCOMPARE(lineStartsOf(*view, view->document()->firstBlock()), wholeLineStarts(*view, edited));

        layout->setLaysOutLongBlocksAhead(false);
        view->setText(text);
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(layout->documentSize().height(), estimated);
    }

    // Typing, moving and deleting in a long line (long enough to be parsed
    // on the worker) changes exactly the characters typed and deleted;
    // undo takes every change back and redo makes them again; what is saved
    // is the text. The caret stays in view at the end of the line.
    void typingUndoAndSaveKeepTheText()
    {
        const QString original = paragraphOf(QStringLiteral("[{\"k\":\"some value\",\"n\":[1,2,3]},"), 400 * 1024);
        view->setText(original);
        QVERIFY(view->markdownHighlighter()->waitForParse(slowWorkTimeout));
        view->setFocus();
        QString expected = original;
        int caret = int(expected.size());
        const auto check = [&](const char *step) {
            QVERIFY2(view->text() == expected, step);
            QVERIFY2(view->textCursor().position() == caret, step);
        };
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        check("at the end");
        QTest::keyClicks(view.get(), QStringLiteral("abc"));
        expected += QStringLiteral("abc");
        caret += 3;
        check("typed at the end");
        QTRY_VERIFY(view->viewport()->rect().contains(view->caretRectForPosition(caret)));
        QTest::keyClick(view.get(), Qt::Key_Left);
        QTest::keyClick(view.get(), Qt::Key_Left);
        caret -= 2;
        check("two to the left");
        QTest::keyClicks(view.get(), QStringLiteral("X"));
        expected.insert(caret++, QLatin1Char('X'));
        check("typed in the middle of a word");
        QTest::keyClick(view.get(), Qt::Key_Delete);
        expected.remove(caret, 1);
        check("deleted forward");
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        expected.remove(--caret, 1);
        check("deleted backward");
        QTest::keyClick(view.get(), Qt::Key_Right);
        ++caret;
        QTest::keyClick(view.get(), Qt::Key_Return);
        expected.insert(caret++, QLatin1Char('\n'));
        check("split by a line break");
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        expected.remove(--caret, 1);
        check("joined again");
        const int middle = int(expected.size() / 2);
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(middle);
        view->setTextCursor(cursor);
        caret = middle;
        QTest::keyClicks(view.get(), QStringLiteral("mid"));
        expected.insert(caret, QStringLiteral("mid"));
        caret += 3;
        check("typed in the middle of the line");
        const QString edited = expected;

        while (view->document()->isUndoAvailable())
            view->undo();
        QCOMPARE(view->text(), original);
        while (view->document()->isRedoAvailable())
            view->redo();
        QCOMPARE(view->text(), edited);
        QVERIFY(view->markdownHighlighter()->waitForParse(slowWorkTimeout));
        QCOMPARE(view->sharedText(), edited);
    }

    // Half a megabyte pasted as one line is laid out a slice at a time
    // before the view goes to the caret at its end (or on the line after
    // it): the paste, and a paint, leave the view where it was and the line
    // laid out only where it shows; keys typed meanwhile land at the caret;
    // then the view shows the caret.
    void aLongLinePastedIsShownOnceLaidOutUpToTheCaret_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("caret at the line's end") << QString();
        QTest::newRow("caret on the line after it") << QStringLiteral("\n");
    }
    void aLongLinePastedIsShownOnceLaidOutUpToTheCaret()
    {
        QFETCH(QString, after);
        const QString before = QStringLiteral("# Pasted\n\nThe text goes here.\n");
        view->setText(before);
        view->setFocus();
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        const QString pasted =
            paragraphOf(QStringLiteral("[{\"k\":\"some value\",\"n\":[1,2,3]},"), 512 * 1024) + after;
        QGuiApplication::clipboard()->setText(pasted);
        QScrollBar *bar = view->verticalScrollBar();
        const int top = bar->value();
        LayoutManager *layout = view->layoutManager();
        const int height = view->viewport()->height();
        bool movedEarly = false;
        const QMetaObject::Connection moves = connect(bar, &QScrollBar::valueChanged, this, [&] {
            movedEarly = movedEarly || !layout->isWithinReach(view->textCursor().position(), height);
        });

        QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
        const int caret = int(before.size() + pasted.size());
        QCOMPARE(view->textCursor().position(), caret);
        view->viewport()->repaint();
        QCOMPARE(bar->value(), top);
        QVERIFY(!layout->isWithinReach(caret, height));
        QTest::keyClicks(view.get(), QStringLiteral("xy"));
        QCOMPARE(view->text(), before + pasted + QStringLiteral("xy"));

        // Asked without laying anything out, which the caret's rectangle
        // would do.
        QTRY_VERIFY(bar->value() > top && layout->isWithinReach(caret + 2, height));
        QTRY_VERIFY(view->viewport()->rect().contains(view->caretRectForPosition(caret + 2)));
        disconnect(moves);
        QVERIFY2(!movedEarly, "the view moved before the line was laid out up to the caret");
        QCOMPARE(view->text(), before + pasted + QStringLiteral("xy"));
    }

    // Up and Down go from line to line of the pieces, keeping their column,
    // and out of the long block into the blocks around it; Home and End go
    // to the ends of the line the caret is on.
    void caretMovesByTheLinesOfPieces()
    {
        const QString line = paragraphOf(QStringLiteral("lorem ipsum dolor sit amet "), 30000);
        view->setText(QStringLiteral("before\n") + line + QStringLiteral("\nafter\n"));
        view->setFocus();
        LayoutManager *layout = view->layoutManager();
        const QTextBlock block = view->document()->findBlockByNumber(1);
        QVERIFY(layout->isLongBlock(block));
        const auto at = [&](int position) { return layout->placedLine(position); };
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(block.position() + 5);
        view->setTextCursor(cursor);
        const qreal x = view->caretRectForPosition(cursor.position()).left();

        const LayoutManager::PlacedLine first = at(view->textCursor().position());
        QTest::keyClick(view.get(), Qt::Key_Down);
        const LayoutManager::PlacedLine second = at(view->textCursor().position());
        QCOMPARE(second.top, first.top + first.pitch);
        QVERIFY(std::abs(view->caretRectForPosition(view->textCursor().position()).left() - x) < 12);
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(view->textCursor().position(), second.end() - 1); // before the line's last space
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(view->textCursor().position(), second.start());
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->textCursor().position(), first.start());
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->textCursor().block().blockNumber(), 0);

        // From the block after, Up lands on the long block's last line.
        cursor.setPosition(view->document()->findBlockByNumber(2).position());
        view->setTextCursor(cursor);
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(view->textCursor().block().blockNumber(), 1);
        QVERIFY(at(view->textCursor().position()).last);
        QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(view->textCursor().block().blockNumber(), 2);
        QVERIFY(view->textCursor().hasSelection());
    }

    // What a long line shows after typing is styled as a fresh view of the
    // same text styles it: the part on screen, from the new parse.
    void editsStyleAsAFreshView()
    {
        UserDefaults::standard().setBool(QString::fromLatin1(kSyntaxHighlightPrefKey), true);
        const QString text =
            paragraphOf(QStringLiteral("Some *emphasis*, `code`, **bold** and a [link](https://example.com) "), 60000);
        view->setText(text);
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        QVERIFY(highlighter->waitForParse(slowWorkTimeout));
        view->setFocus();
        QTest::keyClick(view.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view.get(), QStringLiteral(" more **strong"));
        QTest::keyClick(view.get(), Qt::Key_Home);
        QTest::keyClicks(view.get(), QStringLiteral("`x` "));
        QVERIFY(highlighter->waitForParse(slowWorkTimeout));
        QTRY_VERIFY(BlockStyle::of(view->document()->firstBlock())->epoch != 0);
        QCoreApplication::processEvents();
        const TextRange visible = highlighter->visibleRange();
        QVERIFY(visible.length > 0 && visible.length < 20000);

        TextView fresh;
        fresh.resize(view->size());
        fresh.show();
        fresh.setText(view->text());
        QVERIFY(fresh.markdownHighlighter()->waitForParse(slowWorkTimeout));
        fresh.markdownHighlighter()->applyHighlighting(visible);
        for (qsizetype position = visible.location; position < visible.end(); ++position)
            QVERIFY2(looksAt(*view, int(position)) == looksAt(fresh, int(position)),
                     qPrintable(QStringLiteral("at %1: %2 against %3")
                                    .arg(position)
                                    .arg(looksAt(*view, int(position)), looksAt(fresh, int(position)))));
    }

private:
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TextView> view;
};

QTEST_MAIN(LongBlockTest)
#include "LongBlockTest.moc"
