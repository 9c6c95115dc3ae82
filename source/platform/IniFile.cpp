/*
 * Turns INI text into a map of typed values and back, with the key escapes, value escapes and "@"
 * forms that QSettings uses. Reading goes from parse() to nextLine(), which finds where a line and
 * its key end, then to unescapedKey() for the key and valueOf() for the value, which undoes the
 * escapes before it looks for "@" forms. Writing runs the other way: serialize() sorts the keys
 * into groups, and appendValue() makes a value's text form before escaping it. The two halves
 * mirror each other, so a change to an escape, a form or a stream version on one side needs its
 * match on the other. No state is kept between calls.
 */
#include "platform/IniFile.h"

#include <QByteArrayView>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringConverter>
#include <QStringList>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isHexDigit(uint ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'); }

// The character must have passed isHexDigit. Setting bit 0x20 makes a letter lower case, so "B"
// and "b" both give 'b' - 'a' + 10 = 11.
int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    return (ch | 0x20) - 'a' + 10;
}

bool isKeyCharacter(uint ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-'
        || ch == '.';
}

// The "@" forms whose text is one byte per character, written as escapes
// where they are not plain ASCII.
bool holdsBytes(const QString &text)
{
    return text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("))
        || text.startsWith(QLatin1String("@DateTime("));
}

// MARK: Writing

void appendEscapedKey(const QString &key, QByteArray &result)
{
    for (const QChar character : key) {
        uint ch = character.unicode();
        if (ch == '/') {
            // The reader takes a slash in a key as the mark between group and name, so inside a
            // key it is written as a backslash, which unescapedKey turns back.
            result += '\\';
        } else if (isKeyCharacter(ch)) {
            result += char(ch);
        } else if (ch <= 0xFF) {
            // Two digits always, as the reader takes exactly two: a space becomes %20 and U+00E9
            // becomes %E9.
            result += '%';
            result += hexDigits[ch / 16];
            result += hexDigits[ch % 16];
        } else {
            // Four digits after "%U", highest first: U+20AC becomes %U20AC. A character beyond
            // U+FFFF is two UTF-16 units and gets two such escapes.
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hexDigits[(ch >> shift) & 0xF];
        }
    }
}

void appendEscapedString(const QString &text, QByteArray &result)
{
    const bool bytes = holdsBytes(text);
    // One encoder for the whole text, as it remembers the first half of a surrogate pair until the
    // second half arrives in the next round. A new one for each character would break such pairs.
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    const qsizetype start = result.size();
    bool needsQuotes = false;
    // After a numeric escape a digit would be read as part of it.
    bool escapeNextIfDigit = false;
    for (const QChar character : text) {
        const uint ch = character.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // U+0001 followed by "b" is written \x1\x62, because \x1b would read back as one
        // character. The flag stays set, since the digit is now an escape itself and the next
        // character could extend it in turn.
        if (escapeNextIfDigit && isHexDigit(ch)) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case '\0':
            result += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            // In a byte form each character stands for one byte, so those from 0x7F up are written
            // as escapes and not as UTF-8, which would make two bytes of one.
            if (ch <= 0x1F || (ch >= 0x7F && bytes)) {
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else if (!bytes) {
                result += QByteArray(toUtf8(QStringView(&character, 1)));
            } else {
                result += char(ch);
            }
        }
    }
    // Unquoted, a comma would split the value into a list, a semicolon would end the line, and
    // outer spaces would be trimmed by the reader. The size check keeps an empty value from being
    // indexed past its end.
    if (needsQuotes || (start < result.size() && (result.at(start) == ' ' || result.back() == ' '))) {
        result.insert(start, '"');
        result += '"';
    }
}

// The text form of one value, not yet escaped. Numbers and booleans become bare text without a
// type: 42 is read back as the string "42", and the user of the map converts it.
QString variantToString(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(") + QLatin1String(value.toByteArray()) + QLatin1Char(')');
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
        QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        // A leading "@" is doubled so that plain text is not taken for a typed form: "@home" is
        // written "@@home", and stringToVariant drops one again.
        if (text.startsWith(QLatin1Char('@')))
            text.prepend(QLatin1Char('@'));
        return text;
    }
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", rect.x(), rect.y(), rect.width(), rect.height());
    }
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return QString::asprintf("@Size(%d %d)", size.width(), size.height());
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return QString::asprintf("@Point(%d %d)", point.x(), point.y());
    }
    // The stream version is not stored in the text. The prefix alone tells the reader which of the
    // two to use, so both must stay the same as in stringToVariant.
    default: {
        // Everything else as the data stream writes it; dates in the
        // stream version that keeps their time zone.
        const bool date = value.typeId() == QMetaType::QDateTime;
        QByteArray streamed;
        {
            QDataStream stream(&streamed, QIODevice::WriteOnly);
            stream.setVersion(date ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            stream << value;
        }
        return QString::fromLatin1(date ? "@DateTime(" : "@Variant(") + QLatin1String(streamed) + QLatin1Char(')');
    }
    }
}

