/*
 * Tells the rest of the program that settings have changed, in two forms: named notifications,
 * which several settings may share, and Qt signals that carry the new value of a single setting.
 * Callers store first and announce afterwards, because the signals read their values back from the
 * preferences and are not handed them. An announcement posts its notifications first, then emits a
 * typed signal and the general settingChanged for each setting.
 */
#include "settings/SettingChanges.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/PreviewFont.h"
#include "settings/ThemeManager.h"

#include <QStringList>

// Created at first use and shared by the whole program. The signals need an object to be emitted
// from, while announce can be called without one, so listeners connect to this instance.
SettingChanges &SettingChanges::instance()
{
    static SettingChanges changes;
    return changes;
}

// Maps a setting to the notification its listeners observe, or to null when it has none. The
// mapping is many to one: both fonts and the text size share fontDidChange, so an observer of that
// name can't tell from it which of them changed.
const char *SettingChanges::notificationName(Setting setting)
{
    switch (setting) {
    case Setting::editorTheme:
        return NotificationName::themeDidChange;
    case Setting::textFont:
    case Setting::codeFont:
    case Setting::textFontSize:
        return NotificationName::fontDidChange;
    case Setting::syntaxHighlight:
    case Setting::lineWidth:
    case Setting::lineHeight:
    case Setting::paragraphSpacing:
    case Setting::firstLineIndent:
    case Setting::tabWidth:
    case Setting::indentWidth:
    case Setting::insertTabsForIndent:
    case Setting::indentByTabKey:
        return NotificationName::editorOptionDidChange;
    case Setting::inlineImages:
        return NotificationName::inlineImagesOptionDidChange;
    case Setting::typewriterMode:
    case Setting::focusMode:
        return NotificationName::focusModeDidChange;
    case Setting::spellChecking:
    case Setting::autocapitalization:
    case Setting::autocorrection:
    case Setting::smartDashes:
    case Setting::smartQuotes:
    case Setting::snippetService:
        // These settings are announced by signals alone; announce skips the null name and still
        // emits for them.
        return nullptr;
    case Setting::previewTheme:
        return NotificationName::previewThemeDidChange;
    case Setting::previewFont:
    case Setting::previewFontSize:
    case Setting::previewHeadingAlignment:
    case Setting::previewTextAlignment:
    case Setting::previewScrollSync:
    case Setting::highlightJs:
    case Setting::mermaid:
    case Setting::math:
    case Setting::mathAutoNumbering:
    case Setting::mathTagsSide:
    case Setting::mathScaling:
    case Setting::flowchart:
    case Setting::flowchartYesWord:
    case Setting::flowchartNoWord:
        return NotificationName::previewOptionDidChange;
    }
    // Reached only by a value outside the enum. With no default case above, a compiler can point
    // out a new setting that was not given a name.
    return nullptr;
}

// Posts each distinct notification once for the whole list, then emits signals for every entry.
// For textFont and codeFont together, fontDidChange goes out once, followed by textFontChanged and
// codeFontChanged, each with its own settingChanged. The sender and userInfo travel with the
// notifications only.
void SettingChanges::announce(std::initializer_list<Setting> settings, QObject *sender, const QVariantMap &userInfo)
{
    QStringList posted;
    for (Setting setting : settings) {
        const char *name = notificationName(setting);
        // Remembers the names already posted in this call, so that a group of related settings
        // makes observers refresh once and not once per setting.
        if (!name || posted.contains(QLatin1String(name)))
            continue;
        posted << QLatin1String(name);
        NotificationCenter::defaultCenter().post(QLatin1String(name), sender, userInfo);
    }
    // A separate pass, so all notifications have been posted before the first signal. Entries are
    // not merged here: a setting listed twice is signalled twice.
    for (Setting setting : settings)
        instance().emitTyped(setting);
}

