/*
 * Turns Markdown into DOCX packages in temporary folders and checks what the finished zip files
 * hold. The tests go through convert(), which runs the conversion, reads the zip back from disk
 * and returns both the error and the entries, so a check looks at what was really written. The
 * parts are mostly searched as plain text or with regular expressions, so the checks depend on
 * attribute order and, in places, on line breaks and tabs. Failure cases start from a damaged copy
 * of the package folder made by templateCopy(), never from the app's own. The last test compares
 * the app's body part with the one the command-line converter writes.
 */
#include "export/DocxPackage.h"
#include "TestSupport.h"
#include "export/BookTestSupport.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The numbering part and the body of the package made from the text.
struct Package {
    // Set when the conversion failed; the tests that expect a good package check it before they
    // look at the parts.
    OptionalError error;
    QList<ZipEntry> entries;
    // Finds a part by its full name in the zip, without a leading slash. A part that is absent and
    // a part that is empty both give an empty string, so a check that something is not contained
    // also passes when the part is missing.
    QString part(const QString &name) const
    {
        for (const ZipEntry &entry : entries)
            if (entry.name == name)
                return QString::fromUtf8(entry.bytes);
        return QString();
    }
};

// Gives the error back instead of checking it here: QVERIFY and QCOMPARE leave the function with a
// bare return, which does not compile in one that returns a value. The folder is where the text's
// relative picture paths start.
Package convert(const QString &markdown, const QString &folder, const QString &destination,
                const DocxPackageSettings &settings = {},
                const QString &templateFolder = QString::fromLatin1(DocxPackage::blankDocument))
{
    Package package;
    package.error = DocxPackage::convertToDOCX(markdown, folder, destination, settings, templateFolder);
    package.entries = zipEntries(destination);
    return package;
}

// The levels of each abstract definition: "level format text indent".
QList<QStringList> numberingLevels(const QString &numbering)
{
    QList<QStringList> result;
    // The body is matched lazily, so a definition ends at its own closing tag; a greedy match
    // would run on to the last one and give a single definition.
    const QRegularExpression definition("<w:abstractNum w:abstractNumId=\"(\\d+)\">([\\s\\S]*?)</w:abstractNum>");
    // Reads the format, the text and the left indent in the order they stand in a level. A level
    // lacking one of them would borrow it from the next level, and the count of levels would then
    // come out too low.
    const QRegularExpression level("<w:lvl w:ilvl=\"(\\d)\">[\\s\\S]*?<w:numFmt w:val=\"(\\w+)\"/>[\\s\\S]*?"
                                   "<w:lvlText w:val=\"([^\"]*)\"/>[\\s\\S]*?<w:ind w:left=\"(\\d+)\"");
    for (auto d = definition.globalMatch(numbering); d.hasNext();) {
        const QString body = d.next().captured(2);
        QStringList levels;
        for (auto l = level.globalMatch(body); l.hasNext();) {
            const auto lvl = l.next();
            // A first-level bullet becomes "0 bullet - 720", the form numbering_data() writes its
            // expectations in.
            levels << lvl.captured(1) + " " + lvl.captured(2) + " " + lvl.captured(3) + " " + lvl.captured(4);
        }
        result << levels;
    }
    return result;
}

// A copy of the app's package folder to change.
QString templateCopy(const QTemporaryDir &folder)
{
    const QString root = folder.filePath("template");
    const QString blank = QString::fromLatin1(DocxPackage::blankDocument);
    QDir().mkpath(root);
    const std::optional<Error> error = DocxPackage::preparePackageRoot(blank, root + "/copy");
    return error ? QString() : root + "/copy";
}

} // namespace

class DocxPackageTest : public QObject {
    Q_OBJECT

private slots:
    void numbering_data();
    void numbering();
    void numberingCoversListsInQuotesAndNotes();
    void fontReplacesThePlaceholderInAnyCase();
    void storedFontOutsideTheListIsTheDefault();
    void packageHoldsEveryPartWithItsType();
    void picturesKeepTheirKindAndStayInsideTheFolder();
    void entitiesTheUserWroteStayText();
    void bytesOfTheFileShowTheirSigns_data();
    void bytesOfTheFileShowTheirSigns();
    void errors();
    void incompletePackageIsNotZipped();
    void convertingTwiceLeavesTheSecondResult();
    void converterWritesTheAppsBody();
};

