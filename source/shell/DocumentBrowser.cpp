/*
 * Shows the contents of a set of folders in an icon grid, and turns clicks, keys, menus and
 * buttons into opening, importing, creating and organizing what is there. The listing comes in
 * from QFileSystemModel bit by bit, so an item to be selected or made current is held as a path
 * and looked for again as the model reports rows, a finished listing or a new sorting. Flags
 * beside those paths tell the browser's own marking from the user's choice, which wins. Documents
 * opened go to the delegate, and a screen presented takes the place of the browser page in a
 * stack. The file commands take the selection on the GUI thread, do the disk work off it and come
 * back to select the result and report a failure.
 */
#include "shell/DocumentBrowser.h"

#include "documents/FSFileManager.h"
#include "platform/BackgroundWork.h"
#include "platform/ContentType.h"
#include "platform/FileSystem.h"
#include "platform/FileVersions.h"
#include "platform/Responder.h"
#include "platform/Trash.h"
#include "platform/UserDefaults.h"
#include "util/Images.h"
#include "util/Urls.h"
#include "widgets/FocusRing.h"
#include "widgets/UiHelpers.h"

#include <QAction>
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
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <variant>

namespace {

// In pixels. The width follows from the aspect ratio in setDefaultDocumentAspectRatio: 0.75 gives
// icons of 72 by 96.
constexpr int iconHeight = 96;

// Documents as pages in the browser's proportions, marked with their
// extension; folders as folders. Drawn here, so the browser looks the same
// whatever icon theme the desktop has, and drawn when shown: the model asks
// for icons on its own thread, where no pixmap may be made.
class PageIconEngine : public QIconEngine {
public:
    PageIconEngine(bool isFolder, QString extension) : isFolder_(isFolder), extension_(std::move(extension)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // Pens, brushes and the font changed by the drawing stay in here: the painter may be the
        // view's own, which goes on to draw with it.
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
        // A new pixmap's contents are undefined, and neither shape covers its whole rectangle:
        // without this, the uncovered parts would show whatever the memory held.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // A QIcon that detaches from its copies needs an engine of its own; the caller owns the one
    // returned.
    QIconEngine *clone() const override { return new PageIconEngine(isFolder_, extension_); }

private:
    static void drawFolder(QPainter &painter, const QRectF &bounds)
    {
        const QRectF body = bounds.adjusted(2, bounds.height() * 0.3, -2, -bounds.height() * 0.15);
        QPainterPath tab;
        // The tab begins 8 above the body and is 14 high, so its lower 6 lie under the body, which
        // is painted after it: the tab's rounded bottom corners do not show.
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
        // The narrower of two limits: what the icon's width leaves, and three quarters of the
        // height. An icon of 72 by 96 gives a height of 93 and min(69, 69.75) = 69; one of 96 by
        // 96 gives min(93, 69.75) = 69.75, centred.
        const qreal width = std::min(bounds.width() - 3, height * 0.75);
        const QRectF page(bounds.center().x() - width / 2, bounds.top() + 1.5, width, height);
        const qreal fold = page.width() * 0.28;
        const QPainterPath outline = Images::foldedPageOutline(page, fold);
        painter.setPen(QPen(QColor(0xB8, 0xBE, 0xC6), 1.2));
        painter.setBrush(Qt::white);
        painter.drawPath(outline);
        painter.drawLine(QPointF(page.right() - fold, page.top()), QPointF(page.right() - fold, page.top() + fold));
        painter.drawLine(QPointF(page.right() - fold, page.top() + fold), QPointF(page.right(), page.top() + fold));
        painter.setPen(QPen(QColor(0xD5, 0xD9, 0xDE), 2));
        for (int line = 0; line < 5; ++line) {
            // The lines of text stop 26 above the page's bottom, which leaves 4 free over the
            // badge that begins at 22. At 72 by 96 the five lines fit, the last at about 60.8 with
            // the limit at 68.5; at 36 by 48 the first stands at about 18.7 and the second would
            // pass the limit of 20.5. Alternate lines are 10 shorter, so that they look like text.
            const qreal y = page.top() + fold + 8 + line * 8;
            if (y > page.bottom() - 26)
                break;
            painter.drawLine(QPointF(page.left() + 8, y), QPointF(page.right() - 8 - (line % 2) * 10, y));
        }
        if (extension.isEmpty())
            return;
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(11);
        painter.setFont(font);
        // Sits across the foot of the page with a margin of 4 at the sides. A longer extension is
        // cut to eight characters below, and a file without one has returned already, with no
        // badge.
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
        // The QIcon owns the engine. A folder's name may hold a dot and so yield an extension,
        // which the engine ignores for folders.
        return QIcon(new PageIconEngine(info.isDir(), Paths::pathExtension(info.fileName())));
    }
    QIcon icon(IconType) const override { return QIcon(); }
};

// The current item ringed while the grid has the keyboard, whatever the
// style draws of its own (Fusion frames it only once Tab was pressed): the
// item Return opens and the arrows move from is never a guess.
class CurrentItemRing : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class gets a copy without the focus flag, so that the style draws no frame of
        // its own under the ring. The test after it must look at the original option, where the
        // flag is still set.
        QStyleOptionViewItem item(option);
        item.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, item, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // Moved in by 1 because a stroke is centred on its path: one of width 2 then ends at the
        // item's edge. Drawn further out, it would reach beyond the area repainted for this item.
        painter->drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 6, 6);
        painter->restore();
    }
};

// Paths are compared as text in this browser, so they are first brought to one spelling:
// "/a/b/../c/" becomes "/a/c". Symbolic links are not resolved, so two names for one folder remain
// two paths.
QString cleanAbsolute(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// The locations the user added, kept across runs.
constexpr char rememberedLocationsKey[] = "kDocumentBrowserLocationsPrefKey";

// Expects both paths cleaned; a folder counts as inside itself. The slash keeps "/home/docs2" from
// passing for something inside "/home/docs". A folder that ends in a slash already, such as "/",
// gets no second one, which no clean path would match.
bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// One item is named, several are counted. An empty list reads as 0 items: trashSelectedItems
// passes one when nothing was moved, and hides the bar with that text. The context is written out
// because a free function has no tr() of its own.
QString itemsText(const QList<QString> &paths)
{
    if (paths.size() == 1)
        return QStringLiteral("“%1”").arg(QFileInfo(paths.first()).fileName());
    return QCoreApplication::translate("DocumentBrowserViewController", "%n items", nullptr, int(paths.size()));
}

// What a file command did: what it made of each item that worked, in order,
// and the first failure.
template <typename Result> struct ItemsOutcome {
    // Shorter than the list of items when some failed, so a position in it does not tell which
    // item it came from.
    QList<Result> results;
    OptionalError error;

    // None when nothing worked, which finishFileCommand takes as nothing to select.
    std::optional<Result> first() const { return results.isEmpty() ? std::nullopt : std::optional(results.first()); }
};

// Runs the step (an item to its result or an error) on every item off the GUI
// thread; a failure does not stop the items after it. The outcome goes to
// done on the GUI thread while the owner is still there.
template <typename Result, typename Item, typename Step, typename Done>
void runOnItems(QObject *owner, QList<Item> items, Step step, Done done)
{
    // Result is named by the caller, as in runOnItems<QUrl>, and the other types follow from the
    // arguments. The items and the step are moved into the job, which runs them one after another
    // on another thread: a step must not touch widgets or the owner's members.
    runInBackground(
        [items = std::move(items), step = std::move(step)] {
            ItemsOutcome<Result> outcome;
            for (const Item &item : items) {
                std::variant<Result, Error> result = step(item);
                if (const Result *made = std::get_if<Result>(&result))
                    outcome.results << *made;
                else if (!outcome.error)
                    outcome.error = std::get<Error>(std::move(result));
            }
            return outcome;
        },
        [owner = QPointer<QObject>(owner), done = std::move(done)](ItemsOutcome<Result> outcome) {
            // The callers' done captures the browser itself, so it must not run once the browser
            // is gone. The work on the disk has been done by then all the same.
            if (owner)
                done(std::move(outcome));
        });
}

} // namespace

