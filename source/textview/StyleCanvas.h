#pragma once

#include "textview/ParagraphStyle.h"
#include "util/TextRange.h"

#include <QColor>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

// The attributes one highlighting pass gives each character of its range
// and each paragraph that starts in it, before they become the blocks'
// layout formats. The styling rules write here in their order, a later
// write over an earlier one, as they would into an attributed text; what
// is outside the range is left alone.
class StyleCanvas {
public:
    enum Trait : quint8 { italic = 1, bold = 2 };
    enum class Font : quint8 { text, code };

    struct Character {
        QRgb foreground = 0;
        QRgb background = 0;
        quint16 link = 0; // 1-based index into links(); 0 none
        quint8 traits = 0;
        Font font = Font::text;
        bool hasForeground = false;
        bool hasBackground = false;
        bool strikethrough = false;
        // Drawn in its own font alone, which no other font lends a glyph.
        bool ownFontOnly = false;

        bool isPlain() const
        {
            return !hasForeground && !hasBackground && !link && !traits && font == Font::text && !strikethrough
                && !ownFontOnly;
        }
        // Equal looks, links aside.
        bool looksLike(const Character &other) const
        {
            return hasForeground == other.hasForeground && (!hasForeground || foreground == other.foreground)
                && hasBackground == other.hasBackground && (!hasBackground || background == other.background)
                && traits == other.traits && font == other.font && strikethrough == other.strikethrough
                && ownFontOnly == other.ownFontOnly;
        }
    };

    // A canvas over the range, whose paragraphs start at the positions given
    // (in order; positions outside the range are ignored).
    StyleCanvas(TextRange range, const QList<int> &paragraphStarts);

    TextRange range() const { return range_; }

    // Writes, each clipped to the canvas.
    void setForeground(TextRange range, const QColor &colour);
    void setBackground(TextRange range, const QColor &colour);
    void setFont(TextRange range, Font font);
    // Gives the range the font of its first character with the traits
    // added.
    void addTraits(TextRange range, quint8 traits);
    void setStrikethrough(TextRange range);
    void setOwnFontOnly(TextRange range);
    void setLink(TextRange range, const QString &url);
    void removeLink(TextRange range);
    // The paragraphs that start inside the range take the style.
    void setParagraph(TextRange range, const ParagraphStyle &style);

    // Reads; a position outside the canvas reads as plain.
    Character at(qsizetype position) const;
    std::optional<QColor> foregroundAt(qsizetype position) const;
    std::optional<QColor> backgroundAt(qsizetype position) const;
    std::optional<QString> linkAt(qsizetype position) const;
    const QList<QString> &links() const { return links_; }
    // The style set for the paragraph starting at the position; none when
    // no rule set one (or no paragraph starts there).
    std::optional<ParagraphStyle> paragraphAt(qsizetype position) const;
    const QList<int> &paragraphStarts() const { return paragraphStarts_; }

private:
    // The part of the range inside the canvas, as indices; empty when none.
    std::pair<qsizetype, qsizetype> clip(TextRange range) const;

    TextRange range_;
    std::vector<Character> characters_;
    QList<int> paragraphStarts_;
    std::vector<std::optional<ParagraphStyle>> paragraphs_;
    QList<QString> links_;
};
