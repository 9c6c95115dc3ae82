#include "editor/EditorPopup.h"

#include "platform/Appearance.h"
#include "settings/ThemeManager.h"
#include "util/ModifierKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QScreen>

namespace {

// Delivers the key to the widget as its window would: to a key command of
// the window (the menus' keys) unless the widget claims the key for
// itself, else to the widget.
void deliverKey(QWidget *target, const QKeyEvent &key)
{
    const auto copy = [&key](QEvent::Type type) {
        return QKeyEvent(type, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    };
    QKeyEvent override = copy(QEvent::ShortcutOverride);
    QCoreApplication::sendEvent(target, &override);
    if (!override.isAccepted()) {
        const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
        for (QWidget *widget = target; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
            for (QAction *action : widget->actions())
                if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                    action->trigger();
                    return;
                }
    }
    QKeyEvent press = copy(QEvent::KeyPress);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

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

void EditorPopup::popup(QWidget *anchor, Side side)
{
    anchor_ = anchor;
    // Its size as it will show: styled and laid out first.
    ensurePolished();
    for (QWidget *child : findChildren<QWidget *>())
        child->ensurePolished();
    if (layout())
        layout()->activate();
    adjustSize();
    const QSize size = this->size();
    QPoint position;
    QRect available;
    if (anchor) {
        const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
        const QPoint above = anchor->mapToGlobal(QPoint(0, 0)) - QPoint(0, size.height());
        QScreen *screen = anchor->screen();
        available = screen ? screen->availableGeometry() : QRect();
        position = side == Side::below ? below : above;
        if (side == Side::below && available.isValid() && below.y() + size.height() > available.bottom())
            position = above;
        else if (side == Side::above && available.isValid() && above.y() < available.top())
            position = below;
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

void EditorPopup::returnKeyboardTo(QWidget *responder)
{
    if (!responder || !responder->isEnabled() || responder->property("readOnly").toBool())
        return;
    // Where the platform made the popup the active window, the text's
    // window takes that back.
    if (QWidget *window = responder->window(); window != QApplication::activeWindow())
        window->activateWindow();
    responder->setFocus(Qt::PopupFocusReason);
}

void EditorPopup::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the popup; a modifier alone waits for its key.
    const bool own = isModifierKey(event->key())
        || (event->key() == Qt::Key_Escape && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)));
    if (!keyResponder_ || own) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    handOver(*event);
}

void EditorPopup::handOver(const QKeyEvent &key)
{
    QPointer<QWidget> text = keyResponder_;
    close();
    returnKeyboardTo(text);
    if (!text)
        return;
    // To the text; a text that cannot take the keyboard leaves the key to
    // whatever has it in the window.
    QWidget *target = text->window()->focusWidget();
    deliverKey(target ? target : text->window(), key);
}
