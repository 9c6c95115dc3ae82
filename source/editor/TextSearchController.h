#pragma once

#include "editor/EditorTextView.h"
#include "editor/EditorTimers.h"
#include "editor/SearchOptionsDelegate.h"
#include "editor/TextSearchControllerDelegate.h"
#include "platform/WeakDelegate.h"
#include "util/TextRange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class ReplaceAllPopover;
class TextSearchView;

// The search bar's logic: it searches the editor's text for the typed
// string (literally, with or without case, half a second after the last
// change of the field, on a worker thread), keeps the matches and the
// current one, counts them, steps through them with wrap-around, replaces
// the current match or all of them, and tells its delegate (the editor)
// what to show and change. The case option, the replace mode and the last
// strings are kept in the preferences.
//
// A search supersedes every search before it: a generation number stops an
// older search still running and drops its result, and a result is taken
// only while the text is still the one searched (otherwise the text is
// searched again). A replacement acts only on ranges that still hold a
// match of the search string. The matches follow the text: a change the bar
// did not make (an undo, a redo) is searched again at once, and its marks
// and count are taken without moving the view.
//
// The controller makes its view (TextSearchView) and lives as its child:
// the screen showing the bar owns the view, and the controller ends with it.
class TextSearchController : public QObject, public SearchOptionsDelegate {
    Q_OBJECT

public:
    // Milliseconds from the last change of the search field to the search.
    static constexpr int searchTimerInterval = 500;
    // From this many matches on the counter shows "∞".
    static constexpr int countLimit = 1000;
    // The bar's heights with and without the replace row.
    static constexpr int replaceBarHeight = 79;
    static constexpr int plainBarHeight = 43;

    explicit TextSearchController(QWidget *viewParent = nullptr);
    ~TextSearchController() override;

    TextSearchView *view() const { return view_; }
    QLineEdit *searchField() const;
    QLineEdit *replaceField() const;
    QPushButton *replaceButton() const;
    QLabel *counterLabel() const;

    EditorTextView textView() const { return textView_; }
    void setTextView(const EditorTextView &textView);
    TextSearchControllerDelegate *delegate() const { return delegate_.get(); }
    // The lifetime object (usually the delegate itself) makes the delegate
    // read as none once it is destroyed.
    void setDelegate(TextSearchControllerDelegate *delegate, QObject *lifetime = nullptr)
    {
        delegate_.set(delegate, lifetime);
    }

    // 1-based index of the current match in searchResultsArray; 0 for none.
    int selectedMatchIndex() const { return selectedMatchIndex_; }
    const QList<TextRange> &searchResultsArray() const { return searchResultsArray_; }
    // From the replace-mode option, read at each call.
    static int searchBarHeight();

    // Theme colours and the replace row as the option says.
    void updateAppearance();
    // Restarts the half-second wait before searching the field's text.
    void triggerSearch();
    bool isSearchTriggered() const { return searchTriggerTimer_.isValid(); }
    // The clock of that wait.
    void setClock(TimerClock *clock) { searchTriggerTimer_.setClock(clock); }
    // Searches at once (what the wait ends with).
    void performSearchAction(const QString &searchString);
    // Searches the text view's text on a worker thread; the completion gets
    // the matches on the GUI thread, unless a later search superseded this
    // one (then it is never called).
    void searchFor(const QString &string, std::function<void(const QList<TextRange> &matches)> completion);
    bool isSearching() const { return searching_; }
    void updateMatchesCounter();

    // Next and previous act on the term as typed: while its search is still
    // waiting or running, it is searched now and its match shown.
    void nextSearchPosition();
    void prevSearchPosition();
    // Replaces the current match with the replace field's text.
    void replace();
    // Replace All waits for the writer's yes: it is offered only in replace
    // mode (the replace field shown) with matches to replace, and asks
    // first, over the Replace All button. What the menus, the key and the
    // button all open.
    bool canReplaceAll() const;
    ReplaceAllPopover *showReplaceAllPopover();
    ReplaceAllPopover *replaceAllPopover() const;
    // Replaces every match with the replace field's text, as one change
    // (the question's answer); nothing while the replace field is hidden.
    void replaceAll();
    // Closes the bar: the fields give up the focus (their texts are kept)
    // and the delegate takes the bar down.
    void cancel();

    // The field's text is kept in the preferences when its editing ends.
    void textFieldDidEndEditing(QLineEdit *field);
    // Return in either field goes to the next match (Shift-Return to the
    // previous one); it never types a line break.
    void textFieldShouldReturn(QLineEdit *field, bool backwards = false);

    // SearchOptionsDelegate
    void textSearchControllerSearchModeDidChange() override;
    void textSearchControllerCaseSensitiveOptionDidChange() override;

signals:
    // A search's matches were taken (stored, counted, shown).
    void searchResultTaken();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidLoad();
    void viewDidAppear();
    // Stores the matches, counts them, shows them and makes current the first
    // one that starts at `from` or later (the first one when none does),
    // and moves the view to it when asked.
    void takeResult(const QList<TextRange> &matches, qsizetype from, bool move = true);
    // The text changed: its matches are searched again once the change is
    // done, unless the bar made it or a search is on its way.
    void textDidChange();
    void followText();
    void stepToMatch(int step);
    bool rangeHoldsMatch(TextRange range) const;
    // The matches at hand are not yet the field's term's: its search is
    // still waiting or running.
    bool awaitsTheTermsMatches() const;
    Qt::CaseSensitivity caseSensitivity() const;
    QString searchText() const;

    TextSearchView *view_;
    EditorTextView textView_;
    WeakDelegate<TextSearchControllerDelegate> delegate_;
    int selectedMatchIndex_ = 0;
    QList<TextRange> searchResultsArray_;
    OneShotTimer searchTriggerTimer_;
    QString triggeredString_;
    // What the matches at hand were searched for.
    QString resultsString_;
    Qt::CaseSensitivity resultsSensitivity_ = Qt::CaseInsensitive;
    // The newest search; a worker whose number is older stops.
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic<quint64>> currentGeneration_;
    bool searching_ = false;
    bool appeared_ = false;
    // The bar's own replacement is being made.
    bool replacing_ = false;
    // The search the timer starts next follows a Replace All: its result
    // leaves the caret and the view where the writer is.
    bool searchKeepsThePlace_ = false;
    bool followPosted_ = false;
    QMetaObject::Connection textChanges_;
    QPointer<ReplaceAllPopover> replaceAllPopover_;
};
