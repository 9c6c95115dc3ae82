/*
 * Shows a document's Markdown as an HTML page in a web view under a bar of buttons, and keeps that
 * page in step with the editor's text and scroll position. Text goes to the renderer, which
 * answers through renderFinished with either a whole page, loaded from a file, or a script that
 * changes the body of the page already loaded. previewURL_ decides between the two, and
 * pageLoading_ with bodyAfterLoad_ holds a body back until the page it belongs to has loaded.
 * Scroll positions travel both ways as scripts run in the page, whose answers arrive later through
 * callbacks.
 */
#include "preview/MarkdownPreviewController.h"

#include "access/BookmarkManager.h"
#include "access/SecurityAccessView.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewPage.h"
#include "preview/PreviewSchemeHandler.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "util/Colors.h"
#include "util/Log.h"
#include "util/Strings.h"
#include "widgets/FocusRing.h"
#include "widgets/UiHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QShortcut>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cmath>

namespace {

// The key under which a script's thrown error comes back.
const char scriptErrorKey[] = "diduduvScriptError";

// The index of the line that holds the location and the number of lines,
// lines ending at each line feed (a last line without one counts); none
// when no line holds it.
std::optional<std::pair<qsizetype, qsizetype>> lineOfLocation(const QString &text, qsizetype location)
{
    // For "ab\ncd" the lines cover 0 to 2 and 3 to 4, so location 3 gives index 1 of 2 lines.
    qsizetype lines = 0;
    std::optional<qsizetype> found;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
        // One past the feed, so the feed belongs to the line it ends. It is always greater than
        // start, which keeps the loop moving.
        const qsizetype end = feed < 0 ? text.size() : feed + 1;
        // The loop goes on after the hit, because the total number of lines is still needed.
        if (!found && location >= start && location < end)
            found = lines;
        ++lines;
        start = end;
    }
    // A location equal to the text's size lies past the last line and ends up here, as does any
    // location in an empty text. Callers handle the end of the text themselves.
    if (!found)
        return std::nullopt;
    return std::make_pair(*found, lines);
}

} // namespace

