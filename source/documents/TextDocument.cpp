/*
 * Turns a file's bytes into text to edit and back, and keeps beside the text the reading that
 * tells how those bytes were laid out. Reading goes through static functions that touch no
 * document, and loadFromContents then takes what they decoded into text_ and reading_. A save has
 * two halves: saveContents collects the text from the delegate, or from text_ without one, then
 * one function joins and encodes it and a second puts the result back into the two members.
 * Reverts, moves and the end of an editing pause are passed on to the delegate.
 */
#include "documents/TextDocument.h"

#include "platform/FileSystem.h"
#include "platform/TextDecoding.h"
#include "util/Log.h"
#include "util/Urls.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

namespace {

Error unknownEncodingError(const QUrl &url)
{
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::readUnknownStringEncoding,
                 QCoreApplication::translate("TextDocument",
                                             "The file “%1” couldn’t be opened because the text encoding of its "
                                             "contents can’t be determined.")
                     .arg(url.fileName())};
}

// Why the bytes are no text the document can edit, in words.
Error notTextError(const QUrl &url, const QByteArray &bytes)
{
    // The reason changes the words alone: each case ends in the same domain and code as
    // unknownEncodingError, so code that looks at the error's code cannot tell a picture from an
    // unknown encoding.
    const TextDecoding::NotTextReason reason = TextDecoding::whyNotText(bytes);
    QString description;
    switch (reason.kind) {
    case TextDecoding::NotText::picture:
        description = QCoreApplication::translate(
            "TextDocument", "The file “%1” couldn’t be opened because it is a %2 picture, not text.");
        break;
    case TextDecoding::NotText::archive:
        description = QCoreApplication::translate(
            "TextDocument", "The file “%1” couldn’t be opened because it is a %2 archive, not text.");
        break;
    case TextDecoding::NotText::nulBytes:
        description = QCoreApplication::translate("TextDocument",
                                                  "The file “%1” couldn’t be opened because it holds NUL bytes that "
                                                  "no text encoding explains: it is not a text file.");
        break;
    case TextDecoding::NotText::unknownEncoding:
        return unknownEncodingError(url);
    }
    // The picture and archive sentences have a %2 for the format's name, the NUL one has %1 alone.
    // Both arguments go into one call of arg, so a file named “a%2.png” does not have its own %2
    // filled in.
    if (reason.format)
        description = description.arg(url.fileName(), QString::fromLatin1(reason.format));
    else
        description = description.arg(url.fileName());
    return Error{QString::fromLatin1(ErrorDomain::cocoa), FileErrorCode::readUnknownStringEncoding, description};
}

} // namespace

// The origin belongs to the object, not to the URL: two documents open on one file have different
// ones, and a document keeps its own when its file is renamed.
TextDocument::TextDocument(const QUrl &fileURL, QObject *parent)
    : Document(fileURL, parent),
      heldBytesOrigin_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

QString TextDocument::userActivityType() { return QStringLiteral("com.divodeduze.zadivudide.editing"); }

TextDocumentDelegate *TextDocument::delegate() const { return delegate_.get(); }

void TextDocument::setDelegate(TextDocumentDelegate *delegate, QObject *lifetime) { delegate_.set(delegate, lifetime); }

QString TextDocument::filename() const { return Paths::deletingPathExtension(fileURL().fileName()); }

QString TextDocument::fileExtension() const { return Paths::pathExtension(fileURL().fileName()); }

Document::ReadResult TextDocument::readFromURL(const QUrl &url)
{
    std::variant<QByteArray, Error> bytes = FileSystem::readFile(url.toLocalFile());
    if (const Error *error = std::get_if<Error>(&bytes))
        return *error;
    return decodeContents(url, std::get<QByteArray>(bytes));
}

Document::ReadResult TextDocument::decodeContents(const QUrl &url, const QByteArray &bytes)
{
    // The bytes are looked at a second time only when decoding gave nothing, to find the words for
    // the error.
    std::optional<DecodedText> decoded = TextDecoding::decodeDetectingEncoding(bytes);
    if (!decoded)
        return notTextError(url, bytes);
    return QVariant::fromValue(std::move(*decoded));
}

// A plain pointer to the static function holds no document, so bytes can be decoded on another
// thread whatever happens to this object meanwhile.
Document::FileReader TextDocument::fileReader() const { return &TextDocument::decodeContents; }

