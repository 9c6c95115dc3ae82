/*
 * Builds random text files in several encodings and works out, independently of the editor under
 * test, which bytes it may write after edits. randomFile makes the bytes and records their
 * encoding, mark length and a reason for which they may be refused. atomsOf then splits the bytes
 * after the mark into atoms, and align ties runs of the text the editor shows to those atoms.
 * EditModel follows the edits as segments, either ranges of the opened text or inserted text, with
 * a history for undo and redo. Its expected method walks segments, groups and atoms in that order
 * and renders them into a Pattern, which is then matched against the written or copied bytes.
 */
#include "TextRoadsOracle.h"

#include <QChar>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace TextRoads {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
constexpr std::array<char16_t, 32> windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Outside 0x80..0x9F the code page agrees with the first 256 code points, so the value is its own
// byte. Others are searched in the table: 0x20AC stands at index 0 and gives 0x80. A search for
// 0x81 finds nothing and gives none; the zero entries can't match, as character 0 has already
// returned above.
std::optional<char> windows1252Byte(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    for (int index = 0; index < 32; ++index)
        if (windows1252High[index] == character)
            return char(0x80 + index);
    return std::nullopt;
}

// Does no range check: a surrogate would come out as three bytes that utf8SequenceLength rejects.
// For example 0xE9 takes the second branch: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits 0x29
// give 0xA9.
QByteArray utf8Of(char32_t character)
{
    QByteArray bytes;
    if (character < 0x80) {
        bytes += char(character);
    } else if (character < 0x800) {
        bytes += char(0xC0 | (character >> 6));
        bytes += char(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        bytes += char(0xE0 | (character >> 12));
        bytes += char(0x80 | ((character >> 6) & 0x3F));
        bytes += char(0x80 | (character & 0x3F));
    } else {
        bytes += char(0xF0 | (character >> 18));
        bytes += char(0x80 | ((character >> 12) & 0x3F));
        bytes += char(0x80 | ((character >> 6) & 0x3F));
        bytes += char(0x80 | (character & 0x3F));
    }
    return bytes;
}

// UTF-8 and Windows-1252 fall to the default and count in single bytes. Code that asks for a size
// above 1 thereby asks for UTF-16 or UTF-32.
int unitSizeOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf16LE:
    case Encoding::utf16BE:
        return 2;
    case Encoding::utf32LE:
    case Encoding::utf32BE:
        return 4;
    default:
        return 1;
    }
}

bool bigEndian(Encoding encoding) { return encoding == Encoding::utf16BE || encoding == Encoding::utf32BE; }

// Writes the low bytes of the number without asking whether it is a character, which lets
// randomFile use it for bad units too. 0x20AC becomes AC 20 in UTF-16LE and 20 AC in UTF-16BE. In
// a two-byte encoding the bits above 16 are dropped, so larger characters must be split into
// surrogates first.
QByteArray unitBytes(char32_t unit, Encoding encoding)
{
    const int size = unitSizeOf(encoding);
    QByteArray bytes;
    for (int byte = 0; byte < size; ++byte)
        bytes += char(unit >> (8 * (bigEndian(encoding) ? size - 1 - byte : byte)));
    return bytes;
}

// The character in the encoding; none where it has no form for it.
std::optional<QByteArray> encodeCharacter(char32_t character, Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return utf8Of(character);
    case Encoding::windows1252:
        if (std::optional<char> byte = windows1252Byte(character))
            return QByteArray(1, *byte);
        return std::nullopt;
    case Encoding::utf16LE:
    case Encoding::utf16BE:
        // A character beyond 0xFFFF needs two units, the high surrogate first in both byte orders;
        // the order applies inside each unit. 0x1F600 is D83D DE00, so UTF-16LE gets 3D D8 00 DE.
        if (character >= 0x10000)
            return unitBytes(QChar::highSurrogate(character), encoding)
                + unitBytes(QChar::lowSurrogate(character), encoding);
        return unitBytes(character, encoding);
    case Encoding::utf32LE:
    case Encoding::utf32BE:
        return unitBytes(character, encoding);
    }
    return std::nullopt;
}

