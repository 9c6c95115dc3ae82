#pragma once

#include "platform/Appearance.h"
#include "util/TextRange.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>
#include <optional>

class QTextDocument;
class QWidget;

// One-button alerts in the current editor theme's interface style. The
// caller shows the returned box and owns it.
namespace Alerts {

QMessageBox *alertViewWithTitle(const std::optional<QString> &title, const std::optional<QString> &message,
                                QWidget *parent = nullptr);
QMessageBox *alertViewWithTitle(const std::optional<QString> &title, const std::optional<QString> &message,
                                const std::optional<QString> &cancelTitle, std::function<void()> cancelHandler,
                                QWidget *parent = nullptr);

} // namespace Alerts

namespace AttributedText {

// "&", ">" and "<" become entities and tabs four spaces; each replacement
// keeps the format of the character it replaces.
void escapeXMLSymbols(QTextDocument &document);

// The attributes clearMarkupFor puts back, each when set.
struct MarkupAttributes {
    std::optional<QColor> foreground;
    std::optional<QTextBlockFormat> paragraphStyle;
    std::optional<QFont> font;
};

// Removes colour, strike-through, link, background and underline over the
// range, then applies the given foreground, paragraph style and font.
void clearMarkupFor(QTextDocument &document, TextRange range, const MarkupAttributes &attributes);

} // namespace AttributedText

// Positions and rectangles in the editor's text view (QTextEdit or
// QPlainTextEdit). Positions count UTF-16 code units from the start.
namespace TextViews {

TextRange rangeFrom(const QTextCursor &cursor);
// The position at the offset; none outside the text.
std::optional<int> textPositionFor(const QTextDocument &document, qsizetype offset);
bool isPositionAtEndOfDocument(const QTextDocument &document, std::optional<int> position);

template <typename TextView> bool isCursorAtEndOfDocument(const TextView &view)
{
    return isPositionAtEndOfDocument(*view.document(), view.textCursor().selectionEnd());
}

// The first line rectangle of the range in the view's coordinates; the zero
// rectangle when the range lies outside the text.
template <typename TextView> QRect frameOf(const TextView &view, TextRange range)
{
    const QTextDocument &document = *view.document();
    const std::optional<int> start = textPositionFor(document, range.location);
    const std::optional<int> end = start ? textPositionFor(document, range.end()) : std::nullopt;
    if (!start || !end)
        return QRect();
    QTextCursor startCursor(const_cast<QTextDocument *>(&document));
    startCursor.setPosition(*start);
    QTextCursor endCursor = startCursor;
    endCursor.setPosition(*end);
    const QRect first = view.cursorRect(startCursor);
    const QRect last = view.cursorRect(endCursor);
    QRect rect = first;
    if (last.top() == first.top()) // the range ends on its first line
        rect.setRight(std::max(first.left(), last.left()));
    else
        rect.setRight(view.viewport()->width());
    return QRect(view.viewport()->mapTo(&view, rect.topLeft()), rect.size());
}

} // namespace TextViews

namespace Rects {

QRectF rectWithCenter(const QPointF &center, const QSizeF &size);
QPointF center(const QRectF &rect);

} // namespace Rects

namespace Views {

// Not hidden: shown. Hidden and removed: gives up its space in the layout.
// Hidden and not removed: invisible but keeps its space.
void setHidden(QWidget *view, bool hidden, bool remove = false);

// No push button of the window stands as its default: a default button is
// framed as if it had the keyboard when it has not. Return still presses
// the button that has the keyboard (ButtonKeys).
void withoutDefaultButton(QWidget *window);

// The keys that go back a page or a folder: the desktop's Back, Alt+Left,
// Backspace and the keyboard's Back key.
QList<QKeySequence> backKeys();

} // namespace Views

namespace ColorScheme {

// Light or dark after the preview theme; unspecified for any other style.
InterfaceStyle previewTheme();

} // namespace ColorScheme
