/*
 * Builds the inspector page for one inline image and connects its widgets to an ImageInspector,
 * which makes the changes. Text goes from a field to the inspector when editing ends, and comes
 * back through the inspector's changed signal, which refills the fields and rebuilds the menu. The
 * picture area is drawn again when a load ends, in the inspector or in the text view's renderer.
 * Once the attachment is gone the page sends finished(), except while a file is being deleted,
 * when fileDeleted decides. present() wraps the page in a dialog that finished() closes.
 */
#include "textview/ImagePreviewController.h"

#include "platform/Appearance.h"
#include "settings/SettingsColors.h"
#include "settings/ThemeManager.h"
#include "textview/ImageInspector.h"
#include "textview/InlineImageRenderer.h"
#include "textview/TextView.h"
#include "util/Strings.h"
#include "widgets/FilePreviewController.h"
#include "widgets/SettingsControls.h"
#include "widgets/UiHelpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Serves both as the label's minimum height and as the height of the box pictures are scaled into,
// so the two must stay equal for a picture to fit.
constexpr int imageViewHeight = 200;

// A size field takes a longer text only up to the maximum length.
class SizeValidator : public QValidator {
public:
    // The field owns the validator. It must be attached while the field is still empty, since
    // length_ starts at 0 and only follows later changes.
    explicit SizeValidator(QLineEdit *field) : QValidator(field)
    {
        // The line edit sends textChanged after validation, so during validate() length_ still
        // holds the old length.
        connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { length_ = text.size(); });
    }
    State validate(QString &input, int &) const override
    {
        // Invalid makes the line edit refuse the edit and keep its text. Only the lengths are
        // compared; what the text means is left to setWidth() and setHeight() of the inspector.
        return ImageInspector::acceptsSizeLength(length_, input.size()) ? Acceptable : Invalid;
    }

private:
    // The length of the field's text before the edit.
    qsizetype length_ = 0;
};

QLineEdit *makeField(const QString &name, const QString &placeholder)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(230);
    field->setFrame(false);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

// Looks texts up under one fixed context, so the members, the static function and the helpers here
// share the same translations.
QString previewText(const char *text) { return QCoreApplication::translate("ImagePreviewController", text); }

} // namespace

// What the preview window shows: the file of the picture last loaded.
class ImagePreviewController::PreviewSource : public FilePreviewDataSource {
public:
    explicit PreviewSource(ImageInspector *inspector) : inspector_(inspector) {}
    int numberOfPreviewItems() override { return 1; }
    // The URL is asked for at each call, so reloadData() finds a file cached since the last one.
    // preview() does not open the window without a file, so the empty URL is only a fallback.
    QUrl previewItemAtIndex(int) override { return inspector_->cachedFileURL().value_or(QUrl()); }

private:
    ImageInspector *inspector_;
};