// The length of the well-formed UTF-8 sequence at the start (the standard's
// table of well-formed byte sequences); 0 for none.
int utf8SequenceLength(QByteArrayView bytes)
{
    // The view must not be empty, as the first byte is read at once. The cast matters because char
    // may be signed, and 0xC2 would then compare as a negative number.
    const auto byteAt = [bytes](qsizetype index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80)
        return 1;
    struct Row {
        unsigned char leadLow, leadHigh;
        int length;
        unsigned char secondLow, secondHigh;
    };
    // The range of the second byte depends on the lead. 0xE0 needs 0xA0 or more and 0xF0 needs
    // 0x90 or more, which shuts out overlong forms; 0xED stops at 0x9F, which shuts out
    // surrogates; 0xF4 stops at 0x8F, which keeps the value within 0x10FFFF.
    static constexpr Row rows[] = {
        {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
        {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
        {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
    };
    for (const Row &row : rows) {
        if (lead < row.leadLow || lead > row.leadHigh)
            continue;
        // The size is tested first, so a sequence cut short by the end of the bytes counts as none
        // and nothing is read past the end.
        if (bytes.size() < row.length || byteAt(1) < row.secondLow || byteAt(1) > row.secondHigh)
            return 0;
        for (int index = 2; index < row.length; ++index)
            if (byteAt(index) < 0x80 || byteAt(index) > 0xBF)
                return 0;
        return row.length;
    }
    // Reached for leads in no row: continuation bytes 0x80..0xBF, 0xC0, 0xC1 and 0xF5..0xFF.
    return 0;
}

// Takes a length from 1 to 4 that utf8SequenceLength has returned for the same bytes, and checks
// nothing again. The length picks how many bits of the lead count: for E2 82 AC the lead gives 2,
// the next byte makes 0x82 and the last 0x20AC.
char32_t utf8Character(QByteArrayView bytes, int length)
{
    static constexpr unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t character = static_cast<unsigned char>(bytes[0]) & leadBits[length];
    for (int index = 1; index < length; ++index)
        character = (character << 6) | (static_cast<unsigned char>(bytes[index]) & 0x3F);
    return character;
}

// Works on characters rather than bytes, so it is the same for the different encodings. A CR
// directly before an LF belongs to a pair: CR CR LF is one lone CR and then a pair.
void markLineEnds(QList<Atom> &atoms)
{
    const auto is = [&atoms](qsizetype index, char32_t character) {
        // An atom of no character holds an empty optional, which compares unequal to a character,
        // so stray bytes are not taken for line ends.
        return index >= 0 && index < atoms.size() && atoms[index].character == character;
    };
    for (qsizetype index = 0; index < atoms.size(); ++index) {
        if (is(index, '\r') && is(index + 1, '\n')) {
            atoms[index].lineEnd = Atom::LineEnd::windowsCarriageReturn;
            // The increment also steps over the LF, which the next round would otherwise mark as a
            // lone one.
            atoms[++index].lineEnd = Atom::LineEnd::windowsLineFeed;
        } else if (is(index, '\r')) {
            atoms[index].lineEnd = Atom::LineEnd::carriageReturnAlone;
        } else if (is(index, '\n')) {
            atoms[index].lineEnd = Atom::LineEnd::lineFeed;
        }
    }
}

// The range begins at 0x21, so a space is written as U+0020 and can be seen in a report. The
// number has at least four digits: a line feed is U+000A, while 0x1F600 keeps its five.
QString describeCharacter(char32_t character)
{
    if (character >= 0x21 && character < 0x7F)
        return QStringLiteral("'%1'").arg(QChar(char16_t(character)));
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

QString describeAtom(const Atom &atom)
{
    return atom.character ? describeCharacter(*atom.character)
                          : QStringLiteral("bytes %1 of no character").arg(describeBytes(atom.bytes));
}

// Keeps spaces as they are, unlike describeCharacter, since whole phrases are shown here. An "a"
// and a line feed become a<000A>.
QString describeText(QStringView text)
{
    QString described;
    for (const char32_t character : text.toUcs4()) {
        if (character >= 0x20 && character < 0x7F)
            described += QChar(char16_t(character));
        else
            described += QStringLiteral("<%1>").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
    }
    return described;
}

// Chance, for the file's makers.
class Dice {
public:
    // Holds the caller's generator by reference, so draws advance the caller's sequence. An added,
    // removed or reordered draw changes what the later ones give, and with that the files a seed
    // stands for.
    explicit Dice(std::mt19937_64 &random) : random_(random) {}
    bool chance(double probability) { return std::uniform_real_distribution<double>(0, 1)(random_) < probability; }
    // Both ends are included and low must not exceed high.
    qsizetype between(qsizetype low, qsizetype high)
    {
        return std::uniform_int_distribution<qsizetype>(low, high)(random_);
    }
    // The list must hold something, or the range would run from 0 to -1. The result refers into
    // the list; callers that pass a temporary list must copy the value within the same expression,
    // as they do here.
    template <typename T> const T &pick(const QList<T> &list) { return list[between(0, list.size() - 1)]; }

private:
    std::mt19937_64 &random_;
};

// These have a Windows-1252 byte, for instance 0x153 is 0x9C and 0x160 is 0x8A. randomWord uses
// the list for that code page too, so a letter added without such a byte would be written as "?"
// by encodeText. 0xFF and 0xFE are also the byte values that make up a UTF-16 mark.
const QList<char32_t> &accentedLetters()
{
    static const QList<char32_t> letters = {0xE9, 0xFC, 0xDF, 0xF1, 0xD8, 0x153, 0x160, 0xFF, 0xFE, 0xC0};
    return letters;
}

// None of these has a Windows-1252 byte, so randomWord leaves them out there. The last two lie
// beyond 0xFFFF and take a surrogate pair in UTF-16 and four bytes in UTF-8.
const QList<char32_t> &otherScriptLetters()
{
    static const QList<char32_t> letters = {0x3B1, 0x436, 0x4E2D, 0x6587, 0xD55C, 0x5D0, 0x1D49C, 0x20000};
    return letters;
}

// Characters a text system may take for its own, or that are fragile.
char32_t fragileCharacter(Dice &dice)
{
    // The 22 outcomes are equally likely, so a value with two labels, such as 0x2029, comes twice
    // as often as one with a single label. The default takes 21 alone.
    switch (dice.between(0, 21)) {
    case 0:
    case 1:
        return 0x2029;
    case 2:
        return 0x2028;
    case 3:
    case 4:
        return 0xA0;
    case 5:
        // Unicode keeps this range as noncharacters. They are still valid code points, so they
        // encode and decode like others and atomsOf gives them as characters.
        return char32_t(dice.between(0xFDD0, 0xFDEF));
    case 6:
        return dice.chance(0.5) ? 0xFDD0 : 0xFDD1;
    case 7:
        return 0xFFFC;
    case 8:
        return dice.chance(0.5) ? 0xFFFE : 0xFFFF;
    case 9:
        // The same character as a mark. Inside a text it must survive as ordinary content, and
        // since randomText begins with a letter it can't stand where a mark would be read.
        return 0xFEFF;
    case 10:
        return dice.pick(QList<char32_t>{0x200B, 0x200E, 0x202E});
    case 11:
        return char32_t(dice.between(0xEF7F, 0xEFFF));
    case 12:
        return dice.chance(0.5) ? 0xEF7F : 0xEF80;
    case 13:
        return char32_t(dice.between(0xE000, 0xF8FF));
    case 14:
        // The first two are noncharacters and the last two private use characters, all beyond
        // 0xFFFF, so they also exercise surrogate pairs.
        return dice.pick(QList<char32_t>{0x1FFFE, 0x10FFFF, 0x10FFFD, 0xF0000});
    case 15:
        return dice.pick(QList<char32_t>{0x1F600, 0x1F44D, 0x1F1EB});
    case 16:
        return dice.pick(QList<char32_t>{0x0B, 0x0C, 0x1B});
    case 17:
        return 0xFFFD;
    case 18:
        return 0x20AC;
    case 19:
        return dice.pick(QList<char32_t>{0x201C, 0x201D, 0x2014});
    case 20:
        return 0x301; // a combining accent
    default:
        return '\t';
    }
}

// A fragile character Windows-1252 has.
char32_t fragileWindows1252Character(Dice &dice)
{
    // The no-break space is listed twice to double its weight. A character added here needs a byte
    // in the code page, or encodeText turns it into "?".
    return dice.pick(QList<char32_t>{0xA0, 0xA0, 0x0B, 0x0C, 0x1B, '\t', 0x20AC, 0x201C, 0x201D, 0x2014, 0xAD, 0xFF});
}

// Gives one to seven characters. Of a hundred, 75 are ASCII letters, 7 digits, 8 accented and 10
// from other scripts; for Windows-1252 those last 10 become ASCII letters too, so the word can be
// encoded.
QList<char32_t> randomWord(Dice &dice, bool windows1252)
{
    QList<char32_t> word;
    const qsizetype length = dice.between(1, 7);
    for (qsizetype index = 0; index < length; ++index) {
        const double kind = dice.between(0, 99);
        if (kind < 75 || (windows1252 && kind >= 90))
            word += char32_t(dice.chance(0.8) ? dice.between('a', 'z') : dice.between('A', 'Z'));
        else if (kind < 82)
            word += char32_t(dice.between('0', '9'));
        else if (kind < 90)
            word += dice.pick(accentedLetters());
        else
            word += dice.pick(otherScriptLetters());
    }
    return word;
}

// Except for the first, a style is a tendency and not a promise: randomLineEnd mixes other line
// ends in, so the name in a file's description tells how it was drawn, not what it holds
// throughout.
enum class LineEnds { lineFeed, windows, carriageReturn, lineFeedWithLoneCarriageReturns, mixed };

// The mixed style may give two line feeds in one draw, which makes an empty line.
QList<char32_t> randomLineEnd(Dice &dice, LineEnds style)
{
    switch (style) {
    case LineEnds::lineFeed:
        return {'\n'};
    case LineEnds::windows:
        return dice.chance(0.9) ? QList<char32_t>{'\r', '\n'} : QList<char32_t>{'\n'};
    case LineEnds::carriageReturn:
        return dice.chance(0.9) ? QList<char32_t>{'\r'} : QList<char32_t>{'\r', '\n'};
    case LineEnds::lineFeedWithLoneCarriageReturns:
        return dice.chance(0.7) ? QList<char32_t>{'\n'} : QList<char32_t>{'\r'};
    case LineEnds::mixed:
        return dice.pick(QList<QList<char32_t>>{{'\n'}, {'\r', '\n'}, {'\r'}, {'\n', '\n'}});
    }
    return {'\n'};
}

QString lineEndsName(LineEnds style)
{
    switch (style) {
    case LineEnds::lineFeed:
        return QStringLiteral("LF");
    case LineEnds::windows:
        return QStringLiteral("CR LF");
    case LineEnds::carriageReturn:
        return QStringLiteral("CR");
    case LineEnds::lineFeedWithLoneCarriageReturns:
        return QStringLiteral("LF and lone CRs");
    case LineEnds::mixed:
        return QStringLiteral("mixed line ends");
    }
    return QString();
}

// The characters of a text: lines of words, with fragile characters
// between and inside them; it begins with a letter (so no character of it
// is ever taken for a mark).
QList<char32_t> randomText(Dice &dice, bool windows1252, LineEnds style, bool nul)
{
    // The leading letter makes the text non-empty, which the boundary searches below need, and
    // since damage is put in after the first unit, that letter stays first.
    QList<char32_t> text{char32_t(dice.between('A', 'Z'))};
    const qsizetype lines = dice.between(1, 6);
    // Chosen once for the text, so some texts are nearly plain and others thick with fragile
    // characters. The loop below repeats with this chance: at 0.5 it adds one per word on average,
    // at 0.2 a quarter of one.
    const double fragile = dice.pick(QList<double>{0.05, 0.2, 0.5});
    for (qsizetype line = 0; line < lines; ++line) {
        if (line > 0)
            text += randomLineEnd(dice, style);
        if (dice.chance(0.1))
            text += dice.pick(QList<QList<char32_t>>{{'-', ' '}, {'#', ' '}, {'>', ' '}, {'1', '.', ' '}});
        const qsizetype words = dice.between(1, 6);
        for (qsizetype word = 0; word < words; ++word) {
            if (word > 0 || line > 0)
                text += ' ';
            text += randomWord(dice, windows1252);
            while (dice.chance(fragile))
                text += windows1252 ? fragileWindows1252Character(dice) : fragileCharacter(dice);
        }
        // The flag only allows NUL: a line gets one at its end with a chance of 0.3, so a short
        // text may come out without it.
        if (nul && dice.chance(0.3))
            text += char32_t(0);
    }
    if (dice.chance(0.5))
        text += randomLineEnd(dice, style);
    return text;
}

// The "?" stands in for a character the encoding can't hold. randomText draws for Windows-1252
// only characters that have a byte, so its texts don't reach this.
QByteArray encodeText(const QList<char32_t> &text, Encoding encoding)
{
    QByteArray bytes;
    for (const char32_t character : text)
        bytes += encodeCharacter(character, encoding).value_or(QByteArray("?"));
    return bytes;
}

// Breaks every well-formed UTF-8 sequence of several bytes in Windows-1252
// bytes: such a file reads as UTF-8 holding stray bytes, rightly.
void breakUTF8Sequences(QByteArray &bytes)
{
    // Overwrites the lead and leaves the other bytes, so the length stays the same. D8 A0, an
    // accented letter and a no-break space, is also a well-formed pair in UTF-8 and becomes "x"
    // A0. The bytes after the old lead are continuation bytes, which start no sequence themselves.
    for (qsizetype at = 0; at < bytes.size(); ++at)
        if (utf8SequenceLength(QByteArrayView(bytes).sliced(at)) > 1)
            bytes[at] = 'x';
}

// Where a unit may be put among the units without splitting a pair.
qsizetype unitBoundary(Dice &dice, const QByteArray &bytes, Encoding encoding)
{
    // Needs at least one whole unit. The index starts at 1, so nothing is put before the first
    // unit, where it might be read as a mark.
    const int size = unitSizeOf(encoding);
    const qsizetype units = bytes.size() / size;
    for (;;) {
        const qsizetype index = dice.between(1, units);
        // The end needs no look at a neighbour, and accepting it makes sure the loop can finish.
        // UTF-32 has no pairs, so there each boundary is good.
        if (index == units || size == 4)
            return index * size;
        // Puts the unit before the place together in its byte order. If it is a high surrogate,
        // the place may lie inside a pair, so another is drawn.
        const char32_t before =
            (static_cast<unsigned char>(bytes[(index - 1) * size + (bigEndian(encoding) ? 0 : 1)]) << 8)
            | static_cast<unsigned char>(bytes[(index - 1) * size + (bigEndian(encoding) ? 1 : 0)]);
        if (!QChar::isHighSurrogate(before))
            return index * size;
    }
}

// A byte of the form 10xxxxxx continues a character, so the place before it is rejected. This also
// skips places before stray bytes put in earlier that have this form. The end is accepted without
// a look, and the first byte stays first.
qsizetype characterBoundary(Dice &dice, const QByteArray &bytes)
{
    for (;;) {
        const qsizetype at = dice.between(1, bytes.size());
        if (at == bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80)
            return at;
    }
}

// There is no known right reading for these bytes, so the encoding is left at its default and the
// file may be refused.
TestFile randomBytesFile(Dice &dice)
{
    TestFile file;
    const qsizetype length = dice.between(1, 160);
    const qsizetype mode = dice.between(0, 4);
    // The last start has an explicit length because a plain C string would end at its first NUL,
    // leaving just the UTF-16LE mark.
    static const QList<QByteArray> starts = {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF", QByteArray("\xFF\xFE\0\0", 4)};
    if (mode == 4)
        file.bytes = dice.pick(starts);
    for (qsizetype index = 0; index < length; ++index) {
        // Mode 2 makes half the bytes printable, four in ten NUL and one in ten 0xD8. Read in
        // pairs they look like UTF-16: 41 00 is the letter A in little-endian order, and a 0xD8 in
        // the high half makes a high surrogate.
        if (mode == 0)
            file.bytes += char(dice.between(0, 255));
        else if (mode == 1 || mode == 4)
            file.bytes += dice.chance(0.85) ? char(dice.between(0x20, 0x7E)) : char(dice.between(0x80, 0xFF));
        else if (mode == 2)
            file.bytes += dice.chance(0.5) ? char(dice.between(0x20, 0x7E)) : char(dice.chance(0.8) ? 0 : 0xD8);
        else
            file.bytes +=
                dice.chance(0.9) ? char(dice.between(0x20, 0x7E)) : dice.pick(QList<char>{'\r', '\n', '\x1A', '\t'});
    }
    // Indexed by the mode, so the order must follow the branches above.
    static const char *modes[] = {"random bytes", "ASCII with high bytes", "ASCII with NUL bytes",
                                  "ASCII with control bytes", "a mark's bytes, then ASCII with high bytes"};
    file.kind = QStringLiteral("%1 (%2 bytes)").arg(QLatin1String(modes[mode])).arg(file.bytes.size());
    file.mayBeRefusedFor = QStringLiteral("bytes of no known text");
    return file;
}

TestFile binaryFile(Dice &dice)
{
    TestFile file;
    file.binary = true;
    const bool png = dice.chance(0.5);
    // The lengths are explicit because both headers hold NUL bytes: 16 bytes for the picture, 10
    // for the archive.
    file.bytes = png ? QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) : QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10);
    const qsizetype length = dice.between(0, 120);
    for (qsizetype index = 0; index < length; ++index)
        file.bytes += dice.chance(0.5) ? char(dice.between(0x20, 0x7E)) : char(dice.between(0, 255));
    file.kind = QStringLiteral("%1 (%2 bytes)")
                    .arg(png ? QStringLiteral("a PNG picture") : QStringLiteral("a ZIP archive"))
                    .arg(file.bytes.size());
    file.mayBeRefusedFor = QStringLiteral("not text");
    return file;
}

// A Windows-1252 text that begins with the bytes of a UTF-16 mark ("ÿþ",
// "þÿ"), as a short note may.
TestFile windows1252WithMarkLikeStart(Dice &dice)
{
    // The mark length is left unset because the first two bytes are text here. They are truly
    // ambiguous: FF FE followed by "Hi" could also be a mark and the single UTF-16LE unit 0x6948.
    TestFile file;
    file.encoding = Encoding::windows1252;
    const bool littleEndian = dice.chance(0.5);
    file.bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    const qsizetype words = dice.between(1, 8);
    static const QList<QByteArray> common = {"Hi", "there", "caf\xE9", "na\xEFve", "and", "the", "\xE0", "d\xE9j\xE0"};
    for (qsizetype word = 0; word < words; ++word) {
        if (word > 0)
            file.bytes += dice.chance(0.85) ? " " : "\n";
        file.bytes += dice.pick(common);
    }
    if (dice.chance(0.4))
        file.bytes += "\n";
    breakUTF8Sequences(file.bytes);
    file.kind = QStringLiteral("Windows-1252 beginning \"%1\" (%2 bytes)")
                    .arg(littleEndian ? QStringLiteral("ÿþ") : QStringLiteral("þÿ"))
                    .arg(file.bytes.size());
    return file;
}

} // namespace

// A mark is U+FEFF in the encoding itself, so byte order comes out by itself: FF FE for UTF-16LE,
// FE FF for UTF-16BE and EF BB BF for UTF-8. Windows-1252 has none.
QByteArray markOf(Encoding encoding)
{
    return encoding == Encoding::windows1252 ? QByteArray() : encodeCharacter(0xFEFF, encoding).value_or(QByteArray());
}

QString nameOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::utf8:
        return QStringLiteral("UTF-8");
    case Encoding::utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::utf16BE:
        return QStringLiteral("UTF-16BE");
    case Encoding::utf32LE:
        return QStringLiteral("UTF-32LE");
    case Encoding::utf32BE:
        return QStringLiteral("UTF-32BE");
    case Encoding::windows1252:
        return QStringLiteral("Windows-1252");
    }
    return QString();
}

