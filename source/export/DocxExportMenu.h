#pragma once

#include "export/BookExportMenu.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class DocxExportController;
class DocxOptionsController;
struct DocxExportRequest;

// The window of the DOCX export: the options screen, and the export screen
// that "Export" leads to. Closing either screen closes the window and
// tells the presenter (docxControllerDidDismiss). The file is made in a
// private temporary folder that lives as long as the window; the user keeps
// it by saving a copy.
class DocxExportMenu : public BookExportMenu {
    Q_OBJECT

public:
    // The document's text, its folder (pictures and transclusions resolve
    // against it; may be empty) and its title (the file's name).
    DocxExportMenu(const QString &sourceText, const QString &resourceFolderPath, const QString &documentTitle,
                   QWidget *parent = nullptr);
    ~DocxExportMenu() override;

    // The export menu's entry: a new window over the parent, shown at once,
    // removed when it closes.
    static DocxExportMenu *present(QWidget *parent, const QString &sourceText, const QString &resourceFolderPath,
                                   const QString &documentTitle);

    DocxOptionsController *optionsController() const { return options_; }
    // The export screen, once the user asked for the file.
    DocxExportController *exportController() const { return export_; }

signals:
    void docxControllerDidDismiss();

private:
    std::unique_ptr<QTemporaryDir> folder_;
    DocxOptionsController *options_;
    QPointer<DocxExportController> export_;
};
