/*
 * Follows one image character of a document through a text cursor and turns edits of its fields
 * into replacements of that character. The reference is looked up afresh through position() and
 * attachment() whenever it is needed, so no copy of it can go stale after an undo. Setters build a
 * new token from the current one and pass it to rewrite(). Full pictures come from ImageManager in
 * the background, where a counter tells the newest request from outdated ones.
 */
#include "textview/ImageInspector.h"

#include "platform/BackgroundWork.h"
#include "platform/Trash.h"
#include "textview/ImageManager.h"
#include "textview/InlineImageRenderer.h"
#include "textview/TextView.h"
#include "util/Strings.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include <cerrno>

// When no image sits at the position, the cursor stays null and no signal is connected, so
// position() gives nothing and the setters leave the text alone.
ImageInspector::ImageInspector(TextView *textView, int position, std::optional<QUrl> baseURL, QObject *parent)
    : QObject(parent),
      textView_(textView),
      baseURL_(std::move(baseURL))
{
    if (textView && ImageAttachment::at(textView->document(), position)) {
        cursor_ = QTextCursor(textView->document());
        // Anchor before the image character, position after it: the selection is exactly one
        // character long, and position() relies on that length to tell whether the image is still
        // there.
        cursor_.setPosition(position);
        cursor_.setPosition(position + 1, QTextCursor::KeepAnchor);
        // An undo or redo of the reference changes the fields; a gone
        // image leaves them nothing to change.
        connect(textView->document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
            // Positions are those after the change. An image at 5 replaced in place is reported as
            // from 5, removed 1, added 1; 5 lies in that range, so it signals. Two characters
            // typed at 3 move the image from 5 to 7, past the range 3 to 5, and nothing is
            // signalled. Once the image is gone, each further change signals.
            const std::optional<int> at = this->position();
            if (!at || (from <= *at && *at < from + std::max(removed, added)))
                emit changed();
        });
    }
}

std::optional<int> ImageInspector::position() const
{
    if (!textView_ || cursor_.isNull() || cursor_.selectionEnd() - cursor_.selectionStart() != 1)
        return std::nullopt;
    const int position = cursor_.selectionStart();
    if (!ImageAttachment::at(textView_->document(), position))
        return std::nullopt;
    return position;
}

std::optional<ImageAttachment> ImageInspector::attachment() const
{
    const std::optional<int> at = position();
    return at ? ImageAttachment::at(textView_->document(), *at) : std::nullopt;
}

ImageInspector::Fields ImageInspector::fields() const
{
    const std::optional<ImageAttachment> image = attachment();
    if (!image)
        return {};
    const auto part = [&](ImageAttribute attribute) {
        // A missing attribute and an empty one both give an empty string, which
        // isSizeSectionVisible() reads as no size.
        return Strings::extractMarkdownImageAttribute(image->token, attribute).value_or(QString());
    };
    return Fields{part(ImageAttribute::source), part(ImageAttribute::alt), part(ImageAttribute::width),
                  part(ImageAttribute::height)};
}

bool ImageInspector::isSizeSectionVisible() const
{
    const Fields shown = fields();
    return showSizeFields_ || !shown.width.isEmpty() || !shown.height.isEmpty();
}

// The URL is compared as well as the token: the same token can resolve to another URL, for
// instance once a file has appeared at the address, and that still has to be stored.
void ImageInspector::rewrite(const QString &token, const QUrl &url)
{
    const std::optional<int> at = position();
    const std::optional<ImageAttachment> image = attachment();
    if (!at || !image || (image->token == token && image->url == url))
        return;
    textView_->replaceImageAttachment(*at, ImageAttachment{token, url});
}

void ImageInspector::setTitle(const QString &title)
{
    const std::optional<ImageAttachment> image = attachment();
    // An image without a reference stays without one.
    if (!image || image->token.isEmpty())
        return;
    rewrite(Strings::modifyMarkdownAttribute(image->token, ImageAttribute::alt, title), image->url);
}

void ImageInspector::setAddress(const QString &address)
{
    const std::optional<ImageAttachment> image = attachment();
    if (!image)
        return;
    // An address that names no image the document may read leaves the
    // image without a picture; the reference keeps what was typed.
    const QUrl url = ImageManager::imageURLFor(address, baseURL_).value_or(QUrl());
    const QString token = image->token.isEmpty()
        ? image->token
        : Strings::modifyMarkdownAttribute(image->token, ImageAttribute::source, address);
    cachedFileURL_.reset();
    // Asked for before rewrite(), so it also happens when the same address is entered again and
    // rewrite() returns early.
    if (textView_)
        textView_->imageRenderer()->reload(url);
    rewrite(token, url);
    // Has to follow rewrite(), because loadImage() takes the URL from the attachment in the text.
    loadImage();
}

