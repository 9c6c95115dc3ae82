#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <initializer_list>

// Every setting a settings screen (or a command such as the preview's text
// size) changes.
enum class Setting {
    editorTheme,
    textFont,
    codeFont,
    textFontSize,
    syntaxHighlight,
    lineWidth,
    lineHeight,
    paragraphSpacing,
    firstLineIndent,
    inlineImages,
    tabWidth,
    indentWidth,
    insertTabsForIndent,
    indentByTabKey,
    typewriterMode,
    focusMode,
    spellChecking,
    autocapitalization,
    autocorrection,
    smartDashes,
    smartQuotes,
    snippetService,
    previewTheme,
    previewFont,
    previewFontSize,
    previewHeadingAlignment,
    previewTextAlignment,
    previewScrollSync,
    highlightJs,
    mermaid,
    math,
    mathAutoNumbering,
    mathTagsSide,
    mathScaling,
    flowchart,
    flowchartYesWord,
    flowchartNoWord,
};

// Announces a changed setting two ways: the named notification on the
// default NotificationCenter ("FontDidChange", "EditorOptionDidChange"...),
// which every observer of the old names follows, and a typed signal per
// setting carrying the value as the app reads it now, so that a screen
// connects to exactly what it needs and a misspelt name fails to compile.
//
// The caller stores the new value first. GUI thread only.
class SettingChanges : public QObject {
    Q_OBJECT

public:
    static SettingChanges &instance();

    // The notification that announces the setting; null for the typing
    // options, which the editor follows through the store's own change
    // signal (UserDefaults::didChange).
    static const char *notificationName(Setting setting);

    // Posts each distinct notification of the settings once, in order, with
    // the sender as object and the user information, then emits the typed
    // signals of every setting.
    static void announce(std::initializer_list<Setting> settings, QObject *sender, const QVariantMap &userInfo = {});
    static void announce(Setting setting, QObject *sender, const QVariantMap &userInfo = {})
    {
        announce({setting}, sender, userInfo);
    }

signals:
    // Every change, after its own signal below.
    void settingChanged(Setting setting);

    void editorThemeChanged(int theme);
    // The font type or the custom family changed.
    void textFontChanged();
    void codeFontChanged();
    void textFontSizeChanged(float points);
    void syntaxHighlightChanged(bool on);
    void lineWidthChanged(int characters);
    void lineHeightChanged(float factor);
    void paragraphSpacingChanged(float factor);
    void firstLineIndentChanged(int characters);
    void inlineImagesChanged(bool shown);
    void tabWidthChanged(int characters);
    void indentWidthChanged(int characters);
    void insertTabsForIndentChanged(bool tabs);
    void indentByTabKeyChanged(bool indents);
    void typewriterModeChanged(bool on);
    void focusModeChanged(int mode);
    void spellCheckingChanged(bool on);
    void autocapitalizationChanged(bool on);
    void autocorrectionChanged(bool on);
    void smartDashesChanged(bool on);
    void smartQuotesChanged(bool on);
    void snippetServiceChanged(bool on);
    // The stored choice: 0 follows the editor theme, 1..5 the themes 0..4.
    void previewThemeChanged(int choice);
    void previewFontChanged(int previewFont);
    void previewFontSizeChanged(float pixels);
    void previewHeadingAlignmentChanged(int alignment);
    void previewTextAlignmentChanged(int alignment);
    void previewScrollSyncChanged(bool on);
    void highlightJsChanged(bool on);
    void mermaidChanged(bool on);
    void mathChanged(bool on);
    void mathAutoNumberingChanged(bool on);
    // 0 left, 1 right.
    void mathTagsSideChanged(int side);
    void mathScalingChanged(float scale);
    void flowchartChanged(bool on);
    void flowchartYesWordChanged(const QString &word);
    void flowchartNoWordChanged(const QString &word);

private:
    SettingChanges() = default;
    void emitTyped(Setting setting);
};
