/*
 * Finds line bounds by searching for "\n" around or within a range whose ends are first clamped to
 * the text.
 */
#include "textview/TextLines.h"

#include <algorithm>

namespace TextLines {

TextRange lineRange(const QString &text, TextRange range)
{
    const qsizetype size = text.size();
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, size);
    // The last character touched, not the end: in "ab\ncd" the range {0, 3} gives 2, the "\n"
    // itself, so the result stops at 3.
    const qsizetype last = std::clamp<qsizetype>(range.length > 0 ? range.end() - 1 : location, 0, size);
    // Position 0 is set apart because a search from -1 would begin at the text's last character.
    const qsizetype start = location == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), location - 1) + 1;
    qsizetype end = size;
    if (last < size) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), last);
        end = newline < 0 ? size : newline + 1;
    }
    return TextRange{start, std::max(end, start) - start};
}

QList<TextRange> linesIn(const QString &text, TextRange range)
{
    QList<TextRange> lines;
    const qsizetype end = std::min<qsizetype>(range.end(), text.size());
    qsizetype position = std::max<qsizetype>(range.location, 0);
    while (position < end) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), position);
        // Cut at the range's end, so the last piece may lack its "\n".
        const qsizetype lineEnd = newline < 0 || newline >= end ? end : newline + 1;
        lines.append(TextRange{position, lineEnd - position});
        position = lineEnd;
    }
    return lines;
}

} // namespace TextLines
