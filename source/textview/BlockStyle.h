#pragma once

#include "textview/ParagraphStyle.h"

#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextBlockUserData>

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