// The random file name keeps two previews of documents in one folder from writing to the same
// file. The order below matters: the scheme handler is on the profile before a page uses it, and
// updateAppearance comes last because it colours the page, the bar, the title and the rings.
MarkdownPreviewController::MarkdownPreviewController(QWidget *parent)
    : QWidget(parent),
      previewFilename_(QStringLiteral(".preview-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                       + QStringLiteral(".html")),
      renderer_(new PreviewRenderer(this)),
      profile_(new QWebEngineProfile(this)),
      schemeHandler_(new PreviewSchemeHandler(this))
{
    setWindowTitle(tr("Markdown Preview"));

    // A profile of its own, kept in memory only: the page's schemes know
    // which document they serve, and nothing of it stays on disk.
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Handed over as functions, not values: pageFile_ stays empty until the first page is
    // rendered, and the folder depends on the editor's document at the time of asking.
    schemeHandler_->setDocumentFolderProvider([this] { return documentFolder(); });
    schemeHandler_->setPageFileProvider([this] { return pageFile_; });
    schemeHandler_->installOn(profile_);

    page_ = new PreviewPage(profile_, this);
    webView_ = new QWebEngineView(this);
    webView_->setPage(page_);
    webView_->setContextMenuPolicy(Qt::NoContextMenu);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("previewBar"));
    bar_->setAutoFillBackground(true);
    doneButton_ = new QToolButton(bar_);
    doneButton_->setText(tr("Done"));
    doneButton_->setAutoRaise(true);
    titleLabel_ = new QLabel(bar_);
    titleLabel_->setAlignment(Qt::AlignCenter);
    // A file name is text, never markup.
    titleLabel_->setTextFormat(Qt::PlainText);
    accessIssuesButton_ = new QToolButton(bar_);
    accessIssuesButton_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    accessIssuesButton_->setToolTip(tr("Some images cannot be read"));
    accessIssuesButton_->setAutoRaise(true);
    // Stays hidden until updateAccessIssuesButtonWithAnimated finds an image that has no bookmark.
    accessIssuesButton_->hide();
    settingsButton_ = new QToolButton(bar_);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    settingsButton_->setText(tr("Settings"));
    settingsButton_->setAutoRaise(true);
    // Shown by setSettingsPresenter once there is a presenter to call.
    settingsButton_->hide();
    // The text size, a point at a time.
    smallerButton_ = new QToolButton(bar_);
    smallerButton_->setObjectName(QStringLiteral("smallerText"));
    smallerButton_->setText(QStringLiteral("A\u2212"));
    smallerButton_->setToolTip(tr("Smaller Text"));
    smallerButton_->setAutoRaise(true);
    largerButton_ = new QToolButton(bar_);
    largerButton_->setObjectName(QStringLiteral("largerText"));
    largerButton_->setText(QStringLiteral("A+"));
    largerButton_->setToolTip(tr("Larger Text"));
    largerButton_->setAutoRaise(true);
    exportButton_ = new QToolButton(bar_);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    exportButton_->setText(tr("Export"));
    exportButton_->setIcon(QIcon::fromTheme(QStringLiteral("document-send")));
    exportButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton_->setPopupMode(QToolButton::InstantPopup);
    exportButton_->setAutoRaise(true);
    exportButton_->setMenu(exportMenu(exportButton_));
    auto *barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(8, 4, 8, 4);
    barLayout->addWidget(doneButton_);
    barLayout->addWidget(accessIssuesButton_);
    // The stretch gives the title all the spare width, which pushes the buttons to the two ends of
    // the bar.
    barLayout->addWidget(titleLabel_, 1);
    barLayout->addWidget(smallerButton_);
    barLayout->addWidget(largerButton_);
    barLayout->addWidget(settingsButton_);
    barLayout->addWidget(exportButton_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(webView_, 1);

    // Tab goes along the bar as it reads, then into the page.
    QWidget::setTabOrder(doneButton_, accessIssuesButton_);
    // Each call places the second widget right after the first, so the pairs have to follow one
    // another as a chain; out of order, a later call would undo an earlier one.
    QWidget::setTabOrder(accessIssuesButton_, smallerButton_);
    QWidget::setTabOrder(smallerButton_, largerButton_);
    QWidget::setTabOrder(largerButton_, settingsButton_);
    QWidget::setTabOrder(settingsButton_, exportButton_);
    QWidget::setTabOrder(exportButton_, webView_);
    // The page passes the keyboard on from its last link only once the key
    // was handled in its own process, after Qt stopped counting the move as
    // one of the keyboard's: the window is told, or the button it lands on
    // would draw no ring.
    for (QToolButton *button : {doneButton_, accessIssuesButton_, smallerButton_, largerButton_, settingsButton_,
                                exportButton_}) {
        // Leads to the last branch of eventFilter, which marks the window as moved through by
        // keyboard.
        button->installEventFilter(this);
        buttonRings_ << new FocusRing(button);
    }
    // The page draws rings around its links, but none around itself: a
    // ring while it holds the keyboard that the keys brought there (Tab,
    // the preview's opening, its window coming back to the front).
    pageFocusFrame_ = new FocusRing(webView_, FocusRing::Showing::byOwner);
    pageFocusFrame_->setObjectName(QStringLiteral("pageFocusFrame"));
    // The connection is kept so that the destructor can cut it before the widgets it uses are
    // gone.
    pageFocusConnection_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        const auto inPage = [this](QWidget *widget) {
            return widget && (widget == webView_ || webView_->isAncestorOf(widget));
        };
        // Focus went to the bar, to another window or to nothing: the ring goes whatever the
        // reason.
        if (!inPage(now)) {
            pageFocusFrame_->hide();
            return;
        }
        // From the bar or from outside the preview, with no button down.
        const bool fromOutside = !old || (old != this && !isAncestorOf(old));
        // A click moves the focus while its button is still down, so it draws no ring. A move
        // between the web view and its own children matches neither condition and leaves the ring
        // as it is.
        if (old != now && (fromOutside || bar_->isAncestorOf(old)) && QGuiApplication::mouseButtons() == Qt::NoButton)
            pageFocusFrame_->showOverTarget();
    });
    // A Tab the page keeps (onto a link of its own) or one that brings the
    // keyboard into it from anywhere rings it as well: the widget that
    // takes the page's keys comes and goes with the page.
    webView_->installEventFilter(this);
    // Covers the children that exist by now; those made later are picked up in eventFilter when
    // they are polished.
    for (QWidget *child : webView_->findChildren<QWidget *>())
        child->installEventFilter(this);

    // The notice of Copy HTML, over the page.
    notificationPopup_ = new QLabel(this);
    notificationPopup_->setObjectName(QStringLiteral("notificationPopup"));
    notificationPopup_->setAlignment(Qt::AlignCenter);
    notificationPopup_->setTextFormat(Qt::PlainText);
    notificationPopup_->hide();

    connect(doneButton_, &QToolButton::clicked, this, &MarkdownPreviewController::cancel);
    connect(smallerButton_, &QToolButton::clicked, this, &MarkdownPreviewController::decreaseSize);
    connect(largerButton_, &QToolButton::clicked, this, &MarkdownPreviewController::increaseSize);
    connect(accessIssuesButton_, &QToolButton::clicked, this, &MarkdownPreviewController::displayResourceIssuesView);
    connect(settingsButton_, &QToolButton::clicked, this, [this] {
        if (settingsPresenter_)
            settingsPresenter_(settingsButton_);
    });
    // With this context the keys work only while the focus is in the preview or one of its
    // children, so Escape elsewhere in the same window is left alone.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &MarkdownPreviewController::cancel);
    }

    connect(renderer_, &PreviewRenderer::finished, this, &MarkdownPreviewController::renderFinished);
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // Only the loads of the preview's own page count.
        if (info.url().adjusted(QUrl::RemoveFragment) != page_->expectedURL().adjusted(QUrl::RemoveFragment))
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            pageLoading_ = true;
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            loadFinished(true);
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // Called before the alert, so that pageLoading_ is cleared and later bodies are not
            // held back for a page that will not come.
            loadFinished(false);
            showError(tr("Error loading preview"), info.errorString());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // A load cut short only lifts the hold on later bodies; state_ does not become loaded.
            pageLoading_ = false;
            break;
        }
    });

    observeSettings();
    updateAppearance();
}

