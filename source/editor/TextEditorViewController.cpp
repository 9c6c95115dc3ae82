#include "editor/TextEditorViewController.h"

#include "access/BookmarkManager.h"
#include "documents/InterruptedSaveNotice.h"
#include "documents/OpenedFileNotice.h"
#include "documents/UnsavedTextGuard.h"
#include "editor/AccessoryButton.h"
#include "editor/EditorIcons.h"
#include "editor/EditorPaths.h"
#include "editor/EditorPopup.h"
#include "editor/EditorSearchDelegate.h"
#include "editor/GoToMenuViewController.h"
#include "editor/KeyboardAccessoryController.h"
#include "editor/ListContinuation.h"
#include "editor/NotificationPopup.h"
#include "editor/OutlineNavigator.h"
#include "editor/PlainTextOutput.h"
#include "editor/ShortcutsBarController.h"
#include "editor/SmallAccessoryInputView.h"
#include "editor/SmartPunctuation.h"
#include "editor/TextReload.h"
#include "editor/TextSearchController.h"
#include "editor/TextSearchView.h"
#include "editor/TextStatisticsBarView.h"
#include "editor/TextStatisticsObject.h"
#include "editor/TextViewSearchMarks.h"
#include "editor/TitleNavigationBar.h"
#include "editor/WordCounterView.h"
#include "export/PaperInfo.h"
#include "export/PrintControllerView.h"
#include "platform/BackgroundWork.h"
#include "platform/NotificationCenter.h"
#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/EditorSettings.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "textview/ImagePreviewController.h"
#include "textview/LayoutManager.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/MarkdownHighlighter.h"
#include "textview/TextView.h"
#include "util/Log.h"
#include "util/Strings.h"
#include "widgets/NoticeBar.h"
#include "widgets/UiHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Factories {
    QHash<int, TextEditorViewController::ScreenFactory> screens;
    PreviewPresenterFactory preview;
    TimerClock *clock = nullptr;
};

Factories &factories()
{
    static Factories registry;
    return registry;
}

// The platform's symbol names, as the desktop's icon themes name them.
QIcon symbolIcon(const QString &symbol)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("doc.circle"), QStringLiteral("document-open")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("xmark.circle"), QStringLiteral("dialog-error")},
        {QStringLiteral("exclamationmark.circle"), QStringLiteral("dialog-warning")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("image-x-generic")},
    };
    return QIcon::fromTheme(names.value(symbol));
}

QIcon symbolIcon(const char *symbol) { return symbolIcon(QString::fromLatin1(symbol)); }

