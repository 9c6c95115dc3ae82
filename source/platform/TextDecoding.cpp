#include "platform/TextDecoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page defines no character.
constexpr std::array<char16_t, 32> windowsLatin1High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Control characters do not occur in text files, apart from white space
// and the escape of terminal colours.
bool isTextControl(unsigned char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r' || byte == 0x1B;
}

bool isControlOfNoText(char32_t character)
{
    return (character < 0x20 && !isTextControl(static_cast<unsigned char>(character))) || character == 0x7F;
}

qsizetype codeUnitSize(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return 2;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return 4;
    default:
        return 1;
    }
}

// The unit of UTF-16 or UTF-32 at the index.
char32_t unitAt(QByteArrayView bytes, qsizetype index, qsizetype unitSize, bool bigEndian)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data()) + index * unitSize;
    char32_t unit = 0;
    for (qsizetype byte = 0; byte < unitSize; ++byte)
        unit = (unit << 8) | data[bigEndian ? byte : unitSize - 1 - byte];
    return unit;
}

// Whether each unit of the UTF-32 is a character: Qt's decoder reads a
// surrogate, or a unit above U+10FFFF, as (half of) some character, with
// no error.
bool holdsOnlyCharacters(QByteArrayView utf32, bool bigEndian)
{
    for (qsizetype index = 0; index < utf32.size() / 4; ++index) {
        const char32_t unit = unitAt(utf32, index, 4, bigEndian);
        if (unit > 0x10FFFF || QChar::isSurrogate(unit))
            return false;
    }
    return true;
}

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // A cut-off code unit at the end is not text.
    if (bytes.size() % codeUnitSize(encoding) != 0)
        return std::nullopt;
    if ((encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE)
        && !holdsOnlyCharacters(bytes, encoding == QStringConverter::Utf32BE))
        return std::nullopt;
    // A mark at the start of the decoded bytes is text (a zero-width no-break
    // space), kept so the bytes and the text map one to one.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // Unpaired surrogates are not text either.
    if (decoder.hasError() || !QStringView(text).isValidUtf16())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeWindowsLatin1(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (isControlOfNoText(byte))
            return std::nullopt;
        if (byte >= 0x80 && byte <= 0x9F) {
            const char16_t mapped = windowsLatin1High[byte - 0x80];
            if (mapped == 0)
                return std::nullopt;
            *out++ = QChar(mapped);
        } else {
            *out++ = QChar(byte);
        }
    }
    return text;
}

// A stray byte of a UTF-8 file (always 0x80 or above: every byte below is
// UTF-8) stands in the text as a character of the private use area that the
// file itself does not hold: U+EF80 for 0x80 up to U+EFFF for 0xFF.
constexpr char16_t strayByteOffset = 0xEF00;
constexpr char16_t firstStrayByteCharacter = 0xEF80;
constexpr char16_t lastStrayByteCharacter = 0xEFFF;

} // namespace

bool TextDecoding::standsForStrayByte(char32_t character)
{
    return character >= firstStrayByteCharacter && character <= lastStrayByteCharacter;
}

bool TextDecoding::standsForByte(char32_t character)
{
    return standsForStrayByte(character) || character == carriageReturnCharacter;
}

QChar TextDecoding::signOfByte(QChar character)
{
    return QChar(character.unicode() == carriageReturnCharacter ? 0x23CE : 0xFFFD);
}

// The standard's table of well-formed sequences.
int TextDecoding::wellFormedSequenceLength(const unsigned char *bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (available < length || bytes[1] < secondLow || bytes[1] > secondHigh)
        return 0;
    for (int index = 2; index < length; ++index)
        if (bytes[index] < 0x80 || bytes[index] > 0xBF)
            return 0;
    return length;
}

namespace {

char32_t decodedSequence(const unsigned char *bytes, int length)
{
    static constexpr unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t character = bytes[0] & leadBits[length];
    for (int index = 1; index < length; ++index)
        character = (character << 6) | (bytes[index] & 0x3F);
    return character;
}

void appendCharacter(QString &text, char32_t character)
{
    if (QChar::requiresSurrogates(character)) {
        text += QChar(QChar::highSurrogate(character));
        text += QChar(QChar::lowSurrogate(character));
    } else {
        text += QChar(char16_t(character));
    }
}

constexpr char16_t firstLookalike = TextDecoding::carriageReturnCharacter;

bool looksLikeAByte(char32_t character) { return character >= firstLookalike && character <= lastStrayByteCharacter; }

// Characters of the file that a text holding bytes holds as their bytes:
// those that look like the characters standing for bytes, and those the
// editor's text document takes for its own (TextDecoding::isTakenByTheEditor).
bool isHeldAsBytes(char32_t character)
{
    return looksLikeAByte(character) || TextDecoding::isTakenByTheEditor(character);
}

struct HeldCharacters {
    qsizetype privateCharacters = 0;
    qsizetype noncharacters = 0;
    qsizetype paragraphSeparators = 0;

