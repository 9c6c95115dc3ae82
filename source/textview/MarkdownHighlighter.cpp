#include "textview/MarkdownHighlighter.h"

#include "markdown/KeptParse.h"
#include "markdown/MarkdownParse.h"
#include "platform/NotificationCenter.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "textview/BlockStyle.h"
#include "textview/CodeBlockItem.h"
#include "textview/FileAccessProbe.h"
#include "textview/HighlighterTextView.h"
#include "textview/ListRenumbering.h"
#include "textview/StyleCanvas.h"
#include "textview/TokenStyler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

namespace {

// Up to this many characters a parse fits in a frame, restyle included.
constexpr qsizetype defaultBackgroundParseThreshold = 320 * 1024;

// In a text parsed on the GUI thread, an edit between two headings is parsed
// again alone when the stretch between them is at most this long (about a
// millisecond); the whole text is parsed otherwise. A longer text keeps its
// GUI thread free of any parse: moving the tokens after the edit and
// renumbering lists over a megabyte would take the better part of a frame.
constexpr qsizetype longestStretchParsedAgain = 64 * 1024;

constexpr uint64_t parseExtensions = ext::highlighter_set;

// Parses of large texts (and the freeing of what they keep) run here, one at
// a time, never behind other work of the program. Never destroyed: a parse
// still running when the program ends is simply dropped.
QThreadPool *parsePool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return pool;
}

// A parse of the text as the highlighter keeps it, with its code blocks,
// made in the memory of `spare` when it fits. The engine's tree, four times
// the size of its kept form, is freed in the walk that keeps it, and the
// memory this thread would keep for its next parse goes with it. The
// engine takes its own form of the text; the caller keeps the text as the
// text of the parse.
std::unique_ptr<KeptParse> keptParseOf(QString text, quint64 generation, QList<CodeBlockItem> *codeBlocks,
                                       std::unique_ptr<KeptParse> spare)
{
    std::unique_ptr<KeptParse> kept;
    if (std::unique_ptr<MarkdownParse> made =
            MarkdownParse::fromEditorText(std::move(text), parseExtensions, generation)) {
        kept = KeptParse::takenFrom(*made, std::move(spare));
        *codeBlocks = TokenStyler::codeBlocksOf(*kept);
    }
    MarkdownParse::releaseTokenMemory();
    return kept;
}

// What a large text kept goes on the worker: giving its megabytes back to
// the system would otherwise take a while of the keystroke that drops it.
void retire(std::unique_ptr<KeptParse> parse, qsizetype backgroundThreshold)
{
    if (!parse || parse->sourceLength() <= backgroundThreshold)
        return;
    parsePool()->start([held = std::shared_ptr<KeptParse>(std::move(parse))]() mutable { held.reset(); });
}

// Posted to start a parse on the worker once what is pending is painted: a
// paint is posted at low priority too, and an event of one priority comes
// after those posted before it.
QEvent::Type backgroundParseEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}


// A long block is styled from what is on screen, and this much more on
// either side, so that scrolling a little restyles nothing; its parts styled
// by one parse are kept together up to the longest part.
constexpr qsizetype longBlockMargin = 2048;
constexpr int longestStyledPart = 32768;

// The part of the block the range asks to be styled: all of it, or for a
// long block the range with a margin.
std::pair<qsizetype, qsizetype> styledPartOf(const QTextBlock &block, TextRange range)
{
    const qsizetype start = block.position();
    const qsizetype end = start + block.length() - 1;
    if (!BlockStyle::isLong(block))
        return {start, end};
    return {std::clamp(range.location - longBlockMargin, start, end), std::clamp(range.end() + longBlockMargin, start, end)};
}

} // namespace

struct MarkdownHighlighter::ParseResult {
    std::unique_ptr<KeptParse> spare;
    std::unique_ptr<KeptParse> parse;
    TextPieces pieces;
    QString text;
    QList<CodeBlockItem> codeBlocks;
};

MarkdownHighlighter::MarkdownHighlighter(HighlighterTextView *textView, QObject *owner)
    : QObject(owner),
      backgroundParseThreshold_(defaultBackgroundParseThreshold),
      probe_(new FileAccessProbe(this))
{
    view_.set(textView, owner);
    connect(probe_, &FileAccessProbe::changed, this, [this] {
        // A file became readable or went away: what is on screen again.
        ++stamp_;
        restyleStaleVisibleBlocks();
    });
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::imageAccessDidChange), this,
                                                    [this](const auto &) {
                                                        probe_->clear();
                                                        ++stamp_;
                                                        restyleStaleVisibleBlocks();
                                                    });
}

