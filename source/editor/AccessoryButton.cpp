/*
 * Builds a flat, text-only key whose tint is read from the current theme at construction and again
 * in themeDidChange, so after a theme switch that must be called or the key keeps its old colour.
 */
#include "editor/AccessoryButton.h"

#include "settings/ThemeManager.h"

AccessoryButton::AccessoryButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus); // the caret stays in the text
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMinimumSize(30, 26);
    themeDidChange();
}

QColor AccessoryButton::tint()
{
    return ThemeManager::currentStyle()->keyboard_appearance == TextEditorStyle::keyboardDark ? Qt::white : Qt::black;
}

void AccessoryButton::themeDidChange()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, tint());
    palette.setColor(QPalette::WindowText, tint());
    setPalette(palette);
}
