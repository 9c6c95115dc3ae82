#pragma once

#include "editor/TextEditorPresenter.h"
#include "platform/AppDataProblems.h"
#include "platform/InterruptedWrites.h"
#include "platform/RecoveryStore.h"
#include "shell/DocumentBrowser.h"
#include "widgets/FilePreviewController.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class NoticeBar;
class QTimer;
class TextDocument;
class TextEditorViewController;

// The root screen of every window: the document browser over the documents
// folder. Every way of opening a document ends in presentDocument, which
// shows images and PDF files in the file viewer and everything else in the
// editor, presented over the browser. It also creates new documents for the
// editor's and the window's "new document" commands, opens documents handed
// to the app from outside, and follows the browser-style setting and the
// desktop's appearance.
class AppRootViewController : public DocumentBrowserViewController,
                              public DocumentBrowserDelegate,
                              public FilePreviewDataSource,
                              public TextEditorPresenter {
    Q_OBJECT

public:
    // Makes the version browser for a file; the window presents it over
    // itself. Until one is set, the "Versions" action shows nothing.
    using VersionsBrowserFactory = std::function<QDialog *(const QUrl &url, QWidget *parent)>;
    static void setVersionsBrowserFactory(VersionsBrowserFactory factory);

    static QString bookmarkDataKey() { return QStringLiteral("bookmarkData"); }

    explicit AppRootViewController(QWidget *parent = nullptr);
    ~AppRootViewController() override;

    // The editor of the last document that opened; kept after the editor
    // is dismissed, when it no longer has a document.
    TextEditorViewController *textEditorViewController() const { return textEditorViewController_; }
    // The document the window shows: the editor's, while the editor is
    // presented; none while the browser shows.
    TextDocument *documentOnScreen() const;
    // The file the viewer shows.
    QUrl previewItem() const { return previewItem_; }
    // The scene's window, set by the scene before it opens a document.
    QWidget *sceneWindow() const { return sceneWindow_; }
    void setSceneWindow(QWidget *window) { sceneWindow_ = window; }

    void presentDocument(const QUrl &url, bool startEditing, qsizetype scrollTo);
    // Shows a document the app set out to show by itself (the first
    // launch's sample, the last run's document) unless the user chose
    // something in the browser since it was asked for, when userChoices()
    // was choicesWhenAsked: what the user chose is not covered over.
    void presentDocumentUnlessOvertaken(const QUrl &url, qsizetype scrollTo, quint64 choicesWhenAsked);
    void createNewDocumentNextToNeighbourURL(const QUrl &neighbourURL) override;
    void openDocumentInPlace(const QUrl &url) override { openDocument(url, true); }
    void createNewDocument();
    void openDocument(const QUrl &url, bool inPlace);
    void presentQuickLook(const QUrl &url);
    void applyBrowserStyle();
    void requestReviewIfNeeded();
    void installVersionsBrowserAction();
    void presentVersionsBrowser(const QList<QUrl> &urls);
    // Offers, in a bar across the window, the text that an earlier run kept
    // because it could not be saved, or typed and did not save before it
    // was killed (when it differs from the file and from every document in
    // the documents folder); accepted, each text becomes a new document
    // next to the others ("Name (Recovered).md") and the first one opens.
    void offerRecoveredText();
    // How the offer names each copy: its file's name, with the folder when
    // another copy has the same name, and the time it was kept when another
    // copy is of the same file; the text of a save whose document is not
    // known as such.
    static QStringList recoveredTextNames(const QList<RecoveryStore::RecoveredText> &copies);
    // The offer's text, naming the copies.
    static QString recoveredTextOffer(const QList<RecoveryStore::RecoveredText> &copies);
    // What is said of copies that went between the offer and the writer's
    // answer.
    static QString recoveredTextsGone(const QList<RecoveryStore::RecoveredText> &copies);
    // What is said of copies that could not be written as new documents
    // (the documents folder refuses them, a full disk): why, and that they
    // stay offered.
    static QString recoveredTextsNotWritten(const QList<std::pair<RecoveryStore::RecoveredText, Error>> &copies);
    // The bar's title and message about saves whose document is not known
    // (their marks could not be read): their texts kept and offered, not
    // kept yet (with the reason), or kept nowhere any more, and the files
    // held as half written. `offered` tells whether such a text is in the
    // offer; `heldBy` names the documents that already hold the kept texts
    // left out of it.
    static std::pair<QString, QString> unknownInterruptedSaveNotice(const InterruptedWrites::UnknownWrites &unknown,
                                                                    bool offered, const QStringList &heldBy);
    // What the bar says of the app's own files that cannot be written: the
    // title, then why each kind fails, what is lost until it is mended and
    // what is still kept (of the kinds known to work), and where recovery
    // copies go meanwhile when they go outside the data folder, with how
    // long they last there.
    static std::pair<QString, QString>
    appDataProblemNotice(const std::map<AppDataProblems::Kind, Error> &problems,
                         const std::set<AppDataProblems::Kind> &working,
                         const std::optional<QString> &recoveryFallback = {},
                         RecoveryStore::Lifetime fallbackLifetime = RecoveryStore::Lifetime::lasting);
    // Stores the theme the user chose for the desktop's appearance and,
    // when that changed the theme, posts "ThemeDidChange".
    static void switchThemeIfNeeded();

    // DocumentBrowserDelegate
    void documentBrowserDidRequestDocumentCreation(ImportHandler importHandler) override;
    void documentBrowserDidPickDocumentURLs(const QList<QUrl> &urls) override;
    void documentBrowserDidImportDocument(const QUrl &sourceURL, const QUrl &destinationURL) override;
    void documentBrowserFailedToImportDocument(const QUrl &url, const Error &error) override;

    // FilePreviewDataSource
    int numberOfPreviewItems() override { return 1; }
    QUrl previewItemAtIndex(int) override { return previewItem_; }

    // TextEditorPresenter
    QWidget *presentingScreen() override { return this; }
    void dismissTextEditor(std::function<void()> completion) override;

signals:
    // Another document is on screen, the one there has a new name, or the
    // browser shows again.
    void documentOnScreenChanged();

protected:
    void viewDidAppear() override;
    void changeEvent(QEvent *event) override;

private:
    enum class AlertStyle { controllers, helpers };
    void present(const QUrl &url, qsizetype scrollTo, std::optional<quint64> choicesWhenAsked);
    // Creates an empty document and shows it: in the editor given, when it
    // is still on screen without a document, else in a new one.
    void revealNewDocument(QPointer<TextEditorViewController> editor);
    // Tells that the app's own files cannot be written, until they can
    // again; a bar the user closed stays closed for the run.
    void showAppDataProblem();
    void showAlert(const char *title, const char *comment, const std::optional<QString> &message,
                   AlertStyle style = AlertStyle::controllers);
    // Shows the offer of the copies in place of any before, following the
    // copies that go meanwhile.
    void showRecoveryOffer(const QList<RecoveryStore::RecoveredText> &copies);
    // The offer is answered (or has nothing left to offer): the bar goes.
    void endRecoveryOffer();
    // The text of a save whose document is not known left the offer by
    // another hand: its bar says what is left of it.
    void retellUnknownInterruptedSaves();
    // Writes the copies offered as new documents and opens the first.
    void openRecoveredText();

    QPointer<TextEditorViewController> textEditorViewController_;
    // The file of the document in the editor, under its latest name; kept
    // through the close that comes before the editor is dismissed.
    QUrl documentFileOnScreen_;
    quint64 openRequests_ = 0; // documents asked to be shown; the latest wins
    QUrl previewItem_;
    QPointer<QWidget> sceneWindow_;
    NoticeBar *dataProblemBar_;
    bool dataProblemDismissed_ = false;
    // This window tells of the app's own files (it took the problem first).
    bool showsDataProblems_ = false;
    // While this window tells of failures: nothing may write files of the
    // kinds that fail (the conflict screen waits), so they are written
    // again from time to time, and the bar goes once the disk has room.
    QTimer *dataProblemRetry_;
    // Tells of a save of a document not known any more (its note in the
    // journal cannot be read), whose text the offer holds.
    NoticeBar *unknownInterruptedSaveBar_;
    // The documents that hold such texts, left out of the offer.
    QStringList unknownSavesHeldBy_;
    NoticeBar *recoveryBar_;
    // What the offer on show holds; none while it does not show.
    std::shared_ptr<QList<RecoveryStore::RecoveredText>> offeredCopies_;
    // Follows the offered copies while the offer shows.
    QPointer<QObject> recoveryFollower_;
    std::optional<int> appliedBrowserStyle_;
};
