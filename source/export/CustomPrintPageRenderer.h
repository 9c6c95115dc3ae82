#pragma once

#include "export/PaperInfo.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>

#include <functional>
#include <optional>

// What renders a loaded page into PDF pages: the preview's web view or an
// off-screen printable one. It paginates its page into the layout's paint
// rectangle (the paper less the margins), one PDF page per sheet.
class PrintFormatter {
public:
    virtual ~PrintFormatter() = default;
    // Calls `done` once, with the PDF or, on failure, empty data.
    virtual void printToPdf(const QPageLayout &layout, std::function<void(const QByteArray &pdf)> done) = 0;
};

// Lays a rendered page out on sheets of the paper of the page setup: paper
// and printable rectangles from the paper size and margins, a header band
// and a footer band, and the page numbers drawn into them.
//
// The geometry is the page setup's when the renderer is built; the bands show
// the header and footer of the page setup at the time they are drawn. Page
// numbers are drawn as text into an overlay that is merged onto each page,
// so the pages' own text stays text.
class CustomPrintPageRenderer {
public:
    explicit CustomPrintPageRenderer(PrintFormatter *formatter, PaperInfo &paperInfo = PaperInfo::shared());

    QRectF paperRect() const { return paperRect_; }
    QRectF printableRect() const { return printableRect_; }
    qreal headerHeight() const { return headerHeight_; }
    qreal footerHeight() const { return footerHeight_; }
    // The height of one line of header or footer text, measured once.
    qreal textHeight() const;

    // The sheet the formatter paginates into: the paper, with the left and
    // right margins and the two bands as its margins.
    QPageLayout pageLayout() const;

    // Every page of the formatter's page with its header and footer; empty
    // data on failure.
    void pdf(std::function<void(const QByteArray &pdf)> done) const;

    // The pages of a PDF laid out by this renderer, less the blank pages at
    // its end, each given exactly the paper's size (turned where the page
    // is), with the header and footer of the page setup drawn onto them;
    // none when the PDF cannot be read or written.
    std::optional<QByteArray> drawBands(const QByteArray &pages) const;

    // Where the header or footer text of an upright page goes, inside its
    // band and the page.
    QRectF headerTextRect() const;
    QRectF footerTextRect() const;

    // The band font: the editor's text family at 10 points.
    static QFont bandFont();

private:
    // One overlay page per page, upright or turned as the page is, holding
    // only the band texts.
    QByteArray bandOverlay(const QList<bool> &turned) const;
    QRectF headerTextRect(const QSizeF &page) const;
    QRectF footerTextRect(const QSizeF &page) const;
    QRectF textRectIn(const QRectF &band, qreal offset) const;

    PrintFormatter *formatter_;
    PaperInfo &paperInfo_;
    QRectF paperRect_;
    QRectF printableRect_;
    qreal headerHeight_ = 0;
    qreal footerHeight_ = 0;
    mutable std::optional<qreal> textHeight_;
};