// Qt's own file dialog reports picked files by path only.
QList<QUrl> fileURLs(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

QString documentFolderOf(const QUrl &fileURL) { return QFileInfo(fileURL.toLocalFile()).absolutePath(); }

// The reasons that move the keyboard only for a moment: the window went to
// the background, or a menu opened over it.
bool isPassingFocusChange(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

QMessageBox *presentAlert(QWidget *parent, const QString &title, const std::optional<QString> &message)
{
    QMessageBox *alert = Alerts::alertViewWithTitle(title, message, parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    return alert;
}

} // namespace

void TextEditorViewController::setScreenFactory(Screen screen, ScreenFactory factory)
{
    if (factory)
        factories().screens.insert(int(screen), std::move(factory));
    else
        factories().screens.remove(int(screen));
}

void TextEditorViewController::setPreviewPresenterFactory(PreviewPresenterFactory factory)
{
    factories().preview = std::move(factory);
}

void TextEditorViewController::setDefaultTimerClock(TimerClock *clock) { factories().clock = clock; }

TextEditorViewController::TextEditorViewController(QWidget *parent)
    : QWidget(parent),
      wordCounterRefreshTimer_(statisticsMilliseconds, [this] { refreshTextCounter(); }),
      autosaveTimer_(autosaveMilliseconds, [this] { saveDocument(); }),
      previewRefreshTimer_(previewRefreshMilliseconds,
                           [this] {
                               if (previewController_)
                                   previewController_->refreshWithSourceText(textView_->sharedText());
                           }),
      editingDisabledTimer_(editingDisabledMilliseconds, [this] { resignTextView(); })
{
    lifeCycle_ = std::make_unique<DocumentLifeCycle>(this, this);
    setObjectName(QStringLiteral("textEditor"));
    // Holds the keyboard while the text is not being edited, so the
    // editor's commands and typed keys still reach it. Not by a click: a
    // click on a button of its bars leaves the keyboard, and the caret, in
    // the text.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(true);

    titleBar_ = new TitleNavigationBar(this);
    titleBar_->titleField()->installEventFilter(this);

    textArea_ = new QWidget(this);
    textView_ = new TextView(textArea_);
    auto *areaLayout = new QVBoxLayout(textArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(textView_);
    textViewEvents_ = new TextViewEvents(textView_, this);
    textViewEvents_->setDelegate(this);
    connect(textView_->markdownHighlighter(), &MarkdownHighlighter::accessIssuesChanged, this,
            [this](const std::optional<QList<QUrl>> &issues) { accessIssuesList_ = issues; });
    QPointer<TextEditorViewController> self(this);
    textView_->setPasteFeedback({[self](const QString &title, const QString &symbol) {
                                     if (self)
                                         self->showMomentaryHUDWithTitle(title, symbolIcon(symbol));
                                 },
                                 [self](const Error &error) {
                                     if (self)
                                         presentAlert(self, Strings::defaultAlertTitle(), error.localizedDescription);
                                 }});
    // Another document's characters that only their bytes keep, pasted
    // into a text that held none: the document holds bytes from then on.
    textView_->setBytesHolder([this] {
        if (!document())
            return;
        document()->holdBytesSincePaste();
        textView_->setHeldBytesOrigin(document()->heldBytesOrigin(), document()->reading().holdsBadUnits());
    });
    // A click on an inline image opens its inspector.
    connect(textView_, &TextView::inlineImageClicked, this, [this](int position) {
        dismissPresentedScreen();
        presentingNavigationController_ =
            ImagePreviewController::present(textView_, position, textView_->parentFolder(), this);
    });
    notificationPopup_ = new NotificationPopup(textArea_);

    // Below the text: the search bar while it is shown, then the symbol bar.
    bottomBars_ = new QWidget(this);
    bottomBars_->setObjectName(QStringLiteral("bottomBars"));
    auto *bottomLayout = new QVBoxLayout(bottomBars_);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleBar_);
    // A failed save or a deleted file is told here, under the title, while
    // the text keeps the keyboard; so is a save the last run left half done,
    // and a file that cannot be written or was not read as plain UTF-8.
    layout->addWidget(unsavedTextGuard()->noticeBar());
    layout->addWidget(lifeCycle_->interruptedSaveNotice()->noticeBar());
    layout->addWidget(lifeCycle_->openedFileNotice()->readOnlyBar());
    layout->addWidget(lifeCycle_->openedFileNotice()->encodingBar());
    layout->addWidget(textArea_, 1);
    layout->addWidget(bottomBars_);

    if (factories().clock)
        setTimerClock(factories().clock);
    if (factories().preview)
        previewController_ = factories().preview(this);
    buildControls();
    buildBarItems();
    registerCommands();
    observeNotifications();
    setThemeWithTag(int(ThemeManager::currentTheme()));
    applyEditability();
    // The screen, not its title field, has the keyboard when it appears.
    setFocus(Qt::OtherFocusReason);
}

TextEditorViewController::~TextEditorViewController()
{
    wordCounterRefreshTimer_.invalidate();
    autosaveTimer_.invalidate();
    previewRefreshTimer_.invalidate();
    editingDisabledTimer_.invalidate();
    textViewEvents_->setDelegate(nullptr);
    // The controls go with the screen; the text view tells them nothing
    // more meanwhile.
    textView_->disconnect(this);
    for (EditorPopup *popup :
         {static_cast<EditorPopup *>(goToMenu_.data()), statisticsPopup_.data(), shortcutsPopup_.data()})
        delete popup;
}

void TextEditorViewController::setRootViewController(TextEditorPresenter *controller)
{
    rootViewController_.set(controller, controller ? controller->presentingScreen() : nullptr);
}

void TextEditorViewController::setTimerClock(TimerClock *clock)
{
    timerClock_ = clock;
    if (textSearchController_)
        textSearchController_->setClock(clock);
    for (OneShotTimer *timer :
         {&wordCounterRefreshTimer_, &autosaveTimer_, &previewRefreshTimer_, &editingDisabledTimer_})
        timer->setClock(clock);
    notificationPopup_->setClock(clock);
}

// MARK: Set-up

namespace {

// The symbol a bar button shows, kept on the button so that a new theme
// can tint it again.
constexpr char barSymbolProperty[] = "barSymbol";
constexpr int barIconSize = 18;

} // namespace

void TextEditorViewController::buildBarItems()
{
    // Symbols, named in their tool tips; the word count is the one text.
    const auto item = [this](const char *name, std::optional<EditorIcons::Symbol> symbol, const QString &title,
                             const QString &tip, auto action) {
        auto *button = new QToolButton(titleBar_);
        button->setObjectName(QLatin1String(name));
        button->setText(title);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        if (symbol) {
            button->setProperty(barSymbolProperty, int(*symbol));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setIconSize(QSize(barIconSize, barIconSize));
        }
        connect(button, &QToolButton::clicked, this, [this, button, action] { (this->*action)(button); });
        return button;
    };
    using Symbol = EditorIcons::Symbol;
    QList<QWidget *> left{
        item("documentsButton", Symbol::folder, tr("Documents"), tr("Back to the documents"),
             &TextEditorViewController::closeDocument),
        item("goToButton", Symbol::list, tr("Go to..."), tr("Go to a heading"),
             &TextEditorViewController::showGoToMenu),
        item("newButton", Symbol::compose, tr("New"), tr("New Document"), &TextEditorViewController::createNewFile)};

    QList<QWidget *> right{item("shareButton", Symbol::share, tr("Share"), tr("Copy, convert to PDF or print"),
                                &TextEditorViewController::showExportMenu),
                           item("searchButton", Symbol::magnifier, tr("Search"), tr("Search and replace"),
                                &TextEditorViewController::showSearchBar),
                           item("shortcutsButton", Symbol::command, tr("Shortcuts"), tr("Markdown shortcuts"),
                                &TextEditorViewController::displayShortcutsBar)};
    // The word count at a glance; a click shows all the statistics.
    wordCounterButton_ = item("statisticsButton", std::nullopt, WordCounterView::counterText(0, false),
                              tr("Text Statistics"), &TextEditorViewController::displayTextStatisticsBar);
    right << wordCounterButton_;
    if (factories().screens.contains(int(Screen::settings)))
        right << item("optionsButton", Symbol::textFormat, tr("Options"), tr("Options"),
                      &TextEditorViewController::showSettings);
    if (previewController_)
        right << item("previewButton", Symbol::eye, tr("Preview"), tr("Markdown Preview"),
                      &TextEditorViewController::showMarkdownPreview);
    titleBar_->setItems(left, right);

    shareMenu_ = new QMenu(this);
    shareMenu_->setObjectName(QStringLiteral("shareMenu"));
    shareMenu_->addAction(tr("Copy"), this, &TextEditorViewController::copyText);
    shareMenu_->addAction(tr("Convert to PDF"), this, &TextEditorViewController::convertTextToPDF);
    shareMenu_->addAction(tr("Print"), this, &TextEditorViewController::printRawText);
    // As the menu goes (before what its command opens).
    connect(shareMenu_, &QMenu::aboutToHide, this, &TextEditorViewController::takeKeyboardBack);
}

void TextEditorViewController::registerCommands()
{
    CommandHandlers *commands = CommandHandlers::of(this);
    commands->on(Command::createNewFile, [this](QObject *sender) { createNewFile(sender); });
    commands->on(Command::openFile, [this](QObject *sender) { openFile(sender); });
    commands->on(Command::toggleEditing, [this](QObject *sender) { toggleEditing(sender); });
    commands->validateWith(Command::toggleEditing, [this](CommandValidation &validation) {
        validation.title = isTextViewFirstResponder() ? tr("End Editing") : tr("Start Editing");
    });
    commands->on(Command::cancel, [this](QObject *sender) { cancel(sender); });
    commands->on(Command::insertImageReference, [this](QObject *sender) { insertImageReference(sender); });
    commands->validateWith(Command::insertImageReference,
                           [this](CommandValidation &validation) { validation.enabled = isTextViewFirstResponder(); });
    commands->on(Command::renameDocument, [this](QObject *sender) { beginRenaming(sender); });
    commands->validateWith(Command::renameDocument, [this](CommandValidation &validation) {
        validation.enabled = textFieldShouldBeginEditing();
    });
    commands->on(Command::increaseSize, [this](QObject *sender) { increaseSize(sender); });
    commands->on(Command::decreaseSize, [this](QObject *sender) { decreaseSize(sender); });
    if (previewController_)
        commands->on(Command::showMarkdownPreview, [this](QObject *sender) { showMarkdownPreview(sender); });

    // Search: the bar's own handlers answer these while one of its fields
    // has the keyboard; from the text, Find Next and Find Previous open the
    // bar first.
    const auto hasDocument = [this](CommandValidation &validation) {
        validation.enabled = document() && !document()->fileURL().isEmpty();
    };
    commands->on(Command::find, [this](QObject *sender) { showSearchBar(sender); });
    commands->validateWith(Command::find, hasDocument);
    for (const bool forward : {true, false}) {
        const Command command = forward ? Command::findNext : Command::findPrevious;
        commands->on(command, [this, forward](QObject *sender) {
            if (!textSearchController_)
                showSearchBar(sender);
            else if (forward)
                textSearchController_->nextSearchPosition();
            else
                textSearchController_->prevSearchPosition();
        });
        commands->validateWith(command, hasDocument);
    }
    // Replace All asks first, and only in replace mode.
    commands->on(Command::replaceAll, [this] {
        if (textSearchController_)
            textSearchController_->showReplaceAllPopover();
    });
    commands->validateWith(Command::replaceAll, [this](CommandValidation &validation) {
        validation.enabled = textSearchController_ && textSearchController_->canReplaceAll();
    });

    commands->on(Command::showGoToMenu, [this](QObject *sender) { showGoToMenu(sender); });
    commands->validateWith(Command::showGoToMenu, hasDocument);
    commands->on(Command::showTextStatistics, [this](QObject *sender) { displayTextStatisticsBar(sender); });
    commands->validateWith(Command::showTextStatistics, hasDocument);
    commands->on(Command::displayShortcutsBar, [this](QObject *sender) { displayShortcutsBar(sender); });
    commands->validateWith(Command::displayShortcutsBar,
                           [this](CommandValidation &validation) { validation.enabled = canBeginEditing(); });
    // The Share menu's commands, as the menu bar offers them.
    for (const auto &[command, share] :
         {std::pair{Command::copyText, &TextEditorViewController::copyText},
          std::pair{Command::convertTextToPDF, &TextEditorViewController::convertTextToPDF},
          std::pair{Command::printRawText, &TextEditorViewController::printRawText}}) {
        commands->on(command, [this, share] {
            if (!prepareToShare())
                return;
            resignTitleField();
            (this->*share)();
        });
        commands->validateWith(command, hasDocument);
    }
    commands->on(Command::toggleSymbolBar, [this] { toggleSymbolBar(); });
    commands->on(Command::insertFileReference, [this] { insertFileReference(); });
    commands->validateWith(Command::insertFileReference,
                           [this](CommandValidation &validation) { validation.enabled = canBeginEditing(); });
}

void TextEditorViewController::buildControls()
{
    const EditorTextView text(textView_);
    searchMarks_ = std::make_unique<TextViewSearchMarks>(textView_);

    EditorSearchDelegate::Hooks search;
    search.showMomentaryHUD = [this](const QString &title, const QIcon &icon) {
        showMomentaryHUDWithTitle(title, icon);
    };
    search.scrollTextRangeToVisible = [this](TextRange range, bool) { scrollTextRangeToVisible(range); };
    search.removeSearchBar = [this](bool) { removeSearchBar(); };
    searchDelegate_ = new EditorSearchDelegate(text, searchMarks_.get(), search, this);

    OutlineNavigator::Hooks outline;
    outline.isFocusModeEnabled = [this] { return textView_->isTypewriterModeEnabled(); };
    outline.resetFocusDimming = [this] { textView_->resetFocusDimming(); };
    outline.scrollRangeToFocusLine = [this](TextRange range) {
        textView_->scrollRange(range, textView_->documentFocusLineRect(), TextView::ScrollAnimation::always);
    };
    outline.scrollTextRangeToVisible = [this](TextRange range) { scrollTextRangeToVisible(range); };
    outlineNavigator_ = std::make_unique<OutlineNavigator>(text, searchMarks_.get(), outline);

    textStatistics_ = new TextStatisticsObject(this);
    textStatistics_->setTextView(text);

    KeyboardAccessoryController::Hooks keys;
    const auto caret = [this](void (MarkdownEditingCommands::*move)()) {
        return [this, move] {
            if (MarkdownEditingCommands *commands = MarkdownEditingCommands::of(textView_))
                (commands->*move)();
        };
    };
    keys.moveCursorLeft = caret(&MarkdownEditingCommands::moveCursorLeft);
    keys.moveCursorRight = caret(&MarkdownEditingCommands::moveCursorRight);
    keys.moveCursorUp = caret(&MarkdownEditingCommands::moveCursorUp);
    keys.moveCursorDown = caret(&MarkdownEditingCommands::moveCursorDown);
    keys.previousWord = caret(&MarkdownEditingCommands::previousWord);
    keys.nextWord = caret(&MarkdownEditingCommands::nextWord);
    keys.showShortcuts = [this](QWidget *anchor) {
        EditorPopup *popup = displayShortcutsBar(anchor);
        // Opened from the bar's key, the grid closes after most insertions.
        if (shortcutsController_)
            shortcutsController_->setCloseGrid(
                [this] { keyboardAccessory_->toggleInputView(accessoryView()->commandButton()); });
        return popup;
    };
    keys.showStatistics = [this](QWidget *anchor) { return displayTextStatisticsBar(anchor); };
    keys.hideBar = [this] { toggleSymbolBar(); };
    keyboardAccessory_ = new KeyboardAccessoryController(text, keys, this);
    bottomBars_->layout()->addWidget(keyboardAccessory_->setupKeyboardAccessoryView(bottomBars_));
    applyAccessoryViewPreference();
}

void TextEditorViewController::observeNotifications()
{
    // Every change of the store, whatever key changed.
    connect(&UserDefaults::standard(), &UserDefaults::didChange, this,
            &TextEditorViewController::updateSnippetServiceSettings, Qt::QueuedConnection);
    connect(&UserDefaults::standard(), &UserDefaults::didChange, this,
            &TextEditorViewController::applyAccessoryViewPreference, Qt::QueuedConnection);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QLatin1String(NotificationName::snippetServiceGetSnippets), this,
                       [this](const Notification &) { updateSnippetServiceSnippets(); });
    center.addObserver(QLatin1String(NotificationName::themeDidChange), this, [this](const Notification &posted) {
        setThemeWithTag(posted.userInfo.value(QLatin1String(kThemeNumberKey)).toInt());
    });
    // The text view restyles itself (and keeps its column's padding) on a
    // change of the theme, the font and the editor options.
    center.addObserver(QLatin1String(NotificationName::fontDidChange), this,
                       [this](const Notification &) { adjustTextViewFont(); });
    center.addObserver(QLatin1String(NotificationName::focusModeDidChange), this, [this](const Notification &) {
        if (EditorSettings::current().focusModeEnabled)
            textView_->scrollCaretToVisible();
    });
    center.addObserver(QLatin1String(NotificationName::editorOptionDidChange), this,
                       [this](const Notification &) { adjustTextViewFont(); });
    center.addObserver(QLatin1String(NotificationName::inlineImagesOptionDidChange), this,
                       [this](const Notification &) {
                           // Images turned back into their text change no Markdown.
                           const TextViewEvents::ProgrammaticChange unloading(*textViewEvents_);
                           textView_->reloadImages();
                       });
}

// MARK: Appearance and geometry

void TextEditorViewController::setThemeWithTag(int theme)
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    applyInterfaceStyle(this, ThemeManager::customStyleForCurrentTheme());
    QPalette colors = palette();
    colors.setColor(QPalette::Window, style->background_color);
    setPalette(colors);
    titleBar_->setThemeWithTag(theme);
    // The scroll bar in the theme's colours: on a dark text a pale bar
    // would glare.
    QPalette scroller = textView_->verticalScrollBar()->palette();
    const QColor &back = style->background_color;
    const QColor &fore = style->normal_text_color;
    const auto mixed = [&](float amount) {
        return QColor::fromRgbF(back.redF() + (fore.redF() - back.redF()) * amount,
                                back.greenF() + (fore.greenF() - back.greenF()) * amount,
                                back.blueF() + (fore.blueF() - back.blueF()) * amount);
    };
    scroller.setColor(QPalette::Window, back);
    scroller.setColor(QPalette::Base, back);
    scroller.setColor(QPalette::Button, mixed(0.18f));
    scroller.setColor(QPalette::ButtonText, mixed(0.6f));
    scroller.setColor(QPalette::WindowText, mixed(0.6f));
    textView_->verticalScrollBar()->setPalette(scroller);
    for (QWidget *item : titleBar_->leftItems() + titleBar_->rightItems())
        if (auto *button = qobject_cast<QToolButton *>(item); button && button->property(barSymbolProperty).isValid())
            button->setIcon(EditorIcons::icon(EditorIcons::Symbol(button->property(barSymbolProperty).toInt()),
                                              style->toolbar_tint, barIconSize));
    // Each control that is open takes the theme.
    if (textSearchController_)
        textSearchController_->updateAppearance();
    if (goToMenu_)
        goToMenu_->themeDidChange();
    for (EditorPopup *popup : {statisticsPopup_.data(), shortcutsPopup_.data()})
        if (popup)
            popup->themeDidChange();
    if (textStatisticsView_) {
        textStatisticsView_->themeDidChange();
        // The values take their colours as they are filled in.
        if (const auto &statistics = textStatistics_->statsDictionary())
            textStatisticsView_->updateValues(*statistics);
    }
    if (shortcutsController_)
        shortcutsController_->themeDidChange();
    if (keyboardAccessory_)
        accessoryView()->themeDidChange();
}

