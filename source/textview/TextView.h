#pragma once

#include "textview/CodeBlockItem.h"
#include "textview/HeldCharacters.h"
#include "textview/HighlighterTextView.h"
#include "textview/PasteTransform.h"
#include "textview/TextAttributes.h"
#include "util/TextPieces.h"
#include "util/TextRange.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QBasicTimer>
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class InlineImageRenderer;
class LayoutManager;
class MarkdownHighlighter;
class QDrag;
class QVariantAnimation;
struct ImageAttachment;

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
// history or what is saved. It reaches the view only as HighlighterTextView.
class TextView : public QTextEdit, public HighlighterTextView {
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
    QString layoutText() const override;
    // text(), for a copy taken often of a large text: the highlighter's own
    // copy of the characters (which it keeps for a text parsed on its
    // worker), its pieces shared rather than rebuilt, when it holds no
    // inline image. A worker joins them.
    TextPieces sharedText() const;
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
    // The text edit's rectangle of the cursor's position (viewport
    // coordinates), also in a long block, whose own layout the text edit
    // finds empty (it would answer the block's top left corner).
    using QTextEdit::cursorRect;
    QRect cursorRect(const QTextCursor &cursor) const;
    QRect cursorRect() const { return cursorRect(textCursor()); }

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
    // the highlighter handles as typing (list renumbering included). An
    // edit made for a typed character (smart punctuation) names it: it goes
    // on with the typing run, as the character itself would have.
    void performUserEdit(const std::function<void()> &edit, const QString &typed = QString());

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

    // Caret scrolling. After every change of the text and every move of
    // the caret (scrollCaretToVisible, while the view has the keyboard): in
    // normal mode just enough to bring the caret back into view, with one
    // line above it when scrolling up; in typewriter mode the caret's line
    // goes to the focus line and the text outside the focus range (line,
    // sentence or paragraph, after the preference) is dimmed. While text is
    // selected typewriter mode dims nothing.
    void scrollCaretToVisible();
    // The caret moved by a change that was not the user's (a reload that
    // keeps the view): no caret scrolling follows.
    void cancelCaretScroll() { caretScrollPending_ = false; }
    // The widget around the view has the keyboard and passes the view the
    // keys typed and those that move the caret (editing has ended, and
    // begins again with them): the view draws its caret meanwhile, where
    // they will land.
    void setTypingForwarded(bool forwarded);
    // Whether the key moves the caret (or with Shift the selection's end).
    static bool movesCaret(const QKeyEvent *event);
    void scrollTextRangeToVisible(TextRange range, bool animated = true);
    // Brings the range's start into view without moving the caret: the
    // view scrolls only when it is not well inside, and then centres it.
    // At once, wherever the range is (far down a long block too).
    void centreRangeIfHidden(TextRange range);
    // How scrollRange animates: only jumps of a caret's height or more
    // (never at the end of the text), always, or never.
    enum class ScrollAnimation { largerJumps = 1, always = 2, never = 0 };
    // Scrolls the caret at the end of the range into the rectangle
    // (viewport coordinates): its top to the rectangle's top, unless its
    // centre is inside already.
    void scrollRange(TextRange range, const QRect &rect, ScrollAnimation animation);
    void scrollToTop();

    // Typewriter mode (the preference, read at each use), and the line it
    // keeps the caret on (viewport coordinates): one line height above the
    // middle of the view. While it is on, the text gets room above and
    // below, so that its first and last lines reach the focus line.
    bool isTypewriterModeEnabled() const;
    QRect documentFocusLineRect();
    // The part of the text typewriter mode leaves undimmed, after the focus
    // unit; none without one.
    std::optional<TextRange> estimateFocusRange();
    // The laid-out lines of the selection's ends.
    TextRange estimateLineFocusRange();
    // The sentence around the caret (the paragraph when the selection
    // spans more than it); none when the paragraph holds no sentence.
    std::optional<TextRange> estimateSentenceFocusRange();
    // The paragraph around the selection, its line end included.
    TextRange estimateParagraphFocusRange();
    void resetFocusDimming();

