#include "TextView/TextView.h"

#include "appearance/FontManager.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TextView::TextView(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("textView"));
    setFont(FontManager::currentFont());
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(12);
}

QString TextView::text() const
{
    // The raw text keeps non-breaking spaces, which toPlainText turns into
    // spaces; blocks are separated by the paragraph separator.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TextView::setText(const QString &text) { setPlainText(text); }

TextRange TextView::documentVisibleRange() const
{
    const QRect area = viewport()->rect();
    if (area.isEmpty() || document()->isEmpty())
        return {};
    const int first = cursorForPosition(area.topLeft()).position();
    QTextCursor last = cursorForPosition(QPoint(area.right(), area.bottom()));
    last.movePosition(QTextCursor::EndOfLine);
    const int end = std::max(first, last.position());
    return TextRange{first, end - first};
}

void TextView::scrollToLocation(qsizetype location)
{
    pendingScroll_ = location;
    if (isVisible())
        applyScroll();
}

void TextView::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    if (pendingScroll_)
        QMetaObject::invokeMethod(this, &TextView::applyScroll, Qt::QueuedConnection);
}

void TextView::applyScroll()
{
    if (!pendingScroll_)
        return;
    const qsizetype location = *std::exchange(pendingScroll_, std::nullopt);
    const qsizetype length = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(int(std::clamp<qsizetype>(location - 1, 0, std::max<qsizetype>(length, 0))));
    setTextCursor(cursor);
    // From the top, so the position ends at the bottom edge as it was.
    verticalScrollBar()->setValue(0);
    ensureCursorVisible();
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    // A line break is a line end in a plain text, never a soft break.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
