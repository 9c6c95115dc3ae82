#pragma once

#include "editor/EditorPopup.h"
#include "editor/EditorTextView.h"
#include "editor/GoToMenuViewController.h"
#include "editor/ShortcutsBarController.h"
#include "editor/TextSearchController.h"
#include "editor/TextStatisticsBarView.h"
#include "platform/Command.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class EditorSearchDelegate;
class KeyboardAccessoryController;
class MarkdownParse;
class OutlineNavigator;
class QPlainTextEdit;
class QToolBar;
class SearchMarks;
class SmallAccessoryInputView;
class TextStatisticsObject;

// A window that holds the editor's controls around a plain text view, wired
// the way the editor screen wires them: the search bar at the bottom, the
// "Go to" menu, the statistics popup, the symbol bar and the shortcuts grid,
// each opened from the tool bar, the menus and their keys. The tests and the
// screenshots drive it.
class EditorControlsHost : public QMainWindow {
    Q_OBJECT

public:
    explicit EditorControlsHost(QWidget *parent = nullptr);
    ~EditorControlsHost() override;

    QPlainTextEdit *textView() const { return textView_; }
    EditorTextView editorTextView() const;
    QToolBar *toolbar() const { return toolbar_; }
    SearchMarks *marks() const { return marks_; }

    // The highlighter's parse that "Go to" reads; none by default.
    void setParseProvider(std::function<MarkdownParse *()> provider) { parseProvider_ = std::move(provider); }

    // The editor screen's operations.
    void showSearchBar();
    void dismissTextSearchControllerAnimated(bool animated);
    bool isSearchBarActive() const { return textSearchController_ != nullptr; }
    TextSearchController *textSearchController() const { return textSearchController_; }
    GoToMenuViewController *showGoToMenu(QWidget *anchor = nullptr);
    GoToMenuViewController *goToMenu() const { return goToMenu_; }
    EditorPopup *displayTextStatisticsBar(QWidget *anchor = nullptr);
    TextStatisticsBarView *textStatisticsView() const { return textStatisticsView_; }
    TextStatisticsObject *textStatistics() const { return textStatistics_; }
    void refreshTextCounter();
    EditorPopup *displayShortcutsBar(QWidget *anchor = nullptr);
    ShortcutsBarController *shortcutsController() const { return shortcutsController_; }
    SmallAccessoryInputView *accessoryView() const;
    KeyboardAccessoryController *accessory() const { return accessory_; }
    // Shows or hides the symbol bar and remembers the choice.
    void toggleSymbolBar();
    void applySymbolBarPreference();

    // Typewriter mode as the "Go to" menu sees it, and what it asked.
    bool focusMode = false;
    int focusDimmingResets = 0;
    QList<qsizetype> focusLineScrolls;
    // The notices shown, and the text commands the text view received.
    QStringList notices;
    QStringList commandLog;

    void setThemeColours();
    // Every open control takes the current theme.
    void themeDidChange();

private:
    void registerCommands();

    QPlainTextEdit *textView_;
    QWidget *bottom_;
    QToolBar *toolbar_;
    SearchMarks *marks_;
    EditorSearchDelegate *searchDelegate_;
    std::unique_ptr<OutlineNavigator> navigator_;
    TextStatisticsObject *textStatistics_;
    KeyboardAccessoryController *accessory_;
    std::function<MarkdownParse *()> parseProvider_;
    QPointer<TextSearchController> textSearchController_;
    QPointer<GoToMenuViewController> goToMenu_;
    QPointer<EditorPopup> statisticsPopup_;
    QPointer<TextStatisticsBarView> textStatisticsView_;
    QPointer<EditorPopup> shortcutsPopup_;
    QPointer<ShortcutsBarController> shortcutsController_;
};
