#include "textview/TextView.h"

#include "platform/NotificationCenter.h"
#include "platform/TextDecoding.h"
#include "settings/EditorSettings.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/ThemeManager.h"
#include "textview/ImageAttachment.h"
#include "textview/ImageClipboard.h"
#include "textview/ImageManager.h"
#include "textview/InlineImageRenderer.h"
#include "textview/LayoutManager.h"
#include "textview/LongBlockCaret.h"
#include "textview/MarkdownEditingCommands.h"
#include "textview/MarkdownHighlighter.h"
#include "util/Device.h"
#include "util/ModifierKeys.h"
#include "util/Urls.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Where Backspace before the position starts deleting: an emoji sequence
// goes whole (a skin tone, the people of a family, a flag, a keycap, a
// pictograph in colour), as Delete takes it; after a letter with combining
// accents only the last of them goes, as it was typed. Reads only the few
// characters before the position, however long the paragraph.
int backspaceStart(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const int from = std::max(block.position(), position - 64);
    QString before;
    before.reserve(position - from);
    for (int at = from; at < position; ++at)
        before.append(document->characterAt(at));
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, before);
    clusters.setPosition(int(before.size()));
    const qsizetype start = clusters.toPreviousBoundary();
    if (start < 0)
        return position - 1;
    const QString cluster = before.mid(start);
    const auto codePoints = cluster.toUcs4();
    bool accentsOnly = codePoints.size() > 1;
    for (qsizetype i = 1; i < codePoints.size() && accentsOnly; ++i) {
        const char32_t c = codePoints[i];
        const QChar::Category category = QChar::category(c);
        accentsOnly = (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                       || category == QChar::Mark_Enclosing)
            && c != 0xFE0E && c != 0xFE0F && c != 0x20E3;
    }
    if (accentsOnly)
        return position - (QChar::requiresSurrogates(codePoints.back()) ? 2 : 1);
    return from + int(start);
}

// Views at most this wide (less insets) keep the narrow layout: no indent,
// the smallest padding.
constexpr qreal narrowWidth = 568;
constexpr qreal minimumPadding = 15;
// The indent of wide layouts is at most this, the width of "###### " at
// most: heading markers hang into it.
constexpr qreal wideIndent = 50;
constexpr qreal wideIndentTablet = 70;
// Code blocks add this to each line.
constexpr qreal codeLineSpacing = 7;
const QString headingMarkerSample = QStringLiteral("###### ");
// Keystrokes further apart than this are steps of their own to undo.
constexpr quint64 typingPauseMilliseconds = 2000;

bool isWordCharacter(QChar character) { return character.isLetterOrNumber() || character == QLatin1Char('_'); }

bool isCaretMovement(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

qreal fontLineHeight(const QFont &font) { return QFontMetricsF(font).lineSpacing(); }

qreal widthOf(const QString &text, const QFont &font) { return QFontMetricsF(font).horizontalAdvance(text); }

QColor blend(const QColor &over, const QColor &under, qreal amount)
{
    return QColor::fromRgbF(float(over.redF() * amount + under.redF() * (1 - amount)),
                            float(over.greenF() * amount + under.greenF() * (1 - amount)),
                            float(over.blueF() * amount + under.blueF() * (1 - amount)));
}

} // namespace

// One step of the user's editing: the changes made meanwhile are the user's
// own, and one undo takes them back, together with the renumbering they
// cause. Keystrokes that go on typing (or deleting) where the last one
// stopped join its step, as typing runs do (see continuesEditRun). A step
// that changed no character (a Shift or Caps Lock press, a dead key, a key
// nothing answers) neither starts nor ends a run: the capital typed after
// it stays in its word's step.
//
// The step records where it was made: the document puts the caret back
// there when the step is undone. That is where the selection starts, or the
// place the edit names.
class TextView::UserEdit {
public:
    explicit UserEdit(TextView *view, std::optional<int> at = std::nullopt) : UserEdit(view, {}, at) {}
    UserEdit(TextView *view, const Keystroke &keystroke, std::optional<int> at = std::nullopt)
        : view_(view),
          keystroke_(keystroke),
          group_(view->textCursor()),
          textChanges_(view->textChanges_)
    {
        ++view_->userEdits_;
        joins_ = view_->continuesEditRun(keystroke);
        if (joins_) {
            group_.joinPreviousEditBlock();
            return;
        }
        group_.setPosition(
            std::clamp(at.value_or(group_.selectionStart()), 0, std::max(view_->document()->characterCount() - 1, 0)));
        group_.beginEditBlock();
    }
    ~UserEdit()
    {
        // The document reports the change when the step ends; renumbering
        // then joins the step, but is no edit of the user's.
        group_.endEditBlock();
        --view_->userEdits_;
        view_->highlighter_->processPendingChanges();
        if (view_->textChanges_ != textChanges_)
            recordRun();
        if (view_->userEdits_ == 0)
            view_->flushCaretScroll();
    }
    UserEdit(const UserEdit &) = delete;
    UserEdit &operator=(const UserEdit &) = delete;

private:
    // Where the step leaves the run: the next keystroke may go on with it
    // from here.
    void recordRun()
    {
        view_->editRun_ = keystroke_.run;
        view_->editRunPosition_ = view_->textCursor().position();
        view_->editRunTextChanges_ = view_->textChanges_;
        view_->editRunTimestamp_ = keystroke_.timestamp;
        const bool word = std::any_of(keystroke_.text.begin(), keystroke_.text.end(), isWordCharacter);
        view_->editRunHasWord_ = (joins_ && view_->editRunHasWord_) || word;
    }

    TextView *view_;
    Keystroke keystroke_;
    QTextCursor group_;
    quint64 textChanges_;
    bool joins_ = false;
};

bool TextView::continuesEditRun(const Keystroke &keystroke) const
{
    const QTextCursor caret = textCursor();
    if (keystroke.run == EditRun::none || keystroke.run != editRun_ || caret.hasSelection()
        || caret.position() != editRunPosition_ || textChanges_ != editRunTextChanges_)
        return false;
    // A pause in the typing ends the step.
    if (keystroke.timestamp && editRunTimestamp_ && keystroke.timestamp - editRunTimestamp_ > typingPauseMilliseconds)
        return false;
    // So does a new word after one typed in the run: a word's first letter
    // starts a step of its own, and the space and punctuation typed after a
    // word stay with it.
    if (keystroke.run == EditRun::typing && editRunHasWord_ && !keystroke.text.isEmpty()
        && isWordCharacter(keystroke.text.front()) && caret.position() > 0
        && !isWordCharacter(document()->characterAt(caret.position() - 1)))
        return false;
    return true;
}

