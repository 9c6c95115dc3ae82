#pragma once

#include "editor/SearchOptionsDelegate.h"
#include "platform/WeakDelegate.h"

#include <QToolButton>

class QMenu;

// The search bar's options button: a plain click opens a menu that switches
// case sensitivity and between plain search and search with replace. A
// choice is stored in the preferences first, then told to the delegate.
//
// The menu is built afresh each time it opens, so its check marks always
// show the stored options.
class SearchOptionsButton : public QToolButton {
    Q_OBJECT

public:
    explicit SearchOptionsButton(QWidget *parent = nullptr);

    SearchOptionsDelegate *delegate() const { return delegate_.get(); }
    void setDelegate(SearchOptionsDelegate *delegate, QObject *lifetime = nullptr)
    {
        delegate_.set(delegate, lifetime);
    }

    // Fills the menu from the stored options: "Case Sensitive", then
    // "Search" and "Search & Replace". Each item acts on the options as
    // they were read here.
    void buildOptionsMenu(QMenu *menu);

private:
    WeakDelegate<SearchOptionsDelegate> delegate_;
};
