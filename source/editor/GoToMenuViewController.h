#pragma once

#include "editor/EditorPopup.h"
#include "editor/EditorTextView.h"
#include "editor/GoToItem.h"
#include "editor/TOCViewControllerDelegate.h"
#include "platform/WeakDelegate.h"

#include <QList>

#include <functional>
#include <optional>

class KeptParse;
class MarkdownParse;
class QLabel;
class QListWidget;

// The "Go to" menu: the document's top-level headings between a "Start" and
// an "End" row. Choosing a row closes the menu and tells the delegate (the
// editor) where to go. The rows are read once, when the menu is made, from
// the editor's current parse of its text, or from a parse of its own when
// the editor has none that matches the text.
class GoToMenuViewController : public EditorPopup {
    Q_OBJECT

public:
    // The highlighter's parse of the text as it is now; none when there is
    // none.
    using ParseProvider = std::function<const KeptParse *()>;

    explicit GoToMenuViewController(const EditorTextView &textView, const ParseProvider &parse = {},
                                    QWidget *parent = nullptr);

    // The rows for the text: none for an empty text. A parse is used only
    // when it is of this very text.
    static std::optional<QList<GoToItem>> parseDataForTableOfContentsMenu(const QString &text,
                                                                          const KeptParse *parse = nullptr);
    // The same from an engine parse (a heading's "[label]" is retyped as its
    // label in its tree, as the highlighter does).
    static std::optional<QList<GoToItem>> parseDataForTableOfContentsMenu(const QString &text, MarkdownParse *parse);
    // "# " to "###### " for the heading types; "" for any other.
    static QString markerStringForType(int type);

    const QList<GoToItem> &goToItemsArray() const { return goToItemsArray_; }
    QListWidget *tableView() const { return tableView_; }
    // Shown when the document has no headings.
    QLabel *footerLabel() const { return footerLabel_; }

    TOCViewControllerDelegate *delegate() const { return delegate_.get(); }
    void setDelegate(TOCViewControllerDelegate *delegate, QObject *lifetime = nullptr)
    {
        delegate_.set(delegate, lifetime);
    }

    // Choosing the row: the menu closes and the delegate goes to the row's
    // place.
    void selectRow(int row);

    void themeDidChange() override;

private:
    EditorTextView textView_;
    QList<GoToItem> goToItemsArray_;
    WeakDelegate<TOCViewControllerDelegate> delegate_;
    QListWidget *tableView_ = nullptr;
    QLabel *footerLabel_ = nullptr;
};