void TextEditorViewController::adjustTextViewFont()
{
    titleBar_->titleField()->setFont(FontManager::titleFieldFontFor(false));
    // A font change always closes the search bar.
    dismissTextSearchControllerAnimated(true);
}

void TextEditorViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(editorFirstAppearFlag_, false))
        adjustTextViewFont();
}

void TextEditorViewController::setLoadingIndicatorNeedsDisplay(bool display)
{
    if (display && !loadingIndicatorView_) {
        loadingIndicatorView_ = new QProgressBar(textArea_);
        loadingIndicatorView_->setObjectName(QStringLiteral("loadingIndicator"));
        loadingIndicatorView_->setRange(0, 0);
        loadingIndicatorView_->setTextVisible(false);
        loadingIndicatorView_->setFixedSize(120, 6);
        loadingIndicatorView_->move((textArea_->width() - 120) / 2, textArea_->height() / 2);
        loadingIndicatorView_->show();
        loadingIndicatorView_->raise();
    } else if (!display && loadingIndicatorView_) {
        delete loadingIndicatorView_;
        loadingIndicatorView_ = nullptr;
    }
}

// MARK: Document life cycle

void TextEditorViewController::documentDidOpen(const QString &text)
{
    showDocumentText(text, false);
    textView_->scrollToLocation(std::exchange(documentScrollRangeLocation_, 0));
    startTextCounterTimer();
    // A document opened in an editor on screen has the keyboard at once (one
    // presented gets it from the browser).
    if (isVisible())
        giveTextTheKeyboard();
}

