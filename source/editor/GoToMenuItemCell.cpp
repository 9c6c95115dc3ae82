/*
 * Measures and paints menu rows from the data roles of each index. An element type of 0 selects
 * the icon layout, and other values the layout with a marker before the label. Measuring and
 * painting share the fonts, padding and icon size, so a change to one layout has to be made in
 * both.
 */
#include "editor/GoToMenuItemCell.h"

#include "editor/EditorIcons.h"
#include "settings/ThemeManager.h"

#include <QPainter>

namespace {

constexpr int rowHeight = 34;
constexpr int padding = 12;
constexpr int iconSize = 18;

} // namespace

QFont GoToMenuItemCell::headlineFont(const QFont &base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont GoToMenuItemCell::calloutFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.9);
    return font;
}

QSize GoToMenuItemCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString marker = index.data(markerRole).toString();
    const QString label = index.data(Qt::DisplayRole).toString();
    // With a marker 20 wide and a label 100 wide, a heading needs 24 + 20 + 100 = 144. An icon row
    // adds 26 for the icon and its gap, which must match the offset used in painting.
    const int width = padding * 2 + QFontMetrics(calloutFont(option.font)).horizontalAdvance(marker)
        + QFontMetrics(headlineFont(option.font)).horizontalAdvance(label)
        + (index.data(elementTypeRole).toInt() == 0 ? iconSize + 8 : 0);
    return {width, rowHeight};
}

void GoToMenuItemCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    // The view paints its rows with the same painter, so the font, pen and render hint set here
    // must not leak out.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
        QColor fill = style->highlight_text_color;
        // Selection wins over hovering when a row has both states.
        fill.setAlphaF(option.state & QStyle::State_Selected ? 0.7f : 0.25f);
        painter->fillRect(option.rect, fill);
    }
    QRect text = option.rect.adjusted(padding, 0, -padding, 0);
    const QString label = index.data(Qt::DisplayRole).toString();
    const QFont headline = headlineFont(option.font);
    if (index.data(elementTypeRole).toInt() == 0) {
        const QIcon icon = EditorIcons::icon(EditorIcons::Symbol::goToSquare, style->popover_icon_tint, iconSize);
        const QRect iconRect(text.left(), text.center().y() - iconSize / 2, iconSize, iconSize);
        icon.paint(painter, iconRect);
        // QRect::right() is the last pixel inside, so adding 9 leaves a gap of 8: an icon from 12
        // to 29 puts the label at 38, which is 12 + 18 + 8.
        text.setLeft(iconRect.right() + 9);
    } else {
        const QString marker = index.data(markerRole).toString();
        const QFont callout = calloutFont(option.font);
        painter->setFont(callout);
        painter->setPen(style->highlight_text_color);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, marker);
        text.setLeft(text.left() + QFontMetrics(callout).horizontalAdvance(marker));
    }
    painter->setFont(headline);
    painter->setPen(style->normal_text_color);
    // The row may be narrower than its size hint, so the label is cut to what the icon or marker
    // left over.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(headline).elidedText(label, Qt::ElideRight, text.width()));
    painter->restore();
}
