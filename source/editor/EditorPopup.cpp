#include "editor/EditorPopup.h"

#include "platform/Appearance.h"
#include "settings/ThemeManager.h"

#include <QGuiApplication>
#include <QScreen>

EditorPopup::EditorPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    themeDidChange();
}

void EditorPopup::themeDidChange()
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    applyInterfaceStyle(this, ThemeManager::customStyleForCurrentTheme());
    QPalette palette = this->palette();
    QColor background = style->popover_background;
    background.setAlphaF(1.0f);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, style->normal_text_color);
    palette.setColor(QPalette::Text, style->normal_text_color);
    palette.setColor(QPalette::ButtonText, style->normal_text_color);
    palette.setColor(QPalette::Base, style->popover_table_background);
    palette.setColor(QPalette::AlternateBase, style->popover_table_background);
    setPalette(palette);
}

void EditorPopup::popup(QWidget *anchor)
{
    anchor_ = anchor;
    adjustSize();
    const QSize size = this->size();
    QPoint position;
    QRect available;
    if (anchor) {
        const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
        const QPoint above = anchor->mapToGlobal(QPoint(0, 0)) - QPoint(0, size.height());
        QScreen *screen = anchor->screen();
        available = screen ? screen->availableGeometry() : QRect();
        position = below;
        if (available.isValid() && below.y() + size.height() > available.bottom())
            position = above;
        // A button near the window's right edge: the popup ends where the
        // button ends rather than past the window.
        const QRect window = anchor->window()->geometry();
        if (position.x() + size.width() > window.right() + 1)
            position.setX(std::max(window.left(), anchor->mapToGlobal(QPoint(anchor->width(), 0)).x() - size.width()));
    } else if (QWidget *host = parentWidget()) {
        const QRect window = host->window()->geometry();
        position = window.center() - QPoint(size.width() / 2, size.height() / 2);
        available = host->screen() ? host->screen()->availableGeometry() : QRect();
    }
    if (available.isValid()) {
        position.setX(
            std::clamp(position.x(), available.left(), std::max(available.left(), available.right() - size.width())));
        position.setY(
            std::clamp(position.y(), available.top(), std::max(available.top(), available.bottom() - size.height())));
    }
    move(position);
    show();
}

bool EditorPopup::justClosed() const { return closedTimer_.isValid() && closedTimer_.elapsed() < 250; }

void EditorPopup::hideEvent(QHideEvent *event)
{
    closedTimer_.start();
    QFrame::hideEvent(event);
    emit closed();
}
