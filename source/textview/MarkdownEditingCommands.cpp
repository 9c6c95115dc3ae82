/*
 * Turns the text view's menu commands and its Tab keys into edits of the Markdown text. A command
 * handler or the event filter passes the edit to the environment's wrapper, which runs it as one
 * step, while a direct call to a public method skips that wrapper. An edit reads the selection as
 * offsets into the plain text, works out the lines it covers, changes them inside a
 * TextEditSession and sets the caret or selection last. Caret movements change no text and share
 * one routine that keeps the position within the document. The environment must be filled with its
 * defaults before a command runs, because most of its functions are called without a test.
 */
#include "textview/MarkdownEditingCommands.h"

#include "platform/NotificationCenter.h"
#include "platform/Responder.h"
#include "platform/UserDefaults.h"
#include "settings/EditorSettings.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "textview/ImageAttachment.h"
#include "textview/TextEditSession.h"
#include "textview/TextLines.h"
#include "util/Strings.h"
#include "util/Urls.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

using TextLines::lineRange;

namespace {

// An underscore is punctuation and parts words, while symbols such as "+" and "$" belong to the
// word around them.
bool isWordSeparator(QChar character) { return character.isSpace() || character.isPunct(); }

// The white space a paragraph starts with, up to its line end: an item goes
// after the indentation and never past the end of the line.
qsizetype leadingIndentation(const QString &text, TextRange paragraph)
{
    qsizetype length = 0;
    while (length < paragraph.length) {
        const QChar character = text.at(paragraph.location + length);
        // A line end is white space too, so it needs its own test: a blank line of two spaces
        // gives 2, where without the test it would give 3 and the item would land on the next
        // line.
        if (character == QLatin1Char('\n') || !character.isSpace())
            break;
        ++length;
    }
    return length;
}

// The indentation shiftSelectedLinesLeft takes from a line's start: one to
// four spaces, or one tab.
qsizetype outdentLength(const QString &text, TextRange line)
{
    // One kind of indentation goes per call: a tab followed by two spaces loses the tab alone, and
    // two spaces followed by a tab lose the two spaces.
    if (line.length > 0 && text.at(line.location) == QLatin1Char('\t'))
        return 1;
    qsizetype spaces = 0;
    while (spaces < 4 && spaces < line.length && text.at(line.location + spaces) == QLatin1Char(' '))
        ++spaces;
    return spaces;
}

QString indentString(const EditorSettings &settings)
{
    return settings.insertTabsForIndent ? QStringLiteral("\t") : QString(settings.indentWidth, QLatin1Char(' '));
}

// An odd caret height gives a half, which goes up: a height of 17 makes 8.5 into 9 and 25.5 into
// 26.
qint64 roundHalfAwayFromZero(double value) { return qint64(std::round(value)); }

} // namespace

// MARK: Installation

MarkdownEditingCommands::MarkdownEditingCommands(QTextEdit *view, Environment environment)
    : QObject(view),
      view_(view),
      isSkipped_(isWordSeparator)
{
    setObjectName(QStringLiteral("markdownEditingCommands"));
    setEnvironment(std::move(environment));
}

MarkdownEditingCommands *MarkdownEditingCommands::install(QTextEdit *view, Environment environment)
{
    if (MarkdownEditingCommands *commands = of(view)) {
        // The handlers and the event filter reach the environment through this object, so they use
        // the new one without being set up again. The characters set with setSkipCharacters stay.
        commands->setEnvironment(std::move(environment));
        return commands;
    }
    auto *commands = new MarkdownEditingCommands(view, std::move(environment));
    commands->registerCommands();
    view->installEventFilter(commands);
    return commands;
}

