#pragma once

#include "platform/Error.h"
#include "preview/ContentParameters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PrintFormatter;
class QObject;
class QWebEnginePage;
class QWidget;

// The exports the preview's menu runs. They sit above the preview, which
// reaches them only through this; the app installs the real ones
// (MarkdownPreviewController::setExports). Without them every export
// fails cleanly: no file, no screen.
class PreviewExports {
public:
    virtual ~PreviewExports() = default;

    // The written file, or none; its name either way.
    struct WrittenFile {
        std::optional<QString> path;
        QString fileName;
    };
    // The PDF file, or none and the error.
    using PdfCompletion = std::function<void(const std::optional<QString> &path, const std::optional<Error> &error)>;

    // On the GUI thread: the style sheet the HTML export embeds.
    virtual QString htmlStyle() const { return {}; }
    // The writers below are safe off the GUI thread.
    // `holdsBytes`: the text holds bytes of its file (TextReading::holdsBytes);
    // `numberEveryEquation`: the preview's setting that numbers every
    // displayed equation.
    virtual WrittenFile writeHTML(const QString &, const QString &, const QString &, const QString &, const QString &,
                                  bool) const
    {
        return {};
    }
    virtual WrittenFile writeLatex(const QString &, const QString &, const QString &, const QString &, bool, bool) const
    {
        return {};
    }
    // A copy of a LaTeX file the writer above wrote, at the target, with its
    // pictures beside it as the copy names them; the failure's description,
    // none on success.
    virtual std::optional<QString> saveLatexCopy(const QString &, const QString &) const
    {
        return QStringLiteral("No exports.");
    }
    // The folders an exported file needs beside it (a LaTeX file's
    // pictures), which go with it.
    virtual QStringList filesBeside(const QString &) const { return {}; }
    // The mail message of the HTML written into the folder; none on failure.
    virtual std::optional<QString> writeEmail(const QString &, const QString &, const QString &) const
    {
        return std::nullopt;
    }
    virtual QString pdfFileName(const QString &) const { return {}; }

    // The page's own print formatter.
    virtual std::shared_ptr<PrintFormatter> printFormatter(QWebEnginePage *) const { return {}; }
    // The formatter's pages as a PDF written to the target; the completion
    // runs while the context lives.
    virtual void printPdf(PrintFormatter *, const QString &, QObject *, PdfCompletion completion) const
    {
        if (completion)
            completion(std::nullopt, std::nullopt);
    }
    // The text's page assembled afresh and printed off screen.
    virtual void exportAsPDF(const QString &, const ContentParameters &, const QString &, QWidget *,
                             PdfCompletion completion) const
    {
        if (completion)
            completion(std::nullopt, std::nullopt);
    }

    // The export screens, over the parent.
    virtual void presentEpubOptions(QWidget *, const QString &, const QString &, const QString &, bool) const {}
    virtual void presentDocxOptions(QWidget *, const QString &, const QString &, const QString &, bool) const {}
    virtual void presentPrint(QWidget *, const QString &, PrintFormatter *) const {}
    virtual void presentPageOptions(QWidget *) const {}
    virtual void presentPdfPreview(QWidget *, const QString &, const QString &, const ContentParameters &,
                                   const QString &) const
    {
    }
};