void TextEditorViewController::showDocumentText(const QString &text, bool keepPlace)
{
    {
        const TextViewEvents::ProgrammaticChange loading(*textViewEvents_);
        // Relative image and transclusion paths start at the document's
        // folder.
        textView_->setDocumentURL(document() ? std::optional<QUrl>(document()->fileURL()) : std::nullopt);
        textView_->setHeldBytesOrigin(document() && document()->reading().holdsBytes() ? document()->heldBytesOrigin()
                                                                                       : QString(),
                                      document() && document()->reading().holdsBadUnits());
        // A reload keeps the caret and the view on the same text where it
        // is still there.
        if (keepPlace) {
            replaceTextKeepingPlace(textView_, text);
            textView_->cancelCaretScroll();
        } else
            textView_->setText(text);
    }
    updateTitle();
    applyEditability();
    // The word counter tells about the text on screen from the start, not
    // only after the first pause in typing.
    refreshTextCounter();
}

void TextEditorViewController::documentWasForgotten(bool clearText)
{
    applyEditability();
    emit documentNameChanged();
    if (clearText) {
        const TextViewEvents::ProgrammaticChange clearing(*textViewEvents_);
        textView_->setText(QString());
        titleBar_->titleField()->clear();
    }
}

void TextEditorViewController::documentWillClose()
{
    wordCounterRefreshTimer_.invalidate();
    autosaveTimer_.invalidate();
    previewRefreshTimer_.invalidate();
    if (previewController_)
        previewController_->removePreviewFileIfExists();
}

void TextEditorViewController::dismissEditor(std::function<void()> completion)
{
    if (TextEditorPresenter *root = rootViewController()) {
        root->dismissTextEditor(std::move(completion));
        return;
    }
    if (completion)
        completion();
}

void TextEditorViewController::dismissEditorAndTell(const QString &title, const QString &message)
{
    QPointer<QWidget> root = rootViewController() ? rootViewController()->presentingScreen() : nullptr;
    dismissEditor([root, title, message] {
        if (root)
            presentAlert(root, title, message)->setObjectName(QStringLiteral("documentClosedAlert"));
    });
}

void TextEditorViewController::openDocumentInPlace(const QUrl &url)
{
    if (TextEditorPresenter *root = rootViewController())
        root->openDocumentInPlace(url);
}

void TextEditorViewController::documentStateDidChange(Document::State state, Document::State)
{
    if (state == Document::normal) {
        editingDisabledTimer_.invalidate();
        applyEditability();
        return;
    }
    if (state & Document::editingDisabled) {
        editingDisabledTimer_.restart();
        resignTitleField();
    }
    if (state & Document::inConflict) {
        // A conflict over the text being typed leaves it the keyboard: the
        // keys still coming land in it.
        if (!document() || !document()->isInConflictWithItsText())
            resignTextView();
        resignTitleField();
    }
    // A failed save is told in the guard's bar, with the offer to save
    // elsewhere; the writer goes on typing meanwhile.
    applyEditability();
}

void TextEditorViewController::applyEditability() { textView_->setReadOnly(!canBeginEditing()); }

void TextEditorViewController::editingEnabled()
{
    editingDisabledTimer_.invalidate();
    applyEditability();
}

std::function<void()> TextEditorViewController::afterFailedRevert()
{
    QPointer<TextEditorViewController> self(this);
    QPointer<QWidget> root = rootViewController() ? rootViewController()->presentingScreen() : nullptr;
    return [self, root] {
        const auto alert = [root] {
            if (root)
                presentAlert(root, tr("Error updating document!"), tr("Failed to revert document."));
        };
        if (self)
            self->dismissEditor(alert);
        else
            alert();
    };
}

void TextEditorViewController::documentDidRevert(const QString &text)
{
    showMomentaryHUDWithTitle(tr("Document updated"), symbolIcon("doc.circle"));
    showDocumentText(text, true);
    textView_->refreshTextAttributes();
    startTextCounterTimer();
    if (previewController_ && previewController_->isShown())
        previewController_->refreshWithSourceText(textView_->sharedText());
}

void TextEditorViewController::documentURLDidChange(const QUrl &newURL)
{
    textView_->setDocumentURL(newURL);
    updateTitle();
}

// Shared with the text view where it can be (the pieces of the copy a long
// text keeps in step with its document): the document joins them off the
// GUI thread.
TextPieces TextEditorViewController::getDataToSave() { return textView_->sharedText(); }

void TextEditorViewController::updateTitle()
{
    if (!titleBar_->titleField()->hasFocus())
        titleBar_->titleField()->setText(document() ? document()->filename() : QString());
    emit documentNameChanged();
}

// MARK: Editing loop

bool TextEditorViewController::isTextViewFirstResponder() const
{
    // Through a moment of the menu bar's with the keyboard too.
    return window() && ResponderChain::firstResponder(window()) == textView_;
}

void TextEditorViewController::resignTextView()
{
    if (isTextViewFirstResponder())
        setFocus(Qt::OtherFocusReason);
}

void TextEditorViewController::resignTitleField()
{
    if (window() && window()->focusWidget() == titleBar_->titleField())
        setFocus(Qt::OtherFocusReason);
}

void TextEditorViewController::endEditing()
{
    keyboardLent_ = false;
    resignTextView();
}

void TextEditorViewController::lendKeyboard()
{
    // Whether or not the text had it: from a closed screen the user comes
    // back to the text.
    keyboardLent_ = true;
    resignTextView();
}

void TextEditorViewController::takeKeyboardBack()
{
    if (!std::exchange(keyboardLent_, false) || !isVisible() || !canBeginEditing())
        return;
    const QWidget *focus = window()->focusWidget();
    if (focus && focus != this)
        return;
    // The editor's window is in front, also where the platform made a
    // closed popup the active window; a dialog that the closed menu's
    // command opened keeps its place.
    if (!QApplication::activeModalWidget())
        window()->activateWindow();
    textView_->setFocus(Qt::OtherFocusReason);
}



void TextEditorViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back from a window of the editor's own (the preview, the settings).
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        takeKeyboardBack();
}

void TextEditorViewController::giveTextTheKeyboard()
{
    const QWidget *focus = window() ? window()->focusWidget() : nullptr;
    if (focus && focus != this && focus != textView_ && isAncestorOf(focus))
        return;
    textView_->setFocus(Qt::OtherFocusReason);
}

