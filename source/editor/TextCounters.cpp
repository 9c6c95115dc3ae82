/*
 * Counts words, sentences, paragraphs and white space in one pass over the text each, for the
 * whole and for the selection together. Each count first limits the selection to the text, then
 * walks pieces or characters and adds those the selection touches. Positions and lengths are in
 * UTF-16 code units.
 */
#include "editor/TextCounters.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace TextCounters {

namespace {

// The selection, limited to the text.
TextRange clamped(QStringView text, TextRange selection)
{
    const qsizetype start = std::clamp<qsizetype>(selection.location, 0, text.size());
    // The start is the lower bound, so the length is never negative. In a text of 10, {8, 5}
    // becomes {8, 2} and {12, 3} becomes {10, 0}, which then counts as no selection.
    const qsizetype end = std::clamp<qsizetype>(selection.end(), start, text.size());
    return {start, end - start};
}

// Ranges are half-open, so touching is not overlapping: a segment from 0 to 5 misses a selection
// that starts at 5.
bool overlaps(qsizetype start, qsizetype end, TextRange selection)
{
    return start < end && selection.length > 0 && start < selection.end() && selection.location < end;
}

bool holdsLetterOrDigit(QStringView segment)
{
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar c = segment.at(i);
        // A letter outside the basic plane takes two code units, and neither half is a letter by
        // itself, so the pair is joined before the test.
        if (c.isHighSurrogate() && i + 1 < segment.size() && segment.at(i + 1).isLowSurrogate()) {
            if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, segment.at(i + 1))))
                return true;
            ++i;
        } else if (c.isLetterOrNumber()) {
            return true;
        }
    }
    return false;
}

// Walks the segments between the finder's boundaries; `counts` decides which
// of them count.
template <typename Rule>
Count countSegments(QTextBoundaryFinder::BoundaryType type, QStringView text, TextRange selection, Rule counts)
{
    Count count{0, 0};
    if (!text.isEmpty()) {
        // The finder wants a QString; a view of the caller's text avoids a copy.
        QTextBoundaryFinder finder(type, text.data(), int(text.size()));
        qsizetype start = 0;
        // The finder returns -1 once no boundary is left, which ends the walk.
        for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
            if (end > start && counts(text.sliced(start, end - start))) {
                ++count.total;
                if (overlaps(start, end, selection))
                    ++count.selection;
            }
            start = end;
        }
    }
    if (selection.length == 0)
        count.selection = notFound;
    return count;
}

// U+2029 is what QTextCursor puts between blocks in selected text. The line separator U+2028 is
// not listed, so it leaves a paragraph whole.
bool isParagraphSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

} // namespace

bool isWhitespace(QChar c)
{
    // These are control characters by category, so the separator categories below would miss them.
    switch (c.unicode()) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
        return true;
    default:
        break;
    }
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

Count countWords(QStringView text, TextRange selection)
{
    return countSegments(QTextBoundaryFinder::Word, text, clamped(text, selection), holdsLetterOrDigit);
}

Count countSentences(QStringView text, TextRange selection)
{
    return countSegments(QTextBoundaryFinder::Sentence, text, clamped(text, selection),
                         [](QStringView segment) { return segment.size() >= 2; });
}

// In "a\r\n\r\nb" the runs start at 0, 3 and 5; the one at 3 is empty, so the total is 2.
Count countParagraphs(QStringView text, TextRange selection)
{
    selection = clamped(text, selection);
    Count count{0, 0};
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isParagraphSeparator(text.at(end)))
            ++end;
        if (end > start) {
            ++count.total;
            if (overlaps(start, end, selection))
                ++count.selection;
        }
        if (end >= text.size())
            break;
        // "\r\n" ends one paragraph, not two.
        start = end
            + (text.at(end) == QLatin1Char('\r') && end + 1 < text.size() && text.at(end + 1) == QLatin1Char('\n') ? 2
                                                                                                                   : 1);
    }
    if (selection.length == 0)
        count.selection = notFound;
    return count;
}

// Counts code units, so "\r\n" adds two here though it ends just one paragraph.
Count countWhitespace(QStringView text, TextRange selection)
{
    selection = clamped(text, selection);
    Count count{0, 0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWhitespace(text.at(i))) {
            ++count.total;
            if (i >= selection.location && i < selection.end())
                ++count.selection;
        }
    }
    if (selection.length == 0)
        count.selection = notFound;
    return count;
}

} // namespace TextCounters
