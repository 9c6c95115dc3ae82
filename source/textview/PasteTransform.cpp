#include "textview/PasteTransform.h"

#include "access/BookmarkManager.h"
#include "platform/BackgroundWork.h"
#include "platform/FileSystem.h"
#include "platform/TextDecoding.h"
#include "textview/ImageClipboard.h"
#include "textview/ImageManager.h"
#include "util/Urls.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QUuid>

#include <algorithm>

namespace PasteTransform {

namespace {

QString withEscapedSpaces(QString target) { return target.replace(QLatin1Char(' '), QStringLiteral("%20")); }

QString referenceTo(const QString &target) { return QStringLiteral("![](%1)").arg(withEscapedSpaces(target)); }

QString realPathOf(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A web address whose name says it is an image.
bool namesAnImage(const QUrl &url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    return !name.isEmpty()
        && QMimeDatabase()
               .mimeTypeForFile(name, QMimeDatabase::MatchExtension)
               .name()
               .startsWith(QLatin1String("image/"));
}

bool isImageFile(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile() && Urls::isImageFileURL(url);
}

// The name of a copy in the document's folder: a new UUID, a full stop and
// the file's own name.
QString copiedImageName(const QString &name)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + name;
}

// Adds one image reference to the result: the target as the text writes it
// and the file (or address) the inline image shows.
void appendReference(Result &result, const QString &target, const QUrl &url)
{
    const QString reference = referenceTo(target);
    result.images.append(PlacedImage{TextRange{result.text.size(), reference.size()}, url});
    result.text += reference;
}

// The reference to a pasted image file: in place inside the document's
// folder or outside it, or a copy of a file the system made.
void referToFile(Result &result, const QUrl &url, const Context &context)
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QString real = realPathOf(path);
    const QString folder = realPathOf(context.documentFolder);
    const QString temporary = context.temporaryFolder.isEmpty() ? QDir::tempPath() : context.temporaryFolder;
    const bool isSystemCopy = Paths::isWithin(real, realPathOf(temporary)) && !Paths::isWithin(real, folder);
    if (isSystemCopy) {
        const QString name = copiedImageName(QFileInfo(path).fileName());
        const QString destination = QDir(context.documentFolder).filePath(name);
        if (const std::error_code error = FileSystem::copyItem(path, destination)) {
            result.error = Error::fromSystem(error, Error::Access::writing, name);
            return;
        }
        appendReference(result, name, QUrl::fromLocalFile(destination));
        result.notice = imageCopiedNotice();
        return;
    }
    if (Paths::isWithin(real, folder)) {
        appendReference(result, QDir(folder).relativeFilePath(real), url);
        return;
    }
    // Outside the folder: the user's paste grants the file, so that the
    // editor and the preview may show it later.
    BookmarkManager::shared()->add(QUrl::fromLocalFile(path));
    appendReference(result, path, QUrl::fromLocalFile(path));
}

// Image data without a file: written into the document's folder.
void copyImageData(Result &result, const Item &item, const Context &context)
{
    if (QImage::fromData(item.imageBytes).isNull())
        return;
    const QString name = copiedImageName(QStringLiteral("Image.") + item.imageExtension);
    const QString destination = QDir(context.documentFolder).filePath(name);
    if (OptionalError error = FileSystem::writeAtomically(destination, item.imageBytes, false)) {
        result.error = error;
        return;
    }
    appendReference(result, name, QUrl::fromLocalFile(destination));
    result.notice = imageCopiedNotice();
}

// The image data of the clipboard, as its own bytes when it offers a file
// format, else encoded as PNG.
void readImageData(Item &item, const QMimeData *data)
{
    QStringList formats = data->formats().filter(QStringLiteral("image/"));
    if (formats.contains(QStringLiteral("image/png")))
        formats.prepend(QStringLiteral("image/png"));
    for (const QString &format : formats) {
        const QString extension = QMimeDatabase().mimeTypeForName(format).preferredSuffix();
        const QByteArray bytes = data->data(format);
        if (!extension.isEmpty() && !bytes.isEmpty()) {
            item.imageBytes = bytes;
            item.imageExtension = extension;
            return;
        }
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QBuffer buffer(&item.imageBytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG"))
            item.imageExtension = QStringLiteral("png");
        else
            item.imageBytes.clear();
    }
}

} // namespace

QString imageCopiedNotice()
{
    return QCoreApplication::translate("PasteTransform", "Image copied", "HUD notification title.");
}

Item Item::from(const QMimeData *data)
{
    Item item;
    if (!data)
        return item;
    if (const std::optional<ImageClipboard::Content> content = ImageClipboard::contentOf(data)) {
        item.editorText = content->text;
        item.editorImages = content->images;
        item.heldBytesOrigin = content->heldBytesOrigin;
        item.heldBadUnits = content->heldBadUnits;
        return item;
    }
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() || isWebAddress(url))
            item.urls.append(url);
    item.text = data->text();
    if (item.text.isEmpty() && data->hasHtml()) {
        // Rich text gives its characters; its pictures are left out.
        item.html = QTextDocumentFragment::fromHtml(data->html()).toPlainText();
        item.html.remove(QChar::ObjectReplacementCharacter);
    }
    if (item.text.isEmpty() && item.urls.isEmpty())
        readImageData(item, data);
    return item;
}

bool canInsert(const QMimeData *data)
{
    return data
        && (data->hasText() || data->hasHtml() || data->hasUrls() || data->hasImage()
            || !data->formats().filter(QStringLiteral("image/")).isEmpty()
            || data->hasFormat(QString::fromLatin1(ImageClipboard::inlineImagesMimeType)));
}

bool Item::touchesFiles() const
{
    if (editorText)
        return false;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            return true;
    return !imageBytes.isEmpty();
}

