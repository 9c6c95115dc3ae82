/*
 * Keeps one attribute record per position of the canvas's range and one optional style per
 * paragraph start, in vectors indexed from zero. Character writes turn text positions into indices
 * through clip and then overwrite just the fields they own, so the order of calls decides the
 * result wherever two rules touch the same field. Paragraph styles are found by binary search over
 * the sorted starts. Reads take text positions and answer with copies.
 */
#include "textview/StyleCanvas.h"

#include <algorithm>

StyleCanvas::StyleCanvas(TextRange range, const QList<int> &paragraphStarts)
    : range_(range),
      characters_(size_t(std::max<qsizetype>(range.length, 0)))
{
    for (int start : paragraphStarts)
        if (start >= range.location && start < range.end())
            paragraphStarts_.append(start);
    // Slot i belongs to paragraphStarts_[i] and stays empty until setParagraph fills it.
    paragraphs_.resize(size_t(paragraphStarts_.size()));
}

// Intersects first, then subtracts the canvas's start: on a canvas of {100, 50}, the range {90,
// 20} gives max(90, 100) - 100 = 0 and min(110, 150) - 100 = 10.
std::pair<qsizetype, qsizetype> StyleCanvas::clip(TextRange range) const
{
    const qsizetype start = std::max(range.location, range_.location) - range_.location;
    const qsizetype end = std::min(range.end(), range_.end()) - range_.location;
    // A negative location is refused even if the range reaches the canvas; {0, 0} makes the
    // callers' loops run no times.
    if (range.location < 0 || range.length <= 0 || end <= start)
        return {0, 0};
    return {start, end};
}

void StyleCanvas::setForeground(TextRange range, const QColor &colour)
{
    const auto [start, end] = clip(range);
    for (qsizetype i = start; i < end; ++i) {
        characters_[size_t(i)].foreground = colour.rgba();
        // The flag is needed because 0 is itself a colour value, transparent black.
        characters_[size_t(i)].hasForeground = true;
    }
}

void StyleCanvas::setBackground(TextRange range, const QColor &colour)
{
    const auto [start, end] = clip(range);
    for (qsizetype i = start; i < end; ++i) {
        characters_[size_t(i)].background = colour.rgba();
        characters_[size_t(i)].hasBackground = true;
    }
}

void StyleCanvas::setFont(TextRange range, Font font)
{
    const auto [start, end] = clip(range);
    for (qsizetype i = start; i < end; ++i) {
        characters_[size_t(i)].font = font;
        // Traits added earlier are dropped here, so bold or italic has to be added after the font.
        characters_[size_t(i)].traits = 0;
    }
}

void StyleCanvas::addTraits(TextRange range, quint8 traits)
{
    const auto [start, end] = clip(range);
    if (start >= end)
        return;
    // The first character's traits spread too: italic (1) there with bold (2) added makes 3 for
    // the whole range, and what later characters had is lost.
    const Character first = characters_[size_t(start)];
    for (qsizetype i = start; i < end; ++i) {
        characters_[size_t(i)].font = first.font;
        characters_[size_t(i)].traits = quint8(first.traits | traits);
    }
}

void StyleCanvas::setStrikethrough(TextRange range)
{
    const auto [start, end] = clip(range);
    for (qsizetype i = start; i < end; ++i)
        characters_[size_t(i)].strikethrough = true;
}

void StyleCanvas::setOwnFontOnly(TextRange range)
{
    const auto [start, end] = clip(range);
    for (qsizetype i = start; i < end; ++i)
        characters_[size_t(i)].ownFontOnly = true;
}

void StyleCanvas::setLink(TextRange range, const QString &url)
{
    const auto [start, end] = clip(range);
    if (start >= end)
        return;
    // A url used before keeps its number, so equal links share one entry.
    qsizetype index = links_.indexOf(url);
    if (index < 0) {
        links_.append(url);
        index = links_.size() - 1;
    }
    for (qsizetype i = start; i < end; ++i)
        characters_[size_t(i)].link = quint16(std::min<qsizetype>(index + 1, 0xFFFF));
}

void StyleCanvas::removeLink(TextRange range)
{
    const auto [start, end] = clip(range);
    // The url stays in links_, as taking it out would shift the numbers other characters hold.
    for (qsizetype i = start; i < end; ++i)
        characters_[size_t(i)].link = 0;
}

void StyleCanvas::setParagraph(TextRange range, const ParagraphStyle &style)
{
    if (range.length <= 0)
        return;
    // A paragraph that began before the range keeps its style: with starts 0, 10 and 20, the range
    // {5, 10} ends at 15 and changes just the one at 10.
    const auto first = std::lower_bound(paragraphStarts_.begin(), paragraphStarts_.end(), range.location);
    for (auto it = first; it != paragraphStarts_.end() && *it < range.end(); ++it)
        paragraphs_[size_t(it - paragraphStarts_.begin())] = style;
}

StyleCanvas::Character StyleCanvas::at(qsizetype position) const
{
    if (position < range_.location || position >= range_.end())
        return {};
    return characters_[size_t(position - range_.location)];
}

std::optional<QColor> StyleCanvas::foregroundAt(qsizetype position) const
{
    const Character character = at(position);
    if (!character.hasForeground)
        return std::nullopt;
    return QColor::fromRgba(character.foreground);
}

std::optional<QColor> StyleCanvas::backgroundAt(qsizetype position) const
{
    const Character character = at(position);
    if (!character.hasBackground)
        return std::nullopt;
    return QColor::fromRgba(character.background);
}

std::optional<QString> StyleCanvas::linkAt(qsizetype position) const
{
    const Character character = at(position);
    if (!character.link || character.link > links_.size())
        return std::nullopt;
    return links_[character.link - 1];
}

std::optional<ParagraphStyle> StyleCanvas::paragraphAt(qsizetype position) const
{
    // The starts are in order: asked once per block, a scan would make a
    // restyle of many blocks quadratic.
    const auto found = std::lower_bound(paragraphStarts_.begin(), paragraphStarts_.end(), position);
    if (found == paragraphStarts_.end() || *found != position)
        return std::nullopt;
    return paragraphs_[size_t(found - paragraphStarts_.begin())];
}