    // Inline images. An image is drawn over the text column; clicking it
    // reports its position (the editor opens the image inspector); pressing
    // it and moving drags it, as a selection holding images drags: the drag
    // carries Markdown and shows the picture (or the text), and a drop
    // within the view moves it as one step of undo.
    InlineImageRenderer *imageRenderer() const { return images_; }
    // The position of the inline image drawn at the point (viewport
    // coordinates); none when there is none.
    std::optional<int> imageAt(const QPoint &point) const;
    // Rewrites the inline image at the position (its Markdown text, its
    // URL) as one undoable edit; false when no image is there.
    bool replaceImageAttachment(int position, const ImageAttachment &attachment);
    // Deletes the inline image at the position, as one undoable edit.
    bool deleteImageAttachment(int position);
    // The drag of the range (not started): its data and picture. Until it
    // ends, a drop of it on this view moves the range there.
    QDrag *makeDrag(TextRange range);
    // The picture a drag of the range shows: the image's cached picture for
    // one inline image, else the text with its images as references on a
    // rounded label at most the column wide and 400 points high.
    QImage dragPreview(TextRange range);
    // Moves the range's characters (images included) to the position, as
    // one step of the user's editing; the caret ends after them.
    void moveText(TextRange range, int destination);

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
    // Whether the text holds characters that stand for bytes of its file
    // (the stray bytes of a UTF-8 file that was not all UTF-8, carriage
    // returns alone), to be shown marked: then the name of the document
    // they are bytes of, else empty; set before the text is. A copy keeps
    // them for a paste into that same document; other programs, and other
    // documents, get what they spell. With badUnits, among them are units
    // of UTF-16 or UTF-32 that are not text (TextReading::holdsBadUnits).
    // The characters standing for the bytes of one character, or of one
    // such unit, are one character to the keys and the mouse
    // (HeldCharacters).
    void setHeldBytesOrigin(const QString &origin, bool badUnits = false);
    // What makes a text that holds no bytes hold them, for a paste of
    // another document's text holding characters only bytes keep
    // (PasteTransform::needsBytesHeld): the owner makes its document hold
    // bytes and names it (setHeldBytesOrigin). Unless it does, or while the
    // text holds characters like those standing for bytes, they are pasted
    // as other programs get them.
    void setBytesHolder(std::function<void()> holdBytes) { holdBytes_ = std::move(holdBytes); }
    // What copying the range carries (ImageClipboard::mimeDataForRange,
    // with the bytes the text holds); the caller owns it.
    QMimeData *copiedData(TextRange range) const;

    MarkdownHighlighter *markdownHighlighter() const { return highlighter_; }
    LayoutManager *layoutManager() const { return layout_; }
    const QList<CodeBlockItem> &codeBlocks() const;

    // Whether the change being made comes from the user's typing, pasting or
    // a replacement, rather than undo, redo or a new text.
    bool isUserEdit() const override { return userEdits_ > 0; }
    // Changes of the characters so far. The text edit reports the text
    // changed also after an edit step that changed none (a Ctrl or Shift
    // pressed alone): only this count tells a real change.
    quint64 textChanges() const { return textChanges_; }

    // HighlighterTextView
    QTextDocument *highlightedDocument() const override { return document(); }
    TextRange visibleCharacterRange(int extraLines) const override;
    void setCodeBlocks(QList<CodeBlockItem> blocks) override;
    StyleInputs styleInputs() override;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

signals:
    // The user clicked the inline image at the position.
    void inlineImageClicked(int position);

private slots:
    // The text edit's requests to bring its caret into view and to repaint
    // it, made from the block's own layout, which a long block leaves empty.
    void ensureControlRectVisible(const QRectF &rect);
    void repaintLongBlockCaret();

private:
    enum class EditRun { none, typing, deleting };
    // A key that types or deletes: its characters and when it was pressed
    // (0: not known).
    struct Keystroke {
        EditRun run = EditRun::none;
        QString text;
        quint64 timestamp = 0;
    };
    class UserEdit;
    // Whether the keystroke goes on with the last typing or deleting run, as
    // part of its undo step: where the run stopped, without a pause, and
    // not the first letter of a word after one the run typed.
    bool continuesEditRun(const Keystroke &keystroke) const;
    // Page Down and Page Up.
    void movePage(bool down, QTextCursor::MoveMode mode);
    // After Up or Down from the position: a caret the text edit put at the
    // end of a wrapped line it reached, which is where the next line starts
    // and where the caret is drawn, goes one place back onto that line.
    void keepVerticalMoveOnItsLine(int from, bool up);
    // In a text that holds bytes, the caret and the selection stay out of
    // held characters (HeldCharacters), and a word's deletion that would
    // take part of one selects all of it, which the key then deletes.
    bool holdsBytes() const { return !heldBytesOrigin_.isEmpty(); }
    void selectWholeWordDeletion(QKeyEvent *event);
    // Where Backspace (back) or Delete at the caret starts and ends its
    // deletion: an emoji sequence and a held character whole.
    TextRange deletionAtCaret(bool back) const;
    // Whether the text holds characters like those that stand for bytes
    // (TextDecoding::holdingLookalikesAsBytes), which only a text read
    // holding bytes tells from them.
    bool holdsCharactersLikeBytes() const;
    // Caret moves in and around a long block, by its pieces
    // (LongBlockCaret), and typing and deleting in it; false when the text
    // edit's own serve.
    bool moveInLongBlock(QKeyEvent *event);
    // The view draws and blinks the caret itself: one in a long block of a
    // view that has the keyboard, or one where typing forwarded to the view
    // lands.
    bool drawsOwnCaret() const;
    bool editInLongBlock(QKeyEvent *event);
    void applyMetrics();
    void focusModeDidChange();
    void caretMoved();
    // The caret's box at the position, in document coordinates.
    QRectF caretBox(int position) const;
    // The same, for drawing it: null while a long block is still laid out
    // up to the position, which would take longer than a key may wait.
    QRectF shownCaretBox(int position) const;
    QRect shownCaretRect(int position) const;
    // The box (document coordinates) in viewport coordinates; null for null.
    QRect viewportRectOf(const QRectF &box) const;
    // Whether bringing the caret into view waits for its long block to be
    // laid out up to it (which is then asked for).
    bool awaitsCaretLayout();
    // Repaints the area (document coordinates) where it is in view.
    void updateDocumentArea(const QRectF &area);
    void postCaretRepaint();
    void repaintCaretArea();
    void flushCaretScroll();
    void setScrollValue(int value, bool animated);
    void startDrag(TextRange range);
    // One undoable edit of the inline image at the position, selected in
    // the cursor; false when no image is there.
    bool editImageAttachment(int position, const std::function<void(QTextCursor &image)> &edit);
    void applyScroll();
    // Scrolls so that the line holding the character before the location
    // ends at the bottom edge.
    void scrollLineOfLocationToBottom(qsizetype location);
    // After the view lost the height at its bottom: the caret in sight
    // before is in sight still.
    void keepCaretInSightOfShorterView(int shorterBy);
    void updateExtraSelections();
    bool isWideLayout() const;

