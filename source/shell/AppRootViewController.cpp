#include "shell/AppRootViewController.h"

#include "access/BookmarkManager.h"
#include "documents/FSFileManager.h"
#include "documents/NewDocumentFile.h"
#include "documents/RecoveredDocument.h"
#include "editor/TextEditorViewController.h"
#include "platform/AppDataProblems.h"
#include "platform/BackgroundWork.h"
#include "platform/ContentType.h"
#include "platform/FileSystem.h"
#include "platform/InterruptedWrites.h"
#include "platform/NotificationCenter.h"
#include "platform/RecoveryStore.h"
#include "platform/Scene.h"
#include "platform/UserDefaults.h"
#include "preview/PreviewFiles.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "textview/TextView.h"
#include "util/Log.h"
#include "widgets/NavigationDelegatingController.h"
#include "widgets/NoticeBar.h"
#include "widgets/UiHelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace {

AppRootViewController::VersionsBrowserFactory &versionsBrowserFactory()
{
    static AppRootViewController::VersionsBrowserFactory factory;
    return factory;
}

// Whether the offer holds the text of a save whose document is not known.
bool offersInterruptedSave(const QList<RecoveryStore::RecoveredText> &copies)
{
    return std::any_of(copies.cbegin(), copies.cend(),
                       [](const auto &copy) { return copy.kind == RecoveryStore::Kind::interruptedSave; });
}

// Seconds between two review requests, and the opens that earn one.
constexpr qint64 reviewRequestInterval = 604800;
constexpr qint64 opensBeforeReview = 10;

QString newDocumentFileName()
{
    return FSFileManager::defaultFileName() + QLatin1Char('.') + FSFileManager::defaultFileExtension();
}

bool isImageOrPDF(const QUrl &url)
{
    return ContentType::conformsTo(url, QLatin1String(ContentType::image))
        || ContentType::conformsTo(url, QLatin1String(ContentType::pdf));
}

// The folders of documents being created, by the URL of their first file.
QHash<QUrl, QString> &creationFolders()
{
    static QHash<QUrl, QString> folders;
    return folders;
}

} // namespace

void AppRootViewController::setVersionsBrowserFactory(VersionsBrowserFactory factory)
{
    versionsBrowserFactory() = std::move(factory);
}

AppRootViewController::AppRootViewController(QWidget *parent) : DocumentBrowserViewController(parent)
{
    setObjectName(QStringLiteral("appRootViewController"));
    setAllowsDocumentCreation(true);
    setAllowsPickingMultipleItems(false);
    setDefaultDocumentAspectRatio(0.75);
    setDelegate(this);
    setRootFolder(FSFileManager::getDocumentsDirectoryPath());
    applyBrowserStyle();
    connect(&UserDefaults::standard(), &UserDefaults::didChange, this, &AppRootViewController::applyBrowserStyle,
            Qt::QueuedConnection);
    connect(this, &DocumentBrowserViewController::presentedViewControllerChanged, this,
            &AppRootViewController::documentOnScreenChanged);
    installVersionsBrowserAction();
    // Told across the top, over the browser and the editor alike, without
    // an alert that would take the keyboard.
    dataProblemBar_ = new NoticeBar(this);
    dataProblemBar_->setObjectName(QStringLiteral("appDataProblemBar"));
    addTopBar(dataProblemBar_);
    connect(&AppDataProblems::shared(), &AppDataProblems::problemFound, this,
            &AppRootViewController::showAppDataProblem);
    // What it says follows what fails.
    connect(&AppDataProblems::shared(), &AppDataProblems::problemsChanged, this,
            &AppRootViewController::showAppDataProblem);
    dataProblemRetry_ = new QTimer(this);
    dataProblemRetry_->setInterval(AppDataProblems::writeAgainMilliseconds);
    connect(dataProblemRetry_, &QTimer::timeout, this, [] { AppDataProblems::shared().writeFailingAgain(); });
    // Gone once every kind of file that failed was written again.
    connect(&AppDataProblems::shared(), &AppDataProblems::problemsMended, this, [this] {
        // Failing again since the signal was sent: the bar stays.
        if (AppDataProblems::shared().hasProblem())
            return;
        dataProblemBar_->hide();
        dataProblemRetry_->stop();
        showsDataProblems_ = false;
    });
    connect(dataProblemBar_, &NoticeBar::dismissed, this, [this] { dataProblemDismissed_ = true; });
    unknownInterruptedSaveBar_ = new NoticeBar(this);
    unknownInterruptedSaveBar_->setObjectName(QStringLiteral("unknownInterruptedSaveBar"));
    unknownInterruptedSaveBar_->hide();
    addTopBar(unknownInterruptedSaveBar_);
    // The offer of text that earlier runs could not save: answered with
    // its own keys, Tab or the mouse, put off with "Later" until the next
    // launch.
    recoveryBar_ = new NoticeBar(this);
    recoveryBar_->setObjectName(QStringLiteral("recoveryBar"));
    recoveryBar_->setClosable(false);
    connect(recoveryBar_->addButton(tr("Open &Recovered Text")), &QPushButton::clicked, this,
            &AppRootViewController::openRecoveredText);
    connect(recoveryBar_->addButton(tr("&Later")), &QPushButton::clicked, this,
            &AppRootViewController::endRecoveryOffer);
    addTopBar(recoveryBar_);
    // Gone once every such save was finished in its document (its window
    // tells that).
    NotificationCenter::defaultCenter().addObserver(
        QLatin1String(InterruptedWrites::unknownWriteFinishedNotification), this, [this](const Notification &) {
            QPointer<AppRootViewController> self(this);
            runInBackground([] { return InterruptedWrites::unknownWrites(); },
                            [self](InterruptedWrites::UnknownWrites unknown) {
                                if (self && !unknown.found)
                                    self->unknownInterruptedSaveBar_->hide();
                            });
        });
    // Found before this window opened (the launch could not begin its run).
    showAppDataProblem();
    // The folders the user granted are places of the browser too.
    QPointer<AppRootViewController> self(this);
    runInBackground(
        [] {
            QStringList folders;
            if (const std::shared_ptr<BookmarkManager> bookmarks = BookmarkManager::shared())
                for (const std::shared_ptr<BookmarkManager::Bookmark> &bookmark : bookmarks->bookmarksCache()) {
                    const QString path = QDir::cleanPath(bookmark->url.toLocalFile());
                    if (QFileInfo(path).isDir())
                        folders << path;
                }
            return folders;
        },
        [self](QStringList folders) {
            if (!self)
                return;
            for (const QString &folder : folders)
                if (!self->locationCovers(folder))
                    self->addLocation(folder, false);
        });
}

