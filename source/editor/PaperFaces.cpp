#include "editor/PaperFaces.h"

#include "settings/FontManager.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace PaperFaces {

namespace {

using Generic = FontManager::Generic;

// Faces the setup installs whose marks stack on their letters, one of each
// kind: a letter with marks keeps the kind of its text (a monospaced text
// keeps its columns).
struct StandIn {
    Generic generic;
    const char *family;
};
constexpr StandIn markStandIns[] = {
    {Generic::monospace, "Liberation Mono"},
    {Generic::sansSerif, "Liberation Sans"},
    {Generic::serif, "Liberation Serif"},
};

// The face alone, without the faces Qt draws its missing characters from.
QFont faceAlone(QFont font)
{
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool shapesMarksStacked(const QFont &face)
{
    // Yoruba's O with a dot below and a grave: a capital, over which a mark
    // made for small letters would sit in the letter.
    QTextLayout layout(QStringLiteral("O\u0323\u0300"), faceAlone(face));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false;
    const QRawFont raw = runs.first().rawFont();
    const QList<quint32> glyphs = runs.first().glyphIndexes();
    const QList<QPointF> positions = runs.first().positions();
    if (glyphs.isEmpty() || glyphs.size() != positions.size() || glyphs.contains(0))
        return false;
    // A single glyph is the letter drawn whole, marks and all.
    const QRectF letter = raw.boundingRect(glyphs.first()).translated(positions.first());
    const qreal slack = letter.height() * 0.02;
    for (qsizetype index = 1; index < glyphs.size(); ++index) {
        const QRectF mark = raw.boundingRect(glyphs[index]).translated(positions[index]);
        const bool clear = mark.bottom() <= letter.top() + slack || mark.top() >= letter.bottom() - slack;
        const qreal middle = mark.center().x();
        if (!clear || middle < letter.left() || middle > letter.right())
            return false;
    }
    return true;
}

QString faceKey(const QFont &face)
{
    const QFontInfo info(faceAlone(face));
    return info.family() + QLatin1Char('/') + QString::number(info.weight()) + QLatin1Char('/')
        + QString::number(int(info.style()));
}

bool supportsAll(const QFont &face, const QList<uint> &characters)
{
    const QRawFont raw = QRawFont::fromFont(faceAlone(face));
    return raw.isValid()
        && std::all_of(characters.begin(), characters.end(), [&raw](uint c) { return raw.supportsCharacter(c); });
}

// A combining mark that stacks on a letter (not a variation selector of an
// emoji, nor a keycap's frame).
bool isMark(uint c) { return QChar::combiningClass(char32_t(c)) > 0; }

// Emoji and the other symbols past the letters' blocks; the degree sign and
// the like stay with the text's faces.
bool isPictograph(uint c) { return c >= 0x2100 && QChar::category(char32_t(c)) == QChar::Symbol_Other; }

// The face the formats give the character at `at`.
QFont faceAt(const QFont &font, const QList<QTextLayout::FormatRange> &formats, qsizetype at)
{
    QFont face = font;
    for (const QTextLayout::FormatRange &range : formats)
        if (at >= range.start && at < range.start + range.length)
            face = range.format.font().resolve(face);
    return face;
}

QTextCharFormat inFamily(const QString &family)
{
    // Both properties: a format below may name its family by either.
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setProperty(QTextFormat::FontFamily, family);
    return format;
}

std::optional<QString> markStandInFor(const QFont &face, const QList<uint> &characters)
{
    const Generic kind = FontManager::genericOf(face);
    QList<StandIn> candidates;
    for (const StandIn &standIn : markStandIns)
        if (standIn.generic == kind)
            candidates.prepend(standIn);
        else
            candidates.append(standIn);
    for (const StandIn &standIn : candidates) {
        const QString family = QString::fromLatin1(standIn.family);
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont candidate = face;
        candidate.setFamilies({family});
        if (stacksMarks(candidate) && supportsAll(candidate, characters))
            return family;
    }
    return std::nullopt;
}

} // namespace

bool stacksMarks(const QFont &face)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key = faceKey(face);
    {
        QMutexLocker lock(&mutex);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
    }
    const bool stacks = shapesMarksStacked(face);
    QMutexLocker lock(&mutex);
    known.insert(key, stacks);
    return stacks;
}

QList<QTextLayout::FormatRange> formatsFor(const QString &text, const QFont &font,
                                           const QList<QTextLayout::FormatRange> &formats)
{
    // Text without combining marks (U+0300 on) or symbols needs nothing.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; }))
        return {};
    static const bool hasPictographFace = QFontDatabase::hasFamily(QLatin1String(pictographFamily));
    QList<QTextLayout::FormatRange> faces;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = letters.toNextBoundary();
        if (end <= start)
            end = text.size();
        // A letter of one character that is no symbol: nothing to look at.
        if (end - start == 1 && text.at(start).unicode() < 0x2100) {
            start = end;
            continue;
        }
        const QString letter = text.mid(start, end - start);
        const QList<uint> characters = letter.toUcs4();
        std::optional<QString> family;
        if (characters.size() > 1 && std::any_of(characters.begin(), characters.end(), isMark)) {
            // A letter its face has ready-made needs no stacking.
            const QString composed = letter.normalized(QString::NormalizationForm_C);
            const QList<uint> composedCharacters = composed.toUcs4();
            const QFont face = faceAt(font, formats, start);
            const bool whole = std::none_of(composedCharacters.begin(), composedCharacters.end(), isMark)
                && supportsAll(face, composedCharacters);
            if (!whole && !stacksMarks(face))
                family = markStandInFor(face, characters);
        } else if (hasPictographFace && !characters.isEmpty() && isPictograph(characters.first())) {
            const QFont face = faceAt(font, formats, start);
            QFont pictographs = face;
            pictographs.setFamilies({QLatin1String(pictographFamily)});
            if (!supportsAll(face, {characters.first()}) && supportsAll(pictographs, {characters.first()}))
                family = QLatin1String(pictographFamily);
        }
        if (family)
            faces.append({int(start), int(end - start), inFamily(*family)});
        start = end;
    }
    return faces;
}

} // namespace PaperFaces
