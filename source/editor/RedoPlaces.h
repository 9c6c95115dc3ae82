#pragma once

#include "editor/EditorTextView.h"

#include <QMap>
#include <QObject>
#include <QPointer>

#include <optional>

class QTextDocument;

// Where the writer is: the selection, and the height of the caret's line in
// the view.
struct CaretPlace {
    int anchor = 0;
    int position = 0;
    int lineTop = 0;

    static CaretPlace of(const EditorTextView &view);
    // Selects again (clamped to the text) and scrolls the caret's line back
    // to its height, or at least into view.
    void restore(EditorTextView &view) const;
    // The view's selection is this place's.
    bool selects(const EditorTextView &view) const;
};

// An undo or a redo puts the caret where the step's changes are. A step
// that leaves the writer elsewhere (Replace All keeps the writer's place,
// far from its replacements) is remembered here: its undo puts the caret
// and the view back where the writer was before it, and its redo where the
// step left them. The place is held while the changed paragraphs are
// styled and laid out anew (which changes their heights), until the writer
// scrolls, clicks, types or selects.
class RedoPlaces : public QObject {
    Q_OBJECT

public:
    explicit RedoPlaces(const EditorTextView &view, QObject *parent = nullptr);

    // The step just made found the writer at `before`, at `stepsBefore` in
    // the document's undo history (availableUndoSteps() before the step),
    // and leaves them at `after`: puts the writer there and holds it. The
    // step's undo comes back to `before`, its redo to `after`.
    void placeAroundLastStep(int stepsBefore, const CaretPlace &before, const CaretPlace &after);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QTextDocument *document);
    void stepAdded();
    void contentsChanged();
    void hold(const CaretPlace &place);
    void holdAgain();

    EditorTextView view_;
    QPointer<QTextDocument> document_;
    struct StepPlaces {
        int stepsBefore = 0;
        CaretPlace before;
        CaretPlace after;
    };
    // By the place in the document's undo history after the step (which
    // counts every change of it).
    QMap<int, StepPlaces> places_;
    int steps_ = 0;
    bool stepAdded_ = false;
    std::optional<CaretPlace> held_;
    bool holdPosted_ = false;
};
