/*
 * Turns a parsed markdown tree into calls on a StyleCanvas that set colours, fonts, traits, links
 * and paragraph indents for the stretch of text being styled, called the pass. handleTokenTree
 * walks a chain of sibling tokens and handleHighlightFor styles each one, then goes back to
 * handleTokenTree for the children where they need rules of their own. Outer styles are thus laid
 * down first and inner ones over them, and the order of calls matters: a later canvas call is
 * meant to win over an earlier one. Math, HTML and code blocks leave this walk and are coloured by
 * their own token walks and text scans. Local files that images and transclusions name but that
 * cannot be read are gathered in accessIssues_ on the way.
 */
#include "textview/TokenStyler.h"

#include "access/BookmarkManager.h"
#include "markdown/KeptParse.h"
#include "markdown/MarkdownParse.h"
#include "platform/TextDecoding.h"
#include "textview/FileAccessProbe.h"
#include "textview/StyleScan.h"
#include "textview/TokenWalk.h"
#include "util/Strings.h"
#include "util/Urls.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Indents the rules compute are kept below this.
constexpr qreal maximumIndent = 500;
// Deeper nesting is left unstyled rather than risking the stack.
constexpr int maximumDepth = 1000;

const QString taskLink = QStringLiteral("%1://0").arg(QStringLiteral("taskmark"));

// A template because both the engine's token and KeptToken carry start and len. The token must not
// be null, and the range is not clipped to the text.
template <typename Token> TextRange rangeOf(const Token *t)
{
    return TextRange{qsizetype(t->start), qsizetype(t->len)};
}

// Ranges that do not meet give length 0 at the later start: {0,5} with {8,4} gives {8,0}, while
// {2,6} with {5,10} gives {5,3}. Callers therefore test the length, not the location.
TextRange intersection(TextRange a, TextRange b)
{
    const qsizetype start = std::max(a.location, b.location);
    const qsizetype end = std::min(a.end(), b.end());
    return end > start ? TextRange{start, end - start} : TextRange{start, 0};
}


// Takes null, so the result of next(), child() or mateOf() can be tested without a check of its
// own.
bool isType(const KeptToken *t, uint16_t type) { return t && t->type == type; }

// The characters of the range.
QStringView viewOf(const QString &text, TextRange range)
{
    // Unlike mid(), sliced() does not clamp: the range has to lie within the text, which is why
    // token ranges are checked or cut to the text's size before they get here.
    return QStringView(text).sliced(range.location, range.length);
}

// A range found in a view of the text from `start`, in the text's positions.
TextRange movedBy(TextRange found, qsizetype start) { return TextRange{found.location + start, found.length}; }

// The run at the start of the range of the characters `belongs` takes.
template <typename Belongs> TextRange runIn(const QString &text, TextRange range, Belongs belongs)
{
    return movedBy(StyleScan::runAt(viewOf(text, range), belongs), range.location);
}

// Takes the marks as well as the spaces, so the run at the start of a nested quote such as "> >
// text" covers all its levels.
bool isQuoteIndent(QChar c) { return c == u' ' || c == u'>'; }
bool isCodeIndent(QChar c) { return c == u' ' || c == u'\t'; }

// Each match of a code language's pattern in the range.
template <typename Visit>
void forEachMatch(const QString &text, TextRange range, const QRegularExpression &expression, Visit visit)
{
    // The expression sees only this view, so ^ and lookbehinds treat the start of the range as the
    // start of the text, and the match positions have to be moved by range.location.
    const QStringView view = viewOf(text, range);
    QRegularExpressionMatchIterator matches = expression.globalMatch(view);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // A pattern that can match nothing yields empty matches, which have no characters to
        // colour.
        if (match.capturedLength() > 0)
            visit(TextRange{range.location + match.capturedStart(), match.capturedLength()});
    }
}

} // namespace

// For a tree that is already kept: parse_ is ready at once, and styling starts from the
// handleTokenTree that takes a KeptToken. The context's style is dereferenced here and must not be
// null.
TokenStyler::TokenStyler(const StylingContext &context, const QString &text, const KeptParse &parse,
                         StyleCanvas &canvas, QHash<QString, std::shared_ptr<CodeSyntax>> &syntax)
    : context_(context),
      style_(*context.style),
      text_(text),
      parse_(&parse),
      canvas_(canvas),
      syntax_(syntax),
      metrics_(context.typing.font),
      codeMetrics_(context.codeBlock.font),
      indent_(context.typing.paragraph.firstLineHeadIndent)
{
}

// For a tree still in the engine's own tokens. parse_ is not set here; the handleTokenTree that
// takes a token builds the kept tree and sets it, so styling has to start there.
TokenStyler::TokenStyler(const StylingContext &context, const QString &text, MarkdownParse &parse, StyleCanvas &canvas,
                         QHash<QString, std::shared_ptr<CodeSyntax>> &syntax)
    : context_(context),
      style_(*context.style),
      text_(text),
      engineParse_(&parse),
      canvas_(canvas),
      syntax_(syntax),
      metrics_(context.typing.font),
      codeMetrics_(context.codeBlock.font),
      indent_(context.typing.paragraph.firstLineHeadIndent)
{
}

TokenStyler::~TokenStyler() = default;

qreal TokenStyler::widthOf(QStringView text) const { return metrics_.horizontalAdvance(text.toString()); }

// Lists each address once, in the order first met, however many images or transclusions name it.
void TokenStyler::addAccessIssue(const QUrl &url)
{
    if (!accessIssues_.contains(url))
        accessIssues_.append(url);
}

