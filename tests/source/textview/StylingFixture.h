#pragma once

#include "markdown/MarkdownParse.h"
#include "textview/StyleCanvas.h"
#include "textview/TokenStyler.h"

#include <QHash>
#include <QString>

#include <memory>

class TextView;

// One styling pass over a whole text, as the highlighter makes it, with
// the attributes of a wide text view (first-line indent 50).
struct StyledText {
    QString text;
    std::unique_ptr<MarkdownParse> parse;
    std::unique_ptr<StyleCanvas> canvas;
    QList<QUrl> accessIssues;
    QList<CodeBlockItem> codeBlocks;
};

// A style whose colours all differ.
ThemeManager::Style distinctStyle();
// The context of a text view wide enough for the wide layout, with the
// distinct style.
StylingContext wideContext(TextView &view, bool syntaxHighlight);
StyledText styleText(const QString &text, const StylingContext &context);
// The position of the nth (from 0) occurrence of the needle.
qsizetype positionOf(const QString &text, const QString &needle, int occurrence = 0);
