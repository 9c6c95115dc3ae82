#include "TestSupport.h"

#include "markdown/MarkdownParse.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"
#include "textview/BlockStyle.h"
#include "textview/CodeBlockItem.h"
#include "textview/FileAccessProbe.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

// The style epoch of the block holding the position; 0 when never styled.
quint64 epochAt(TextView &view, int position)
{
    const BlockStyle *style = BlockStyle::of(view.document()->findBlock(position));
    return style ? style->epoch : 0;
}

// The layout format over the position, from the block's formats.
std::optional<QTextCharFormat> formatAt(TextView &view, int position)
{
    const QTextBlock block = view.document()->findBlock(position);
    const int offset = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (offset >= range.start && offset < range.start + range.length)
            return range.format;
    return std::nullopt;
}

void setPreference(const char *key, const QVariant &value)
{
    UserDefaults::standard().setObject(QString::fromLatin1(key), value);
}

// What the view shows: each block's text with its formats, and the code
// blocks.
QString looks(TextView &textView)
{
    QStringList blocks;
    for (QTextBlock block = textView.document()->begin(); block.isValid(); block = block.next()) {
        QString line = block.text() + QLatin1Char('|');
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            line += QStringLiteral("%1+%2:%3%4%5 ")
                        .arg(range.start)
                        .arg(range.length)
                        .arg(range.format.fontWeight())
                        .arg(range.format.fontItalic() ? QStringLiteral("i") : QString())
                        .arg(range.format.foreground().color().name());
        blocks << line;
    }
    QStringList codeBlocks;
    for (const CodeBlockItem &item : textView.codeBlocks())
        codeBlocks << QStringLiteral("%1+%2").arg(item.range.location).arg(item.range.length);
    return blocks.join(QLatin1Char('\n')) + QStringLiteral("\ncode: ") + codeBlocks.join(QLatin1Char(' '));
}

// The same text in a view of its own, parsed whole once.
QString looksOfFreshView(TextView &view)
{
    TextView whole;
    whole.resize(view.size());
    whole.show();
    whole.setText(view.text());
    whole.markdownHighlighter()->waitForParse();
    QCoreApplication::processEvents();
    return looks(whole);
}

} // namespace

class MarkdownHighlighterTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        preferences = std::make_unique<TemporaryPreferenceStore>();
        setPreference(kTextFontSizePrefKey, 16);
        setPreference(kSyntaxHighlightPrefKey, true);
        view = std::make_unique<TextView>();
        view->resize(700, 400);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup()
    {
        view.reset();
        preferences.reset();
    }

    // An edit restyles what is on screen (with the edited paragraph when
    // it is on screen); a paragraph edited off screen keeps its styles until
    // it comes into view, and then shows the new parse.
    void restyleRange()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("Paragraph %1 with *emphasis*.\n\n").arg(i);
        view->setText(text);
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        QVERIFY(highlighter->waitForParse());
        const int far = int(text.indexOf(QStringLiteral("Paragraph 150 ")));
        // Styled once while on screen.
        view->verticalScrollBar()->setValue(
            int(view->layoutManager()->blockTop(view->document()->findBlock(far).blockNumber())));
        QCoreApplication::processEvents();
        const quint64 styled = epochAt(*view, far);
        QVERIFY(styled > 0);
        view->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();

        // On screen: restyled with the new parse, which the edit made.
        view->replaceRange(TextRange{0, 0}, QStringLiteral("x"));
        QVERIFY(highlighter->currentParse());
        const quint64 now = epochAt(*view, 0);
        QVERIFY(now > styled);
        QCOMPARE(epochAt(*view, int(view->documentVisibleRange().end()) - 1), now);
        // Off screen (an edit that does not scroll, as a replacement made by
        // search): left alone, with its emphasis moved along with the text.
        QTextCursor offScreen(view->document());
        offScreen.setPosition(far + 1);
        offScreen.insertText(QStringLiteral("yy"));
        view->markdownHighlighter()->processPendingChanges();
        QVERIFY(highlighter->currentParse());
        QCOMPARE(epochAt(*view, far + 1), styled);
        const int emphasis = int(view->text().indexOf(QStringLiteral("*emphasis*"), far + 1));
        QVERIFY(formatAt(*view, emphasis + 2) && formatAt(*view, emphasis + 2)->fontItalic());
        QVERIFY(!formatAt(*view, emphasis - 2) || !formatAt(*view, emphasis - 2)->fontItalic());
        // Into view: restyled from the current parse.
        view->verticalScrollBar()->setValue(
            int(view->layoutManager()->blockTop(view->document()->findBlock(far).blockNumber())));
        QCoreApplication::processEvents();
        QCOMPARE(epochAt(*view, far + 1), epochAt(*view, int(view->documentVisibleRange().location)));
        QVERIFY(epochAt(*view, far + 1) > now);

        // One edit from the screen to far beyond it (as Replace All makes):
        // the screen is restyled, the far paragraphs wait until they show.
        const quint64 farStyled = epochAt(*view, far + 1);
        view->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QTextCursor wide(view->document());
        wide.setPosition(0);
        wide.setPosition(far + 20, QTextCursor::KeepAnchor);
        wide.insertText(wide.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toUpper());
        view->markdownHighlighter()->processPendingChanges();
        QVERIFY(highlighter->currentParse());
        QVERIFY(epochAt(*view, 0) > farStyled);
        QCOMPARE(epochAt(*view, int(view->documentVisibleRange().end()) - 1), epochAt(*view, 0));
        QVERIFY(epochAt(*view, far + 1) < epochAt(*view, 0));
        view->verticalScrollBar()->setValue(
            int(view->layoutManager()->blockTop(view->document()->findBlock(far).blockNumber())));
        QCoreApplication::processEvents();
        QCOMPARE(epochAt(*view, far + 1), epochAt(*view, int(view->documentVisibleRange().location)));
        QVERIFY(epochAt(*view, far + 1) >= epochAt(*view, 0));
    }

    // Emptying the text drops the parse; styling waits for text to return.
    void emptyTextHasNoParse()
    {
        view->setText(QStringLiteral("# Title\n\n```\ncode\n```\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        QCOMPARE(view->codeBlocks().size(), 1);
        view->selectAll();
        QTest::keyClick(view.get(), Qt::Key_Delete);
        QVERIFY(view->toPlainText().isEmpty());
        QVERIFY(!view->markdownHighlighter()->currentParse());
        QVERIFY(view->codeBlocks().isEmpty());
        QTest::keyClicks(view.get(), QStringLiteral("*a*"));
        QVERIFY(view->markdownHighlighter()->currentParse());
        QVERIFY(formatAt(*view, 1) && formatAt(*view, 1)->fontItalic());
    }

    // Token offsets are text positions: after characters of two code units
    // the styles land on the right characters.
    void stylesAfterEmoji()
    {
        const QString text = QStringLiteral("😀😀 a *word* and `code`\n");
        view->setText(text);
        QVERIFY(view->markdownHighlighter()->waitForParse());
        QVERIFY(formatAt(*view, int(text.indexOf(u"word")))->fontItalic());
        QVERIFY(!formatAt(*view, int(text.indexOf(u" and")))
                || !formatAt(*view, int(text.indexOf(u" and")))->fontItalic());
        QCOMPARE(formatAt(*view, int(text.indexOf(u"code")))->background().color().rgba(),
                 ThemeManager::currentStyle()->code_bk_color.rgba());
    }

    // A large text parses on the worker, one parse at a time; a parse of a
    // text changed since is never applied, and the newest text gets one.
    void workerParsesAreNeverStale()
    {
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        highlighter->setBackgroundParseThreshold(0);
        view->setText(QStringLiteral("word\n\nmore\n"));
        QVERIFY(highlighter->waitForParse());
        QList<bool> current;
        connect(highlighter, &MarkdownHighlighter::parseUpdated, this, [&] {
            current << (highlighter->currentParse()
                        && highlighter->currentParse()->generation() == highlighter->generation());
        });
        QTextCursor cursor(view->document());
        view->setTextCursor(cursor);
        QTest::keyClick(view.get(), Qt::Key_Asterisk, Qt::NoModifier);
        QVERIFY(highlighter->isParsing());
        QVERIFY(!highlighter->currentParse());
        cursor.setPosition(5);
        view->setTextCursor(cursor);
        QTest::keyClick(view.get(), Qt::Key_Asterisk, Qt::NoModifier);
        QTest::keyClick(view.get(), Qt::Key_Space, Qt::NoModifier);
        QCOMPARE(view->text(), QStringLiteral("*word* \n\nmore\n"));
        QVERIFY(highlighter->waitForParse());
        // The first parse was of "*word": made, never applied.
        QCOMPARE(current, QList<bool>{true});
        QVERIFY(formatAt(*view, 2)->fontItalic());
        QVERIFY(!highlighter->isParsing());
    }

    // Keys typed while the worker parses change the text kept beside the
    // document in place (the parse lets go of it once the engine has its own
    // form): every parse applied styles the text as a fresh view does, and
    // the kept text stays the document's.
    void keysDuringWorkerParsesStyleAsAFreshView()
    {
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        highlighter->setBackgroundParseThreshold(0);
        view->resize(700, 1000); // all of it on screen, and so styled
        view->setText(QStringLiteral("# One\n\nSome *text* here.\n\n- a `code` item\n\n```\nfenced\n```\n\nend\n"));
        QVERIFY(highlighter->waitForParse());
        QTextCursor cursor(view->document());
        cursor.setPosition(int(view->text().indexOf(u"here")));
        view->setTextCursor(cursor);
        for (const QString &keys : {QStringLiteral("**"), QStringLiteral("bold** and "), QStringLiteral("`x` ")}) {
            for (const QChar key : keys) {
                QTest::keyClicks(view.get(), QString(key)); // the next key while the last one's parse runs
                QVERIFY(highlighter->text() == view->text());
            }
            QVERIFY(highlighter->waitForParse());
            QCoreApplication::processEvents();
            QVERIFY(highlighter->currentParse());
            QCOMPARE(looks(*view), looksOfFreshView(*view));
        }
        cursor.movePosition(QTextCursor::End);
        view->setTextCursor(cursor);
        QTest::keyClicks(view.get(), QStringLiteral("*tail*"));
        QVERIFY(highlighter->waitForParse());
        QCoreApplication::processEvents();
        QVERIFY(highlighter->text() == view->text());
        QCOMPARE(looks(*view), looksOfFreshView(*view));
    }

    // Typing between headings parses the stretch between them again; what
    // the screen shows is what a parse of the whole text shows, whether the
    // keys stay in a paragraph, open a fence over the heading after, close
    // it, or make and unmake a heading.
    void editsBetweenHeadingsStyleAsTheWholeText()
    {
        const auto looksOfWholeParse = [&] { return looksOfFreshView(*view); };
        view->resize(700, 1000); // all of it on screen, and so styled
        view->setText(QStringLiteral("# One\n\nSome *text* here.\n\n## Two\n\nA `code` span.\n\n"
                                     "# Three\n\n- item\n\n# Four\n\nend\n"));
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        QVERIFY(highlighter->waitForParse());
        const int second = int(view->text().indexOf(QStringLiteral("A `code`")));
        const QList<std::pair<int, QString>> edits{
            {second, QStringLiteral("**bold** ")}, // within a paragraph
            {second, QStringLiteral("```\n")},     // a fence over the headings after
            {-1, QStringLiteral("```\n")},         // closed again, before "# Three"
            {second, QStringLiteral("# ")},        // a heading made
        };
        int typed = 0;
        for (const auto &[at, keys] : edits) {
            QTextCursor cursor(view->document());
            cursor.setPosition(at >= 0 ? at : int(view->text().indexOf(QStringLiteral("# Three"))));
            view->setTextCursor(cursor);
            for (const QChar key : keys) {
                QTest::keyClicks(view.get(), QString(key) == QStringLiteral("\n") ? QString() : QString(key));
                if (key == QLatin1Char('\n'))
                    QTest::keyClick(view.get(), Qt::Key_Return);
                QVERIFY(highlighter->currentParse());
                QCOMPARE(looks(*view), looksOfWholeParse());
                ++typed;
            }
        }
        // And back out, a key at a time.
        for (; typed > 0; --typed) {
            view->undo();
            QVERIFY(highlighter->waitForParse());
        }
        QCOMPARE(looks(*view), looksOfWholeParse());
    }

    // Renumbering is part of the edit that caused it: one undo takes both
    // back and the text is exactly as before. Undo itself renumbers nothing.
    void renumberingJoinsTheEdit()
    {
        view->setText(QStringLiteral("1. a\n1. b\n"));
        QVERIFY(view->markdownHighlighter()->waitForParse());
        QTextCursor cursor(view->document());
        cursor.setPosition(4);
        view->setTextCursor(cursor);
        QTest::keyClick(view.get(), Qt::Key_C);
        QCOMPARE(view->text(), QStringLiteral("1. ac\n2. b\n"));
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(view->text(), QStringLiteral("1. a\n1. b\n"));
        QVERIFY(!view->document()->isUndoAvailable());
        QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QCOMPARE(view->text(), QStringLiteral("1. ac\n2. b\n"));

        setPreference(kkListAutoNumberingDisabledPrefKey, true);
        view->setText(QStringLiteral("1. a\n1. b\n"));
        view->setTextCursor(cursor);
        cursor.setPosition(4);
        view->setTextCursor(cursor);
        QTest::keyClick(view.get(), Qt::Key_C);
        QCOMPARE(view->text(), QStringLiteral("1. ac\n1. b\n"));
    }

    // The text the highlighter keeps beside the document follows every kind
    // of change.
    void keptTextFollowsTheDocument()
    {
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        const auto same = [&] { return highlighter->text() == view->text(); };
        view->setText(QStringLiteral("start 😀\u00A0\n"));
        QVERIFY(same());
        QTest::keyClicks(view.get(), QStringLiteral("abc"));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QVERIFY(same());
        QGuiApplication::clipboard()->setText(QStringLiteral("line one\nline two\r\nthree\u2028four"));
        view->paste();
        QVERIFY(same());
        QTextCursor cursor(view->document());
        cursor.setPosition(2);
        cursor.setPosition(20, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QVERIFY(same());
        view->undo();
        QVERIFY(same());
        view->undo();
        QVERIFY(same());
        view->redo();
        QVERIFY(same());
        view->replaceRange(TextRange{0, 3}, QString());
        QVERIFY(same());
    }

    // Search marks are extra selections: clearing them leaves the code
    // background of the text under them.
    void searchMarksKeepCodeBackgrounds()
    {
        const QString text = QStringLiteral("a `code` b\n");
        view->setText(text);
        QVERIFY(view->markdownHighlighter()->waitForParse());
        const int code = int(text.indexOf(u"code"));
        const QColor background = ThemeManager::currentStyle()->code_bk_color;
        view->highlightTextAtRanges({TextRange{code, 3}, TextRange{0, 1}});
        QCOMPARE(view->extraSelections().size(), 2);
        view->markFocusedMatchRange(TextRange{code, 3});
        QCOMPARE(view->extraSelections().last().format.background().color().rgba(),
                 ThemeManager::currentStyle()->search_marked_text_color.rgba());
        view->highlightTextAtRanges({});
        QVERIFY(view->extraSelections().isEmpty());
        QCOMPARE(formatAt(*view, code)->background().color().rgba(), background.rgba());
        QCOMPARE(view->text(), text);
        QVERIFY(!view->document()->isUndoAvailable());
    }

    // In focus mode the text outside the focus range is dimmed and its links
    // cannot be followed.
    void focusDimming()
    {
        setPreference(kFocusModeEnabledPreferenceKey, 1);
        setPreference(kFocusModePreferenceKey, 3);
        MarkdownHighlighter *highlighter = view->markdownHighlighter();
        QVERIFY(highlighter->isFocusModeEnabled());
        const QString text = QStringLiteral("- [ ] first task\n- [ ] second task\n");
        view->setText(text);
        QVERIFY(highlighter->waitForParse());
        QCOMPARE(highlighter->linkAt(3).value_or(MarkdownHighlighter::Link{}).url, QStringLiteral("taskmark://0"));
        const int second = int(text.indexOf(u"- [ ] second"));
        highlighter->applyDimmingWithFocusRange(TextRange{second, 18});
        const QColor dimming = ThemeManager::currentStyle()->dimming_text_color;
        QCOMPARE(formatAt(*view, 8)->foreground().color().rgba(), dimming.rgba());
        QVERIFY(!highlighter->linkAt(3));
        QCOMPARE(highlighter->linkAt(second + 3).value_or(MarkdownHighlighter::Link{}).url,
                 QStringLiteral("taskmark://0"));
        QVERIFY(!formatAt(*view, second + 8)
                || formatAt(*view, second + 8)->foreground().color().rgba() != dimming.rgba());
        highlighter->resetDimming();
        QVERIFY(!highlighter->focusRange());
        QCOMPARE(highlighter->linkAt(3).value_or(MarkdownHighlighter::Link{}).url, QStringLiteral("taskmark://0"));
    }

    // The files an image or transclusion names and the app cannot read reach
    // the editor screen once their status is known.
    void accessIssuesReachTheScreen()
    {
        QTemporaryDir folder;
        TemporaryDataFolder data;
        view->setDocumentURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("doc.md"))));
        QSignalSpy issues(view->markdownHighlighter(), &MarkdownHighlighter::accessIssuesChanged);
        view->setText(QStringLiteral("![alt](missing.png)\n"));
        QTRY_VERIFY(!issues.isEmpty() && issues.last().first().value<std::optional<QList<QUrl>>>().has_value());
        const auto list = issues.last().first().value<std::optional<QList<QUrl>>>();
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first().fileName(), QStringLiteral("missing.png"));
        QCOMPARE(view->markdownHighlighter()->accessIssuesList(), *list);
    }

    // Theme changes restyle from the current parse with the new colours.
    void themeChangeRestyles()
    {
        const QString text = QStringLiteral("See [link](url)\n");
        view->setText(text);
        QVERIFY(view->markdownHighlighter()->waitForParse());
        const int link = int(text.indexOf(u"link"));
        QCOMPARE(formatAt(*view, link)->foreground().color().rgba(),
                 ThemeManager::styleFor(0)->link_title_color.rgba());
        setPreference(theme_pref_key, 3);
        view->themeDidChange();
        QCOMPARE(formatAt(*view, link)->foreground().color().rgba(),
                 ThemeManager::styleFor(3)->link_title_color.rgba());
        QCOMPARE(view->viewport()->palette().color(QPalette::Base).rgba(),
                 ThemeManager::styleFor(3)->background_color.rgba());
    }

private:
    std::unique_ptr<TemporaryPreferenceStore> preferences;
    std::unique_ptr<TextView> view;
};

QTEST_MAIN(MarkdownHighlighterTest)
#include "MarkdownHighlighterTest.moc"