void appendEscapedStringList(const QVariantList &list, QByteArray &result)
{
    // An empty list reads back as no value, which reads as an empty list.
    if (list.isEmpty()) {
        result += "@Invalid()";
        return;
    }
    // Only the commas between items stay outside quotes, as appendEscapedString quotes an item
    // that holds one. The space after the comma is skipped on reading.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i != 0)
            result += ", ";
        appendEscapedString(variantToString(list.at(i)), result);
    }
}

// A QStringList is written item by item whatever its size, so one with a single item becomes bare
// text and reads back as a string. A QVariantList with a single item goes through variantToString
// as one "@Variant" form.
void appendValue(const QVariant &value, QByteArray &result)
{
    // A list of one item is one value: it is kept whole as a typed value.
    if (value.typeId() == QMetaType::QStringList
        || (value.typeId() == QMetaType::QVariantList && value.toList().size() != 1))
        appendEscapedStringList(value.toList(), result);
    else
        appendEscapedString(variantToString(value), result);
}

// MARK: Reading

bool isSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Offsets count from the beginning of the whole data, not of the line. The length leaves out the
// line break or ";" that ended the line.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    // Where the key ends; -1 for a line without one.
    qsizetype equals = -1;
};

// The next line from the position: a line ends at a line break outside
// quotes (a backslash before it continues the line) or at a ";" comment;
// comment lines are skipped.
bool nextLine(QByteArrayView data, qsizetype &position, Line &line)
{
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = position;
    // This also passes blank lines and the line break at which the call before stopped.
    while (line.start < size && isSpace(data.at(line.start)))
        ++line.start;
    qsizetype i = line.start;
    while (i < size) {
        const char ch = data.at(i++);
        if (ch == '=') {
            // Only the first "=" outside quotes ends the key; later ones belong to the value. The
            // position is i - 1 because i has already moved past the character.
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                // The break is given back, to be skipped as leading space by the next call.
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The character after a backslash is passed over unseen, so an escaped quote does not
            // change inQuotes and an escaped line break does not end the line. A CR LF pair, in
            // either order, counts as one break.
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            // A comment where a line would start is skipped with the white space after it, and the
            // same loop goes on with the next line. An "=" inside the comment is never seen, so it
            // cannot be taken for the end of a key.
            if (i == line.start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isSpace(data.at(i)))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                // The semicolon is given back. In "a=1 ; note" this call returns "a=1 ", and the
                // next one starts at the semicolon and skips the rest as a comment line.
                --i;
                break;
            }
        }
    }
    position = i;
    line.length = i - line.start;
    // The length is 0 only when nothing but white space and comments was left, which ends the loop
    // in parse.
    return line.length > 0;
}

