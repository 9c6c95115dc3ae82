/*
 * Calls the functions that turn Markdown into preview and export text and compares the strings
 * they return with expected pieces; no page is loaded. Functions ending in _data fill a table, and
 * Qt Test runs the function of the same name once for each row. Tests that depend on settings
 * write them to UserDefaults::standard() first, because the functions under test read them from
 * there when called. init() and cleanup() put a new temporary preference store around each run, so
 * a setting made for one row does not reach the next.
 */
#include "TestSupport.h"

#include "platform/TextDecoding.h"
#include "platform/UserDefaults.h"
#include "preview/MarkdownPreviewController.h"
#include "preview/MarkdownUtilities.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewOptions.h"
#include "settings/ThemeManager.h"

#include "token_types.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTest>

// The conversion bridge, the page assembly and the plug-in scripts, as
// text: what goes into the page for each setting.
class MarkdownUtilitiesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and, for one with a table, before each row.
    void init();
    // Runs after a failed test too, so the store goes away even when a QVERIFY returns early.
    void cleanup();

    void conversionsPerCaller_data();
    void conversionsPerCaller();
    void emptyTextGivesNothing();
    void corruptedTranscludedFile();
    void bytesOfTheFileMarked_data();
    void bytesOfTheFileMarked();
    void utf8Check_data();
    void utf8Check();
    void transclusionMarkersWrapped();
    void bodyBlocks();

    void coreStyleSheet_data();
    void coreStyleSheet();
    void pageFillsTheTemplateOnce();

    void pluginBlockPerSettings_data();
    void pluginBlockPerSettings();
    void flowchartWordsAreEscaped();
    void exportBlockHasNoPreviewParts();
    void bodyUpdateScript();

    void scrollScripts_data();
    void scrollScripts();
    void anchors();

private:
    // Held by pointer because its life is one test run, from init() to cleanup(), and not that of
    // the test object.
    std::unique_ptr<TemporaryPreferenceStore> store_;
};

// cleanup() has emptied the pointer by now. Assigning over a live store would build the second one
// before the first is destroyed.
void MarkdownUtilitiesTest::init() { store_ = std::make_unique<TemporaryPreferenceStore>(); }

void MarkdownUtilitiesTest::cleanup() { store_.reset(); }

// Like the other _data functions, this runs once before init(), so the rows are built while no
// temporary store is alive and must not depend on one.
void MarkdownUtilitiesTest::conversionsPerCaller_data()
{
    // QFETCH needs the exact type named here, so the rows cast the extension flags to quint64.
    QTest::addColumn<quint64>("extensions");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("lacks");

    QTest::newRow("body") << quint64(MarkdownUtilities::bodyExtensions) << 0 << "<h1 id=\"title\">Title</h1>"
                          << "<html";
    QTest::newRow("whole page") << quint64(MarkdownUtilities::fullPageExtensions) << 0 << "<html"
                                << "";
    // In LaTeX a first-level heading becomes \part, and no HTML heading may be left in the output.
    QTest::newRow("LaTeX") << quint64(MarkdownUtilities::fullPageExtensions) << 2 << "\\part{Title}"
                           << "<h1";
    // Only the low 16 bits name the format.
    QTest::newRow("format high bits") << quint64(MarkdownUtilities::bodyExtensions) << 0x10000
                                      << "<h1 id=\"title\">Title</h1>"
                                      << "";
}

void MarkdownUtilitiesTest::conversionsPerCaller()
{
    QFETCH(quint64, extensions);
    QFETCH(int, format);
    QFETCH(QString, contains);
    QFETCH(QString, lacks);
    // One source covers a heading, a note and a CriticMarkup insertion, so each row checks its
    // extensions and its format with the same conversion.
    const MarkdownUtilities::Conversion result = MarkdownUtilities::convertMarkdown(
        QStringLiteral("# Title\n\nA [^note] and {++added++}.\n\n[^note]: The note.\n"), extensions,
        output_format_code(format), QString());
    QVERIFY(!result.error);
    QVERIFY(result.text);
    QVERIFY2(result.text->contains(contains), qPrintable(*result.text));
    // An empty string is contained in every string, so a row that leaves this column empty would
    // fail without the condition.
    if (!lacks.isEmpty())
        QVERIFY(!result.text->contains(lacks));
    // The bridge adds one line feed after the writer's output.
    QVERIFY(result.text->endsWith(QLatin1Char('\n')));
    // The row with format 0x10000 skips this block although it gives HTML too; its heading,
    // checked above, shows that the high bits were ignored.
    if (format == 0) {
        QVERIFY(result.text->contains(QLatin1String("footnote")));         // notes
        QVERIFY(result.text->contains(QLatin1String("<ins>added</ins>"))); // CriticMarkup
    }
    // Comparing the whole result also pins the number of line feeds at the end to one.
    QCOMPARE(MarkdownUtilities::convertMarkdownToBodyHTML(QStringLiteral("x"), {}).text, QStringLiteral("<p>x</p>\n"));
}

