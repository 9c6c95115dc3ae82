#include "PreviewTestSupport.h"
#include "TestSupport.h"

#include "editor/TextEditorViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewPresenter.h"
#include "preview/PreviewPage.h"
#include "settings/PreferenceKeys.h"
#include "util/TextPieces.h"

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

// The preview screen's refreshes (a whole page or the body only, a refresh
// during a load, an empty text), its scroll synchronisation, and what the
// settings' notifications make it do.
class MarkdownPreviewControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds init() and cleanup() by their names and runs them around each test function,
    // and around each data row too. A slot ending in _data fills the rows for the slot of the same
    // name without the ending, so such a pair has to be renamed together.
    void init();
    void cleanup();
    void fullLoadThenBodies();
    void refreshDuringALoad();
    void pageThatCameWithAnErrorIsShown();
    void bodyBlocksReplacedInPlace();
    void refreshIfNeededLoadsOnlyAStalePage();
    void textAndRefreshInOneCall();
    void presenterGivesThePreviewATextOfItsOwn();
    void scrollRatioOfAShortDocument_data();
    void scrollRatioOfAShortDocument();
    void scrollOfALongDocument();
    void themeChangesReloadOnlyAFollowingPreview();
    void accessIssuesButton();
    void contentParameters_data();
    void contentParameters();

private:
    void makePreview();
    QStringList scrollScripts(const QSignalSpy &spy) const;

    // Declared in the order of need: the editor's document lies in the documents folder, and the
    // preview holds a plain pointer to the editor. Members are destroyed in reverse, so the
    // preview goes before what it points to even without cleanup().
    std::unique_ptr<TemporaryPreferenceStore> store_;
    std::unique_ptr<TemporaryDataFolder> data_;
    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<TestEditor> editor_;
    std::unique_ptr<MarkdownPreviewController> preview_;
};

// The store comes before the setting is written, so that the value lands in the store of this
// test. Scroll synchronisation is on by default here; a test that needs it off sets it again
// before it calls makePreview().
void MarkdownPreviewControllerTest::init()
{
    store_ = std::make_unique<TemporaryPreferenceStore>();
    data_ = std::make_unique<TemporaryDataFolder>();
    documents_ = std::make_unique<QTemporaryDir>();
    UserDefaults::standard().setBool(QLatin1String(kPreviewScrollSyncPrefKey), true);
}

// Qt Test calls this after a failed test as well, so a test that returns early from a QVERIFY is
// still taken down. The preview goes first, as it points to the editor. In a test that never
// called makePreview() the two pointers are null, and resetting them does nothing.
void MarkdownPreviewControllerTest::cleanup()
{
    preview_.reset();
    editor_.reset();
    documents_.reset();
    data_.reset();
    store_.reset();
}

// A QVERIFY that fails in here returns from this helper only: the test is marked as failed, but
// its function goes on with the next line.
void MarkdownPreviewControllerTest::makePreview()
{
    editor_ = std::make_unique<TestEditor>();
    // The document's folder matters: the page file is expected beside the document, and a
    // transcluded name such as bad.txt is looked up there.
    editor_->url = QUrl::fromLocalFile(QDir(documents_->path()).filePath(QStringLiteral("doc.md")));
    editor_->title = QStringLiteral("doc");
    preview_ = std::make_unique<MarkdownPreviewController>();
    preview_->setTextEditorController(editor_.get());
    // An opener that does nothing, so that a link followed in the page starts no other program
    // during a test.
    preview_->page()->setLinkOpener([](const QUrl &) {});
    preview_->resize(600, 400);
    preview_->show();
    // The editor is shown too, and waited for, because the scroll tests depend on its laid-out
    // text and its scroll bar's range.
    editor_->edit().show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor_->edit()));
}

