/*
 * Shows and changes the editor's fonts, text size and code colouring. The stepper, the slider and
 * the switch pass their input to TypographySettings, which clamps it, stores it only when it
 * differs, and announces the change. Values come back by one road, reloadData, which fills every
 * control from the stored settings; it runs after each size input and whenever the font
 * notification arrives. The slider works in fractions of its track, so sizes are converted on the
 * way in and out.
 */
#include "settings/TypographyViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingChanges.h"
#include "widgets/SegmentedSlider.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// Both ends also define the slider's scale, which divides by their difference, so they must not be
// equal.
constexpr float minimumTextSize = FontManager::FontSize::minimum;
constexpr float maximumTextSize = FontManager::FontSize::maximum;

} // namespace

TypographySettings::TypographySettings(QObject *parent) : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::fontDidChange), this,
                                                    [this](const Notification &) { emit controlsChanged(); });
}

QString TypographySettings::fontName() { return FontManager::fontLabelFor(FontManager::currentFontType()); }
QString TypographySettings::codeFontName() { return FontManager::codeFontLabelFor(FontManager::currentCodeFontType()); }
float TypographySettings::fontSize() { return FontManager::currentFontSize(); }
// The lone dot means a precision of zero: 16.0 and 16.4 both read "16pt".
QString TypographySettings::sizeText(double size) { return QString::asprintf("%0.fpt", size); }
bool TypographySettings::syntaxHighlight() { return Preferences::syntaxHighlight(); }

float TypographySettings::setFontSize(double size)
{
    const float clamped = std::clamp(static_cast<float>(size), minimumTextSize, maximumTextSize);
    // The clamped size is compared, so asking for 50 while 40 is stored changes and announces
    // nothing.
    if (UserDefaults::standard().floatForKey(kTextFontSizePrefKey) == clamped)
        return clamped;
    // Set before the announcement, so that listeners who read the size back get the new one.
    FontManager::setCurrentFontSize(clamped);
    SettingChanges::announce(Setting::textFontSize, this);
    return clamped;
}

bool TypographySettings::setSyntaxHighlight(bool on)
{
    // Also ends a toggled signal that only repeats the stored value.
    if (on == syntaxHighlight())
        return false;
    UserDefaults::standard().setBool(kSyntaxHighlightPrefKey, on);
    SettingChanges::announce(Setting::syntaxHighlight, this);
    return true;
}

QList<float> TypographySettings::sizeDetents()
{
    QList<float> detents;
    // Both ends are included: 10 to 40 gives 31 detents, from 0 to 1 in steps of 1/30.
    for (int size = static_cast<int>(minimumTextSize); size <= static_cast<int>(maximumTextSize); ++size)
        detents << sliderValueForSize(static_cast<float>(size));
    return detents;
}

float TypographySettings::sliderValueForSize(float size)
{
    // With the range 10 to 40, size 16 gives 6 / 30 = 0.2; sizes outside the range land on the
    // ends of the track.
    return (std::clamp(size, minimumTextSize, maximumTextSize) - minimumTextSize) / (maximumTextSize - minimumTextSize);
}

float TypographySettings::sizeForSliderValue(float value)
{
    // The inverse of sliderValueForSize, rounded to a whole size: 0.2 gives 16 again despite float
    // error, and 0.51 gives 25.3, hence 25.
    return std::round(minimumTextSize + std::clamp(value, 0.0f, 1.0f) * (maximumTextSize - minimumTextSize));
}

TypographyViewController::TypographyViewController(QWidget *parent)
    : SettingsAppearanceViewController(tr("Font"), parent),
      model_(new TypographySettings(this))
{
    SettingsSection *fonts = addSection(tr("Fonts"));
    // The row only emits the request; opening the font list is left to whoever is connected to
    // destinationRequested.
    fontNameRow_ =
        addNavigationRow(fonts, tr("Text Font"), [this] { emit destinationRequested(Destination::textFont); });
    codeFontNameRow_ =
        addNavigationRow(fonts, tr("Code Font"), [this] { emit destinationRequested(Destination::codeFont); });

    SettingsSection *size = addSection(tr("Text Size"));
    fontSizeRow_ = size->addRow(tr("Size"));
    fontSizeStepper_ = new NumberStepper(&TypographySettings::sizeText, fontSizeRow_);
    fontSizeStepper_->setAccessibleName(tr("Text size"));
    fontSizeRow_->addControl(fontSizeStepper_);
    SettingsRow *sliderRow = size->addRow(QString());
    fontSizeSlider_ = new SegmentedSlider(sliderRow);
    fontSizeSlider_->setAccessibleName(tr("Text size"));
    fontSizeSlider_->setDetents(TypographySettings::sizeDetents());
    sliderRow->titleLabel()->hide();
    sliderRow->addControl(fontSizeSlider_);
    connect(fontSizeStepper_, &NumberStepper::valueChanged, this, [this](double value) {
        model_->setFontSize(value);
        // Called even if nothing was stored, since setFontSize announces no change then and the
        // slider still has to match the stepper.
        reloadData();
    });
    connect(fontSizeSlider_, &SegmentedSlider::valueChanged, this, [this](float value) {
        model_->setFontSize(TypographySettings::sizeForSliderValue(value));
        // Moves the thumb to the size actually taken: a drag to 0.21 means 16.3, is stored as 16,
        // and shows as 0.2.
        reloadData();
    });

    SettingsSection *code = addSection(tr("Code"));
    SettingsRow *syntaxRow = code->addRow(tr("Highlight Code, Math and HTML"));
    codeSyntaxSwitch_ = new QCheckBox(syntaxRow);
    codeSyntaxSwitch_->setAccessibleName(syntaxRow->title());
    syntaxRow->addControl(codeSyntaxSwitch_);
    // No reload is needed here, as the box already shows the state the user gave it.
    connect(codeSyntaxSwitch_, &QCheckBox::toggled, model_, &TypographySettings::setSyntaxHighlight);

    connect(model_, &TypographySettings::controlsChanged, this, &TypographyViewController::reloadData);
}

void TypographyViewController::reloadData()
{
    fontNameRow_->setValueText(TypographySettings::fontName());
    codeFontNameRow_->setValueText(TypographySettings::codeFontName());
    const float size = TypographySettings::fontSize();
    // The limits are set before the value, so the stepper already has its range when the size is
    // shown.
    fontSizeStepper_->configure(1, minimumTextSize, maximumTextSize);
    fontSizeStepper_->showValue(size);
    fontSizeSlider_->setValue(TypographySettings::sliderValueForSize(size));
    // Without the blocker, setChecked would emit toggled and send a mere refresh through
    // setSyntaxHighlight as if the user had clicked.
    const QSignalBlocker blocker(codeSyntaxSwitch_);
    codeSyntaxSwitch_->setChecked(TypographySettings::syntaxHighlight());
}
