#include "shell/VersionTextView.h"

#include "platform/TextDecoding.h"
#include "textview/ImageClipboard.h"

#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

VersionTextView::VersionTextView(QWidget *parent) : QPlainTextEdit(parent) {}

QMimeData *VersionTextView::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    return ImageClipboard::mimeDataForRange(
        document(), TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()},
        heldBytesOrigin_, heldBadUnits_);
}

void VersionTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // A copy of this text: its bytes as they are.
    const std::optional<ImageClipboard::Content> own = ImageClipboard::contentOf(source);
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
