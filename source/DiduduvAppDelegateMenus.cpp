/*
 * Describes the app's key commands as data and adds them to the main menu. Three methods each
 * build one menu afresh, its entries holding a title, a key, the modifiers and an action's name as
 * a string; buildMenuWithBuilder hands them to the builder. Titles are looked up for translation
 * as the menus are built, and an entry with an empty QString has none.
 */
#include "DiduduvAppDelegate.h"

#include "platform/MenuBuilder.h"

#include <QCoreApplication>

namespace {

// Qt looks a translation up by the context, the source text and the disambiguation together, so a
// change to an English title here also needs one in the translations. Without a match the English
// text itself is returned.
QString title(const char *text)
{
    return QCoreApplication::translate("DiduduvAppDelegate", text, "Key command discoverability title");
}

constexpr KeyModifiers command = KeyModifier::command;
constexpr KeyModifiers commandShift = KeyModifier::command | KeyModifier::shift;
constexpr KeyModifiers commandAlternate = KeyModifier::command | KeyModifier::alternate;

} // namespace

KeyCommandMenu DiduduvAppDelegate::fileMenu()
{
    return {QLatin1String(MenuID::file),
            {
                {title("New Document"), "n", command, "createNewFile:"},
                {title("Open Document"), "o", command, "openFile:"},
                {title("Markdown Preview"), "p", commandAlternate, "showMarkdownPreview:"},
            }};
}

KeyCommandMenu DiduduvAppDelegate::editMenu()
{
    return {QLatin1String(MenuID::edit),
            {
                {title("Toggle Typewriter Mode"), "t", commandAlternate, "toggleTypewriterMode:"},
                {QString(), "\r", command, "toggleEditing:"},
                {QString(), KeyInput::escape, {}, "cancel:"},
            }};
}

// One key serves several commands, told apart by modifiers alone: "l" makes a plain list with
// command, an ordered one with command and shift, a task list with command and alternate. A new
// entry needs a pair of key and modifiers that none of the three menus uses yet. Letters stay
// lower case, with shift given as a modifier. Action names are plain strings, so the compiler does
// not notice a misspelled one.
KeyCommandMenu DiduduvAppDelegate::formatMenu()
{
    return {QLatin1String(MenuID::format),
            {
                {title("Heading"), "h", commandShift, "insertHeading"},
                {title("Strikethrough"), "e", commandShift, "insertStrikethrough"},
                {title("List"), "l", command, "insertUnorderedList"},
                {title("Ordered List"), "l", commandShift, "insertOrderedList"},
                {title("Task List"), "l", commandAlternate, "insertTaskList"},
                {title("Blockquote"), "b", commandShift, "insertBlockquote"},
                {title("Image"), "i", commandAlternate, "insertImageReference:"},
                {title("Link"), "k", command, "insertLink"},
                {title("Footnote"), "k", KeyModifier::command | KeyModifier::control, "insertFootnote"},
                {title("Comment"), "/", command, "insertComment"},
                {title("Inline Math Block"), "m", command, "insertInlineMath"},
                {title("Math Block"), "m", commandShift, "insertBlockMath"},
                {title("Code Block"), "c", KeyModifier::control | KeyModifier::alternate, "insertBlockCode"},
                {title("Move Lines Up"), KeyInput::upArrow, commandAlternate, "shiftSelectedLinesUp"},
                {title("Move Lines Down"), KeyInput::downArrow, commandAlternate, "shiftSelectedLinesDown"},
                {title("Shift Left"), "[", command, "shiftSelectedLinesLeft"},
                {title("Shift Right"), "]", command, "shiftSelectedLinesRight"},
                {QString(), "(", command, "shiftLeftAlternate"},
                {QString(), ")", command, "shiftRightAlternate"},
                {QString(), "\t", {}, "indentByTab"},
                {QString(), "\t", KeyModifier::shift, "outdentByTab"},
            }};
}

void DiduduvAppDelegate::buildMenuWithBuilder(MenuBuilder &builder) const
{
    // Builders of other menu systems are left as they are.
    if (builder.system() != MenuBuilder::System::main)
        return;
    builder.insertChildMenuAtStartOfMenu(fileMenu(), MenuBuilder::Menu::file);
    builder.insertChildMenuAtEndOfMenu(editMenu(), MenuBuilder::Menu::edit);
    builder.insertChildMenuAtEndOfMenu(formatMenu(), MenuBuilder::Menu::format);
}