// Empty source gives a Conversion with neither text nor error. A caller must therefore test the
// text itself before using it, as a missing error does not mean that there is any.
void MarkdownUtilitiesTest::emptyTextGivesNothing()
{
    const MarkdownUtilities::Conversion result = MarkdownUtilities::convertMarkdownToBodyHTML(QString(), QString());
    QVERIFY(!result.text);
    QVERIFY(!result.error);
}

// Bad bytes in an included file give a result with both members set: the converted text, with the
// words around the bytes kept, and an error that quotes the place.
void MarkdownUtilitiesTest::corruptedTranscludedFile()
{
    TemporaryDataFolder data;
    QTemporaryDir folder;
    // 0xFF and 0xFE occur nowhere in UTF-8, so both are refused. From the first of them to the end
    // the file has 55 bytes, enough for the limit of 50 in the message to cut it.
    writeFileContents(QDir(folder.path()).filePath(QStringLiteral("bad.txt")),
                      QByteArray("Before \xff\xfe after, and a long tail of text that goes on and on.\n"));
    // The document is not written to disk. Its path alone gives the folder in which {{bad.txt}} is
    // looked up.
    const QString document = QDir(folder.path()).filePath(QStringLiteral("doc.md"));
    const MarkdownUtilities::Conversion result =
        MarkdownUtilities::convertMarkdownToBodyHTML(QStringLiteral("Intro\n\n{{bad.txt}}\n"), document);
    QVERIFY(result.text);
    QVERIFY(result.text->contains(QLatin1String("Before")));
    QVERIFY(result.text->contains(QLatin1String("after")));
    QVERIFY(result.error);
    QCOMPARE(result.error->code, 0);
    QVERIFY(result.error->localizedDescription.startsWith(QLatin1String("The text contains corrupted symbols. [")));
    // At most 50 bytes from the refused one: two replacement characters and 48 more.
    const QString shown = result.error->localizedDescription.section(QLatin1Char('['), 1).chopped(1);
    QVERIFY2(shown.startsWith(QStringLiteral("\uFFFD\uFFFD after")), qPrintable(shown));
    // Each U+FFFD takes three bytes in UTF-8 but stands for one byte of the file. The shown text
    // has 6 + 48 = 54 bytes, and 54 - 6 + 2 gives the 50 of the file.
    QCOMPARE(shown.toUtf8().size() - 6 + 2, 50);

    // Without a document path the marker finds no folder.
    const MarkdownUtilities::Conversion unresolved =
        MarkdownUtilities::convertMarkdownToBodyHTML(QStringLiteral("{{bad.txt}}\n"), QString());
    // A marker whose file cannot be found is no error; the file's words are simply not in the
    // text.
    QVERIFY(!unresolved.error);
    QVERIFY(!unresolved.text->contains(QLatin1String("Before")));
}