    void count(char32_t character)
    {
        ++(TextDecoding::isTextFrameMark(character)     ? noncharacters
               : character == QChar::ParagraphSeparator ? paragraphSeparators
                                                        : privateCharacters);
    }
    qsizetype total() const { return privateCharacters + noncharacters + paragraphSeparators; }
    void addTo(TextReading &reading) const
    {
        reading.heldPrivateCharacters += privateCharacters;
        reading.heldNoncharacters += noncharacters;
        reading.heldParagraphSeparators += paragraphSeparators;
    }
};

struct StrayBytesReading {
    QString text;
    qsizetype strayBytes = 0;
    HeldCharacters held;
    // Characters of two to four bytes: what tells UTF-8 from another
    // encoding; and their bytes.
    qsizetype longCharacters = 0;
    qsizetype longCharacterBytes = 0;
};

// A character that looks like one standing for a byte, as the characters
// standing for its three UTF-8 bytes. So too a unit of a UTF-16 or UTF-32
// file that is not text: a surrogate (ED A0 80 to ED BF BF), or a byte
// after its last whole unit as an overlong form (E0 80 80 to E0 83 BF);
// neither is the bytes of any character.
void appendAsBytes(QString &text, char16_t character)
{
    text += QChar(char16_t(strayByteOffset + (0xE0 | (character >> 12))));
    text += QChar(char16_t(strayByteOffset + (0x80 | ((character >> 6) & 0x3F))));
    text += QChar(char16_t(strayByteOffset + (0x80 | (character & 0x3F))));
}

// A unit of UTF-32 above U+10FFFF, which no UTF-8 form holds, as the
// characters standing for seven bytes: FE, a lead byte of no UTF-8 form,
// then six continuation bytes of six bits each, which hold the unit's 32
// bits.
constexpr unsigned char beyondUnicodeLead = 0xFE;
constexpr int beyondUnicodeLength = 7;

void appendBeyondUnicode(QString &text, char32_t unit)
{
    text += QChar(char16_t(strayByteOffset + beyondUnicodeLead));
    for (int shift = 30; shift >= 0; shift -= 6)
        text += QChar(char16_t(strayByteOffset + (0x80 | ((unit >> shift) & 0x3F))));
}

// The unit the bytes begin with in that form; none when they do not.
std::optional<char32_t> beyondUnicodeUnitAt(const unsigned char *bytes, qsizetype available)
{
    // The first continuation byte holds the unit's two highest bits.
    if (available < beyondUnicodeLength || bytes[0] != beyondUnicodeLead || bytes[1] < 0x80 || bytes[1] > 0x83)
        return std::nullopt;
    char32_t unit = 0;
    for (int index = 1; index < beyondUnicodeLength; ++index) {
        if ((bytes[index] & 0xC0) != 0x80)
            return std::nullopt;
        unit = (unit << 6) | (bytes[index] & 0x3F);
    }
    return unit;
}

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The forms appendAsBytes gives a unit that is not text: a surrogate, and
// a byte cut off after the last whole unit.
bool isSurrogateForm(const unsigned char *bytes, qsizetype available)
{
    return available >= 3 && bytes[0] == 0xED && (bytes[1] & 0xE0) == 0xA0 && isContinuationByte(bytes[2]);
}
bool isCutOffByteForm(const unsigned char *bytes, qsizetype available)
{
    return available >= 3 && bytes[0] == 0xE0 && (bytes[1] & 0xFC) == 0x80 && isContinuationByte(bytes[2]);
}

// The length of the form of a unit that is not text the bytes begin with
// (a surrogate, a byte cut off, a unit above U+10FFFF); 0 when they begin
// with none.
int badUnitFormLength(const unsigned char *bytes, qsizetype available)
{
    if (isSurrogateForm(bytes, available) || isCutOffByteForm(bytes, available))
        return 3;
    return beyondUnicodeUnitAt(bytes, available) ? beyondUnicodeLength : 0;
}

// Reads UTF-8 keeping each byte that is not part of a well-formed sequence
// as the character that stands for it, and the file's own characters that
// look like those as their bytes.
StrayBytesReading decodeKeepingStrayBytes(QByteArrayView bytes)
{
    StrayBytesReading reading;
    reading.text.reserve(bytes.size());
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = TextDecoding::wellFormedSequenceLength(data + at, bytes.size() - at);
        if (length == 0) {
            reading.text += QChar(char16_t(strayByteOffset + data[at]));
            ++reading.strayBytes;
            ++at;
            continue;
        }
        const char32_t character = decodedSequence(data + at, length);
        if (isHeldAsBytes(character)) {
            appendAsBytes(reading.text, char16_t(character));
            reading.held.count(character);
        } else {
            appendCharacter(reading.text, character);
        }
        if (length > 1) {
            ++reading.longCharacters;
            reading.longCharacterBytes += length;
        }
        at += length;
    }
    return reading;
}

struct BadUnitsReading {
    QString text;
    qsizetype unpairedSurrogates = 0;
    qsizetype unitsBeyondUnicode = 0;
    qsizetype cutOffBytes = 0;
    HeldCharacters held;
    bool controls = false; // control characters that no text holds
};

// Reads UTF-16 (units of 2 bytes) or UTF-32 (of 4) keeping each unit that
// is not text as the characters standing for its bytes in the forms
// appendAsBytes and appendBeyondUnicode give, and the file's own
// characters that look like those as their bytes.
BadUnitsReading decodeUnitsHoldingBadOnes(QByteArrayView bytes, qsizetype unitSize, bool bigEndian)
{
    BadUnitsReading reading;
    const qsizetype units = bytes.size() / unitSize;
    const auto unitOf = [bytes, unitSize, bigEndian](qsizetype index) {
        return unitAt(bytes, index, unitSize, bigEndian);
    };
    reading.text.reserve(units);
    for (qsizetype index = 0; index < units; ++index) {
        char32_t character = unitOf(index);
        // A pair of UTF-16 surrogates is one character; in UTF-32 there are
        // no pairs.
        if (unitSize == 2 && QChar::isHighSurrogate(character) && index + 1 < units
            && QChar::isLowSurrogate(unitOf(index + 1)))
            character = QChar::surrogateToUcs4(char16_t(character), char16_t(unitOf(++index)));
        if (character > 0x10FFFF) {
            appendBeyondUnicode(reading.text, character);
            ++reading.unitsBeyondUnicode;
        } else if (QChar::isSurrogate(character)) {
            appendAsBytes(reading.text, char16_t(character));
            ++reading.unpairedSurrogates;
        } else if (isHeldAsBytes(character)) {
            appendAsBytes(reading.text, char16_t(character));
            reading.held.count(character);
        } else {
            reading.controls = reading.controls || isControlOfNoText(character);
            appendCharacter(reading.text, character);
        }
    }
    for (qsizetype at = units * unitSize; at < bytes.size(); ++at) {
        appendAsBytes(reading.text, static_cast<unsigned char>(bytes[at]));
        ++reading.cutOffBytes;
    }
    return reading;
}

std::optional<QByteArray> encodeStrictly(QStringView text)
{
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes = utf8.encode(text);
    if (utf8.hasError())
        return std::nullopt;
    return bytes;
}