// Code blocks pass withParagraph as true. A code span passes false, because it shares its
// paragraph with body text whose indents must stay.
void TokenStyler::applyCodeAttributes(TextRange range, const TextAttributes &attributes, bool withParagraph)
{
    canvas_.setFont(range, StyleCanvas::Font::code);
    canvas_.setForeground(range, attributes.color);
    if (attributes.background)
        canvas_.setBackground(range, *attributes.background);
    if (withParagraph)
        canvas_.setParagraph(range, attributes.paragraph);
}

// Splits the range at line ends, leaving the newline out of each piece. For "ab\ncd\n" and the
// range {1,5} the result is {1,1} and {3,2}. A blank line gives a piece of length 0, which the
// callers skip.
QList<TextRange> TokenStyler::paragraphsIn(TextRange range) const
{
    QList<TextRange> paragraphs;
    qsizetype start = range.location;
    while (start < range.end()) {
        // The paragraph holding `start` begins at the line's start.
        qsizetype begin = start;
        while (begin > 0 && text_[begin - 1] != QLatin1Char('\n'))
            --begin;
        qsizetype end = text_.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text_.size();
        // Only the first piece can begin inside a line; it is cut to the range and not widened to
        // the line's start.
        const qsizetype first = std::max(begin, range.location);
        paragraphs.append(TextRange{first, std::min(end, range.end()) - first});
        start = end + 1;
    }
    return paragraphs;
}

// Unlike the pieces of paragraphsIn, the line includes its newline. In "ab\ncd" position 1 gives
// {0,3}, and position 4 gives {3,2}, as the last line has no newline.
TextRange TokenStyler::lineAt(qsizetype position) const
{
    // Position 0 is handled apart because lastIndexOf takes a start of -1 to mean the last
    // character and would search the whole text. When no newline is found, -1 + 1 gives 0, the
    // start of the text.
    const qsizetype start = position > 0 ? text_.lastIndexOf(QLatin1Char('\n'), position - 1) + 1 : 0;
    qsizetype end = text_.indexOf(QLatin1Char('\n'), position);
    end = end < 0 ? text_.size() : end + 1;
    return TextRange{start, end - start};
}

// Entry for a styler built on an engine parse. Without one, or with no tokens, it does nothing,
// not even marking stray bytes.
void TokenStyler::handleTokenTree(token *first, TextRange pass)
{
    if (!engineParse_ || !first)
        return;
    // keptParse_ holds the tree and parse_ only points at it, so parse_ has to be set again
    // whenever keptParse_ is replaced.
    keptParse_ = KeptParse::from(*engineParse_, first);
    parse_ = keptParse_.get();
    handleTokenTree(parse_->root(), pass);
}

// Styles a chain of siblings that meet the pass. handleHighlightFor calls it again for children,
// so it serves both as the entry and as the recursive step.
void TokenStyler::handleTokenTree(const KeptToken *first, TextRange pass)
{
    // Counts the chains open on this thread, shared by all stylers on it. The 1000th nested chain
    // is still styled; the next returns before the increment, so the count stays balanced and gets
    // back to 0 when the outermost chain ends.
    static thread_local int depth = 0;
    if (depth >= maximumDepth)
        return;
    ++depth;
    for (const KeptToken *t = first; t; t = t->next()) {
        // A chain runs in text order: nothing after the pass meets it.
        if (qsizetype(t->start) >= pass.end())
            break;
        handleHighlightFor(t, pass);
    }
    --depth;
    // Once the outermost chain is styled: over whatever its rules gave.
    if (depth == 0 && context_.strayBytes)
        markStrayBytes(pass);
}

void TokenStyler::markStrayBytes(TextRange pass)
{
    // In the text's colours reversed, over whatever the rules gave them: a
    // box that shows where each stray byte is. In the text's own font alone,
    // whose glyph for a character it lacks is a box: a font that gives the
    // private character standing for a byte a glyph of its own (some draw
    // one of no width) would hide a byte or show one as a letter.
    const TextRange inText = intersection(pass, TextRange{0, text_.size()});
    const QStringView characters = viewOf(text_, inText);
    for (qsizetype at = 0; at < characters.size(); ++at) {
        // Tests single UTF-16 units, so the index in the view plus inText.location is the position
        // in the text.
        if (!TextDecoding::standsForByte(characters[at].unicode()))
            continue;
        const TextRange stray{inText.location + at, 1};
        canvas_.setBackground(stray, style_.normal_text_color);
        canvas_.setForeground(stray, style_.background_color);
        canvas_.setOwnFontOnly(stray);
    }
}