// The steps depend on their order: text is drawn, encoded and damaged, then the mark is put before
// it and the end may be cut off. What the file is and why it may be refused is settled last, from
// the final bytes, since damage and cutting can change both.
TestFile randomFile(std::mt19937_64 &random)
{
    Dice dice(random);
    // Of a hundred files 8 are random bytes, 4 binary, 5 Windows-1252 with a start like a mark,
    // and the other 83 are built below.
    const qsizetype what = dice.between(0, 99);
    if (what < 8)
        return randomBytesFile(dice);
    if (what < 12)
        return binaryFile(dice);
    if (what < 17)
        return windows1252WithMarkLikeStart(dice);

    TestFile file;
    // Repeats are weights in tenths: three for UTF-8, two each for UTF-16LE and Windows-1252, one
    // for each of the rest.
    const Encoding encoding = dice.pick(QList<Encoding>{
        Encoding::utf8, Encoding::utf8, Encoding::utf8, Encoding::utf16LE, Encoding::utf16LE, Encoding::utf16BE,
        Encoding::utf32LE, Encoding::utf32BE, Encoding::windows1252, Encoding::windows1252});
    file.encoding = encoding;
    const bool windows1252 = encoding == Encoding::windows1252;
    const bool wide = unitSizeOf(encoding) > 1;
    const bool mark = !windows1252 && dice.chance(wide ? 0.65 : 0.3);
    const LineEnds style =
        dice.pick(QList<LineEnds>{LineEnds::lineFeed, LineEnds::lineFeed, LineEnds::windows, LineEnds::carriageReturn,
                                  LineEnds::lineFeedWithLoneCarriageReturns, LineEnds::mixed});
    // NUL makes no text: such a file may be refused, never read as
    // another text.
    const bool nul = dice.chance(0.08);
    QStringList parts{nameOf(encoding), mark ? QStringLiteral("with a mark") : QStringLiteral("without a mark"),
                      lineEndsName(style)};
    if (nul)
        parts << QStringLiteral("NUL");
    // Windows-1252 is left out, as each of its bytes is a unit of its own and there is no sequence
    // to damage.
    const bool damaged = !windows1252 && dice.chance(0.35);
    QList<char32_t> text = randomText(dice, windows1252, style, nul);
    // Stray bytes in a file with no character of several bytes make it
    // Windows-1252, rightly: this one is UTF-8.
    if (damaged && encoding == Encoding::utf8)
        text.insert(1, 0xE9);
    QByteArray body = encodeText(text, encoding);
    if (windows1252)
        breakUTF8Sequences(body);

    // Bytes that are no text: stray bytes in UTF-8, units that are no text
    // in UTF-16 and UTF-32.
    if (damaged) {
        const qsizetype units = body.size() / unitSizeOf(encoding);
        // At most one insertion for eight units and six in all, but at least one. A body of 40
        // units gets one to five, a body of 10 gets one. This keeps a damaged file mostly text.
        const qsizetype count = dice.between(1, std::max<qsizetype>(1, std::min<qsizetype>(6, units / 8)));
        for (qsizetype index = 0; index < count; ++index) {
            if (encoding == Encoding::utf8) {
                body.insert(characterBoundary(dice, body), char(dice.between(0x80, 0xFF)));
            } else {
                // In UTF-16 a lone surrogate is the one kind of unit that is no character. UTF-32
                // can also hold numbers beyond 0x10FFFF, so the two kinds share the draws.
                // Surrogates that land side by side may form a true pair, which is why bad units
                // are counted again from the atoms later.
                const bool surrogate = unitSizeOf(encoding) == 2 || dice.chance(0.5);
                const char32_t unit =
                    surrogate ? char32_t(dice.between(0xD800, 0xDFFF)) : char32_t(dice.between(0x110000, 0xFFFFFFFF));
                body.insert(unitBoundary(dice, body, encoding), unitBytes(unit, encoding));
            }
        }
        parts << (encoding == Encoding::utf8 ? QStringLiteral("%1 stray bytes") : QStringLiteral("%1 bad units"))
                     .arg(count);
    }
    // The mark goes on after the damage, so the inserted bytes can't fall inside it.
    file.bytes = (mark ? markOf(encoding) : QByteArray()) + body;
    file.markLength = mark ? markOf(encoding).size() : 0;
    // The size must exceed the mark by at least four bytes. The cut then keeps two or more bytes
    // after the mark and drops at least one, and it may fall inside a unit or a sequence, which is
    // the case it is for.
    if (dice.chance(0.15) && file.bytes.size() > file.markLength + 3) {
        const qsizetype cut = dice.between(file.markLength + 2, file.bytes.size() - 1);
        parts << QStringLiteral("cut at byte %1 of %2").arg(cut).arg(file.bytes.size());
        file.bytes.truncate(cut);
        if (windows1252)
            breakUTF8Sequences(file.bytes);
    }
    // Stray bytes and no character of several bytes left (cut off) tell
    // no UTF-8: such bytes without a mark are Windows-1252, or no text.
    QList<Atom> atoms = atomsOf(QByteArrayView(file.bytes).sliced(file.markLength), encoding);
    const auto strayByte = [](const Atom &atom) { return !atom.character; };
    const auto longCharacter = [](const Atom &atom) { return atom.character && atom.bytes.size() > 1; };
    // A cut can cause this: the text begins with a letter and 0xE9, so without a mark and with no
    // damage in front, cutting at byte 2 leaves the letter and a lone C3. No whole sequence is
    // left to speak for UTF-8, and C3 is a letter in Windows-1252.
    if (encoding == Encoding::utf8 && !mark && std::any_of(atoms.cbegin(), atoms.cend(), strayByte)
        && std::none_of(atoms.cbegin(), atoms.cend(), longCharacter)) {
        // Only the file's encoding changes. The local one stays UTF-8, which does no harm below
        // because both have units of one byte.
        file.encoding = Encoding::windows1252;
        atoms = atomsOf(file.bytes, Encoding::windows1252);
        parts << QStringLiteral("no UTF-8 character left: Windows-1252");
        if (std::any_of(atoms.cbegin(), atoms.cend(),
                        [](const Atom &atom) { return !atom.character || *atom.character < 0x09; }))
            file.mayBeRefusedFor = QStringLiteral("bytes Windows-1252 has no character for");
    }
    file.kind = parts.join(QStringLiteral(", ")) + QStringLiteral(" (%1 bytes)").arg(file.bytes.size());

    // When the reading may refuse it: bytes that no text holds.
    const qsizetype bad = std::count_if(atoms.cbegin(), atoms.cend(), [](const Atom &atom) { return !atom.character; });
    // Counts over the whole file, the mark included, in whole units.
    const qsizetype units = file.bytes.size() / unitSizeOf(encoding);
    // From here on the first reason found stays: each test asks whether one is already set.
    if (file.mayBeRefusedFor.isEmpty() && nul)
        file.mayBeRefusedFor = QStringLiteral("it holds NUL");
    // More than one bad unit in eight: 3 of 20 gives 24 > 20 and may be refused, 2 of 20 gives 16
    // and may not on this ground. An end cut off inside a unit counts as bad too.
    if (file.mayBeRefusedFor.isEmpty() && wide && bad * 8 > units)
        file.mayBeRefusedFor = QStringLiteral("many units that are no text");
    // Without a mark the encoding has to be guessed. UTF-32 may then be refused even when its
    // units are good, UTF-16 only when it holds a bad one.
    if (file.mayBeRefusedFor.isEmpty() && wide && !mark && (bad > 0 || unitSizeOf(encoding) == 4))
        file.mayBeRefusedFor = QStringLiteral("no mark to tell its encoding, and units that are no text");
    return file;
}

