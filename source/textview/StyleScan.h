#pragma once

#include "util/TextRange.h"

#include <QStringView>

// The small scans the styling rules read text with: runs of a class of
// characters, HTML tags, their attributes and quoted values, a formula's
// commands and comments. Plain loops over the code units: they run on
// every pass over what is on screen, and a regular expression would bring
// its library's compiler and the machine code it makes into memory for
// them. Classes are ASCII, as the rules read them; ranges are positions in
// the view scanned.
namespace StyleScan {

// Space, tab, line feed, vertical tab, form feed or carriage return.
inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// An ASCII letter or digit, or "_".
inline bool isWordCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

// The run at the start of the text of characters `belongs` takes; empty
// when the first is not one.
template <typename Belongs> TextRange runAt(QStringView text, Belongs belongs)
{
    qsizetype end = 0;
    while (end < text.size() && belongs(text[end]))
        ++end;
    return TextRange{0, end};
}

// The first "\" followed by word characters (a formula's command); empty
// when there is none.
inline TextRange firstCommand(QStringView text)
{
    for (qsizetype i = text.indexOf(u'\\'); i >= 0; i = text.indexOf(u'\\', i + 1)) {
        const qsizetype word = runAt(text.sliced(i + 1), isWordCharacter).length;
        if (word > 0)
            return TextRange{i, word + 1};
    }
    return TextRange{0, 0};
}

// Each "%" not after a backslash, with the rest of its line (a formula's
// comment).
template <typename Visit> void forEachComment(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%' || (i > 0 && text[i - 1] == u'\\'))
            continue;
        qsizetype end = text.indexOf(u'\n', i);
        if (end < 0)
            end = text.size();
        visit(TextRange{i, end - i});
        i = end;
    }
}

// Each "<" with what follows up to the next ">", one character at least
// between them.
template <typename Visit> void forEachTag(QStringView text, Visit visit)
{
    for (qsizetype i = text.indexOf(u'<'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'<', i + 1)) {
        if (text[i + 1] == u'>')
            continue;
        const qsizetype close = text.indexOf(u'>', i + 2);
        if (close < 0)
            return; // no ">" after this "<", nor after a later one
        visit(TextRange{i, close - i + 1});
        i = close;
    }
}

// Each white-space character followed by a name of word characters, "-"
// and ":" (an attribute), the two together.
template <typename Visit> void forEachAttribute(QStringView text, Visit visit)
{
    const auto isNameCharacter = [](QChar c) { return isWordCharacter(c) || c == u'-' || c == u':'; };
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!isSpace(text[i]))
            continue;
        const qsizetype name = runAt(text.sliced(i + 1), isNameCharacter).length;
        if (name == 0)
            continue;
        visit(TextRange{i, name + 1});
        i += name;
    }
}

// Each text between single or double quotes, the quotes included.
template <typename Visit> void forEachQuoted(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar quote = text[i];
        if (quote != u'\'' && quote != u'"')
            continue;
        const qsizetype close = text.indexOf(quote, i + 1);
        if (close < 0)
            continue; // the other quote may still pair further on
        visit(TextRange{i, close - i + 1});
        i = close;
    }
}

} // namespace StyleScan