// UTF-8 of the text, with the characters that stand for stray bytes, or
// for carriage returns alone, written as those bytes.
std::optional<QByteArray> encodeHoldingBytes(const QString &text, bool strayBytes, bool carriageReturns)
{
    if (!strayBytes && !carriageReturns)
        return encodeStrictly(text);
    const auto standsForByte = [strayBytes, carriageReturns](char16_t character) {
        return (strayBytes && TextDecoding::standsForStrayByte(character))
            || (carriageReturns && character == TextDecoding::carriageReturnCharacter);
    };
    // The runs between the characters that stand for bytes are ordinary
    // text; those characters are never half of a surrogate pair.
    QByteArray bytes;
    bytes.reserve(text.size());
    const QStringView view(text);
    qsizetype runStart = 0;
    for (qsizetype at = 0; at <= view.size(); ++at) {
        if (at < view.size() && !standsForByte(view[at].unicode()))
            continue;
        std::optional<QByteArray> run = encodeStrictly(view.sliced(runStart, at - runStart));
        if (!run)
            return std::nullopt;
        bytes += *run;
        if (at < view.size())
            bytes += view[at] == QChar(TextDecoding::carriageReturnCharacter)
                ? '\r'
                : char(view[at].unicode() - strayByteOffset);
        runStart = at + 1;
    }
    return bytes;
}

// The byte of the character in Windows Latin-1; none where the code page
// has no character for it, or for a control character that no text holds,
// which would make the file unreadable as text.
std::optional<char> windowsLatin1Byte(char32_t character)
{
    if (isControlOfNoText(character))
        return std::nullopt;
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    const auto found = std::find(windowsLatin1High.cbegin(), windowsLatin1High.cend(), character);
    if (found == windowsLatin1High.cend())
        return std::nullopt;
    return char(0x80 + (found - windowsLatin1High.cbegin()));
}

// Whether a character of a text to write in Windows Latin-1 has a form
// there: a byte, the line end, or a carriage return the text holds.
bool hasWindowsLatin1Form(char32_t character, bool holdsBytes)
{
    return character == '\n' || (holdsBytes && character == TextDecoding::carriageReturnCharacter)
        || windowsLatin1Byte(character);
}

// The line end the reading gives the file.
QByteArrayView lineEndBytes(TextReading::LineEnd lineEnd)
{
    switch (lineEnd) {
    case TextReading::LineEnd::carriageReturn:
        return "\r";
    case TextReading::LineEnd::carriageReturnLineFeed:
        return "\r\n";
    case TextReading::LineEnd::lineFeed:
        break;
    }
    return "\n";
}

// The text in Windows Latin-1; none when a character has no form there.
std::optional<QByteArray> encodeWindowsLatin1(QStringView text, const TextReading &reading)
{
    const bool holdsBytes = reading.holdsBytes();
    const QByteArrayView lineEnd = lineEndBytes(reading.lineEnd);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar character : text) {
        if (character == QLatin1Char('\n'))
            bytes += lineEnd;
        else if (holdsBytes && character.unicode() == TextDecoding::carriageReturnCharacter)
            bytes += '\r';
        else if (const std::optional<char> byte = windowsLatin1Byte(character.unicode()))
            bytes += *byte;
        else
            return std::nullopt;
    }
    return bytes;
}

// The text in the file's UTF-16 or UTF-32 and byte order, after its mark,
// the file's line end at each line end. In a text that holds bytes the
// characters standing for bytes spell, in the forms the file's reading
// gave them, what they hold: a unit that is not text, or a character of
// the file like them. The bytes alone of the last run of such characters
// go after the last unit, where the file had them and where they shift no
// unit after them, when they are fewer than a unit; any other of their
// bytes (of a unit the writer deleted in part, a pasted file's end, or as
// many as a unit would be) makes no unit and is written as U+FFFD, as
// other programs are given it.
std::optional<QByteArray> encodeUnits(const QString &text, const TextReading &reading)
{
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    const bool utf32 = isUTF32(reading.encoding);
    const int unitSize = utf32 ? 4 : 2;
    const bool bigEndian = isBigEndian(reading.encoding);
    QByteArray bytes;
    bytes.reserve(unitSize * (text.size() + 1));
    const auto appendUnitTo = [unitSize, bigEndian](QByteArray &to, char32_t unit) {
        for (int byte = 0; byte < unitSize; ++byte)
            to += char(unit >> (8 * (bigEndian ? unitSize - 1 - byte : byte)));
    };
    const auto appendUnit = [&bytes, &appendUnitTo](char32_t unit) { appendUnitTo(bytes, unit); };
    const auto writeCharacter = [&appendUnit, utf32](char32_t character) {
        if (!utf32 && QChar::requiresSurrogates(character)) {
            appendUnit(QChar::highSurrogate(character));
            appendUnit(QChar::lowSurrogate(character));
        } else {
            appendUnit(character);
        }
    };
    if (reading.byteOrderMark)
        appendUnit(0xFEFF);
    QByteArray held;
    // Where each byte alone would stand, and the run of held characters it
    // came in.
    struct LoneByte {
        qsizetype offset;
        char byte;
        qsizetype run;
    };
    QList<LoneByte> loneBytes;
    qsizetype runs = 0;
    const auto spellHeld = [&] {
        if (held.isEmpty())
            return;
        ++runs;
        const auto *data = reinterpret_cast<const unsigned char *>(held.constData());
        for (qsizetype at = 0; at < held.size();) {
            const qsizetype available = held.size() - at;
            const int length = TextDecoding::wellFormedSequenceLength(data + at, available);
            const bool surrogate = isSurrogateForm(data + at, available);
            const bool loneByte = isCutOffByteForm(data + at, available);
            const std::optional<char32_t> beyondUnicode =
                utf32 ? beyondUnicodeUnitAt(data + at, available) : std::nullopt;
            if (length > 1) {
                writeCharacter(decodedSequence(data + at, length));
                at += length;
            } else if (surrogate || loneByte) {
                const char32_t unit = decodedSequence(data + at, 3);
                if (surrogate)
                    appendUnit(unit);
                else
                    loneBytes.append(LoneByte{bytes.size(), char(unit), runs});
                at += 3;
            } else if (beyondUnicode) {
                appendUnit(*beyondUnicode);
                at += beyondUnicodeLength;
            } else {
                appendUnit(QChar::ReplacementCharacter);
                ++at;
            }
        }
        held.clear();
    };
    // In a text that holds no bytes every character is one of its own.
    const bool holdsBytes = reading.holdsBytes();
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (holdsBytes && TextDecoding::standsForStrayByte(unit)) {
            held += char(unit - strayByteOffset);
            continue;
        }
        spellHeld();
        if (holdsBytes && unit == TextDecoding::carriageReturnCharacter) {
            appendUnit(u'\r');
        } else if (unit == u'\n') {
            if (reading.lineEnd != TextReading::LineEnd::lineFeed)
                appendUnit(u'\r');
            if (reading.lineEnd != TextReading::LineEnd::carriageReturn)
                appendUnit(u'\n');
        } else if (QChar::isHighSurrogate(unit)) {
            writeCharacter(QChar::surrogateToUcs4(unit, text[++at].unicode()));
        } else {
            appendUnit(unit);
        }
    }
    spellHeld();
    if (loneBytes.isEmpty())
        return bytes;
    const qsizetype lastRun = loneBytes.constLast().run;
    const qsizetype inLastRun = std::count_if(loneBytes.cbegin(), loneBytes.cend(),
                                              [lastRun](const LoneByte &lone) { return lone.run == lastRun; });
    const bool endKept = inLastRun < unitSize;
    QByteArray end;
    QByteArray replacement;
    appendUnitTo(replacement, QChar::ReplacementCharacter);
    // From the last, so that the offsets before stay where they were.
    for (auto lone = loneBytes.crbegin(); lone != loneBytes.crend(); ++lone) {
        if (endKept && lone->run == lastRun)
            end.prepend(lone->byte);
        else
            bytes.insert(lone->offset, replacement);
    }
    return bytes + end;
}

