#pragma once

#include "util/TextRange.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <optional>

// The encodings a text file is recognised in.
enum class TextEncoding {
    utf8,
    utf16LittleEndian,
    utf16BigEndian,
    utf32LittleEndian,
    utf32BigEndian,
    windowsLatin1, // Windows-1252, the superset of ISO Latin-1 that such files use
};

inline bool isUTF32(TextEncoding encoding)
{
    return encoding == TextEncoding::utf32LittleEndian || encoding == TextEncoding::utf32BigEndian;
}
inline bool isBigEndian(TextEncoding encoding)
{
    return encoding == TextEncoding::utf16BigEndian || encoding == TextEncoding::utf32BigEndian;
}

// How a file's bytes were read as text.
struct TextReading {
    TextEncoding encoding = TextEncoding::utf8;
    // The bytes began with a byte-order mark, which is not part of the text.
    bool byteOrderMark = false;
    // Bytes of a UTF-8 file that are not UTF-8 (a few stray ones in an
    // otherwise UTF-8 file): each is a character of its own in the text,
    // which encodeUTF8 writes back as that same byte.
    qsizetype strayBytes = 0;
    // Of such a file, the bytes of its characters of two to four bytes:
    // where the stray bytes are more, the file is mostly not UTF-8 (a text
    // in another encoding, some of whose bytes happen to make UTF-8).
    qsizetype multiByteCharacterBytes = 0;
    bool isMostlyNotUTF8() const { return strayBytes > multiByteCharacterBytes; }

    // The file's line end, which a save writes at every line end of the
    // text to edit (each LF there): a carriage return (CR) alone for a file
    // whose lines end so, none with LF alone and fewer with CR LF; CR LF
    // (Windows line ends) for one with more of them than of LF alone; else
    // LF.
    enum class LineEnd { lineFeed, carriageReturn, carriageReturnLineFeed };
    LineEnd lineEnd = LineEnd::lineFeed;
    // Line ends that the text to edit holds as LF and a save writes as
    // lineEnd, though the file has others there: CR LF in a file of
    // another line end, LF alone in a file of CR LF line ends, and
    // carriage returns alone that cannot be held (a text not read from a
    // file that holds the character that would stand for them).
    qsizetype windowsLineEnds = 0;
    qsizetype loneLineFeeds = 0;
    qsizetype carriageReturnsAsLineFeeds = 0;
    // Carriage returns alone in a file whose lines end with LF or CR LF:
    // each is a character of its own in the text to edit, written back as
    // CR.
    qsizetype heldCarriageReturns = 0;
    // Characters of the file that look like those standing for bytes
    // (U+EF7F to U+EFFF, private use) in a text that holds bytes: each is
    // held as the characters standing for its UTF-8 bytes, so that no
    // character of the file is ever taken for a byte, nor a byte for one.
    qsizetype heldPrivateCharacters = 0;
    // The noncharacters U+FDD0 and U+FDD1 of the file, which the editor's
    // text document takes for its own frame marks (and so for line
    // breaks), and its paragraph separators (U+2029), which the text
    // document takes for the ends of its blocks: each is held as the
    // characters standing for its UTF-8 bytes, whatever else the text
    // holds, and written back as it was.
    qsizetype heldNoncharacters = 0;
    qsizetype heldParagraphSeparators = 0;
    // Units of a UTF-16 or UTF-32 file that are not text: each unpaired
    // surrogate (in UTF-32, every surrogate) is held as the characters
    // standing for the three bytes UTF-8's form gives it, a unit of UTF-32
    // above U+10FFFF as those of seven bytes (FE, which no UTF-8 form
    // holds, and its 32 bits), and a byte after the last whole unit (a
    // file cut off there) as those of an overlong form of it, so that none
    // is ever taken for a character. A save writes each of them back as it
    // was.
    qsizetype unpairedSurrogates = 0;
    qsizetype unitsBeyondUnicode = 0;
    qsizetype cutOffBytes = 0;
    // A text read without bytes to hold, into which another document's
    // characters that only their bytes can keep (a paragraph separator, a
    // frame mark, a carriage return alone) were pasted: it holds them so,
    // and its saves write them back, as a text read holding them does.
    bool bytesHeldSincePaste = false;