    LayoutManager *layout_;
    MarkdownHighlighter *highlighter_;
    InlineImageRenderer *images_;
    QVariantAnimation *scrollAnimation_ = nullptr;
    bool animatingScroll_ = false;
    // The running scroll animation brings the caret into view.
    bool animatingCaretScroll_ = false;
    // A press on an image, or on a selection that holds images, that may
    // become a drag.
    struct DragPress {
        QPoint point;
        TextRange range;
        std::optional<int> image;
    };
    std::optional<DragPress> dragPress_;
    // The text of this view's drag under way: a drop of it here moves it.
    QTextCursor dragCursor_;
    QPointer<QDrag> drag_;
    bool mouseSelecting_ = false;
    // The x a run of vertical moves in a long block keeps, and where the
    // last one left the caret.
    struct VerticalGoal {
        int position = -1;
        qreal x = 0;
    };
    VerticalGoal verticalGoal_;
    bool caretScrollPending_ = false;
    // The caret is brought into view once its long block is laid out up to
    // it.
    bool caretAwaitsLayout_ = false;
    // The caret and the selection's ends as last repainted.
    struct ShownCaret {
        int position = -1;
        int anchor = -1;
        QRectF box;
    };
    ShownCaret shownCaret_;
    bool caretRepaintPosted_ = false;
    // The blink of a caret the view draws itself.
    QBasicTimer ownCaretBlink_;
    bool ownCaretShown_ = true;
    bool typingForwarded_ = false;
    bool caretScrollPosted_ = false;
    bool dropMoved_ = false;
    std::optional<TextAttributes> typingAttributes_;
    bool typingWide_ = false;
    qreal cursorHeight_ = 0;
    std::optional<QUrl> documentURL_;
    QString heldBytesOrigin_;
    bool heldBadUnits_ = false;
    std::unique_ptr<HeldCharacters::CursorKeeper> heldCursor_;
    std::function<void()> holdBytes_;
    PasteTransform::Feedback pasteFeedback_;
    std::optional<qsizetype> pendingScroll_;
    // A restored place is kept in view through the window's first resizes
    // (the text wraps anew), until the user scrolls, clicks or types.
    std::optional<qsizetype> restoredLocation_;
    int userEdits_ = 0;
    // Changes of the characters so far (an empty edit block, as a key
    // that types nothing makes, is none).
    quint64 textChanges_ = 0;
    // The edit step under way: whether it gave the undo history a step, and
    // whether its change was reported; the document's length when the last
    // step ended.
    struct EditStepRecord {
        bool addedUndoStep = false;
        bool reported = false;
        int length = 1;
    };
    EditStepRecord editStep_;
    void editStepEnded();
    // Where the last typing or deleting run stopped.
    EditRun editRun_ = EditRun::none;
    int editRunPosition_ = -1;
    quint64 editRunTextChanges_ = 0;
    quint64 editRunTimestamp_ = 0;
    bool editRunHasWord_ = false;

    QList<TextRange> searchHighlightRanges_;
    std::optional<TextRange> markedMatchRange_ = TextRange{};
    struct TransientMark {
        QTextCursor cursor;
        int id;
    };
    QList<TransientMark> transientMarks_;
    int nextMarkId_ = 0;
};
