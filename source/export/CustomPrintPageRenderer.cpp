/*
 * Turns a formatter's PDF into finished pages with header and footer bands. The constructor fixes
 * the geometry from the page setup, and the page layout passes it to the formatter as margins, so
 * the body text stays clear of the bands. When the formatter answers, blank last pages are
 * dropped, the rest are fitted to the paper, and a second PDF holding only the band texts is made
 * and merged on page by page. Lengths are in points throughout, which is why both PDF writers go
 * through the same setup.
 */
#include "export/CustomPrintPageRenderer.h"

#include "export/PdfPages.h"
#include "settings/FontManager.h"
#include "util/Log.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace {

// The gap between a band's text and the body text.
constexpr qreal bandGap = 10;

// A PDF writer whose units are points.
void setUpInPoints(QPdfWriter &writer, const QSizeF &paper)
{
    // At 72 dots per inch one painter unit is one point, and without margins the origin is the
    // corner of the sheet.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(PaperInfo::exactPageSize(paper), QPageLayout::Portrait, QMarginsF()));
    writer.setCreator(QString());
}

Qt::Alignment alignmentOf(PageNumbersAlignment alignment)
{
    switch (alignment) {
    case PageNumbersAlignment::center:
        return Qt::AlignHCenter;
    case PageNumbersAlignment::right:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

QString bandText(const PageAccessory &accessory, int pageIndex)
{
    // Indexes start at 0, so the first page reads "1". Any other type gives no text.
    return accessory.type == PageAccessoryType::pageNumber ? QString::number(pageIndex + 1) : QString();
}

// Places page `index` of the overlay over each page of `pdf` with the same
// index, as a form, keeping the page's own content as it is.
bool mergeOverlay(QPDF &pdf, QPDF &overlay)
{
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    std::vector<QPDFPageObjectHelper> stamps = QPDFPageDocumentHelper(overlay).getAllPages();
    // Checked before any page is touched, as each page needs the overlay page of its own index.
    if (stamps.size() < pages.size())
        return false;
    for (size_t index = 0; index < pages.size(); ++index) {
        QPDFPageObjectHelper &page = pages[index];
        // An object belongs to one QPDF, so the form has to be copied into the target document
        // before a page can refer to it.
        QPDFObjectHandle form = pdf.copyForeignObject(stamps[index].getFormXObjectForPage());
        // Passing true gives the page its own copy if the dictionary is shared; otherwise the name
        // added below would show up on other pages too.
        QPDFObjectHandle resources = page.getAttribute("/Resources", true);
        int suffix = 1;
        const std::string name = resources.getUniqueResourceName("/Fx", suffix);
        const std::string content =
            page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle(), false, false, false);
        if (content.empty())
            continue;
        // Makes sure there is an XObject dictionary to add to; entries already in it stay.
        resources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
        resources.getKey("/XObject").replaceKey(name, form);
        // The page's own content is enclosed between q and Q, so that a transform or clip it
        // leaves behind cannot shift or hide the band drawn after it.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n" + content), false);
    }
    return true;
}

} // namespace

CustomPrintPageRenderer::CustomPrintPageRenderer(PrintFormatter *formatter, PaperInfo &paperInfo)
    : formatter_(formatter),
      paperInfo_(paperInfo)
{
    const QSizeF paper = PaperInfo::sizeFor(paperInfo_.paperSize());
    const QMarginsF margins = paperInfo_.margins().inPoints();
    paperRect_ = QRectF(QPointF(0, 0), paper);
    // Only the side margins are taken off here. The top and bottom margins are part of the band
    // heights, and the width stops at 0 if the margins exceed the paper.
    printableRect_ =
        QRectF(margins.left(), 0, std::max(0.0, paper.width() - (margins.left() + margins.right())), paper.height());
    // A hidden header still keeps its margin. With a top margin of 72 and a text height of 14 the
    // band is 86 if visible and 72 if not.
    headerHeight_ = margins.top() + (paperInfo_.header().isVisible() ? textHeight() : 0);
    footerHeight_ = margins.bottom() + (paperInfo_.footer().isVisible() ? textHeight() : 0);
}

QFont CustomPrintPageRenderer::bandFont() { return FontManager::fontFor(FontManager::currentFontType(), 10); }

qreal CustomPrintPageRenderer::textHeight() const
{
    if (!textHeight_) {
        // Measured on a PDF device, whose units are points.
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QPdfWriter device(&sink);
        setUpInPoints(device, QSizeF(100, 100));
        const QFontMetricsF metrics(bandFont(), &device);
        textHeight_ =
            std::ceil(metrics.boundingRect(QRectF(0, 0, 50, 1e6), Qt::TextWordWrap, QStringLiteral("0")).height());
    }
    return *textHeight_;
}