// Builds the widgets first and fills them last. The file actions must exist before the buttons and
// the menu that show them, and the bar, the side panel and the undo button before orderTabStops
// links them. No folder is shown yet: setRootFolder or addLocation opens the first one.
DocumentBrowserViewController::DocumentBrowserViewController(QWidget *parent)
    : QWidget(parent),
      iconProvider_(std::make_unique<DocumentIconProvider>())
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    stack_ = new QStackedLayout;
    stack_->setContentsMargins(0, 0, 0, 0);
    layout_->addLayout(stack_, 1);
    browserPage_ = new QWidget(this);
    stack_->addWidget(browserPage_);

    model_ = new QFileSystemModel(this);
    // The model does not take the provider over: iconProvider_ owns it and has to outlive the
    // model, which the destructor sees to.
    model_->setIconProvider(iconProvider_.get());
    // Hidden entries stay out, as QDir::Hidden is not among the flags.
    model_->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model itself changes no file: renaming, moving and trashing go through the commands
    // below, which also look after unique names, a document's versions and the selection.
    model_->setReadOnly(true);
    // applySelection goes first: once it finds its item it clears pendingSelection_ and
    // makingCurrent_, and the second step then leaves that item alone. In the other order the
    // first item could be marked for a moment before the one that is wanted.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this] {
        applySelection();
        makeAnItemCurrent();
    });
    // keepAnItemCurrent comes last because the rows just added may hold the item
    // makeCurrentWhenListed waits for. It may take the mark over from the first item, which the
    // step before it has perhaps just made current.
    connect(model_, &QFileSystemModel::rowsInserted, this, [this] {
        applySelection();
        makeAnItemCurrent();
        keepAnItemCurrent();
    });
    // By now the leaving rows are gone, and the neighbour noted by keepSelectionOfLeavingRows can
    // be looked up at its new row.
    connect(model_, &QFileSystemModel::rowsRemoved, this, &DocumentBrowserViewController::keepAnItemCurrent);
    // Before the list's own handling, which would select a neighbour.
    connect(model_, &QFileSystemModel::rowsAboutToBeRemoved, this,
            &DocumentBrowserViewController::keepSelectionOfLeavingRows);

    listView_ = new QListView(browserPage_);
    listView_->setObjectName(QStringLiteral("documentList"));
    // Slots run in the order they were connected. The connections above are made before the list
    // attaches its own to the model and so run ahead of it; the one to layoutChanged below is made
    // afterwards and runs behind it. Moving this line changes both.
    listView_->setModel(model_);
    listView_->setViewMode(QListView::IconMode);
    listView_->setResizeMode(QListView::Adjust);
    listView_->setMovement(QListView::Static);
    listView_->setWordWrap(true);
    listView_->setTextElideMode(Qt::ElideRight);
    listView_->setSpacing(12);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not own its delegate; being the list's child, this one goes with the list.
    listView_->setItemDelegate(new CurrentItemRing(listView_));
    // The listing sorted anew (a folder's items come in the order its
    // directory holds them, sorted a moment later): the first item may be
    // another one. Only after the selection has followed its items to their
    // sorted places, or it would put back what was selected before, away
    // from the item made current here.
    connect(model_, &QFileSystemModel::layoutChanged, this, [this] { makeAnItemCurrent(); });
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listView_, &QWidget::customContextMenuRequested, this, &DocumentBrowserViewController::showContextMenu);
    setDefaultDocumentAspectRatio(aspectRatio_);
    connect(listView_, &QListView::activated, this, &DocumentBrowserViewController::activate);
    // The user (a click, a key) or a selection made an item current: the
    // browser makes none current any more on its own.
    connect(listView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // A change to no item (the selection cleared, a current row leaving) is not a
                // choice, and neither is one made under settingCurrent_, which setCurrentByBrowser
                // raises for as long as it sets the item.
                if (current.isValid() && !settingCurrent_) {
                    makingCurrent_ = false;
                    currentByBrowser_ = false;
                    wantedCurrent_.clear();
                }
            });
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                // A mere deselection arrives with nothing in selected and is not counted, though
                // the actions still have to follow it. A selection made by applySelection does
                // pass through here as a choice; that method has copied its path before
                // returningSelection_ is cleared.
                if (!selected.isEmpty() && !settingCurrent_) {
                    ++userChoices_;
                    currentByBrowser_ = false;
                    returningSelection_.clear();
                    // Perhaps the item current already.
                    makingCurrent_ = false;
                }
                updateActions();
            });

    placeholder_ = new QLabel(tr("No documents folder"), browserPage_);
    placeholder_->setAlignment(Qt::AlignCenter);
    placeholder_->hide();

    auto *bar = new QWidget(browserPage_);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 6);
    const auto button = [bar](const QString &text, const QString &name) {
        auto *tool = new QToolButton(bar);
        tool->setText(text);
        tool->setObjectName(name);
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setAutoRaise(true);
        return tool;
    };
    // Goes to the parent folder, whatever was shown before. openFolder refuses a path in no
    // location and disables this button at a location's top, so it does not climb out of the
    // locations.
    upButton_ = button(tr("‹ Back"), QStringLiteral("upButton"));
    connect(upButton_, &QToolButton::clicked, this,
            [this] { openChosenFolder(QFileInfo(currentFolder_).absolutePath()); });
    folderLabel_ = new QLabel(bar);
    folderLabel_->setObjectName(QStringLiteral("folderTitle"));
    QFont titleFont = folderLabel_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    folderLabel_->setFont(titleFont);
    QToolButton *openButton = button(tr("Open…"), QStringLiteral("openButton"));
    connect(openButton, &QToolButton::clicked, this, [this] {
        auto *dialog = new QFileDialog(this, tr("Open Document"), currentFolder_);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The document is opened where it lies, which may be outside the locations; nothing is
        // copied, unlike with Import.
        connect(dialog, &QFileDialog::urlSelected, this, [this](const QUrl &url) { pickDocuments({url}); });
        dialog->open();
    });
    QToolButton *importButton = button(tr("Import…"), QStringLiteral("importButton"));
    connect(importButton, &QToolButton::clicked, this, [this] {
        auto *dialog = new QFileDialog(this, tr("Import Documents"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        connect(dialog, &QFileDialog::urlsSelected, this, &DocumentBrowserViewController::importDocuments);
        dialog->open();
    });
    // Before the buttons below, which look these actions up by name.
    makeFileActions();
    makeBrowserKeys();
    QToolButton *newFolderButton = button(tr("New Folder"), QStringLiteral("newFolderButton"));
    // A default action brings its text, its enabled state and its trigger to the button, so
    // updateActions need not know this button. The rename button has no such action and is enabled
    // there by hand.
    newFolderButton->setDefaultAction(fileAction(QStringLiteral("newFolderAction")));
    renameButton_ = button(tr("Rename…"), QStringLiteral("renameButton"));
    connect(renameButton_, &QToolButton::clicked, this, &DocumentBrowserViewController::renameSelectedItem);
    QToolButton *trashButton = button(tr("Move to Trash"), QStringLiteral("trashButton"));
    trashButton->setDefaultAction(fileAction(QStringLiteral("trashAction")));
    // Every file command, with its shortcut, in one menu.
    QToolButton *moreButton = button(tr("Organize"), QStringLiteral("fileMenuButton"));
    auto *fileMenu = new QMenu(moreButton);
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // The same action objects as the shortcuts and buttons use, so an entry is enabled or disabled
    // along with them.
    fileMenu->addActions(fileActions_);
    moreButton->setMenu(fileMenu);
    moreButton->setPopupMode(QToolButton::InstantPopup);
    // Holds the buttons of setCustomActions, and keeps their place in the bar while there are
    // none.
    actionBar_ = new QWidget(bar);
    auto *actionLayout = new QHBoxLayout(actionBar_);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    createButton_ = button(tr("New Document"), QStringLiteral("createButton"));
    connect(createButton_, &QToolButton::clicked, this, &DocumentBrowserViewController::createDocument);
    createButton_->hide();

    // In the order they stand in the bar: orderTabStops takes the Tab order from this list.
    barButtons_ = {upButton_, openButton, importButton, newFolderButton, renameButton_, trashButton, moreButton};
    barLayout->addWidget(upButton_);
    barLayout->addWidget(folderLabel_, 1);
    barLayout->addWidget(openButton);
    barLayout->addWidget(importButton);
    barLayout->addWidget(newFolderButton);
    barLayout->addWidget(renameButton_);
    barLayout->addWidget(trashButton);
    barLayout->addWidget(moreButton);
    barLayout->addWidget(actionBar_);
    barLayout->addWidget(createButton_);

    // The locations at the side, with a way to add one.
    auto *side = new QWidget(browserPage_);
    side->setObjectName(QStringLiteral("locationsPanel"));
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(8, 4, 0, 8);
    auto *sideTitle = new QLabel(tr("Locations"), side);
    QFont sideFont = sideTitle->font();
    sideFont.setBold(true);
    sideTitle->setFont(sideFont);
    locationsList_ = new QListWidget(side);
    locationsList_->setObjectName(QStringLiteral("locations"));
    locationsList_->setFrameShape(QFrame::NoFrame);
    // A location is opened as it is chosen: by a click, by moving to it with
    // the keys, or by Return, Enter or Space on it (back to its top from a
    // folder inside it).
    const auto openLocation = [this](QListWidgetItem *item) {
        if (item)
            openChosenFolder(item->data(Qt::UserRole).toString());
    };
    connect(locationsList_, &QListWidget::itemClicked, this, openLocation);
    connect(locationsList_, &QListWidget::itemActivated, this, openLocation);
    // openFolder moves the current row itself when it follows a folder into another location. The
    // location then equals that of the folder shown, and nothing is opened; without the test,
    // going to "/docs/a" from another location would end at "/docs".
    connect(locationsList_, &QListWidget::currentItemChanged, this, [this, openLocation](QListWidgetItem *item) {
        if (item && item->data(Qt::UserRole).toString() != locationOf(currentFolder_))
            openLocation(item);
    });
    locationsList_->installEventFilter(this);
    addLocationButton_ = new QToolButton(side);
    addLocationButton_->setObjectName(QStringLiteral("addLocationButton"));
    addLocationButton_->setDefaultAction(fileAction(QStringLiteral("addLocationAction")));
    addLocationButton_->setAutoRaise(true);
    sideLayout->addWidget(sideTitle);
    sideLayout->addWidget(locationsList_, 1);
    sideLayout->addWidget(addLocationButton_);
    side->setFixedWidth(200);

    // What was just moved to the trash, and the way back.
    undoBar_ = new QWidget(browserPage_);
    undoBar_->setObjectName(QStringLiteral("undoBar"));
    auto *undoLayout = new QHBoxLayout(undoBar_);
    undoLayout->setContentsMargins(12, 6, 12, 6);
    undoLabel_ = new QLabel(undoBar_);
    undoButton_ = new QPushButton(tr("Undo"), undoBar_);
    undoButton_->setObjectName(QStringLiteral("undoTrashButton"));
    connect(undoButton_, &QPushButton::clicked, this, &DocumentBrowserViewController::undoTrash);
    undoLayout->addWidget(undoLabel_, 1);
    undoLayout->addWidget(undoButton_);
    undoBar_->hide();

    auto *content = new QWidget(browserPage_);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(listView_, 1);
    contentLayout->addWidget(placeholder_, 1);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(side);
    body->addWidget(content, 1);

    auto *layout = new QVBoxLayout(browserPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(body, 1);
    layout->addWidget(undoBar_);

    const QVariant remembered = UserDefaults::standard().objectForKey(QLatin1String(rememberedLocationsKey));
    // The stored paths were cleaned by addLocation, so they can be compared before they are
    // cleaned again. A folder missing at the moment is kept here and left out by locations(), so
    // it shows again once it is back.
    for (const QString &path : remembered.toStringList())
        if (!path.isEmpty() && !addedLocations_.contains(path))
            addedLocations_ << cleanAbsolute(path);
    // Neither list shows the keyboard of its own: the locations have no
    // frame, and the grid marks only an item that is current. The bars'
    // buttons show it in a pale box that is hard to see on a light bar: a
    // ring that stands out from the bar.
    new FocusRing(locationsList_);
    new FocusRing(listView_);
    for (QToolButton *barButton : std::as_const(barButtons_))
        new FocusRing(barButton);
    new FocusRing(createButton_);
    new FocusRing(addLocationButton_);
    new FocusRing(undoButton_);
    orderTabStops();

    reloadLocations();
    updateActions();
}

// Run again whenever the custom buttons are rebuilt, since new widgets join the end of the Tab
// chain, behind the grid and the undo button.
void DocumentBrowserViewController::orderTabStops()
{
    // As the window reads: the bar from left to right, the locations at the
    // side, the documents, and the bar of what was just moved to the trash.
    QList<QWidget *> stops(barButtons_.cbegin(), barButtons_.cend());
    for (QToolButton *button : std::as_const(customButtons_))
        stops << button;
    stops << createButton_ << locationsList_ << addLocationButton_ << listView_ << undoButton_;
    // Each call puts one stop right behind the one before it, so the pairs must go from first to
    // last: linking b to c before a to b would take b away from c again.
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void DocumentBrowserViewController::makeFileActions()
{
    const auto make = [this](const QString &text, const char *name, const QKeySequence &shortcut,
                             void (DocumentBrowserViewController::*slot)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        // An action without a shortcut need not belong to the page: it is reached through the menu
        // or a button.
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            // The browser's own page only: never while the editor is shown.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut works in the widget the action is added to and that widget's children.
            // Having the browser as its parent settles who deletes the action, not where its keys
            // work.
            browserPage_->addAction(action);
        }
        connect(action, &QAction::triggered, this, slot);
        fileActions_ << action;
    };
    make(tr("New Folder"), "newFolderAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
         &DocumentBrowserViewController::createFolder);
    make(tr("Rename…"), "renameAction", QKeySequence(Qt::Key_F2), &DocumentBrowserViewController::renameSelectedItem);
    make(tr("Duplicate"), "duplicateAction", QKeySequence(Qt::CTRL | Qt::Key_D),
         &DocumentBrowserViewController::duplicateSelectedItems);
    make(tr("Move To…"), "moveAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         &DocumentBrowserViewController::chooseFolderForMoving);
    make(tr("Move to Trash"), "trashAction", QKeySequence(Qt::Key_Delete),
         &DocumentBrowserViewController::trashSelectedItems);
    make(tr("Undo Move to Trash"), "undoTrashAction", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z),
         &DocumentBrowserViewController::undoTrash);
    make(tr("Add Location…"), "addLocationAction", QKeySequence(), &DocumentBrowserViewController::chooseLocation);
}

void DocumentBrowserViewController::makeBrowserKeys()
{
    // Back a folder from anywhere in the browser, as the bar's Back goes
    // (and the settings' pages go back): never while the editor is shown.
    auto *back = new QAction(tr("Back"), this);
    back->setObjectName(QStringLiteral("backAction"));
    back->setShortcuts(Views::backKeys());
    back->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    browserPage_->addAction(back);
    connect(back, &QAction::triggered, this, [this] {
        // Bound to the button's state, so at a location's top, or with no folder shown, the keys
        // do nothing either.
        if (upButton_->isEnabled())
            upButton_->click();
    });
    // Undo (Ctrl+Z, the Edit menu) undoes the browser's last file command
    // where the browser has the keyboard; in the editor it stays the text's.
    CommandHandlers *commands = CommandHandlers::of(browserPage_);
    commands->on(Command::undo, [this] { undoTrash(); });
    commands->validateWith(Command::undo, [this](CommandValidation &validation) {
        validation.enabled = canUndoTrash();
        if (validation.enabled)
            validation.title = fileAction(QStringLiteral("undoTrashAction"))->text();
    });
    // New Document (Ctrl+N, the File menu) makes one in the folder shown,
    // as the bar's button does; in the editor it stays the editor's.
    commands->on(Command::createNewFile, [this] { createDocument(); });
    commands->validateWith(Command::createNewFile, [this](CommandValidation &validation) {
        // The same three conditions as at the head of createDocument; they have to change
        // together, or the menu offers a command that does nothing.
        validation.enabled = allowsDocumentCreation_ && delegate_ && !currentFolder_.isEmpty();
    });
}

// The callers use the result without testing for null, so a name passed here must be one given in
// makeFileActions.
QAction *DocumentBrowserViewController::fileAction(const QString &name) const
{
    for (QAction *action : fileActions_)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Left to the parent, the model would be deleted by the base class, after the members, and so
// after iconProvider_, which it still uses.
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

// Sets two things: how many items the grid lets one select, and how many documents pickDocuments
// passes on to the delegate.
void DocumentBrowserViewController::setAllowsPickingMultipleItems(bool allows)
{
    allowsPickingMultipleItems_ = allows;
    listView_->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// The ratio is width by height; zero or less falls back to 0.75. That gives an icon of 72 by 96 in
// a cell of max(160, 160) by 152; a ratio of 2 gives 192 by 96 in a cell of 280 by 152. The
// minimum of 160 leaves narrow icons room for their names.
void DocumentBrowserViewController::setDefaultDocumentAspectRatio(qreal ratio)
{
    aspectRatio_ = ratio > 0 ? ratio : 0.75;
    const QSize icon(qRound(iconHeight * aspectRatio_), iconHeight);
    listView_->setIconSize(icon);
    listView_->setGridSize(QSize(std::max(icon.width() + 88, 160), icon.height() + 56));
}

// Keeps customButtons_[i] the button of customActions_[i], which updateActions and showContextMenu
// rely on. The old buttons are deleted at once and the list is replaced, so this must not be
// called from an action's handler: the click of such a button, and the loop in
// performCustomAction, would still be running.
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
        // The identifier is copied into the closure: action refers to an element of the caller's
        // list, which may be gone by the time of the click.
        connect(button, &QToolButton::clicked, this,
                [this, identifier = action.identifier] { performCustomAction(identifier); });
        actionBar_->layout()->addWidget(button);
        new FocusRing(button);
        customButtons_ << button;
    }
    orderTabStops();
    updateActions();
}

// A root that does not exist is kept in rootFolder_ but is not among the locations; the first
// added location is then opened in its place, if there is one. An empty currentFolder_ means that
// no folder is shown, and creating, importing and making folders test for it.
void DocumentBrowserViewController::setRootFolder(const QString &path)
{
    rootFolder_ = path.isEmpty() ? QString() : cleanAbsolute(path);
    reloadLocations();
    // A folder that is not there (yet) shows nothing rather than the
    // file system's top.
    const QStringList places = locations();
    const bool hasRoot = !places.isEmpty();
    listView_->setVisible(hasRoot);
    placeholder_->setVisible(!hasRoot);
    if (hasRoot) {
        openFolder(places.first());
    } else {
        currentFolder_.clear();
        folderLabel_->clear();
        upButton_->setEnabled(false);
    }
}

// Looks at the root alone, not at the added locations. revealDocumentAtURL goes by it, so a
// document in an added location can still be copied into the folder shown.
bool DocumentBrowserViewController::isInsideRoot(const QString &path) const
{
    return !rootFolder_.isEmpty() && isInside(cleanAbsolute(path), rootFolder_);
}

// The root first, then the added folders in the order they were added, without repeating the root.
// The disk is asked at every call, so a folder that vanishes or comes back changes the result from
// one call to the next.
QStringList DocumentBrowserViewController::locations() const
{
    QStringList places;
    if (!rootFolder_.isEmpty() && QFileInfo(rootFolder_).isDir())
        places << rootFolder_;
    for (const QString &path : addedLocations_)
        if (!places.contains(path) && QFileInfo(path).isDir())
            places << path;
    return places;
}

// Empty when no location holds the path. Locations holding the same path lie inside one another,
// so the longest is the innermost: with "/docs" and "/docs/work", the path "/docs/work/a" belongs
// to "/docs/work".
QString DocumentBrowserViewController::locationOf(const QString &path) const
{
    const QString clean = cleanAbsolute(path);
    QString found;
    // The innermost: a location inside another is left at its own top.
    for (const QString &location : locations())
        if (isInside(clean, location) && location.size() > found.size())
            found = location;
    return found;
}

void DocumentBrowserViewController::addLocation(const QString &path, bool remember)
{
    if (path.isEmpty())
        return;
    const QString clean = cleanAbsolute(path);
    // The root is listed by itself and would appear a second time. The stored list below is read
    // and written apart from addedLocations_, so a location added for this run alone is not saved
    // by a later call that does remember its own.
    if (!addedLocations_.contains(clean) && clean != rootFolder_)
        addedLocations_ << clean;
    if (remember) {
        QStringList remembered =
            UserDefaults::standard().objectForKey(QLatin1String(rememberedLocationsKey)).toStringList();
        if (!remembered.contains(clean)) {
            remembered << clean;
            UserDefaults::standard().setObject(QLatin1String(rememberedLocationsKey), remembered);
        }
    }
    reloadLocations();
    // With no folder on show, the placeholder stands in the grid's place: the new location takes
    // over at once. Otherwise the browser stays where it is.
    if (currentFolder_.isEmpty() && QFileInfo(clean).isDir()) {
        listView_->show();
        placeholder_->hide();
        openFolder(clean);
    }
}

void DocumentBrowserViewController::reloadLocations()
{
    // Filling the list moves its current row: that opens nothing.
    const QSignalBlocker quiet(locationsList_);
    locationsList_->clear();
    for (const QString &location : locations()) {
        auto *item = new QListWidgetItem(location == rootFolder_ ? tr("Documents") : QFileInfo(location).fileName(),
                                         locationsList_);
        item->setData(Qt::UserRole, location);
        item->setToolTip(location);
        item->setIcon(iconProvider_->icon(QFileInfo(location)));
    }
    const QString current = locationOf(currentFolder_);
    for (int row = 0; row < locationsList_->count(); ++row)
        if (locationsList_->item(row)->data(Qt::UserRole).toString() == current)
            locationsList_->setCurrentRow(row);
}

void DocumentBrowserViewController::chooseLocation()
{
    auto *dialog = new QFileDialog(this, tr("Add Location"), currentFolder_);
    dialog->setObjectName(QStringLiteral("addLocationDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The location must be added first: openFolder refuses a path that lies in no location.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        addLocation(path);
        openFolder(path);
    });
    dialog->open();
}

// Returns false and changes nothing when the path is in no location; whether the folder exists is
// not tested. Called for the folder already shown, it keeps the selection and refreshes the title,
// the row in the locations and the actions.
bool DocumentBrowserViewController::openFolder(const QString &path)
{
    const QString location = locationOf(path);
    if (location.isEmpty())
        return false;
    const QString previous = currentFolder_;
    // Set before the location's row is moved below: the handler of that row compares its location
    // with this folder, and would open the location's top if it still found the old one.
    currentFolder_ = cleanAbsolute(path);
    // The model is rooted at the location and the grid at the folder in it, so moving about inside
    // one location does not root the model anew.
    if (model_->rootPath() != location)
        model_->setRootPath(location);
    const bool entered = currentFolder_ != previous;
    if (entered) {
        // What was selected in the folder left is no longer on show: no
        // command acts on it, and no item of it stays current.
        listView_->selectionModel()->clear();
        leavingByCommand_.clear();
        // Back up from a folder inside: the item it came from is current.
        enteredFrom_.clear();
        const QDir folder(currentFolder_);
        // Finds the direct child of this folder that leads to the one left. Going from "/docs/a/b"
        // to "/docs", the relative path is "a/b", its first part "a", and enteredFrom_ becomes
        // "/docs/a".
        if (!previous.isEmpty() && isInside(previous, currentFolder_) && previous != currentFolder_)
            enteredFrom_ = folder.filePath(folder.relativeFilePath(previous).section(QLatin1Char('/'), 0, 0));
        makingCurrent_ = true;
        // A selection still waiting for its folder's listing is given up
        // when another folder is chosen: coming in late, it would take the
        // browser back to its own.
        if (!pendingSelection_.isEmpty() && QFileInfo(pendingSelection_).absolutePath() != currentFolder_)
            pendingSelection_.clear();
    }
    listView_->setRootIndex(model_->index(currentFolder_));
    folderLabel_->setText(currentFolder_ == rootFolder_ ? tr("Documents") : QFileInfo(currentFolder_).fileName());
    upButton_->setEnabled(currentFolder_ != location);
    for (int row = 0; row < locationsList_->count(); ++row)
        if (locationsList_->item(row)->data(Qt::UserRole).toString() == location)
            locationsList_->setCurrentRow(row);
    // After setRootIndex, since the item is looked for under the grid's root. A folder listed
    // earlier may already have its rows, and then no signal need come to do this later.
    if (entered)
        makeAnItemCurrent();
    updateActions();
    return true;
}

// Runs again with each change of the listing while makingCurrent_ stands. Until the folder come
// back from is listed, row 0 is taken, which can be another item each time: if "b" comes in first
// and "a" is then sorted above it, the mark moves from "b" to "a".
void DocumentBrowserViewController::makeAnItemCurrent()
{
    // The item to select becomes current with it.
    if (!makingCurrent_ || !pendingSelection_.isEmpty())
        return;
    const QModelIndex root = listView_->rootIndex();
    QModelIndex wanted = listedIndex(enteredFrom_);
    const bool cameFromListed = wanted.isValid();
    if (!cameFromListed)
        wanted = model_->index(0, 0, root);
    if (wanted.isValid() && !isCurrentAndSelected(wanted))
        setCurrentByBrowser(wanted);
    // The folder come back from stays current once listed; the first item
    // is the first as the listing comes in and is sorted, until the user
    // chooses.
    if (cameFromListed)
        makingCurrent_ = false;
}

// settingCurrent_ is up just while the selection model reports the change, which it does before
// returning, so the handlers do not take it for the user's. currentByBrowser_ stays set afterwards
// and says that this item may still give way to one that is wanted more.
void DocumentBrowserViewController::setCurrentByBrowser(const QModelIndex &index)
{
    // Selected with it: the item ringed is the one the file commands act
    // on (F2, Delete), as in a file manager.
    settingCurrent_ = true;
    listView_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    settingCurrent_ = false;
    currentByBrowser_ = true;
    listView_->scrollTo(index);
}

// Both are asked because an item can be current without being selected, and the file commands go
// by the selection.
bool DocumentBrowserViewController::isCurrentAndSelected(const QModelIndex &index) const
{
    return index == listView_->currentIndex() && listView_->selectionModel()->isSelected(index);
}

void DocumentBrowserViewController::comeBackToItem(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    // Only in the folder shown: where new documents and imports go stays
    // the folder the user chose.
    const QString path = cleanAbsolute(url.toLocalFile());
    if (QFileInfo(path).absolutePath() != currentFolder_)
        return;
    // As when coming back up from a folder: the item is current once
    // listed, whatever was current before it was opened.
    wantedCurrent_.clear();
    // Borrows the state openFolder sets up for going back up a folder. While the item is not
    // listed, the first one stands in for it, and the next change of the listing tries again.
    enteredFrom_ = path;
    makingCurrent_ = true;
    makeAnItemCurrent();
}

// A wish that gives way to the user: an item they chose stays current, and a new choice of theirs
// drops the wish. For an item of another folder it is kept until that folder is shown, since
// listedIndex finds nothing before.
void DocumentBrowserViewController::makeCurrentWhenListed(const QUrl &url)
{
    wantedCurrent_ = cleanAbsolute(url.toLocalFile());
    keepAnItemCurrent();
}

// Settles what is current when rows come or go, in this order: a pending selection, which
// applySelection handles; the item from makeCurrentWhenListed, if nothing is current or the
// browser chose what is; then the neighbour of an item a command took away, if nothing is current.
void DocumentBrowserViewController::keepAnItemCurrent()
{
    // A selection on its way makes its own item current.
    if (!pendingSelection_.isEmpty())
        return;
    const QModelIndex root = listView_->rootIndex();
    const QModelIndex current = listView_->currentIndex();
    // The current index may still belong to a folder shown earlier, which does not count here.
    const bool hasCurrent = current.isValid() && current.parent() == root;
    if (const QModelIndex wanted = listedIndex(wantedCurrent_); wanted.isValid() && (!hasCurrent || currentByBrowser_)) {
        wantedCurrent_.clear();
        // Entering its folder made the first item current meanwhile.
        makingCurrent_ = false;
        if (!isCurrentAndSelected(wanted))
            setCurrentByBrowser(wanted);
        return;
    }
    if (hasCurrent)
        return;
    if (const QModelIndex neighbour = listedIndex(neighbourOfLeaving_); neighbour.isValid()) {
        neighbourOfLeaving_.clear();
        setCurrentByBrowser(neighbour);
    }
}

QModelIndex DocumentBrowserViewController::listedIndex(const QString &path) const
{
    // Looked for among the items listed: asked for by its path, the model
    // would list an item its listing has not reached yet at once, but last,
    // out of order, and keep it there.
    const QModelIndex root = listView_->rootIndex();
    // A path from another folder gives an invalid index, so the callers may pass one kept from
    // before the folder changed. The search below compares names row by row and does not make the
    // model list anything.
    if (path.isEmpty() || QFileInfo(path).absolutePath() != currentFolder_)
        return {};
    const QString name = QFileInfo(path).fileName();
    for (int row = 0, rows = model_->rowCount(root); row < rows; ++row) {
        const QModelIndex index = model_->index(row, 0, root);
        if (model_->fileName(index) == name)
            return index;
    }
    return {};
}

// In the selection model's order, which need not be that of the grid. Code that takes just the
// first element should not count on it being the topmost item.
QList<QUrl> DocumentBrowserViewController::selectedURLs() const
{
    QList<QUrl> urls;
    for (const QModelIndex &index : listView_->selectionModel()->selectedIndexes())
        urls << QUrl::fromLocalFile(model_->filePath(index));
    return urls;
}

// Also opens the folder the item is in, if it lies in a location; otherwise applySelection drops
// the request. An item not listed yet stays pending until it turns up or another folder is opened.
void DocumentBrowserViewController::selectURL(const QUrl &url)
{
    ++userChoices_;
    returningSelection_.clear();
    pendingSelection_ = cleanAbsolute(url.toLocalFile());
    applySelection();
}

// For folders the user picks. Where the browser follows a selection by itself, it calls openFolder
// directly, and this way of counting a choice is passed by.
bool DocumentBrowserViewController::openChosenFolder(const QString &path)
{
    ++userChoices_;
    return openFolder(path);
}

// An item that leaves the listing by another hand takes the selection with
// it: the list would select its neighbour, which the user never chose (and
// a Delete would then trash). A listing read before a rename or a move may
// come after it and drop the item for a moment; listed again, it is
// selected again.
void DocumentBrowserViewController::keepSelectionOfLeavingRows(const QModelIndex &parent, int first, int last)
{
    // Nothing needs doing while the current item stays: the rows that leave drop out of the
    // selection by themselves.
    const QModelIndex current = listView_->currentIndex();
    if (!current.isValid() || current.parent() != parent || current.row() < first || current.row() > last)
        return;
    // Taken away by a file command of the browser's (to the trash, to
    // another folder), its neighbour is current and selected once it has
    // gone: the keys and the commands go on from there. Gone by another
    // hand, nothing is chosen in its place.
    const bool byCommand = leavingByCommand_.removeAll(cleanAbsolute(model_->filePath(current))) > 0;
    // An item that was current but not selected is not brought back.
    if (!byCommand && listView_->selectionModel()->isSelected(current))
        returningSelection_ = model_->filePath(current);
    neighbourOfLeaving_.clear();
    if (byCommand) {
        // Noted as a path, because the rows move up once these are gone. Of ten rows, removing 3
        // and 4 gives row 5, removing 8 and 9 gives row 7, and removing the whole list gives -1
        // and so none. If the neighbour is itself being taken away by the command, it passes
        // through here in its turn.
        const int neighbour = last + 1 < model_->rowCount(parent) ? last + 1 : first - 1;
        if (neighbour >= 0)
            neighbourOfLeaving_ = model_->filePath(model_->index(neighbour, 0, parent));
    }
    // With no current item left among these rows, the list's own handler, which runs next, has
    // nothing to replace with a neighbour. NoUpdate leaves the rest of the selection as it is.
    listView_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

// Tried at each change of the listing until the item is found. A selection asked for goes before
// one that is merely to be brought back, and it alone may change the folder shown.
void DocumentBrowserViewController::applySelection()
{
    const QString wanted = pendingSelection_.isEmpty() ? returningSelection_ : pendingSelection_;
    if (wanted.isEmpty())
        return;
    if (pendingSelection_.isEmpty()) {
        // Only in the folder shown, and only while nothing else is selected
        // but what the browser selected meanwhile.
        if (!listView_->selectionModel()->selectedIndexes().isEmpty() && !currentByBrowser_)
            return;
    } else {
        const QString folder = QFileInfo(wanted).absolutePath();
        // A folder in no location can't be shown, so the request is dropped here: kept, it would
        // be tried in vain with every change, and hold up makeAnItemCurrent and keepAnItemCurrent,
        // which wait while something is pending.
        if (folder != currentFolder_ && !openFolder(folder)) {
            pendingSelection_.clear();
            return;
        }
    }
    const QModelIndex index = listedIndex(wanted);
    if (!index.isValid())
        return; // not listed yet
    // How setCurrentIndex changes the selection depends on the view's selection mode; the explicit
    // ClearAndSelect after it leaves this item as the one selected in either mode.
    listView_->setCurrentIndex(index);
    listView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    listView_->scrollTo(index);
    pendingSelection_.clear();
    returningSelection_.clear();
    // Chosen, though the browser may have made it current and selected
    // already: it stays so as the listing changes.
    makingCurrent_ = false;
    currentByBrowser_ = false;
}

void DocumentBrowserViewController::updateActions()
{
    const QList<QUrl> selected = selectedURLs();
    renameButton_->setEnabled(selected.size() == 1);
    // Guards against being called before makeFileActions has run, when the lookups below would
    // return null.
    if (!fileActions_.isEmpty()) {
        fileAction(QStringLiteral("renameAction"))->setEnabled(selected.size() == 1);
        for (const char *name : {"duplicateAction", "moveAction", "trashAction"})
            fileAction(QLatin1String(name))->setEnabled(!selected.isEmpty());
        fileAction(QStringLiteral("newFolderAction"))->setEnabled(!currentFolder_.isEmpty());
        fileAction(QStringLiteral("undoTrashAction"))->setEnabled(canUndoTrash());
    }
    for (qsizetype i = 0; i < customActions_.size() && i < customButtons_.size(); ++i) {
        const DocumentBrowserAction &action = customActions_[i];
        // Enabled when something is selected, its number suits the action, and each item is a file
        // that conforms to at least one of the action's types. One folder or one file of another
        // type among the selected turns it off, and so does an action that names no types, as
        // supported starts out false.
        bool enabled = !selected.isEmpty() && (action.supportsMultipleItems || selected.size() == 1);
        for (const QUrl &url : selected) {
            bool supported = false;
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
    // The user's choice: the browser makes no other item current.
    makingCurrent_ = false;
    if (model_->isDir(index)) {
        openChosenFolder(path);
        return;
    }
    pickDocuments({QUrl::fromLocalFile(path)});
}

// Where opening from the grid and from the Open dialog meet. Unless several may be picked, just
// the first URL goes on; mid() copes with an empty list.
void DocumentBrowserViewController::pickDocuments(const QList<QUrl> &urls)
{
    ++userChoices_;
    if (delegate_)
        delegate_->documentBrowserDidPickDocumentURLs(allowsPickingMultipleItems_ ? urls : urls.mid(0, 1));
}

// Works in two steps that both finish later: the delegate makes a document and hands its URL to
// the callback, and that file is then moved or copied into the folder shown. The browser and its
// delegate may go in the meantime, so both are looked at again at each step.
void DocumentBrowserViewController::createDocument()
{
    if (!allowsDocumentCreation_ || !delegate_ || currentFolder_.isEmpty())
        return;
    ++userChoices_;
    QPointer<DocumentBrowserViewController> self(this);
    delegate_->documentBrowserDidRequestDocumentCreation(
        [self](std::optional<QUrl> url, DocumentBrowserImportMode mode) {
            // No URL, or the mode none, means that nothing is to be imported, and the delegate
            // gets no further call.
            if (!self || !url || mode == DocumentBrowserImportMode::none)
                return;
            const QUrl source = *url;
            auto finished = [self, source](OptionalError error, std::optional<QUrl> destination) {
                if (!self || !self->delegate_)
                    return;
                if (error) {
                    self->delegate_->documentBrowserFailedToImportDocument(source, *error);
                    return;
                }
                // When the file manager reports success without a destination, the document is
                // taken to be where it was.
                const QUrl imported = destination.value_or(source);
                self->selectURL(imported);
                self->delegate_->documentBrowserDidImportDocument(source, imported);
            };
            // The folder is read when the delegate answers, not when the button was pressed: if
            // another one was opened meanwhile, the document goes there.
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
    ++userChoices_;
    QPointer<DocumentBrowserViewController> self(this);
    FSFileManager::sharedManager().copyFilesAtURLs(
        urls, QUrl::fromLocalFile(currentFolder_), [self, urls](OptionalError error, QList<QUrl> copies) {
            if (!self)
                return;
            if (!copies.isEmpty())
                self->selectURL(copies.first());
            // Takes the copies to match the first URLs in order, so their number is the index of
            // the one that failed: two copies out of five point to urls[2]. Past the end, value()
            // gives an empty URL.
            if (error && self->delegate_)
                self->delegate_->documentBrowserFailedToImportDocument(urls.value(copies.size()), *error);
        });
}

// Ends in one of four ways: an error for a URL that is not local; a selection for a document
// inside the root; the same URL given back, with nothing selected, when no import is wanted or no
// folder is shown; or a copy in the current folder, selected once it is made. The completion also
// runs if the browser has gone before the copy is done.
void DocumentBrowserViewController::revealDocumentAtURL(const QUrl &url, bool importIfNeeded, Completion completion)
{
    QPointer<DocumentBrowserViewController> self(this);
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
        finish(url, std::nullopt);
        return;
    }
    if (!importIfNeeded || currentFolder_.isEmpty()) {
        finish(url, std::nullopt);
        return;
    }
    FSFileManager::sharedManager().copyFileAtURL(
        url, QUrl::fromLocalFile(currentFolder_),
        [self, url, completion](OptionalError error, std::optional<QUrl> copy) {
            if (self && copy)
                self->selectURL(*copy);
            if (completion)
                completion(error ? std::nullopt : std::optional<QUrl>(copy.value_or(url)), error);
        });
}

// The destination is the neighbour's folder, not the one shown; selecting the result then brings
// the browser there. If that folder is in no location, the file is still imported and the
// selection is dropped. The completion runs even when the browser is gone.
void DocumentBrowserViewController::importDocumentAtURL(const QUrl &url, const QUrl &neighbourURL,
                                                        DocumentBrowserImportMode mode, Completion completion)
{
    QPointer<DocumentBrowserViewController> self(this);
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

void DocumentBrowserViewController::renameItem(const QUrl &url, const QString &newName, Completion completion)
{
    ++userChoices_;
    QPointer<DocumentBrowserViewController> self(this);
    FSFileManager::sharedManager().renameItemAtURL(
        url, newName, [self, completion](OptionalError error, std::optional<QUrl> renamed) {
            if (self && error)
                self->showAlert(tr("Unable to Rename"), FSFileManager::localizedDescriptionForError(*error));
            // Selected under its new name, which the model may not have listed yet; the selection
            // waits for it. The completion comes last, after the alert has been opened or the
            // selection asked for.
            if (self && renamed)
                self->selectURL(*renamed);
            if (completion)
                completion(renamed, error);
        });
}

void DocumentBrowserViewController::renameSelectedItem()
{
    const QList<QUrl> selected = selectedURLs();
    if (selected.size() != 1)
        return;
    const QUrl url = selected.first();
    auto *dialog = new QInputDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("renameDialog"));
    dialog->setWindowTitle(tr("Rename"));
    dialog->setLabelText(tr("New name:"));
    dialog->setTextValue(url.fileName());
    // The URL was taken when the dialog opened, so a later change of the selection does not turn
    // the rename to another item. An unchanged name leaves the disk alone.
    connect(dialog, &QInputDialog::textValueSelected, this, [this, url](const QString &name) {
        if (name != url.fileName())
            renameItem(url, name);
    });
    dialog->open();
    // The name without its extension is what one renames; a folder's whole
    // name.
    if (auto *field = dialog->findChild<QLineEdit *>()) {
        const QString extension =
            QFileInfo(url.toLocalFile()).isDir() ? QString() : Paths::pathExtension(url.fileName());
        // The length of what is selected in the field: for "notes.txt" it is 9 - 3 - 1 = 5, which
        // is "notes". It is done after open(), because the dialog selects its whole text as it is
        // shown.
        const qsizetype stem =
            extension.isEmpty() ? url.fileName().size() : url.fileName().size() - extension.size() - 1;
        field->setSelection(0, int(stem));
    }
}

// Does not test the types again: the buttons and menu entries that lead here are disabled when the
// selection does not suit. Actions that share an identifier run one after another.
void DocumentBrowserViewController::performCustomAction(const QString &identifier)
{
    for (const DocumentBrowserAction &action : std::as_const(customActions_)) {
        if (action.identifier != identifier || !action.handler)
            continue;
        const QList<QUrl> selected = selectedURLs();
        action.handler(action.supportsMultipleItems ? selected : selected.mid(0, 1));
    }
}

// Putting the controller into the stack makes it a child of the browser, and dismissViewController
// deletes it later, so the caller must not delete it as well. Another controller still on show is
// dismissed first. The completion runs from the event loop, and not at all if the browser is
// destroyed before that.
void DocumentBrowserViewController::presentViewController(QWidget *controller, std::function<void()> completion)
{
    if (!controller)
        return;
    if (presented_ && presented_ != controller)
        dismissViewController();
    presented_ = controller;
    stack_->addWidget(controller);
    stack_->setCurrentWidget(controller);
    // The browser's page behind it keeps no width of its own (its bar's
    // buttons): the window narrows as far as the presented screen does.
    browserPage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    controller->setFocus();
    emit presentedViewControllerChanged();
    QTimer::singleShot(0, this, [completion] {
        if (completion)
            completion();
    });
}

void DocumentBrowserViewController::dismissViewController(std::function<void()> completion)
{
    if (QWidget *presented = presented_.data()) {
        // Cleared first, so that whatever the following lines set off finds nothing presented.
        presented_.clear();
        browserPage_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        stack_->setCurrentWidget(browserPage_);
        stack_->removeWidget(presented);
        // Taking a widget out of the stack neither hides nor deletes it. The deletion is put off
        // because the call may come from one of the controller's own signals, which has yet to
        // return.
        presented->hide();
        presented->deleteLater();
        listView_->setFocus();
        emit presentedViewControllerChanged();
    }
    QTimer::singleShot(0, this, [this, completion] {
        // Asked when the timer fires, not at the call: presentViewController dismisses the old
        // controller and sets the new one right after, and then the browser has not appeared.
        if (!presented_)
            viewDidAppear();
        if (completion)
            completion();
    });
}

// Put above the stack, so it stays visible over a presented controller too. A bar added later goes
// above the earlier ones.
void DocumentBrowserViewController::addTopBar(QWidget *bar) { layout_->insertWidget(0, bar); }

void DocumentBrowserViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first showing alone counts; coming back from a presented controller is reported by
    // dismissViewController. The timer lets the show event finish before viewDidAppear runs.
    if (appeared_)
        return;
    appeared_ = true;
    QTimer::singleShot(0, this, [this] { viewDidAppear(); });
}

bool DocumentBrowserViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == locationsList_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A list widget does not report Space as an activation, so it is handled here and kept
        // from the list. With a modifier held, the key goes on to the list.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && locationsList_->currentItem()) {
            openChosenFolder(locationsList_->currentItem()->data(Qt::UserRole).toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocumentBrowserViewController::showAlert(const QString &title, const QString &message)
{
    QMessageBox *alert = Alerts::alertViewWithTitle(title, message, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// MARK: File commands

void DocumentBrowserViewController::finishFileCommand(OptionalError error, const QString &failureTitle,
                                                      const std::optional<QUrl> &select)
{
    // A command on several items can bring both a result and an error, and both are dealt with.
    // The alert is opened without waiting for its answer, so fileCommandFinished is emitted while
    // it may still be on the screen.
    if (select)
        selectURL(*select);
    updateActions();
    if (error)
        showAlert(failureTitle, FSFileManager::localizedDescriptionForError(*error));
    emit fileCommandFinished();
}

// Called before the disk work starts, so that keepSelectionOfLeavingRows recognizes the rows as
// they go. The list replaces that of the command before: items that failed to leave are not taken
// for this one's.
void DocumentBrowserViewController::takingAway(const QList<QUrl> &urls)
{
    leavingByCommand_.clear();
    for (const QUrl &url : urls)
        leavingByCommand_ << cleanAbsolute(url.toLocalFile());
}

void DocumentBrowserViewController::trashSelectedItems()
{
    const QList<QUrl> urls = selectedURLs();
    if (urls.isEmpty())
        return;
    takingAway(urls);
    runOnItems<Trash::Item>(
        this, urls,
        [](const QUrl &url) -> std::variant<Trash::Item, Error> {
            std::variant<Trash::Item, std::error_code> trashed = Trash::moveToTrash(url.toLocalFile());
            if (auto *item = std::get_if<Trash::Item>(&trashed))
                return std::move(*item);
            return Error::posix(std::get<std::error_code>(trashed).value(),
                                tr("“%1” couldn’t be moved to the Trash.").arg(url.fileName()));
        },
        [this](ItemsOutcome<Trash::Item> outcome) {
            // Replaces what was trashed before, so undo reaches back one command; if nothing could
            // be moved, there is nothing left to undo and the bar is hidden. This stands before
            // finishFileCommand, whose updateActions asks canUndoTrash.
            lastTrashed_ = outcome.results;
            QStringList paths;
            for (const Trash::Item &item : outcome.results)
                paths << item.originalPath;
            undoLabel_->setText(tr("Moved %1 to the Trash.").arg(itemsText(paths)));
            undoBar_->setVisible(!paths.isEmpty());
            // Selects nothing itself: keepAnItemCurrent marks the neighbour once the rows have
            // gone.
            finishFileCommand(outcome.error, tr("Unable to Move to the Trash"), std::nullopt);
        });
}

void DocumentBrowserViewController::undoTrash()
{
    // Emptied before the work begins, so a second press while it runs does not put the same items
    // back twice. An item that can't be put back is reported and not offered again.
    const QList<Trash::Item> items = std::exchange(lastTrashed_, {});
    undoBar_->hide();
    if (items.isEmpty())
        return;
    runOnItems<QUrl>(
        this, items,
        [](const Trash::Item &item) -> std::variant<QUrl, Error> {
            if (const std::error_code failed = Trash::putBack(item))
                return Error::fromSystem(failed, Error::Access::writing, QFileInfo(item.originalPath).fileName());
            return QUrl::fromLocalFile(item.originalPath);
        },
        [this](ItemsOutcome<QUrl> outcome) {
            // Selecting the first item put back also opens its folder, should the user have gone
            // elsewhere.
            finishFileCommand(outcome.error, tr("Unable to Put Back"), outcome.first());
        });
}

void DocumentBrowserViewController::duplicateSelectedItems()
{
    const QList<QUrl> urls = selectedURLs();
    if (urls.isEmpty())
        return;
    runOnItems<QUrl>(
        this, urls,
        [](const QUrl &url) -> std::variant<QUrl, Error> {
            const QFileInfo source(url.toLocalFile());
            // A folder's name is not split at its dot: the file "notes.txt" becomes "notes
            // copy.txt", while the folder "v1.2" becomes "v1.2 copy". If that name is taken,
            // uniqueNameWithInitialName looks for another in the same folder.
            const QString extension = source.isDir() ? QString() : Paths::pathExtension(source.fileName());
            const QString stem =
                extension.isEmpty() ? source.fileName() : Paths::deletingPathExtension(source.fileName());
            const QString initial =
                stem + tr(" copy") + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
            const QString name =
                FSFileManager::uniqueNameWithInitialName(initial, source.absolutePath()).value_or(initial);
            const QString copy = QDir(source.absolutePath()).filePath(name);
            if (const std::error_code failed = FileSystem::copyItem(source.absoluteFilePath(), copy))
                return Error::fromSystem(failed, Error::Access::writing, name);
            return QUrl::fromLocalFile(copy);
        },
        [this](ItemsOutcome<QUrl> outcome) {
            finishFileCommand(outcome.error, tr("Unable to Duplicate"), outcome.first());
        });
}

void DocumentBrowserViewController::createFolder()
{
    if (currentFolder_.isEmpty())
        return;
    QPointer<DocumentBrowserViewController> self(this);
    // The folder is copied into the job, so the new one is made where the user asked for it even
    // if they move on meanwhile.
    runInBackground(
        [folder = currentFolder_] {
            const QString initial = tr("New Folder");
            const QString name = FSFileManager::uniqueNameWithInitialName(initial, folder).value_or(initial);
            const QString path = QDir(folder).filePath(name);
            // mkdir tells just whether it worked, so the error carries EACCES whatever the cause
            // was.
            if (!QDir().mkdir(path))
                return std::make_pair(
                    OptionalError(Error::posix(EACCES, tr("The folder “%1” couldn’t be made.").arg(name))),
                    std::optional<QUrl>());
            return std::make_pair(OptionalError(), std::optional<QUrl>(QUrl::fromLocalFile(path)));
        },
        [self](std::pair<OptionalError, std::optional<QUrl>> outcome) {
            if (!self)
                return;
            self->finishFileCommand(outcome.first, tr("Unable to Make a Folder"), outcome.second);
            // Named at once, as the desktop's file managers do.
            if (outcome.second) {
                // The folder exists already and has been selected; the dialog merely renames it,
                // and cancelling leaves it under its first name.
                const QUrl folder = *outcome.second;
                auto *dialog = new QInputDialog(self);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                dialog->setObjectName(QStringLiteral("renameDialog"));
                dialog->setWindowTitle(tr("New Folder"));
                dialog->setLabelText(tr("Name:"));
                dialog->setTextValue(folder.fileName());
                connect(dialog, &QInputDialog::textValueSelected, self, [self, folder](const QString &name) {
                    if (self && name != folder.fileName())
                        self->renameItem(folder, name);
                });
                dialog->open();
                if (auto *field = dialog->findChild<QLineEdit *>())
                    field->selectAll();
            }
        });
}

void DocumentBrowserViewController::chooseFolderForMoving()
{
    if (selectedURLs().isEmpty())
        return;
    // Starts at the top of the location shown. The selection is read again in moveSelectedItems
    // once a folder is chosen, so the items moved are those selected at that moment.
    auto *dialog = new QFileDialog(this, tr("Move To"), locationOf(currentFolder_));
    dialog->setObjectName(QStringLiteral("moveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &path) { moveSelectedItems(QUrl::fromLocalFile(path)); });
    dialog->open();
}

void DocumentBrowserViewController::moveSelectedItems(const QUrl &folderURL)
{
    const QList<QUrl> urls = selectedURLs();
    if (urls.isEmpty() || !folderURL.isLocalFile())
        return;
    takingAway(urls);
    QPointer<DocumentBrowserViewController> self(this);
    runInBackground(
        [urls, folder = cleanAbsolute(folderURL.toLocalFile())] {
            OptionalError error;
            std::optional<QUrl> first;
            for (const QUrl &url : urls) {
                const QString from = cleanAbsolute(url.toLocalFile());
                // Already there, or a folder into itself: nothing to do.
                if (QFileInfo(from).absolutePath() == folder || isInside(folder, from))
                    continue;
                // Nothing in the destination is overwritten by choice of name: one that is taken
                // there gives way to a free one.
                const QString name =
                    FSFileManager::uniqueNameWithInitialName(QFileInfo(from).fileName(), folder).value_or(QString());
                const QString to = QDir(folder).filePath(name);
                if (const std::error_code failed = FileSystem::moveItem(from, to)) {
                    // The first error is the one reported, and the items after it are still moved.
                    if (!error)
                        error = Error::fromSystem(failed, Error::Access::writing, name);
                    continue;
                }
                // A document's versions go with it.
                if (!QFileInfo(to).isDir())
                    FileVersions::moveVersionsOfItem(from, to);
                // This item is selected afterwards, which takes the browser to the destination if
                // it lies in a location; otherwise it stays in the folder shown.
                if (!first)
                    first = QUrl::fromLocalFile(to);
            }
            return std::make_pair(error, first);
        },
        [self](std::pair<OptionalError, std::optional<QUrl>> outcome) {
            if (self)
                self->finishFileCommand(outcome.first, tr("Unable to Move"), outcome.second);
        });
}

void DocumentBrowserViewController::showContextMenu(const QPoint &position)
{
    const QModelIndex index = listView_->indexAt(position);
    // A click on an item outside the selection selects it alone; one on a selected item keeps the
    // whole selection, and one on empty space changes nothing.
    if (index.isValid() && !listView_->selectionModel()->isSelected(index))
        listView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("browserContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : std::as_const(fileActions_))
        if (action->objectName() != QLatin1String("addLocationAction"))
            menu->addAction(action);
    if (!customActions_.isEmpty())
        menu->addSeparator();
    for (qsizetype i = 0; i < customActions_.size() && i < customButtons_.size(); ++i) {
        QAction *custom = menu->addAction(customActions_[i].localizedTitle);
        // The button's state is reused. The selection made above has already gone through
        // updateActions, which its signal calls directly, so the state fits the item clicked.
        custom->setEnabled(customButtons_[i]->isEnabled());
        connect(custom, &QAction::triggered, this,
                [this, identifier = customActions_[i].identifier] { performCustomAction(identifier); });
    }
    // The position is given in the viewport's coordinates, not in the list's. popup() returns at
    // once and the menu deletes itself when closed; the shared file actions belong to the browser
    // and live on.
    menu->popup(listView_->viewport()->mapToGlobal(position));
}
