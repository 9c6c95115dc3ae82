/*
 * Converts between inline images held as single formatted characters and their Markdown text.
 * Reading goes through walkRange, which cuts the document into stretches of one format;
 * transformImagesToText writes tokens for the images it meets there, and rangeHoldsAttachments
 * looks for object characters. In the other direction, insertTextWithImages takes a text with the
 * places of its images and builds attachments from them. With unloadImages the attachments become
 * text in the document itself. Both editing functions wrap their work in one edit block, so that
 * it is undone in one step.
 */
#include "textview/ImageAttachment.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

bool isObjectCharacter(QChar character) { return character == QChar::ObjectReplacementCharacter; }

// Calls visit(fragment text, fragment format, fragment position) for the
// parts of the document's fragments inside the range, in order, and
// visitSeparator at each block end inside it.
template <typename Visit, typename Separator>
void walkRange(const QTextDocument *document, TextRange range, Visit visit, Separator visitSeparator)
{
    // A negative start is raised to 0. The end needs no such limit, because the walk stops when
    // the blocks run out.
    const qsizetype start = std::max<qsizetype>(range.location, 0);
    const qsizetype end = range.end();
    for (QTextBlock block = document->findBlock(int(start)); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            // Cuts the fragment to the range: one at 10 of length 5, with a range from 12 to 14,
            // is visited as its two characters from index 2.
            const qsizetype from = std::max<qsizetype>(part.position(), start);
            const qsizetype to = std::min<qsizetype>(part.position() + part.length(), end);
            if (from < to)
                visit(part.text().mid(from - part.position(), to - from), part.charFormat());
        }
        // The block's separator sits right after its text.
        const qsizetype separator = block.position() + block.length() - 1;
        // The last block's separator is passed over, so three blocks give two line breaks.
        if (separator >= start && separator < end && block.next().isValid())
            visitSeparator();
    }
}

} // namespace

std::optional<ImageAttachment> ImageAttachment::from(const QTextFormat &format)
{
    if (!isAttachment(format))
        return std::nullopt;
    return ImageAttachment{format.stringProperty(tokenProperty), format.property(urlProperty).toUrl()};
}

std::optional<ImageAttachment> ImageAttachment::at(const QTextDocument *document, qsizetype position)
{
    // The last position belongs to the final block's separator, which can't be an image.
    if (!document || position < 0 || position >= document->characterCount() - 1)
        return std::nullopt;
    if (!isObjectCharacter(document->characterAt(int(position))))
        return std::nullopt;
    // The cursor wants a non-const document, but it is used here for reading alone.
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(int(position) + 1);
    // The format of the character before the cursor.
    return from(cursor.charFormat());
}

QTextCharFormat ImageAttachment::format(QTextCharFormat base) const
{
    // Whatever else the base format sets, such as its font, stays in place around the image's type
    // and properties.
    base.setObjectType(objectType);
    base.setProperty(tokenProperty, token);
    base.setProperty(urlProperty, url);
    return base;
}

void ImageAttachment::insert(QTextCursor &cursor) const
{
    // The cursor's own format serves as the base, so the image's character keeps the look of the
    // text around it.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format(withoutAttachment(cursor.charFormat())));
}

QTextCharFormat ImageAttachment::withoutAttachment(QTextCharFormat format)
{
    // A format with some other object type keeps that type; the two image properties are cleared
    // in either case.
    if (isAttachment(format))
        format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(tokenProperty);
    format.clearProperty(urlProperty);
    return format;
}

QString transformImagesToText(const QTextDocument *document)
{
    // The -1 leaves out the final block's separator. A null document gives an empty range here and
    // an empty text from the call.
    return transformImagesToText(document, TextRange{0, document ? document->characterCount() - 1 : 0});
}

