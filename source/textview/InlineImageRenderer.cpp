/*
 * Paints the image characters of the text from a cache keyed by URL, and lets painting drive the
 * loading. drawObject() looks up the entry, starts a load if there is none yet, and draws the
 * picture or a placeholder. The callback in startLoad() stores the outcome and asks for a repaint,
 * which then finds it. reload() and clear() drop entries, so the next drawing starts over.
 * Numbered loads keep a late callback from overwriting a newer request.
 */
#include "textview/InlineImageRenderer.h"

#include "settings/ThemeManager.h"
#include "textview/ImageAttachment.h"
#include "textview/ImageManager.h"
#include "textview/LayoutManager.h"
#include "util/Images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// The coordinates in both symbols are written for a square of this side and do not scale with it.
constexpr qreal symbolSize = 34;

QImage blankSymbol()
{
    QImage image(QSize{int(symbolSize), int(symbolSize)}, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the area around a silhouette must be transparent.
    image.fill(Qt::transparent);
    return image;
}

QPen symbolPen(qreal width)
{
    QPen pen(Qt::black, width);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The symbols of the two placeholders, drawn as silhouettes (the
// placeholder paints them in the theme's colour).
QImage pictureSymbol()
{
    QImage image = blankSymbol();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(symbolPen(2.2));
    painter.setBrush(Qt::NoBrush);
    // A photo leaning behind another.
    painter.save();
    // Moving before turning makes the frame lean about the point (19, 14) and not about the
    // image's corner.
    painter.translate(19, 14);
    painter.rotate(-12);
    painter.drawRoundedRect(QRectF(-13, -9, 24, 18), 3, 3);
    painter.restore();
    const QRectF front(4, 11, 24, 18);
    painter.setBrush(Qt::white);
    // Erases the part of the rear photo that lies under the front one. Clear mode needs a brush to
    // fill the inside, but its colour has no effect.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawRoundedRect(front, 3, 3);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(front, 3, 3);
    // A hill and a sun in it.
    QPainterPath hill;
    // The front frame spans 4 to 28 across and 11 to 29 down, so the hill runs from (6, 27) over
    // peaks at (13, 19) and (21, 21) to (26, 27).
    hill.moveTo(front.left() + 2, front.bottom() - 2);
    hill.lineTo(front.left() + 9, front.top() + 8);
    hill.lineTo(front.left() + 14, front.top() + 13);
    hill.lineTo(front.left() + 17, front.top() + 10);
    hill.lineTo(front.right() - 2, front.bottom() - 2);
    hill.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(hill);
    painter.drawEllipse(QPointF(front.right() - 6, front.top() + 5), 2.3, 2.3);
    return image;
}

QImage warningSymbol()
{
    QImage image = blankSymbol();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen = symbolPen(2.4);
    painter.setPen(pen);
    QPainterPath triangle;
    triangle.moveTo(17, 4);
    triangle.lineTo(31, 29);
    triangle.lineTo(3, 29);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    // The round cap makes the point below a round dot, 3 wide. The painter holds a copy of the
    // pen, so the changed pen must be set again.
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidthF(3);
    painter.setPen(pen);
    painter.drawLine(QPointF(17, 12.5), QPointF(17, 20));
    painter.drawPoint(QPointF(17, 25));
    return image;
}

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// The layout is the parent and so deletes the renderer, which keeps a plain pointer to it.
InlineImageRenderer::InlineImageRenderer(LayoutManager *layout) : QObject(layout), layout_(layout)
{
    layout->registerHandler(ImageAttachment::objectType, this);
}

QSizeF InlineImageRenderer::maximumPictureSize() const
{
    return QSizeF(layout_->textWidth(), layout_->metrics().imageHeight);
}

// Because the size is the same before and after a load, a finished load needs only a repaint and
// no new layout.
QSizeF InlineImageRenderer::intrinsicSize(QTextDocument *document, int position, const QTextFormat &)
{
    // The bounds do not depend on the picture: the line the image sits on,
    // a fixed height.
    const QTextBlock block = document->findBlock(position);
    return QSizeF(layout_->availableLineWidth(block), layout_->metrics().imageHeight);
}

QImage InlineImageRenderer::placeholder(const QSizeF &size, bool failed)
{
    return Images::imageWith(size, failed ? warningSymbol() : pictureSymbol(), std::nullopt,
                             ThemeManager::imageTheme());
}

void InlineImageRenderer::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                                     const QTextFormat &format)
{
    const std::optional<ImageAttachment> attachment = ImageAttachment::from(format);
    if (!attachment)
        return;
    const QSizeF maximum = maximumPictureSize();
    // The text layout sees the image flat, on its baseline: the box rises
    // from there.
    const QRectF box(rect.left(), rect.bottom() - maximum.height(), rect.width(), maximum.height());
    const QPointF centre = box.center();
    const auto drawPlaceholder = [&](bool failed) {
        // In a column 640 wide with an image height of 150, the placeholder is 300 by 150 around
        // the centre; a column narrower than 300 limits it to its own width.
        const QSizeF size(std::min(maximum.width(), placeholderWidth), maximum.height());
        painter->drawImage(QRectF(QPointF(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size),
                           placeholder(size, failed));
    };
    // There is nothing to load, so no entry is made for such a URL.
    if (!attachment->url.isValid() || attachment->url.isEmpty())
        return drawPlaceholder(true);

    // A URL seen for the first time gets a fresh entry in state none, which starts its load just
    // below.
    Entry &entry = entries_[attachment->url];
    if (entry.state == State::none)
        startLoad(attachment->url, maximum);
    // The state is read after startLoad(), so a load that has just begun shows the loading
    // placeholder in this same drawing.
    if (entry.state == State::failed)
        return drawPlaceholder(true);
    if (entry.state != State::loaded)
        return drawPlaceholder(false);

    // A picture that filled the smaller bounds it was made for is made
    // again for these.
    const QSizeF made = Images::pointSize(entry.picture);
    // Only a side that limited the picture matters. One of 300 by 200 made for 600 by 200 filled
    // the height: a wider column changes nothing, but a height of 300 loads it again. The margins
    // of 1 and 0.5 absorb rounding.
    const bool filledWidth = made.width() >= entry.fittedFor.width() - 1;
    const bool filledHeight = made.height() >= entry.fittedFor.height() - 1;
    if (!entry.enlarging
        && ((filledWidth && maximum.width() > entry.fittedFor.width() + 0.5)
            || (filledHeight && maximum.height() > entry.fittedFor.height() + 0.5))) {
        // Set before the load starts, so repaints in the meantime do not start more. The picture
        // at hand is still drawn below.
        entry.enlarging = true;
        startLoad(attachment->url, maximum);
    }
    const QSizeF shown = ImageManager::fittedSize(made, maximum);
    // A whole-number corner keeps the edges from falling between pixels at a scale of 1.
    const QRectF target(
        QPointF(std::round(centre.x() - shown.width() / 2), std::round(centre.y() - shown.height() / 2)), shown);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Intersecting respects the clip the text is painted with, and the save and restore keep the
    // new clip away from what is painted next.
    painter->setClipPath(rounded(target, cornerRadius), Qt::IntersectClip);
    painter->drawImage(target, entry.picture);
    painter->restore();
}

// Requests the picture for the given bounds and makes this request the only one whose result
// counts for the URL.
void InlineImageRenderer::startLoad(const QUrl &url, const QSizeF &maximum)
{
    Entry &entry = entries_[url];
    // A loaded entry keeps its state, so its picture stays visible while a larger one is made.
    if (entry.state != State::loaded)
        entry.state = State::loading;
    // If load 5 is running when the image is reloaded, the next drawing starts load 6, and the
    // result of 5 no longer matches the entry and is dropped.
    entry.load = ++loads_;
    const quint64 load = entry.load;
    // The callback may arrive after the renderer is gone, so it must not rely on a plain pointer.
    QPointer<InlineImageRenderer> self(this);
    ImageManager::shared()->loadScaledImage(
        url, maximum, [self, url, maximum, load](const QImage &scaled, const OptionalError &error) {
            if (!self)
                return;
            // A lookup with [] would bring a forgotten URL back, so find() is used.
            const auto found = self->entries_.find(url);
            // Forgotten or asked again meanwhile: this load is not wanted.
            if (found == self->entries_.end() || found->load != load)
                return;
            Entry &entry = *found;
            entry.enlarging = false;
            // A null picture counts as a failure even without an error. If an enlargement fails,
            // the smaller picture stays and the entry remains loaded.
            if (!error && !scaled.isNull()) {
                entry.state = State::loaded;
                entry.picture = scaled;
                entry.error.reset();
                // Keeps the bounds asked for, not the picture's size, because drawObject()
                // compares both to see which side was filled.
                entry.fittedFor = maximum;
            } else if (entry.state != State::loaded) {
                // Shown as failed until the user asks again: no load loops.
                entry.state = State::failed;
                entry.error = error;
            }
            self->repaint();
            // Sent after the entry is updated, so a receiver that asks for the state, picture or
            // error gets the new one. Dropped loads send nothing.
            emit self->loadFinished(url, error);
        });
}

void InlineImageRenderer::repaint() { emit layout_->update(); }

// An unknown URL gives the values of an empty entry, here none. Unlike [], value() adds nothing to
// the cache, so asking does not affect loading.
InlineImageRenderer::State InlineImageRenderer::stateOf(const QUrl &url) const { return entries_.value(url).state; }

OptionalError InlineImageRenderer::errorOf(const QUrl &url) const { return entries_.value(url).error; }

QImage InlineImageRenderer::pictureOf(const QUrl &url) const { return entries_.value(url).picture; }

void InlineImageRenderer::reload(const QUrl &url)
{
    // A load still running finds no entry and is ignored. The repaint makes the image draw, and so
    // load, again; an unknown URL needs neither.
    if (entries_.remove(url))
        repaint();
}

void InlineImageRenderer::clear()
{
    // With nothing cached there is nothing to draw differently, so the repaint is saved.
    if (entries_.isEmpty())
        return;
    entries_.clear();
    repaint();
}