QString randomPastedText(std::mt19937_64 &random)
{
    Dice dice(random);
    QList<char32_t> text;
    const qsizetype words = dice.between(1, 4);
    for (qsizetype word = 0; word < words; ++word) {
        if (word > 0)
            text += dice.chance(0.8) ? char32_t(' ') : char32_t('\n');
        text += randomWord(dice, false);
        if (dice.chance(0.2))
            text += dice.pick(QList<char32_t>{0xA0, 0x200B, 0xFEFF, 0xEF80, 0xEFFF, 0xFDD0, 0x1F600, 0xE000});
    }
    // Characters beyond 0xFFFF become two QChars, so the string can be longer than the list.
    return QString::fromUcs4(text.constData(), text.size());
}

// The bytes of the atoms, joined in order, are the input again: no byte is dropped or shared,
// which expected relies on to reproduce a file. The caller takes the mark off first, or it would
// become an atom of its own.
QList<Atom> atomsOf(QByteArrayView afterMark, Encoding encoding)
{
    QList<Atom> atoms;
    const int size = unitSizeOf(encoding);
    if (encoding == Encoding::utf8) {
        for (qsizetype at = 0; at < afterMark.size();) {
            const int length = utf8SequenceLength(afterMark.sliced(at));
            if (length == 0) {
                // Only one byte is given up, and the next gets its own try. E2 82 followed by "A"
                // is two stray bytes and then the letter. A UTF-8 sequence cut off at the end is
                // likewise stray bytes here, without the flag for a cut-off unit.
                atoms.append(Atom{afterMark.sliced(at, 1).toByteArray(), std::nullopt});
                ++at;
                continue;
            }
            atoms.append(Atom{afterMark.sliced(at, length).toByteArray(), utf8Character(afterMark.sliced(at), length)});
            at += length;
        }
    } else if (encoding == Encoding::windows1252) {
        for (const char byte : afterMark) {
            const auto value = static_cast<unsigned char>(byte);
            // The byte's value is the character except in 0x80..0x9F, where the table decides and
            // a 0, as for 0x81, means none.
            std::optional<char32_t> character = value;
            if (value >= 0x80 && value <= 0x9F)
                character = windows1252High[value - 0x80] ? std::optional<char32_t>(windows1252High[value - 0x80])
                                                          : std::nullopt;
            atoms.append(Atom{QByteArray(1, byte), character});
        }
    } else {
        const qsizetype units = afterMark.size() / size;
        // Takes the most significant byte first, which stands first in big-endian order and last
        // in little-endian order.
        const auto unitAt = [&](qsizetype index) {
            char32_t unit = 0;
            for (int byte = 0; byte < size; ++byte)
                unit = (unit << 8)
                    | static_cast<unsigned char>(
                           afterMark[index * size + (bigEndian(encoding) ? byte : size - 1 - byte)]);
            return unit;
        };
        for (qsizetype index = 0; index < units; ++index) {
            const char32_t unit = unitAt(index);
            // A pair is one atom of four bytes. A high surrogate at the end, or before something
            // else than a low one, falls through and becomes an atom of no character.
            if (size == 2 && QChar::isHighSurrogate(unit) && index + 1 < units
                && QChar::isLowSurrogate(unitAt(index + 1))) {
                atoms.append(Atom{afterMark.sliced(index * size, 2 * size).toByteArray(),
                                  QChar::surrogateToUcs4(char16_t(unit), char16_t(unitAt(index + 1)))});
                ++index;
                continue;
            }
            // Noncharacters such as 0xFFFE pass as characters; only surrogates and numbers beyond
            // 0x10FFFF don't.
            const bool character = unit <= 0x10FFFF && !QChar::isSurrogate(unit);
            atoms.append(Atom{afterMark.sliced(index * size, size).toByteArray(),
                              character ? std::optional<char32_t>(unit) : std::nullopt});
        }
        // The one to three bytes that fill no unit become a single flagged atom: five bytes of
        // UTF-16 are two units and one such byte. The flag lets expected put them at the very end
        // of what is written.
        if (afterMark.size() % size != 0)
            atoms.append(Atom{afterMark.sliced(units * size).toByteArray(), std::nullopt, Atom::LineEnd::none, true});
    }
    // Needs the finished list, since a CR can only be told from half of a pair by its neighbour.
    markLineEnds(atoms);
    return atoms;
}

