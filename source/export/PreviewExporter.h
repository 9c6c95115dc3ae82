/*
 * Implements PreviewExports, the interface through which the preview writes files, makes PDFs,
 * prints and opens option screens without naming the classes that do so. The class has no fields
 * and its overrides are const, so the one instance that install() registers can serve every
 * preview. A printing run starts with printFormatter(), whose result goes to printPdf() or
 * presentPrint().
 */
#pragma once

#include "preview/PreviewExports.h"

// The app's exports for the preview's menu: the text exports, PDF, books,
// printing and page setup.
class PreviewExporter : public PreviewExports {
public:
    // Gives every preview these exports.
    static void install();

    QString htmlStyle() const override;
    WrittenFile writeHTML(const QString &text, const QString &documentPath, const QString &folder, const QString &title,
                          const QString &css, bool holdsBytes) const override;
    WrittenFile writeLatex(const QString &text, const QString &documentPath, const QString &folder,
                           const QString &title, bool holdsBytes, bool numberEveryEquation) const override;
    // None on success, otherwise the error's description.
    std::optional<QString> saveLatexCopy(const QString &texPath, const QString &target) const override;
    QStringList filesBeside(const QString &file) const override;
    // The path of the .eml file; none for an empty folder or a failed write.
    std::optional<QString> writeEmail(const QString &folder, const QString &title, const QString &html) const override;
    QString pdfFileName(const QString &title) const override;

    // The result is shared, but printPdf() and presentPrint() take a plain pointer, so whoever
    // calls them must keep the formatter alive.
    std::shared_ptr<PrintFormatter> printFormatter(QWebEnginePage *page) const override;
    void printPdf(PrintFormatter *formatter, const QString &target, QObject *context,
                  PdfCompletion completion) const override;
    void exportAsPDF(const QString &text, const ContentParameters &parameters, const QString &target, QWidget *owner,
                     PdfCompletion completion) const override;

    void presentEpubOptions(QWidget *parent, const QString &text, const QString &title, const QString &documentPath,
                            bool holdsBytes) const override;
    void presentDocxOptions(QWidget *parent, const QString &text, const QString &resourceFolder, const QString &title,
                            bool holdsBytes) const override;
    void presentPrint(QWidget *parent, const QString &title, PrintFormatter *formatter) const override;
    void presentPageOptions(QWidget *parent) const override;
    void presentPdfPreview(QWidget *parent, const QString &text, const QString &title,
                           const ContentParameters &parameters, const QString &folder) const override;
};
