/*
 * Finds and rechecks plain strings with Qt's matcher and comparison; nothing is kept between
 * calls.
 */
#include "editor/LiteralSearch.h"

#include <QStringMatcher>

namespace LiteralSearch {

std::optional<QList<TextRange>> findAll(QStringView text, QStringView string, Qt::CaseSensitivity caseSensitivity,
                                        const std::function<bool()> &isCancelled)
{
    QList<TextRange> matches;
    if (string.isEmpty())
        return matches;
    const QStringMatcher matcher(string, caseSensitivity);
    for (qsizetype from = 0;;) {
        if (isCancelled && isCancelled())
            return std::nullopt;
        const qsizetype found = matcher.indexIn(text, from);
        if (found < 0)
            break;
        matches.append({found, string.size()});
        // The string is not empty, so the scan always moves on; "aa" in "aaaa" is found at 0 and
        // 2.
        from = found + string.size();
    }
    return matches;
}

bool matchesAt(QStringView text, TextRange range, QStringView string, Qt::CaseSensitivity caseSensitivity)
{
    // sliced() requires a range inside the text, so ranges that no longer fit are turned away
    // first.
    if (string.isEmpty() || range.length != string.size() || range.location < 0 || range.end() > text.size())
        return false;
    return text.sliced(range.location, range.length).compare(string, caseSensitivity) == 0;
}

} // namespace LiteralSearch
