/*
 * Reads and writes the editor's layout choices in the preference store and shows them as steppers
 * and a checkbox. A change made by the user goes from the control to the model, which limits the
 * value, writes it if it differs and then announces it. The model also turns the matching
 * notifications into signals, and on these the page reads the stored values again. The model holds
 * no copy of a value, so the store decides what is shown. A stepper's enum value doubles as its
 * index in the page's arrays.
 */
#include "settings/EditorSettingsViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingChanges.h"
#include "util/Device.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

using Stepper = EditorLayoutSettings::Stepper;

// The switch has no default, so a compiler can warn when a new enumerator lacks a key; the return
// after it only serves a value outside the enum.
const char *keyOf(Stepper stepper)
{
    switch (stepper) {
    case Stepper::lineWidth:
        return kLineWidthPrefKey;
    case Stepper::lineSpacing:
        return kLineHeightPrefKey;
    case Stepper::paragraphSpacing:
        return kParagraphSpacingPrefKey;
    case Stepper::firstLineIndent:
        return kFirstLineIndentPrefKey;
    }
    return kLineWidthPrefKey;
}

// Keep the cases in step with keyOf: setStepperValue writes under the key from there and announces
// the setting from here.
Setting settingOf(Stepper stepper)
{
    switch (stepper) {
    case Stepper::lineWidth:
        return Setting::lineWidth;
    case Stepper::lineSpacing:
        return Setting::lineHeight;
    case Stepper::paragraphSpacing:
        return Setting::paragraphSpacing;
    case Stepper::firstLineIndent:
        return Setting::firstLineIndent;
    }
    return Setting::lineWidth;
}

// Must name every enumerator, since the page creates its rows and steppers by looping over this
// list; one left out would leave its array slots unset.
constexpr Stepper allSteppers[] = {Stepper::lineWidth, Stepper::lineSpacing, Stepper::paragraphSpacing,
                                   Stepper::firstLineIndent};

} // namespace

EditorLayoutSettings::EditorLayoutSettings(QObject *parent) : QObject(parent)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QLatin1String(NotificationName::editorOptionDidChange), this,
                       [this](const Notification &) { emit steppersChanged(); });
    center.addObserver(QLatin1String(NotificationName::inlineImagesOptionDidChange), this,
                       [this](const Notification &) { emit inlineImagesChanged(); });
}

EditorLayoutSettings::StepperConfiguration EditorLayoutSettings::configuration(Stepper stepper)
{
    switch (stepper) {
    case Stepper::lineWidth:
        return {1, 20, Device::isPhone() ? 110.0 : 160.0, 0};
    case Stepper::lineSpacing:
        return {0.1, 1.1, 2.5, 1};
    case Stepper::paragraphSpacing:
        return {0.1, 0, 3, 1};
    case Stepper::firstLineIndent:
        return {1, 0, 10, 0};
    }
    return {1, 0, 1, 0};
}

// Limits only the returned value and leaves the store alone: a stored line width of 140 reads as
// 110 on a phone and stays 140 in the store.
double EditorLayoutSettings::stepperValue(Stepper stepper)
{
    const StepperConfiguration c = configuration(stepper);
    return std::clamp(UserDefaults::standard().doubleForKey(QLatin1String(keyOf(stepper))), c.minimum, c.maximum);
}

QString EditorLayoutSettings::valueText(Stepper stepper, double value)
{
    return configuration(stepper).decimals == 0 ? QString::asprintf("%.0f", value) : QString::asprintf("%.1f", value);
}

bool EditorLayoutSettings::displayInlineImages() { return Preferences::displayInlineImages(); }

bool EditorLayoutSettings::setStepperValue(Stepper stepper, double value)
{
    UserDefaults &store = UserDefaults::standard();
    const QString key = QLatin1String(keyOf(stepper));
    switch (stepper) {
    case Stepper::lineWidth:
    case Stepper::firstLineIndent: {
        // The cast drops the fraction before the clamp, so 72.9 is stored as 72. The upper limit
        // for the width is a fixed 160 here, not the 110 that configuration() gives for a phone.
        const qint64 characters = stepper == Stepper::lineWidth
            ? std::clamp<qint64>(static_cast<qint64>(value), 20, 160)
            : std::clamp<qint64>(static_cast<qint64>(value), 0, 10);
        // The validity test comes first so that a key without a value is written even if it reads
        // as the same number; choosing 0 for an indent that was never stored still stores it.
        if (store.objectForKey(key).isValid() && store.integerForKey(key) == characters)
            return false;
        store.setInteger(key, characters);
        break;
    }
    case Stepper::lineSpacing:
    case Stepper::paragraphSpacing: {
        const StepperConfiguration c = configuration(stepper);
        const double factor = std::clamp(value, c.minimum, c.maximum);
        // A tenth is the step: 1.5 and one step up is 1.6, not 1.6000000000000001.
        const double stored = std::round(factor * 1000) / 1000;
        // Two different values rounded to thousandths lie at least 0.001 apart, so this tolerance
        // absorbs floating-point noise without hiding a real step.
        if (store.objectForKey(key).isValid() && std::abs(store.doubleForKey(key) - stored) < 1e-9)
            return false;
        store.setDouble(key, stored);
        break;
    }
    }
    // Comes after the write, so a listener that reads the store in response finds the new value.
    // The early returns above skip it.
    SettingChanges::announce(settingOf(stepper), this);
    return true;
}

