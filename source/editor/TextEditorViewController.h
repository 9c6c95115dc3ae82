#pragma once

#include "ConflictResolverViewController.h"
#include "NavigationDelegatingController.h"
#include "TextDocument.h"
#include "platform/FileVersions.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class AppRootViewController;
class EditorPreviewHost;
class QLabel;
class QToolButton;
class SnippetServiceDelegate;
class TextView;
class UnsavedTextGuard;

// The editor screen: it owns the open document and its text view.
//
// The members below are those the window and the document browser use. For
// now the screen is a plain text editor that opens, edits and saves its
// document; the Markdown editor screen takes its place behind the same
// members.
class TextEditorViewController : public QWidget,
                                 public TextDocumentDelegate,
                                 public ConflictResolverControllerDelegate {
    Q_OBJECT

public:
    using Completion = std::function<void(bool success)>;

    explicit TextEditorViewController(QWidget *parent = nullptr);
    ~TextEditorViewController() override;

    // The open document; none before an open and after a close.
    TextDocument *document() const { return document_.get(); }
    TextView *textView() const { return textView_; }

    AppRootViewController *rootViewController() const { return rootViewController_; }
    void setRootViewController(AppRootViewController *controller) { rootViewController_ = controller; }

    // The character location shown when the text first appears; set before
    // the open.
    qsizetype documentScrollRangeLocation() const { return documentScrollRangeLocation_; }
    void setDocumentScrollRangeLocation(qsizetype location) { documentScrollRangeLocation_ = location; }

    // The snippet service's controller of this editor; none while snippet
    // expansion is off.
    SnippetServiceDelegate *snippetServiceDelegate() const { return nullptr; }

    // Opens the file in this editor, replacing the document open before.
    void openFileAtURL(const QUrl &url, Completion completion = {});
    // Saves unsaved changes and closes the document; the completion gets
    // the close's success once the document is none.
    void closeDocumentWithCompletionHandler(Completion completion = {});
    // Closes the document and has the browser dismiss the editor.
    void dismissEditorWithCompletionHandler(std::function<void()> completion = {});
    // Gives the file the new name (extension included); an error is shown
    // in an alert and the completion gets false.
    void renameDocumentWithName(const QString &name, Completion completion = {});
    // Saves when the document is open and has unsaved changes; the
    // completion (true when nothing needed saving) tells when it is done.
    void saveDocument(Completion completion = {});
    // While the document is in conflict its text is read-only, and the
    // user chooses the side to keep on the conflict screen (presented once
    // at a time), or it is resolved at once with the file's side when
    // there is no conflict version to choose from.
    void resolveVersionsConflict();
    // Keeps the version (none: the file as it is now) in the file, forgets
    // the other versions, marks the conflicts resolved and shows the file's
    // text. Stops at the first step that fails and tells the user; from
    // there the document stays in conflict.
    void resolveVersionsConflictWithVersion(const std::optional<FileVersion> &version);
    // Why the last open failed.
    const OptionalError &lastOpenError() const { return lastOpenError_; }
    // Shows failed saves and deleted files, and asks before the window
    // closes over text that could not be saved.
    UnsavedTextGuard *unsavedTextGuard() const { return unsavedTextGuard_; }
    // The conflict screen presented last.
    PresentationSheet *resolveConflictManager() const { return resolveConflictManager_; }

    // The files the document names that could not be read, from the last
    // highlighting; none when there were none.
    const std::optional<QList<QUrl>> &accessIssuesList() const { return accessIssuesList_; }
    void setAccessIssuesList(const std::optional<QList<QUrl>> &list) { accessIssuesList_ = list; }

    // ConflictResolverControllerDelegate
    void conflictResolverControllerDidChooseVersion(ConflictResolverViewController *resolver,
                                                    const FileVersion &version) override;
    void conflictResolverControllerCanceled(ConflictResolverViewController *resolver) override;

    // TextDocumentDelegate
    void didRevertDocumentWith(bool success) override;
    void documentURLDidChange(const QUrl &newURL) override;
    QString getDataToSave() override;
    void editingEnabled() override;


    // Key-command actions (Command::createNewFile and the rest).
    void createNewFile(QObject *sender);
    void openFile(QObject *sender);
    void toggleEditing(QObject *sender);
    void cancel(QObject *sender);

private:
    void documentStateChanged();
    void applyEditability();
    void dismissConflictResolver(std::function<void()> completion = {});
    void showDocumentText(const QString &text);
    void updateTitle();

    std::unique_ptr<TextDocument> document_;
    QPointer<AppRootViewController> rootViewController_;
    qsizetype documentScrollRangeLocation_ = 0;
    bool showingText_ = false;
    QPointer<PresentationSheet> resolveConflictManager_;
    std::optional<QList<QUrl>> accessIssuesList_;
    OptionalError lastOpenError_;
    UnsavedTextGuard *unsavedTextGuard_;

    QLabel *titleLabel_;
    QToolButton *documentsButton_;
    TextView *textView_;
    // The preview of the document (a window of its own for now).
    EditorPreviewHost *previewHost_;
};