struct ByteOrderMark {
    QByteArrayView bytes;
    QStringConverter::Encoding decoder;
    TextEncoding encoding;
};

// A UTF-8 text holding its stray bytes.
DecodedText strayBytesText(StrayBytesReading &&reading, bool byteOrderMark)
{
    TextReading kept{TextEncoding::utf8, byteOrderMark, reading.strayBytes, reading.longCharacterBytes};
    reading.held.addTo(kept);
    return DecodedText{std::move(reading.text), kept};
}

// A UTF-16 or UTF-32 file some of whose units are not text (a surrogate
// not paired, a unit above U+10FFFF, bytes cut off at its end) is read in
// that encoding holding them, when it plainly is such a text but for them:
// it holds no control characters, and they are few (a unit of random bytes
// is a surrogate once in 32 in UTF-16, above U+10FFFF nearly always in
// UTF-32). A mark names the encoding: after one, twice as many are few
// (a short text of any script with a handful of lone surrogates), and they
// may be many among units of the scripts written with one or two bytes in
// UTF-8 (Latin, Greek, Cyrillic, Hebrew, Arabic ...), which random bytes
// seldom give.
std::optional<DecodedText> decodeDamagedUnits(QByteArrayView units, TextEncoding encoding, bool byteOrderMark)
{
    const qsizetype unitSize = isUTF32(encoding) ? 4 : 2;
    BadUnitsReading reading = decodeUnitsHoldingBadOnes(units, unitSize, isBigEndian(encoding));
    if (reading.controls)
        return std::nullopt;
    // The bytes cut off at the end are one unit.
    const qsizetype count = units.size() / unitSize + (reading.cutOffBytes > 0 ? 1 : 0);
    const qsizetype bad = reading.unpairedSurrogates + reading.unitsBeyondUnicode + (reading.cutOffBytes > 0 ? 1 : 0);
    const bool few = bad <= 4 + count / 128;
    const bool markedAtMostAQuarter = byteOrderMark && bad * 4 <= count;
    const bool fewAfterMark = markedAtMostAQuarter && bad <= 8 + count / 64;
    const auto shortForm = [](QChar character) { return character.unicode() < 0x800; };
    const bool amongShortForms = markedAtMostAQuarter
        && std::count_if(reading.text.cbegin(), reading.text.cend(), shortForm) * 4 >= (count - bad) * 3;
    if (!few && !fewAfterMark && !amongShortForms)
        return std::nullopt;
    TextReading kept{encoding, byteOrderMark};
    kept.unpairedSurrogates = reading.unpairedSurrogates;
    kept.unitsBeyondUnicode = reading.unitsBeyondUnicode;
    kept.cutOffBytes = reading.cutOffBytes;
    reading.held.addTo(kept);
    return DecodedText{std::move(reading.text), kept};
}