// Tears down by hand what has an order. Left to Qt, children are deleted in the order they were
// added, and the profile was added before the page that uses it.
MarkdownPreviewController::~MarkdownPreviewController()
{
    // The window's close below moves the keyboard, after this is no longer
    // a preview.
    disconnect(pageFocusConnection_);
    renderer_->cancel();
    // The viewer's files go with it; the screens that print the page go
    // before the page.
    delete viewer_;
    // Direct children only: no entry in the list is owned by another, so deleting one cannot leave
    // a dangling pointer further on. The bar and the web view are not windows and are skipped.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isWindow())
            delete child;
    removePreviewFileIfExists();
    // The page goes before its profile.
    delete webView_;
    delete page_;
    delete profile_;
}

// Only stores the value. Marking the preview stale renders nothing by itself; refreshIfNeeded acts
// on it later.
void MarkdownPreviewController::setState(int state) { state_ = state; }

// Without an editor this and the next two getters answer with an empty string, an empty URL and
// null, so callers check the answer and not editor_.
QString MarkdownPreviewController::documentTitle() const { return editor_ ? editor_->documentTitle() : QString(); }

QUrl MarkdownPreviewController::documentURL() const { return editor_ ? editor_->documentURL() : QUrl(); }

PreviewTextView *MarkdownPreviewController::textView() const { return editor_ ? editor_->previewTextView() : nullptr; }

// For /home/a/notes.md this is /home/a. A document with no URL, or one that is not a local file,
// has no folder.
std::optional<QString> MarkdownPreviewController::documentFolder() const
{
    const QUrl url = documentURL();
    if (!url.isLocalFile())
        return std::nullopt;
    return QFileInfo(url.toLocalFile()).absolutePath();
}

void MarkdownPreviewController::observeSettings()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QLatin1String(NotificationName::themeDidChange), this, [this](const Notification &) {
        // Only while the preview follows the editor's theme.
        if (UserDefaults::standard().integerForKey(kPreviewThemePrefKey) != 0)
            return;
        updateAppearance();
        refreshWithFullReload(true);
    });
    center.addObserver(QLatin1String(NotificationName::fontDidChange), this, [this](const Notification &) {
        // Another preview font type does not depend on the changed font, so the page is left as it
        // is.
        if (FontManager::previewFontType().rawValue() == PreviewFont::defaultFont)
            refreshWithFullReload(true);
    });
    // The editor's line width is the page's too: a preview on the screen
    // shows it at once, one out of sight when it is shown again.
    center.addObserver(QLatin1String(NotificationName::editorOptionDidChange), this, [this](const Notification &) {
        // With no text there is nothing to render, so an empty preview is marked stale too, like a
        // hidden one.
        if (isVisible() && !sourceText_.isEmpty())
            refreshWithFullReload(true);
        else
            setState(stale);
    });
    center.addObserver(QLatin1String(NotificationName::previewThemeDidChange), this, [this](const Notification &) {
        // The bar and the widget's background take their colours from the same style as the page,
        // so both are changed together.
        updateAppearance();
        refreshWithFullReload(true);
    });
    center.addObserver(QLatin1String(NotificationName::previewOptionDidChange), this,
                       [this](const Notification &) { refreshWithFullReload(true); });
    center.addObserver(QLatin1String(NotificationName::imageAccessDidChange), this, [this](const Notification &) {
        refreshWithFullReload(true);
        // Needed besides the refresh, which returns before it updates the button when the text is
        // empty.
        updateAccessIssuesButtonWithAnimated(true);
    });
}

