/*
 * Turns Markdown into a live preview widget and reads the result back by running scripts in the
 * page. A test puts its preferences and image files in place, calls makePreview(), and then passes
 * its text either to loadPage() for a full load or to setSourceText() and
 * refreshWithFullReload(false) for a body replacement. Formulas and diagrams are drawn after the
 * load has finished, so their checks wait for a condition in the page instead of reading once. The
 * preference store, folders, editor and preview are shared members, built anew around each test
 * function. A set of free functions also derives a large list of formulas from command tables,
 * keeps those the LaTeX export builds, and has the page render them all.
 */
#include "PreviewTestSupport.h"
#include "TestSupport.h"

#include "engine.h"
#include "equation_numbering_fixture.h"
#include "latex_math_commands.h"
#include "mathjax_commands.h"

#include "access/BookmarkManager.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownUtilities.h"
#include "preview/PreviewPage.h"
#include "settings/PreferenceKeys.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QWebEngineView>

#include <cctype>
#include <set>
#include <string>
#include <vector>

// The preview page in the web engine: the plug-ins render, the page's
// functions exist, a body replacement renders again, and a hostile
// document achieves nothing.
class PreviewPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and around each data row
    // too, so no test sees another's folders or preview.
    void init();
    void cleanup();
    void pluginsRender();
    void pageFunctionsRun();
    void bodyReplacementRendersAgain();
    void equationReferencesShowNumbers();
    // Qt Test finds this by the suffix _data and runs it to get the rows for the function of the
    // same name without it; the two names must change together.
    void equationsAreNumberedAsWordAndLatexNumberThem_data();
    void equationsAreNumberedAsWordAndLatexNumberThem();
    void everyFormulaTheWritersBuildRenders();
    void rightToLeftTextReadsRightToLeft();
    void emptyTextShowsAnEmptyPage();
    void imagesComeFromAllowedFolders();
    void hostileDocumentAchievesNothing();
    void linksLeaveOnlyForTheWeb();

private:
    // The document's address matters even though no test here writes the file: relative image
    // paths such as inside.png are looked up beside it.
    QString documentPath() const { return QDir(documents_->path()).filePath(QStringLiteral("doc.md")); }
    void makePreview();
    void writeImage(const QString &path);

    // Declared in the order of construction. Members are destroyed in reverse, so even without
    // cleanup() the preview goes before the editor it was given as a raw pointer.
    std::unique_ptr<TemporaryPreferenceStore> store_;
    std::unique_ptr<TemporaryDataFolder> data_;
    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<QTemporaryDir> elsewhere_;
    std::unique_ptr<TestEditor> editor_;
    std::unique_ptr<MarkdownPreviewController> preview_;
    // Addresses the page handed to the link opener, in the order they came. The opener set in
    // makePreview() only records them, so a test can count what would have left the page.
    QList<QUrl> opened_;
};

void PreviewPageTest::init()
{
    // The temporary store comes first because the lines below write preferences, and those writes
    // should find it in place.
    store_ = std::make_unique<TemporaryPreferenceStore>();
    data_ = std::make_unique<TemporaryDataFolder>();
    documents_ = std::make_unique<QTemporaryDir>();
    elsewhere_ = std::make_unique<QTemporaryDir>();
    UserDefaults &defaults = UserDefaults::standard();
    // Every plug-in is switched on here, before any preview exists. Equation numbering is not
    // among these keys: tests that don't set it run with its default.
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey,
                            kPreviewScrollSyncPrefKey})
        defaults.setBool(QLatin1String(key), true);
    // One test object serves all test functions, and this list is a plain member, so links
    // recorded by an earlier test would otherwise still be counted.
    opened_.clear();
}

// Tears down in the reverse order of use: the preview before the editor it points to, both before
// the folders their document lies in, and the preference store last.
void PreviewPageTest::cleanup()
{
    preview_.reset();
    editor_.reset();
    elsewhere_.reset();
    documents_.reset();
    data_.reset();
    store_.reset();
}

// Not part of init(), because some tests must first write images, grant a folder or set the
// numbering preference. Call it once those are done and before loadPage().
void PreviewPageTest::makePreview()
{
    editor_ = std::make_unique<TestEditor>();
    editor_->url = QUrl::fromLocalFile(documentPath());
    editor_->title = QStringLiteral("doc");
    preview_ = std::make_unique<MarkdownPreviewController>();
    preview_->setTextEditorController(editor_.get());
    // The lambda captures this and appends to opened_, so the preview must not outlive the test
    // object; cleanup() sees to that by resetting it.
    preview_->page()->setLinkOpener([this](const QUrl &url) { opened_.append(url); });
    // A fixed size and a shown widget give the page a real layout. The scroll tests rely on text
    // taller than 600 pixels, the right-to-left test on lines that wrap within 800.
    preview_->resize(800, 600);
    preview_->show();
}

// A QVERIFY in a helper returns from the helper only: the test is marked as failed but its next
// statements still run.
void PreviewPageTest::writeImage(const QString &path)
{
    // The width of 8 is what the image test later reads as naturalWidth. QImage leaves new pixels
    // uninitialised, hence the fill before saving.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path));
}