void DocxPackageTest::numbering_data()
{
    // Each string in the levels column stands for one outermost list and names just the depths the
    // text reaches, parted by a comma and a space. The indent starts at 720 and grows by 360 with
    // each depth.
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QStringList>("levels");
    QTest::newRow("no lists") << "Just text.\n" << QStringList();
    QTest::newRow("two bulleted lists") << "- a\n- b\n\nText.\n\n- c\n"
                                        << QStringList{"0 bullet - 720", "0 bullet - 720"};
    // The lists share one definition because the bullets sit inside the numbered item. Depth 1 has
    // the indent 720 + 360 = 1080.
    QTest::newRow("bullets inside numbers") << "1. one\n    - inner\n2. two\n"
                                            << QStringList{"0 decimal %1. 720, 1 bullet - 1080"};
    QTest::newRow("four levels") << "- a\n    - b\n        - c\n            - d\n"
                                 << QStringList{"0 bullet - 720, 1 bullet - 1080, 2 bullet - 1440, 3 bullet - 1800"};
    // Two nested lists at one depth give one level, not two.
    QTest::newRow("two lists at one depth") << "- a\n    1. x\n- b\n    1. y\n"
                                            << QStringList{"0 bullet - 720, 1 decimal %2. 1080"};
}

void DocxPackageTest::numbering()
{
    QFETCH(QString, markdown);
    QFETCH(QStringList, levels);
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const Package package = convert(markdown, out.path(), out.filePath("a.docx"));
    QVERIFY(!package.error);
    const QString numbering = package.part("word/numbering.xml");
    QVERIFY(numbering.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:numbering "));
    QVERIFY(numbering.endsWith("</w:numbering>"));
    // One definition per outermost list, each with one level per depth 0
    // to 8; the depths its lists reached come first, the others repeat the
    // kind above them.
    const QList<QStringList> definitions = numberingLevels(numbering);
    // The sizes are compared first because the loop below uses the same index for both lists.
    QCOMPARE(definitions.size(), levels.size());
    for (qsizetype list = 0; list < levels.size(); ++list) {
        const QStringList expected = levels[list].split(", ");
        const QStringList &all = definitions[list];
        // Makes the fixed indexes up to 8 below valid.
        QCOMPARE(all.size(), 9);
        QCOMPARE(all.mid(0, expected.size()), expected);
        // The second word of the deepest expected level is its kind: "1 bullet - 1080" gives
        // "bullet", so with bullets inside numbers the depths 2 to 8 must be bullets too, although
        // depth 0 is decimal.
        const QString kind = expected.constLast().section(' ', 1, 1);
        for (qsizetype depth = expected.size(); depth < 9; ++depth)
            QCOMPARE(all[depth].section(' ', 1, 1), kind);
        // The indent keeps growing in the depths the text never reached: 720 + 8 * 360 = 3600.
        QVERIFY(all[8].endsWith(" 3600"));
    }
    // Each definition has its instance, after all the definitions.
    for (int list = 0; list < levels.size(); ++list)
        QVERIFY(
            numbering.contains(QStringLiteral("<w:num w:numId=\"%1\">\n\t\t<w:abstractNumId w:val=\"%2\"/>\n\t</w:num>")
                                   .arg(list + 1)
                                   .arg(list)));
    // Without lists both searches give -1, and -1 < -1 is false, so the order can be checked only
    // when there is a definition.
    if (!levels.isEmpty())
        QVERIFY(numbering.lastIndexOf("</w:abstractNum>") < numbering.indexOf("<w:num "));
}

// Starts from the paragraphs that use a list, in the body and in the footnotes, and follows each
// number to its instance and on to the level in its definition. A list met only in a quote or a
// note would otherwise point at nothing.
void DocxPackageTest::numberingCoversListsInQuotesAndNotes()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const Package package =
        convert("> - quoted\n\nText[^n].\n\n[^n]: Note.\n\n    1. in a note\n", out.path(), out.filePath("a.docx"));
    QVERIFY(!package.error);
    const QString numbering = package.part("word/numbering.xml");
    // Expects the level and the number on two lines directly after one another, as the paragraphs
    // are written.
    const QRegularExpression used("<w:ilvl w:val=\"(\\d)\"/>\n<w:numId w:val=\"(\\d+)\"/>");
    int uses = 0;
    for (const QString &part : {package.part("word/document.xml"), package.part("word/footnotes.xml")})
        for (auto match = used.globalMatch(part); match.hasNext(); ++uses) {
            const auto use = match.next();
            const int id = use.captured(2).toInt();
            QVERIFY(numbering.contains(QStringLiteral("<w:num w:numId=\"%1\">").arg(id)));
            // Instances count from 1 and definitions from 0, so instance 2 uses definition 1. The
            // lookahead stops the match at the end of that definition; without it a level of a
            // later definition would be accepted.
            const QRegularExpression level(
                QStringLiteral("<w:abstractNum w:abstractNumId=\"%1\">((?!</w:abstractNum>)[\\s\\S])*"
                               "<w:lvl w:ilvl=\"%2\">")
                    .arg(id - 1)
                    .arg(use.captured(1)));
            QVERIFY2(level.match(numbering).hasMatch(), qPrintable(numbering));
        }
    // One item in the quote and one in the note. The count also keeps the test from passing when
    // the expression finds no list paragraph at all.
    QCOMPARE(uses, 2);
}

