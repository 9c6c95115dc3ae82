/*
 * Draws a brief fading ring around a text range, and a light over the scroll bar's handle, on two
 * transparent widgets laid over the view and its bar. flash() stores the range, creates the
 * overlays when they are missing and restarts one animation. Its value changes ask both overlays
 * to paint again, and they read progress and rectangles back from their owner at paint time. No
 * rectangle is kept between paints, so scrolled text needs just a repaint. When the animation
 * ends, the range is dropped and the overlays are hidden for reuse.
 */
#include "editor/MatchFlash.h"

#include "settings/ThemeManager.h"
#include "textview/LayoutManager.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// How far the halo reaches out of the match: it swells quickly, then
// settles back a little while it fades.
qreal haloWidth(qreal progress)
{
    constexpr qreal widest = 6;
    constexpr qreal settled = 2;
    constexpr qreal swell = 0.3;
    // OutBack runs past 1 before it returns, so the ring is for a moment wider than `widest`.
    if (progress < swell)
        return widest * QEasingCurve(QEasingCurve::OutBack).valueForProgress(progress / swell);
    // Linear from 6 down to 2: progress 0.65 gives 6 - 4 * 0.35 / 0.7 = 4.
    return widest + (settled - widest) * (progress - swell) / (1 - swell);
}

// Full strength for the first half, then gone by the end.
qreal opacity(qreal progress) { return progress < 0.5 ? 1.0 : std::max(0.0, 1 - (progress - 0.5) / 0.5); }

} // namespace

// Drawn over the text view for the halo, and over its scroll bar for the
// handle (a layer of the bar's own, which nothing the view lays out can
// cover), letting every click through.
class MatchFlash::Overlay : public QWidget {
public:
    enum class Part { match, handle };

