#pragma once

#include "textview/ParagraphStyle.h"

#include <QColor>
#include <QFont>

#include <optional>

// The attributes a run of the editor's text starts from: the typing
// attributes of all text, or the code styles the highlighter adds.
struct TextAttributes {
    QFont font;
    QColor color;
    ParagraphStyle paragraph;
    std::optional<QColor> background;
};
