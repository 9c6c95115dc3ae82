#include "preview/WholeLetterFaces.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Range = std::pair<char32_t, char32_t>; // first and last

// The blocks of combining marks that Latin, Greek and Cyrillic letters are
// made up of: left out of a face whose marks take room of their own.
constexpr Range combiningMarks[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F}};

quint32 read16(const QByteArray &table, qsizetype at)
{
    if (at < 0 || at + 2 > table.size())
        return 0;
    return quint32(quint8(table[at])) << 8 | quint8(table[at + 1]);
}

quint32 read32(const QByteArray &table, qsizetype at) { return read16(table, at) << 16 | read16(table, at + 2); }

bool isCombiningMark(char32_t c)
{
    return std::any_of(std::begin(combiningMarks), std::end(combiningMarks),
                       [c](const Range &block) { return c >= block.first && c <= block.second; });
}

// Whether the face sets a combining mark a width of its own rather than on
// the letter before it.
bool marksTakeRoom(const QRawFont &font)
{
    const char32_t acute = 0x0301;
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&acute, 1));
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return false;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    return !advances.isEmpty() && advances.first().x() > 0;
}

// The ranges of characters the face's character map covers (format 12
// where the font has one, else format 4), which the face's own lookup then
// confirms character by character; without combining marks where the face
// gives them room of their own.
std::vector<Range> characterRanges(const QRawFont &font)
{
    const QByteArray cmap = font.fontTable("cmap");
    qsizetype format4 = -1, format12 = -1;
    const quint32 tables = read16(cmap, 2);
    for (quint32 i = 0; i < tables; ++i) {
        const qsizetype offset = qsizetype(read32(cmap, 4 + 8 * i + 4));
        const quint32 format = read16(cmap, offset);
        if (format == 12 && format12 < 0)
            format12 = offset;
        else if (format == 4 && format4 < 0)
            format4 = offset;
    }
    std::vector<Range> candidates;
    if (format12 >= 0) {
        const quint32 groups = read32(cmap, format12 + 12);
        for (quint32 i = 0; i < groups && format12 + 16 + 12 * qsizetype(i) + 12 <= cmap.size(); ++i)
            candidates.emplace_back(read32(cmap, format12 + 16 + 12 * i), read32(cmap, format12 + 16 + 12 * i + 4));
    } else if (format4 >= 0) {
        const quint32 segments = read16(cmap, format4 + 6) / 2;
        for (quint32 i = 0; i < segments; ++i) {
            const quint32 end = read16(cmap, format4 + 14 + 2 * i);
            const quint32 start = read16(cmap, format4 + 16 + 2 * (segments + i));
            if (start <= end && end != 0xFFFF)
                candidates.emplace_back(start, end);
        }
    }
    const bool leaveOutMarks = marksTakeRoom(font);
    std::vector<Range> ranges;
    for (const auto &[first, last] : candidates)
        for (char32_t c = first; c <= std::min<char32_t>(last, 0x10FFFF); ++c) {
            if ((leaveOutMarks && isCombiningMark(c)) || !font.supportsCharacter(c))
                continue;
            if (!ranges.empty() && ranges.back().second + 1 == c)
                ranges.back().second = c;
            else
                ranges.emplace_back(c, c);
        }
    return ranges;
}

// A name of the face's naming table: the Windows English one, else the
// Macintosh Roman one.
QString faceName(const QRawFont &font, quint32 id)
{
    const QByteArray name = font.fontTable("name");
    const quint32 count = read16(name, 2), strings = read16(name, 4);
    QString roman;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype record = 6 + 12 * qsizetype(i);
        const quint32 platform = read16(name, record), encoding = read16(name, record + 2);
        const quint32 language = read16(name, record + 4);
        if (read16(name, record + 6) != id)
            continue;
        const qsizetype length = read16(name, record + 8), offset = strings + read16(name, record + 10);
        if (offset + length > name.size())
            continue;
        const QByteArray bytes = name.mid(offset, length);
        if (platform == 3 && (encoding == 1 || encoding == 10) && language == 0x409) {
            QString text;
            for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
                text += QChar(char16_t(quint8(bytes[at]) << 8 | quint8(bytes[at + 1])));
            return text;
        }
        if (platform == 1 && encoding == 0 && roman.isEmpty())
            roman = QString::fromLatin1(bytes);
    }
    return roman;
}

