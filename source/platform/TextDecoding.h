#pragma once

#include <QByteArray>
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

struct DecodedText {
    QString text;
    TextEncoding encoding;
};

namespace TextDecoding {

// Reads bytes as text, finding their encoding: a byte-order mark names it
// (UTF-8, UTF-16 or UTF-32, the mark itself is not part of the text);
// without one, valid UTF-8 is UTF-8, and anything else is read as
// Windows Latin-1 when it looks like text in it. None when no encoding
// explains the bytes: a mark whose encoding the bytes break, or bytes with
// control characters or codes that Windows Latin-1 leaves undefined.
std::optional<DecodedText> decodeDetectingEncoding(const QByteArray &bytes);

// The bytes as UTF-8, without byte-order mark handling; none when they are
// not valid UTF-8.
std::optional<QString> decodeUTF8(const QByteArray &bytes);

} // namespace TextDecoding
