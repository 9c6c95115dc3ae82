#pragma once

#include "platform/Error.h"
#include "platform/Trash.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractFileIconProvider;
class QAction;
class QListWidget;
class QPushButton;
class QFileSystemModel;
class QLabel;
class QListView;
class QStackedLayout;
class QVBoxLayout;
class QToolButton;
class QModelIndex;

// How a file handed to the browser comes into the folder it shows.
enum class DocumentBrowserImportMode { none, copy, move };

// A command of the browser's own, offered for the selected item.
struct DocumentBrowserAction {
    enum class Availability { menu = 1, navigationBar = 2 };

    QString identifier;
    QString localizedTitle;
    Availability availability = Availability::navigationBar;
    QIcon image;
    bool supportsMultipleItems = true;
    // Content type identifiers (ContentType) of the items it serves.
    QStringList supportedContentTypes;
    std::function<void(const QList<QUrl> &urls)> handler;
};

// What the browser asks of the app.
class DocumentBrowserDelegate {
public:
    using ImportHandler = std::function<void(std::optional<QUrl> url, DocumentBrowserImportMode mode)>;

    virtual ~DocumentBrowserDelegate() = default;
    // The user asked for a new document: hand a file to import, or none.
    virtual void documentBrowserDidRequestDocumentCreation(ImportHandler importHandler) = 0;
    // The user picked documents to open.
    virtual void documentBrowserDidPickDocumentURLs(const QList<QUrl> &urls) = 0;
    virtual void documentBrowserDidImportDocument(const QUrl &sourceURL, const QUrl &destinationURL) = 0;
    virtual void documentBrowserFailedToImportDocument(const QUrl &url, const Error &error) = 0;
};

// The document browser: a screen over the user's locations (the app's
// documents folder, the folders documents were opened from or access was
// granted to, and any folder the user adds) where the user browses folders,
// creates, imports, opens, renames, duplicates and moves documents, makes
// folders, moves items to the trash (with undo), reveals documents, and
// starts the app's own actions. It also hosts the screen presented over it
// (the editor).
//
// File work runs on the shared thread pool (FSFileManager); the folder
// listing is the file-system model's own background work.
class DocumentBrowserViewController : public QWidget {
    Q_OBJECT

public:
    using Completion = std::function<void(std::optional<QUrl> url, OptionalError error)>;

    explicit DocumentBrowserViewController(QWidget *parent = nullptr);
    ~DocumentBrowserViewController() override;

    void setDelegate(DocumentBrowserDelegate *delegate) { delegate_ = delegate; }

    bool allowsDocumentCreation() const { return allowsDocumentCreation_; }
    void setAllowsDocumentCreation(bool allows);
    bool allowsPickingMultipleItems() const { return allowsPickingMultipleItems_; }
    void setAllowsPickingMultipleItems(bool allows);
    // Width over height of the document icons.
    qreal defaultDocumentAspectRatio() const { return aspectRatio_; }
    void setDefaultDocumentAspectRatio(qreal ratio);

    void setCustomActions(const QList<DocumentBrowserAction> &actions);
    QList<DocumentBrowserAction> customActions() const { return customActions_; }

    // The folder the browser starts in, its first location; files from
    // outside it are imported into the folder shown. Empty for none.
    QString rootFolder() const { return rootFolder_; }
    void setRootFolder(const QString &path);
    QString currentFolder() const { return currentFolder_; }
    // Shows a folder inside one of the locations; false for one outside.
    bool openFolder(const QString &path);

    // Where the browser can go: the root folder, then the other locations
    // (those that exist). A location is never left upwards.
    QStringList locations() const;
    // Whether the folder lies in one of the locations.
    bool locationCovers(const QString &path) const { return !locationOf(path).isEmpty(); }
    // Whether the path lies in the root folder.
    bool isInsideRoot(const QString &path) const;
    // Adds a folder to the locations; remembered ones stay across runs.
    void addLocation(const QString &path, bool remember = true);
    // Asks the user for a folder to add and shows it.
    void chooseLocation();

    // The file commands, on the selected items.
    void trashSelectedItems();
    // Puts the items last moved to the trash back where they were.
    void undoTrash();
    bool canUndoTrash() const { return !lastTrashed_.isEmpty(); }
    void duplicateSelectedItems();
    // Makes a new folder in the folder shown and offers to name it.
    void createFolder();
    // Moves the selected items into the folder.
    void moveSelectedItems(const QUrl &folderURL);
    // Asks the user for the folder to move the selected items into.
    void chooseFolderForMoving();
    // The browser's file commands (toolbar, menu and context menu), by
    // object name: "trashAction", "undoTrashAction", "duplicateAction",
    // "newFolderAction", "moveAction", "renameAction", "addLocationAction".
    QAction *fileAction(const QString &name) const;
    QList<QUrl> selectedURLs() const;
    // Selects the item once the listing shows it.
    void selectURL(const QUrl &url);
    // Makes the item current and selected once the listing of the
    // folder shown has it, unless the user made another one current: the
    // document on screen renamed is the one the grid comes back to.
    void makeCurrentWhenListed(const QUrl &url);
    // Makes the item of the folder shown current and selected once listed:
    // the document just closed is where the browser comes back to.
    void comeBackToItem(const QUrl &url);
    // The choices the user made here so far: items selected, opened,
    // created, imported or renamed, folders opened. What the app set out to
    // show by itself gives way to a choice made since.
    quint64 userChoices() const { return userChoices_; }

