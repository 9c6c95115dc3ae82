/*
 * Paints icons at run time: a symbol or a short text goes onto a transparent canvas in the given
 * colour, and iconFrom turns the result into an icon with a faded disabled look. For a symbol,
 * icon() scales the painter and sets the pen before it calls the function drawingOf picks, so the
 * drawing functions rely on the caller's pen and work in 16-unit coordinates whatever the size.
 * The colour is baked into the pixels, so a new tint needs a new icon.
 */
#include "editor/EditorIcons.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace EditorIcons {

namespace {

// Draws on a 16 × 16 grid scaled to the pixmap.
using Drawing = void (*)(QPainter &painter);

void magnifier(QPainter &p)
{
    p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    p.drawLine(QPointF(9.3, 9.3), QPointF(13.5, 13.5));
}

void replace(QPainter &p)
{
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock: the arcs run from
    // 30° to 180° and from 210° to 360°, and each arrowhead sits at its arc's start.
    p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
    p.drawPolyline(QPolygonF({QPointF(10.5, 1.8), QPointF(12.4, 5), QPointF(9, 5.6)}));
    p.drawPolyline(QPolygonF({QPointF(5.5, 14.2), QPointF(3.6, 11), QPointF(7, 10.4)}));
}

void chevronUp(QPainter &p) { p.drawPolyline(QPolygonF({QPointF(3, 10.5), QPointF(8, 5.5), QPointF(13, 10.5)})); }

void chevronDown(QPainter &p) { p.drawPolyline(QPolygonF({QPointF(3, 5.5), QPointF(8, 10.5), QPointF(13, 5.5)})); }

void ellipsis(QPainter &p)
{
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.save();
    // The brush must take the pen's colour before the pen is switched off, since the pen set next
    // no longer carries the tint.
    p.setBrush(p.pen().color());
    p.setPen(Qt::NoPen);
    for (const qreal x : {4.6, 8.0, 11.4})
        p.drawEllipse(QPointF(x, 8), 1.1, 1.1);
    p.restore();
}

void close(QPainter &p)
{
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void goToSquare(QPainter &p)
{
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({QPointF(6, 4.8), QPointF(11, 8), QPointF(6, 11.2)}));
    p.restore();
}

void command(QPainter &p)
{
    // Four loops joined by a square, as on the key.
    p.drawRect(QRectF(5.5, 5.5, 5, 5));
    for (const QPointF &c : {QPointF(4, 4), QPointF(12, 4), QPointF(4, 12), QPointF(12, 12)})
        p.drawEllipse(c, 1.6, 1.6);
}

void gauge(QPainter &p)
{
    // The upper half of a circle around (8, 9.5) with radius 6.5, so its ends meet the base line
    // at x 1.5 and 14.5.
    p.drawArc(QRectF(1.5, 3, 13, 13), 0, 180 * 16);
    p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    p.drawLine(QPointF(8, 9.5), QPointF(11.2, 5.4));
}

void undo(QPainter &p)
{
    QPainterPath path(QPointF(4, 7));
    path.lineTo(10, 7);
    // Starts at the top of the circle, (10, 7), where the line ended; the negative sweep turns
    // clockwise through the right side to (10, 14).
    path.arcTo(QRectF(6.5, 7, 7, 7), 90, -180);
    path.lineTo(6, 14);
    p.drawPath(path);
    p.drawPolyline(QPolygonF({QPointF(6.5, 4.2), QPointF(3.6, 7), QPointF(6.5, 9.8)}));
}

void redo(QPainter &p)
{
    // Mirrors x to 16 - x, so the arrow tip at 3.6 lands at 12.4. The painter stays mirrored
    // afterwards, so anything drawn later would be flipped too.
    p.translate(16, 0);
    p.scale(-1, 1);
    undo(p);
}

void list(QPainter &p)
{
    for (const qreal y : {4.0, 8.0, 12.0}) {
        p.drawLine(QPointF(6, y), QPointF(14, y));
        // A point shows as a round dot as wide as the pen, thanks to its round cap.
        p.drawPoint(QPointF(2.5, y));
    }
}

void folder(QPainter &p)
{
    QPainterPath path(QPointF(1.5, 4));
    path.lineTo(1.5, 13);
    path.lineTo(14.5, 13);
    path.lineTo(14.5, 5);
    path.lineTo(7.5, 5);
    path.lineTo(6, 3);
    path.lineTo(2.5, 3);
    path.closeSubpath();
    p.drawPath(path);
}

void compose(QPainter &p)
{
    p.drawPolyline(
        QPolygonF({QPointF(9, 2.5), QPointF(2.5, 2.5), QPointF(2.5, 13.5), QPointF(13.5, 13.5), QPointF(13.5, 7)}));
    p.drawLine(QPointF(7, 9), QPointF(14, 2));
}

void share(QPainter &p)
{
    p.drawPolyline(QPolygonF({QPointF(5.5, 6.5), QPointF(3, 6.5), QPointF(3, 14.5), QPointF(13, 14.5), QPointF(13, 6.5),
                              QPointF(10.5, 6.5)}));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
    p.drawPolyline(QPolygonF({QPointF(5.2, 4.2), QPointF(8, 1.5), QPointF(10.8, 4.2)}));
}

void eye(QPainter &p)
{
    QPainterPath path(QPointF(1, 8));
    // A quadratic curve rises only halfway to its control point: the lids peak at y 4.25 and
    // 11.75, clear of the iris, which spans 5.7 to 10.3.
    path.quadTo(8, 0.5, 15, 8);
    path.quadTo(8, 15.5, 1, 8);
    p.drawPath(path);
    p.drawEllipse(QPointF(8, 8), 2.3, 2.3);
}

void textFormat(QPainter &p)
{
    p.drawPolyline(QPolygonF({QPointF(1.5, 13.5), QPointF(5.5, 2.5), QPointF(9.5, 13.5)}));
    p.drawLine(QPointF(3, 9.5), QPointF(8, 9.5));
    p.drawEllipse(QPointF(12.2, 11.3), 2, 2.2);
    p.drawLine(QPointF(14.2, 8.5), QPointF(14.2, 13.5));
}

Drawing drawingOf(Symbol symbol)
{
    switch (symbol) {
    case Symbol::magnifier:
        return magnifier;
    case Symbol::replace:
        return replace;
    case Symbol::chevronUp:
        return chevronUp;
    case Symbol::chevronDown:
        return chevronDown;
    case Symbol::ellipsis:
        return ellipsis;
    case Symbol::close:
        return close;
    case Symbol::goToSquare:
        return goToSquare;
    case Symbol::command:
        return command;
    case Symbol::gauge:
        return gauge;
    case Symbol::undo:
        return undo;
    case Symbol::redo:
        return redo;
    case Symbol::list:
        return list;
    case Symbol::folder:
        return folder;
    case Symbol::compose:
        return compose;
    case Symbol::share:
        return share;
    case Symbol::eye:
        return eye;
    case Symbol::textFormat:
        return textFormat;
    }
    // Reached only by a value outside the enum; a new symbol needs its own case above, or it shows
    // as a magnifier.
    return magnifier;
}

qreal deviceScale() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

QPixmap canvas(QSize size)
{
    const qreal scale = deviceScale();
    // Rounded up so that a fractional scale cuts nothing off: 15 at 1.5 gives 23 pixels, not 22.
    // With the ratio set below, painters work in logical units.
    QPixmap pixmap(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The same pixmap for the normal and the disabled look, the disabled one
// faded, so that the tint survives either state.
QIcon iconFrom(const QPixmap &pixmap)
{
    QIcon icon(pixmap);
    // Divides the ratio out again because canvas() multiplies by it: 32 pixels at ratio 2 become
    // 16, and the faded pixmap is 32 pixels wide once more.
    QPixmap faded = canvas((QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize());
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

} // namespace

QIcon icon(Symbol symbol, const QColor &color, int size)
{
    QPixmap pixmap = canvas(QSize(size, size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen scales along with the shapes: at size 24 the factor is 1.5, and the 1.5 wide line
    // comes out 2.25 wide.
    painter.scale(size / 16.0, size / 16.0);
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    drawingOf(symbol)(painter);
    painter.end();
    return iconFrom(pixmap);
}

QIcon textIcon(const QString &text, const QColor &color, int size, bool bold, bool italic)
{
    return textIcon(text, color, QSize(size, size), bold, italic);
}

QIcon textIcon(const QString &text, const QColor &color, QSize size, bool bold, bool italic)
{
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QGuiApplication::font();
    font.setBold(bold);
    font.setItalic(italic);
    // The glyphs shrink until the text fits the rectangle.
    font.setPixelSize(std::max(1, int(size.height() * 0.8)));
    // A height of 20 starts at 16 pixels and goes down one at a time; at 6 it stops, even if the
    // text is still too wide.
    while (QFontMetricsF(font).horizontalAdvance(text) > size.width() && font.pixelSize() > 6)
        font.setPixelSize(font.pixelSize() - 1);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, text);
    painter.end();
    return iconFrom(pixmap);
}

} // namespace EditorIcons
