#include "editor/PlainTextOutput.h"

#include "editor/PaperFaces.h"
#include "export/PaperInfo.h"
#include "export/PdfPages.h"
#include "platform/FileSystem.h"
#include "platform/TextDecoding.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "textview/TokenStyler.h"
#include "textview/WholeTextStyle.h"
#include "util/Urls.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace PlainTextOutput {

namespace {

// The app's points are pixels at 96 dpi; pages are measured in printer's
// points (1/72 inch).
constexpr qreal pagePointsPerAppPoint = 72.0 / 96.0;

// A character that stands for a byte of the file, marked as the editor
// marks it: in the colours reversed.
constexpr int fileByteProperty = QTextFormat::UserProperty + 1;

QTextCharFormat blackOnWhite(QTextCharFormat format)
{
    const bool fileByte = format.boolProperty(fileByteProperty);
    format.setForeground(fileByte ? Qt::white : Qt::black);
    if (fileByte)
        format.setBackground(Qt::black);
    else
        format.clearBackground();
    return format;
}

// Each character that stands for a byte of the file becomes its sign,
// which the page's fonts draw (they have no glyph for the character
// itself), marked.
void markBytesOfTheFile(StyledText &text)
{
    QTextCharFormat mark;
    mark.setProperty(fileByteProperty, true);
    for (StyledText::Block &block : text.blocks)
        for (qsizetype at = 0; at < block.text.size(); ++at)
            if (TextDecoding::standsForByte(block.text[at].unicode())) {
                block.text[at] = TextDecoding::signOfByte(block.text[at]);
                block.formats.append({int(at), 1, mark});
            }
}

// A done task's box, after the line's quote and list markers: "- [x] ",
// "> 1. [X] " ... (an open box holds a space, which sets no direction).
const QRegularExpression &doneTaskBox()
{
    static const QRegularExpression box(
        QStringLiteral("^[ \\t]*(?:>[ \\t]*)*(?:[-*+]|\\d+[.)])[ \\t]+\\[[^\\] \\t]{1,2}\\](?=[ \\t])"));
    return box;
}

struct LaidOutLine {
    qsizetype block;
    int line;
};

} // namespace

StyledText copyOf(const TextView &textView)
{
    StyledText copy;
    // The font the text is laid out in, and the editor's spacing.
    copy.font = textView.document()->defaultFont();
    copy.lineSpacing = TextView::lineSpacing() * pagePointsPerAppPoint;
    copy.paragraphSpacing = TextView::paragraphSpacing() * pagePointsPerAppPoint;
    for (QTextBlock block = textView.document()->begin(); block.isValid(); block = block.next()) {
        StyledText::Block copied{block.text(), {}};
        // The document's own formats; the highlighter's go on top later.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            copied.formats.append({piece.position() - block.position(), piece.length(), piece.charFormat()});
        }
        copy.blocks.append(std::move(copied));
    }
    if (const MarkdownHighlighter *highlighter = textView.markdownHighlighter())
        copy.styling = std::make_shared<const StylingContext>(highlighter->detachedStylingContext());
    return copy;
}

void styleWholeText(StyledText &text)
{
    if (!text.styling)
        return;
    // The text as the highlighter parses it: its blocks, each line ending in LF.
    QString whole;
    for (qsizetype index = 0; index < text.blocks.size(); ++index) {
        if (index > 0)
            whole += QLatin1Char('\n');
        whole += text.blocks[index].text;
    }
    // Over the document's own formats.
    const QList<QList<QTextLayout::FormatRange>> styles = WholeTextStyle::paragraphFormats(whole, *text.styling);
    for (qsizetype index = 0; index < text.blocks.size() && index < styles.size(); ++index)
        text.blocks[index].formats.append(styles[index]);
    // Over every style, as in the editor.
    if (text.styling->strayBytes)
        markBytesOfTheFile(text);
    text.styling.reset();
}