void PreviewPageTest::pluginsRender()
{
    makePreview();
    // One sample for each plug-in, so the counts below can be exact: one formula, one mermaid
    // diagram, one flow chart. The chart writes its branches as lower-case yes and no, so a
    // capital Yes in the drawing cannot have been copied from this text.
    const QString text = QStringLiteral(
        "# Plug-ins\n\nEuler: $e^{i\\pi} + 1 = 0$\n\n"
        "```mermaid\ngraph TD\n  A[Start] --> B{Done?}\n```\n\n"
        "```flow\nst=>start: Begin\ncond=>condition: Ready?\ne=>end\nst->cond\ncond(yes)->e\ncond(no)->st\n```\n\n"
        "```python\ndef f(x):\n    return x * 2\n```\n");
    QVERIFY(loadPage(*preview_, text));
    const auto errors = [this] { return qPrintable(preview_->page()->consoleErrors().join('\n')); };
    QVERIFY2(waitForScript(*preview_, QStringLiteral("document.querySelectorAll('mjx-container').length === 1")),
             errors());
    QVERIFY2(waitForScript(*preview_, QStringLiteral("document.querySelectorAll('div.mermaid svg').length === 1")),
             errors());
    QVERIFY2(waitForScript(*preview_, QStringLiteral("document.querySelectorAll('div.flow svg').length === 1")),
             errors());
    // The decision's words are the settings' (default "Yes" and "No").
    QVERIFY2(waitForScript(*preview_,
                           QStringLiteral("document.querySelector('div.flow svg').textContent.indexOf('Yes') >= 0")),
             errors());
    // Highlighting is proved by a marked keyword, which the Python sample offers in def and
    // return; the hljs class alone would not show that the language was understood.
    QVERIFY2(
        waitForScript(*preview_, QStringLiteral("document.querySelectorAll('code.hljs .hljs-keyword').length > 0")),
        errors());
    // The formula's fonts came through the font scheme.
    QVERIFY2(waitForScript(*preview_,
                           QStringLiteral("Array.from(document.fonts).some(f => f.status === 'loaded' "
                                          "&& f.family.indexOf('MJX') >= 0)")),
             errors());
    // Comes after all the waits, so that messages logged by any plug-in while drawing are
    // included.
    QVERIFY2(preview_->page()->consoleErrors().isEmpty(), errors());
    QCOMPARE(preview_->state(), int(MarkdownPreviewController::loaded));
}

void PreviewPageTest::pageFunctionsRun()
{
    makePreview();
    QString text;
    // 400 paragraphs make the page far taller than the view. In a page that fits the view, the
    // scroll positions tested below could not differ.
    for (int line = 0; line < 400; ++line)
        text += QStringLiteral("Paragraph %1 of a long document.\n\n").arg(line);
    QVERIFY(loadPage(*preview_, text));
    // typeof gives 'undefined' for a missing name instead of throwing, so one comparison reports
    // all four functions, and a failure shows which one is absent.
    QCOMPARE(evaluate(*preview_,
                      QStringLiteral("[typeof reloadImages, typeof scrollToRatio, typeof scrollToPercentage, "
                                     "typeof getScrollPercentage].join()"))
                 .toString(),
             QStringLiteral("function,function,function,function"));
    // A script's value is that of its last statement. If reloadImages() threw, 'ran' would not be
    // reached and the comparison would fail.
    QCOMPARE(evaluate(*preview_, QStringLiteral("reloadImages(); 'ran';")).toString(), QStringLiteral("ran"));
    // The first argument is the place in the document as a fraction: 1 is the end, 0 the top, 0.5
    // the middle. The end is checked with a tolerance, as a scroll position there may fall short
    // by a fraction of a pixel; the top is exactly 0.
    evaluate(*preview_, MarkdownPreviewController::scrollScript(1, 2));
    QVERIFY(waitForScript(*preview_, QStringLiteral("getScrollPercentage() > 0.99")));
    evaluate(*preview_, MarkdownPreviewController::scrollScript(0, 2));
    QVERIFY(waitForScript(*preview_, QStringLiteral("getScrollPercentage() === 0")));
    // Starts from the top reached just before, so a script that did nothing would read 0 and fail.
    // The range is wide because the middle need only be about the middle.
    evaluate(*preview_, MarkdownPreviewController::scrollScript(0.5, 2));
    const double middle = evaluate(*preview_, QStringLiteral("getScrollPercentage();")).toDouble();
    QVERIFY2(middle > 0.3 && middle < 0.7, qPrintable(QString::number(middle)));
}