namespace {

// Bytes of a file held in another document's text give what they spell;
// in a text that holds bytes, the characters that look like them are held
// as their bytes. Images keep their places on their references.
void adaptHeldBytes(Result &result, const Item &item, const Context &context)
{
    if (item.heldBytesOrigin == context.heldBytesOrigin)
        return;
    const auto adapted = [&item, &context](const QString &text) {
        if (item.heldBytesOrigin.isEmpty())
            return context.heldBytesOrigin.isEmpty() ? text : TextDecoding::holdingLookalikesAsBytes(text);
        QString spelled = TextDecoding::textForOtherPrograms(text, item.heldBadUnits);
        if (context.heldBytesOrigin.isEmpty())
            return spelled;
        // A carriage return of the editor's text is one it held, never a
        // line end.
        spelled = TextDecoding::holdingLookalikesAsBytes(spelled);
        spelled.replace(QLatin1Char('\r'), QChar(TextDecoding::carriageReturnCharacter));
        return spelled;
    };
    QString text;
    qsizetype from = 0;
    for (PlacedImage &image : result.images) {
        text += adapted(result.text.sliced(from, image.range.location - from));
        const QString reference = adapted(result.text.sliced(image.range.location, image.range.length));
        from = image.range.end();
        image.range = TextRange{text.size(), reference.size()};
        text += reference;
    }
    result.text = text + adapted(result.text.sliced(from));
}

} // namespace

Result transform(const Item &item, const Context &context)
{
    Result result;
    if (item.editorText) {
        result.text = *item.editorText;
        // An image the data names is shown only where this document may
        // read it; elsewhere its reference stays text.
        const std::optional<QUrl> folder = context.documentFolder.isEmpty()
            ? std::nullopt
            : std::optional<QUrl>(QUrl::fromLocalFile(context.documentFolder));
        for (const PlacedImage &image : item.editorImages)
            if (isWebAddress(image.url) || ImageManager::isAllowedLocation(image.url, folder))
                result.images.append(image);
    } else if (std::any_of(item.urls.begin(), item.urls.end(), isImageFile)) {
        if (context.documentFolder.isEmpty())
            return {};
        for (const QUrl &url : item.urls)
            if (!result.error && isImageFile(url))
                referToFile(result, url, context);
    } else if (!item.imageBytes.isEmpty()) {
        if (context.documentFolder.isEmpty())
            return {};
        copyImageData(result, item, context);
    } else if (std::any_of(item.urls.begin(), item.urls.end(),
                           [](const QUrl &url) { return isWebAddress(url) && namesAnImage(url); })) {
        for (const QUrl &url : item.urls)
            if (isWebAddress(url) && namesAnImage(url)) {
                const QString reference = QStringLiteral("![](%1)").arg(url.toString(QUrl::FullyEncoded));
                result.images.append(PlacedImage{TextRange{result.text.size(), reference.size()}, url});
                result.text += reference;
            }
    } else {
        result.text = item.text.isEmpty() ? item.html : item.text;
    }
    if (result.error) {
        // A failed copy leaves nothing of the paste in the text.
        result.text.clear();
        result.images.clear();
        result.notice.clear();
    }
    if (!context.inlineImages)
        result.images.clear();
    adaptHeldBytes(result, item, context);
    // The text document would take a frame mark for a line break; only a
    // text that holds bytes can hold one (as its bytes), any other shows
    // it as the replacement character. One character for one, so the
    // images keep their places.
    if (context.heldBytesOrigin.isEmpty())
        std::replace_if(
            result.text.begin(), result.text.end(),
            [](QChar character) { return TextDecoding::isTextFrameMark(character.unicode()); },
            QChar(QChar::ReplacementCharacter));
    return result;
}

bool needsBytesHeld(const Item &item)
{
    if (!item.editorText || item.heldBytesOrigin.isEmpty())
        return false;
    const QString spelled = TextDecoding::textForOtherPrograms(*item.editorText, item.heldBadUnits);
    return std::any_of(spelled.cbegin(), spelled.cend(), [](QChar character) {
        return character == QLatin1Char('\r') || TextDecoding::isTakenByTheEditor(character.unicode());
    });
}

namespace {

// The place a paste handled in the background goes to: a cursor on the
// selection at the time of the paste, which edits made meanwhile move.
class PendingPaste : public QObject {
public:
    PendingPaste(QTextEdit *view) : QObject(view), cursor(view->textCursor()) {}
    QTextCursor cursor;
};

void apply(QTextEdit *view, QTextCursor cursor, const Result &result, const Feedback &feedback)
{
    if (result.error && feedback.showAlert)
        feedback.showAlert(*result.error);
    if (!result.notice.isEmpty() && feedback.showNotice)
        feedback.showNotice(result.notice, QString::fromLatin1(imageCopiedSymbol));
    if (result.insertsNothing())
        return;
    insertTextWithImages(cursor, result.text, result.images);
    view->setTextCursor(cursor);
}

} // namespace

void paste(QTextEdit *view, const QMimeData *data, const Context &context, const Feedback &feedback)
{
    if (!view || !data)
        return;
    const Item item = Item::from(data);
    if (!item.touchesFiles()) {
        apply(view, view->textCursor(), transform(item, context), feedback);
        return;
    }
    QPointer<PendingPaste> pending(new PendingPaste(view));
    runInBackground([item, context] { return transform(item, context); },
                    [pending, feedback](const Result &result) {
                        if (!pending)
                            return; // the view went away meanwhile
                        apply(static_cast<QTextEdit *>(pending->parent()), pending->cursor, result, feedback);
                        delete pending.data();
                    });
}

} // namespace PasteTransform
