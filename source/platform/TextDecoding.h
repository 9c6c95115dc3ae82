#pragma once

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

// How a file's bytes were read as text.
struct TextReading {
    TextEncoding encoding = TextEncoding::utf8;
    // The bytes began with a byte-order mark, which is not part of the text.
    bool byteOrderMark = false;
    // Bytes of a UTF-8 file that are not UTF-8 (a few stray ones in an
    // otherwise UTF-8 file): each is a character of its own in the text,
    // which encodeUTF8 writes back as that same byte.
    qsizetype strayBytes = 0;

    // Read as UTF-8 without a mark and without stray bytes: a save of the
    // same text writes the same bytes.
    bool isPlainUTF8() const { return encoding == TextEncoding::utf8 && !byteOrderMark && strayBytes == 0; }
    bool operator==(const TextReading &) const = default;
};

struct DecodedText {
    QString text;
    TextReading reading;
};

namespace TextDecoding {

// Reads bytes as text, finding their encoding: a byte-order mark names it
// (UTF-8, UTF-16 or UTF-32, the mark itself is not part of the text);
// without one, valid UTF-8 is UTF-8, so is UTF-8 with a few stray bytes
// (no more than its characters of several bytes), and anything else is
// read as Windows Latin-1 when it looks like text in it. None when no
// encoding explains the bytes: a mark whose encoding the bytes break, or
// bytes with control characters or codes that Windows Latin-1 leaves
// undefined.
std::optional<DecodedText> decodeDetectingEncoding(const QByteArray &bytes);

// The bytes as UTF-8, without byte-order mark handling; none when they are
// not valid UTF-8.
std::optional<QString> decodeUTF8(const QByteArray &bytes);

// The text as UTF-8. With strayBytes, the characters that stand for stray
// bytes of a UTF-8 file (TextReading::strayBytes) are written as those
// bytes. None when the text holds an unpaired surrogate.
std::optional<QByteArray> encodeUTF8(const QString &text, bool strayBytes = false);

// Whether the character is one that stands for a stray byte of a UTF-8 file
// (TextReading::strayBytes) in the text read from it.
bool standsForStrayByte(char32_t character);

// The length of the well-formed UTF-8 sequence the bytes begin with (no
// overlong forms, no surrogates, nothing above U+10FFFF); 0 when they begin
// with none. `available` is at least 1.
int wellFormedSequenceLength(const unsigned char *bytes, qsizetype available);

} // namespace TextDecoding

Q_DECLARE_METATYPE(DecodedText)
