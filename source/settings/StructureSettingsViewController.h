#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QObject>
#include <QString>

class NumberStepper;
class SegmentedControl;

// Indentation: the width of a tab character and of an indentation step
// (2 to 8 spaces), indenting with spaces or a tab, what the Tab key does,
// and the defaults to go back to.
class StructureSettings : public QObject {
    Q_OBJECT

public:
    enum class Width { tab, indent };
    enum class Option { indentWithTab, tabKeyIndents };

    explicit StructureSettings(QObject *parent = nullptr);

    // The stored width as the stepper shows it: within 2..8 (a stored 0,
    // which the editor reads as 4, shows as 2).
    static int stepperValue(Width width);
    // "4 spaces".
    static QString spacesText(double width);
    // The selected segment: the stored integer (segment 0 spaces, or the
    // Tab key types a tab; 1 a tab character, or the Tab key indents).
    static qint64 segment(Option option);

    // Each stores its value (widths truncated and clamped to 2..8) and
    // announces "EditorOptionDidChange" only when the stored value changed.
    bool setWidth(Width width, double value);
    bool setSegment(Option option, int index);
    // Tab width 4, indentation width 4, the Tab key types a tab, indenting
    // with spaces: stored in that order with one announcement; nothing when
    // all four are already stored so.
    bool restoreDefaults();

signals:
    // "EditorOptionDidChange" from anywhere.
    void changed();
};

class StructureSettingsViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit StructureSettingsViewController(QWidget *parent = nullptr);

    StructureSettings *model() const { return model_; }
    NumberStepper *tabWidthStepper() const { return tabWidthStepper_; }
    NumberStepper *indentWidthStepper() const { return indentWidthStepper_; }
    SegmentedControl *indentOptionSegmentedControl() const { return indentOption_; }
    SegmentedControl *tabKeyOptionSegmentedControl() const { return tabKeyOption_; }
    SettingsRow *resetRow() const { return resetRow_; }

protected:
    void reloadData() override;

private:
    StructureSettings *model_;
    NumberStepper *tabWidthStepper_;
    NumberStepper *indentWidthStepper_;
    SegmentedControl *indentOption_;
    SegmentedControl *tabKeyOption_;
    SettingsRow *resetRow_;
};
