#pragma once

// The commands of the main menus and their keys. Each travels along the
// responder chain of the window in front (platform/Responder.h) to the first
// widget that answers it.
enum class Command {
    // The platform's edit commands, which every text widget answers.
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,

    // The editor screen's.
    createNewFile,
    openFile,
    showMarkdownPreview,
    toggleEditing,
    cancel,
    insertImageReference,
    increaseSize,
    decreaseSize,
    renameDocument,
    // The editor's Share menu, from the menu bar.
    copyText,
    convertTextToPDF,
    printRawText,

    // The text view's.
    toggleTypewriterMode,
    insertHeading,
    insertStrikethrough,
    insertUnorderedList,
    insertOrderedList,
    insertTaskList,
    insertBlockquote,
    insertLink,
    insertFootnote,
    insertComment,
    insertInlineMath,
    insertBlockMath,
    insertBlockCode,
    shiftSelectedLinesUp,
    shiftSelectedLinesDown,
    shiftSelectedLinesLeft,
    shiftSelectedLinesRight,
    shiftLeftAlternate,
    shiftRightAlternate,
    indentByTab,
    outdentByTab,

    // Search, "Go to", statistics and the editor's bars.
    find,
    findNext,
    findPrevious,
    replaceAll,
    showGoToMenu,
    showTextStatistics,
    displayShortcutsBar,
    toggleSymbolBar,

    // The shortcuts grid's insertions that the Format menu offers too.
    insertStrong,
    insertEmphasis,
    insertInlineCode,
    insertNewParagraph,
    insertDelimiter,
    insertDateAndTime,
    insertMetadata,
    insertTOC,
    insertFileReference,
};

// The command's name as the app's menus and logs know it ("insertHeading").
const char *commandName(Command command);
