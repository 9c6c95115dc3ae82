#pragma once

#include "platform/Error.h"
#include "textview/ImageAttachment.h"
#include "util/Strings.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QUrl>

#include <optional>

class TextView;

// What the image inspector does, without its window: it follows one inline
// image of a text view, shows the parts of its Markdown reference, rewrites
// them (each edit one undoable step of the text), loads the full picture,
// and deletes the image, and its file when the user asks and the document
// may touch it.
//
// The image is followed through the edits around it; when it leaves the
// text (deleted, undone) the inspector has nothing left to change.
class ImageInspector : public QObject {
    Q_OBJECT

public:
    // The width and height fields take at most this many characters.
    static constexpr int maximumSizeLength = 10;

    // The image at the position of the view; baseURL is the document's
    // folder, against which an edited address is resolved.
    ImageInspector(TextView *textView, int position, std::optional<QUrl> baseURL, QObject *parent = nullptr);

    TextView *textView() const { return textView_; }
    // The image's place and data, while it is in the text.
    std::optional<int> position() const;
    std::optional<ImageAttachment> attachment() const;

    // The parts of the reference the fields show: the path, the
    // alternative text (the title field), the width and the height.
    struct Fields {
        QString address;
        QString title;
        QString width;
        QString height;
    };
    Fields fields() const;
    // The size fields are shown when the reference has a size, or when the
    // user asked for them.
    bool isSizeSectionVisible() const;
    void showSizeFields() { showSizeFields_ = true; }

    // Ends of editing of each field. Each rewrites the reference (and the
    // image's URL for the address) as one undoable edit; an edit that
    // changes nothing makes no step.
    void setTitle(const QString &title);
    void setAddress(const QString &address);
    // Keep the digits of the text only; the digits kept.
    QString setWidth(const QString &width);
    QString setHeight(const QString &height);
    // Whether a size field takes an edit that makes its text that long:
    // up to the maximum, and shortening always.
    static bool acceptsSizeLength(qsizetype currentLength, qsizetype newLength);

    // Loads the whole picture in the background; imageLoaded or loadFailed
    // tells when it is in.
    void loadImage();
    QImage image() const { return image_; }
    // The local file of the picture last loaded (a private copy for a web
    // address): what the preview shows.
    std::optional<QUrl> cachedFileURL() const { return cachedFileURL_; }
    // Why the image in the text shows no picture; none while it loads or
    // once it did.
    OptionalError inlineLoadError() const;

    // "Delete Image and File" is offered for a regular image file inside
    // the document's folder or a folder the user granted.
    bool canDeleteFile() const;
    // The file's full path, which the question shows.
    QString filePath() const;
    // Takes the image out of the text (one undoable edit).
    void deleteImage();
    // Moves the file to the trash (in the background) and takes the image
    // out of the text; fileDeleted tells how the move went. A file that
    // could not be moved stays where it is.
    void deleteImageAndFile();

signals:
    // The reference changed (through the fields or an undo).
    void changed();
    void imageLoaded();
    void loadFailed(const Error &error);
    void fileDeleted(const OptionalError &error);

private:
    void rewrite(const QString &token, const QUrl &url);
    QString setSize(ImageAttribute attribute, const QString &text);

    QPointer<TextView> textView_;
    // Selects the image character, wherever edits move it.
    QTextCursor cursor_;
    std::optional<QUrl> baseURL_;
    bool showSizeFields_ = false;
    QImage image_;
    std::optional<QUrl> cachedFileURL_;
    quint64 loads_ = 0;
};
