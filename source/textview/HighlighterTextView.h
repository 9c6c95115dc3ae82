#pragma once

#include "textview/CodeBlockItem.h"
#include "textview/TextAttributes.h"
#include "util/TextRange.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QTextDocument;

// The editor's text view as its highlighter reads and styles it: the text,
// what of it is on screen, where the formats go, and what styling starts
// from. The highlighter knows the view only through this.
class HighlighterTextView {
public:
    // What a restyle starts from, as the view has it now.
    struct StyleInputs {
        // The attributes all highlighting starts from.
        TextAttributes typing;
        // Fenced and indented code, and code spans.
        TextAttributes codeBlock;
        TextAttributes inlineCode;
        int tabWidth = 4;
        // Where relative image and transclusion paths start; none without
        // a document file.
        std::optional<QUrl> parentFolder;
        // The text read from a file holds characters that stand for its
        // bytes (stray bytes, carriage returns alone): they are shown
        // marked, wherever they are.
        bool strayBytes = false;
    };

    virtual ~HighlighterTextView() = default;

    // The document of the text: its changes are followed, and its blocks'
    // layouts take the formats (never its character formats, which are part
    // of the text).
    virtual QTextDocument *highlightedDocument() const = 0;
    // The characters as the document holds them, lines ending in LF:
    // positions in it are the document's.
    virtual QString layoutText() const = 0;
    // The characters laid out on screen, with as many lines more above and
    // below.
    virtual TextRange visibleCharacterRange(int extraLines) const = 0;
    // The code blocks of the whole text, in document order, for the layout
    // to draw behind.
    virtual void setCodeBlocks(QList<CodeBlockItem> blocks) = 0;
    // Whether the change being made is the user's typing, pasting or a
    // replacement, rather than undo, redo or a new text.
    virtual bool isUserEdit() const = 0;
    virtual StyleInputs styleInputs() = 0;
};
