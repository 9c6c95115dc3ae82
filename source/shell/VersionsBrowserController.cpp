/*
 * Shows a file's current and earlier versions in a sheet, previews a chosen one as text and saves
 * a copy of it as a new document. The list fills in steps: local versions read in the background,
 * then the thumbnail and the nonlocal versions, with the table rebuilt after each result. Choosing
 * an earlier version pushes a preview, which loads the text through a TextDocument. Saving writes
 * a new file and hands it to the root browser, which reveals it. Both screens need their url set
 * before viewDidLoad(), and the loading callbacks check a QPointer first, as the sheet may close
 * before they run.
 */
#include "shell/VersionsBrowserController.h"

#include "documents/FSFileManager.h"
#include "documents/NewDocumentFile.h"
#include "editor/TextEditorViewController.h"
#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"
#include "platform/TextDecoding.h"
#include "platform/ThumbnailGenerator.h"
#include "settings/ThemeManager.h"
#include "shell/AppRootViewController.h"
#include "textview/ImageAttachment.h"
#include "util/Device.h"
#include "widgets/FocusRing.h"
#include "widgets/UiHelpers.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The thumbnail of the current version, in points.
constexpr QSizeF thumbnailSize(45, 60);
// The column of a row's "›" (after the name, the origin and the date).
constexpr int disclosureColumn = 3;

// Dates as "Today, 10:15", "Yesterday, 10:15" or "3 Mar 2024, 10:15".
QString formattedDate(const QDateTime &date)
{
    const QLocale locale;
    const QString time = locale.toString(date.time(), QLocale::ShortFormat);
    // Counts calendar days, not hours: a version of 23:50 seen at 00:10 is one day old and reads
    // "Yesterday". A date in the future gives a negative count and is written out in full.
    const qint64 daysAgo = date.date().daysTo(QDate::currentDate());
    if (daysAgo == 0)
        return QCoreApplication::translate("VersionsBrowserController", "Today, %1").arg(time);
    if (daysAgo == 1)
        return QCoreApplication::translate("VersionsBrowserController", "Yesterday, %1").arg(time);
    return locale.toString(date.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") + time;
}

// A bar at the top of a screen: a button on the left, the title, a button
// on the right.
QWidget *makeBar(QWidget *parent, QLabel *title, QPushButton *left, QPushButton *right)
{
    auto *bar = new QWidget(parent);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 6, 8, 6);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    // An empty widget takes the place of a missing button, so the title is always the middle one
    // of three items and gets the spare width.
    layout->addWidget(left ? static_cast<QWidget *>(left) : new QWidget(bar));
    layout->addWidget(title, 1);
    layout->addWidget(right ? static_cast<QWidget *>(right) : new QWidget(bar));
    return bar;
}

} // namespace

// MARK: The versions browser

VersionsBrowserController::VersionsBrowserController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("versionsBrowser"));
    auto *title = new QLabel(tr("Versions"), this);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, &VersionsBrowserController::cancel);

    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("versionsTable"));
    table_->setColumnCount(4);
    table_->setHeaderHidden(true);
    table_->setRootIsDecorated(false);
    table_->setIconSize(thumbnailSize.toSize());
    table_->header()->setStretchLastSection(false);
    // The name takes the width that the origin, the date and the "›" leave over.
    table_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table_->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // Turns an item back into a section and a row. Section headers have no parent and are passed
    // over; the index of a header equals its section because reloadData() adds one header for each
    // section, in order.
    const auto choose = [this](QTreeWidgetItem *item) {
        if (QTreeWidgetItem *header = item->parent())
            selectRow(table_->indexOfTopLevelItem(header), header->indexOfChild(item));
    };
    connect(table_, &QTreeWidget::itemActivated, this, choose);
    // A row's "›" leads on at a single click, as the row does when activated
    // (unless the style activates rows at a single click already).
    connect(table_, &QTreeWidget::itemClicked, this, [this, choose](QTreeWidgetItem *item, int column) {
        // Only rows that show the "›" react. Where the style activates at a single click,
        // itemActivated already calls choose, and a second call here would open two previews.
        if (column == disclosureColumn && !item->text(disclosureColumn).isEmpty()
            && !table_->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, table_))
            choose(item);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBar(this, title, cancelButton, nullptr));
    layout->addWidget(table_, 1);
    // The list without a frame shows the keyboard only as a faint dotted
    // row: a ring around it while it has it.
    new FocusRing(table_);
    resize(520, 480);
}

