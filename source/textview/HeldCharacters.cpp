/*
 * Moves cursor ends and range bounds out of runs of characters that together form one held
 * character. The lookup is done in around, and both widened and keepWhole build on it.
 * CursorKeeper applies keepWhole to a live widget through two callbacks: a signal from the widget
 * leads to cursorChanged, while a move wrapped in an OwnMove is settled when that guard ends. Both
 * paths finish in keep. They share ownMoves_, which silences the signals, and lastPosition_, from
 * which the caret's direction is measured.
 */
#include "textview/HeldCharacters.h"

#include "platform/TextDecoding.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace HeldCharacters {

namespace {

// A held character is at most this long (a unit of UTF-32 above U+10FFFF).
constexpr int longestHeldCharacter = 7;

bool standsForStrayByte(const QTextDocument *document, int position)
{
    return TextDecoding::standsForStrayByte(document->characterAt(position).unicode());
}

} // namespace

std::optional<TextRange> around(const QTextDocument *document, int position, bool badUnits)
{
    // Inside one, there are characters standing for bytes on both sides.
    if (position <= 0 || position >= document->characterCount() - 1 || !standsForStrayByte(document, position)
        || !standsForStrayByte(document, position - 1))
        return std::nullopt;
    const QTextBlock block = document->findBlock(position);
    // The window reaches seven characters to either side but stays in the block, and the -1 leaves
    // out the block's separator. For position 20 in a block at 18 of length 11, it runs from 18 to
    // 27 and the lookup gets index 2.
    const int from = std::max(block.position(), position - longestHeldCharacter);
    const int to = std::min(block.position() + block.length() - 1, position + longestHeldCharacter);
    QString characters;
    characters.reserve(to - from);
    for (int at = from; at < to; ++at)
        characters += document->characterAt(at);
    std::optional<TextRange> held = TextDecoding::heldCharacterAround(characters, position - from, badUnits);
    // The lookup counts from the start of the window, so its result is shifted back to document
    // positions.
    if (held)
        held->location += from;
    return held;
}

TextRange widened(const QTextDocument *document, TextRange range, bool badUnits)
{
    // The two ends are looked up separately. With a held character at 10 to 13, a range from 12 to
    // 17 becomes 10 to 17, and an empty range at 11 grows to the whole character.
    qsizetype start = range.location;
    qsizetype end = range.end();
    if (const std::optional<TextRange> held = around(document, int(start), badUnits))
        start = held->location;
    if (const std::optional<TextRange> held = around(document, int(end), badUnits))
        end = held->end();
    return TextRange{start, end - start};
}

void keepWhole(QTextCursor &cursor, Way way, bool badUnits)
{
    const QTextDocument *document = cursor.document();
    const int anchor = cursor.anchor();
    int position = cursor.position();
    int newAnchor = anchor;
    // The position is settled before the anchor, because the side the anchor goes to depends on
    // where the position ended up.
    if (const std::optional<TextRange> held = around(document, position, badUnits)) {
        const int start = int(held->location);
        const int end = int(held->end());
        const bool nearerStart = position - start <= end - position;
        switch (way) {
        case Way::back:
            position = start;
            break;
        case Way::on:
            position = end;
            break;
        case Way::outward:
            // For a held character from 10 to 13, a caret at 11 goes to 10 and one at 12 goes to
            // 13; a tie goes to the start. With a selection, the position moves away from the
            // anchor instead.
            position = anchor == cursor.position() ? (nearerStart ? start : end) : anchor < position ? end : start;
            break;
        }
        // A caret stays a caret: without this the anchor would stay behind and a selection would
        // appear.
        if (anchor == cursor.position())
            newAnchor = position;
    }
    if (const std::optional<TextRange> held = around(document, newAnchor, badUnits))
        newAnchor = int(newAnchor < position ? held->location : held->end());
    if (newAnchor == anchor && position == cursor.position())
        return;
    // The anchor goes first, since a plain setPosition moves both ends; KeepAnchor then moves the
    // position alone.
    cursor.setPosition(newAnchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
}

template <typename TextEdit>
void CursorKeeper::followEdit(std::unique_ptr<CursorKeeper> &keeper, TextEdit *edit, bool active, bool badUnits)
{
    if (!keeper && active) {
        // The callbacks hold the widget by plain pointer, so it must be alive whenever the keeper
        // reads or sets the cursor.
        keeper.reset(new CursorKeeper([edit] { return edit->textCursor(); },
                                      [edit](const QTextCursor &cursor) { edit->setTextCursor(cursor); }));
        CursorKeeper *kept = keeper.get();
        // The keeper is the context object of both connections, so they end when it is destroyed.
        QObject::connect(edit, &TextEdit::cursorPositionChanged, kept, [kept] { kept->cursorChanged(); });
        QObject::connect(edit, &TextEdit::selectionChanged, kept, [kept] { kept->cursorChanged(); });
    }
    if (keeper)
        keeper->setActive(active, badUnits);
}

void CursorKeeper::follow(std::unique_ptr<CursorKeeper> &keeper, QTextEdit *edit, bool active, bool badUnits)
{
    followEdit(keeper, edit, active, badUnits);
}

void CursorKeeper::follow(std::unique_ptr<CursorKeeper> &keeper, QPlainTextEdit *edit, bool active, bool badUnits)
{
    followEdit(keeper, edit, active, badUnits);
}

CursorKeeper::CursorKeeper(std::function<QTextCursor()> cursor, std::function<void(const QTextCursor &)> setCursor)
    : cursor_(std::move(cursor)),
      setCursor_(std::move(setCursor))
{
}

void CursorKeeper::setActive(bool active, bool badUnits)
{
    active_ = active;
    badUnits_ = active && badUnits;
    // Taken afresh at each call, so that the next move is measured from where the caret is now.
    lastPosition_ = cursor_().position();
}

void CursorKeeper::cursorChanged()
{
    // Skips signals raised inside an OwnMove, whose end settles the cursor, and those raised by
    // keep itself.
    if (!active_ || ownMoves_ > 0)
        return;
    const QTextCursor cursor = cursor_();
    keep(cursor.hasSelection() ? Way::outward : wayOf(lastPosition_, cursor.position()));
}

void CursorKeeper::keep(Way way)
{
    QTextCursor cursor = cursor_();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    keepWhole(cursor, way, badUnits_);
    lastPosition_ = cursor.position();
    if (cursor.anchor() != anchor || cursor.position() != position) {
        // Setting the cursor makes the widget signal again; the raised count keeps cursorChanged
        // from re-entering here.
        ++ownMoves_;
        setCursor_(cursor);
        --ownMoves_;
    }
}

CursorKeeper::OwnMove::OwnMove(CursorKeeper *keeper, std::optional<Way> way)
    : keeper_(keeper && keeper->active_ ? keeper : nullptr),
      way_(way)
{
    // Guards may nest. The outermost one records the starting position, and its way is the one
    // applied at the end. The keeper must outlive the guard, which still lowers its count.
    if (keeper_ && keeper_->ownMoves_++ == 0)
        from_ = keeper_->cursor_().position();
}

CursorKeeper::OwnMove::~OwnMove()
{
    // The keeper may have been switched off during the move, so active_ is tested again after the
    // count is lowered.
    if (keeper_ && --keeper_->ownMoves_ == 0 && keeper_->active_)
        keeper_->keep(way_.value_or(wayOf(from_, keeper_->cursor_().position())));
}

} // namespace HeldCharacters