    Overlay(MatchFlash *flash, Part part, QWidget *parent) : QWidget(parent), flash_(flash), part_(part)
    {
        setObjectName(QLatin1String(part == Part::match ? "matchFlash" : "matchFlashHandle"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // Covers its parent.
    void cover()
    {
        setGeometry(parentWidget()->rect());
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal progress = flash_->progress();
        const qreal strength = opacity(progress);
        QWidget *view = flash_->textView_.widget();
        if (strength <= 0 || !view)
            return;
        const ThemeManager::Style style = ThemeManager::currentStyle();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(strength);
        // The rectangles are the text view's.
        painter.translate(-parentWidget()->mapTo(view, QPoint()));

        if (part_ == Part::handle) {
            const QRectF handle = flash_->handleRect();
            if (handle.isNull())
                return;
            QColor light = style->cursor_color;
            light.setAlphaF(0.55f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(light);
            const qreal radius = std::min(handle.width(), handle.height()) / 2;
            painter.drawRoundedRect(handle, radius, radius);
            return;
        }
        // A ring around the match, so its own text stays as crisp as it is.
        const qreal reach = haloWidth(progress);
        const QList<QRectF> pieces = flash_->matchRects();
        QPainterPath halo;
        QPainterPath inside;
        for (const QRectF &piece : pieces) {
            // The ring reaches half as far up and down as sideways: a reach of 6 adds 6 at either
            // side and 3 above and below, with corners of radius 7.
            halo.addRoundedRect(piece.adjusted(-reach, -reach / 2, reach, reach / 2), 4 + reach / 2, 4 + reach / 2);
            inside.addRect(piece);
        }
        // Rings that overlap on neighbouring lines are merged first, then all pieces are cut out
        // together, so one line's ring does not tint the matched text of the next.
        halo = halo.simplified().subtracted(inside);
        QColor fill = style->search_marked_text_color;
        // Half as strong again as the theme's colour, capped at opaque: 0.5 becomes 0.75, and 0.8
        // would give 1.2 and becomes 1.
        fill.setAlphaF(std::min<float>(1.0f, fill.alphaF() * 1.5f));
        painter.fillPath(halo, fill);
        painter.setPen(QPen(style->cursor_color, 1.5));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF &piece : pieces)
            painter.drawRoundedRect(piece.adjusted(-reach, -reach / 2, reach, reach / 2), 4 + reach / 2, 4 + reach / 2);
    }

private:
    // Not owned; the flash deletes its overlays before it goes, which keeps this pointer valid.
    MatchFlash *flash_;
    Part part_;
};

MatchFlash::MatchFlash(const EditorTextView &textView, QObject *parent)
    : QObject(parent),
      textView_(textView),
      animation_(new QVariantAnimation(this))
{
    // With the default linear easing the value is the elapsed share of the duration: 225 of 450
    // milliseconds is 0.5, where the fading begins.
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(durationMilliseconds);
    connect(animation_, &QVariantAnimation::valueChanged, this, &MatchFlash::repaint);
    connect(animation_, &QVariantAnimation::finished, this, &MatchFlash::finish);
}

MatchFlash::~MatchFlash()
{
    // The overlays are children of the view and the bar, not of this object, and paint through a
    // raw pointer to it, so they must go with it. If their parents have already destroyed them,
    // the QPointers are null and delete does nothing.
    delete overlay_.data();
    delete handleOverlay_.data();
}

void MatchFlash::flash(TextRange range)
{
    QAbstractScrollArea *view = textView_.widget();
    QScrollBar *bar = textView_.verticalScrollBar();
    // A rejected call returns before the range is stored, so a flash under way keeps running.
    if (!view || !bar || range.location < 0 || !view->isVisible())
        return;
    range_ = range;
    // Made on the first flash, and again if the old overlay was destroyed with its parent.
    if (!overlay_) {
        overlay_ = new Overlay(this, Overlay::Part::match, view);
        handleOverlay_ = new Overlay(this, Overlay::Part::handle, bar);
        view->installEventFilter(this);
        bar->installEventFilter(this);
        // The match and the handle move when the text scrolls.
        connect(bar, &QScrollBar::valueChanged, overlay_.data(), [this] { repaint(); });
    }
    overlay_->cover();
    handleOverlay_->cover();
    // start() does nothing on a running animation, so it is stopped first to begin again from 0.
    // Stopping midway emits no finished signal, so finish() does not clear the new range.
    animation_->stop();
    animation_->start();
}

void MatchFlash::repaint()
{
    for (Overlay *overlay : {overlay_.data(), handleOverlay_.data()})
        if (overlay)
            overlay->update();
}

bool MatchFlash::isFlashing() const { return range_.has_value(); }

std::optional<TextRange> MatchFlash::range() const { return range_; }

qreal MatchFlash::progress() const { return animation_->currentValue().toReal(); }

void MatchFlash::finish()
{
    // The range doubles as the flag for isFlashing(), and without it matchRects() is empty.
    range_.reset();
    for (Overlay *overlay : {overlay_.data(), handleOverlay_.data()})
        if (overlay)
            overlay->hide();
}

QList<QRectF> MatchFlash::matchRects() const
{
    QList<QRectF> pieces;
    QTextDocument *document = textView_.document();
    QWidget *viewport = textView_.viewport();
    if (!range_ || !document || !viewport)
        return pieces;
    // The character count includes the final paragraph separator, so the last caret position is
    // one less. With a count of 11, a range ending at 13 is cut to 10; this keeps a range valid
    // when the text has shrunk during the flash.
    const int end = document->characterCount() - 1;
    const int first = std::clamp(int(range_->location), 0, end);
    const int last = std::clamp(int(range_->end()), first, end);
    const QPoint origin = viewport->mapTo(textView_.widget(), QPoint());
    const auto caretAt = [&](int position) {
        return textView_.cursorRect(EditorText::cursorFor(document, TextRange{position, 0})).translated(origin);
    };
    // One piece per laid-out line the range crosses: a match can wrap.
    for (QTextBlock block = document->findBlock(first); block.isValid() && block.position() <= last;
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (layout && layout->lineCount() == 0 && block.length() > 1) {
            // A paragraph laid out in pieces keeps no lines in its own
            // layout: its lines are where the caret's top changes.
            const int stop = std::min(last, block.position() + block.length() - 1);
            for (int from = std::max(first, block.position());;) {
                const QRect at = caretAt(from);
                // The last position of the range on this line.
                int low = from;
                int high = stop;
                // Binary search for the furthest position whose caret has the same top. From 10
                // with a stop at 40 and a line ending at 24, it tries 25, then 17, 21, 23 and 24.
                while (low < high) {
                    // Rounds up, so that low = 23 and high = 24 tries 24; rounding down would try
                    // 23 again without end.
                    const int middle = low + (high - low + 1) / 2;
                    if (caretAt(middle).top() == at.top())
                        low = middle;
                    else
                        high = middle - 1;
                }
                // At least 2 wide, so the piece stays visible where both carets share one x.
                pieces << QRectF(at.left(), at.top(), std::max(caretAt(low).left() - at.left(), 2), at.height());
                if (low >= stop)
                    break;
                from = low + 1;
            }
            continue;
        }
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int lineStart = block.position() + line.textStart();
            const int from = std::max(first, lineStart);
            const int to = std::min(last, lineStart + line.textLength());
            // For a range from 12 to 20, a line covering 0 to 10 gives from = 12 and to = 10 and
            // is skipped; one covering 10 to 25 gives 12 to 20.
            if (to <= from && !(first == last && from == first))
                continue;
            const QRect at = caretAt(from);
            // Around the match's glyphs, wherever the bidi order put them:
            // the letters of a right-to-left run amid other text lie apart
            // from the caret places of the match's ends.
            const int offset = block.position();
            // Finds where the layout's x = 0 lies in the view, from a caret known in both systems.
            // A caret at 130 in the view and 50 in the line gives 80, so a span from 50 to 90 is
            // drawn from 130 to 170.
            const qreal layoutLeft = at.left() - line.cursorToX(from - offset);
            const QList<std::pair<qreal, qreal>> spans = LayoutManager::glyphSpans(
                line, from - offset, to - offset, [&](int index) { return document->characterAt(offset + index); });
            // With no glyphs to surround, a thin bar marks the caret's place.
            if (spans.isEmpty())
                pieces << QRectF(at.left(), at.top(), 2, at.height());
            for (const auto &[left, right] : spans)
                pieces << QRectF(layoutLeft + left, at.top(), std::max<qreal>(right - left, 2), at.height());
        }
    }
    return pieces;
}

QRectF MatchFlash::handleRect() const
{
    QScrollBar *bar = textView_.verticalScrollBar();
    // Without a scrolling range the handle tells nothing about the place in the text.
    if (!bar || !bar->isVisible() || bar->maximum() <= bar->minimum())
        return {};
    // QScrollBar's own initStyleOption is protected, so the option is filled by hand. The style
    // works out the handle from these values; one left out would put the light beside the real
    // handle.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    if (handle.isEmpty())
        return {};
    // Moved from the bar's coordinates to the view's, as for matchRects(), and drawn in by one
    // pixel on all sides: a handle of 10 by 40 becomes 8 by 38.
    return QRectF(handle.translated(bar->mapTo(textView_.widget(), QPoint()))).adjusted(1, 1, -1, -1);
}

bool MatchFlash::eventFilter(QObject *watched, QEvent *event)
{
    // No layout manages the overlays, so they follow their parent's size here. The filter sits on
    // both view and bar, and the parent check picks the overlay concerned.
    if (event->type() == QEvent::Resize)
        for (Overlay *overlay : {overlay_.data(), handleOverlay_.data()})
            if (overlay && watched == overlay->parentWidget())
                overlay->setGeometry(overlay->parentWidget()->rect());
    return QObject::eventFilter(watched, event);
}