// Styles one token within the pass and then, unless the case says otherwise, its children. The
// handlers get either the token, to see its full extent, or range, the part of it inside the pass.
void TokenStyler::handleHighlightFor(const KeptToken *t, TextRange pass)
{
    const qsizetype length = text_.size();
    const qsizetype start = std::min<qsizetype>(qsizetype(t->start), length);
    const TextRange range = intersection(TextRange{start, qsizetype(t->len)}, pass);
    // A token that runs past the end of the text is left out with all its children: in a text of
    // 10 characters, a token at 8 with length 4 is skipped. Handlers called from here can thus
    // slice the text by the token's own start and length.
    if (range.length <= 0 || range.end() > length || qsizetype(t->start + t->len) > length)
        return;
    const QColor &highlight = style_.highlight_text_color;
    const QColor &optional = style_.optional_text_color;
    // Cleared by cases whose handler has dealt with the inside itself, and by those whose children
    // must not be styled as markdown.
    bool walk = true;
    switch (t->type) {
    // These have no look of their own and are walked only for what they hold.
    case DOCUMENT:
    case LINE_BULLET_ITEM:
    case LINE_ENUMERATED_ITEM:
    case LINE_FENCE_3:
    case LINE_FENCE_4:
    case LINE_FENCE_N:
    case LINE_FENCE_INFO_3:
    case LINE_FENCE_INFO_4:
    case LINE_FENCE_INFO_N:
    case BLOCK_DEFINITION_LIST:
    case BLOCK_DEFINITION:
    case BLOCK_ABBREVIATION_DEFINITION:
    case BLOCK_CITATION_DEFINITION:
    case BLOCK_GLOSSARY_DEFINITION:
    case BLOCK_FOOTNOTE_DEFINITION:
    case BLOCK_LINK_DEFINITION:
    case BLOCK_BULLET_LIST_TIGHT:
    case BLOCK_BULLET_LIST_LOOSE:
    case BLOCK_ENUMERATED_LIST_TIGHT:
    case BLOCK_ENUMERATED_LIST_LOOSE:
    case BLOCK_PARAGRAPH:
    case BLOCK_TABLE:
    case BLOCK_TABLE_HEADER:
    case BLOCK_TABLE_SECTION:
    case PAIR_SINGLE_QUOTES:
    case PAIR_DOUBLE_QUOTES:
    case PAIR_SUBSCRIPT:
    case PAIR_SUPERSCRIPT:
    case PAIR_UNDERSCORES:
    case TABLE_ROW:
    case TABLE_CELL:
        break;
    case LINE_HTML:
    case BLOCK_HTML:
        // The scan covers everything inside, so walking the children would only put markdown
        // styles over the tags.
        handleHTMLHighlight(t, range);
        walk = false;
        break;
    case BLOCK_BLOCKQUOTE:
        canvas_.setForeground(range, optional);
        handleBlockquoteIndentation(range);
        break;
    case BLOCK_CODE_FENCED:
    case BLOCK_CODE_INDENTED:
        // Not walked, so that a star or an underscore in code does not turn into emphasis.
        handleCodeBlock(t, range);
        walk = false;
        break;
    case BLOCK_H1:
    case BLOCK_H2:
    case BLOCK_H3:
    case BLOCK_H4:
    case BLOCK_H5:
    case BLOCK_H6:
    case BLOCK_SETEXT_1:
    case BLOCK_SETEXT_2:
        handleHeaderLink(t);
        canvas_.addTraits(range, StyleCanvas::bold);
        break;
    case BLOCK_THEMATIC_BREAK:
        handleIndentationForDelimiter(t);
        canvas_.setForeground(range, optional);
        walk = false;
        break;
    case BLOCK_LIST_ITEM_LOOSE:
    case BLOCK_LIST_ITEM_TIGHT:
        handleListIndentationForItem(t, range);
        break;
    case BLOCK_METADATA:
    case BLOCKQUOTE_MARKER:
        canvas_.setForeground(range, optional);
        walk = false;
        break;
    case BLOCK_TOC:
        canvas_.setForeground(range, optional);
        break;
    case PAIR_ANGLE:
        // The colour set here is what remains when the pair is no link and syntax highlighting is
        // off, since handleHTMLHighlight then does nothing.
        canvas_.setForeground(range, highlight);
        if (!handlePairAngleLink(t))
            handleHTMLHighlight(t, range);
        break;
    case PAIR_CODE_SPAN:
        handleInlineCodeHighlight(range);
        break;
    case PAIR_BRACKET:
    case PAIR_BRACKET_ABBREVIATION:
    case PAIR_BRACKET_FOOTNOTE:
    case PAIR_BRACKET_GLOSSARY:
    case PAIR_BRACKET_CITATION:
    case PAIR_BRACKET_VARIABLE:
        // Brackets in running text, such as a lone [note], fail the test and keep the text's
        // colours, but their content is walked either way.
        if (linkTest(t))
            handleLinkHighlight(t);
        break;
    case PAIR_BRACKET_IMAGE:
        handleImageHighlight(t);
        break;
    case PAIR_EMPHASIS:
        canvas_.addTraits(range, StyleCanvas::italic);
        break;
    case PAIR_MATH:
        handleLatexHighlight(t, range);
        walk = false;
        break;
    case PAIR_PARENTHESES:
        // Parentheses right after a bracket pair or an image hold its address, which is coloured
        // as a whole and not walked, so nothing in it is styled as prose. Other parentheses are
        // ordinary text and are walked.
        if (t->follows(PAIR_BRACKET)) {
            canvas_.setForeground(range, style_.link_attribute_color);
            walk = false;
        } else if (t->follows(PAIR_BRACKET_IMAGE)) {
            canvas_.setForeground(range, style_.image_attribute_color);
            walk = false;
        }
        break;
    case PAIR_STRONG:
        canvas_.addTraits(range, StyleCanvas::bold);
        break;
    case PAIR_TRANSCLUSION:
        canvas_.setForeground(range, highlight);
        handleTransclusionItem(t, range);
        break;
    case STRIKE_MARKER:
        // Markers without a partner strike nothing and stay plain text; backtick runs below follow
        // the same rule.
        if (t->hasMate)
            canvas_.setForeground(range, highlight);
        walk = false;
        break;
    case PAIR_STRIKETHROUGH:
        handleStrikethroughStyle(range);
        break;
    case EMPHASIS_START:
    case EMPHASIS_END:
    case STRONG_START:
    case STRONG_END:
    case TRANSCLUSION_OPEN:
    case TRANSCLUSION_CLOSE:
    case HTML_COMMENT_OPEN:
    case HTML_COMMENT_CLOSE:
    case HARD_LINE_BREAK:
        canvas_.setForeground(range, highlight);
        walk = false;
        break;
    case BACKTICK_RUN:
        if (t->hasMate)
            canvas_.setForeground(range, style_.code_backtick_color);
        walk = false;
        break;
    case CODE_FENCE_MARKER:
        canvas_.setForeground(range, style_.code_backtick_color);
        walk = false;
        break;
    case PAIR_HTML_COMMENT:
        canvas_.setForeground(range, highlight);
        canvas_.addTraits(range, StyleCanvas::italic);
        break;
    case HEADER_MARKER_1:
    case HEADER_MARKER_2:
    case HEADER_MARKER_3:
    case HEADER_MARKER_4:
    case HEADER_MARKER_5:
    case HEADER_MARKER_6:
        handleIndentationForHeader(t);
        canvas_.setForeground(range, highlight);
        walk = false;
        break;
    case BULLET_MARKER:
    case ENUMERATED_MARKER:
        handleTaskListItem(t);
        canvas_.setForeground(range, highlight);
        walk = false;
        break;
    // Types not listed, plain text among them, keep what the tokens around them gave, and their
    // children are not visited.
    default:
        walk = false;
        break;
    }
    // Comes after the token's own style so that the children's styles land on top. The whole pass
    // is handed on, as each child cuts its own range to it.
    if (walk && t->child())
        handleTokenTree(t->child(), pass);
}

