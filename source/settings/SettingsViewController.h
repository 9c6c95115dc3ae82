#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QCheckBox;

// The first page of the editor's settings: typewriter mode with its focus
// modes, the current text font with its size and the current theme, and
// the ways on to the other pages.
class EditorSettingsRoot : public QObject {
    Q_OBJECT

public:
    // The typewriter rows belong to devices with a keyboard and a large
    // screen; phones have none.
    explicit EditorSettingsRoot(bool showsTypewriterSection, QObject *parent = nullptr);

    // 0 without the typewriter section; 1 (the switch) while typewriter
    // mode is off; 5 (the switch and the four focus modes) while it is on.
    int typewriterRowCount() const;
    bool typewriterMode() const;
    // Focus rows 1..4 stand for the modes 0..3 (none, line, sentence,
    // paragraph); the row of the stored mode while typewriter mode is on.
    std::optional<int> checkedFocusRow() const;
    static QString focusRowTitle(int row);

    // Each stores and announces ("FocusModeDidChange") only a change.
    bool setTypewriterMode(bool on);
    bool selectFocusRow(int row);

    // "Menlo 16pt": the text font's label and size.
    static QString fontLabel();
    static QString themeLabel();

signals:
    void typewriterSectionChanged();
    void labelsChanged();

private:
    bool showsTypewriterSection_;
};

class ThemeTableViewController;

// The editor settings page.
class SettingsViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    enum class Destination { typography, theme, layout, advanced, help };

    explicit SettingsViewController(bool showsTypewriterSection, QWidget *parent = nullptr);

    EditorSettingsRoot *model() const { return model_; }
    QCheckBox *typewriterModeSwitch() const { return typewriterModeSwitch_; }
    QList<SettingsRow *> focusRows() const { return focusRows_; }
    SettingsRow *fontRow() const { return fontRow_; }
    SettingsRow *themeRow() const { return themeRow_; }
    SettingsRow *row(Destination destination) const;

signals:
    // A row that opens another page was chosen; the window builds it.
    void destinationRequested(SettingsViewController::Destination destination);

protected:
    void reloadData() override;

private:
    void updateFontAndThemeLabels();
    void updateTypewriterSection();

    EditorSettingsRoot *model_;
    SettingsSection *typewriterSection_;
    SettingsRow *typewriterRow_;
    QCheckBox *typewriterModeSwitch_;
    QList<SettingsRow *> focusRows_;
    SettingsRow *fontRow_;
    SettingsRow *themeRow_;
    QList<QPair<Destination, SettingsRow *>> destinations_;
};