// A byte is held as U+EF00 plus its value. U+EF80 is EE BE 80 in UTF-8, so U+EFEE U+EFBE U+EF80 is
// one real character and comes out plain. In that row the U+EF80 after it, and the U+EFEE U+EFBE
// that lack a third byte, do not form a character and get a mark each.
void MarkdownUtilitiesTest::bytesOfTheFileMarked_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("marked");
    // A stray byte's character and a carriage return's: "S" and "R" here.
    const auto held = [](QString text) {
        // Replaces every capital S and R, so the markup of a row must not use them for anything
        // else; the mixed-case scrIPT has neither. The lambda takes its text by value, so
        // replacing in place touches only its own copy.
        return text.replace(QLatin1Char('S'), QChar(0xEF80))
            .replace(QLatin1Char('R'), QChar(TextDecoding::carriageReturnCharacter));
    };
    // In running text the replacement character is wrapped in an element, which gives the style
    // sheet something to select.
    const QString stray = QStringLiteral("<span class=\"file-byte\">\uFFFD</span>");
    const QString carriageReturn = QStringLiteral("<span class=\"file-byte\">\u23CE</span>");
    QTest::newRow("in text") << held("<p>aSbR</p>\n") << "<p>a" + stray + "b" + carriageReturn + "</p>\n";
    // An element cannot stand inside an attribute value, so only the character is exchanged there.
    // The > within the quoted title must not be taken for the end of the tag, or the character
    // after it would get a span.
    QTest::newRow("in attributes") << held("<a href=\"S\" title='>R'>S</a>")
                                   << "<a href=\"\uFFFD\" title='>\u23CE'>" + stray + "</a>";
    // A span inside a title, comment, script or textarea would be plain characters and not an
    // element. The last S, after the textarea, shows that marking starts again once the element is
    // closed, and scrIPT that the case of a tag name does not matter.
    QTest::newRow("content that is not markup")
        << held("<title>S</title><!-- R --><scrIPT>x='S'</scrIPT><textarea>S</textarea>S")
        << "<title>\uFFFD</title><!-- \u23CE --><scrIPT>x='\uFFFD'</scrIPT><textarea>\uFFFD</textarea>" + stray;
    // U+EF80 of the file, held as its three bytes, and a stray byte after it.
    QTest::newRow("a character of the file held as its bytes")
        << QStringLiteral("<p title=\"\uEFEE\uEFBE\uEF80\">\uEFEE\uEFBE\uEF80\uEF80\uEFEE\uEFBE</p>")
        << "<p title=\"\uEF80\">\uEF80" + stray + stray + stray + "</p>";
    // U+E000 is a private-use character too, but it stands for no byte and has to pass unchanged.
    QTest::newRow("none") << "<p>\uE000 plain</p>"
                          << "<p>\uE000 plain</p>";
}

// Characters that stand for bytes of the file are marked where they show.
void MarkdownUtilitiesTest::bytesOfTheFileMarked()
{
    QFETCH(QString, html);
    QFETCH(QString, marked);
    QCOMPARE(MarkdownUtilities::markBytesOfTheFile(html), marked);
}

// The expected number is the offset of the first byte of the bad sequence, not of the byte that
// proves it bad. The letters before some sequences move that offset away from 0.
void MarkdownUtilitiesTest::utf8Check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("refused"); // -1: none

    QTest::newRow("ASCII") << QByteArray("plain") << -1;
    QTest::newRow("two, three, four bytes") << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") << -1;
    // C0 AF would spell U+002F, the slash, in two bytes, while UTF-8 allows only the shortest
    // form. The E0 row spells the same character in three.
    QTest::newRow("overlong C0") << QByteArray("a\xc0\xaf") << 1;
    QTest::newRow("overlong E0") << QByteArray("ab\xe0\x80\xaf") << 2;
    // These bytes would be U+D800, half of a surrogate pair, which UTF-8 may not encode.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << 0;
    // Noncharacters, which a text may hold.
    QTest::newRow("U+FFFE and U+FFFF") << QByteArray("x\xef\xbf\xbe\xef\xbf\xbf") << -1;
    // The replacement character may really be in a file. Decoding first and then looking for
    // U+FFFD would refuse this text, so the check has to go by the bytes.
    QTest::newRow("U+FFFD is fine") << QByteArray("\xef\xbf\xbd") << -1;
    QTest::newRow("overlong F0") << QByteArray("\xf0\x80\x80\x80") << 0;
    // F4 90 80 80 would be U+110000, the first number past the end of Unicode. F4 itself is a
    // permitted first byte, so the second one decides.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 0;
    QTest::newRow("F5") << QByteArray("\xf5\x80\x80\x80") << 0;
    QTest::newRow("lone continuation") << QByteArray("ok\x80") << 2;
    // Two of the three bytes of the euro sign. The offset is that of E2, where the sequence
    // starts, and not 4, where the data ends.
    QTest::newRow("cut short") << QByteArray("ok\xe2\x82") << 2;
}

void MarkdownUtilitiesTest::utf8Check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, refused);
    const std::optional<qsizetype> found = MarkdownUtilities::firstInvalidUTF8Sequence(bytes);
    // -1 can stand for no find because an offset is not negative. The test is on the optional and
    // not on its value, since 0 is a real find.
    QCOMPARE(found ? int(*found) : -1, refused);
}

