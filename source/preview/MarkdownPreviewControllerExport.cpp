// The preview's exports: the export menu, the text exports, PDF and page
// images, the viewer of exported files and the print screen.
#include "preview/MarkdownPreviewController.h"

#include "platform/BackgroundWork.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewExports.h"
#include "preview/PreviewPage.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "util/Images.h"
#include "util/Log.h"
#include "widgets/UiHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Turns a choice in the export menu into clipboard text, a mail or a file, and shows written files
// in a viewer. Text exports convert a copy of the source in a background job, while PDF and page
// images are printed from the live page through one shared formatter. Results come back to
// callbacks that hold the preview through a QPointer, so one that arrives after the preview is
// gone is dropped. previewItems_ ties the viewer to its files: presentPreviewControllerFor fills
// it, the viewer reads it as its data source, and previewControllerDidDismiss empties it and
// removes the files. The writing itself is left to the object given to setExports.
QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MarkdownPreviewController", text, comment);
}

QString exportErrorTitle() { return tr("Export Error.", "AlertView title"); }

// The desktop's icon for a system symbol of the menu.
QIcon iconForSymbol(const QString &symbol)
{
    static const std::pair<const char *, const char *> icons[] = {
        {"doc.on.doc", "edit-copy"},           {"envelope", "mail-send"},
        {"doc.richtext", "x-office-document"}, {"text.book.closed", "accessories-dictionary"},
        {"doc.plaintext", "text-x-generic"},   {"photo", "image-x-generic"},
        {"printer", "document-print"},
    };
    for (const auto &[name, icon] : icons)
        if (symbol == QLatin1String(name))
            return QIcon::fromTheme(QLatin1String(icon));
    // A symbol missing from the table gives a null icon, so the menu item shows its title alone. A
    // new symbol in exportItems needs a row here to get a picture.
    return {};
}

// Shared by all previews and not owned. Background jobs and the LaTeX viewer's copy writer keep
// its plain address, so the object has to outlive them.
const PreviewExports *installedExports = nullptr;

} // namespace

void MarkdownPreviewController::setExports(const PreviewExports *exports) { installedExports = exports; }

// The fallback is a function static, so its address stays valid for jobs that capture &exports()
// before anything is installed.
const PreviewExports &MarkdownPreviewController::exports()
{
    // Without exports installed every export fails cleanly.
    static const PreviewExports none;
    return installedExports ? *installedExports : none;
}

// ---- The menu ----

QList<MarkdownPreviewController::ExportItem> MarkdownPreviewController::exportItems()
{
    // The titles are only marked for translation here and stay plain literals; exportMenu looks
    // them up when it builds the menu, so a menu made later follows the translator in force at
    // that time. Items of one section have to stand next to each other, since a separator is drawn
    // at each change of number.
    return {
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "Copy HTML"), "doc.on.doc", ExportAction::copyHTML, 1},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "E-Mail"), "envelope", ExportAction::email, 1},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "HTML"), "doc.richtext", ExportAction::html, 2},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "PDF"), "doc.richtext", ExportAction::pdf, 2},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "EPUB"), "text.book.closed", ExportAction::epub, 2},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "DOCX"), "doc.richtext", ExportAction::docx, 2},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "LaTeX"), "doc.plaintext", ExportAction::latex, 2},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "Image"), "photo", ExportAction::image, 2},
        {QT_TRANSLATE_NOOP("MarkdownPreviewController", "Print"), "printer", ExportAction::print, 3},
    };
}

// With a parent the menu is deleted along with it; without one the caller has to delete it. The
// menu may outlive the preview, in which case its items do nothing.
QMenu *MarkdownPreviewController::exportMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("exportMenu"));
    QPointer<MarkdownPreviewController> self(this);
    int section = 0;
    for (const ExportItem &item : exportItems()) {
        // Section 0 stands for "nothing added yet" and keeps a separator from the top. With the
        // sections 1, 1, 2 (six times), 3 the menu gets two separators: before HTML and before
        // Print.
        if (section != 0 && item.section != section)
            menu->addSeparator();
        section = item.section;
        const char *comment = item.action == ExportAction::copyHTML
            ? "AlertSheet button title. Means HTML code will be copied to a clipboard."
            : "AlertSheet button title.";
        const QString title = tr(item.title, comment);
        QAction *action = menu->addAction(iconForSymbol(QLatin1String(item.symbol)), title);
        // The action's number identifies the item whatever language its title is in.
        action->setData(int(item.action));
        // The menu is the connection's context, so the connection ends with the menu; the preview
        // needs the weak pointer because it isn't tied to it.
        connect(action, &QAction::triggered, menu, [self, choice = item.action] {
            if (self)
                self->performExportAction(choice);
        });
    }
    return menu;
}

