#pragma once

#include "util/TextRange.h"

#include <QStringView>

#include <limits>

// The counts behind the text statistics, each for the whole text and for
// the selection. A selection count is `notFound` when the selection is
// empty (a bare caret).
//
// Words, sentences and paragraphs follow Unicode text segmentation
// (QTextBoundaryFinder): a word is a segment holding a letter or a digit (a
// segment of spaces, punctuation or emoji is none); a sentence is a
// segment at least two code units long; a paragraph is a non-empty run
// between line ends. A segment counts for the selection when the two
// overlap.
namespace TextCounters {

inline constexpr qint64 notFound = std::numeric_limits<qint64>::max();

struct Count {
    qint64 selection = notFound;
    qint64 total = 0;
    friend bool operator==(const Count &, const Count &) = default;
};

Count countWords(QStringView text, TextRange selection);
Count countSentences(QStringView text, TextRange selection);
Count countParagraphs(QStringView text, TextRange selection);
// White-space characters: tab, line feed, form feed, carriage return and
// every space and separator character.
Count countWhitespace(QStringView text, TextRange selection);

bool isWhitespace(QChar c);

} // namespace TextCounters
