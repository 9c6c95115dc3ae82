#pragma once

#include <QtGlobal>

// A range of text in UTF-16 code units, as QString and QTextDocument count.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Whether the two ranges share at least one character.
inline bool meets(TextRange a, TextRange b)
{
    return qMin(a.end(), b.end()) > qMax(a.location, b.location);
}

// The smallest range that holds both.
inline TextRange unionOf(TextRange a, TextRange b)
{
    const qsizetype start = qMin(a.location, b.location);
    return TextRange{start, qMax(a.end(), b.end()) - start};
}