// Undoes appendEscapedKey. The bytes are decoded as UTF-8 first, so a key with unescaped letters
// beyond ASCII reads as well.
QString unescapedKey(QByteArrayView key)
{
    const QString decoded = QString::fromUtf8(key);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar ch = decoded.at(i);
        if (ch == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        // A "%" at the very end has nothing after it to look at and stands for itself.
        if (ch != QLatin1Char('%') || i == size - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype firstDigit = i + 1;
        int digits = 2;
        if (decoded.at(firstDigit) == QLatin1Char('U')) {
            ++firstDigit;
            digits = 4;
        }
        bool ok = false;
        // With too few characters left nothing is sliced and ok stays false, as it does for digits
        // that are not hexadecimal. The "%" is then kept as text, and reading goes on right after
        // it, so "%zz" stays "%zz".
        const ushort code =
            firstDigit + digits <= size ? QStringView(decoded).sliced(firstDigit, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = firstDigit + digits;
    }
    return result;
}

// Never cuts below the limit, so spaces that were escaped or quoted survive.
void chopTrailingSpaces(QString &text, qsizetype limit)
{
    qsizetype end = text.size();
    while (end > limit && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    text.truncate(end);
}

// 0 means that the code is none of the simple escapes. The caller then tries hexadecimal, octal
// and continued lines.
char escapedCharacter(char code)
{
    switch (code) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return code;
    default:
        return 0;
    }
}

// A value's text: one text, or a list when it holds an unquoted comma.
// Quotes keep spaces and commas; escapes give any character; spaces at the
// ends of an unquoted text go.
bool unescapedStringList(QByteArrayView text, QString &single, QStringList &list)
{
    const qsizetype size = text.size();
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    // Spaces before this length came from escapes or quotes and stay.
    qsizetype chopLimit = 0;
    // A value cut off inside an escape keeps its spaces.
    bool cutInEscape = false;
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < size && (text.at(i) == ' ' || text.at(i) == '\t'))
            ++i;
    };
    skipSpaces();
    while (i < size) {
        const char ch = text.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= size) {
                cutInEscape = true;
                break;
            }
            const char code = text.at(i++);
            if (const char character = escapedCharacter(code)) {
                single += QLatin1Char(character);
            } else if (code == 'x') {
                if (i >= size) {
                    cutInEscape = true;
                    break;
                }
                if (isHexDigit(uchar(text.at(i)))) {
                    char16_t value = 0;
                    // Takes as many digits as follow and keeps the low 16 bits: \x1F600 ends as
                    // 0xF600. This greed is why the writer also escapes a digit that comes after a
                    // numeric escape.
                    while (i < size && isHexDigit(uchar(text.at(i))))
                        value = char16_t((value << 4) + hexValue(text.at(i++)));
                    single += QChar(value);
                }
            } else if (code >= '0' && code <= '7') {
                // Octal, also of any length: \101 goes 1, 8, 65 and gives "A". The writer's \0
                // comes back through here.
                char16_t value = char16_t(code - '0');
                while (i < size && text.at(i) >= '0' && text.at(i) <= '7')
                    value = char16_t((value << 3) + (text.at(i++) - '0'));
                single += QChar(value);
            } else if (code == '\n' || code == '\r') {
                // A continued line; any pair of line-break characters is one break.
                if (i < size && (text.at(i) == '\n' || text.at(i) == '\r') && text.at(i) != code)
                    ++i;
            }
            // Whatever an escape produced is protected from trimming, together with all the text
            // before it.
            chopLimit = single.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Spaces between a closing quote and the next comma or the end are outside the text
            // and are dropped here, since a quoted item is not trimmed later.
            if (!inQuotes) {
                skipSpaces();
                chopLimit = single.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                chopTrailingSpaces(single, chopLimit);
            // The first unquoted comma turns the value into a list, with the text so far as its
            // first item. From then on the caller uses the list and not the single text.
            if (!isList) {
                isList = true;
                list.clear();
            }
            list.append(single);
            single.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            // A plain run is decoded in one piece. It can end only at an ASCII character, which
            // never occurs inside a UTF-8 sequence, so no character is cut in two. A comma within
            // quotes ends a run too, but then begins the next one and is kept.
            qsizetype end = i + 1;
            while (end < size && text.at(end) != '\\' && text.at(end) != '"' && text.at(end) != ',')
                ++end;
            single += fromUtf8(text.sliced(i, end - i));
            i = end;
        }
    }
    if (!cutInEscape && !quoted)
        chopTrailingSpaces(single, chopLimit);
    // The last item has no comma after it. After a trailing comma it is empty: "a," gives "a" and
    // an empty text.
    if (isList)
        list.append(single);
    return isList;
}

// The numbers of an "@Rect(x y w h)" form, space-separated.
QList<int> formNumbers(const QString &text, qsizetype open)
{
    // The index is that of the opening parenthesis: with 5, "@Rect(1 2 3 4)" leaves "1 2 3 4" and
    // gives four numbers. An item that is no number counts as 0, and the callers check only how
    // many there are.
    QList<int> numbers;
    for (const QString &item : QStringView(text).sliced(open + 1).chopped(1).toString().split(QLatin1Char(' ')))
        numbers << item.toInt();
    return numbers;
}