void MarkdownPreviewController::performExportAction(ExportAction action)
{
    QPointer<MarkdownPreviewController> self(this);
    // The written file in the viewer, or the alert of its kind.
    const auto resultStep = [self](const QString &failure) {
        return [self, failure](const std::optional<QString> &path, const QString &) {
            if (!self)
                return;
            if (path)
                self->presentPreviewControllerFor({*path});
            else
                self->showError(exportErrorTitle(), failure);
        };
    };
    switch (action) {
    case ExportAction::copyHTML:
        return copyHTML();
    case ExportAction::email:
        return sendAsEmail();
    case ExportAction::html:
        return savePreviewToHTML(resultStep(tr("HTML Creation Failed.", "AlertView message")));
    case ExportAction::pdf:
        return exportPDF();
    case ExportAction::epub:
        return presentEpubOptionsController();
    case ExportAction::docx:
        return presentDocxOptionsController();
    case ExportAction::latex:
        // The order matters: the shared step opens the viewer and sets viewer_, and only then is
        // there a viewer to give the copy writer to. After a failed export path is none, so a
        // viewer still open from before isn't touched.
        return savePreviewToLatex([self, shown = resultStep(tr("LaTeX Creation Failed.", "AlertView message"))](
                                      const std::optional<QString> &path, const QString &name) {
            shown(path, name);
            // A copy the user keeps of the source keeps its pictures too.
            if (self && path && self->viewer_)
                self->viewer_->setCopyWriter([writer = &exports()](const QString &source, const QString &target) {
                    return writer->saveLatexCopy(source, target);
                });
        });
    case ExportAction::image:
        return exportAsImages();
    case ExportAction::print:
        return presentPrintController();
    }
}

// Empty for a document without a local file, such as one whose URL is empty or remote. The exports
// get the empty path as it is.
QString MarkdownPreviewController::documentPath() const
{
    return documentURL().isLocalFile() ? documentURL().toLocalFile() : QString();
}

// Made at the first export and kept for the preview's life; QTemporaryDir deletes the folder with
// its contents when the preview is destroyed. The result is empty when the folder could not be
// created.
QString MarkdownPreviewController::exportFolder()
{
    if (!exportFolder_)
        exportFolder_ =
            std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("diduduv-export-XXXXXX")));
    return exportFolder_->isValid() ? exportFolder_->path() : QString();
}

PrintFormatter *MarkdownPreviewController::previewPrintFormatter()
{
    // Made at first use and then reused for PDF, images and print. A null result isn't kept, so
    // the next call asks the exports again; a formatter once made stays even if other exports are
    // installed later.
    if (!printFormatter_)
        printFormatter_ = exports().printFormatter(page_);
    return printFormatter_.get();
}

// ---- Text size ----

void MarkdownPreviewController::stepPreviewSize(float step)
{
    const float current = FontManager::previewFontSize();
    const float stepped = std::clamp(current + step, FontManager::FontSize::minimum, FontManager::FontSize::maximum);
    // Stops at the ends of the range and also when clamping would move the size against the step.
    // A stored size of 8 with a minimum of 10 and a step of -1 clamps to 10, which would enlarge
    // the text, so nothing happens; a step of +1 from 8 also gives 10 and is stored.
    if (stepped == current || (step > 0 ? stepped < current : stepped > current))
        return;
    // Stored before the notification goes out, so an observer that reads the setting finds the new
    // size.
    UserDefaults::standard().setFloat(QLatin1String(kPreviewFontSizePrefKey), stepped);
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::previewOptionDidChange), this);
}

void MarkdownPreviewController::increaseSize() { stepPreviewSize(1); }
void MarkdownPreviewController::decreaseSize() { stepPreviewSize(-1); }

// ---- Text exports ----

void MarkdownPreviewController::copyHTML()
{
    QPointer<MarkdownPreviewController> self(this);
    // The job receives the text, path and flag by value and never touches the preview, which can
    // change its text or be destroyed while the conversion runs.
    runInBackground(
        [text = sourceText_, path = documentPath(), holdsBytes = textHoldsBytes()] {
            return MarkdownUtilities::convertMarkdownToBodyHTML(text, path, holdsBytes);
        },
        [self](MarkdownUtilities::Conversion conversion) {
            if (!self)
                return;
            // An error wins over any text that came with it, and the clipboard then keeps what it
            // held.
            if (conversion.error) {
                self->showError(tr("Error"), conversion.error->localizedDescription);
                return;
            }
            // The HTML's source as text, not as a rich text item.
            auto *data = new QMimeData;
            // With only setText the clipboard offers no HTML format, so a paste into a rich text
            // editor gives the tags and not formatted text.
            data->setText(conversion.text.value_or(QString()));
            QGuiApplication::clipboard()->setMimeData(data);
            self->showNotice(tr("Copied"));
        });
}

