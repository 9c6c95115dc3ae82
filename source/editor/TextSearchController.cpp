/*
 * Runs a find and replace bar over a text view: a change of term starts a timer, the timer starts
 * a search of a text copy in the background, and the result becomes the list of matches that
 * stepping and replacing work on. A generation number marks the newest search, so an older one
 * stops and its result is dropped. The current match is kept as a one-based index, 0 when there
 * are no matches. Edits to the document start a quiet search that leaves the view where it is,
 * while moving and replacing are left to the delegate.
 */
#include "editor/TextSearchController.h"

#include "editor/LiteralSearch.h"
#include "editor/ReplaceAllPopover.h"
#include "editor/SearchOptionsButton.h"
#include "editor/TextSearchView.h"
#include "platform/Appearance.h"
#include "platform/BackgroundWork.h"
#include "platform/Responder.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include <optional>
#include <utility>

TextSearchController::TextSearchController(QWidget *viewParent)
    : view_(new TextSearchView(viewParent)),
      searchTriggerTimer_(searchTimerInterval, [this] { performSearchAction(triggeredString_); }),
      currentGeneration_(std::make_shared<std::atomic<quint64>>(0))
{
    // From here the view owns the controller, so deleting the view deletes the controller too.
    setParent(view_);
    viewDidLoad();
}

// The worker holds its own shared pointer to the atomic and can read it after the controller is
// gone; the guard in searchFor then drops the result.
TextSearchController::~TextSearchController()
{
    // A search still running stops at its next match.
    currentGeneration_->store(0);
}

QLineEdit *TextSearchController::searchField() const { return view_->searchField(); }
QLineEdit *TextSearchController::replaceField() const { return view_->replaceField(); }
QPushButton *TextSearchController::replaceButton() const { return view_->replaceButton(); }
QLabel *TextSearchController::counterLabel() const { return view_->matchesCountLabel(); }

int TextSearchController::searchBarHeight()
{
    return Preferences::searchUsesReplace() ? replaceBarHeight : plainBarHeight;
}

void TextSearchController::viewDidLoad()
{
    updateMatchesCounter();
    // The stored strings go in before textChanged is connected, so restoring them starts no
    // search. The first one starts in viewDidAppear.
    searchField()->setText(Preferences::searchString());
    replaceField()->setText(Preferences::replaceString());
    connect(searchField(), &QLineEdit::textChanged, this, [this] { triggerSearch(); });
    for (QLineEdit *field : {searchField(), replaceField()}) {
        // The filter sees Return before the field does and consumes it, so the field does not
        // report editingFinished for that key. The Return paths therefore store the string
        // themselves.
        field->installEventFilter(this);
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textFieldDidEndEditing(field); });
    }
    connect(view_->nextResultButton(), &QToolButton::clicked, this, &TextSearchController::nextSearchPosition);
    connect(view_->previousResultButton(), &QToolButton::clicked, this, &TextSearchController::prevSearchPosition);
    connect(view_->replaceButton(), &QPushButton::clicked, this, &TextSearchController::replace);
    connect(view_->replaceAllButton(), &QPushButton::clicked, this, &TextSearchController::showReplaceAllPopover);
    connect(view_->closeButton(), &QToolButton::clicked, this, &TextSearchController::cancel);
    view_->optionsButton()->setDelegate(this, this);
    // A bar closed any other way than by cancel keeps its strings too.
    connect(view_, &TextSearchView::aboutToBeDestroyed, this, [this] {
        textFieldDidEndEditing(searchField());
        textFieldDidEndEditing(replaceField());
    });
    // Both buttons stay off until takeResult brings at least one match.
    replaceButton()->setEnabled(false);
    view_->replaceAllButton()->setEnabled(false);

    // Escape and the search commands reach the bar while one of its fields
    // has the focus.
    CommandHandlers *commands = CommandHandlers::of(view_);
    commands->on(Command::cancel, [this] { cancel(); });
    commands->on(Command::findNext, [this] { nextSearchPosition(); });
    commands->on(Command::findPrevious, [this] { prevSearchPosition(); });
    commands->on(Command::replaceAll, [this] { showReplaceAllPopover(); });
    // The same test guards showReplaceAllPopover, so the command is enabled just when the popover
    // would open.
    commands->validateWith(Command::replaceAll,
                           [this](CommandValidation &validation) { validation.enabled = canReplaceAll(); });

    view_->installEventFilter(this);
    view_->setFixedHeight(searchBarHeight());
    updateAppearance();
}