void PreviewPageTest::bodyReplacementRendersAgain()
{
    makePreview();
    QVERIFY(loadPage(*preview_, QStringLiteral("# First\n")));
    QVERIFY(preview_->previewURL());

    // Both spies are made after the first load and before the refresh: the load count then starts
    // at 0, and the bodyShown signal cannot pass unseen.
    QSignalSpy shown(preview_.get(), &MarkdownPreviewController::bodyShown);
    QSignalSpy loads(preview_.get(), &MarkdownPreviewController::pageLoadFinished);
    // Carriage returns, both kinds of quotation mark and a backslash all have a meaning inside a
    // script's string. The code element must show them unchanged, so a body that lost or doubled
    // an escape on its way into the page is noticed below.
    preview_->setSourceText(QStringLiteral("# Second\r\n\r\n`It's \"quoted\" \\ text` $x^2$\r\n\r\n"
                                           "```mermaid\ngraph LR\n  A --> B\n```\n"));
    preview_->refreshWithFullReload(false);
    // The signal tells that the new body has arrived, not that its plug-ins are done, which is why
    // the formula and the diagram are still waited for.
    QVERIFY(shown.wait(webEngineTimeout));
    QCOMPARE(loads.count(), 0); // the body only
    QVERIFY(waitForScript(*preview_, QStringLiteral("document.querySelector('h1').textContent === 'Second'")));
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.querySelector('code').textContent")).toString(),
             QStringLiteral("It's \"quoted\" \\ text"));
    // The first text had neither a formula nor a diagram, so what is counted here can only come
    // from the replaced body.
    QVERIFY(waitForScript(*preview_, QStringLiteral("document.querySelectorAll('mjx-container').length === 1")));
    QVERIFY(waitForScript(*preview_, QStringLiteral("document.querySelectorAll('div.mermaid svg').length === 1")));
    QVERIFY2(preview_->page()->consoleErrors().isEmpty(), qPrintable(preview_->page()->consoleErrors().join('\n')));
}

// With numbering off (the setting's default), the equations a \label names
// are numbered and a reference shows that number, also one that comes
// before its equation and one made by a body replacement; a reference to no
// label says so in words. MathJax never shows "???".
void PreviewPageTest::equationReferencesShowNumbers()
{
    makePreview();
    // Traced with numbering off: eq:master gets (1), the row with \nonumber gets none, E = mc^2
    // has no label and gets none, and eq:later gets (2). Each number should thus be read twice in
    // the page, once at its equation and once in the reference to it.
    const QString equations = QStringLiteral(
        "$$\\begin{align} \\dot\\rho &= -i[H,\\rho] \\label{eq:master} \\\\ x &= y \\nonumber \\end{align}$$\n\n"
        "$$E = mc^2$$\n\n"
        "$$a = b \\label{eq:later}$$\n\n");
    // True once each span.math holds MathJax's output. A node list has no every() of its own, so
    // the array's is borrowed. It is also true for a page without formulas and for an old body
    // already drawn, so call it only when the new text is known to be there. Its QVERIFY2 returns
    // from the lambda, not from the test.
    const auto shown = [this] {
        QVERIFY2(waitForScript(*preview_, QStringLiteral("Array.prototype.every.call(document.querySelectorAll("
                                                         "'span.math'), s => s.querySelector('mjx-container'))")),
                 qPrintable(preview_->page()->consoleErrors().join('\n')));
    };
    // The formulas' text as MathJax gives it to readers.
    const QString text = QStringLiteral("document.getElementById('content').textContent");
    QVERIFY(loadPage(*preview_, QStringLiteral("See $\\eqref{eq:later}$ first.\n\n") + equations
                                    + QStringLiteral("The master equation $\\eqref{eq:master}$ and $\\ref{eq:none}$.\n")));
    shown();
    QString page = evaluate(*preview_, text).toString();
    QVERIFY2(!page.contains(QLatin1String("???")), qPrintable(page));
    // Exact counts catch both errors: a reference left unresolved gives one occurrence, and an
    // equation numbered twice gives three or shifts the other number.
    QVERIFY2(page.count(QLatin1String("(1)")) == 2 && page.count(QLatin1String("(2)")) == 2, qPrintable(page));
    QVERIFY2(page.contains(QLatin1String("(no formula is labelled eq:none)")), qPrintable(page));
    QVERIFY2(!page.contains(QLatin1String("(3)")), qPrintable(page)); // the unlabelled equations have no number

    // A body replacement: the new paragraph refers to the unchanged equations.
    QSignalSpy replaced(preview_.get(), &MarkdownPreviewController::bodyShown);
    // Leaves out the reference to eq:none, so the words for a missing label must vanish along with
    // the old body.
    preview_->setSourceText(QStringLiteral("See $\\eqref{eq:later}$ first.\n\n") + equations
                            + QStringLiteral("Now $\\eqref{eq:master}$ again.\n"));
    preview_->refreshWithFullReload(false);
    QVERIFY(replaced.wait(webEngineTimeout));
    // Makes sure the new paragraph is in place before shown() runs; the old body's finished
    // formulas would satisfy that check too.
    QVERIFY(waitForScript(*preview_, text + QStringLiteral(".indexOf('again') >= 0")));
    shown();
    page = evaluate(*preview_, text).toString();
    QVERIFY2(!page.contains(QLatin1String("???")) && !page.contains(QLatin1String("no formula")), qPrintable(page));
    // The same labels are defined a second time in the same page. The count must start over: had
    // the first body's numbers been kept, the equations would now read (3) and (4).
    QVERIFY2(page.count(QLatin1String("(1)")) == 2 && page.count(QLatin1String("(2)")) == 2, qPrintable(page));
    QVERIFY2(preview_->page()->consoleErrors().isEmpty(), qPrintable(preview_->page()->consoleErrors().join('\n')));
}

