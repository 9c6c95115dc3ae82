#pragma once

#include <QElapsedTimer>
#include <QFrame>

// A small window over the editor that closes when the user clicks outside
// it or presses Escape: the desktop form of a popover. It takes the editor
// theme's popover colours and opens below its anchor (above it when there
// is no room below).
class EditorPopup : public QFrame {
    Q_OBJECT

public:
    explicit EditorPopup(QWidget *parent = nullptr);

    // The colours of the current editor theme.
    virtual void themeDidChange();

    // Opens at the anchor (a button of a bar); without one, in the middle
    // of the parent widget's window.
    void popup(QWidget *anchor);
    QWidget *anchor() const { return anchor_; }

    // Whether it closed within the last moments: a click on the button
    // that opened it both closes it and reaches the button, which must then
    // not open it again.
    bool justClosed() const;

signals:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *anchor_ = nullptr;
    QElapsedTimer closedTimer_;
};
