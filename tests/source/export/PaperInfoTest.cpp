/*
 * Checks that a print setup survives storage and that the renderer turns it into page geometry and
 * stamped pages. The storage tests write raw JSON to the preferences, or save a PaperInfo, and
 * read the result through a fresh object while a TemporaryPreferenceStore is in scope. The drawing
 * tests build a small PDF with bodyPages, pass it through CustomPrintPageRenderer::drawBands and
 * read the words back with pdfWords, so they judge positions in the finished file. Lengths are in
 * points, 72 to the inch, while margins in the setup are in inches.
 */
#include "PdfTestSupport.h"
#include "TestSupport.h"

#include "export/CustomPrintPageRenderer.h"
#include "export/PaperInfo.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes the bytes as they are, without going through PaperInfo::save, so a test can put a damaged
// setup in the store. The callers create a TemporaryPreferenceStore first, as this writes to the
// standard defaults.
void store(const QByteArray &json)
{
    UserDefaults::standard().setObject(QLatin1String(UserDefaults::Key::paperOptions), json);
}

// A new object for each call, so what a test compares comes from the store and not from values an
// earlier object still holds.
std::unique_ptr<PaperInfo> loaded()
{
    auto info = std::make_unique<PaperInfo>();
    info->load();
    return info;
}

// The four margins differ from one another, so an exchange of two edges shows. The rows below
// damage this text by search and replace, which depends on its exact spelling: a pattern that is
// not found would leave the setup valid.
const QByteArray validJson = R"({"paperSize":3,"header":{"type":1,"alignment":2,"format":""},)"
                             R"("footer":{"type":2,"alignment":1,"format":"x"},)"
                             R"("margins":{"top":0.5,"bottom":0.25,"left":1,"right":1.5}})";

// A PDF of `count` pages of the paper with a line of body text on each,
// and `blank` empty pages after them.
QByteArray bodyPages(const QSizeF &paper, int count, int blank = 0)
{
    QByteArray data;
    QBuffer sink(&data);
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    // At 72 dots to the inch a painter unit is one point, and with zero page margins the origin is
    // the corner of the sheet. The text therefore starts 100 points in and has its baseline 300
    // points down, clear of the bands.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(PaperInfo::exactPageSize(paper), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (int page = 0; page < count + blank; ++page) {
        // The writer starts with a page open, so a new one is asked for from the second on. With
        // count 2 and blank 1 the loop runs three times, calls newPage twice and draws on pages 0
        // and 1.
        if (page > 0)
            writer.newPage();
        if (page < count)
            painter.drawText(QPointF(100, 300), QStringLiteral("Body"));
    }
    // Ending the painter completes the PDF in the buffer. Left to the destructors, that would
    // happen only after the return value had been taken from data.
    painter.end();
    return data;
}

// Answers at once with empty bytes, which is how a formatter reports that it has no pages.
class NoPages : public PrintFormatter {
public:
    void printToPdf(const QPageLayout &, std::function<void(const QByteArray &)> done) override { done({}); }
};

} // namespace