void PreviewPageTest::equationsAreNumberedAsWordAndLatexNumberThem_data()
{
    // The row carries an index into the fixture's array, not the reading itself, so that type need
    // not be known to Qt's metatype system.
    QTest::addColumn<int>("reading");
    for (int reading = 0; reading < int(std::size(equation_numbering_readings)); ++reading)
        QTest::addRow("%s", equation_numbering_readings[reading].number_every_display ? "every display" : "labelled")
            << reading;
}

// The text and readings of the Word and LaTeX exports' test: the page
// numbers and refers as they do, with numbering off and on.
void PreviewPageTest::equationsAreNumberedAsWordAndLatexNumberThem()
{
    QFETCH(int, reading);
    const equation_numbering_reading &expected = equation_numbering_readings[reading];
    // Set before makePreview() so that the preview starts with the numbering this row asks for.
    UserDefaults::standard().setInteger(QLatin1String(kMathAutoNumberingEnabledPrefKey),
                                        expected.number_every_display ? 1 : 0);
    makePreview();
    QVERIFY(loadPage(*preview_, QString::fromUtf8(equation_numbering_text)));
    // The page's text as it reads, each formula as the text MathJax gives
    // screen readers (its glyphs are drawn by style rules), without blanks.
    const QString text =
        QStringLiteral("(function () { var content = document.getElementById('content').cloneNode(true);"
                       " content.querySelectorAll('mjx-container').forEach(function (formula) {"
                       " var read = formula.querySelector('mjx-assistive-mml');"
                       " formula.replaceWith(read ? read.textContent : ''); });"
                       " return content.textContent.replace(/\\s+/g, ''); })()");
    QVERIFY2(waitForScript(*preview_,
                           QStringLiteral("Array.prototype.every.call(document.querySelectorAll("
                                          "'span.math'), s => s.querySelector('mjx-container')) && ")
                               + text + QStringLiteral(".indexOf('?' + '?' + '?') < 0")),
             qPrintable(preview_->page()->consoleErrors().join('\n')));
    const QString page = evaluate(*preview_, text).toString();
    // The page text has had all its blanks removed, so the fixture's strings match only if they
    // are written without blanks as well.
    QVERIFY2(page.contains(QString::fromUtf8(expected.references)), qPrintable(page));
    // Null entries are unused places in the fixture's array and are skipped.
    for (const char *number : expected.shown)
        if (number)
            QVERIFY2(page.contains(QLatin1String(number)), qPrintable(page));
    QVERIFY2(!page.contains(QLatin1String(expected.unshown)), qPrintable(page));
    QVERIFY2(preview_->page()->consoleErrors().isEmpty(), qPrintable(preview_->page()->consoleErrors().join('\n')));
}