void DocxPackageTest::fontReplacesThePlaceholderInAnyCase()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const QString blank = templateCopy(out);
    QVERIFY(!blank.isEmpty());
    // Puts a tiny styles part in place of the copied one, so the whole result can be compared. It
    // has the placeholder in two spellings, and both must be replaced.
    writeFileContents(blank + "/word/styles.xml",
                      "<w:styles><a w:ascii=\"_DOCX_export_FONT_\"/><b w:hAnsi=\"_docx_export_font_\"/></w:styles>");
    DocxPackageSettings settings;
    // The ampersand has to arrive as &amp; in the attribute, or the part would not be well-formed
    // XML.
    settings.fontName = "Cochin & Co";
    const Package package = convert("Text.\n", out.path(), out.filePath("a.docx"), settings, blank);
    QVERIFY(!package.error);
    QCOMPARE(package.part("word/styles.xml"),
             QStringLiteral("<w:styles><a w:ascii=\"Cochin &amp; Co\"/><b w:hAnsi=\"Cochin &amp; Co\"/></w:styles>"));
}

// The body font is the family the font database draws the chosen font with
// (here a stand-in: the list's fonts are not installed), and the font table
// gives its kind to a reader that lacks it.
void DocxPackageTest::storedFontOutsideTheListIsTheDefault()
{
    TemporaryPreferenceStore store;
    // Comes before any family is looked up, so the expected names and those from the preferences
    // are found under the same conditions.
    FontManager::installFontSubstitutions();
    // QFont keeps the name that was asked for; QFontInfo tells the family that was matched to it.
    const auto drawnFamily = [](const char *family) { return QFontInfo(QFont(QString::fromLatin1(family))).family(); };
    // The stored number 7 selects no font of the list, so the settings must equal those of Avenir
    // Next, the default. The number 4 below selects Times New Roman.
    UserDefaults::standard().setInteger(kDocxFontPrefKey, 7);
    QCOMPARE(DocxPackageSettings::fromPreferences().fontName, drawnFamily("Avenir Next"));
    QCOMPARE(DocxPackageSettings::fromPreferences().fontKind, FontManager::Generic::sansSerif);
    UserDefaults::standard().setInteger(kDocxFontPrefKey, 4);
    UserDefaults::standard().setBool(kDocxPageNumbersPrefKey, true);
    UserDefaults::standard().setInteger(kDocxPageNumbersAlignmentPrefKey, 2);
    // Read after all three values are stored, since the result is a plain set of values that later
    // changes do not reach.
    const DocxPackageSettings settings = DocxPackageSettings::fromPreferences();
    const QString family = drawnFamily("Times New Roman");
    // The test needs a system without Times New Roman. Were it installed, the drawn family would
    // equal the chosen name, and the checks below could not tell which of the two was written.
    QVERIFY2(family != QLatin1String("Times New Roman") && QFontDatabase::hasFamily(family), qPrintable(family));
    QCOMPARE(settings.fontName, family);
    QCOMPARE(settings.fontKind, FontManager::Generic::serif);
    QVERIFY(settings.pageNumbers);
    QCOMPARE(settings.pageNumbersAlignment, 2);

    QTemporaryDir out;
    const Package package = convert("Text.\n", out.path(), out.filePath("a.docx"), settings);
    QVERIFY(package.part("word/styles.xml").contains("w:ascii=\"" + family + "\""));
    QVERIFY(!package.part("word/styles.xml").contains("_docx_export_font_", Qt::CaseInsensitive));
    const QString fonts = package.part("word/fontTable.xml");
    // The serif kind found above is written as "roman" in the font table, under the name of the
    // drawn family.
    QVERIFY2(
        fonts.contains("<w:font w:name=\"" + family + "\"><w:family w:val=\"roman\"/><w:pitch w:val=\"variable\"/>"),
        qPrintable(fonts));
    QVERIFY2(fonts.contains("<w:font w:name=\"Courier New\"><w:family w:val=\"modern\"/><w:pitch w:val=\"fixed\"/>"),
             qPrintable(fonts));
    QVERIFY(package.part("word/_rels/document.xml.rels").contains("Target=\"fontTable.xml\""));
    // Alignment 2 in the preferences comes out as "right" in the footer.
    QVERIFY(package.part("word/footer1.xml").contains("<w:jc w:val=\"right\"/>"));
    QVERIFY(package.part("word/footer1.xml").contains("PAGE \\* MERGEFORMAT"));
}

