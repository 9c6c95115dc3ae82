#pragma once

#include "util/TextRange.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QTextEdit;
class QWidget;
class TextEditSession;

// The text view's Markdown editing commands: insert or wrap Markdown, shift
// and move lines, move the caret. Each command changes the text through the
// view's document as typing does and is one undo step that restores the text
// exactly. The commands read the editor's settings from the snapshot
// (EditorSettings) each time they run.
//
// install() makes the commands for a text view and registers the view's
// menu commands (Command::insertHeading and the rest) with its
// CommandHandlers; the object lives as a child of the view. It also takes
// the Tab and Shift-Tab keys of the view (a text view keeps them from the
// menus' shortcuts): indentByTab and outdentByTab. The commands never change
// the text of a read-only view.
class MarkdownEditingCommands : public QObject {
    Q_OBJECT

public:
    // What the commands need of the editor around the view; any member may
    // stay empty.
    struct Environment {
        // The document's file name without its extension, for the
        // metadata block; empty when there is none.
        std::function<QString()> documentName;
        // The image URL a path names, resolved against the document's folder
        // (the text view's getImageURLFor); none: the reference stays text.
        std::function<std::optional<QUrl>(const QString &path)> imageURLFor;
        // Brings the caret into view after a caret movement; by default the
        // view's ensureCursorVisible.
        std::function<void()> scrollCaretToVisible;
        // Scrolls to the top before the metadata block is inserted; by
        // default the view's scroll bar goes to its minimum.
        std::function<void()> scrollToTop;
        // The current date and time; by default the clock's.
        std::function<QDateTime()> now;
        // Runs a command's edit as one step of the user's editing (as typing
        // is: one undo, and an ordered list it changes numbered anew); by
        // default just runs it.
        std::function<void(const std::function<void()> &edit)> userEdit;
        // The same for an edit that moves lines to another level (an indent
        // or outdent), after which every level of an ordered list it
        // touches is numbered from its own first item; by default userEdit.
        std::function<void(const std::function<void()> &edit)> levelEdit;
    };

    // The list items and the patterns that find them at a line's start.
    static constexpr char orderedListPattern[] = "\\A(\\s*)(\\d{1,3}\\.)( )";
    static constexpr char unorderedListPattern[] = "\\A(\\s*)(\\*|-|–|\\+)( )";
    static constexpr char taskListPattern[] = "\\A(\\s*)(\\*|-|–|\\+)( )(\\[.{1,3}\\])( )";
    static constexpr char blockquotePattern[] = "\\A(\\s*)(> )";

    // Makes the commands of the view and registers its command handlers;
    // a second call gives the same object with the new environment.
    static MarkdownEditingCommands *install(QTextEdit *view, Environment environment = {});
    // The commands installed on the view; none before install.
    static MarkdownEditingCommands *of(const QTextEdit *view);

    QTextEdit *view() const { return view_; }
    void setEnvironment(Environment environment);

    // The characters that separate words for previousWord and nextWord; by
    // default white space, line ends and punctuation.
    void setSkipCharacters(std::function<bool(QChar)> isSkipped) { isSkipped_ = std::move(isSkipped); }

    // Headings, links and notes.
    void insertHeading();
    void insertLink();
    void insertFootnote();
    void insertComment();

    // Inline and block styles: the marks around the selection, or twice at
    // the caret with the caret between them.
    void insertStrong() { toggleStyleWithMarkdownChars(QStringLiteral("**")); }
    void insertEmphasis() { toggleStyleWithMarkdownChars(QStringLiteral("*")); }
    void insertStrikethrough() { toggleStyleWithMarkdownChars(QStringLiteral("~~")); }
    void insertInlineMath() { toggleStyleWithMarkdownChars(QStringLiteral("$")); }
    void insertBlockMath() { toggleStyleWithMarkdownChars(QStringLiteral("$$")); }
    void insertInlineCode() { toggleStyleWithMarkdownChars(QStringLiteral("`")); }
    void insertBlockCode() { toggleStyleWithMarkdownChars(QStringLiteral("\n```\n")); }
    void toggleStyleWithMarkdownChars(const QString &marks);

    // Lists and quotes: the item at the start of every selected paragraph,
    // or, when any of them already has one, the items taken away.
    void insertOrderedList();
    void insertUnorderedList();
    void insertTaskList();
    void insertBlockquote();
    void insertListItem(const QString &item, bool orderedList, const QString &clearingPattern);
    // Takes the first match of the pattern out of every paragraph of the
    // range, keeping the white space it starts with; false when the pattern
    // is invalid or nothing matched.
    bool removeListControlCharacters(TextRange range, const QString &pattern);

    // Blocks at the caret.
    void insertNewParagraph();
    void insertLinebreak();
    void insertDelimiter();
    void insertTOC();
    void insertMetadata();
    // Offers the date and time texts in a menu at the anchor (at the caret
    // when there is none); choosing one inserts it (insertDateText).
    void insertDateAndTime(QWidget *anchor = nullptr);
    // The four texts the date menu offers, in its order.
    static QStringList dateAndTimeTexts(const QDateTime &now);
    // Inserts the text at the selection, after a space when it follows a
    // word.
    void insertDateText(const QString &text);
    // "![title](path)": the title is the selected text when none is given;
    // the path is percent-decoded with every space written "%20". With
    // inline images on and a path that resolves to an image, an inline
    // image standing for that reference.
    void insertImageReference(const std::optional<QString> &title, const std::optional<QString> &path);
    // "{{path}}" and a line end.
    void insertFileWithPath(const QString &path);

    // Moving lines.
    void shiftSelectedLinesRight();
    void shiftSelectedLinesLeft();
    void shiftSelectedLinesUp();
    void shiftSelectedLinesDown();
    // Tab and Shift-Tab: Tab indents the selected lines when the setting
    // says so, else types a tab.
    void indentByTab();
    void outdentByTab() { shiftSelectedLinesLeft(); }
    void shiftLeftAlternate() { shiftSelectedLinesLeft(); }
    void shiftRightAlternate() { shiftSelectedLinesRight(); }

    // Caret movement.
    void moveCursorLeft();
    void moveCursorRight();
    void moveCursorUp();
    void moveCursorDown();
    void previousWord();
    void nextWord();
    void moveCursorHome();
    void moveCursorEnd();

    // Text size, announced with "FontDidChange" when it changed.
    void increaseSize();
    void decreaseSize();
    // Typewriter mode on or off, announced with "FocusModeDidChange".
    static void toggleTypewriterMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MarkdownEditingCommands(QTextEdit *view, Environment environment);
    void registerCommands();
    void asUserEdit(const std::function<void()> &edit) const { environment_.userEdit(edit); }
    void asLevelEdit(const std::function<void()> &edit) const { environment_.levelEdit(edit); }
    TextRange selectionRange() const;
    QString selectedText() const;
    // Replaces the selection with the text and puts the caret at the
    // offset from the selection's start.
    void replaceSelection(const QString &text, qsizetype caretOffset);
    // Inserts the text at the selection's end, the caret after it.
    void insertAfterSelection(const QString &text);
    // Puts the caret at the end of the line that holds the selection's end
    // and inserts the text there.
    void insertAfterCurrentLine(const QString &text);
    void moveCaret(qsizetype location);
    void moveCursorVertically(bool up);
    bool isSkipped(QChar character) const { return isSkipped_(character); }

    QTextEdit *view_;
    Environment environment_;
    std::function<bool(QChar)> isSkipped_;
    QPointer<QWidget> dateMenu_;
};