AppRootViewController::~AppRootViewController() = default;

TextDocument *AppRootViewController::documentOnScreen() const
{
    TextEditorViewController *editor = textEditorViewController_;
    QWidget *presented = presentedViewController();
    if (!editor || !presented || (presented != editor && !presented->isAncestorOf(editor)))
        return nullptr;
    return editor->document();
}

// Whether the user is to start editing makes no difference here: the text
// takes the keyboard either way (a desktop shows no keyboard to hide).
void AppRootViewController::presentDocument(const QUrl &url, bool, qsizetype scrollTo)
{
    present(url, scrollTo, std::nullopt);
}

void AppRootViewController::presentDocumentUnlessOvertaken(const QUrl &url, qsizetype scrollTo,
                                                           quint64 choicesWhenAsked)
{
    present(url, scrollTo, choicesWhenAsked);
}

void AppRootViewController::present(const QUrl &url, qsizetype scrollTo, std::optional<quint64> choicesWhenAsked)
{
    // What the app set out to show (the last run's document) and the user
    // overtook by a choice before its open even began: it would count as
    // the latest open and drop the user's own, leaving nothing on screen.
    if (choicesWhenAsked && *choicesWhenAsked != userChoices())
        return;
    DIDUDUV_LOG(QStringLiteral("Opening a document at path: ") + url.toLocalFile());
    // Held until the open has been asked for; the document goes on alone.
    const BookmarkManager::AccessScope access(url);
    if (isImageOrPDF(url)) {
        presentQuickLook(url);
        return;
    }
    auto *editor = new TextEditorViewController;
    auto *navigation = new NavigationDelegatingController(editor);
    editor->setRootViewController(this);
    editor->setDocumentScrollRangeLocation(scrollTo);

    QPointer<AppRootViewController> self(this);
    QPointer<NavigationDelegatingController> presented(navigation);
    QPointer<TextEditorViewController> opened(editor);
    const quint64 request = ++openRequests_;
    editor->openFileAtURL(url, [self, presented, opened, url, request, choicesWhenAsked](bool success) {
        if (!self || !presented) {
            delete presented.data();
            return;
        }
        // Asked for after this one (the user's choice while the last run's
        // document was still being read): the later one is shown. Nor does
        // what the app set out to show take the place of what the user
        // chose in the browser meanwhile.
        if (request != self->openRequests_ || (choicesWhenAsked && *choicesWhenAsked != self->userChoices())) {
            if (success && opened)
                opened->closeDocumentWithCompletionHandler([presented](bool) { delete presented.data(); });
            else
                presented->deleteLater();
            return;
        }
        if (!success) {
            DIDUDUV_LOG(QStringLiteral("Can't open a document at path: ") + url.toLocalFile());
            // Why, in the file error's own words.
            std::optional<QString> reason;
            if (opened && opened->lastOpenError())
                reason = FSFileManager::localizedDescriptionForError(*opened->lastOpenError());
            presented->deleteLater();
            self->showAlert("Unable to Open Document!", "AlertView title.", reason);
            return;
        }
        if (self->presentedViewController()) {
            // Another document reached the screen first; one editor at a time.
            opened->closeDocumentWithCompletionHandler([presented](bool) { delete presented.data(); });
            return;
        }
        if (self->textEditorViewController_ != opened) {
            connect(opened, &TextEditorViewController::documentNameChanged, self,
                    &AppRootViewController::documentOnScreenChanged);
            // Renamed on screen, it is the item the grid comes back to.
            connect(opened, &TextEditorViewController::documentNameChanged, self, [self, opened] {
                if (!self || !opened || !opened->document())
                    return;
                if (self->textEditorViewController_ == opened)
                    self->documentFileOnScreen_ = opened->document()->fileURL();
                self->makeCurrentWhenListed(opened->document()->fileURL());
            });
        }
        self->textEditorViewController_ = opened;
        self->documentFileOnScreen_ = opened && opened->document() ? opened->document()->fileURL() : url;
        // The folder a document came from is one of the browser's places,
        // so it can be found again (and its versions reached).
        const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
        if (!self->locationCovers(folder))
            self->addLocation(folder);
        self->presentViewController(presented, [self, opened] {
            if (!self || !opened)
                return;
            UserDefaults::standard().setInteger(kDocViewsCountPrefKey, Preferences::docViewsCount() + 1);
            if (opened->document() && (opened->document()->documentState() & Document::inConflict))
                opened->resolveVersionsConflict();
            else
                // The text has the keyboard, so that Copy, Select All and
                // the Format menu reach it without a click into it first.
                opened->giveTextTheKeyboard();
        });
    });
}

