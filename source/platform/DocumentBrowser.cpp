/*
 * Shows one root folder as a grid of icons and lets the user walk its subfolders, open, create,
 * import and rename documents, and run custom actions on the selection. The view shows
 * currentFolder_, which openFolder keeps inside rootFolder_. Picked documents go to the delegate,
 * while copies, moves and renames go to the shared file manager, whose callbacks hold a QPointer
 * because the browser may be gone when they run. A finished operation ends in selectURL, which
 * remembers the path until the file system model has listed it. Another widget can be laid over
 * the browser page through a stacked layout and is taken away again by dismissViewController.
 */
#include "platform/DocumentBrowser.h"

#include "FSFileManager.h"
#include "Extensions/UiHelpers.h"
#include "Extensions/Urls.h"
#include "platform/ContentType.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int iconHeight = 96;

// Documents as pages in the browser's proportions, marked with their
// extension; folders as folders. Drawn here, so the browser looks the same
// whatever icon theme the desktop has, and drawn when shown: the model asks
// for icons on its own thread, where no pixmap may be made.
class PageIconEngine : public QIconEngine {
public:
    PageIconEngine(bool isFolder, QString extension) : isFolder_(isFolder), extension_(std::move(extension)) {}

    // The painter belongs to the caller, and the drawing below changes its pen, brush, font and
    // render hints, hence the save and restore.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (isFolder_)
            drawFolder(*painter, rect);
        else
            drawPage(*painter, rect, extension_);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined content, and the drawing leaves corners and margins
        // untouched, so it must start out transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when a shared icon is detached; the new engine belongs to the caller.
    QIconEngine *clone() const override { return new PageIconEngine(isFolder_, extension_); }

private:
    static void drawFolder(QPainter &painter, const QRectF &bounds)
    {
        // In a 72 by 96 rectangle the body runs from y 28.8 to 81.6. The tab starts 8 above it and
        // is 14 high, so its lower 6 pixels, rounded corners included, lie under the body, which
        // therefore has to be drawn second.
        const QRectF body = bounds.adjusted(2, bounds.height() * 0.3, -2, -bounds.height() * 0.15);
        QPainterPath tab;
        tab.addRoundedRect(QRectF(body.left(), body.top() - 8, body.width() * 0.45, 14), 3, 3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x5E, 0xA8, 0xE0));
        painter.drawPath(tab);
        painter.setBrush(QColor(0x7C, 0xBD, 0xEE));
        painter.drawRoundedRect(body, 4, 4);
    }

    static void drawPage(QPainter &painter, const QRectF &bounds, const QString &extension)
    {
        // The page keeps the browser's proportions inside the icon's square.
        const qreal height = bounds.height() - 3;
        // In a 72 by 96 rectangle the height is 93 and the width the smaller of 69 and 69.75, so
        // 69. The margin of 1.5 on each side keeps the outline's pen from being cut off.
        const qreal width = std::min(bounds.width() - 3, height * 0.75);
        const QRectF page(bounds.center().x() - width / 2, bounds.top() + 1.5, width, height);
        const qreal fold = page.width() * 0.28;
        // The outline leaves out the top right corner; the two lines drawn after it close the
        // triangle of the folded ear.
        QPainterPath outline;
        outline.moveTo(page.topLeft());
        outline.lineTo(page.right() - fold, page.top());
        outline.lineTo(page.right(), page.top() + fold);
        outline.lineTo(page.bottomRight());
        outline.lineTo(page.bottomLeft());
        outline.closeSubpath();
        painter.setPen(QPen(QColor(0xB8, 0xBE, 0xC6), 1.2));
        painter.setBrush(Qt::white);
        painter.drawPath(outline);
        painter.drawLine(QPointF(page.right() - fold, page.top()), QPointF(page.right() - fold, page.top() + fold));
        painter.drawLine(QPointF(page.right() - fold, page.top() + fold), QPointF(page.right(), page.top() + fold));
        painter.setPen(QPen(QColor(0xD5, 0xD9, 0xDE), 2));
        for (int line = 0; line < 5; ++line) {
            const qreal y = page.top() + fold + 8 + line * 8;
            // Text lines stop above the badge, whose top is 22 above the page's bottom. On a 69 by
            // 93 page starting at y 1.5 the lines fall at about 28.8 to 60.8 and the limit is
            // 68.5, so all five fit; a smaller page gets fewer.
            if (y > page.bottom() - 26)
                break;
            // Every second line is 10 shorter, for the ragged look of text.
            painter.drawLine(QPointF(page.left() + 8, y), QPointF(page.right() - 8 - (line % 2) * 10, y));
        }
        if (extension.isEmpty())
            return;
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        // The badge spans the page's width less 4 on either side, so the extension is cut to eight
        // characters to limit what has to fit.
        const QRectF badge(page.left() + 4, page.bottom() - 22, page.width() - 8, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x00, 0x9C, 0xFF));
        painter.drawRoundedRect(badge, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, extension.left(8).toUpper());
    }

    bool isFolder_;
    QString extension_;
};