// With ifNeeded the text is stored but rendered only if state_ is stale, so a caller whose text
// has changed must have marked the preview stale first. Otherwise the body is updated, or the
// whole page built if there is none yet.
void MarkdownPreviewController::refreshWithSourceText(const QString &text, Refresh refresh)
{
    sourceText_ = text;
    if (refresh == Refresh::ifNeeded)
        refreshIfNeeded();
    else
        refreshWithFullReload(false);
}

void MarkdownPreviewController::refreshIfNeeded()
{
    // While a page is loading no second full load is started; only the scroll position is sent.
    if (state_ == stale && !pageLoading_)
        refreshWithFullReload(true);
    else
        syncScrollPositionWithAnimation(2);
}

// Both kinds of refresh come through here. Even with fullReload false the whole page is built if
// previewURL_ is empty, as on the first render or after a failed one. clearCache has an effect
// only on that full path.
void MarkdownPreviewController::refreshWithFullReload(bool fullReload, bool clearCache)
{
    if (sourceText_.isEmpty()) {
        // Nothing to show: no page file, and an empty page rather than the
        // text that was there before.
        renderer_->cancel();
        // A body kept for the earlier page must not be put into the blank one.
        bodyAfterLoad_.reset();
        removePreviewFileIfExists();
        setState(loading);
        pageLoading_ = true;
        page_->loadBlank();
        return;
    }
    if (fullReload)
        cachedLineRatio_ = 0;
    // Both scroll directions turn lines into ratios with this count, so it has to follow every
    // change of sourceText_.
    cachedLineCount_ = Strings::lineCountFor(sourceText_, TextRange{0, sourceText_.size()});
    updateAccessIssuesButtonWithAnimated(false);
    if (previewURL_ && !fullReload) {
        refreshPreviewBody();
        return;
    }
    startFullLoad(clearCache);
}

// Only puts the request together; the page is loaded in pageReady once the renderer has answered.
// All that depends on the editor and the widget is read here, at the time of the request.
void MarkdownPreviewController::startFullLoad(bool clearCache)
{
    if (clearCache)
        profile_->clearHttpCache();
    setState(loading);
    ContentParameters parameters = contentViewParameters();
    parameters.title = documentTitle();
    // Empty for a document that is not a local file, in the body request as well.
    parameters.documentPath = documentURL().isLocalFile() ? documentURL().toLocalFile() : QString();
    parameters.holdsBytes = textHoldsBytes();

    PreviewRenderer::Request request;
    request.kind = PreviewRenderer::Kind::page;
    request.text = sourceText_;
    request.documentPath = parameters.documentPath;
    request.holdsBytes = parameters.holdsBytes;
    request.frame = MarkdownUtilities::previewPageFrame(parameters);
    request.pageFolder = documentFolder();
    // Sent along in any case, since a document without a local file has no page folder. It is
    // empty if the private folder is not valid.
    request.fallbackFolder = privateFolder_.isValid() ? privateFolder_.path() : QString();
    request.fileName = previewFilename_;
    renderer_->request(std::move(request));
}

// Asks for a script that changes the body in place, which needs a page already built to run in.
// state_ stays at loading until applyBody has seen the script succeed.
void MarkdownPreviewController::refreshPreviewBody()
{
    setState(loading);
    PreviewRenderer::Request request;
    request.kind = PreviewRenderer::Kind::body;
    request.text = sourceText_;
    request.plugins = MarkdownUtilities::BodyPlugins::current();
    request.documentPath = documentURL().isLocalFile() ? documentURL().toLocalFile() : QString();
    request.holdsBytes = textHoldsBytes();
    renderer_->request(std::move(request));
}