void MarkdownPreviewController::showNotice(const QString &text)
{
    notificationPopup_->setText(text);
    const ThemeManager::Style style = ThemeManager::previewStyle();
    // Rebuilding the toolbar colour from its rgb() drops the alpha, so the page doesn't show
    // through the notice. A theme without a valid toolbar colour falls back to its background
    // colour.
    notificationPopup_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 14px; "
                                                     "padding: 6px 18px; }")
                                          .arg(style->toolbar_background.isValid()
                                                   ? QColor(style->toolbar_background.rgb()).name()
                                                   : style->background_color.name(),
                                               style->normal_text_color.name()));
    // The label has to be sized to its new text before it is centred. In a preview 600 wide, a
    // label that comes out 100 wide goes to x = 250, 15 below the bar.
    notificationPopup_->adjustSize();
    notificationPopup_->move((width() - notificationPopup_->width()) / 2, bar_->height() + 15);
    notificationPopup_->raise();
    notificationPopup_->show();
    QPointer<QLabel> popup(notificationPopup_);
    // The label is the timer's context as well, so a pending hide is cancelled when the label is
    // destroyed.
    QTimer::singleShot(1500, notificationPopup_, [popup] {
        if (popup)
            popup->hide();
    });
}

void MarkdownPreviewController::sendAsEmail()
{
    QPointer<MarkdownPreviewController> self(this);
    // The mail program is looked for first, so without one neither a conversion nor a file is
    // made.
    mailComposer_->findMailProgram(this, [self](MailComposer::Program program) {
        if (!self)
            return;
        if (program == MailComposer::Program::none) {
            self->showError(tr("No mail accounts found."),
                            QCoreApplication::translate("MarkdownPreviewController",
                                                        "Add a new account in System Settings and try again."));
            return;
        }
        // Folder and title are read here, before the job starts, because the job must not reach
        // into the preview.
        const QString folder = self->exportFolder();
        const QString title = self->documentTitle();
        runInBackground(
            [text = self->sourceText_, path = self->documentPath(), holdsBytes = self->textHoldsBytes(), folder, title,
             writer = &exports()]() -> std::optional<QString> {
                // A failed conversion gives an empty body.
                const QString html =
                    MarkdownUtilities::convertMarkdownToFullHTML(text, path, holdsBytes).text.value_or(QString());
                return writer->writeEmail(folder, title, html);
            },
            [self, program, title](std::optional<QString> message) {
                if (!self)
                    return;
                // A message that couldn't be written and a program that didn't start end in the
                // same alert. The test for none comes first, so the message is dereferenced only
                // when it exists.
                if (!message || !self->mailComposer_->compose(program, *message, title))
                    self->showError(exportErrorTitle(), tr("The mail program could not be started."));
            });
    });
}

// The completion runs with no path when writing failed, but it doesn't run at all once the preview
// is destroyed, so a caller must not rely on it for cleanup of its own. Title, style and folder
// are those of the moment of the call.
void MarkdownPreviewController::savePreviewToHTML(FileCompletion completion)
{
    QPointer<MarkdownPreviewController> self(this);
    runInBackground([text = sourceText_, path = documentPath(), holdsBytes = textHoldsBytes(), folder = exportFolder(),
                     title = documentTitle(), css = exports().htmlStyle(),
                     writer = &exports()] { return writer->writeHTML(text, path, folder, title, css, holdsBytes); },
                    [self, completion = std::move(completion)](PreviewExports::WrittenFile result) {
                        if (self)
                            completion(result.path, result.fileName);
                    });
}

void MarkdownPreviewController::savePreviewToLatex(FileCompletion completion)
{
    QPointer<MarkdownPreviewController> self(this);
    // The equation numbering setting is read with the text, so a change made while the job runs
    // affects only the next export.
    runInBackground(
        [text = sourceText_, path = documentPath(), holdsBytes = textHoldsBytes(), folder = exportFolder(),
         title = documentTitle(), numberEveryEquation = Preferences::mathAutoNumbering(), writer = &exports()] {
            return writer->writeLatex(text, path, folder, title, holdsBytes, numberEveryEquation);
        },
        [self, completion = std::move(completion)](PreviewExports::WrittenFile result) {
            if (self)
                completion(result.path, result.fileName);
        });
}

