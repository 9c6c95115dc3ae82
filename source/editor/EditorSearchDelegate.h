#pragma once

#include "editor/EditorTextView.h"
#include "editor/TextSearchControllerDelegate.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>

class MatchFlash;
class RedoPlaces;
class SearchMarking;

// What the editor does for its search bar: it marks the matches, selects
// the current one, brings it into view, marks it and flashes it, makes the replacements
// (all of them as one step of the undo history) and tells the result in a
// notice.
//
// The screen gives what is its own through the hooks; any may stay empty.
class EditorSearchDelegate : public QObject, public TextSearchControllerDelegate {
    Q_OBJECT

public:
    struct Hooks {
        // A notice for a moment (the editor's momentary notice).
        std::function<void(const QString &title, const QIcon &icon)> showMomentaryHUD;
        // Brings the range, selected already, into view. By default the
        // text edit's own scrolling to the selection's end does.
        std::function<void(TextRange range, bool animated)> scrollTextRangeToVisible;
        // Takes the bar off the screen and forgets its controller.
        std::function<void(bool animated)> removeSearchBar;
        // The bar's height changed.
        std::function<void()> sizeDidChange;
    };

    EditorSearchDelegate(const EditorTextView &textView, SearchMarking *marks, Hooks hooks, QObject *parent = nullptr);

    static QString noResultsTitle();
    // "%1 Matches Replaced" with the count.
    static QString matchesReplacedTitle(qsizetype count);
    // Where a position of the text is once the ranges (ascending, apart)
    // are each replaced by a string of the length: a position inside a
    // range goes to the end of its replacement.
    static qsizetype positionAfterReplacing(qsizetype position, const QList<TextRange> &ranges,
                                            qsizetype replacementLength);

    void textSearchControllerDidUpdateWithMatches(const QList<TextRange> &matches) override;
    void textSearchControllerMoveToMatchPositionAt(const std::optional<TextRange> &range, bool animated) override;
    void textSearchControllerReplace(const QString &string, TextRange range) override;
    void textSearchControllerReplaceAll(const QString &string, const QList<TextRange> &ranges) override;
    void dismissTextSearchControllerAnimated(bool animated) override;
    void textSearchControllerSizeDidChange() override;

    // The flash over the match moved to.
    MatchFlash *matchFlash() const { return flash_; }

private:
    void notify(const QString &title);

    EditorTextView textView_;
    SearchMarking *marks_;
    Hooks hooks_;
    MatchFlash *flash_;
    RedoPlaces *redoPlaces_;
};