// The one place where the renderer's answers arrive. A page goes on to pageReady, errors included,
// while a failed body is dropped without an alert and leaves the last good one on view.
void MarkdownPreviewController::renderFinished(const PreviewRenderer::Result &result)
{
    if (result.kind == PreviewRenderer::Kind::page) {
        pageReady(result);
        return;
    }
    // A body that did not convert cleanly waits for the next edit.
    if (result.error)
        return;
    // Only the newest body is kept: one that arrives during the same load replaces the one before
    // it.
    if (pageLoading_)
        bodyAfterLoad_ = result.html;
    else
        applyBody(result.html);
}

void MarkdownPreviewController::pageReady(const PreviewRenderer::Result &result)
{
    // The page is newer than any body that waited for the load before it.
    bodyAfterLoad_.reset();
    if (result.pageURL) {
        previewURL_ = result.pageURL;
        pageFile_ = result.pageURL->toLocalFile();
        // Loading from now on, not from when the engine says so: a body that
        // arrives meanwhile waits for this page.
        pageLoading_ = true;
        page_->loadPreviewPage(PreviewSchemeHandler::pageURL(result.pageURL->toLocalFile()));
    } else {
        // Without a page file there is nothing to update in place, so the next refresh takes the
        // full path.
        previewURL_.reset();
    }
    // A result can carry both a page and an error: the page is then loaded and the alert shown
    // over it. pageFile_ keeps the path although previewURL_ is emptied, so the file can still be
    // removed.
    if (result.error) {
        showError(tr("Error"), result.error->localizedDescription);
        // The next refresh builds the whole page again.
        previewURL_.reset();
    }
}

// The script answers with a list: empty when all went well, the single stale answer when the page
// does not match it, otherwise one entry for each failure.
void MarkdownPreviewController::applyBody(const QString &script)
{
    // The answer comes after this method has returned, and the preview may have been deleted by
    // then.
    QPointer<MarkdownPreviewController> self(this);
    evaluateScript(script, [self](const QVariant &value, const std::optional<QString> &error) {
        if (!self)
            return;
        const QStringList failures = value.toStringList();
        if (failures == QStringList{QLatin1String(MarkdownUtilities::staleBodyAnswer)}) {
            // The page holds other blocks than the script
            // was made for: the whole body again.
            self->renderer_->forgetShownBlocks();
            self->refreshPreviewBody();
            return;
        }
        // A thrown error comes with an empty value, which also reads as an empty list; without the
        // test of error it would pass for success.
        if (!error && failures.isEmpty())
            self->setState(loaded);
        for (const QString &failure : failures)
            DIDUDUV_LOG(QStringLiteral("Error performing a script. ") + failure);
        // Sent even if single parts failed, but not after a throw or a stale answer, where the
        // body was not shown.
        if (!error)
            emit self->bodyShown();
    });
}

void MarkdownPreviewController::loadFinished(bool ok)
{
    // Cleared first, so that a refresh set off by a listener of the signal below does not find the
    // page still loading.
    pageLoading_ = false;
    emit pageLoadFinished(ok);
    if (!ok)
        return;
    setState(loaded);
    syncScrollPositionWithAnimation(2);
    if (bodyAfterLoad_) {
        // Taken out before it is applied, so that a body is applied once and not again after the
        // next load.
        const QString body = *bodyAfterLoad_;
        bodyAfterLoad_.reset();
        applyBody(body);
    }
}

void MarkdownPreviewController::removePreviewFileIfExists()
{
    if (!previewURL_ && !pageFile_)
        return;
    // After a render with an error previewURL_ is empty while pageFile_ still names the file,
    // hence the second choice. Both are emptied below, so a repeated call does nothing.
    const QString path = previewURL_ ? previewURL_->toLocalFile() : *pageFile_;
    previewURL_.reset();
    pageFile_.reset();
    // Off the GUI thread: the folder may be slow to answer.
    QThreadPool::globalInstance()->start([path] { QFile::remove(path); });
}