void DocxPackageTest::packageHoldsEveryPartWithItsType()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const Package package = convert(bookSampleText(), bookSampleFolder(), out.filePath("a.docx"));
    QVERIFY(!package.error);
    // The list of content types has to be the first entry of the zip, not just present.
    QCOMPARE(package.entries.first().name, QStringLiteral("[Content_Types].xml"));
    const QString types = package.part("[Content_Types].xml");
    for (const ZipEntry &entry : package.entries) {
        QString error;
        // Pictures are entries too, but they are not XML and need only a content type.
        if (entry.name.endsWith(".xml") || entry.name.endsWith(".rels"))
            QVERIFY2(isWellFormedXml(entry.bytes, &error), qPrintable(entry.name + ": " + error));
        // Every part has a content type: its own, or that of its extension.
        const QString extension = entry.name.section('.', -1);
        // Names in the type list begin with a slash, names in the zip do not. For
        // word/_rels/document.xml.rels the extension is "rels", the text after the last dot.
        QVERIFY2(types.contains("PartName=\"/" + entry.name + "\"")
                     || types.contains("<Default Extension=\"" + extension + "\""),
                 qPrintable(entry.name));
    }
    // The loop above sees only the entries that exist, so a part left out altogether is caught
    // here.
    for (const char *part : {"word/document.xml", "word/_rels/document.xml.rels", "word/numbering.xml",
                             "word/fontTable.xml", "word/footnotes.xml", "word/footer1.xml", "word/styles.xml",
                             "_rels/.rels", "word/theme/theme1.xml", "docProps/core.xml"})
        QVERIFY2(!package.part(part).isEmpty(), part);
}