namespace {

// A use of a command of the LaTeX writer's table, with an argument of each
// kind it reads, where it may stand: in a text, after a large operator, in
// a group of its own, in a display, in an array's rows.
std::string latexCommandUse(const latex_math_command &command)
{
    // The arguments string has one letter for each argument, read up to its closing null. A
    // command named frac with the kinds TT would become \frac{a}{a}, and with no flag but
    // LATEX_IN_MATH it would be returned as $\frac{a}{a}$.
    std::string use = std::string("\\") + command.name;
    for (const char *kind = command.arguments; *kind; ++kind) {
        switch (*kind) {
        // These kinds add nothing: a command whose arguments are only of these kinds is written as
        // its bare name.
        case 'o':
        case 'e':
        case 'p':
        case 's':
            break;
        case 'T':
        case 't':
        case 'k':
            use += "{a}";
            break;
        case 'd':
            use += "{1em}";
            break;
        // Lengths come in two forms: braced for 'd' and 'u', bare after a blank for the kinds here
        // and for 'U' and 'V'. The latter pair and 'u' take mu, the others em.
        case 'D':
        case 'G':
            use += " 1em";
            break;
        case 'u':
            use += "{1mu}";
            break;
        case 'U':
        case 'V':
            use += " 1mu";
            break;
        case 'c':
            use += "{red}";
            break;
        // The same delimiter twice over: 'l' takes it bare, 'L' in braces.
        case 'l':
            use += "(";
            break;
        case 'L':
            use += "{(}";
            break;
        case 'E':
            use += "{}";
            break;
        case 'N':
            use += "{0}";
            break;
        case 'n':
            use += "{2}";
            break;
        case 'a':
            use += "{c}";
            break;
        case 'O':
            use += "\\sum";
            break;
        // Any letter not named above gets a plain {x}. A kind newly added to the table lands here
        // without notice, so give it a case of its own if {x} is not a valid argument for it.
        default:
            use += "{x}";
            break;
        }
    }
    // In TeX a name made of letters runs on into the letters after it, so a blank ends it; a name
    // such as a comma ends by itself. The cast is needed because isalpha() is undefined for
    // negative char values. back() is valid, as the string holds at least the backslash.
    if (!*command.arguments && std::isalpha(static_cast<unsigned char>(use.back())))
        use += ' ';
    const uint16_t flags = command.flags;
    // The first matching flag decides, so the order of these tests matters for a command with
    // several flags. Whatever is not allowed in mathematics goes into \text and skips the rest.
    if (!(flags & LATEX_IN_MATH))
        return "$\\text{" + use + "}$";
    // A command named limits without arguments has become "\limits " by now and gives $\sum\limits
    // _a^b x$. Such a command needs a large operator right before it.
    if (flags & LATEX_LIMITS)
        return "$\\sum" + use + "_a^b x$";
    // An infix fraction takes everything in its group as numerator and denominator; the braces
    // give it a group with just a and b.
    if (flags & LATEX_FRACTION)
        return "${a " + use + " b}$";
    if (flags & (LATEX_TAG | LATEX_LABEL | LATEX_DISPLAY_ONLY))
        return "$$x " + use + "$$";
    // Must be the first thing in a row, before any cell content, so nothing stands between it and
    // the array's column argument.
    if (flags & LATEX_ROW_START)
        return "$\\begin{array}{c} " + use + " x \\end{array}$";
    // Stands between two cells' contents, so that there is a row to end and another to begin.
    if (flags & LATEX_ROW_END)
        return "$\\begin{matrix} x " + use + " x \\end{matrix}$";
    return "$" + use + "$";
}

// Writes an environment around a single x, with an argument for each kind letter: {c} for 'a', {1}
// for 'n', nothing for 'o' and 'p', and {x} otherwise. Either of the two display flags puts the
// result between double dollars; without them it is an inline formula.
std::string latexEnvironmentUse(const latex_math_environment &environment)
{
    std::string use = std::string("\\begin{") + environment.name + "}";
    for (const char *kind = environment.arguments; *kind; ++kind)
        use += *kind == 'a' ? "{c}" : *kind == 'n' ? "{1}" : *kind == 'o' || *kind == 'p' ? "" : "{x}";
    use += std::string("x\\end{") + environment.name + "}";
    if (environment.flags & LATEX_ENV_IN_DISPLAY)
        return "$$" + use + "$$";
    return (environment.flags & LATEX_ENV_DISPLAY) ? "$$" + use + "$$" : "$" + use + "$";
}

// The formulas of the earlier sweeps (every command and environment of the
// preview's MathJax) and one for each command and environment the LaTeX
// writer's table names, which the Word writer's tables stay within.
QStringList writersFormulas()
{
    // The vector keeps the order in which formulas were added, and the set drops repeats, which
    // arise because the sources below name many things in common.
    std::vector<std::string> formulas;
    std::set<std::string> seen;
    const auto add = [&](const std::string &formula) {
        if (seen.insert(formula).second)
            formulas.push_back(formula);
    };
    mathjax_names names;
    std::string error;
    // Only a warning, since a helper with a return value cannot use QVERIFY. A list that comes out
    // too short is caught by the count in the test that calls this.
    if (!read_mathjax_names(mathjax_bundle_path(), &names, &error))
        qWarning("%s", error.c_str());
    for (const mathjax_command &command : names.commands) {
        if (!command.in_preview)
            continue;
        // Asks for both variants of each use. Where they come out the same, add() keeps one.
        for (const bool typed : {true, false}) {
            const std::string use = mathjax_use(command, typed);
            add(command.text_mode ? "$\\text{" + use + "}$" : "$" + use + "$");
        }
    }
    for (const mathjax_command &environment : names.environments)
        if (environment.in_preview)
            for (const bool typed : {true, false})
                add("$$" + mathjax_environment_use(environment, typed) + "$$");
    for (const latex_math_command &command : latex_math_commands)
        add(latexCommandUse(command));
    for (const latex_math_environment &environment : latex_math_environments)
        add(latexEnvironmentUse(environment));
    QStringList list;
    for (const std::string &formula : formulas)
        list.append(QString::fromStdString(formula));
    return list;
}

// The LaTeX export of the paragraphs "F0: formula", "F1: formula"...: the
// formulas it builds, not shows as typed.
QStringList builtByLatex(const QStringList &formulas)
{
    // The opening paragraph has a purpose: the search below looks for a line break before each
    // mark, and F0 must have one as well.
    QString text = QStringLiteral("Formulas.\n\n");
    // The number is filled in first and the formula last. Text inserted by the final arg() is not
    // searched again, so a percent sign in a formula is not taken for a place marker.
    for (int i = 0; i < formulas.size(); ++i)
        text += QStringLiteral("F%1: %2\n\n").arg(i).arg(formulas[i]);
    // A conversion without text becomes an empty string. No mark is then found, the returned list
    // is empty, and the caller's count check fails.
    const QByteArray latex =
        MarkdownUtilities::convertMarkdown(text, MarkdownUtilities::fullPageExtensions, FORMAT_LATEX, QString())
            .text.value_or(QString())
            .toUtf8();
    QStringList built;
    for (int i = 0; i < formulas.size(); ++i) {
        // The colon and blank end the number, so "F1: " does not match the paragraph of F10.
        const QByteArray mark = "F" + QByteArray::number(i) + ": ";
        const qsizetype at = latex.indexOf("\n" + mark);
        if (at < 0)
            continue;
        // Steps over the line break and the mark to the formula's first byte: found at 100, "F7: "
        // of four bytes leads to 105. Twenty bytes are enough for the longest beginning tested
        // next, \begin{flushleft} with 17.
        const QByteArray after = latex.mid(at + 1 + mark.size(), 20);
        // These beginnings belong to formulas shown as typed; they are left out because the
        // preview need not be able to render them.
        if (!after.startsWith("\\texttt{") && !after.startsWith("\\begin{center}")
            && !after.startsWith("\\begin{flushleft}"))
            built.append(formulas[i]);
    }
    return built;
}

} // namespace

