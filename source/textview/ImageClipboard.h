#pragma once

#include "textview/ImageAttachment.h"
#include "util/TextRange.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

class ImageManager;
class QMimeData;
class QTextDocument;

// What copying, cutting and dragging a range of the editor's text carries.
// The text is always Markdown (inline images as their references, through
// transformImagesToText): no placeholder character reaches the clipboard or
// another application. When the range holds inline images, the data also
// says where their references sit and which image each shows, so that
// pasting or dropping it into an editor with inline images on makes them
// images again. A text that holds bytes of its file (TextView's
// setHeldBytesOrigin) gives other programs what they spell, and keeps them
// in the data's own type, with the name of their document.
namespace ImageClipboard {

// The data's own type: {"text": "...", "images": [{"location", "length",
// "url"}], "heldBytesOrigin": "...", "heldBadUnits": true}.
inline constexpr char inlineImagesMimeType[] = "application/x-diduduv-inline-images";

// The editor's text as the data holds it.
struct Content {
    QString text;
    QList<PlacedImage> images;
    // The document whose bytes the text holds; empty when it holds none.
    QString heldBytesOrigin;
    // Among them units of UTF-16 or UTF-32 that are not text
    // (TextDecoding::textForOtherPrograms).
    bool heldBadUnits = false;
};

// The data for the range (the text view's createMimeDataFromSelection);
// the caller owns it.
QMimeData *mimeDataForRange(const QTextDocument *document, TextRange range, const QString &heldBytesOrigin = {},
                            bool heldBadUnits = false);
// The text and images of data made by mimeDataForRange; none for other data,
// or when the images it names do not fit its text.
std::optional<Content> contentOf(const QMimeData *data);

// The inline image the range is made of, when it is exactly one.
std::optional<ImageAttachment> singleImageIn(const QTextDocument *document, TextRange range);
// The picture a drag of the range shows: the cached copy of its one inline
// image; a null image otherwise (the drag shows its text instead).
QImage dragPreviewImage(const QTextDocument *document, TextRange range, const ImageManager &manager);

} // namespace ImageClipboard
