/*
 * Builds a text view with its search bar, popups and symbol bar, and routes tool bar clicks and
 * commands to the same few methods that open, reuse or replace each control. The constructor makes
 * the text view first, because the marks, search delegate, navigator, statistics and accessory
 * controller are all built on it; tool bar, commands and colours follow. One SearchMarks object
 * serves both the search delegate and the navigator. Controls opened on demand sit in QPointers,
 * which turn null once the control is deleted, so a null test decides whether there is anything to
 * update. Notices and text commands are only written to public lists.
 */
#include "EditorControlsHost.h"

#include "DiduduvAppDelegate.h"
#include "appearance/Preferences.h"
#include "appearance/SettingChanges.h"
#include "appearance/ThemeManager.h"
#include "editor/AccessoryButton.h"
#include "editor/EditorIcons.h"
#include "editor/EditorPopup.h"
#include "editor/EditorSearchDelegate.h"
#include "editor/GoToMenuViewController.h"
#include "editor/KeyboardAccessoryController.h"
#include "editor/OutlineNavigator.h"
#include "editor/SearchMarks.h"
#include "editor/ShortcutsBarController.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "editor/TextStatisticsBarView.h"
#include "editor/TextStatisticsObject.h"
#include "platform/Appearance.h"
#include "platform/MenuBuilder.h"
#include "platform/Responder.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

