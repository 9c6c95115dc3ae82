/*
 * Shows files from a data source one at a time in a dialog, and can copy the current one or hand
 * it to another program. showItemAt resets the state, has load read the file in the background and
 * passes the result to the routine for its kind. Images and text appear at once, while HTML and
 * PDF wait for their engine to report. These paths end in succeeded or showFailure, which pick the
 * visible page and emit loadFinished. They share generation_, a counter by which a late answer for
 * an earlier file is recognised and dropped.
 */
#include "widgets/FilePreviewController.h"

#include "platform/BackgroundWork.h"
#include "platform/ContentType.h"
#include "platform/FileSystem.h"
#include "platform/ScreenFit.h"
#include "textview/ImageAttachment.h"
#include "widgets/FocusRing.h"
#include "widgets/UiHelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <variant>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("FilePreviewController", text); }

// Paints an image as large as fits, keeping its proportions.
class ImageView : public QWidget {
public:
    using QWidget::QWidget;
    QImage image;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only an image larger than the view is scaled. One of 100 by 50 in a view of 300 by 150
        // keeps its size and is centred at (100, 50).
        QSize size = image.size();
        if (size.width() > width() || size.height() > height())
            size.scale(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawImage(target, image);
    }
};

// An HTML file shown as a document: no scripts, nothing from the network,
// and no navigation but to the file itself.
class DocumentPage : public QWebEnginePage {
public:
    DocumentPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
    {
        QWebEngineSettings *page = settings();
        page->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        page->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        page->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        page->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        page->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        page->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        page->setAttribute(QWebEngineSettings::WebGLEnabled, false);
        page->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    }

    void show(const QUrl &file)
    {
        // Stored before loading, because acceptNavigationRequest compares the request that the
        // load raises with this URL.
        file_ = file;
        load(file);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // All three conditions must hold, so frames inside the page are refused, and so is a
        // clicked link even when it leads back to the same file.
        return isMainFrame && type != NavigationTypeLinkClicked && url == file_;
    }
    // Without a page to return, a request for a new window or tab comes to nothing.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    QUrl file_;
};

// What a background read brings back: either a failure text or the one field its kind uses. For
// HTML nothing is filled in on success, so an empty failure is what marks it.
struct Loaded {
    QImage image;
    QByteArray bytes;
    QString text;
    QString failure;
};

// Runs on a background thread, so it must touch no widget; the pictures travel as QImage, which
// may be used off the GUI thread. The checks for existence and size come before any content is
// read.
Loaded load(const QUrl &url, FilePreviewController::Kind kind)
{
    Loaded loaded;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!url.isLocalFile() || !info.isFile()) {
        loaded.failure = tr("The file could not be found.");
        return loaded;
    }
    // The limit itself still passes: 256 << 20 is 268,435,456 bytes, and only a larger file is
    // refused.
    if (info.size() > FilePreviewController::maximumFileSize) {
        loaded.failure = tr("The file is too large to show.");
        return loaded;
    }
    switch (kind) {
    case FilePreviewController::Kind::image: {
        QImageReader reader(path);
        // Applies the orientation stored in the picture, so that a photo taken with the camera
        // turned is shown upright.
        reader.setAutoTransform(true);
        loaded.image = reader.read();
        if (loaded.image.isNull())
            loaded.failure = tr("The image could not be read.");
        return loaded;
    }
    case FilePreviewController::Kind::html:
        // The web engine reads the file itself.
        return loaded;
    default:
        break;
    }
    const bool isText = kind == FilePreviewController::Kind::text;
    // Image and HTML have returned by now, so this reads text or PDF. Text hands over its own
    // smaller limit of 16 << 20, or 16,777,216 bytes.
    std::variant<QByteArray, Error> bytes =
        FileSystem::readFile(path, isText ? FilePreviewController::maximumTextSize : -1);
    if (const Error *error = std::get_if<Error>(&bytes))
        loaded.failure = error->localizedDescription;
    else if (isText)
        loaded.text = QString::fromUtf8(std::get<QByteArray>(bytes));
    else
        loaded.bytes = std::get<QByteArray>(std::move(bytes));
    return loaded;
}

} // namespace

