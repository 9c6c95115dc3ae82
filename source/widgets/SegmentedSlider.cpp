/*
 * Turns mouse positions and arrow keys into values taken from a sorted list of detents, and paints
 * the track, ticks and thumb. lineLeft() and lineLength() give the geometry that both valueAt()
 * and paintEvent() use, so the thumb is drawn where the mouse is read. The mouse handlers go
 * through setValue(), which is silent, and the release decides whether to emit valueChanged();
 * stepTo() emits it itself. setDetents() keeps the list from ever being empty, which stepTo()
 * relies on.
 */
#include "widgets/SegmentedSlider.h"

#include "widgets/SettingsControls.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int rounded(qreal value) { return static_cast<int>(std::lround(value)); }

QFont systemFontOfSize(qreal points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(static_cast<int>(points));
    return font;
}

} // namespace

SegmentedSlider::SegmentedSlider(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(160);
}

void SegmentedSlider::setDetents(QList<float> detents)
{
    // The first and last entries become the range below, and std::clamp needs its lower bound not
    // above its upper one.
    std::sort(detents.begin(), detents.end());
    if (detents.isEmpty())
        detents = {0.0f, 1.0f};
    detents_ = detents;
    minimum_ = detents_.first();
    maximum_ = detents_.last();
    // The old value is pulled into the new range without a signal: 0.9 with detents from 0 to 0.5
    // becomes 0.5.
    value_ = std::clamp(value_, minimum_, maximum_);
    update();
}

float SegmentedSlider::nearestDetent(const QList<float> &detents, float value)
{
    // Every detent competes, however far the value lies: a slider not yet
    // laid out (no width) or a value far outside the range still snaps to
    // the nearest detent.
    float result = value;
    float distance = std::numeric_limits<float>::infinity();
    for (float detent : detents) {
        const float d = std::abs(detent - value);
        // With detents 0, 0.5 and 1, the value 0.6 gives distances 0.6, 0.1 and 0.4, so 0.5 is
        // kept.
        if (d < distance) {
            distance = d;
            result = detent;
        }
    }
    return result;
}

void SegmentedSlider::setValue(float value)
{
    const float snapped = std::clamp(nearestDetent(detents_, value), minimum_, maximum_);
    // Most mouse moves stay near the same detent and end here without a repaint.
    if (snapped == value_)
        return;
    value_ = snapped;
    update();
}

void SegmentedSlider::setColors(const QColor &tint, const QColor &text)
{
    tint_ = tint;
    text_ = text;
    update();
}

QRect SegmentedSlider::minimumValueImageRect() const
{
    return QRect(0, rounded((height() - valueImageSize) / 2.0), valueImageSize, valueImageSize);
}

QRect SegmentedSlider::maximumValueImageRect() const
{
    return QRect(width() - valueImageSize, rounded((height() - valueImageSize) / 2.0), valueImageSize, valueImageSize);
}

QRect SegmentedSlider::trackRect() const
{
    return QRect(valueImageSize, rounded(height() / 2.0), width() - 2 * valueImageSize, 1);
}

QImage SegmentedSlider::valueImage(const QString &text, const QFont &font) const
{
    // The image carries the screen's scale as its pixel ratio, so the drawing below is in points.
    QImage image = transparentImage(QSize(valueImageSize, valueImageSize));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(text_);
    // The text is measured in a box 1000 high so that its height is not limited by the image. A
    // height of 26 then gives a top of -2, and the overhang is shared between top and bottom.
    const QRectF bounds =
        painter.boundingRect(QRectF(0, 0, valueImageSize, 1000), Qt::AlignHCenter | Qt::TextWordWrap, text);
    const qreal h = bounds.height();
    painter.drawText(QRectF(0, (valueImageSize - h) / 2, valueImageSize, h), Qt::AlignHCenter, text);
    return image;
}

QSize SegmentedSlider::sizeHint() const { return QSize(240, 32); }

// Beyond each "A" the line leaves half the widget's height free, more than the thumb's radius, so
// the thumb at either end does not touch the letters. At 240 by 32 the line starts at 16 + 22 = 38
// and is 240 - (32 + 44) = 164 long.
qreal SegmentedSlider::lineLeft() const { return rounded(height() / 2.0 + valueImageSize); }
qreal SegmentedSlider::lineLength() const { return rounded(width() - (height() + 2.0 * valueImageSize)); }

float SegmentedSlider::valueAt(qreal x) const
{
    const qreal length = lineLength();
    // Positions beyond the line count as its ends, and a widget too narrow for a line gives the
    // minimum. With the line from 38 and 164 long, x = 120 gives 82 / 164 = 0.5.
    const qreal fraction = length > 0 ? std::clamp((x - lineLeft()) / length, 0.0, 1.0) : 0;
    return static_cast<float>(minimum_ + fraction * (maximum_ - minimum_));
}

void SegmentedSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(minimumValueImageRect(), valueImage(QStringLiteral("A"), systemFontOfSize(16)));
    painter.drawImage(maximumValueImageRect(), valueImage(QStringLiteral("A"), systemFontOfSize(22)));

    const qreal left = lineLeft();
    const qreal length = lineLength();
    painter.fillRect(QRectF(left, rounded(height() / 2.0) - 1, length, 1), text_);
    for (float detent : detents_)
        painter.fillRect(QRectF(left + rounded(length * detent), rounded((height() - 9) / 2.0), 1, 9), text_);

    const qreal span = maximum_ - minimum_;
    // A single detent makes the span zero; the thumb then stays at the left end and nothing is
    // divided by zero.
    const qreal fraction = span > 0 ? (value_ - minimum_) / span : 0;
    const qreal diameter = std::min<qreal>(height() - 6, 22);
    // The line is one point thick and starts one above the middle, so the half point centres the
    // thumb on it: at height 32 the line covers 15 to 16 and the centre is 15.5.
    const QPointF centre(left + length * fraction, height() / 2.0 - 0.5);
    painter.setPen(QPen(hasFocus() ? tint_ : palette().color(QPalette::Mid), hasFocus() ? 2 : 1));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    painter.drawEllipse(centre, diameter / 5, diameter / 5);
}

void SegmentedSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    // Taken before the value jumps to the press, so a plain click on another detent also counts as
    // a change at release.
    valueAtPress_ = value_;
    setValue(valueAt(event->position().x()));
}

void SegmentedSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_)
        setValue(valueAt(event->position().x()));
}

void SegmentedSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    setValue(valueAt(event->position().x()));
    // A drag that comes back to the detent it began on reports nothing.
    if (value_ != valueAtPress_)
        emit valueChanged(value_);
}

void SegmentedSlider::stepTo(int direction)
{
    // Exact comparison of floats works here because setValue() and stepTo() store copies of the
    // detents themselves.
    const auto here = std::find(detents_.begin(), detents_.end(), value_);
    qsizetype index = here == detents_.end() ? 0 : here - detents_.begin();
    // At either end the index stays where it is, so the check below returns without a signal.
    index = std::clamp<qsizetype>(index + direction, 0, detents_.size() - 1);
    if (detents_[index] == value_)
        return;
    value_ = detents_[index];
    update();
    emit valueChanged(value_);
}

void SegmentedSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        stepTo(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        stepTo(1);
        break;
    default:
        // Other keys go to the base class, which ignores them so that they can reach the parent.
        QWidget::keyPressEvent(event);
    }
}