void MarkdownUtilitiesTest::transclusionMarkersWrapped()
{
    // TOC in the braces names no file but the table of contents, so the marker stays as it is.
    QCOMPARE(MarkdownUtilities::wrapTransclusionItemsInSource(QStringLiteral("a {{TOC}} b")),
             QStringLiteral("a {{TOC}} b"));
    // The blank lines around the marker make the included text a block of its own for the Markdown
    // parser, not a continuation of the sentence around it.
    QCOMPARE(MarkdownUtilities::wrapTransclusionItemsInSource(QStringLiteral("see {{part.md}}.")),
             QStringLiteral("see \n\n<span class='trans-wrapper'>\n\n{{part.md}}\n\n</span>\n."));
    // Braces with a line break between them do not count as a marker.
    QCOMPARE(MarkdownUtilities::wrapTransclusionItemsInSource(QStringLiteral("{{part\n.md}}")),
             QStringLiteral("{{part\n.md}}"));
}

void MarkdownUtilitiesTest::bodyBlocks()
{
    // Filled by the call through its last parameter. The second call below gets the same variable,
    // and the count of 2 there shows that the list is replaced and not added to.
    std::optional<QStringList> blocks;
    const MarkdownUtilities::Conversion body = MarkdownUtilities::convertMarkdownToBodyBlocks(
        QStringLiteral("a\n\n<!--\n\nx\n\n-->\n\nb\n\n<details>\n<summary>s</summary>\n\ninner\n\n</details>\n\n"
                       "c[^1]\n\n[^1]: note\n"),
        QString(), &blocks);
    QVERIFY(body.text);
    QVERIFY(blocks);
    // A comment or an element across blank lines is one block; the notes
    // are the last.
    QCOMPARE(blocks->size(), 6);
    QCOMPARE(blocks->at(0), QStringLiteral("<p>a</p>"));
    QCOMPARE(blocks->at(1), QStringLiteral("<!--\n\nx\n\n-->"));
    QCOMPARE(blocks->at(2), QStringLiteral("<p>b</p>"));
    QVERIFY(blocks->at(3).startsWith(QLatin1String("<details>"))
            && blocks->at(3).endsWith(QLatin1String("</details>")));
    // The reference is in this block while its note is in the last one, so the link crosses from
    // one block to another.
    QVERIFY(blocks->at(4).startsWith(QLatin1String("<p>c<a href=\"#fn:1\"")));
    QVERIFY(blocks->at(5).startsWith(QLatin1String("<div class=\"footnotes\">")));
    // Nothing of the body is lost between the blocks.
    QString joined = blocks->join(QString());
    QString whole = *body.text;
    // All white space is removed from both sides, because joining the blocks leaves out the line
    // feeds that stood between them. The comparison therefore says nothing about white space.
    joined.remove(QRegularExpression(QStringLiteral("\\s")));
    whole.remove(QRegularExpression(QStringLiteral("\\s")));
    QCOMPARE(joined, whole);

    // An element that never closes takes the rest of the body.
    MarkdownUtilities::convertMarkdownToBodyBlocks(QStringLiteral("a\n\n<div>\n\nb\n\nc\n"), QString(), &blocks);
    QVERIFY(blocks);
    // The blocks are the paragraph a and one block from the div on, which swallows b and c
    // although blank lines separate them.
    QCOMPARE(blocks->size(), 2);
    QVERIFY(blocks->at(1).startsWith(QLatin1String("<div>")) && blocks->at(1).endsWith(QLatin1String("<p>c</p>")));
}