Qt::LayoutDirection lineDirection(const QString &line)
{
    const QRegularExpressionMatch box = doneTaskBox().match(line);
    if (!box.hasMatch())
        return Qt::LayoutDirectionAuto;
    return QStringView(line).mid(box.capturedEnd()).isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QList<qsizetype> pageStarts(const QList<qreal> &lineHeights, qreal frameHeight)
{
    QList<qsizetype> starts{0};
    qreal used = 0;
    for (qsizetype line = 0; line < lineHeights.size(); ++line) {
        const bool pageHoldsLines = starts.last() < line;
        if (pageHoldsLines && used + lineHeights[line] > frameHeight) {
            starts.append(line);
            used = 0;
        }
        used += lineHeights[line];
    }
    return starts;
}

int draw(const StyledText &text, QPagedPaintDevice &device, QList<char32_t> *beyondBasicPlane)
{
    // Laid out in the device's units, measured in points on its sheet.
    const qreal unit = device.logicalDpiY() / 72.0;
    const QSizeF sheet = device.pageLayout().fullRect(QPageLayout::Point).size();
    const qreal frameWidth = std::max(sheet.width() - 2 * margin, margin) * unit;
    const qreal frameHeight = std::max(sheet.height() - 2 * margin, margin) * unit;

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    QList<LaidOutLine> lines;
    QList<qreal> heights;
    for (qsizetype index = 0; index < text.blocks.size(); ++index) {
        const StyledText::Block &block = text.blocks[index];
        auto layout = std::make_unique<QTextLayout>(block.text, text.font, &device);
        option.setTextDirection(lineDirection(block.text));
        layout->setTextOption(option);
        QList<QTextLayout::FormatRange> formats;
        for (const QTextLayout::FormatRange &range : block.formats)
            formats.append({range.start, range.length, blackOnWhite(range.format)});
        formats.append(PaperFaces::formatsFor(block.text, text.font, block.formats));
        layout->setFormats(formats);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(frameWidth);
            const qreal height = line.height() + text.lineSpacing * unit;
            lines.append({index, line.lineNumber()});
            heights.append(height);
        }
        layout->endLayout();
        if (!heights.isEmpty())
            heights.last() += text.paragraphSpacing * unit;
        layouts.push_back(std::move(layout));
    }

    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setPen(Qt::black);
    const QList<qsizetype> starts = pageStarts(heights, frameHeight);
    for (qsizetype page = 0; page < starts.size(); ++page) {
        if (page > 0)
            device.newPage();
        const qsizetype end = page + 1 < starts.size() ? starts[page + 1] : lines.size();
        qreal y = margin * unit;
        painter.save();
        painter.setClipRect(QRectF(margin * unit, margin * unit, frameWidth, frameHeight));
        for (qsizetype index = starts[page]; index < end; ++index) {
            const QTextLine line = layouts[size_t(lines[index].block)]->lineAt(lines[index].line);
            line.draw(&painter, QPointF(margin * unit - line.position().x(), y - line.position().y()));
            if (beyondBasicPlane)
                for (char32_t c :
                     text.blocks[lines[index].block].text.mid(line.textStart(), line.textLength()).toUcs4())
                    if (c > 0xFFFF)
                        beyondBasicPlane->append(c);
            y += heights[index];
        }
        painter.restore();
    }
    painter.end();
    return int(starts.size());
}

QString pdfFileName(const QString &documentFilename)
{
    return Paths::deletingPathExtension(documentFilename) + QStringLiteral(".pdf");
}

bool writePdf(StyledText text, const QString &path, const QSizeF &paper)
{
    styleWholeText(text);
    QByteArray pages;
    QList<char32_t> beyondBasicPlane;
    {
        QBuffer sink(&pages);
        sink.open(QIODevice::WriteOnly);
        QPdfWriter writer(&sink);
        writer.setResolution(72);
        writer.setCreator(QString());
        writer.setPageLayout(
            QPageLayout(PaperInfo::exactPageSize(paper), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        if (draw(text, writer, &beyondBasicPlane) == 0)
            return false;
    }
    // Qt's writer sets the paper in whole points and leaves emoji out of
    // the text.
    const std::optional<QByteArray> finished = PdfPages::finishedQtPdf(pages, paper, beyondBasicPlane);
    return finished && !FileSystem::writeAtomically(path, *finished, true);
}

bool print(const StyledText &text, QPrinter &printer)
{
    // The margins are drawn: the whole sheet is the page.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(), QPageLayout::Point);
    return draw(text, printer) > 0;
}

} // namespace PlainTextOutput
