#pragma once

#include "util/TextRange.h"

#include <QFont>
#include <QRegularExpression>
#include <QString>

#include <optional>

// One part of a Markdown image token: ![alt](source width=.. height=.. "title").
enum class ImageAttribute : int {
    source = 0,
    alt = 1,
    width = 2,
    height = 3,
    title = 4,
};

// Stateless text operations shared by the app. Locations count UTF-16 code
// units; patterns follow the ICU syntax ("." stops at every line end).
namespace Strings {

// Fixed localized texts.
QString ok();
QString cancel();
QString defaultAlertTitle();
QString defaultLabel(); // "Default"

// Runs of line feeds, tabs and spaces folded to one space.
QString minify(const QString &text);
// Lower-cased, with every run of line feeds, tabs and spaces removed.
QString refImageLabelString(const QString &text);

// Lower-case hexadecimal digests of the UTF-8 text.
QString sha1(const QString &text);
QString md5(const QString &text);

std::optional<ImageAttribute> imageAttributeFromRawValue(qint64 rawValue);
// The attribute's text in the image token, or none.
std::optional<QString> extractMarkdownImageAttribute(const QString &token, ImageAttribute attribute);
// The token with the attribute replaced, added or (width and height given an
// empty text) removed; the token unchanged when there is nothing to do.
QString modifyMarkdownAttribute(const QString &token, ImageAttribute attribute, const QString &value);

// The number of lines the range touches; 0 for an empty range.
qsizetype lineCountFor(const QString &text, TextRange range);

// Begins with "http://" or "https://" (case-sensitive).
bool isWebPath(const QString &text);

// Closes the void elements of HTML the way XHTML wants.
QString convertToXHTML(const QString &text);
// Named HTML entities become decimal numeric references ("&nbsp;" →
// "&#160;"); an unknown name becomes one reference per character.
QString decodeHTMLEntities(const QString &text);
// Without the characters XML 1.0 does not allow.
QString clearInvalidXMLCharacters(const QString &text);
// With U+FFFD in place of each of them, as the exports show them.
QString markInvalidXMLCharacters(const QString &text);
// Without decimal / hexadecimal references to control characters other than
// tab, line feed and carriage return.
QString clearInvalidDecimalXMLEntities(const QString &text);
QString clearInvalidHexXMLEntities(const QString &text);

// Height in whole points of the text wrapped at the width.
qreal heightFor(const QString &text, qreal width, const QFont &font);

// Offsets in user-perceived characters (grapheme clusters); out-of-range
// offsets are limited to the text.
qsizetype index(const QString &text, qsizetype characterOffset);
QString substringFrom(const QString &text, qsizetype characterOffset);
QString substringTo(const QString &text, qsizetype characterOffset);
QString substringWith(const QString &text, qsizetype fromOffset, qsizetype toOffset);

// A regular expression with ICU's defaults: Unicode classes for \w, \s and
// \d, and "." not matching any line end.
QRegularExpression icuRegularExpression(const QString &pattern);

} // namespace Strings