// Each expected string is a piece to be found somewhere in the sheet. The order of the pieces is
// not checked, so rules that must follow one another are written as one string.
void MarkdownUtilitiesTest::coreStyleSheet_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<bool>("exporting");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("defaults") << QVariantMap() << false
                              << QStringList{
                                     "text-align: justify; }\n", "h1, h2, h3, h4, h5, h6 { text-align: left; }\n",
                                     // A heading set right to left stands where its lines begin.
                                     "h5[dir=\"rtl\"], h6[dir=\"rtl\"] { text-align: right; }\n",
                                     "#content { max-width: 64ch; padding: 10.0px 7ch; }\n",
                                     // Table cells are not justified.
                                     "th, td { text-align: start; }\n",
                                     // The editor's Menlo, as drawn here: its faces again, for the
                                     // letters it has whole and without its combining marks, which
                                     // take room of their own; the letters it lacks from a family of
                                     // another face than its own generic's.
                                     "pre, code { font-family: \"DejaVu Sans Mono\", sans-serif; }\n",
                                     "@font-face {\n    font-family: \"DejaVu Sans Mono\";\n"
                                     "    src: local(\"DejaVu Sans Mono\"), local(\"DejaVuSansMono\");\n"
                                     "    font-weight: normal;\n    font-style: normal;\n"
                                     "    unicode-range: U+20-7e, U+a0-1c3, ",
                                     "    src: local(\"DejaVu Sans Mono Bold\"), local(\"DejaVuSansMono-Bold\");\n"
                                     "    font-weight: bold;\n    font-style: normal;\n"};
    // Values that name no alignment fall back to the defaults, justified text and headings on the
    // left, as in the row above.
    QTest::newRow("alignment out of range")
        << QVariantMap{{kPreviewTextAlignmentPrefKey, 7}, {kPreviewHeaderAlignmentPrefKey, 5}} << false
        << QStringList{"text-align: justify; }", "h1, h2, h3, h4, h5, h6 { text-align: left; }"};
    QTest::newRow("alignment") << QVariantMap{{kPreviewTextAlignmentPrefKey, 3}, {kPreviewHeaderAlignmentPrefKey, 1}}
                               << false
                               << QStringList{"text-align: end; }", "h1, h2, h3, h4, h5, h6 { text-align: center; }"};
    // Right is mirrored for headings set right to left: they get left, as the default left gets
    // right.
    QTest::newRow("headings on the right") << QVariantMap{{kPreviewHeaderAlignmentPrefKey, 2}} << false
                                           << QStringList{"h1, h2, h3, h4, h5, h6 { text-align: right; }\n"
                                                          "h1[dir=\"rtl\"], h2[dir=\"rtl\"], h3[dir=\"rtl\"], "
                                                          "h4[dir=\"rtl\"], h5[dir=\"rtl\"], h6[dir=\"rtl\"] { "
                                                          "text-align: left; }\n"};
    // The size is written in whole pixels, 18.4 as 18. QFontInfo gives the family really in use,
    // which can differ from the name the system font was asked for by.
    QTest::newRow("size, family, line width")
        << QVariantMap{{kPreviewFontSizePrefKey, 18.4}, {kPreviewFontTypePrefKey, 5}, {kLineWidthPrefKey, 80}} << false
        << QStringList{"body { font: 18px \""
                           + QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family()
                           + "\", sans-serif; margin: 0;",
                       "#content { max-width: 80ch;"};
    QTest::newRow("exporting")
        << QVariantMap() << true
        << QStringList{"@font-face {\n    font-family: 'New York';\n    src: local('New York Semibold');\n"
                       "    font-weight: bold;\n}\n\n@font-face {\n    font-family: 'New York';\n"
                       "    src: local('New York Semibold');\n    font-weight: bold;\n"
                       "    font-style: oblique;\n}\n\n@font-face {\n    font-family: 'Avenir Next';"};
}

void MarkdownUtilitiesTest::coreStyleSheet()
{
    QFETCH(QVariantMap, settings);
    QFETCH(bool, exporting);
    QFETCH(QStringList, expected);
    // The settings have to be stored before buildCoreCSS() is called, since it gets them from the
    // store and not as arguments.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        UserDefaults::standard().setObject(it.key(), it.value());
    ContentParameters parameters;
    const QString css = MarkdownUtilities::buildCoreCSS(parameters, exporting);
    for (const QString &part : expected)
        QVERIFY2(css.contains(part), qPrintable(css));
    // The #content rule limits the width of the preview's column, and an exported sheet goes
    // without it.
    QCOMPARE(css.contains(QLatin1String("#content")), !exporting);
    // Centred headings look the same in either direction and need no mirrored rule. The
    // expectation is read back from the row's settings, so it holds for every row without a column
    // of its own.
    QCOMPARE(css.contains(QLatin1String("[dir=\"rtl\"]")), HeadingAlignment::current() != HeadingAlignment::center);
    QCOMPARE(css.contains(QLatin1String("th, td { text-align: start; }")),
             PreviewTextAlignment::current() == PreviewTextAlignment::justify);
    QVERIFY(css.endsWith(QLatin1String("font-style: oblique;\n}\n")));
    // The default top inset gives the 10.0px of the first row, and changing it has to reach the
    // padding. The sheet is built as not exporting, because only then is there a #content rule.
    parameters.insets.top = 12.5;
    QVERIFY(MarkdownUtilities::buildCoreCSS(parameters, false).contains(QLatin1String("padding: 12.5px 7ch;")));
}