// Builds the sheet around the browser before loading: viewDidLoad() looks for the sheet that
// contains the browser and reads the url, so both have to be in place by then.
QDialog *VersionsBrowserController::makeVersionsBrowser(const QUrl &url, QWidget *presenter)
{
    auto *browser = new VersionsBrowserController;
    auto *sheet = new PresentationSheet(new NavigationDelegatingController(browser), presenter);
    sheet->setObjectName(QStringLiteral("versionsBrowserSheet"));
    sheet->setWindowTitle(browser->tr("Versions"));
    sheet->resize(520, 480);
    browser->setUrl(url);
    browser->viewDidLoad();
    return sheet;
}

void VersionsBrowserController::viewDidLoad()
{
    // Nothing here changes a file: Escape and the window's close button end
    // the sheet as Cancel does.
    if (PresentationSheet *sheet = PresentationSheet::containing(this))
        sheet->setModalInPresentation(false);
    // Only local files have versions to look up. The table is still built, so the section titles
    // show beneath the alert.
    if (url_.isEmpty() || !url_.isLocalFile()) {
        presentAlert(tr("Can't load versions for this file.", "AlertView title."), std::nullopt);
        reloadData();
        return;
    }
    QPointer<VersionsBrowserController> self(this);
    runInBackground(
        [url = url_] {
            // Runs off the main thread, so it works on a copy of the url and touches no member of
            // the browser.
            return std::make_pair(FileVersions::currentVersionOfItemAtURL(url),
                                  FileVersions::otherVersionsOfItemAtURL(url));
        },
        [self](std::pair<std::optional<FileVersion>, QList<FileVersion>> local) {
            if (!self)
                return;
            // Set before requestThumbnail(), which does nothing without a current version.
            self->currentVersion_ = local.first;
            self->versions_ = local.second;
            self->reloadData();
            self->requestThumbnail();
            emit self->versionsChanged();
            // Then the versions kept elsewhere, newest first with the rest.
            FileVersions::getNonlocalVersionsOfItemAtURL(
                self->url_, [self](std::optional<QList<FileVersion>> nonlocal, OptionalError error) {
                    if (!self)
                        return;
                    // On failure the local versions already listed stay as they are.
                    if (error) {
                        self->presentAlert(self->tr("Can't load versions for this file.", "AlertView title."),
                                           error->localizedDescription);
                        return;
                    }
                    // With no local list the nonlocal one is taken as it is, even if it is absent
                    // too; otherwise its versions are appended to the local ones.
                    if (!self->versions_)
                        self->versions_ = nonlocal;
                    else if (nonlocal)
                        *self->versions_ << *nonlocal;
                    // The sort is stable: versions of equal date keep their order, the local ones
                    // ahead of the nonlocal ones.
                    if (self->versions_)
                        // Undated versions last.
                        std::stable_sort(self->versions_->begin(), self->versions_->end(),
                                         [](const FileVersion &a, const FileVersion &b) {
                                             return a.modificationDate.value_or(QDateTime())
                                                 > b.modificationDate.value_or(QDateTime());
                                         });
                    self->reloadData();
                    emit self->versionsChanged();
                });
        });
}

// The current section has its one row even before the version is loaded, when cellForRow() gives
// an empty cell for it. An absent list of versions counts as no rows, the same as an empty one.
int VersionsBrowserController::numberOfRowsInSection(int section) const
{
    switch (section) {
    case currentVersionSection:
        return 1;
    case previousVersionsSection:
        return versions_ ? int(versions_->size()) : 0;
    default:
        return 0;
    }
}

std::optional<QString> VersionsBrowserController::titleForHeaderInSection(int section) const
{
    switch (section) {
    case currentVersionSection:
        return tr("Current Version", "Section title.");
    case previousVersionsSection:
        return tr("Previous Versions", "Section title.");
    default:
        return std::nullopt;
    }
}

