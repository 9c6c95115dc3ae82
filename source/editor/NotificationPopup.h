#pragma once

#include "editor/EditorTimers.h"

#include <QIcon>
#include <QWidget>

#include <memory>

class QLabel;
class QPropertyAnimation;

// A short notice: a capsule with an icon and one line of text that slides
// in from the top edge of its parent, stays for a given time and slides
// out again; a click dismisses it early.
class NotificationPopup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int topMargin READ topMargin WRITE setTopMargin)

public:
    // Where the popup stands when shown.
    static constexpr int shownTopMargin = 15;

    explicit NotificationPopup(QWidget *parent);

    QLabel *label() const { return label_; }
    QLabel *icon() const { return icon_; }
    void setIcon(const QIcon &icon);

    bool hidesOnTap() const { return hidesOnTap_; }
    void setHidesOnTap(bool hides) { hidesOnTap_ = hides; }
    // The clock of the hide timer.
    void setClock(TimerClock *clock) { hideTimer_.setClock(clock); }
    bool isHideTimerPending() const { return hideTimer_.isValid(); }

    // Slides in (at once when not animated) and out again `seconds` after
    // it stands; a show while shown keeps it and starts the time anew.
    void showWithAnimated(bool animated, double seconds);
    void hideWithAnimated(bool animated);

    int topMargin() const { return topMargin_; }
    void setTopMargin(int margin);
    // Where it stands, or slides to while it slides.
    int targetTopMargin() const;
    // The margin at which the popup is out of sight above its parent.
    int hiddenTopMargin() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    // Has the widgets below paint again where the popup and its shadow were.
    void repaintUnderneath();
    void animateTo(int margin, int milliseconds, bool showing, std::function<void()> finished);

    QLabel *icon_;
    QLabel *label_;
    bool hidesOnTap_ = true;
    int topMargin_ = 0;
    QPropertyAnimation *animation_;
    OneShotTimer hideTimer_;
    bool hideAnimated_ = true;
    double pendingSeconds_ = 0;
};
