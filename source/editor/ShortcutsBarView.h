#pragma once

#include <QList>
#include <QWidget>

class ShortcutButton;

// The shortcuts grid: its buttons in rows and columns, with faint lines
// between the cells.
class ShortcutsBarView : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutsBarView(QWidget *parent = nullptr);

    int rows() const { return rows_; }
    void setRows(int rows);
    int columns() const { return columns_; }
    void setColumns(int columns);

    // Places the button in the next free cell, row by row.
    void addButton(ShortcutButton *button);
    const QList<ShortcutButton *> &buttons() const { return buttons_; }
    // The area that holds the buttons; the lines are drawn over it.
    QWidget *grid() const { return grid_; }

    // The lines' rectangles, in the view's coordinates: rows − 1 across and
    // columns − 1 down (none in a direction with fewer than two cells).
    QList<QRectF> gridLines() const;

    // Every button takes the current theme's look.
    void themeDidChange();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rows_ = 4;
    int columns_ = 5;
    QWidget *grid_;
    QList<ShortcutButton *> buttons_;
};
