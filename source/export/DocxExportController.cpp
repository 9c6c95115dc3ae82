/*
 * Runs a DOCX conversion on a worker thread and brings its outcome back to the export screen. Each
 * appearance of the screen calls convert(), which cleans the text, gathers the settings and starts
 * the job; the watcher then passes the result to finish(), which shows the file or an alert and
 * emits conversionFinished. An appearance during a running job only sets again_, and finish() then
 * starts over instead of reporting.
 */
#include "export/DocxExportController.h"

#include "export/TextExports.h"
#include "util/Strings.h"
#include "widgets/UiHelpers.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

DocxExportController::DocxExportController(const DocxExportRequest &request, QWidget *parent)
    : BookExportScreen(tr("Export DOCX"), parent),
      request_(request)
{
    connect(this, &BookExportScreen::appeared, this, &DocxExportController::convert);
    connect(&watcher_, &QFutureWatcher<OptionalError>::finished, this, [this] { finish(watcher_.result()); });
}

DocxExportController::~DocxExportController() { watcher_.waitForFinished(); }

QString DocxExportController::cleanedSourceText(const QString &text)
{
    return Strings::clearInvalidHexXMLEntities(
        Strings::clearInvalidDecimalXMLEntities(Strings::markInvalidXMLCharacters(text)));
}

void DocxExportController::convert()
{
    // Nowhere to write the file: the export says so rather than do nothing,
    // after the screen has come up, as a conversion ends.
    if (request_.dstFilePath.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { finish(TextExports::noExportFolder()); }, Qt::QueuedConnection);
        return;
    }
    if (watcher_.isRunning()) {
        again_ = true; // one more conversion when this one ends, never a queue
        return;
    }
    // The job captures copies of these values, so the worker never touches the controller or its
    // request.
    const QString text = cleanedSourceText(request_.sourceText);
    const QString folder = request_.resourceFolderPath;
    const QString destination = request_.dstFilePath;
    DocxPackageSettings settings = DocxPackageSettings::fromPreferences();
    settings.holdsBytes = request_.holdsBytes;
    watcher_.setFuture(QtConcurrent::run([text, folder, destination, settings] {
        return DocxPackage::convertToDOCX(text, folder, destination, settings);
    }));
}

void DocxExportController::finish(const OptionalError &error)
{
    // The result of the run that just ended is dropped: nothing is shown or emitted until the
    // repeat ends.
    if (again_) {
        again_ = false;
        convert();
        return;
    }
    if (!error) {
        fileReadyAt(request_.dstFilePath);
    } else {
        shareButton()->setEnabled(false);
        // The alert deletes itself on closing, which clears the QPointer; while one is open, a
        // further failure adds no second.
        if (!alert_) {
            alert_ = Alerts::alertViewWithTitle(tr("Export Error."), error->localizedDescription, this);
            alert_->setAttribute(Qt::WA_DeleteOnClose);
            alert_->open();
        }
    }
    emit conversionFinished(error);
}
