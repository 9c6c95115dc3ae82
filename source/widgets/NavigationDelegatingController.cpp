#include "widgets/NavigationDelegatingController.h"

#include "widgets/TypingPassThrough.h"

#include <QAction>
#include <QCoreApplication>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

NavigationDelegatingController::NavigationDelegatingController(QWidget *rootViewController, QWidget *parent)
    : QWidget(parent),
      stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    if (rootViewController)
        pushViewController(rootViewController);
}

void NavigationDelegatingController::pushViewController(QWidget *controller)
{
    if (!controller || controllers_.contains(controller))
        return;
    controllers_ << controller;
    stack_->addWidget(controller);
    stack_->setCurrentWidget(controller);
    // Focus given to the container goes to the screen shown.
    setFocusProxy(controller);
    if (isVisible())
        controller->setFocus();
}

QWidget *NavigationDelegatingController::popViewController()
{
    if (controllers_.size() < 2)
        return nullptr;
    QWidget *top = controllers_.takeLast();
    stack_->removeWidget(top);
    top->setParent(nullptr);
    stack_->setCurrentWidget(controllers_.last());
    setFocusProxy(controllers_.last());
    controllers_.last()->setFocus();
    return top;
}

PresentationSheet::PresentationSheet(NavigationDelegatingController *navigationController, QWidget *parent)
    : QDialog(parent),
      navigationController_(navigationController)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigationController_);
}

void PresentationSheet::passTypingBelow()
{
    if (!typingPassThrough_)
        typingPassThrough_ = new TypingPassThrough(this);
}

void PresentationSheet::present()
{
    // The window's Quit keeps its keys while the sheet is in front: a
    // sheet that waits for a choice never holds the app open.
    if (QWidget *window = parentWidget() ? parentWidget()->window() : nullptr)
        for (QAction *action : window->findChildren<QAction *>())
            if (action->menuRole() == QAction::QuitRole && !actions().contains(action))
                addAction(action);
    if (typingPassThrough_) {
        // Neither modal nor made active: a window that blocks the one below
        // loses the keys sent to that one before the window system gives
        // the keyboard to the sheet.
        setWindowModality(Qt::NonModal);
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    } else {
        open();
    }
    navigationController_->setFocus();
}

void PresentationSheet::dismiss(std::function<void()> completion)
{
    if (isVisible())
        done(QDialog::Accepted);
    QTimer::singleShot(0, QCoreApplication::instance(), [completion] {
        if (completion)
            completion();
    });
}

PresentationSheet *PresentationSheet::containing(const QWidget *widget)
{
    for (QWidget *ancestor = widget ? widget->parentWidget() : nullptr; ancestor; ancestor = ancestor->parentWidget())
        if (auto *sheet = qobject_cast<PresentationSheet *>(ancestor))
            return sheet;
    return nullptr;
}

void PresentationSheet::reject()
{
    if (!modalInPresentation_)
        QDialog::reject();
}