QString transformImagesToText(const QTextDocument *document, TextRange range, QList<PlacedImage> *images)
{
    QString text;
    if (!document)
        return text;
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    walkRange(
        document, range,
        [&](const QString &part, const QTextCharFormat &format) {
            // An object replacement character in a format without an object type is ordinary text
            // and is kept.
            if (format.objectType() == QTextFormat::NoObject) {
                text += part;
                return;
            }
            // A fragment of an object format holds object characters only
            // as the layout draws them; anything else in it is text.
            const std::optional<ImageAttachment> attachment = ImageAttachment::from(format);
            // Neighbouring images with equal formats can share one fragment, so the token is
            // written once per object character, not once per fragment.
            for (QChar character : part) {
                if (!isObjectCharacter(character))
                    text += character;
                else if (attachment && !attachment->token.isEmpty()) {
                    // Folds a copy, leaving the attachment's token as it was: a token broken by a
                    // line feed and two spaces gets one space there.
                    const QString token = QString(attachment->token).replace(whiteSpace, QStringLiteral(" "));
                    // Recorded before the token is appended, while the text's size is still the
                    // token's start. After two characters, a token of 10 gets the range at 2 of
                    // length 10. The length is that of the folded token, which is what the text
                    // holds.
                    if (images)
                        images->append(PlacedImage{TextRange{text.size(), token.size()}, attachment->url});
                    text += token;
                }
            }
        },
        [&] { text += QLatin1Char('\n'); });
    return text;
}

QString charactersOf(const QTextDocument *document)
{
    if (!document)
        return {};
    // The raw text keeps no-break spaces and line separators, which
    // toPlainText turns into spaces and line feeds.
    QString text = document->toRawText();
    // One character replaces one, so an index into the result is still a position in the document.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool rangeHoldsAttachments(const QTextDocument *document, TextRange range)
{
    bool found = false;
    if (document)
        walkRange(
            document, range,
            [&](const QString &part, const QTextCharFormat &format) {
                // Uses the same test as transformImagesToText: an object character counts when its
                // format has an object type.
                found = found
                    || (format.objectType() != QTextFormat::NoObject
                        && part.contains(QChar::ObjectReplacementCharacter));
            },
            [] {});
    return found;
}

void insertTextWithImages(QTextCursor &cursor, const QString &text, const QList<PlacedImage> &images)
{
    // Taken before the selection is removed, and passed with each stretch of text so that words
    // after an image don't inherit its format.
    const QTextCharFormat plain = ImageAttachment::withoutAttachment(cursor.charFormat());
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // Everything before this index of the text has been inserted. For a six-character image at 1
    // in a text of 8, one character goes in, then the image, and written becomes 7, leaving one
    // character for the end.
    qsizetype written = 0;
    for (const PlacedImage &image : images) {
        // The places must come in ascending order. Skipping one leaves written alone, so its
        // characters go in as text with the next stretch.
        if (image.range.location < written || image.range.end() > text.size() || image.range.length <= 0)
            continue; // a place that overlaps or lies outside stays text
        cursor.insertText(text.mid(written, image.range.location - written), plain);
        ImageAttachment{text.mid(image.range.location, image.range.length), image.url}.insert(cursor);
        written = image.range.end();
    }
    cursor.insertText(text.mid(written), plain);
    cursor.endEditBlock();
}

bool unloadImages(QTextDocument *document)
{
    if (!document)
        return false;
    struct Found {
        qsizetype position;
        ImageAttachment attachment;
    };
    // The images are gathered before anything is changed, because edits would disturb the blocks
    // and fragments being walked.
    QList<Found> found;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            const std::optional<ImageAttachment> attachment = ImageAttachment::from(part.charFormat());
            if (!attachment)
                continue;
            const QString text = part.text();
            for (qsizetype i = 0; i < text.size(); ++i)
                if (isObjectCharacter(text.at(i)))
                    found.append({part.position() + i, *attachment});
        }
    // Leaves before an edit block is opened, so a document without images gets no undo step.
    if (found.isEmpty())
        return false;
    // Begun at the first image: undoing the step puts the caret there.
    QTextCursor cursor(document);
    cursor.setPosition(int(found.front().position));
    cursor.beginEditBlock();
    // From the end, so that the positions before stay where they were.
    for (auto image = found.crbegin(); image != found.crend(); ++image) {
        cursor.setPosition(int(image->position));
        // Selects the one placeholder. With the position after it, charFormat gives the image's
        // own format, and insertText replaces it.
        cursor.setPosition(int(image->position) + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat plain = ImageAttachment::withoutAttachment(cursor.charFormat());
        // Inserting an empty token would delete the character, so in that case the format alone is
        // changed.
        if (image->attachment.token.isEmpty())
            cursor.setCharFormat(plain);
        else
            cursor.insertText(image->attachment.token, plain);
    }
    cursor.endEditBlock();
    return true;
}