// The document lies in a folder of its own with a sibling beside it, so the text can reach for a
// picture outside by a relative path and by an absolute one. Of the seven pictures three are
// taken: the PNG, the JPEG and the lattice drawing.
void DocxPackageTest::picturesKeepTheirKindAndStayInsideTheFolder()
{
    TemporaryPreferenceStore store;
    QTemporaryDir root;
    const QString folder = root.filePath("document");
    QDir().mkpath(folder);
    QDir().mkpath(root.filePath("elsewhere"));
    QFile::copy(bookSampleFolder() + "/picture.png", folder + "/inside.png");
    QFile::copy(bookSampleFolder() + "/turned picture.jpg", folder + "/turned picture.jpg");
    QFile::copy(bookSampleFolder() + "/picture.png", root.filePath("elsewhere/outside.png"));
    // Has the name of a PNG but not the content, so a check of the extension alone would let it
    // in.
    writeFileContents(folder + "/fake.png", "no picture");
    // A drawing is drawn as PNG, at its own size; one that would show a
    // file from elsewhere on the disk is not.
    writeFileContents(folder + "/lattice.svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"144\" height=\"72\">"
                      "<circle cx=\"36\" cy=\"36\" r=\"30\" fill=\"navy\"/></svg>");
    writeFileContents(folder + "/borrowing.svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                      "width=\"10\" height=\"10\"><image xlink:href=\""
                          + root.filePath("elsewhere/outside.png").toUtf8() + "\" width=\"10\" height=\"10\"/></svg>");
    const Package package = convert("![a](inside.png) ![b](turned%20picture.jpg) ![c](../elsewhere/outside.png) "
                                    "![d]("
                                        + root.filePath("elsewhere/outside.png")
                                        + ") ![e](fake.png) ![f](lattice.svg) ![g](borrowing.svg)\n",
                                    folder, root.filePath("a.docx"));
    QVERIFY(!package.error);
    QStringList media;
    QByteArray drawn;
    for (const ZipEntry &entry : package.entries)
        if (entry.name.startsWith("word/media/")) {
            media << entry.name.section('.', -1);
            // Keeps the largest picture as the likely drawing, since media names do not tell which
            // is which. The size and colour checks below fail if it is another one.
            if (entry.bytes.size() > drawn.size())
                drawn = entry.bytes;
        }
    // The order of the pictures in the zip does not matter here. The file ending in .jpg is stored
    // with the extension jpeg.
    media.sort();
    QCOMPARE(media, QStringList({"jpeg", "png", "png"}));
    const QString document = package.part("word/document.xml");
    QCOMPARE(document.count("<w:drawing"), 3);
    // Word measures in EMU, 12700 to a point. The drawing's 144 by 72 units are taken as points:
    // 144 * 12700 = 1828800 and 72 * 12700 = 914400.
    QVERIFY2(document.contains("<wp:extent cx=\"1828800\" cy=\"914400\"/>"), qPrintable(document));
    const QImage picture = QImage::fromData(drawn, "PNG");
    // Two pixels are drawn for each unit, so the circle's centre at 36, 36 is found at pixel 72,
    // 72.
    QCOMPARE(picture.size(), QSize(288, 144));
    QCOMPARE(picture.pixelColor(72, 72), QColor("navy"));
    // Three of the four refused pictures are looked for by name; the one with the absolute path is
    // covered by the counts of media and drawings above.
    for (const char *named : {"[Missing picture: ../elsewhere/outside.png]", "[Missing picture: fake.png]",
                              "[Missing picture: borrowing.svg]"})
        QVERIFY2(document.contains(QLatin1String(named)), named);
}

void DocxPackageTest::entitiesTheUserWroteStayText()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    const Package package = convert("Write &lt;div&gt; for a division.\n", out.path(), out.filePath("a.docx"));
    QString text;
    const QRegularExpression run("<w:t[^>]*>([^<]*)</w:t>");
    // Joins the text of all runs, as one sentence may be split over several. The text stays in its
    // escaped form, so the expected string has &lt; as well; an entity escaped twice would show up
    // as &amp;lt;.
    for (auto match = run.globalMatch(package.part("word/document.xml")); match.hasNext();)
        text += match.next().captured(1);
    QCOMPARE(text, QStringLiteral("Write &lt;div&gt; for a division."));
}

void DocxPackageTest::bytesOfTheFileShowTheirSigns_data()
{
    QTest::addColumn<bool>("holdsBytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note");
    QTest::newRow("a text holding bytes")
        << true << QStringLiteral("One \uFFFD byte, one\u23CEreturn") << QStringLiteral("Noted \uFFFD");
    QTest::newRow("a text holding none") << false << QStringLiteral("One \uEFE9 byte, one\uEF7Freturn")
                                         << QStringLiteral("Noted \uEFE8");
}

