#pragma once

#include "settings/SettingsAppearanceViewController.h"

#include <QObject>
#include <QString>

class NumberStepper;
class QCheckBox;
class SegmentedSlider;

// The editor's type: the names of the text and code fonts, the text size
// (10 to 40 points) and the colouring of code, math and HTML.
class TypographySettings : public QObject {
    Q_OBJECT

public:
    explicit TypographySettings(QObject *parent = nullptr);

    static QString fontName();
    static QString codeFontName();
    static float fontSize();
    // "16pt".
    static QString sizeText(double size);
    static bool syntaxHighlight();

    // Stores the size clamped to 10..40 and announces "FontDidChange" when
    // that changed the stored size; returns the clamped size.
    float setFontSize(double size);
    // Stores and announces "EditorOptionDidChange" only a change.
    bool setSyntaxHighlight(bool on);

    // The size slider's detents: one for each whole size, as fractions of
    // the track.
    static QList<float> sizeDetents();
    static float sliderValueForSize(float size);
    static float sizeForSliderValue(float value);

signals:
    // "FontDidChange" from anywhere.
    void controlsChanged();
};

class TypographyViewController : public SettingsAppearanceViewController {
    Q_OBJECT

public:
    enum class Destination { textFont, codeFont };

    explicit TypographyViewController(QWidget *parent = nullptr);

    TypographySettings *model() const { return model_; }
    SettingsRow *fontNameRow() const { return fontNameRow_; }
    SettingsRow *codeFontNameRow() const { return codeFontNameRow_; }
    SettingsRow *fontSizeRow() const { return fontSizeRow_; }
    NumberStepper *fontSizeStepper() const { return fontSizeStepper_; }
    SegmentedSlider *fontSizeSlider() const { return fontSizeSlider_; }
    QCheckBox *codeSyntaxSwitch() const { return codeSyntaxSwitch_; }

signals:
    void destinationRequested(TypographyViewController::Destination destination);

protected:
    void reloadData() override;

private:
    TypographySettings *model_;
    SettingsRow *fontNameRow_;
    SettingsRow *codeFontNameRow_;
    SettingsRow *fontSizeRow_;
    NumberStepper *fontSizeStepper_;
    SegmentedSlider *fontSizeSlider_;
    QCheckBox *codeSyntaxSwitch_;
};
