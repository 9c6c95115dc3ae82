#pragma once

#include "Extensions/TextRange.h"
#include "TextView/CodeBlockItem.h"
#include "TextView/PasteTransform.h"
#include "TextView/TextAttributes.h"

#include <QList>
#include <QString>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <optional>

class LayoutManager;
class MarkdownHighlighter;

// The editor's text view: a text edit over a document laid out by our own
// LayoutManager and styled by its MarkdownHighlighter. It derives every
// layout metric from the preferences, keeps the typing attributes all
// highlighting starts from, and offers what the editor screen, search and
// state restoration call. It answers the Markdown editing commands
// (MarkdownEditingCommands), and copies, drags and pastes through the image
// clipboard and the paste transform.
//
// The highlighter styles through the blocks' layouts, never through the
// document's character formats: styling is not part of the text, its undo
// history or what is saved.
class TextView : public QTextEdit {
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr);
    ~TextView() override;

    // The text as it is saved, previewed, counted and copied: Markdown, each
    // inline image written back as its reference, lines ending in LF, every
    // other character kept. No placeholder character is left in it.
    QString text() const;
    // The characters as the document holds them (an inline image is its
    // placeholder character U+FFFC), lines ending in LF: positions in it
    // are the document's. What the highlighter parses.
    QString layoutText() const;
    // Replaces the text (not undoable) and highlights it.
    void setText(const QString &text);

    // The characters laid out in the visible part of the view.
    TextRange documentVisibleRange() const;
    // Scrolls so that the character before the location (the last one shown
    // when the location was recorded) is in view.
    void scrollToLocation(qsizetype location);

    // Metrics from the preferences, read at each call.
    static int lineWidth();
    static qreal lineSpacing();
    static qreal paragraphSpacing();
    static int tabWidth();
    static int indentWidth();
    // A tab, or indentWidth spaces.
    static QString indentString();

    // Built from the preferences and theme on first use, then kept until
    // refreshTextAttributes (or a new width changes the wide layout).
    const TextAttributes &defaultTypingAttributes();
    void setDefaultTypingAttributes(const std::optional<TextAttributes> &attributes);
    ParagraphStyle defaultParagraphStyle() { return defaultTypingAttributes().paragraph; }
    // Builds the typing attributes again and restyles the text.
    void refreshTextAttributes();
    void themeDidChange();

    qreal textLineHeight();
    qreal cursorHeight();
    qreal imageHeight();
    qreal containerWidth();
    qreal padding();
    qreal paddingWithWidth(qreal width);
    // The margin on either side of the text column for a view of the width:
    // 15 on narrow views, else what centres lineWidth letters "w".
    static qreal paddingWithTextAttributes(const TextAttributes &attributes, qreal width);
    // The width of count letters "w" in the attributes' font (a monospaced
    // one; other fonts are measured in the system's fixed font).
    static qreal estimateTextWidthWith(const TextAttributes &attributes, int count);
    // What fenced and indented code, and code spans, are styled with.
    TextAttributes codeBlockStyle();
    TextAttributes inlineCodeStyle();

    // Characters of the lines inside the rectangle (viewport coordinates),
    // from the layout made so far.
    TextRange characterRangeFor(const QRect &rect) const;
    // The rectangle (document coordinates) of the text of the line number
    // (from 1); null when there is no such line.
    QRectF boundingRectFor(int lineNumber) const;
    bool isAtTop() const;
    bool isAtBottom() const;
    // The caret's rectangle at the position (viewport coordinates): a full
    // line box tall.
    QRect caretRectForPosition(int position) const;

    // Search marks: extra selections over the text, which leave the text's
    // own styling (code backgrounds too) as it is.
    void highlightTextAtRanges(const QList<TextRange> &ranges);
    void markFocusedMatchRange(TextRange range);
    void markRange(TextRange range, int dismissAfterMilliseconds);
    QList<TextRange> searchHighlightRanges() const { return searchHighlightRanges_; }
    std::optional<TextRange> markedMatchRange() const { return markedMatchRange_; }
    // Selects the range and types the string over it: an ordinary, undoable
    // edit. Nothing for an empty string that replaces nothing.
    void replaceRange(TextRange range, const QString &string);
    // Runs the edit as one step of the user's editing: one undo step that
    // the highlighter handles as typing (list renumbering included).
    void performUserEdit(const std::function<void()> &edit);

    // References inserted at the selection, through the Markdown editing
    // commands: "![title](path)" (an inline image when inline images are
    // on and the path names an image), and the transclusion "{{path}}".
    void insertImageReference(const std::optional<QString> &title, const QString &path);
    void insertFileWithPath(const QString &path);

    // The link the styling put over the position: a task box's
    // "taskmark://0" over the character inside the box, a web address.
    struct Link {
        QUrl url;
        TextRange range;
    };
    std::optional<Link> linkAt(qsizetype position) const;

    // Caret scrolling.
    void scrollCaretToVisible();
    void scrollToTop();

    // After inline images were switched on or off: with them off, every
    // inline image becomes its Markdown text again; then the text is
    // restyled.
    void reloadImages();
    // The image a path names, relative to the document's folder.
    std::optional<QUrl> imageURLFor(const QString &path) const;

    // How a paste tells the user what it did (the editor's notice) or why
    // it failed (an alert).
    void setPasteFeedback(PasteTransform::Feedback feedback) { pasteFeedback_ = std::move(feedback); }

    // The folder of the open document: relative image and transclusion
    // paths start there.
    std::optional<QUrl> parentFolder() const;
    void setDocumentURL(const std::optional<QUrl> &url);

    MarkdownHighlighter *markdownHighlighter() const { return highlighter_; }
    LayoutManager *layoutManager() const { return layout_; }
    const QList<CodeBlockItem> &codeBlocks() const;

    // Whether the change being made comes from the user's typing, pasting or
    // a replacement, rather than undo, redo or a new text.
    bool isUserEdit() const { return userEdits_ > 0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class EditRun { none, typing, deleting };
    class UserEdit;
    void applyMetrics();
    void applyScroll();
    // Scrolls so that the line holding the character before the location
    // ends at the bottom edge.
    void scrollLineOfLocationToBottom(qsizetype location);
    void updateExtraSelections();
    bool isWideLayout() const;

    LayoutManager *layout_;
    MarkdownHighlighter *highlighter_;
    std::optional<TextAttributes> typingAttributes_;
    bool typingWide_ = false;
    qreal cursorHeight_ = 0;
    std::optional<QUrl> documentURL_;
    PasteTransform::Feedback pasteFeedback_;
    std::optional<qsizetype> pendingScroll_;
    // A restored place is kept in view through the window's first resizes
    // (the text wraps anew), until the user scrolls, clicks or types.
    std::optional<qsizetype> restoredLocation_;
    int userEdits_ = 0;
    // Where the last typing or deleting run stopped.
    EditRun editRun_ = EditRun::none;
    int editRunPosition_ = -1;
    int editRunRevision_ = -1;

    QList<TextRange> searchHighlightRanges_;
    std::optional<TextRange> markedMatchRange_ = TextRange{};
    struct TransientMark {
        QTextCursor cursor;
        int id;
    };
    QList<TransientMark> transientMarks_;
    int nextMarkId_ = 0;
};