// Whether most bytes (three in four) are ASCII letters, digits,
// punctuation and white space: text in a one-byte encoding, or UTF-8 of a
// Latin script, as no UTF-16 text is. Half of the bytes of UTF-16's ASCII
// are NUL; those of other scripts are such bytes about half the time
// (Chinese) or never (Cyrillic, Greek, Hangul).
bool isMostlyASCIIText(QByteArrayView bytes)
{
    const auto asciiText = [](char byte) {
        return (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
    };
    return !bytes.isEmpty() && std::count_if(bytes.begin(), bytes.end(), asciiText) * 4 >= bytes.size() * 3;
}

// Whether the bytes after what looks like a mark of UTF-16 are a text in a
// one-byte encoding ("ÿþ" or "þÿ" in Windows Latin-1) rather than UTF-16.
// Such a text holds no NUL, so none of its units is ASCII as UTF-16 text's
// spaces and line ends are; its length may be odd, and it often ends with
// a line end. Its bytes are mostly ASCII (isMostlyASCIIText), and its
// spaces and line feeds fall inside units of other characters, in many of
// them. A UTF-16 text without ASCII has such a byte in few units, as in 上
// (U+4E0A).
bool readsAsOneByteText(QByteArrayView afterMark, bool bigEndian)
{
    if (afterMark.contains('\0'))
        return false;
    // Of a length UTF-16 has not, or a line end alone at its end, which
    // UTF-16 pairs with a NUL.
    if (afterMark.size() % 2 != 0 || afterMark.endsWith('\n') || afterMark.endsWith('\r')
        || isMostlyASCIIText(afterMark))
        return true;
    const qsizetype units = afterMark.size() / 2;
    qsizetype withSpaceOrLineFeed = 0;
    qsizetype privateUse = 0;
    qsizetype latinPairs = 0;
    // A letter of Windows Latin-1's Latin script, or a space.
    const auto latin = [](unsigned char byte) {
        return byte == ' ' || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7);
    };
    for (qsizetype index = 0; index < units; ++index) {
        const char first = afterMark[2 * index];
        const char second = afterMark[2 * index + 1];
        if (first == ' ' || second == ' ' || first == '\n' || second == '\n')
            ++withSpaceOrLineFeed;
        const auto high = static_cast<unsigned char>(bigEndian ? first : second);
        if (high >= 0xE0 && high <= 0xF8)
            ++privateUse;
        if (latin(static_cast<unsigned char>(first)) && latin(static_cast<unsigned char>(second)))
            ++latinPairs;
    }
    // Words of a Latin script make units of two letters ("þÿdéjà naïve":
    // U+64E9 U+6AE0 U+206E...), ideographs as UTF-16 of Chinese: but the
    // bytes of ideographs spread over every value, and seldom are both
    // letters of Latin-1, nor are half the bytes ASCII in Korean.
    const qsizetype ascii =
        std::count_if(afterMark.begin(), afterMark.end(), [](char byte) { return byte >= 0x20 && byte < 0x7F; });
    if (latinPairs * 4 >= units * 3 && ascii * 2 > afterMark.size())
        return true;
    // An accented letter after an ASCII one makes a unit of the private
    // use area ("ÿþdéjà": U+E964 U+E06A, "þÿnaïve": U+EF76). A UTF-16 text
    // without NUL bytes has no ASCII: it is of an ideographic script
    // (Chinese, Japanese, Korean), which seldom has a private character.
    return (withSpaceOrLineFeed >= 3 && withSpaceOrLineFeed * 5 >= units)
        || (privateUse > 0 && privateUse * 8 >= units);
}

std::optional<DecodedText> windowsLatin1Text(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeWindowsLatin1(bytes))
        return DecodedText{*text, TextReading{TextEncoding::windowsLatin1}};
    return std::nullopt;
}

// The order of UTF-16 units that bytes without a mark and holding NUL are
// in, when they are: NUL is the high byte of the units of ASCII and Latin-1
// characters, and those stand in text of every script (spaces, line ends,
// digits), so the NUL bytes stand mostly at the place of one byte of the
// unit.
struct UnmarkedUnits {
    bool bigEndian = false;
    qsizetype units = 0;
    qsizetype highNuls = 0; // units whose high byte is NUL
    // Whether the bytes read as UTF-16 text would: the units whose high
    // byte is NUL are mostly spaces, line ends, tabs, letters and digits,
    // and few spaces and line feeds stand inside units of other characters.
    // A one-byte text holding a NUL has it beside a form feed or another
    // control, and its spaces inside many units (as in readsAsOneByteText).
    bool readsAsUTF16 = false;
};

// The whole units of a file cut off after a byte of its last one are
// counted; that byte is held when the file is read.
std::optional<UnmarkedUnits> unmarkedUnitsOf(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2;
    if (units == 0)
        return std::nullopt;
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype at = 0; at < 2 * units; at += 2) {
        even += bytes[at] == '\0' ? 1 : 0;
        odd += bytes[at + 1] == '\0' ? 1 : 0;
    }
    if (even == odd)
        return std::nullopt;
    const bool bigEndian = even > odd;
    qsizetype ordinary = 0;
    qsizetype spaceInside = 0;
    for (qsizetype at = 0; at < 2 * units; at += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? at : at + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? at + 1 : at]);
        const bool printable = low >= 0x20 && low != 0x7F && (low < 0x80 || low >= 0xA0);
        if (high == 0 && (printable || low == '\t' || low == '\n' || low == '\r'))
            ++ordinary;
        const auto spaceOrLineFeed = [](unsigned char byte) { return byte == ' ' || byte == '\n'; };
        if (high != 0 && low != 0 && (spaceOrLineFeed(high) || spaceOrLineFeed(low)))
            ++spaceInside;
    }
    const qsizetype highNuls = std::max(even, odd);
    const bool spacesInside = spaceInside >= 3 && spaceInside * 5 >= units;
    return UnmarkedUnits{bigEndian, units, highNuls, ordinary * 2 >= highNuls && !spacesInside};
}

// The order of UTF-16 units that bytes without a mark are in, when they
// are a text of a script whose letters share one high byte (0x03 Greek,
// 0x04 Cyrillic, 0x05 Hebrew, 0x06 Arabic ...): most units hold that
// byte, with low bytes spread over the letters of its block, and nearly
// all others are ASCII or Latin-1 (spaces, punctuation, line ends, whose
// high byte is NUL). Such a text holds NUL bytes only at those, or none,
// and its bytes may even be sound UTF-8 (U+0410 to U+044F are 10 04 to
// 4F 04); but read as UTF-8 or as Windows Latin-1, every other byte would
// be a control character that no text holds.
std::optional<UnmarkedUnits> scriptUnitsOf(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2;
    if (units < 2)
        return std::nullopt;
    for (const bool bigEndian : {false, true}) {
        const auto highAt = [&bytes, bigEndian](qsizetype unit) {
            return static_cast<unsigned char>(bytes[2 * unit + (bigEndian ? 0 : 1)]);
        };
        const auto lowAt = [&bytes, bigEndian](qsizetype unit) {
            return static_cast<unsigned char>(bytes[2 * unit + (bigEndian ? 1 : 0)]);
        };
        std::array<qsizetype, 256> highs{};
        for (qsizetype unit = 0; unit < units; ++unit)
            ++highs[highAt(unit)];
        const auto most = std::max_element(highs.cbegin() + 1, highs.cbegin() + 0x20);
        const auto script = static_cast<unsigned char>(most - highs.cbegin());
        const qsizetype inScript = *most;
        if (!isControlOfNoText(script) || inScript * 2 < units || (inScript + highs[0]) * 10 < units * 9)
            continue;
        std::array<bool, 256> lows{};
        qsizetype letters = 0;
        for (qsizetype unit = 0; unit < units; ++unit)
            if (highAt(unit) == script && !std::exchange(lows[lowAt(unit)], true))
                ++letters;
        if (letters >= std::min<qsizetype>(inScript, 4))
            return UnmarkedUnits{bigEndian, units, highs[0], true};
    }
    return std::nullopt;
}

