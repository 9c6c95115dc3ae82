#include "editor/MatchFlash.h"

#include "appearance/ThemeManager.h"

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
    if (progress < swell)
        return widest * QEasingCurve(QEasingCurve::OutBack).valueForProgress(progress / swell);
    return widest + (settled - widest) * (progress - swell) / (1 - swell);
}

// Full strength for the first half, then gone by the end.
qreal opacity(qreal progress) { return progress < 0.5 ? 1.0 : std::max(0.0, 1 - (progress - 0.5) / 0.5); }

} // namespace

// Drawn over the whole text view (the text and its scroll bar), letting
// every click through.
class MatchFlash::Overlay : public QWidget {
public:
    Overlay(MatchFlash *flash, QWidget *parent) : QWidget(parent), flash_(flash)
    {
        setObjectName(QStringLiteral("matchFlash"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal progress = flash_->progress();
        const qreal strength = opacity(progress);
        if (strength <= 0)
            return;
        const ThemeManager::Style style = ThemeManager::currentStyle();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(strength);

        // A ring around the match, so its own text stays as crisp as it is.
        const qreal reach = haloWidth(progress);
        QPainterPath halo;
        QPainterPath inside;
        for (const QRectF &piece : flash_->matchRects()) {
            halo.addRoundedRect(piece.adjusted(-reach, -reach / 2, reach, reach / 2), 4 + reach / 2, 4 + reach / 2);
            inside.addRect(piece);
        }
        halo = halo.simplified().subtracted(inside);
        QColor fill = style->search_marked_text_color;
        fill.setAlphaF(std::min<float>(1.0f, fill.alphaF() * 1.5f));
        painter.fillPath(halo, fill);
        painter.setPen(QPen(style->cursor_color, 1.5));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF &piece : flash_->matchRects())
            painter.drawRoundedRect(piece.adjusted(-reach, -reach / 2, reach, reach / 2), 4 + reach / 2, 4 + reach / 2);

        // The scroll bar's handle lights up.
        if (const QRectF handle = flash_->handleRect(); !handle.isNull()) {
            QColor light = style->cursor_color;
            light.setAlphaF(0.55f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(light);
            const qreal radius = std::min(handle.width(), handle.height()) / 2;
            painter.drawRoundedRect(handle, radius, radius);
        }
    }

private:
    MatchFlash *flash_;
};

MatchFlash::MatchFlash(const EditorTextView &textView, QObject *parent)
    : QObject(parent), textView_(textView), animation_(new QVariantAnimation(this))
{
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(durationMilliseconds);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this] {
        if (overlay_)
            overlay_->update();
    });
    connect(animation_, &QVariantAnimation::finished, this, &MatchFlash::finish);
}

MatchFlash::~MatchFlash() { delete overlay_.data(); }

void MatchFlash::flash(TextRange range)
{
    QAbstractScrollArea *view = textView_.widget();
    if (!view || range.location < 0 || !view->isVisible())
        return;
    range_ = range;
    if (!overlay_) {
        overlay_ = new Overlay(this, view);
        view->installEventFilter(this);
        // The match moves when the text scrolls.
        connect(textView_.verticalScrollBar(), &QScrollBar::valueChanged, overlay_.data(), [this] { overlay_->update(); });
    }
    overlay_->setGeometry(view->rect());
    overlay_->raise();
    overlay_->show();
    animation_->stop();
    animation_->start();
}

bool MatchFlash::isFlashing() const { return range_.has_value(); }

std::optional<TextRange> MatchFlash::range() const { return range_; }

qreal MatchFlash::progress() const { return animation_->currentValue().toReal(); }

void MatchFlash::finish()
{
    range_.reset();
    if (overlay_)
        overlay_->hide();
}

QList<QRectF> MatchFlash::matchRects() const
{
    QList<QRectF> pieces;
    QTextDocument *document = textView_.document();
    QWidget *viewport = textView_.viewport();
    if (!range_ || !document || !viewport)
        return pieces;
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
        for (int index = 0; layout && index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const int lineStart = block.position() + line.textStart();
            const int from = std::max(first, lineStart);
            const int to = std::min(last, lineStart + line.textLength());
            if (to <= from && !(first == last && from == first))
                continue;
            const QRect at = caretAt(from);
            const qreal width = line.cursorToX(to - block.position()) - line.cursorToX(from - block.position());
            pieces << QRectF(at.left(), at.top(), std::max<qreal>(width, 2), at.height());
        }
    }
    return pieces;
}

QRectF MatchFlash::handleRect() const
{
    QScrollBar *bar = textView_.verticalScrollBar();
    if (!bar || !bar->isVisible() || bar->maximum() <= bar->minimum())
        return {};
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
    return QRectF(handle.translated(bar->mapTo(textView_.widget(), QPoint()))).adjusted(1, 1, -1, -1);
}

bool MatchFlash::eventFilter(QObject *watched, QEvent *event)
{
    if (overlay_ && watched == textView_.widget() && event->type() == QEvent::Resize)
        overlay_->setGeometry(textView_.widget()->rect());
    return QObject::eventFilter(watched, event);
}
