#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QString>
#include <QTextFormat>
#include <QUrl>

#include <optional>

class QTextCursor;
class QTextDocument;

// An inline image in the editor's text: one object-replacement character
// (U+FFFC) whose character format holds the Markdown image text it stands
// for (its token) and the resolved image URL. The format lives in the
// document, so inserting, moving, editing and deleting an image are ordinary
// edits that the document's undo stack records.
//
// Every reader of the text as Markdown (saving, the preview, copying,
// dragging) goes through transformImagesToText: the placeholder character
// never leaves the editor.
struct ImageAttachment {
    // The object type of the character format; the view's layout draws
    // characters of this type as images.
    static constexpr int objectType = QTextFormat::UserObject + 1;
    // The format's properties.
    static constexpr int tokenProperty = QTextFormat::UserProperty + 0x100;
    static constexpr int urlProperty = QTextFormat::UserProperty + 0x101;

    // The Markdown image text; empty when the attachment has none.
    QString token;
    QUrl url;

    // The attachment a format describes; none for any other format.
    static std::optional<ImageAttachment> from(const QTextFormat &format);
    // The attachment at the position of the document; none when the
    // character there is not one.
    static std::optional<ImageAttachment> at(const QTextDocument *document, qsizetype position);
    static bool isAttachment(const QTextFormat &format) { return format.objectType() == objectType; }

    // The character format of the attachment, on top of the base format.
    QTextCharFormat format(QTextCharFormat base = {}) const;
    // Inserts the attachment's character at the cursor, replacing its
    // selection; the cursor ends after it.
    void insert(QTextCursor &cursor) const;

    // The format with the attachment's type and properties taken away, for
    // text typed or inserted next to an image.
    static QTextCharFormat withoutAttachment(QTextCharFormat format);
};

// Where the Markdown of an inline image sits in a text, and its image.
struct PlacedImage {
    TextRange range;
    QUrl url;
    friend bool operator==(const PlacedImage &, const PlacedImage &) = default;
};

// The document's text (or the range of it) as Markdown: each image
// attachment becomes its token, with every run of white space folded to one
// space (a token written over several lines stays one reference). An
// attachment without a token, and any other object character (a picture of
// pasted rich text), is left out. Block separators become "\n"; every other
// character is kept as it is (no-break spaces, line separators). With images
// given, each token's place in the text is added to them.
//
// This is the one way from an editor's document to the writer's text:
// saves, the recovery copy, copies, the preview, the exports and every
// comparison with a file take it. The text document keeps no character of
// a file for its own use: those it would take (TextDecoding::
// isTakenByTheEditor) are held as their bytes when the file is read.
QString transformImagesToText(const QTextDocument *document);
QString transformImagesToText(const QTextDocument *document, TextRange range, QList<PlacedImage> *images = nullptr);
// The document's characters one for one, for what works with its positions
// (editing commands, layout, scrolling): an inline image stays its
// placeholder character (U+FFFC) and each block separator is "\n".
QString charactersOf(const QTextDocument *document);
// Inserts the text at the cursor, each placed image as an inline image whose
// token is its part of the text; the cursor ends after it.
void insertTextWithImages(QTextCursor &cursor, const QString &text, const QList<PlacedImage> &images);

// Turns every inline image of the document back into its Markdown text,
// exactly as its token holds it; an image without a token stays a plain
// placeholder character. One edit block; false when there was none.
bool unloadImages(QTextDocument *document);

// Whether the range holds an image attachment or another object character.
bool rangeHoldsAttachments(const QTextDocument *document, TextRange range);