// Tells the characters that align may use as fixed points, on the ground that an editor shows them
// as themselves. A character counted here by mistake would make align report it as missing when
// the editor shows it otherwise, so doubtful ones are left out.
bool isPlain(char32_t character)
{
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9'))
        return true;
    // ASCII letters and digits have already returned, so this drops spaces, controls, punctuation
    // and the few letters below 0xC0.
    if (character < 0xC0)
        return false;
    if ((character >= 0xE000 && character <= 0xF8FF) || (character >= 0xFDD0 && character <= 0xFDEF)
        || character >= 0xF0000)
        return false;
    // Combining accents, modifier letters and symbols are in none of these categories and count as
    // not plain.
    const QChar::Category category = QChar::category(character);
    return category == QChar::Letter_Lowercase || category == QChar::Letter_Uppercase
        || category == QChar::Letter_Other;
}

// Splits the shown text into groups that follow each other without gaps. A plain character must
// come next as itself; a run of others takes what is shown up to the next plain one. Atoms a,
// stray byte, b shown as three QChars with a first and b last give [0,1), [1,2) and [2,3). On
// failure the groups found so far stay and the failure text tells where it stopped.
Alignment align(const QString &shown, const QList<Atom> &atoms)
{
    Alignment result;
    const auto plainAt = [&atoms](qsizetype index) {
        return atoms[index].character && isPlain(*atoms[index].character);
    };
    // For atoms with a character only. The string may have two QChars, so callers advance by its
    // size and not by 1.
    const auto textOf = [&atoms](qsizetype index) {
        const char32_t character = *atoms[index].character;
        return QString::fromUcs4(&character, 1);
    };
    const auto fail = [&](const QString &what, qsizetype at) {
        result.failure = QStringLiteral("%1; the editor shows \"%2\" there (at %3 of %4), after \"%5\"")
                             .arg(what, describeText(QStringView(shown).sliced(at).left(40)))
                             .arg(at)
                             .arg(shown.size())
                             .arg(describeText(QStringView(shown).first(at).right(20)));
    };
    qsizetype at = 0;
    for (qsizetype index = 0; index < atoms.size();) {
        if (plainAt(index)) {
            const QString expected = textOf(index);
            // Taking the left part of a shorter rest gives less than expected, so running out of
            // shown text is a mismatch and not a read past the end.
            if (QStringView(shown).sliced(at).left(expected.size()) != expected) {
                fail(QStringLiteral("the file's character %1 (atom %2) is not shown")
                         .arg(describeAtom(atoms[index]))
                         .arg(index),
                     at);
                return result;
            }
            result.groups.append(Group{at, at + expected.size(), index, 1});
            at += expected.size();
            ++index;
            continue;
        }
        qsizetype next = index;
        while (next < atoms.size() && !plainAt(next))
            ++next;
        qsizetype end = shown.size();
        if (next < atoms.size()) {
            // Takes the first place where the next plain character appears. This rests on the run
            // before it being shown without that same character; otherwise the group would end too
            // early.
            end = shown.indexOf(textOf(next), at);
            if (end < 0) {
                fail(QStringLiteral("the file's character %1 (atom %2) is not shown")
                         .arg(describeAtom(atoms[next]))
                         .arg(next),
                     at);
                return result;
            }
        }
        // A run with no shown text is a failure of its own, since the editor would hide bytes that
        // a user could not see or keep track of.
        if (end == at) {
            QStringList run;
            for (qsizetype atom = index; atom < next; ++atom)
                run << describeAtom(atoms[atom]);
            fail(QStringLiteral("nothing is shown for the file's %1").arg(run.join(QLatin1Char(' '))), at);
            return result;
        }
        // One group for the whole run, because the shown text does not tell which part of it
        // belongs to which atom. An edit inside such a group therefore leaves open which atoms
        // stay.
        result.groups.append(Group{at, end, index, next - index});
        at = end;
        index = next;
    }
    // Can only happen when the last atom is plain or there are none, as a last run of other atoms
    // takes the rest of the text.
    if (at != shown.size())
        fail(QStringLiteral("the editor shows more than the file holds"), at);
    return result;
}

QString Form::describe() const
{
    if (kind == Kind::text)
        return QStringLiteral("the text for other programs");
    QString described = ownBytes ? QStringLiteral("the file's own bytes (%1)").arg(nameOf(encoding)) : nameOf(encoding);
    described += mark.isEmpty() ? QStringLiteral(", no mark") : QStringLiteral(", with its mark");
    // A new line end other than CR and CR LF is described as LF.
    described += newLineEnd == "\r" ? QStringLiteral(", new lines end in CR")
        : newLineEnd == "\r\n"      ? QStringLiteral(", new lines end in CR LF")
                                    : QStringLiteral(", new lines end in LF");
    if (windowsLineEndsChange)
        described += QStringLiteral(", CR LF changed");
    if (loneLineFeedsChange)
        described += QStringLiteral(", lone LFs changed");
    if (loneCarriageReturnsChange)
        described += QStringLiteral(", lone CRs changed");
    return described;
}

// Keeps the tokens free of empty and neighbouring literals. matchFrom gains from this: after an
// "anything" it can search for the whole literal at once instead of for its first piece.
void Pattern::literal(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (!tokens_.isEmpty() && tokens_.last().kind == Token::Kind::literal)
        tokens_.last().bytes += bytes;
    else
        tokens_.append(Token{Token::Kind::literal, bytes, {}, {}});
}

// Two in a row would match the same bytes as one and only add ways to try.
void Pattern::anything()
{
    if (tokens_.isEmpty() || tokens_.last().kind != Token::Kind::anything)
        tokens_.append(Token{Token::Kind::anything, {}, {}, {}});
}

void Pattern::replacement() { tokens_.append(Token{Token::Kind::replacement, {}, {}, {}}); }

void Pattern::either(const QByteArray &one, const QByteArray &other)
{
    tokens_.append(Token{Token::Kind::either, one, other, {}});
}

// The outer list has one entry for each atom, holding the byte forms it may have. An empty entry
// means the atom can't be kept, only left out.
void Pattern::wholeAtoms(const QList<QList<QByteArray>> &forms)
{
    tokens_.append(Token{Token::Kind::wholeAtoms, {}, {}, forms});
}

