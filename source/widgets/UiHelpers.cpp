/*
 * Small Qt helpers that keep little state of their own: they work on the box, document, cursor or
 * widget at hand and read the theme from ThemeManager. The text helpers share one rule: the last
 * position of a document is characterCount() - 1, because Qt counts the closing paragraph
 * separator as a character. Edits to a document go through QTextCursor, position by position, so
 * that character formats survive.
 */
#include "widgets/UiHelpers.h"

#include "settings/ThemeManager.h"
#include "util/Strings.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>

namespace Alerts {

QMessageBox *alertViewWithTitle(const std::optional<QString> &title, const std::optional<QString> &message,
                                QWidget *parent)
{
    // The null handler becomes an empty std::function, so the overload below connects nothing and
    // the button just closes the box.
    return alertViewWithTitle(title, message, Strings::ok(), nullptr, parent);
}

QMessageBox *alertViewWithTitle(const std::optional<QString> &title, const std::optional<QString> &message,
                                const std::optional<QString> &cancelTitle, std::function<void()> cancelHandler,
                                QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title.value_or(QString()));
    // The title is also the main text, since macOS shows no window title on a message box.
    box->setText(title.value_or(QString()));
    box->setInformativeText(message.value_or(QString()));
    QPushButton *button = box->addButton(cancelTitle.value_or(QString()), QMessageBox::RejectRole);
    // Pressing Escape clicks this button, so the cancel handler runs then too.
    box->setEscapeButton(button);
    // An empty std::function must not be connected, as calling it would throw. With the box as
    // context, the connection ends when the box is destroyed.
    if (cancelHandler)
        QObject::connect(button, &QAbstractButton::clicked, box, std::move(cancelHandler));
    applyInterfaceStyle(box, ThemeManager::customStyleForCurrentTheme());
    return box;
}

} // namespace Alerts

namespace AttributedText {

// Makes one pass over the document per row, and "&" has to come first: a later pass for it would
// escape the entities already written, turning "&lt;" into "&amp;lt;". In this order "a<b&"
// becomes "a<b&amp;", then "a&lt;b&amp;".
void escapeXMLSymbols(QTextDocument &document)
{
    const struct {
        QString find, replacement;
    } rows[] = {
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral(">"), QStringLiteral("&gt;")},
        {QStringLiteral("<"), QStringLiteral("&lt;")},
        {QStringLiteral("\t"), QStringLiteral("    ")},
    };
    for (const auto &row : rows) {
        int from = 0;
        for (;;) {
            QTextCursor found = document.find(row.find, from, QTextDocument::FindCaseSensitively);
            if (found.isNull())
                break;
            const int start = found.selectionStart();
            // The replaced character's own format, not the one before it.
            QTextCursor probe(&document);
            // charFormat() describes the character before the cursor, so start + 1 reads the one
            // at start.
            probe.setPosition(start + 1);
            const QTextCharFormat format = probe.charFormat();
            found.insertText(row.replacement, format);
            // Steps past the first character of the replacement; otherwise the "&" that begins
            // "&amp;" would be found again without end.
            from = start + 1;
        }
    }
}

void clearMarkupFor(QTextDocument &document, TextRange range, const MarkupAttributes &attributes)
{
    // Cuts the range to the text, leaving out the closing separator: in "hello", a range from 3 to
    // 13 becomes 3 to 5.
    const int end = static_cast<int>(std::min<qsizetype>(range.end(), document.characterCount() - 1));
    const int start = static_cast<int>(std::clamp<qsizetype>(range.location, 0, end));
    if (start >= end)
        return;
    // Formats are rewritten piece by piece, so the attributes that stay keep
    // their values in every piece.
    for (int position = start; position < end;) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.clearForeground();
        format.clearBackground();
        format.clearProperty(QTextFormat::FontStrikeOut);
        format.clearProperty(QTextFormat::FontUnderline);
        format.clearProperty(QTextFormat::TextUnderlineStyle);
        format.clearProperty(QTextFormat::TextUnderlineColor);
        format.clearProperty(QTextFormat::AnchorHref);
        format.clearProperty(QTextFormat::IsAnchor);
        if (attributes.foreground)
            format.setForeground(*attributes.foreground);
        // setFont writes all the font's properties, so its own underline and strike-through
        // settings replace those cleared above.
        if (attributes.font)
            format.setFont(*attributes.font);
        // setCharFormat replaces the format; a merge would leave the cleared properties in place.
        cursor.setCharFormat(format);
        ++position;
    }
    if (attributes.paragraphStyle) {
        QTextCursor cursor(&document);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Block formats belong to whole paragraphs, so one only partly in the range changes
        // entirely.
        cursor.setBlockFormat(*attributes.paragraphStyle);
    }
}

} // namespace AttributedText

namespace TextViews {

// The start is the lower end whichever way the selection was made: anchor 7 and position 3 give
// location 3, length 4. Without a selection the length is 0.
TextRange rangeFrom(const QTextCursor &cursor)
{
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

std::optional<int> textPositionFor(const QTextDocument &document, qsizetype offset)
{
    // The document's last character is its closing paragraph separator.
    if (offset < 0 || offset > document.characterCount() - 1)
        return std::nullopt;
    // The check above bounds the offset by an int, so the cast loses nothing.
    return static_cast<int>(offset);
}

// No position counts as not at the end; in an empty document position 0 is the end.
bool isPositionAtEndOfDocument(const QTextDocument &document, std::optional<int> position)
{
    return position && *position == document.characterCount() - 1;
}

} // namespace TextViews

namespace Rects {

QRectF rectWithCenter(const QPointF &center, const QSizeF &size)
{
    return QRectF(center.x() - size.width() * 0.5, center.y() - size.height() * 0.5, size.width(), size.height());
}

QPointF center(const QRectF &rect) { return rect.center(); }

} // namespace Rects

namespace Views {

void setHidden(QWidget *view, bool hidden, bool remove)
{
    if (!view)
        return;
    QSizePolicy policy = view->sizePolicy();
    // Rewritten on every call, so showing the view also drops an earlier request to keep its
    // space.
    policy.setRetainSizeWhenHidden(hidden && !remove);
    view->setSizePolicy(policy);
    view->setVisible(!hidden);
}

void withoutDefaultButton(QWidget *window)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // In a dialog, an auto-default button becomes the default on gaining focus, so clearing
        // the default alone would not last. Buttons added after this call are not covered.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

QList<QKeySequence> backKeys()
{
    // The desktop's own bindings come first, and the fixed keys are added only where missing, so a
    // platform that already binds Alt+Left lists it once.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Back);
    // The keyboard's own Back key too (XF86Back).
    for (const QKeySequence &key :
         {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Back)})
        if (!keys.contains(key))
            keys << key;
    return keys;
}

} // namespace Views

namespace ColorScheme {

InterfaceStyle previewTheme()
{
    const InterfaceStyle style = ThemeManager::customStyleForCurrentPreviewTheme();
    return style == InterfaceStyle::light || style == InterfaceStyle::dark ? style : InterfaceStyle::unspecified;
}

} // namespace ColorScheme
