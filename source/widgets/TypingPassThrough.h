#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// A window that appears over the text while the writer types (a conflict
// the app found by itself) takes nothing they type before they turn to it.
// Until they click in it, press Tab, Escape or an arrow up or down in it,
// or press Escape in the window below (which turns to it from there too, whenever
// it shows), the keys that write and reach it (characters, Space, Return,
// Backspace, Delete and those that move along the line: a window system
// that gives it the keyboard as it appears) go on to the widget that had
// the keyboard below, and none of them presses one of its buttons. Other
// keys (shortcuts) reach it as usual.
class TypingPassThrough : public QObject {
    Q_OBJECT

public:
    // Watches the window, which owns it, from now on.
    explicit TypingPassThrough(QWidget *window);
    ~TypingPassThrough() override;

signals:
    // The writer turned to the window for the first time: its keys are its
    // own from now on.
    void turnedTo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool writes(const QKeyEvent &key);
    static bool movesThroughWindow(const QKeyEvent &key);
    static bool isPlainEscape(const QEvent *event);
    void stopPassing();
    // Gives the window the keyboard: the writer turned to it.
    void turnTo();

    QPointer<QWidget> window_;
    // Where the keyboard was in the window below as this one showed.
    QPointer<QWidget> text_;
    bool passing_ = true;
};