// Keeps the sent scripts that scroll the page, in the order they were sent. The spy also records
// scripts sent for other reasons, so a test that counted the raw calls would count those as well.
// The prefix covers both scrollToRatio and scrollToPercentage.
QStringList MarkdownPreviewControllerTest::scrollScripts(const QSignalSpy &spy) const
{
    QStringList scripts;
    for (const QList<QVariant> &call : spy) {
        const QString script = call.first().toString();
        if (script.startsWith(QLatin1String("scrollTo")))
            scripts.append(script);
    }
    return scripts;
}

void MarkdownPreviewControllerTest::fullLoadThenBodies()
{
    makePreview();
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    QSignalSpy bodies(preview_.get(), &MarkdownPreviewController::bodyShown);

    // No page yet: a body refresh makes a whole page.
    preview_->setSourceText(QStringLiteral("# One\n"));
    preview_->refreshWithFullReload(false);
    // The state changes within the call itself, before the event loop has run, so it can be
    // checked without waiting.
    QCOMPARE(preview_->state(), int(MarkdownPreviewController::loading));
    // wait() returns true only for a signal that comes after it was called, and false once the
    // time is up. The same spy can therefore serve for later loads without being cleared.
    QVERIFY(loads.wait(webEngineTimeout));
    QCOMPARE(preview_->state(), int(MarkdownPreviewController::loaded));
    // A copy, since the preview forgets its URL at the end of the test while the path is still
    // needed to see the file go.
    const QUrl pageFile = *preview_->previewURL();
    QCOMPARE(pageFile.toLocalFile(), QDir(documents_->path()).filePath(preview_->previewFilename()));
    QVERIFY(QFile::exists(pageFile.toLocalFile()));

    // A page exists: the body only.
    preview_->setSourceText(QStringLiteral("# Two\n\nline\nline\n"));
    preview_->refreshWithFullReload(false);
    QVERIFY(bodies.wait(webEngineTimeout));
    // Still the one load from before: the second refresh changed the body without loading a page.
    QCOMPARE(loads.count(), 1);
    // The text splits into "# Two", an empty line, "line" and "line", which makes 4. The line feed
    // at the very end does not start a fifth.
    QCOMPARE(preview_->cachedLineCount(), 4);
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Two"));
    QCOMPARE(preview_->state(), int(MarkdownPreviewController::loaded));

    // A full reload writes the same file again.
    preview_->setSourceText(QStringLiteral("# Three\n"));
    preview_->refreshWithFullReload(true);
    QVERIFY(loads.wait(webEngineTimeout));
    QCOMPARE(*preview_->previewURL(), pageFile);
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Three"));

    // The URL is gone as soon as the call returns, but the file may take a little longer, so its
    // removal is polled for.
    preview_->removePreviewFileIfExists();
    QVERIFY(!preview_->previewURL());
    QTRY_VERIFY(!QFile::exists(pageFile.toLocalFile()));
}

// A page that came with an error (a transcluded file whose bytes are not
// UTF-8) is shown, and the error said once; the next refresh builds the
// whole page again, and the page file goes with the preview's.
void MarkdownPreviewControllerTest::pageThatCameWithAnErrorIsShown()
{
    // The bytes FF and FE cannot occur in UTF-8. The space after them is needed in the source:
    // without it, the "a" of "after" would be read as one more hexadecimal digit of the escape.
    writeFileContents(QDir(documents_->path()).filePath(QStringLiteral("bad.txt")),
                      QByteArray("Before \xff\xfe after.\n"));
    makePreview();
    QSignalSpy alerts(preview_.get(), &MarkdownPreviewController::alertShown);
    QVERIFY(loadPage(*preview_, QStringLiteral("# Intro\n\n{{bad.txt}}\n")));
    QVERIFY(evaluate(*preview_, QStringLiteral("document.body.textContent.includes('after.')")).toBool());
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.first().first().toString(), QStringLiteral("Error"));
    QVERIFY(alerts.first().last().toString().startsWith(QLatin1String("The text contains corrupted symbols.")));
    // The URL stays empty after such a load although the file is there. That is why the path is
    // put together from the file name below, and why the next refresh cannot be a body update.
    QVERIFY(!preview_->previewURL());
    const QString pageFile = QDir(documents_->path()).filePath(preview_->previewFilename());
    QVERIFY(QFile::exists(pageFile));

    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    preview_->setSourceText(QStringLiteral("# Intro again\n\n{{bad.txt}}\n"));
    preview_->refreshWithFullReload(false);
    QVERIFY(loads.wait(webEngineTimeout));
    // The load itself counts as successful, even though an alert comes with it.
    QVERIFY(loads.first().first().toBool());
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Intro again"));
    // One alert for each of the two loads.
    QCOMPARE(alerts.count(), 2);
    preview_->removePreviewFileIfExists();
    QTRY_VERIFY(!QFile::exists(pageFile));
}

