/*
 * Shows settings pages in one dialog, under a bar that follows the page in view. stack_ holds the
 * open pages from the root up, and returnStops_ keeps, for each page above the root, the widget
 * that had the keyboard beneath it; pushViewController and dropTopPage change the two together.
 * Every change of the stack ends in showTop, which refreshes the top page and sets the bar, while
 * paintChrome takes the bar's colours from that page. The two roots live as long as the window,
 * the pages above them only until they are dropped.
 */
#include "settings/SettingsWindow.h"

#include "platform/ScreenFit.h"
#include "settings/EditingOptionsViewController.h"
#include "settings/EditorSettingsViewController.h"
#include "settings/FontFamilyViewController.h"
#include "settings/PreviewFontOptionTableViewController.h"
#include "settings/PreviewLayoutOptionViewController.h"
#include "settings/PreviewOptionsViewController.h"
#include "settings/PreviewPluginsViewController.h"
#include "settings/PreviewThemeOptionViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/StructureSettingsViewController.h"
#include "settings/ThemeTableViewController.h"
#include "settings/TypographyViewController.h"
#include "util/Device.h"
#include "widgets/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pointer clears itself when the window is deleted on closing, so the next showSettings builds
// a new one. It is returned by reference so that showSettings can fill it.
QPointer<SettingsWindow> &sharedWindow()
{
    static QPointer<SettingsWindow> window;
    return window;
}

// Sets both roles because a label draws its text with WindowText and a button with ButtonText, and
// the bar has both.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// The bar over the pages, in the bar colours of the page in view.
class SettingsWindow::Bar : public QWidget {
public:
    using QWidget::QWidget;
    // Plain fields: paintChrome sets them and must call update() afterwards, or the old colours
    // stay on screen.
    QColor background;
    QColor separator;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), background);
        // Drawn after the background, on the lowest pixel row: y = 47 in a bar 48 high.
        painter.fillRect(QRect(0, height() - 1, width(), 1), separator);
    }
};

