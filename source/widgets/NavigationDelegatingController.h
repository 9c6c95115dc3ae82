#pragma once

#include <QDialog>
#include <QList>
#include <QWidget>

#include <functional>

class QStackedLayout;
class TypingPassThrough;

// The container of the editor screen (and of the preview): a stack of
// screens of which the top one is shown.
class NavigationDelegatingController : public QWidget {
    Q_OBJECT

public:
    explicit NavigationDelegatingController(QWidget *rootViewController = nullptr, QWidget *parent = nullptr);

    void pushViewController(QWidget *controller);
    // Removes the top screen unless it is the only one; the caller owns it.
    QWidget *popViewController();
    QList<QWidget *> viewControllers() const { return controllers_; }
    QWidget *topViewController() const { return controllers_.isEmpty() ? nullptr : controllers_.last(); }
    QWidget *visibleViewController() const { return topViewController(); }

private:
    QStackedLayout *stack_;
    QList<QWidget *> controllers_;
};

// A sheet over a window: a dialog that shows a navigation controller. A
// sheet that is modal in presentation is ended only by its screens' own
// buttons, never by Escape or the window's close button.
class PresentationSheet : public QDialog {
    Q_OBJECT

public:
    // Takes the navigation controller; deletes itself once dismissed.
    explicit PresentationSheet(NavigationDelegatingController *navigationController, QWidget *parent = nullptr);

    NavigationDelegatingController *navigationController() const { return navigationController_; }
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    // A sheet that may appear while the user types in the window below:
    // presented, it takes neither the keyboard nor the window's input, and
    // what is typed before the user turns to it goes on into the text
    // (TypingPassThrough). None for other sheets.
    void passTypingBelow();
    TypingPassThrough *typingPassThrough() const { return typingPassThrough_; }

    // Shows the sheet over its parent window; the window's Quit command
    // still answers its keys meanwhile.
    void present();
    // Closes the sheet; the completion runs once it is gone from the screen.
    void dismiss(std::function<void()> completion = {});

    // The sheet that shows the widget, if any.
    static PresentationSheet *containing(const QWidget *widget);

    void reject() override;

private:
    NavigationDelegatingController *navigationController_;
    bool modalInPresentation_ = false;
    TypingPassThrough *typingPassThrough_ = nullptr;
};
