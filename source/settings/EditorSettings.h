#pragma once

#include "settings/ThemeManager.h"

#include <QFont>

// The settings the editor reads while it lays out and styles text, read from
// the preference store once and kept until the store changes. Code on the
// hot path (the highlighter styles every block it passes) reads this record
// instead of the store, which takes a lock and a conversion per value.
//
// current() rebuilds the record after any write to the standard store (or a
// switch to another store). GUI thread only.
struct EditorSettings {
    // Layout (characters, factors), with the readers' fallbacks and clamps.
    int lineWidth = 64;
    float lineHeight = 1.6f;
    float paragraphSpacingFactor = 0;
    int firstLineIndent = 0;
    int tabWidth = 4;
    int indentWidth = 4;
    bool insertTabsForIndent = false;
    bool indentByTabKey = false;

    // Behaviour.
    bool syntaxHighlight = false;
    bool displayInlineImages = false;
    int imageLineNumberHeight = 5;
    bool focusModeEnabled = false;
    int focusMode = 0; // 0 none, 1 line, 2 sentence, 3 paragraph
    bool listAutoNumberingDisabled = false;
    bool spellChecking = false;
    bool smartQuotes = false;
    bool smartDashes = false;

    // Fonts and colours.
    float textSize = 16;
    QFont textFont;
    QFont codeFont;
    ThemeManager::Style style;

    // Typewriter mode with a focus unit: the rest of the text is dimmed.
    bool isFocusModeEnabled() const { return focusModeEnabled && focusMode != 0; }

    // A fresh read of the store.
    static EditorSettings read();
    // The record of the store as it is now.
    static const EditorSettings &current();
};