FilePreviewController::FilePreviewController(QWidget *parent)
    : QDialog(parent),
      savePicker_(defaultSaveLocationPicker()),
      opener_([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setWindowModality(Qt::WindowModal);
    ScreenFit::resize(this, QSize(760, 900));

    // The message label is added first and is therefore the page shown until a file is loaded. The
    // page for HTML is missing here because showHtml adds it when first needed.
    pages_ = new QStackedWidget(this);
    messageLabel_ = new QLabel(tr("Loading…"), pages_);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    imageView_ = new ImageView(pages_);
    pdfView_ = new QPdfView(pages_);
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    textView_ = new QPlainTextEdit(pages_);
    textView_->setReadOnly(true);
    textView_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pages_->addWidget(messageLabel_);
    pages_->addWidget(imageView_);
    pages_->addWidget(pdfView_);
    pages_->addWidget(textView_);

    // Several files: one at a time, stepped through.
    stepper_ = new QWidget(this);
    previousButton_ = new QToolButton(stepper_);
    previousButton_->setArrowType(Qt::LeftArrow);
    previousButton_->setToolTip(tr("Previous"));
    nextButton_ = new QToolButton(stepper_);
    nextButton_->setArrowType(Qt::RightArrow);
    nextButton_->setToolTip(tr("Next"));
    positionLabel_ = new QLabel(stepper_);
    auto *stepperLayout = new QHBoxLayout(stepper_);
    stepperLayout->setContentsMargins(0, 0, 0, 0);
    stepperLayout->addWidget(previousButton_);
    stepperLayout->addWidget(positionLabel_);
    stepperLayout->addWidget(nextButton_);
    stepper_->hide();
    // The handlers need no bounds check of their own: showItemAt clamps the index, and
    // updateStepper disables the button at either end.
    connect(previousButton_, &QToolButton::clicked, this, [this] { showItemAt(index_ - 1); });
    connect(nextButton_, &QToolButton::clicked, this, [this] { showItemAt(index_ + 1); });
    // The first accessory button will follow the Next button in Tab's order; addAccessoryButton
    // moves this on.
    lastBeforeSaveAs_ = nextButton_;

    saveAsButton_ = new QPushButton(tr("Save As…"), this);
    saveAsButton_->setObjectName(QStringLiteral("saveAs"));
    openWithButton_ = new QPushButton(tr("Open With…"), this);
    openWithButton_->setObjectName(QStringLiteral("openWith"));
    openWithButton_->setToolTip(tr("Opens the file in the program your desktop uses for it"));
    connect(saveAsButton_, &QPushButton::clicked, this, &FilePreviewController::saveCurrentItemAs);
    connect(openWithButton_, &QPushButton::clicked, this, &FilePreviewController::openCurrentItemWith);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->addWidget(stepper_);
    buttonRow_->addStretch();
    buttonRow_->addWidget(saveAsButton_);
    buttonRow_->addWidget(openWithButton_);
    buttonRow_->addWidget(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttonRow_);
    // The page shows no focus of its own, the buttons only theirs.
    new FocusRing(pages_);
    Views::withoutDefaultButton(this);
}

FilePreviewController::~FilePreviewController()
{
    // The view lets go of the document, and the document, which reports its
    // closing, goes while this controller is still whole.
    pdfView_->setDocument(nullptr);
    if (pdfDocument_)
        pdfDocument_->disconnect(this);
    // The buffer the document reads from is a child of this controller and is destroyed later,
    // with the base class, so it outlives the document.
    delete pdfDocument_;
    // A page goes before its profile.
    if (htmlView_) {
        // The page's parent is the controller, not the view, so deleting the view leaves it alive.
        // Its pointer has to be fetched while the view still exists.
        QWebEnginePage *page = htmlView_->page();
        delete htmlView_;
        delete page;
        delete htmlProfile_;
    }
}

// The first match wins, so the order matters: an HTML file can also count as plain text, and
// asking for plain text earlier would show its source instead of the page.
FilePreviewController::Kind FilePreviewController::kindOf(const QUrl &url)
{
    if (ContentType::conformsTo(url, QLatin1String(ContentType::image)))
        return Kind::image;
    if (ContentType::conformsTo(url, QLatin1String(ContentType::pdf)))
        return Kind::pdf;
    if (ContentType::conformsTo(url, QLatin1String(ContentType::html)))
        return Kind::html;
    if (ContentType::conformsTo(url, QLatin1String(ContentType::plainText)))
        return Kind::text;
    return Kind::none;
}

int FilePreviewController::pageCount() const { return pdfDocument_ ? pdfDocument_->pageCount() : 0; }

QString FilePreviewController::message() const { return messageLabel_->text(); }

QString FilePreviewController::shownText() const { return transformImagesToText(textView_->document()); }

void FilePreviewController::addAccessoryButton(QAbstractButton *button)
{
    // Each button goes directly before Save As, so buttons added as A and then B read A, B, Save
    // As.
    buttonRow_->insertWidget(buttonRow_->indexOf(saveAsButton_), button);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setAutoDefault(false);
    // Tab goes as the row reads: after the stepper (or the button added
    // before), before Save As.
    QWidget::setTabOrder(lastBeforeSaveAs_, button);
    lastBeforeSaveAs_ = button;
}

void FilePreviewController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Where the keyboard is shows before any Tab, as after one.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void FilePreviewController::reloadData()
{
    count_ = dataSource_ ? dataSource_->numberOfPreviewItems() : 0;
    // An index past the end goes back to the first file here, whereas showItemAt would clamp it to
    // the last: with index 4 and 3 files left, this shows 0 and not 2.
    showItemAt(index_ < count_ ? index_ : 0);
}

void FilePreviewController::showItemAt(int index)
{
    count_ = dataSource_ ? dataSource_->numberOfPreviewItems() : 0;
    // The inner max keeps the upper bound at 0 for an empty source, since std::clamp needs bounds
    // in order. With 3 files, an index of 5 becomes 2 and -1 becomes 0.
    index_ = std::clamp(index, 0, std::max(0, count_ - 1));
    // Every call takes a new number, which outdates whatever is still being read or loaded.
    // Stepping from one file to the next before the first has arrived therefore shows only the
    // second.
    const int generation = ++generation_;
    loaded_ = false;
    // Without a data source the count is 0, so this condition also keeps the null pointer from
    // being used.
    item_ = index_ < count_ ? dataSource_->previewItemAtIndex(index_) : QUrl();
    kind_ = kindOf(item_);
    setWindowTitle(item_.fileName());
    updateStepper();
    messageLabel_->setText(tr("Loading…"));
    pages_->setCurrentWidget(messageLabel_);
    saveAsButton_->setEnabled(item_.isLocalFile());
    openWithButton_->setEnabled(item_.isLocalFile());
    if (kind_ == Kind::none) {
        // This path reports at once: loadFinished is emitted before showItemAt returns, so a
        // listener must be connected before the call.
        showFailure(tr("This file cannot be shown."));
        return;
    }
    // The window may be deleted while the file is being read. The worker gets copies of the URL
    // and the kind and uses no member, and the answer checks this pointer before anything else.
    QPointer<FilePreviewController> self(this);
    runInBackground([url = item_, kind = kind_] { return load(url, kind); },
                    [self, generation](Loaded loaded) {
                        // The generation can be compared only once the window is known to exist.
                        // What follows changes widgets, so this callback has to run on the GUI
                        // thread.
                        if (!self || self->generation_ != generation)
                            return;
                        if (!loaded.failure.isEmpty())
                            self->showFailure(loaded.failure);
                        else if (self->kind_ == Kind::image)
                            self->showImage(loaded.image);
                        else if (self->kind_ == Kind::html)
                            self->showHtml(self->item_);
                        else if (self->kind_ == Kind::text)
                            self->showText(loaded.text);
                        else
                            self->showPdf(loaded.bytes);
                    });
}

void FilePreviewController::updateStepper()
{
    stepper_->setVisible(count_ > 1);
    // The index counts from 0 and the label from 1, so index 1 of 3 files reads "2 of 3". The
    // label is hidden along with the stepper unless there are at least two files.
    positionLabel_->setText(tr("%1 of %2").arg(index_ + 1).arg(count_));
    previousButton_->setEnabled(index_ > 0);
    nextButton_->setEnabled(index_ + 1 < count_);
}

void FilePreviewController::succeeded(QWidget *page)
{
    pages_->setCurrentWidget(page);
    // Set before the signal, so that a listener already finds isLoaded true. It also makes the
    // HTML and PDF handlers ignore further reports for the same file.
    loaded_ = true;
    emit loadFinished(true);
}

void FilePreviewController::showImage(const QImage &image)
{
    image_ = image;
    // The cast holds because the constructor makes imageView_ an ImageView. Assigning the image
    // shares its pixels rather than copying them.
    static_cast<ImageView *>(imageView_)->image = image;
    imageView_->update();
    succeeded(imageView_);
}

void FilePreviewController::showText(const QString &text)
{
    textView_->setPlainText(text);
    succeeded(textView_);
}

void FilePreviewController::showHtml(const QUrl &url)
{
    // The view, its page and its profile are built for the first HTML file and reused for later
    // ones.
    if (!htmlView_) {
        // A profile of its own, in memory only.
        htmlProfile_ = new QWebEngineProfile(this);
        htmlView_ = new QWebEngineView(pages_);
        // setPage does not take over a page that has another parent, which is why the destructor
        // deletes this one itself.
        htmlView_->setPage(new DocumentPage(htmlProfile_, this));
        htmlView_->setContextMenuPolicy(Qt::NoContextMenu);
        pages_->addWidget(htmlView_);
    }
    const int generation = generation_;
    QPointer<FilePreviewController> self(this);
    auto *page = static_cast<DocumentPage *>(htmlView_->page());
    // The page is reused, so the handler connected for the previous file is removed; otherwise one
    // more would pile up with each HTML file.
    page->disconnect(this);
    connect(page, &QWebEnginePage::loadFinished, this, [self, generation](bool ok) {
        // The page may report after the user has stepped on to another file, and its answer must
        // not replace what is shown then.
        if (!self || self->generation_ != generation || self->loaded_)
            return;
        if (ok)
            self->succeeded(self->htmlView_);
        else
            self->showFailure(tr("The page could not be shown."));
    });
    // Loading starts after the connection is made, so the handler cannot miss the result.
    page->show(url);
}

void FilePreviewController::showPdf(const QByteArray &bytes)
{
    // The old document is taken apart in order: the view lets go of it, its signals are cut so
    // that its closing does not reach settle, and it is deleted before the buffer it reads from.
    pdfView_->setDocument(nullptr);
    if (pdfDocument_)
        pdfDocument_->disconnect(this);
    delete pdfDocument_;
    delete pdfBuffer_;
    // The document reads from this device rather than from a copy of its own, so the buffer is
    // kept as a member for as long as the document is in use.
    pdfBuffer_ = new QBuffer(this);
    pdfBuffer_->setData(bytes);
    pdfBuffer_->open(QIODevice::ReadOnly);
    pdfDocument_ = new QPdfDocument(this);
    const int generation = generation_;
    // Acts on the two final states only. While the document is still loading, the message page
    // stays in view.
    auto settle = [this, generation](QPdfDocument::Status status) {
        if (generation != generation_ || loaded_)
            return;
        if (status == QPdfDocument::Status::Ready) {
            pdfView_->setDocument(pdfDocument_);
            succeeded(pdfView_);
        } else if (status == QPdfDocument::Status::Error) {
            showFailure(tr("The PDF document could not be read."));
        }
    };
    connect(pdfDocument_, &QPdfDocument::statusChanged, this, settle);
    pdfDocument_->load(pdfBuffer_);
    // The document may have reached its final state inside load, so the status is also looked at
    // directly. After a success, loaded_ turns away the second report.
    settle(pdfDocument_->status());
}

void FilePreviewController::showFailure(const QString &message)
{
    messageLabel_->setText(message);
    pages_->setCurrentWidget(messageLabel_);
    loaded_ = false;
    emit loadFinished(false);
}

FilePreviewController::SaveLocationPicker FilePreviewController::defaultSaveLocationPicker()
{
    return [](const QString &suggested, QWidget *parent) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The dialog itself asks before an existing file is chosen, and saveCopyOf relies on that
        // when it replaces the target. A picker set in its place has to ask as well.
        return QFileDialog::getSaveFileName(parent, tr("Save As"), folder + QLatin1Char('/') + suggested);
    };
}

