/*
 * Searches, rewrites and measures text, keeping no state but compiled patterns. The Markdown image
 * functions share one table of shapes: findAttribute locates a part of the token, and the shape
 * tells whether the match is long enough and which of its characters are the value. The functions
 * decodeHTMLEntities and convertToXHTML pass through replaceMatches, which rebuilds the text from
 * the stretches between matches. The substring functions rely on index to turn a count of
 * user-perceived characters into a UTF-16 position.
 */
#include "util/Strings.h"

#include "util/HTMLEntities.h"
#include "util/Log.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>

#include <functional>
#include <optional>

namespace Strings {

// The prefix has to stay in front of the pattern, as PCRE2 reads such settings only at the very
// start.
QRegularExpression icuRegularExpression(const QString &pattern)
{
    // (*ANY): every Unicode line end is a newline, as ICU's "." assumes.
    return QRegularExpression(QStringLiteral("(*ANY)") + pattern, QRegularExpression::UseUnicodePropertiesOption);
}

namespace {

// Compiled on the first call and then shared. A carriage return is not in the set, so it stays and
// splits a run: "a\r\nb" is minified to "a\r b".
const QRegularExpression &whitespaceRun()
{
    static const QRegularExpression pattern = icuRegularExpression(QStringLiteral("(\\n|\\t|( ))+"));
    return pattern;
}

// Hashes the UTF-8 bytes, not the UTF-16 units. The result is 40 digits for SHA-1 and 32 for MD5.
QString digest(const QString &text, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), algorithm).toHex());
}

// Replaces every match by what the function makes of it.
QString replaceMatches(const QString &text, const QRegularExpression &pattern,
                       const std::function<QString(const QRegularExpressionMatch &)> &replacement)
{
    if (!pattern.isValid())
        return text;
    QString result;
    // The end of the last match. Each round copies the text from there to the next match and then
    // the replacement: for "a&lt;b" that is "a", the replacement and, after the loop, "b".
    // Matching runs over the original text, so replacements are not searched again.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(copied, match.capturedStart() - copied);
        result += replacement(match);
        copied = match.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

// How to find an attribute and cut its value out of the match. The cuts drop the syntax around the
// value: "width=40)" has 9 characters, and without 6 in front and 1 at the back "40" is left. A
// match shorter than the minimum counts as absent.
struct AttributeShape {
    const char *pattern;
    qsizetype minimumLength;
    qsizetype cutFront;
    qsizetype cutBack;
};

// The rows stand in the order of the enumerators' values, which serve as the index, so a new
// attribute needs its row at the same place and a higher bound. A value outside the enumerators
// gives null.
const AttributeShape *shapeOf(ImageAttribute attribute)
{
    static const AttributeShape shapes[] = {
        {"\\]\\(\\S+(\\s|\\))", 4, 2, 1},  // source
        {"!\\[.*\\]", 1, 2, 1},            // alt
        {"width=\\S*(\\s|\\))", 7, 6, 1},  // width
        {"height=\\S*(\\s|\\))", 8, 7, 1}, // height
        {"(\"|')(.)+(\"|')", 3, 1, 1},     // title
    };
    const int index = static_cast<int>(attribute);
    return index >= 0 && index < 5 ? &shapes[index] : nullptr;
}

// The match of the attribute's pattern: start and length, length 0 for none.
TextRange findAttribute(const QString &token, ImageAttribute attribute)
{
    // Compiled once, in the order of the shapes, so the attribute's value indexes this list too.
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> compiled;
        for (int attribute = 0; attribute < 5; ++attribute)
            compiled.append(icuRegularExpression(QString::fromLatin1(shapeOf(ImageAttribute(attribute))->pattern)));
        return compiled;
    }();
    // The index is not checked here: callers first make sure that shapeOf knows the attribute.
    const QRegularExpressionMatch match = patterns[static_cast<int>(attribute)].match(token);
    if (!match.hasMatch())
        return {};
    return {match.capturedStart(), match.capturedLength()};
}

// The last character of a complete token is its closing parenthesis, so the insertion lands
// inside: "![a](b)" with " width=40" becomes "![a](b width=40)".
QString insertedBeforeLastCharacter(const QString &token, const QString &insertion)
{
    if (token.isEmpty())
        return token;
    QString result = token;
    result.insert(token.size() - 1, insertion);
    return result;
}

bool isLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2028) || c == QChar(0x2029);
}

// The end of the line that holds the position, after its line end.
qsizetype lineEnd(const QString &text, qsizetype position)
{
    qsizetype i = position;
    while (i < text.size() && !isLineTerminator(text.at(i)))
        ++i;
    if (i >= text.size())
        return text.size();
    // A carriage return and line feed together are one line end. Taken singly they would count as
    // two lines.
    if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
        return i + 2;
    return i + 1;
}

// Works on whole code points, so a character stored as a surrogate pair gives one reference:
// U+1D49C becomes "&#119964;".
QString numericReferences(const QString &characters)
{
    QString references;
    for (char32_t c : characters.toUcs4())
        references += QStringLiteral("&#%1;").arg(static_cast<uint>(c));
    return references;
}