class PaperInfoTest : public QObject {
    Q_OBJECT

private slots:
    void paperSizesAreTheTable()
    {
        // The papers' own sizes: millimetres, or whole inches for the US
        // papers.
        const struct {
            // A4 is 210 by 297 mm, and 210 / 25.4 * 72 gives 595.28 points. US Letter is 8.5 by 11
            // inches, which gives 612 by 792 exactly.
            PaperSize paper;
            QSizeF points;
        } papers[] = {{PaperSize::A4, {595.28, 841.89}}, {PaperSize::A5, {419.53, 595.28}},
                      {PaperSize::B5, {498.9, 708.66}},  {PaperSize::usLetter, {612, 792}},
                      {PaperSize::usLegal, {612, 1008}}, {PaperSize::jisB5, {515.91, 728.5}}};
        for (const auto &[paper, points] : papers) {
            const QSizeF size = PaperInfo::sizeFor(paper);
            QVERIFY2(qAbs(size.width() - points.width()) < 0.01 && qAbs(size.height() - points.height()) < 0.01,
                     qPrintable(PaperSizes::name(qint64(paper))));
            const QSizeF millimetres = PaperSizes::millimeterSize(qint64(paper));
            // Half a millimetre of tolerance leaves room for sizes rounded to whole millimetres:
            // the 1008 points of US Legal are 355.6 mm, which the description below is expected to
            // show as 356.
            QVERIFY(qAbs(size.width() * 25.4 / 72 - millimetres.width()) < 0.5);
            QVERIFY(qAbs(size.height() * 25.4 / 72 - millimetres.height()) < 0.5);
        }
        QCOMPARE(PaperInfo::sizeWithRawValue(3), QSizeF(612, 792));
        // A raw value outside the table gives a zero size, not that of some default paper.
        QCOMPARE(PaperInfo::sizeWithRawValue(7), QSizeF(0, 0));
        QCOMPARE(PaperSizes::name(4), QStringLiteral("US Legal"));
        QCOMPARE(PaperSizes::name(-1), QString());
        QCOMPARE(PaperSizes::allCases().size(), 6);
        QVERIFY(!PaperSizes::fromRawValue(6));
        QVERIFY(PaperSizes::description(4).contains(QStringLiteral(" mm x ")));
        QVERIFY(PaperSizes::description(4).contains(QStringLiteral("356")));
        // Presets come back in points, so 72 is one inch, 36 half an inch and 18 a quarter. The
        // first two presets share a value.
        QCOMPARE(PaperInfo::marginValueFor(Margins::Values::preset0), 72.0);
        QCOMPARE(PaperInfo::marginValueFor(Margins::Values::preset1), 72.0);
        QCOMPARE(PaperInfo::marginValueFor(Margins::Values::preset2), 36.0);
        QCOMPARE(PaperInfo::marginValueFor(Margins::Values::preset3), 18.0);
        QCOMPARE(PaperInfo::marginValueFor(Margins::Values::preset4), 0.0);
    }

