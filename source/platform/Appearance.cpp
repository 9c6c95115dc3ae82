#include "platform/Appearance.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QWidget>

InterfaceStyle systemInterfaceStyle()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return InterfaceStyle::unspecified;
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightnessF() < 0.5 ? InterfaceStyle::dark : InterfaceStyle::light;
}

qreal mainScreenScale()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1;
}

namespace {

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(0x2B, 0x2B, 0x2B), base(0x1E, 0x1E, 0x1E), text(0xE6, 0xE6, 0xE6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8C, 0x8C, 0x8C));
    palette.setColor(QPalette::Highlight, QColor(0x2C, 0x7B, 0xD6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x2C, 0xBD, 0xF3));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7F, 0x7F, 0x7F));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7F, 0x7F, 0x7F));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7F, 0x7F, 0x7F));
    return palette;
}

QPalette lightPalette()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && QApplication::style())
        return QApplication::style()->standardPalette();
    return QPalette(Qt::white);
}

} // namespace

void applyInterfaceStyle(QWidget *widget, InterfaceStyle style)
{
    if (!widget)
        return;
    switch (style) {
    case InterfaceStyle::dark:
        widget->setPalette(darkPalette());
        break;
    case InterfaceStyle::light:
        widget->setPalette(lightPalette());
        break;
    case InterfaceStyle::unspecified:
        widget->setPalette(QPalette());
        break;
    }
}
