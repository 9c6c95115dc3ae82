#pragma once

#include <QToolButton>

// A key of the symbol bar. Its text and symbol take the theme's keyboard
// tint: white with a dark keyboard, black otherwise.
class AccessoryButton : public QToolButton {
    Q_OBJECT

public:
    explicit AccessoryButton(QWidget *parent = nullptr);

    // The key's command in the key table (KeyboardAccessoryController).
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void themeDidChange();
    static QColor tint();

private:
    int tag_ = 0;
};