void MarkdownPreviewController::showError(const QString &title, const QString &message)
{
    // open() returns at once and does not block the load or render handler that called; the box
    // deletes itself when closed.
    QMessageBox *alert = Alerts::alertViewWithTitle(title, message, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
    emit alertShown(title, message);
}

// The value of the script's last expression is what the completion receives. The line feeds around
// the script keep a closing line comment in it from swallowing the brace, and the parentheses make
// the catch block yield an object rather than open a block. A throw thus comes back as a map with
// one entry, the error's text.
void MarkdownPreviewController::evaluateScript(const QString &script, ScriptCompletion completion)
{
    emit scriptSent(script);
    // The engine reports no error of its own: the script's throw comes back
    // as a value.
    const QString wrapped = QStringLiteral("try {\n") + script + QStringLiteral("\n} catch (error) { ({")
        + QLatin1String(scriptErrorKey) + QStringLiteral(": String(error)}); }");
    QPointer<MarkdownPreviewController> self(this);
    // The main world is where the page's own functions live, such as scrollToPercentage.
    page_->runJavaScript(wrapped, QWebEngineScript::MainWorld,
                         [self, completion = std::move(completion)](const QVariant &value) {
                             if (!self || !completion)
                                 return;
                             // A value that is not a map converts to an empty one, so ordinary
                             // answers fall through to the second call.
                             const QVariantMap map = value.toMap();
                             if (map.contains(QLatin1String(scriptErrorKey)))
                                 completion(QVariant(), map.value(QLatin1String(scriptErrorKey)).toString());
                             else
                                 completion(value, std::nullopt);
                         });
}

void MarkdownPreviewController::updateAppearance()
{
    const ThemeManager::Style style = ThemeManager::previewStyle();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, style->background_color);
    palette.setColor(QPalette::Base, style->background_color);
    palette.setColor(QPalette::WindowText, style->normal_text_color);
    palette.setColor(QPalette::ButtonText, style->toolbar_tint);
    palette.setColor(QPalette::Text, style->normal_text_color);
    setPalette(palette);
    setAutoFillBackground(true);
    // The page paints its own background; without this its default colour could show until the
    // HTML is drawn.
    page_->setBackgroundColor(style->background_color);

    QPalette barPalette = palette;
    // A toolbar colour that is invalid or fully transparent gives way to the page's background.
    // Any other is made opaque, since rgb() passed to QColor drops the alpha: one at 128 is drawn
    // at 255.
    barPalette.setColor(QPalette::Window,
                        style->toolbar_background.isValid() && style->toolbar_background.alpha() > 0
                            ? QColor(style->toolbar_background.rgb())
                            : style->background_color);
    bar_->setPalette(barPalette);
    // As the label, made to stand out where the tint alone would not.
    const QColor ring =
        Colors::standingOutFrom(style->toolbar_tint, barPalette.color(QPalette::Window), FocusRing::contrast);
    for (FocusRing *buttonRing : std::as_const(buttonRings_))
        buttonRing->setColor(ring);
    titleLabel_->setFont(FontManager::titleFieldFontFor(false));
    QPalette titlePalette = titleLabel_->palette();
    titlePalette.setColor(QPalette::WindowText, style->normal_text_color);
    titleLabel_->setPalette(titlePalette);
    updateAccessIssuesButtonWithAnimated(false);
}

// The handle is checked because the same event is also sent when the window loses its native
// handle, and then there is nothing to activate.
bool MarkdownPreviewController::event(QEvent *event)
{
    // The web view makes the window anew as it first shows (to draw through
    // the graphics stack): the new one takes the keyboard, as the one it
    // replaced was to.
    if (event->type() == QEvent::WinIdChange && isWindow() && isVisible() && internalWinId())
        activateWindow();
    return QWidget::event(event);
}

// Only watches: every path ends in the base class, which lets the event through. The page's cases
// return early, so that the focus handling at the end is left for the bar's buttons.
bool MarkdownPreviewController::eventFilter(QObject *watched, QEvent *event)
{
    // Polished rather than added: when a child is added its constructor may not have finished, and
    // the cast to QWidget would fail. Installing the filter twice on one child does no harm, as Qt
    // keeps it once.
    if (watched == webView_ && event->type() == QEvent::ChildPolished) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
        return QWidget::eventFilter(watched, event);
    }
    const auto isPage = [this](QObject *object) {
        // The type is checked before the static_cast, since not every watched object needs to be a
        // widget.
        return object == webView_ || (object->isWidgetType() && webView_->isAncestorOf(static_cast<QWidget *>(object)));
    };
    if (event->type() == QEvent::KeyPress && isPage(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            pageFocusFrame_->showOverTarget();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn && isPage(watched)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            pageFocusFrame_->showOverTarget();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            // Styles draw focus only in a window with this attribute. The button may have been
            // painted before it was set, hence the update.
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            static_cast<QWidget *>(watched)->update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MarkdownPreviewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, such as minimising; only a hide made by the
    // program counts as closing.
    if (!event->spontaneous())
        emit closed();
}

void MarkdownPreviewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read again at each showing, so a document renamed while the preview was hidden gets its new
    // title.
    titleLabel_->setText(documentTitle() + QStringLiteral(" - HTML"));
    // The page takes the keyboard, and shows it: a writer who opened the
    // preview by a key sees where the next one goes.
    webView_->setFocus();
    pageFocusFrame_->showOverTarget();
}

