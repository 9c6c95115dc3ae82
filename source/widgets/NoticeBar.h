#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

// A bar across a window that tells of something that went wrong while the
// user works on: a title, a message, buttons for what can be done, and a
// button that closes it. It shows where it is laid out, between the
// window's other parts, and nothing in it takes the keyboard when it
// appears, so typing goes on where it was. Its buttons are reached by Tab
// and by their keys (a mnemonic in their text), never by a click; when the
// bar goes while one of them has the keyboard, the keyboard goes back to
// where it came from.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    explicit NoticeBar(QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    void setNotice(const QString &title, const QString &message);

    // A button of the bar, before the close button; clicking it leaves the
    // keyboard where it was. An "&" in the text marks its key (Alt and the
    // letter).
    QPushButton *addButton(const QString &text);
    // Whether the bar has its close button (on at first): a bar whose
    // buttons answer it has no other way to close.
    void setClosable(bool closable);

signals:
    // The user closed the bar.
    void dismissed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // Notes where the keyboard came from when it reaches a button.
    void followKeyboard(QWidget *from, QWidget *to);

    QLabel *title_;
    QLabel *message_;
    QHBoxLayout *buttons_;
    QToolButton *close_;
    QPointer<QWidget> keyboardCameFrom_;
};