bool TextEditorViewController::textViewShouldBeginEditing()
{
    if (isSearchBarActive()) {
        dismissTextSearchControllerAnimated(true);
        return false;
    }
    return canBeginEditing();
}

void TextEditorViewController::textViewDidBeginEditing() {}

bool TextEditorViewController::textViewShouldEndEditing() { return true; }

void TextEditorViewController::textViewDidEndEditing() { saveDocument(); }

bool TextEditorViewController::shouldChangeText(TextRange, const QString &replacement)
{
    if (replacement == QLatin1String("\n") || replacement == QLatin1String("\r\n"))
        return !performListAutocompleteWithNewLine(replacement);
    return !insertSmartPunctuation(replacement);
}

bool TextEditorViewController::insertSmartPunctuation(const QString &typed)
{
    const EditorSettings &settings = EditorSettings::current();
    if (typed.size() != 1 || !(settings.smartQuotes || settings.smartDashes))
        return false;
    const QTextCursor cursor = textView_->textCursor();
    const int caret = cursor.selectionStart();
    // Code keeps its straight quotes and hyphens.
    for (const CodeBlockItem &block : textView_->codeBlocks())
        if (caret > block.range.location && caret <= block.range.end())
            return false;
    const QTextBlock line = textView_->document()->findBlock(caret);
    const QString before = line.text().left(caret - line.position());
    const std::optional<SmartPunctuation::Substitution> substitution =
        SmartPunctuation::forTyped(typed.at(0), before, settings.smartQuotes, settings.smartDashes);
    if (!substitution)
        return false;
    textView_->performUserEdit([&] {
        QTextCursor edit = textView_->textCursor();
        edit.setPosition(int(caret - substitution->replacedBefore));
        edit.setPosition(cursor.selectionEnd(), QTextCursor::KeepAnchor);
        textView_->setTextCursor(edit);
        textView_->insertPlainText(substitution->text);
    }, typed);
    return true;
}

bool TextEditorViewController::performListAutocompleteWithNewLine(const QString &lineBreak)
{
    QTextCursor cursor = textView_->textCursor();
    const QTextBlock line = textView_->document()->findBlock(cursor.selectionStart());
    const qsizetype lineStart = line.position();
    const ListContinuation::Result result = ListContinuation::forLine(line.text(), cursor.selectionStart() - lineStart);
    if (result.kind == ListContinuation::Result::Kind::lineBreak)
        return false;
    // The line's length with its terminator, taken before the break goes in.
    const qsizetype lineLength = line.length() - (line.next().isValid() ? 0 : 1);
    // One step of the user's typing: one undo, and a continued numbered
    // list is numbered anew.
    textView_->performUserEdit([&] {
        textView_->insertPlainText(lineBreak);
        if (result.kind == ListContinuation::Result::Kind::endList) {
            // The marker goes with the break in the middle of the text, and
            // alone on the last line, which has no terminator.
            textView_->replaceRange({lineStart, lineLength}, QString());
            QTextCursor caret = textView_->textCursor();
            caret.setPosition(int(lineStart));
            textView_->setTextCursor(caret);
        } else {
            textView_->insertPlainText(result.prefix);
        }
    });
    return true;
}

void TextEditorViewController::textViewDidChange()
{
    if (document())
        document()->updateChangeCount(Document::ChangeKind::done);
    lifeCycle_->textDidChange();
    startTextCounterTimer();
    resetAutosaveTimer();
    restartPreviewRefreshTimer();
    if (previewController_)
        previewController_->markStale();
}

void TextEditorViewController::textViewDidChangeSelection()
{
    if (!textView_->textCursor().hasSelection())
        textView_->scrollCaretToVisible();
    // The counts follow the selection while they are shown.
    if (textStatisticsViewVisible())
        refreshTextCounter();
}

bool TextEditorViewController::shouldInteractWithURL(const QUrl &url, TextRange range)
{
    if (url.scheme() == QLatin1String(TaskBox::linkScheme)) {
        toggleTaskBox(range);
        return true;
    }
    if (EditorLinks::opensOutsideAfterQuestion(url))
        askToOpenLink(url);
    return false;
}

void TextEditorViewController::toggleTaskBox(TextRange range)
{
    QTextCursor cursor(textView_->document());
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    const QString inside = cursor.selectedText();
    const QTextCursor before = textView_->textCursor();
    textView_->replaceRange(range, TaskBox::toggled(inside));
    QTextCursor caret = before;
    // While editing, the caret goes past the box; else it stays.
    if (isTextViewFirstResponder())
        caret.setPosition(int(std::min<qsizetype>(range.end() + 1, textView_->document()->characterCount() - 1)));
    textView_->setTextCursor(caret);
}

void TextEditorViewController::askToOpenLink(const QUrl &url)
{
    QMessageBox *question = Alerts::alertViewWithTitle(tr("Do you want to open the link?"),
                                                       url.toString(QUrl::FullyEncoded), Strings::cancel(), {}, this);
    question->setObjectName(QStringLiteral("openLinkQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *open = question->addButton(Strings::ok(), QMessageBox::AcceptRole);
    connect(open, &QPushButton::clicked, this, [url] { QDesktopServices::openUrl(url); });
    question->open();
}

void TextEditorViewController::startTextCounterTimer() { wordCounterRefreshTimer_.restart(); }

void TextEditorViewController::refreshTextCounter()
{
    wordCounterRefreshTimer_.invalidate();
    emit textStatisticsNeeded();
    // Counted off the GUI thread (a long text takes a while); a newer count
    // supersedes this one.
    QPointer<TextEditorViewController> self(this);
    textStatistics_->updateInBackground([self](const TextStatisticsObject::Statistics &statistics) {
        if (!self)
            return;
        self->updateWordCounter(statistics);
        if (self->textStatisticsViewVisible())
            self->textStatisticsView_->updateValues(statistics);
    });
}

void TextEditorViewController::updateWordCounter(const QMap<QString, qint64> &statistics)
{
    if (wordCounterButton_)
        wordCounterButton_->setText(WordCounterView::counterText(
            statistics.value(QLatin1String(TextStatisticsObject::Key::totalWords), 0), false));
}

void TextEditorViewController::resetAutosaveTimer() { autosaveTimer_.restart(); }

void TextEditorViewController::restartPreviewRefreshTimer() { previewRefreshTimer_.restart(); }

void TextEditorViewController::showMomentaryHUDWithTitle(const QString &title, const QIcon &icon)
{
    notificationPopup_->setIcon(icon);
    notificationPopup_->label()->setText(title);
    notificationPopup_->showWithAnimated(true, noticeSeconds);
}

void TextEditorViewController::signRefusedKeystroke()
{
    QApplication::beep();
    QString reason = tr("The document is closed");
    if (document() && (document()->documentState() & Document::inConflict))
        reason = tr("Choose a version to keep editing");
    else if (document() && (document()->documentState() & Document::editingDisabled))
        reason = tr("The document is being updated");
    showMomentaryHUDWithTitle(reason, symbolIcon("exclamationmark.circle"));
}

void TextEditorViewController::keyPressEvent(QKeyEvent *event)
{
    // Keys that type reach the text while it is not being edited too: they
    // start editing again, or say why they cannot. So do the keys that move
    // its caret, which is drawn meanwhile.
    // Only keys meant for the screen or passed up by the text view: those of
    // the title field or a search field are theirs.
    const QString typed = event->text();
    const QWidget *focus = window() ? window()->focusWidget() : nullptr;
    const bool typing = !typed.isEmpty() && typed != QLatin1String("\x1b") && (focus == this || focus == textView_)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool moving = focus == this && TextView::movesCaret(event)
        && !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && canBeginEditing();
    if (!typing && !moving) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!canBeginEditing() || (isTextViewFirstResponder() && textView_->isReadOnly())) {
        signRefusedKeystroke();
        return;
    }
    // Once: a key the text view passes back up is not sent to it again.
    if (forwardingKey_)
        return;
    if (!isTextViewFirstResponder())
        textView_->setFocus(Qt::OtherFocusReason);
    forwardingKey_ = true;
    QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                    ushort(event->count()));
    QCoreApplication::sendEvent(textView_, &again);
    forwardingKey_ = false;
}

