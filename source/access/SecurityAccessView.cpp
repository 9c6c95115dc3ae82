#include "access/SecurityAccessView.h"

#include "access/BookmarkManager.h"
#include "platform/Appearance.h"
#include "platform/BackgroundWork.h"
#include "platform/ContentType.h"
#include "platform/NotificationCenter.h"
#include "settings/PreferenceKeys.h"
#include "util/Device.h"
#include "util/Strings.h"
#include "util/Urls.h"
#include "widgets/UiHelpers.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The row's status: a filled circle, green with a check mark or orange
// with an exclamation mark.
QPixmap statusSymbol(bool resolved, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved ? QColor(0x34, 0xC7, 0x59) : QColor(0xFF, 0x95, 0x00));
    painter.drawEllipse(QRectF(0, 0, size, size));
    painter.setPen(QPen(Qt::white, size / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (resolved) {
        painter.drawPolyline(QPolygonF(
            {QPointF(size * 0.28, size * 0.52), QPointF(size * 0.44, size * 0.68), QPointF(size * 0.72, size * 0.34)}));
    } else {
        painter.drawLine(QPointF(size / 2.0, size * 0.24), QPointF(size / 2.0, size * 0.58));
        painter.drawPoint(QPointF(size / 2.0, size * 0.75));
    }
    return pixmap;
}

} // namespace

// MARK: AccessIssue

AccessIssue::AccessIssue(const QUrl &url, QObject *parent) : QObject(parent), url_(url) { refreshResolvedState(); }

QString AccessIssue::id() const { return Strings::md5(url_.path()); }

QString AccessIssue::folderPath() const { return folderURL().toLocalFile(); }

QUrl AccessIssue::folderURL() const
{
    return QUrl::fromLocalFile(QFileInfo(QDir::cleanPath(url_.toLocalFile())).path());
}

QString AccessIssue::displayName() const
{
    return Urls::removingPercentEncoding(QFileInfo(QDir::cleanPath(url_.toLocalFile())).fileName()).value_or(QString());
}

void AccessIssue::refreshResolvedState()
{
    const bool resolved = BookmarkManager::shared()->isBookmarked(url_);
    if (resolved == isResolved_)
        return;
    isResolved_ = resolved;
    emit resolvedStateChanged();
}

// MARK: DocumentPicker

QFileDialog *DocumentPicker::makeViewController(QWidget *parent) const
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("documentPicker"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (openingTypes.contains(QLatin1String(ContentType::folder))) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilters({QCoreApplication::translate("DocumentPicker", "Text and images (%1)")
                                    .arg(QStringLiteral("*.md *.markdown *.mdown *.mkdown *.txt *.text *.png *.jpg "
                                                        "*.jpeg *.gif *.webp *.svg *.bmp *.tif *.tiff *.heic")),
                                QCoreApplication::translate("DocumentPicker", "All files (*)")});
    }
    if (initialDirectory)
        dialog->setDirectory(initialDirectory->toLocalFile());
    const auto handler = completionHandler;
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [handler](const QStringList &files) {
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        if (handler)
            handler(urls);
    });
    QObject::connect(dialog, &QDialog::rejected, dialog, [handler] {
        if (handler)
            handler({});
    });
    return dialog;
}

// MARK: SecurityAccessCellView