void MarkdownPreviewControllerTest::refreshDuringALoad()
{
    makePreview();
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    QSignalSpy bodies(preview_.get(), &MarkdownPreviewController::bodyShown);
    // The first half keeps the script from failing while the page has no heading yet: it then
    // gives null, which compares as an empty string, and the polling goes on.
    const QString heading = QStringLiteral("document.querySelector('h1') && document.querySelector('h1').textContent");

    // Two whole pages asked for at once: the newer one is shown.
    preview_->setSourceText(QStringLiteral("# A\n"));
    preview_->refreshWithFullReload(true);
    preview_->setSourceText(QStringLiteral("# B\n"));
    preview_->refreshWithFullReload(false);
    QVERIFY(loads.wait(webEngineTimeout));
    // The load that has just finished may be the one for A, so the heading is polled until B is
    // there. Either course is accepted, hence at most two loads rather than exactly one.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*preview_, heading).toString(), QStringLiteral("B"), webEngineTimeout);
    QVERIFY(loads.count() <= 2);

    // A body asked for while a page loads goes in once the page is there.
    loads.clear();
    preview_->setSourceText(QStringLiteral("# C\n"));
    preview_->refreshWithFullReload(true);
    preview_->setSourceText(QStringLiteral("# D\n"));
    preview_->refreshWithFullReload(false);
    QVERIFY(bodies.wait(webEngineTimeout));
    // One load, for C, and D came as a body: a second load here would mean that the waiting text
    // had cost a whole page.
    QCOMPARE(loads.count(), 1);
    QCOMPARE(evaluate(*preview_, heading).toString(), QStringLiteral("D"));

    // A burst of edits renders the last one.
    for (int edit = 0; edit < 20; ++edit) {
        preview_->setSourceText(QStringLiteral("# E%1\n").arg(edit));
        preview_->refreshWithFullReload(false);
    }
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*preview_, heading).toString(), QStringLiteral("E19"), webEngineTimeout);
    // The spy was not cleared, so this count includes the body for D. It still has to stay under
    // 20, which shows that refreshes from the burst were merged.
    QVERIFY(bodies.count() < 20);
}