MarkdownHighlighter::~MarkdownHighlighter()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    retire(std::move(parse_), backgroundParseThreshold_);
    retire(std::move(spare_), backgroundParseThreshold_);
}

QTextDocument *MarkdownHighlighter::document() const
{
    const HighlighterTextView *textView = view();
    return textView ? textView->highlightedDocument() : nullptr;
}

void MarkdownHighlighter::activate()
{
    if (isActive_ || !view())
        return;
    connect(document(), &QTextDocument::contentsChange, this, &MarkdownHighlighter::contentsChange);
    connect(document(), &QTextDocument::contentsChanged, this, &MarkdownHighlighter::editStepEnded);
    settledRevision_ = document()->revision();
    lastBlockCount_ = document()->blockCount();
    isActive_ = true;
    keepTextInStep();
}

void MarkdownHighlighter::deactivate()
{
    if (!isActive_)
        return;
    if (view())
        disconnect(document(), nullptr, this, nullptr);
    dropParse();
    retire(std::move(spare_), backgroundParseThreshold_);
    text_.clear();
    spareText_.clear();
    textKept_ = false;
    isActive_ = false;
}

const KeptParse *MarkdownHighlighter::currentParse() const
{
    if (!parse_ || parse_->generation() != generation_)
        return nullptr;
    return parse_.get();
}

void MarkdownHighlighter::dropParse()
{
    // The parse of the text before a change lends its memory to the next
    // parse.
    if (parse_)
        keepAsSpare(std::move(parse_));
    keepTextAsSpare();
    parseFollowsEdits_ = false;
    editSinceParse_.reset();
}

// The text of a large parse, stale at a keystroke, lends its memory to the
// text of the next: the worker joins the pieces into memory already
// mapped, and the keystroke gives nothing back to the system.
void MarkdownHighlighter::keepTextAsSpare()
{
    if (parsedText_.size() > backgroundParseThreshold_)
        spareText_ = std::exchange(parsedText_, QString());
    else
        parsedText_.clear();
}

void MarkdownHighlighter::keepAsSpare(std::unique_ptr<KeptParse> parse)
{
    retire(std::move(spare_), backgroundParseThreshold_);
    spare_ = std::move(parse);
}

// The spare, when it serves a parse of a text of the length; one that does
// not would hold memory the new parse does not need, and goes.
std::unique_ptr<KeptParse> MarkdownHighlighter::takeSpare(qsizetype length)
{
    if (spare_ && !spare_->servesAsSpareFor(length))
        retire(std::move(spare_), backgroundParseThreshold_);
    return std::move(spare_);
}

bool MarkdownHighlighter::isFocusModeEnabled() const
{
    return Preferences::focusModeEnabled() && Preferences::focusMode() != 0;
}

// Changes

void MarkdownHighlighter::contentsChange(int from, int charsRemoved, int charsAdded)
{
    if (replacing_ || !view())
        return;
    QTextDocument *document = this->document();
    // The step is over: its change is being reported now.
    settledRevision_ = document->revision();
    const int blockCount = document->blockCount();
    const bool sameBlocks = blockCount == lastBlockCount_;
    lastBlockCount_ = blockCount;
    ++generation_;
    // A parse that can be brought up to date with the edits since stays;
    // otherwise it goes now. Its text goes either way.
    keepTextAsSpare();
    passText_.reset();
    const bool large = parsesOnWorker();
    if (large)
        dropParse();
    if (from > document->characterCount() - 1 - charsAdded + charsRemoved)
        parseFollowsEdits_ = false; // a change reported beyond the text
    if (parseFollowsEdits_) {
        const TextEdit edit = editSinceParse_.value_or(TextEdit{from, from, from});
        editSinceParse_ = edit.followedBy(from, charsRemoved, charsAdded);
    }
    if (large && textKept_)
        updateText(from, charsRemoved, charsAdded);
    else
        keepTextInStep();
    shiftFormats(from, charsRemoved, charsAdded, sameBlocks);

    const QTextBlock first = document->findBlock(from);
    QTextBlock last = document->findBlock(from + charsAdded);
    if (!last.isValid())
        last = document->lastBlock();
    const qsizetype start = first.isValid() ? first.position() : 0;
    const qsizetype end = last.position() + last.length();
    const TextRange paragraph{start, std::max<qsizetype>(end - start, 0)};
    changedRange_ = changedRange_ ? unionOf(*changedRange_, paragraph) : paragraph;
    // Undo and redo put back a text as it was: no renumbering after them.
    renumberPending_ = view()->isUserEdit();
    pendingChange_ = true;
    scheduleProcessing();
}