// Collects what a row shows, without touching the table. A version that is not loaded, a row out
// of range or an unknown section gives a default cell instead of an error, so callers need no
// check of their own.
VersionsBrowserController::Cell VersionsBrowserController::cellForRow(int section, int row) const
{
    Cell cell;
    const FileVersion *version = nullptr;
    if (section == currentVersionSection) {
        if (!currentVersion_)
            return cell;
        version = &*currentVersion_;
        cell.thumbnail = thumbnail_;
        // True once the thumbnail request has been answered, with an image or without one.
        cell.hasThumbnailFrame = thumbnailRequested_;
    } else if (section == previousVersionsSection && versions_ && row >= 0 && row < versions_->size()) {
        version = &versions_->at(row);
        cell.hasDisclosureIndicator = true;
    } else {
        return cell;
    }
    cell.name = version->localizedName;
    if (section == previousVersionsSection)
        cell.origin = version->localizedOrigin();
    // An undated version leaves the date column empty.
    if (version->modificationDate)
        cell.date = formattedDate(*version->modificationDate);
    return cell;
}

// Decides both whether addRows() makes a row selectable and whether selectRow() opens it, so the
// two stay in step: the current version can be neither selected nor previewed.
bool VersionsBrowserController::shouldHighlightRow(int section, int) const { return section != currentVersionSection; }

void VersionsBrowserController::selectRow(int section, int row)
{
    // The row comes from the table, so it is checked against the list before at() is called, which
    // requires a valid index.
    if (!shouldHighlightRow(section, row) || !versions_ || row < 0 || row >= versions_->size())
        return;
    const FileVersion &version = versions_->at(row);
    auto *preview = new VersionPreviewViewController;
    preview->setUrl(version.url);
    // The name goes without an extension here; save() appends one.
    preview->setFilename(version.localizedName.isEmpty() ? FSFileManager::defaultFileName() : version.localizedName);
    // Within a sheet the preview is pushed onto the navigation that holds the browser. Otherwise
    // it becomes a window of its own, still owned by the browser and deleted with it.
    if (auto *navigation = qobject_cast<NavigationDelegatingController *>(parentWidget()))
        navigation->pushViewController(preview);
    else
        preview->setParent(this, Qt::Window);
    preview->viewDidLoad();
    // Needed for the window case at least, as setParent() leaves a widget hidden.
    preview->show();
}

void VersionsBrowserController::cancel()
{
    if (PresentationSheet *sheet = PresentationSheet::containing(this))
        sheet->dismiss();
    else
        close();
}

// Rebuilds the whole table from the members. clear() deletes the items, so the selection is lost
// and no item pointer may be kept across a call; load results and the thumbnail each lead here.
void VersionsBrowserController::reloadData()
{
    table_->clear();
    for (int section = 0; section < numberOfSections(); ++section) {
        auto *header = new QTreeWidgetItem(table_, {titleForHeaderInSection(section).value_or(QString())});
        // Enabled but not selectable, so that a section title can't be picked like a version.
        header->setFlags(Qt::ItemIsEnabled);
        // Works only on an item already in the tree, which the constructor taking table_ sees to.
        header->setFirstColumnSpanned(true);
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        addRows(header, section);
        header->setExpanded(true);
    }
}

void VersionsBrowserController::addRows(QTreeWidgetItem *header, int section)
{
    for (int row = 0; row < numberOfRowsInSection(section); ++row) {
        const Cell cell = cellForRow(section, row);
        // The texts follow the column order: name, origin, date, "›". The click handler reads the
        // last one to tell whether a row leads on.
        auto *item = new QTreeWidgetItem(
            header, {cell.name, cell.origin, cell.date, cell.hasDisclosureIndicator ? QStringLiteral("›") : QString()});
        item->setForeground(1, table_->palette().color(QPalette::PlaceholderText));
        item->setFlags(shouldHighlightRow(section, row) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
        // The current version gets an icon only once its thumbnail is there; earlier versions have
        // a generic one from the theme, which needs no request.
        if (section == currentVersionSection && cell.thumbnail)
            item->setIcon(0, QIcon(QPixmap::fromImage(*cell.thumbnail)));
        else if (section == previousVersionsSection)
            item->setIcon(0, QIcon::fromTheme(QStringLiteral("text-x-generic")));
    }
}

// Asks for the thumbnail of the current version and returns at once; the table is rebuilt when the
// answer comes, whether it brings an image or not.
void VersionsBrowserController::requestThumbnail()
{
    if (!currentVersion_)
        return;
    QPointer<VersionsBrowserController> self(this);
    ThumbnailGenerator::generateBestRepresentation(
        currentVersion_->url, thumbnailSize, Device::mainScreenScale(), [self](std::optional<QImage> image) {
            if (!self)
                return;
            self->thumbnailRequested_ = true;
            if (image) {
                // The page framed: rounded corners and a thin dark border.
                QImage framed = *image;
                QPainter painter(&framed);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(QColor(0, 0, 0, int(0.3 * 255)), 0.5));
                // The rectangle is inset by half the pen's width so that the border isn't cut off:
                // it runs from 0.25 to 44.75 across, and the 0.5 wide pen covers exactly 0 to 45.
                // The same holds for the height, 0 to 60.
                painter.drawRoundedRect(QRectF(QPointF(0.25, 0.25), thumbnailSize - QSizeF(0.5, 0.5)), 5, 5);
                self->thumbnail_ = framed;
            } else {
                self->thumbnail_.reset();
            }
            self->reloadData();
        });
}