MarkdownEditingCommands *MarkdownEditingCommands::of(const QTextEdit *view)
{
    // The lookup goes by type among the view's direct children, so it relies on the constructor
    // making the view the parent. A null view gives null.
    return view ? view->findChild<MarkdownEditingCommands *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void MarkdownEditingCommands::setEnvironment(Environment environment)
{
    // From here on every function but documentName and imageURLFor is filled in, so those two are
    // the ones to test before a call.
    environment_ = std::move(environment);
    // The defaults capture the view rather than this object; the view is the parent, and this
    // object is deleted with it.
    QTextEdit *view = view_;
    if (!environment_.scrollCaretToVisible)
        environment_.scrollCaretToVisible = [view] { view->ensureCursorVisible(); };
    if (!environment_.scrollToTop)
        environment_.scrollToTop = [view] {
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        };
    if (!environment_.now)
        environment_.now = [] { return QDateTime::currentDateTime(); };
    if (!environment_.userEdit)
        environment_.userEdit = [](const std::function<void()> &edit) { edit(); };
    // This copies userEdit and so has to come after userEdit got its default; the other way round
    // levelEdit could stay empty, and calling an empty std::function throws.
    if (!environment_.levelEdit)
        environment_.levelEdit = environment_.userEdit;
}

void MarkdownEditingCommands::registerCommands()
{
    CommandHandlers *handlers = CommandHandlers::of(view_);
    // Whether the command moves lines to another level.
    enum Kind : bool { edit = false, levels = true };
    // An entry without a third value is a plain edit; a new command that changes indentation needs
    // "levels" to go through levelEdit.
    const struct {
        Command command;
        void (MarkdownEditingCommands::*action)();
        Kind kind = edit;
    } table[] = {
        {Command::insertHeading, &MarkdownEditingCommands::insertHeading},
        {Command::insertStrikethrough, &MarkdownEditingCommands::insertStrikethrough},
        {Command::insertUnorderedList, &MarkdownEditingCommands::insertUnorderedList},
        {Command::insertOrderedList, &MarkdownEditingCommands::insertOrderedList},
        {Command::insertTaskList, &MarkdownEditingCommands::insertTaskList},
        {Command::insertBlockquote, &MarkdownEditingCommands::insertBlockquote},
        {Command::insertLink, &MarkdownEditingCommands::insertLink},
        {Command::insertFootnote, &MarkdownEditingCommands::insertFootnote},
        {Command::insertComment, &MarkdownEditingCommands::insertComment},
        {Command::insertInlineMath, &MarkdownEditingCommands::insertInlineMath},
        {Command::insertBlockMath, &MarkdownEditingCommands::insertBlockMath},
        {Command::insertBlockCode, &MarkdownEditingCommands::insertBlockCode},
        {Command::shiftSelectedLinesUp, &MarkdownEditingCommands::shiftSelectedLinesUp},
        {Command::shiftSelectedLinesDown, &MarkdownEditingCommands::shiftSelectedLinesDown},
        {Command::shiftSelectedLinesLeft, &MarkdownEditingCommands::shiftSelectedLinesLeft, levels},
        {Command::shiftSelectedLinesRight, &MarkdownEditingCommands::shiftSelectedLinesRight, levels},
        {Command::shiftLeftAlternate, &MarkdownEditingCommands::shiftLeftAlternate, levels},
        {Command::shiftRightAlternate, &MarkdownEditingCommands::shiftRightAlternate, levels},
        {Command::indentByTab, &MarkdownEditingCommands::indentByTab, levels},
        {Command::outdentByTab, &MarkdownEditingCommands::outdentByTab, levels},
        {Command::insertStrong, &MarkdownEditingCommands::insertStrong},
        {Command::insertEmphasis, &MarkdownEditingCommands::insertEmphasis},
        {Command::insertInlineCode, &MarkdownEditingCommands::insertInlineCode},
        {Command::insertNewParagraph, &MarkdownEditingCommands::insertNewParagraph},
        {Command::insertDelimiter, &MarkdownEditingCommands::insertDelimiter},
        {Command::insertMetadata, &MarkdownEditingCommands::insertMetadata},
        {Command::insertTOC, &MarkdownEditingCommands::insertTOC},
    };
    for (const auto &entry : table) {
        // The handler holds a QPointer, so a command that arrives after this object is deleted
        // does nothing.
        QPointer<MarkdownEditingCommands> self(this);
        handlers->on(entry.command, std::function<void()>([self, action = entry.action, kind = entry.kind] {
                         if (!self)
                             return;
                         // The inner lambda refers to the handler's own captures and is passed as
                         // a temporary, so the wrapper has to run it before returning.
                         if (kind == levels)
                             self->asLevelEdit([&] { (self->*action)(); });
                         else
                             self->asUserEdit([&] { (self->*action)(); });
                     }));
    }
    // This changes a setting and no text, so it needs neither an edit wrapper nor this object.
    handlers->on(Command::toggleTypewriterMode, std::function<void()>(&MarkdownEditingCommands::toggleTypewriterMode));
    // The date menu opens at the button that asked for it.
    QPointer<MarkdownEditingCommands> self(this);
    // No edit wrapper here: opening the menu changes nothing, and the chosen text gets its own
    // wrapper when it is inserted.
    handlers->on(Command::insertDateAndTime, [self](QObject *sender) {
        // A sender that is no widget, or none at all, gives null, and a hidden button counts as
        // none; the menu then opens at the caret.
        auto *anchor = qobject_cast<QWidget *>(sender);
        if (self)
            self->insertDateAndTime(anchor && anchor->isVisible() ? anchor : nullptr);
    });
}

bool MarkdownEditingCommands::eventFilter(QObject *watched, QEvent *event)
{
    // When Tab is set to move the focus, the keys are left to the view.
    if (watched != view_ || event->type() != QEvent::KeyPress || view_->tabChangesFocus())
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so that it cannot spoil the exact comparisons below; Tab with
    // Control or Alt still fails them and passes on.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        asLevelEdit([this] { indentByTab(); });
        // Returning true ends the event here; otherwise the view would handle the same key a
        // second time.
        return true;
    }
    if (key->key() == Qt::Key_Backtab && (modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier)) {
        asLevelEdit([this] { outdentByTab(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// MARK: Helpers

TextRange MarkdownEditingCommands::selectionRange() const
{
    // selectionStart is the lower position whichever way the selection was made, so the length is
    // never negative; with a bare caret it is 0.
    const QTextCursor cursor = view_->textCursor();
    return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

QString MarkdownEditingCommands::selectedText() const
{
    const TextRange selection = selectionRange();
    return charactersOf(view_->document()).mid(selection.location, selection.length);
}

void MarkdownEditingCommands::replaceSelection(const QString &text, qsizetype caretOffset)
{
    TextEditSession session(view_);
    const TextRange selection = session.selection();
    // The text goes over the range read before the edit, and the caret offset counts from the
    // start of that range, within the new text.
    session.replace(selection, text);
    session.setCaret(selection.location + caretOffset);
}

void MarkdownEditingCommands::insertAfterSelection(const QString &text)
{
    TextEditSession session(view_);
    const qsizetype end = session.selection().end();
    session.insert(end, text);
    session.setCaret(end + text.size());
}

void MarkdownEditingCommands::insertAfterCurrentLine(const QString &text)
{
    TextEditSession session(view_);
    const TextRange selection = session.selection();
    // A zero-length range at the selection's end picks the last selected line only. The range
    // includes the line end: with the caret in "ab" of "ab\ncd", end is 3 and the text goes in
    // front of "cd".
    const qsizetype end = lineRange(session.text(), TextRange{selection.end(), 0}).end();
    // The last line has no line end of its own: the text starts a new line.
    const bool needsLineEnd =
        end > 0 && session.text().at(end - 1) != QLatin1Char('\n') && !text.startsWith(QLatin1Char('\n'));
    // After a last line "ab", "{{TOC}}\n" goes in as "\n{{TOC}}\n". In an empty text end is 0 and
    // nothing is added in front.
    const QString inserted = needsLineEnd ? QStringLiteral("\n") + text : text;
    session.insert(end, inserted);
    session.setCaret(end + inserted.size());
}

// MARK: Headings, links and notes

void MarkdownEditingCommands::insertHeading()
{
    TextEditSession session(view_);
    const QString &text = session.text();
    const TextRange selection = session.selection();
    const qsizetype location = selection.location;
    // With several lines selected the range covers them all, but the marks go to its start, so
    // only the first line becomes a heading.
    const TextRange line = lineRange(text, selection);

    QString marks = QStringLiteral("# ");
    if (!text.isEmpty() && !(location == text.size() && line.length == 0)) {
        // Heading marks count only at the line's start: "Use ####### now"
        // is text, not a heading.
        static const QRegularExpression headingMarks(QStringLiteral("\\A(#+) "));
        const QRegularExpressionMatch match = headingMarks.match(QStringView(text).mid(line.location, line.length));
        // The match counts the marks and one space, so "###### " has length 7 and is taken away,
        // while "##### " has 6 and gets one more mark below. Repeated runs thus step from level 1
        // to 6 and then back to plain text.
        if (match.hasMatch() && match.capturedLength() > 6) {
            session.remove(TextRange{line.location, match.capturedLength()});
            // A caret inside the removed marks would fall before the line: at offset 3 of "######
            // x" it would be 3 - 7 = -4, so it stops at the line's start.
            session.setCaret(std::max(location - match.capturedLength(), line.location));
            return;
        }
        // An empty line in the middle of the text gives a null character here, which matches
        // neither test and leaves "# " as the marks.
        const QChar first = line.length > 0 ? text.at(line.location) : QChar();
        if (first == QLatin1Char(' ') || first == QLatin1Char('#'))
            marks = QStringLiteral("#");
    }
    session.insert(line.location, marks);
    session.setCaret(location + marks.size());
}

void MarkdownEditingCommands::insertLink()
{
    const QString selected = selectedText();
    // Without a selection the caret goes between the brackets to type the title. With "site"
    // selected the offset is 4 + 3 = 7, right after the "(" of "[site]()", to type the address.
    replaceSelection(QStringLiteral("[%1]()").arg(selected), selected.isEmpty() ? 1 : selected.size() + 3);
}

void MarkdownEditingCommands::insertFootnote()
{
    const QString selected = selectedText();
    // The two extra characters are "[^", so the caret ends up just before the closing bracket:
    // offset 6 for "[^note]".
    replaceSelection(QStringLiteral("[^%1]").arg(selected), selected.size() + 2);
}

void MarkdownEditingCommands::insertComment()
{
    const QString selected = selectedText();
    replaceSelection(QStringLiteral("<!--%1-->").arg(selected), selected.size() + 4);
}

void MarkdownEditingCommands::toggleStyleWithMarkdownChars(const QString &marks)
{
    if (marks.isEmpty())
        return;
    TextEditSession session(view_);
    const TextRange selection = session.selection();
    const qsizetype n = marks.size();
    if (selection.length > 0) {
        session.insert(selection.location, marks);
        // selection.end() dates from before the first insertion, so the opening marks' length is
        // added. With "**" around 3 to 5, the marks go in at 3 and at 7, and the caret ends at 9,
        // behind the closing marks.
        session.insert(selection.end() + n, marks);
        session.setCaret(selection.end() + 2 * n);
    } else {
        session.insert(selection.location, marks + marks);
        session.setCaret(selection.location + n);
    }
}

// MARK: Lists and quotes

void MarkdownEditingCommands::insertOrderedList()
{
    // The "1. " given here is used as it stands only on an empty last line; otherwise
    // insertListItem numbers the lines itself.
    insertListItem(QStringLiteral("1. "), true, QString::fromUtf8(orderedListPattern));
}

void MarkdownEditingCommands::insertUnorderedList()
{
    insertListItem(QStringLiteral("- "), false, QString::fromUtf8(unorderedListPattern));
}

void MarkdownEditingCommands::insertTaskList()
{
    insertListItem(QStringLiteral("- [ ] "), false, QString::fromUtf8(taskListPattern));
}

void MarkdownEditingCommands::insertBlockquote()
{
    insertListItem(QStringLiteral("> "), false, QString::fromUtf8(blockquotePattern));
}

void MarkdownEditingCommands::insertListItem(const QString &item, bool orderedList, const QString &clearingPattern)
{
    const TextRange selection = selectionRange();
    const TextRange paragraph = lineRange(charactersOf(view_->document()), selection);
    // Removal is tried first and changes nothing unless a line matches, so the ranges read above
    // still hold when it returns false. One matching line among many is enough to make the whole
    // command a removal.
    if (removeListControlCharacters(paragraph, clearingPattern))
        return;

    TextEditSession session(view_);
    const QString &text = session.text();
    const QList<TextRange> paragraphs = TextLines::linesIn(text, paragraph);
    if (paragraphs.isEmpty()) {
        // An empty last line: the item goes at the caret.
        session.insert(selection.location, item);
        session.setSelection(TextRange{selection.location + item.size(), selection.length});
        return;
    }
    const qsizetype count = paragraphs.size();
    qsizetype inserted = 0;
    qsizetype insertedInFirst = 0;
    session.beginBackwardEdits();
    // Going from the last line to the first keeps the ranges of the remaining lines valid, since
    // an insertion moves only the text behind it.
    for (qsizetype index = count - 1; index >= 0; --index) {
        const TextRange line = paragraphs.at(index);
        // The number is the line's place in the selection, starting from 1. Markers differ in
        // length from the tenth line on ("9. " has 3 characters, "10. " has 4), so their sizes are
        // added up rather than multiplied.
        const QString marker = orderedList ? QStringLiteral("%1. ").arg(index + 1) : item;
        session.insert(line.location + leadingIndentation(text, line), marker);
        // The first marker moves the selection's start and the others lengthen it. With "a\nb"
        // selected from 0 for 3 characters and "- " as the item, 4 characters go in, 2 of them in
        // the first line, and the selection becomes 2 with length 3 + 4 - 2 = 5.
        inserted += marker.size();
        if (index == 0)
            insertedInFirst = marker.size();
    }
    session.endBackwardEdits();
    // The selection keeps covering its text, now with the items inside it.
    session.setSelection(
        TextRange{selection.location + insertedInFirst, selection.length + inserted - insertedInFirst});
}

bool MarkdownEditingCommands::removeListControlCharacters(TextRange range, const QString &pattern)
{
    const QRegularExpression expression = Strings::icuRegularExpression(pattern);
    if (!expression.isValid())
        return false;
    TextEditSession session(view_);
    const QList<TextRange> paragraphs = TextLines::linesIn(session.text(), range);
    bool removed = false;
    session.beginBackwardEdits();
    for (auto line = paragraphs.crbegin(); line != paragraphs.crend(); ++line) {
        // The expression sees one line at a time, so "\A" in the patterns means the start of that
        // line and not of the whole text.
        const QRegularExpressionMatch match =
            expression.match(QStringView(session.text()).mid(line->location, line->length));
        if (!match.hasMatch())
            continue;
        const qsizetype start = line->location + match.capturedStart();
        // The match includes the indentation, which has to stay: in "  - a" the match has 4
        // characters, 2 are kept, and the 2 of "- " are removed at offset 2.
        const qsizetype kept = leadingIndentation(session.text(), TextRange{start, match.capturedLength()});
        session.remove(TextRange{start + kept, match.capturedLength() - kept});
        // The lines run from last to first, so the final call, for the topmost line that matched,
        // decides where the caret ends up.
        session.setCaret(start + kept);
        removed = true;
    }
    session.endBackwardEdits();
    return removed;
}

// MARK: Blocks at the caret

void MarkdownEditingCommands::insertNewParagraph() { insertAfterSelection(QStringLiteral("  \n\n")); }

// A backslash before the line end is a hard line break in CommonMark.
void MarkdownEditingCommands::insertLinebreak() { insertAfterSelection(QStringLiteral("\\\n")); }

// The text begins with a line end, so insertAfterCurrentLine adds none of its own.
void MarkdownEditingCommands::insertDelimiter() { insertAfterCurrentLine(QStringLiteral("\n-----\n\n")); }

void MarkdownEditingCommands::insertTOC() { insertAfterCurrentLine(QStringLiteral("{{TOC}}\n")); }

void MarkdownEditingCommands::insertMetadata()
{
    environment_.scrollToTop();
    const QString name = environment_.documentName ? environment_.documentName() : QString();
    // Both values go in with a single arg call, so a document name that contains "%2" stays as it
    // is; chained calls would put the date there.
    const QString block = QStringLiteral("Title: %1\nAuthor: \nE-Mail: \nDate: %2\n\n")
                              .arg(name, environment_.now().date().toString(QStringLiteral("yyyy-MM-dd")));
    TextEditSession session(view_);
    // The block goes to the very start wherever the caret was, and the caret then moves to just
    // behind it.
    session.insert(0, block);
    session.setCaret(block.size());
}

QStringList MarkdownEditingCommands::dateAndTimeTexts(const QDateTime &now)
{
    const QLocale locale;
    // The locale's long date without the weekday and with short month
    // names: "Jan 5, 2024", "5. Jan. 2024". The weekday goes with the
    // spaces and punctuation that part it from the date, in any script
    // ("dddd، d MMMM yyyy", "y. MMMM d., dddd"), so the date neither starts
    // nor ends with them.
    QString mediumFormat = locale.dateFormat(QLocale::LongFormat);
    // "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy" here. Apostrophes are left out of the separators
    // so that quoted words in a format keep their quotes. The Unicode option makes letters of
    // other scripts count as word characters: in "yyyy年M月d日dddd" the "日" before the weekday stays.
    static const QRegularExpression weekday(QStringLiteral("dddd[^\\w']*|[^\\w']*dddd"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    mediumFormat.remove(weekday).replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QString mediumDate = locale.toString(now.date(), mediumFormat.trimmed());
    const QString shortDate = locale.toString(now.date(), QLocale::ShortFormat);
    const QString shortTime = locale.toString(now.time(), QLocale::ShortFormat);
    return {mediumDate + QLatin1Char(' ') + shortTime, shortDate + QLatin1Char(' ') + shortTime, mediumDate, shortTime};
}

void MarkdownEditingCommands::insertDateAndTime(QWidget *anchor)
{
    // At most one date menu stays open. A closed menu deletes itself through WA_DeleteOnClose, and
    // the QPointer becomes null with it, so this never touches a deleted menu.
    if (dateMenu_)
        dateMenu_->close();
    auto *menu = new QMenu(tr("Insert Date and Time"), view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSection(menu->title());
    QPointer<MarkdownEditingCommands> self(this);
    // The texts are made when the menu opens, and the action inserts the very text it shows, even
    // if the clock has moved on since.
    for (const QString &text : dateAndTimeTexts(environment_.now()))
        menu->addAction(text, menu, [self, text] {
            if (self)
                self->asUserEdit([&] { self->insertDateText(text); });
        });
    menu->addSeparator();
    menu->addAction(Strings::cancel());
    dateMenu_ = menu;
    // The menu opens below the button's lower left corner or below the caret; cursorRect is in
    // viewport coordinates, hence the viewport's mapping.
    const QPoint position = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height()))
                                   : view_->viewport()->mapToGlobal(view_->cursorRect().bottomLeft());
    // popup returns at once, so the choice arrives later from the event loop; this is why the
    // actions guard this object with a QPointer.
    menu->popup(position);
}

void MarkdownEditingCommands::insertDateText(const QString &text)
{
    // The space parts the date from the word before it; a date that starts
    // the text or a line, or follows a space, needs none.
    const int start = int(selectionRange().location);
    // The document gives a paragraph separator at a line's end, and that counts as white space, so
    // a date at the start of a line gets no space.
    const bool afterWord = start > 0 && !view_->document()->characterAt(start - 1).isSpace();
    const QString inserted = afterWord ? QLatin1Char(' ') + text : text;
    replaceSelection(inserted, inserted.size());
}

void MarkdownEditingCommands::insertImageReference(const std::optional<QString> &title,
                                                   const std::optional<QString> &path)
{
    const QString selected = selectedText();
    QString target;
    if (path) {
        // A path whose escapes cannot be decoded is written as it was given.
        target = Urls::removingPercentEncoding(*path).value_or(*path);
        // A space would end the target of a Markdown link. As the path was decoded first, "a
        // b.png" and "a%20b.png" both come out as "a%20b.png".
        target.replace(QLatin1Char(' '), QStringLiteral("%20"));
    }
    // One arg call fills both places, so a "%2" inside the title is not taken for the target's
    // place.
    const QString reference = QStringLiteral("![%1](%2)").arg(title.value_or(selected), target);

    std::optional<QUrl> imageURL;
    // The resolver gets the path as it was given, not the decoded form written into the reference.
    if (EditorSettings::current().displayInlineImages && path && environment_.imageURLFor)
        imageURL = environment_.imageURLFor(*path);
    // A QTextCursor can change the document even when the view is read-only, so such a view must
    // not reach the cursor edit below.
    if (!imageURL || view_->isReadOnly()) {
        replaceSelection(reference, reference.size());
        return;
    }
    TextEditSession session(view_);
    QTextCursor insertion = view_->textCursor();
    ImageAttachment{reference, *imageURL}.insert(insertion);
    // textCursor() returned a copy, so the view's own caret follows the insertion only when the
    // cursor is set back.
    view_->setTextCursor(insertion);
}

void MarkdownEditingCommands::insertFileWithPath(const QString &path)
{
    if (path.isNull())
        return;
    // The five extra characters are the four braces and the line end: "a.md" gives offset 9, the
    // start of the next line.
    replaceSelection(QStringLiteral("{{%1}}\n").arg(path), path.size() + 5);
}

// MARK: Moving lines

void MarkdownEditingCommands::shiftSelectedLinesRight()
{
    TextEditSession session(view_);
    const TextRange selection = session.selection();
    const TextRange lines = lineRange(session.text(), selection);
    const QString indent = indentString(EditorSettings::current());
    const qsizetype k = indent.size();
    const QList<TextRange> visited = TextLines::linesIn(session.text(), lines);
    qsizetype inserted = 0;
    session.beginBackwardEdits();
    for (auto line = visited.crbegin(); line != visited.crend(); ++line) {
        session.insert(line->location, indent);
        inserted += k;
    }
    session.endBackwardEdits();
    // An empty last line yields no lines to visit, yet it is indented too, at the caret.
    if (visited.isEmpty()) {
        session.insert(lines.location, indent);
        inserted = k;
    }
    // The first indent lies before the selection and only the others lengthen it. With four spaces
    // and "a\nb" selected from 0 for 3 characters, 8 go in and the selection becomes 4 with length
    // 7. A bare caret keeps length 0.
    session.setSelection(TextRange{selection.location + k, selection.length + inserted - k});
}

void MarkdownEditingCommands::shiftSelectedLinesLeft()
{
    TextEditSession session(view_);
    const TextRange selection = session.selection();
    const TextRange lines = lineRange(session.text(), selection);
    const QList<TextRange> visited = TextLines::linesIn(session.text(), lines);
    // The two sums are kept apart because the first line's loss moves the selection's start, while
    // the losses of all lines move its end.
    qsizetype first = 0;
    qsizetype others = 0;
    session.beginBackwardEdits();
    for (qsizetype index = visited.size() - 1; index >= 0; --index) {
        const TextRange line = visited.at(index);
        const qsizetype removed = outdentLength(session.text(), line);
        session.remove(TextRange{line.location, removed});
        (index == 0 ? first : others) += removed;
    }
    session.endBackwardEdits();
    // The start may lie inside the removed indentation, so it stops at the line's start. With "
    // a\n    b" selected from 2 to 11, the start is max(2 - 4, 0) = 0 and the end 11 - 8 = 3,
    // which covers "a\nb".
    const qsizetype start = std::max(selection.location - first, lines.location);
    // Holding the end at or behind the start keeps the length from going negative.
    const qsizetype end = std::max(selection.end() - first - others, start);
    session.setSelection(TextRange{start, end - start});
}

void MarkdownEditingCommands::shiftSelectedLinesUp()
{
    const TextRange selection = selectionRange();
    // This copy is taken before the edits, so the ranges and the moved line below refer to the old
    // text.
    const QString text = charactersOf(view_->document());
    const TextRange block = lineRange(text, selection);
    if (block.location == 0)
        return;
    TextEditSession session(view_);
    // The character before the block is the line end of the line above, so its line range is that
    // whole line.
    const TextRange above = lineRange(text, TextRange{block.location - 1, 0});
    const QString moved = text.mid(above.location, above.length);
    session.remove(above);
    // Removing the line above pulls the block up by its length. For "a\nb" with the caret in "b",
    // end is 3 - 2 = 1; "b" then gets a line end, "a\n" goes in at 2, and the text becomes
    // "b\na\n".
    qsizetype end = block.end() - above.length;
    // The block was the last line, without a line end: it gets one, so the
    // moved line starts a line of its own.
    if (end != 0 && session.text().at(end - 1) != QLatin1Char('\n')) {
        session.insert(end, QStringLiteral("\n"));
        ++end;
    }
    session.insert(end, moved);
    session.setSelection(TextRange{selection.location - above.length, selection.length});
}

void MarkdownEditingCommands::shiftSelectedLinesDown()
{
    const TextRange selection = selectionRange();
    const QString text = charactersOf(view_->document());
    const TextRange block = lineRange(text, selection);
    // A block that reaches the text's end has no line below it. This includes "a\n" with the caret
    // in "a", as the block ends at 2, the text's size.
    if (block.end() >= text.size())
        return;
    TextEditSession session(view_);
    const TextRange below = lineRange(text, TextRange{block.end(), 0});
    // The last line may lack a line end and gets one, or it would run into the block: "a\nb" with
    // the caret in "a" becomes "b\na\n".
    QString moved = text.mid(below.location, below.length);
    if (!moved.isEmpty() && !moved.endsWith(QLatin1Char('\n')))
        moved += QLatin1Char('\n');
    // The removed line lies behind the block, so block.location is still right for the insertion;
    // the selection then moves by the length with any added line end.
    session.remove(below);
    session.insert(block.location, moved);
    session.setSelection(TextRange{selection.location + moved.size(), selection.length});
}

void MarkdownEditingCommands::indentByTab()
{
    if (EditorSettings::current().indentByTabKey) {
        shiftSelectedLinesRight();
        return;
    }
    // The tab replaces selected text, as typing does.
    replaceSelection(QStringLiteral("\t"), 1);
}

// MARK: Caret movement

void MarkdownEditingCommands::moveCaret(qsizetype location)
{
    // characterCount includes the final paragraph separator, which is no caret position.
    const qsizetype length = view_->document()->characterCount() - 1;
    QTextCursor cursor = view_->textCursor();
    // Clamping lets callers ask for a position past either end. setPosition moves the anchor as
    // well, so a selection is dropped.
    cursor.setPosition(int(std::clamp<qsizetype>(location, 0, std::max<qsizetype>(length, 0))));
    view_->setTextCursor(cursor);
    environment_.scrollCaretToVisible();
}

void MarkdownEditingCommands::moveCursorLeft()
{
    const QTextCursor cursor = view_->textCursor();
    if (cursor.selectionStart() == 0 && !cursor.hasSelection())
        return;
    // The step counts from the selection's start: a selection from 3 to 5 puts the caret at 2.
    moveCaret(std::max(cursor.selectionStart() - 1, 0));
}

void MarkdownEditingCommands::moveCursorRight()
{
    const QTextCursor cursor = view_->textCursor();
    // A selection from 3 to 5 collapses to its end, 5, while a caret at 3 goes to 4. At the text's
    // end moveCaret holds the step back.
    moveCaret(cursor.hasSelection() ? cursor.selectionEnd() : cursor.selectionStart() + 1);
}

void MarkdownEditingCommands::moveCursorVertically(bool up)
{
    const QTextCursor cursor = view_->textCursor();
    // The view's own caret may be at the selection's end, so a second cursor measures the
    // rectangle at its start.
    QTextCursor start(view_->document());
    start.setPosition(cursor.selectionStart());
    const QRect caret = view_->cursorRect(start);
    const qint64 height = caret.height();
    // The probe point lies half a line above the caret's top or half a line below its bottom: with
    // top 100 and height 17, y is 91 or 126, inside the neighbouring line when that has a similar
    // height.
    const int y =
        int(up ? caret.top() - roundHalfAwayFromZero(height * 0.5) : caret.top() + roundHalfAwayFromZero(height * 1.5));
    const int target = view_->cursorForPosition(QPoint(caret.x(), y)).position();
    const qsizetype offset = std::abs(target - cursor.selectionStart());
    moveCaret(up ? cursor.selectionStart() - offset : cursor.selectionStart() + offset);
}

void MarkdownEditingCommands::moveCursorUp() { moveCursorVertically(true); }

void MarkdownEditingCommands::moveCursorDown() { moveCursorVertically(false); }

void MarkdownEditingCommands::previousWord()
{
    const QString text = charactersOf(view_->document());
    const QTextCursor cursor = view_->textCursor();
    qsizetype n = cursor.selectionEnd() - 1;
    if (n < 0)
        return;
    // Each round searches back for a separator with a word character right after it, which is a
    // word's start. In "foo bar" a caret at 7 goes to 4. In "foo, bar" a caret at 5 first meets
    // the comma followed by a space, so n drops by one and the next search runs down to 0.
    for (;;) {
        qsizetype found = n - 1;
        while (found >= 0 && !isSkipped(text.at(found)))
            --found;
        if (found < 0) {
            moveCaret(0);
            return;
        }
        if (!isSkipped(text.at(found + 1))) {
            moveCaret(found + 1);
            return;
        }
        --n;
    }
}

void MarkdownEditingCommands::nextWord()
{
    const QString text = charactersOf(view_->document());
    const qsizetype end = view_->textCursor().selectionEnd();
    if (end >= text.size())
        return;
    // The mirror search looks for a separator right after a word character, so the caret lands on
    // a word's end, not on the next word's start. In "foo, bar x" a caret at 3 first finds the
    // space after the comma, goes on, and stops at 8. start grows each round, so the search ends
    // at the text's end at the latest.
    for (qsizetype start = end + 1;; ++start) {
        qsizetype found = start;
        while (found < text.size() && !isSkipped(text.at(found)))
            ++found;
        if (found >= text.size()) {
            moveCaret(text.size());
            return;
        }
        if (!isSkipped(text.at(found - 1))) {
            moveCaret(found);
            return;
        }
    }
}

void MarkdownEditingCommands::moveCursorHome() { moveCaret(0); }

void MarkdownEditingCommands::moveCursorEnd() { moveCaret(view_->document()->characterCount() - 1); }

// MARK: Format actions

void MarkdownEditingCommands::increaseSize()
{
    if (FontManager::incrementFontSize())
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::fontDidChange));
}

void MarkdownEditingCommands::decreaseSize()
{
    if (FontManager::decrementFontSize())
        NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::fontDidChange));
}

void MarkdownEditingCommands::toggleTypewriterMode()
{
    // The preference is written before the notification goes out, so an observer that reads it
    // finds the new value.
    UserDefaults::standard().setBool(QString::fromLatin1(kFocusModeEnabledPreferenceKey),
                                     !EditorSettings::current().focusModeEnabled);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(NotificationName::focusModeDidChange));
}
