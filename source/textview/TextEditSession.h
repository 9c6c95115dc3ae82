#pragma once

#include "util/TextRange.h"

#include <QString>

class QTextEdit;
class QTextDocument;

// One editing command's changes to a text view, made through the view's
// document with text cursors, as typing makes them, so that the document's
// undo stack, the highlighter and the view's change signals see ordinary
// edits. The whole session is one undo step: it opens an edit block when it
// begins and closes it when it ends.
//
// The session keeps a copy of the text that follows its own edits, so a
// command reads and changes it as a string. The text of a read-only view is
// never changed: its edits do nothing (the selection still moves). Positions count UTF-16 code
// units; a block separator counts as the "\n" it stands for.
class TextEditSession {
public:
    explicit TextEditSession(QTextEdit *view);
    ~TextEditSession();
    TextEditSession(const TextEditSession &) = delete;
    TextEditSession &operator=(const TextEditSession &) = delete;

    // The text as the commands see it (not the Markdown of inline images:
    // an image stays one object character here).
    const QString &text() const { return text_; }
    qsizetype length() const { return text_.size(); }
    TextRange selection() const;

    // Replaces the range with the string; line ends of any kind become "\n".
    void replace(TextRange range, const QString &string);
    void insert(qsizetype location, const QString &string) { replace(TextRange{location, 0}, string); }
    void remove(TextRange range) { replace(range, QString()); }
    // The selection runs from the range's start to its end; the caret sits
    // at the end.
    void setSelection(TextRange range);
    void setCaret(qsizetype location) { setSelection(TextRange{location, 0}); }

    // Edits made from the end of the text towards its start (the lines of a
    // range, last line first) leave every position before them as it was.
    // Between these two calls text() keeps the text as it was when they
    // began, and catches up once at the end, so that a run over many lines
    // copies the text once instead of once per line.
    void beginBackwardEdits() { ++backwardEdits_; }
    void endBackwardEdits();

private:
    QTextEdit *view_;
    QString text_;
    int backwardEdits_ = 0;
    bool textBehind_ = false;
};