void MarkdownUtilitiesTest::pageFillsTheTemplateOnce()
{
    // The stored number 3 selects the theme whose class the body element is expected to carry
    // below.
    UserDefaults::standard().setInteger(QLatin1String(theme_pref_key), 3);
    ContentParameters parameters;
    parameters.title = QStringLiteral("Tom & Jerry's <notes>");
    // The source holds the template's own placeholders. If the template were filled by replacing
    // over the whole page again and again, the title and the scripts would also land inside the
    // document's text.
    const auto [error, page] = MarkdownUtilities::preparePreviewFromText(
        QStringLiteral("Text <!--TITLE_CONTENT--> and <!--MD_PLUGINS--> and <!--BODY_CONTENT-->\n"), parameters);
    QVERIFY(!error);
    QVERIFY(page.startsWith(QLatin1String("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1 plus MathML 2.0//EN\"")));
    QVERIFY(page.endsWith(QLatin1String("</body>\n</html>")));
    // The title is plain text put into markup, so its ampersand, apostrophe and angle brackets
    // have to be written as entities.
    QVERIFY(page.contains(QLatin1String("<title>Tom &amp; Jerry&#39;s &lt;notes&gt;</title>")));
    QVERIFY(page.contains(QLatin1String("<body class=\"night_theme\">")));
    // The document's placeholders stay text.
    QVERIFY(
        page.contains(QLatin1String("<p>Text <!--TITLE_CONTENT--> and <!--MD_PLUGINS--> and <!--BODY_CONTENT--></p>")));
    QCOMPARE(page.count(QLatin1String("<script id='rootVars'")), 1);
    // The style sheets, in order, after the core one.
    const qsizetype core = page.indexOf(QLatin1String("body { font:"));
    const qsizetype common = page.indexOf(QLatin1String("The page's layout and typography"));
    const qsizetype colors = page.indexOf(QLatin1String("The colours of the five preview themes"));
    const qsizetype print = page.indexOf(QLatin1String("@media print"));
    // indexOf() gives -1 for a sheet that is missing. As core must be above 0 and each position
    // above the one before, a missing sheet breaks the chain as surely as a wrong order.
    QVERIFY(core > 0 && core < common && common < colors && colors < print);
    // Every script of ours carries the page's nonce, which the policy names.
    const QRegularExpressionMatch policy =
        QRegularExpression(QStringLiteral("script-src 'nonce-([A-Za-z0-9_-]+)' diduduv-lib:;")).match(page);
    QVERIFY(policy.hasMatch());
    const QString nonce = policy.captured(1);
    QVERIFY(nonce.size() >= 20);
    // A script tag without the nonce would make the second count smaller. The policy's own mention
    // is not counted, as it is written nonce- and not nonce='.
    QCOMPARE(page.count(QLatin1String("<script ")), page.count(QStringLiteral("nonce='%1'").arg(nonce)));
    // Without a lower bound the equality above would also hold for a page with no scripts, as 0 =
    // 0.
    QVERIFY(page.count(QLatin1String("<script ")) >= 3);
    // Another page, another nonce.
    QVERIFY(!MarkdownUtilities::preparePreviewFromText(QStringLiteral("x"), parameters).second.contains(nonce));
}

void MarkdownUtilitiesTest::pluginBlockPerSettings_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // The same list serves as what must be absent with no plug-in on and what must be present with
    // all of them on.
    const QStringList all{"id='loadMathJax'", "id='loadMermaid'", "id='loadFlowchart'", "id='loadHighlight'"};
    QTest::newRow("none") << QVariantMap()
                          << QStringList{"const gResourcePath = 'diduduv-lib:///';", "const gAppTheme = 'light_theme';",
                                         "id='ScrollSync-script'", "id='reloadImages'"}
                          << all;
    QTest::newRow("math only") << QVariantMap{{kMathEnabledPrefKey, true}}
                               << QStringList{"<script id='loadMathJax' nonce='N'>\nlet gScaleValue = 1.0;\n"
                                              "let gTagsSide = 'left';\nlet gShowTags = 'none';\n"}
                               << QStringList{"id='loadMermaid'", "id='loadFlowchart'", "id='loadHighlight'"};
    // The scale is kept between 1.0 and 1.5: 2.0 comes down to 1.5, and 0.5 in the next row goes
    // up to 1.0.
    QTest::newRow("scaled up") << QVariantMap{{kMathEnabledPrefKey, true}, {kMathScalingPrefKey, 2.0}}
                               << QStringList{"let gScaleValue = 1.5;"} << QStringList();
    QTest::newRow("scaled down") << QVariantMap{{kMathEnabledPrefKey, true}, {kMathScalingPrefKey, 0.5}}
                                 << QStringList{"let gScaleValue = 1.0;"} << QStringList();
    // One decimal is kept, and it is rounded, not cut off: 1.26 gives 1.3.
    QTest::newRow("scaled a little") << QVariantMap{{kMathEnabledPrefKey, true}, {kMathScalingPrefKey, 1.26}}
                                     << QStringList{"let gScaleValue = 1.3;"} << QStringList();
    QTest::newRow("numbered on the right")
        << QVariantMap{{kMathEnabledPrefKey, true}, {kMathTagsSidePrefKey, 1}, {kMathAutoNumberingEnabledPrefKey, 1}}
        << QStringList{"let gTagsSide = 'right';\nlet gShowTags = 'all';"} << QStringList();
    QTest::newRow("all") << QVariantMap{{kMathEnabledPrefKey, true},
                                        {kMermaidEnabled, true},
                                        {kFlowchartEnabled, true},
                                        {kHighlightJsEnabledPrefKey, true}}
                         << (all + QStringList{"const gYesText = 'Yes';\nconst gNoText = 'No';\n"}) << QStringList();
}

