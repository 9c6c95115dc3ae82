/*
 * Turns the headings of a Markdown text into rows and shows them in a popup list whose choice
 * moves the editor. The constructor takes the rows from parseDataForTableOfContentsMenu, which
 * walks the top level of a parse tree, trims each heading to its own text and records where that
 * text lies. The helpers before it do the trimming, with offsets in UTF-16 code units. List rows
 * and goToItemsArray_ share one order, so selectRow finds a position by row number alone. The
 * constructor calls themeDidChange last, since that colours the finished widgets.
 */
#include "editor/GoToMenuViewController.h"

#include "editor/GoToMenuItemCell.h"
#include "markdown/KeptParse.h"
#include "markdown/MarkdownParse.h"
#include "settings/ThemeManager.h"
#include "util/Strings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The range test relies on the six BLOCK_H types having consecutive values; the two underlined
// kinds are tested by name.
bool isHeading(int type)
{
    return (type >= BLOCK_H1 && type <= BLOCK_H6) || type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2;
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// Takes off any number of trailing line ends, so "Title\r\n" goes from 7 to 5. It never goes below
// start, and a range of line ends alone comes back empty.
qsizetype withoutLineEnds(const QString &text, qsizetype start, qsizetype end)
{
    while (end > start && isLineEnd(text.at(end - 1)))
        --end;
    return end;
}

// The run of hashes that closes a heading ("# Title #"), which is not its
// text: the last of the heading's tokens but spaces and line ends, when the
// engine took it as a marker (a "#" ending a word, as in "# C#", is text).
const KeptToken *closingMarker(const KeptToken *opening)
{
    // Stays null when nothing but blanks and line ends follows the opening marker, and then there
    // is no closing run to cut.
    const KeptToken *last = nullptr;
    for (const KeptToken *t = opening->next(); t; t = t->next())
        if (t->type != SHORT_SPACES && t->type != FOUR_SPACES && t->type != TAB && t->type != LINE_END
            && t->type != HARD_LINE_BREAK)
            last = t;
    return last && last->type >= HEADER_MARKER_1 && last->type <= HEADER_MARKER_6 ? last : nullptr;
}

// The end of a heading's own text: its line ends are not part of it, nor
// is the underline of a heading underlined with "=" or "-".
qsizetype headingTextEnd(const QString &text, qsizetype start, qsizetype end, bool setext)
{
    end = withoutLineEnds(text, start, end);
    if (!setext)
        return end;
    // For "Title\n=====\n" the end is 11 once the last line end is off, the line feed at 5 puts
    // lineStart at 6, and the result is 5, just after "Title".
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), end - 1) + 1;
    if (lineStart <= start)
        return end;
    const QStringView lastLine = QStringView(text).sliced(lineStart, end - lineStart).trimmed();
    // The line must repeat one character throughout, so "=-=" stays as text. The emptiness test
    // comes first because all_of is true of an empty line.
    const bool underline = !lastLine.isEmpty() && std::all_of(lastLine.begin(), lastLine.end(), [&](QChar c) {
        return c == lastLine.front() && (c == QLatin1Char('=') || c == QLatin1Char('-'));
    });
    return underline ? withoutLineEnds(text, start, lineStart) : end;
}

} // namespace

QString GoToMenuViewController::markerStringForType(int type)
{
    switch (type) {
    case BLOCK_H1:
        return QStringLiteral("# ");
    case BLOCK_H2:
        return QStringLiteral("## ");
    case BLOCK_H3:
        return QStringLiteral("### ");
    case BLOCK_H4:
        return QStringLiteral("#### ");
    case BLOCK_H5:
        return QStringLiteral("##### ");
    case BLOCK_H6:
        return QStringLiteral("###### ");
    case BLOCK_SETEXT_1:
        return QStringLiteral("# ");
    case BLOCK_SETEXT_2:
        return QStringLiteral("## ");
    default:
        return QString();
    }
}

std::optional<QList<GoToItem>> GoToMenuViewController::parseDataForTableOfContentsMenu(const QString &text,
                                                                                       MarkdownParse *parse)
{
    // A null parse, or one without an engine, gives a null KeptParse, and the overload called next
    // then makes its own. The kept parse lives until that call has returned its rows.
    const std::unique_ptr<KeptParse> kept = parse && parse->engine() ? KeptParse::from(*parse) : nullptr;
    return parseDataForTableOfContentsMenu(text, kept.get());
}

