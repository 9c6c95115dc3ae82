#pragma once

#include "platform/Document.h"
#include "platform/TextDecoding.h"
#include "platform/WeakDelegate.h"
#include "util/TextPieces.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

// What the editor answers for its document.
class TextDocumentDelegate {
public:
    virtual ~TextDocumentDelegate() = default;

    // The document was reverted to its file's contents (true, text holds
    // them) or the revert failed (false).
    virtual void didRevertDocumentWith(bool success) = 0;
    // Someone else moved or renamed the file; fileURL and filename already
    // give the new location. Called on the GUI thread.
    virtual void documentURLDidChange(const QUrl &newURL) = 0;
    // The complete text to write now, from wherever it costs least: it may
    // share its pieces with the editor's own text, since the document joins
    // them and makes them bytes on a pool thread.
    virtual TextPieces getDataToSave() = 0;
    // Editing is allowed again after a pause (a revert).
    virtual void editingEnabled() = 0;
};

// A plain-text document. It reads its file with encoding detection and
// writes it in the encoding it was read in, with its byte-order mark when
// it had one, so that a program sharing the file reads it as before
// (UTF-8 only for a Windows Latin-1 file whose text holds a character that
// Windows Latin-1 has not); the text to write comes from its delegate.
// Stray bytes of a UTF-8 file and bad units of a UTF-16 one are written
// back as they were read, and so are its line ends
// (TextDecoding::encode): the file's own (LF, CR LF or CR) at each line
// end, a carriage return alone among other line ends as it was; only a
// line end other than the file's own one becomes that.
class TextDocument : public Document {
    Q_OBJECT

public:
    explicit TextDocument(const QUrl &fileURL, QObject *parent = nullptr);

    static QString userActivityType();

    // None until the file has been read; replaced by every read and save.
    const std::optional<QString> &text() const { return text_; }
    void setText(const std::optional<QString> &text) { text_ = text; }

    // Not owned; none once `lifetime` (when given) is destroyed.
    TextDocumentDelegate *delegate() const;
    void setDelegate(TextDocumentDelegate *delegate, QObject *lifetime = nullptr);

    // The file name without its extension (Notes for Notes.md, a.tar for
    // a.tar.gz) and the extension (md; empty when there is none).
    QString filename() const;
    QString fileExtension() const;

    // How the file was last read (its encoding, a byte-order mark, stray
    // bytes, its line ends), which its saves follow, or last written;
    // plain UTF-8 with LF line ends before a read and for contents given as
    // a string.
    const TextReading &reading() const { return reading_; }
    // Names this open document among all: a copy of its text keeps the
    // bytes it holds (reading().holdsBytes()) for a paste into it alone.
    const QString &heldBytesOrigin() const { return heldBytesOrigin_; }
    // The text holds bytes from now on (TextReading::bytesHeldSincePaste):
    // characters of another document that only their bytes keep were
    // pasted into it, and its saves write them back so.
    void holdBytesSincePaste()
    {
        if (!reading_.holdsBytes())
            reading_.bytesHeldSincePaste = true;
    }

    // Reads the file as text in the encoding it is found to be in. Runs on
    // a pool thread.
    static ReadResult readFromURL(const QUrl &url);
    // The same for bytes already read.
    static ReadResult decodeContents(const QUrl &url, const QByteArray &bytes);

protected:
    FileReader fileReader() const override;
    // Decoded text (what readFromURL gives) and a string are taken as they
    // are; bytes must be valid UTF-8.
    bool loadFromContents(const QVariant &contents, const QString &typeName, Error *error) override;
    // The delegate's text in the file's encoding (see above), stray bytes,
    // bad units and line ends as they were read. Without a delegate (none set, or gone) the text last read or
    // saved is written again, and a new file being created gets an empty
    // text; a file is never overwritten by an empty text because the
    // delegate is missing.
    std::optional<QByteArray> contentsForType(const QString &typeName, Error *error) override;
    // The same, made on a pool thread: what the GUI thread does for a save
    // does not grow with the text.
    SaveContents saveContents(const QString &typeName) override;
    // The bytes a save would write now, without their text becoming the
    // document's.
    ContentsProducer recoveryContents() override;
    // The delegate hears of every revert (didRevertDocumentWith), before
    // the revert's caller.
    void didRevert(bool success) override;
    void presentedItemDidMoveToURL(const QUrl &newURL) override;
    void accommodatePresentedItemDeletionWithCompletionHandler(std::function<void(OptionalError)> completion) override;
    void enableEditing() override;

private:
    std::optional<QString> text_;
    TextReading reading_;
    const QString heldBytesOrigin_;
    WeakDelegate<TextDocumentDelegate> delegate_;
};
