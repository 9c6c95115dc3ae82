#pragma once

#include "export/BookExportScreen.h"
#include "export/DocxOptionsController.h"
#include "export/DocxPackage.h"

#include <QFutureWatcher>
#include <QPointer>

#include <QMessageBox>

// The DOCX export screen: each time it comes on screen with a destination
// it converts the text (on a worker thread, so that the window stays
// responsive), then shows the file or the error.
class DocxExportController : public BookExportScreen {
    Q_OBJECT

public:
    explicit DocxExportController(const DocxExportRequest &request, QWidget *parent = nullptr);
    // Waits for a conversion under way: its files live in the window's folder.
    ~DocxExportController() override;

    const DocxExportRequest &request() const { return request_; }
    bool isConverting() const { return watcher_.isRunning(); }
    // The error alert, while it is shown.
    QMessageBox *errorAlert() const { return alert_; }

    // The text the conversion gets: U+FFFD for each character XML cannot
    // hold, as every other export shows it, and no references to control
    // characters. Entities the user
    // wrote stay as written ("&lt;div&gt;" is text, not a tag).
    static QString cleanedSourceText(const QString &text);

signals:
    // The conversion ended: none on success, else its error.
    void conversionFinished(const OptionalError &error);

private:
    void convert();
    void finish(const OptionalError &error);

    DocxExportRequest request_;
    QFutureWatcher<OptionalError> watcher_;
    bool again_ = false;
    QPointer<QMessageBox> alert_;
};