void MarkdownUtilitiesTest::pluginBlockPerSettings()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        UserDefaults::standard().setObject(it.key(), it.value());
    const QString block = MarkdownUtilities::loadScripts(QStringLiteral("N"));
    // The constants come first in the block, so they are defined before the scripts after them
    // run.
    QVERIFY(block.startsWith(QLatin1String("<script id='rootVars' nonce='N'>\nconst gResourcePath = ")));
    for (const QString &part : present)
        QVERIFY2(block.contains(part), qPrintable(part));
    for (const QString &part : absent)
        QVERIFY2(!block.contains(part), qPrintable(part));
    // The order of the parts: MathJax, Mermaid, flowchart, highlight.js,
    // scroll synchronisation, image reload.
    qsizetype last = -1;
    // The quote after reloadImages ties the search to the id attribute; the bare name could also
    // be found where a script mentions the function.
    for (const char *id :
         {"loadMathJax", "loadMermaid", "loadFlowchart", "loadHighlight", "ScrollSync-script", "reloadImages'"}) {
        const qsizetype at = block.indexOf(QLatin1String(id));
        // A part that is switched off is passed over and last stays as it was, so the order is
        // checked among the parts that are there.
        if (at < 0)
            continue;
        QVERIFY2(at > last, id);
        last = at;
    }
}

void MarkdownUtilitiesTest::flowchartWordsAreEscaped()
{
    UserDefaults::standard().setBool(QLatin1String(kFlowchartEnabled), true);
    UserDefaults::standard().setString(QLatin1String(kFlowchartYesWord), QStringLiteral("C'est ça"));
    // The HTML parser ends a script element at the first closing tag, even inside a quoted
    // JavaScript string. The angle brackets are therefore written as \x3C and \x3E, and the
    // backslash is doubled so that it does not escape the closing quote.
    UserDefaults::standard().setString(QLatin1String(kFlowchartNoWord), QStringLiteral("</script>\\"));
    const QString part = MarkdownUtilities::loadFlowchartScript(QStringLiteral("N"));
    QVERIFY(part.contains(QStringLiteral("const gYesText = 'C\\'est ça';\n")));
    QVERIFY(part.contains(QStringLiteral("const gNoText = '\\x3C/script\\x3E\\\\';\n")));
    // The one closing tag left is that of the script element itself.
    QCOMPARE(part.count(QLatin1String("</script>")), 1);
}

void MarkdownUtilitiesTest::exportBlockHasNoPreviewParts()
{
    // No plug-in is switched on in this test. A part without content still leaves its line feed,
    // hence the run of them at the end.
    const QString block = MarkdownUtilities::loadScriptsForExport(true, QStringLiteral("N"));
    QVERIFY(block.contains(QLatin1String("const gResourcePath = ")));
    QVERIFY(block.contains(QLatin1String("const gAppTheme = ")));
    QVERIFY(!block.contains(QLatin1String("ScrollSync-script")));
    QVERIFY(!block.contains(QLatin1String("reloadImages")));
    // Six parts, each followed by its line feed.
    QVERIFY(block.endsWith(QLatin1String("</script>\n\n\n\n\n\n\n")));
}

