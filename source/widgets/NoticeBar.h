#pragma once

#include <QFrame>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

// A bar across a window that tells of something that went wrong while the
// user works on: a title, a message, buttons for what can be done, and a
// button that closes it. It shows where it is laid out, between the
// window's other parts, and takes no keys: nothing in it takes the keyboard
// when it appears, so typing goes on where it was.
class NoticeBar : public QFrame {
    Q_OBJECT

public:
    explicit NoticeBar(QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    void setNotice(const QString &title, const QString &message);

    // A button of the bar, before the close button; clicking it leaves the
    // keyboard where it was.
    QPushButton *addButton(const QString &text);

signals:
    // The user closed the bar.
    void dismissed();

private:
    QLabel *title_;
    QLabel *message_;
    QHBoxLayout *buttons_;
    QToolButton *close_;
};