// A preview in a sheet is closed through the sheet, one that is a window of its own directly.
// Placed inside another widget it is neither, and nothing happens.
void MarkdownPreviewController::cancel()
{
    if (PresentationSheet *sheet = PresentationSheet::containing(this))
        sheet->dismiss();
    else if (isWindow())
        close();
}

void MarkdownPreviewController::setSettingsPresenter(SettingsPresenter presenter)
{
    // An empty presenter is allowed and hides the button again.
    settingsPresenter_ = std::move(presenter);
    settingsButton_->setVisible(bool(settingsPresenter_));
}

// Counts only the issues without a bookmark: with two images listed and one bookmarked the button
// shows, with both bookmarked it hides.
void MarkdownPreviewController::updateAccessIssuesButtonWithAnimated(bool)
{
    QList<QUrl> unresolved;
    if (editor_)
        if (const std::optional<QList<QUrl>> issues = editor_->accessIssuesList())
            for (const QUrl &url : *issues)
                if (!BookmarkManager::shared()->isBookmarked(url))
                    unresolved.append(url);
    accessIssuesButton_->setVisible(!unresolved.isEmpty());
}

void MarkdownPreviewController::displayResourceIssuesView()
{
    if (!editor_)
        return;
    const std::optional<QList<QUrl>> issues = editor_->accessIssuesList();
    if (!issues || issues->isEmpty())
        return;
    // Gets the full list, including the images that have a bookmark already.
    SecurityAccessView::presentForURLs(*issues, this);
}

ContentParameters MarkdownPreviewController::contentViewParameters() const
{
    const float w = float(width());
    ContentParameters parameters;
    // The 20 are the left and right insets of 10 each. maxWidth is the same remainder as a
    // percentage: a width of 1000 gives 980 and (100000 - 2000) / 1000 = 98. The test of w avoids
    // dividing by zero before the widget has a size.
    parameters.width = std::round(w - 20.0f);
    parameters.maxWidth = w > 0 ? std::round((100.0f * w - 2000.0f) / w) : 0;
    parameters.insets = ContentParameters::Insets{0, 10, 0, 10};
    return parameters;
}

// ---- Scroll synchronisation ----

void MarkdownPreviewController::syncScrollPositionWithAnimation(int behaviour)
{
    // Chooses what the page should follow: the cursor if the whole text fits in the view,
    // otherwise the scroll position. The ends are sent as exactly 0 and 1, which scrollScript
    // treats apart from the ratios between them.
    PreviewTextView *view = textView();
    if (!Preferences::previewScrollSync() || !view)
        return;
    const QString text = view->previewText();
    if (text.isEmpty())
        return;
    double ratio;
    if (view->contentFitsInView()) {
        const qsizetype location = view->selectionLocation();
        if (location == 0) {
            ratio = 0;
        } else if (location == text.size()) {
            // Tested before lineOfLocation, which finds no line for the end of the text.
            ratio = 1;
        } else {
            const auto line = lineOfLocation(text, location);
            if (!line)
                return;
            // The cursor in the third of ten lines gives 2 / 10 = 0.2. The divisor is at least 1,
            // because a line was found.
            ratio = std::clamp(double(line->first) / double(line->second), 0.0, 1.0);
        }
    } else if (view->isAtTop()) {
        ratio = 0;
    } else if (view->isAtBottom()) {
        ratio = 1;
    } else {
        scrollToLineRatioWithAnimation(behaviour);
        return;
    }
    scrollToRatio(ratio, behaviour);
}

