#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>

#include <optional>

class QPDF;

// Finishing touches to the PDFs the app makes, read and written with libqpdf:
// pages exactly on the paper of the page setup, and text that reads back as
// the characters drawn.
namespace PdfPages {

// Whether a page of this width and height is the paper turned: wider than
// tall.
inline bool isTurned(double width, double height) { return width > height; }

// Gives every page exactly the paper's size, in fractions of a point as the
// paper has them: the web engine rounds the sheet it is given to whole
// millimetres and Qt's PDF writer to whole points. A page wider than tall
// gets the paper turned. Each page keeps its top edge, where its layout
// starts.
void fitToPaper(QPDF &pdf, const QSizeF &paper);

// Removes the pages at the end that draw nothing, the first page excepted:
// the web engine may start a page for what ends just past the last one,
// such as a margin.
void removeBlankLastPages(QPDF &pdf);

// For each page, in order, whether it is the paper turned.
QList<bool> turnedPages(QPDF &pdf);

// The pages of the PDFs one after the other, in one PDF, less the blank
// pages at the end of each; none when one of them cannot be read or the
// whole written.
std::optional<QByteArray> joined(const QList<QByteArray> &pdfs);

// Qt's PDF writer maps the glyphs of each font back to characters of the
// Basic Multilingual Plane only: a character beyond it (an emoji, say) is
// drawn but not in the text that readers copy or search. Its glyphs are
// numbered in the order they are first drawn, and such glyphs appear in the
// pages' content in the order their characters were drawn: given those
// characters (`drawn`, in drawing order), each glyph gets its character.
// Nothing changes where the glyphs and the characters do not pair up one
// for one. False where nothing was changed.
bool mapCharactersBeyondTheBasicPlane(QPDF &pdf, const QList<char32_t> &drawn);

// The document as a file's bytes; throws as libqpdf does.
QByteArray written(QPDF &pdf);

// A PDF written by Qt's PDF writer, on the paper and with the characters
// beyond the Basic Multilingual Plane in its text; none when it cannot be
// read or written.
std::optional<QByteArray> finishedQtPdf(const QByteArray &pdf, const QSizeF &paper, const QList<char32_t> &drawn);

} // namespace PdfPages
