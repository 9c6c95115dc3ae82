/*
 * Lays buttons out in equal cells and paints thin lines at the cell borders. The buttons sit in an
 * inner widget with no margins or spacing of its own, so dividing that widget's size by the row
 * and column counts gives the borders. The counts are therefore to be set before buttons are
 * added: changing them later moves the lines but not the buttons already placed.
 */
#include "editor/ShortcutsBarView.h"

#include "editor/ShortcutButton.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

ShortcutsBarView::ShortcutsBarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShortcutsBarView"));
    grid_ = new QWidget(this);
    auto *cells = new QGridLayout(grid_);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(grid_);
}

void ShortcutsBarView::setRows(int rows)
{
    rows_ = rows;
    update();
}

void ShortcutsBarView::setColumns(int columns)
{
    columns_ = columns;
    update();
}

void ShortcutsBarView::addButton(ShortcutButton *button)
{
    const int index = int(buttons_.size());
    // At least 1, since the count is used as a divisor below. With 6 columns the eighth button,
    // index 7, lands in row 1, column 1.
    const int columns = std::max(columns_, 1);
    button->setParent(grid_);
    // Ignoring the width hint keeps a long caption from making its column wider than the others.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *cells = static_cast<QGridLayout *>(grid_->layout());
    cells->addWidget(button, index / columns, index % columns);
    // Equal cells, so that the lines fall between them.
    cells->setColumnStretch(index % columns, 1);
    cells->setRowStretch(index / columns, 1);
    buttons_.append(button);
}

// The grid's geometry is already in this view's coordinates. At a width of 600 with 6 columns the
// upright lines stand 100 to 500 from its left edge, and each line stops 5 short of the border at
// both ends.
QList<QRectF> ShortcutsBarView::gridLines() const
{
    QList<QRectF> lines;
    const QRectF frame = grid_->geometry();
    const qreal width = frame.width();
    const qreal height = frame.height();
    if (rows_ >= 2)
        for (int i = 1; i < rows_; ++i)
            lines.append(QRectF(frame.x() + 5, frame.y() + height / rows_ * i, width - 10, 0.5));
    if (columns_ >= 2)
        for (int i = 1; i < columns_; ++i)
            lines.append(QRectF(frame.x() + width / columns_ * i, frame.y() + 5, 0.5, height - 10));
    return lines;
}

void ShortcutsBarView::themeDidChange()
{
    for (ShortcutButton *button : std::as_const(buttons_))
        button->themeDidChange();
    update();
}

void ShortcutsBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.save();
    for (const QRectF &line : gridLines())
        painter.fillRect(line, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.15f));
    painter.restore();
}