QString cssString(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('<'))
            quoted += QStringLiteral("\\3C ");
        else if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString unicodeRange(const std::vector<Range> &ranges)
{
    QStringList parts;
    for (const auto &[first, last] : ranges)
        parts << (first == last ? QStringLiteral("U+%1").arg(uint(first), 0, 16)
                                : QStringLiteral("U+%1-%2").arg(uint(first), 0, 16).arg(uint(last), 0, 16));
    return parts.join(QStringLiteral(", "));
}

QString rulesOf(const QString &family)
{
    QString rules;
    QStringList made;
    bool needed = false;
    for (const bool bold : {false, true})
        for (const bool italic : {false, true}) {
            QFont font(family);
            font.setBold(bold);
            font.setItalic(italic);
            const QRawFont face = QRawFont::fromFont(font);
            // Only installed faces: a style the family lacks is drawn from
            // the faces it has, as it was.
            if (!face.isValid() || face.familyName() != family || (face.weight() >= QFont::DemiBold) != bold
                || (face.style() != QFont::StyleNormal) != italic)
                continue;
            const QString fullName = faceName(face, 4), postScriptName = faceName(face, 6);
            if (fullName.isEmpty() || made.contains(fullName))
                continue;
            made << fullName;
            needed = needed || marksTakeRoom(face);
            const std::vector<Range> ranges = characterRanges(face);
            if (ranges.empty())
                continue;
            QString sources = QStringLiteral("local(") + cssString(fullName) + QLatin1Char(')');
            if (!postScriptName.isEmpty() && postScriptName != fullName)
                sources += QStringLiteral(", local(") + cssString(postScriptName) + QLatin1Char(')');
            rules += QStringLiteral("@font-face {\n    font-family: %1;\n    src: %2;\n    font-weight: %3;\n"
                                    "    font-style: %4;\n    unicode-range: %5;\n}\n")
                         .arg(cssString(family), sources, bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                              italic ? QStringLiteral("italic") : QStringLiteral("normal"), unicodeRange(ranges));
        }
    // A face whose marks sit on their letters draws a letter it lacks well
    // enough from them.
    return needed ? rules : QString();
}

// The first of the generic families, the font's own kind first, that the
// font database draws with another family than the font's: none where each
// stands for the font itself.
std::optional<FontManager::Generic> otherGeneric(const FontManager::ShownFont &font)
{
    using Generic = FontManager::Generic;
    for (const Generic generic : {font.generic, Generic::sansSerif, Generic::serif}) {
        QFont probe(FontManager::genericName(generic));
        probe.setStyleHint(generic == Generic::monospace   ? QFont::Monospace
                               : generic == Generic::serif ? QFont::Serif
                                                           : QFont::SansSerif);
        if (FontManager::shownFont(probe, generic).family != font.family)
            return generic;
    }
    return std::nullopt;
}

} // namespace

WholeLetterFaces::Page WholeLetterFaces::forFont(const FontManager::ShownFont &font)
{
    static QMutex mutex;
    static QHash<QString, Page> known;
    QMutexLocker lock(&mutex);
    const QString key = font.family + QLatin1Char('/') + FontManager::genericName(font.generic);
    const auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    Page page{FontManager::cssFamilies(font), rulesOf(font.family)};
    // The letters the faces leave out come from another family: a generic
    // family that stands for this one would draw them in pieces again.
    if (!page.rules.isEmpty()) {
        page.families = cssString(font.family);
        if (const std::optional<FontManager::Generic> generic = otherGeneric(font))
            page.families += QStringLiteral(", ") + FontManager::genericName(*generic);
    }
    return known[key] = page;
}