    // Shows the document in the browser. A file outside the root folder is
    // copied into the folder shown when importIfNeeded is set (the
    // completion gets the copy), else left where it is.
    void revealDocumentAtURL(const QUrl &url, bool importIfNeeded, Completion completion);
    // Brings the file into the folder of the neighbour.
    void importDocumentAtURL(const QUrl &url, const QUrl &neighbourURL, DocumentBrowserImportMode mode,
                             Completion completion);

    // The user's commands, also reachable from the toolbar.
    void createDocument();
    void pickDocuments(const QList<QUrl> &urls);
    // Copies the files into the folder shown.
    void importDocuments(const QList<QUrl> &urls);
    // Gives the item the new name (extension included) in its folder; on
    // failure the user is told why.
    void renameItem(const QUrl &url, const QString &newName, Completion completion = {});
    // Asks the user for a new name of the selected item.
    void renameSelectedItem();
    void performCustomAction(const QString &identifier);

    // The screen presented over the browser, which then hides behind it.
    QWidget *presentedViewController() const { return presented_; }
    void presentViewController(QWidget *controller, std::function<void()> completion = {});
    // Removes the presented screen (deleted later) and shows the browser.
    void dismissViewController(std::function<void()> completion = {});
    // Lays the bar out across the top, over the browser and any screen
    // presented over it.
    void addTopBar(QWidget *bar);

    // The list of the folder shown, for tests.
    QListView *listView() const { return listView_; }

signals:
    // A file command finished (trash, undo, duplicate, move, new folder).
    void fileCommandFinished();
    // A screen was presented over the browser, or the browser shows again.
    void presentedViewControllerChanged();

protected:
    // The browser has come into view: first shown, or uncovered by a
    // dismissal.
    virtual void viewDidAppear() {}
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(const QModelIndex &index);
    void applySelection();
    // Entering a folder makes an item current once it is listed: the one
    // come back from, else the first, until the user makes another one
    // current.
    void makeAnItemCurrent();
    bool openChosenFolder(const QString &path);
    void keepSelectionOfLeavingRows(const QModelIndex &parent, int first, int last);
    // After a change of the listing, an item is current: the one asked for
    // (makeCurrentWhenListed), else the neighbour of the current item that
    // a file command took away.
    void keepAnItemCurrent();
    void setCurrentByBrowser(const QModelIndex &index);
    bool isCurrentAndSelected(const QModelIndex &index) const;
    // The item of the folder shown at the path, once its listing has it.
    QModelIndex listedIndex(const QString &path) const;
    void updateActions();
    // Tab's way through the browser, as it reads.
    void orderTabStops();
    // The location the path lies in; empty for none.
    QString locationOf(const QString &path) const;
    void showAlert(const QString &title, const QString &message);
    void makeFileActions();
    // The keys of the browser's page beside its file commands: Back, Undo,
    // New Document.
    void makeBrowserKeys();
    void reloadLocations();
    void showContextMenu(const QPoint &position);
    // The file command about to run takes the items out of the folder.
    void takingAway(const QList<QUrl> &urls);
    void finishFileCommand(OptionalError error, const QString &failureTitle, const std::optional<QUrl> &select);

    DocumentBrowserDelegate *delegate_ = nullptr;
    bool allowsDocumentCreation_ = false;
    bool allowsPickingMultipleItems_ = false;
    qreal aspectRatio_ = 0.75;
    QList<DocumentBrowserAction> customActions_;

    QString rootFolder_;
    QString currentFolder_;
    QStringList addedLocations_;
    QList<Trash::Item> lastTrashed_;
    QString pendingSelection_;
    // The selected item that left the listing, selected again when it is
    // back.
    QString returningSelection_;
    // The item to make current in the folder entered; empty for the first.
    QString enteredFrom_;
    bool makingCurrent_ = false;
    bool settingCurrent_ = false;
    // The current item was made so by the browser, not by the user.
    bool currentByBrowser_ = false;
    QString wantedCurrent_;
    // The item next to the current one that a file command took away.
    QString neighbourOfLeaving_;
    // The items the last file command takes out of the folder shown.
    QStringList leavingByCommand_;
    quint64 userChoices_ = 0;

    std::unique_ptr<QAbstractFileIconProvider> iconProvider_;
    QVBoxLayout *layout_;
    QStackedLayout *stack_;
    QWidget *browserPage_;
    QPointer<QWidget> presented_;
    bool appeared_ = false;

    QFileSystemModel *model_;
    QListView *listView_;
    QLabel *folderLabel_;
    QLabel *placeholder_;
    QToolButton *upButton_;
    QToolButton *createButton_;
    QToolButton *renameButton_;
    QListWidget *locationsList_;
    QToolButton *addLocationButton_;
    QList<QToolButton *> barButtons_;
    QPushButton *undoButton_;
    QWidget *undoBar_;
    QLabel *undoLabel_;
    QList<QAction *> fileActions_;
    QWidget *actionBar_;
    QList<QToolButton *> customButtons_;
};