// Characters that stand for bytes of the file (a stray byte, a carriage
// return alone) show as the other exports show them, in the text, a note
// and a link's address alike; none is left for Word to draw as nothing. In
// a text that holds no bytes the same characters are the writer's own
// (private-use icons) and stay themselves.
void DocxPackageTest::bytesOfTheFileShowTheirSigns()
{
    QFETCH(bool, holdsBytes);
    QFETCH(QString, shown);
    QFETCH(QString, note);
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    DocxPackageSettings settings;
    settings.holdsBytes = holdsBytes;
    // The special characters stand in the text, in a link's address and in a note, which end up in
    // different places of the package.
    const Package package =
        convert(QStringLiteral("One \uEFE9 byte, one\uEF7Freturn, [a link](https://example.com/x\uEFFF) and a "
                               "note.[^n]\n\n[^n]: Noted \uEFE8.\n"),
                out.path(), out.filePath("a.docx"), settings);
    QVERIFY(!package.error);
    QString text;
    const QRegularExpression run("<w:t[^>]*>([^<]*)</w:t>");
    for (auto match = run.globalMatch(package.part("word/document.xml")); match.hasNext();)
        text += match.next().captured(1);
    QVERIFY2(text.contains(shown), qPrintable(text));
    QVERIFY2(package.part("word/footnotes.xml").contains(note), qPrintable(package.part("word/footnotes.xml")));
    // In UTF-8 the characters U+E000 to U+EFFF, and no others, contain the byte EE: U+EFE9 is EE
    // BF A9, while the sign U+FFFD is EF BF BD. Searching every XML part for that byte therefore
    // covers the link's address as well.
    if (holdsBytes)
        for (const ZipEntry &entry : package.entries)
            if (entry.name.endsWith(".xml") || entry.name.endsWith(".rels"))
                QVERIFY2(
                    std::none_of(entry.bytes.cbegin(), entry.bytes.cend(), [](char byte) { return byte == '\xEE'; }),
                    qPrintable(entry.name));
}

void DocxPackageTest::errors()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    // No text, or no destination: the conversion's own message.
    Package package = convert(QString(), out.path(), out.filePath("a.docx"));
    QVERIFY(package.error);
    QCOMPARE(package.error->domain, QStringLiteral("NSPOSIXErrorDomain"));
    QCOMPARE(package.error->code, 0);
    QCOMPARE(package.error->localizedDescription, QStringLiteral("Error converting Markdown to DocX."));
    QVERIFY(!QFile::exists(out.filePath("a.docx")));
    // Calls the conversion directly, because convert() would go on to read a zip from the empty
    // path.
    QCOMPARE(DocxPackage::convertToDOCX("Text.\n", out.path(), QString(), {})->code, 0);
    // Neither failure may leave a file or folder behind. This has to come before templateCopy()
    // puts its folder here.
    QCOMPARE(QDir(out.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // No package folder.
    package = convert("Text.\n", out.path(), out.filePath("a.docx"), {}, out.filePath("no-such-folder"));
    QCOMPARE(package.error->domain, QStringLiteral("Diduduv.DocXSavingErrors"));
    QCOMPARE(package.error->code, DocXSavingErrors::noBlankDocument);

    // A styles part that cannot be read.
    const QString blank = templateCopy(out);
    // The rest of the package folder is intact, so the failure comes from reading this one part
    // and carries another domain than a missing package folder.
    QFile::remove(blank + "/word/styles.xml");
    package = convert("Text.\n", out.path(), out.filePath("a.docx"), {}, blank);
    QCOMPARE(package.error->domain, QStringLiteral("NSCocoaErrorDomain"));
    QVERIFY(!QFile::exists(out.filePath("a.docx")));

    // A destination folder that does not exist.
    package = convert("Text.\n", out.path(), out.filePath("missing/a.docx"));
    QCOMPARE(package.error->domain, QStringLiteral("NSCocoaErrorDomain"));
    QVERIFY(!package.error->localizedDescription.isEmpty());
}

void DocxPackageTest::incompletePackageIsNotZipped()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    // A folder where the body part goes: the part cannot be written.
    QString blank = templateCopy(out);
    writeFileContents(blank + "/word/document.xml/in the way", "x");
    Package package = convert("Text.\n", out.path(), out.filePath("a.docx"), {}, blank);
    QVERIFY(package.error);
    QCOMPARE(package.error->localizedDescription, QStringLiteral("Error converting Markdown to DocX."));
    QVERIFY(!QFile::exists(out.filePath("a.docx")));

    // A file where the pictures go: the picture cannot be copied.
    QDir(blank).removeRecursively();
    // The new copy gets the path of the old one and must not inherit the folder placed in it
    // above.
    blank = templateCopy(out);
    writeFileContents(blank + "/word/media", "in the way");
    // The picture has to exist beside the text. A missing one is no error, it only leaves a
    // "[Missing picture" note in the body, and the copying would never be tried.
    QFile::copy(bookSampleFolder() + "/picture.png", out.filePath("picture.png"));
    package = convert("![a](picture.png)\n", out.path(), out.filePath("a.docx"), {}, blank);
    QVERIFY(package.error);
    QVERIFY(!QFile::exists(out.filePath("a.docx")));
}