void MarkdownPreviewController::scrollToLineRatioWithAnimation(int behaviour)
{
    PreviewTextView *view = textView();
    if (!view)
        return;
    const QRectF visible = view->adjustedVisibleRect();
    const TextRange range = view->characterRangeFor(visible);
    // Without a character or a line count the position is taken from the heights: a view centred
    // at 300 in a content of 1200 gives 0.25, and a content without height gives 0.
    if (range.location < 0 || cachedLineCount_ == 0) {
        const qreal height = view->contentHeight();
        scrollToRatio(height > 0 ? std::clamp(visible.center().y() / height, 0.0, 1.0) : 0, behaviour);
        return;
    }
    const double lines = double(cachedLineCount_);
    // The location comes from the editor's view but is counted in sourceText_, so the result holds
    // only while both have the same text.
    const double before = double(Strings::lineCountFor(sourceText_, TextRange{0, range.location}));
    const QRectF line = view->lineRectFor(TextRange{range.location, 1});
    const double spacing = view->paragraphSpacing();
    const double lineHeight = view->textLineHeight();
    // Zero when the line begins below the top of the visible part, so that it never counts
    // backwards.
    const double above = std::max(0.0, visible.top() - line.top());
    // Takes off at most one line, and only for a line wrapped over several rows. With rows of 20
    // and a line of 60, 45 above the top give floor(2.25), cut to 1, while 10 above give 0.
    const double wrapped =
        lineHeight <= 0 || line.height() / lineHeight <= 1 ? 0 : std::min(1.0, std::floor(above / lineHeight));
    const double lineStep = line.height() + spacing;
    // The line at the middle of the view, as a share of all lines. With 100 lines, 30 before,
    // unwrapped lines of 20, no spacing, 10 scrolled off and a view 400 high: (0.5 + 30 - 0 + 10)
    // / 100 = 0.405. The tests guard the divisions against zero heights.
    const double ratio = ((lineStep > 0 ? above / lineStep : 0) + before - wrapped
                          + (lineHeight + spacing > 0 ? visible.height() / 2 / (lineHeight + spacing) : 0))
        / lines;
    // Scroll events that do not change the ratio send no script. A full reload sets the stored
    // value back to 0.
    if (ratio == cachedLineRatio_)
        return;
    cachedLineRatio_ = ratio;
    scrollToRatio(ratio, behaviour);
}

// 0 and 2 give scrollToPercentage(0.0, '2'); and 0.405 and 2 give scrollToRatio(0.405, '2');.
// QString::number writes a decimal point in every locale, which the script needs, and the shortest
// form still reads back as the same double.
QString MarkdownPreviewController::scrollScript(double ratio, int behaviour)
{
    const QString quoted = QStringLiteral(", '") + QString::number(behaviour) + QStringLiteral("');");
    if (ratio == 0)
        return QStringLiteral("scrollToPercentage(0.0") + quoted;
    if (ratio == 1)
        return QStringLiteral("scrollToPercentage(1.0") + quoted;
    return QStringLiteral("scrollToRatio(") + QString::number(ratio, 'g', QLocale::FloatingPointShortest) + quoted;
}

void MarkdownPreviewController::scrollToRatio(double ratio, int behaviour)
{
    evaluateScript(scrollScript(ratio, behaviour), [](const QVariant &, const std::optional<QString> &error) {
        if (error)
            DIDUDUV_LOG(QStringLiteral("Error performing a script. ") + *error);
    });
}

// The opposite direction: asks the page for its position and moves the editor when the answer
// arrives. An answer that does not convert to a number leaves the editor where it is.
void MarkdownPreviewController::scrollEditorWithPercentageAnimated(bool animated)
{
    if (!Preferences::previewScrollSync())
        return;
    QPointer<MarkdownPreviewController> self(this);
    evaluateScript(QStringLiteral("getScrollPercentage();"),
                   [self, animated](const QVariant &value, const std::optional<QString> &error) {
                       if (error) {
                           DIDUDUV_LOG(QStringLiteral("Error performing a script. ") + *error);
                           return;
                       }
                       bool isNumber = false;
                       const double percentage = value.toDouble(&isNumber);
                       if (self && isNumber)
                           self->scrollEditorTo(percentage, animated);
                   });
}

void MarkdownPreviewController::scrollEditorTo(double percentage, bool animated)
{
    PreviewTextView *view = textView();
    // A number can still be NaN or infinite, and neither can be turned into a line below.
    if (!view || !std::isfinite(percentage))
        return;
    // The two ends are handled first, so an editor already there is not moved again.
    if (percentage == 0) {
        if (!view->isAtTop()) {
            view->scrollToTop(animated);
            DIDUDUV_LOG(QStringLiteral("Aligning Editor to top."));
        }
        return;
    }
    if (percentage == 1 && view->isAtBottom())
        return;
    DIDUDUV_LOG(QStringLiteral("Aligning Editor to ") + QString::number(int(percentage * 100)) + QStringLiteral("%."));
    const qsizetype line = qsizetype(double(cachedLineCount_) * percentage);
    view->setContentOffsetY(view->boundingRectForLine(line).top(), animated);
}