void FilePreviewController::saveCopyOf(const QString &source, QWidget *parent, const SaveLocationPicker &picker,
                                       std::function<void(const QString &savedPath)> done, const CopyWriter &writer)
{
    // A missing picker counts as a cancel. In both cases `done` is called before this function
    // returns, while after a real choice it is called later.
    const QString target = picker ? picker(QFileInfo(source).fileName(), parent) : QString();
    if (target.isEmpty()) {
        if (done)
            done(QString());
        return;
    }
    // The parent may be closed while the copy is being written, so it is held by a pointer that
    // turns null.
    QPointer<QWidget> guard(parent);
    runInBackground(
        [source, target, writer]() -> std::optional<QString> {
            // Choosing the file's own path counts as a success with nothing to write. Without this
            // test, the removal below would delete the source before it could be copied.
            if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
                return std::nullopt;
            if (writer)
                return writer(source, target);
            // The user agreed to replace what stands there.
            if (FileSystem::itemExists(target) && !FileSystem::isFolder(target))
                QFile::remove(target);
            // A folder at the target has not been removed above, so the copy meets it as it
            // stands. An error code becomes a text that names the target file.
            if (const std::error_code error = FileSystem::copyItem(source, target))
                return Error::fromSystem(error, Error::Access::writing, QFileInfo(target).fileName())
                    .localizedDescription;
            return std::nullopt;
        },
        [guard, target, done = std::move(done)](std::optional<QString> failure) {
            // The alert needs a living parent, but `done` runs without one too, so a callback must
            // guard whatever it uses.
            if (failure && guard) {
                QMessageBox *alert = Alerts::alertViewWithTitle(tr("The file could not be saved."), *failure, guard);
                // open returns at once and nobody keeps the alert, so it deletes itself when
                // closed.
                alert->setAttribute(Qt::WA_DeleteOnClose);
                alert->open();
            }
            if (done)
                done(failure ? QString() : target);
        });
}

void FilePreviewController::saveCurrentItemAs()
{
    if (!item_.isLocalFile())
        return;
    QPointer<FilePreviewController> self(this);
    saveCopyOf(
        item_.toLocalFile(), this, savePicker_,
        [self](const QString &saved) {
            // The path is empty after a cancel and after a failure, so neither emits the signal.
            if (self && !saved.isEmpty())
                emit self->itemSaved(saved);
        },
        copyWriter_);
}

void FilePreviewController::openCurrentItemWith()
{
    // Setting an empty opener turns this action off without a message.
    if (!item_.isLocalFile() || !opener_)
        return;
    // The opener is called directly on the GUI thread, so a slow one would hold up the window.
    if (!opener_(item_)) {
        QMessageBox *alert = Alerts::alertViewWithTitle(tr("No program could open the file."), item_.fileName(), this);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    }
}
