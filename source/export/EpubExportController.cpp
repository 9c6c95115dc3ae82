/*
 * Asks the delegate for the book each time the screen appears and passes the outcome on: a path
 * goes to the base screen, a failure to an alert, and either one ends in conversionFinished.
 */
#include "export/EpubExportController.h"

#include "widgets/UiHelpers.h"

#include <QMessageBox>
#include <QPushButton>

EpubExportController::EpubExportController(const EpubExportRequest &request, EpubOptionsDelegate *delegate,
                                           QWidget *parent)
    : BookExportScreen(tr("Export EPUB"), parent),
      request_(request),
      delegate_(delegate)
{
    connect(this, &BookExportScreen::appeared, this, [this] {
        if (delegate_)
            delegate_->performEpubConvertion(this, request_);
    });
}

void EpubExportController::epubFileReadyAt(const QString &path)
{
    fileReadyAt(path);
    emit conversionFinished(true);
}

void EpubExportController::showCreationFailed()
{
    shareButton()->setEnabled(false);
    // The pointer clears itself once the closed alert is deleted, so repeated failures never stack
    // alerts, yet a later one is shown again.
    if (!alert_) {
        alert_ = Alerts::alertViewWithTitle(tr("EPUB Creation Failed!"), std::nullopt, this);
        alert_->setAttribute(Qt::WA_DeleteOnClose);
        alert_->open();
    }
    emit conversionFinished(false);
}