// Bytes without a mark read as UTF-16 in that order, when they are plainly
// UTF-16 text: every unit a character or half of a pair, and no NUL or
// control character that no text holds; or such a text but for a few
// units that are not text (a byte cut off at its end among them), held.
std::optional<DecodedText> decodeUnmarkedUTF16(QByteArrayView bytes, const UnmarkedUnits &units)
{
    const TextEncoding encoding = units.bigEndian ? TextEncoding::utf16BigEndian : TextEncoding::utf16LittleEndian;
    std::optional<QString> text =
        decodeStrictly(units.bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE, bytes);
    if (!text)
        return decodeDamagedUnits(bytes, encoding, false);
    if (std::any_of(text->cbegin(), text->cend(),
                    [](QChar character) { return isControlOfNoText(character.unicode()); }))
        return std::nullopt;
    return DecodedText{*text, TextReading{encoding}};
}

// The signatures of files that are plainly no text: pictures and archives.
// One is taken for what it says only in bytes that are no sound UTF-8 text
// (a text may begin with "GIF89a"), as the files it begins are not.
struct Signature {
    QByteArrayView bytes;
    TextDecoding::NotText kind;
    const char *format;
};

constexpr Signature signatures[] = {
    {QByteArrayView("\x89PNG\r\n\x1A\n", 8), TextDecoding::NotText::picture, "PNG"},
    {QByteArrayView("\xFF\xD8\xFF", 3), TextDecoding::NotText::picture, "JPEG"},
    {QByteArrayView("GIF87a", 6), TextDecoding::NotText::picture, "GIF"},
    {QByteArrayView("GIF89a", 6), TextDecoding::NotText::picture, "GIF"},
    {QByteArrayView("II*\0", 4), TextDecoding::NotText::picture, "TIFF"},
    {QByteArrayView("MM\0*", 4), TextDecoding::NotText::picture, "TIFF"},
    {QByteArrayView("PK\x03\x04", 4), TextDecoding::NotText::archive, "ZIP"},
    {QByteArrayView("PK\x05\x06", 4), TextDecoding::NotText::archive, "ZIP"},
    {QByteArrayView("\x1F\x8B", 2), TextDecoding::NotText::archive, "gzip"},
    {QByteArrayView("\xFD"
                    "7zXZ\0",
                    6),
     TextDecoding::NotText::archive, "xz"},
    {QByteArrayView("7z\xBC\xAF\x27\x1C", 6), TextDecoding::NotText::archive, "7-Zip"},
    {QByteArrayView("Rar!\x1A\x07", 6), TextDecoding::NotText::archive, "RAR"},
    {QByteArrayView("\x28\xB5\x2F\xFD", 4), TextDecoding::NotText::archive, "Zstandard"},
};

const Signature *signatureOf(const QByteArray &bytes)
{
    const auto found = std::find_if(std::begin(signatures), std::end(signatures),
                                    [&bytes](const Signature &signature) { return bytes.startsWith(signature.bytes); });
    if (found == std::end(signatures) || (!bytes.contains('\0') && TextDecoding::decodeUTF8(bytes)))
        return nullptr;
    return found;
}

} // namespace

