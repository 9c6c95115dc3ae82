/*
 * Paints search marks as extra selections of the text view, built from three sources: the list of
 * matches, the current match and the timed marks. Changes to these, scrolling and resizing all
 * lead to refresh(), which builds the whole set anew. Only matches near the visible text are
 * painted, so a long list stays cheap. Selections without this code's tag are carried over
 * untouched.
 */
#include "editor/SearchMarks.h"

#include "settings/ThemeManager.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Tags the extra selections that are search marks, so that others stay.
constexpr int markProperty = QTextFormat::UserProperty + 0x5EA;

// Characters beyond the visible ones, on each side, that get their marks
// too, so that a short scroll shows them before the marks catch up.
constexpr qsizetype minimumMargin = 2000;

QTextEdit::ExtraSelection markOf(QTextDocument *document, TextRange range, const QColor &color)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = EditorText::cursorFor(document, range);
    selection.format.setBackground(color);
    selection.format.setProperty(markProperty, true);
    return selection;
}

} // namespace

SearchMarks::SearchMarks(const EditorTextView &textView, QObject *parent) : QObject(parent), textView_(textView)
{
    if (QScrollBar *bar = textView_.verticalScrollBar()) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (refreshPending_)
                return;
            // One scroll can change the value many times; the flag folds the changes made before
            // the event loop runs again into a single refresh.
            refreshPending_ = true;
            QTimer::singleShot(0, this, [this] {
                refreshPending_ = false;
                refresh();
            });
        });
    }
    if (QWidget *viewport = textView_.viewport())
        viewport->installEventFilter(this);
}

void SearchMarks::highlightTextAtRanges(const QList<TextRange> &ranges)
{
    // A new list drops the current match, so markFocusedMatchRange has to be called after this,
    // not before.
    marked_.reset();
    ranges_ = ranges;
    refresh();
}

void SearchMarks::markFocusedMatchRange(TextRange range)
{
    // A negative location means no current match and clears the mark.
    if (range.location < 0)
        marked_.reset();
    else
        marked_ = range;
    refresh();
}

void SearchMarks::markRange(TextRange range, int dismissAfterMilliseconds)
{
    QTextDocument *document = textView_.document();
    if (!document || range.location < 0)
        return;
    const int id = nextMarkId_++;
    // Held as a cursor, which moves with edits to the document, while ranges_ and marked_ are
    // plain offsets that stay put until set again.
    transient_.append({EditorText::cursorFor(document, range), id});
    refresh();
    // The timer removes by id, so overlapping marks each last their own time, even on the same
    // range.
    QTimer::singleShot(dismissAfterMilliseconds, this, [this, id] {
        transient_.removeIf([id](const TransientMark &mark) { return mark.id == id; });
        refresh();
    });
}

QList<TextRange> SearchMarks::transientRanges() const
{
    QList<TextRange> ranges;
    for (const TransientMark &mark : transient_)
        ranges.append({mark.cursor.selectionStart(), mark.cursor.selectionEnd() - mark.cursor.selectionStart()});
    return ranges;
}

bool SearchMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == textView_.viewport())
        refresh();
    return QObject::eventFilter(watched, event);
}

void SearchMarks::refresh()
{
    QTextDocument *document = textView_.document();
    if (!document)
        return;
    const ThemeManager::Style style = ThemeManager::currentStyle();

    QList<QTextEdit::ExtraSelection> selections;
    // Setting extra selections replaces the whole list, so the untagged ones are collected first
    // and handed back with the new marks.
    for (const QTextEdit::ExtraSelection &selection : textView_.extraSelections())
        if (!selection.format.hasProperty(markProperty))
            selections.append(selection);
    const qsizetype others = selections.size();

    const TextRange visible = textView_.visibleRange();
    // With 800 characters visible from 5000, the margin is 2000 and matches between 3000 and 7800
    // are marked; with 3000 visible, the margin grows to 3000.
    const qsizetype margin = std::max(visible.length, minimumMargin);
    const qsizetype from = visible.location - margin;
    const qsizetype to = visible.end() + margin;
    // The binary search needs ranges_ in ascending order without overlaps. It skips matches that
    // end before the window; one that begins before it but reaches in is kept.
    auto first = std::lower_bound(ranges_.cbegin(), ranges_.cend(), from,
                                  [](const TextRange &range, qsizetype location) { return range.end() < location; });
    for (auto range = first; range != ranges_.cend() && range->location <= to; ++range)
        selections.append(markOf(document, *range, style->search_highlight_text_color));
    // Added after the plain highlights so that its colour lies over the same match's highlight,
    // and added even when it is out of view.
    if (marked_)
        selections.append(markOf(document, *marked_, style->search_marked_text_color));
    for (const TransientMark &mark : std::as_const(transient_)) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = mark.cursor;
        selection.format.setBackground(style->search_base_text_color);
        selection.format.setProperty(markProperty, true);
        selections.append(selection);
    }
    // Counts this code's marks alone, without the selections carried over.
    paintedCount_ = int(selections.size() - others);
    textView_.setExtraSelections(selections);
}