bool TextDocument::loadFromContents(const QVariant &contents, const QString &, Error *error)
{
    // Text and reading come from one decoding and are stored together: the next save without a
    // delegate uses reading_ to turn text_ back into the file's bytes.
    if (contents.typeId() == qMetaTypeId<DecodedText>()) {
        DecodedText decoded = contents.value<DecodedText>();
        text_ = std::move(decoded.text);
        reading_ = decoded.reading;
        return true;
    }
    std::optional<QString> text;
    if (contents.typeId() == QMetaType::QString) {
        text = contents.toString();
    } else if (contents.typeId() == QMetaType::QByteArray) {
        // Bytes handed in directly are not searched for an encoding as a file's are. Bytes that
        // are not UTF-8 are refused, and text_ and reading_ stay as they were.
        text = TextDecoding::decodeUTF8(contents.toByteArray());
        if (!text) {
            *error = unknownEncodingError(fileURL());
            return false;
        }
    }
    if (text) {
        // A string comes without a reading, so readText gives one, which replaces that of whatever
        // was loaded before.
        DecodedText read = TextDecoding::readText(std::move(*text));
        text_ = std::move(read.text);
        reading_ = read.reading;
    }
    return true;
}

std::optional<QByteArray> TextDocument::contentsForType(const QString &typeName, Error *error)
{
    // Both halves of the save run here in turn on the calling thread. made has to follow make,
    // which fills what made takes over; when there was no text to write, made changes nothing.
    SaveContents contents = saveContents(typeName);
    std::optional<QByteArray> bytes = contents.make(error);
    contents.made();
    return bytes;
}

Document::SaveContents TextDocument::saveContents(const QString &)
{
    TextDocumentDelegate *delegate = this->delegate();
    if (!delegate && !text_ && currentSaveOperation() == SaveOperation::forCreating)
        text_ = QString();
    std::optional<TextPieces> edited;
    if (delegate)
        edited = delegate->getDataToSave();
    else if (text_)
        // As read, the text has the file's line ends, which a save writes
        // at each LF of the text to edit.
        edited = TextPieces(TextDecoding::textForEditing(*text_, reading_));
    // Made on a pool thread, the text written becomes the document's text
    // back on the GUI thread, and how it was written the document's
    // reading (UTF-8 for a Windows Latin-1 file the text no longer fits).
    auto written = std::make_shared<std::optional<QString>>();
    // These two are shared by the functions below: make fills them and made reads them afterwards.
    // make works on its own copies and does not touch the document, which may change on the GUI
    // thread meanwhile.
    auto writtenReading = std::make_shared<TextReading>(reading_);
    return {
        [edited = std::move(edited), reading = reading_, written,
         writtenReading](Error *error) mutable -> std::optional<QByteArray> {
            // make is good for one call: the pieces are let go once they are joined, so a second
            // call finds no text and reports the error below.
            if (edited) {
                *written = edited->joined();
                edited.reset();
                *writtenReading = TextDecoding::readingToWrite(**written, reading);
                // Encoded with the reading just settled on, not the one the file had. made stores
                // that same reading, so reading_ agrees with the bytes written.
                if (std::optional<QByteArray> bytes = TextDecoding::encode(**written, *writtenReading))
                    return bytes;
            }
            *error = Error::posix(
                0,
                QCoreApplication::translate("TextDocument", "Saving error. Corrupted content.", "Error description."));
            return std::nullopt;
        },
        [self = QPointer<TextDocument>(this), written, writtenReading] {
            // The document may have been destroyed while the bytes were made; its text is then
            // dropped here.
            if (self && *written) {
                self->text_ = std::move(**written);
                self->reading_ = *writtenReading;
            }
        }};
}

Document::ContentsProducer TextDocument::recoveryContents()
{
    // What a save would write, without its becoming the document's text.
    return [make = saveContents(fileType()).make] {
        // The error goes no further: the caller learns of a failure from the missing bytes.
        Error error;
        return make(&error);
    };
}

void TextDocument::didRevert(bool success)
{
    if (TextDocumentDelegate *delegate = this->delegate())
        delegate->didRevertDocumentWith(success);
}

void TextDocument::presentedItemDidMoveToURL(const QUrl &newURL)
{
    Document::presentedItemDidMoveToURL(newURL);
    // Queued, so the delegate is told later, on the thread the document lives in, and not at all
    // if the document is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, newURL] {
            const QString from = fileURL().isEmpty() ? QStringLiteral("unknown") : fileURL().fileName();
            DIDUDUV_LOG(QStringLiteral("File renamed from ") + from + QStringLiteral(" to ") + newURL.fileName());
            if (TextDocumentDelegate *delegate = this->delegate())
                delegate->documentURLDidChange(newURL);
        },
        Qt::QueuedConnection);
}

void TextDocument::accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(OptionalError)> completion)
{
    // Closing here would leave the user's text nowhere: the document stays
    // open, its text kept in the recovery store, and the editor offers to
    // save it elsewhere.
    Document::accommodatePresentedItemDeletionWithCompletionHandler(std::move(completion));
}

void TextDocument::enableEditing()
{
    if (TextDocumentDelegate *delegate = this->delegate())
        delegate->editingEnabled();
}