void MarkdownPreviewControllerTest::bodyBlocksReplacedInPlace()
{
    makePreview();
    QSignalSpy bodies(preview_.get(), &MarkdownPreviewController::bodyShown);
    // Clears the spy, refreshes the body and waits for it to be shown; gives false if that does
    // not happen in time.
    const auto refreshBody = [&](const QString &text) {
        bodies.clear();
        preview_->setSourceText(text);
        preview_->refreshWithFullReload(false);
        return bodies.wait(webEngineTimeout);
    };
    // Only paragraphs directly in the content element, joined with a bar, so that one comparison
    // covers their number, order and text.
    const QString paragraphs = QStringLiteral("Array.from(document.querySelectorAll('#content > p')).map(p => "
                                              "p.textContent).join('|')");
    // The page keeps its blocks from the load on: the first body update
    // already leaves the unchanged ones alone.
    QVERIFY(loadPage(*preview_, QStringLiteral("# A\n\none\n\n<!-- diduduv-block-forged -->\n")));
    // The mark belongs to this one element and is not part of the text. A heading built anew from
    // the same Markdown would lack it, so finding it later proves that the element was kept.
    evaluate(*preview_, QStringLiteral("document.querySelector('h1').dataset.mark = 'kept';"));
    // The comment holds blank lines, which would otherwise part paragraphs. It must stay one
    // comment: "hidden" may not turn up between "one" and "two".
    QVERIFY(refreshBody(QStringLiteral("# A\n\none\n\n<!--\n\nhidden\n\n-->\n\ntwo\n\nthree\n")));
    QCOMPARE(evaluate(*preview_, paragraphs).toString(), QStringLiteral("one|two|three"));
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('h1').dataset.mark")).toString(),
             QStringLiteral("kept"));

    // One paragraph changed: the others stay the same nodes.
    QVERIFY(refreshBody(QStringLiteral("# A\n\none\n\n<!--\n\nhidden\n\n-->\n\nTWO\n\nthree\n")));
    QCOMPARE(evaluate(*preview_, paragraphs).toString(), QStringLiteral("one|TWO|three"));
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('h1').dataset.mark")).toString(),
             QStringLiteral("kept"));
    // textContent leaves out HTML comments, so the word would be found only if it had become
    // visible content.
    QVERIFY(
        !evaluate(*preview_, QStringLiteral("document.body.textContent")).toString().contains(QLatin1String("hidden")));

    // Blocks added and removed at both ends.
    QVERIFY(refreshBody(QStringLiteral("zero\n\n# A\n\nTWO\n\nthree\n\nfour\n")));
    QCOMPARE(evaluate(*preview_, paragraphs).toString(), QStringLiteral("zero|TWO|three|four"));

    // A page that lost its blocks gets the whole body again.
    evaluate(*preview_, QStringLiteral("window.diduduvBody = null;"));
    QVERIFY(refreshBody(QStringLiteral("zero\n\n# A\n\nfive\n")));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*preview_, paragraphs).toString(), QStringLiteral("zero|five"), webEngineTimeout);
    // The old body was replaced and not added to: a second heading would mean that both are in the
    // page.
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelectorAll('h1').length")).toInt(), 1);
}

void MarkdownPreviewControllerTest::refreshIfNeededLoadsOnlyAStalePage()
{
    makePreview();
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    QSignalSpy scripts(preview_.get(), &MarkdownPreviewController::scriptSent);
    // The editor gets the same text as the preview, because the scroll position is worked out from
    // the editor.
    editor_->edit().setPlainText(QStringLiteral("text"));
    preview_->setSourceText(QStringLiteral("text"));
    preview_->refreshIfNeeded();
    QVERIFY(loads.wait(webEngineTimeout));
    scripts.clear();
    preview_->refreshIfNeeded();
    // Time for an unwanted load to show itself; with none, the count below stays at 1 and the
    // second call has sent a single scroll script.
    QTest::qWait(200);
    QCOMPARE(loads.count(), 1);
    QCOMPARE(scrollScripts(scripts).size(), 1);
    // "EditorOptionDidChange" (the line width is the page's too) loads a
    // page on the screen again at once...
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::editorOptionDidChange));
    QVERIFY(loads.wait(webEngineTimeout));
    QCOMPARE(loads.count(), 2);
    // ...and makes one out of sight stale, loaded when it is shown.
    preview_->hide();
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::editorOptionDidChange));
    // Marked as stale at once, while the wait and the unchanged count of 2 show that no page is
    // loaded in the background.
    QCOMPARE(preview_->state(), int(MarkdownPreviewController::stale));
    QTest::qWait(200);
    QCOMPARE(loads.count(), 2);
    // The widget is still hidden here: this call, not its becoming visible, is what loads the
    // stale page.
    preview_->refreshIfNeeded();
    QVERIFY(loads.wait(webEngineTimeout));
}