    // Read as UTF-8 without a mark and without stray bytes.
    bool isPlainUTF8() const { return encoding == TextEncoding::utf8 && !byteOrderMark && strayBytes == 0; }
    // Whether a save after an edit writes the file's line end where the
    // file has another.
    bool changesLineEnds() const { return windowsLineEnds > 0 || loneLineFeeds > 0 || carriageReturnsAsLineFeeds > 0; }
    // Whether the text to edit holds characters that stand for bytes of the
    // file (stray bytes, carriage returns alone, bad units of UTF-16 or
    // UTF-32), which a save writes back.
    // In such a text every character from U+EF7F to U+EFFF stands for a
    // byte; in any other it is a character of its own.
    bool holdsBytes() const
    {
        return strayBytes > 0 || heldCarriageReturns > 0 || heldPrivateCharacters > 0 || heldNoncharacters > 0
            || heldParagraphSeparators > 0 || holdsBadUnits() || bytesHeldSincePaste;
    }
    bool holdsBadUnits() const { return unpairedSurrogates > 0 || unitsBeyondUnicode > 0 || cutOffBytes > 0; }
    bool operator==(const TextReading &) const = default;
};

struct DecodedText {
    QString text;
    TextReading reading;
};

namespace TextDecoding {

// Reads bytes as text, finding their encoding: a byte-order mark names it
// (UTF-8, UTF-16 or UTF-32, the mark itself is not part of the text), a
// UTF-8 text after its mark holds its stray bytes as one without a mark
// does, and a UTF-16 or UTF-32 text with units that are not text holds
// those (TextReading::unpairedSurrogates, unitsBeyondUnicode,
// cutOffBytes). Bytes after what looks like a mark of UTF-16 that read as
// one-byte text, not as UTF-16 (Windows Latin-1 that begins "ÿþ"), are
// Windows Latin-1. Without a mark, bytes whose units mostly share the high
// byte of one script's block (Cyrillic, Greek, Hebrew, Arabic ...), a
// control character that no text holds in every other byte, are UTF-16
// when they plainly read so, NUL bytes or none. Bytes holding NUL, which
// no text in UTF-8 or Windows Latin-1 holds, are UTF-16 when they plainly
// read as UTF-16 text in one byte order (a few bad units held, a byte cut
// off at the end among them), and refused when they are not sound UTF-8
// either;
// else valid UTF-8 is UTF-8, so is any file holding a well-formed sequence
// of several bytes, with its other bytes as stray bytes however many; only
// bytes with no such sequence are read as Windows Latin-1, when they look
// like text in it. None when no encoding explains the bytes (whyNotText
// tells what it can): a picture's or an archive's signature, a mark of
// UTF-16 or UTF-32 whose encoding the bytes break too often or with what
// no such text holds, or bytes with control characters or codes that
// Windows Latin-1 leaves undefined.
std::optional<DecodedText> decodeDetectingEncoding(const QByteArray &bytes);

// The characters of a file decoded in the encoding `reading` tells (or a
// text given as a string, as UTF-8 without a mark), read as
// decodeDetectingEncoding reads them: line ends counted, and characters the
// editor would take for its own held as their bytes.
DecodedText readText(QString text, TextReading reading = {});

// The text of a file's bytes (or of its first bytes) as a reader sees it,
// for a glance at it (a thumbnail, an excerpt): in its own encoding, each
// byte the text holds shown as its sign or as the character it spells
// (showingBytesOfTheFile); bytes no encoding explains as UTF-8, U+FFFD for
// what is not.
QString readableText(const QByteArray &bytes);

// Why decodeDetectingEncoding refused bytes, as far as they tell: the
// signature of a picture or an archive at their start (refused whatever
// follows), NUL bytes that no text encoding explains, or no encoding found.
enum class NotText { unknownEncoding, picture, archive, nulBytes };
struct NotTextReason {
    NotText kind = NotText::unknownEncoding;
    // The picture's or archive's format ("PNG", "ZIP" ...).
    const char *format = nullptr;
};
NotTextReason whyNotText(const QByteArray &bytes);

// The bytes as UTF-8, without byte-order mark handling; none when they are
// not valid UTF-8.
std::optional<QString> decodeUTF8(const QByteArray &bytes);

// The line ends of a text read from a file (its carriage returns and line
// feeds as they are), as TextReading tells them.
void readLineEnds(const QString &text, TextReading &reading);
// The text as the editor holds it: one LF at each line end (CR LF, or a
// carriage return alone where the file's lines end so), a carriage return
// alone in a file whose lines end with LF as the character that stands
// for it. Text in that form already stays as it is.
QString textForEditing(const QString &text, const TextReading &reading);
// The bytes of the text as the file was read: in its encoding, with its
// byte-order mark when it had one (in UTF-8 when the file's encoding,
// Windows Latin-1, has no form for a character of the text, see
// readingToWrite), stray bytes, bad units and carriage returns alone put
// back, and the file's line end at each line end. Text as it was read
// gives the bytes it was read from, save for what the reading says a save
// changes. None when the text holds an unpaired surrogate. In a text that
// holds bytes (TextReading::holdsBytes) every character standing for a
// byte is written as that byte (in UTF-16 and UTF-32, as what such
// characters spell).
std::optional<QByteArray> encode(const QString &text, const TextReading &reading);

// How encode writes the text: as the file was read, but in UTF-8 (without
// a mark, as the file had none) when the file is Windows Latin-1 and the
// text holds a character that has no byte there (a letter of another
// script, a control character no text holds), which a save in Windows
// Latin-1 would lose.
TextReading readingToWrite(QStringView text, const TextReading &reading);
// The first character of the text that the file's encoding has no form
// for (only Windows Latin-1 lacks any); none when it holds them all.
std::optional<char32_t> characterTheEncodingLacks(QStringView text, const TextReading &reading);

// The text as UTF-8. With strayBytes, the characters that stand for stray
// bytes of a UTF-8 file (TextReading::strayBytes) are written as those
// bytes. None when the text holds an unpaired surrogate.
std::optional<QByteArray> encodeUTF8(const QString &text, bool strayBytes = false);

// The text with each character that could be taken for one standing for a
// byte (U+EF7F to U+EFFF), and each character the editor's text document
// takes for its own (isTakenByTheEditor), held as the characters standing
// for its UTF-8 bytes, as text that holds bytes keeps such characters;
// `reading`, when given, counts them.
QString holdingLookalikesAsBytes(const QString &text, TextReading *reading = nullptr);

// Whether the character is one that the editor's text document takes for
// a mark of its own (a frame's start or end, shown as a line break), which
// a text to edit holds as its bytes.
inline bool isTextFrameMark(char32_t character) { return character == 0xFDD0 || character == 0xFDD1; }
// Whether the editor's text document would take the character for one of
// its own and not give it back: a frame mark, or the paragraph separator
// (U+2029) that ends each of its blocks, which it gives back as a line end.
// A text to edit holds such a character of a file as its bytes.
inline bool isTakenByTheEditor(char32_t character) { return isTextFrameMark(character) || character == 0x2029; }

// A text that holds bytes (TextReading::holdsBytes) as other programs
// take it: a carriage return for each held one, the characters that held
// bytes spell in UTF-8 (a character of the file held as its bytes), and
// U+FFFD for each stray byte; in a text holding units of UTF-16 or UTF-32
// that are not text (badUnits, TextReading::holdsBadUnits), one U+FFFD for
// each such unit, and one for the bytes cut off at the file's end.
QString textForOtherPrograms(const QString &text, bool badUnits = false);

// The characters standing for the bytes of one character of the file (one
// held as its bytes, or bytes that spell one in UTF-8) or, in a text
// holding units that are not text (badUnits, TextReading::holdsBadUnits),
// of one such unit: the place `at` (between two characters of the text) is
// inside them, which is their range; none when it is inside none. The
// keys, the mouse and the selection take them whole, as one character:
// part of them would be bytes of no character. Reads only the few
// characters around the place.
std::optional<TextRange> heldCharacterAround(QStringView text, qsizetype at, bool badUnits);

// Whether the character is one that stands for a stray byte of a UTF-8 file
// (TextReading::strayBytes) in the text read from it.
bool standsForStrayByte(char32_t character);
// The character that stands for a carriage return alone in a file whose
// lines end with LF (TextReading::heldCarriageReturns): next to those of
// the stray bytes, where fonts have no glyph (the mark is drawn over a
// box, not over some narrow glyph).
inline constexpr char16_t carriageReturnCharacter = 0xEF7F;
// Either: a byte of the file that the text holds as a character of its own.
bool standsForByte(char32_t character);
// What shows such a character where the page's fonts draw it (a PDF, an
// HTML page), which have no glyph for it: U+23CE for a carriage return,
// U+FFFD for a stray byte.
QChar signOfByte(QChar character);

// The text as every export shows it: each character standing for a byte
// of the file as its sign, or, with those after it, as the file's own
// character they spell (spelledCharacterAt).
QString showingBytesOfTheFile(const QString &text);

// The text (one that holds bytes) with each paragraph separator of its
// file, which it holds as its bytes, as the character itself: what the
// converter reads as a line end, or as a line break inside a table's row.
QString spellingParagraphSeparators(const QString &text);

// The character of the file that the characters standing for stray bytes
// from `at` on spell in UTF-8 (one of the file's own characters that text
// holding bytes holds as its bytes, see holdingLookalikesAsBytes), and how
// many of them spell it; none when they spell none (U+FFFE and U+FFFF are
// no characters).
struct SpelledCharacter {
    QString character;
    qsizetype length = 0;
};
std::optional<SpelledCharacter> spelledCharacterAt(QStringView text, qsizetype at);

// The length of the well-formed UTF-8 sequence the bytes begin with (no
// overlong forms, no surrogates, nothing above U+10FFFF); 0 when they begin
// with none. `available` is at least 1.
int wellFormedSequenceLength(const unsigned char *bytes, qsizetype available);

} // namespace TextDecoding

Q_DECLARE_METATYPE(DecodedText)