void AppRootViewController::dismissTextEditor(std::function<void()> completion)
{
    // Its document is closed by now: the browser comes back to its file.
    const QUrl closed = std::exchange(documentFileOnScreen_, {});
    dismissViewController(std::move(completion));
    comeBackToItem(closed);
}

void AppRootViewController::documentBrowserDidPickDocumentURLs(const QList<QUrl> &urls)
{
    if (urls.isEmpty()) {
        showAlert("No URL Found!", "AlertView title.", std::nullopt);
        return;
    }
    presentDocument(urls.first(), false, 0);
    PreviewFiles::removeOutdatedPreviewFiles(QUrl::fromLocalFile(QFileInfo(urls.first().toLocalFile()).absolutePath()));
}

void AppRootViewController::documentBrowserDidRequestDocumentCreation(ImportHandler importHandler)
{
    DIDUDUV_LOG(QStringLiteral("Creating A New Document."));
    makeNewDocumentFile(newDocumentFileName(), std::nullopt, [importHandler](NewDocumentFile file) {
        auto *document = new TextDocument(file.url);
        const auto fail = [importHandler, file] {
            DIDUDUV_LOG(QStringLiteral("*** Unable to create a new document. ***"));
            removeNewDocumentFolder(file.folder);
            importHandler(std::nullopt, DocumentBrowserImportMode::none);
        };
        document->saveToURL(
            file.url, Document::SaveOperation::forCreating, [document, file, importHandler, fail](bool saved) {
                if (!saved) {
                    document->deleteLater();
                    fail();
                    return;
                }
                document->closeWithCompletionHandler([document, file, importHandler, fail](bool closed) {
                    document->deleteLater();
                    if (!closed) {
                        fail();
                        return;
                    }
                    creationFolders().insert(file.url, file.folder);
                    importHandler(file.url, DocumentBrowserImportMode::move);
                });
            });
    });
}

void AppRootViewController::documentBrowserDidImportDocument(const QUrl &sourceURL, const QUrl &destinationURL)
{
    DIDUDUV_LOG(QStringLiteral("Imported A Document from %1 to %2.")
                    .arg(sourceURL.toLocalFile(), destinationURL.toLocalFile()));
    removeNewDocumentFolder(creationFolders().take(sourceURL));
    presentDocument(destinationURL, true, 0);
}

void AppRootViewController::documentBrowserFailedToImportDocument(const QUrl &url, const Error &error)
{
    removeNewDocumentFolder(creationFolders().take(url));
    showAlert("Unable to Import Document!", "AlertView title.", error.localizedDescription);
}

void AppRootViewController::createNewDocument()
{
    QPointer<AppRootViewController> self(this);
    QPointer<TextEditorViewController> editor = textEditorViewController_;
    if (editor && editor->document()) {
        // The new document takes the place of the one on screen, which goes
        // first, as on Quit: text that cannot be saved where it belongs is
        // not taken off the screen without asking.
        editor->closeDocumentAskingFirst([self, editor](const QUrl &) {
            if (self)
                self->revealNewDocument(editor);
        });
        return;
    }
    revealNewDocument(nullptr);
}

void AppRootViewController::revealNewDocument(QPointer<TextEditorViewController> editor)
{
    QPointer<AppRootViewController> self(this);
    makeNewDocumentFile(newDocumentFileName(), QByteArray(), [self, editor](NewDocumentFile file) {
        if (!self) {
            removeNewDocumentFolder(file.folder);
            return;
        }
        self->revealDocumentAtURL(
            file.url, true, [self, file, editor](std::optional<QUrl> revealed, OptionalError error) {
                // A file left where it was (no documents folder) is the document.
                if (!revealed || *revealed != file.url)
                    removeNewDocumentFolder(file.folder);
                if (!self)
                    return;
                if (error) {
                    self->showAlert("Error creating a new document!", "AlertView title", error->localizedDescription);
                    return;
                }
                if (!revealed)
                    return;
                // In the editor still on screen, in place of its document.
                QWidget *presented = self->presentedViewController();
                if (editor && !editor->document() && presented
                    && (presented == editor || presented->isAncestorOf(editor))) {
                    editor->openFileAtURL(*revealed);
                    return;
                }
                self->presentDocument(*revealed, false, 0);
            });
    });
}