TextView::TextView(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("textView"));
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The layout is in place before the edit takes the document, so that
    // the edit connects to it.
    auto *document = new QTextDocument(this);
    document->setDocumentMargin(0);
    document->setUndoRedoEnabled(true);
    layout_ = new LayoutManager(document);
    document->setDocumentLayout(layout_);
    // Before the text edit's own connections, so that an unreported change
    // is reported before the edit tells of a changed text.
    connect(document, &QTextDocument::undoCommandAdded, this, [this] { editStep_.addedUndoStep = true; });
    connect(document, &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed > 0 || added > 0)
            editStep_.reported = true;
    });
    connect(document, &QTextDocument::contentsChanged, this, &TextView::editStepEnded);
    setDocument(document);

    // The text edit brings its caret into view, and repaints it, from the
    // block's own layout: a long block's lies empty (it is laid out in
    // pieces), and the caret's place there is ours to give.
    for (QObject *child : children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") != 0)
            continue;
        if (disconnect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(_q_ensureVisible(QRectF))))
            connect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(ensureControlRectVisible(QRectF)));
        connect(child, SIGNAL(updateRequest(QRectF)), this, SLOT(repaintLongBlockCaret()));
    }

    images_ = new InlineImageRenderer(layout_);
    highlighter_ = new MarkdownHighlighter(this, this);
    highlighter_->activate();

    // The caret is brought into view once the change that moved it is
    // laid out: at the end of the user's edit, when the document has
    // finished a change, or else from the event loop.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::caretMoved);
    // The caret and the selection bands are a line box tall, more than the
    // edit repaints when they move: what they covered is repainted here.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::postCaretRepaint);
    connect(this, &QTextEdit::selectionChanged, this, &TextView::postCaretRepaint);
    // A caret that an edit made elsewhere pushed along (a command's text
    // inserted at the caret) moves without the edit reporting it.
    connect(document, &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        if (added > 0 || removed > 0)
            ++textChanges_;
        if (added != removed && textCursor().position() >= from) {
            caretMoved();
            postCaretRepaint();
        }
    });
    connect(document, &QTextDocument::contentsChanged, this, [this] {
        if (userEdits_ == 0)
            flushCaretScroll();
    });
    // A caret far into a long block (the end of a megabyte pasted as one
    // line) is shown once the block is laid out up to it, a slice at a time
    // meanwhile; until then the view stays and answers keys.
    connect(layout_, &LayoutManager::longBlockLaidOut, this, [this] {
        if (!std::exchange(caretAwaitsLayout_, false))
            return;
        postCaretRepaint();
        if (window()->focusWidget() == this)
            scrollCaretToVisible();
        else
            ensureCursorVisible();
    });
    // Scrolling by hand in typewriter mode leaves the focus: nothing is
    // dimmed until the caret moves again.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (isTypewriterModeEnabled())
            resetFocusDimming();
    });

    MarkdownEditingCommands::Environment commands;
    commands.documentName = [this] {
        return documentURL_ ? Paths::deletingPathExtension(documentURL_->fileName()) : QString();
    };
    commands.imageURLFor = [this](const QString &path) { return imageURLFor(path); };
    commands.scrollCaretToVisible = [this] { scrollCaretToVisible(); };
    commands.scrollToTop = [this] { scrollToTop(); };
    commands.userEdit = [this](const std::function<void()> &edit) { performUserEdit(edit); };
    commands.levelEdit = [this](const std::function<void()> &edit) {
        const quint64 changes = textChanges_;
        highlighter_->setNextEditChangesListLevels(true);
        performUserEdit(edit);
        if (textChanges_ == changes)
            highlighter_->setNextEditChangesListLevels(false);
    };
    MarkdownEditingCommands::install(this, std::move(commands));

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(NotificationName::themeDidChange), this,
                       [this](const auto &) { themeDidChange(); });
    center.addObserver(QString::fromLatin1(NotificationName::fontDidChange), this,
                       [this](const auto &) { refreshTextAttributes(); });
    center.addObserver(QString::fromLatin1(NotificationName::editorOptionDidChange), this,
                       [this](const auto &) { refreshTextAttributes(); });
    center.addObserver(QString::fromLatin1(NotificationName::focusModeDidChange), this,
                       [this](const auto &) { focusModeDidChange(); });
    applyMetrics();
}

TextView::~TextView()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    // A drag made and never run goes with the viewport, after this object.
    if (drag_)
        disconnect(drag_, nullptr, this, nullptr);
    highlighter_->deactivate();
}

// A step that gave the undo history a step changed the characters. Should
// its change have gone unreported (a layout request inside the step can end
// the document's record of it), it is reported now as a change of the whole
// text: the highlighter, the search and the document's changed state follow
// the characters, whatever swallowed the record.
void TextView::editStepEnded()
{
    QTextDocument *document = this->document();
    const int length = document->characterCount();
    if (editStep_.addedUndoStep && !editStep_.reported)
        emit document->contentsChange(0, editStep_.length, length);
    editStep_ = EditStepRecord{false, false, length};
}

QString TextView::text() const { return transformImagesToText(document()); }

TextPieces TextView::sharedText() const
{
    TextPieces kept = highlighter_->text();
    if (kept.size() != document()->characterCount() - 1 || kept.contains(QChar::ObjectReplacementCharacter))
        return text();
    return kept;
}

QString TextView::layoutText() const { return charactersOf(document()); }

void TextView::setText(const QString &text)
{
    highlighter_->textWillBeReplaced();
    setPlainText(text);
    highlighter_->textWasReplaced();
}

// Metrics

int TextView::lineWidth() { return Preferences::lineWidth(); }

qreal TextView::lineSpacing() { return Preferences::lineSpacing(FontManager::currentFontSize()); }

qreal TextView::paragraphSpacing() { return Preferences::paragraphSpacing(FontManager::currentFontSize()); }

int TextView::tabWidth() { return Preferences::tabWidth(); }

int TextView::indentWidth() { return Preferences::indentWidth(); }

QString TextView::indentString()
{
    if (Preferences::insertTabsForIndent())
        return QStringLiteral("\t");
    return QString(indentWidth(), QLatin1Char(' '));
}

bool TextView::isWideLayout() const { return viewport()->width() > narrowWidth; }

const TextAttributes &TextView::defaultTypingAttributes()
{
    if (typingAttributes_)
        return *typingAttributes_;
    TextAttributes attributes;
    attributes.font = FontManager::currentFont();
    attributes.color = ThemeManager::currentStyle()->normal_text_color;
    const qreal spacing = lineSpacing();
    ParagraphStyle &paragraph = attributes.paragraph;
    paragraph.lineSpacing = spacing;
    paragraph.paragraphSpacing = paragraphSpacing();
    cursorHeight_ = std::ceil(spacing + 1 + fontLineHeight(attributes.font));
    typingWide_ = isWideLayout();
    const qreal indent = typingWide_ ? std::min(Device::isPad() ? wideIndentTablet : wideIndent,
                                                std::ceil(widthOf(headingMarkerSample, attributes.font)))
                                     : 0;
    paragraph.firstLineHeadIndent = indent;
    paragraph.headIndent = indent;
    paragraph.tailIndent = -indent;
    const int tab = tabWidth();
    paragraph.tabInterval = std::ceil(widthOf(QString(tab, QLatin1Char(' ')), attributes.font));
    paragraph.tabOrigin = indent;
    paragraph.tabCount = lineWidth() / tab;
    typingAttributes_ = attributes;
    return *typingAttributes_;
}

void TextView::setDefaultTypingAttributes(const std::optional<TextAttributes> &attributes)
{
    typingAttributes_ = attributes;
}

void TextView::refreshTextAttributes()
{
    typingAttributes_.reset();
    applyMetrics();
    highlighter_->parseAndHighlightAll();
}

void TextView::themeDidChange() { refreshTextAttributes(); }

qreal TextView::textLineHeight()
{
    const TextAttributes &attributes = defaultTypingAttributes();
    return std::ceil(fontLineHeight(attributes.font) + attributes.paragraph.lineSpacing);
}

qreal TextView::cursorHeight()
{
    defaultTypingAttributes();
    return cursorHeight_;
}

qreal TextView::imageHeight() { return std::floor(textLineHeight() * Preferences::imageLineNumberHeight()); }

qreal TextView::containerWidth() { return std::round(viewport()->width() - 2 * padding()); }

qreal TextView::padding() { return paddingWithWidth(viewport()->width()); }

qreal TextView::paddingWithWidth(qreal width) { return paddingWithTextAttributes(defaultTypingAttributes(), width); }

qreal TextView::estimateTextWidthWith(const TextAttributes &attributes, int count)
{
    if (count < 1)
        return 0;
    QFont font = attributes.font;
    if (!QFontInfo(font).fixedPitch())
        font =
            FontManager::withSize(QFontDatabase::systemFont(QFontDatabase::FixedFont), FontManager::currentFontSize());
    return std::round(widthOf(QString(count, QLatin1Char('w')), font));
}

qreal TextView::paddingWithTextAttributes(const TextAttributes &attributes, qreal width)
{
    if (width <= narrowWidth)
        return minimumPadding;
    qreal padding = std::max((width - estimateTextWidthWith(attributes, lineWidth())) / 2, minimumPadding);
    if (padding > minimumPadding)
        padding = std::max(padding - widthOf(headingMarkerSample, attributes.font), minimumPadding);
    return padding;
}

TextAttributes TextView::codeBlockStyle()
{
    TextAttributes attributes = defaultTypingAttributes();
    attributes.font = FontManager::codeBlockFont();
    attributes.color = ThemeManager::currentStyle()->code_text_color;
    ParagraphStyle &paragraph = attributes.paragraph;
    const qreal textIndent = paragraph.firstLineHeadIndent;
    paragraph.lineSpacing = codeLineSpacing;
    paragraph.paragraphSpacing = 0;
    const int tab = tabWidth();
    const qreal step = std::ceil(widthOf(QString(tab, QLatin1Char(' ')), attributes.font));
    const qreal indent = step > 0 && textIndent > 0 ? std::ceil(textIndent / step) * step : 0;
    paragraph.firstLineHeadIndent = indent;
    paragraph.headIndent = indent;
    paragraph.tailIndent = -indent;
    paragraph.tabOrigin = 0;
    paragraph.tabInterval = step;
    paragraph.tabCount = lineWidth() / tab;
    return attributes;
}

