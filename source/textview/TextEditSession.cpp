/*
 * Applies a command's edits to the document through text cursors inside one edit block and mirrors
 * them in a string copy. Positions are clamped to the document, and the copy takes the same range
 * and the same normalised text, so that positions in both agree. Between the backward-edit calls
 * the copy is left behind, to be read again from the document at the end.
 */
#include "textview/TextEditSession.h"

#include "textview/ImageAttachment.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace {

QString withLineFeeds(QString string)
{
    // Pairs go first; otherwise "\r\n" would end as two line feeds.
    string.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    string.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    string.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return string;
}

} // namespace

TextEditSession::TextEditSession(QTextEdit *view) : view_(view), text_(charactersOf(view->document()))
{
    // Begun where the selection starts: undoing the step puts the caret back
    // there, where the command was given.
    QTextCursor at = view_->textCursor();
    at.setPosition(at.selectionStart());
    at.beginEditBlock();
}

// The document counts its open edit blocks, so a fresh cursor can close what the constructor's
// cursor opened; the view must still exist here.
TextEditSession::~TextEditSession() { QTextCursor(view_->document()).endEditBlock(); }

TextRange TextEditSession::selection() const
{
    const QTextCursor cursor = view_->textCursor();
    return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextEditSession::replace(TextRange range, const QString &string)
{
    // The count includes the final block's end, which no cursor can pass: an empty document has 1,
    // hence length 0.
    const qsizetype length = view_->document()->characterCount() - 1;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, length);
    const QString inserted = withLineFeeds(string);
    if ((start == end && inserted.isEmpty()) || view_->isReadOnly())
        return;
    QTextCursor cursor(view_->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    if (!inserted.isEmpty()) {
        // Text typed next to an inline image must not take the image's format.
        cursor.insertText(inserted, ImageAttachment::withoutAttachment(cursor.charFormat()));
    }
    if (backwardEdits_ > 0)
        textBehind_ = true;
    else
        text_.replace(start, end - start, inserted);
}

void TextEditSession::endBackwardEdits()
{
    // With nested calls the outermost one refreshes the copy, and only if an edit was made.
    if (--backwardEdits_ == 0 && std::exchange(textBehind_, false))
        text_ = charactersOf(view_->document());
}

void TextEditSession::setSelection(TextRange range)
{
    const qsizetype length = view_->document()->characterCount() - 1;
    // A range wholly past the end becomes a caret at the end.
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, length);
    QTextCursor cursor(view_->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
}