// "120px" gives "120" and "abc" gives an empty string. The digits are returned even when there is
// no reference to rewrite.
QString ImageInspector::setSize(ImageAttribute attribute, const QString &text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"), QRegularExpression::UseUnicodePropertiesOption);
    const QString digits = QString(text).remove(nonDigit);
    const std::optional<ImageAttachment> image = attachment();
    if (image && !image->token.isEmpty())
        rewrite(Strings::modifyMarkdownAttribute(image->token, attribute, digits), image->url);
    return digits;
}

QString ImageInspector::setWidth(const QString &width) { return setSize(ImageAttribute::width, width); }

QString ImageInspector::setHeight(const QString &height) { return setSize(ImageAttribute::height, height); }

// Going from 10 characters to 11 is refused; going from 14 to 13 is taken, so an overlong size
// already in a reference can be cut down step by step.
bool ImageInspector::acceptsSizeLength(qsizetype currentLength, qsizetype newLength)
{
    return newLength <= maximumSizeLength || newLength <= currentLength;
}

void ImageInspector::loadImage()
{
    const std::optional<ImageAttachment> image = attachment();
    // Counted before the early return, so that an emptied address also outdates a load still under
    // way; its handler finds loads_ moved on and drops the picture.
    const quint64 load = ++loads_;
    if (!image || !image->url.isValid() || image->url.isEmpty()) {
        image_ = QImage();
        return;
    }
    // What the text shows meanwhile.
    if (textView_)
        image_ = textView_->imageRenderer()->pictureOf(image->url);
    QPointer<ImageInspector> self(this);
    ImageManager::shared()->loadImage(
        image->url, [self, load](const QImage &picture, const std::optional<QUrl> &file, const OptionalError &error) {
            if (!self || self->loads_ != load)
                return;
            if (!picture.isNull()) {
                self->image_ = picture;
                self->cachedFileURL_ = file;
                emit self->imageLoaded();
            } else if (error) {
                emit self->loadFailed(*error);
            }
        });
}

OptionalError ImageInspector::inlineLoadError() const
{
    const std::optional<ImageAttachment> image = attachment();
    if (!image || !textView_)
        return std::nullopt;
    // setAddress() stores an empty URL for an address it could not resolve; that case is answered
    // here without asking the renderer.
    if (!image->url.isValid() || image->url.isEmpty())
        return Error::posix(ENOENT,
                            QCoreApplication::translate("ImageInspector", "No image file was found at this address."));
    return textView_->imageRenderer()->errorOf(image->url);
}

bool ImageInspector::canDeleteFile() const
{
    const std::optional<ImageAttachment> image = attachment();
    return image && image->url.isLocalFile() && Files::isImageFileAt(image->url)
        && ImageManager::isAllowedLocation(image->url, baseURL_);
}

QString ImageInspector::filePath() const
{
    const std::optional<ImageAttachment> image = attachment();
    return image && image->url.isLocalFile() ? QFileInfo(image->url.toLocalFile()).absoluteFilePath() : QString();
}

void ImageInspector::deleteImage()
{
    if (const std::optional<int> at = position())
        textView_->deleteImageAttachment(*at);
}

void ImageInspector::deleteImageAndFile()
{
    // Asked again here, because the file or the granted folders may have changed since the command
    // was offered.
    if (!canDeleteFile())
        return;
    // Taken before deleteImage(): once the image has left the text, filePath() has no attachment
    // to read and returns an empty string.
    const QString path = filePath();
    deleteImage();
    QPointer<ImageInspector> self(this);
    runInBackground(
        [path]() -> OptionalError {
            const std::variant<Trash::Item, std::error_code> trashed = Trash::moveToTrash(path);
            if (std::holds_alternative<Trash::Item>(trashed))
                return std::nullopt;
            return Error::posix(
                std::get<std::error_code>(trashed).value(),
                QCoreApplication::translate("ImageInspector", "“%1” couldn’t be moved to the Trash.").arg(path));
        },
        [self](OptionalError error) {
            if (self)
                emit self->fileDeleted(error);
        });
}