TextAttributes TextView::inlineCodeStyle()
{
    TextAttributes attributes = defaultTypingAttributes();
    const auto style = ThemeManager::currentStyle();
    attributes.font = FontManager::codeBlockFont();
    attributes.color = style->code_text_color;
    attributes.background = style->code_bk_color;
    return attributes;
}

void TextView::applyMetrics()
{
    const TextAttributes &typing = defaultTypingAttributes();
    const auto style = ThemeManager::currentStyle();
    const QFontMetricsF metrics(typing.font);
    LayoutManager::Metrics layout;
    layout.lineHeight = textLineHeight();
    layout.baselineOffset = metrics.ascent() + typing.paragraph.lineSpacing / 2;
    layout.padding = padding();
    layout.averageCharacterWidth = metrics.averageCharWidth();
    layout.cursorHeight = cursorHeight();
    layout.imageHeight = imageHeight();
    if (isTypewriterModeEnabled()) {
        // Room above and below the text, so that its first and its last
        // line can reach the focus line.
        const QRect focus = documentFocusLineRect();
        layout.topInset = std::max(focus.top(), 0);
        layout.bottomInset = std::max(viewport()->height() - focus.top() - focus.height(), 0);
    }
    layout.textIndent = typing.paragraph.firstLineHeadIndent;
    layout.paragraph = typing.paragraph;
    layout.textColor = style->normal_text_color;
    layout.cursorColor = style->cursor_color;
    layout.codeBackgroundColor = style->code_bk_color;

    QPalette colours = palette();
    colours.setColor(QPalette::Base, style->background_color);
    colours.setColor(QPalette::Window, style->background_color);
    colours.setColor(QPalette::Text, style->normal_text_color);
    colours.setColor(QPalette::Highlight, blend(style->cursor_color, style->background_color, 0.3));
    colours.setColor(QPalette::HighlightedText, style->normal_text_color);
    setPalette(colours);
    viewport()->setPalette(colours);

    if (document()->defaultFont() != typing.font)
        document()->setDefaultFont(typing.font);
    layout_->setMetrics(layout);
    setCursorWidth(int(layout.cursorWidth));
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    if (typingAttributes_ && typingWide_ != isWideLayout()) {
        refreshTextAttributes();
        return;
    }
    const bool insetsChanged = isTypewriterModeEnabled() && event->oldSize().height() != event->size().height();
    if (layout_->metrics().padding != padding() || insetsChanged)
        applyMetrics();
    if (restoredLocation_)
        scrollLineOfLocationToBottom(*restoredLocation_);
    else if (event->oldSize().width() == event->size().width())
        keepCaretInSightOfShorterView(event->oldSize().height() - event->size().height());
    highlighter_->restyleStaleVisibleBlocks();
}

void TextView::keepCaretInSightOfShorterView(int shorterBy)
{
    // A bar that shows below the view (the search bar) takes its room from
    // the bottom: a caret that was in sight stays so, never under the bar.
    // Typewriter mode keeps the caret on its focus line of its own.
    if (shorterBy <= 0 || isTypewriterModeEnabled())
        return;
    const QRect caret = caretRectForPosition(textCursor().position());
    const int shown = viewport()->height();
    if (caret.isNull() || caret.top() < 0 || caret.bottom() >= shown + shorterBy || caret.bottom() < shown)
        return;
    setScrollValue(verticalScrollBar()->value() + caret.bottom() + 1 - shown, false);
}

// Geometry

TextRange TextView::characterRangeFor(const QRect &rect) const
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return layout_->characterRangeFor(QRectF(rect).translated(scroll));
}

TextRange TextView::documentVisibleRange() const
{
    if (document()->isEmpty())
        return {};
    return characterRangeFor(viewport()->rect());
}

QRectF TextView::boundingRectFor(int lineNumber) const
{
    if (lineNumber < 1 || document()->isEmpty())
        return QRectF();
    const QTextBlock block = document()->findBlockByNumber(lineNumber - 1);
    if (!block.isValid())
        return QRectF();
    const QRectF blockRect = layout_->blockBoundingRect(block);
    if (layout_->isLongBlock(block)) {
        // From its first line to its last, the column wide.
        const LayoutManager::PlacedLine first = layout_->placedLine(block.position());
        const LayoutManager::PlacedLine last = layout_->placedLine(block.position() + block.length() - 1);
        const qreal top = first.origin.y() + first.line.y();
        return QRectF(blockRect.left() + first.line.x(), top, layout_->availableLineWidth(block),
                      last.origin.y() + last.line.y() + last.line.height() - top);
    }
    const QTextLayout *layout = block.layout();
    QRectF rect;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        rect |= QRectF(blockRect.left() + line.x(), blockRect.top() + line.y(), line.naturalTextWidth(), line.height());
    }
    return rect;
}

bool TextView::isAtTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

bool TextView::isAtBottom() const { return verticalScrollBar()->maximum() - verticalScrollBar()->value() < 10; }

QRect TextView::caretRectForPosition(int position) const { return viewportRectOf(caretBox(position)); }

QRect TextView::shownCaretRect(int position) const { return viewportRectOf(shownCaretBox(position)); }

QRect TextView::viewportRectOf(const QRectF &box) const
{
    if (box.isNull())
        return QRect();
    return box.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()).toAlignedRect();
}

QRectF TextView::caretBox(int position) const
{
    const LayoutManager::PlacedLine placed = layout_->placedLine(position);
    if (!placed.layout)
        return QRectF();
    const qreal x = placed.origin.x()
        + (placed.line.isValid() ? layout_->caretLeft(placed.line, position - placed.textStart, placed.textStart) : 0);
    return QRectF(x, placed.top, layout_->metrics().cursorWidth, std::min(layout_->metrics().cursorHeight, placed.pitch));
}

QRect TextView::cursorRect(const QTextCursor &cursor) const
{
    if (!(layout_->hasLongBlocks() && layout_->isLongBlock(cursor.block())))
        return QTextEdit::cursorRect(cursor);
    const LayoutManager::PlacedLine placed = layout_->placedLine(cursor.position());
    if (!placed.line.isValid())
        return QTextEdit::cursorRect(cursor);
    const qreal x =
        placed.origin.x() + layout_->caretLeft(placed.line, cursor.position() - placed.textStart, placed.textStart);
    const QRectF box(x, placed.origin.y() + placed.line.y(), cursorWidth(), placed.line.height());
    return box.translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value()).toAlignedRect();
}

void TextView::ensureControlRectVisible(const QRectF &rect)
{
    QRectF visible = rect;
    const QTextCursor cursor = textCursor();
    if (awaitsCaretLayout())
        return;
    if (layout_->hasLongBlocks() && layout_->isLongBlock(cursor.block())) {
        // The caret's text line, as the text edit would give it.
        const LayoutManager::PlacedLine placed = layout_->placedLine(cursor.position());
        if (placed.line.isValid()) {
            const qreal x = placed.origin.x() + placed.line.cursorToX(cursor.position() - placed.textStart);
            visible = QRectF(x, placed.origin.y() + placed.line.y(), cursorWidth(), placed.line.height())
                          .adjusted(-5, 0, 5, 0);
        }
    }
    QMetaObject::invokeMethod(this, "_q_ensureVisible", Qt::DirectConnection, Q_ARG(QRectF, visible));
}

void TextView::repaintLongBlockCaret()
{
    const QTextCursor cursor = textCursor();
    if (layout_->hasLongBlocks() && layout_->isLongBlock(cursor.block()))
        updateDocumentArea(shownCaretBox(cursor.position()));
}

bool TextView::awaitsCaretLayout()
{
    const int position = textCursor().position();
    if (layout_->isWithinReach(position, viewport()->height()))
        return false;
    caretAwaitsLayout_ = true;
    layout_->layOutLongBlockUpTo(position, viewport()->height());
    return true;
}

QRectF TextView::shownCaretBox(int position) const
{
    return layout_->isWithinReach(position) ? caretBox(position) : QRectF();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && layout_->hasLongBlocks() && layout_->isLongBlock(textCursor().block()))
        return shownCaretRect(textCursor().position());
    return QTextEdit::inputMethodQuery(query);
}