// Headings

void TokenStyler::handleHeaderLink(const KeptToken *heading)
{
    if (heading->len == 0)
        return;
    if (const KeptToken *label = parse_->headerManualLabel(heading))
        canvas_.setForeground(rangeOf(label), style_.highlight_text_color);
}

// Hangs the marker to the left of the text. With an indent of 40 and a marker 24 wide, the first
// line starts at 16 and wrapped lines at 40. A marker wider than the indent starts at 0.
void TokenStyler::handleIndentationForHeader(const KeptToken *marker)
{
    // Only a marker at the very start of a line is hung; one behind a quote mark or a list marker
    // keeps the indent it was given there.
    if (marker->len == 0 || (marker->start > 0 && text_[qsizetype(marker->start) - 1] != QLatin1Char('\n')))
        return;
    const qreal width = widthOf(QStringView(text_).sliced(qsizetype(marker->start), qsizetype(marker->len)));
    ParagraphStyle style = context_.typing.paragraph;
    style.firstLineHeadIndent = std::max<qreal>(indent_ - width, 0);
    style.headIndent = std::max<qreal>(indent_, 0);
    canvas_.setParagraph(lineAt(qsizetype(marker->start)), style);
}

void TokenStyler::handleIndentationForDelimiter(const KeptToken *rule)
{
    if (rule->len == 0 || (rule->start > 0 && text_[qsizetype(rule->start) - 1] != QLatin1Char('\n')))
        return;
    // The width of three dashes stands in for any rule, however it is written or however long it
    // is. With an indent of 40 and dashes measuring 17.3, the line starts at 40 - 18 = 22.
    const qreal width = std::ceil(widthOf(u"---"));
    ParagraphStyle style = context_.typing.paragraph;
    style.firstLineHeadIndent = std::max<qreal>(indent_ - width, 0);
    canvas_.setParagraph(lineAt(qsizetype(rule->start)), style);
}

// Quotes and lists

void TokenStyler::handleBlockquoteIndentation(TextRange range)
{
    // Each line is measured by itself, since the number of marks can differ from line to line.
    // With an indent of 40 and a "> " 12 wide, the line starts at 40 and wraps at 52, under its
    // first letter. A line with no leading mark or space keeps the paragraph style it has.
    for (const TextRange &paragraph : paragraphsIn(range)) {
        const TextRange run = runIn(text_, paragraph, isQuoteIndent);
        if (run.length <= 0)
            continue;
        ParagraphStyle style = context_.typing.paragraph;
        style.firstLineHeadIndent = std::min(indent_, maximumIndent);
        style.headIndent =
            std::min(indent_ + widthOf(QStringView(text_).sliced(run.location, run.length)), maximumIndent);
        canvas_.setParagraph(paragraph, style);
    }
}

// Makes the wrapped and following lines of an item line up with the text after its marker. Nested
// items are walked later and set their own paragraphs over these.
void TokenStyler::handleListIndentationForItem(const KeptToken *item, TextRange range)
{
    const KeptToken *marker = nullptr;
    // The marker is looked for among the children of the item's first child. An item without one
    // there gets no indent.
    if (item->child())
        for (const KeptToken *t = item->child()->child(); t; t = t->next())
            if (t->type == BULLET_MARKER || t->type == ENUMERATED_MARKER) {
                marker = t;
                break;
            }
    if (!marker)
        return;
    // In a task item the text begins after the box, so the box counts as part of the marker.
    const KeptToken *box = parse_->taskMarker(marker);
    const KeptToken *last = box ? box : marker;
    const TextRange itemRange = rangeOf(item);
    const qsizetype markerEnd = qsizetype(last->start + last->len);
    // Keeps the length of the range searched below from going negative.
    if (markerEnd > itemRange.end())
        return;
    TextRange space = runIn(text_, TextRange{markerEnd, itemRange.end() - markerEnd}, StyleScan::isSpace);
    // The run stops at the line's end: the text after the marker is what
    // the wrapped lines line up with.
    if (space.length > 0) {
        const qsizetype lineEnd = text_.indexOf(QLatin1Char('\n'), space.location);
        if (lineEnd >= 0 && lineEnd < space.end())
            space.length = lineEnd - space.location;
    }
    // Everything from the item's start to the first letter of its text, for example "- [ ] " for a
    // task.
    const QString prefix = text_.mid(itemRange.location, markerEnd + space.length - itemRange.location);
    // Tabs are measured apart from the rest, each as tabWidth spaces. With 4 spaces of 5 each, a
    // tab adds 20, so a tab followed by a "- " 12 wide makes an indent of 32.
    const qsizetype tabs = prefix.count(QLatin1Char('\t'));
    QString withoutTabs = prefix;
    withoutTabs.remove(QLatin1Char('\t'));
    const qreal tabStep = std::ceil(widthOf(QString(context_.tabWidth, QLatin1Char(' '))));
    const qreal indent = widthOf(withoutTabs) + qreal(tabs) * tabStep;
    // Splits the whole item, not just the part in the pass, so that the test for the item's first
    // line holds even when the pass starts further down.
    for (const TextRange &paragraph : paragraphsIn(itemRange)) {
        const TextRange part = intersection(paragraph, range);
        if (part.length <= 0)
            continue;
        ParagraphStyle style = context_.typing.paragraph;
        // The first line starts at the plain indent because the marker itself fills the space;
        // later lines have no marker and start where the text does.
        style.firstLineHeadIndent =
            std::min(paragraph.location == itemRange.location ? indent_ : indent_ + indent, maximumIndent);
        style.headIndent = std::min(indent_ + indent, maximumIndent);
        canvas_.setParagraph(part, style);
    }
}

