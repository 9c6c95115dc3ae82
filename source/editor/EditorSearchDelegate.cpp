#include "editor/EditorSearchDelegate.h"

#include "editor/EditorIcons.h"
#include "editor/MatchFlash.h"
#include "editor/RedoPlaces.h"
#include "editor/SearchMarking.h"
#include "settings/ThemeManager.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>

EditorSearchDelegate::EditorSearchDelegate(const EditorTextView &textView, SearchMarking *marks, Hooks hooks,
                                           QObject *parent)
    : QObject(parent),
      textView_(textView),
      marks_(marks),
      hooks_(std::move(hooks)),
      flash_(new MatchFlash(textView, this)),
      redoPlaces_(new RedoPlaces(textView, this))
{
}

QString EditorSearchDelegate::noResultsTitle()
{
    return QCoreApplication::translate("EditorSearchDelegate", "No Results Found");
}

QString EditorSearchDelegate::matchesReplacedTitle(qsizetype count)
{
    return QCoreApplication::translate("EditorSearchDelegate", "%1 Matches Replaced").arg(count);
}

void EditorSearchDelegate::notify(const QString &title)
{
    if (hooks_.showMomentaryHUD)
        hooks_.showMomentaryHUD(
            title,
            EditorIcons::icon(EditorIcons::Symbol::magnifier, ThemeManager::currentStyle()->normal_text_color, 24));
}

void EditorSearchDelegate::textSearchControllerDidUpdateWithMatches(const QList<TextRange> &matches)
{
    if (marks_)
        marks_->highlightTextAtRanges(matches);
}

void EditorSearchDelegate::textSearchControllerMoveToMatchPositionAt(const std::optional<TextRange> &range,
                                                                     bool animated)
{
    if (!range) {
        notify(noResultsTitle());
        return;
    }
    // Selected: where the user goes on from, by typing over it or after
    // the bar is closed.
    textView_.setSelectedRange(*range);
    if (hooks_.scrollTextRangeToVisible)
        hooks_.scrollTextRangeToVisible(*range, animated);
    if (marks_)
        marks_->markFocusedMatchRange(*range);
    // The eye finds the match after the jump, and the scroll bar tells
    // where in the text it went.
    flash_->flash(*range);
}

void EditorSearchDelegate::textSearchControllerReplace(const QString &string, TextRange range)
{
    textView_.replaceRange(range, string);
}

void EditorSearchDelegate::textSearchControllerReplaceAll(const QString &string, const QList<TextRange> &ranges)
{
    QTextDocument *document = textView_.document();
    if (!document || ranges.isEmpty() || textView_.isReadOnly())
        return;
    // Marks are cursors the document keeps up to date on every change;
    // they go first, and the search that follows marks the new text.
    if (marks_)
        marks_->highlightTextAtRanges({});
    // One edit block: the replacements are one change, undone at once; the
    // undo puts the caret and the view back where they were. (A cursor
    // follows the edits: where the caret was is taken as numbers.)
    const CaretPlace writer = CaretPlace::of(textView_);
    const int stepsBefore = document->availableUndoSteps();
    QTextCursor cursor = textView_.textCursor();
    cursor.beginEditBlock();
    qsizetype shift = 0;
    for (const TextRange &range : ranges) {
        cursor.setPosition(int(range.location + shift));
        cursor.setPosition(int(range.end() + shift), QTextCursor::KeepAnchor);
        cursor.insertText(string);
        shift += string.size() - range.length;
    }
    cursor.endEditBlock();
    // The caret stays where the writer was, in the text as it is now (a
    // match selected there is its replacement selected), and its line where
    // it was on screen: not thrown to the last replacement. Redo comes back
    // here too.
    CaretPlace replaced = writer;
    replaced.anchor = int(positionAfterReplacing(writer.anchor, ranges, string.size()));
    replaced.position = int(positionAfterReplacing(writer.position, ranges, string.size()));
    redoPlaces_->placeAroundLastStep(stepsBefore, writer, replaced);
    notify(matchesReplacedTitle(ranges.size()));
}

qsizetype EditorSearchDelegate::positionAfterReplacing(qsizetype position, const QList<TextRange> &ranges,
                                                       qsizetype replacementLength)
{
    qsizetype shift = 0;
    for (const TextRange &range : ranges) {
        if (position <= range.location)
            break;
        // Inside a replaced match: the end of its replacement.
        if (position < range.end())
            return range.location + shift + replacementLength;
        shift += replacementLength - range.length;
    }
    return position + shift;
}

void EditorSearchDelegate::dismissTextSearchControllerAnimated(bool animated)
{
    if (marks_)
        marks_->highlightTextAtRanges({});
    if (hooks_.removeSearchBar)
        hooks_.removeSearchBar(animated);
}

void EditorSearchDelegate::textSearchControllerSizeDidChange()
{
    if (hooks_.sizeDidChange)
        hooks_.sizeDidChange();
}
