/*
 * Turns the per-character looks on a styling canvas into Qt format ranges and link ranges. runsOf
 * walks a part of one paragraph, merges neighbours with equal looks and link, and asks formatFor
 * for each styled run's format. Looks are packed into a key, so a repeated look reuses the cached
 * format. Positions are read from the canvas at start + i but written relative to the paragraph.
 */
#include "textview/CanvasFormats.h"

#include "textview/StyleCanvas.h"
#include "textview/TokenStyler.h"

namespace {

// The looks of a format run, besides its colours.
constexpr quint32 hasForeground = 1;
constexpr quint32 hasBackground = 2;
constexpr quint32 strikethrough = 4;
constexpr quint32 codeFont = 8;
constexpr quint32 ownFontOnly = 16;

} // namespace

QTextCharFormat CanvasFormats::formatFor(quint32 key, QRgb foreground, QRgb background, const StylingContext &context)
{
    const std::pair<quint64, quint64> cacheKey{(quint64(foreground) << 32) | background, key};
    if (const auto found = formats_.constFind(cacheKey); found != formats_.constEnd())
        return *found;
    QTextCharFormat format;
    // The font goes first because setFont writes the font's properties wholesale; weight, italics,
    // strikeout and strategy set before it would be overwritten.
    if (key & codeFont)
        format.setFont(context.codeBlock.font);
    const quint8 traits = quint8(key >> 8);
    format.setFontWeight(traits & StyleCanvas::bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(traits & StyleCanvas::italic);
    if (key & hasForeground)
        format.setForeground(QColor::fromRgba(foreground));
    if (key & hasBackground)
        format.setBackground(QColor::fromRgba(background));
    if (key & strikethrough)
        format.setFontStrikeOut(true);
    if (key & ownFontOnly)
        format.setFontStyleStrategy(QFont::NoFontMerging);
    formats_.insert(cacheKey, format);
    return format;
}

void CanvasFormats::runsOf(const StyleCanvas &canvas, int start, int from, int to, const StylingContext &context,
                           QList<QTextLayout::FormatRange> *formats, QList<BlockStyle::Link> *links)
{
    // The key says only that the code font is used, not which one, so a new font must empty the
    // cache or old formats would come back.
    if (codeFont_ != context.codeBlock.font) {
        formats_.clear();
        codeFont_ = context.codeBlock.font;
    }
    int runStart = from;
    StyleCanvas::Character run = canvas.at(start + from);
    const auto closeRun = [&](int runEnd) {
        if (runEnd <= runStart)
            return;
        // Plain runs need no range, and a run that differs from plain text only by its link goes
        // to the links alone.
        if (!run.isPlain() && !(run.link && run.looksLike(StyleCanvas::Character{}))) {
            const quint32 key = (run.hasForeground ? hasForeground : 0) | (run.hasBackground ? hasBackground : 0)
                | (run.strikethrough ? strikethrough : 0) | (run.font == StyleCanvas::Font::code ? codeFont : 0)
                | (run.ownFontOnly ? ownFontOnly : 0)
                | (quint32(run.traits) << 8);
            QTextLayout::FormatRange range;
            range.start = runStart;
            range.length = runEnd - runStart;
            // Unused colours are passed as 0 so that they don't split the cache. Strikethrough in
            // the code font, with no traits, has key 4 | 8 = 12.
            range.format =
                formatFor(key, run.hasForeground ? run.foreground : 0, run.hasBackground ? run.background : 0, context);
            formats->append(range);
        }
        // Link numbers count from 1, with 0 for none: link 1 is links()[0].
        if (links && run.link && run.link <= canvas.links().size())
            links->append({runStart, runEnd - runStart, canvas.links()[run.link - 1]});
    };
    for (int i = from + 1; i < to; ++i) {
        const StyleCanvas::Character character = canvas.at(start + i);
        if (character.looksLike(run) && character.link == run.link)
            continue;
        closeRun(i);
        runStart = i;
        run = character;
    }
    closeRun(to);
}
