#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QObject>
#include <QString>

class NumberStepper;
class QCheckBox;

// The editor's text layout: line width in characters, line spacing and
// paragraph spacing as factors of the text size, the first-line indent
// (kept, not offered) and inline images.
class EditorLayoutSettings : public QObject {
    Q_OBJECT

public:
    enum class Stepper { lineWidth, lineSpacing, paragraphSpacing, firstLineIndent };

    struct StepperConfiguration {
        double step;
        double minimum;
        double maximum;
        int decimals; // of the value's text: "%.0f" or "%.1f"
    };

    explicit EditorLayoutSettings(QObject *parent = nullptr);

    // The line width stops at 110 on a phone, at 160 elsewhere.
    static StepperConfiguration configuration(Stepper stepper);
    // The stored value as the stepper shows it (kept within its limits).
    static double stepperValue(Stepper stepper);
    static QString valueText(Stepper stepper, double value);
    static bool displayInlineImages();

    // Stores the value as its setting keeps it (line width and indent as
    // whole characters, 20..160 and 0..10; spacings clamped to 1.1..2.5 and
    // 0..3) and announces "EditorOptionDidChange" when the stored value
    // changed.
    bool setStepperValue(Stepper stepper, double value);
    // Stores and announces "InlineImagesOptionDidChange" only a change.
    bool setDisplayInlineImages(bool on);

signals:
    // "EditorOptionDidChange" from anywhere.
    void steppersChanged();
    // "InlineImagesOptionDidChange" from anywhere.
    void inlineImagesChanged();
};

class EditorSettingsViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    explicit EditorSettingsViewController(QWidget *parent = nullptr);

    EditorLayoutSettings *model() const { return model_; }
    NumberStepper *stepper(EditorLayoutSettings::Stepper which) const { return steppers_[static_cast<int>(which)]; }
    SettingsRow *stepperRow(EditorLayoutSettings::Stepper which) const { return rows_[static_cast<int>(which)]; }
    QCheckBox *displayImagesSwitch() const { return displayImagesSwitch_; }

protected:
    void reloadData() override;

private:
    void setupSteppers();

    EditorLayoutSettings *model_;
    NumberStepper *steppers_[4];
    SettingsRow *rows_[4];
    QCheckBox *displayImagesSwitch_;
};
