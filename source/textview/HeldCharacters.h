#pragma once

#include "util/TextRange.h"

#include <QObject>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

// In a text that holds bytes of its file, the characters standing for the
// bytes of one character (a paragraph separator held as its three bytes)
// or of one unit that is not text (TextDecoding::heldCharacterAround) are
// one character to the keys and the mouse: the caret and the selection's
// ends never stop inside them, and a deletion takes them whole. Part of
// them would be written as bytes of no character.
namespace HeldCharacters {

// The held character the position is inside; none at a boundary.
std::optional<TextRange> around(const QTextDocument *document, int position, bool badUnits);
// The range grown to hold whole each held character it cuts into.
TextRange widened(const QTextDocument *document, TextRange range, bool badUnits);

// Where a cursor's position goes out of a held character it stopped
// inside: back to its start or on to its end, the way the cursor moved;
// or, for a place chosen by the mouse or a program, away from the anchor
// (to the nearer end for a caret).
enum class Way { back, on, outward };
inline Way wayOf(int from, int to) { return to < from ? Way::back : to > from ? Way::on : Way::outward; }
// The cursor with its ends out of held characters: the position the way
// given, the anchor so that the selection holds them whole.
void keepWhole(QTextCursor &cursor, Way way, bool badUnits);

// Keeps a text widget's cursor out of held characters while the text holds
// bytes: after each move the widget makes itself (a key, the
// mouse), the way it went, and after any other change (a program's) the
// way the caret went, a selection outward.
class CursorKeeper : public QObject {
public:
    // The keeper of the widget's cursor (made on first need), active while
    // its text holds bytes.
    static void follow(std::unique_ptr<CursorKeeper> &keeper, QTextEdit *edit, bool active, bool badUnits);
    static void follow(std::unique_ptr<CursorKeeper> &keeper, QPlainTextEdit *edit, bool active, bool badUnits);

    // One of the widget's own moves, for as long as it lives (none without
    // an active keeper): the way given, or the way the position went.
    class OwnMove {
    public:
        explicit OwnMove(CursorKeeper *keeper, std::optional<Way> way = std::nullopt);
        ~OwnMove();
        OwnMove(const OwnMove &) = delete;
        OwnMove &operator=(const OwnMove &) = delete;

    private:
        CursorKeeper *keeper_;
        std::optional<Way> way_;
        int from_ = 0;
    };

private:
    CursorKeeper(std::function<QTextCursor()> cursor, std::function<void(const QTextCursor &)> setCursor);
    template <typename TextEdit>
    static void followEdit(std::unique_ptr<CursorKeeper> &keeper, TextEdit *edit, bool active, bool badUnits);
    void setActive(bool active, bool badUnits);
    // The widget's cursorPositionChanged and selectionChanged.
    void cursorChanged();
    void keep(Way way);

    std::function<QTextCursor()> cursor_;
    std::function<void(const QTextCursor &)> setCursor_;
    bool active_ = false;
    bool badUnits_ = false;
    int ownMoves_ = 0;
    int lastPosition_ = 0;
};

} // namespace HeldCharacters