SettingsWindow::SettingsWindow(Root root, QWidget *parent) : QDialog(parent), root_(root)
{
    setWindowTitle(tr("Settings"));
    setObjectName(QStringLiteral("SettingsWindow"));
    setSizeGripEnabled(true);

    bar_ = new Bar(this);
    auto *barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(10, 8, 10, 8);
    backButton_ = new QToolButton(bar_);
    backButton_->setAutoRaise(true);
    backButton_->setAccessibleName(tr("Back"));
    doneButton_ = new QPushButton(tr("Done"), bar_);
    doneButton_->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed
    // elsewhere in the window could then close it.
    doneButton_->setAutoDefault(false);
    QFont bold = doneButton_->font();
    bold.setBold(true);
    doneButton_->setFont(bold);
    title_ = new QLabel(bar_);
    title_->setFont(bold);
    title_->setAlignment(Qt::AlignCenter);
    rootSwitch_ = new SegmentedControl({tr("Editor"), tr("Preview")}, bar_);
    // The side buttons take equal room, so the title sits in the middle.
    auto *left = new QWidget(bar_);
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(backButton_);
    leftLayout->addStretch(1);
    auto *right = new QWidget(bar_);
    auto *rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addStretch(1);
    rightLayout->addWidget(doneButton_);
    barLayout->addWidget(left, 1);
    // The title and the root switch share the middle of the bar; showTop shows one and hides the
    // other.
    barLayout->addWidget(title_);
    barLayout->addWidget(rootSwitch_);
    barLayout->addWidget(right, 1);

    pages_ = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_, 1);

    // A desktop keyboard makes typewriter mode as useful as a tablet's does.
    editorRoot_ = new SettingsViewController(!Device::isPhone(), this);
    previewRoot_ = new PreviewOptionsViewController(this);
    for (SettingsAppearanceViewController *page : {static_cast<SettingsAppearanceViewController *>(editorRoot_),
                                                   static_cast<SettingsAppearanceViewController *>(previewRoot_)}) {
        // The roots never pass through pushViewController, which wires all other pages, so they
        // are wired here.
        wire(page);
        pages_->addWidget(page);
    }

    connect(editorRoot_, &SettingsViewController::destinationRequested, this,
            [this](SettingsViewController::Destination destination) {
                using D = SettingsViewController::Destination;
                switch (destination) {
                case D::typography: {
                    // Made without a parent: pages_ takes it over when pushViewController adds it,
                    // and dropTopPage deletes it.
                    auto *page = new TypographyViewController;
                    // The font pages go on top of this one, so choosing the text font from the
                    // editor root makes a stack of three.
                    connect(page, &TypographyViewController::destinationRequested, this,
                            [this](TypographyViewController::Destination font) {
                                pushViewController(font == TypographyViewController::Destination::textFont
                                                       ? new FontFamilyViewController
                                                       : new CodeFontFamilyViewController);
                            });
                    pushViewController(page);
                    break;
                }
                case D::theme:
                    pushViewController(new ThemeTableViewController);
                    break;
                case D::layout:
                    pushViewController(new EditorSettingsViewController);
                    break;
                case D::advanced: {
                    auto *page = new AdvancedOptionsViewController;
                    connect(page, &AdvancedOptionsViewController::destinationRequested, this,
                            [this](AdvancedOptionsViewController::Destination next) {
                                if (next == AdvancedOptionsViewController::Destination::structure)
                                    pushViewController(new StructureSettingsViewController);
                                else
                                    pushViewController(new EditingOptionsViewController);
                            });
                    pushViewController(page);
                    break;
                }
                case D::help: {
                    auto *page = new HelpOptionsViewControllerTableViewController;
                    // The opener is looked up when a document is chosen, so one set after this
                    // page was opened still counts. Without one, nothing happens.
                    page->model()->setDocumentOpener([this](const QUrl &url) {
                        if (documentOpener_)
                            documentOpener_(url);
                    });
                    pushViewController(page);
                    break;
                }
                }
            });
    connect(previewRoot_, &PreviewOptionsViewController::destinationRequested, this,
            [this](PreviewOptionsViewController::Destination destination) {
                using D = PreviewOptionsViewController::Destination;
                switch (destination) {
                case D::font:
                    pushViewController(new PreviewFontOptionTableViewController);
                    break;
                case D::layout:
                    pushViewController(new PreviewLayoutOptionViewController);
                    break;
                case D::theme:
                    pushViewController(new PreviewThemeOptionViewController);
                    break;
                case D::plugins:
                    pushViewController(new PreviewPluginsViewController);
                    break;
                }
            });

    connect(backButton_, &QToolButton::clicked, this, &SettingsWindow::popViewController);
    // The window's own keys, not the button's: a button's text replaces its
    // shortcut. A text field keeps Backspace for itself.
    auto *back = new QAction(tr("Back"), this);
    back->setShortcuts(Views::backKeys());
    back->setShortcutContext(Qt::WindowShortcut);
    connect(back, &QAction::triggered, this, &SettingsWindow::popViewController);
    // The shortcuts work only once the action belongs to a widget; on the window they serve
    // whichever child has the focus.
    addAction(back);
    // Closing a visible dialog goes through reject to done, so this button, Escape and the title
    // bar's close button all hand the keyboard back there.
    connect(doneButton_, &QPushButton::clicked, this, &QDialog::close);
    connect(rootSwitch_, &SegmentedControl::valueChanged, this,
            [this](int index) { setRoot(index == 0 ? Root::editor : Root::preview); });

    ScreenFit::resize(this, QSize(560, 660));
    // From here on the stack holds at least its root: setRoot and popViewController both stop
    // dropping pages at one. The cast gives the two branches a common type.
    stack_ = {root == Root::editor ? static_cast<SettingsAppearanceViewController *>(editorRoot_) : previewRoot_};
    showTop();
}

SettingsWindow *SettingsWindow::current() { return sharedWindow(); }

