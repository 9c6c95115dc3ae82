#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class ShortcutsBarController;

// A button of the shortcuts grid: a symbol above a caption. Pressing shows
// the pressed look at once; releasing runs the command, even when the
// pointer left the button meanwhile. Space and Return press it while it has
// the keyboard, which it takes from Tab and the arrows, never from a click.
class ShortcutButton : public QWidget {
    Q_OBJECT

public:
    explicit ShortcutButton(QWidget *parent = nullptr);

    ShortcutsBarController *delegate() const { return delegate_; }
    void setDelegate(ShortcutsBarController *delegate) { delegate_ = delegate; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    QString title() const { return title_; }
    void setTitle(const QString &title);
    // The symbol: a short text drawn as a glyph ("B", "¶"), with its style.
    QString glyph() const { return glyph_; }
    void setGlyph(const QString &glyph, bool bold = false, bool italic = false, bool struckOut = false);

    QLabel *label() const { return label_; }
    QLabel *icon() const { return icon_; }
    bool isPressed() const { return pressed_; }

    // The normal look in the current theme.
    void themeDidChange();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyAppearance();
    void tap();

    ShortcutsBarController *delegate_ = nullptr;
    int tag_ = 0;
    QString title_;
    QString glyph_;
    bool bold_ = false;
    bool italic_ = false;
    bool struckOut_ = false;
    bool pressed_ = false;
    bool hovered_ = false;
    QLabel *label_;
    QLabel *icon_;
};