namespace {

const QByteArray replacementCharacter("\xEF\xBF\xBD");

} // namespace

// Builds all combinations of the forms, so two tokens with two forms each give four. A pattern
// with an open token has no finite list and gives none.
std::optional<QList<QByteArray>> Pattern::alternatives() const
{
    // Starts with one empty way, not with no ways. An empty pattern thus has one alternative, no
    // bytes, as for an atom that renders to nothing.
    QList<QByteArray> ways{QByteArray()};
    for (const Token &token : tokens_) {
        QList<QByteArray> forms;
        if (token.kind == Token::Kind::literal)
            forms = {token.bytes};
        else if (token.kind == Token::Kind::either)
            forms = {token.bytes, token.other};
        else if (token.kind == Token::Kind::replacement)
            forms = {replacementCharacter};
        else
            return std::nullopt;
        QList<QByteArray> longer;
        for (const QByteArray &way : std::as_const(ways))
            for (const QByteArray &form : std::as_const(forms))
                longer.append(way + form);
        ways = longer;
    }
    return ways;
}

bool Pattern::matchFrom(QByteArrayView bytes, Reach &furthest) const
{
    // Only a strictly greater position replaces the old one, so of several tokens that get equally
    // far the first is reported.
    const auto reached = [&furthest](qsizetype position, qsizetype token, qsizetype inToken) {
        if (position > furthest.position)
            furthest = Reach{position, token, inToken};
    };
    // Depth-first with the states already found to fail left out.
    QSet<qint64> failed;
    // True if the tokens from index on can take exactly the bytes from position on. It calls
    // itself for the rest, so its depth grows with the number of tokens. It is a std::function
    // because a lambda can't name itself.
    std::function<bool(qsizetype, qsizetype)> match = [&](qsizetype index, qsizetype position) -> bool {
        reached(position, index, 0);
        if (index == tokens_.size())
            return position == bytes.size();
        // Packs both numbers into one key: token 2 at position 5 is 0x200000005. Positions must
        // stay below 2^32 to be told apart. Remembering failed states keeps the tries from
        // multiplying when several open tokens follow each other.
        const qint64 state = (qint64(index) << 32) | qint64(position);
        if (failed.contains(state))
            return false;
        const Token &current = tokens_[index];
        bool found = false;
        switch (current.kind) {
        case Token::Kind::literal:
            if (bytes.sliced(position).startsWith(current.bytes)) {
                found = match(index + 1, position + current.bytes.size());
            } else {
                // The match has failed already; this only counts how many bytes agreed, so the
                // report can point into the literal.
                qsizetype same = 0;
                while (position + same < bytes.size() && same < current.bytes.size()
                       && bytes[position + same] == current.bytes[same])
                    ++same;
                reached(position + same, index, same);
            }
            break;
        case Token::Kind::anything:
            // As the last token it takes the rest whatever it is, so nothing needs trying.
            if (index + 1 == tokens_.size()) {
                found = true;
                reached(bytes.size(), index + 1, 0);
                break;
            }
            if (tokens_[index + 1].kind == Token::Kind::literal) {
                const QByteArray &next = tokens_[index + 1].bytes;
                // Jumps between the places where the literal stands. The search goes on at end + 1
                // rather than after the literal, so overlapping places are tried too.
                for (qsizetype end = bytes.indexOf(next, position); end >= 0 && !found;
                     end = bytes.indexOf(next, end + 1))
                    found = match(index + 1, end);
                // Where the bytes come closest to what follows, for the
                // report.
                for (qsizetype end = position; !found && end < bytes.size(); ++end) {
                    qsizetype same = 0;
                    while (end + same < bytes.size() && same < next.size() && bytes[end + same] == next[same])
                        ++same;
                    if (same > 0)
                        reached(end + same, index + 1, same);
                }
            } else {
                // Without a literal to look for, each length is tried from none up to all the
                // bytes left.
                for (qsizetype end = position; end <= bytes.size() && !found; ++end)
                    found = match(index + 1, end);
            }
            break;
        case Token::Kind::either:
            // The second choice is tried only if the first does not fit or the rest fails after
            // it.
            for (const QByteArray &choice : {current.bytes, current.other})
                if (!found && bytes.sliced(position).startsWith(choice))
                    found = match(index + 1, position + choice.size());
            break;
        case Token::Kind::replacement:
            if (bytes.sliced(position).startsWith(replacementCharacter))
                found = match(index + 1, position + replacementCharacter.size());
            break;
        case Token::Kind::wholeAtoms: {
            // Where the bytes may be after each atom, kept or not.
            QList<qsizetype> ends{position};
            for (const QList<QByteArray> &forms : current.atoms) {
                // Starting from a copy of the old ends is what allows an atom to be left out. For
                // atoms A and B on the bytes "AB" the ends grow from {0} to {0,1} and then
                // {0,1,2}. Bytes that hold half an atom reach no end there.
                QList<qsizetype> after = ends;
                for (const qsizetype end : std::as_const(ends))
                    for (const QByteArray &form : forms)
                        if (bytes.sliced(end).startsWith(form) && !after.contains(end + form.size()))
                            after.append(end + form.size());
                ends = after;
            }
            // Tries the longest first. The order doesn't change whether a match exists, only how
            // soon it is found.
            std::sort(ends.begin(), ends.end(), std::greater<>());
            for (const qsizetype end : std::as_const(ends))
                if (!found)
                    found = match(index + 1, end);
            break;
        }
        }
        if (!found)
            failed.insert(state);
        return found;
    };
    return match(0, 0);
}

bool Pattern::matches(QByteArrayView bytes) const
{
    Reach furthest;
    return matchFrom(bytes, furthest);
}

// Meant for bytes that don't match: it runs the same search and keeps only how far it came, for
// describeFrom to tell what was expected there.
Pattern::Reach Pattern::reach(QByteArrayView bytes) const
{
    Reach furthest;
    matchFrom(bytes, furthest);
    return furthest;
}

QString Pattern::describeFrom(const Reach &reach, qsizetype limit) const
{
    Pattern rest;
    for (qsizetype index = reach.token; index < tokens_.size(); ++index) {
        Token token = tokens_[index];
        // The start of this literal has matched already, so only its rest is told: after three
        // bytes of "abcdef" that is "def". The reach must come from this same pattern, or the
        // offset could lie outside the literal.
        if (index == reach.token && token.kind == Token::Kind::literal)
            token.bytes = token.bytes.sliced(reach.inToken);
        rest.tokens_.append(token);
    }
    return rest.describe(limit);
}

namespace {

QString describeAtomForms(const QList<QList<QByteArray>> &atoms)
{
    QStringList described;
    for (const QList<QByteArray> &forms : atoms) {
        QStringList ways;
        for (const QByteArray &form : forms)
            ways << describeBytes(form);
        described << (ways.isEmpty() ? QStringLiteral("(none)") : ways.join(QLatin1Char('|')));
    }
    return described.join(QStringLiteral(", "));
}

} // namespace

QString Pattern::describe(qsizetype limit) const
{
    QString described;
    for (const Token &token : tokens_) {
        if (token.kind == Token::Kind::literal)
            described += describeBytes(token.bytes, limit);
        else if (token.kind == Token::Kind::anything)
            described += QStringLiteral("<anything>");
        else if (token.kind == Token::Kind::either)
            described += QStringLiteral("<%1 or %2>").arg(describeBytes(token.bytes), describeBytes(token.other));
        else if (token.kind == Token::Kind::replacement)
            described += QStringLiteral("<U+FFFD>");
        else
            described += QStringLiteral("<whole atoms of %1>").arg(describeAtomForms(token.atoms));
        // The limit holds for the whole description as well as for each literal, and the loop
        // stops here so long patterns aren't written out in full.
        if (described.size() > limit)
            return described.left(limit) + QStringLiteral("...");
    }
    return described;
}

// An empty text gets no segment, in line with normalize, which drops empty ones. The first history
// entry is the opened state, so undo can come back to it.
EditModel::EditModel(const QString &opened) : opened_(opened)
{
    if (!opened.isEmpty())
        segments_.append(Segment::opened(0, opened.size()));
    history_.append(segments_);
}

// A segment of opened text is only a range into opened_, so that string must stay as it was for
// the whole life of the model.
QString EditModel::shownOf(const QList<Segment> &segments) const
{
    QString shown;
    for (const Segment &segment : segments)
        shown += segment.isOpened() ? opened_.mid(segment.from, segment.to - segment.from) : segment.shown;
    return shown;
}