void AppRootViewController::createNewDocumentNextToNeighbourURL(const QUrl &neighbourURL)
{
    QPointer<AppRootViewController> self(this);
    makeNewDocumentFile(newDocumentFileName(), QByteArray(), [self, neighbourURL](NewDocumentFile file) {
        if (!self) {
            removeNewDocumentFolder(file.folder);
            return;
        }
        self->importDocumentAtURL(file.url, neighbourURL, DocumentBrowserImportMode::move,
                                  [self, file](std::optional<QUrl> imported, OptionalError error) {
                                      removeNewDocumentFolder(file.folder);
                                      if (!self)
                                          return;
                                      QPointer<TextEditorViewController> editor = self->textEditorViewController_;
                                      if (error) {
                                          if (editor)
                                              self->dismissViewController();
                                          self->showAlert("Error creating a new document!", "AlertView title",
                                                          error->localizedDescription);
                                          return;
                                      }
                                      if (editor && imported)
                                          editor->openFileAtURL(*imported, [editor](bool success) {
                                              if (success && editor)
                                                  editor->textView()->setFocus();
                                          });
                                  });
    });
}

void AppRootViewController::openDocument(const QUrl &url, bool inPlace)
{
    QPointer<AppRootViewController> self(this);
    const BookmarkManager::AccessScope access(url);
    revealDocumentAtURL(url, !inPlace, [self](std::optional<QUrl> revealed, OptionalError error) {
        if (!self)
            return;
        if (error || !revealed) {
            self->showAlert("Error reading file!", "Alert title.",
                            error ? std::optional<QString>(error->localizedDescription) : std::nullopt,
                            AlertStyle::helpers);
            return;
        }
        QPointer<TextEditorViewController> editor = self->textEditorViewController_;
        if (!editor || !editor->document()) {
            self->presentDocument(*revealed, false, 0);
            return;
        }
        editor->dismissEditorWithCompletionHandler([self, url = *revealed] {
            if (self)
                self->presentDocument(url, false, 0);
        });
    });
}