bool EditorLayoutSettings::setDisplayInlineImages(bool on)
{
    if (on == displayInlineImages())
        return false;
    UserDefaults::standard().setBool(kDisplayInlineImagesPrefKey, on);
    SettingChanges::announce(Setting::inlineImages, this);
    return true;
}

EditorSettingsViewController::EditorSettingsViewController(QWidget *parent)
    : SettingsAppearanceViewController(tr("Text Layout"), parent),
      model_(new EditorLayoutSettings(this))
{
    SettingsSection *layout = addSection(tr("Text"));
    // Listed in enum order, because the loop below picks a title by the enum value. The macro only
    // marks the text for translation; tr() looks it up when the row is made.
    const char *titles[] = {QT_TRANSLATE_NOOP("EditorSettingsViewController", "Line Width (characters)"),
                            QT_TRANSLATE_NOOP("EditorSettingsViewController", "Line Spacing"),
                            QT_TRANSLATE_NOOP("EditorSettingsViewController", "Paragraph Spacing"),
                            QT_TRANSLATE_NOOP("EditorSettingsViewController", "First Line Indent")};
    for (Stepper which : allSteppers) {
        const int i = static_cast<int>(which);
        rows_[i] = layout->addRow(tr(titles[i]));
        steppers_[i] =
            new NumberStepper([which](double v) { return EditorLayoutSettings::valueText(which, v); }, rows_[i]);
        steppers_[i]->setAccessibleName(rows_[i]->title());
        rows_[i]->addControl(steppers_[i]);
        // The stepper is captured by value, as the loop variable is gone when the signal arrives.
        // The refresh also runs when nothing was stored, a case that brings no notification, so
        // the control returns to the stored value.
        connect(steppers_[i], &NumberStepper::valueChanged, this, [this, which](double value) {
            model_->setStepperValue(which, value);
            setupSteppers();
        });
    }
    // The first-line indent is kept for the text view but not offered.
    rows_[static_cast<int>(Stepper::firstLineIndent)]->hide();

    SettingsRow *imagesRow = addSection(tr("Images"))->addRow(tr("Show Images Inline"));
    displayImagesSwitch_ = new QCheckBox(imagesRow);
    displayImagesSwitch_->setAccessibleName(imagesRow->title());
    imagesRow->addControl(displayImagesSwitch_);
    connect(displayImagesSwitch_, &QCheckBox::toggled, model_, &EditorLayoutSettings::setDisplayInlineImages);

    // Limits and values are filled in by setupSteppers, which the constructor does not call; until
    // the first reload the controls show nothing from the store.
    connect(model_, &EditorLayoutSettings::steppersChanged, this, &EditorSettingsViewController::setupSteppers);
    connect(model_, &EditorLayoutSettings::inlineImagesChanged, this, &EditorSettingsViewController::reloadData);
}

void EditorSettingsViewController::setupSteppers()
{
    // Includes the hidden indent stepper, which stays configured like the others.
    for (Stepper which : allSteppers) {
        const EditorLayoutSettings::StepperConfiguration c = EditorLayoutSettings::configuration(which);
        NumberStepper *stepper = steppers_[static_cast<int>(which)];
        stepper->configure(c.step, c.minimum, c.maximum, c.decimals);
        stepper->showValue(EditorLayoutSettings::stepperValue(which));
    }
    // Keeps toggled silent while the stored state is shown; otherwise the refresh would run
    // setDisplayInlineImages as a click does.
    const QSignalBlocker blocker(displayImagesSwitch_);
    displayImagesSwitch_->setChecked(EditorLayoutSettings::displayInlineImages());
}

void EditorSettingsViewController::reloadData() { setupSteppers(); }