void TextView::updateDocumentArea(const QRectF &area)
{
    if (area.isNull())
        return;
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // A pixel around: the caret's edges fall between pixels.
    const QRect rect = area.translated(-scroll).toAlignedRect().adjusted(-1, -1, 1, 1) & viewport()->rect();
    if (!rect.isEmpty())
        viewport()->update(rect);
}

void TextView::postCaretRepaint()
{
    // After the change that moved the caret has been laid out, and before
    // the repaint it asked for (which waits behind other events).
    if (std::exchange(caretRepaintPosted_, true))
        return;
    QMetaObject::invokeMethod(this, &TextView::repaintCaretArea, Qt::QueuedConnection);
}

void TextView::repaintCaretArea()
{
    caretRepaintPosted_ = false;
    const QTextCursor cursor = textCursor();
    // A caret that moved or a text that changed shows the caret at once,
    // blinking from there.
    ownCaretShown_ = true;
    if (drawsOwnCaret())
        ownCaretBlink_.start(std::max(QApplication::cursorFlashTime() / 2, 1), this);
    else
        ownCaretBlink_.stop();
    const int end = document()->characterCount() - 1;
    const ShownCaret now{cursor.position(), cursor.anchor(), shownCaretBox(cursor.position())};
    if (shownCaret_.position >= 0 && (shownCaret_.position != shownCaret_.anchor || cursor.hasSelection())) {
        // The selection's line boxes from where its ends were to where they
        // are, the column wide.
        int from = std::min(shownCaret_.position, now.position);
        int to = std::max(shownCaret_.position, now.position);
        if (shownCaret_.anchor != now.anchor) {
            from = std::min({from, shownCaret_.anchor, now.anchor});
            to = std::max({to, shownCaret_.anchor, now.anchor});
        }
        from = std::clamp(from, 0, end);
        to = std::clamp(to, 0, end);
        if (layout_->isWithinReach(from) && layout_->isWithinReach(to)) {
            const QRectF first = layout_->lineRectForPosition(from);
            const QRectF last = layout_->lineRectForPosition(to);
            if (!first.isNull() && !last.isNull())
                updateDocumentArea(
                    QRectF(0, first.top(), layout_->documentSize().width(), last.bottom() - first.top()));
        } else {
            // Ends not laid out yet: the whole view, rather than lay them out.
            viewport()->update();
        }
    }
    if (now.box != shownCaret_.box) {
        updateDocumentArea(shownCaret_.box);
        updateDocumentArea(now.box);
    }
    shownCaret_ = now;
}

void TextView::scrollToLocation(qsizetype location)
{
    pendingScroll_ = location;
    if (isVisible())
        applyScroll();
}

void TextView::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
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
    restoredLocation_ = location;
    scrollLineOfLocationToBottom(location);
}

void TextView::scrollLineOfLocationToBottom(qsizetype location)
{
    // The line, not the caret: a caret between two wrapped lines shows on
    // the second, which could leave the character just out of view.
    const qsizetype length = document()->characterCount() - 1;
    const int position = int(std::clamp<qsizetype>(location - 1, 0, std::max<qsizetype>(length, 0)));
    const QTextBlock block = document()->findBlock(position);
    layout_->ensureLaidOut(QRectF(0, 0, viewport()->width(), layout_->blockBoundingRect(block).bottom()));
    const LayoutManager::PlacedLine placed = layout_->placedLine(position);
    if (!placed.line.isValid()) {
        verticalScrollBar()->setValue(0);
        ensureCursorVisible();
        return;
    }
    const qreal lineBottom = placed.origin.y() + placed.line.y() + placed.line.height();
    verticalScrollBar()->setValue(int(std::ceil(lineBottom - viewport()->height())));
}

void TextView::scrollContentsBy(int dx, int dy)
{
    QTextEdit::scrollContentsBy(dx, dy);
    highlighter_->restyleStaleVisibleBlocks();
}

bool TextView::movesCaret(const QKeyEvent *event) { return isCaretMovement(event); }

bool TextView::drawsOwnCaret() const
{
    if (isReadOnly())
        return false;
    if (!hasFocus())
        return typingForwarded_;
    return layout_->hasLongBlocks() && layout_->isLongBlock(textCursor().block());
}

void TextView::setTypingForwarded(bool forwarded)
{
    if (std::exchange(typingForwarded_, forwarded) == forwarded)
        return;
    // Shown at once and blinking from there, or gone.
    repaintCaretArea();
    updateDocumentArea(shownCaret_.box);
}

void TextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != ownCaretBlink_.timerId())
        return QTextEdit::timerEvent(event);
    if (!drawsOwnCaret() || QApplication::cursorFlashTime() <= 0) {
        ownCaretBlink_.stop();
        ownCaretShown_ = true;
    } else {
        ownCaretShown_ = !ownCaretShown_;
    }
    updateDocumentArea(shownCaretBox(textCursor().position()));
}

void TextView::paintEvent(QPaintEvent *event)
{
    // The caret the view draws itself where it is now, never where it was
    // when its last repaint was asked for.
    layout_->setSteadyCaret(drawsOwnCaret() ? (ownCaretShown_ ? textCursor().position() : LayoutManager::noCaret) : -1);
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    layout_->ensureLaidOut(QRectF(viewport()->rect()).translated(scroll));
    // The caret is a line box tall, more than the edit repaints it by (as it
    // blinks): a repaint that cuts it asks for the rest. Only the part in
    // the view: a caret cut off by an edge would ask again forever.
    const QRect caret = shownCaretRect(textCursor().position()) & viewport()->rect();
    if (!caret.isEmpty() && event->rect().intersects(caret) && !QRegion(caret).subtracted(event->region()).isEmpty())
        viewport()->update(caret);
    QTextEdit::paintEvent(event);
}

// Editing