// An edit step (a key, a paste, a command) changes the characters at once
// and reports the change when it ends. New formats marked for layout inside
// it would end the document's record of the change before it is reported:
// no one would hear of the edit, and the document would not count as
// changed. Styles asked for meanwhile (blocks the step scrolled into view)
// are made once it has ended.
bool MarkdownHighlighter::isInsideEditStep() const { return document()->revision() != settledRevision_; }

void MarkdownHighlighter::editStepEnded()
{
    if (!view())
        return;
    settledRevision_ = document()->revision();
    if (std::exchange(restyleAfterEditStep_, false))
        restyleStaleVisibleBlocks();
}

bool MarkdownHighlighter::parsesOnWorker() const
{
    return document()->characterCount() - 1 > backgroundParseThreshold_;
}

void MarkdownHighlighter::keepTextInStep()
{
    textKept_ = parsesOnWorker();
    text_ = textKept_ ? TextPieces::inPieces(view()->layoutText()) : TextPieces();
}

TextPieces MarkdownHighlighter::text() const
{
    if (textKept_ || !view())
        return text_;
    return view()->layoutText();
}

const QString &MarkdownHighlighter::parsedText() { return textKept_ ? parsedText_ : passText(); }

const QString &MarkdownHighlighter::passText()
{
    if (!passText_)
        passText_ = textKept_ ? text_.joined() : view()->layoutText();
    return *passText_;
}

void MarkdownHighlighter::updateText(int from, int charsRemoved, int charsAdded)
{
    // The text kept beside the document takes the same change, so that a
    // parse starts without copying the whole text out of the document.
    QTextDocument *document = this->document();
    const int length = document->characterCount() - 1;
    const int end = std::clamp(from + charsAdded, from, length);
    QString added;
    if (end - from <= 16) {
        for (int position = from; position < end; ++position) {
            const QChar character = document->characterAt(position);
            added += character == QChar::ParagraphSeparator ? QChar(u'\n') : character;
        }
    } else {
        QTextCursor cursor(document);
        cursor.setPosition(from);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        added = cursor.selectedText();
        added.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    if (from > text_.size()) {
        text_ = TextPieces::inPieces(view()->layoutText());
        return;
    }
    text_.replace(from, std::min<qsizetype>(charsRemoved, text_.size() - from), added);
    if (text_.size() != length)
        text_ = TextPieces::inPieces(view()->layoutText());
}

void MarkdownHighlighter::shiftFormats(int from, int charsRemoved, int charsAdded, bool withinBlock)
{
    // The edited block keeps its looks until the new parse restyles it:
    // formats after the edit move with the text.
    QTextBlock block = document()->findBlock(from);
    if (!block.isValid())
        return;
    QList<QTextLayout::FormatRange> formats = BlockStyle::formatsOf(block);
    if (formats.isEmpty())
        return;
    const int at = from - block.position();
    QList<QTextLayout::FormatRange> moved;
    for (QTextLayout::FormatRange range : formats) {
        const int end = range.start + range.length;
        if (end <= at) {
            moved.append(range);
            continue;
        }
        if (!withinBlock) {
            range.length = at - range.start;
            if (range.length > 0)
                moved.append(range);
            continue;
        }
        if (range.start >= at + charsRemoved) {
            range.start += charsAdded - charsRemoved;
        } else if (range.start < at && end > at + charsRemoved) {
            range.length += charsAdded - charsRemoved;
        } else {
            const int keptBefore = std::max(0, at - range.start);
            const int keptAfter = std::max(0, end - (at + charsRemoved));
            range.start = std::min(range.start, at);
            range.length = keptBefore + keptAfter;
            if (keptAfter > 0 && keptBefore == 0)
                range.start = at + charsAdded;
        }
        if (range.length > 0)
            moved.append(range);
    }
    BlockStyle::setFormats(block, moved);
}

void MarkdownHighlighter::scheduleProcessing()
{
    if (processingScheduled_)
        return;
    processingScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (processingScheduled_)
                processPendingChanges();
        },
        Qt::QueuedConnection);
}