// Reads the current value at the time of emitting, so a setting announced before it is stored
// would send the old one. A new setting needs a case here as well as in notificationName; without
// one, only settingChanged would be emitted.
void SettingChanges::emitTyped(Setting setting)
{
    UserDefaults &store = UserDefaults::standard();
    switch (setting) {
    case Setting::editorTheme:
        emit editorThemeChanged(static_cast<int>(ThemeManager::currentTheme()));
        break;
    case Setting::textFont:
        emit textFontChanged();
        break;
    case Setting::codeFont:
        emit codeFontChanged();
        break;
    case Setting::textFontSize:
        emit textFontSizeChanged(FontManager::currentFontSize());
        break;
    case Setting::syntaxHighlight:
        emit syntaxHighlightChanged(Preferences::syntaxHighlight());
        break;
    case Setting::lineWidth:
        emit lineWidthChanged(Preferences::lineWidth());
        break;
    case Setting::lineHeight:
        emit lineHeightChanged(Preferences::lineHeight());
        break;
    case Setting::paragraphSpacing:
        emit paragraphSpacingChanged(Preferences::paragraphSpacingFactor());
        break;
    case Setting::firstLineIndent:
        emit firstLineIndentChanged(Preferences::firstLineIndent());
        break;
    case Setting::inlineImages:
        emit inlineImagesChanged(Preferences::displayInlineImages());
        break;
    case Setting::tabWidth:
        emit tabWidthChanged(Preferences::tabWidth());
        break;
    case Setting::indentWidth:
        emit indentWidthChanged(Preferences::indentWidth());
        break;
    case Setting::insertTabsForIndent:
        emit insertTabsForIndentChanged(Preferences::insertTabsForIndent());
        break;
    case Setting::indentByTabKey:
        emit indentByTabKeyChanged(Preferences::indentByTabKey());
        break;
    case Setting::typewriterMode:
        emit typewriterModeChanged(Preferences::focusModeEnabled());
        break;
    case Setting::focusMode:
        emit focusModeChanged(Preferences::focusMode());
        break;
    case Setting::spellChecking:
        emit spellCheckingChanged(Preferences::spellChecking());
        break;
    case Setting::autocapitalization:
        emit autocapitalizationChanged(Preferences::autocapitalization());
        break;
    case Setting::autocorrection:
        emit autocorrectionChanged(Preferences::autocorrection());
        break;
    case Setting::smartDashes:
        emit smartDashesChanged(Preferences::smartDashes());
        break;
    case Setting::smartQuotes:
        emit smartQuotesChanged(Preferences::smartQuotes());
        break;
    case Setting::snippetService:
        emit snippetServiceChanged(Preferences::useSnippetService());
        break;
    case Setting::previewTheme:
        // Sends the stored number as it is, with no range check: 0 is Auto and the themes start at
        // 1, as on the preview theme page. A receiver has to cope with other numbers itself.
        emit previewThemeChanged(static_cast<int>(store.integerForKey(kPreviewThemePrefKey)));
        break;
    case Setting::previewFont:
        emit previewFontChanged(PreviewFont::current().rawValue());
        break;
    case Setting::previewFontSize:
        emit previewFontSizeChanged(FontManager::printFontSize());
        break;
    case Setting::previewHeadingAlignment:
        emit previewHeadingAlignmentChanged(Preferences::previewHeaderAlignment());
        break;
    case Setting::previewTextAlignment:
        emit previewTextAlignmentChanged(Preferences::previewTextAlignment());
        break;
    case Setting::previewScrollSync:
        emit previewScrollSyncChanged(Preferences::previewScrollSync());
        break;
    case Setting::highlightJs:
        emit highlightJsChanged(Preferences::highlightJsEnabled());
        break;
    case Setting::mermaid:
        emit mermaidChanged(Preferences::mermaidEnabled());
        break;
    case Setting::math:
        emit mathChanged(Preferences::mathEnabled());
        break;
    case Setting::mathAutoNumbering:
        emit mathAutoNumberingChanged(Preferences::mathAutoNumbering());
        break;
    case Setting::mathTagsSide:
        // Turns the yes-or-no preference into the numbers of the page's segments, 0 for left and 1
        // for right, so no other number is sent even if one is stored.
        emit mathTagsSideChanged(Preferences::mathTagsOnLeft() ? 0 : 1);
        break;
    case Setting::mathScaling:
        emit mathScalingChanged(Preferences::mathScaling());
        break;
    case Setting::flowchart:
        emit flowchartChanged(Preferences::flowchartEnabled());
        break;
    case Setting::flowchartYesWord:
        emit flowchartYesWordChanged(Preferences::flowchartYesWord());
        break;
    case Setting::flowchartNoWord:
        emit flowchartNoWordChanged(Preferences::flowchartNoWord());
        break;
    }
    // Follows the typed signal for every setting, including those without a notification, so one
    // connection is enough to hear of all changes. It carries only which setting changed; the
    // receiver looks up the value.
    emit settingChanged(setting);
}
