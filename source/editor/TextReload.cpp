#include "editor/TextReload.h"

#include "textview/ImageAttachment.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdlib>
#include <optional>

bool replaceTextKeepingPlace(QTextEdit *view, const QString &text)
{
    // Positions in it are the document's.
    const QString old = charactersOf(view->document());
    if (old == text)
        return false;
    // The changed middle: what lies between the common start and end.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(old.size(), text.size());
    while (prefix < shorter && old.at(prefix) == text.at(prefix))
        ++prefix;
    // Never split a surrogate pair.
    if (prefix > 0 && old.at(prefix - 1).isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old.at(old.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && old.at(old.size() - suffix).isLowSurrogate())
        --suffix;

    // A caret inside the changed part goes back to its line, when the new
    // text still has that line: the occurrence nearest to where it was.
    const int caret = view->textCursor().position();
    std::optional<int> caretAfter;
    if (caret > prefix && caret < old.size() - suffix) {
        const qsizetype lineStart = old.lastIndexOf(QLatin1Char('\n'), caret - 1) + 1;
        qsizetype lineEnd = old.indexOf(QLatin1Char('\n'), caret);
        if (lineEnd < 0)
            lineEnd = old.size();
        const QString line = old.mid(lineStart, lineEnd - lineStart);
        qsizetype best = -1;
        for (qsizetype at = text.indexOf(line); at >= 0 && !line.isEmpty(); at = text.indexOf(line, at + 1)) {
            const bool wholeLine = (at == 0 || text.at(at - 1) == QLatin1Char('\n'))
                && (at + line.size() == text.size() || text.at(at + line.size()) == QLatin1Char('\n'));
            if (wholeLine && (best < 0 || std::abs(at - lineStart) < std::abs(best - lineStart)))
                best = at;
            if (best >= 0 && at > lineStart)
                break;
        }
        if (best >= 0)
            caretAfter = int(best + (caret - lineStart));
    }

    QScrollBar *vertical = view->verticalScrollBar();
    QScrollBar *horizontal = view->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    // Like a text loaded anew, the reload is no step to undo.
    view->document()->setUndoRedoEnabled(false);
    // The view's own cursor follows the edit as the document moves it.
    QTextCursor edit(view->document());
    edit.setPosition(int(prefix));
    edit.setPosition(int(old.size() - suffix), QTextCursor::KeepAnchor);
    edit.insertText(text.mid(prefix, text.size() - suffix - prefix));
    view->document()->setUndoRedoEnabled(true);
    if (caretAfter) {
        QTextCursor moved = view->textCursor();
        moved.setPosition(*caretAfter);
        view->setTextCursor(moved);
    }
    vertical->setValue(top);
    horizontal->setValue(left);
    return true;
}