// Every command and environment the LaTeX writer builds (and so the Word
// writer, whose tables stay within its own) renders in the preview: MathJax
// shows no error and no command in red as unknown. One page holds them all.
void PreviewPageTest::everyFormulaTheWritersBuildRenders()
{
    const QStringList formulas = builtByLatex(writersFormulas());
    QVERIFY2(formulas.size() > 1000, qPrintable(QString::number(formulas.size()))); // the tables were read
    QString text = QStringLiteral("Formulas.\n\n");
    // Numbered afresh: F5 here is the sixth formula that was kept, not the sixth of the list given
    // to builtByLatex().
    for (int i = 0; i < formulas.size(); ++i)
        text += QStringLiteral("F%1: %2\n\n").arg(i).arg(formulas[i]);
    makePreview();
    QVERIFY(loadPage(*preview_, text));
    // Only tells that MathJax has finished with each formula. It also gives output for a formula
    // it cannot read, so the errors have to be looked for separately.
    QVERIFY2(waitForScript(*preview_,
                           QStringLiteral("Array.prototype.every.call(document.querySelectorAll("
                                          "'span.math'), s => s.querySelector('mjx-container'))")),
             qPrintable(preview_->page()->consoleErrors().join('\n')));
    // Goes through MathJax's own list of formulas and writes each one's tree as MathML. A formula
    // fails if it has an merror other than the two wordings for references, or a red mtext that
    // begins with a backslash, which is how an unknown command is shown. Colour alone does not
    // count, since some formulas ask for red themselves. Each failure comes back as its source and
    // its MathML on one line.
    const QStringList failed = evaluate(*preview_, QStringLiteral(R"((function () {
    // A reference to no label says so in an error's colours, as meant.
    var meant = /\((no formula is labelled [^<]*|[^<]* has no number)\)/;
    return Array.from(MathJax.startup.document.math).filter(function (item) {
        var mml = MathJax.startup.toMML(item.root);
        var errors = (mml.match(/<merror[\s\S]*?<\/merror>/g) || []).filter(function (error) {
            return !meant.test(error);
        });
        return errors.length > 0 || /<mtext mathcolor="red">\\/.test(mml);
    }).map(function (item) { return item.math + '  ' + MathJax.startup.toMML(item.root).replace(/\s+/g, ' '); });
})())"))
                                   .toStringList();
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
}

// A Hebrew paragraph and an Arabic quotation run right to left: each line
// of them ends at the right edge of its block, the quotation's rule stands
// on its right; an English paragraph inside the quotation runs left to
// right.
void PreviewPageTest::rightToLeftTextReadsRightToLeft()
{
    makePreview();
    // Repeated twelve times below, so that the quotation wraps to several lines at the preview's
    // width; a single line could not show how the following ones are aligned.
    const QString arabic = QStringLiteral("\u0647\u0630\u0627 \u0627\u0642\u062A\u0628\u0627\u0633 \u0637\u0648\u064A\u0644 ");
    QVERIFY(loadPage(*preview_, QStringLiteral("English first.\n\n\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.\n\n> \u00AB")
                                    + arabic.repeated(12) + QStringLiteral("\u00BB.\n>\n> English words.\n")));
    // In document order: English, Hebrew, the Arabic quotation, and the English words inside it.
    // The opening quotation mark has no direction of its own in Unicode, so it must not turn the
    // Arabic paragraph to left to right.
    QCOMPARE(evaluate(*preview_, QStringLiteral("Array.from(document.querySelectorAll('#content p'))"
                                                ".map(p => getComputedStyle(p).direction).join()"))
                 .toString(),
             QStringLiteral("ltr,rtl,rtl,ltr"));
    // Where each line of a paragraph ends: its rightmost and leftmost
    // edges, line by line, against the paragraph's own.
    const QString lines = QStringLiteral(R"((function (p) {
    var range = document.createRange();
    range.selectNodeContents(p);
    var box = p.getBoundingClientRect(), rows = {};
    Array.from(range.getClientRects()).forEach(function (r) {
        var row = rows[Math.round(r.top)] = rows[Math.round(r.top)] || { left: r.left, right: r.right };
        row.left = Math.min(row.left, r.left);
        row.right = Math.max(row.right, r.right);
    });
    return Object.keys(rows).map(function (top) {
        return [Math.round(rows[top].left - box.left), Math.round(box.right - rows[top].right)];
    });
})(document.querySelectorAll('#content p')[%1]))");
    // The Hebrew sentence: flush right, far from the left.
    const QVariantList hebrew = evaluate(*preview_, lines.arg(1)).toList();
    // Each entry is one line of the paragraph as a pair: its distance from the left edge, then
    // from the right. A box from 20 to 780 with text from 700 to 780 gives 680 and 0. Pieces of
    // text on the same line are joined by their rounded top.
    QCOMPARE(hebrew.size(), 1);
    QVERIFY2(hebrew[0].toList()[1].toInt() <= 1 && hebrew[0].toList()[0].toInt() > 100,
             qPrintable(QVariant(hebrew).toStringList().join(' ')));
    // The quotation: every line ends at the right, the last one short.
    const QVariantList quotation = evaluate(*preview_, lines.arg(2)).toList();
    // With one line only, the loop and the check of the last line would look at the same thing and
    // prove little.
    QVERIFY2(quotation.size() >= 2, qPrintable(QString::number(quotation.size())));
    // One pixel is allowed because the distances are rounded from fractional positions.
    for (const QVariant &line : quotation)
        QVERIFY(line.toList()[1].toInt() <= 1);
    // Script objects list whole-number keys in ascending order, so the last entry is the lowest
    // line. Its gap on the left shows that it is aligned to the right and does not merely fill the
    // width.
    QVERIFY(quotation.constLast().toList()[0].toInt() > 20);
    QCOMPARE(evaluate(*preview_, QStringLiteral("var s = getComputedStyle(document.querySelector('blockquote'));"
                                                "[s.borderLeftWidth, s.borderRightWidth !== '0px'].join()"))
                 .toString(),
             QStringLiteral("0px,true"));
}

