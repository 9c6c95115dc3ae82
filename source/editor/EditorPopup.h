#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>

class QKeyEvent;

// A small window over the editor that closes when the user clicks outside
// it or presses Escape: the desktop form of a popover. It takes the editor
// theme's popover colours and opens below its anchor (above it when there
// is no room below), or above it when asked (below when there is no room
// above).
//
// A popup over a text hands the text the keys that are not its own: any
// key but Escape, a modifier alone and what its controls take (Tab between
// them, the keys of the one that has the keyboard) closes it and goes on to
// the text, as if typed there. Typing while it is open loses nothing.
class EditorPopup : public QFrame {
    Q_OBJECT

public:
    explicit EditorPopup(QWidget *parent = nullptr);

    // The colours of the current editor theme.
    virtual void themeDidChange();

    // Opens at the anchor (a button of a bar), on the side asked for where
    // there is room; without one, in the middle of the parent widget's
    // window.
    enum class Side { below, above };
    void popup(QWidget *anchor, Side side = Side::below);
    QWidget *anchor() const { return anchor_; }

    // Whether it closed within the last moments: a click on the button
    // that opened it both closes it and reaches the button, which must then
    // not open it again.
    bool justClosed() const;

    // The text the keys that are not the popup's own go on to; none: the
    // popup keeps every key.
    void setKeyResponder(QWidget *responder) { keyResponder_ = responder; }
    QWidget *keyResponder() const { return keyResponder_; }
    // The text takes the keyboard back, its window too, where the user may
    // edit it.
    static void returnKeyboardTo(QWidget *responder);

signals:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Closes the popup and types the key into the text.
    void handOver(const QKeyEvent &key);

    QWidget *anchor_ = nullptr;
    QElapsedTimer closedTimer_;
    QPointer<QWidget> keyResponder_;
};
