#pragma once

#include "editor/EditorPopup.h"
#include "platform/Command.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class ShortcutButton;
class ShortcutsBarView;

// The shortcuts grid's logic: each button's tag names a command, which goes
// to the editor's text view (and from there up to the editor screen, for
// images and files). The Format menu sends the same commands.
//
// Shown as a popup, the grid stays open while the user inserts, except for
// the image, date and file buttons, which close it before they ask for
// more. Opened from the symbol bar's command key, it closes after most
// insertions, as that key's panel does. Whenever it closes after a command
// the text takes the keyboard back.
//
// While it is open the grid keeps only its own keys: the arrows and Tab
// move between its buttons, Space and Return press the button that has the
// keyboard, Escape closes it. Any other key closes it and goes on to the
// text, so typing right after an insertion loses nothing.
class ShortcutsBarController : public QObject {
    Q_OBJECT

public:
    // A button of the grid.
    struct Shortcut {
        int tag;
        const char *title;
        QString glyph;
        bool bold = false;
        bool italic = false;
        bool struckOut = false;
    };
    // The grid's buttons, row by row.
    static const QList<Shortcut> &shortcuts();
    static constexpr int rows = 4;
    static constexpr int columns = 6;

    // The command a tag sends; none for tags that do nothing.
    static std::optional<Command> commandForTag(int tag);
    // Whether the panel opened from the symbol bar closes after the tag's
    // command.
    static bool closesAfter(int tag);
    // Whether the popup closes before the tag's command (which then asks
    // for an image, a date or a file).
    static bool dismissesFirst(int tag);

    // The commands go to the responder (the editor's text view).
    explicit ShortcutsBarController(QWidget *responder, QWidget *viewParent = nullptr);

    ShortcutsBarView *view() const { return view_; }
    QWidget *responder() const { return responder_; }

    // The popup the grid is shown in, and where it was opened from.
    void setPresentingPopup(EditorPopup *popup);
    // Closes the symbol bar's panel (its command key): set while the grid
    // is that key's panel.
    void setCloseGrid(std::function<void()> closeGrid) { closeGrid_ = std::move(closeGrid); }

    // Runs the button's command.
    void buttonTapped(ShortcutButton *button);
    void themeDidChange();

    // A new grid in a popup over the parent.
    static EditorPopup *makePopover(QWidget *parent, QWidget *responder, ShortcutsBarController **controller = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void send(Command command, QObject *sender);
    // The text takes the keyboard (when it can be edited).
    void returnKeyboard();
    // The arrow's neighbour of the button that has the keyboard.
    void moveFocus(int key);

    ShortcutsBarView *view_;
    QPointer<QWidget> responder_;
    QPointer<EditorPopup> popup_;
    std::function<void()> closeGrid_;
};
