#pragma once

#include "util/TextRange.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

class QAbstractScrollArea;
class QPlainTextEdit;
class QScrollBar;
class QTextDocument;
class QWidget;

// The editor's text view as the controls around it (search, "Go to",
// statistics, the symbol bar) reach it: a QPlainTextEdit or a QTextEdit,
// through what the two have in common. The controls keep this handle, never
// the view's own type, so either kind of view serves.
//
// A handle whose view is gone is null; every call on it does nothing and
// answers an empty value.
class EditorTextView {
public:
    EditorTextView() = default;
    EditorTextView(QPlainTextEdit *view);
    EditorTextView(QTextEdit *view);

    bool isNull() const { return !widget(); }
    QAbstractScrollArea *widget() const;
    QWidget *viewport() const;
    QTextDocument *document() const;

    // The text as it is saved: block separators written "\n", every other
    // character as it is (no-break spaces stay). Positions in it are text
    // cursor positions.
    QString text() const;
    qsizetype length() const;

    // The user may not change the text (a null handle counts as read-only).
    bool isReadOnly() const;

    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);
    TextRange selectedRange() const;
    // Selects the range (clamped to the text); the caret at its end.
    void setSelectedRange(TextRange range);

    QList<QTextEdit::ExtraSelection> extraSelections() const;
    void setExtraSelections(const QList<QTextEdit::ExtraSelection> &selections);

    // In viewport coordinates.
    QRect cursorRect(const QTextCursor &cursor) const;
    QTextCursor cursorForPosition(const QPoint &point) const;
    QScrollBar *verticalScrollBar() const;
    void ensureCursorVisible();
    // The characters the viewport shows, from its top left corner to its
    // bottom right one.
    TextRange visibleRange() const;

    // Selects the range and types the string over it, as the user would: an
    // ordinary, undoable edit that the view's change signals report. The
    // caret ends after the string. Nothing for a range outside the text or
    // a read-only view.
    void replaceRange(TextRange range, const QString &string);

    friend bool operator==(const EditorTextView &a, const EditorTextView &b) { return a.widget() == b.widget(); }

private:
    QPointer<QPlainTextEdit> plain_;
    QPointer<QTextEdit> rich_;
};

namespace EditorText {

// A cursor selecting the range of the document, clamped to the text.
QTextCursor cursorFor(QTextDocument *document, TextRange range);

} // namespace EditorText