class DocumentIconProvider : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo &info) const override
    {
        // This may run on the model's thread, so it makes only the engine, which holds a flag and
        // a string. QIcon takes ownership of it.
        return QIcon(new PageIconEngine(info.isDir(), Paths::pathExtension(info.fileName())));
    }
    QIcon icon(IconType) const override { return QIcon(); }
};

// Gives paths one form, so that they can be compared as text: "/docs/a/../b/" becomes "/docs/b".
// Symbolic links are not resolved.
QString cleanAbsolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

DocumentBrowserViewController::DocumentBrowserViewController(QWidget *parent)
    : QWidget(parent), iconProvider_(std::make_unique<DocumentIconProvider>())
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    browserPage_ = new QWidget(this);
    stack_->addWidget(browserPage_);

    model_ = new QFileSystemModel(this);
    // The model does not take ownership of the provider; iconProvider_ keeps it alive.
    model_->setIconProvider(iconProvider_.get());
    model_->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
    // Files are changed through the file manager only, not by editing or dropping in the view.
    model_->setReadOnly(true);
    // A pending selection is tried again on both signals: directoryLoaded comes when a folder has
    // been read, rowsInserted also when a new file turns up in a folder already listed.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] { applySelection(); });
    connect(model_, &QFileSystemModel::rowsInserted, this, [this] { applySelection(); });

    listView_ = new QListView(browserPage_);
    listView_->setObjectName(QStringLiteral("documentList"));
    listView_->setModel(model_);
    listView_->setViewMode(QListView::IconMode);
    listView_->setResizeMode(QListView::Adjust);
    listView_->setMovement(QListView::Static);
    listView_->setWordWrap(true);
    listView_->setTextElideMode(Qt::ElideRight);
    listView_->setSpacing(12);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter see F2 and Backspace before the list handles them.
    listView_->installEventFilter(this);
    setDefaultDocumentAspectRatio(aspectRatio_);
    connect(listView_, &QListView::activated, this, &DocumentBrowserViewController::activate);
    // Must come after setModel, which gives the view a new selection model; a connection to the
    // earlier one would never fire for this model.
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { updateActions(); });

    placeholder_ = new QLabel(tr("No documents folder"), browserPage_);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->hide();

    auto *bar = new QWidget(browserPage_);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    // Every button gets the bar as parent, so it is destroyed with the bar, and an object name by
    // which it can be found.
    const auto button = [bar](const QString &text, const QString &name) {
        auto *tool = new QToolButton(bar);
        tool->setText(text);
        tool->setObjectName(name);
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setAutoRaise(true);
        return tool;
    };
    upButton_ = button(tr("‹ Back"), QStringLiteral("upButton"));
    connect(upButton_, &QToolButton::clicked, this,
            [this] { openFolder(QFileInfo(currentFolder_).absolutePath()); });
    folderLabel_ = new QLabel(bar);
    QFont titleFont = folderLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    folderLabel_->setFont(titleFont);
    QToolButton *openButton = button(tr("Open…"), QStringLiteral("openButton"));
    connect(openButton, &QToolButton::clicked, this, [this] {
        // The dialog is opened without blocking and deletes itself when closed. The file chosen
        // may lie outside the root folder; it is picked where it is, not copied.
        auto *dialog = new QFileDialog(this, tr("Open Document"), currentFolder_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::urlSelected, this, [this](const QUrl &url) { pickDocuments({url}); });
        dialog->open();
    });
    QToolButton *importButton = button(tr("Import…"), QStringLiteral("importButton"));
    connect(importButton, &QToolButton::clicked, this, [this] {
        auto *dialog = new QFileDialog(this, tr("Import Documents"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        // The target is the folder shown when the files are chosen, since importDocuments reads
        // currentFolder_ only then.
        connect(dialog, &QFileDialog::urlsSelected, this, &DocumentBrowserViewController::importDocuments);
        dialog->open();
    });
    renameButton_ = button(tr("Rename…"), QStringLiteral("renameButton"));
    connect(renameButton_, &QToolButton::clicked, this, &DocumentBrowserViewController::renameSelectedItem);
    // Custom buttons have a container of their own, so setCustomActions can replace them without
    // disturbing the order of the fixed buttons.
    actionBar_ = new QWidget(bar);
    auto *actionLayout = new QHBoxLayout(actionBar_);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    createButton_ = button(tr("New Document"), QStringLiteral("createButton"));
    connect(createButton_, &QToolButton::clicked, this, &DocumentBrowserViewController::createDocument);
    createButton_->hide();

    barLayout->addWidget(upButton_);
    barLayout->addWidget(folderLabel_, 1);
    barLayout->addWidget(openButton);
    barLayout->addWidget(importButton);
    barLayout->addWidget(renameButton_);
    barLayout->addWidget(actionBar_);
    barLayout->addWidget(createButton_);

    auto *layout = new QVBoxLayout(browserPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(listView_, 1);
    // List and placeholder have the same stretch and take the same place, as setRootFolder shows
    // just one of them.
    layout->addWidget(placeholder_, 1);
    updateActions();
}

// As a child, the model would otherwise be deleted by the QObject base class, after the
// iconProvider_ member had already been destroyed.
DocumentBrowserViewController::~DocumentBrowserViewController()
{
    // The model's own thread asks the icon provider: the model goes first.
    delete model_;
}

void DocumentBrowserViewController::setAllowsDocumentCreation(bool allows)
{
    allowsDocumentCreation_ = allows;
    createButton_->setVisible(allows);
}

void DocumentBrowserViewController::setAllowsPickingMultipleItems(bool allows)
{
    allowsPickingMultipleItems_ = allows;
    // The selection mode governs what can be marked in the list; pickDocuments applies the same
    // limit to what reaches the delegate.
    listView_->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DocumentBrowserViewController::setDefaultDocumentAspectRatio(qreal ratio)
{
    // A ratio of zero or less falls back to 0.75, which gives icons of 72 by 96 in cells of 160 by
    // 152. A ratio of 1.5 gives 144 by 96 in cells of 232 by 152. The minimum cell width of 160
    // leaves narrow icons room for the file name.
    aspectRatio_ = ratio > 0 ? ratio : 0.75;
    const QSize icon(qRound(iconHeight * aspectRatio_), iconHeight);
    listView_->setIconSize(icon);
    listView_->setGridSize(QSize(std::max(icon.width() + 88, 160), icon.height() + 56));
}

// Replaces the whole set of actions. Buttons are appended in the order of the actions, because
// updateActions pairs the two lists by index.
void DocumentBrowserViewController::setCustomActions(const QList<DocumentBrowserAction> &actions)
{
    customActions_ = actions;
    qDeleteAll(customButtons_);
    customButtons_.clear();
    for (const DocumentBrowserAction &action : actions) {
        auto *button = new QToolButton(actionBar_);
        button->setObjectName(action.identifier);
        button->setText(action.localizedTitle);
        button->setIcon(action.image);
        button->setToolButtonStyle(action.image.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        // Captures a copy of the identifier, as the action is a reference into the caller's list.
        // The handler is looked up at the click.
        connect(button, &QToolButton::clicked, this,
                [this, identifier = action.identifier] { performCustomAction(identifier); });
        actionBar_->layout()->addWidget(button);
        customButtons_ << button;
    }
    updateActions();
}

void DocumentBrowserViewController::setRootFolder(const QString &path)
{
    // The root is stored in its clean form, on which isInsideRoot relies.
    rootFolder_ = path.isEmpty() ? QString() : cleanAbsolute(path);
    // A folder that is not there (yet) shows nothing rather than the
    // file system's top.
    const bool hasRoot = !rootFolder_.isEmpty() && QFileInfo(rootFolder_).isDir();
    listView_->setVisible(hasRoot);
    placeholder_->setVisible(!hasRoot);
    if (hasRoot) {
        model_->setRootPath(rootFolder_);
        openFolder(rootFolder_);
    } else {
        // An empty currentFolder_ marks that there is nowhere to put files: creating and importing
        // return early on it.
        currentFolder_.clear();
        folderLabel_->clear();
        upButton_->setEnabled(false);
    }
}

bool DocumentBrowserViewController::isInsideRoot(const QString &path) const
{
    if (rootFolder_.isEmpty())
        return false;
    const QString clean = cleanAbsolute(path);
    // The added slash keeps siblings out: with the root "/docs", "/docs/a" is inside but
    // "/docs2/a" is not.
    return clean == rootFolder_ || clean.startsWith(rootFolder_ + QLatin1Char('/'));
}

// The one way to move to another folder. A path outside the root returns false and leaves view,
// label and currentFolder_ as they were.
bool DocumentBrowserViewController::openFolder(const QString &path)
{
    if (!isInsideRoot(path))
        return false;
    currentFolder_ = cleanAbsolute(path);
    listView_->setRootIndex(model_->index(currentFolder_));
    folderLabel_->setText(currentFolder_ == rootFolder_ ? tr("Documents") : QFileInfo(currentFolder_).fileName());
    upButton_->setEnabled(currentFolder_ != rootFolder_);
    updateActions();
    emit currentFolderChanged(currentFolder_);
    return true;
}

QList<QUrl> DocumentBrowserViewController::selectedURLs() const
{
    QList<QUrl> urls;
    for (const QModelIndex &index : listView_->selectionModel()->selectedIndexes())
        urls << QUrl::fromLocalFile(model_->filePath(index));
    return urls;
}

// Only one path can be pending; a later call replaces one that has not been applied yet.
void DocumentBrowserViewController::selectURL(const QUrl &url)
{
    pendingSelection_ = cleanAbsolute(url.toLocalFile());
    applySelection();
}

// Tries to select the pending path and may run many times before it succeeds: once from selectURL,
// then on each signal that the model has listed more.
void DocumentBrowserViewController::applySelection()
{
    if (pendingSelection_.isEmpty())
        return;
    const QString folder = QFileInfo(pendingSelection_).absolutePath();
    // The file's folder is opened first if another one is shown. If that folder is outside the
    // root, as it is for the root itself, the request is dropped, or every later model signal
    // would try it again.
    if (folder != currentFolder_ && !openFolder(folder)) {
        pendingSelection_.clear();
        return;
    }
    const QModelIndex index = model_->index(pendingSelection_);
    // The path stays pending here, and the next directoryLoaded or rowsInserted tries again.
    if (!index.isValid() || index.parent() != listView_->rootIndex())
        return; // not listed yet
    listView_->setCurrentIndex(index);
    listView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    listView_->scrollTo(index);
    // Cleared once applied, so that rows inserted later do not pull the selection back to this
    // file.
    pendingSelection_.clear();
}

void DocumentBrowserViewController::updateActions()
{
    const QList<QUrl> selected = selectedURLs();
    renameButton_->setEnabled(selected.size() == 1);
    // Actions and buttons correspond by index; checking both sizes keeps the access in range
    // should the lists differ.
    for (qsizetype i = 0; i < customActions_.size() && i < customButtons_.size(); ++i) {
        const DocumentBrowserAction &action = customActions_[i];
        // With two files selected, an action that does not support multiple items is disabled;
        // with none selected, all are.
        bool enabled = !selected.isEmpty() && (action.supportsMultipleItems || selected.size() == 1);
        for (const QUrl &url : selected) {
            bool supported = false;
            // One matching type is enough for a file, but each selected file needs one. An action
            // without any content types is thus never enabled, nor is one while a folder is
            // selected.
            for (const QString &type : action.supportedContentTypes)
                supported = supported || ContentType::conformsTo(url, type);
            enabled = enabled && supported && !QFileInfo(url.toLocalFile()).isDir();
        }
        customButtons_[i]->setEnabled(enabled);
    }
}

void DocumentBrowserViewController::activate(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString path = model_->filePath(index);
    if (model_->isDir(index)) {
        openFolder(path);
        return;
    }
    // Only the activated file is picked, even when others are selected too.
    pickDocuments({QUrl::fromLocalFile(path)});
}

void DocumentBrowserViewController::pickDocuments(const QList<QUrl> &urls)
{
    // Without multiple picking the list is cut to its first entry; mid also copes with an empty
    // list. With no delegate the pick is dropped.
    if (delegate_)
        delegate_->documentBrowserDidPickDocumentURLs(allowsPickingMultipleItems_ ? urls : urls.mid(0, 1));
}

// The delegate supplies the new document through the callback, possibly much later; a missing URL
// or the mode none cancels. The document is then moved or copied into the folder shown, selected,
// and reported to the delegate.
void DocumentBrowserViewController::createDocument()
{
    if (!allowsDocumentCreation_ || !delegate_ || currentFolder_.isEmpty())
        return;
    QPointer<DocumentBrowserViewController> self(this);
    delegate_->documentBrowserDidRequestDocumentCreation([self](std::optional<QUrl> url, DocumentBrowserImportMode mode) {
        if (!self || !url || mode == DocumentBrowserImportMode::none)
            return;
        const QUrl source = *url;
        auto finished = [self, source](OptionalError error, std::optional<QUrl> destination) {
            // The file work ends later still, so both browser and delegate are checked again.
            if (!self || !self->delegate_)
                return;
            if (error) {
                self->delegate_->documentBrowserFailedToImportDocument(source, *error);
                return;
            }
            // If the file manager names no destination, the source stands in for it.
            const QUrl imported = destination.value_or(source);
            self->selectURL(imported);
            self->delegate_->documentBrowserDidImportDocument(source, imported);
        };
        // Read when the delegate answers, not when it was asked, so a change of folder in between
        // counts.
        const QUrl folder = QUrl::fromLocalFile(self->currentFolder_);
        if (mode == DocumentBrowserImportMode::move)
            FSFileManager::sharedManager().moveFileAtURL(source, folder, finished);
        else
            FSFileManager::sharedManager().copyFileAtURL(source, folder, finished);
    });
}

void DocumentBrowserViewController::importDocuments(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || currentFolder_.isEmpty())
        return;
    QPointer<DocumentBrowserViewController> self(this);
    FSFileManager::sharedManager().copyFilesAtURLs(
        urls, QUrl::fromLocalFile(currentFolder_), [self, urls](OptionalError error, QList<QUrl> copies) {
            if (!self)
                return;
            // Files copied before an error remain, and the first of them is selected even if a
            // later one failed.
            if (!copies.isEmpty())
                self->selectURL(copies.first());
            if (error && self->delegate_)
                self->delegate_->documentBrowserFailedToImportDocument(urls.value(copies.size()), *error);
        });
}

// A file inside the root is selected; one outside is copied into the current folder first if
// importIfNeeded is set. The completion gets the URL to use from then on, or an error and no URL.
void DocumentBrowserViewController::revealDocumentAtURL(const QUrl &url, bool importIfNeeded, Completion completion)
{
    QPointer<DocumentBrowserViewController> self(this);
    // The timer has no context object, so the completion is called even if the browser is
    // destroyed first.
    const auto finish = [completion](std::optional<QUrl> revealed, OptionalError error) {
        // Never before this call returns, as for the file work.
        QTimer::singleShot(0, [completion, revealed, error] {
            if (completion)
                completion(revealed, error);
        });
    };
    if (!url.isLocalFile()) {
        finish(std::nullopt, Error::posix(FileErrorCode::readInvalidFileName, tr("The file is not a local file.")));
        return;
    }
    if (isInsideRoot(url.toLocalFile())) {
        selectURL(url);
        // Reported without waiting for the selection, which may still be pending until the folder
        // is listed.
        finish(url, std::nullopt);
        return;
    }
    // Not imported, the file keeps its place: its own URL comes back without an error and the
    // selection is unchanged.
    if (!importIfNeeded || currentFolder_.isEmpty()) {
        finish(url, std::nullopt);
        return;
    }
    FSFileManager::sharedManager().copyFileAtURL(
        url, QUrl::fromLocalFile(currentFolder_), [self, url, completion](OptionalError error, std::optional<QUrl> copy) {
            // Only the selection depends on the browser still being there; the caller gets its
            // answer either way.
            if (self && copy)
                self->selectURL(*copy);
            if (completion)
                completion(error ? std::nullopt : std::optional<QUrl>(copy.value_or(url)), error);
        });
}

void DocumentBrowserViewController::importDocumentAtURL(const QUrl &url, const QUrl &neighbourURL,
                                                        DocumentBrowserImportMode mode, Completion completion)
{
    QPointer<DocumentBrowserViewController> self(this);
    // The document goes next to the neighbour, whatever folder is shown: for "/docs/a/x.txt" the
    // target is "/docs/a". If that lies outside the root, the file is still placed there, but
    // applySelection drops the selection.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(neighbourURL.toLocalFile()).absolutePath());
    auto finished = [self, url, completion](OptionalError error, std::optional<QUrl> destination) {
        if (self && destination)
            self->selectURL(*destination);
        if (completion)
            completion(error ? std::nullopt : std::optional<QUrl>(destination.value_or(url)), error);
    };
    if (mode == DocumentBrowserImportMode::move)
        FSFileManager::sharedManager().moveFileAtURL(url, folder, finished);
    else
        FSFileManager::sharedManager().copyFileAtURL(url, folder, finished);
}

// A failure is both shown to the user and passed to the completion, so callers need no alert of
// their own. After success the item is selected under its new name.
void DocumentBrowserViewController::renameItem(const QUrl &url, const QString &newName, Completion completion)
{
    QPointer<DocumentBrowserViewController> self(this);
    FSFileManager::sharedManager().renameItemAtURL(
        url, newName, [self, completion](OptionalError error, std::optional<QUrl> renamed) {
            if (self && error)
                self->showAlert(tr("Unable to Rename"), FSFileManager::localizedDescriptionForError(*error));
            if (self && renamed)
                self->selectURL(*renamed);
            if (completion)
                completion(renamed, error);
        });
}

void DocumentBrowserViewController::renameSelectedItem()
{
    const QList<QUrl> selected = selectedURLs();
    // F2 gets here without regard to the button's enabled state, so the number of items is checked
    // again.
    if (selected.size() != 1)
        return;
    const QUrl url = selected.first();
    auto *dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("renameDialog"));
    dialog->setWindowTitle(tr("Rename"));
    dialog->setLabelText(tr("New name:"));
    dialog->setTextValue(url.fileName());
    // The URL is captured when the dialog opens, so the rename applies to that item even if the
    // selection changes meanwhile. An unchanged name starts no file work.
    connect(dialog, &QInputDialog::textValueSelected, this, [this, url](const QString &name) {
        if (name != url.fileName())
            renameItem(url, name);
    });
    dialog->open();
}

void DocumentBrowserViewController::performCustomAction(const QString &identifier)
{
    // The search does not stop at the first match, so actions sharing an identifier all run. The
    // selection is read at this moment and cut to one item where the action takes no more.
    for (const DocumentBrowserAction &action : std::as_const(customActions_)) {
        if (action.identifier != identifier || !action.handler)
            continue;
        const QList<QUrl> selected = selectedURLs();
        action.handler(action.supportsMultipleItems ? selected : selected.mid(0, 1));
    }
}

// Shows the widget in place of the browser page. The stacked layout makes it a child of the
// browser, and dismissal deletes it, so the caller gives up ownership.
void DocumentBrowserViewController::presentViewController(QWidget *controller, std::function<void()> completion)
{
    if (!controller)
        return;
    // The earlier widget's dismissal only queues its notice. By the time that runs, presented_ is
    // the new controller, so viewDidAppear is not called between the two.
    if (presented_ && presented_ != controller)
        dismissViewController();
    presented_ = controller;
    stack_->addWidget(controller);
    stack_->setCurrentWidget(controller);
    controller->setFocus();
    // The browser is the timer's context: if it is destroyed first, the completion is not called.
    QTimer::singleShot(0, this, [completion] {
        if (completion)
            completion();
    });
}

// With nothing presented this still queues viewDidAppear and the completion.
void DocumentBrowserViewController::dismissViewController(std::function<void()> completion)
{
    if (QWidget *presented = presented_.data()) {
        presented_.clear();
        stack_->setCurrentWidget(browserPage_);
        stack_->removeWidget(presented);
        presented->hide();
        // Deletion waits for the event loop, so the widget can ask for its own dismissal from one
        // of its handlers. Until then it is still a child of the browser, hence the hide.
        presented->deleteLater();
        listView_->setFocus();
    }
    QTimer::singleShot(0, this, [this, completion] {
        // Checked when the timer fires, as another controller may have been presented since.
        if (!presented_)
            viewDidAppear();
        if (completion)
            completion();
    });
}

void DocumentBrowserViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show counts; hiding and showing the window again does not call viewDidAppear.
    if (appeared_)
        return;
    appeared_ = true;
    QTimer::singleShot(0, this, [this] { viewDidAppear(); });
}

bool DocumentBrowserViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listView_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            renameSelectedItem();
            return true;
        }
        // At the root the back button is disabled, and Backspace goes on to the list as usual.
        // Returning true for a handled key keeps the list from acting on it as well.
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier && upButton_->isEnabled()) {
            upButton_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns at once: the alert is opened without blocking and deletes itself when closed.
void DocumentBrowserViewController::showAlert(const QString &title, const QString &message)
{
    QMessageBox *alert = Alerts::alertViewWithTitle(title, message, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}
