#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Smart quotes and smart dashes as the user types: a straight double or
// single quote becomes the opening or closing typographic quote, and two
// hyphens followed by a letter, a digit or a space become an em dash.
//
// Markdown needs its straight characters in places, so nothing is replaced
// in code (the caller says so), inside an HTML tag or a link's target and
// title, and a line's leading hyphens (rules, front matter, list markers),
// HTML comments and CriticMarkup stay as they are.
namespace SmartPunctuation {

struct Substitution {
    // How many characters before the caret the text replaces.
    qsizetype replacedBefore = 0;
    // What goes in their place, the typed character included.
    QString text;
};

// What typing the character after the line's text up to the caret gives;
// none when it is typed as it is.
std::optional<Substitution> forTyped(QChar typed, QStringView lineBeforeCaret, bool smartQuotes, bool smartDashes);

// Whether the caret after the line's text sits inside a code span.
bool isInsideCodeSpan(QStringView lineBeforeCaret);

} // namespace SmartPunctuation