bool TextSearchController::eventFilter(QObject *watched, QEvent *event)
{
    // appeared_ limits this to the first show; showing the view again neither takes the focus nor
    // starts a search.
    if (watched == view_ && event->type() == QEvent::Show && !appeared_) {
        appeared_ = true;
        updateAppearance();
        viewDidAppear();
    } else if (event->type() == QEvent::KeyPress && (watched == searchField() || watched == replaceField())) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // In the replace field Return replaces the match shown, so that
            // the keys alone replace; in the search field it steps.
            if (watched == replaceField() && !(key->modifiers() & Qt::ShiftModifier)) {
                textFieldDidEndEditing(replaceField());
                replace();
            } else {
                // Shift+Return in the replace field also comes here and steps backwards, as it
                // does in the search field.
                textFieldShouldReturn(static_cast<QLineEdit *>(watched), key->modifiers() & Qt::ShiftModifier);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TextSearchController::viewDidAppear()
{
    searchField()->setFocus(Qt::OtherFocusReason);
    // With the restored term selected, typing replaces it at once.
    searchField()->selectAll();
    // Needed because restoring the term in viewDidLoad sent no textChanged to this controller.
    triggerSearch();
}

void TextSearchController::updateAppearance()
{
    applyInterfaceStyle(view_, ThemeManager::customStyleForCurrentTheme());
    view_->updateAppearance();
    view_->setReplaceRowVisible(Preferences::searchUsesReplace());
}

QString TextSearchController::searchText() const { return searchField()->text(); }

// The old document is disconnected first, so its edits no longer start searches here. If a search
// of the former text is still running, searchFor finds that the texts differ when it ends and
// starts again.
void TextSearchController::setTextView(const EditorTextView &textView)
{
    disconnect(textChanges_);
    textView_ = textView;
    if (QTextDocument *document = textView.document())
        textChanges_ = connect(document, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
            if (removed > 0 || added > 0)
                textDidChange();
        });
}

void TextSearchController::textDidChange()
{
    // The exchange is evaluated last, so followPosted_ is set only when a call will really be
    // posted. An undo that reports five changes posts one followText, as the later four find the
    // flag set. Edits made by replace and replaceAll are skipped because both start a search of
    // their own.
    if (replacing_ || !appeared_ || std::exchange(followPosted_, true))
        return;
    // Once the change is done: an undo is many changes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the search starts, so a later change can post the next call.
            followPosted_ = false;
            followText();
        },
        Qt::QueuedConnection);
}

// Returning early loses no change: a waiting timer copies the text only when it fires, and a
// running search compares its copy with the text when it ends.
void TextSearchController::followText()
{
    // A search on its way takes the text as it is by then.
    if (searchTriggerTimer_.isValid() || searching_)
        return;
    // Read before the search, because takeResult overwrites the matches. The index is one-based,
    // hence the minus one.
    const qsizetype from = selectedMatchIndex_ > 0 ? searchResultsArray_.at(selectedMatchIndex_ - 1).location
                                                   : textView_.visibleRange().location;
    // The false keeps the view from jumping to a match while the user is typing in the text.
    searchFor(searchText(), [this, from](const QList<TextRange> &matches) { takeResult(matches, from, false); });
}