// ---- Books ----

void MarkdownPreviewController::presentEpubOptionsController()
{
    exports().presentEpubOptions(this, sourceText_, documentTitle(), documentPath(), textHoldsBytes());
}

void MarkdownPreviewController::presentDocxOptionsController()
{
    // This export takes the document's folder where the EPUB one takes the file's path; a document
    // without a folder passes an empty string.
    const std::optional<QString> folder = documentFolder();
    exports().presentDocxOptions(this, sourceText_, folder.value_or(QString()), documentTitle(), textHoldsBytes());
}

// ---- Print ----

void MarkdownPreviewController::presentPrintController()
{
    exports().presentPrint(this, documentTitle(), previewPrintFormatter());
}

// ---- PDF and page images ----

void MarkdownPreviewController::convertPreviewToPDF(PdfCompletion completion)
{
    // The file name comes from the title alone, so two exports under the same title go to the same
    // path in the export folder.
    const QString target = QDir(exportFolder()).filePath(exports().pdfFileName(documentTitle()));
    exports().printPdf(previewPrintFormatter(), target, this, std::move(completion));
}

void MarkdownPreviewController::exportAsPDF(PdfCompletion completion)
{
    // contentViewParameters supplies the general settings; the title, path and byte flag of the
    // document are set on top. Unlike convertPreviewToPDF this works from sourceText_, so it
    // doesn't depend on what the page currently shows.
    ContentParameters parameters = contentViewParameters();
    parameters.title = documentTitle();
    parameters.documentPath = documentPath();
    parameters.holdsBytes = textHoldsBytes();
    exports().exportAsPDF(sourceText_, parameters,
                          QDir(exportFolder()).filePath(exports().pdfFileName(documentTitle())), this,
                          std::move(completion));
}

void MarkdownPreviewController::exportPDF()
{
    QPointer<MarkdownPreviewController> self(this);
    convertPreviewToPDF([self](const std::optional<QString> &path, const std::optional<Error> &error) {
        if (!self)
            return;
        if (path)
            self->presentPDFPreviewControllerFor(*path);
        else
            self->showError(tr("PDF Creation Failed", "AlertView title"),
                            error ? error->localizedDescription : QString());
    });
}

// Works in two steps: the page is printed to a PDF as for the PDF export, then a background job
// turns that file into JPEG images beside it. An error in either step ends with an alert and
// leaves the viewer as it was.
void MarkdownPreviewController::exportAsImages()
{
    QPointer<MarkdownPreviewController> self(this);
    convertPreviewToPDF([self](const std::optional<QString> &path, const std::optional<Error> &error) {
        if (!self)
            return;
        if (!path) {
            self->showError(exportErrorTitle(), error ? error->localizedDescription : QString());
            return;
        }
        // The intermediate PDF stays; the next PDF export replaces it.
        runInBackground(
            [pdf = *path]() -> std::pair<std::optional<QList<QUrl>>, QString> {
                QString failure;
                const QUrl folder = QUrl::fromLocalFile(QFileInfo(pdf).absolutePath());
                auto images =
                    Images::convertPDFAt(QUrl::fromLocalFile(pdf), folder, ImageContentType::jpeg(), 200, &failure);
                return {images, failure};
            },
            [self](std::pair<std::optional<QList<QUrl>>, QString> result) {
                if (!self)
                    return;
                if (!result.first) {
                    self->showError(exportErrorTitle(), result.second);
                    return;
                }
                // Only the images are listed, not the PDF they came from, so closing the viewer
                // removes just the images.
                QStringList paths;
                for (const QUrl &url : *result.first)
                    paths.append(url.toLocalFile());
                self->presentPreviewControllerFor(paths);
            });
    });
}

void MarkdownPreviewController::presentMarkdownPDFController()
{
    ContentParameters parameters = contentViewParameters();
    parameters.title = documentTitle();
    parameters.documentPath = documentPath();
    parameters.holdsBytes = textHoldsBytes();
    exports().presentPdfPreview(this, sourceText_, documentTitle(), parameters, exportFolder());
}

// ---- The viewer of exported files ----

QUrl MarkdownPreviewController::previewItemAtIndex(int index)
{
    // An index out of range gives an empty URL. The viewer can still ask for an item after the
    // list was emptied on dismissal.
    return index >= 0 && index < previewItems_.size() ? QUrl::fromLocalFile(previewItems_.at(index)) : QUrl();
}

