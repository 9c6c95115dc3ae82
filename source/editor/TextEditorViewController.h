#pragma once

#include "documents/DocumentLifeCycle.h"
#include "documents/TextDocument.h"
#include "editor/EditorTimers.h"
#include "editor/PreviewPresenter.h"
#include "editor/SnippetExpansion.h"
#include "editor/TextEditorPresenter.h"
#include "editor/TextViewDelegate.h"
#include "platform/FileVersions.h"
#include "platform/WeakDelegate.h"
#include "widgets/FilePreviewController.h"
#include "widgets/NavigationDelegatingController.h"

#include <QFileDialog>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class EditorPopup;
class EditorSearchDelegate;
class GoToMenuViewController;
class KeyboardAccessoryController;
class NotificationPopup;
class OutlineNavigator;
class ShortcutsBarController;
class SmallAccessoryInputView;
class TextSearchController;
class TextStatisticsBarView;
class TextStatisticsObject;
class TextViewSearchMarks;
class QMenu;
class QPrinter;
class QProgressBar;
class QTemporaryDir;
class QToolButton;
class SnippetServiceDelegate;
class TextView;
class TitleNavigationBar;
class UnsavedTextGuard;

// The editor screen: the one screen that shows an open document. It owns
// the text view the user writes in, its preview and its timers, and the
// document's life cycle (DocumentLifeCycle: open, save, close, rename,
// states, reverts, conflicts), whose work it shows; it answers the text
// view while the user writes (list continuation, task boxes, links), saves
// after a pause in typing, renames the document from the title field,
// inserts image and file references and gives the plain text as a PDF, a
// printout or a copy. Around the text it holds the search bar, the "Go to"
// menu, the statistics, the symbol bar and the shortcuts grid.
class TextEditorViewController : public QWidget,
                                 public DocumentLifeCycleDelegate,
                                 public TextViewDelegate,
                                 public SnippetFillDelegate,
                                 public FilePreviewDataSource {
    Q_OBJECT

public:
    using Completion = std::function<void(bool success)>;

    // Seconds from the last change to each timer's work.
    static constexpr int statisticsMilliseconds = 3000;
    static constexpr int autosaveMilliseconds = 3000;
    static constexpr int previewRefreshMilliseconds = 1500;
    // From "editing disabled" to the text view giving up the keyboard.
    static constexpr int editingDisabledMilliseconds = 1000;
    // How long a notice stays.
    static constexpr double noticeSeconds = 1.5;

    // Screens built elsewhere that the editor presents from its bar. An
    // item whose screen has no factory is left out of the bar. A factory
    // may show its screen itself (a dialog already visible): the editor then
    // only remembers it. An empty factory takes the screen's away.
    enum class Screen { settings };
    using ScreenFactory = std::function<QWidget *(TextEditorViewController *editor)>;
    static void setScreenFactory(Screen screen, ScreenFactory factory);
    static void setPreviewPresenterFactory(PreviewPresenterFactory factory);
    // The clock of the timers of editors made from now on (tests drive
    // one by hand); none: Qt's timers.
    static void setDefaultTimerClock(TimerClock *clock);

    explicit TextEditorViewController(QWidget *parent = nullptr);
    ~TextEditorViewController() override;

    // The open document; none before an open and after a close.
    TextDocument *document() const { return lifeCycle_->document(); }
    TextView *textView() const { return textView_; }
    TitleNavigationBar *titleBar() const { return titleBar_; }
    NotificationPopup *notificationPopup() const { return notificationPopup_; }
    // None while the app has no preview.
    PreviewPresenter *previewController() const { return previewController_.get(); }

    // The document browser that presented this editor; none once it is gone.
    TextEditorPresenter *rootViewController() const { return rootViewController_.get(); }
    void setRootViewController(TextEditorPresenter *controller);

    // The character location shown when the text first appears; set before
    // the open.
    qsizetype documentScrollRangeLocation() const { return documentScrollRangeLocation_; }
    void setDocumentScrollRangeLocation(qsizetype location) { documentScrollRangeLocation_ = location; }

    // The snippet service's controller of this editor; none while snippet
    // expansion is off.
    SnippetServiceDelegate *snippetServiceDelegate() const { return snippetService_.get(); }

    // The files the document names that could not be read, from the last
    // highlighting; none when there were none.
    const std::optional<QList<QUrl>> &accessIssuesList() const { return accessIssuesList_; }
    void setAccessIssuesList(const std::optional<QList<QUrl>> &list) { accessIssuesList_ = list; }

    void setTimerClock(TimerClock *clock);
    const OneShotTimer &statisticsTimer() const { return wordCounterRefreshTimer_; }
    const OneShotTimer &autosaveTimer() const { return autosaveTimer_; }
    const OneShotTimer &previewRefreshTimer() const { return previewRefreshTimer_; }
    const OneShotTimer &editingDisabledTimer() const { return editingDisabledTimer_; }

    // Document life cycle: the work is DocumentLifeCycle's (see there); a
    // close also stops the timers and removes the preview's page file.
    void openFileAtURL(const QUrl &url, Completion completion = {})
    {
        lifeCycle_->openFileAtURL(url, std::move(completion));
    }
    void saveDocument(Completion completion = {}) { lifeCycle_->saveDocument(std::move(completion)); }
    void closeDocumentWithCompletionHandler(Completion completion = {})
    {
        lifeCycle_->closeDocumentWithCompletionHandler(std::move(completion));
    }
    void closeDocumentAskingFirst(std::function<void(const QUrl &closedURL)> completion)
    {
        lifeCycle_->closeDocumentAskingFirst(std::move(completion));
    }
    void dismissEditorWithCompletionHandler(std::function<void()> completion = {})
    {
        lifeCycle_->dismissEditorWithCompletionHandler(std::move(completion));
    }
    void renameDocumentWithName(const QString &name, Completion completion = {})
    {
        lifeCycle_->renameDocumentWithName(name, std::move(completion));
    }
    // The keyboard goes to the title field, where the name is edited as
    // after a click there (Return or Escape ends it and renames); the text
    // has it again afterwards when it had it before. Nothing while the
    // field may not be edited.
    void beginRenaming(QObject *sender = nullptr);
    static QString convertWindowsLineEndingsToUnix(const QString &text)
    {
        return DocumentLifeCycle::convertWindowsLineEndingsToUnix(text);
    }
    void resolveVersionsConflict() { lifeCycle_->resolveVersionsConflict(); }
    void resolveVersionsConflictWithVersion(const std::optional<FileVersion> &version)
    {
        lifeCycle_->resolveVersionsConflictWithVersion(version);
    }
    const OptionalError &lastOpenError() const { return lifeCycle_->lastOpenError(); }
    UnsavedTextGuard *unsavedTextGuard() const { return lifeCycle_->unsavedTextGuard(); }
    PresentationSheet *resolveConflictManager() const { return lifeCycle_->resolveConflictManager(); }

    // ConflictResolverControllerDelegate
    void conflictResolverControllerDidChooseVersion(ConflictResolverViewController *,
                                                    const FileVersion &version) override
    {
        lifeCycle_->conflictResolverControllerDidChooseVersion(version);
    }
    void conflictResolverControllerCanceled(ConflictResolverViewController *) override
    {
        lifeCycle_->conflictResolverControllerCanceled();
    }

    // TextDocumentDelegate
    void didRevertDocumentWith(bool success) override { lifeCycle_->didRevertDocumentWith(success); }
    void documentURLDidChange(const QUrl &newURL) override;
    TextPieces getDataToSave() override;
    void editingEnabled() override;

    // The editing loop.

    // Continues the list of the caret's line for a typed line break, as one
    // undo step; false when the line is no list line (the break is then an
    // ordinary one).
    bool performListAutocompleteWithNewLine(const QString &lineBreak);
    void startTextCounterTimer();
    void refreshTextCounter();
    void resetAutosaveTimer();
    void restartPreviewRefreshTimer();
    // A notice with a symbol and one line of text, for a moment.
    void showMomentaryHUDWithTitle(const QString &title, const QIcon &icon);
    // The text view gives up the keyboard.
    void endEditing();
    // The text takes the keyboard, unless the user put it elsewhere on this
    // screen already (the title field, the search bar).
    void giveTextTheKeyboard();
    // The text gives up the keyboard to a screen the editor presents (the
    // settings, the preview, the "Go to" and share menus), and has it,
    // caret shown, when that screen closes or the editor's window is in
    // front again: unless the user put the keyboard elsewhere meanwhile or
    // the text may not be edited.
    void lendKeyboard();
    void takeKeyboardBack();
    // Whether the text view is where the user types.
    bool isTextViewFirstResponder() const;

    // TextViewDelegate
    bool textViewShouldBeginEditing() override;
    void textViewDidBeginEditing() override;
    bool textViewShouldEndEditing() override;
    void textViewDidEndEditing() override;
    bool shouldChangeText(TextRange range, const QString &replacement) override;
    void textViewDidChange() override;
    void textViewDidChangeSelection() override;
    bool shouldInteractWithURL(const QUrl &url, TextRange range) override;

    // Bars, menus and commands.
    void closeDocument(QObject *sender = nullptr);
    void createNewFile(QObject *sender = nullptr);
    void showMarkdownPreview(QObject *sender = nullptr);
    void showSettings(QObject *sender = nullptr);
    void showGoToMenu(QObject *sender = nullptr);
    void showSearchBar(QObject *sender = nullptr);
    void dismissTextSearchControllerAnimated(bool animated);
    bool isSearchBarActive() const;
    TextSearchController *textSearchController() const;
    // Brings the range into view without moving the caret: the view scrolls
    // only when the range is not well inside it, and then centres it.
    void scrollTextRangeToVisible(TextRange range);
    // The "Go to" menu while it is open.
    GoToMenuViewController *goToMenu() const;
    // The statistics popup and the shortcuts grid, opened at the sender (a
    // button) or below the bar.
    EditorPopup *displayTextStatisticsBar(QObject *sender = nullptr);
    EditorPopup *displayShortcutsBar(QObject *sender = nullptr);
    TextStatisticsObject *textStatistics() const { return textStatistics_; }
    TextStatisticsBarView *textStatisticsView() const;
    bool textStatisticsViewVisible() const;
    ShortcutsBarController *shortcutsController() const;
    // The symbol bar below the text; shown unless the user hid it.
    SmallAccessoryInputView *accessoryView() const;
    KeyboardAccessoryController *keyboardAccessory() const { return keyboardAccessory_; }
    bool isAccessoryViewEnabled() const;
    // Shows or hides the symbol bar and remembers the choice.
    void toggleSymbolBar();
    // The menu or screen presented from the bar last, while shown.
    QWidget *presentingNavigationController() const { return presentingNavigationController_; }
    void toggleEditing(QObject *sender = nullptr);
    void openFile(QObject *sender = nullptr);
    void cancel(QObject *sender = nullptr);
    void increaseSize(QObject *sender = nullptr);
    void decreaseSize(QObject *sender = nullptr);

    // Image and file insertion.
    void insertImageReference(QObject *sender = nullptr);
    void insertLocalImageReference(QObject *sender = nullptr);
    void insertFileReference();
    // Inserts references to the picked files at the caret, in order.
    void insertImageReferencesForURLs(const QList<QUrl> &urls);
    void insertFileReferencesForURLs(const QList<QUrl> &urls);
    QFileDialog *imagePicker() const { return imagePicker_; }
    QFileDialog *filePicker() const { return filePicker_; }

    // Snippet expansion.
    void updateSnippetServiceSettings();
    void updateSnippetServiceSnippets();
    // SnippetFillDelegate
    QString identifierForTextArea(const QWidget *view) override;
    bool prepareForFillSwitch(const QString &identifier) override;
    QWidget *makeIdentifiedTextObjectFirstResponder(const QString &identifier, bool fillWasCanceled,
                                                    qsizetype cursorPosition) override;

    // Appearance.
    void setThemeWithTag(int theme);
    // After a change of the font or the editor options: the title field's
    // font; a font change always closes the search bar.
    void adjustTextViewFont();

    // Share menu and plain-text output.
    void showExportMenu(QObject *sender = nullptr);
    QMenu *shareMenu() const { return shareMenu_; }
    // The whole text on the clipboard as plain text.
    void copyText();
    // Writes the plain text as a PDF into a private temporary folder; the
    // completion gets its URL, or none when it could not be written.
    void convertTextToPDFWithCompletionHandler(std::function<void(std::optional<QUrl>)> completion);
    // Converts and shows the PDF; the file goes when its viewer closes.
    void convertTextToPDF();
    QUrl previewItemURL() const { return previewItemURL_; }
    // Asks for a printer, then prints the plain text.
    void printRawText();
    // Prints the plain text, styled off the GUI thread, on the page setup's
    // paper: to a PDF file as Convert to PDF writes it, on a printer drawn
    // on it. The completion learns whether it printed.
    void printRawTextOn(std::shared_ptr<QPrinter> printer, std::function<void(bool)> completion);

    // FilePreviewDataSource (the plain-text PDF)
    int numberOfPreviewItems() override { return 1; }
    QUrl previewItemAtIndex(int) override { return previewItemURL_; }

signals:
    // The statistics timer fired (or they were asked for): the counts
    // should be computed again.
    void textStatisticsNeeded();
    // The title names another document, or the document's new name, or
    // none.
    void documentNameChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBarItems();
    void buildControls();
    void registerCommands();
    void applyAccessoryViewPreference();
    void updateWordCounter(const QMap<QString, qint64> &statistics);
    void removeSearchBar();
    QWidget *popupAnchor(QObject *sender, const char *buttonName) const;
    bool insertSmartPunctuation(const QString &typed);
    void observeNotifications();
    bool canBeginEditing() const { return lifeCycle_->canBeginEditing(); }
    void signRefusedKeystroke();
    void resignTextView();
    void resignTitleField();
    // What comes before sharing the text: the document saved and what is
    // presented closed; false for a document without a file.
    bool prepareToShare();
    void showDocumentText(const QString &text, bool keepPlace);

    // DocumentLifeCycleDelegate
    void setLoadingIndicatorNeedsDisplay(bool display) override;
    void documentDidOpen(const QString &text) override;
    void documentDidRevert(const QString &text) override;
    std::function<void()> afterFailedRevert() override;
    void documentStateDidChange(Document::State state, Document::State before) override;
    void documentWillClose() override;
    void documentWasForgotten(bool clearText) override;
    void applyEditability() override;
    void updateTitle() override;
    void dismissEditor(std::function<void()> completion) override;
    void dismissEditorAndTell(const QString &title, const QString &message) override;
    void openDocumentInPlace(const QUrl &url) override;
    void dismissPresentedScreen();
    void presentScreen(Screen screen, QWidget *anchor);
    bool textFieldShouldBeginEditing();
    void textFieldDidBeginEditing();
    // Left by Tab or Shift+Tab, the field leaves the keyboard where that
    // key took it.
    void textFieldDidEndEditing(Qt::FocusReason reason = Qt::OtherFocusReason);
    void toggleTaskBox(TextRange range);
    void askToOpenLink(const QUrl &url);
    void insertReferences(int kind, const QList<QUrl> &urls);
    QFileDialog *makePicker(const QString &filter, const QString &name);

    std::unique_ptr<DocumentLifeCycle> lifeCycle_;
    WeakDelegate<TextEditorPresenter> rootViewController_;
    qsizetype documentScrollRangeLocation_ = 0;
    bool editorFirstAppearFlag_ = true;
    std::optional<QList<QUrl>> accessIssuesList_;

    TitleNavigationBar *titleBar_;
    QWidget *textArea_;
    TextView *textView_;
    TextViewEvents *textViewEvents_;
    NotificationPopup *notificationPopup_;
    QProgressBar *loadingIndicatorView_ = nullptr;
    QMenu *shareMenu_ = nullptr;
    QWidget *bottomBars_ = nullptr;
    QPointer<TextSearchController> textSearchController_;
    std::unique_ptr<TextViewSearchMarks> searchMarks_;
    EditorSearchDelegate *searchDelegate_ = nullptr;
    std::unique_ptr<OutlineNavigator> outlineNavigator_;
    QPointer<GoToMenuViewController> goToMenu_;
    TextStatisticsObject *textStatistics_ = nullptr;
    QPointer<EditorPopup> statisticsPopup_;
    QPointer<TextStatisticsBarView> textStatisticsView_;
    QPointer<EditorPopup> shortcutsPopup_;
    QPointer<ShortcutsBarController> shortcutsController_;
    KeyboardAccessoryController *keyboardAccessory_ = nullptr;
    QToolButton *wordCounterButton_ = nullptr;
    QPointer<QWidget> presentingNavigationController_;
    QPointer<QFileDialog> imagePicker_;
    QPointer<QFileDialog> filePicker_;
    std::unique_ptr<PreviewPresenter> previewController_;
    std::unique_ptr<SnippetServiceController> snippetService_;

    OneShotTimer wordCounterRefreshTimer_;
    OneShotTimer autosaveTimer_;
    OneShotTimer previewRefreshTimer_;
    OneShotTimer editingDisabledTimer_;
    // The clock given to those timers, handed on to the search bar's wait;
    // none: Qt's timers.
    TimerClock *timerClock_ = nullptr;

    std::unique_ptr<QTemporaryDir> outputFolder_;
    QUrl previewItemURL_;
    bool forwardingKey_ = false;
    // A presented screen has the keyboard until it closes (lendKeyboard).
    bool keyboardLent_ = false;
    // The title field is being edited to rename the document.
    bool renaming_ = false;
};
