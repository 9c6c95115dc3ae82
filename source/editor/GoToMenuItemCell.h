#pragma once

#include <QStyledItemDelegate>

// Draws a row of the "Go to" menu: a heading as its marker ("## ", in the
// theme's highlight colour) followed by its text; "Start" and "End" with
// their symbol. A chosen row is filled with the highlight colour.
class GoToMenuItemCell : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The roles of the menu's rows.
    enum Role { elementTypeRole = Qt::UserRole + 1, markerRole };

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Headline: the row's text; callout: the marker.
    static QFont headlineFont(const QFont &base);
    static QFont calloutFont(const QFont &base);
};
