#pragma once

#include "platform/Appearance.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The readers of the stored settings, each with its fallback and clamp, and
// the writers that limit what they store. Every call reads the standard
// store afresh; nothing keeps a copy. The theme and font settings are read by
// ThemeManager and FontManager.
namespace Preferences {

// Appearance of the document browser: 1 light, 2 dark, else the system's.
InterfaceStyle docBrowserStyle();

// Editor layout and behaviour
int lineWidth();                            // characters; below 1 → 64, else 20..160
void setLineWidth(qint64 characters);       // 20..160
float lineHeight();                         // factor; not above 0 → 1.6, else 1.1..2.5
void setLineHeight(double factor);          // 1.1..2.5
int lineSpacing(float textSize);            // text size × (factor − 1), rounded
float paragraphSpacingFactor();             // 0..3
int paragraphSpacing(float textSize);       // text size × factor, rounded
int firstLineIndent();                      // characters
void setFirstLineIndent(qint64 characters); // 0..10
int tabWidth();                             // 0 → 4, else 2..8
void setTabWidth(qint64 characters);        // 2..8
int indentWidth();                          // 0 → 4, else 2..8
bool insertTabsForIndent();
bool indentByTabKey();
int imageLineNumberHeight(); // lines; below 3 → 5, above 8 → 8
bool displayInlineImages();
bool syntaxHighlight();
bool focusModeEnabled();
int focusMode(); // 0 none, 1 line, 2 sentence, 3 paragraph
bool listAutoNumberingDisabled();

// Typing and keyboard
bool spellChecking();
bool autocapitalization();
bool autocorrection();
bool smartQuotes();
bool smartDashes();
bool keyboardExtensionDisabled();
void setKeyboardExtensionDisabled(bool disabled);
bool useSnippetService();
std::optional<QDateTime> snippetsRefreshDate();

// Search
bool searchCaseSensitive();
bool searchUsesReplace();
QString searchString();
QString replaceString();
void setSearchCaseSensitive(bool on);
void setSearchUsesReplace(bool on);
void setSearchString(const QString &text);
void setReplaceString(const QString &text);

// Preview and preview plug-ins
int previewHeaderAlignment(); // 0 left, 1 center, 2 right; others → 0
int previewTextAlignment();   // 0 justify, 1 left, 2 center, 3 right; others → 0
bool previewScrollSync();
bool mathEnabled();
bool mathAutoNumbering();
bool mathTagsOnLeft();             // 0 left, any other value right
float mathScaling();               // 1.0..1.5
void setMathScaling(double scale); // 1.0..1.5
bool mermaidEnabled();
bool flowchartEnabled();
QString flowchartYesWord(); // absent → "Yes"
QString flowchartNoWord();  // absent → "No"
// Words longer than 20 characters are not stored; true when stored.
bool setFlowchartYesWord(const QString &word);
bool setFlowchartNoWord(const QString &word);
bool highlightJsEnabled();

// Export
int docxFont(); // 0..4; others → 0
bool docxPageNumbers();
int docxPageNumbersAlignment();                 // 0 left, 1 center, 2 right
void setDocxPageNumbersAlignment(qint64 index); // outside 0..2 stores 0

// Files and application state
QString defaultExtension(); // 1 "txt", 2 "mkdown", 3 "markdown", else "md"
std::optional<QUrl> revealDefaultDocument();
qint64 docViewsCount();
std::optional<QDateTime> lastTimeReviewRequested();
std::optional<QString> appVersion();

} // namespace Preferences
