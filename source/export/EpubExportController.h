#pragma once

#include "export/BookExportScreen.h"
#include "export/EpubOptionsController.h"

#include <QPointer>

class EpubExportController;
#include <QMessageBox>

// The presenter of the EPUB screens: it makes the book and reports back.
class EpubOptionsDelegate {
public:
    virtual ~EpubOptionsDelegate() = default;
    // Makes the book with these choices, then sends the file to
    // `controller->epubFileReadyAt` or has it show the failure.
    virtual void performEpubConvertion(EpubExportController *controller, const EpubExportRequest &request) = 0;
    // The screens are gone.
    virtual void epubControllerDidCancel() {}
};

// The EPUB export screen: each time it comes on screen it asks the
// delegate for the book, then shows the file or "EPUB Creation Failed!".
class EpubExportController : public BookExportScreen {
    Q_OBJECT

public:
    EpubExportController(const EpubExportRequest &request, EpubOptionsDelegate *delegate, QWidget *parent = nullptr);

    const EpubExportRequest &request() const { return request_; }

    void epubFileReadyAt(const QString &path);
    // The alert of a book that could not be made.
    void showCreationFailed();
    QMessageBox *errorAlert() const { return alert_; }

signals:
    void conversionFinished(bool succeeded);

private:
    EpubExportRequest request_;
    EpubOptionsDelegate *delegate_;
    QPointer<QMessageBox> alert_;
};