EditorControlsHost::EditorControlsHost(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Editor"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    textView_ = new QPlainTextEdit(central);
    textView_->setObjectName(QStringLiteral("textView"));
    textView_->setFrameShape(QFrame::NoFrame);
    // Stretch 1 gives the text view all spare height; the bottom area, added without stretch,
    // takes only what its bars need.
    layout->addWidget(textView_, 1);
    // The search bar goes here, above the symbol bar.
    bottom_ = new QWidget(central);
    auto *bottomLayout = new QVBoxLayout(bottom_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    layout->addWidget(bottom_);
    setCentralWidget(central);

    marks_ = new SearchMarks(editorTextView(), this);

    EditorSearchDelegate::Hooks searchHooks;
    searchHooks.showMomentaryHUD = [this](const QString &title, const QIcon &) { notices.append(title); };
    // The pointer is cleared first, so isSearchBarActive() is already false while the rest runs.
    // The view is hidden at once but deleted from the event loop, which lets a handler of the view
    // that is still on the stack finish. Focus then returns to the text.
    searchHooks.removeSearchBar = [this](bool) {
        if (TextSearchController *controller = textSearchController_.data()) {
            textSearchController_.clear();
            controller->setDelegate(nullptr);
            controller->view()->hide();
            controller->view()->deleteLater();
            textView_->setFocus(Qt::OtherFocusReason);
        }
    };
    searchDelegate_ = new EditorSearchDelegate(editorTextView(), marks_, searchHooks, this);

    OutlineNavigator::Hooks outlineHooks;
    outlineHooks.isFocusModeEnabled = [this] { return focusMode; };
    outlineHooks.resetFocusDimming = [this] { ++focusDimmingResets; };
    // Records where the range starts, but centres on the text cursor, not on the range, so the
    // cursor has to be placed before this hook is called.
    outlineHooks.scrollRangeToFocusLine = [this](TextRange range) {
        focusLineScrolls.append(range.location);
        textView_->centerCursor();
    };
    navigator_ = std::make_unique<OutlineNavigator>(editorTextView(), marks_, outlineHooks);

    textStatistics_ = new TextStatisticsObject(this);
    textStatistics_->setTextView(editorTextView());
    // Counting on each selection change is worth doing only while the popup can be seen;
    // displayTextStatisticsBar() counts afresh when it opens.
    connect(textView_, &QPlainTextEdit::selectionChanged, this, [this] {
        if (statisticsPopup_ && statisticsPopup_->isVisible())
            refreshTextCounter();
    });

    KeyboardAccessoryController::Hooks accessoryHooks;
    // Each call to displayShortcutsBar() makes a new controller, so the close handler has to be
    // set again after it. The handler reads accessory_ when it runs, which is why it can be
    // written before accessory_ is assigned below.
    accessoryHooks.showShortcuts = [this](QWidget *anchor) {
        EditorPopup *popup = displayShortcutsBar(anchor);
        shortcutsController_->setCloseGrid([this] { accessory_->toggleInputView(accessoryView()->commandButton()); });
        return popup;
    };
    accessoryHooks.showStatistics = [this](QWidget *anchor) { return displayTextStatisticsBar(anchor); };
    accessoryHooks.hideBar = [this] { toggleSymbolBar(); };
    accessory_ = new KeyboardAccessoryController(editorTextView(), accessoryHooks, this);
    bottomLayout->addWidget(accessory_->setupKeyboardAccessoryView(bottom_));
    applySymbolBarPreference();

    toolbar_ = addToolBar(QStringLiteral("Editor"));
    toolbar_->setObjectName(QStringLiteral("toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(18, 18));
    const QColor tint = ThemeManager::currentStyle()->toolbar_tint;
    // The button is looked up when the action fires and passed as the anchor, so a popup opens at
    // the button that was clicked. The inner lambda copies entry and action, since it outlives
    // this helper.
    auto item = [&](EditorIcons::Symbol symbol, const QString &title, const char *name, auto action) {
        QAction *entry = toolbar_->addAction(EditorIcons::icon(symbol, tint, 18), title);
        entry->setObjectName(QLatin1String(name));
        connect(entry, &QAction::triggered, this, [this, entry, action] { action(toolbar_->widgetForAction(entry)); });
    };
    // The order of these four items matters: the methods that open popups find their default
    // anchor by position, 0 for "Go to", 2 for the shortcuts and 3 for the statistics.
    item(EditorIcons::Symbol::list, tr("Go to..."), "goToItem", [this](QWidget *anchor) { showGoToMenu(anchor); });
    item(EditorIcons::Symbol::magnifier, tr("Search"), "searchItem", [this](QWidget *) { showSearchBar(); });
    item(EditorIcons::Symbol::command, tr("Shortcuts"), "shortcutsItem",
         [this](QWidget *anchor) { displayShortcutsBar(anchor); });
    item(EditorIcons::Symbol::gauge, tr("Text Statistics"), "statisticsItem",
         [this](QWidget *anchor) { displayTextStatisticsBar(anchor); });

    MenuBuilder builder(this, {[] {}, [] {}});
    DiduduvAppDelegate(QStringLiteral("1")).buildMenuWithBuilder(builder);
    registerCommands();
    setThemeColours();
    // A new theme reaches every control that is open.
    connect(&SettingChanges::instance(), &SettingChanges::editorThemeChanged, this, [this] { themeDidChange(); });
    resize(900, 620);
}

// Defined here because navigator_ is a unique_ptr to a type the header only declares, and deleting
// it needs the full type. As a member it goes before the child widgets, so the text view and marks
// outlive it.
EditorControlsHost::~EditorControlsHost() = default;

EditorTextView EditorControlsHost::editorTextView() const
{
    return EditorTextView(textView_);
}

SmallAccessoryInputView *EditorControlsHost::accessoryView() const
{
    return accessory_->accessoryView();
}

void EditorControlsHost::setThemeColours()
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    applyInterfaceStyle(this, ThemeManager::customStyleForCurrentTheme());
    QPalette palette = textView_->palette();
    palette.setColor(QPalette::Base, style->background_color);
    palette.setColor(QPalette::Text, style->normal_text_color);
    QColor selection = style->cursor_color;
    // The selection is the cursor colour at 30% opacity, so the background shows through and the
    // normal text colour can serve for selected text too.
    selection.setAlphaF(0.3f);
    palette.setColor(QPalette::Highlight, selection);
    palette.setColor(QPalette::HighlightedText, style->normal_text_color);
    textView_->setPalette(palette);
    QFont font = textView_->font();
    font.setPointSize(12);
    textView_->setFont(font);
}

// Controls opened on demand are tested first, as each may be closed or already deleted. The symbol
// bar is made once in the constructor and needs no test.
void EditorControlsHost::themeDidChange()
{
    setThemeColours();
    if (textSearchController_)
        textSearchController_->updateAppearance();
    if (goToMenu_)
        goToMenu_->themeDidChange();
    if (statisticsPopup_)
        statisticsPopup_->themeDidChange();
    if (textStatisticsView_)
        textStatisticsView_->themeDidChange();
    if (shortcutsPopup_)
        shortcutsPopup_->themeDidChange();
    if (shortcutsController_)
        shortcutsController_->themeDidChange();
    accessoryView()->themeDidChange();
}

void EditorControlsHost::registerCommands()
{
    CommandHandlers *screen = CommandHandlers::of(centralWidget());
    screen->on(Command::find, [this] { showSearchBar(); });
    // With no bar open, next and previous only open one; the step to a match takes a further
    // command.
    screen->on(Command::findNext, [this] {
        if (textSearchController_)
            textSearchController_->nextSearchPosition();
        else
            showSearchBar();
    });
    screen->on(Command::findPrevious, [this] {
        if (textSearchController_)
            textSearchController_->prevSearchPosition();
        else
            showSearchBar();
    });
    // Without an open bar this does nothing, unlike the two commands above, so no text is replaced
    // before the user has seen the search fields.
    screen->on(Command::replaceAll, [this] {
        if (textSearchController_)
            textSearchController_->replaceAll();
    });
    screen->on(Command::cancel, [this] { dismissTextSearchControllerAnimated(true); });
    screen->on(Command::showGoToMenu, [this] { showGoToMenu(); });
    screen->on(Command::showTextStatistics, [this] { displayTextStatisticsBar(); });
    screen->on(Command::displayShortcutsBar, [this] { displayShortcutsBar(); });
    screen->on(Command::toggleSymbolBar, [this] { toggleSymbolBar(); });
    // The command is captured by value, because the handler runs long after the loop variable is
    // gone.
    for (Command command : {Command::insertImageReference, Command::insertFileReference})
        screen->on(command, [this, command] { commandLog.append(QString::fromLatin1(commandName(command))); });

    // The text view's own commands (the Markdown editing commands) are the
    // text system's; here each is only recorded.
    CommandHandlers *text = CommandHandlers::of(textView_);
    for (Command command :
         {Command::shiftSelectedLinesLeft, Command::shiftSelectedLinesRight, Command::insertComment,
          Command::insertNewParagraph, Command::insertTaskList, Command::insertUnorderedList,
          Command::insertOrderedList, Command::insertBlockquote, Command::insertHeading, Command::insertStrong,
          Command::insertEmphasis, Command::insertStrikethrough, Command::insertInlineMath,
          Command::insertBlockMath, Command::insertInlineCode, Command::insertBlockCode, Command::insertDelimiter,
          Command::insertLink, Command::insertDateAndTime, Command::insertMetadata, Command::insertTOC})
        text->on(command, [this, command] { commandLog.append(QString::fromLatin1(commandName(command))); });
}

// Keeps at most one bar: a second call focuses the search field and selects its text, so typing
// replaces the old search. A new bar gets its text view and delegate before it is shown, and goes
// in at index 0 to sit above the symbol bar.
void EditorControlsHost::showSearchBar()
{
    if (TextSearchController *controller = textSearchController_.data()) {
        controller->searchField()->setFocus(Qt::ShortcutFocusReason);
        controller->searchField()->selectAll();
        return;
    }
    auto *controller = new TextSearchController(bottom_);
    controller->setTextView(editorTextView());
    controller->setDelegate(searchDelegate_, searchDelegate_);
    static_cast<QVBoxLayout *>(bottom_->layout())->insertWidget(0, controller->view());
    textSearchController_ = controller;
    controller->view()->show();
}

// Hands the work to the delegate and leaves textSearchController_ alone; the removeSearchBar hook
// is what clears it. Without a bar the call is ignored, so the cancel command can come at any
// time.
void EditorControlsHost::dismissTextSearchControllerAnimated(bool animated)
{
    if (isSearchBarActive())
        searchDelegate_->dismissTextSearchControllerAnimated(animated);
}

// Replaces an earlier menu instead of reusing it. The old one is deleted from the event loop,
// while goToMenu_ points to the new one straight away.
GoToMenuViewController *EditorControlsHost::showGoToMenu(QWidget *anchor)
{
    if (goToMenu_)
        goToMenu_->deleteLater();
    auto *menu = new GoToMenuViewController(editorTextView(), parseProvider_, this);
    menu->setDelegate(navigator_.get(), this);
    goToMenu_ = menu;
    menu->popup(anchor ? anchor : toolbar_->widgetForAction(toolbar_->actions().value(0)));
    menu->setFocus();
    return menu;
}

// The statistics are updated even with no popup open, so textStatistics() is current after this
// call either way.
void EditorControlsHost::refreshTextCounter()
{
    const TextStatisticsObject::Statistics statistics = textStatistics_->update();
    if (textStatisticsView_)
        textStatisticsView_->updateValues(statistics);
}

EditorPopup *EditorControlsHost::displayTextStatisticsBar(QWidget *anchor)
{
    if (statisticsPopup_)
        statisticsPopup_->deleteLater();
    TextStatisticsBarView *view = nullptr;
    EditorPopup *popup = TextStatisticsBarView::makePopover(this, &view);
    // Both pointers must be set before refreshTextCounter(), which writes to textStatisticsView_.
    // Counting before popup() means the popup opens with its values filled in.
    statisticsPopup_ = popup;
    textStatisticsView_ = view;
    refreshTextCounter();
    popup->popup(anchor ? anchor : toolbar_->widgetForAction(toolbar_->actions().value(3)));
    return popup;
}

EditorPopup *EditorControlsHost::displayShortcutsBar(QWidget *anchor)
{
    if (shortcutsPopup_)
        shortcutsPopup_->deleteLater();
    // makePopover() returns the popup and hands back its controller through the last argument;
    // both are kept, as a theme change is passed to each.
    ShortcutsBarController *controller = nullptr;
    EditorPopup *popup = ShortcutsBarController::makePopover(this, textView_, &controller);
    shortcutsPopup_ = popup;
    shortcutsController_ = controller;
    popup->popup(anchor ? anchor : toolbar_->widgetForAction(toolbar_->actions().value(2)));
    return popup;
}

void EditorControlsHost::toggleSymbolBar()
{
    // The preference stores "disabled", the opposite of visible: with the bar shown it is false,
    // the flip makes it true, and applySymbolBarPreference() then calls setVisible(false).
    Preferences::setKeyboardExtensionDisabled(!Preferences::keyboardExtensionDisabled());
    applySymbolBarPreference();
}

// Sets visibility from the stored preference alone, so the constructor and the toggle arrive at
// the same state. It needs accessory_ to exist.
void EditorControlsHost::applySymbolBarPreference()
{
    accessoryView()->setVisible(!Preferences::keyboardExtensionDisabled());
}