FilePreviewController *MarkdownPreviewController::presentPreviewControllerFor(const QStringList &paths)
{
    // One viewer at a time; the files of an earlier one go with it.
    if (viewer_) {
        // The earlier viewer is dismissed by hand while previewItems_ still lists its files. Its
        // signals are cut off first, so a late finished can't run the dismissal again and clear
        // the new list.
        viewer_->disconnect(this);
        previewControllerDidDismiss();
        delete viewer_;
    }
    // Has to be set before reloadData, which makes the viewer read its items from this object.
    previewItems_ = paths;
    auto *viewer = new FilePreviewController(this);
    viewer->setObjectName(QStringLiteral("exportViewer"));
    // The viewer deletes itself on closing and the QPointer viewer_ then turns null, which the
    // callbacks here test for.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    applyInterfaceStyle(viewer, ColorScheme::previewTheme());
    viewer->setDataSource(this);
    connect(viewer, &QDialog::finished, this, &MarkdownPreviewController::previewControllerDidDismiss);
    viewer_ = viewer;
    viewer->reloadData();
    // open() returns at once and doesn't wait for the viewer to close, so callers can still add
    // buttons or a copy writer to it.
    viewer->open();
    return viewer;
}

FilePreviewController *MarkdownPreviewController::presentPDFPreviewControllerFor(const QString &path)
{
    FilePreviewController *viewer = presentPreviewControllerFor({path});
    auto *pageSetup = new QPushButton(QIcon::fromTheme(QStringLiteral("document-page-setup")),
                                      tr("Page Setup", "Menu action button."), viewer);
    pageSetup->setObjectName(QStringLiteral("pageSetup"));
    viewer->addAccessoryButton(pageSetup);
    connect(pageSetup, &QPushButton::clicked, viewer, [viewer] { exports().presentPageOptions(viewer); });
    // While the PDF is on show, a changed page setup makes it again.
    QPointer<MarkdownPreviewController> self(this);
    // Registered after the viewer is presented, because presenting dismisses an earlier viewer and
    // with it resets pageOptionsObservation_. A value other than 0 also tells rerenderShownPdf
    // that the viewer on show holds a PDF.
    pageOptionsObservation_ = NotificationCenter::defaultCenter().addObserver(
        QLatin1String(NotificationName::pageOptionsUpdated), viewer, [self](const Notification &) {
            if (self)
                self->rerenderShownPdf();
        });
    return viewer;
}

void MarkdownPreviewController::rerenderShownPdf()
{
    // Only one render runs at a time, and changes made meanwhile are merged into one flag. Three
    // changes during a render lead to one further render, which uses the setup as it is by then.
    if (pdfRendering_) {
        pdfChangedAgain_ = true;
        return;
    }
    pdfRendering_ = true;
    QPointer<MarkdownPreviewController> self(this);
    convertPreviewToPDF([self](const std::optional<QString> &path, const std::optional<Error> &) {
        if (!self)
            return;
        self->pdfRendering_ = false;
        // A failure keeps the PDF on show.
        if (path && self->viewer_ && self->pageOptionsObservation_) {
            self->previewItems_ = {*path};
            self->viewer_->reloadData();
        }
        // Sent for a failed render too, and also when the viewer has closed meanwhile.
        emit self->pdfRerendered(path.has_value());
        if (self->pdfChangedAgain_ && self->pageOptionsObservation_) {
            // Cleared before the new render starts, so a change that arrives during that render
            // sets it again and isn't lost.
            self->pdfChangedAgain_ = false;
            self->rerenderShownPdf();
        }
    });
}

// Runs when the viewer finishes and when another one takes its place. The list is copied and
// emptied first, so the data source reports no items while the files are being removed.
void MarkdownPreviewController::previewControllerDidDismiss()
{
    const QStringList files = previewItems_;
    previewItems_.clear();
    // Ends the re-rendering: with the observation gone a page setup change no longer starts a
    // render, and one still running finds 0 and leaves the list alone.
    if (pageOptionsObservation_) {
        NotificationCenter::defaultCenter().removeObserver(pageOptionsObservation_);
        pageOptionsObservation_ = 0;
    }
    pdfChangedAgain_ = false;
    // Off the GUI thread, in order, each with what it needs beside it; a
    // failed removal is left.
    runInBackground(
        [files, writer = &exports()] {
            for (const QString &file : files) {
                // The companions are looked up and removed while the exported file itself still
                // exists; the file goes last.
                for (const QString &beside : writer->filesBeside(file))
                    QDir(beside).removeRecursively();
                QFile::remove(file);
            }
            return true;
        },
        [](bool) {});
}
