/*
 * Turns the two stored search options into three checkable menu entries. The constructor hangs one
 * menu on the button and refills it whenever it is about to open; each refill reads the
 * preferences once, and the entries' actions carry those values with them. A chosen action writes
 * the new value and then looks up the delegate, so one that was set after the menu was filled is
 * told too.
 */
#include "editor/SearchOptionsButton.h"

#include "settings/Preferences.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

SearchOptionsButton::SearchOptionsButton(QWidget *parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setToolTip(tr("Search Options", "Tooltip of the search options button."));
    auto *menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { buildOptionsMenu(menu); });
    setMenu(menu);
    buildOptionsMenu(menu);
}

void SearchOptionsButton::buildOptionsMenu(QMenu *menu)
{
    // Clearing also deletes the old entries, which the menu owns, and their connections with them,
    // so a choice runs one action however often the menu was refilled.
    menu->clear();
    const bool caseSensitive = Preferences::searchCaseSensitive();
    const bool usesReplace = Preferences::searchUsesReplace();
    // The items outlive nothing: a button gone by the time one is chosen
    // means the option is stored and no one is told.
    QPointer<SearchOptionsButton> button(this);
    auto delegateOf = [button]() -> SearchOptionsDelegate * { return button ? button->delegate() : nullptr; };

    auto item = [menu](QString title, bool checked, std::function<void()> action) {
        // The titles are plain text: an "&" in them is shown, not taken as
        // the mark of a mnemonic.
        QAction *entry = menu->addAction(title.replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setCheckable(true);
        entry->setChecked(checked);
        QObject::connect(entry, &QAction::triggered, menu, std::move(action));
        return entry;
    };
    item(tr("Case Sensitive", "Case Sensitive menu option."), caseSensitive, [caseSensitive, delegateOf] {
        Preferences::setSearchCaseSensitive(!caseSensitive);
        if (SearchOptionsDelegate *delegate = delegateOf())
            delegate->textSearchControllerCaseSensitiveOptionDidChange();
    });
    menu->addSeparator();
    item(tr("Search", "Search menu option."), !usesReplace, [usesReplace, delegateOf] {
        // Choosing the mode already in use stores nothing and tells no one; the check mark that
        // the click took off is back after the next refill.
        if (!usesReplace)
            return;
        Preferences::setSearchUsesReplace(false);
        if (SearchOptionsDelegate *delegate = delegateOf())
            delegate->textSearchControllerSearchModeDidChange();
    });
    item(tr("Search & Replace", "Search & Replace menu option."), usesReplace, [usesReplace, delegateOf] {
        if (usesReplace)
            return;
        Preferences::setSearchUsesReplace(true);
        if (SearchOptionsDelegate *delegate = delegateOf())
            delegate->textSearchControllerSearchModeDidChange();
    });
}
