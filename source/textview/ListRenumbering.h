#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QString>

#include <optional>

class KeptParse;
struct token;

// The renumbering of an ordered list after an edit: which number markers
// get which number. The edit's bounding range picks the list (the last one
// in text order that meets it, an inner list before its outer one); counting
// starts at the first marker after the list's first one that lies on the
// edited lines, or at the first marker when none does, from that marker's
// own number.
namespace ListRenumbering {

// One marker's number text (the marker without its "."), and what it
// becomes.
struct Edit {
    TextRange range;
    QString number;
    friend bool operator==(const Edit &, const Edit &) = default;
};

// None when the edit meets no ordered list; otherwise the markers to
// rewrite, last first, so that earlier positions stay right while they are
// applied. `listBlockRange` is the list whose markers were collected.
std::optional<QList<Edit>> editsFor(const token *root, const QString &text, TextRange bound,
                                    TextRange *listBlockRange = nullptr);
std::optional<QList<Edit>> editsFor(const KeptParse &parse, const QString &text, TextRange bound,
                                    TextRange *listBlockRange = nullptr);

// After lines changed their level (indented or outdented): every ordered
// list the bound's lines meet, and every one in a list item they meet,
// counts from its own first item, as the parse reads the levels: a list
// inside a list item from 1, as the preview numbers it, any other from its
// first item's number. None when no such list has markers.
std::optional<QList<Edit>> levelEditsFor(const token *root, const QString &text, TextRange bound,
                                         TextRange *listBlockRange = nullptr);
std::optional<QList<Edit>> levelEditsFor(const KeptParse &parse, const QString &text, TextRange bound,
                                         TextRange *listBlockRange = nullptr);

} // namespace ListRenumbering