void MarkdownHighlighter::processPendingChanges()
{
    processingScheduled_ = false;
    if (!pendingChange_ || !isActive_ || !view())
        return;
    const TextPass pass(*this);
    pendingChange_ = false;
    const qsizetype length = document()->characterCount() - 1;
    if (length <= 0) {
        // No text, no parse: nothing to style until text returns.
        retire(std::move(spare_), backgroundParseThreshold_);
        view()->setCodeBlocks({});
        changedRange_.reset();
        renumberPending_ = false;
        levelRenumberPending_ = false;
        return;
    }
    if (updateParseForEdits()) {
        afterParse();
        return;
    }
    dropParse(); // its memory goes to the new parse
    if (length <= backgroundParseThreshold_) {
        parseNow();
        afterParse();
    } else {
        postBackgroundParse();
    }
}

void MarkdownHighlighter::parseNow()
{
    QString text = passText();
    QList<CodeBlockItem> blocks;
    std::unique_ptr<KeptParse> parse = keptParseOf(text, generation_, &blocks, takeSpare(text.size()));
    if (!parse)
        return;
    install(std::move(parse), std::move(text), std::move(blocks));
}

bool MarkdownHighlighter::updateParseForEdits()
{
    if (!parse_ || !parseFollowsEdits_ || !editSinceParse_ || textKept_
        || !parse_->updateForEdit(passText(), *editSinceParse_, parseExtensions, generation_,
                                  longestStretchParsedAgain))
        return false;
    editSinceParse_.reset();
    ++stamp_;
    view()->setCodeBlocks(TokenStyler::codeBlocksOf(*parse_));
    emit parseUpdated();
    return true;
}

// The worker's parse starts once the event loop has painted the change:
// started at once, it would take the processor and the memory bus from the
// paint of the key that asked for it.
void MarkdownHighlighter::postBackgroundParse()
{
    if (std::exchange(parseStartPosted_, true))
        return;
    QCoreApplication::postEvent(this, new QEvent(backgroundParseEvent()), Qt::LowEventPriority);
}

bool MarkdownHighlighter::event(QEvent *event)
{
    if (event->type() != backgroundParseEvent())
        return QObject::event(event);
    parseStartPosted_ = false;
    if (isActive_ && view() && !currentParse() && parsesOnWorker())
        startBackgroundParse();
    return true;
}

void MarkdownHighlighter::startBackgroundParse()
{
    if (parseInFlight_) {
        changedAgain_ = true;
        return;
    }
    parseInFlight_ = true;
    changedAgain_ = false;
    QPointer<MarkdownHighlighter> self(this);
    auto result = std::make_shared<ParseResult>();
    // The worker joins the pieces of the text as it is now into the text of
    // its parse, which the GUI thread keeps while the parse is current.
    result->pieces = textKept_ ? text_ : TextPieces(view()->layoutText());
    result->spare = takeSpare(result->pieces.size());
    result->text = std::exchange(spareText_, QString());
    const quint64 generation = generation_;
    parsePool()->start([self, result, generation] {
        std::exchange(result->pieces, TextPieces()).joinInto(result->text);
        result->parse = keptParseOf(result->text, generation, &result->codeBlocks, std::move(result->spare));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result] {
                if (!self)
                    return;
                self->backgroundParseFinished(result);
                self->backgroundParseDone();
            },
            Qt::QueuedConnection);
    });
}

void MarkdownHighlighter::backgroundParseFinished(const std::shared_ptr<ParseResult> &result)
{
    const bool current = isActive_ && view() && result->parse && result->parse->generation() == generation_;
    if (current) {
        // Unchanged since the parse began: the text kept here is the one parsed.
        install(std::move(result->parse), std::move(result->text), std::move(result->codeBlocks));
        afterParse();
    } else if (isActive_ && result->parse) {
        // Made from a text that has changed since: never applied, but its
        // memory serves the parse of the text as it is now.
        keepAsSpare(std::move(result->parse));
        if (spareText_.isEmpty())
            spareText_ = std::move(result->text);
    } else {
        retire(std::move(result->parse), 0);
    }
}

void MarkdownHighlighter::backgroundParseDone()
{
    parseInFlight_ = false;
    if (changedAgain_ && !currentParse() && isActive_ && view())
        startBackgroundParse();
    changedAgain_ = false;
}