Qt::CaseSensitivity TextSearchController::caseSensitivity() const
{
    return Preferences::searchCaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void TextSearchController::triggerSearch()
{
    // Clears what an earlier Replace All asked for, so a newly typed term is searched the ordinary
    // way.
    searchKeepsThePlace_ = false;
    triggeredString_ = searchText();
    searchTriggerTimer_.restart();
}

void TextSearchController::performSearchAction(const QString &searchString)
{
    // The flag holds for one search only. In that case the place is the selection as the search
    // starts; otherwise it is the top of the view when the result arrives, so scrolling in between
    // counts.
    if (std::exchange(searchKeepsThePlace_, false)) {
        const qsizetype from = textView_.selectedRange().location;
        searchFor(searchString, [this, from](const QList<TextRange> &matches) { takeResult(matches, from, false); });
        return;
    }
    searchFor(searchString,
              [this](const QList<TextRange> &matches) { takeResult(matches, textView_.visibleRange().location); });
}

// Without a text view the completion is not called. Each call supersedes the one before it: the
// raised generation makes the older worker stop and its result be ignored.
void TextSearchController::searchFor(const QString &string,
                                     std::function<void(const QList<TextRange> &matches)> completion)
{
    if (textView_.isNull())
        return;
    // The text is copied here, on the GUI thread; the worker reads only
    // the copy.
    const QString text = textView_.text();
    const Qt::CaseSensitivity sensitivity = caseSensitivity();
    const quint64 generation = ++generation_;
    currentGeneration_->store(generation);
    searching_ = true;
    // The worker gets this copy of the pointer rather than the controller, which may be deleted
    // while it runs.
    std::shared_ptr<std::atomic<quint64>> current = currentGeneration_;
    QPointer<TextSearchController> guard(this);
    runInBackground(
        [text, string, sensitivity, generation, current] {
            return LiteralSearch::findAll(text, string, sensitivity,
                                          [&current, generation] { return current->load() != generation; });
        },
        [guard, text, string, sensitivity, generation,
         completion = std::move(completion)](const std::optional<QList<TextRange>> &matches) {
            if (!guard || guard->generation_ != generation || !matches)
                return; // superseded
            // This and the two results fields are set before the completion runs, because
            // stepToMatch may be called from it and asks awaitsTheTermsMatches. With old values
            // there, a term without matches would be searched again and again.
            guard->searching_ = false;
            // The text changed while it was searched: the ranges would
            // describe another text.
            if (guard->textView_.text() != text) {
                // The same completion goes along to the new search, so the caller is answered
                // once, with ranges that fit the text.
                guard->searchFor(string, completion);
                return;
            }
            guard->resultsString_ = string;
            guard->resultsSensitivity_ = sensitivity;
            completion(*matches);
        });
}

// Makes the first match starting at or after from the current one, or the first of all when there
// is none. With matches at 10, 50 and 90, from 60 gives index 3 and from 95 gives index 1. The
// delegate receives the list even when it is empty.
void TextSearchController::takeResult(const QList<TextRange> &matches, qsizetype from, bool move)
{
    searchResultsArray_ = matches;
    selectedMatchIndex_ = matches.isEmpty() ? 0 : 1;
    updateMatchesCounter();
    replaceButton()->setEnabled(!matches.isEmpty());
    view_->replaceAllButton()->setEnabled(!matches.isEmpty());
    if (TextSearchControllerDelegate *delegate = delegate_.get())
        delegate->textSearchControllerDidUpdateWithMatches(searchResultsArray_);
    if (!matches.isEmpty()) {
        for (qsizetype i = 0; i < matches.size(); ++i) {
            if (matches.at(i).location >= from) {
                selectedMatchIndex_ = int(i + 1);
                break;
            }
        }
        TextSearchControllerDelegate *delegate = delegate_.get();
        if (delegate && move)
            delegate->textSearchControllerMoveToMatchPositionAt(searchResultsArray_.at(selectedMatchIndex_ - 1), true);
    }
    emit searchResultTaken();
}

void TextSearchController::updateMatchesCounter()
{
    const qsizetype count = searchResultsArray_.size();
    // Shows the total, not the place of the current match; from countLimit up an infinity sign
    // stands for the number.
    counterLabel()->setText(count >= countLimit ? QStringLiteral("\u221E ") : QStringLiteral("%1 ").arg(count));
    searchField()->update();
}

void TextSearchController::nextSearchPosition() { stepToMatch(+1); }

void TextSearchController::prevSearchPosition() { stepToMatch(-1); }

void TextSearchController::stepToMatch(int step)
{
    TextSearchControllerDelegate *delegate = delegate_.get();
    if (awaitsTheTermsMatches()) {
        // The matches at hand are not the term's yet: it is searched now,
        // and its first match after the top of the view is shown (or,
        // when it has none, that there is none).
        searchTriggerTimer_.invalidate();
        // performSearchAction, which would use up this flag, is bypassed here, so it is cleared by
        // hand.
        searchKeepsThePlace_ = false;
        searchFor(searchText(), [this, step](const QList<TextRange> &matches) {
            takeResult(matches, textView_.visibleRange().location);
            // No search is waiting or running for this term now, so the call goes on to the branch
            // that tells the delegate there is no match.
            if (matches.isEmpty())
                stepToMatch(step);
        });
        return;
    }
    if (searchText().isEmpty() || searchResultsArray_.isEmpty()) {
        if (delegate)
            delegate->textSearchControllerMoveToMatchPositionAt(std::nullopt, false);
        updateMatchesCounter();
        return;
    }
    // Past the last match to the first, before the first to the last.
    const int count = int(searchResultsArray_.size());
    // Adding count keeps the left side of % from going negative. With three matches, a step
    // forward from 3 gives 6 % 3 + 1 = 1, and a step back from 1 gives 2 % 3 + 1 = 3.
    selectedMatchIndex_ = (selectedMatchIndex_ - 1 + step + count) % count + 1;
    if (delegate)
        delegate->textSearchControllerMoveToMatchPositionAt(searchResultsArray_.at(selectedMatchIndex_ - 1), true);
    updateMatchesCounter();
}

// True only when the matches at hand belong to another term or case setting and a search is on its
// way. When the same term is merely searched again after an edit, stepping goes on with the
// present matches.
bool TextSearchController::awaitsTheTermsMatches() const
{
    return !searchText().isEmpty() && (searchTriggerTimer_.isValid() || searching_)
        && (resultsString_ != searchText() || resultsSensitivity_ != caseSensitivity());
}

bool TextSearchController::rangeHoldsMatch(TextRange range) const
{
    QTextDocument *document = textView_.document();
    // The range may come from a longer, earlier text, so its end is checked before a cursor is set
    // on it.
    if (!document || range.end() > textView_.length())
        return false;
    const QString held = EditorText::cursorFor(document, range).selectedText();
    return LiteralSearch::matchesAt(held, {0, held.size()}, searchText(), caseSensitivity());
}

void TextSearchController::replace()
{
    if (searchResultsArray_.isEmpty() || selectedMatchIndex_ < 1 || !replaceField())
        return;
    const QString replacement = replaceField()->text();
    const QString string = searchText();
    // The comparison is exact, so a replacement that differs only in case still goes through.
    if (replacement == string)
        return;
    const TextRange match = searchResultsArray_.at(selectedMatchIndex_ - 1);
    // The text changed since the search: look again instead of replacing
    // what is there now.
    if (!rangeHoldsMatch(match)) {
        performSearchAction(string);
        return;
    }
    if (TextSearchControllerDelegate *delegate = delegate_.get()) {
        // Keeps textDidChange from posting a search for this edit, as one is started below.
        replacing_ = true;
        delegate->textSearchControllerReplace(replacement, match);
        replacing_ = false;
    }
    searchTriggerTimer_.invalidate();
    // The end is measured in the text before the replacement. The search goes on from just after
    // it and wraps to the first match when none follows.
    searchFor(string, [this, match](const QList<TextRange> &matches) { takeResult(matches, match.end() + 1); });
}

bool TextSearchController::canReplaceAll() const
{
    return view_->isReplaceRowVisible() && !searchResultsArray_.isEmpty() && !textView_.isNull()
        && !textView_.isReadOnly();
}

ReplaceAllPopover *TextSearchController::replaceAllPopover() const { return replaceAllPopover_; }

ReplaceAllPopover *TextSearchController::showReplaceAllPopover()
{
    if (!canReplaceAll())
        return nullptr;
    if (replaceAllPopover_)
        replaceAllPopover_->close();
    auto *popover = new ReplaceAllPopover(searchText(), replaceField()->text(), view_);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // The bar's field or button that asked has the keyboard back, however
    // the question ends.
    QPointer<QWidget> asking = QApplication::focusWidget();
    // When the focus lies outside the bar, the keyboard goes to the search field after the popover
    // closes.
    if (!asking || !view_->isAncestorOf(asking))
        asking = searchField();
    connect(popover, &EditorPopup::closed, this, [asking] { EditorPopup::returnKeyboardTo(asking); });
    connect(popover, &ReplaceAllPopover::confirmed, this, &TextSearchController::replaceAll);
    replaceAllPopover_ = popover;
    popover->popup(view_->replaceAllButton(), EditorPopup::Side::above);
    return popover;
}

void TextSearchController::replaceAll()
{
    if (replaceAllPopover_)
        replaceAllPopover_->close();
    if (!view_->isReplaceRowVisible() || searchResultsArray_.isEmpty())
        return;
    const QString replacement = replaceField()->text();
    const QString string = searchText();
    const QString text = textView_.text();
    QList<TextRange> ranges;
    ranges.reserve(searchResultsArray_.size());
    // The matches may be older than the text, so only ranges that still hold the term are passed
    // on.
    for (const TextRange &range : std::as_const(searchResultsArray_))
        if (LiteralSearch::matchesAt(text, range, string, caseSensitivity()))
            ranges.append(range);
    if (TextSearchControllerDelegate *delegate = delegate_.get(); delegate && !ranges.isEmpty()) {
        replacing_ = true;
        delegate->textSearchControllerReplaceAll(replacement, ranges);
        replacing_ = false;
    }
    // Must come before the flag below is set, because triggerSearch clears it.
    triggerSearch();
    // The matches the new text holds, the current one at the writer's
    // place, where Replace All left the caret and the view: a replacement
    // that still matches (a change of case, "needle" to "needles") stays
    // selected instead of the view going to another match.
    searchKeepsThePlace_ = true;
}

void TextSearchController::cancel()
{
    // Stored here directly, since a field without the focus would not report the end of editing.
    textFieldDidEndEditing(searchField());
    textFieldDidEndEditing(replaceField());
    searchField()->clearFocus();
    replaceField()->clearFocus();
    if (TextSearchControllerDelegate *delegate = delegate_.get())
        delegate->dismissTextSearchControllerAnimated(true);
}

void TextSearchController::textFieldDidEndEditing(QLineEdit *field)
{
    if (field == searchField())
        Preferences::setSearchString(field->text());
    else if (field == replaceField())
        Preferences::setReplaceString(field->text());
}

void TextSearchController::textFieldShouldReturn(QLineEdit *field, bool backwards)
{
    textFieldDidEndEditing(field);
    if (backwards)
        prevSearchPosition();
    else
        nextSearchPosition();
}

void TextSearchController::textSearchControllerSearchModeDidChange()
{
    view_->setReplaceRowVisible(Preferences::searchUsesReplace());
    // The height is set before the delegate is told, so it finds the new size when it lays out the
    // bar.
    view_->setFixedHeight(searchBarHeight());
    if (TextSearchControllerDelegate *delegate = delegate_.get())
        delegate->textSearchControllerSizeDidChange();
}

// The term is the same but the matches may not be; until the new ones arrive,
// awaitsTheTermsMatches sees that the case setting differs.
void TextSearchController::textSearchControllerCaseSensitiveOptionDidChange() { triggerSearch(); }