std::optional<QList<GoToItem>> GoToMenuViewController::parseDataForTableOfContentsMenu(const QString &text,
                                                                                       const KeptParse *parse)
{
    if (text.isEmpty())
        return std::nullopt;
    // The shared parse serves only while it is a parse of this text (its
    // placeholder source has one byte per UTF-16 code unit).
    std::unique_ptr<KeptParse> own;
    // own holds the fallback parse to the end of the method, since parse only borrows from it. The
    // engine's parse is scoped to the inner if and gone before releaseTokenMemory runs.
    if (!parse || parse->sourceLength() != text.size()) {
        if (const std::unique_ptr<MarkdownParse> made = MarkdownParse::fromEditorText(text, ext::outline_menu_set))
            own = KeptParse::from(*made);
        MarkdownParse::releaseTokenMemory(); // as the highlighter does: no tree stays here
        parse = own.get();
    }
    if (!parse || !parse->root())
        return std::nullopt;

    QList<GoToItem> items;
    items.reserve(5);
    items.append(GoToItem(0, {0, 0}, tr("Start")));
    for (const KeptToken *heading = parse->root()->child(); heading; heading = heading->next()) {
        const int type = heading->type;
        if (!isHeading(type))
            continue;
        // The opening marker moves the start forward, then a closing marker and a label each pull
        // the end back. The label is looked at last, so its start wins when a heading has both.
        qsizetype start = qsizetype(heading->start);
        qsizetype end = qsizetype(heading->start + heading->len);
        const KeptToken *marker = heading->child();
        if (type <= BLOCK_H6 && marker && marker->type >= HEADER_MARKER_1 && marker->type <= HEADER_MARKER_6) {
            start += qsizetype(marker->len);
            if (const KeptToken *closing = closingMarker(marker))
                end = qsizetype(closing->start);
        }
        if (const KeptToken *label = parse->headerManualLabel(heading))
            end = qsizetype(label->start);
        // The end is held to the text first and the start to the end second, so the length below
        // cannot become negative.
        end = std::min<qsizetype>(end, text.size());
        start = std::min(start, end);
        end = headingTextEnd(text, start, end, type == BLOCK_SETEXT_1 || type == BLOCK_SETEXT_2);
        items.append(GoToItem(type, {start, end - start}, Strings::minify(text.mid(start, end - start))));
    }
    items.append(GoToItem(0, {text.size() - 1, 0}, tr("End")));
    return items;
}

GoToMenuViewController::GoToMenuViewController(const EditorTextView &textView, const ParseProvider &parse,
                                               QWidget *parent)
    : EditorPopup(parent),
      textView_(textView)
{
    setObjectName(QStringLiteral("GoToMenu"));
    // An empty text gives no value and so an empty list, without even the Start and End rows; the
    // table is then hidden and the footer shown.
    goToItemsArray_ =
        parseDataForTableOfContentsMenu(textView_.text(), parse ? parse() : nullptr).value_or(QList<GoToItem>());

    tableView_ = new QListWidget(this);
    tableView_->setObjectName(QStringLiteral("goToTable"));
    tableView_->setItemDelegate(new GoToMenuItemCell(tableView_));
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setMouseTracking(true);
    tableView_->setUniformItemSizes(true);
    tableView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const GoToItem &item : std::as_const(goToItemsArray_)) {
        auto *row = new QListWidgetItem(item.label, tableView_);
        row->setData(GoToMenuItemCell::elementTypeRole, item.elementType);
        row->setData(GoToMenuItemCell::markerRole, markerStringForType(item.elementType));
        row->setToolTip(markerStringForType(item.elementType) + item.label);
    }
    connect(tableView_, &QListWidget::clicked, this, [this](const QModelIndex &index) { selectRow(index.row()); });
    connect(tableView_, &QListWidget::activated, this, [this](const QModelIndex &index) { selectRow(index.row()); });

    footerLabel_ = new QLabel(tr("The document has no headings."), this);
    footerLabel_->setObjectName(QStringLiteral("footerLabel"));
    footerLabel_->setAlignment(Qt::AlignCenter);
    footerLabel_->setWordWrap(true);
    footerLabel_->setVisible(goToItemsArray_.size() <= 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 6, 1, 6);
    layout->setSpacing(4);
    layout->addWidget(tableView_);
    layout->addWidget(footerLabel_);

    // Wide enough for the longest heading, within reason; tall enough for
    // the rows, up to a screenful.
    int width = 260;
    int height = 0;
    for (int row = 0; row < tableView_->count(); ++row) {
        const QSize hint = tableView_->sizeHintForIndex(tableView_->model()->index(row, 0));
        width = std::max(width, hint.width() + 24);
        height += hint.height();
    }
    // A widest hint of 300 gives 324, one of 600 stops at 480, and short rows leave the 260.
    tableView_->setFixedWidth(std::min(width, 480));
    tableView_->setMinimumHeight(std::min(height, 440) + 2);
    // Equal to the minimum, which fixes the height: three rows of 20 give 62, thirty give 442, and
    // longer lists scroll.
    tableView_->setMaximumHeight(std::max(std::min(height, 440) + 2, 2));
    if (goToItemsArray_.isEmpty())
        tableView_->hide();
    tableView_->setCurrentRow(0);
    setFocusProxy(tableView_);
    themeDidChange();
}

void GoToMenuViewController::themeDidChange()
{
    EditorPopup::themeDidChange();
    const ThemeManager::Style style = ThemeManager::currentStyle();
    if (!footerLabel_)
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, style->popover_table_background);
    palette.setColor(QPalette::Window, style->popover_table_background);
    tableView_->setPalette(palette);
    QPalette footer = palette;
    footer.setColor(QPalette::WindowText, style->highlight_text_color);
    footerLabel_->setPalette(footer);
    tableView_->viewport()->update();
}

void GoToMenuViewController::selectRow(int row)
{
    if (row < 0 || row >= goToItemsArray_.size())
        return;
    // The row's position is copied out before the menu closes, and the delegate is asked only
    // afterwards; with no delegate left the menu just closes.
    const qsizetype position = goToItemsArray_.at(row).range.location;
    close();
    if (TOCViewControllerDelegate *delegate = delegate_.get())
        delegate->scrollTextViewToPosition(position);
}