// The character range of XML 1.0: it leaves out surrogates, U+FFFE, U+FFFF and the control
// characters below U+0020 other than tab, line feed and carriage return.
bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString ok() { return QCoreApplication::translate("Strings", "OK", "Default OK string."); }
QString cancel() { return QCoreApplication::translate("Strings", "Cancel", "Default Cancel string."); }
QString defaultAlertTitle()
{
    return QCoreApplication::translate("Strings", "An error has occured!", "Default AlertView title.");
}
QString defaultLabel() { return QCoreApplication::translate("Strings", "Default", "'Default' table cell label."); }

QString minify(const QString &text)
{
    QString result = text;
    return result.replace(whitespaceRun(), QStringLiteral(" "));
}

// Makes labels that differ only in case or spacing equal: "My  Label" and "mylabel" both give
// "mylabel".
QString refImageLabelString(const QString &text)
{
    QString result = text.toLower();
    return result.remove(whitespaceRun());
}

QString sha1(const QString &text) { return digest(text, QCryptographicHash::Sha1); }
QString md5(const QString &text) { return digest(text, QCryptographicHash::Md5); }

std::optional<ImageAttribute> imageAttributeFromRawValue(qint64 rawValue)
{
    // The bounds follow the first and last enumerator, source (0) and title (4).
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return static_cast<ImageAttribute>(rawValue);
}

// An attribute that is present but empty gives an empty text, not none: "![]" meets the minimum of
// alt, and cutting 2 and 1 leaves nothing.
std::optional<QString> extractMarkdownImageAttribute(const QString &token, ImageAttribute attribute)
{
    const AttributeShape *shape = shapeOf(attribute);
    if (!shape)
        return std::nullopt;
    const TextRange match = findAttribute(token, attribute);
    // The minimums are all above 0, so the length 0 that stands for no match fails here as well.
    if (match.length < shape->minimumLength)
        return std::nullopt;
    return token.mid(match.location + shape->cutFront, match.length - shape->cutFront - shape->cutBack);
}

// What happens to a missing attribute depends on its kind: source and alt are only ever replaced,
// width and height are added when a value is given, and a title is added in any case.
QString modifyMarkdownAttribute(const QString &token, ImageAttribute attribute, const QString &value)
{
    const AttributeShape *shape = shapeOf(attribute);
    if (!shape)
        return token;
    const TextRange match = findAttribute(token, attribute);
    const bool found = match.length >= shape->minimumLength;
    QString result = token;
    switch (attribute) {
    case ImageAttribute::source:
    case ImageAttribute::alt:
        if (found)
            result.replace(match.location + shape->cutFront, match.length - shape->cutFront - shape->cutBack, value);
        return result;
    case ImageAttribute::width:
    case ImageAttribute::height: {
        const QString name = attribute == ImageAttribute::width ? QStringLiteral("width=") : QStringLiteral("height=");
        // Only the value is exchanged. The match's last character, white space or the closing
        // parenthesis, is left out of the count: in "width=40)" just "40" is replaced.
        if (found && !value.isEmpty())
            return result.replace(match.location + shape->cutFront, match.length - shape->cutFront - 1, value);
        // One character less than the match goes, so that the token keeps its closing parenthesis:
        // "![a](b width=40)" becomes "![a](b )".
        if (found) // the name and value go; the white space around them stays
            return result.remove(match.location, match.length - 1);
        if (!value.isEmpty())
            return insertedBeforeLastCharacter(token, QLatin1Char(' ') + name + value);
        return token;
    }
    case ImageAttribute::title:
        // The quotes are replaced with the text, so a title in single quotes comes out in double
        // ones.
        if (found)
            return result.replace(match.location, match.length, QLatin1Char('"') + value + QLatin1Char('"'));
        return insertedBeforeLastCharacter(token, QStringLiteral(" \"") + value + QLatin1Char('"'));
    }
    return token;
}

// Steps from line end to line end, starting at the range's location, which may lie inside a line.
// A range that stops right after a line end does not touch the next line: in "a\nb", the first 2
// characters give 1 and the first 3 give 2.
qsizetype lineCountFor(const QString &text, TextRange range)
{
    if (range.length <= 0)
        return 0;
    qsizetype count = 0;
    qsizetype position = std::max<qsizetype>(range.location, 0);
    while (position < range.end()) {
        if (position >= text.size())
            break; // no progress possible past the end of the text
        position = lineEnd(text, position);
        ++count;
    }
    return count;
}