// Opens the alert from the event loop rather than directly, because makeVersionsBrowser() calls
// viewDidLoad() before it hands the sheet to its caller. open() doesn't block, and the alert
// deletes itself when closed.
void VersionsBrowserController::presentAlert(const QString &title, const std::optional<QString> &message)
{
    QPointer<VersionsBrowserController> self(this);
    // Over the sheet once it is on screen.
    QTimer::singleShot(0, this, [self, title, message] {
        if (!self)
            return;
        QMessageBox *alert = Alerts::alertViewWithTitle(title, message, self);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    });
}

// MARK: The version preview

VersionPreviewViewController::VersionPreviewViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("versionPreview"));
    titleLabel_ = new QLabel(this);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton, &QPushButton::clicked, this, &VersionPreviewViewController::cancel);
    saveButton_ = new QPushButton(tr("Save"), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    connect(saveButton_, &QPushButton::clicked, this, &VersionPreviewViewController::save);
    loadingIndicator_ = new QProgressBar(this);
    // An empty range makes the bar a busy indicator, as the progress of the load isn't known.
    loadingIndicator_->setRange(0, 0);
    loadingIndicator_->setTextVisible(false);
    loadingIndicator_->setMaximumHeight(4);
    loadingIndicator_->hide();
    textView_ = new VersionTextView(this);
    textView_->setObjectName(QStringLiteral("versionText"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBar(this, titleLabel_, cancelButton, saveButton_));
    layout->addWidget(loadingIndicator_);
    layout->addWidget(textView_, 1);
    // The keyboard the screen gets as it opens goes to the text, ringed,
    // its caret drawn: the screen itself shows none.
    setFocusProxy(textView_);
    new FocusRing(textView_);
}

VersionPreviewViewController::~VersionPreviewViewController() = default;

// Made at the first call from url_, which has to be set by then. Later calls return the same
// document, so save() encodes with the reading found when the text was loaded.
TextDocument *VersionPreviewViewController::document()
{
    if (!document_)
        document_ = std::make_unique<TextDocument>(url_);
    return document_.get();
}

void VersionPreviewViewController::viewDidLoad()
{
    titleLabel_->setText(filename_.value_or(QString()));
    loadingIndicator_->show();
    QPointer<VersionPreviewViewController> self(this);
    TextDocument *version = document();
    // The raw pointer is owned by this preview through document_, so it may be used only after the
    // check that the preview still exists.
    version->openWithCompletionHandler([self, version](bool success) {
        if (!self)
            return;
        self->loadingIndicator_->hide();
        if (success) {
            // Tells the view whether the text holds bytes before the text itself is put in; a
            // version that holds none clears the origin.
            self->textView_->setHeldBytesOrigin(version->reading().holdsBytes() ? version->heldBytesOrigin()
                                                                                : QString(),
                                                version->reading().holdsBadUnits());
            self->textView_->setPlainText(
                TextDecoding::textForEditing(version->text().value_or(QString()), version->reading()));
            // save() goes by this flag: unmodified text is copied from the file's bytes, modified
            // text is encoded anew.
            self->textView_->document()->setModified(false);
            // Read once; the version is never written.
            version->closeWithCompletionHandler();
        }
    });
}

AppRootViewController *VersionPreviewViewController::browserRoot() const
{
    // The app's root screen is found as the parent of the sheet. Null without a sheet or with a
    // parent of another type, in which case save() only dismisses.
    const PresentationSheet *sheet = PresentationSheet::containing(this);
    return sheet ? qobject_cast<AppRootViewController *>(sheet->parentWidget()) : nullptr;
}

// Makes a new document from the version: picks the bytes, writes them to a new file, has the root
// browser reveal it and dismisses the sheet. No callback captures this, only copies and guarded
// pointers, so the work can finish after the preview is gone.
void VersionPreviewViewController::save()
{
    PresentationSheet *sheet = PresentationSheet::containing(this);
    const auto dismissSheet = [sheet = QPointer<PresentationSheet>(sheet)] {
        if (sheet)
            sheet->dismiss();
    };
    QPointer<AppRootViewController> root = browserRoot();
    if (!root) {
        dismissSheet();
        return;
    }
    // A version named "Notes" with a default extension of txt gives "Notes.txt". The default name
    // stands in only when no filename was set.
    const QString name =
        filename_.value_or(FSFileManager::defaultFileName()) + QLatin1Char('.') + FSFileManager::defaultFileExtension();
    // A second click while the file is being written would make a second copy.
    saveButton_->setEnabled(false);
    // The alert belongs to the root screen, not to the preview, so it outlasts the sheet being
    // dismissed.
    const auto showFailure = [root](const Error &error) {
        if (!root)
            return;
        QMessageBox *alert = Alerts::alertViewWithTitle(
            QCoreApplication::translate("VersionPreviewViewController", "Saving Failed!", "AlertView title."),
            error.localizedDescription, root);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    };
    // Shared by both ways of getting the bytes below. The name and the path are taken now, as the
    // preview's members may be gone when it runs.
    const auto writeCopy = [name, root, showFailure, dismissSheet, from = url_.toLocalFile()](QByteArray bytes) {
        makeNewDocumentFile(
            name, std::move(bytes),
            [root, showFailure, dismissSheet](NewDocumentFile file) {
                if (file.error)
                    showFailure(*file.error);
                // With the root screen gone nobody can take the file over, so its folder is
                // removed again.
                if (!root) {
                    removeNewDocumentFolder(file.folder);
                    dismissSheet();
                    return;
                }
                // True asks the browser to copy a file from outside its root folder into the
                // folder shown. Once a copy exists, or if revealing failed, the new file's own
                // folder is of no more use.
                root->revealDocumentAtURL(file.url, true,
                                          [file, showFailure](std::optional<QUrl> revealed, OptionalError error) {
                                              // A file left where it was is the document.
                                              if (!revealed || *revealed != file.url)
                                                  removeNewDocumentFolder(file.folder);
                                              if (error)
                                                  showFailure(*error);
                                          });
                // Doesn't wait for the reveal to finish; a failure after this is shown over the
                // root screen.
                dismissSheet();
            },
            from);
    };
    // Typed into, the text is written as a save writes it: bytes of the
    // version that are not UTF-8, and its line ends, as they were.
    if (textView_->document()->isModified()) {
        // Images in the text are turned back into their text form first, as the encoder takes
        // plain text.
        const QString text = transformImagesToText(textView_->document());
        // Gives nothing when the text can't be written in the version's own encoding; the copy is
        // then UTF-8, so that the typed text isn't lost.
        std::optional<QByteArray> bytes = TextDecoding::encode(text, document()->reading());
        writeCopy(bytes ? std::move(*bytes) : text.toUtf8());
        return;
    }
    // Else the copy is the version's own bytes, whatever its encoding and
    // line ends.
    runInBackground([path = url_.toLocalFile()] { return FileSystem::readFile(path); },
                    [writeCopy, showFailure, dismissSheet](const std::variant<QByteArray, Error> &read) {
                        // A version that can't be read leaves nothing to write, so the sheet
                        // closes with the reason shown over the root screen.
                        if (const Error *error = std::get_if<Error>(&read)) {
                            showFailure(*error);
                            dismissSheet();
                            return;
                        }
                        // The variant holds either bytes or an error, and the error has returned
                        // above.
                        writeCopy(std::get<QByteArray>(read));
                    });
}

// Dismisses the sheet as a whole, the list of versions included, rather than going back to the
// list. Without a sheet the preview closes by itself.
void VersionPreviewViewController::cancel()
{
    if (PresentationSheet *sheet = PresentationSheet::containing(this))
        sheet->dismiss();
    else
        close();
}