// Styles the box after a list marker and, when it is ticked, the rest of the line. It runs when
// the marker is met, before the tokens that follow it.
void TokenStyler::handleTaskListItem(const KeptToken *marker)
{
    const KeptToken *box = parse_->taskMarker(marker);
    if (!box)
        return;
    const KeptToken *open = box->child();
    if (isType(open, BRACKET_OPEN)) {
        canvas_.addTraits(rangeOf(open), StyleCanvas::bold);
        if (isType(parse_->mateOf(open), BRACKET_CLOSE))
            canvas_.addTraits(rangeOf(parse_->mateOf(open)), StyleCanvas::bold);
    }
    const KeptToken *content = open ? open->next() : nullptr;
    if (!content)
        return;
    canvas_.setLink(rangeOf(content), taskLink);
    canvas_.addTraits(rangeOf(content), 0);
    // A single space means an open task. Any other mark, such as the x in "[x]", counts as done.
    if (QStringView(text_).sliced(qsizetype(content->start), qsizetype(content->len)) == u" ")
        return;
    // Only the siblings after the box are struck. They get their own rules later in the same
    // chain, so a link in a done task still shows link colours over the colour set here.
    for (const KeptToken *rest = box->next(); rest; rest = rest->next()) {
        canvas_.setForeground(rangeOf(rest), style_.task_complete_text_color);
        canvas_.setStrikethrough(rangeOf(rest));
    }
}

// Links, images, transclusions

bool TokenStyler::linkTest(const KeptToken *bracket) const
{
    // A bracket pair counts as a link when another pair, parentheses or a colon follows, as in
    // [a][b], [a](b) and [a]: b.
    if (const KeptToken *next = bracket->next())
        if (next->type == PAIR_BRACKET || next->type == PAIR_PARENTHESES || next->type == COLON)
            return true;
    // The second half of [a][b], which has nothing after it to tell it by.
    if (bracket->follows(PAIR_BRACKET))
        return true;
    if (const KeptToken *opener = bracket->child()) {
        // Relies on the order of the token types: the openers from abbreviation to citation must
        // stay next to each other. Plain BRACKET_OPEN is left out, as it proves nothing by itself.
        const bool reference = (opener->type >= BRACKET_ABBREVIATION_OPEN && opener->type <= BRACKET_CITATION_OPEN)
            || opener->type == BRACKET_VARIABLE_OPEN;
        if (reference && !opener->unmatched)
            return true;
    }
    return false;
}

// Colours the direct children one by one, openers apart from the title. The walk goes into the
// bracket afterwards, so markers nested in the title put their own colours on top.
void TokenStyler::handleLinkHighlight(const KeptToken *bracket)
{
    for (const KeptToken *child = bracket->child(); child; child = child->next()) {
        const bool outline = (child->type >= BRACKET_OPEN && child->type <= BRACKET_CITATION_OPEN)
            || child->type == BRACKET_VARIABLE_OPEN;
        canvas_.setForeground(rangeOf(child), outline ? style_.link_outline_color : style_.link_title_color);
    }
    if (const KeptToken *parentheses = bracket->next(); isType(parentheses, PAIR_PARENTHESES))
        for (const KeptToken *child = parentheses->child(); child; child = child->next()) {
            const bool outline = child->type == PAREN_OPEN || child->type == PAREN_CLOSE;
            canvas_.setForeground(rangeOf(child), outline ? style_.link_outline_color : style_.link_attribute_color);
        }
}

// Returns false when the pair holds neither a web nor an e-mail address, which tells the caller to
// treat it as an HTML tag.
bool TokenStyler::handlePairAngleLink(const KeptToken *pair)
{
    if (pair->len < 2)
        return false;
    const TextRange inner{qsizetype(pair->start) + 1, qsizetype(pair->len) - 2};
    const QString innerText = text_.mid(inner.location, inner.length);
    const std::optional<QByteArray> extracted = MarkdownParse::validatedURL(innerText.toUtf8());
    if (!extracted)
        return false;
    // The check runs on the UTF-8 form, but the link is built from the text as typed, with mailto:
    // in front of an e-mail address.
    const QString link =
        MarkdownParse::isEmailAddress(*extracted) ? QStringLiteral("mailto:%1").arg(innerText) : innerText;
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return false;
    canvas_.setLink(inner, url.toString());
    return true;
}