// The editor's text comes with the refresh it calls for, and is kept as it
// is given (shared, not copied).
void MarkdownPreviewControllerTest::textAndRefreshInOneCall()
{
    makePreview();
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    QSignalSpy bodies(preview_.get(), &MarkdownPreviewController::bodyShown);
    QSignalSpy scripts(preview_.get(), &MarkdownPreviewController::scriptSent);
    const QString first = QStringLiteral("# One\n");
    editor_->edit().setPlainText(first);
    // As the preview is shown: a stale page is loaded whole.
    preview_->refreshWithSourceText(first, MarkdownPreviewController::Refresh::ifNeeded);
    // Compares addresses, not characters. Strings that share their data give the same pointer,
    // while an equal copy would give another and fail. constData() is needed, since data() on a
    // string that is not const could detach it and so make the copy itself.
    QCOMPARE(preview_->sourceText().constData(), first.constData());
    QVERIFY(loads.wait(webEngineTimeout));
    // Shown again over a page that is up to date: only the scroll position.
    scripts.clear();
    preview_->refreshWithSourceText(first, MarkdownPreviewController::Refresh::ifNeeded);
    QCOMPARE(preview_->state(), int(MarkdownPreviewController::loaded));
    QTRY_COMPARE(scrollScripts(scripts).size(), 1);
    // After a change: the body only.
    const QString second = QStringLiteral("# Two\n");
    preview_->refreshWithSourceText(second, MarkdownPreviewController::Refresh::body);
    QCOMPARE(preview_->sourceText().constData(), second.constData());
    QVERIFY(bodies.wait(webEngineTimeout));
    // Over the whole test one page was loaded; the change to "# Two" went in as a body.
    QCOMPARE(loads.count(), 1);
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('h1').textContent")).toString(),
             QStringLiteral("Two"));
}

// Does without makePreview(), as the presenter makes its own preview. The editor is declared
// before the presenter that is given its address, so it is destroyed after it.
void MarkdownPreviewControllerTest::presenterGivesThePreviewATextOfItsOwn()
{
    TextEditorViewController editor;
    MarkdownPreviewPresenter presenter(&editor);
    presenter.present(&editor, QStringLiteral("# Shown\n"));
    MarkdownPreviewController *preview = presenter.previewController();
    QVERIFY(preview);

    // A text in pieces (the editor's copy of a long text, kept in step with
    // its document) is joined off the GUI thread; one of one piece is taken
    // at once, and an older text still being joined never replaces it.
    const QString kept = QStringLiteral("# Kept\n") + QStringLiteral("k\n").repeated(TextPieces::pieceSize);
    // The text has 7 characters for the heading line and twice pieceSize for the rest. This check
    // makes sure that it really is split, or the test would go through the path for one piece and
    // prove nothing about joining.
    QVERIFY(TextPieces::inPieces(kept).pieces().size() > 1);
    {
        // The inner block sets how long the pool is held. Until its end the joined text cannot
        // arrive, so the preview still has "# Shown" after the first call and takes "# Newer" at
        // once after the second.
        HeldPool held;
        presenter.refreshWithSourceText(TextPieces::inPieces(kept));
        QCOMPARE(preview->sourceText(), QStringLiteral("# Shown\n"));
        presenter.refreshWithSourceText(QString::fromUtf8("# Newer\n"));
        QCOMPARE(preview->sourceText(), QStringLiteral("# Newer\n"));
    }
    // The older text has now had its chance to be joined and delivered, and the newer one must
    // still be there.
    QVERIFY(settle());
    QCOMPARE(preview->sourceText(), QStringLiteral("# Newer\n"));

    // The same pieces again, with nothing newer after them, do arrive, so the result above came
    // from the order of the calls and not from a text that can never be joined.
    presenter.refreshWithSourceText(TextPieces::inPieces(kept));
    QTRY_COMPARE(preview->sourceText(), kept);
}

