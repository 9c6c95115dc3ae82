/*
 * Builds the app's key command menus as plain tables and hands them to a menu builder. Each table
 * row pairs a translated title and a key with a Command value, so nothing here carries out a
 * command or looks at a document. The tables are made anew on each call, and buildMenuWithBuilder
 * is where they meet the builder, which must be the one for the main menu system.
 */
#include "app/DiduduvAppDelegate.h"

#include "platform/MenuBuilder.h"

#include <QCoreApplication>

namespace {

// Looks the text up by three things together: the context, the English text itself and the
// disambiguation string. Changing any of them, even a dot in "Find...", makes an existing
// translation miss, and Qt then returns the English text.
QString title(const char *text)
{
    return QCoreApplication::translate("DiduduvAppDelegate", text, "Key command discoverability title");
}

// The modifier sets used most often in the tables. Rarer ones are spelled out in their rows, such
// as command with control for Footnote.
constexpr KeyModifiers command = KeyModifier::command;
constexpr KeyModifiers commandShift = KeyModifier::command | KeyModifier::shift;
constexpr KeyModifiers commandAlternate = KeyModifier::command | KeyModifier::alternate;

} // namespace

// A row reads title, key, modifiers, command. Empty braces mean no modifier, so F2 alone sends
// renameDocument.
KeyCommandMenu DiduduvAppDelegate::fileMenu()
{
    return {QLatin1String(MenuID::file),
            {
                {title("New Document"), "n", command, Command::createNewFile},
                {title("Open Document"), "o", command, Command::openFile},
                {title("Markdown Preview"), "p", commandAlternate, Command::showMarkdownPreview},
                // The document's name in the title bar, to be edited there.
                {title("Rename..."), KeyInput::f2, {}, Command::renameDocument},
            }};
}

KeyCommandMenu DiduduvAppDelegate::shareMenu()
{
    // Titled as the Share button's menu; no keys of their own.
    return {QLatin1String(MenuID::share),
            {
                {title("Copy"), QString(), {}, Command::copyText},
                {title("Convert to PDF"), QString(), {}, Command::convertTextToPDF},
                {title("Print"), QString(), {}, Command::printRawText},
            },
            title("Share")};
}

// The same key may serve several rows as long as the modifiers differ: "f" with command sends
// find, and with alternate added it sends replaceAll. Escape is bound without a modifier.
KeyCommandMenu DiduduvAppDelegate::editMenu()
{
    return {QLatin1String(MenuID::edit),
            {
                {title("Toggle Typewriter Mode"), "t", commandAlternate, Command::toggleTypewriterMode},
                // Titled by the editor: "Start Editing" or "End Editing".
                {title("Start Editing"), "\r", command, Command::toggleEditing},
                {QString(), KeyInput::escape, {}, Command::cancel},
                {title("Find..."), "f", command, Command::find},
                {title("Find Next"), "g", command, Command::findNext},
                {title("Find Previous"), "g", commandShift, Command::findPrevious},
                {title("Replace All"), "f", commandAlternate, Command::replaceAll},
                {title("Go to..."), "j", command, Command::showGoToMenu},
                {title("Text Statistics"), "i", commandShift, Command::showTextStatistics},
                {title("Show or Hide Symbol Bar"), "y", commandAlternate, Command::toggleSymbolBar},
            }};
}

// No pair of key and modifiers occurs twice here or in the other tables, so check a new row
// against them all. For example, "i" is Emphasis with command and Image with alternate added,
// while command and shift with "i" is already Text Statistics in the edit table. One command may
// have two keys: both "+" and "=" send increaseSize.
KeyCommandMenu DiduduvAppDelegate::formatMenu()
{
    return {QLatin1String(MenuID::format),
            {
                {title("Heading"), "h", commandShift, Command::insertHeading},
                {title("Strikethrough"), "e", commandShift, Command::insertStrikethrough},
                {title("List"), "l", command, Command::insertUnorderedList},
                {title("Ordered List"), "l", commandShift, Command::insertOrderedList},
                {title("Task List"), "l", commandAlternate, Command::insertTaskList},
                {title("Blockquote"), "b", commandShift, Command::insertBlockquote},
                {title("Image"), "i", commandAlternate, Command::insertImageReference},
                {title("Link"), "k", command, Command::insertLink},
                {title("Footnote"), "k", KeyModifier::command | KeyModifier::control, Command::insertFootnote},
                {title("Comment"), "/", command, Command::insertComment},
                {title("Inline Math Block"), "m", command, Command::insertInlineMath},
                {title("Math Block"), "m", commandShift, Command::insertBlockMath},
                {title("Code Block"), "c", KeyModifier::control | KeyModifier::alternate, Command::insertBlockCode},
                {title("Move Lines Up"), KeyInput::upArrow, commandAlternate, Command::shiftSelectedLinesUp},
                {title("Move Lines Down"), KeyInput::downArrow, commandAlternate, Command::shiftSelectedLinesDown},
                {title("Shift Left"), "[", command, Command::shiftSelectedLinesLeft},
                {title("Shift Right"), "]", command, Command::shiftSelectedLinesRight},
                {QString(), "(", command, Command::shiftLeftAlternate},
                {QString(), ")", command, Command::shiftRightAlternate},
                {QString(), "\t", {}, Command::indentByTab},
                {QString(), "\t", KeyModifier::shift, Command::outdentByTab},
                {title("Shortcuts..."), "k", commandShift, Command::displayShortcutsBar},
                {title("Strong"), "b", command, Command::insertStrong},
                {title("Emphasis"), "i", command, Command::insertEmphasis},
                {title("Inline Code"), "c", commandShift, Command::insertInlineCode},
                {title("Paragraph"), "\r", commandAlternate, Command::insertNewParagraph},
                {title("Delimiter"), "-", commandAlternate, Command::insertDelimiter},
                {title("Date and Time..."), "d", commandAlternate, Command::insertDateAndTime},
                {title("Metadata"), "m", commandAlternate, Command::insertMetadata},
                {title("Table of Contents"), "o", commandAlternate, Command::insertTOC},
                {title("File Reference..."), "r", commandAlternate, Command::insertFileReference},
                {title("Bigger"), "+", command, Command::increaseSize},
                {QString(), "=", command, Command::increaseSize},
                {title("Smaller"), "-", command, Command::decreaseSize},
            }};
}

void DiduduvAppDelegate::buildMenuWithBuilder(MenuBuilder &builder) const
{
    // Builders for other menu systems are left untouched; without this check they would be given
    // these menus too.
    if (builder.system() != MenuBuilder::System::main)
        return;
    // Both go to the start of the file menu, so the later insertion lands above the earlier one:
    // the file commands come first, then Share. Swapping the two calls would swap them on screen.
    builder.insertChildMenuAtStartOfMenu(shareMenu(), MenuBuilder::Menu::file);
    builder.insertChildMenuAtStartOfMenu(fileMenu(), MenuBuilder::Menu::file);
    // These go after what the edit and format menus already hold, and their order relative to each
    // other does not matter because the targets differ.
    builder.insertChildMenuAtEndOfMenu(editMenu(), MenuBuilder::Menu::edit);
    builder.insertChildMenuAtEndOfMenu(formatMenu(), MenuBuilder::Menu::format);
}
