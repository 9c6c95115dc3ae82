/*
 * Keeps a modal dialog's pages in one stack: the options screen goes in at index 0, and the export
 * screen is added after it and made current.
 */
#include "export/BookExportMenu.h"

#include "export/BookExportScreen.h"
#include "platform/ScreenFit.h"

#include <QStackedWidget>
#include <QVBoxLayout>

BookExportMenu::BookExportMenu(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    ScreenFit::resize(this, QSize(420, 560));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
}

void BookExportMenu::setOptionsScreen(QWidget *screen)
{
    stack_->insertWidget(0, screen);
    stack_->setCurrentIndex(0);
}

void BookExportMenu::showExportScreen(BookExportScreen *screen)
{
    // The pointer turns null by itself if the earlier screen was deleted elsewhere.
    if (export_) {
        stack_->removeWidget(export_);
        export_->deleteLater();
    }
    export_ = screen;
    connect(screen, &BookExportScreen::closeRequested, this, &QDialog::reject);
    stack_->addWidget(screen);
    stack_->setCurrentWidget(screen);
}
