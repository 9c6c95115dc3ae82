#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A ring around a widget that has the keyboard but shows it nowhere of its
// own: a list without a frame, a grid whose items show it only once one is
// current, a web page. The ring lies over the widget (a sibling of it, so
// the widget's scrolling never moves it), follows its place and size, and
// lets the mouse through.
class FocusRing : public QWidget {
    Q_OBJECT

public:
    // whileFocused: shown whenever the widget or one of its children has
    // the keyboard. byOwner: shown and hidden by whoever made it.
    enum class Showing { whileFocused, byOwner };

    // How far a ring's colour stands out from what is around it: more
    // than the 3:1 a mark of the focus needs.
    static constexpr double contrast = 3.5;

    explicit FocusRing(QWidget *target, Showing showing = Showing::whileFocused);

    QWidget *target() const { return target_; }
    // Over the target now (byOwner).
    void showOverTarget();
    // The ring's colour; by default the palette's highlight, darkened or
    // lightened until it stands out from the background around the widget.
    // A screen with colours of its own gives one that stands out from them.
    void setColor(const QColor &color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool targetHasKeyboard() const;
    QColor defaultColor() const;
    void follow();

    QPointer<QWidget> target_;
    QColor color_;
};
