/*
 * Slides a capsule in and out by animating the topMargin property, whose setter moves the widget
 * and keeps it centred in its parent. Showing ends by starting the hide timer; the timer, or a
 * click, runs the same slide backwards, and its end hides the widget. Both directions share one
 * animation, so animateTo() must drop the callback of the earlier slide before it starts the next.
 */
#include "editor/NotificationPopup.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {

// The platform's grouped background and label colours.
QColor capsuleColor(bool dark) { return dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF2, 0xF2, 0xF7); }
QColor labelColor(bool dark) { return dark ? Qt::white : Qt::black; }

} // namespace

NotificationPopup::NotificationPopup(QWidget *parent)
    : QWidget(parent),
      animation_(new QPropertyAnimation(this, "topMargin", this)),
      hideTimer_(0, [this] { hideWithAnimated(hideAnimated_); })
{
    setObjectName(QStringLiteral("notificationPopup"));
    setAttribute(Qt::WA_TranslucentBackground);
    icon_ = new QLabel(this);
    icon_->setFixedSize(22, 22);
    label_ = new QLabel(this);
    QFont font = label_->font();
    font.setBold(true);
    label_->setFont(font);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 10, 22, 10);
    layout->setSpacing(8);
    layout->addWidget(icon_);
    layout->addWidget(label_);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.15 * 255)));
    shadow->setOffset(0, 5);
    shadow->setBlurRadius(15);
    setGraphicsEffect(shadow);

    // The parent must not be null: it is used here and for placing and colours later.
    parent->installEventFilter(this);
    // An explicit hide keeps the popup hidden when its parent is shown.
    QWidget::hide();
    // Comes after the layout is filled, since the hidden margin depends on the size hint.
    setTopMargin(hiddenTopMargin());
}

void NotificationPopup::setIcon(const QIcon &icon) { icon_->setPixmap(icon.pixmap(icon_->size())); }

// A hint 42 high gives -142, which leaves the lower edge 100 above the parent's top, with room for
// the shadow.
int NotificationPopup::hiddenTopMargin() const { return -100 - sizeHint().height(); }

void NotificationPopup::setTopMargin(int margin)
{
    topMargin_ = margin;
    place();
}

int NotificationPopup::targetTopMargin() const
{
    return animation_->state() == QAbstractAnimation::Running ? animation_->endValue().toInt() : topMargin_;
}

void NotificationPopup::place()
{
    // Must run before the resize and move, while geometry() still tells the place being left.
    repaintUnderneath();
    adjustSize();
    const QWidget *host = parentWidget();
    move((host->width() - width()) / 2, topMargin_);
}

void NotificationPopup::repaintUnderneath()
{
    // The shadow reaches past the popup's own rectangle. Where the popup
    // slides over its parent's top edge, Qt repaints only what the
    // rectangle left behind within the parent, and not the text view
    // below it: the shadow's last picture would stay under the title bar.
    // Each widget under the place the popup and its shadow covered paints
    // it anew.
    QWidget *host = parentWidget();
    if (!host || !isVisible())
        return;
    const QRect covered =
        (graphicsEffect() ? graphicsEffect()->boundingRectFor(QRectF(geometry())) : QRectF(geometry())).toAlignedRect();
    host->update(covered);
    for (QWidget *below : host->findChildren<QWidget *>()) {
        // Skips the popup itself and its own labels, which move along with it.
        if (below == this || isAncestorOf(below) || !below->isVisible())
            continue;
        // The covered area in the widget's own coordinates, cut to its bounds; empty when the
        // shadow did not touch it.
        const QRect place = QRect(below->mapFrom(host, covered.topLeft()), covered.size()) & below->rect();
        if (!place.isEmpty())
            below->update(place);
    }
}

void NotificationPopup::showWithAnimated(bool animated, double seconds)
{
    // The look of the screen it stands on.
    const bool dark = parentWidget()->palette().color(QPalette::Window).lightnessF() < 0.5;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, capsuleColor(dark));
    colors.setColor(QPalette::WindowText, labelColor(dark));
    setPalette(colors);
    QWidget::show();
    raise();
    // Remembered for the timer, so the popup leaves the way it came.
    hideAnimated_ = animated;
    // The time counts from the end of the slide: with 2 seconds, an animated popup starts to leave
    // about 2.4 seconds after the call.
    animateTo(shownTopMargin, animated ? 400 : 0, true, [this, seconds] {
        hideTimer_.setInterval(int(std::lround(seconds * 1000)));
        hideTimer_.restart();
    });
}

void NotificationPopup::hideWithAnimated(bool animated)
{
    // A pending timer is left alone: when it fires it hides once more.
    animateTo(hiddenTopMargin(), animated ? 500 : 0, false, [this] {
        // Must precede hide(), because it does nothing once the popup is invisible.
        repaintUnderneath();
        QWidget::hide();
    });
}

void NotificationPopup::animateTo(int margin, int milliseconds, bool showing, std::function<void()> finished)
{
    animation_->stop();
    // Without this, the callback of an interrupted slide would also run at the end of this one: a
    // show cut short by a hide would start its timer after all.
    animation_->disconnect(this);
    if (milliseconds == 0) {
        setTopMargin(margin);
        finished();
        return;
    }
    animation_->setDuration(milliseconds);
    // Starts from where the popup is now, so a change of direction midway does not jump.
    animation_->setStartValue(topMargin_);
    animation_->setEndValue(margin);
    // Coming in, it slides a little past its place and settles back; going out, it first dips a
    // little further down.
    animation_->setEasingCurve(showing ? QEasingCurve::OutBack : QEasingCurve::InBack);
    connect(animation_, &QPropertyAnimation::finished, this, std::move(finished));
    animation_->start();
}

void NotificationPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height makes the ends round: 42 gives 21, and 43 gives 21 as well.
    const qreal radius = std::floor(height() / 2.0);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(capsule, palette().color(QPalette::Window));
}

void NotificationPopup::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the popup before release does not dismiss it.
    if (hidesOnTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        hideWithAnimated(true);
}

bool NotificationPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event goes on to the parent, which still has to handle its own resize.
    return false;
}
