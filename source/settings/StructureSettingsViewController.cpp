/*
 * Keeps four indentation settings in the user defaults and shows them on a settings page. A change
 * in a control goes to the model, which stores and announces it if the stored value differs, and
 * the page then reloads its controls from the defaults. Neither the model nor the page holds a
 * copy of a value, so the defaults are what every read comes from. "EditorOptionDidChange" reaches
 * the page through the model's changed signal and reloads it the same way.
 */
#include "settings/StructureSettingsViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingChanges.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Width = StructureSettings::Width;
using Option = StructureSettings::Option;

const char *keyOf(Width width) { return width == Width::tab ? kTabWidthPrefKey : kIndentWidthPrefKey; }

const char *keyOf(Option option)
{
    return option == Option::indentWithTab ? kInsertTabsForIndentPrefKey : kIndentByTabKeyPrefKey;
}

qint64 stored(const char *key) { return UserDefaults::standard().integerForKey(QLatin1String(key)); }
// Tells a key never written from one that holds 0. The setters need this to write a first value
// even when it equals what reading the absent key gives.
bool isStored(const char *key) { return UserDefaults::standard().objectForKey(QLatin1String(key)).isValid(); }

} // namespace

StructureSettings::StructureSettings(QObject *parent) : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::editorOptionDidChange), this,
                                                    [this](const Notification &) { emit changed(); });
}

int StructureSettings::stepperValue(Width width)
{
    // Clamped as a double and then cut to an integer, for display only: a stored 5.9 shows as 5
    // and a stored 12 as 8, while the stored value stays as it is.
    return static_cast<int>(
        std::clamp<double>(UserDefaults::standard().doubleForKey(QLatin1String(keyOf(width))), 2, 8));
}

QString StructureSettings::spacesText(double width)
{
    return tr("%1 spaces", "Indentation option format string.").arg(static_cast<qint64>(width));
}

qint64 StructureSettings::segment(Option option) { return stored(keyOf(option)); }

bool StructureSettings::setWidth(Width width, double value)
{
    // Truncation comes before the clamp: 4.9 is stored as 4, 1.9 becomes 1 and then 2, and 12
    // becomes 8.
    const qint64 spaces = std::clamp<qint64>(static_cast<qint64>(value), 2, 8);
    const char *key = keyOf(width);
    if (isStored(key) && stored(key) == spaces)
        return false;
    // Stored before it is announced, so a listener that reads the defaults on the announcement
    // finds the new width.
    UserDefaults::standard().setInteger(QLatin1String(key), spaces);
    SettingChanges::announce(width == Width::tab ? Setting::tabWidth : Setting::indentWidth, this);
    return true;
}

bool StructureSettings::setSegment(Option option, int index)
{
    const char *key = keyOf(option);
    // A negative index names no segment and is never stored. Index 0 on a key not yet stored is
    // still written and announced.
    if (index < 0 || (isStored(key) && stored(key) == index))
        return false;
    UserDefaults::standard().setInteger(QLatin1String(key), index);
    SettingChanges::announce(option == Option::indentWithTab ? Setting::insertTabsForIndent : Setting::indentByTabKey,
                             this);
    return true;
}

bool StructureSettings::restoreDefaults()
{
    const std::pair<const char *, qint64> defaults[] = {
        {kTabWidthPrefKey, 4}, {kIndentWidthPrefKey, 4}, {kIndentByTabKeyPrefKey, 0}, {kInsertTabsForIndentPrefKey, 0}};
    // One key that is missing or differs is enough for all four to be written again.
    if (std::all_of(std::begin(defaults), std::end(defaults),
                    [](const auto &entry) { return isStored(entry.first) && stored(entry.first) == entry.second; }))
        return false;
    // Every write comes before the single announcement, so its listeners don't meet a
    // half-restored set.
    for (const auto &[key, value] : defaults)
        UserDefaults::standard().setInteger(QLatin1String(key), value);
    SettingChanges::announce(
        {Setting::tabWidth, Setting::indentWidth, Setting::indentByTabKey, Setting::insertTabsForIndent}, this);
    return true;
}

StructureSettingsViewController::StructureSettingsViewController(QWidget *parent)
    : SettingsAppearanceViewController(tr("Indentation"), parent),
      model_(new StructureSettings(this))
{
    SettingsSection *section = addSection(tr("Indentation"));
    SettingsRow *indentRow = section->addRow(tr("Indent With"));
    indentOption_ = new SegmentedControl({tr("Spaces"), tr("Tab")}, indentRow);
    indentRow->addControl(indentOption_);
    SettingsRow *tabKeyRow = section->addRow(tr("Tab Key"));
    tabKeyOption_ = new SegmentedControl({tr("Types a Tab"), tr("Indents Lines")}, tabKeyRow);
    tabKeyRow->addControl(tabKeyOption_);
    SettingsRow *tabWidthRow = section->addRow(tr("Tab Width"));
    tabWidthStepper_ = new NumberStepper(&StructureSettings::spacesText, tabWidthRow);
    tabWidthRow->addControl(tabWidthStepper_);
    SettingsRow *indentWidthRow = section->addRow(tr("Indentation Width"));
    indentWidthStepper_ = new NumberStepper(&StructureSettings::spacesText, indentWidthRow);
    indentWidthRow->addControl(indentWidthStepper_);
    for (auto [stepper, width] :
         {std::pair{tabWidthStepper_, Width::tab}, std::pair{indentWidthStepper_, Width::indent}}) {
        stepper->setAccessibleName(width == Width::tab ? tabWidthRow->title() : indentWidthRow->title());
        // The capture copies the width, as the loop's binding ends with each pass. The reload runs
        // even when setWidth returns false, which puts the stepper back on the stored, clamped
        // value.
        connect(stepper, &NumberStepper::valueChanged, this, [this, w = width](double value) {
            model_->setWidth(w, value);
            reloadData();
        });
    }
    for (auto [control, option] :
         {std::pair{indentOption_, Option::indentWithTab}, std::pair{tabKeyOption_, Option::tabKeyIndents}})
        connect(control, &SegmentedControl::valueChanged, this, [this, o = option](int index) {
            model_->setSegment(o, index);
            reloadData();
        });

    resetRow_ = addSection()->addRow(tr("Restore Defaults"));
    resetRow_->setSelectable(true);
    connect(resetRow_, &SettingsRow::activated, model_, &StructureSettings::restoreDefaults);
    connect(model_, &StructureSettings::changed, this, &StructureSettingsViewController::reloadData);
}

void StructureSettingsViewController::reloadData()
{
    for (auto [stepper, width] :
         {std::pair{tabWidthStepper_, Width::tab}, std::pair{indentWidthStepper_, Width::indent}}) {
        // The bounds 2 and 8 repeat the clamps in setWidth and stepperValue; all three have to
        // change together.
        stepper->configure(1, 2, 8);
        stepper->showValue(StructureSettings::stepperValue(width));
    }
    indentOption_->setSelectedSegmentIndex(static_cast<int>(StructureSettings::segment(Option::indentWithTab)));
    tabKeyOption_->setSelectedSegmentIndex(static_cast<int>(StructureSettings::segment(Option::tabKeyIndents)));
}
