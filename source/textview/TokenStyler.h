#pragma once

#include "settings/ThemeManager.h"
#include "textview/CodeBlockItem.h"
#include "textview/CodeSyntax.h"
#include "textview/StyleCanvas.h"
#include "textview/TextAttributes.h"
#include "util/TextRange.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class FileAccessProbe;
class KeptParse;
class MarkdownParse;
struct KeptToken;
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
    // Characters that stand for a file's bytes (stray bytes, carriage
    // returns alone) are marked.
    bool strayBytes = false;
};

// The rules that turn the token tree of the editor's text, as the editor
// keeps it between changes (KeptParse), into attributes: one dispatch over
// token types and the handlers of headings, lists, quotes, links, images,
// task boxes, transclusions, strikethrough, code, math and HTML. It writes
// into a canvas over the pass range; a token that does not meet the range is
// passed over with its children.
class TokenStyler {
public:
    // The text is the one the parse was made from (token offsets are its
    // positions). The rule sets of code languages are kept in `syntax`.
    TokenStyler(const StylingContext &context, const QString &text, const KeptParse &parse, StyleCanvas &canvas,
                QHash<QString, std::shared_ptr<CodeSyntax>> &syntax);
    // The same over an engine parse, whose tree is kept first as the
    // highlighter keeps it (handleTokenTree with an engine token).
    TokenStyler(const StylingContext &context, const QString &text, MarkdownParse &parse, StyleCanvas &canvas,
                QHash<QString, std::shared_ptr<CodeSyntax>> &syntax);
    ~TokenStyler();

    // Styles the chain of tokens starting at `first` over the pass range.
    void handleTokenTree(const KeptToken *first, TextRange pass);
    // The same for a chain of the engine parse the styler was made with.
    void handleTokenTree(token *first, TextRange pass);
    void handleHighlightFor(const KeptToken *t, TextRange pass);

    // Files named by images and transclusions that cannot be read and that
    // no bookmark covers, found by this pass.
    const QList<QUrl> &accessIssues() const { return accessIssues_; }

    // Every fenced and indented code block of the tree, in text order.
    static QList<CodeBlockItem> codeBlocksInTokenTree(const token *first);
    // Those of the kept parse, which listed them as it was made.
    static QList<CodeBlockItem> codeBlocksOf(const KeptParse &parse);

private:
    void markStrayBytes(TextRange pass);
    void handleHeaderLink(const KeptToken *heading);
    void handleIndentationForHeader(const KeptToken *marker);
    void handleIndentationForDelimiter(const KeptToken *rule);
    void handleBlockquoteIndentation(TextRange range);
    void handleListIndentationForItem(const KeptToken *item, TextRange range);
    void handleTaskListItem(const KeptToken *marker);
    bool linkTest(const KeptToken *bracket) const;
    void handleLinkHighlight(const KeptToken *bracket);
    bool handlePairAngleLink(const KeptToken *pair);
    void handleImageHighlight(const KeptToken *image);
    void handleTransclusionItem(const KeptToken *braces, TextRange range);
    void handleStrikethroughStyle(TextRange range);
    void handleInlineCodeHighlight(TextRange range);
    void handleLatexHighlight(const KeptToken *t, TextRange range);
    void handleMathTokenTree(const KeptToken *first, TextRange range);
    void handleMathToken(const KeptToken *t, TextRange range);
    void handleHTMLHighlight(const KeptToken *t, TextRange range);
    void handleCodeBlock(const KeptToken *block, TextRange range);
    void handleCodeHighlight(const KeptToken *block, const QString &language, TextRange range);
    void handleCodeTokenTreeHighlight(const KeptToken *first, TextRange range, const QColor &colour);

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
    const KeptParse *parse_ = nullptr;
    MarkdownParse *engineParse_ = nullptr;
    std::unique_ptr<KeptParse> keptParse_; // kept here from engineParse_
    StyleCanvas &canvas_;
    QHash<QString, std::shared_ptr<CodeSyntax>> &syntax_;
    QFontMetricsF metrics_;
    QFontMetricsF codeMetrics_;
    qreal indent_; // the typing attributes' first-line head indent
    QList<QUrl> accessIssues_;
};
