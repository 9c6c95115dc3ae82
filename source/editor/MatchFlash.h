#pragma once

#include "editor/EditorTextView.h"
#include "util/TextRange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class QVariantAnimation;
class QWidget;

// A short flash over the match a search just moved to, so that the eye finds
// it after the jump, and over the scroll bar's handle, which tells where in
// the text the jump went. It is drawn over the text view, never into the
// text, and goes by itself.
class MatchFlash : public QObject {
    Q_OBJECT

public:
    static constexpr int durationMilliseconds = 450;

    explicit MatchFlash(const EditorTextView &textView, QObject *parent = nullptr);
    ~MatchFlash() override;

    // Flashes the range (a new flash replaces one under way).
    void flash(TextRange range);

    bool isFlashing() const;
    // The range of the flash under way.
    std::optional<TextRange> range() const;
    // How far the flash has come, from 0 to 1.
    qreal progress() const;
    // The animation that runs the flash: its time can be set by hand.
    QVariantAnimation *animation() const { return animation_; }

    // Where the flash is drawn now, in the text view's coordinates: around
    // each line piece of the range, and over the scroll bar's handle (null
    // when the bar is not shown).
    QList<QRectF> matchRects() const;
    QRectF handleRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Overlay;
    void repaint();
    void finish();

    EditorTextView textView_;
    QVariantAnimation *animation_;
    QPointer<Overlay> overlay_;
    QPointer<Overlay> handleOverlay_;
    std::optional<TextRange> range_;
};
