#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;

// The editor's bar: its items at both ends and, between them, the field
// that holds the document's name, where the user renames it. The bar takes
// its colours from the current theme, ends the field's editing on Escape
// and Return and refuses drops into the field.
class TitleNavigationBar : public QWidget {
    Q_OBJECT

public:
    explicit TitleNavigationBar(QWidget *parent);

    QLineEdit *titleField() const { return titleField_; }

    // Replaces the items; the left ones from the leading edge, the right
    // ones from the trailing edge.
    void setItems(const QList<QWidget *> &left, const QList<QWidget *> &right);
    QList<QWidget *> leftItems() const { return left_; }
    QList<QWidget *> rightItems() const { return right_; }

    // Applies the current theme (the number is not read).
    void setThemeWithTag(int theme);

    // Escape: the title field stops being edited when it is; otherwise
    // nothing happens.
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool paintNarrowTitle();

    QHBoxLayout *leftBox_;
    QHBoxLayout *rightBox_;
    QLineEdit *titleField_;
    QList<QWidget *> left_;
    QList<QWidget *> right_;
};