void DocxPackageTest::convertingTwiceLeavesTheSecondResult()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    QVERIFY(!convert("First text.\n", out.path(), out.filePath("a.docx")).error);
    const Package second = convert("Second text.\n", out.path(), out.filePath("a.docx"));
    QVERIFY(!second.error);
    QVERIFY(second.part("word/document.xml").contains("Second text."));
    QVERIFY(!second.part("word/document.xml").contains("First text."));
    // One file in the folder also means that no working file was left beside the result.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"a.docx"});
}

// The command-line converter writes the body the app's export writes for
// the same text, in the app's default font and page: a money table of
// eleven columns fitted to the line, a table of twenty in groups of its
// columns, both measured in the font the package names.
void DocxPackageTest::converterWritesTheAppsBody()
{
    TemporaryPreferenceStore store;
    QTemporaryDir out;
    QFile money(QStringLiteral(DIDUDUV_SOURCE_DIR "/tests/source/export/exports/Regional Figures.md"));
    QVERIFY(money.open(QIODevice::ReadOnly));
    // Ends with the start of the second table's header. The loop adds 19 columns to header, rule
    // and row together, so that the three keep the same number of cells; the first number is
    // 1,101,000.
    QString text = QString::fromUtf8(money.readAll()) + "\n# Readings\n\n| Station |";
    QString rule = "|---|", row = "| Northeast |";
    for (int c = 1; c < 20; ++c) {
        text += QString(" T%1 |").arg(c);
        rule += "---:|";
        row += QString(" 1,%1,000 |").arg(100 + c);
    }
    text += "\n" + rule + "\n" + row + "\n" + row + "\n";
    // The converter reads from disk the same text the app is given in memory.
    writeFileContents(out.filePath("report.md"), text.toUtf8());

    DocxPackageSettings settings;
    // Just the font is set, and it is the family shown for the default name, because column widths
    // depend on the font they are measured in. Everything else keeps the defaults of
    // DocxPackageSettings.
    settings.fontName = DocxBodyLayout::shownFamily(DocxBodyLayout::defaultFontName());
    const Package app = convert(text, out.path(), out.filePath("report.docx"), settings);
    QVERIFY(!app.error);

    const QString parts = out.filePath("parts");
    // The folders are made beforehand; the converter puts separate parts into them here, not a
    // zip.
    QVERIFY(QDir().mkpath(parts + "/word/_rels"));
    QProcess converter;
    // Lets the converter's error messages appear in the test's own output, where they help to
    // explain a failed run.
    converter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    converter.start(QStringLiteral(DIDUDUV_CONVERT), {"--format", "13", "--output", parts, out.filePath("report.md")});
    // Also false when the program could not be started, so the exit code below belongs to a run
    // that ended.
    QVERIFY(converter.waitForFinished(slowWorkTimeout));
    QCOMPARE(converter.exitCode(), 0);
    QFile body(parts + "/word/document.xml");
    QVERIFY(body.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(body.readAll());

    QCOMPARE(document, app.part("word/document.xml"));
    QVERIFY(document.count("<w:tbl>") > 2); // the twenty columns in groups
}

// The tests draw pictures and look up fonts, which needs a GUI application object; the variant of
// this macro without a GUI would not do. The class is declared in a source file, so its moc output
// has to be included after it.
QTEST_MAIN(DocxPackageTest)
#include "DocxPackageTest.moc"