// Relies on normalize having joined neighbouring ranges. It asks where the text comes from, not
// how it looks: a letter deleted and typed again leaves an inserted segment, and the answer is
// false though the same text is shown.
bool EditModel::isAsOpened() const
{
    return opened_.isEmpty() ? segments_.isEmpty()
                             : segments_.size() == 1 && segments_[0].isOpened() && segments_[0].from == 0
            && segments_[0].to == opened_.size();
}

// Positions are in the text shown now, half-open. Each segment is cut to its overlap with the
// range, and parts without overlap are left out.
QList<Segment> EditModel::slice(qsizetype from, qsizetype to) const
{
    QList<Segment> sliced;
    qsizetype start = 0;
    for (const Segment &segment : segments_) {
        const qsizetype length = segment.isOpened() ? segment.to - segment.from : segment.shown.size();
        const qsizetype low = std::max(from, start);
        const qsizetype high = std::min(to, start + length);
        if (low < high) {
            if (segment.isOpened()) {
                // Moves the cut from shown positions to opened ones. A segment [10,20) that stands
                // at 5, sliced from 7 to 9, gives [12,14).
                sliced.append(Segment::opened(segment.from + low - start, segment.from + high - start, segment.pasted));
            } else {
                const QString part = segment.shown.mid(low - start, high - low);
                std::optional<QString> truth;
                // A whole piece keeps what it stands for. A part is known only if the piece stands
                // for itself, when the part does too; otherwise it can't be told which share of
                // the truth belongs to it, and it becomes unknown.
                if (low == start && high == start + length)
                    truth = segment.truth;
                else if (segment.truth == segment.shown)
                    truth = part;
                sliced.append(Segment::inserted(part, truth));
            }
        }
        start += length;
    }
    return sliced;
}

// Drops empty segments and joins ranges that continue each other, such as [0,5) and [5,9). Without
// joining, a group across position 5 would look cut to expected, and its bytes would no longer be
// demanded exactly. Pasted and original ranges stay apart because expected treats them
// differently.
void EditModel::normalize()
{
    QList<Segment> merged;
    for (const Segment &segment : std::as_const(segments_)) {
        const bool empty = segment.isOpened() ? segment.from == segment.to : segment.shown.isEmpty();
        if (empty)
            continue;
        if (!merged.isEmpty() && segment.isOpened() && merged.last().isOpened() && merged.last().to == segment.from
            && merged.last().pasted == segment.pasted) {
            merged.last().to = segment.to;
            continue;
        }
        merged.append(segment);
    }
    segments_ = merged;
}

void EditModel::replace(qsizetype from, qsizetype to, const QList<Segment> &inserted)
{
    const qsizetype length = shown().size();
    // Both slices are taken from the old segments before the assignment, so the positions refer to
    // the text before the change. The history is left to the caller, which must push afterwards.
    segments_ = slice(0, from) + inserted + slice(to, length);
    normalize();
}

// Drops the states that were undone, as a new change ends the way to redo them. Afterwards the
// current history entry and the segments are the same.
void EditModel::push()
{
    history_.resize(current_ + 1);
    history_.append(segments_);
    current_ = history_.size() - 1;
}

namespace {

// Inserted text found by comparing texts stands for itself when it is
// made of characters no reading shows for anything else (and line ends,
// when the action put them there).
bool standsForItself(QStringView text, bool lineEnds)
{
    // One character outside these is enough to make the whole text unknown, for instance a tab or
    // a no-break space, and expected then accepts anything in its place.
    for (const char32_t character : text.toUcs4())
        if (!isPlain(character) && character != ' ' && !(lineEnds && character == '\n')
            && !(character > 0x20 && character < 0x7F) && character != 0x2014 && character != 0x201C
            && character != 0x201D && character != 0x2018 && character != 0x2019)
            return false;
    return true;
}

} // namespace