void TextView::selectWholeWordDeletion(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    const bool startOfWord = event->matches(QKeySequence::DeleteStartOfWord);
    if (cursor.hasSelection() || !(startOfWord || event->matches(QKeySequence::DeleteEndOfWord)))
        return;
    // Where the text edit (or a long block) deletes to.
    const int position = cursor.position();
    const LongBlockCaret::Move move = startOfWord ? LongBlockCaret::Move::wordLeft : LongBlockCaret::Move::wordRight;
    std::optional<int> target =
        layout_->hasLongBlocks() ? LongBlockCaret::target(*layout_, position, move, 0) : std::nullopt;
    if (!target) {
        QTextCursor probe = cursor;
        probe.movePosition(startOfWord ? QTextCursor::PreviousWord : QTextCursor::NextWord);
        target = probe.position();
    }
    const TextRange word{std::min(position, *target), std::abs(position - *target)};
    const TextRange whole = HeldCharacters::widened(document(), word, heldBadUnits_);
    if (whole == word)
        return;
    // The key deletes the selection.
    cursor.setPosition(int(startOfWord ? whole.end() : whole.location));
    cursor.setPosition(int(startOfWord ? whole.location : whole.end()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

TextRange TextView::deletionAtCaret(bool back) const
{
    const int position = textCursor().position();
    const int start = back ? backspaceStart(document(), position) : position;
    const TextRange deleted{start, back ? position - start : 1};
    return holdsBytes() ? HeldCharacters::widened(document(), deleted, heldBadUnits_) : deleted;
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    // The caret leaves a held character the way the key moved it.
    const HeldCharacters::CursorKeeper::OwnMove move(isModifierKey(event->key()) ? nullptr : heldCursor_.get());
    if (holdsBytes())
        selectWholeWordDeletion(event);
    restoredLocation_.reset();
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        QTextEdit::keyPressEvent(event);
        highlighter_->processPendingChanges();
        return;
    }
    const bool pageDown = event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::SelectNextPage);
    if (pageDown || event->matches(QKeySequence::MoveToPreviousPage)
        || event->matches(QKeySequence::SelectPreviousPage)) {
        editRun_ = EditRun::none;
        const bool select =
            event->matches(QKeySequence::SelectNextPage) || event->matches(QKeySequence::SelectPreviousPage);
        movePage(pageDown, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        return;
    }
    if (layout_->hasLongBlocks() && moveInLongBlock(event)) {
        editRun_ = EditRun::none;
        return;
    }
    if (isCaretMovement(event)) {
        // No edit step around it: the text cursor moves by laid-out lines
        // only outside edit blocks (inside one, Down and Page Down go to a
        // line's start and stay there). The move ends a typing run.
        editRun_ = EditRun::none;
        const int from = textCursor().position();
        QTextEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
            keepVerticalMoveOnItsLine(from, event->key() == Qt::Key_Up);
        return;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    Keystroke keystroke{EditRun::none, event->text(), event->timestamp()};
    if (plain && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete))
        keystroke.run = EditRun::deleting;
    else if (plain && !event->text().isEmpty() && event->text().front().isPrint())
        keystroke.run = EditRun::typing;
    UserEdit edit(this, keystroke);
    // A line break is a line end in a plain text, never a soft break.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
    } else if (plain && event->key() == Qt::Key_Backspace && !isReadOnly() && !textCursor().hasSelection()
               && textCursor().position() > 0) {
        const TextRange deleted = deletionAtCaret(true);
        QTextCursor cursor = textCursor();
        cursor.setPosition(int(deleted.end()));
        cursor.setPosition(int(deleted.location), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (holdsBytes() && event->matches(QKeySequence::Delete) && !isReadOnly() && !textCursor().hasSelection()
               && TextDecoding::standsForStrayByte(document()->characterAt(textCursor().position()).unicode())) {
        // A held character goes whole; the text edit takes others.
        const TextRange deleted = deletionAtCaret(false);
        QTextCursor cursor = textCursor();
        cursor.setPosition(int(deleted.location));
        cursor.setPosition(int(deleted.end()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (!(layout_->hasLongBlocks() && editInLongBlock(event))) {
        QTextEdit::keyPressEvent(event);
    }
}

bool TextView::moveInLongBlock(QKeyEvent *event)
{
    bool select = false;
    const std::optional<LongBlockCaret::Move> move = LongBlockCaret::moveFor(event, &select);
    if (!move)
        return false;
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const bool vertical = *move == LongBlockCaret::Move::up || *move == LongBlockCaret::Move::down;
    const qreal goal = vertical && verticalGoal_.position == position ? verticalGoal_.x : caretBox(position).left();
    std::optional<int> target = LongBlockCaret::target(*layout_, position, *move, goal);
    if (!target)
        return false;
    // Left or Right over a selection goes to its end on that side.
    if (!select && cursor.hasSelection() && (*move == LongBlockCaret::Move::left || *move == LongBlockCaret::Move::right))
        target = *move == LongBlockCaret::Move::left ? cursor.selectionStart() : cursor.selectionEnd();
    cursor.setPosition(*target, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    verticalGoal_ = vertical ? VerticalGoal{*target, goal} : VerticalGoal{};
    return true;
}

bool TextView::editInLongBlock(QKeyEvent *event)
{
    // The edit goes through a copy of the caret, which the text edit's own
    // caret follows: the text edit would measure the whole block to bring
    // its caret into view after it (the view follows the caret here).
    QTextCursor cursor = textCursor();
    if (isReadOnly() || overwriteMode() || !layout_->isLongBlock(cursor.block()))
        return false;
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QString text = event->text();
    if (plain && !text.isEmpty() && text.front().isPrint()) {
        cursor.insertText(text);
        return true;
    }
    if (plain && event->key() == Qt::Key_Backspace) {
        cursor.deletePreviousChar();
        return true;
    }
    const std::optional<LongBlockCaret::Move> move = LongBlockCaret::deletionFor(event);
    if (!move)
        return false;
    if (!cursor.hasSelection()) {
        const std::optional<int> target = LongBlockCaret::target(*layout_, cursor.position(), *move, 0);
        if (!target)
            return false;
        cursor.setPosition(*target, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    return true;
}

void TextView::movePage(bool down, QTextCursor::MoveMode mode)
{
    // The caret moves by a screen and the view with it, so that the caret
    // keeps its place in the view (inside it, a line from either edge, when
    // it was elsewhere). Where the view can move no further, the caret
    // still moves by a screen, to the text's first or last line at most.
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const int margin = std::min(int(std::ceil(layout_->metrics().lineHeight)), height / 2);
    QTextCursor cursor = textCursor();
    // A caret whose line is still being laid out (far into a long block just
    // pasted) is not measured: the view's page is what moves.
    const QRect caret = shownCaretRect(cursor.position());
    const int y = std::clamp(caret.isNull() ? margin : caret.center().y(), margin, std::max(margin, height - margin));
    const int page = std::max(bar->pageStep(), 1) * (down ? 1 : -1);
    // What comes into view is laid out before the caret is placed in it.
    // Heights laid out above the view move the text it shows: the page is
    // counted from that text, wherever it went.
    const int from = bar->value();
    const QTextBlock shown = document()->findBlock(std::max(layout_->hitTest(QPointF(0, from), Qt::FuzzyHit), 0));
    const qreal offset = from - layout_->blockTop(shown.blockNumber());
    const auto shownTop = [&] { return int(std::lround(layout_->blockTop(shown.blockNumber()) + offset)); };
    int base = from;
    for (int pass = 0; pass < 4; ++pass) {
        layout_->ensureLaidOut(QRectF(0, base + page, viewport()->width(), height));
        if (std::exchange(base, shownTop()) == base)
            break;
    }
    setScrollValue(base + page, false);
    // Stopped short by an end of the text: what the view shows there is
    // laid out too, which may leave room for the rest of the page.
    for (int pass = 0; pass < 2 && bar->value() != base + page; ++pass) {
        layout_->ensureLaidOut(QRectF(0, bar->value(), viewport()->width(), height));
        base = shownTop();
        setScrollValue(base + page, false);
    }
    const QPointF scroll(horizontalScrollBar()->value(), bar->value());
    const int placed = y + page - (bar->value() - base);
    int position;
    if (placed >= height)
        position = document()->characterCount() - 1;
    else if (placed < 0)
        position = 0;
    else
        position = layout_->hitTest(QPointF(caret.isNull() ? 0 : caret.x(), placed) + scroll, Qt::FuzzyHit);
    if (position < 0)
        return;
    cursor.setPosition(position, mode);
    setTextCursor(cursor);
}

void TextView::keepVerticalMoveOnItsLine(int from, bool up)
{
    // The text edit looks up the place at the caret's x on the line above
    // or below. Past the far end of a right-to-left line's letters it takes
    // the line's last place, which is the next line's first: Up then stayed
    // on the line it left, and Down went two lines down.
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    if (position == from || position <= 0)
        return;
    const LayoutManager::PlacedLine origin = layout_->placedLine(from);
    const LayoutManager::PlacedLine reached = layout_->placedLine(position);
    const LayoutManager::PlacedLine before = layout_->placedLine(position - 1);
    if (!origin.line.isValid() || !reached.line.isValid() || !before.line.isValid() || reached.first
        || position != reached.start() || before.end() != position)
        return;
    const bool missed =
        up ? reached.top >= origin.top && before.top < origin.top : before.top > origin.top && reached.top > before.top;
    if (!missed)
        return;
    const int back = before.layout->previousCursorPosition(position - before.textStart) + before.textStart;
    cursor.setPosition(std::max(back, before.start()),
                       cursor.anchor() == position ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    // A character an input method commits is typed as a key types it.
    Keystroke keystroke;
    const QString committed = event->commitString();
    if (event->preeditString().isEmpty() && event->replacementLength() == 0 && !committed.isEmpty()
        && committed.front().isPrint())
        keystroke = Keystroke{EditRun::typing, committed, 0};
    UserEdit edit(this, keystroke);
    QTextEdit::inputMethodEvent(event);
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    if (!holdsBytes() && holdBytes_ && PasteTransform::needsBytesHeld(PasteTransform::Item::from(source))
        && !holdsCharactersLikeBytes())
        holdBytes_();
    UserEdit edit(this);
    // Never the data's formatting: what it means in Markdown.
    PasteTransform::Context context;
    if (const std::optional<QUrl> folder = parentFolder())
        context.documentFolder = folder->toLocalFile();
    context.inlineImages = EditorSettings::current().displayInlineImages;
    context.heldBytesOrigin = heldBytesOrigin_;
    PasteTransform::paste(this, source, context, pasteFeedback_);
}

bool TextView::canInsertFromMimeData(const QMimeData *source) const { return PasteTransform::canInsert(source); }

QMimeData *TextView::createMimeDataFromSelection() const
{
    // Copy, cut and drag carry Markdown, never the placeholder character.
    const QTextCursor cursor = textCursor();
    return copiedData(TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()});
}

void TextView::replaceRange(TextRange range, const QString &string)
{
    if (range.location < 0 || range.location > document()->characterCount() - 1)
        return;
    UserEdit edit(this, int(range.location));
    QTextCursor cursor(document());
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(std::min<qsizetype>(range.end(), document()->characterCount() - 1)),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    insertPlainText(string);
}

void TextView::performUserEdit(const std::function<void()> &edit, const QString &typed)
{
    UserEdit step(this, Keystroke{typed.isEmpty() ? EditRun::none : EditRun::typing, typed, 0});
    edit();
}

void TextView::insertImageReference(const std::optional<QString> &title, const QString &path)
{
    performUserEdit([&] { MarkdownEditingCommands::of(this)->insertImageReference(title, path); });
}

void TextView::insertFileWithPath(const QString &path)
{
    performUserEdit([&] { MarkdownEditingCommands::of(this)->insertFileWithPath(path); });
}

std::optional<TextView::Link> TextView::linkAt(qsizetype position) const
{
    if (position < 0 || position >= document()->characterCount() - 1)
        return std::nullopt;
    const std::optional<MarkdownHighlighter::Link> link = highlighter_->linkAt(int(position));
    if (!link)
        return std::nullopt;
    return Link{QUrl(link->url), link->range};
}

void TextView::scrollToTop() { setScrollValue(verticalScrollBar()->minimum(), false); }

void TextView::reloadImages()
{
    // Images that failed to load are tried again.
    images_->clear();
    if (!EditorSettings::current().displayInlineImages) {
        // One step the user can undo, so that the steps before it still
        // find their text where they left it.
        unloadImages(document());
        ImageManager::shared()->clearCacheFolder(QString::fromLatin1(ImageManager::previewFolder));
    }
    highlighter_->parseAndHighlightAll();
}

std::optional<QUrl> TextView::imageURLFor(const QString &path) const
{
    return ImageManager::imageURLFor(path, parentFolder());
}

// Search marks

void TextView::highlightTextAtRanges(const QList<TextRange> &ranges)
{
    markedMatchRange_.reset();
    searchHighlightRanges_ = ranges;
    updateExtraSelections();
}

void TextView::markFocusedMatchRange(TextRange range)
{
    if (markedMatchRange_ && markedMatchRange_->location >= 0 && *markedMatchRange_ != range
        && !searchHighlightRanges_.contains(*markedMatchRange_))
        searchHighlightRanges_.append(*markedMatchRange_);
    markedMatchRange_ = range;
    updateExtraSelections();
}

void TextView::markRange(TextRange range, int dismissAfterMilliseconds)
{
    if (range.location < 0)
        return;
    QTextCursor cursor(document());
    const int end = document()->characterCount() - 1;
    cursor.setPosition(int(std::min<qsizetype>(range.location, end)));
    cursor.setPosition(int(std::min<qsizetype>(range.end(), end)), QTextCursor::KeepAnchor);
    const int id = nextMarkId_++;
    transientMarks_.append({cursor, id});
    updateExtraSelections();
    QTimer::singleShot(std::max(0, dismissAfterMilliseconds), this, [this, id] {
        transientMarks_.removeIf([id](const TransientMark &mark) { return mark.id == id; });
        updateExtraSelections();
    });
}

void TextView::updateExtraSelections()
{
    const auto style = ThemeManager::currentStyle();
    const int end = document()->characterCount() - 1;
    QList<QTextEdit::ExtraSelection> selections;
    const auto add = [&](TextRange range, const QColor &colour) {
        if (range.location < 0 || range.location > end || range.length <= 0)
            return;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(int(range.location));
        selection.cursor.setPosition(int(std::min<qsizetype>(range.end(), end)), QTextCursor::KeepAnchor);
        selection.format.setBackground(colour);
        selections.append(selection);
    };
    for (const TextRange &range : searchHighlightRanges_)
        if (!markedMatchRange_ || range != *markedMatchRange_)
            add(range, style->search_highlight_text_color);
    if (markedMatchRange_)
        add(*markedMatchRange_, style->search_marked_text_color);
    for (const TransientMark &mark : transientMarks_) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = mark.cursor;
        selection.format.setBackground(style->search_base_text_color);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

// The document

std::optional<QUrl> TextView::parentFolder() const
{
    if (!documentURL_ || !documentURL_->isLocalFile())
        return std::nullopt;
    return documentURL_->adjusted(QUrl::RemoveFilename);
}

void TextView::setDocumentURL(const std::optional<QUrl> &url) { documentURL_ = url; }

void TextView::setHeldBytesOrigin(const QString &origin, bool badUnits)
{
    heldBytesOrigin_ = origin;
    heldBadUnits_ = badUnits && !origin.isEmpty();
    HeldCharacters::CursorKeeper::follow(heldCursor_, this, holdsBytes(), heldBadUnits_);
}

bool TextView::holdsCharactersLikeBytes() const
{
    const auto likeAByte = [](QChar character) { return TextDecoding::standsForByte(character.unicode()); };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (std::any_of(text.cbegin(), text.cend(), likeAByte))
            return true;
    }
    return false;
}

QMimeData *TextView::copiedData(TextRange range) const
{
    if (holdsBytes())
        range = HeldCharacters::widened(document(), range, heldBadUnits_);
    return ImageClipboard::mimeDataForRange(document(), range, heldBytesOrigin_, heldBadUnits_);
}

const QList<CodeBlockItem> &TextView::codeBlocks() const { return layout_->codeBlocks(); }

TextRange TextView::visibleCharacterRange(int extraLines) const
{
    const int margin = int(layout_->metrics().lineHeight) * extraLines;
    return characterRangeFor(viewport()->rect().adjusted(0, -margin, 0, margin));
}

void TextView::setCodeBlocks(QList<CodeBlockItem> blocks) { layout_->setCodeBlocks(std::move(blocks)); }

HighlighterTextView::StyleInputs TextView::styleInputs()
{
    return StyleInputs{defaultTypingAttributes(), codeBlockStyle(), inlineCodeStyle(), tabWidth(), parentFolder(),
                       !heldBytesOrigin_.isEmpty()};
}

// Caret scrolling and typewriter mode

bool TextView::isTypewriterModeEnabled() const { return EditorSettings::current().focusModeEnabled; }

QRect TextView::documentFocusLineRect()
{
    const int line = int(std::lround(textLineHeight()));
    const int top = int(std::lround(viewport()->height() * 0.5 - line));
    return QRect(0, top, viewport()->width(), line);
}

void TextView::focusModeDidChange()
{
    applyMetrics();
    resetFocusDimming();
    if (isTypewriterModeEnabled())
        scrollCaretToVisible();
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    ownCaretBlink_.stop();
    layout_->setSteadyCaret(-1);
    updateDocumentArea(shownCaret_.box);
}

void TextView::focusInEvent(QFocusEvent *event)
{
    postCaretRepaint();
    QTextEdit::focusInEvent(event);
    // Typewriter mode brings the caret to the focus line and dims around it
    // only while the view has the keyboard: it does so as the keyboard
    // comes back (a caret placed from elsewhere, a closed popup).
    if (isTypewriterModeEnabled())
        caretMoved();
}

void TextView::caretMoved()
{
    caretScrollPending_ = true;
    // Inside an edit, or while the mouse selects, the caret is brought
    // into view when that ends.
    if (userEdits_ > 0 || mouseSelecting_ || caretScrollPosted_)
        return;
    caretScrollPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            caretScrollPosted_ = false;
            if (!mouseSelecting_)
                flushCaretScroll();
        },
        Qt::QueuedConnection);
}

void TextView::flushCaretScroll()
{
    if (!std::exchange(caretScrollPending_, false))
        return;
    scrollCaretToVisible();
}

void TextView::scrollCaretToVisible()
{
    caretScrollPending_ = false;
    // The view being edited is its window's focus widget, which it stays
    // while a popup or a dialog over the window has the keyboard for a
    // moment (the shortcuts grid, a file picker): what they insert comes
    // into view too.
    if (window()->focusWidget() != this || awaitsCaretLayout())
        return;
    const QTextCursor cursor = textCursor();
    const TextRange selection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    if (!isTypewriterModeEnabled()) {
        // The moving end of a selection, where the next key acts: a
        // selection grown past the view's edge takes the view along.
        scrollTextRangeToVisible(TextRange{cursor.position(), 0}, true);
    } else if (selection.length > 0) {
        resetFocusDimming();
        ensureCursorVisible();
    } else {
        // The caret to the focus line first, then the dimming of what is
        // on screen there.
        scrollRange(selection, documentFocusLineRect(), ScrollAnimation::largerJumps);
        highlighter_->applyDimmingWithFocusRange(estimateFocusRange().value_or(TextRange{-1, 0}));
    }
    animatingCaretScroll_ = scrollAnimation_ && scrollAnimation_->state() == QAbstractAnimation::Running;
}

void TextView::scrollTextRangeToVisible(TextRange range, bool animated)
{
    const QRect caret =
        caretRectForPosition(int(std::clamp<qsizetype>(range.location, 0, document()->characterCount() - 1)));
    if (caret.isNull()) {
        ensureCursorVisible();
        return;
    }
    // The whole caret: a line cut by the frame's edge (where the text edit's
    // own scrolling may leave it) is not in view.
    const QRect frame = viewport()->rect();
    if (frame.contains(caret))
        return;
    // At the very start, all the way to the top.
    if (range.location == 0) {
        setScrollValue(verticalScrollBar()->minimum(), animated);
        return;
    }
    int delta;
    if (caret.top() > frame.top())
        delta = caret.top() + caret.height() - frame.height();
    else // one line stays in view above the caret
        delta = caret.top() - (frame.top() + int(std::lround(textLineHeight())));
    setScrollValue(verticalScrollBar()->value() + delta, animated);
}

void TextView::centreRangeIfHidden(TextRange range)
{
    QTextCursor at(document());
    at.setPosition(int(std::clamp<qsizetype>(range.location, 0, document()->characterCount() - 1)));
    // Twice: the text on the way may be laid out only when it is reached
    // (restyled as it comes into view), and then be taller than estimated.
    for (int pass = 0; pass < 2; ++pass) {
        const QRect place = cursorRect(at);
        // The scroll bar's range follows the height the layout found.
        layout_->flushDocumentSize();
        const int height = viewport()->height();
        const int margin = std::min(place.height() * 2, height / 4);
        if (place.top() >= margin && place.bottom() <= height - margin)
            return;
        setScrollValue(verticalScrollBar()->value() + place.center().y() - height / 2, false);
    }
}

void TextView::scrollRange(TextRange range, const QRect &rect, ScrollAnimation animation)
{
    const int position = int(std::clamp<qsizetype>(range.end(), 0, document()->characterCount() - 1));
    const QRect caret = caretRectForPosition(position);
    if (caret.isNull())
        return;
    const QPoint centre(caret.x() + caret.width() / 2, caret.y() + caret.height() / 2);
    if (rect.contains(centre))
        return;
    const int delta = caret.top() - rect.top();
    const bool atEnd = position == document()->characterCount() - 1;
    const bool animated = animation == ScrollAnimation::always
        || (animation == ScrollAnimation::largerJumps && std::abs(delta) >= cursorHeight() && !atEnd);
    setScrollValue(verticalScrollBar()->value() + delta, animated);
}

void TextView::setScrollValue(int value, bool animated)
{
    QScrollBar *bar = verticalScrollBar();
    value = std::clamp(value, bar->minimum(), bar->maximum());
    animatingCaretScroll_ = false;
    if (scrollAnimation_)
        scrollAnimation_->stop();
    if (!animated || value == bar->value() || !isVisible()) {
        bar->setValue(value);
        return;
    }
    if (!scrollAnimation_) {
        scrollAnimation_ = new QVariantAnimation(this);
        scrollAnimation_->setDuration(180);
        scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
        connect(scrollAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &step) {
            animatingScroll_ = true;
            verticalScrollBar()->setValue(step.toInt());
            animatingScroll_ = false;
        });
        // Any other scrolling ends the animation where it is.
        connect(bar, &QScrollBar::valueChanged, scrollAnimation_, [this] {
            if (!animatingScroll_) {
                scrollAnimation_->stop();
                animatingCaretScroll_ = false;
            }
        });
        // What came into view is dimmed as the rest.
        connect(scrollAnimation_, &QVariantAnimation::finished, this, [this] {
            const std::optional<TextRange> focus = highlighter_->focusRange();
            if (isTypewriterModeEnabled() && focus && focus->length > 0)
                highlighter_->applyDimmingWithFocusRange(*focus);
            // The blocks painted on the way were laid out and may have
            // moved the caret from where the scroll was headed (after a
            // long paste, far below): once more to where it is now.
            if (std::exchange(animatingCaretScroll_, false))
                scrollCaretToVisible();
        });
    }
    scrollAnimation_->setStartValue(bar->value());
    scrollAnimation_->setEndValue(value);
    scrollAnimation_->start();
}

void TextView::wheelEvent(QWheelEvent *event)
{
    // The user's own scrolling ends a restored place and a caret scroll,
    // also one that waits for the caret's line to be laid out.
    restoredLocation_.reset();
    caretAwaitsLayout_ = false;
    if (scrollAnimation_)
        scrollAnimation_->stop();
    QTextEdit::wheelEvent(event);
}

std::optional<TextRange> TextView::estimateFocusRange()
{
    switch (EditorSettings::current().focusMode) {
    case 1:
        return estimateLineFocusRange();
    case 2:
        return estimateSentenceFocusRange();
    case 3:
        return estimateParagraphFocusRange();
    default:
        return std::nullopt;
    }
}

TextRange TextView::estimateLineFocusRange()
{
    const QTextCursor cursor = textCursor();
    const auto lineAt = [this](int position) {
        const QTextBlock block = document()->findBlock(position);
        if (!block.isValid())
            return TextRange{position, 0};
        const LayoutManager::PlacedLine placed = layout_->placedLine(position);
        if (!placed.line.isValid())
            return TextRange{block.position(), std::max(block.length() - 1, 0)};
        return TextRange{placed.start(), placed.line.textLength()};
    };
    const TextRange first = lineAt(cursor.selectionStart());
    if (!cursor.hasSelection())
        return first;
    const TextRange last = lineAt(cursor.selectionEnd());
    return TextRange{first.location, std::max(first.end(), last.end()) - first.location};
}

std::optional<TextRange> TextView::estimateSentenceFocusRange()
{
    const QTextCursor cursor = textCursor();
    const TextRange selection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    const qsizetype end = std::min<qsizetype>(last.position() + last.length(), document()->characterCount() - 1);
    const TextRange paragraph{first.position(), end - first.position()};
    QString text;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        text += block.text();
        if (block == last)
            break;
        text += QLatin1Char('\n');
    }
    QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text);
    std::optional<TextRange> found;
    qsizetype start = 0;
    for (qsizetype end = sentences.toNextBoundary(); end > 0; start = end, end = sentences.toNextBoundary()) {
        // The sentence without the spaces and line end after it.
        qsizetype trimmed = end;
        while (trimmed > start && text.at(trimmed - 1).isSpace())
            --trimmed;
        if (trimmed == start)
            continue;
        found = TextRange{paragraph.location + start, trimmed - start};
        if (selection.location >= paragraph.location + start && selection.location < paragraph.location + end)
            break;
    }
    if (!found)
        return std::nullopt;
    if (selection.length > 0 && (selection.location < found->location || selection.end() > found->end()))
        return paragraph;
    return found;
}

TextRange TextView::estimateParagraphFocusRange()
{
    const QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    if (!first.isValid() || !last.isValid())
        return TextRange{cursor.selectionStart(), 0};
    const qsizetype end = std::min<qsizetype>(last.position() + last.length(), document()->characterCount() - 1);
    return TextRange{first.position(), end - first.position()};
}

void TextView::resetFocusDimming() { highlighter_->resetDimming(); }

// Inline images: clicks, drags and edits

std::optional<int> TextView::imageAt(const QPoint &point) const
{
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF inDocument = QPointF(point) + scroll;
    const int nearest = cursorForPosition(point).position();
    // The caret position nearest the point lies before or after the image.
    for (const int position : {nearest, nearest - 1}) {
        if (position < 0 || !ImageAttachment::at(document(), position))
            continue;
        if (layout_->inlineObjectRect(position).contains(inDocument))
            return position;
    }
    return std::nullopt;
}

bool TextView::editImageAttachment(int position, const std::function<void(QTextCursor &image)> &edit)
{
    if (!ImageAttachment::at(document(), position) || isReadOnly())
        return false;
    UserEdit step(this, position);
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    edit(cursor);
    return true;
}

bool TextView::replaceImageAttachment(int position, const ImageAttachment &attachment)
{
    return editImageAttachment(position, [&attachment](QTextCursor &image) {
        image.setCharFormat(attachment.format(ImageAttachment::withoutAttachment(image.charFormat())));
    });
}

bool TextView::deleteImageAttachment(int position)
{
    return editImageAttachment(position, [](QTextCursor &image) { image.removeSelectedText(); });
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    restoredLocation_.reset();
    // A click ends a typing run, as a caret move by key does.
    editRun_ = EditRun::none;
    const bool plain =
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (event->button() == Qt::LeftButton && plain) {
        const QPoint point = event->position().toPoint();
        if (const std::optional<int> image = imageAt(point)) {
            dragPress_ = DragPress{point, TextRange{*image, 1}, image};
            event->accept();
            return;
        }
        // A selection holding images is dragged as Markdown with a picture
        // of its text; other selections drag as the text edit drags them.
        const QTextCursor cursor = textCursor();
        const TextRange selection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
        const int hit = cursorForPosition(point).position();
        if (selection.length > 0 && hit >= selection.location && hit < selection.end()
            && rangeHoldsAttachments(document(), selection)) {
            dragPress_ = DragPress{point, selection, std::nullopt};
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton)
        mouseSelecting_ = true;
    const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
    QTextEdit::mousePressEvent(event);
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragPress_) {
        const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
        QTextEdit::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!(event->buttons() & Qt::LeftButton)) {
        dragPress_.reset();
        return;
    }
    if ((event->position().toPoint() - dragPress_->point).manhattanLength() < QApplication::startDragDistance())
        return;
    const TextRange range = std::exchange(dragPress_, std::nullopt)->range;
    startDrag(range);
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (const std::optional<DragPress> press = std::exchange(dragPress_, std::nullopt)) {
        event->accept();
        if (press->image) {
            emit inlineImageClicked(*press->image);
        } else {
            // A click in the selection, not a drag: the caret goes there.
            const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
            setTextCursor(cursorForPosition(event->position().toPoint()));
        }
        return;
    }
    {
        const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
        QTextEdit::mouseReleaseEvent(event);
    }
    if (event->button() == Qt::LeftButton && std::exchange(mouseSelecting_, false))
        flushCaretScroll();
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const HeldCharacters::CursorKeeper::OwnMove move(heldCursor_.get(), HeldCharacters::Way::outward);
    QTextEdit::mouseDoubleClickEvent(event);
}

QImage TextView::dragPreview(TextRange range)
{
    if (const std::optional<ImageAttachment> image = ImageClipboard::singleImageIn(document(), range)) {
        QImage picture = images_->pictureOf(image->url);
        if (picture.isNull())
            picture = ImageClipboard::dragPreviewImage(document(), range, *ImageManager::shared());
        if (picture.isNull())
            picture =
                InlineImageRenderer::placeholder(QSizeF(InlineImageRenderer::placeholderWidth, imageHeight()), false);
        return picture;
    }
    if (!rangeHoldsAttachments(document(), range))
        return {};
    // The text as it goes, on a rounded label.
    const QString text = transformImagesToText(document(), range);
    const TextAttributes &typing = defaultTypingAttributes();
    constexpr qreal inset = 15;
    constexpr qreal maximumHeight = 400;
    const qreal maximumWidth = std::max<qreal>(containerWidth(), 4 * inset);
    const QFontMetricsF metrics(typing.font);
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignTop;
    const QRectF measured = metrics.boundingRect(QRectF(0, 0, maximumWidth - 2 * inset, 1e6), flags, text);
    const QSizeF size(std::min(maximumWidth, std::ceil(measured.width()) + 2 * inset),
                      std::min(maximumHeight, std::ceil(measured.height()) + 2 * inset));
    const qreal scale = devicePixelRatioF();
    QImage label((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    label.setDevicePixelRatio(scale);
    label.fill(Qt::transparent);
    QPainter painter(&label);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), inset, inset);
    painter.setClipPath(shape);
    const QPalette colours = palette();
    QColor fill = colours.color(QPalette::Text);
    fill.setAlphaF(0.12f);
    painter.fillPath(shape, colours.color(QPalette::Base));
    painter.fillPath(shape, fill);
    painter.setFont(typing.font);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), flags, text);
    return label;
}

QDrag *TextView::makeDrag(TextRange range)
{
    const int end = document()->characterCount() - 1;
    range.location = std::clamp<qsizetype>(range.location, 0, end);
    range.length = std::clamp<qsizetype>(range.length, 0, end - range.location);
    auto *drag = new QDrag(viewport());
    drag->setMimeData(copiedData(range));
    const QImage picture = dragPreview(range);
    if (!picture.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(picture);
        drag->setPixmap(pixmap);
        drag->setHotSpot(
            QPoint(int(pixmap.deviceIndependentSize().width() / 2), int(pixmap.deviceIndependentSize().height() / 2)));
    }
    dragCursor_ = QTextCursor(document());
    dragCursor_.setPosition(int(range.location));
    dragCursor_.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    drag_ = drag;
    dropMoved_ = false;
    connect(drag, &QObject::destroyed, this, [this] {
        dragCursor_ = QTextCursor();
        dropMoved_ = false;
    });
    return drag;
}

void TextView::startDrag(TextRange range)
{
    QDrag *drag = makeDrag(range);
    QPointer<TextView> self(this);
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (!self)
        return;
    // Moved to another place or program: the text leaves this one.
    if (action == Qt::MoveAction && !dropMoved_ && !dragCursor_.isNull() && dragCursor_.hasSelection()
        && !isReadOnly()) {
        UserEdit edit(this);
        dragCursor_.removeSelectedText();
    }
    dragCursor_ = QTextCursor();
    dropMoved_ = false;
}

namespace {

// The drop is this view's own drag under way.
bool isOwnDrop(const QDropEvent *event, const QDrag *drag, const QTextCursor &dragged, const QWidget *viewport)
{
    if (!drag || dragged.isNull() || !dragged.hasSelection())
        return false;
    return event->mimeData() == drag->mimeData() || event->source() == viewport;
}

} // namespace

void TextView::dragMoveEvent(QDragMoveEvent *event)
{
    QTextEdit::dragMoveEvent(event);
    if (event->isAccepted() && isOwnDrop(event, drag_, dragCursor_, viewport())
        && !(event->modifiers() & Qt::ControlModifier))
        event->setDropAction(Qt::MoveAction);
}

void TextView::dropEvent(QDropEvent *event)
{
    if (isReadOnly() || !isOwnDrop(event, drag_, dragCursor_, viewport())
        || (event->modifiers() & Qt::ControlModifier)) {
        QTextEdit::dropEvent(event);
        return;
    }
    // The text edit's drop caret goes.
    QDragLeaveEvent leave;
    QTextEdit::dragLeaveEvent(&leave);
    const TextRange range{dragCursor_.selectionStart(), dragCursor_.selectionEnd() - dragCursor_.selectionStart()};
    QTextCursor destination = cursorForPosition(event->position().toPoint());
    if (holdsBytes())
        HeldCharacters::keepWhole(destination, HeldCharacters::Way::outward, heldBadUnits_);
    moveText(range, destination.position());
    dropMoved_ = true;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void TextView::moveText(TextRange range, int destination)
{
    const int end = document()->characterCount() - 1;
    if (isReadOnly() || range.length <= 0 || range.location < 0 || range.end() > end || destination < 0
        || destination > end)
        return;
    // Dropped onto itself: nothing moves.
    if (destination >= range.location && destination <= range.end()) {
        QTextCursor caret(document());
        caret.setPosition(destination);
        setTextCursor(caret);
        return;
    }
    UserEdit edit(this);
    QTextCursor source(document());
    source.setPosition(int(range.location));
    source.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    // The characters with their formats: images stay images.
    const QTextDocumentFragment moved = source.selection();
    QTextCursor target(document());
    target.setPosition(destination);
    source.removeSelectedText();
    target.insertFragment(moved);
    setTextCursor(target);
}