    void storedSetupLoadsWhole_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::newRow("nothing stored") << QByteArray() << false;
        QTest::newRow("valid") << validJson << true;
        // One unknown key goes in at the top level and one inside the header. The second pattern
        // cannot touch the footer, whose format is "x".
        QTest::newRow("extra keys") << QByteArray(validJson)
                                           .replace("{\"paperSize\"", "{\"x\":1,\"paperSize\"")
                                           .replace("\"format\":\"\"", "\"format\":\"\",\"y\":[]")
                                    << true;
        // Each unreadable row from here to the fraction changes a single field, so a failure
        // points at the check for that field.
        QTest::newRow("paper size 6") << QByteArray(validJson).replace("\"paperSize\":3", "\"paperSize\":6") << false;
        QTest::newRow("type 3") << QByteArray(validJson).replace("\"type\":1", "\"type\":3") << false;
        QTest::newRow("no format") << QByteArray(validJson).replace(",\"format\":\"\"", "") << false;
        QTest::newRow("margin as text") << QByteArray(validJson).replace("\"top\":0.5", "\"top\":\"0.5\"") << false;
        // A number with a fraction is refused for the paper size; cutting it down to 1 would give
        // a valid paper.
        QTest::newRow("fraction") << QByteArray(validJson).replace("\"paperSize\":3", "\"paperSize\":1.5") << false;
        QTest::newRow("not json") << QByteArray("{paper") << false;
    }
    void storedSetupLoadsWhole()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        TemporaryPreferenceStore preferences;
        // With no JSON the key is left unset, which is the state of a first start, and differs
        // from storing an empty value.
        if (!json.isEmpty())
            store(json);
        const auto info = loaded();
        if (readable) {
            QCOMPARE(info->paperSize(), PaperSize::usLetter);
            // The extra parentheses keep the commas inside the braces from being read as further
            // arguments of the macro.
            QCOMPARE(info->header(), (PageAccessory{PageAccessoryType::pageNumber, PageNumbersAlignment::right, ""}));
            QCOMPARE(info->footer(), (PageAccessory{PageAccessoryType::format, PageNumbersAlignment::center, "x"}));
            QCOMPARE(info->margins(), (Margins{0.5, 0.25, 1, 1.5}));
        } else {
            // One bad field discards the whole setup. In the row "type 3" the stored paper is a
            // valid US Letter, yet the paper must be A4 and the margins the defaults.
            QCOMPARE(info->paperSize(), PaperSize::A4);
            QCOMPARE(info->header(), PageAccessory::empty());
            QCOMPARE(info->footer(), PageAccessory::empty());
            QCOMPARE(info->margins(), Margins::defaultMargins());
        }
    }

    // A damaged store cannot make the printable width negative.
    void marginsAreClampedOnLoad()
    {
        TemporaryPreferenceStore preferences;
        // Here 30 inches is brought down to 1.5 and -2 up to 0, while the bottom's 0.25 and the
        // right's 1.5, already at the upper limit, stay. Unclamped, the left margin alone would
        // take 2160 points of a sheet 612 wide.
        store(QByteArray(validJson).replace("\"left\":1,", "\"left\":30,").replace("\"top\":0.5", "\"top\":-2"));
        const auto info = loaded();
        QCOMPARE(info->margins(), (Margins{0, 0.25, 1.5, 1.5}));
    }

    void savedSetupReadsBackEqual()
    {
        TemporaryPreferenceStore preferences;
        PaperInfo info;
        // Saving an untouched setup must write something load accepts. The second save below then
        // has to replace this first one.
        info.save();
        QCOMPARE(loaded()->margins(), Margins::defaultMargins());
        info.setPaperSize(PaperSize::jisB5);
        info.setFooter({PageAccessoryType::pageNumber, PageNumbersAlignment::center, "f"});
        info.setMargins({0.1, 0.2, 0.3, 0.4});
        info.save();
        // The store is reopened before the second read, so the values must have reached it and not
        // just the open instance.
        preferences.reopen();
        const auto again = loaded();
        QCOMPARE(again->paperSize(), PaperSize::jisB5);
        QCOMPARE(again->footer(), info.footer());
        QCOMPARE(again->margins(), info.margins());
    }

    void rendererGeometry_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<double>("margin");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QRectF>("printable");
        QTest::addColumn<bool>("headerBandIsMarginPlusLine");
        const QSizeF a4 = PaperInfo::sizeFor(PaperSize::A4);
        // One inch on either side takes 144 points off the width, but the height stays that of the
        // sheet: the top and bottom margins are counted in the header and footer heights instead.
        QTest::newRow("A4 defaults") << 0 << 1.0 << false << QRectF(72, 0, a4.width() - 144, a4.height()) << false;
        // Half an inch is 36 points a side, so 612 - 72 leaves 540.
        QTest::newRow("Letter half inch") << 3 << 0.5 << false << QRectF(36, 0, 540, 792) << false;
        QTest::newRow("header") << 0 << 1.0 << true << QRectF(72, 0, a4.width() - 144, a4.height()) << true;
        QTest::newRow("header, no margin") << 0 << 0.0 << true << QRectF(QPointF(0, 0), a4) << true;
    }
    void rendererGeometry()
    {
        QFETCH(int, paper);
        QFETCH(double, margin);
        QFETCH(bool, header);
        QFETCH(QRectF, printable);
        QFETCH(bool, headerBandIsMarginPlusLine);
        PaperInfo info;
        info.setPaperSize(PaperSize(paper));
        info.setMargins({margin, margin, margin, margin});
        // Just the header is ever set, so the footer height below has to stay the bare margin in
        // all four rows.
        if (header)
            info.setHeader({PageAccessoryType::format, PageNumbersAlignment::left, {}});
        // Geometry needs no formatter, so none is given.
        const CustomPrintPageRenderer renderer(nullptr, info);
        QCOMPARE(renderer.paperRect(), QRectF(QPointF(0, 0), PaperInfo::sizeWithRawValue(paper)));
        QCOMPARE(renderer.printableRect(), printable);
        QVERIFY(renderer.textHeight() >= 8 && renderer.textHeight() <= 20);
        // With a header and a one inch margin the band is 72 points plus one text line. With no
        // margin it is the text line alone.
        QCOMPARE(renderer.headerHeight(), margin * 72 + (headerBandIsMarginPlusLine ? renderer.textHeight() : 0));
        QCOMPARE(renderer.footerHeight(), margin * 72);
        // The band's text stays inside the band and the page.
        const QRectF text = renderer.headerTextRect();
        QVERIFY(text.top() >= 0);
        QVERIFY(text.bottom() <= renderer.headerHeight() + 0.001);
        // The text ends 10 points above the body. Without a margin the band is just one line high
        // and has no room for that gap, so then only the bounds above are checked.
        if (margin > 0)
            QCOMPARE(text.bottom(), renderer.headerHeight() - 10);
        const QPageLayout layout = renderer.pageLayout();
        const QSizeF sheet = layout.fullRect(QPageLayout::Point).size();
        QVERIFY(qAbs(sheet.width() - renderer.paperRect().width()) < 0.5);
        QVERIFY(qAbs(sheet.height() - renderer.paperRect().height()) < 0.5);
        // The header band becomes the top margin of the layout, which is what keeps the body
        // printed by the engine from running into it.
        QVERIFY(qAbs(layout.margins(QPageLayout::Point).top() - renderer.headerHeight()) < 0.5);
    }

    // Page numbers land in their band with their alignment on every page,
    // as text, and the pages keep their own text.
    void bandsCarryPageNumbers_data()
    {
        QTest::addColumn<bool>("inFooter");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("margin");
        QTest::newRow("footer center") << true << 1 << 1.0;
        QTest::newRow("header right") << false << 2 << 0.5;
        QTest::newRow("footer left, no margin") << true << 0 << 0.0;
        QTest::newRow("header left, no margin") << false << 0 << 0.0;
    }
    void bandsCarryPageNumbers()
    {
        QFETCH(bool, inFooter);
        QFETCH(int, alignment);
        QFETCH(double, margin);
        PaperInfo info;
        info.setMargins({margin, margin, margin, margin});
        const PageAccessory numbers{PageAccessoryType::pageNumber, PageNumbersAlignment(alignment), {}};
        // One accessory is set and the other left empty, so a number found on the page can only
        // come from the band under test.
        inFooter ? info.setFooter(numbers) : info.setHeader(numbers);
        const CustomPrintPageRenderer renderer(nullptr, info);
        // The body pages take the renderer's own sheet size, so the positions it draws at and the
        // boxes read back below share one coordinate system.
        const auto stamped = renderer.drawBands(bodyPages(renderer.paperRect().size(), 3));
        QVERIFY(stamped);

        const QList<QList<PdfWord>> pages = pdfWords(*stamped);
        QCOMPARE(pages.size(), 3);
        const QSizeF paper = renderer.paperRect().size();
        // Measured from the top left of the page, like the word boxes. The footer's rectangle
        // therefore starts at the paper height less the footer height.
        const QRectF band = inFooter
            ? QRectF(0, paper.height() - renderer.footerHeight(), paper.width(), renderer.footerHeight())
            : QRectF(0, 0, paper.width(), renderer.headerHeight());
        // The margins' inner edges, between which the number is aligned. On A4 with one inch they
        // are 72 and 523.28, so a centred number should lie within 8 points of 297.64.
        const qreal left = margin * 72, right = paper.width() - margin * 72;
        for (int page = 0; page < 3; ++page) {
            QStringList texts;
            const PdfWord *number = nullptr;
            for (const PdfWord &word : pages[page]) {
                texts << word.text;
                if (word.text == QString::number(page + 1))
                    number = &word;
            }
            QVERIFY2(texts.contains("Body"), qPrintable(texts.join(' ')));
            QVERIFY2(number, qPrintable(texts.join(' ')));
            // A point of slack on either side, since the reported box need not fit the band
            // exactly.
            QVERIFY(number->box.top() >= band.top() - 1 && number->box.bottom() <= band.bottom() + 1);
            QVERIFY(number->box.top() >= -1 && number->box.bottom() <= paper.height() + 1);
            const qreal centre = number->box.center().x();
            if (alignment == 0)
                QVERIFY(number->box.left() < left + 8);
            else if (alignment == 1)
                QVERIFY(qAbs(centre - (left + right) / 2) < 8);
            else
                QVERIFY(number->box.right() > right - 8);
        }

        QTemporaryDir folder;
        QFile file(folder.filePath("out.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*stamped);
        // Closing writes out what QFile still buffers. The check runs in another process and would
        // otherwise see a file cut short.
        file.close();
        QVERIFY(qpdfChecks(file.fileName()));
    }

    // The bands show the setup at drawing time; their heights stay those of
    // the renderer's construction.
    void bandsFollowTheSetupWhenDrawn()
    {
        PaperInfo info;
        // No footer is set yet, so its height is fixed at the one inch margin of 72 points. The
        // setup is declared before the renderer and so outlives it, which matters because drawing
        // looks at it again.
        const CustomPrintPageRenderer renderer(nullptr, info);
        QCOMPARE(renderer.footerHeight(), 72.0);
        info.setFooter({PageAccessoryType::pageNumber, PageNumbersAlignment::center, {}});
        QCOMPARE(renderer.footerHeight(), 72.0);
        const auto stamped = renderer.drawBands(bodyPages(renderer.paperRect().size(), 2));
        QVERIFY(stamped);
        const auto pages = pdfWords(*stamped);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[1].last().text, QStringLiteral("2"));
    }

    // Blank pages at the end of what the engine printed are left out, and
    // so are their page numbers; a page that is all there is stays.
    void blankLastPagesAreLeftOut_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("blank");
        QTest::addColumn<int>("kept");
        QTest::newRow("two pages, one blank after") << 2 << 1 << 2;
        QTest::newRow("one page, two blank after") << 1 << 2 << 1;
        // Here the page list would become empty if trailing blanks were dropped without limit, so
        // the one page must stay and carry the number 1.
        QTest::newRow("one blank page alone") << 0 << 1 << 1;
    }
    void blankLastPagesAreLeftOut()
    {
        QFETCH(int, count);
        QFETCH(int, blank);
        QFETCH(int, kept);
        PaperInfo info;
        info.setFooter({PageAccessoryType::pageNumber, PageNumbersAlignment::center, {}});
        const CustomPrintPageRenderer renderer(nullptr, info);
        const auto stamped = renderer.drawBands(bodyPages(renderer.paperRect().size(), count, blank));
        QVERIFY(stamped);
        const auto pages = pdfWords(*stamped);
        QCOMPARE(pages.size(), kept);
        // In the first row three pages go in and two come out, the last numbered 2. The number is
        // the last word on its page, being below the body text.
        QCOMPARE(pages.last().last().text, QString::number(kept));
    }

    void failuresGiveNoPdf()
    {
        PaperInfo info;
        info.setFooter({PageAccessoryType::pageNumber, PageNumbersAlignment::center, {}});
        const CustomPrintPageRenderer renderer(nullptr, info);
        // Bytes that cannot be read as a PDF give an empty result, with no exception to catch.
        QVERIFY(!renderer.drawBands("not a pdf"));
        NoPages formatter;
        const CustomPrintPageRenderer printing(&formatter, info);
        // The flag proves that the callback ran; otherwise a lost answer would pass unnoticed. It
        // can be tested right after the call because this formatter answers before returning.
        bool called = false;
        printing.pdf([&](const QByteArray &pdf) {
            called = true;
            QVERIFY(pdf.isEmpty());
        });
        QVERIFY(called);
    }
};

QTEST_MAIN(PaperInfoTest)
#include "PaperInfoTest.moc"