// Updates the model to the text the editor now shows, from the best knowledge to the least: the
// exact segments intended, then the known truth of a paste, then a plain comparison of both texts.
// Each way ends in a push, so each call makes one step of history, even when nothing changed.
void EditModel::follow(const QString &now, const std::optional<Intended> &intended)
{
    const QString before = shown();
    if (intended) {
        const qsizetype kept = before.size() - intended->to;
        // The size test comes first so that the kept start and end can't overlap. With "abcdef",
        // from 2 and to 4, the last 2 are kept; "abXYZef" has 7, its start and end agree, and 7 -
        // 2 - 2 leaves "XYZ" as inserted.
        const bool around = now.size() >= intended->from + kept
            && QStringView(now).first(intended->from) == QStringView(before).first(intended->from)
            && QStringView(now).last(kept) == QStringView(before).last(kept);
        // Used only if the editor shows exactly what the segments would. They may be ranges of the
        // opened text, so copied or moved text stays tied to its original bytes.
        if (around && intended->segments && now.size() - intended->from - kept == shownOf(*intended->segments).size()
            && QStringView(now).sliced(intended->from, now.size() - intended->from - kept)
                == shownOf(*intended->segments)) {
            replace(intended->from, intended->to, *intended->segments);
            push();
            return;
        }
        // The editor may show pasted text in another form than it was given. The shown form is
        // stored for positions, the given one for what must be written.
        if (around && intended->pastedTruth) {
            const QString inserted = now.mid(intended->from, now.size() - intended->from - kept);
            replace(intended->from, intended->to,
                    inserted.isEmpty() ? QList<Segment>{}
                                       : QList<Segment>{Segment::inserted(inserted, intended->pastedTruth)});
            push();
            return;
        }
    }
    const qsizetype shorter = std::min(before.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == now[prefix])
        ++prefix;
    // Two characters may share their high surrogate: D83D DE00 and D83D DE01 agree in one unit.
    // Stepping back keeps the change from starting in the middle of a pair.
    if (prefix > 0 && prefix < shorter && before[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // The limit leaves out what the prefix has taken. From "aa" to "aaa" the prefix is 2 and the
    // suffix 0, so one "a" is inserted at the end.
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    // The same at the other side: a suffix that begins with a low surrogate would leave its high
    // half in the change.
    if (suffix > 0 && suffix < shorter - prefix && before[before.size() - suffix].isLowSurrogate())
        --suffix;
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    // Line ends are taken at their word only if the change was intended; one that turns up by
    // itself leaves the inserted text unknown.
    const bool byTheTest = intended.has_value();
    replace(prefix, before.size() - suffix,
            inserted.isEmpty()
                ? QList<Segment>{}
                : QList<Segment>{Segment::inserted(
                    inserted, standsForItself(inserted, byTheTest) ? std::optional<QString>(inserted) : std::nullopt)});
    push();
}

// Goes back to the nearest earlier state that shows this text, which may be several steps away, as
// an editor can join edits into one undo. Restoring the stored segments brings back the tie to the
// file's bytes. Later states stay for redo. If no state fits, the text is followed as a new
// change, which drops them.
void EditModel::undo(const QString &now)
{
    if (now == shown())
        return;
    for (qsizetype index = current_ - 1; index >= 0; --index) {
        if (shownOf(history_[index]) == now) {
            current_ = index;
            segments_ = history_[index];
            return;
        }
    }
    follow(now, std::nullopt);
}

// The mirror of undo: searches forward for the nearest later state that shows this text.
void EditModel::redo(const QString &now)
{
    if (now == shown())
        return;
    for (qsizetype index = current_ + 1; index < history_.size(); ++index) {
        if (shownOf(history_[index]) == now) {
            current_ = index;
            segments_ = history_[index];
            return;
        }
    }
    follow(now, std::nullopt);
}

namespace {

// A character without a form in the encoding adds nothing and clears the flag, and the pattern
// must then not be used. The flag is only ever cleared here, so the caller sets it first.
void renderCharacter(char32_t character, const Form &form, Pattern &pattern, bool &possible)
{
    if (form.kind == Form::Kind::text) {
        pattern.literal(utf8Of(character));
        return;
    }
    if (std::optional<QByteArray> bytes = encodeCharacter(character, form.encoding))
        pattern.literal(*bytes);
    else
        possible = false;
}

// The file's line end, where the text has a line end of its own.
void renderLineEnd(const Form &form, Pattern &pattern, bool &possible)
{
    // Goes through the encoding character by character, so CR LF in UTF-16LE becomes 0D 00 0A 00.
    for (const char character : form.newLineEnd)
        renderCharacter(char32_t(character), form, pattern, possible);
}

// The atom's line end is dealt with first, then atoms of no character, then ordinary ones. That
// order matters, since own reads the character when the file's bytes aren't kept and would have
// none to read for a stray byte.
void renderAtom(const Atom &atom, const Form &form, Pattern &pattern, bool &possible)
{
    const bool text = form.kind == Form::Kind::text;
    const auto own = [&] {
        if (form.ownBytes)
            pattern.literal(atom.bytes);
        else
            renderCharacter(*atom.character, form, pattern, possible);
    };
    const auto newLine = [&] { renderLineEnd(form, pattern, possible); };
    switch (atom.lineEnd) {
    // The CR speaks for the whole pair: when line ends change or text is copied, it writes the
    // complete new line end and the LF adds nothing. If both wrote one, a line would turn into
    // two. Unchanged pairs are written half by half.
    case Atom::LineEnd::windowsCarriageReturn:
        if (text)
            pattern.literal("\n");
        else if (form.windowsLineEndsChange)
            newLine();
        else
            own();
        return;
    case Atom::LineEnd::windowsLineFeed:
        if (!text && !form.windowsLineEndsChange)
            own();
        return;
    case Atom::LineEnd::carriageReturnAlone:
        // A lone CR is copied as a line feed only where it counts as a line end, which is when new
        // lines end in CR or lone CRs change. Otherwise it is a character like others and stays.
        if (text)
            pattern.literal(form.newLineEnd == "\r" || form.loneCarriageReturnsChange ? "\n" : "\r");
        else if (form.loneCarriageReturnsChange)
            newLine();
        else
            own();
        return;
    case Atom::LineEnd::lineFeed:
        if (text)
            pattern.literal("\n");
        else if (form.loneLineFeedsChange)
            newLine();
        else
            own();
        return;
    case Atom::LineEnd::none:
        break;
    }
    if (!atom.character) {
        // Copied text can only show that something was there. Another encoding has no form for
        // such bytes, so the form becomes impossible. The file's own encoding keeps them, except a
        // cut-off end, which is left to expected to place.
        if (text)
            pattern.replacement();
        else if (!form.ownBytes)
            possible = false;
        else if (!atom.cutOff)
            pattern.literal(atom.bytes);
        return;
    }
    if (text && atom.character == 0x2029)
        // The editor shows a paragraph separator as a line end, and may
        // copy it as one.
        pattern.either(utf8Of(0x2029), "\n");
    else if (text)
        pattern.literal(utf8Of(*atom.character));
    else
        own();
}

// A line feed in the truth means a line end and takes the file's form when bytes are written; in
// copied text it stays a line feed. A CR is not translated.
void renderInserted(const QString &truth, const Form &form, Pattern &pattern, bool &possible)
{
    for (const char32_t character : truth.toUcs4()) {
        if (character == '\n' && form.kind == Form::Kind::bytes)
            renderLineEnd(form, pattern, possible);
        else
            renderCharacter(character, form, pattern, possible);
    }
}

} // namespace

// The alignment must come from the opened text and these same atoms, since segments, groups and
// atoms refer to each other by position. If possible comes back false, the form can't hold the
// text and the pattern means nothing.
Pattern EditModel::expected(const QList<Atom> &atoms, const Alignment &alignment, const Form &form,
                            bool &possible) const
{
    Pattern pattern;
    possible = true;
    if (form.kind == Form::Kind::bytes)
        pattern.literal(form.mark);
    const auto paragraphSeparator = [](const Atom &atom) { return atom.character == 0x2029; };
    const auto cutOffAtom = [](const Atom &atom) { return atom.cutOff; };
    // Whether the group stands whole in the segment, as a pasted copy may
    // not (it may keep a paragraph separator as a line end).
    const auto whole = [&atoms, &paragraphSeparator](const Segment &segment, const Group &group) {
        const auto first = atoms.cbegin() + group.firstAtom;
        return group.start >= segment.from && group.end <= segment.to
            && !(segment.pasted && std::any_of(first, first + group.atomCount, paragraphSeparator));
    };
    // The bytes cut off at the file's end, once in each copy of them: only
    // the last copy's go after the last unit, where they shift none; any
    // other's are written as U+FFFD, a unit for each byte.
    QByteArray cutOff;
    qsizetype cutOffCopies = 0;
    // Counted ahead because only the total tells which copy is the last. Only groups that stand
    // whole count, the same ones that are rendered atom by atom below; if the two differed, the
    // count would not reach 0 at the last copy.
    for (const Segment &segment : segments_)
        for (const Group &group : alignment.groups)
            if (segment.isOpened() && whole(segment, group))
                cutOffCopies += std::count_if(atoms.cbegin() + group.firstAtom,
                                              atoms.cbegin() + group.firstAtom + group.atomCount, cutOffAtom);
    for (const Segment &segment : segments_) {
        if (!segment.isOpened()) {
            if (segment.truth)
                renderInserted(*segment.truth, form, pattern, possible);
            else
                pattern.anything();
            continue;
        }
        for (const Group &group : alignment.groups) {
            // Both ranges are half-open, so a group that only touches the segment's edge lies
            // outside it.
            if (group.end <= segment.from || group.start >= segment.to)
                continue;
            const auto first = atoms.cbegin() + group.firstAtom;
            const auto last = first + group.atomCount;
            const bool cut = group.start < segment.from || group.end > segment.to;
            // Two cases are left open: a pasted group with a paragraph separator, and a cut group
            // with a cut-off end, where it can't be told whether those bytes are still there.
            if ((!cut && !whole(segment, group)) || (cut && std::any_of(first, last, cutOffAtom))) {
                pattern.anything();
                continue;
            }
            if (cut) {
                // Cut among its characters: each is kept whole or not at
                // all, never in part (which would be bytes of none).
                QList<QList<QByteArray>> forms;
                for (auto atom = first; atom != last; ++atom) {
                    Pattern one;
                    // Its own flag, so that an atom without a form counts as one that can't be
                    // kept, without making the whole form impossible.
                    bool renderable = true;
                    renderAtom(*atom, form, one, renderable);
                    forms.append(renderable ? one.alternatives().value_or(QList<QByteArray>{}) : QList<QByteArray>{});
                }
                pattern.wholeAtoms(forms);
                continue;
            }
            for (qsizetype index = group.firstAtom; index < group.firstAtom + group.atomCount; ++index) {
                renderAtom(atoms[index], form, pattern, possible);
                if (!atoms[index].cutOff)
                    continue;
                // The decrement stands first so that it happens for each copy, whatever the form.
                // With two copies of one cut-off byte the count goes from 2 to 1 and the first
                // becomes one U+FFFD; then it goes to 0 and the second is held back for the end.
                if (--cutOffCopies > 0 && form.kind == Form::Kind::bytes && form.ownBytes)
                    for (qsizetype byte = 0; byte < atoms[index].bytes.size(); ++byte)
                        pattern.literal(
                            encodeCharacter(QChar::ReplacementCharacter, form.encoding).value_or(QByteArray()));
                else
                    cutOff = atoms[index].bytes;
            }
        }
    }
    // Comes after all segments, even if text was added behind the copy, because an incomplete unit
    // in the middle would shift the units after it.
    if (form.kind == Form::Kind::bytes && form.ownBytes)
        pattern.literal(cutOff);
    return pattern;
}

// Gives for example: opened text [0,5) + "x" + [5,9). An insertion that stands for other text than
// it shows, or for unknown text, says so.
QString EditModel::describe() const
{
    QStringList parts;
    for (const Segment &segment : segments_) {
        if (segment.isOpened())
            parts << QStringLiteral("[%1,%2)").arg(segment.from).arg(segment.to);
        else
            parts << QStringLiteral("\"%1\"%2")
                         .arg(describeText(segment.shown),
                              segment.truth == segment.shown ? QString()
                                  : segment.truth ? QStringLiteral(" (for \"%1\")").arg(describeText(*segment.truth))
                                                  : QStringLiteral(" (for unknown text)"));
    }
    return QStringLiteral("opened text ") + parts.join(QStringLiteral(" + "));
}

// The backslash is escaped as well, so that \x09 in a report means the byte 9 and not four
// characters of the file: the bytes 41 5C are told as A\x5C.
QString describeBytes(QByteArrayView bytes, qsizetype limit)
{
    QString described;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F && value != '\\')
            described += QChar(char16_t(value));
        else
            described +=
                QStringLiteral("\\x") + QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
        if (described.size() > limit)
            return described + QStringLiteral("...");
    }
    return described;
}

} // namespace TextRoads
