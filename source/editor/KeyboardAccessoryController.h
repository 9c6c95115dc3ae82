#pragma once

#include "editor/EditorTextView.h"

#include <QChar>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AccessoryButton;
class EditorPopup;
class SmallAccessoryInputView;

// What the symbol bar's keys do: the key table (a tag per key), the smart
// quotes and parenthesis that open after a space or a line start and close
// elsewhere, accents that join the letter before the caret, marks put
// around a placeholder, undo and redo, and the two keys that open the
// shortcuts grid and the statistics (a key stays down while its popup is
// open, and only one of the two is open at a time).
class KeyboardAccessoryController : public QObject {
    Q_OBJECT

public:
    enum Tag {
        commandKey = 101,
        gaugeKey = 103,
        hideKeyboardKey = 104,
    };

    struct Hooks {
        // The caret commands of the text view (by default plain caret moves).
        std::function<void()> moveCursorLeft;
        std::function<void()> moveCursorRight;
        std::function<void()> moveCursorUp;
        std::function<void()> moveCursorDown;
        std::function<void()> previousWord;
        std::function<void()> nextWord;
        // Open the shortcuts grid or the statistics at the key and give the
        // popup; none when they cannot open.
        std::function<EditorPopup *(QWidget *anchor)> showShortcuts;
        std::function<EditorPopup *(QWidget *anchor)> showStatistics;
        // The bar's close key.
        std::function<void()> hideBar;
    };

    KeyboardAccessoryController(const EditorTextView &textView, Hooks hooks, QObject *parent = nullptr);

    // Builds the bar (once) with its keys wired; undo and redo follow the
    // text's undo history.
    SmallAccessoryInputView *setupKeyboardAccessoryView(QWidget *parent);
    SmallAccessoryInputView *accessoryView() const { return accessoryView_; }

    void buttonDidReleaseWithTag(int tag);
    // The opening or closing quote or parenthesis of the key.
    void insertSmartSymbolWithTag(int tag);
    // An accent that joins the letter before the selection, or else is
    // typed itself.
    void insertSpecialChar(QChar mark);
    // The format's "%@" replaced by the placeholder, which ends selected.
    void insertSpecialMarksWithFormat(const QString &format);
    // The command or gauge key: opens its popup, or closes it when open.
    void toggleInputView(AccessoryButton *key);

    // The localized placeholder of the wrappers ("text").
    static QString placeholder();
    // The text of a smart key after the character before the caret (none
    // at the start of the text).
    static QString smartSymbol(int tag, std::optional<QChar> previous);
    // The letter with the accent, when they join.
    static std::optional<QChar> combined(QChar letter, QChar mark);
    // The format of a wrapper key; empty for any other key.
    static QString wrapperFormat(int tag);
    // The text a plain key types; empty for any other key.
    static QString insertedText(int tag);

private:
    void insertText(const QString &text);
    void updateUndoKeys();
    void moveCaret(QTextCursor::MoveOperation operation);

    EditorTextView textView_;
    Hooks hooks_;
    SmallAccessoryInputView *accessoryView_ = nullptr;
    QPointer<EditorPopup> commandPopup_;
    QPointer<EditorPopup> gaugePopup_;
};
