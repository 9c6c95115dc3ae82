// The highlighter knows its view only as a HighlighterTextView: over a plain
// document that is no text view, it parses, styles, lists the code blocks
// and renumbers lists as it does in the editor.

#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "textview/CodeBlockItem.h"
#include "textview/HighlighterTextView.h"
#include "textview/MarkdownHighlighter.h"

#include <QFontDatabase>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <optional>

namespace {

// Stands in for the editor's view: it answers the highlighter from a plain QTextDocument and
// records what the highlighter asks for and hands over, so the tests can check both sides of the
// interface.
class PlainView : public QObject, public HighlighterTextView {
public:
    QTextDocument document;
    QList<QList<CodeBlockItem>> codeBlocksGiven;
    bool userEdit = false;
    QList<int> extraLinesAsked;

    // A document reports its changes once it has a layout.
    PlainView() { document.documentLayout(); }

    // The interface asks for the document in a const method, yet the highlighter has to be able to
    // change it, to renumber lists for one.
    QTextDocument *highlightedDocument() const override { return const_cast<QTextDocument *>(&document); }
    QString layoutText() const override
    {
        // toRawText() separates blocks with U+2029. Replacing one character by one keeps each
        // offset in the string equal to the position in the document.
        QString text = document.toRawText();
        return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    TextRange visibleCharacterRange(int extraLines) const override
    {
        // Recording the question changes the object inside a const method, hence the cast.
        const_cast<PlainView *>(this)->extraLinesAsked << extraLines;
        // The whole text counts as visible. characterCount() includes the final separator, which
        // is no part of the text, so it is taken off.
        return TextRange{0, document.characterCount() - 1};
    }
    void setCodeBlocks(QList<CodeBlockItem> blocks) override { codeBlocksGiven << blocks; }
    bool isUserEdit() const override { return userEdit; }
    StyleInputs styleInputs() override
    {
        StyleInputs inputs;
        inputs.typing.font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        inputs.typing.color = Qt::black;
        inputs.codeBlock = inputs.typing;
        inputs.codeBlock.font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        inputs.inlineCode = inputs.codeBlock;
        return inputs;
    }

    // The document reports the change while insertText() runs, so the flag has to be set before
    // the call. It is cleared afterwards so that a later change is not taken for the user's.
    void insert(int position, const QString &text, bool byUser)
    {
        userEdit = byUser;
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.insertText(text);
        userEdit = false;
    }
};

// Gives the first format that covers the position, or none where the highlighter left the
// character plain.
std::optional<QTextCharFormat> formatAt(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (offset >= range.start && offset < range.start + range.length)
            return range.format;
    return std::nullopt;
}

} // namespace

class HighlighterTextViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        preferences = std::make_unique<TemporaryPreferenceStore>();
        view = std::make_unique<PlainView>();
        // The PlainView is passed twice, as it is both a QObject and a HighlighterTextView. Each
        // view gets a highlighter of its own, because the highlighter works on that view's
        // document.
        highlighter = new MarkdownHighlighter(view.get(), view.get());
        highlighter->activate();
    }
    void cleanup()
    {
        view.reset();
        preferences.reset();
    }

    void stylesTheTextItIsGiven()
    {
        const QString text = QStringLiteral("Some **bold** words.\n\n```\ncode\n```\n");
        view->insert(0, text, true);
        QVERIFY(highlighter->waitForParse());
        QCOMPARE(highlighter->text(), text);
        // "bold" starts at 7, behind the two asterisks.
        const std::optional<QTextCharFormat> bold = formatAt(view->document, int(text.indexOf(u"bold")));
        QVERIFY(bold);
        QCOMPARE(bold->fontWeight(), int(QFont::Bold));
        QVERIFY(!formatAt(view->document, 0));
        // The code block goes to the view for its background.
        QVERIFY(!view->codeBlocksGiven.isEmpty());
        QCOMPARE(view->codeBlocksGiven.last().size(), 1);
        // The block starts with its fence, at 22, and not with the code inside it.
        QCOMPARE(view->codeBlocksGiven.last().first().range.location, text.indexOf(u"```"));
        // What is on screen, without the margin of focus mode.
        QVERIFY(!view->extraLinesAsked.isEmpty());
        QCOMPARE(view->extraLinesAsked.last(), 0);

        // In focus mode a line more above and below is asked for.
        UserDefaults::standard().setInteger(kFocusModeEnabledPreferenceKey, 1);
        UserDefaults::standard().setInteger(kFocusModePreferenceKey, 3);
        highlighter->visibleRange();
        QCOMPARE(view->extraLinesAsked.last(), 1);

        // No text, no code blocks.
        QTextCursor all(&view->document);
        all.select(QTextCursor::Document);
        all.removeSelectedText();
        // Handles the removal at once instead of waiting for it. The view has to be given an empty
        // list, or it would keep the background of a block that is gone.
        highlighter->processPendingChanges();
        QVERIFY(view->codeBlocksGiven.last().isEmpty());
    }

    // The view tells which changes are the user's: only those renumber
    // the list they touch.
    void renumbersOnlyTheUsersEdits_data()
    {
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<QString>("after");
        QTest::newRow("typing") << true << QStringLiteral("1. ac\n2. b\n");
        QTest::newRow("undo, redo or a new text") << false << QStringLiteral("1. ac\n1. b\n");
    }
    void renumbersOnlyTheUsersEdits()
    {
        QFETCH(bool, byUser);
        QFETCH(QString, after);
        // Inserted as no user's edit, so the two items numbered 1 stay as they are until the
        // second change.
        view->insert(0, QStringLiteral("1. a\n1. b\n"), false);
        QVERIFY(highlighter->waitForParse());
        // Position 4 is the end of "1. a", which becomes "1. ac". The item after it turns into "2.
        // b" only if the change counts as the user's.
        view->insert(4, QStringLiteral("c"), byUser);
        highlighter->processPendingChanges();
        QCOMPARE(view->layoutText(), after);
    }

private:
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<PlainView> view;
    MarkdownHighlighter *highlighter = nullptr;
};

QTEST_MAIN(HighlighterTextViewTest)
#include "HighlighterTextViewTest.moc"
