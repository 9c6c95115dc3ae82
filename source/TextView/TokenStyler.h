#pragma once

#include "Extensions/TextRange.h"
#include "TextView/CodeBlockItem.h"
#include "TextView/CodeSyntax.h"
#include "TextView/StyleCanvas.h"
#include "TextView/TextAttributes.h"
#include "appearance/ThemeManager.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class FileAccessProbe;
class MarkdownParse;
struct token;

// What one highlighting pass styles with: the view's attributes, the theme,
// the settings and the document's folder, taken once per pass.
struct StylingContext {
    TextAttributes typing;
    TextAttributes codeBlock;
    TextAttributes inlineCode;
    ThemeManager::Style style;
    int tabWidth = 4;
    bool syntaxHighlight = false;
    std::optional<QUrl> parentFolder;
    // None: every named file counts as not known yet.
    FileAccessProbe *probe = nullptr;
};

// The rules that turn the token tree of the editor's text into attributes:
// one dispatch over token types and the handlers of headings, lists,
// quotes, links, images, task boxes, transclusions, strikethrough, code,
// math and HTML. It writes into a canvas over the pass range; a token that
// does not meet the range is passed over with its children.
class TokenStyler {
public:
    // The text is the one the parse was made from (token offsets are its
    // positions). The rule sets of code languages are kept in `syntax`.
    TokenStyler(const StylingContext &context, const QString &text, MarkdownParse &parse, StyleCanvas &canvas,
                QHash<QString, std::shared_ptr<CodeSyntax>> &syntax);

    // Styles the chain of tokens starting at `first` over the pass range.
    void handleTokenTree(token *first, TextRange pass);
    void handleHighlightFor(token *t, TextRange pass);

    // Files named by images and transclusions that cannot be read and that
    // no bookmark covers, found by this pass.
    const QList<QUrl> &accessIssues() const { return accessIssues_; }

    // Every fenced and indented code block of the tree, in text order.
    static QList<CodeBlockItem> codeBlocksInTokenTree(const token *first);

private:
    void handleHeaderLink(token *heading);
    void handleIndentationForHeader(const token *marker);
    void handleIndentationForDelimiter(const token *rule);
    void handleBlockquoteIndentation(TextRange range);
    void handleListIndentationForItem(token *item, TextRange range);
    void handleTaskListItem(token *marker);
    bool linkTest(const token *bracket) const;
    void handleLinkHighlight(const token *bracket);
    bool handlePairAngleLink(const token *pair);
    void handleImageHighlight(const token *image);
    void handleTransclusionItem(const token *braces, TextRange range);
    void handleStrikethroughStyle(TextRange range);
    void handleInlineCodeHighlight(TextRange range);
    void handleLatexHighlight(const token *t, TextRange range);
    void handleMathTokenTree(const token *first, TextRange range);
    void handleMathToken(const token *t, TextRange range);
    void handleHTMLHighlight(const token *t, TextRange range);
    void handleCodeBlock(const token *block, TextRange range);
    void handleCodeHighlight(const token *block, const QString &language, TextRange range);
    void handleCodeTokenTreeHighlight(const token *first, TextRange range, const QColor &colour);

    // The paragraph ranges (without their line ends) of the text range.
    QList<TextRange> paragraphsIn(TextRange range) const;
    // The whole line holding the position, its line end included.
    TextRange lineAt(qsizetype position) const;
    qreal widthOf(QStringView text) const;
    void addAccessIssue(const QUrl &url);
    // The code font with the attributes' colours (and paragraph style).
    void applyCodeAttributes(TextRange range, const TextAttributes &attributes, bool withParagraph);

    const StylingContext &context_;
    const TextEditorStyle &style_;
    const QString &text_;
    MarkdownParse &parse_;
    StyleCanvas &canvas_;
    QHash<QString, std::shared_ptr<CodeSyntax>> &syntax_;
    QFontMetricsF metrics_;
    QFontMetricsF codeMetrics_;
    qreal indent_; // the typing attributes' first-line head indent
    QList<QUrl> accessIssues_;
};
