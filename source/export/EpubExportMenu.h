#pragma once

#include "export/EpubBookMaker.h"

#include "export/BookExportMenu.h"
#include <QPointer>

class EpubExportController;
class EpubOptionsController;

// The window of the EPUB export: the options screen, and the export screen
// that "Export" leads to. The delegate makes the book (by default a maker
// of the window's own); closing either screen closes the window and tells
// the delegate.
class EpubExportMenu : public BookExportMenu {
    Q_OBJECT

public:
    // `delegate` none: the window's own EpubBookMaker for the document.
    EpubExportMenu(const EpubDocument &document, EpubOptionsDelegate *delegate = nullptr, QWidget *parent = nullptr);
    ~EpubExportMenu() override;

    // The export menu's entry: a new window over the parent, shown at once,
    // removed when it closes.
    static EpubExportMenu *present(QWidget *parent, const EpubDocument &document,
                                   EpubOptionsDelegate *delegate = nullptr);

    EpubOptionsController *optionsController() const { return options_; }
    EpubExportController *exportController() const { return export_; }
    // The window's own maker; none when a delegate was given.
    EpubBookMaker *bookMaker() const { return maker_; }

private:
    EpubBookMaker *maker_ = nullptr;
    EpubOptionsDelegate *delegate_;
    EpubOptionsController *options_;
    QPointer<EpubExportController> export_;
};
