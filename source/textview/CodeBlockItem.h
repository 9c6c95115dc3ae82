#pragma once

#include "util/TextRange.h"

#include <QRectF>
#include <QString>

// A fenced or indented code block of the last highlighting pass: its range
// in the text, and the rectangle the layout draws its background in, kept
// until the content height changes.
struct CodeBlockItem {
    TextRange range{-1, 0};
    QRectF boundingRect;
    qreal documentHeight = 0;

    static CodeBlockItem itemWith(TextRange range)
    {
        CodeBlockItem item;
        item.range = range;
        return item;
    }

    // "CodeBlockItem range {location, length}".
    QString description() const
    {
        return QStringLiteral("CodeBlockItem range {%1, %2}").arg(range.location).arg(range.length);
    }
};
