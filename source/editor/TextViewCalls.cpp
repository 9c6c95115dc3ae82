/*
 * Edits, measures and restyles a TextView handed in, keeping no state of its own. The inserting
 * functions edit through a copy of the view's cursor and then set it back on the view;
 * replaceRange uses a separate cursor on the document. Line height and padding are computed afresh
 * on each call, so callers ask again after a setting changes.
 */
#include "editor/TextViewCalls.h"

#include "TextView/TextView.h"
#include "appearance/EditorSettings.h"
#include "appearance/FontManager.h"
#include "appearance/ThemeManager.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <cmath>

namespace {

// Reaches the scroll area's viewport margins, which only subclasses set.
struct ScrollAreaMargins : QAbstractScrollArea {
    using QAbstractScrollArea::setViewportMargins;
};

// Turns "my%20pic.png" into "my pic.png". Invalid UTF-8 becomes replacement characters, so
// encoding it again gives other bytes: "%FF" decodes to the byte FF, comes back as EF BF BD, and
// the path is returned untouched.
QString decodedPath(const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
    const QString text = QString::fromUtf8(decoded);
    // Escapes that do not decode to text keep the path as it was given.
    if (text.toUtf8() != decoded)
        return path;
    return text;
}

} // namespace

namespace TextViewCalls {

QString transformImagesToText(const TextView &textView) { return textView.text(); }

void insertImageReference(TextView &textView, const std::optional<QString> &title, const QString &path)
{
    QTextCursor cursor = textView.textCursor();
    // Only an absent title falls back to the selection; an empty one is kept. selectedText()
    // separates paragraphs with U+2029, hence the replacement by line feeds.
    QString shownTitle = title.value_or(cursor.selectedText());
    shownTitle.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QString target = decodedPath(path);
    target.replace(QLatin1Char(' '), QLatin1String("%20"));
    cursor.insertText(QStringLiteral("![") + shownTitle + QStringLiteral("](") + target + QLatin1Char(')'));
    textView.setTextCursor(cursor);
}

void insertFileWithPath(TextView &textView, const QString &path)
{
    QTextCursor cursor = textView.textCursor();
    cursor.insertText(QStringLiteral("{{") + path + QStringLiteral("}}\n"));
    textView.setTextCursor(cursor);
}

void replaceRange(TextView &textView, TextRange range, const QString &text)
{
    QTextCursor cursor(textView.document());
    // characterCount() includes the closing paragraph separator, so the last caret position is one
    // less. With 10 characters, end is 10 and the range {8, 5} is cut to 8 to 10.
    const int end = textView.document()->characterCount() - 1;
    cursor.setPosition(int(std::clamp<qsizetype>(range.location, 0, end)));
    cursor.setPosition(int(std::clamp<qsizetype>(range.end(), 0, end)), QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

std::optional<Link> linkAt(const TextView &textView, qsizetype position)
{
    const QTextBlock block = textView.document()->findBlock(int(position));
    if (!block.isValid())
        return std::nullopt;
    // Layout formats count from the block's start, the result from the document's. In a block at
    // 100, a format with start 5 and length 3 matches positions 105 to 107 and returns {105, 3}.
    const qsizetype inBlock = position - block.position();
    // The highlighter's styling lies on the block's layout.
    if (const QTextLayout *layout = block.layout())
        for (const QTextLayout::FormatRange &range : layout->formats())
            if (inBlock >= range.start && inBlock < range.start + range.length && range.format.isAnchor()
                && !range.format.anchorHref().isEmpty())
                return Link{QUrl(range.format.anchorHref()), {block.position() + range.start, range.length}};
    // Fragments carry the document's own formats, and their positions already count from the
    // document's start.
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        if (position >= piece.position() && position < piece.position() + piece.length()
            && piece.charFormat().isAnchor() && !piece.charFormat().anchorHref().isEmpty())
            return Link{QUrl(piece.charFormat().anchorHref()), {piece.position(), piece.length()}};
    }
    return std::nullopt;
}

double textLineHeight(const TextView &textView)
{
    const EditorSettings &settings = EditorSettings::current();
    // With textSize 16 and lineHeight 1.5 the extra space is 8; a font spacing of 19.2 then gives
    // 27.2, rounded up to 28.
    const double lineSpacing = std::round(settings.textSize * (settings.lineHeight - 1));
    return std::ceil(QFontMetricsF(textView.font()).lineSpacing() + lineSpacing);
}

double paddingWithWidth(const TextView &textView, double width)
{
    const EditorSettings &settings = EditorSettings::current();
    constexpr double minimum = 15;
    // The column holds lineWidth of the widest letter of a monospaced font.
    QFont monospaced = textView.font();
    // QFontInfo describes the font that matching really chose, not the one asked for.
    if (!QFontInfo(monospaced).fixedPitch())
        monospaced = FontManager::withSize(QFontDatabase::systemFont(QFontDatabase::FixedFont), settings.textSize);
    const double column = std::round(QFontMetricsF(monospaced).horizontalAdvance(QString(settings.lineWidth, u'w')));
    // A width of 1000 and a column of 600 give 200, and heading marks 70 wide leave 130. A width
    // of 620 gives 10, which is raised to 15 and skips the heading step.
    double padding = std::max((width - column) / 2, minimum);
    // Headings hang their marks into the padding.
    if (padding > minimum)
        padding = std::max(padding - QFontMetricsF(textView.font()).horizontalAdvance(QStringLiteral("###### ")),
                           minimum);
    return padding;
}

void setHorizontalPadding(TextView &textView, double padding)
{
    const int pixels = int(std::lround(padding));
    // The function is protected and overloaded: the using declaration makes it reachable and the
    // cast picks the version with four ints. The pointer's class is QAbstractScrollArea, so it can
    // be applied to a TextView.
    constexpr auto setMargins =
        static_cast<void (QAbstractScrollArea::*)(int, int, int, int)>(&ScrollAreaMargins::setViewportMargins);
    (textView.*setMargins)(pixels, 0, pixels, 0);
}

void refreshTextAttributes(TextView &textView) { textView.setFont(FontManager::currentFont()); }

void themeDidChange(TextView &textView)
{
    const ThemeManager::Style style = ThemeManager::currentStyle();
    QPalette palette = textView.palette();
    palette.setColor(QPalette::Base, style->background_color);
    palette.setColor(QPalette::Window, style->background_color);
    palette.setColor(QPalette::Text, style->normal_text_color);
    textView.setPalette(palette);
    refreshTextAttributes(textView);
}

void reloadImages(TextView &) {}

void scrollCaretToVisible(TextView &textView) { textView.ensureCursorVisible(); }

} // namespace TextViewCalls