// The alt text shows whether the image can be used. It starts in the outline colour with the rest
// and gets the title colour for references, empty addresses and web images, but for a local file
// only once the probe reports a readable image.
void TokenStyler::handleImageHighlight(const KeptToken *image)
{
    const TextRange whole = rangeOf(image);
    if (whole.length < 3)
        return;
    // Drops the "![" and the "]": for "![cat]", 6 characters long, a range at 0 gives {2,3}.
    const TextRange alt{whole.location + 2, whole.length - 3};
    canvas_.setForeground(whole, style_.image_outline_color);
    const KeptToken *next = image->next();
    if (isType(next, PAIR_BRACKET)) {
        canvas_.setForeground(rangeOf(next), style_.image_outline_color);
        if (next->len >= 2)
            canvas_.setForeground(TextRange{qsizetype(next->start) + 1, qsizetype(next->len) - 2},
                                  style_.image_title_color);
        canvas_.setForeground(alt, style_.image_title_color);
        return;
    }
    // A length of 2 or less is "()" with no address in it, so there is no file to look up.
    if (!isType(next, PAIR_PARENTHESES) || next->len <= 2) {
        canvas_.setForeground(alt, style_.image_title_color);
        return;
    }
    canvas_.setForeground(rangeOf(next), style_.image_attribute_color);
    // Runs from the "!" to the closing parenthesis, since the source is extracted from the
    // complete image markup.
    const QString reference = text_.mid(whole.location, qsizetype(next->start + next->len) - whole.location);
    const std::optional<QString> source = Strings::extractMarkdownImageAttribute(reference, ImageAttribute::source);
    if (!source)
        return;
    if (Strings::isWebPath(*source)) {
        canvas_.setForeground(alt, style_.image_title_color);
        return;
    }
    const std::optional<QUrl> url = Urls::combineURLFor(*source, context_.parentFolder);
    if (!url)
        return;
    // With no probe, or no answer from it, the alt text keeps the outline colour and no issue is
    // recorded.
    const auto status = context_.probe ? context_.probe->status(*url, context_.parentFolder) : std::nullopt;
    if (!status)
        return;
    if (status->readable) {
        if (status->isImage)
            canvas_.setForeground(alt, style_.image_title_color);
    } else if (!status->coveredByBookmark) {
        addAccessIssue(*url);
    }
}

// Puts a link on the name between the braces when it leads to a readable document. A file that is
// readable but no document gets neither a link nor an access issue.
void TokenStyler::handleTransclusionItem(const KeptToken *braces, TextRange range)
{
    if (braces->len < 4)
        return;
    // Two braces on each side: "{{a.md}}", 8 characters long, gives a name of 4 characters
    // starting at offset 2.
    const TextRange name{qsizetype(braces->start) + 2, qsizetype(braces->len) - 4};
    // range is cut to the pass, so a name that goes on past the pass gets no link this time.
    if (name.length <= 0 || name.end() > range.end())
        return;
    const std::optional<QUrl> url = Urls::combineURLFor(text_.mid(name.location, name.length), context_.parentFolder);
    if (!url)
        return;
    const auto status = context_.probe ? context_.probe->status(*url, context_.parentFolder) : std::nullopt;
    if (!status)
        return;
    if (status->readable) {
        if (status->isDocument)
            canvas_.setLink(name, url->toString());
    } else if (!status->coveredByBookmark) {
        addAccessIssue(*url);
    }
}

// Inline styles

void TokenStyler::handleStrikethroughStyle(TextRange range)
{
    // Below 4 characters the two pairs of marks would overlap. For "~~old~~" the marks are {0,2}
    // and {5,2}, and the struck text is {2,3}.
    if (range.length < 4)
        return;
    canvas_.setForeground(TextRange{range.location, 2}, style_.highlight_text_color);
    canvas_.setForeground(TextRange{range.end() - 2, 2}, style_.highlight_text_color);
    const TextRange inside{range.location + 2, range.length - 4};
    canvas_.setForeground(inside, style_.optional_text_color);
    canvas_.setStrikethrough(inside);
}

void TokenStyler::handleInlineCodeHighlight(TextRange range)
{
    canvas_.setForeground(range, style_.code_text_color);
    applyCodeAttributes(range, context_.inlineCode, false);
}

// Math

void TokenStyler::handleLatexHighlight(const KeptToken *t, TextRange range)
{
    // With highlighting off, nothing is coloured here, and math keeps the colours of the text
    // around it.
    if (!context_.syntaxHighlight)
        return;
    canvas_.setForeground(range, style_.math_text_color);
    handleMathTokenTree(t, range);
    // Comments come last so that brackets and commands inside one take the comment colour. The
    // scan works in positions of the view, hence the shift by range.location.
    StyleScan::forEachComment(viewOf(text_, range), [&](TextRange comment) {
        canvas_.setForeground(movedBy(comment, range.location), style_.math_comment_color);
    });
}

// The callers pass the math pair or the code block itself, so the loop also runs on to the
// siblings after it. The range's end is what stops it there. The depth count is separate from that
// of handleTokenTree.
void TokenStyler::handleMathTokenTree(const KeptToken *first, TextRange range)
{
    static thread_local int depth = 0;
    if (depth >= maximumDepth)
        return;
    ++depth;
    for (const KeptToken *t = first; t; t = t->next()) {
        if (qsizetype(t->start) >= range.end())
            break;
        if (meets(rangeOf(t), range))
            handleMathToken(t, range);
    }
    --depth;
}

