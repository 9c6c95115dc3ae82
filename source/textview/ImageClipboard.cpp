/*
 * Packs a range of the editor's text into mime data and reads it back. The plain text is there for
 * any program; a JSON object under the editor's own type adds the images' places and the origin of
 * held bytes. When reading, contentOf derives the plain text again through plainTextOf, the
 * function used for writing, and accepts the JSON only if the two agree. The last two functions
 * serve a range that is exactly one inline image.
 */
#include "textview/ImageClipboard.h"

#include "platform/TextDecoding.h"
#include "textview/ImageManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTextDocument>

namespace ImageClipboard {

namespace {

// What every other reader of the data sees.
QString plainTextOf(const Content &content)
{
    return content.heldBytesOrigin.isEmpty() ? content.text
                                             : TextDecoding::textForOtherPrograms(content.text, content.heldBadUnits);
}

} // namespace

QMimeData *mimeDataForRange(const QTextDocument *document, TextRange range, const QString &heldBytesOrigin,
                            bool heldBadUnits)
{
    auto *data = new QMimeData;
    QList<PlacedImage> images;
    const QString text = transformImagesToText(document, range, &images);
    const QString plainText = plainTextOf(Content{text, {}, heldBytesOrigin, heldBadUnits});
    data->setText(plainText);
    // Without images or held bytes the plain text says it all, and the editor's own type is left
    // out.
    if (images.isEmpty() && plainText == text)
        return data;
    // The places count in text, the form with held bytes, and not in plainText, whose length may
    // differ.
    QJsonArray places;
    for (const PlacedImage &image : images)
        places.append(QJsonObject{{"location", qint64(image.range.location)},
                                  {"length", qint64(image.range.length)},
                                  {"url", image.url.toString(QUrl::FullyEncoded)}});
    QJsonObject content{{"text", text}, {"images", places}};
    // The origin is stored only if the held bytes made a difference. Without it, contentOf takes
    // the text as its own plain form, which matches in that case.
    if (plainText != text)
        content.insert("heldBytesOrigin", heldBytesOrigin);
    if (plainText != text && heldBadUnits)
        content.insert("heldBadUnits", true);
    data->setData(QString::fromLatin1(inlineImagesMimeType), QJsonDocument(content).toJson(QJsonDocument::Compact));
    return data;
}

std::optional<Content> contentOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(inlineImagesMimeType)))
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(data->data(QString::fromLatin1(inlineImagesMimeType))).object();
    // A missing value, or one of the wrong type, reads as empty or false, so damaged JSON comes
    // down to an empty content for the comparison below.
    Content content{object.value("text").toString(),
                    {},
                    object.value("heldBytesOrigin").toString(),
                    object.value("heldBadUnits").toBool()};
    // The text is what every other reader of the data sees (save for the
    // bytes it holds): the places must describe that very text.
    if (plainTextOf(content) != data->text())
        return std::nullopt;
    qsizetype end = 0;
    for (const QJsonValue &value : object.value("images").toArray()) {
        const QJsonObject place = value.toObject();
        // A missing location becomes -1 and a missing length 0, and both fail the test below.
        const TextRange range{qsizetype(place.value("location").toInteger(-1)),
                              qsizetype(place.value("length").toInteger(0))};
        const QUrl url(place.value("url").toString(), QUrl::StrictMode);
        // Places must be in order, not empty, apart from one another and inside the text. After
        // one at 2 of length 10, end is 12, so a next one at 11 fails. One bad place rejects the
        // whole content, whereas insertTextWithImages would leave it as text.
        if (range.location < end || range.length <= 0 || range.end() > content.text.size() || !url.isValid())
            return std::nullopt;
        content.images.append(PlacedImage{range, url});
        end = range.end();
    }
    return content;
}

std::optional<ImageAttachment> singleImageIn(const QTextDocument *document, TextRange range)
{
    if (range.length != 1)
        return std::nullopt;
    std::optional<ImageAttachment> attachment = ImageAttachment::at(document, range.location);
    // An image without a token has no Markdown to stand for it, and one without a valid URL has no
    // picture to find, so neither counts.
    if (!attachment || attachment->token.isEmpty() || !attachment->url.isValid())
        return std::nullopt;
    return attachment;
}

QImage dragPreviewImage(const QTextDocument *document, TextRange range, const ImageManager &manager)
{
    const std::optional<ImageAttachment> attachment = singleImageIn(document, range);
    if (!attachment)
        return {};
    // The picture is read from the cache on the calling thread; if the file can't be loaded, the
    // image is null.
    return QImage(manager.cacheURL(attachment->url, QString::fromLatin1(ImageManager::previewFolder)).toLocalFile());
}

} // namespace ImageClipboard
