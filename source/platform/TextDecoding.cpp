#include "platform/TextDecoding.h"

#include <QStringDecoder>

#include <array>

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

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // A cut-off code unit at the end is not text.
    if (bytes.size() % codeUnitSize(encoding) != 0)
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
        if ((byte < 0x20 && !isTextControl(byte)) || byte == 0x7F)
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

struct ByteOrderMark {
    QByteArrayView bytes;
    QStringConverter::Encoding decoder;
    TextEncoding encoding;
};

} // namespace

namespace TextDecoding {

std::optional<DecodedText> decodeDetectingEncoding(const QByteArray &bytes)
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
        const std::optional<QString> text =
            decodeStrictly(mark.decoder, QByteArrayView(bytes).sliced(mark.bytes.size()));
        if (!text)
            return std::nullopt;
        return DecodedText{*text, mark.encoding};
    }
    if (std::optional<QString> text = decodeUTF8(bytes))
        return DecodedText{*text, TextEncoding::utf8};
    if (std::optional<QString> text = decodeWindowsLatin1(bytes))
        return DecodedText{*text, TextEncoding::windowsLatin1};
    return std::nullopt;
}

std::optional<QString> decodeUTF8(const QByteArray &bytes) { return decodeStrictly(QStringConverter::Utf8, bytes); }

} // namespace TextDecoding