void TextEditorViewController::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tab into the screen, from the title field, is into the text.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (tabbed && canBeginEditing()) {
        textView_->setFocus(event->reason());
        return;
    }
    // The keys that type go on to the text: its caret shows where.
    textView_->setTypingForwarded(true);
}

void TextEditorViewController::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    textView_->setTypingForwarded(false);
}

// MARK: Title field

bool TextEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleBar_->titleField()) {
        if (event->type() == QEvent::FocusIn && !renaming_) {
            if (!textFieldShouldBeginEditing()) {
                QTimer::singleShot(0, this, [this] {
                    if (!renaming_)
                        resignTitleField();
                });
            } else {
                renaming_ = true;
                textFieldDidBeginEditing();
            }
        } else if (event->type() == QEvent::FocusOut && renaming_ && !isPassingFocusChange(event)) {
            renaming_ = false;
            textFieldDidEndEditing(static_cast<QFocusEvent *>(event)->reason());
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TextEditorViewController::textFieldShouldBeginEditing()
{
    return !isSearchBarActive() && document() && document()->documentState() == Document::normal
        && !document()->fileURL().isEmpty();
}

void TextEditorViewController::textFieldDidBeginEditing()
{
    QLineEdit *field = titleBar_->titleField();
    field->setText(document()->fileURL().fileName());
    const auto [start, length] = TitleField::nameSelection(field->text());
    // After the click that focused the field has placed its caret.
    QTimer::singleShot(0, field, [field, start, length] { field->setSelection(int(start), int(length)); });
}

void TextEditorViewController::beginRenaming(QObject *)
{
    QLineEdit *field = titleBar_->titleField();
    if (field->hasFocus() || !textFieldShouldBeginEditing())
        return;
    if (isTextViewFirstResponder())
        lendKeyboard();
    field->setFocus(Qt::ShortcutFocusReason);
}

void TextEditorViewController::textFieldDidEndEditing(Qt::FocusReason reason)
{
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        resignTextView();
    // Back to the text, when the name was reached from there by its key.
    takeKeyboardBack();
    if (!document())
        return;
    const QString oldName = document()->filename();
    QPointer<TextEditorViewController> self(this);
    const QString name = titleBar_->titleField()->text();
    titleBar_->titleField()->setText(oldName);
    renameDocumentWithName(name, [self, oldName](bool renamed) {
        // A rename reaches the title when the document learns its new name.
        if (self && !renamed)
            self->titleBar_->titleField()->setText(oldName);
    });
}

// MARK: Bars, menus and commands

void TextEditorViewController::closeDocument(QObject *) { dismissEditorWithCompletionHandler(); }

void TextEditorViewController::openFile(QObject *) { dismissEditorWithCompletionHandler(); }

void TextEditorViewController::createNewFile(QObject *)
{
    if (!document() || document()->fileURL().isEmpty() || isSearchBarActive())
        return;
    QPointer<TextEditorViewController> self(this);
    // Like Quit: text that cannot be saved where it belongs is not taken
    // off the screen without asking.
    closeDocumentAskingFirst([self](const QUrl &neighbour) {
        if (self && self->rootViewController() && !neighbour.isEmpty())
            self->rootViewController()->createNewDocumentNextToNeighbourURL(neighbour);
    });
}

void TextEditorViewController::showMarkdownPreview(QObject *)
{
    if (!previewController_ || !document() || document()->fileURL().isEmpty() || previewController_->isShown())
        return;
    previewRefreshTimer_.invalidate();
    saveDocument();
    lendKeyboard();
    resignTitleField();
    previewController_->present(this, textView_->sharedText());
}

void TextEditorViewController::dismissPresentedScreen()
{
    if (presentingNavigationController_)
        presentingNavigationController_->close();
}

void TextEditorViewController::presentScreen(Screen screen, QWidget *anchor)
{
    const ScreenFactory factory = factories().screens.value(int(screen));
    QWidget *content = factory ? factory(this) : nullptr;
    if (!content)
        return;
    auto *dialog = qobject_cast<QDialog *>(content);
    // The text takes the keyboard back when the screen closes.
    if (dialog)
        connect(dialog, &QDialog::finished, this, &TextEditorViewController::takeKeyboardBack,
                Qt::UniqueConnection);
    // A screen that shows itself (the app's one settings window) stays as
    // it is shown.
    if (dialog && dialog->isVisible()) {
        presentingNavigationController_ = dialog;
        return;
    }
    if (!dialog) {
        dialog = new QDialog(this);
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        connect(dialog, &QDialog::finished, this, &TextEditorViewController::takeKeyboardBack);
    }
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (anchor)
        dialog->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    presentingNavigationController_ = dialog;
    dialog->open();
}

void TextEditorViewController::showSettings(QObject *sender)
{
    if (!document() || document()->fileURL().isEmpty())
        return;
    dismissTextSearchControllerAnimated(true);
    lendKeyboard();
    resignTitleField();
    presentScreen(Screen::settings, qobject_cast<QWidget *>(sender));
}

bool TextEditorViewController::isSearchBarActive() const { return textSearchController_ != nullptr; }

TextSearchController *TextEditorViewController::textSearchController() const { return textSearchController_; }

GoToMenuViewController *TextEditorViewController::goToMenu() const { return goToMenu_; }

TextStatisticsBarView *TextEditorViewController::textStatisticsView() const { return textStatisticsView_; }

ShortcutsBarController *TextEditorViewController::shortcutsController() const { return shortcutsController_; }

// Where a popup opens: at the button that asked for it, else below the
// bar's button of that name.
QWidget *TextEditorViewController::popupAnchor(QObject *sender, const char *buttonName) const
{
    if (auto *button = qobject_cast<QAbstractButton *>(sender); button && button->isVisible())
        return button;
    QWidget *item = titleBar_->findChild<QWidget *>(QLatin1String(buttonName));
    return item && item->isVisible() ? item : nullptr;
}

void TextEditorViewController::showGoToMenu(QObject *sender)
{
    if (!document() || document()->fileURL().isEmpty())
        return;
    lendKeyboard();
    resignTitleField();
    if (goToMenu_)
        goToMenu_->deleteLater();
    // The rows come from the highlighter's parse of the text as it is now.
    TextView *view = textView_;
    auto *menu = new GoToMenuViewController(
        EditorTextView(view), [view] { return view->markdownHighlighter()->currentParse(); }, this);
    menu->setDelegate(outlineNavigator_.get(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Closed without a choice too.
    connect(menu, &EditorPopup::closed, this, &TextEditorViewController::takeKeyboardBack);
    goToMenu_ = menu;
    presentingNavigationController_ = menu;
    QWidget *anchor = popupAnchor(sender, "goToButton");
    if (anchor)
        // The menu held the pointer: its button shows the pointer as it is
        // now, not as it was when the menu opened (hovered, with a frame).
        connect(menu, &EditorPopup::closed, anchor, [anchor] {
            anchor->setAttribute(Qt::WA_UnderMouse, anchor->rect().contains(anchor->mapFromGlobal(QCursor::pos())));
            anchor->update();
        });
    menu->popup(anchor);
    menu->tableView()->setFocus(Qt::PopupFocusReason);
}

void TextEditorViewController::showSearchBar(QObject *)
{
    if (!document() || document()->fileURL().isEmpty())
        return;
    // Asked again: the field takes the keyboard with its text selected.
    if (TextSearchController *controller = textSearchController_.data()) {
        controller->searchField()->setFocus(Qt::ShortcutFocusReason);
        controller->searchField()->selectAll();
        return;
    }
    dismissPresentedScreen();
    auto *controller = new TextSearchController(bottomBars_);
    controller->setClock(timerClock_);
    controller->setTextView(EditorTextView(textView_));
    controller->setDelegate(searchDelegate_, searchDelegate_);
    textSearchController_ = controller;
    // A match far into a long paragraph is shown at once, not after the
    // paragraph is laid out as far as the match.
    textView_->layoutManager()->setLaysOutLongBlocksAhead(true);
    // Above the symbol bar; the field takes the keyboard when it shows.
    static_cast<QVBoxLayout *>(bottomBars_->layout())->insertWidget(0, controller->view());
    controller->view()->show();
}

void TextEditorViewController::dismissTextSearchControllerAnimated(bool animated)
{
    if (isSearchBarActive())
        searchDelegate_->dismissTextSearchControllerAnimated(animated);
}

void TextEditorViewController::removeSearchBar()
{
    TextSearchController *controller = textSearchController_.data();
    if (!controller)
        return;
    textSearchController_.clear();
    controller->setDelegate(nullptr);
    textView_->layoutManager()->setLaysOutLongBlocksAhead(false);
    // The bar's fields give up the keyboard as it closes: the window then
    // has no focus widget, and the editor's commands no responder.
    const QWidget *focus = window()->focusWidget();
    const bool hadKeyboard = !focus || controller->view()->isAncestorOf(focus);
    controller->view()->hide();
    controller->view()->deleteLater();
    // Typing goes on in the text where it may; else the screen takes the
    // keyboard, as after the end of editing.
    if (hadKeyboard) {
        if (canBeginEditing())
            textView_->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
}

void TextEditorViewController::scrollTextRangeToVisible(TextRange range) { textView_->centreRangeIfHidden(range); }

bool TextEditorViewController::textStatisticsViewVisible() const
{
    return textStatisticsView_ && textStatisticsView_->isVisible();
}

EditorPopup *TextEditorViewController::displayTextStatisticsBar(QObject *sender)
{
    if (!document() || document()->fileURL().isEmpty())
        return nullptr;
    if (statisticsPopup_)
        statisticsPopup_->deleteLater();
    TextStatisticsBarView *view = nullptr;
    EditorPopup *popup = TextStatisticsBarView::makePopover(this, textView_, &view);
    statisticsPopup_ = popup;
    textStatisticsView_ = view;
    // The last counts at once, the counts of now as soon as they are in.
    if (const auto &statistics = textStatistics_->statsDictionary())
        view->updateValues(*statistics);
    popup->popup(popupAnchor(sender, "statisticsButton"));
    refreshTextCounter();
    return popup;
}

EditorPopup *TextEditorViewController::displayShortcutsBar(QObject *sender)
{
    if (shortcutsPopup_)
        shortcutsPopup_->deleteLater();
    ShortcutsBarController *controller = nullptr;
    EditorPopup *popup = ShortcutsBarController::makePopover(this, textView_, &controller);
    shortcutsPopup_ = popup;
    shortcutsController_ = controller;
    popup->popup(popupAnchor(sender, "shortcutsButton"));
    return popup;
}

SmallAccessoryInputView *TextEditorViewController::accessoryView() const { return keyboardAccessory_->accessoryView(); }

bool TextEditorViewController::isAccessoryViewEnabled() const { return !Preferences::keyboardExtensionDisabled(); }

void TextEditorViewController::toggleSymbolBar()
{
    Preferences::setKeyboardExtensionDisabled(isAccessoryViewEnabled());
    applyAccessoryViewPreference();
}

void TextEditorViewController::applyAccessoryViewPreference() { accessoryView()->setVisible(isAccessoryViewEnabled()); }

void TextEditorViewController::toggleEditing(QObject *)
{
    if (isTextViewFirstResponder())
        endEditing();
    else
        textView_->setFocus(Qt::OtherFocusReason);
}

void TextEditorViewController::cancel(QObject *)
{
    if (isSearchBarActive())
        dismissTextSearchControllerAnimated(true);
    resignTitleField();
    endEditing();
}

// The text view's own commands, answered here too while the text is not
// being edited.
void TextEditorViewController::increaseSize(QObject *) { MarkdownEditingCommands::of(textView_)->increaseSize(); }

void TextEditorViewController::decreaseSize(QObject *) { MarkdownEditingCommands::of(textView_)->decreaseSize(); }

// MARK: Image and file insertion

QFileDialog *TextEditorViewController::makePicker(const QString &filter, const QString &name)
{
    auto *picker =
        new QFileDialog(this, QString(), document() ? documentFolderOf(document()->fileURL()) : QString(), filter);
    picker->setObjectName(name);
    picker->setFileMode(QFileDialog::ExistingFiles);
    picker->setAcceptMode(QFileDialog::AcceptOpen);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    applyInterfaceStyle(picker, ThemeManager::customStyleForCurrentTheme());
    return picker;
}

void TextEditorViewController::insertImageReference(QObject *sender)
{
    // The desktop has no photo library or camera: images come from files.
    insertLocalImageReference(sender);
}

void TextEditorViewController::insertLocalImageReference(QObject *)
{
    if (!document() || imagePicker_)
        return;
    QFileDialog *picker =
        makePicker(tr("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg *.tif *.tiff *.heic);;All files (*)"),
                   QStringLiteral("imagePicker"));
    picker->setWindowTitle(tr("Insert Image"));
    imagePicker_ = picker;
    connect(picker, &QFileDialog::filesSelected, this,
            [this](const QStringList &files) { insertImageReferencesForURLs(fileURLs(files)); });
    picker->open();
}

void TextEditorViewController::insertFileReference()
{
    if (!document() || filePicker_)
        return;
    QFileDialog *picker = makePicker(tr("Text files (*.md *.markdown *.mdown *.mkdown *.txt *.text);;All files (*)"),
                                     QStringLiteral("filePicker"));
    picker->setWindowTitle(tr("Insert File"));
    filePicker_ = picker;
    connect(picker, &QFileDialog::filesSelected, this,
            [this](const QStringList &files) { insertFileReferencesForURLs(fileURLs(files)); });
    picker->open();
}

void TextEditorViewController::insertImageReferencesForURLs(const QList<QUrl> &urls)
{
    insertReferences(int(InsertedReference::Kind::image), urls);
}

void TextEditorViewController::insertFileReferencesForURLs(const QList<QUrl> &urls)
{
    insertReferences(int(InsertedReference::Kind::file), urls);
}

void TextEditorViewController::insertReferences(int kind, const QList<QUrl> &urls)
{
    if (!document() || urls.isEmpty())
        return;
    const auto referenceKind = InsertedReference::Kind(kind);
    QPointer<TextEditorViewController> self(this);
    // Links resolved off the GUI thread; inserted in the order picked.
    runInBackground(
        [referenceKind, urls, folder = documentFolderOf(document()->fileURL())] {
            QList<InsertedReference::Path> paths;
            for (const QUrl &url : urls) {
                const BookmarkManager::AccessScope access(url);
                paths << InsertedReference::forPickedFile(referenceKind, folder, url.toLocalFile());
            }
            return paths;
        },
        [self, referenceKind, urls](QList<InsertedReference::Path> paths) {
            if (!self)
                return;
            QList<QUrl> toBookmark;
            for (qsizetype index = 0; index < paths.size(); ++index) {
                if (referenceKind == InsertedReference::Kind::image)
                    self->textView_->insertImageReference(std::nullopt, paths[index].path);
                else
                    self->textView_->insertFileWithPath(paths[index].path);
                if (paths[index].needsBookmark)
                    toBookmark << urls[index];
            }
            // A bookmark that cannot be made leaves the reference as it is.
            if (!toBookmark.isEmpty())
                runInBackground(
                    [toBookmark] {
                        for (const QUrl &url : toBookmark)
                            (void)BookmarkManager::shared()->add(url);
                        return true;
                    },
                    [](bool) {});
        });
}

// MARK: Snippet expansion

void TextEditorViewController::updateSnippetServiceSettings()
{
    const bool wanted = UserDefaults::standard().boolForKey(QLatin1String(use_snippet_service_pref_key));
    if (wanted && SnippetService::isCompanionAppInstalled()) {
        if (!snippetService_) {
            snippetService_ = std::make_unique<SnippetServiceController>(textView_);
            snippetService_->setExpandPlainTextOnly(true);
            snippetService_->setNextDelegate(this);
            snippetService_->setFillCompletedScheme(QLatin1String(SnippetServiceDelegate::fillScheme));
            snippetService_->setGetSnippetsScheme(QLatin1String(SnippetServiceDelegate::getSnippetsScheme));
            snippetService_->setClientAppName(QLatin1String(SnippetServiceController::clientApplicationName));
            snippetService_->setFillDelegate(this);
            textViewEvents_->setDelegate(snippetService_.get());
            if (!SnippetService::snippetsAreShared()) {
                snippetService_->getSnippets();
                UserDefaults::standard().setObject(QLatin1String(kSnippetsRefreshDatePreferenceKey),
                                                   QDateTime::currentDateTime());
            }
        }
        // The desktop has no service keyboard to expand in.
        SnippetService::setCustomKeyboardExpansionEnabled(false);
        return;
    }
    if (snippetService_) {
        textViewEvents_->setDelegate(this);
        snippetService_.reset();
    }
}

void TextEditorViewController::updateSnippetServiceSnippets()
{
    if (snippetService_)
        snippetService_->getSnippets();
}

QString TextEditorViewController::identifierForTextArea(const QWidget *view)
{
    return view == textView_ ? QLatin1String(SnippetServiceController::textAreaIdentifier) : QString();
}

bool TextEditorViewController::prepareForFillSwitch(const QString &) { return true; }

QWidget *TextEditorViewController::makeIdentifiedTextObjectFirstResponder(const QString &identifier, bool,
                                                                          qsizetype cursorPosition)
{
    if (identifier != QLatin1String(SnippetServiceController::textAreaIdentifier))
        return nullptr;
    textView_->setFocus(Qt::OtherFocusReason);
    if (cursorPosition >= 0 && cursorPosition < textView_->document()->characterCount()) {
        QTextCursor caret = textView_->textCursor();
        caret.setPosition(int(cursorPosition));
        textView_->setTextCursor(caret);
    }
    return textView_;
}

// MARK: Share menu and plain-text output

bool TextEditorViewController::prepareToShare()
{
    if (!document() || document()->fileURL().isEmpty())
        return false;
    saveDocument();
    dismissPresentedScreen();
    return true;
}

void TextEditorViewController::showExportMenu(QObject *sender)
{
    if (!prepareToShare())
        return;
    lendKeyboard();
    resignTitleField();
    auto *anchor = qobject_cast<QWidget *>(sender);
    shareMenu_->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void TextEditorViewController::copyText()
{
    QApplication::clipboard()->setMimeData(
        textView_->copiedData(TextRange{0, textView_->document()->characterCount() - 1}));
    showMomentaryHUDWithTitle(tr("Copied"), symbolIcon("doc.on.doc"));
}

void TextEditorViewController::convertTextToPDFWithCompletionHandler(
    std::function<void(std::optional<QUrl>)> completion)
{
    if (!document()) {
        completion(std::nullopt);
        return;
    }
    if (!outputFolder_ || !outputFolder_->isValid())
        outputFolder_ = std::make_unique<QTemporaryDir>();
    const QString path = outputFolder_->filePath(PlainTextOutput::pdfFileName(document()->filename()));
    // Laid out from a copy, so the editor's text is not touched meanwhile,
    // on the paper of the app's other PDFs.
    const QSizeF paper = PaperInfo::sizeFor(PaperInfo::shared().paperSize());
    runInBackground(
        [copy = PlainTextOutput::copyOf(*textView_), path, paper, valid = outputFolder_->isValid()]() mutable {
            return valid && PlainTextOutput::writePdf(std::move(copy), path, paper);
        },
        [completion, path](bool written) {
            completion(written ? std::optional<QUrl>(QUrl::fromLocalFile(path)) : std::nullopt);
        });
}

void TextEditorViewController::convertTextToPDF()
{
    QPointer<TextEditorViewController> self(this);
    convertTextToPDFWithCompletionHandler([self](std::optional<QUrl> url) {
        if (!self)
            return;
        if (!url) {
            presentAlert(self, tr("PDF Creation Failed"), std::nullopt);
            return;
        }
        self->previewItemURL_ = *url;
        auto *viewer = new FilePreviewController(self);
        viewer->setObjectName(QStringLiteral("plainTextPdfViewer"));
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        applyInterfaceStyle(viewer, ThemeManager::customStyleForCurrentTheme());
        viewer->setDataSource(self);
        connect(viewer, &QDialog::finished, self, [self, file = url->toLocalFile()] {
            QFile::remove(file);
            if (self && self->previewItemURL_ == QUrl::fromLocalFile(file))
                self->previewItemURL_.clear();
        });
        viewer->reloadData();
        viewer->open();
    });
}

void TextEditorViewController::printRawTextOn(std::shared_ptr<QPrinter> printer, std::function<void(bool)> completion)
{
    PdfPrinting::nameJob(*printer, document() ? document()->filename() : QString());
    const QSizeF paper = PaperInfo::sizeFor(PaperInfo::shared().paperSize());
    // A PDF file is the one Convert to PDF writes, on the paper to the
    // fraction of a point.
    const QString file = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
    runInBackground(
        [copy = PlainTextOutput::copyOf(*textView_), file, paper]() mutable {
            if (!file.isEmpty())
                return std::make_pair(PlainTextOutput::writePdf(std::move(copy), file, paper),
                                      PlainTextOutput::StyledText{});
            PlainTextOutput::styleWholeText(copy);
            return std::make_pair(true, std::move(copy));
        },
        [printer, completion, file](std::pair<bool, PlainTextOutput::StyledText> styled) {
            completion(file.isEmpty() ? PlainTextOutput::print(styled.second, *printer) : styled.first);
        });
}

void TextEditorViewController::printRawText()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(PaperInfo::exactPageSize(PaperInfo::sizeFor(PaperInfo::shared().paperSize())));
    // Named before the dialog, which proposes the name for a file.
    PdfPrinting::nameJob(*printer, document() ? document()->filename() : QString());
    auto *dialog = new QPrintDialog(printer.get(), this);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, printer] {
        printRawTextOn(printer, [self = QPointer<TextEditorViewController>(this)](bool printed) {
            if (self && !printed)
                presentAlert(self, tr("Printing failed."), tr("The printer could not be used."));
        });
    });
    dialog->open();
}
