#pragma once

#include "editor/EditorTextView.h"
#include "editor/TOCViewControllerDelegate.h"
#include "util/TextRange.h"

#include <functional>

class SearchMarking;

// Where the editor goes when the user chooses a row of the "Go to" menu:
// the caret moves to the position and the view scrolls there, and the line
// is marked for a moment. "Start" goes to the top; "End" goes to the last
// character without a mark. In typewriter mode the dimming is cleared and
// the place goes to the focus line.
class OutlineNavigator : public TOCViewControllerDelegate {
public:
    // How long the chosen line stays marked.
    static constexpr int markMilliseconds = 700;

    struct Hooks {
        // Typewriter mode (read at each choice); none: off.
        std::function<bool()> isFocusModeEnabled;
        // Clears the typewriter mode's dimming.
        std::function<void()> resetFocusDimming;
        // Scrolls the range to the focus line (typewriter mode).
        std::function<void(TextRange range)> scrollRangeToFocusLine;
        // Scrolls the range into view in normal mode; by default the view
        // brings its caret into view.
        std::function<void(TextRange range)> scrollTextRangeToVisible;
    };

    OutlineNavigator(const EditorTextView &textView, SearchMarking *marks, Hooks hooks = {});

    void scrollTextViewToPosition(qsizetype position) override;

    // The newline-delimited line around the position, with its line end.
    static TextRange lineRange(const QString &text, qsizetype position);

private:
    EditorTextView textView_;
    SearchMarking *marks_;
    Hooks hooks_;
};
