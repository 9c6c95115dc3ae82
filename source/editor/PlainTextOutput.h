#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPrinter;
class TextView;
struct StylingContext;

// The document's source text as pages: a PDF of the plain text and its
// printout, black on white in the editor's fonts, styles and spacing, with
// 72-point margins: the PDF on the paper of the page setup, as the app's
// other PDFs, the printout on the printer's paper. What stands for bytes of
// the file (TextDecoding::standsForByte) is marked as the editor marks it:
// its sign, white on black.
namespace PlainTextOutput {

// On every side of every page, in points.
inline constexpr qreal margin = 72;

// A private copy of the editor's text with its styling, taken on the GUI
// thread so that the pages can be laid out on another.
struct StyledText {
    struct Block {
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };
    QList<Block> blocks;
    QFont font;
    // In points.
    qreal lineSpacing = 0;
    qreal paragraphSpacing = 0;
    // The highlighter styles what comes into view: the copy has the
    // document's own formats, and what the editor's styles are made from,
    // until styleWholeText gives every block the styles the screen would.
    std::shared_ptr<const StylingContext> styling;
};
// Taken on the GUI thread; the styling (and the marks) is left to
// styleWholeText, which runs on any thread.
StyledText copyOf(const TextView &textView);
void styleWholeText(StyledText &text);

// The direction a line of the text runs in: that of its first letter (Qt's
// own reading, Qt::LayoutDirectionAuto), but the "x" of a done task's box is
// no letter of its words: a done item of a Hebrew or Arabic task list runs
// right to left as the open ones do.
Qt::LayoutDirection lineDirection(const QString &line);

// The first line of every page, for lines of the heights on pages of the
// frame height. Every page takes at least one line, so a line taller than
// the page gets a page of its own instead of stopping the pagination.
QList<qsizetype> pageStarts(const QList<qreal> &lineHeights, qreal frameHeight);

// Draws the pages of a styled text on a device that has begun none; the
// number of pages.
// The characters beyond the Basic Multilingual Plane drawn go to
// `beyondBasicPlane` in the order they are drawn, where it is given.
int draw(const StyledText &text, QPagedPaintDevice &device, QList<char32_t> *beyondBasicPlane = nullptr);

// "notes.md" → "notes.pdf", "report.final.md" → "report.pdf": the name
// without its extension, with one more extension removed.
QString pdfFileName(const QString &documentFilename);

// Styles the text and writes its PDF on pages of the paper's size
// (points); false when the file cannot be written. Any thread.
bool writePdf(StyledText text, const QString &path, const QSizeF &paper);

// Prints the styled text on the printer (already set up by the print
// dialog); false when painting on it could not begin.
bool print(const StyledText &text, QPrinter &printer);

} // namespace PlainTextOutput