// Each full line takes 7 characters with its line feed, so caret 16 is in the line with index 2,
// and 2 of 5 lines gives the ratio 0.4. The two ends are sent as percentages instead. An empty
// script means that nothing may be sent.
void MarkdownPreviewControllerTest::scrollRatioOfAShortDocument_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<QString>("script");
    // Five lines of six characters, four of them with a line feed.
    QTest::newRow("third line") << 16 << true << "scrollToRatio(0.4, '2');";
    QTest::newRow("start") << 0 << true << "scrollToPercentage(0.0, '2');";
    // The text has 4 × 7 + 6 = 34 characters, so this is the position after the last one.
    QTest::newRow("end") << 34 << true << "scrollToPercentage(1.0, '2');";
    QTest::newRow("sync off") << 16 << false << "";
}

void MarkdownPreviewControllerTest::scrollRatioOfAShortDocument()
{
    QFETCH(int, caret);
    QFETCH(bool, sync);
    QFETCH(QString, script);
    // Overrides the value from init(), before the preview is made.
    UserDefaults::standard().setBool(QLatin1String(kPreviewScrollSyncPrefKey), sync);
    makePreview();
    const QString text = QStringLiteral("line 1\nline 2\nline 3\nline 4\nline 5");
    editor_->edit().setPlainText(text);
    // textCursor() gives a copy, so moving it changes nothing in the editor until it is set back.
    QTextCursor cursor = editor_->edit().textCursor();
    cursor.setPosition(caret);
    editor_->edit().setTextCursor(cursor);
    preview_->setSourceText(text);
    QSignalSpy scripts(preview_.get(), &MarkdownPreviewController::scriptSent);
    preview_->syncScrollPositionWithAnimation(2);
    // No page has been loaded and nothing is waited for: the script is announced during the call
    // itself.
    QCOMPARE(scrollScripts(scripts), script.isEmpty() ? QStringList() : QStringList{script});
}

// Here the text is taller than the editor, so the scroll bar counts, unlike in the short document,
// where the caret alone decides.
void MarkdownPreviewControllerTest::scrollOfALongDocument()
{
    makePreview();
    QString text;
    for (int line = 0; line < 300; ++line)
        text += QStringLiteral("Line %1\n").arg(line);
    editor_->edit().setPlainText(text);
    QTextCursor cursor = editor_->edit().textCursor();
    cursor.setPosition(text.size() / 2);
    editor_->edit().setTextCursor(cursor);
    QScrollBar *bar = editor_->edit().verticalScrollBar();
    // Without a range to scroll, the steps below would test the short case again.
    QVERIFY(bar->maximum() > 0);
    preview_->setSourceText(text);
    QVERIFY(loadPage(*preview_, text));
    QSignalSpy scripts(preview_.get(), &MarkdownPreviewController::scriptSent);

    // At the top: 0, wherever the caret is.
    bar->setValue(0);
    preview_->syncScrollPositionWithAnimation(2);
    QCOMPARE(scrollScripts(scripts), QStringList{QStringLiteral("scrollToPercentage(0.0, '2');")});

    // In the middle: the line ratio, sent once while it stays the same.
    scripts.clear();
    bar->setValue(bar->maximum() / 2);
    preview_->refreshIfNeeded();
    preview_->refreshIfNeeded();
    QStringList sent = scrollScripts(scripts);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent.first().startsWith(QLatin1String("scrollToRatio(0.")), qPrintable(sent.first()));
    // Takes the number between the bracket and the comma: "scrollToRatio(0.48, '2');" gives 0.48.
    // The bounds below are wide because the line in the middle depends on the font and the
    // window's height.
    const double ratio = sent.first().section(QLatin1Char('('), 1).section(QLatin1Char(','), 0, 0).toDouble();
    QVERIFY2(ratio > 0.3 && ratio < 0.7, qPrintable(sent.first()));

    // A full reload forgets the ratio: it is sent again.
    scripts.clear();
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    preview_->refreshWithFullReload(true);
    QVERIFY(loads.wait(webEngineTimeout));
    // The editor has not moved since, so the ratio is the same as before and would have been held
    // back without the reload.
    QCOMPARE(scrollScripts(scripts).size(), 1);

    // The page follows: its position is the middle too; the editor can
    // follow the page back.
    QVERIFY(waitForScript(*preview_, QStringLiteral("getScrollPercentage() > 0.3 && getScrollPercentage() < 0.7")));
    // Back to the top first, so that a value above 0 can only come from the page's position.
    bar->setValue(0);
    preview_->scrollEditorWithPercentageAnimated(false);
    QTRY_VERIFY(bar->value() > 0);
}

