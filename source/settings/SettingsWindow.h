#pragma once

#include "settings/HelpOptionsViewControllerTableViewController.h"
#include "settings/SettingsColors.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class PreviewOptionsViewController;
class SegmentedControl;
class SettingsAppearanceViewController;
class SettingsViewController;

// The settings window: the editor's settings and the preview's, each a
// first page from which further pages open in place, with a bar that goes
// back, names the page and closes the window. The bar and the window take
// the colours of the page in view (the preview's pages the preview theme's).
// Alt+Left and Backspace (outside a text field) go back as the bar's button
// does, the keyboard again on the row that opened the page.
class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    enum class Root { editor, preview };

    explicit SettingsWindow(Root root = Root::editor, QWidget *parent = nullptr);

    // The app's one settings window, over the presenter's window: shown on
    // the root's first page, or brought to the front when already open.
    static SettingsWindow *showSettings(QWidget *presenter, Root root = Root::editor,
                                        HelpOptions::DocumentOpener documentOpener = {});
    static SettingsWindow *current();
    // "Settings…" with the desktop's Preferences keys, on the window and
    // at the end of the menu; it opens the settings over the window.
    static QAction *installSettingsAction(QMainWindow *window, QMenu *menu,
                                          HelpOptions::DocumentOpener documentOpener = {});

    Root root() const { return root_; }
    // Shows the root's first page, closing the pages opened from it.
    void setRoot(Root root);
    // Opens the built-in documents of the help page in the app's window.
    void setDocumentOpener(HelpOptions::DocumentOpener opener) { documentOpener_ = std::move(opener); }

    SettingsViewController *editorRoot() const { return editorRoot_; }
    PreviewOptionsViewController *previewRoot() const { return previewRoot_; }
    QList<SettingsAppearanceViewController *> viewControllers() const { return stack_; }
    SettingsAppearanceViewController *topViewController() const { return stack_.isEmpty() ? nullptr : stack_.last(); }

    void pushViewController(SettingsAppearanceViewController *page);
    void popViewController();

    // Closed, by Done, Escape or the window's own button: the window the
    // settings were opened over has the keyboard again.
    void done(int result) override;

    QToolButton *backButton() const { return backButton_; }
    QPushButton *doneButton() const { return doneButton_; }
    SegmentedControl *rootSwitch() const { return rootSwitch_; }
    QLabel *titleLabel() const { return title_; }
    const SettingsColors &colors() const { return colors_; }

protected:
    // The keyboard on the first stop of the page in view, ringed.
    void showEvent(QShowEvent *event) override;

private:
    class Bar;

    void wire(SettingsAppearanceViewController *page);
    void showTop();
    // Takes the top page off; where the keyboard goes back to on the page
    // below, if anywhere.
    QPointer<QWidget> dropTopPage();
    // The keyboard to the stop, ringed as after a Tab.
    void giveKeyboardTo(QWidget *stop);
    void paintChrome();

    Root root_;
    HelpOptions::DocumentOpener documentOpener_;
    SettingsViewController *editorRoot_;
    PreviewOptionsViewController *previewRoot_;
    QList<SettingsAppearanceViewController *> stack_;
    // Beside each page of the stack, where the keyboard was on it when the
    // page above it opened: it goes back there when that page closes.
    QList<QPointer<QWidget>> returnStops_;
    QStackedWidget *pages_;
    Bar *bar_;
    QToolButton *backButton_;
    QLabel *title_;
    SegmentedControl *rootSwitch_;
    QPushButton *doneButton_;
    SettingsColors colors_;
};