bool isWebPath(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

QString convertToXHTML(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("<br>"), QLatin1String("<br />"));
    result.replace(QLatin1String("<hr>"), QLatin1String("<hr />"));
    // The added blank lets the bare tag match the "<col (.*?)>" pattern below, so it gets its
    // closing tag too. The blank in that pattern keeps "<colgroup>" out.
    result.replace(QLatin1String("<col>"), QLatin1String("<col >"));
    // XML predefines only five named entities and this is not one of them, so the numeric form is
    // needed.
    result.replace(QLatin1String("&nbsp;"), QLatin1String("&#160;"));
    const struct {
        const char *pattern;
        const char *closing;
    } elements[] = {{"<img(.*?)>", "</img>"}, {"<input(.*?)>", "</input>"}, {"<col (.*?)>", "</col>"}};
    for (const auto &element : elements) {
        const QString closing = QString::fromLatin1(element.closing);
        // The tag itself stays as it is and its closing tag follows: <img src="a"> becomes <img
        // src="a"></img>.
        result = replaceMatches(result, icuRegularExpression(QString::fromLatin1(element.pattern)),
                                [&](const QRegularExpressionMatch &match) { return match.captured(0) + closing; });
    }
    return result;
}

QString decodeHTMLEntities(const QString &text)
{
    // Numeric references such as "&#160;" do not match, because "#" is not a word character, and
    // so pass through unchanged.
    static const QRegularExpression entity = icuRegularExpression(QStringLiteral("&\\w+;"));
    return replaceMatches(text, entity, [](const QRegularExpressionMatch &match) {
        const QString reference = match.captured(0);
        // Looks the name up without its "&" and ";". With an unknown name, "&zz;" ends up as
        // "&#38;&#122;&#122;&#59;".
        const std::u32string characters = htmlNamedEntity(reference.mid(1, reference.size() - 2));
        // An unknown name stays as its own characters, each made a reference.
        const QString replacement = numericReferences(
            characters.empty() ? reference : QString::fromUcs4(characters.data(), qsizetype(characters.size())));
        DIDUDUV_LOG(QStringLiteral("decoded ") + reference + QStringLiteral(" --> ") + replacement);
        return replacement;
    });
}

namespace {

// The text with each character XML 1.0 does not allow (an unpaired
// surrogate counts as one) replaced, or left out where none replaces it.
QString replacingInvalidXMLCharacters(const QString &text, std::optional<QChar> replacement)
{
    QString result;
    // Each unit of the text adds at most one to the result, so this room is enough.
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A complete surrogate pair is a character XML allows, so both halves are copied and the
        // index moves past the second. A half on its own falls through to the replacement.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
        } else if (!c.isSurrogate() && isXmlCharacter(c.unicode())) {
            result += c;
        } else if (replacement) {
            result += *replacement;
        }
    }
    return result;
}

} // namespace

QString clearInvalidXMLCharacters(const QString &text) { return replacingInvalidXMLCharacters(text, std::nullopt); }

QString markInvalidXMLCharacters(const QString &text)
{
    return replacingInvalidXMLCharacters(text, QChar(QChar::ReplacementCharacter));
}

QString clearInvalidDecimalXMLEntities(const QString &text)
{
    // The digits cover 0 to 31 after any leading zeros, and the lookahead spares 9, 10 and 13:
    // "&#0031;" is removed, while "&#010;" and "&#32;" stay.
    static const QRegularExpression reference(QStringLiteral("&#0*(?!9|10|13)([12]?[0-9]|30|31);"));
    QString result = text;
    return result.remove(reference);
}

QString clearInvalidHexXMLEntities(const QString &text)
{
    // Covers 0 to 1F. The semicolon inside the lookahead limits the exception to the single digits
    // 9, A and D, so "&#xD;" stays and "&#x1D;" is removed.
    static const QRegularExpression reference(QStringLiteral("&#[xX]0*(?![9aAdD];)1?[0-9a-fA-F];"));
    QString result = text;
    return result.remove(reference);
}

qreal heightFor(const QString &text, qreal width, const QFont &font)
{
    // QTextLayout breaks lines only at the Unicode line separator.
    QString lines = text;
    // Pairs go first, as the loop below would otherwise turn each into two separators and so add a
    // blank line.
    lines.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (QChar &c : lines)
        if (isLineTerminator(c))
            c = QChar::LineSeparator;
    QTextLayout layout(lines, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height is read: it decides how much text the line
        // takes, and so where the next one begins.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so that the last line is not cut: two lines of 16.2 points give 33.
    return std::ceil(height);
}

// Walks the grapheme boundaries from the start, so the cost grows with the offset. An "e" followed
// by a combining accent is one step, so offset 1 gives position 2. Offsets of 0 or less give 0.
qsizetype index(const QString &text, qsizetype characterOffset)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype i = 0; i < characterOffset && position < text.size(); ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The finder answers -1 when no boundary is left, which is taken as the end of the text.
        position = next < 0 ? text.size() : next;
    }
    return position;
}

QString substringFrom(const QString &text, qsizetype characterOffset) { return text.mid(index(text, characterOffset)); }

QString substringTo(const QString &text, qsizetype characterOffset) { return text.left(index(text, characterOffset)); }

QString substringWith(const QString &text, qsizetype fromOffset, qsizetype toOffset)
{
    const qsizetype start = index(text, fromOffset);
    // The end is never before the start, so offsets in reverse order give an empty text: 3 and 1
    // in "abcd" both become 3.
    const qsizetype end = std::max(start, index(text, toOffset));
    return text.mid(start, end - start);
}

} // namespace Strings