namespace TextDecoding {

namespace {

std::optional<DecodedText> decodeFindingEncoding(const QByteArray &bytes)
{
    // UTF-32 little-endian before UTF-16 little-endian: its mark begins with
    // the same two bytes.
    static const ByteOrderMark marks[] = {
        {QByteArrayView("\xEF\xBB\xBF", 3), QStringConverter::Utf8, TextEncoding::utf8},
        {QByteArrayView("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE, TextEncoding::utf32LittleEndian},
        {QByteArrayView("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE, TextEncoding::utf32BigEndian},
        {QByteArrayView("\xFF\xFE", 2), QStringConverter::Utf16LE, TextEncoding::utf16LittleEndian},
        {QByteArrayView("\xFE\xFF", 2), QStringConverter::Utf16BE, TextEncoding::utf16BigEndian},
    };
    for (const ByteOrderMark &mark : marks) {
        if (!bytes.startsWith(mark.bytes))
            continue;
        const QByteArrayView afterMark = QByteArrayView(bytes).sliced(mark.bytes.size());
        const bool utf16 = codeUnitSize(mark.decoder) == 2;
        if (utf16 && readsAsOneByteText(afterMark, mark.encoding == TextEncoding::utf16BigEndian))
            if (std::optional<DecodedText> text = windowsLatin1Text(bytes))
                return text;
        if (std::optional<QString> text = decodeStrictly(mark.decoder, afterMark))
            return DecodedText{*text, TextReading{mark.encoding, true}};
        // The mark says UTF-8, as a well-formed sequence does in a file
        // without one: its stray bytes are held.
        if (mark.encoding == TextEncoding::utf8)
            return strayBytesText(decodeKeepingStrayBytes(afterMark), true);
        return decodeDamagedUnits(afterMark, mark.encoding, true);
    }
    if (const std::optional<UnmarkedUnits> script = scriptUnitsOf(bytes))
        if (std::optional<DecodedText> text = decodeUnmarkedUTF16(bytes, *script))
            return text;
    const std::optional<QString> utf8 = decodeUTF8(bytes);
    if (bytes.contains('\0')) {
        // Valid UTF-8 with a few NUL bytes stays UTF-8; ASCII text in UTF-16
        // is valid UTF-8 too, with NUL in half of its bytes. Bytes that are
        // mostly ASCII, or UTF-8 characters of several bytes more than
        // bytes that are not UTF-8 (which UTF-16 read as UTF-8 is mostly),
        // are no UTF-16.
        const auto looksLikeUTF8 = [&bytes] {
            const StrayBytesReading reading = decodeKeepingStrayBytes(bytes);
            return reading.longCharacters > reading.strayBytes;
        };
        const std::optional<UnmarkedUnits> units =
            isMostlyASCIIText(bytes) || (!utf8 && looksLikeUTF8()) ? std::nullopt : unmarkedUnitsOf(bytes);
        const bool manyNuls = units && units->highNuls * 4 >= units->units;
        if (units && units->readsAsUTF16 && (manyNuls || !utf8))
            if (std::optional<DecodedText> text = decodeUnmarkedUTF16(bytes, *units))
                return text;
        // NUL bytes that neither UTF-16 nor sound UTF-8 explain: no text
        // holds them (read as UTF-8 with stray bytes, a save would write
        // UTF-8 into a file of another kind).
        if (manyNuls || !utf8)
            return std::nullopt;
    }
    if (utf8)
        return DecodedText{*utf8, TextReading{}};
    // Bytes that are not UTF-8 beside characters that are (a file two
    // editors wrote, a cut-off sequence) do not make the file another
    // encoding's, however many: read so, each of its UTF-8 characters would
    // be written as several at the first save.
    if (StrayBytesReading reading = decodeKeepingStrayBytes(bytes); reading.longCharacters > 0)
        return strayBytesText(std::move(reading), false);
    return windowsLatin1Text(bytes);
}

} // namespace

std::optional<DecodedText> decodeDetectingEncoding(const QByteArray &bytes)
{
    if (signatureOf(bytes))
        return std::nullopt;
    std::optional<DecodedText> decoded = decodeFindingEncoding(bytes);
    if (decoded)
        *decoded = readText(std::move(decoded->text), decoded->reading);
    return decoded;
}

DecodedText readText(QString text, TextReading reading)
{
    const bool holdsBytes = reading.holdsBytes();
    readLineEnds(text, reading);
    // Carriage returns alone, or characters the editor takes for its own,
    // to hold in a text read without bytes held: the file's characters that
    // look like those standing for bytes are held as their bytes, so that
    // those can be held too.
    const bool takenByTheEditor =
        std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isTakenByTheEditor(c.unicode()); });
    if (!holdsBytes
        && (reading.heldCarriageReturns > 0 || reading.carriageReturnsAsLineFeeds > 0 || takenByTheEditor)) {
        text = holdingLookalikesAsBytes(text, &reading);
        readLineEnds(text, reading);
    }
    return DecodedText{std::move(text), reading};
}

QString readableText(const QByteArray &bytes)
{
    if (const std::optional<DecodedText> decoded = decodeDetectingEncoding(bytes))
        return showingBytesOfTheFile(textForEditing(decoded->text, decoded->reading));
    return QString::fromUtf8(bytes);
}

NotTextReason whyNotText(const QByteArray &bytes)
{
    if (const Signature *signature = signatureOf(bytes))
        return NotTextReason{signature->kind, signature->format};
    // After a mark of UTF-16 or UTF-32 NUL bytes are text's own.
    const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4));
    if (bytes.contains('\0') && !marked)
        return NotTextReason{NotText::nulBytes, nullptr};
    return NotTextReason{};
}

QString holdingLookalikesAsBytes(const QString &text, TextReading *reading)
{
    HeldCharacters held;
    QString holding;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t character = text[at].unicode();
        const bool first = held.total() == 0;
        if (!isHeldAsBytes(character)) {
            if (!first)
                holding += QChar(character);
            continue;
        }
        if (first)
            holding = text.first(at);
        held.count(character);
        appendAsBytes(holding, character);
    }
    if (reading)
        held.addTo(*reading);
    return held.total() > 0 ? holding : text;
}

std::optional<QString> decodeUTF8(const QByteArray &bytes) { return decodeStrictly(QStringConverter::Utf8, bytes); }

std::optional<QByteArray> encodeUTF8(const QString &text, bool strayBytes)
{
    return encodeHoldingBytes(text, strayBytes, false);
}

void readLineEnds(const QString &text, TextReading &reading)
{
    qsizetype lineFeeds = 0;
    qsizetype windows = 0;
    qsizetype alone = 0;
    const QStringView view(text);
    for (qsizetype at = 0; at < view.size(); ++at) {
        if (view[at] == QLatin1Char('\n')) {
            ++lineFeeds;
        } else if (view[at] == QLatin1Char('\r')) {
            if (at + 1 < view.size() && view[at + 1] == QLatin1Char('\n')) {
                ++windows;
                ++at;
            } else {
                ++alone;
            }
        }
    }
    reading.lineEnd = TextReading::LineEnd::lineFeed;
    reading.windowsLineEnds = windows;
    reading.loneLineFeeds = 0;
    reading.carriageReturnsAsLineFeeds = 0;
    reading.heldCarriageReturns = 0;
    // Lines that end with a carriage return alone, none with LF alone, and
    // fewer with CR LF: the file's line end, which its saves keep (writing
    // it for CR LF too).
    if (lineFeeds == 0 && alone > windows) {
        reading.lineEnd = TextReading::LineEnd::carriageReturn;
        return;
    }
    // More lines that end with CR LF than with LF alone: a Windows file,
    // whose saves keep its line end (writing it for LF alone too).
    if (windows > lineFeeds) {
        reading.lineEnd = TextReading::LineEnd::carriageReturnLineFeed;
        reading.windowsLineEnds = 0;
        reading.loneLineFeeds = lineFeeds;
    }
    if (alone == 0)
        return;
    // Among other line ends they are characters of the text; not when the
    // file holds the character that would stand for them.
    if (view.contains(QChar(carriageReturnCharacter)))
        reading.carriageReturnsAsLineFeeds = alone;
    else
        reading.heldCarriageReturns = alone;
}

QString textForEditing(const QString &text, const TextReading &reading)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString editing = text;
    editing.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const bool held = reading.lineEnd != TextReading::LineEnd::carriageReturn && reading.heldCarriageReturns > 0;
    editing.replace(QLatin1Char('\r'), held ? QChar(carriageReturnCharacter) : QChar(QLatin1Char('\n')));
    return editing;
}

