#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class NumberStepper;
class QCheckBox;
class QComboBox;

// One entry of a preview option menu: the stored number, its title, the
// alignment it draws as its icon (empty for none), and whether it is the
// stored choice.
struct PreviewMenuItem {
    int rawValue;
    QString title;
    QString alignment; // "justify", "left", "center", "right"
    bool checked;
};

// How the preview renders: its theme, font size, the alignment of headings
// and of body text, and scroll synchronisation; the font's name is shown
// here and chosen on the font list.
class PreviewOptions : public QObject {
    Q_OBJECT

public:
    explicit PreviewOptions(QObject *parent = nullptr);

    // "Default" (follow the editor theme) in a group of its own, then the
    // five themes.
    static QList<QList<PreviewMenuItem>> themeMenu();
    static QList<PreviewMenuItem> headingAlignmentMenu();
    static QList<PreviewMenuItem> textAlignmentMenu();
    static QString fontName();
    // The size the preview uses; with none stored, the editor's size
    // (shown, not stored: showing the page changes nothing).
    static float fontSize();
    // "16px".
    static QString pixelsText(double size);
    static bool scrollSync();

    // Each stores and announces only a change: the theme with
    // "PreviewThemeDidChange", the rest with "PreviewOptionDidChange".
    bool selectPreviewTheme(int rawValue);
    bool selectHeadingAlignment(int rawValue) { return storeAlignment(rawValue, true, this); }
    bool selectTextAlignment(int rawValue) { return storeAlignment(rawValue, false, this); }
    // Stores the size clamped to 10..40; returns the clamped size.
    float setFontSize(double size) { return storeFontSize(size, this); }
    bool setScrollSync(bool on);

    // Shared with the layout page, which sets the same two values.
    static bool storeAlignment(int rawValue, bool headings, QObject *sender);
    static float storeFontSize(double size, QObject *sender);

    // The preview text size row of the options and layout pages.
    static NumberStepper *addFontSizeRow(SettingsSection *section, std::function<void(double size)> changed);
    // The icon of an alignment menu entry, drawn in the colour.
    static QIcon alignmentIcon(const QString &alignment, const QColor &color);

signals:
    // "PreviewOptionDidChange" from anywhere.
    void rowsChanged();
    // The preview theme was stored; the page restyles at once.
    void previewThemeChanged();
};

class PreviewOptionsViewController : public PreviewSettingsAppearanceViewController {
    Q_OBJECT

public:
    enum class Destination { font, layout, theme, plugins };

    explicit PreviewOptionsViewController(QWidget *parent = nullptr);

    PreviewOptions *model() const { return model_; }
    QComboBox *themeNamePopupButton() const { return themeMenu_; }
    QComboBox *headingAlignmentPopupButton() const { return headingMenu_; }
    QComboBox *textAlignmentPopupButton() const { return textMenu_; }
    SettingsRow *fontNameRow() const { return fontNameRow_; }
    NumberStepper *fontSizeStepper() const { return fontSizeStepper_; }
    QCheckBox *scrollSyncControl() const { return scrollSyncControl_; }
    SettingsRow *row(Destination destination) const;

signals:
    void destinationRequested(PreviewOptionsViewController::Destination destination);

protected:
    void reloadData() override;

private:
    void buildMenus();

    PreviewOptions *model_;
    QComboBox *themeMenu_;
    QComboBox *headingMenu_;
    QComboBox *textMenu_;
    SettingsRow *fontNameRow_;
    NumberStepper *fontSizeStepper_;
    QCheckBox *scrollSyncControl_;
    QList<QPair<Destination, SettingsRow *>> destinations_;
};