void MarkdownUtilitiesTest::bodyUpdateScript()
{
    // The body is put between single quotes in a script, where a raw line break would be a syntax
    // error. The carriage return and line feed together become one \n, written as a backslash and
    // the letter n.
    QCOMPARE(MarkdownUtilities::escapedBodyForScript(QStringLiteral("a\\b 'c' \"d\"\r\ne")),
             QStringLiteral("a\\\\b \\'c\\' \\\"d\\\"\\ne"));
    const QString none = MarkdownUtilities::bodyUpdateScript(QStringLiteral("<p>x</p>"));
    QVERIFY(none.contains(QLatin1String("document.getElementById('content').innerHTML = '<p>x</p>';")));
    QVERIFY(none.contains(QLatin1String("reloadImages();")));
    // A plug-in that is off must not be called, since its script was not loaded into the page.
    QVERIFY(!none.contains(QLatin1String("MathJax")));
    for (const char *key : {kMathEnabledPrefKey, kMermaidEnabled, kFlowchartEnabled, kHighlightJsEnabledPrefKey})
        UserDefaults::standard().setBool(QLatin1String(key), true);
    const QString all = MarkdownUtilities::bodyUpdateScript(QStringLiteral("<p>x</p>"));
    // Starting from the assignment makes every call below come after it: the plug-ins work on the
    // elements of the new body, which do not exist earlier.
    qsizetype last = all.indexOf(QLatin1String("innerHTML"));
    // This is not the order in which the scripts are loaded: Mermaid comes last here but before
    // the flowchart there. A call that is missing gives -1 and fails, where the loop over the
    // loaded parts skips it.
    for (const char *call : {"reloadImages();", "MathJax.texReset(); MathJax.typeset();", "loadFlowchart();",
                             "hljs.highlightAll();", "mermaid.init();"}) {
        const qsizetype at = all.indexOf(QLatin1String(call));
        QVERIFY2(at > last, call);
        last = at;
    }
}

// The two ends, exactly 0 and 1, go through scrollToPercentage, and the ratios between them
// through scrollToRatio.
void MarkdownUtilitiesTest::scrollScripts_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("script");
    QTest::newRow("top") << 0.0 << "scrollToPercentage(0.0, '2');";
    QTest::newRow("bottom") << 1.0 << "scrollToPercentage(1.0, '2');";
    QTest::newRow("line ratio") << 0.4 << "scrollToRatio(0.4, '2');";
    // The number is written with the fewest digits that read back as the same double, so no
    // precision is lost on the way into the script.
    QTest::newRow("shortest form") << 1.0 / 3 << "scrollToRatio(0.3333333333333333, '2');";
}

void MarkdownUtilitiesTest::scrollScripts()
{
    QFETCH(double, ratio);
    QFETCH(QString, script);
    QCOMPARE(MarkdownPreviewController::scrollScript(ratio, 2), script);
}

void MarkdownUtilitiesTest::anchors()
{
    // The é takes two bytes in UTF-8 but one unit in a QString. Ranges counted in bytes would be
    // off by one for everything after it, and the pieces cut out below would not match.
    const QString text = QStringLiteral("> # In quote\n\n# Top é\n\n![ref][lbl]\n\n![inl](x.png)\n\n"
                                        "![none][nolabel]\n\n![ Lbl ]\n\n---\n\n[lbl]: y.png\n");
    const std::optional<QList<MarkdownUtilities::AnchorItem>> items = MarkdownUtilities::anchorElementsFromSource(text);
    QVERIFY(items);
    QStringList described;
    for (const MarkdownUtilities::AnchorItem &item : *items)
        described.append(QStringLiteral("%1 %2")
                             .arg(item.elementType)
                             .arg(text.mid(item.range.location, item.range.length).trimmed()));
    // A heading inside a quote gives no item of its own, only the quote does. An image counts when
    // its label is defined, with case and outer spaces ignored, so ![ Lbl ] finds [lbl] while
    // nolabel is left out. The range of an image covers its first brackets only.
    QCOMPARE(
        described,
        (QStringList{QStringLiteral("%1 > # In quote").arg(BLOCK_BLOCKQUOTE),
                     QStringLiteral("%1 # Top é").arg(BLOCK_H1), QStringLiteral("%1 ![ref]").arg(PAIR_BRACKET_IMAGE),
                     QStringLiteral("%1 ![inl]").arg(PAIR_BRACKET_IMAGE),
                     QStringLiteral("%1 ![ Lbl ]").arg(PAIR_BRACKET_IMAGE),
                     QStringLiteral("%1 ---").arg(BLOCK_THEMATIC_BREAK)}));
    // Empty source gives no list at all, which a caller has to tell apart from a list without
    // items.
    QVERIFY(!MarkdownUtilities::anchorElementsFromSource(QString()));
}

// The macro creates the application object before the tests run, which the font queries in the
// style sheet rows need.
QTEST_MAIN(MarkdownUtilitiesTest)
#include "MarkdownUtilitiesTest.moc"
