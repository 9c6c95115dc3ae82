#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QStringView>

#include <functional>
#include <optional>

// Literal search: the searched string matches character for character
// (characters that mean something in a pattern mean nothing here), with or
// without regard to case. Lengths and positions are UTF-16 code units.
namespace LiteralSearch {

// Every occurrence of the string in the text, in ascending order and never
// overlapping (after a match the scan goes on at its end); none for an
// empty string. The search asks `isCancelled` between matches and, when it
// answers true, stops and gives nothing.
std::optional<QList<TextRange>> findAll(QStringView text, QStringView string, Qt::CaseSensitivity caseSensitivity,
                                        const std::function<bool()> &isCancelled = {});

// Whether the range of the text holds the string (a range found earlier may
// no longer hold it once the text changed).
bool matchesAt(QStringView text, TextRange range, QStringView string, Qt::CaseSensitivity caseSensitivity);

} // namespace LiteralSearch