void PreviewPageTest::emptyTextShowsAnEmptyPage()
{
    makePreview();
    QVERIFY(loadPage(*preview_, QStringLiteral("# Something\n")));
    // The path has to be kept now, as previewURL() holds nothing once the text is empty. Checking
    // that the file exists gives its later absence a meaning.
    const QString pageFile = preview_->previewURL()->toLocalFile();
    QVERIFY(QFile::exists(pageFile));
    preview_->setSourceText(QString());
    preview_->refreshWithFullReload(false);
    // Read straight after the call, without waiting: the address must be gone by the time
    // refreshWithFullReload() returns, while the page and the file may follow later.
    QVERIFY(!preview_->previewURL());
    QVERIFY(waitForScript(*preview_, QStringLiteral("document.body === null || document.body.textContent === ''")));
    QTRY_VERIFY(!QFile::exists(pageFile));
}

void PreviewPageTest::imagesComeFromAllowedFolders()
{
    writeImage(QDir(documents_->path()).filePath(QStringLiteral("inside.png")));
    // QImage::save() does not create folders, so each one is made before an image goes into it.
    // The blank in the name tests a path that must be written with %20 in the document.
    QDir(documents_->path()).mkpath(QStringLiteral("sub folder"));
    writeImage(QDir(documents_->path()).filePath(QStringLiteral("sub folder/nested.png")));
    QDir(elsewhere_->path()).mkpath(QStringLiteral("granted"));
    const QString granted = QDir(elsewhere_->path()).filePath(QStringLiteral("granted/far.png"));
    writeImage(granted);
    const QString outside = QDir(elsewhere_->path()).filePath(QStringLiteral("outside.png"));
    writeImage(outside);
    // The folder is granted before the preview is made, and only the subfolder: outside.png lies
    // one level above it and stays ungranted. An empty result of add() counts as success here.
    QVERIFY(!BookmarkManager::shared()->add(
        QUrl::fromLocalFile(QDir(elsewhere_->path()).filePath(QStringLiteral("granted")) + QLatin1Char('/'))));

    makePreview();
    // To arg(), %20 is a place marker as well. The three arguments fill the three lowest numbers,
    // 1, 2 and 3, and %20 is left as it is; a fourth argument would overwrite it. The last image
    // climbs out of the document's folder with ../, which reaches outside.png because both
    // temporary folders have the same parent.
    const QString text = QStringLiteral("![a](inside.png)\n\n![b](sub%20folder/nested.png)\n\n![c](%1)\n\n"
                                        "![d](%2)\n\n![e](../%3/outside.png)\n")
                             .arg(granted, outside, QFileInfo(elsewhere_->path()).fileName());
    QVERIFY(loadPage(*preview_, text));
    const QString widths = QStringLiteral("Array.from(document.images).map(i => i.naturalWidth).join()");
    // An image that was loaded reports its width of 8, one without a picture 0. In order: beside
    // the document, in its subfolder, in the granted folder, then the ungranted file by its full
    // path and by a relative one.
    QVERIFY2(waitForScript(*preview_, widths + QStringLiteral(" === '8,8,8,0,0'")),
             qPrintable(evaluate(*preview_, widths).toString()));
}

