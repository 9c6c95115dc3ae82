#include "TestSupport.h"

#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/EditorSettings.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "textview/ImageAttachment.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <cmath>
#include <memory>

namespace {

void setPreference(const char *key, const QVariant &value)
{
    UserDefaults::standard().setObject(QString::fromLatin1(key), value);
}

// Sizes the view so that its text area is the width.
void setTextAreaWidth(TextView &view, int width)
{
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(width + (view.width() - view.viewport()->width()), 400);
}

} // namespace

class TextViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        preferences = std::make_unique<TemporaryPreferenceStore>();
        setPreference(kTextFontSizePrefKey, 16);
        view = std::make_unique<TextView>();
    }
    void cleanup()
    {
        view.reset();
        preferences.reset();
    }

    // The preferences and their clamps.
    void lineWidth_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("characters");
        QTest::newRow("absent") << QVariant() << 64;
        QTest::newRow("zero") << QVariant(0) << 64;
        QTest::newRow("below") << QVariant(10) << 20;
        QTest::newRow("inside") << QVariant(80) << 80;
        QTest::newRow("above") << QVariant(500) << 160;
    }
    void lineWidth()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, characters);
        if (stored.isValid())
            setPreference(kLineWidthPrefKey, stored);
        QCOMPARE(TextView::lineWidth(), characters);
        view->refreshTextAttributes();
        QCOMPARE(view->defaultTypingAttributes().paragraph.tabCount, characters / 4);
    }

    void lineSpacing_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("spacing");
        QTest::newRow("unset gives 1.6") << 0.0 << 10.0;
        QTest::newRow("1.0 gives 1.1") << 1.0 << 2.0;
        QTest::newRow("1.6") << 1.6 << 10.0;
        QTest::newRow("3.0 gives 2.5") << 3.0 << 24.0;
    }
    void lineSpacing()
    {
        QFETCH(double, factor);
        QFETCH(double, spacing);
        setPreference(kLineHeightPrefKey, factor);
        QCOMPARE(TextView::lineSpacing(), spacing);
        view->refreshTextAttributes();
        const QFont font = view->defaultTypingAttributes().font;
        QCOMPARE(view->defaultTypingAttributes().paragraph.lineSpacing, spacing);
        QCOMPARE(view->textLineHeight(), std::ceil(QFontMetricsF(font).lineSpacing() + spacing));
        QCOMPARE(view->cursorHeight(), std::ceil(spacing + 1 + QFontMetricsF(font).lineSpacing()));
        QCOMPARE(view->layoutManager()->metrics().lineHeight, view->textLineHeight());
    }

    void tabWidth_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("width");
        QTest::newRow("zero gives 4") << 0 << 4;
        QTest::newRow("1 gives 2") << 1 << 2;
        QTest::newRow("6") << 6 << 6;
        QTest::newRow("12 gives 8") << 12 << 8;
    }
    void tabWidth()
    {
        QFETCH(int, stored);
        QFETCH(int, width);
        setPreference(kTabWidthPrefKey, stored);
        setPreference(kIndentWidthPrefKey, stored);
        QCOMPARE(TextView::tabWidth(), width);
        QCOMPARE(TextView::indentString(), QString(width, QLatin1Char(' ')));
        view->refreshTextAttributes();
        const ParagraphStyle paragraph = view->defaultTypingAttributes().paragraph;
        QCOMPARE(paragraph.tabCount, 64 / width);
        QCOMPARE(paragraph.tabInterval,
                 std::ceil(QFontMetricsF(view->defaultTypingAttributes().font)
                               .horizontalAdvance(QString(width, QLatin1Char(' ')))));
        setPreference(kInsertTabsForIndentPrefKey, 1);
        QCOMPARE(TextView::indentString(), QStringLiteral("\t"));
    }

    void imageHeight_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("lines");
        QTest::newRow("2 gives 5") << 2 << 5;
        QTest::newRow("6") << 6 << 6;
        QTest::newRow("12 gives 8") << 12 << 8;
    }
    void imageHeight()
    {
        QFETCH(int, stored);
        QFETCH(int, lines);
        setPreference(kImageLineNumberHeightPrefKey, stored);
        QCOMPARE(view->imageHeight(), std::floor(view->textLineHeight() * lines));
    }

    // At most 568 wide: no indent, the least padding. Wider: the heading
    // markers' indent, and a padding that centres the line width.
    void narrowAndWideLayouts()
    {
        view->show();
        setTextAreaWidth(*view, 568);
        view->refreshTextAttributes();
        QCOMPARE(view->defaultTypingAttributes().paragraph.firstLineHeadIndent, 0.0);
        QCOMPARE(view->padding(), 15.0);

        setTextAreaWidth(*view, 569);
        const TextAttributes &wide = view->defaultTypingAttributes();
        const QFontMetricsF metrics(wide.font);
        const qreal marker = metrics.horizontalAdvance(QStringLiteral("###### "));
        QCOMPARE(wide.paragraph.firstLineHeadIndent, std::min(50.0, std::ceil(marker)));
        QCOMPARE(wide.paragraph.tailIndent, -wide.paragraph.firstLineHeadIndent);
        QCOMPARE(wide.paragraph.tabOrigin, wide.paragraph.firstLineHeadIndent);
        const qreal line = TextView::estimateTextWidthWith(wide, 64);
        QCOMPARE(line, std::round(metrics.horizontalAdvance(QString(64, QLatin1Char('w')))));
        QCOMPARE(view->padding(), std::max(15.0, (569 - line) / 2 > 15 ? (569 - line) / 2 - marker : 15.0));

        setTextAreaWidth(*view, 1200);
        QCOMPARE(view->padding(), (1200 - line) / 2 - marker);
        QCOMPARE(view->containerWidth(), std::round(1200 - 2 * view->padding()));
        QCOMPARE(view->layoutManager()->metrics().padding, view->padding());
        QCOMPARE(TextView::estimateTextWidthWith(wide, 0), 0.0);
    }

    void codeStyles()
    {
        view->show();
        setTextAreaWidth(*view, 1000);
        const TextAttributes code = view->codeBlockStyle();
        QCOMPARE(code.font, FontManager::codeBlockFont());
        QCOMPARE(code.paragraph.lineSpacing, 7.0);
        QCOMPARE(code.paragraph.paragraphSpacing, 0.0);
        const qreal step = std::ceil(QFontMetricsF(code.font).horizontalAdvance(QStringLiteral("    ")));
        QCOMPARE(code.paragraph.tabInterval, step);
        QCOMPARE(code.paragraph.headIndent, std::ceil(50 / step) * step);
        QCOMPARE(code.paragraph.tailIndent, -code.paragraph.headIndent);
        const TextAttributes inline_ = view->inlineCodeStyle();
        QVERIFY(inline_.background.has_value());
        QCOMPARE(inline_.paragraph, view->defaultParagraphStyle());
    }

    // The saved text is the text given: every character kept, lines ending
    // in LF.
    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("saved");
        QTest::newRow("emoji") << QStringLiteral("a 😀 b\n👩‍💻\n")
                               << QStringLiteral("a 😀 b\n👩‍💻\n");
        QTest::newRow("non-breaking spaces")
            << QStringLiteral("a\u00A0b\u202Fc\n") << QStringLiteral("a\u00A0b\u202Fc\n");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\u2028b");
        QTest::newRow("no final line end") << QStringLiteral("x\n\ny") << QStringLiteral("x\n\ny");
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF# T\n") << QStringLiteral("\uFEFF# T\n");
        QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    }
    void textRoundTrip()
    {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        view->setText(given);
        QCOMPARE(view->text(), saved);
        QCOMPARE(view->markdownHighlighter()->text(), saved);
        QVERIFY(!view->document()->isUndoAvailable());
        // So is the copy kept for recovery, also after typing.
        QCOMPARE(view->sharedText(), saved);
        QTextCursor end(view->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\u00A0typed\nline"));
        QCOMPARE(view->sharedText(), view->text());
    }

    // A document starting with a byte-order mark is styled at the right
    // characters.
    void byteOrderMarkKeepsOffsets()
    {
        view->setText(QStringLiteral("\uFEFF*em* and **st**\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        const QTextBlock block = view->document()->firstBlock();
        const auto formatAt = [&](int position) {
            for (const QTextLayout::FormatRange &range : block.layout()->formats())
                if (position >= range.start && position < range.start + range.length)
                    return range.format;
            return QTextCharFormat();
        };
        QString looks;
        for (int i = 0; i < 17; ++i)
            looks += formatAt(i).fontItalic() ? u'i' : formatAt(i).fontWeight() == QFont::Bold ? u'b' : u'.';
        QCOMPARE(looks, QStringLiteral(".iiii.....bbbbbb."));
    }

    void boundingRectsOfLines()
    {
        view->resize(600, 400);
        view->setText(QStringLiteral("one\ntwo\n"));
        QVERIFY(view->boundingRectFor(0).isNull());
        QVERIFY(view->boundingRectFor(4).isNull());
        const QRectF first = view->boundingRectFor(1);
        const QRectF second = view->boundingRectFor(2);
        QVERIFY(!first.isNull() && !second.isNull());
        QCOMPARE(second.top() - first.top(), view->textLineHeight());
        view->setText(QString());
        QVERIFY(view->boundingRectFor(1).isNull());
    }

    // The caret is a line box tall, on every line, the empty last one too.
    void caretRects()
    {
        view->resize(600, 400);
        view->show();
        view->setText(QStringLiteral("text\n"));
        const QRect first = view->caretRectForPosition(0);
        const QRect last = view->caretRectForPosition(5);
        QCOMPARE(first.height(), last.height());
        QCOMPARE(qreal(last.top() - first.top()), view->textLineHeight());
        QCOMPARE(qreal(first.height()), std::min(view->cursorHeight(), view->textLineHeight()));
    }

    void visibleRange()
    {
        view->resize(600, 300);
        view->show();
        QString text;
        for (int i = 0; i < 100; ++i)
            text += QStringLiteral("line %1\n").arg(i, 3, 10, QLatin1Char('0'));
        view->setText(text);
        const TextRange top = view->documentVisibleRange();
        QCOMPARE(top.location, 0);
        QVERIFY(top.length > 0 && top.end() < text.size());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QVERIFY(view->isAtBottom());
        QVERIFY(!view->isAtTop());
        QCOMPARE(view->documentVisibleRange().end(), text.size());
        view->setText(QString());
        QCOMPARE(view->documentVisibleRange(), TextRange{});
    }

    // Search marks: none for a range without location; an empty list clears
    // them; replacing is an ordinary, undoable edit.
    void searchMarks()
    {
        view->setText(QStringLiteral("find me find me\n"));
        view->markRange(TextRange{-1, 0}, 10);
        QVERIFY(view->extraSelections().isEmpty());
        view->markRange(TextRange{0, 4}, 10);
        QCOMPARE(view->extraSelections().size(), 1);
        QTRY_VERIFY(view->extraSelections().isEmpty());
        view->highlightTextAtRanges({TextRange{0, 4}, TextRange{8, 4}});
        QVERIFY(!view->markedMatchRange());
        view->markFocusedMatchRange(TextRange{0, 4});
        view->markFocusedMatchRange(TextRange{8, 4});
        QCOMPARE(view->markedMatchRange(), std::optional<TextRange>(TextRange{8, 4}));
        QCOMPARE(view->extraSelections().size(), 2);
        view->highlightTextAtRanges({});
        QVERIFY(view->extraSelections().isEmpty());

        view->replaceRange(TextRange{0, 4}, QStringLiteral("found"));
        QCOMPARE(view->text(), QStringLiteral("found me find me\n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("find me find me\n"));
        view->replaceRange(TextRange{-1, 0}, QStringLiteral("x"));
        QCOMPARE(view->text(), QStringLiteral("find me find me\n"));
    }

    // A run of typing is one undo step up to the next word; typing
    // elsewhere starts another.
    void typingRunsUndoTogether()
    {
        view->show();
        view->setText(QStringLiteral("start\n"));
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
        QTest::keyClicks(view.get(), QStringLiteral(" one two"));
        cursor.setPosition(0);
        view->setTextCursor(cursor);
        QTest::keyClicks(view.get(), QStringLiteral("go "));
        QCOMPARE(view->text(), QStringLiteral("go start one two\n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("start one two\n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("start one \n"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("start\n"));
    }

    // The Markdown editing commands answer the view's menu commands, and
    // name the document after its file.
    void editingCommandsAnswerTheMenus()
    {
        view->setDocumentURL(QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("My Notes.md"))));
        view->setText(QStringLiteral("word\n"));
        view->selectAll();
        QVERIFY(CommandHandlers::of(view.get())->answers(Command::insertHeading));
        CommandHandlers::of(view.get())->perform(Command::insertStrikethrough, nullptr);
        QCOMPARE(view->text(), QStringLiteral("~~word\n~~"));
        view->undo();
        QCOMPARE(view->text(), QStringLiteral("word\n"));
        MarkdownEditingCommands::of(view.get())->insertMetadata();
        QVERIFY(view->text().startsWith(QStringLiteral("Title: My Notes\n")));
        // References through the same commands.
        view->setText(QString());
        view->insertImageReference(std::nullopt, QStringLiteral("pics/a%20b.png"));
        view->insertFileWithPath(QStringLiteral("part.md"));
        QCOMPARE(view->text(), QStringLiteral("![](pics/a%20b.png){{part.md}}\n"));
    }

    // Readers of the text get Markdown: an inline image is its reference,
    // never the placeholder character; a copy carries the same.
    void textAndCopiesCarryMarkdown()
    {
        view->setText(QStringLiteral("ab\n"));
        QTextCursor cursor(view->document());
        cursor.setPosition(1);
        ImageAttachment{QStringLiteral("![x](p.png)"), QUrl::fromLocalFile(QStringLiteral("/p.png"))}.insert(cursor);
        QCOMPARE(view->layoutText(), QStringLiteral("a\uFFFCb\n"));
        QCOMPARE(view->text(), QStringLiteral("a![x](p.png)b\n"));
        QCOMPARE(view->sharedText(), QStringLiteral("a![x](p.png)b\n"));
        view->selectAll();
        view->copy();
        QCOMPARE(QApplication::clipboard()->mimeData()->text(), QStringLiteral("a![x](p.png)b\n"));

        // Switched off, inline images become their text again, in one
        // step that undo takes back like any other.
        setPreference(kDisplayInlineImagesPrefKey, false);
        view->reloadImages();
        QCOMPARE(view->layoutText(), QStringLiteral("a![x](p.png)b\n"));
        view->undo();
        QCOMPARE(view->layoutText(), QStringLiteral("a\uFFFCb\n"));
        QCOMPARE(view->text(), QStringLiteral("a![x](p.png)b\n"));
        view->redo();
        QCOMPARE(view->layoutText(), QStringLiteral("a![x](p.png)b\n"));
    }

    // Pasting takes what the data means in Markdown, and tells the user
    // about a copied image.
    void pasteTransformsTheData()
    {
        QTemporaryDir documents;
        QTemporaryDir temporary(QDir::temp().filePath(QStringLiteral("paste-XXXXXX")));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir().mkpath(documents.filePath(QStringLiteral("pics")));
        QVERIFY(image.save(documents.filePath(QStringLiteral("pics/in folder.png"))));
        QVERIFY(image.save(temporary.filePath(QStringLiteral("shot.png"))));
        view->setDocumentURL(QUrl::fromLocalFile(documents.filePath(QStringLiteral("Notes.md"))));
        QStringList notices;
        view->setPasteFeedback({[&](const QString &title, const QString &) { notices << title; }, {}});

        auto *rich = new QMimeData;
        rich->setHtml(QStringLiteral("<p><b>bold</b> words</p>"));
        QApplication::clipboard()->setMimeData(rich);
        QVERIFY(view->canPaste());
        view->paste();
        QCOMPARE(view->text(), QStringLiteral("bold words"));

        view->setText(QString());
        auto *files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(documents.filePath(QStringLiteral("pics/in folder.png"))),
                        QUrl::fromLocalFile(temporary.filePath(QStringLiteral("shot.png")))});
        QApplication::clipboard()->setMimeData(files);
        view->paste();
        QTRY_VERIFY(view->text().startsWith(QStringLiteral("![](pics/in%20folder.png)")));
        QTRY_VERIFY(view->text().endsWith(QStringLiteral(".shot.png)")));
        QCOMPARE(notices, QStringList{QStringLiteral("Image copied")});
    }

    // Styling is never a change of the text: only edits say the text
    // changed, once each.
    void stylingIsNoTextChange()
    {
        view->resize(700, 400);
        view->show();
        view->setText(QStringLiteral("# Head\n\n- [ ] task *em* <https://example.com>\n\n```c\nint x;\n```\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        QSignalSpy changes(view.get(), &QTextEdit::textChanged);
        view->refreshTextAttributes();
        view->themeDidChange();
        view->markdownHighlighter()->parseAndHighlightAll();
        view->resize(400, 300);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
        view->moveCursor(QTextCursor::End);
        QTest::keyClick(view.get(), Qt::Key_A);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 1);
    }

    // Backspace after an emoji sequence removes it whole, as Delete before
    // it does, in a short paragraph and in a paragraph laid out in pieces;
    // after a letter with a combining accent it removes only the accent.
    void backspaceRemovesAWholeEmoji_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        const QString thumbs = QStringLiteral("\U0001F44D");
        QTest::newRow("skin tone") << thumbs + QStringLiteral("\U0001F3FD") << QString();
        QTest::newRow("family") << QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467") << QString();
        QTest::newRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << QString();
        QTest::newRow("two flags") << QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7")
                                   << QStringLiteral("\U0001F1E9\U0001F1EA");
        QTest::newRow("keycap") << QStringLiteral("1\uFE0F\u20E3") << QString();
        QTest::newRow("red heart") << QStringLiteral("\u2764\uFE0F") << QString();
        QTest::newRow("tag flag") << QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067"
                                                    "\U000E007F")
                                  << QString();
        QTest::newRow("plain emoji") << thumbs << QString();
        QTest::newRow("accent") << QStringLiteral("e\u0301") << QStringLiteral("e");
        QTest::newRow("two accents") << QStringLiteral("a\u0323\u0302") << QStringLiteral("a\u0323");
        QTest::newRow("letter") << QStringLiteral("ab") << QStringLiteral("a");
    }
    void backspaceRemovesAWholeEmoji()
    {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        view->resize(500, 300);
        view->show();
        for (const int paragraph : {10, 40000}) {
            const QString before = QStringLiteral("Text ") + QString(paragraph, QLatin1Char('w')) + QLatin1Char(' ');
            view->setText(before + typed + QStringLiteral(" after"));
            QVERIFY(view->markdownHighlighter()->waitForParse());
            QTextCursor cursor = view->textCursor();
            cursor.setPosition(int(before.size() + typed.size()));
            view->setTextCursor(cursor);
            QTest::keyClick(view.get(), Qt::Key_Backspace);
            QCOMPARE(view->text(), before + left + QStringLiteral(" after"));
            QCOMPARE(view->textCursor().position(), int(before.size() + left.size()));
            // Undone, it is back whole.
            QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(view->text(), before + typed + QStringLiteral(" after"));
        }
    }

private:
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TextView> view;
};

QTEST_MAIN(TextViewTest)
#include "TextViewTest.moc"
