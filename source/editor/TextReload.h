#pragma once

#include <QString>

class QTextEdit;

// Puts a new text into the view as an edit of the part that changed, so the
// caret, the selection and the scroll position stay on the same text where
// it is still there (a document reloaded after a change by another program).
// Returns false when the text was the same and nothing was done.
bool replaceTextKeepingPlace(QTextEdit *view, const QString &text);
