/*
 * Joins the options screen, the export screen and whoever makes the book. Each export request
 * builds a new export screen around the same delegate, and the dialog's finished signal tells that
 * delegate when the window closes.
 */
#include "export/EpubExportMenu.h"

#include "export/EpubExportController.h"
#include "export/EpubOptionsController.h"

#include <QStackedWidget>

EpubExportMenu::EpubExportMenu(const EpubDocument &document, EpubOptionsDelegate *delegate, QWidget *parent)
    : BookExportMenu(tr("EPUB"), parent),
      delegate_(delegate)
{
    // From here on delegate_ is set, so the lambdas below use it unchecked; maker_ stays null when
    // the caller gave a delegate.
    if (!delegate_) {
        maker_ = new EpubBookMaker(document, this);
        delegate_ = maker_;
    }
    options_ = new EpubOptionsController(stack());
    setOptionsScreen(options_);
    connect(options_, &EpubOptionsController::exportRequested, this, [this](const EpubExportRequest &request) {
        export_ = new EpubExportController(request, delegate_, stack());
        showExportScreen(export_);
    });
    connect(options_, &EpubOptionsController::closeRequested, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { delegate_->epubControllerDidCancel(); });
}

// The screens go before the maker, which waits for a book under way.
EpubExportMenu::~EpubExportMenu() { delete stack(); }

EpubExportMenu *EpubExportMenu::present(QWidget *parent, const EpubDocument &document, EpubOptionsDelegate *delegate)
{
    auto *menu = new EpubExportMenu(document, delegate, parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->open();
    return menu;
}
