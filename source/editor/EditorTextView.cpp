/*
 * Gives the two Qt text edit classes one interface by forwarding each call to whichever guarded
 * pointer is set. Both pointers turn null when their view is destroyed, so calls then fall through
 * to an empty answer. Ranges become cursors in one helper, which clamps them to the text, and both
 * selecting and replacing go through it.
 */
#include "editor/EditorTextView.h"

#include "textview/ImageAttachment.h"
#include "textview/TextView.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

EditorTextView::EditorTextView(QPlainTextEdit *view) : plain_(view) {}

EditorTextView::EditorTextView(QTextEdit *view) : rich_(view) {}

// Calls the member that both view classes declare on whichever is set.
#define ON_VIEW(call, empty)                                                                                           \
    if (plain_)                                                                                                        \
        return plain_->call;                                                                                           \
    if (rich_)                                                                                                         \
        return rich_->call;                                                                                            \
    return empty

QAbstractScrollArea *EditorTextView::widget() const
{
    if (plain_)
        return plain_;
    return rich_.data();
}

QWidget *EditorTextView::viewport() const
{
    QAbstractScrollArea *view = widget();
    return view ? view->viewport() : nullptr;
}

QTextDocument *EditorTextView::document() const { ON_VIEW(document(), nullptr); }

QString EditorTextView::text() const { return charactersOf(document()); }

// Qt counts the final paragraph separator as a character, which is taken off here: "abc" has a
// character count of 4 and a length of 3, and an empty document gives 0.
qsizetype EditorTextView::length() const
{
    const QTextDocument *doc = document();
    return doc ? std::max(doc->characterCount() - 1, 0) : 0;
}

bool EditorTextView::isReadOnly() const { ON_VIEW(isReadOnly(), true); }

QTextCursor EditorTextView::textCursor() const { ON_VIEW(textCursor(), QTextCursor()); }

void EditorTextView::setTextCursor(const QTextCursor &cursor)
{
    if (plain_)
        plain_->setTextCursor(cursor);
    else if (rich_)
        rich_->setTextCursor(cursor);
}

TextRange EditorTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.isNull())
        return {};
    // Start and end are ordered whichever way the selection was made, so the caret's side is lost:
    // anchor 9 with caret 4 gives location 4, length 5.
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void EditorTextView::setSelectedRange(TextRange range)
{
    if (QTextDocument *doc = document())
        setTextCursor(EditorText::cursorFor(doc, range));
}

QList<QTextEdit::ExtraSelection> EditorTextView::extraSelections() const { ON_VIEW(extraSelections(), {}); }

void EditorTextView::setExtraSelections(const QList<QTextEdit::ExtraSelection> &selections)
{
    if (plain_)
        plain_->setExtraSelections(selections);
    else if (rich_)
        rich_->setExtraSelections(selections);
}

QRect EditorTextView::cursorRect(const QTextCursor &cursor) const
{
    // The editor's view knows where its long paragraphs' lines are.
    if (const auto *view = qobject_cast<const TextView *>(rich_.data()))
        return view->cursorRect(cursor);
    // QTextEdit's cursorRect is not virtual, so a TextView reached through rich_ here would not
    // use its own version; hence the cast above.
    ON_VIEW(cursorRect(cursor), QRect());
}

QTextCursor EditorTextView::cursorForPosition(const QPoint &point) const
{
    ON_VIEW(cursorForPosition(point), QTextCursor());
}

QScrollBar *EditorTextView::verticalScrollBar() const
{
    QAbstractScrollArea *view = widget();
    return view ? view->verticalScrollBar() : nullptr;
}

void EditorTextView::ensureCursorVisible()
{
    if (plain_)
        plain_->ensureCursorVisible();
    else if (rich_)
        rich_->ensureCursorVisible();
}

#undef ON_VIEW

TextRange EditorTextView::visibleRange() const
{
    const QWidget *port = viewport();
    if (!port)
        return {};
    const int first = cursorForPosition(QPoint(0, 0)).position();
    const int last = cursorForPosition(QPoint(port->width(), port->height())).position();
    // The corners are mapped to the nearest text positions: 120 and 480 give location 120, length
    // 360. The length is kept from going negative.
    return {first, std::max(last - first, 0)};
}

void EditorTextView::replaceRange(TextRange range, const QString &string)
{
    QTextDocument *doc = document();
    // A range that does not fit is refused here, not clamped as in setSelectedRange: in a text of
    // 10 characters, location 8 with length 3 ends at 11 and changes nothing.
    if (!doc || isReadOnly() || range.location < 0 || range.length < 0 || range.end() > length())
        return;
    QTextCursor cursor = EditorText::cursorFor(doc, range);
    cursor.insertText(string);
    // The insertion moved only this local cursor; handing it to the view is what puts the caret
    // after the string.
    setTextCursor(cursor);
}

namespace EditorText {

QTextCursor cursorFor(QTextDocument *document, TextRange range)
{
    QTextCursor cursor(document);
    const qsizetype end = std::max(document->characterCount() - 1, 0);
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, end);
    cursor.setPosition(int(start));
    // The end is held between the start and the text's end, so the selection never runs backwards.
    // In a text of 10 characters, location 8 with length 5 selects 8 to 10, and location 20 gives
    // an empty selection at 10. Moving with KeepAnchor leaves the caret at the end.
    cursor.setPosition(int(std::clamp<qsizetype>(range.end(), start, end)), QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace EditorText
