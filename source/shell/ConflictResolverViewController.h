#pragma once

#include "documents/ConflictResolverControllerDelegate.h"
#include "platform/FileVersions.h"
#include "platform/WeakDelegate.h"
#include "widgets/NavigationDelegatingController.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The versions of a document in conflict: the file as it is now first, then
// the unresolved conflict versions, each told by where it came from (the
// file changed outside the app, this app's unsaved changes), how long ago,
// and the beginning of its text; the text in the editor itself when no
// version holds it, with a note that says which side no version holds and
// where the one not kept goes as a file, as the disks are while the screen
// shows. The user marks one (a click, or the arrow keys from the one
// marked) and confirms it with Done (or Return), or cancels; the screen
// reports either to its delegate and changes no file. Over text being
// typed, the screen appears without taking the keyboard: typing goes on in
// the text until the writer turns to it.
class ConflictResolverViewController : public QWidget {
    Q_OBJECT

public:
    // What a row shows.
    struct Cell {
        // Where the version came from: the file changed outside the app, or
        // this app's unsaved changes.
        QString title;
        // How long ago.
        QString detail;
        // The beginning of the version's text.
        QString excerpt;
        bool hasCheckmark = false;
    };

    explicit ConflictResolverViewController(QWidget *parent = nullptr);

    // The screen in the sheet the editor presents, with its delegate (which
    // lives as long as the presenter): the ConflictResolverFactory of the
    // app's editors.
    static PresentationSheet *makeResolverSheet(const QUrl &fileURL, ConflictResolverControllerDelegate *delegate,
                                                QWidget *presenter, const ConflictInEditor &conflict = {});

    // Not owned; none once `lifetime` (when given) is destroyed.
    ConflictResolverControllerDelegate *delegate() const;
    void setDelegate(ConflictResolverControllerDelegate *delegate, QObject *lifetime = nullptr);

    QUrl fileURL() const { return fileURL_; }
    // Every assignment lists the versions again (on a pool thread; the
    // table follows when they come), and so does every change of the file
    // from then on: the file's row shows what it holds now.
    void setFileURL(const QUrl &url);
    // What is known of a conflict over the text in the editor: said in the
    // note, and that text listed after the versions when no version holds
    // it.
    void setConflictInEditor(const ConflictInEditor &conflict);
    // The note on what no version holds; empty when every side is kept.
    QString note() const;

    // None until listed.
    const std::optional<QList<FileVersion>> &versions() const { return versions_; }
    std::optional<int> selectedRow() const { return selectedRow_; }
    QPushButton *doneButton() const { return doneButton_; }

    int numberOfRows() const;
    Cell cellForRow(int row) const;
    bool shouldHighlightRow(int row) const;
    // Whether the row's version may be kept: not the file on disk while a
    // save cut off in the middle left it half written.
    bool isChoosable(int row) const;

    // The user taps the row: it gets the checkmark and Done is enabled
    // (when it may be chosen).
    void selectRow(int row);
    void cancel();
    void done();

signals:
    void versionsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadData();
    // Lists the versions again when the file changes.
    void followFile();
    // Marks the next row that may be chosen, down (step 1) or up (-1) from
    // the one marked; the first when none is.
    void markNextRow(int step);
    // The versions listed, and the text in the editor after them.
    void setVersions(QList<FileVersion> versions, QStringList excerpts);
    // Looks at the disks again (off the GUI thread) for where a text not
    // kept goes as a file, and says it anew when that changed.
    void lookAgainAtKeptTextsPlaces();

    WeakDelegate<ConflictResolverControllerDelegate> delegate_;
    QUrl fileURL_;
    int listing_ = 0;
    std::optional<QList<FileVersion>> versions_;
    QStringList excerpts_;
    std::optional<int> selectedRow_;
    ConflictInEditor conflict_;
    QLabel *noteLabel_;
    QPushButton *doneButton_;
    QTableWidget *table_;
    QFileSystemWatcher *fileWatcher_ = nullptr;
    QTimer *relistTimer_ = nullptr;
    // Looks again at the disks every second while the screen shows.
    QTimer *placesTimer_ = nullptr;
    bool lookingAtPlaces_ = false;
};
