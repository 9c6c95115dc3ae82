#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// One file a document names that the app could not read.
class AccessIssue : public QObject {
    Q_OBJECT

public:
    explicit AccessIssue(const QUrl &url, QObject *parent = nullptr);

    QUrl url() const { return url_; }
    // Whether a stored bookmark covers the file.
    bool isResolved() const { return isResolved_; }
    // The lower-case hexadecimal MD5 of the file's path.
    QString id() const;
    // The folder of the file, where the pickers open.
    QString folderPath() const;
    QUrl folderURL() const;
    // The file's name with its percent escapes decoded; empty when they do
    // not decode.
    QString displayName() const;

    void refreshResolvedState();

signals:
    void resolvedStateChanged();

private:
    QUrl url_;
    bool isResolved_ = false;
};

// What the user may pick in the file dialog and what happens with the pick.
struct DocumentPicker {
    // Content type identifiers (ContentType); the folder type picks folders.
    QStringList openingTypes;
    bool asCopy = false;
    std::optional<QUrl> initialDirectory;
    // Gets the picked URLs, or an empty list when the user cancels.
    std::function<void(const QList<QUrl> &urls)> completionHandler;

    // The dialog, set up once: a later change of the description changes
    // nothing on it. Several items may be picked.
    QFileDialog *makeViewController(QWidget *parent) const;
};

// A row: the file's status, name and folder. A click picks a file to grant
// (the file itself), the context menu a folder; neither while the file is
// covered.
class SecurityAccessCellView : public QPushButton {
    Q_OBJECT

public:
    SecurityAccessCellView(AccessIssue *issue, QWidget *parent = nullptr);

    AccessIssue *issue() const { return issue_; }
    bool isFolderPickerVisible() const { return folderPicker_ != nullptr; }
    bool isFilePickerVisible() const { return filePicker_ != nullptr; }
    void setFolderPickerVisible(bool visible);
    void setFilePickerVisible(bool visible);
    // The picker shown, if any.
    QFileDialog *picker() const;

    // Keeps bookmarks of the picked files and folders (each accessed while
    // it is added; a failure leaves the file uncovered), then announces
    // "ImageAccessDidChange", also for an empty pick (a cancel), and
    // refreshes its entry. The done call follows, for tests.
    void grantAccess(const QList<QUrl> &urls, std::function<void()> done = {});

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyIssueState();
    void setPickerVisible(QPointer<QFileDialog> &picker, bool folders, bool visible);
    QFileDialog *showPicker(bool folders);

    AccessIssue *issue_;
    QLabel *status_;
    QLabel *name_;
    QLabel *chevron_;
    QLabel *folder_;
    QPointer<QFileDialog> folderPicker_;
    QPointer<QFileDialog> filePicker_;
};

// The access issues of a document: what each file is and where, whether it
// is covered now, and the rows that grant access to it. Every
// "ImageAccessDidChange" refreshes all entries, so one folder granted
// resolves every file inside it.
class SecurityAccessView : public QWidget {
    Q_OBJECT

public:
    explicit SecurityAccessView(const QList<QUrl> &urls, QWidget *parent = nullptr);
    ~SecurityAccessView() override;

    // Shows the screen for the files in a window over the presenter, in
    // the preview theme's look; none for an empty list.
    static QDialog *presentForURLs(const QList<QUrl> &urls, QWidget *presenter);

    const QList<AccessIssue *> &issues() const { return issues_; }
    QList<SecurityAccessCellView *> rows() const { return rows_; }
    // Only where the platform has no other way to close the screen (phones).
    QPushButton *doneButton() const { return doneButton_; }

private:
    void refreshIssues();

    QList<AccessIssue *> issues_;
    QList<SecurityAccessCellView *> rows_;
    QPushButton *doneButton_ = nullptr;
    int observer_;
};
