#pragma once

#include "textview/BlockStyle.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

class StyleCanvas;
struct StylingContext;

// Turns what a styling pass wrote on its canvas into a paragraph's layout
// formats and links: one run per stretch of equal looks, each look's format
// made once and kept for the next pass.
class CanvasFormats {
public:
    // The runs of the part [from, to) of the paragraph that starts at
    // `start` in the canvas's text, placed in the paragraph.
    void runsOf(const StyleCanvas &canvas, int start, int from, int to, const StylingContext &context,
                QList<QTextLayout::FormatRange> *formats, QList<BlockStyle::Link> *links);

private:
    QTextCharFormat formatFor(quint32 key, QRgb foreground, QRgb background, const StylingContext &context);

    // Formats made so far, by looks; made again when the code font changes.
    QHash<std::pair<quint64, quint64>, QTextCharFormat> formats_;
    QFont codeFont_;
};