void PreviewPageTest::hostileDocumentAchievesNothing()
{
    // A real, readable image, so that a width of 0 further down means it was not let in, not that
    // the file is missing or broken.
    const QString secret = QDir(elsewhere_->path()).filePath(QStringLiteral("secret.png"));
    writeImage(secret);
    makePreview();
    // A single arg() fills every %1, so the script, the frame, the refresh, the images and the
    // link all point at the same file.
    const QString text =
        QStringLiteral("# Hostile\n\n"
                       "<script>window.ranScript = true;</script>\n\n"
                       "<img src=\"nothing.png\" onerror=\"window.ranHandler = true\">\n\n"
                       "<img id=\"secret\" src=\"file://%1\">\n\n"
                       "<img id=\"secret2\" src=\"%1\">\n\n"
                       "<script>fetch('file://%1').then(() => { window.fetched = true; });</script>\n\n"
                       "<iframe id=\"frame\" src=\"file://%1\"></iframe>\n\n"
                       "<meta http-equiv=\"refresh\" content=\"0; url=file://%1\">\n\n"
                       "<a id=\"local\" href=\"file://%1\">local</a> <a id=\"other\" href=\"other.md#part\">other</a>\n"
                       "<div id=\"plugins\"><!--MD_PLUGINS--></div> <!--TITLE_CONTENT-->\n")
            .arg(secret);
    QVERIFY(loadPage(*preview_, text));
    const QUrl page = preview_->page()->url();
    // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives
    // the refresh, the handler and the fetch their chance to act before the checks.
    QTest::qWait(1500);
    // join() writes undefined as nothing, so three unset flags give two commas. Had the script
    // run, the text would be "true,,".
    QCOMPARE(
        evaluate(*preview_, QStringLiteral("[window.ranScript, window.ranHandler, window.fetched].join()")).toString(),
        QStringLiteral(",,"));
    QCOMPARE(
        evaluate(
            *preview_,
            QStringLiteral(
                "document.getElementById('secret').naturalWidth + document.getElementById('secret2').naturalWidth"))
            .toInt(),
        0);
    // A placeholder in the document stays text: no second copy of the
    // page's scripts.
    QCOMPARE(evaluate(*preview_, QStringLiteral("document.getElementById('plugins').children.length")).toInt(), 0);
    // Neither a local file nor another document may replace the page or reach the link opener. The
    // address is compared whole, so even a changed fragment would show.
    QVERIFY(clickInPage(*preview_, QStringLiteral("document.getElementById('local')")));
    QVERIFY(clickInPage(*preview_, QStringLiteral("document.getElementById('other')")));
    QCOMPARE(preview_->page()->url(), page);
    QVERIFY(opened_.isEmpty());

    // The same document through a body replacement.
    QSignalSpy shown(preview_.get(), &MarkdownPreviewController::bodyShown);
    // The page is not loaded again, so flags set on window by either way of showing the document
    // would still be there for the second check.
    preview_->setSourceText(text + QStringLiteral("\nagain\n"));
    preview_->refreshWithFullReload(false);
    QVERIFY(shown.wait(webEngineTimeout));
    QTest::qWait(500);
    QCOMPARE(
        evaluate(*preview_, QStringLiteral("[window.ranScript, window.ranHandler, window.fetched].join()")).toString(),
        QStringLiteral(",,"));
    QCOMPARE(preview_->page()->url(), page);
}

void PreviewPageTest::linksLeaveOnlyForTheWeb()
{
    makePreview();
    // Four links, clicked below by their index: web, mail, a place in the page, and a scheme that
    // is not passed on. The names end in .invalid, a domain reserved so that it never resolves.
    QString text = QStringLiteral("[web](https://example.invalid/a) [mail](mailto:someone@example.invalid) "
                                  "[note](#end) [other](ftp://example.invalid/x)\n\n");
    // Pushes the target far below the visible part, so following the fragment has to scroll the
    // page.
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("Filler %1.\n\n").arg(line);
    text += QStringLiteral("<p id=\"end\">The end.</p>\n");
    QVERIFY(loadPage(*preview_, text));
    const QUrl page = preview_->page()->url();
    // Clicks of the user's (a scheme outside the web wants a user gesture).
    for (int index = 0; index < 4; ++index)
        QVERIFY(clickInPage(*preview_, QStringLiteral("document.querySelectorAll('a')[%1]").arg(index)));
    // The click and the opener's call need not happen in the same step, so the count is waited
    // for. Two of the four links arrive, in the order of the clicks.
    QTRY_COMPARE(opened_.size(), 2);
    QCOMPARE(opened_.at(0), QUrl(QStringLiteral("https://example.invalid/a")));
    QCOMPARE(opened_.at(1), QUrl(QStringLiteral("mailto:someone@example.invalid")));
    // The fragment scrolled the page, which stayed.
    QVERIFY(waitForScript(*preview_, QStringLiteral("window.scrollY > 0")));
    // The click on the fragment adds #end to the address, which is no change of page, so both
    // sides are compared without it.
    QCOMPARE(preview_->page()->url().adjusted(QUrl::RemoveFragment), page.adjusted(QUrl::RemoveFragment));
}

// A Q_OBJECT class defined in a .cpp file needs moc's output included in that same file, after the
// class; without the include below, the test would not link.
PREVIEW_TEST_MAIN(PreviewPageTest)
#include "PreviewPageTest.moc"