QString textForOtherPrograms(const QString &text, bool badUnits)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar character) { return looksLikeAByte(character.unicode()); }))
        return text;
    QString spelled;
    spelled.reserve(text.size());
    QByteArray bytes;
    const auto spellBytes = [&spelled, &bytes, badUnits] {
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        for (qsizetype at = 0; at < bytes.size();) {
            const int length = wellFormedSequenceLength(data + at, bytes.size() - at);
            if (length == 0) {
                spelled += QChar(QChar::ReplacementCharacter);
                const int unit = badUnits ? badUnitFormLength(data + at, bytes.size() - at) : 0;
                // The bytes cut off at the end are one unit, cut short.
                if (unit > 0 && isCutOffByteForm(data + at, bytes.size() - at))
                    while (isCutOffByteForm(data + at, bytes.size() - at))
                        at += unit;
                else
                    at += std::max(unit, 1);
                continue;
            }
            spelled += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
        bytes.clear();
    };
    for (const QChar character : text) {
        if (standsForStrayByte(character.unicode())) {
            bytes += char(character.unicode() - strayByteOffset);
            continue;
        }
        spellBytes();
        spelled += character.unicode() == carriageReturnCharacter ? QChar(QLatin1Char('\r')) : character;
    }
    spellBytes();
    return spelled;
}

QString showingBytesOfTheFile(const QString &text)
{
    const auto held = [](QChar character) { return standsForByte(character.unicode()); };
    if (std::none_of(text.cbegin(), text.cend(), held))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        if (!held(character)) {
            shown += character;
        } else if (const std::optional<SpelledCharacter> spelled = spelledCharacterAt(text, at)) {
            shown += spelled->character;
            at += spelled->length - 1;
        } else {
            shown += signOfByte(character);
        }
    }
    return shown;
}

QString spellingParagraphSeparators(const QString &text)
{
    QString held;
    appendAsBytes(held, QChar::ParagraphSeparator);
    if (!text.contains(held))
        return text;
    return QString(text).replace(held, QString(QChar::ParagraphSeparator));
}

std::optional<SpelledCharacter> spelledCharacterAt(QStringView text, qsizetype at)
{
    // A UTF-8 sequence is four bytes at most.
    char bytes[4];
    qsizetype count = 0;
    while (count < 4 && at + count < text.size() && standsForStrayByte(text[at + count].unicode())) {
        bytes[count] = char(text[at + count].unicode() - strayByteOffset);
        ++count;
    }
    if (count < 2)
        return std::nullopt;
    const int length = wellFormedSequenceLength(reinterpret_cast<const unsigned char *>(bytes), count);
    if (length < 2)
        return std::nullopt;
    const QString character = QString::fromUtf8(bytes, length);
    if (character == QChar(0xFFFE) || character == QChar(0xFFFF))
        return std::nullopt;
    return SpelledCharacter{character, length};
}

std::optional<TextRange> heldCharacterAround(QStringView text, qsizetype at, bool badUnits)
{
    if (at <= 0 || at >= text.size())
        return std::nullopt;
    const auto byteAt = [text](qsizetype index) {
        const char16_t character = text[index].unicode();
        return standsForStrayByte(character) ? int(character - strayByteOffset) : -1;
    };
    // A byte that begins a character, or a byte alone, is where one starts
    // (UTF-8 continues a character only with continuation bytes, and so do
    // the forms of bad units).
    if (byteAt(at - 1) < 0 || byteAt(at) < 0 || !isContinuationByte(byteAt(at)))
        return std::nullopt;
    qsizetype lead = at - 1;
    while (lead >= 0 && at - lead < beyondUnicodeLength && byteAt(lead) >= 0 && isContinuationByte(byteAt(lead)))
        --lead;
    if (lead < 0 || at - lead >= beyondUnicodeLength || byteAt(lead) < 0)
        return std::nullopt;
    unsigned char bytes[beyondUnicodeLength];
    qsizetype count = 0;
    while (count < beyondUnicodeLength && lead + count < text.size() && byteAt(lead + count) >= 0) {
        bytes[count] = static_cast<unsigned char>(byteAt(lead + count));
        ++count;
    }
    int length = wellFormedSequenceLength(bytes, count);
    if (length < 2 && badUnits)
        length = badUnitFormLength(bytes, count);
    if (length < 2 || lead + length <= at)
        return std::nullopt;
    return TextRange{lead, length};
}

std::optional<QByteArray> encode(const QString &text, const TextReading &read)
{
    const TextReading reading = readingToWrite(text, read);
    switch (reading.encoding) {
    case TextEncoding::utf16LittleEndian:
    case TextEncoding::utf16BigEndian:
    case TextEncoding::utf32LittleEndian:
    case TextEncoding::utf32BigEndian:
        return encodeUnits(text, reading);
    case TextEncoding::windowsLatin1:
        return encodeWindowsLatin1(text, reading);
    case TextEncoding::utf8:
        break;
    }
    std::optional<QByteArray> bytes = encodeHoldingBytes(text, reading.holdsBytes(), reading.holdsBytes());
    if (!bytes)
        return bytes;
    // UTF-8 has no byte 0x0A but LF itself (stray bytes are 0x80 and above).
    if (reading.lineEnd != TextReading::LineEnd::lineFeed)
        bytes->replace(QByteArrayView("\n"), lineEndBytes(reading.lineEnd));
    if (reading.byteOrderMark)
        bytes->prepend("\xEF\xBB\xBF");
    return bytes;
}

std::optional<char32_t> characterTheEncodingLacks(QStringView text, const TextReading &reading)
{
    if (reading.encoding != TextEncoding::windowsLatin1)
        return std::nullopt;
    const bool holdsBytes = reading.holdsBytes();
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t character = text[at].unicode();
        if (QChar::isHighSurrogate(character) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[at].unicode(), text[at + 1].unicode());
            ++at;
        }
        if (!hasWindowsLatin1Form(character, holdsBytes))
            return character;
    }
    return std::nullopt;
}

TextReading readingToWrite(QStringView text, const TextReading &reading)
{
    if (!characterTheEncodingLacks(text, reading))
        return reading;
    TextReading utf8 = reading;
    utf8.encoding = TextEncoding::utf8;
    utf8.byteOrderMark = false;
    return utf8;
}

} // namespace TextDecoding