void MarkdownHighlighter::install(std::unique_ptr<KeptParse> parse, QString text, QList<CodeBlockItem> codeBlocks)
{
    retire(std::move(parse_), backgroundParseThreshold_);
    parse_ = std::move(parse);
    // A text parsed on the GUI thread is read from the document when a
    // pass needs it; only the one kept beside the document is kept with it.
    parsedText_ = textKept_ ? std::move(text) : QString();
    parseFollowsEdits_ = true;
    editSinceParse_.reset();
    ++stamp_;
    view()->setCodeBlocks(std::move(codeBlocks));
    emit parseUpdated();
}

void MarkdownHighlighter::afterParse()
{
    const std::optional<TextRange> changed = std::exchange(changedRange_, std::nullopt);
    const bool renumber = std::exchange(renumberPending_, false);
    const bool levels = std::exchange(levelRenumberPending_, false);
    if (isFocusModeEnabled() && focusRange_ && focusRange_->length > 0) {
        applyDimmingWithFocusRange(*focusRange_);
        if (renumber && levels && changed)
            renumberListLevels(*changed);
        else if (renumber)
            updateNumberedListMarkersWithBoundingRange(*focusRange_);
        return;
    }
    parseAndHighlightRange(changed.value_or(TextRange{-1, 0}));
    if (renumber && changed) {
        if (levels)
            renumberListLevels(*changed);
        else
            updateNumberedListMarkersWithBoundingRange(*changed);
    }
}

