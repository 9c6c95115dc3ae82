/*
 * Carries out a jump to a chosen position: caret and focus first, then a passing mark on the line,
 * then the scrolling, by a hook where one is set and by the view itself otherwise.
 */
#include "editor/OutlineNavigator.h"

#include "editor/SearchMarking.h"

#include <QScrollBar>
#include <QWidget>

OutlineNavigator::OutlineNavigator(const EditorTextView &textView, SearchMarking *marks, Hooks hooks)
    : textView_(textView),
      marks_(marks),
      hooks_(std::move(hooks))
{
}

TextRange OutlineNavigator::lineRange(const QString &text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    // In "ab\ncd\nef", position 4 gives start 3 and length 3. At position 0 the search is skipped,
    // since a start index of -1 would make lastIndexOf search from the end of the text.
    const qsizetype start = position > 0 ? text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1 : 0;
    const qsizetype newline = text.indexOf(QLatin1Char('\n'), position);
    const qsizetype end = newline < 0 ? text.size() : newline + 1;
    return {start, end - start};
}

void OutlineNavigator::scrollTextViewToPosition(qsizetype position)
{
    if (position < 0 || textView_.isNull())
        return;
    const bool typewriter = hooks_.isFocusModeEnabled && hooks_.isFocusModeEnabled();
    if (typewriter && hooks_.resetFocusDimming)
        hooks_.resetFocusDimming();

    // The caret goes there too, so that typing continues at the chosen
    // heading.
    const qsizetype length = textView_.length();
    position = std::min(position, length);
    textView_.setSelectedRange({position, 0});
    if (QWidget *view = textView_.widget())
        view->setFocus(Qt::OtherFocusReason);

    if (position == 0) {
        if (QScrollBar *bar = textView_.verticalScrollBar())
            bar->setValue(bar->minimum());
        return;
    }
    // With a length of 10, position 8 is marked, but 9 and 10 are not.
    if (position < length - 1 && marks_)
        marks_->markRange(lineRange(textView_.text(), position), markMilliseconds);
    const TextRange target{position, 0};
    if (typewriter && hooks_.scrollRangeToFocusLine)
        hooks_.scrollRangeToFocusLine(target);
    else if (hooks_.scrollTextRangeToVisible)
        hooks_.scrollTextRangeToVisible(target);
    else
        textView_.ensureCursorVisible();
}
