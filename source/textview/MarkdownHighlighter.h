#pragma once

#include "markdown/KeptParse.h"
#include "platform/WeakDelegate.h"
#include "textview/BlockStyle.h"
#include "textview/CanvasFormats.h"
#include "textview/CodeSyntax.h"
#include "textview/ListRenumbering.h"
#include "textview/TextAttributes.h"
#include "util/TextPieces.h"
#include "util/TextRange.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class FileAccessProbe;
class HighlighterTextView;
class QTextDocument;
class StyleCanvas;
struct CodeBlockItem;
struct StylingContext;

// Styles the editor's text from the engine's token tree. The parse is kept
// between changes, in the compact form of KeptParse (the engine's own tree
// is freed in the walk that makes it), and is the one the outline and list
// renumbering read. Only what is on screen is restyled (joined with the
// edited paragraph when the two meet); blocks styled from an older parse
// are restyled from the kept parse when they come into view.
//
// Texts up to backgroundParseThreshold() characters are parsed on the GUI
// thread: after a change between two headings only the stretch between
// them is parsed again and put in place in the parse kept
// (KeptParse::updateForEdit), after other changes the whole text. Longer
// texts are parsed whole on a worker thread, one parse at a time: a change
// made meanwhile starts one more parse when the current one ends, and a
// parse is applied only while the text is still the one it was made from.
//
// Styles go into the blocks' layouts as additional formats and into each
// block's BlockStyle; nothing enters the document's content or undo
// history. The one text change of the highlighter, ordered-list
// renumbering, joins the user's own edit step, so that undo takes back both.
class MarkdownHighlighter : public QObject {
    Q_OBJECT

public:
    // Styles the view's text; the owner (the view itself, as a rule) is the
    // highlighter's parent, and once it is gone the highlighter does
    // nothing.
    MarkdownHighlighter(HighlighterTextView *textView, QObject *owner);
    ~MarkdownHighlighter() override;

    void activate();
    void deactivate();
    bool isActive() const { return isActive_; }

    // The parse of the text as it is now; none while the text is empty, or
    // while a parse of the changed text is being made. It stays valid until
    // the next change of characters.
    const KeptParse *currentParse() const;
    // Counts the changes of characters; a parse of an older text is stale.
    quint64 generation() const { return generation_; }
    // Whether a parse runs on the worker thread now, or is about to start.
    bool isParsing() const { return parseInFlight_ || parseStartPosted_; }

    // Styles the text from scratch: everything on screen now, the rest as it
    // comes into view. Parses first when there is no current parse.
    void parseAndHighlightAll();
    // Restyles the visible range, joined with the range's paragraphs at the
    // screen's edges when they meet.
    void parseAndHighlightRange(TextRange range);
    // The characters on screen.
    TextRange visibleRange() const;
    // One restyle pass over the range (whole blocks), or over all the text.
    void applyHighlighting(TextRange range, bool fullText = false);
    // Restyles the blocks on screen styled from an older parse or theme.
    void restyleStaleVisibleBlocks();
    // Renumbers the ordered list the range meets (see ListRenumbering).
    void updateNumberedListMarkersWithBoundingRange(TextRange range);
    // The user's next edit moves lines between a list's levels: the
    // renumbering after it numbers every level it touches, each from its
    // own first item (ListRenumbering::levelEditsFor). Off again once that
    // renumbering ran, or by false when the edit changed nothing.
    void setNextEditChangesListLevels(bool changes) { levelRenumberPending_ = changes; }
    // Handles the changes made since the last call: parse, restyle,
    // renumbering. The text view calls it after each edit it handles; other
    // changes are handled from the event loop.
    void processPendingChanges();

    // Focus mode: the text outside the focus range in the dimming colour.
    bool isFocusModeEnabled() const;
    std::optional<TextRange> focusRange() const { return focusRange_; }
    void applyDimmingToRange(TextRange range);
    void applyDimmingWithFocusRange(TextRange range);
    void resetDimming();
    void resetSavedFocusRange() { focusRange_.reset(); }

    // What a pass styles with now, for styling a copy of the text on another
    // thread (WholeTextStyle): no file is looked at there.
    StylingContext detachedStylingContext() const;

    // Files named by images and transclusions that cannot be read and that
    // no bookmark covers, from the last pass.
    const QList<QUrl> &accessIssuesList() const { return accessIssues_; }
    // The list renumbering used last.
    TextRange listBlockRange() const { return listBlockRange_; }

    // Texts longer than this parse on a worker thread.
    qsizetype backgroundParseThreshold() const { return backgroundParseThreshold_; }
    void setBackgroundParseThreshold(qsizetype characters) { backgroundParseThreshold_ = characters; }
    // Waits (running the event loop) until the current text has its parse.
    bool waitForParse(int timeoutMilliseconds = 5000);

    FileAccessProbe *fileAccessProbe() const { return probe_; }

    // The text as it is now (what the view's layoutText() gives): the copy
    // kept in step with the document for a text parsed on the worker, the
    // document's own otherwise.
    TextPieces text() const;

    // Called by the text view around replacing its whole text.
    void textWillBeReplaced();
    void textWasReplaced();