QPageLayout CustomPrintPageRenderer::pageLayout() const
{
    const QMarginsF margins(printableRect_.left(), headerHeight_, paperRect_.width() - printableRect_.right(),
                            footerHeight_);
    QPageLayout layout(PaperInfo::exactPageSize(paperRect_.size()), QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
    // A layout refuses margins that leave no room; the paper is kept then.
    layout.setMode(QPageLayout::FullPageMode);
    layout.setMargins(margins);
    return layout;
}

QRectF CustomPrintPageRenderer::textRectIn(const QRectF &band, qreal offset) const
{
    const QMarginsF margins = paperInfo_.margins().inPoints();
    const qreal height = textHeight();
    // Inside the band and the page even where a margin is 0.
    const qreal room = std::max(0.0, band.height() - height);
    // Header example: in a band of 86 with text of 14 the offset is 86 - 14 - 10 = 62, leaving a
    // gap of 10 above the body. With a margin of 0 the band is 14 and the offset of -10 is raised
    // to 0.
    const qreal top = band.top() + std::clamp(offset, 0.0, room);
    const qreal width = std::max(0.0, band.width() - (margins.left() + margins.right()));
    return QRectF(band.left() + margins.left(), top, width, height);
}

QRectF CustomPrintPageRenderer::headerTextRect() const { return headerTextRect(paperRect_.size()); }

QRectF CustomPrintPageRenderer::footerTextRect() const { return footerTextRect(paperRect_.size()); }

QRectF CustomPrintPageRenderer::headerTextRect(const QSizeF &page) const
{
    const QRectF band(0, 0, page.width(), headerHeight_);
    return textRectIn(band, band.height() - textHeight() - bandGap);
}

QRectF CustomPrintPageRenderer::footerTextRect(const QSizeF &page) const
{
    const QRectF band(0, page.height() - footerHeight_, page.width(), footerHeight_);
    return textRectIn(band, bandGap);
}

QByteArray CustomPrintPageRenderer::bandOverlay(const QList<bool> &turned) const
{
    const PageAccessory header = paperInfo_.header();
    const PageAccessory footer = paperInfo_.footer();
    QByteArray overlay;
    QBuffer sink(&overlay);
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    setUpInPoints(writer, paperRect_.size());
    // Each overlay page is its page's sheet, upright or turned.
    const auto turnTo = [&](qsizetype index) {
        // A new orientation applies from the next page started, so it has to be set before
        // newPage. An index outside the list counts as upright.
        writer.setPageOrientation(turned.value(index) ? QPageLayout::Landscape : QPageLayout::Portrait);
        return turned.value(index) ? paperRect_.size().transposed() : paperRect_.size();
    };
    // Beginning the painter opens the first page, so that page's orientation must be known by now.
    turnTo(0);
    QPainter painter(&writer);
    painter.setFont(bandFont());
    painter.setPen(Qt::black);
    for (qsizetype index = 0; index < turned.size(); ++index) {
        const QSizeF page = turnTo(index);
        if (index > 0)
            writer.newPage();
        for (const auto &[accessory, rect] :
             {std::pair{header, headerTextRect(page)}, std::pair{footer, footerTextRect(page)}}) {
            if (!accessory.isVisible())
                continue;
            painter.save();
            // Cuts off text that is too large for its rectangle; the save and restore around it
            // keep the clip from reaching the next band.
            painter.setClipRect(rect);
            painter.drawText(rect, alignmentOf(accessory.alignment) | Qt::AlignTop, bandText(accessory, int(index)));
            painter.restore();
        }
    }
    // Ending the painter completes the PDF, so the bytes may be returned only after this.
    painter.end();
    return overlay;
}

std::optional<QByteArray> CustomPrintPageRenderer::drawBands(const QByteArray &pages) const
{
    try {
        QPDF pdf;
        // QPDF reads from this memory without copying it, so the bytes must outlive the document
        // object.
        pdf.processMemoryFile("pages", pages.constData(), size_t(pages.size()));
        // Comes before the overlay is made, so that no band is drawn for a page that is dropped.
        PdfPages::removeBlankLastPages(pdf);
        const size_t count = QPDFPageDocumentHelper(pdf).getAllPages().size();
        if (count == 0)
            return pages;
        // Fitting comes before the merge, which places each form by the page's trim box.
        PdfPages::fitToPaper(pdf, paperRect_.size());
        // The overlay's streams are copied when the pages are written: it
        // lives until then.
        QPDF overlay;
        QByteArray overlayData;
        if (paperInfo_.header().isVisible() || paperInfo_.footer().isVisible()) {
            overlayData = bandOverlay(PdfPages::turnedPages(pdf));
            overlay.processMemoryFile("bands", overlayData.constData(), size_t(overlayData.size()));
            if (!mergeOverlay(pdf, overlay))
                return std::nullopt;
        }
        return PdfPages::written(pdf);
    } catch (const std::exception &error) {
        DIDUDUV_LOG(QStringLiteral("The page bands could not be drawn: ") + QString::fromLocal8Bit(error.what()));
        return std::nullopt;
    }
}

void CustomPrintPageRenderer::pdf(std::function<void(const QByteArray &pdf)> done) const
{
    if (!formatter_) {
        done({});
        return;
    }
    // The renderer may be gone when the formatter answers: work on a copy.
    const CustomPrintPageRenderer renderer = *this;
    // The copy keeps the geometry but still refers to the same page setup, which must therefore
    // outlive the callback.
    formatter_->printToPdf(pageLayout(), [renderer, done = std::move(done)](const QByteArray &pages) {
        if (pages.isEmpty()) {
            done({});
            return;
        }
        // A failure to draw the bands reaches the caller as empty data, just like a failure of the
        // formatter.
        done(renderer.drawBands(pages).value_or(QByteArray()));
    });
}