void SettingsWindow::done(int result)
{
    // A window system without a manager of its windows activates none when
    // the active one goes, and one with a manager may pick another: the
    // text there would keep its focus without a caret drawn.
    const bool active = isActiveWindow();
    // Found before QDialog::done hides the window, and held weakly because code that runs on the
    // closing may delete the presenter.
    const QPointer<QWidget> presenter = parentWidget() ? parentWidget()->window() : nullptr;
    QDialog::done(result);
    if (active && presenter && presenter->isVisible())
        presenter->activateWindow();
}

SettingsWindow *SettingsWindow::showSettings(QWidget *presenter, Root root, HelpOptions::DocumentOpener documentOpener)
{
    QPointer<SettingsWindow> &window = sharedWindow();
    if (!window) {
        // The top-level window becomes the parent, which is where done looks for the window to
        // activate.
        window = new SettingsWindow(root, presenter ? presenter->window() : nullptr);
        // Closing deletes the window with its pages, so settings opened again start at the root
        // asked for.
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else if (window->root() != root) {
        // Only a different root resets an open window; asked for the same one, it keeps the pages
        // opened over it.
        window->setRoot(root);
    }
    // An empty opener leaves an earlier one in place.
    if (documentOpener)
        window->setDocumentOpener(std::move(documentOpener));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QAction *SettingsWindow::installSettingsAction(QMainWindow *window, QMenu *menu,
                                               HelpOptions::DocumentOpener documentOpener)
{
    auto *action = new QAction(tr("Settings…"), window);
    action->setObjectName(QStringLiteral("settingsAction"));
    // On macOS this role moves the action into the application menu.
    action->setMenuRole(QAction::PreferencesRole);
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Preferences);
    // Desktops without a binding of their own get the common Ctrl+Comma.
    if (keys.isEmpty())
        keys << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QPointer<QMainWindow> presenter(window);
    // The opener is kept by copy, so each trigger hands it over again, also to a window built
    // anew.
    QObject::connect(action, &QAction::triggered, window, [presenter, documentOpener] {
        if (presenter)
            showSettings(presenter, Root::editor, documentOpener);
    });
    // Added to the window itself, so the shortcut works even when no menu is given.
    window->addAction(action);
    if (menu) {
        menu->addSeparator();
        menu->addAction(action);
    }
    return action;
}

void SettingsWindow::setRoot(Root root)
{
    // Set before showTop, which puts the switch on the segment of root_.
    root_ = root;
    // The keyboard stays where it is: on the switch that changed the root.
    while (stack_.size() > 1)
        dropTopPage();
    // Both roots stay in pages_ throughout, so a switch of root replaces only the bottom of the
    // stack and rebuilds neither.
    stack_ = {root == Root::editor ? static_cast<SettingsAppearanceViewController *>(editorRoot_) : previewRoot_};
    showTop();
}

void SettingsWindow::wire(SettingsAppearanceViewController *page)
{
    connect(page, &SettingsAppearanceViewController::pushRequested, this, &SettingsWindow::pushViewController);
    connect(page, &SettingsAppearanceViewController::dismissRequested, this, &QDialog::close);
    // Only the page in view may colour the bar. A covered page that restyles itself has its
    // colours used when showTop brings it back.
    connect(page, &SettingsAppearanceViewController::appearanceChanged, this, [this, page] {
        if (page == topViewController())
            paintChrome();
    });
}

void SettingsWindow::pushViewController(SettingsAppearanceViewController *page)
{
    wire(page);
    pages_->addWidget(page);
    // Read before the new page covers the old one, because hiding a widget takes the focus from
    // it.
    QWidget *focus = QApplication::focusWidget();
    SettingsAppearanceViewController *below = topViewController();
    // A null entry is added when the focus is outside the page below, say on the bar. That keeps
    // one entry for each page above the root, as dropTopPage expects.
    returnStops_ << QPointer<QWidget>(focus && below && below->isAncestorOf(focus) ? focus : nullptr);
    stack_ << page;
    showTop();
    // The page opened, by a row chosen with the keys or a click: the
    // keyboard on its first stop, not left behind on the page covered.
    if (isVisible())
        giveKeyboardTo(page->firstKeyboardStop());
}

void SettingsWindow::popViewController()
{
    // The root cannot be popped, so the Back keys do nothing there.
    if (stack_.size() < 2)
        return;
    // Dropped first, since showTop works on whatever is then last in the stack. The widget
    // returned is held weakly, as refreshing its page might delete it.
    const QPointer<QWidget> back = dropTopPage();
    showTop();
    // Back on the row that opened the page.
    if (isVisible())
        giveKeyboardTo(back && back->isVisible() ? back.data() : topViewController()->firstKeyboardStop());
}

QPointer<QWidget> SettingsWindow::dropTopPage()
{
    // The stack must not be empty here; both callers make sure that a page remains below this one.
    SettingsAppearanceViewController *page = stack_.takeLast();
    pages_->removeWidget(page);
    // Deleted later from the event loop, so a handler of the page that is still running can
    // finish. removeWidget alone would not delete it.
    page->deleteLater();
    return returnStops_.isEmpty() ? nullptr : returnStops_.takeLast();
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    // While the window is hidden, pushing and popping leave the keyboard alone; showing it puts
    // the keyboard on the top page.
    QDialog::showEvent(event);
    if (SettingsAppearanceViewController *top = topViewController())
        giveKeyboardTo(top->firstKeyboardStop());
}

void SettingsWindow::giveKeyboardTo(QWidget *stop)
{
    // A page without a stop gives the keyboard to Done, the one bar button that is never hidden.
    if (!stop)
        stop = doneButton_;
    // Ringed at once, as after a Tab: the window says where the keyboard is
    // before the first key.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // With the Tab reason a text field also selects its content, as it does after the key.
    stop->setFocus(Qt::TabFocusReason);
}

void SettingsWindow::showTop()
{
    SettingsAppearanceViewController *top = topViewController();
    // Refreshed before it becomes the current page, so that old values or colours do not show
    // first.
    top->viewWillAppear();
    pages_->setCurrentWidget(top);
    const bool atRoot = stack_.size() == 1;
    backButton_->setVisible(!atRoot);
    // The button names the page below: with Editor and Font open, index 0 gives "‹ Editor". At the
    // root the index would be -1, hence the condition.
    if (!atRoot)
        backButton_->setText(QStringLiteral("‹ ") + stack_[stack_.size() - 2]->title());
    title_->setText(top->title());
    title_->setVisible(!atRoot);
    rootSwitch_->setVisible(atRoot);
    rootSwitch_->setSelectedSegmentIndex(root_ == Root::editor ? 0 : 1);
    paintChrome();
}

void SettingsWindow::paintChrome()
{
    SettingsAppearanceViewController *top = topViewController();
    if (!top)
        return;
    colors_ = top->colors();
    setPalette(colors_.palette());
    bar_->background = colors_.barBackground.value_or(colors_.popoverBackground);
    bar_->separator = colors_.separator;
    bar_->update();
    setTextColor(title_, colors_.barTitle);
    setTextColor(backButton_, colors_.barTint);
    setTextColor(doneButton_, colors_.barTint);
    // A flat button shows no focus of its own: a ring in the bar's tint.
    const QString tint = colors_.barTint.name(QColor::HexArgb);
    // The border is there all the time, only transparent without focus, so the button keeps its
    // size when the ring appears. One arg call fills both places marked %1.
    for (QWidget *button : {static_cast<QWidget *>(backButton_), static_cast<QWidget *>(doneButton_)})
        button->setStyleSheet(QStringLiteral("QPushButton, QToolButton { color: %1; border: 2px solid transparent; "
                                             "border-radius: 6px; padding: 2px 8px; background: transparent; }"
                                             "QPushButton:focus, QToolButton:focus { border-color: %1; }")
                                  .arg(tint));
    rootSwitch_->applyColors(colors_);
}