bool MarkdownHighlighter::waitForParse(int timeoutMilliseconds)
{
    if (!isActive_)
        return false;
    QElapsedTimer timer;
    timer.start();
    processPendingChanges();
    while (!currentParse() && (isParsing() || pendingChange_) && timer.elapsed() < timeoutMilliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return currentParse() != nullptr;
}

void MarkdownHighlighter::textWillBeReplaced()
{
    replacing_ = true;
    dropParse();
}

void MarkdownHighlighter::textWasReplaced()
{
    replacing_ = false;
    if (!view() || !isActive_)
        return;
    settledRevision_ = document()->revision();
    lastBlockCount_ = document()->blockCount();
    keepTextInStep();
    ++generation_;
    changedRange_.reset();
    renumberPending_ = false;
    levelRenumberPending_ = false;
    pendingChange_ = true;
    processPendingChanges();
}

// Restyling

TextRange MarkdownHighlighter::visibleRange() const
{
    if (!view())
        return {};
    // In focus mode a line more above and below, dimmed as well.
    return view()->visibleCharacterRange(isFocusModeEnabled() ? 1 : 0);
}

void MarkdownHighlighter::parseAndHighlightRange(TextRange range)
{
    if (!currentParse()) {
        pendingChange_ = true;
        processPendingChanges();
        return;
    }
    TextRange visible = visibleRange();
    const qsizetype length = currentParse()->sourceLength();
    if (range.location >= 0 && range.end() <= length + 1 && meets(range, visible))
        visible = unionOf(visible, editedParagraphsAtScreenEdges(range, visible));
    applyHighlighting(visible);
}

// The edited paragraphs that cross the screen's edges, cut from `edited`. An
// edit far beyond the screen (Replace All, a long paste) would otherwise
// restyle the whole text at once; what lies beyond these paragraphs is
// restyled as it comes into view.
TextRange MarkdownHighlighter::editedParagraphsAtScreenEdges(TextRange edited, TextRange visible) const
{
    QTextDocument *document = this->document();
    const QTextBlock first = document->findBlock(int(visible.location));
    const QTextBlock last = document->findBlock(int(std::max(visible.location, visible.end() - 1)));
    // A long block is cut at the screen's edges: the paragraph could be a
    // megabyte.
    const qsizetype from = first.isValid() && !BlockStyle::isLong(first) ? first.position() : visible.location;
    const qsizetype to = last.isValid() && !BlockStyle::isLong(last) ? last.position() + last.length() : visible.end();
    const qsizetype start = std::max(edited.location, from);
    const qsizetype end = std::min(edited.end(), to);
    return end > start ? TextRange{start, end - start} : visible;
}

void MarkdownHighlighter::parseAndHighlightAll()
{
    ++stamp_;
    if (!currentParse()) {
        pendingChange_ = true;
        processPendingChanges();
        return;
    }
    applyHighlighting(visibleRange());
}

void MarkdownHighlighter::restyleStaleVisibleBlocks()
{
    if (!currentParse() || !view())
        return;
    const TextRange visible = visibleRange();
    QTextDocument *document = this->document();
    qsizetype first = -1;
    qsizetype end = -1;
    for (QTextBlock block = document->findBlock(int(visible.location));
         block.isValid() && block.position() <= visible.end(); block = block.next()) {
        const BlockStyle *style = BlockStyle::of(block);
        const auto [from, to] = styledPartOf(block, visible);
        // A long block's part on screen must lie in the part styled.
        const bool styled = style && style->epoch == stamp_
            && (!BlockStyle::isLong(block)
                || (style->styledFrom <= std::max(visible.location, from) - block.position()
                    && style->styledTo >= std::min(visible.end(), to) - block.position()));
        if (styled)
            continue;
        if (first < 0)
            first = BlockStyle::isLong(block) ? std::max(visible.location, from) : from;
        end = BlockStyle::isLong(block) ? std::min(visible.end(), to) : block.position() + block.length();
    }
    if (first >= 0)
        applyHighlighting(TextRange{first, end - first});
}

StylingContext MarkdownHighlighter::stylingContext() const
{
    HighlighterTextView::StyleInputs inputs = view()->styleInputs();
    StylingContext context;
    context.typing = std::move(inputs.typing);
    context.codeBlock = std::move(inputs.codeBlock);
    context.inlineCode = std::move(inputs.inlineCode);
    context.style = ThemeManager::currentStyle();
    context.tabWidth = inputs.tabWidth;
    context.syntaxHighlight = Preferences::syntaxHighlight();
    context.parentFolder = std::move(inputs.parentFolder);
    context.strayBytes = inputs.strayBytes;
    context.probe = probe_;
    return context;
}

StylingContext MarkdownHighlighter::detachedStylingContext() const
{
    if (!view())
        return {};
    StylingContext context = stylingContext();
    context.probe = nullptr;
    return context;
}

void MarkdownHighlighter::applyHighlighting(TextRange range, bool fullText)
{
    const KeptParse *parse = currentParse();
    if (!parse || !view() || !parse->root())
        return;
    if (isInsideEditStep()) {
        restyleAfterEditStep_ = true;
        return;
    }
    const TextPass textPass(*this);
    const QString text = parsedText();
    QTextDocument *document = this->document();
    const qsizetype length = text.size();
    if (fullText)
        range = TextRange{0, length};
    if (range.location < 0 || range.location > length)
        return;
    range.length = std::clamp<qsizetype>(range.length, 0, length - range.location);
    // Whole blocks: a block's formats are made in one piece.
    const QTextBlock firstBlock = document->findBlock(int(range.location));
    QTextBlock lastBlock = document->findBlock(int(std::max(range.location, range.end() - 1)));
    if (!firstBlock.isValid())
        return;
    if (!lastBlock.isValid())
        lastBlock = document->lastBlock();
    // Whole blocks, but for a long one the part asked for.
    const qsizetype start = styledPartOf(firstBlock, range).first;
    const qsizetype end = std::min<qsizetype>(
        BlockStyle::isLong(lastBlock) ? styledPartOf(lastBlock, range).second : lastBlock.position() + lastBlock.length(),
        length);
    const TextRange pass{start, std::max<qsizetype>(end - start, 0)};
    QList<int> starts;
    for (QTextBlock block = firstBlock; block.isValid(); block = block.next()) {
        starts.append(block.position());
        if (block == lastBlock)
            break;
    }
    StyleCanvas canvas(pass, starts);
    const StylingContext context = stylingContext();
    TokenStyler styler(context, text, *parse, canvas, syntax_);
    styler.handleTokenTree(parse->root(), pass);

    // Focus mode: what lies outside the focus range is dimmed and cannot be
    // tapped, when the focus range lies inside the pass.
    if (focusRange_ && focusRange_->length > 0 && focusRange_->location >= pass.location
        && focusRange_->end() <= pass.end()) {
        const TextRange before{pass.location, focusRange_->location - pass.location};
        const TextRange after{focusRange_->end(), pass.end() - focusRange_->end()};
        for (const TextRange &part : {before, after}) {
            canvas.setForeground(part, context.style->dimming_text_color);
            canvas.removeLink(part);
        }
    }
    flush(canvas, context);

    const bool hadIssues = !accessIssues_.isEmpty();
    accessIssues_ = styler.accessIssues();
    if (hadIssues || !accessIssues_.isEmpty())
        emit accessIssuesChanged(accessIssues_.isEmpty() ? std::nullopt : std::optional<QList<QUrl>>(accessIssues_));
}

void MarkdownHighlighter::flush(const StyleCanvas &canvas, const StylingContext &context)
{
    QTextDocument *document = this->document();
    const TextRange pass = canvas.range();
    int changedStart = -1;
    int changedEnd = -1;
    for (QTextBlock block = document->findBlock(int(pass.location)); block.isValid() && block.position() < pass.end();
         block = block.next()) {
        const int start = block.position();
        // The part of the block in the pass: all of it but for a long block.
        const int from = std::max(int(pass.location) - start, 0);
        const int to = std::min<int>(block.length() - 1, int(pass.end() - start));
        if (to < from)
            continue;
        QList<QTextLayout::FormatRange> formats;
        QList<BlockStyle::Link> links;
        canvasFormats_.runsOf(canvas, start, from, to, context, &formats, &links);

        BlockStyle *style = BlockStyle::ensure(block);
        const bool part = from > 0 || to < block.length() - 1;
        if (part)
            keepStyledAround(*style, BlockStyle::formatsOf(block), from, to, &formats, &links);
        bool changed = BlockStyle::setFormats(block, formats);
        if (from == 0) {
            const std::optional<ParagraphStyle> paragraph = canvas.paragraphAt(start);
            if (style->paragraph != paragraph) {
                style->paragraph = paragraph;
                changed = true;
            }
        }
        style->links = links;
        style->epoch = stamp_;
        if (changed) {
            // Of a long block, the part styled: the rest of its layout keeps
            // the looks it has until that part is styled again.
            if (changedStart < 0)
                changedStart = start + from;
            changedEnd = part ? start + to : start + block.length();
        }
    }
    // New formats are laid out now: this also ends the document's record
    // of them, which it would otherwise report with the next edit.
    if (changedStart >= 0)
        document->markContentsDirty(changedStart, std::min(changedEnd, document->characterCount()) - changedStart);
}

void MarkdownHighlighter::keepStyledAround(BlockStyle &style, const QList<QTextLayout::FormatRange> &old, int from,
                                           int to, QList<QTextLayout::FormatRange> *formats,
                                           QList<BlockStyle::Link> *links)
{
    // The part styled before by the same parse stays when the two meet and
    // are not too long together; otherwise the part styled now is the only
    // one (what else the block had is off screen, and styled again when it
    // comes into view).
    const int keptFrom = std::min(from, style.styledFrom);
    const int keptTo = std::max(to, style.styledTo);
    const bool keep = style.epoch == stamp_ && style.styledTo >= from && style.styledFrom <= to
        && keptTo - keptFrom <= longestStyledPart;
    style.styledFrom = keep ? keptFrom : from;
    style.styledTo = keep ? keptTo : to;
    if (!keep)
        return;
    const auto outside = [from, to](int start, int length, const auto &add) {
        if (start < from)
            add(start, std::min(start + length, from) - start);
        if (start + length > to)
            add(std::max(start, to), start + length - std::max(start, to));
    };
    for (const QTextLayout::FormatRange &range : old)
        outside(range.start, range.length, [&](int start, int length) { formats->append({start, length, range.format}); });
    for (const BlockStyle::Link &link : std::as_const(style.links))
        outside(link.start, link.length, [&](int start, int length) { links->append({start, length, link.url}); });
    const auto byStart = [](const auto &a, const auto &b) { return a.start < b.start; };
    std::sort(formats->begin(), formats->end(), byStart);
    std::sort(links->begin(), links->end(), byStart);
}

std::optional<MarkdownHighlighter::Link> MarkdownHighlighter::linkAt(int position) const
{
    if (!view())
        return std::nullopt;
    const QTextBlock block = document()->findBlock(position);
    const BlockStyle *style = BlockStyle::of(block);
    if (!style)
        return std::nullopt;
    const int offset = position - block.position();
    const QList<BlockStyle::Link> &links = style->links;
    for (qsizetype index = 0; index < links.size(); ++index) {
        if (offset < links[index].start || offset >= links[index].start + links[index].length)
            continue;
        // One link may be kept as several runs of different looks.
        qsizetype first = index;
        while (first > 0 && links[first - 1].url == links[index].url
               && links[first - 1].start + links[first - 1].length == links[first].start)
            --first;
        qsizetype last = index;
        while (last + 1 < links.size() && links[last + 1].url == links[index].url
               && links[last].start + links[last].length == links[last + 1].start)
            ++last;
        const int start = links[first].start;
        const int end = links[last].start + links[last].length;
        return Link{links[index].url, TextRange{block.position() + start, end - start}};
    }
    return std::nullopt;
}

// Renumbering

void MarkdownHighlighter::updateNumberedListMarkersWithBoundingRange(TextRange range)
{
    applyRenumbering(range, [this](const KeptParse &parse, const QString &text, TextRange bound) {
        return ListRenumbering::editsFor(parse, text, bound, &listBlockRange_);
    });
}

void MarkdownHighlighter::renumberListLevels(TextRange range)
{
    applyRenumbering(range, [this](const KeptParse &parse, const QString &text, TextRange bound) {
        return ListRenumbering::levelEditsFor(parse, text, bound, &listBlockRange_);
    });
}

void MarkdownHighlighter::applyRenumbering(TextRange range, const RenumberingFor &editsFor)
{
    if (range.location < 0 || Preferences::listAutoNumberingDisabled() || !view())
        return;
    const KeptParse *parse = currentParse();
    if (!parse || !parse->root())
        return;
    std::optional<QList<ListRenumbering::Edit>> edits;
    {
        const TextPass pass(*this);
        edits = editsFor(*parse, parsedText(), range);
    }
    if (!edits || edits->isEmpty())
        return;
    // Part of the user's edit step: one undo takes back the edit and the
    // new numbers together, and the text is exactly as it was.
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    for (const ListRenumbering::Edit &edit : *edits) {
        cursor.setPosition(int(edit.range.location));
        cursor.setPosition(int(edit.range.end()), QTextCursor::KeepAnchor);
        cursor.insertText(edit.number);
    }
    cursor.endEditBlock();
}

// Focus dimming

void MarkdownHighlighter::applyDimmingToRange(TextRange range)
{
    isDimmingResetDisabled_ = false;
    if (range.location < 0 || range.length <= 0 || !view())
        return;
    if (isInsideEditStep()) {
        restyleAfterEditStep_ = true;
        return;
    }
    const QColor dimming = ThemeManager::currentStyle()->dimming_text_color;
    QTextDocument *document = this->document();
    QTextBlock block = document->findBlock(int(range.location));
    for (; block.isValid() && block.position() < range.end(); block = block.next()) {
        const int blockStart = block.position();
        const int from = std::max<int>(int(range.location) - blockStart, 0);
        const int to = std::min<int>(int(range.end()) - blockStart, block.length() - 1);
        if (to <= from)
            continue;
        // The dimming colour over every format in the range, and over the
        // plain text between them.
        QList<QTextLayout::FormatRange> formats;
        int covered = from;
        QTextCharFormat dim;
        dim.setForeground(dimming);
        for (QTextLayout::FormatRange format : BlockStyle::formatsOf(block)) {
            const int formatEnd = format.start + format.length;
            if (formatEnd <= from || format.start >= to) {
                formats.append(format);
                continue;
            }
            if (format.start > covered)
                formats.append({covered, format.start - covered, dim});
            if (format.start < from)
                formats.append({format.start, from - format.start, format.format});
            QTextLayout::FormatRange inside = format;
            inside.start = std::max(format.start, from);
            inside.length = std::min(formatEnd, to) - inside.start;
            inside.format.setForeground(dimming);
            formats.append(inside);
            if (formatEnd > to)
                formats.append({to, formatEnd - to, format.format});
            covered = std::min(formatEnd, to);
        }
        if (covered < to)
            formats.append({covered, to - covered, dim});
        std::sort(
            formats.begin(), formats.end(),
            [](const QTextLayout::FormatRange &a, const QTextLayout::FormatRange &b) { return a.start < b.start; });
        BlockStyle::setFormats(block, formats);
        document->markContentsDirty(block.position() + from, to - from);
    }
}

void MarkdownHighlighter::applyDimmingWithFocusRange(TextRange range)
{
    applyDimmingToRange(TextRange{-1, 0});
    focusRange_ = range;
    if (range.location >= 0 && range.length > 0)
        parseAndHighlightRange(range);
}

void MarkdownHighlighter::resetDimming()
{
    resetSavedFocusRange();
    if (isDimmingResetDisabled_)
        return;
    parseAndHighlightAll();
    isDimmingResetDisabled_ = true;
}