    // A link the styling put over the text: its URL text and the characters
    // it covers.
    struct Link {
        QString url;
        TextRange range;
    };
    // The link over the position (a task box's "taskmark://0" over the
    // character inside the box among them), from the last pass that styled
    // its block.
    std::optional<Link> linkAt(int position) const;

protected:
    bool event(QEvent *event) override;

signals:
    // The files the last pass could not read; none when there were none.
    void accessIssuesChanged(const std::optional<QList<QUrl>> &issues);
    // A parse of the current text is in: currentParse() answers it.
    void parseUpdated();

private:
    struct ParseResult;
    void contentsChange(int from, int charsRemoved, int charsAdded);
    // The document ended an edit step (reported its change, if any).
    void editStepEnded();
    // Whether the document is inside an edit step: its characters may have
    // changed already while the change is reported only when the step ends.
    bool isInsideEditStep() const;
    void scheduleProcessing();
    void parseNow();
    void postBackgroundParse();
    void startBackgroundParse();
    void backgroundParseFinished(const std::shared_ptr<ParseResult> &result);
    void backgroundParseDone();
    void install(std::unique_ptr<KeptParse> parse, QString text, QList<CodeBlockItem> codeBlocks);
    void dropParse();
    void keepAsSpare(std::unique_ptr<KeptParse> parse);
    void keepTextAsSpare();
    std::unique_ptr<KeptParse> takeSpare(qsizetype length);
    TextRange editedParagraphsAtScreenEdges(TextRange edited, TextRange visible) const;
    void afterParse();
    // Renumbering after an edit of the range: the markers the function
    // finds in the current parse get their new numbers, in the edit's step.
    using RenumberingFor = std::function<std::optional<QList<ListRenumbering::Edit>>(
        const KeptParse &parse, const QString &text, TextRange bound)>;
    void applyRenumbering(TextRange range, const RenumberingFor &editsFor);
    void renumberListLevels(TextRange range);
    // Whether the text is long enough to be parsed on the worker.
    bool parsesOnWorker() const;
    void keepTextInStep();
    void updateText(int from, int charsRemoved, int charsAdded);
    // The text of the current parse, and the document's text, for the pass
    // under way (a TextPass): taken once, and let go when the pass ends.
    const QString &parsedText();
    const QString &passText();
    bool updateParseForEdits();
    void shiftFormats(int from, int charsRemoved, int charsAdded, bool withinBlock);
    StylingContext stylingContext() const;
    void flush(const StyleCanvas &canvas, const StylingContext &context);
    // Of a long block styled in part, [from, to): what was styled before
    // around it, added to the formats and links made now.
    void keepStyledAround(BlockStyle &style, const QList<QTextLayout::FormatRange> &old, int from, int to,
                          QList<QTextLayout::FormatRange> *formats, QList<BlockStyle::Link> *links);
    // None once the owner is gone.
    HighlighterTextView *view() const { return view_.get(); }
    QTextDocument *document() const;

    WeakDelegate<HighlighterTextView> view_;
    bool isActive_ = false;
    bool isDimmingResetDisabled_ = false;
    std::unique_ptr<KeptParse> parse_;
    // The last parse dropped, whose memory the next parse takes over.
    std::unique_ptr<KeptParse> spare_;
    // A text parsed on the worker (longer than the threshold) is kept here,
    // in step with the document by its changes, so that a parse starts
    // without copying the whole text out of the document; so is the text of
    // its parse, joined by the worker. A shorter text is read from the
    // document by each pass that needs it, and nothing holds a copy between
    // changes. Kept in pieces, the text is lent to workers (the parse, the
    // save, the statistics) without a keystroke ever copying it whole.
    bool textKept_ = false;
    TextPieces text_;
    // The text of the last large parse, its memory kept for the next.
    QString spareText_;
    QString parsedText_;
    struct TextPass {
        explicit TextPass(MarkdownHighlighter &owner) : highlighter(owner) { ++highlighter.passDepth_; }
        ~TextPass()
        {
            if (--highlighter.passDepth_ == 0)
                highlighter.passText_.reset();
        }
        TextPass(const TextPass &) = delete;
        TextPass &operator=(const TextPass &) = delete;
        MarkdownHighlighter &highlighter;
    };
    std::optional<QString> passText_;
    int passDepth_ = 0;
    // Whether parse_ is the parse of the text before editSinceParse_ (of
    // the text now, when there is no edit), and so can be brought up to date.
    bool parseFollowsEdits_ = false;
    std::optional<TextEdit> editSinceParse_;
    quint64 generation_ = 1;
    // Blocks styled with another stamp are stale; a new parse or a new look
    // raises it.
    quint64 stamp_ = 1;
    bool replacing_ = false;
    // The document's revision when it last ended an edit step; another
    // means a step is open. Styles asked for inside it wait for its end.
    int settledRevision_ = -1;
    bool restyleAfterEditStep_ = false;
    bool pendingChange_ = false;
    bool processingScheduled_ = false;
    bool renumberPending_ = false;
    bool levelRenumberPending_ = false;
    std::optional<TextRange> changedRange_;
    std::optional<TextRange> focusRange_ = TextRange{0, 0};
    TextRange listBlockRange_;
    bool parseInFlight_ = false;
    bool parseStartPosted_ = false;
    bool changedAgain_ = false;
    int lastBlockCount_ = 1;
    qsizetype backgroundParseThreshold_;
    QList<QUrl> accessIssues_;
    QHash<QString, std::shared_ptr<CodeSyntax>> syntax_;
    FileAccessProbe *probe_;
    CanvasFormats canvasFormats_;
};
