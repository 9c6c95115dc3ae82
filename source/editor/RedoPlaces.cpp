#include "editor/RedoPlaces.h"

#include "textview/LayoutManager.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>

#include <algorithm>

CaretPlace CaretPlace::of(const EditorTextView &view)
{
    const QTextCursor cursor = view.textCursor();
    return {cursor.anchor(), cursor.position(), view.cursorRect(cursor).top()};
}

void CaretPlace::restore(EditorTextView &view) const
{
    QTextDocument *document = view.document();
    if (!document)
        return;
    const int end = std::max(document->characterCount() - 1, 0);
    QTextCursor cursor(document);
    cursor.setPosition(std::clamp(anchor, 0, end));
    cursor.setPosition(std::clamp(position, 0, end), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    // The lines in view are measured as laid out, not by the estimate they
    // have until painted; a scroll shows others, so measure again.
    auto *layout = qobject_cast<LayoutManager *>(document->documentLayout());
    QScrollBar *bar = view.verticalScrollBar();
    for (int round = 0; bar && round < 3; ++round) {
        if (layout && view.viewport())
            layout->ensureLaidOut(QRectF(view.viewport()->rect()).translated(0, bar->value()));
        const int off = view.cursorRect(cursor).top() - lineTop;
        if (off == 0)
            break;
        bar->setValue(bar->value() + off);
    }
    view.ensureCursorVisible();
}

RedoPlaces::RedoPlaces(const EditorTextView &view, QObject *parent) : QObject(parent), view_(view) {}

bool CaretPlace::selects(const EditorTextView &view) const
{
    const QTextCursor cursor = view.textCursor();
    return cursor.anchor() == anchor && cursor.position() == position;
}

void RedoPlaces::placeAroundLastStep(int stepsBefore, const CaretPlace &before, const CaretPlace &after)
{
    QTextDocument *document = view_.document();
    if (!document)
        return;
    watch(document);
    steps_ = document->availableUndoSteps();
    places_.insert(steps_, {stepsBefore, before, after});
    hold(after);
}

void RedoPlaces::watch(QTextDocument *document)
{
    if (document_ == document)
        return;
    if (document_) {
        disconnect(document_, nullptr, this, nullptr);
        if (document_->documentLayout())
            disconnect(document_->documentLayout(), nullptr, this, nullptr);
    }
    places_.clear();
    held_.reset();
    document_ = document;
    connect(document, &QTextDocument::undoCommandAdded, this, &RedoPlaces::stepAdded);
    connect(document, &QTextDocument::contentsChanged, this, &RedoPlaces::contentsChanged);
    if (QAbstractTextDocumentLayout *layout = document->documentLayout())
        connect(layout, &QAbstractTextDocumentLayout::update, this, [this] {
            if (held_ && !std::exchange(holdPosted_, true))
                QMetaObject::invokeMethod(this, &RedoPlaces::holdAgain, Qt::QueuedConnection);
        });
    // The writer's own moves end the hold.
    if (QScrollBar *bar = view_.verticalScrollBar())
        connect(bar, &QScrollBar::actionTriggered, this, [this] { held_.reset(); });
    if (QWidget *widget = view_.widget()) {
        widget->installEventFilter(this);
        if (QWidget *viewport = view_.viewport())
            viewport->installEventFilter(this);
    }
}

bool RedoPlaces::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        held_.reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RedoPlaces::hold(const CaretPlace &place)
{
    held_ = place;
    place.restore(view_);
}

void RedoPlaces::holdAgain()
{
    holdPosted_ = false;
    if (!held_ || view_.isNull() || view_.document() != document_)
        return;
    if (!held_->selects(view_)) {
        held_.reset();
        return;
    }
    // Restoring lays out lines, which reports another update: only when
    // the caret's line has moved.
    if (view_.cursorRect(view_.textCursor()).top() != held_->lineTop) {
        const CaretPlace place = *held_;
        place.restore(view_);
    }
}

void RedoPlaces::stepAdded()
{
    // A new step (or one joined to the last) takes the place of the steps
    // from its own on: their redo is gone.
    stepAdded_ = true;
    held_.reset();
    // The steps made after the place it starts from (steps_, the history
    // as it was before it) are gone, and the steps that ended there.
    const int steps = document_->availableUndoSteps();
    places_.erase(places_.upperBound(std::min(steps_, steps - 1)), places_.end());
}

void RedoPlaces::contentsChanged()
{
    // A new step reports itself before its changes; a redo goes forward
    // through the steps already made, an undo back, leaving them to redo
    // (a text set anew goes back to no step, with nothing to redo).
    const int steps = document_->availableUndoSteps();
    const bool added = std::exchange(stepAdded_, false);
    const int previous = std::exchange(steps_, steps);
    std::optional<CaretPlace> place;
    if (!added && steps > previous) {
        if (const auto redone = places_.constFind(steps); redone != places_.constEnd())
            place = redone->after;
    } else if (!added && steps < previous && document_->availableRedoSteps() > 0) {
        if (const auto undone = places_.constFind(previous);
            undone != places_.constEnd() && undone->stepsBefore == steps)
            place = undone->before;
    }
    if (!place) {
        held_.reset();
        return;
    }
    // After the text view has put the caret at the step's changes and
    // shown them.
    QMetaObject::invokeMethod(
        this,
        [this, place = *place, steps] {
            if (document_ && document_->availableUndoSteps() == steps && view_.document() == document_)
                hold(place);
        },
        Qt::QueuedConnection);
}