void TokenStyler::handleMathToken(const KeptToken *t, TextRange range)
{
    const TextRange whole = rangeOf(t);
    switch (t->type) {
    case MATH_PAREN_OPEN:
    case MATH_PAREN_CLOSE:
    case MATH_BRACKET_OPEN:
    case MATH_BRACKET_CLOSE:
    case MATH_DOLLAR:
    case MATH_DOUBLE_DOLLAR:
        // A dollar sign or bracket without a partner does not delimit math and keeps the base
        // colour.
        if (t->hasMate)
            canvas_.setForeground(whole, style_.math_comment_color);
        break;
    case BRACKET_OPEN:
    case BRACKET_CLOSE:
    case PAREN_OPEN:
    case PAREN_CLOSE:
    case TRANSCLUSION_OPEN:
    case TRANSCLUSION_CLOSE:
    case BRACE_OPEN:
    case BRACE_CLOSE:
        canvas_.setForeground(whole, style_.math_bracket_color);
        break;
    case UNDERSCORE:
        canvas_.setForeground(whole, style_.math_special_color);
        break;
    case CARET:
        canvas_.setForeground(TextRange{whole.location, 1}, style_.math_special_color);
        break;
    case AMPERSAND:
    case ESCAPED_CHARACTER:
        canvas_.setForeground(whole, style_.math_comment_color);
        break;
    case LONE_BACKSLASH:
        // The parse splits a command into a backslash and the text after it. Both are joined and
        // searched, so that only the command is coloured and not the rest of the text. The text
        // token is visited next, but has no rule here that would undo the colour.
        if (isType(t->next(), TEXT)) {
            const TextRange both = unionOf(whole, rangeOf(t->next()));
            const TextRange command = movedBy(StyleScan::firstCommand(viewOf(text_, both)), both.location);
            if (command.length > 0)
                canvas_.setForeground(command, style_.math_command_color);
        }
        break;
    default:
        // Pairs and other containers have no colour of their own, so their children are coloured
        // instead.
        if (t->child())
            handleMathTokenTree(t->child(), range);
        break;
    }
}

// HTML

void TokenStyler::handleHTMLHighlight(const KeptToken *t, TextRange range)
{
    // Leaves the colours alone when highlighting is off.
    if (!context_.syntaxHighlight)
        return;
    canvas_.setForeground(range, style_.normal_text_color);
    // Tags are looked for in the whole token, not just in the pass, so that a tag or comment the
    // pass cuts through is still recognised. Positions found are then moved back to those of the
    // text.
    const TextRange whole = intersection(rangeOf(t), TextRange{0, text_.size()});
    StyleScan::forEachTag(viewOf(text_, whole), [&](TextRange found) {
        const TextRange tag = movedBy(found, whole.location);
        const TextRange visible = intersection(tag, range);
        if (visible.length <= 0)
            return;
        const QStringView tagText = QStringView(text_).sliced(tag.location, tag.length);
        if (tagText.startsWith(u"<!--") && tagText.endsWith(u"-->")) {
            canvas_.setForeground(visible, style_.highlight_text_color);
            canvas_.addTraits(visible, StyleCanvas::italic);
            return;
        }
        // The bracket is two characters wide in "</p>" at the left and in "<br/>" at the right,
        // else one. The test for more than 3 visible characters makes sure that two on each side
        // fit without overlapping.
        const qsizetype left = visible.length > 3 && tagText.size() > 1 && tagText[1] == u'/' ? 2 : 1;
        const qsizetype right = visible.length > 3 && tagText.size() > 1 && tagText[tagText.size() - 2] == u'/' ? 2 : 1;
        canvas_.setForeground(TextRange{visible.location, left}, style_.html_bracket_color);
        canvas_.setForeground(TextRange{visible.end() - right, right}, style_.html_bracket_color);
        // What lies between the brackets: for "<br/>" the left takes 1 and the right 2 of 5,
        // leaving "br". An empty tag leaves nothing and ends here.
        const TextRange inside{tag.location + left, tag.length - left - right};
        if (inside.length <= 0)
            return;
        canvas_.setForeground(inside, style_.normal_text_color);
        // The tag's name goes first, then the attributes, then the quoted values, so a word inside
        // quotes ends in the value colour.
        canvas_.setForeground(runIn(text_, inside, StyleScan::isWordCharacter), style_.html_tag_color);
        StyleScan::forEachAttribute(viewOf(text_, inside), [&](TextRange attribute) {
            canvas_.setForeground(movedBy(attribute, inside.location), style_.html_attribute_color);
        });
        StyleScan::forEachQuoted(viewOf(text_, inside), [&](TextRange value) {
            canvas_.setForeground(movedBy(value, inside.location), style_.html_value_color);
        });
    });
}

// Code blocks

QList<CodeBlockItem> TokenStyler::codeBlocksInTokenTree(const token *first)
{
    QList<CodeBlockItem> blocks;
    walkTokens(first, [&blocks](const token *t) {
        // The returned value tells the walk whether to go into the token. A code block is recorded
        // and not entered.
        if (t->type == BLOCK_CODE_FENCED || t->type == BLOCK_CODE_INDENTED) {
            blocks.append(CodeBlockItem::itemWith(rangeOf(t)));
            return false;
        }
        // Code blocks sit only in blocks: the inline tokens of a paragraph
        // hold none, so the walk stays out of them.
        return KeptParse::mayHoldCodeBlocks(t->type);
    });
    return blocks;
}

// Gives the same kind of list for a kept tree, which has its code blocks collected already, so no
// walk is needed.
QList<CodeBlockItem> TokenStyler::codeBlocksOf(const KeptParse &parse)
{
    QList<CodeBlockItem> blocks;
    for (const KeptToken *block : parse.codeBlocks())
        blocks.append(CodeBlockItem::itemWith(rangeOf(block)));
    return blocks;
}