// The widget pointers have no initial values. Everything that showFields(), buildMenu() and
// showPicture() touch must therefore be created before their first calls at the end.
ImagePreviewController::ImagePreviewController(ImageInspector *inspector, QWidget *parent)
    : SettingsAppearanceViewController(previewText("Image"), parent),
      inspector_(inspector),
      previewSource_(std::make_unique<PreviewSource>(inspector))
{
    setObjectName(QStringLiteral("imagePreviewController"));
    // The page owns the inspector from here on and deletes it with its other children.
    inspector->setParent(this);

    // This section must be added first: showPicture() writes the load error into the footer of
    // sections().first().
    SettingsSection *pictureSection = addSection();
    auto *pictureRow = new SettingsRow;
    pictureRow->titleLabel()->hide();
    imageView_ = new QLabel;
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setAlignment(Qt::AlignCenter);
    imageView_->setMinimumHeight(imageViewHeight);
    imageView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    imageView_->setCursor(Qt::PointingHandCursor);
    imageView_->setToolTip(previewText("Preview"));
    // A QLabel has no click signal, so eventFilter() turns a mouse release on it into preview().
    imageView_->installEventFilter(this);
    pictureRow->addControl(imageView_);
    pictureSection->addRow(pictureRow);

    SettingsSection *referenceSection = addSection();
    urlTextField_ = makeField(QStringLiteral("urlTextField"), previewText("Path or web address"));
    titleTextField_ = makeField(QStringLiteral("titleTextField"), previewText("Alternative text"));
    referenceSection->addRow(previewText("Address"))->addControl(urlTextField_);
    referenceSection->addRow(previewText("Title"))->addControl(titleTextField_);

    sizeSection_ = addSection();
    widthTextField_ = makeField(QStringLiteral("widthTextField"), previewText("Points"));
    heightTextField_ = makeField(QStringLiteral("heightTextField"), previewText("Points"));
    for (QLineEdit *field : {widthTextField_, heightTextField_}) {
        field->setValidator(new SizeValidator(field));
        // Only a hint for on-screen keyboards; it does not filter what a keyboard types.
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    sizeSection_->addRow(previewText("Width"))->addControl(widthTextField_);
    sizeSection_->addRow(previewText("Height"))->addControl(heightTextField_);

    connect(titleTextField_, &QLineEdit::editingFinished, this,
            [this] { inspector_->setTitle(titleTextField_->text()); });
    // The address decides which picture belongs here, so the area is drawn again at once and not
    // only when a load ends.
    connect(urlTextField_, &QLineEdit::editingFinished, this, [this] {
        inspector_->setAddress(urlTextField_->text());
        showPicture();
    });
    // The inspector returns the text to show after the change. It is written back here because
    // showFields() skips a field with focus, and after Return the field still has it.
    connect(widthTextField_, &QLineEdit::editingFinished, this,
            [this] { widthTextField_->setText(inspector_->setWidth(widthTextField_->text())); });
    connect(heightTextField_, &QLineEdit::editingFinished, this,
            [this] { heightTextField_->setText(inspector_->setHeight(heightTextField_->text())); });

    // A missing attachment means the image has left the text. While its file is being deleted the
    // page must stay, because a failure is still to be reported on it.
    connect(inspector_, &ImageInspector::changed, this, [this] {
        if (inspector_->attachment())
            showFields();
        else if (!deletingFile_)
            emit finished();
    });
    connect(inspector_, &ImageInspector::imageLoaded, this, &ImagePreviewController::showPicture);
    // The picture area is brought up to date first, so it already shows the outcome behind the
    // message.
    connect(inspector_, &ImageInspector::loadFailed, this, [this](const Error &error) {
        showPicture();
        showAlert(Alerts::alertViewWithTitle(Strings::defaultAlertTitle(), error.localizedDescription, this));
    });
    // The outcome of deleteImageAndFile(). Success closes the page at once, and failure closes it
    // only after the message is dismissed.
    connect(inspector_, &ImageInspector::fileDeleted, this, [this](const OptionalError &error) {
        deletingFile_ = false;
        if (!error)
            return emit finished();
        // The file stays; the window goes once the user has read why.
        QMessageBox *message =
            Alerts::alertViewWithTitle(Strings::defaultAlertTitle(), error->localizedDescription, this);
        connect(message, &QDialog::finished, this, &ImagePreviewController::finished);
        showAlert(message);
    });
    // The footer and the warning symbol depend on the load in the text, which may end while the
    // page is open. The signal's URL is ignored, since showPicture() reads the inspector's current
    // state anyway.
    if (TextView *view = inspector_->textView())
        connect(view->imageRenderer(), &InlineImageRenderer::loadFinished, this, [this] { showPicture(); });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("imageMenu"));
    buildMenu();
    viewWillAppear();
    showFields();
    inspector_->loadImage();
    // Draws what there is now; imageLoaded or loadFailed draws again when the load ends.
    showPicture();
}

// Defined here because the unique_ptr needs the complete PreviewSource to delete it, and the
// header only declares that class.
ImagePreviewController::~ImagePreviewController() = default;

// Null before the first preview and again after its window closes, as the window deletes itself
// and the QPointer clears.
FilePreviewController *ImagePreviewController::filePreview() const { return filePreview_; }

// Fills the same QMenu anew, so a button holding the menu stays valid, while clear() deletes the
// old actions. Do not keep pointers to the actions: showFields() comes through here at each
// change.
void ImagePreviewController::buildMenu()
{
    menu_->clear();
    const auto add = [this](const char *title, const char *name, void (ImagePreviewController::*action)()) {
        QAction *item = menu_->addAction(previewText(title));
        item->setObjectName(QLatin1String(name));
        QPointer<ImagePreviewController> self(this);
        connect(item, &QAction::triggered, this, [self, action] {
            if (self)
                (self->*action)();
        });
        return item;
    };
    add("Preview", "previewAction", &ImagePreviewController::preview);
    add("Reload", "reloadAction", &ImagePreviewController::reload);
    QAction *size = add("Size Attributes", "sizeAttributesAction", &ImagePreviewController::showSizeAttributes);
    // The entry is offered only while the size fields are hidden.
    size->setVisible(!inspector_->isSizeSectionVisible());
    size->setEnabled(!inspector_->isSizeSectionVisible());
    menu_->addSeparator();
    add("Delete", "deleteAction", &ImagePreviewController::deleteImage);
}

