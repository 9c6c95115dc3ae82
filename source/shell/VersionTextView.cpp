/*
 * Lets a version's text be selected, copied, pasted and edited without splitting the characters
 * that stand for bytes of its file. Copy, paste and the deleting keys each widen or convert the
 * text they touch before the stock text edit acts on it. All of it hangs on heldBytesOrigin_:
 * while that is empty, nothing is widened and pasted text only has its frame marks replaced. Key
 * and mouse handlers also hold a guard on heldCursor_ while the base class moves the caret.
 */
#include "shell/VersionTextView.h"

#include "platform/TextDecoding.h"
#include "textview/ImageClipboard.h"
#include "util/ModifierKeys.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

#include <algorithm>

VersionTextView::VersionTextView(QWidget *parent) : QPlainTextEdit(parent) {}

QMimeData *VersionTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    TextRange range{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    // A selection may start or end inside a held character; it grows to take in the whole of it,
    // so the copy has no half characters.
    if (holdsBytes())
        range = HeldCharacters::widened(document(), range, heldBadUnits_);
    return ImageClipboard::mimeDataForRange(document(), range, heldBytesOrigin_, heldBadUnits_);
}

void VersionTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // A copy of this text: its bytes as they are.
    const std::optional<ImageClipboard::Content> own = ImageClipboard::contentOf(source);
    // Without the check for an empty origin, two texts that hold no bytes would count as the same
    // one.
    if (own && !heldBytesOrigin_.isEmpty() && own->heldBytesOrigin == heldBytesOrigin_) {
        insertPlainText(own->text);
        return;
    }
    QString text = source->text();
    if (!heldBytesOrigin_.isEmpty())
        text = TextDecoding::holdingLookalikesAsBytes(text);
    else
        std::replace_if(
            text.begin(), text.end(),
            [](QChar character) { return TextDecoding::isTextFrameMark(character.unicode()); },
            QChar(QChar::ReplacementCharacter));
    insertPlainText(text);
}

void VersionTextView::setHeldBytesOrigin(const QString &origin, bool badUnits)
{
    heldBytesOrigin_ = origin;
    // Bad units count only along with an origin, so a view that holds no bytes never has the flag
    // set.
    heldBadUnits_ = badUnits && !origin.isEmpty();
    // Comes after both fields are stored, since holdsBytes() reads the new origin.
    HeldCharacters::CursorKeeper::follow(heldCursor_, this, holdsBytes(), heldBadUnits_);
}

void VersionTextView::keyPressEvent(QKeyEvent *event)
{
    // The caret leaves a held character the way the key moved it.
    const HeldCharacters::CursorKeeper::OwnMove move(isModifierKey(event->key()) ? nullptr : heldCursor_.get());
    // Must run before the base class, which then deletes the selection made here.
    if (holdsBytes())
        selectWholeDeletion(event);
    QPlainTextEdit::keyPressEvent(event);
}

void VersionTextView::selectWholeDeletion(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    // What the key deletes at a caret, as the text edit deletes it.
    std::optional<QTextCursor::MoveOperation> deletion;
    // Shift and the keypad flag leave Backspace a plain one; with Ctrl or Alt it falls through to
    // the key sequences below.
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        deletion = QTextCursor::PreviousCharacter;
    else if (event->matches(QKeySequence::Delete))
        deletion = QTextCursor::NextCharacter;
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        deletion = QTextCursor::PreviousWord;
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        deletion = QTextCursor::NextWord;
    if (!deletion || cursor.hasSelection())
        return;
    const int position = cursor.position();
    // The probe is a copy, so moving it leaves the view's caret alone.
    QTextCursor probe = cursor;
    probe.movePosition(*deletion);
    const TextRange deleted{std::min(position, probe.position()), std::abs(position - probe.position())};
    // With the caret at 5, Backspace gives the range 4 to 5; if the held character spans 3 to 5,
    // that whole range gets selected.
    const TextRange whole = HeldCharacters::widened(document(), deleted, heldBadUnits_);
    if (whole == deleted)
        return;
    cursor.setPosition(int(whole.location));
    cursor.setPosition(int(whole.end()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void VersionTextView::mousePressEvent(QMouseEvent *event)
{
    // The guard has to outlive the base class call, which is what moves the caret.
    const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
    QPlainTextEdit::mousePressEvent(event);
}

void VersionTextView::mouseMoveEvent(QMouseEvent *event)
{
    const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
    QPlainTextEdit::mouseMoveEvent(event);
}

void VersionTextView::mouseReleaseEvent(QMouseEvent *event)
{
    const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
    QPlainTextEdit::mouseReleaseEvent(event);
}

void VersionTextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
    QPlainTextEdit::mouseDoubleClickEvent(event);
}