// Lays down the code font, colours and paragraph first, then adjusts the indent of single lines,
// then colours by language, and paints the fences at the end.
void TokenStyler::handleCodeBlock(const KeptToken *block, TextRange range)
{
    const TextAttributes &code = context_.codeBlock;
    applyCodeAttributes(range, code, true);
    const TextRange whole = intersection(rangeOf(block), TextRange{0, text_.size()});
    // Lines are taken from the whole block so that leading space is measured from the line's start
    // even when the pass begins inside the line; the style is then set only on the part in the
    // pass.
    for (const TextRange &paragraph : paragraphsIn(whole)) {
        const TextRange part = intersection(paragraph, range);
        if (part.length <= 0)
            continue;
        const TextRange run = runIn(text_, paragraph, isCodeIndent);
        if (run.length <= 0)
            continue;
        ParagraphStyle style = code.paragraph;
        const qreal indent = style.firstLineHeadIndent;
        // Wrapped lines line up with the code's own indentation: an indent of 10 and leading
        // spaces 32 wide give a wrap at 42. Measured in the code font, unlike widthOf, which uses
        // the body font.
        const qreal width = std::ceil(codeMetrics_.horizontalAdvance(text_.mid(run.location, run.length)));
        style.firstLineHeadIndent = std::min(indent, maximumIndent);
        style.headIndent = std::min(indent + width, maximumIndent);
        canvas_.setParagraph(part, style);
    }
    const KeptToken *fence = block->child();
    // Indented blocks have no fence and so no language; they are finished here.
    if (block->type != BLOCK_CODE_FENCED || !fence || !fence->child())
        return;
    // Only a text token straight after the fence marker can name a language; without one the block
    // keeps the plain code colours.
    if (context_.syntaxHighlight && isType(fence->child()->next(), TEXT)) {
        // The name runs from the end of the marker to the end of the fence line. For "```Mermaid "
        // and a newline, that is 3 to 11, which trims and lowers to "mermaid".
        const qsizetype start = qsizetype(fence->child()->start + fence->child()->len);
        qsizetype end = qsizetype(fence->start + fence->len);
        // Without the line end; a fence on the text's last line has none.
        if (end > start && text_[end - 1] == QLatin1Char('\n'))
            --end;
        const QString language = text_.mid(start, end - start).trimmed().toLower();
        if (!language.isEmpty()) {
            // latex and xml must match exactly, while any name containing html will do, such as
            // xhtml. Other names leave the block in plain code colours.
            if (language == QLatin1String("latex"))
                handleLatexHighlight(block, range);
            else if (language.contains(QLatin1String("html")) || language == QLatin1String("xml"))
                handleHTMLHighlight(block, range);
            else if (language == LangId::mermaid)
                handleCodeHighlight(block, LangId::mermaid, range);
        }
    }
    // The fences, the language name with them, are coloured last.
    for (const KeptToken *line : {fence, fence->tail()})
        if (meets(rangeOf(line), range))
            canvas_.setForeground(rangeOf(line), style_.code_backtick_color);
}

// Colours in layers: the base code colour, then for mermaid the brackets and operators the
// markdown parse has already found, then the language's patterns.
void TokenStyler::handleCodeHighlight(const KeptToken *block, const QString &language, TextRange range)
{
    const TextRange whole = intersection(rangeOf(block), TextRange{0, text_.size()});
    const TextRange visible = intersection(whole, range);
    if (visible.length <= 0)
        return;
    canvas_.setForeground(visible, style_.code_text_color);
    if (language == LangId::mermaid)
        handleCodeTokenTreeHighlight(block, range, style_.code_bracket_color);
    // Looking up a new language inserts an empty entry, which is filled at once, so the rules are
    // made on first use and taken from the table after that.
    std::shared_ptr<CodeSyntax> &rules = syntax_[language];
    if (!rules)
        rules = CodeSyntax::syntaxFor(language);
    // The order decides which colour stays: a number or keyword inside a string ends in the string
    // colour, and everything inside a comment in the comment colour.
    const std::pair<const QStringList *, const QColor *> order[] = {
        {&rules->numbers, &style_.code_number_color},    {&rules->keywords, &style_.code_keyword_color},
        {&rules->types, &style_.code_keyword_color},     {&rules->specials, &style_.code_special_color},
        {&rules->operators, &style_.code_bracket_color}, {&rules->strings, &style_.code_quoted_color},
        {&rules->comments, &style_.code_comment_color},
    };
    // The patterns run over the whole block, so that a string or comment that begins before the
    // pass is still found. Only the part of the match inside the pass is coloured.
    for (const auto &[patterns, colour] : order)
        for (const QRegularExpression &expression : rules->compiled(*patterns))
            forEachMatch(text_, whole, expression, [&](TextRange match) {
                const TextRange part = intersection(match, range);
                if (part.length > 0)
                    canvas_.setForeground(part, *colour);
            });
}

// Reuses the markdown tokens to find punctuation in code. It starts at the block itself and goes
// down through its children, and the range's end keeps it from running on into the blocks that
// follow.
void TokenStyler::handleCodeTokenTreeHighlight(const KeptToken *first, TextRange range, const QColor &colour)
{
    static thread_local int depth = 0;
    if (depth >= maximumDepth)
        return;
    ++depth;
    for (const KeptToken *t = first; t; t = t->next()) {
        if (qsizetype(t->start) >= range.end())
            break;
        if (!meets(rangeOf(t), range))
            continue;
        // Punctuation gets the one colour and is not entered; the other types are only looked into
        // for what they hold.
        switch (t->type) {
        case STAR:
        case BRACKET_OPEN:
        case BRACKET_CLOSE:
        case PAREN_OPEN:
        case PAREN_CLOSE:
        case ANGLE_OPEN:
        case ANGLE_CLOSE:
        case TRANSCLUSION_OPEN:
        case TRANSCLUSION_CLOSE:
        case AMPERSAND:
        case COLON:
        case EM_DASH:
        case EN_DASH:
        case ELLIPSIS:
        case HTML_COMMENT_CLOSE:
        case EQUALS:
        case PIPE_RUN:
        case PLUS:
        case SLASH:
        case CARET:
        case LONE_BACKSLASH:
        case BRACE_OPEN:
        case BRACE_CLOSE:
        case PERCENT:
        case 220:
            canvas_.setForeground(rangeOf(t), colour);
            break;
        default:
            if (t->child())
                handleCodeTokenTreeHighlight(t->child(), range, colour);
            break;
        }
    }
    --depth;
}