// Copies the inspector's state into the widgets. The menu is rebuilt last so that its size entry
// agrees with the section's visibility.
void ImagePreviewController::showFields()
{
    const ImageInspector::Fields fields = inspector_->fields();
    // A field being edited keeps what the user types.
    const auto show = [](QLineEdit *field, const QString &text) {
        // Equal text is not set again, since setText() moves the cursor and clears the undo
        // history.
        if (!field->hasFocus() && field->text() != text)
            field->setText(text);
    };
    show(urlTextField_, fields.address);
    show(titleTextField_, fields.title);
    show(widthTextField_, fields.width);
    show(heightTextField_, fields.height);
    sizeSection_->setVisible(inspector_->isSizeSectionVisible());
    buildMenu();
}

// Draws the inspector's picture, or a placeholder when there is none, and explains a failed load
// in the footer.
void ImagePreviewController::showPicture()
{
    const QImage image = inspector_->image();
    // Before the first layout the label's width says little, so at least 320 is assumed.
    const QSize box(std::max(imageView_->width(), 320), imageViewHeight);
    if (!image.isNull()) {
        // Scales in device pixels to stay sharp. With a label 400 wide and a ratio of 2 the box is
        // 800 by 400 pixels, so an image of 1600 by 1200 becomes 533 by 400.
        QPixmap picture =
            QPixmap::fromImage(image.scaled(box * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Without the ratio the label would take the pixels for points and show the picture too
        // large: 533 by 400 pixels at ratio 2 fill about 267 by 200 points.
        picture.setDevicePixelRatio(devicePixelRatioF());
        imageView_->setPixmap(picture);
    } else {
        // The warning symbol stands for a lost attachment or a failed load in the text. Otherwise
        // the plain symbol shows, as while a load is still running.
        const bool failed = !inspector_->attachment() || inspector_->inlineLoadError().has_value();
        imageView_->setPixmap(QPixmap::fromImage(
            InlineImageRenderer::placeholder(QSizeF(InlineImageRenderer::placeholderWidth, 160), failed)));
    }
    // Why the text shows no picture.
    const OptionalError error = inspector_->inlineLoadError();
    // An empty footer replaces the old message once the error is gone, for example after a reload
    // that worked.
    static_cast<SettingsSection *>(sections().first())->setFooterText(error ? error->localizedDescription : QString());
}

// Does nothing until the picture has a cached file. One window is reused while it is open, and a
// new one is made after it has closed.
void ImagePreviewController::preview()
{
    if (!inspector_->cachedFileURL())
        return;
    if (!filePreview_) {
        filePreview_ = new FilePreviewController(this);
        filePreview_->setAttribute(Qt::WA_DeleteOnClose);
        filePreview_->setDataSource(previewSource_.get());
    }
    // The window may still show an earlier file, so it asks the source again each time.
    filePreview_->reloadData();
    filePreview_->show();
    filePreview_->raise();
}

// The text and the inspector load separately: the renderer forgets its entry and loads again when
// it next draws, while loadImage() serves this page.
void ImagePreviewController::reload()
{
    if (const std::optional<ImageAttachment> image = inspector_->attachment(); image && inspector_->textView())
        inspector_->textView()->imageRenderer()->reload(image->url);
    inspector_->loadImage();
    showPicture();
}

void ImagePreviewController::showSizeAttributes()
{
    if (sizeSection_->isVisible())
        return;
    // The inspector must know first. buildMenu() reads its visibility flag, and the next
    // showFields() would hide the section again if the flag were still false.
    inspector_->showSizeFields();
    sizeSection_->show();
    buildMenu();
    widthTextField_->setFocus(Qt::OtherFocusReason);
}

// Only asks; the work is done in the handlers of the buttons. The question opens without blocking,
// so the handlers check that the page still exists.
void ImagePreviewController::deleteImage()
{
    if (!inspector_->attachment())
        return;
    QMessageBox *question = Alerts::alertViewWithTitle(
        previewText("Delete Image?"), previewText("This action cannot be undone."), Strings::cancel(), nullptr, this);
    question->setObjectName(QStringLiteral("deleteImageAlert"));
    QPointer<ImagePreviewController> self(this);
    QPushButton *image = question->addButton(previewText("Delete Image"), QMessageBox::DestructiveRole);
    image->setObjectName(QStringLiteral("deleteImageButton"));
    connect(image, &QAbstractButton::clicked, this, [self] {
        if (!self)
            return;
        // No file is involved, so the page can finish without waiting for an outcome.
        self->inspector_->deleteImage();
        emit self->finished();
    });
    // The second button exists only when the inspector allows the file to be deleted.
    if (inspector_->canDeleteFile()) {
        // The user sees which file goes to the trash.
        question->setInformativeText(previewText("This action cannot be undone.") + QStringLiteral("\n\n")
                                     + inspector_->filePath());
        QPushButton *file = question->addButton(previewText("Delete Image and File"), QMessageBox::DestructiveRole);
        file->setObjectName(QStringLiteral("deleteImageAndFileButton"));
        connect(file, &QAbstractButton::clicked, this, [self] {
            if (!self)
                return;
            // Must be set before the call: once the image leaves the text, the changed handler
            // would otherwise finish the page before the file's outcome is known.
            self->deletingFile_ = true;
            self->inspector_->deleteImageAndFile();
        });
    }
    showAlert(question);
}

// Keeps one alert at a time and takes over its deletion. Callers connect the buttons before this,
// because open() returns at once and the answer arrives through signals.
void ImagePreviewController::showAlert(QMessageBox *alert)
{
    // Deletion is deferred, since the old alert may still be handling the click that led here.
    if (alert_)
        alert_->deleteLater();
    alert_ = alert;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

// The base class styles the row first, so the field colours set here are the ones that last.
void ImagePreviewController::updateCellAppearance(SettingsRow *row, const TextEditorStyle &style)
{
    SettingsAppearanceViewController::updateCellAppearance(row, style);
    // Fields in the text colour, on the row's own background.
    for (QWidget *control : row->controls())
        if (auto *field = qobject_cast<QLineEdit *>(control)) {
            // Starts from the field's own palette, so the other colour roles stay as they are.
            QPalette colours = field->palette();
            colours.setColor(QPalette::Text, style.normal_text_color);
            colours.setColor(QPalette::Base, Qt::transparent);
            field->setPalette(colours);
        }
}

// Only a left button release on the picture is consumed; other events go on to the base class.
bool ImagePreviewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imageView_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        preview();
        return true;
    }
    return SettingsAppearanceViewController::eventFilter(watched, event);
}

// Returns at once with the dialog already shown. The dialog deletes itself on closing, so a caller
// that keeps the pointer must watch for that.
QDialog *ImagePreviewController::present(TextView *textView, int position, const std::optional<QUrl> &baseURL,
                                         QWidget *parent)
{
    auto *window = new QDialog(parent);
    window->setObjectName(QStringLiteral("imageInspectorWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(previewText("Image"));
    // The page comes before the bar, which needs its colours and its menu.
    auto *page = new ImagePreviewController(new ImageInspector(textView, position, baseURL), window);

    // The bar: the menu, the title, Done.
    const SettingsColors colours = page->colors();
    auto *bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("imageInspectorBar"));
    // A plain QWidget does not paint its palette's Window colour unless this is set.
    bar->setAutoFillBackground(true);
    QPalette barColours = bar->palette();
    // A theme without a bar background gets the popover's.
    barColours.setColor(QPalette::Window, colours.barBackground.value_or(colours.popoverBackground));
    barColours.setColor(QPalette::WindowText, colours.barTitle);
    barColours.setColor(QPalette::ButtonText, colours.barTint);
    bar->setPalette(barColours);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    auto *menuButton = new QToolButton(bar);
    menuButton->setObjectName(QStringLiteral("imageMenuButton"));
    menuButton->setText(QStringLiteral("•••"));
    menuButton->setAutoRaise(true);
    // A press opens the menu directly, as the button has no action of its own.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setMenu(page->menu());
    auto *title = new QLabel(previewText("Image"), bar);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto *done = new QPushButton(previewText("Done"), bar);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFlat(true);
    // Push buttons in a dialog are auto-default. With that left on, Return in a text field could
    // press Done and close the window.
    done->setDefault(false);
    done->setAutoDefault(false);
    barLayout->addWidget(menuButton);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(done);

    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(page, 1);
    applyInterfaceStyle(window, ThemeManager::customStyleForCurrentTheme());
    // The bar keeps the roles set on its own palette; the rest of the window inherits these.
    window->setPalette(colours.palette());

    QObject::connect(done, &QPushButton::clicked, window, &QDialog::accept);
    // The Done button and the page's own end both go through accept(), which closes the dialog and
    // the page with it.
    QObject::connect(page, &ImagePreviewController::finished, window, &QDialog::accept);
    window->resize(440, 520);
    window->show();
    return window;
}