void AppRootViewController::presentQuickLook(const QUrl &url)
{
    previewItem_ = url;
    auto *preview = new FilePreviewController(this);
    preview->setObjectName(QStringLiteral("filePreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    applyInterfaceStyle(preview, Preferences::docBrowserStyle());
    preview->setDataSource(this);
    preview->reloadData();
    preview->open();
}

void AppRootViewController::applyBrowserStyle()
{
    const InterfaceStyle style = Preferences::docBrowserStyle();
    if (appliedBrowserStyle_ == int(style))
        return;
    appliedBrowserStyle_ = int(style);
    applyInterfaceStyle(this, style);
    QPalette tinted = palette();
    const QColor tint = QColor::fromRgbF(0.0f, 0.6105088f, 1.0f, 1.0f);
    tinted.setColor(QPalette::Highlight, tint);
    tinted.setColor(QPalette::Link, tint);
    setPalette(tinted);
}

void AppRootViewController::requestReviewIfNeeded()
{
    const qint64 count = Preferences::docViewsCount();
    const std::optional<QDateTime> last = Preferences::lastTimeReviewRequested();
    if (count < opensBeforeReview)
        return;
    if (last && std::abs(last->secsTo(QDateTime::currentDateTime())) <= reviewRequestInterval)
        return;
    if (!sceneWindow_ || !qobject_cast<Scene *>(sceneWindow_.data()))
        return;
    // A desktop has no store review; the counters restart all the same.
    DIDUDUV_LOG(QStringLiteral("Review requested."));
    UserDefaults::standard().setObject(kLastTimeReviewRequestedPrefKey, QDateTime::currentDateTime());
    UserDefaults::standard().setInteger(kDocViewsCountPrefKey, 0);
}

void AppRootViewController::installVersionsBrowserAction()
{
    DocumentBrowserAction action;
    action.identifier = QStringLiteral("VersionsBrowser");
    action.localizedTitle = tr("Versions", "Versions Browser item title.");
    action.availability = DocumentBrowserAction::Availability::navigationBar;
    // Compact widths show a clock in place of the title's room.
    if (width() < 600)
        action.image =
            QIcon::fromTheme(QStringLiteral("clock"), QIcon::fromTheme(QStringLiteral("document-open-recent")));
    action.supportsMultipleItems = false;
    action.supportedContentTypes = {
        QLatin1String(ContentType::text),       QLatin1String(ContentType::html),
        QLatin1String(ContentType::xml),        QLatin1String(ContentType::plainText),
        QLatin1String(ContentType::sourceCode), QLatin1String(ContentType::markdown),
    };
    QPointer<AppRootViewController> self(this);
    action.handler = [self](const QList<QUrl> &urls) {
        if (self && !urls.isEmpty())
            self->presentVersionsBrowser(urls);
    };
    setCustomActions({action});
}

void AppRootViewController::presentVersionsBrowser(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !versionsBrowserFactory())
        return;
    QDialog *browser = versionsBrowserFactory()(urls.first(), this);
    if (!browser)
        return;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowModality(Qt::WindowModal);
    browser->open();
}

QStringList AppRootViewController::recoveredTextNames(const QList<RecoveryStore::RecoveredText> &copies)
{
    const auto count = [&copies](auto matches) { return std::count_if(copies.begin(), copies.end(), matches); };
    QStringList names;
    for (const RecoveryStore::RecoveredText &copy : copies) {
        const QFileInfo document(copy.documentPath);
        QString name = copy.documentPath.isEmpty() ? tr("the text of a save of an unknown document")
                                                   : QStringLiteral("“%1”").arg(document.fileName());
        const auto samePath = [&](const RecoveryStore::RecoveredText &other) {
            return QDir::cleanPath(other.documentPath) == QDir::cleanPath(copy.documentPath);
        };
        const auto sameName = [&](const RecoveryStore::RecoveredText &other) {
            return QFileInfo(other.documentPath).fileName() == document.fileName();
        };
        // Copies of one name are told apart by their folder, copies of one
        // file by the time they were kept.
        if (!copy.documentPath.isEmpty() && count(sameName) > count(samePath)) {
            QString folder = document.absolutePath();
            const QString home = QDir::homePath();
            if (folder == home || folder.startsWith(home + QLatin1Char('/')))
                folder = QLatin1Char('~') + folder.mid(home.size());
            name = tr("%1 in %2").arg(name, folder);
        }
        if (count(samePath) > 1)
            name = tr("%1 (kept %2)").arg(name, copy.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // Never offered as the newer text when the file's text came after
        // it; nor as the older when only the file's time did.
        using AgainstFile = RecoveryStore::RecoveredText::AgainstFile;
        if (copy.againstFile == AgainstFile::olderThanFile)
            name = tr("%1 (older than the file)").arg(name);
        else if (copy.againstFile == AgainstFile::fileWrittenSince)
            name = tr("%1 (differs from the file)").arg(name);
        names << name;
    }
    return names;
}

QString AppRootViewController::recoveredTextOffer(const QList<RecoveryStore::RecoveredText> &copies)
{
    const QString question = copies.size() == 1 ? tr("Open it as a new document?") : tr("Open them as new documents?");
    return tr("Text that was not saved was kept: %1. %2")
        .arg(recoveredTextNames(copies).join(QStringLiteral(", ")), question);
}

QString AppRootViewController::recoveredTextsGone(const QList<RecoveryStore::RecoveredText> &copies)
{
    QStringList sentences;
    for (const RecoveryStore::RecoveredText &copy : copies)
        sentences << (copy.documentPath.isEmpty()
                          ? tr("The text of a save of an unknown document is no longer kept as recovered text: that "
                               "save was finished meanwhile in its document, which holds the whole text now.")
                          : tr("The recovered text of “%1” is no longer kept: it was opened meanwhile by another "
                               "copy of the app, or found in its document.")
                                .arg(QFileInfo(copy.documentPath).fileName()));
    return sentences.join(QLatin1Char(' '));
}

QString
AppRootViewController::recoveredTextsNotWritten(const QList<std::pair<RecoveryStore::RecoveredText, Error>> &copies)
{
    QStringList sentences;
    for (const auto &[copy, error] : copies)
        sentences << (copy.documentPath.isEmpty()
                          ? tr("The text of a save of an unknown document could not be opened as a new document: %1")
                                .arg(error.localizedDescription)
                          : tr("The recovered text of “%1” could not be opened as a new document: %2")
                                .arg(QFileInfo(copy.documentPath).fileName(), error.localizedDescription));
    sentences << (copies.size() == 1 ? tr("It is kept, and offered again at the next launch.")
                                     : tr("They are kept, and offered again at the next launch."));
    return sentences.join(QLatin1Char(' '));
}

std::pair<QString, QString>
AppRootViewController::unknownInterruptedSaveNotice(const InterruptedWrites::UnknownWrites &unknown, bool offered,
                                                    const QStringList &heldBy)
{
    QString message = tr("The app ended in the middle of saving a document, and its note of which document that was "
                         "could not be read: that document may be half written.");
    // Only what is kept is said to be: each kind of text that is found.
    if (unknown.textsKept && offered)
        message += QLatin1Char(' ') + tr("The whole text of that save was kept and is offered as recovered text.");
    // The files' names, quoted, in a list.
    const auto namesOf = [](const QStringList &paths) {
        QStringList names;
        for (const QString &path : paths)
            names << QStringLiteral("“%1”").arg(QFileInfo(path).fileName());
        return names.join(QStringLiteral(", "));
    };
    if (unknown.textsKept && !heldBy.isEmpty())
        message += QLatin1Char(' ')
            + tr("The whole text of that save was kept, and %1 already holds it byte for byte, so it is not offered "
                 "again.")
                  .arg(namesOf(heldBy));
    if (unknown.textsNotKept)
        message += QLatin1Char(' ')
            + tr("The whole text of that save could not be kept as recovered text yet: %1 It stays in the app’s "
                 "journal, to be offered at the next launch that can keep it; until then, a document the app finds "
                 "half written is not saved over without your choice.")
                  .arg(unknown.textsNotKept->localizedDescription);
    if (unknown.textsWithdrawn)
        message += QLatin1Char(' ')
            + tr("The whole text of that save was offered as recovered text, but that copy is gone since (another "
                 "copy of the app opened it, or another program removed it): nothing is offered for it any more.");
    if (unknown.textsLost)
        message += QLatin1Char(' ')
            + tr("No copy of the whole text of that save is left: it was removed from the app’s journal, so "
                 "nothing is offered for it.");
    if (!unknown.heldFiles.isEmpty())
        message += QLatin1Char(' ')
            + (unknown.heldFiles.size() == 1
                   ? tr("The file it was writing, %1, is held as half written: it is not saved over without your "
                        "choice.")
                   : tr("The files they were writing, %1, are held as half written: they are not saved over without "
                        "your choice."))
                  .arg(namesOf(unknown.heldFiles));
    else if (unknown.textsLost || unknown.textsWithdrawn)
        message += QLatin1Char(' ')
            + tr("Which document it was writing is not known: look at the documents you saved last before typing "
                 "on in them.");
    return {tr("Interrupted save found!"), message};
}

void AppRootViewController::offerRecoveredText()
{
    QPointer<AppRootViewController> self(this);
    runInBackground(
        [documents = rootFolder()] {
            // The copies are compared with whole files: saves the last run
            // left half done are finished first (also those only a note on
            // the file tells of), and a file such a save wrote is as new as
            // its text, not as its time.
            InterruptedWrites::finishAll();
            for (const RecoveryStore::RecoveredText &copy : RecoveryStore::list())
                if (copy.fromEarlierRun && !copy.documentPath.isEmpty())
                    InterruptedWrites::finishWritesOfRecoveredDocument(copy.documentPath);
            QList<RecoveryStore::RecoveredText> copies;
            // The documents that hold the texts of saves of unknown
            // documents that are left out of the offer.
            QStringList savesHeldBy;
            for (RecoveryStore::RecoveredText &copy : RecoveryStore::copiesToOffer()) {
                // A recovered document made of it holds its text already
                // (it was opened as one before): offered again, it would
                // only make another. Any other file that holds the same
                // bytes is no reason to drop it.
                const QString documentFolder =
                    copy.documentPath.isEmpty() ? QString() : QFileInfo(copy.documentPath).absolutePath();
                if (const std::optional<QString> holder = RecoveredDocument::documentHolding(
                        copy.contentsPath, copy.documentPath, {documents, documentFolder})) {
                    // The text of a save of an unknown document stays kept
                    // all the same: it tells the file that save left half
                    // written by.
                    if (copy.kind != RecoveryStore::Kind::interruptedSave)
                        RecoveryStore::remove(copy);
                    else
                        savesHeldBy << *holder;
                    continue;
                }
                if (const std::optional<QDateTime> saved = InterruptedWrites::savedTextDate(copy.documentPath))
                    copy.againstFile = *saved > copy.date ? RecoveryStore::RecoveredText::AgainstFile::olderThanFile
                                                          : RecoveryStore::RecoveredText::AgainstFile::differs;
                copies << copy;
            }
            savesHeldBy.removeDuplicates();
            return std::make_tuple(copies, InterruptedWrites::unknownWrites(), savesHeldBy);
        },
        [self](std::tuple<QList<RecoveryStore::RecoveredText>, InterruptedWrites::UnknownWrites, QStringList> found) {
            if (!self)
                return;
            const auto &[copies, unknown, savesHeldBy] = found;
            // The document such a save was writing may be half written, and
            // which one it is only the writer may know.
            self->unknownSavesHeldBy_ = savesHeldBy;
            if (unknown.found) {
                const auto [title, message] =
                    unknownInterruptedSaveNotice(unknown, offersInterruptedSave(copies), savesHeldBy);
                self->unknownInterruptedSaveBar_->setNotice(title, message);
                self->unknownInterruptedSaveBar_->show();
            }
            if (!copies.isEmpty())
                self->showRecoveryOffer(copies);
        });
}

void AppRootViewController::showRecoveryOffer(const QList<RecoveryStore::RecoveredText> &copies)
{
    endRecoveryOffer();
    // What the offer holds: a copy taken meanwhile (its save was finished
    // in its document) leaves it.
    auto offered = std::make_shared<QList<RecoveryStore::RecoveredText>>(copies);
    offeredCopies_ = offered;
    recoveryFollower_ = new QObject(this);
    QPointer<AppRootViewController> self(this);
    const auto followCopies = [self, offered] {
        runInBackground(
            [copies = *offered] {
                QList<RecoveryStore::RecoveredText> kept;
                for (const RecoveryStore::RecoveredText &copy : copies)
                    if (FileSystem::itemExists(copy.contentsPath))
                        kept << copy;
                return kept;
            },
            [self, offered](QList<RecoveryStore::RecoveredText> kept) {
                if (!self || self->offeredCopies_ != offered || kept.size() == offered->size())
                    return;
                const bool saveWithdrawn = offersInterruptedSave(*offered) && !offersInterruptedSave(kept);
                *offered = kept;
                if (kept.isEmpty())
                    self->endRecoveryOffer();
                else
                    self->recoveryBar_->setNotice(tr("Recovered Text"), recoveredTextOffer(kept));
                // The bar of the save whose document is not known said its
                // text was offered.
                if (saveWithdrawn)
                    self->retellUnknownInterruptedSaves();
            });
    };
    NotificationCenter::defaultCenter().addObserver(QLatin1String(InterruptedWrites::unknownWriteFinishedNotification),
                                                    recoveryFollower_,
                                                    [followCopies](const Notification &) { followCopies(); });
    // A copy taken by another run of the app on the same data folder, or
    // removed by the writer, leaves it as soon as it goes.
    QStringList storeFolders;
    for (const RecoveryStore::RecoveredText &copy : copies)
        storeFolders << QFileInfo(copy.contentsPath).absolutePath();
    storeFolders.removeDuplicates();
    auto *storeWatcher = new QFileSystemWatcher(storeFolders, recoveryFollower_);
    connect(storeWatcher, &QFileSystemWatcher::directoryChanged, recoveryFollower_, followCopies);
    // A bar in the window, never a window of its own: one that appeared
    // while the launch opens the document would take the keys typed into it.
    recoveryBar_->setNotice(tr("Recovered Text"), recoveredTextOffer(copies));
    recoveryBar_->show();
}

void AppRootViewController::retellUnknownInterruptedSaves()
{
    if (!unknownInterruptedSaveBar_->isVisible())
        return;
    QPointer<AppRootViewController> self(this);
    runInBackground([] { return InterruptedWrites::unknownWrites(); },
                    [self](InterruptedWrites::UnknownWrites unknown) {
                        if (!self || !self->unknownInterruptedSaveBar_->isVisible())
                            return;
                        if (!unknown.found) {
                            self->unknownInterruptedSaveBar_->hide();
                            return;
                        }
                        const auto [title, message] =
                            unknownInterruptedSaveNotice(unknown, false, self->unknownSavesHeldBy_);
                        self->unknownInterruptedSaveBar_->setNotice(title, message);
                    });
}

void AppRootViewController::endRecoveryOffer()
{
    delete recoveryFollower_;
    offeredCopies_.reset();
    recoveryBar_->hide();
}

void AppRootViewController::openRecoveredText()
{
    if (!offeredCopies_)
        return;
    const QList<RecoveryStore::RecoveredText> copies = *offeredCopies_;
    endRecoveryOffer();
    struct Opened {
        QList<QUrl> documents;
        // Copies gone before they were opened.
        QList<RecoveryStore::RecoveredText> gone;
        // Copies that could not be written as documents, with why.
        QList<std::pair<RecoveryStore::RecoveredText, Error>> notWritten;
    };
    QPointer<AppRootViewController> self(this);
    runInBackground(
        [copies, documents = rootFolder()] {
            Opened opened;
            for (const RecoveryStore::RecoveredText &copy : copies) {
                std::variant<QByteArray, Error> bytes = FileSystem::readFile(copy.contentsPath);
                if (!std::holds_alternative<QByteArray>(bytes)) {
                    if (!FileSystem::itemExists(copy.contentsPath))
                        opened.gone << copy;
                    continue;
                }
                // A copy that cannot be written yet is offered again.
                std::variant<QString, Error> made =
                    RecoveredDocument::write(std::get<QByteArray>(bytes), copy.documentPath, documents);
                if (const QString *path = std::get_if<QString>(&made)) {
                    RecoveryStore::remove(copy);
                    // Opened, not lost: no later launch tells it gone.
                    if (copy.kind == RecoveryStore::Kind::interruptedSave)
                        InterruptedWrites::unknownWriteTextTaken(std::get<QByteArray>(bytes));
                    opened.documents << QUrl::fromLocalFile(*path);
                } else {
                    opened.notWritten.append({copy, std::get<Error>(made)});
                }
            }
            return opened;
        },
        [self](Opened opened) {
            if (!self)
                return;
            if (!opened.gone.isEmpty()) {
                QMessageBox *told =
                    Alerts::alertViewWithTitle(tr("Recovered Text"), recoveredTextsGone(opened.gone), self);
                told->setObjectName(QStringLiteral("recoveredTextGoneAlert"));
                told->setAttribute(Qt::WA_DeleteOnClose);
                told->open();
            }
            if (!opened.notWritten.isEmpty()) {
                QMessageBox *told = Alerts::alertViewWithTitle(tr("Recovered Text Not Opened"),
                                                               recoveredTextsNotWritten(opened.notWritten), self);
                told->setObjectName(QStringLiteral("recoveredTextNotWrittenAlert"));
                told->setAttribute(Qt::WA_DeleteOnClose);
                told->open();
            }
            // In place of a document on screen, which is saved first.
            if (!opened.documents.isEmpty())
                self->openDocument(opened.documents.first(), true);
        });
}

std::pair<QString, QString> AppRootViewController::appDataProblemNotice(
    const std::map<AppDataProblems::Kind, Error> &problems, const std::set<AppDataProblems::Kind> &working,
    const std::optional<QString> &recoveryFallback, RecoveryStore::Lifetime fallbackLifetime)
{
    using Kind = AppDataProblems::Kind;
    const auto fails = [&problems](Kind kind) { return problems.count(kind) > 0; };
    const auto works = [&working](Kind kind) { return working.count(kind) > 0; };
    // Recovery copies kept outside the data folder are kept: the title
    // names what is not.
    const bool copiesElsewhere = recoveryFallback && fails(Kind::recoveryCopies);
    const std::size_t lostKinds = problems.size() - (copiesElsewhere ? 1 : 0);
    QString title = tr("The app’s own files cannot be written");
    if (lostKinds == 0) {
        title = tr("Recovery copies cannot be kept in the app’s data folder");
    } else if (lostKinds == 1
               || (lostKinds == 2 && fails(Kind::recoveryCopies) && fails(Kind::versions) && !copiesElsewhere)) {
        if (lostKinds == 2)
            title = tr("Versions and recovery copies cannot be kept");
        else if (fails(Kind::recoveryCopies) && !copiesElsewhere)
            title = tr("Recovery copies cannot be kept");
        else if (fails(Kind::versions))
            title = tr("Versions cannot be kept");
        else if (fails(Kind::settings))
            title = tr("Settings cannot be saved");
        else
            title = tr("Some documents cannot be saved");
    }
    // Why each fails, then what is lost until it is mended, then what is
    // still kept.
    QStringList reasons;
    QStringList lost;
    for (const auto &[kind, error] : problems) {
        reasons << error.localizedDescription;
        switch (kind) {
        case Kind::recoveryCopies:
            // Kept outside the data folder meanwhile: nothing is lost.
            if (!recoveryFallback)
                lost << tr("typing since the last save is lost if the app ends unexpectedly");
            break;
        case Kind::versions:
            lost << tr("no earlier versions of documents are kept");
            break;
        case Kind::writeJournal:
            lost << tr("documents that can only be written where they are (a file with other names, another "
                       "owner’s file, or one in a folder that takes no new file) are not saved, their text staying "
                       "open");
            break;
        case Kind::settings:
            lost << tr("changed settings and the windows to reopen are not kept for the next launch");
            break;
        }
    }
    QString message = reasons.join(QLatin1Char(' '));
    if (!lost.isEmpty())
        message += QLatin1Char(' ') + tr("Until this is mended, %1.").arg(lost.join(QStringLiteral("; ")));
    if (copiesElsewhere && fallbackLifetime == RecoveryStore::Lifetime::untilLogout)
        message += QLatin1Char(' ')
            + tr("Meanwhile recovery copies of typing are kept in memory, in “%1”, and offered from there after a "
                 "crash until you log out or restart the computer.")
                  .arg(*recoveryFallback);
    else if (copiesElsewhere && fallbackLifetime == RecoveryStore::Lifetime::untilRestart)
        message += QLatin1Char(' ')
            + tr("Meanwhile recovery copies of typing are kept in “%1”, and offered from there after a crash until "
                 "you restart the computer, which empties that folder.")
                  .arg(*recoveryFallback);
    else if (copiesElsewhere)
        message += QLatin1Char(' ')
            + tr("Meanwhile recovery copies of typing are kept in “%1”, and offered from there after a crash.")
                  .arg(*recoveryFallback);
    // Only what was written since it failed, or this run before.
    if (works(Kind::recoveryCopies) && works(Kind::versions))
        message += QLatin1Char(' ') + tr("Recovery copies of typing and earlier versions of documents are still kept.");
    else if (works(Kind::recoveryCopies))
        message += QLatin1Char(' ') + tr("Recovery copies of typing are still kept.");
    else if (works(Kind::versions))
        message += QLatin1Char(' ') + tr("Earlier versions of documents are still kept.");
    return {title, message};
}

void AppRootViewController::showAppDataProblem()
{
    AppDataProblems &problems = AppDataProblems::shared();
    // Told in one window: the first to take the problem.
    if (!showsDataProblems_ && !problems.takeFirstProblem())
        return;
    showsDataProblems_ = true;
    const std::map<AppDataProblems::Kind, Error> failing = problems.problems();
    // Mended meanwhile: nothing to tell.
    if (failing.empty()) {
        dataProblemBar_->hide();
        dataProblemRetry_->stop();
        return;
    }
    if (!dataProblemRetry_->isActive())
        dataProblemRetry_->start();
    std::set<AppDataProblems::Kind> working;
    for (AppDataProblems::Kind kind : {AppDataProblems::Kind::recoveryCopies, AppDataProblems::Kind::versions})
        if (problems.isWorking(kind))
            working.insert(kind);
    const auto [title, message] =
        appDataProblemNotice(failing, working, RecoveryStore::fallbackInUse(), RecoveryStore::fallbackLifetime());
    dataProblemBar_->setNotice(title, message);
    dataProblemBar_->setVisible(!dataProblemDismissed_);
}

void AppRootViewController::viewDidAppear() { requestReviewIfNeeded(); }

void AppRootViewController::changeEvent(QEvent *event)
{
    DocumentBrowserViewController::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        switchThemeIfNeeded();
}

void AppRootViewController::switchThemeIfNeeded()
{
    if (!ThemeManager::switchThemeIfNeeded())
        return;
    NotificationCenter::defaultCenter().post(
        QLatin1String(NotificationName::themeDidChange), nullptr,
        {{QLatin1String(kThemeNumberKey), UserDefaults::standard().integerForKey(QLatin1String(theme_pref_key))}});
}

void AppRootViewController::showAlert(const char *title, const char *comment, const std::optional<QString> &message,
                                      AlertStyle style)
{
    QMessageBox *alert = Alerts::alertViewWithTitle(tr(title, comment), message, this);
    if (style == AlertStyle::controllers)
        applyInterfaceStyle(alert, Preferences::docBrowserStyle());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}
