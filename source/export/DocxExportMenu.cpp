/*
 * Builds the dialog that takes the user from the DOCX options to the export screen. The options
 * screen is given the text, the resource folder and a destination inside a temporary folder; its
 * exportRequested signal carries a complete request, from which the export screen is made and
 * shown.
 */
#include "export/DocxExportMenu.h"

#include "export/DocxExportController.h"
#include "export/DocxOptionsController.h"

#include <QStackedWidget>

#include <QDir>

DocxExportMenu::DocxExportMenu(const QString &sourceText, const QString &resourceFolderPath,
                               const QString &documentTitle, QWidget *parent)
    : BookExportMenu(tr("DOCX"), parent),
      folder_(std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("diduduv-export-XXXXXX"))))
{
    options_ = new DocxOptionsController(stack());
    options_->sourceText = sourceText;
    options_->resourceFolderPath = resourceFolderPath;
    // Without a temporary folder the destination stays empty, which the export screen reports as
    // an error instead of converting.
    if (folder_->isValid())
        options_->dstFilePath = folder_->filePath(bookFileName(documentTitle, QStringLiteral("docx")));
    setOptionsScreen(options_);
    connect(options_, &DocxOptionsController::exportRequested, this, [this](const DocxExportRequest &request) {
        export_ = new DocxExportController(request, stack());
        showExportScreen(export_);
    });
    connect(options_, &DocxOptionsController::closeRequested, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &DocxExportMenu::docxControllerDidDismiss);
}

DocxExportMenu::~DocxExportMenu() = default;

DocxExportMenu *DocxExportMenu::present(QWidget *parent, const QString &sourceText, const QString &resourceFolderPath,
                                        const QString &documentTitle)
{
    auto *menu = new DocxExportMenu(sourceText, resourceFolderPath, documentTitle, parent);
    // The dialog deletes itself on closing, so the returned pointer is valid only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->open();
    return menu;
}
