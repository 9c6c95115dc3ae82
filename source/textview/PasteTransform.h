#pragma once

#include "platform/Error.h"
#include "textview/ImageAttachment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QMimeData;
class QTextEdit;

// What pasted or dropped data becomes in a Markdown document:
// - the editor's own text (ImageClipboard) stays Markdown, its inline images
//   images again when inline images are on;
// - image files are referred to where they lie: by a path relative to the
//   document's folder when they are inside it, else by their absolute path
//   (and the user's grant of the file is remembered); a file the system put
//   in the temporary folder, and image data without a file, are copied into
//   the document's folder as UUID + "." + name first;
// - a web address of an image becomes a reference to it;
// - plain text stays plain text; rich text without plain text gives its
//   characters, without pictures;
// - characters that stand for bytes of a file (TextDecoding::standsForByte)
//   stay so only in the document whose bytes they are; elsewhere they give
//   what they spell, and in a text that holds bytes, characters that look
//   like them are held as their bytes (TextDecoding::holdingLookalikesAsBytes),
//   and so are the characters only bytes keep (needsBytesHeld), a carriage
//   return alone among them;
// - the noncharacters the text document takes for line breaks
//   (TextDecoding::isTextFrameMark) are held so too, and shown as U+FFFD in
//   a text that holds no bytes;
// - anything else inserts nothing.
// Image references are "![](target)" with every space of the target
// written "%20"; with inline images on they are inserted as inline images
// that stand for that very text.
namespace PasteTransform {

// Where and how the data is pasted; read on the GUI thread.
struct Context {
    // The document's folder; empty when the view belongs to no document.
    QString documentFolder;
    bool inlineImages = false;
    // Files in this folder are temporary copies that the system made (a
    // dragged attachment, a screenshot): they are copied into the document's
    // folder. By default the system's temporary folder.
    QString temporaryFolder;
    // The document whose bytes the text holds (TextView's
    // setHeldBytesOrigin); empty when it holds none.
    QString heldBytesOrigin;
};

// The data, read from the QMimeData on the GUI thread, so that it can be
// transformed on another thread.
struct Item {
    std::optional<QString> editorText;
    QList<PlacedImage> editorImages;
    QString heldBytesOrigin;
    bool heldBadUnits = false;
    QList<QUrl> urls;
    QString text;
    QString html;
    QByteArray imageBytes;
    // The extension of the image bytes' type ("png").
    QString imageExtension;

    static Item from(const QMimeData *data);
    // Transforming the item reads or writes files: run it off the GUI
    // thread.
    bool touchesFiles() const;
};

struct Result {
    QString text;
    QList<PlacedImage> images;
    // The notice to show ("Image copied"), when there is one.
    QString notice;
    // The error to show in an alert; the item then inserts nothing.
    OptionalError error;

    bool insertsNothing() const { return text.isEmpty(); }
};

// The title and symbol of the notice after an image was copied.
QString imageCopiedNotice();
inline constexpr char imageCopiedSymbol[] = "photo.on.rectangle.angled";

Result transform(const Item &item, const Context &context);

// Whether the item is another document's text holding characters that a
// text keeps only as their bytes (a paragraph separator, a frame mark, a
// carriage return alone, TextDecoding::isTakenByTheEditor): pasted into a
// text that holds no bytes, they would become line ends and U+FFFD.
bool needsBytesHeld(const Item &item);

// Whether the data can be pasted or dropped at all (the text view's
// canInsertFromMimeData): text, rich text, files, web addresses, image data
// or the editor's own text.
bool canInsert(const QMimeData *data);

// What the editor shows after a paste: the notice, or an alert with the
// error; either may be left empty.
struct Feedback {
    std::function<void(const QString &title, const QString &symbol)> showNotice;
    std::function<void(const Error &error)> showAlert;
};

// Pastes the data into the view at its selection (the text view's
// insertFromMimeData). Data that needs no file work is inserted at once, as
// part of the edit under way (a drop inside the view stays one undo step);
// image files are handled on a pool thread and their result replaces the
// selection as it was, wherever edits made meanwhile have moved it.
void paste(QTextEdit *view, const QMimeData *data, const Context &context, const Feedback &feedback = {});

} // namespace PasteTransform