SecurityAccessCellView::SecurityAccessCellView(AccessIssue *issue, QWidget *parent) : QPushButton(parent), issue_(issue)
{
    setObjectName(QStringLiteral("accessIssueRow"));
    setFlat(true);
    status_ = new QLabel(this);
    name_ = new QLabel(this);
    QFont headline = name_->font();
    headline.setBold(true);
    name_->setFont(headline);
    name_->setWordWrap(true);
    chevron_ = new QLabel(QStringLiteral("›"), this);
    QFont chevronFont = chevron_->font();
    chevronFont.setPointSize(12);
    chevronFont.setBold(true);
    chevron_->setFont(chevronFont);
    chevron_->setForegroundRole(QPalette::PlaceholderText);
    folder_ = new QLabel(this);
    QFont caption = folder_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    folder_->setFont(caption);
    folder_->setForegroundRole(QPalette::PlaceholderText);
    folder_->setWordWrap(true);

    auto *line = new QHBoxLayout;
    line->setSpacing(5);
    line->addWidget(status_);
    line->addWidget(name_, 1);
    line->addWidget(chevron_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addLayout(line);
    layout->addWidget(folder_);
    setMinimumHeight(layout->sizeHint().height());

    connect(this, &QPushButton::clicked, this, [this] { setFilePickerVisible(!isFilePickerVisible()); });
    connect(issue_, &AccessIssue::resolvedStateChanged, this, &SecurityAccessCellView::applyIssueState);
    applyIssueState();
}

void SecurityAccessCellView::applyIssueState()
{
    const bool resolved = issue_->isResolved();
    status_->setPixmap(statusSymbol(resolved, fontMetrics().height()));
    name_->setText(issue_->displayName());
    chevron_->setVisible(!resolved);
    folder_->setText(issue_->folderPath());
    setEnabled(!resolved);
}

QFileDialog *SecurityAccessCellView::picker() const { return filePicker_ ? filePicker_.data() : folderPicker_.data(); }

void SecurityAccessCellView::setFilePickerVisible(bool visible) { setPickerVisible(filePicker_, false, visible); }

void SecurityAccessCellView::setFolderPickerVisible(bool visible) { setPickerVisible(folderPicker_, true, visible); }

void SecurityAccessCellView::setPickerVisible(QPointer<QFileDialog> &picker, bool folders, bool visible)
{
    if (visible == (picker != nullptr))
        return;
    if (!visible) {
        picker->close();
        return;
    }
    // Nothing to grant for a covered file.
    if (!issue_->isResolved())
        picker = showPicker(folders);
}

QFileDialog *SecurityAccessCellView::showPicker(bool folders)
{
    QPointer<SecurityAccessCellView> self(this);
    DocumentPicker description;
    description.openingTypes = folders
        ? QStringList{QLatin1String(ContentType::folder)}
        : QStringList{QLatin1String(ContentType::plainText), QLatin1String(ContentType::image)};
    description.initialDirectory = issue_->folderURL();
    description.completionHandler = [self](const QList<QUrl> &urls) {
        if (self)
            self->grantAccess(urls);
    };
    QFileDialog *picker = description.makeViewController(window());
    applyInterfaceStyle(picker, ColorScheme::previewTheme());
    picker->open();
    return picker;
}

void SecurityAccessCellView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *selectFolder = menu.addAction(QIcon::fromTheme(QStringLiteral("folder")), tr("Select Folder..."));
    selectFolder->setEnabled(!issue_->isResolved());
    connect(selectFolder, &QAction::triggered, this, [this] { setFolderPickerVisible(!isFolderPickerVisible()); });
    menu.exec(event->globalPos());
}

void SecurityAccessCellView::grantAccess(const QList<QUrl> &urls, std::function<void()> done)
{
    QPointer<SecurityAccessCellView> self(this);
    // Storing a bookmark touches the file system: not on the GUI thread.
    runInBackground(
        [urls] {
            const std::shared_ptr<BookmarkManager> manager = BookmarkManager::shared();
            for (const QUrl &url : urls) {
                const BookmarkManager::AccessScope access(url);
                manager->add(url);
            }
            return true;
        },
        [self, done](bool) {
            NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::imageAccessDidChange));
            if (self)
                self->issue_->refreshResolvedState();
            if (done)
                done();
        });
}

// MARK: SecurityAccessView

SecurityAccessView::SecurityAccessView(const QList<QUrl> &urls, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("securityAccessView"));
    for (const QUrl &url : urls)
        issues_ << new AccessIssue(url, this);

    auto *bar = new QHBoxLayout;
    if (Device::isPhone()) {
        doneButton_ = new QPushButton(tr("Done"), this);
        QFont bold = doneButton_->font();
        bold.setBold(true);
        doneButton_->setFont(bold);
        connect(doneButton_, &QPushButton::clicked, this, [this] { window()->close(); });
        bar->addWidget(doneButton_);
    }
    auto *title = new QLabel(tr("Access Issues"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    auto *disclaimer = new QLabel(tr("Diduduv reads the files a document names only inside the document's folder "
                                     "and the folders you granted. Pick the folder of a file below (or the file "
                                     "itself) to let the preview and the exports read it.",
                                     "security_issues_disclaimer"),
                                  list);
    disclaimer->setObjectName(QStringLiteral("disclaimer"));
    disclaimer->setWordWrap(true);
    QFont subheadline = disclaimer->font();
    subheadline.setBold(true);
    disclaimer->setFont(subheadline);
    rows->addWidget(disclaimer);
    for (AccessIssue *issue : issues_) {
        auto *row = new SecurityAccessCellView(issue, list);
        rows_ << row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    observer_ = NotificationCenter::defaultCenter().addObserver(
        QLatin1String(NotificationName::imageAccessDidChange), this, [this](const Notification &) { refreshIssues(); });
}

SecurityAccessView::~SecurityAccessView() { NotificationCenter::defaultCenter().removeObserver(observer_); }

QDialog *SecurityAccessView::presentForURLs(const QList<QUrl> &urls, QWidget *presenter)
{
    if (urls.isEmpty())
        return nullptr;
    auto *dialog = new QDialog(presenter);
    dialog->setObjectName(QStringLiteral("accessIssuesPopover"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("SecurityAccessView", "Access Issues"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SecurityAccessView(urls, dialog));
    applyInterfaceStyle(dialog, ColorScheme::previewTheme());
    dialog->resize(420, 360);
    dialog->open();
    return dialog;
}

void SecurityAccessView::refreshIssues()
{
    for (AccessIssue *issue : issues_)
        issue->refreshResolvedState();
}
