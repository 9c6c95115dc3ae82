#pragma once

#include "textview/ParagraphStyle.h"

#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextLayout>

#include <optional>

// What the highlighter keeps on a text block besides its character formats
// (which live in the block's layout): the paragraph style the layout places
// its lines with, the links over its text, and the highlighting pass that
// styled it last. None of it is part of the document's content or its undo
// history.
class BlockStyle : public QTextBlockUserData {
public:
    struct Link {
        int start = 0; // in the block
        int length = 0;
        QString url;
        friend bool operator==(const Link &, const Link &) = default;
    };

    // None: the typing attributes' paragraph style.
    std::optional<ParagraphStyle> paragraph;
    QList<Link> links;
    // The styling epoch of the pass that styled the block; 0 never styled.
    quint64 epoch = 0;
    // Of a long block, the part that pass styled (in the block): the rest
    // is styled as it comes into view.
    int styledFrom = 0;
    int styledTo = 0;
    // Of a long block, the character formats (a shorter block's are its
    // layout's): formats set on a block's layout count as a change of the
    // whole block, which the layout would lay out again whole.
    QList<QTextLayout::FormatRange> formats;

    // Paragraphs longer than this are laid out and styled a part at a time,
    // what is on screen: their whole text would take a frame many times
    // over. Not those holding an inline object, which only the block's own
    // layout draws.
    static constexpr int longBlockLength = 16384;
    static bool isLong(const QTextBlock &block)
    {
        if (block.length() - 1 <= longBlockLength)
            return false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().objectType() != QTextFormat::NoObject)
                return false;
        return true;
    }
    // The block's character formats, where they are kept.
    static QList<QTextLayout::FormatRange> formatsOf(const QTextBlock &block)
    {
        if (!isLong(block))
            return block.layout()->formats();
        const BlockStyle *style = of(block);
        return style ? style->formats : QList<QTextLayout::FormatRange>();
    }
    // Sets them there; whether they changed.
    static bool setFormats(QTextBlock &block, const QList<QTextLayout::FormatRange> &formats)
    {
        if (!isLong(block)) {
            if (block.layout()->formats() == formats)
                return false;
            block.layout()->setFormats(formats);
            return true;
        }
        BlockStyle *style = ensure(block);
        if (style->formats == formats)
            return false;
        style->formats = formats;
        return true;
    }

    static BlockStyle *of(const QTextBlock &block) { return static_cast<BlockStyle *>(block.userData()); }
    // The block's record, made when it has none.
    static BlockStyle *ensure(QTextBlock &block)
    {
        if (BlockStyle *style = of(block))
            return style;
        auto *style = new BlockStyle;
        block.setUserData(style);
        return style;
    }
};