// The settings are written without any effect of their own here; it is the posted notification
// that makes the preview look at them.
void MarkdownPreviewControllerTest::themeChangesReloadOnlyAFollowingPreview()
{
    makePreview();
    QVERIFY(loadPage(*preview_, QStringLiteral("# Theme\n")));
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    UserDefaults::standard().setInteger(QLatin1String(kPreviewThemePrefKey), 2);
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::themeDidChange));
    // With its own theme set to 2 the preview does not follow the application's. Waiting is
    // expected to time out, so this line takes the full 1.5 seconds.
    QVERIFY(!loads.wait(1500));

    // With 0 the preview follows the application's theme, and theme 4 then shows as the class
    // black_theme on the page's body.
    UserDefaults::standard().setInteger(QLatin1String(kPreviewThemePrefKey), 0);
    UserDefaults::standard().setInteger(QLatin1String(theme_pref_key), 4);
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::themeDidChange));
    QVERIFY(loads.wait(webEngineTimeout));
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.body.className")).toString(), QStringLiteral("black_theme"));

    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::previewOptionDidChange));
    QVERIFY(loads.wait(webEngineTimeout));
}

void MarkdownPreviewControllerTest::accessIssuesButton()
{
    makePreview();
    // isHidden() asks about the button's own state, whatever its parents are, so the result does
    // not depend on the window being on the screen.
    QVERIFY(preview_->accessIssuesButton()->isHidden());
    editor_->issues = QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/nowhere/a.png")),
                                  QUrl::fromLocalFile(QStringLiteral("/nowhere/b.png"))};
    preview_->updateAccessIssuesButtonWithAnimated(false);
    // The second call, with the same issues, must leave the button shown.
    preview_->updateAccessIssuesButtonWithAnimated(false);
    QVERIFY(!preview_->accessIssuesButton()->isHidden());
    editor_->issues = QList<QUrl>();
    preview_->updateAccessIssuesButtonWithAnimated(false);
    QVERIFY(preview_->accessIssuesButton()->isHidden());
}

// The width is the view's less 10 on each side: 390 gives 370 and 100 gives 80. The greatest width
// is 95 in the wide view, but in the narrow one it is held to the 80 there are.
void MarkdownPreviewControllerTest::contentParameters_data()
{
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("maxWidth");
    QTest::newRow("390") << 390 << 370.0 << 95.0;
    QTest::newRow("100") << 100 << 80.0 << 80.0;
}

void MarkdownPreviewControllerTest::contentParameters()
{
    QFETCH(int, viewWidth);
    QFETCH(qreal, width);
    QFETCH(qreal, maxWidth);
    makePreview();
    preview_->setMinimumSize(0, 0);
    preview_->setFixedWidth(viewWidth);
    const ContentParameters parameters = preview_->contentViewParameters();
    QCOMPARE(parameters.width, width);
    QCOMPARE(parameters.maxWidth, maxWidth);
    QCOMPARE(parameters.insets.left, 10.0);
    QCOMPARE(parameters.insets.top, 0.0);
}

// The moc output included below has to follow the class, since Q_OBJECT stands in a source file
// and not in a header.
PREVIEW_TEST_MAIN(MarkdownPreviewControllerTest)
#include "MarkdownPreviewControllerTest.moc"
