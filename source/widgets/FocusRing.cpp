/*
 * Outlines a target widget and keeps the outline in place. An event filter on the target reports
 * its moves, resizes and hiding, while in whileFocused mode the application's focus changes decide
 * whether the ring shows. Both ways of showing it call follow(), so the geometry is fresh even if
 * the target was laid out anew meanwhile.
 */
#include "widgets/FocusRing.h"

#include "util/Colors.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusRing::FocusRing(QWidget *target, Showing showing) : QWidget(target->parentWidget()), target_(target)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
    // Made again with its widget (a bar's buttons made anew).
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    if (showing == Showing::whileFocused)
        connect(qApp, &QApplication::focusChanged, this, [this] {
            setVisible(targetHasKeyboard());
            follow();
        });
}

void FocusRing::showOverTarget()
{
    follow();
    show();
}

void FocusRing::setColor(const QColor &color)
{
    color_ = color;
    update();
}

bool FocusRing::targetHasKeyboard() const
{
    const QWidget *focus = QApplication::focusWidget();
    return target_ && target_->isVisible() && focus && (focus == target_ || target_->isAncestorOf(focus));
}

void FocusRing::follow()
{
    if (!target_)
        return;
    // Ring and target share a parent, so the target's geometry needs no mapping.
    setGeometry(target_->geometry());
    raise();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            follow();
            break;
        // This holds in both modes. The target's return does not show the ring again; that takes a
        // focus change or showOverTarget().
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal width = 2;
    painter.setPen(QPen(color_.isValid() ? color_ : defaultColor(), width));
    // The pen is centred on its path, so each edge moves in by half the width: a 100 by 40 ring
    // draws a 98 by 38 rectangle and no stroke is cut off.
    painter.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

QColor FocusRing::defaultColor() const
{
    // The highlight, made to stand out from what the ring lies on: a pale
    // highlight on a light window is hard to see.
    const QWidget *around = parentWidget();
    const QColor background =
        around ? around->palette().color(around->backgroundRole()) : palette().color(QPalette::Window);
    return Colors::standingOutFrom(palette().color(QPalette::Highlight), background, contrast);
}
