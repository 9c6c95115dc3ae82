#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

// A slider that snaps to detents: a thin track with a tick at every detent,
// a small "A" at its start and a large one at its end. Detents are fractions
// 0..1 of the track; the slider's range runs from the first detent to the
// last. A drag reports its value once the button is released (not while it
// moves); the arrow keys move to the next detent and report at once.
class SegmentedSlider : public QWidget {
    Q_OBJECT

public:
    static constexpr int valueImageSize = 22;

    explicit SegmentedSlider(QWidget *parent = nullptr);

    QList<float> detents() const { return detents_; }
    // Sorted ascending; an empty list gives 0 and 1. The range follows.
    void setDetents(QList<float> detents);
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }

    float value() const { return value_; }
    // Moves to the detent nearest the value, without reporting it.
    void setValue(float value);

    // The detent nearest the value; of two equally near the first wins. The
    // value itself for an empty list.
    static float nearestDetent(const QList<float> &detents, float value);

    // Desktops give no haptic feedback; the switch is kept for callers.
    bool disableHaptics() const { return disableHaptics_; }
    void setDisableHaptics(bool disable) { disableHaptics_ = disable; }

    // The thumb in the tint, track, ticks and the two "A" in the text colour.
    void setColors(const QColor &tint, const QColor &text);

    QRect minimumValueImageRect() const;
    QRect maximumValueImageRect() const;
    QRect trackRect() const;
    // The text centred in a 22 by 22 point image, in the text colour.
    QImage valueImage(const QString &text, const QFont &font) const;

    QSize sizeHint() const override;

signals:
    void valueChanged(float value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The drawn line: its left end and length.
    qreal lineLeft() const;
    qreal lineLength() const;
    float valueAt(qreal x) const;
    void stepTo(int direction);

    QList<float> detents_{0.0f, 1.0f};
    float minimum_ = 0;
    float maximum_ = 1;
    float value_ = 0;
    float valueAtPress_ = 0;
    bool dragging_ = false;
    bool disableHaptics_ = true;
    QColor tint_ = Qt::black;
    QColor text_ = Qt::black;
};