// Gives a value its type back by its prefix. Text that fits no form stays text, as does an
// "@Rect(" with other than four numbers. "@@" cannot be mistaken for a form, since each of those
// has a letter after the "@".
QVariant stringToVariant(const QString &text)
{
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    if (text.endsWith(QLatin1Char(')'))) {
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(text).sliced(11).chopped(1).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return QStringView(text).sliced(8).chopped(1).toString();
        if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("))) {
            const bool date = text.at(1) == QLatin1Char('D');
            // The closing parenthesis stays at the end of the bytes. It does no harm, as one value
            // is read from the front and the rest is ignored.
            QByteArray streamed = QStringView(text).sliced(date ? 10 : 9).toLatin1();
            QDataStream stream(&streamed, QIODevice::ReadOnly);
            stream.setVersion(date ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            // A stream that is cut short or damaged gives an invalid value, not a partly read one.
            return stream.status() == QDataStream::Ok ? value : QVariant();
        }
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QList<int> numbers = formNumbers(text, 5);
            if (numbers.size() == 4)
                return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QList<int> numbers = formNumbers(text, 5);
            if (numbers.size() == 2)
                return QSize(numbers[0], numbers[1]);
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QList<int> numbers = formNumbers(text, 6);
            if (numbers.size() == 2)
                return QPoint(numbers[0], numbers[1]);
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    if (text.startsWith(QLatin1String("@@")))
        return text.sliced(1);
    return text;
}

QVariant listToVariant(const QStringList &texts)
{
    // Texts only, unless one of them is an "@" form.
    QStringList plain = texts;
    for (QString &text : plain) {
        if (!text.startsWith(QLatin1Char('@')))
            continue;
        if (text.size() < 2 || text.at(1) != QLatin1Char('@')) {
            // One typed item makes the whole list a QVariantList. It is built from the texts as
            // they came in, because the copy may already have lost the extra "@" of earlier items,
            // and stringToVariant removes that itself.
            QVariantList values;
            values.reserve(texts.size());
            for (const QString &each : texts)
                values << stringToVariant(each);
            return values;
        }
        text.remove(0, 1);
    }
    return plain;
}

QVariant valueOf(QByteArrayView text)
{
    QString single;
    QStringList list;
    if (unescapedStringList(text, single, list))
        return listToVariant(list);
    return stringToVariant(single);
}

} // namespace

namespace IniFile {

QVariantMap parse(const QByteArray &text)
{
    QByteArrayView data(text);
    // A UTF-8 byte order mark would otherwise become part of the first key or hide the "[" of the
    // first group.
    if (data.startsWith("\xef\xbb\xbf"))
        data = data.sliced(3);
    QVariantMap values;
    // The group of the keys that follow, with its slash; empty in [General].
    QString group;
    qsizetype position = 0;
    Line line;
    while (nextLine(data, position, line)) {
        const QByteArrayView content = data.sliced(line.start, line.length);
        if (content.startsWith('[')) {
            qsizetype end = content.indexOf(']');
            // A header without its "]" is still taken, with the rest of the line as its name.
            if (end < 0)
                end = content.size();
            const QByteArrayView name = content.first(end).sliced(1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0) {
                group.clear();
                continue;
            }
            // "[%General]" is a real group of that name, told apart from "[General]", whose keys
            // have no group. The letters keep the case they have in the text.
            group = name.compare("%general", Qt::CaseInsensitive) == 0 ? QString::fromLatin1(name.sliced(1))
                                                                       : unescapedKey(name);
            group += QLatin1Char('/');
            continue;
        }
        if (line.equals < 0)
            continue;
        const QByteArrayView key = data.sliced(line.start, line.equals - line.start).trimmed();
        if (key.isEmpty())
            continue;
        // The value runs from after the "=" to the end of the line. For "abc=1,2" at offset 10 the
        // length is 7 and the "=" is at 13, so 10 + 7 - 13 - 1 = 3 bytes are taken. A key that
        // comes twice keeps its last value.
        values.insert(group + unescapedKey(key),
                      valueOf(data.sliced(line.equals + 1, line.start + line.length - line.equals - 1)));
    }
    return values;
}

QByteArray serialize(const QVariantMap &values)
{
    // By group, [General] first.
    QMap<QString, QVariantMap> groups;
    for (auto value = values.begin(); value != values.end(); ++value) {
        // Only the first slash divides group from key: "a/b/c" goes to group "a" as "b/c", and its
        // second slash is then written as a backslash. The map sorts the empty group name before
        // the others.
        const qsizetype slash = value.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            groups[QString()].insert(value.key(), value.value());
        else
            groups[value.key().left(slash)].insert(value.key().mid(slash + 1), value.value());
    }
    QByteArray text;
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QByteArray header;
        appendEscapedKey(group.key(), header);
        // Keys without a group go under "[General]", so a group that really has this name, in any
        // case of letters, needs the "%" to be kept apart from them.
        if (header.isEmpty())
            header = "[General]";
        else if (header.compare("general", Qt::CaseInsensitive) == 0)
            header = "[%General]";
        else
            header = '[' + header + ']';
        if (group != groups.begin())
            text += '\n';
        text += header + '\n';
        for (auto value = group->begin(); value != group->end(); ++value) {
            appendEscapedKey(value.key(), text);
            text += '=';
            appendValue(value.value(), text);
            text += '\n';
        }
    }
    return text;
}

} // namespace IniFile
