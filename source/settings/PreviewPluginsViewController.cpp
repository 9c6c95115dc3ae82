/*
 * Keeps the preview's plug-in settings in the user defaults and runs the settings page that edits
 * them. The page builds its rows once; a control's handler passes the new value to the model,
 * which compares it with the stored one, writes a difference and announces it through
 * SettingChanges. The model turns the preview option notification into a reloaded signal, and the
 * page answers by refilling its controls from the store. Each write comes before its announcement,
 * so that listeners read the new value.
 */
#include "settings/PreviewPluginsViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingChanges.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

using Switch = PreviewPlugins::Switch;
using Word = PreviewPlugins::Word;

// Ties a switch's defaults key to the setting it announces, so that reading, writing and
// announcing can't drift apart.
struct SwitchEntry {
    const char *key;
    Setting setting;
};

// The switch has no default case, so a compiler can warn about a new enumerator left out; the
// return after it serves only a value outside the enum.
SwitchEntry entryFor(Switch which)
{
    switch (which) {
    case Switch::mathjax:
        return {kMathEnabledPrefKey, Setting::math};
    case Switch::flowchart:
        return {kFlowchartEnabled, Setting::flowchart};
    case Switch::mermaid:
        return {kMermaidEnabled, Setting::mermaid};
    case Switch::mathAutoNumbering:
        return {kMathAutoNumberingEnabledPrefKey, Setting::mathAutoNumbering};
    case Switch::highlight:
        return {kHighlightJsEnabledPrefKey, Setting::highlightJs};
    }
    return {kMathEnabledPrefKey, Setting::math};
}

const char *wordKey(Word which) { return which == Word::yes ? kFlowchartYesWord : kFlowchartNoWord; }

} // namespace

PreviewPlugins::PreviewPlugins(QObject *parent) : QObject(parent)
{
    // The setters below announce under this same name, so a change made on this page takes the
    // same path as one made elsewhere.
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::previewOptionDidChange), this,
                                                    [this](const Notification &) { emit reloaded(); });
}

bool PreviewPlugins::switchState(Switch which)
{
    return UserDefaults::standard().boolForKey(QLatin1String(entryFor(which).key));
}

// Counts the switch's own row too: math on gives 1 + 3 = 4, flowcharts on gives 1 + 2 = 3, and off
// leaves just the switch.
int PreviewPlugins::rowCount(int section)
{
    switch (section) {
    case 0:
    case 1:
        return 1;
    case 2:
        return switchState(Switch::mathjax) ? 4 : 1;
    case 3:
        return switchState(Switch::flowchart) ? 3 : 1;
    default:
        return 0;
    }
}

qint64 PreviewPlugins::mathTagsSide() { return UserDefaults::standard().integerForKey(kMathTagsSidePrefKey); }

// Clamps only what is shown: a stored 2.0 reads as 1.5 here, and the store keeps 2.0 until a scale
// is set.
double PreviewPlugins::mathScaleStepperValue()
{
    return std::clamp(UserDefaults::standard().doubleForKey(kMathScalingPrefKey), minMathScaleValue, maxMathScaleValue);
}

QString PreviewPlugins::scaleText(double scale) { return QString::asprintf("%0.1f", scale); }

QString PreviewPlugins::word(Word which)
{
    return UserDefaults::standard().stringForKey(QLatin1String(wordKey(which))).value_or(QString());
}

bool PreviewPlugins::shouldChangeCharacters(const QString &before, const QString &after)
{
    // A stored word of 25 characters can be cut to 24 but not grow to 26. The sizes are UTF-16
    // units, so a character outside the basic plane counts as two.
    return after.size() <= flowLabelLimit || after.size() <= before.size();
}

bool PreviewPlugins::setSwitch(Switch which, bool on)
{
    if (on == switchState(which))
        return false;
    const SwitchEntry entry = entryFor(which);
    UserDefaults::standard().setBool(QLatin1String(entry.key), on);
    SettingChanges::announce(entry.setting, this);
    return true;
}

bool PreviewPlugins::setMathTagsSide(int side)
{
    UserDefaults &store = UserDefaults::standard();
    // The isValid test lets a first choice be stored even when it equals the number an unwritten
    // key reads as.
    if (side < 0 || (store.objectForKey(kMathTagsSidePrefKey).isValid() && mathTagsSide() == side))
        return false;
    store.setInteger(kMathTagsSidePrefKey, side);
    SettingChanges::announce(Setting::mathTagsSide, this);
    return true;
}

bool PreviewPlugins::setMathScale(double scale)
{
    // Tenths are the steps; 1.0 + 0.1 is stored as 1.1.
    const double clamped = std::round(std::clamp(scale, minMathScaleValue, maxMathScaleValue) * 1000) / 1000;
    UserDefaults &store = UserDefaults::standard();
    // Compares with the raw stored number, not the clamped one shown, so asking for 1.5 replaces a
    // stored 2.0. With nothing stored even 1.0 is written.
    if (store.objectForKey(kMathScalingPrefKey).isValid()
        && std::abs(store.doubleForKey(kMathScalingPrefKey) - clamped) < 1e-9)
        return false;
    Preferences::setMathScaling(clamped);
    SettingChanges::announce(Setting::mathScaling, this);
    return true;
}

bool PreviewPlugins::setWord(Word which, const QString &text)
{
    // The field can still hold too long a word, such as one of 25 characters shortened to 24, so
    // the limit is checked again before storing.
    if (text.size() > flowLabelLimit)
        return false;
    const std::optional<QString> stored = UserDefaults::standard().stringForKey(QLatin1String(wordKey(which)));
    // An empty field that never held a word leaves the default words alone.
    if (stored == text || (!stored && text.isEmpty()))
        return false;
    if (which == Word::yes)
        Preferences::setFlowchartYesWord(text);
    else
        Preferences::setFlowchartNoWord(text);
    SettingChanges::announce(which == Word::yes ? Setting::flowchartYesWord : Setting::flowchartNoWord, this);
    return true;
}

PreviewPluginsViewController::PreviewPluginsViewController(QWidget *parent)
    : PreviewSettingsAppearanceViewController(tr("Plug-ins"), parent),
      model_(new PreviewPlugins(this))
{
    // Adds a switch row and files its check box under the enum's value, not the order of the
    // calls. A new enumerator needs a larger switches_ array, a call here and a place in the list
    // in reloadData.
    auto addSwitch = [this](SettingsSection *section, const QString &title, Switch which) {
        SettingsRow *row = section->addRow(title);
        auto *control = new QCheckBox(row);
        control->setAccessibleName(title);
        row->addControl(control);
        switches_[static_cast<int>(which)] = control;
        // Reloads even when setSwitch returns false and announces nothing, so the option rows and
        // the box follow the store.
        connect(control, &QCheckBox::toggled, this, [this, which](bool on) {
            model_->setSwitch(which, on);
            reloadData();
        });
        return row;
    };
    sections_[0] = addSection(tr("Code"));
    addSwitch(sections_[0], tr("Highlight Code (highlight.js)"), Switch::highlight);
    sections_[1] = addSection(tr("Diagrams"));
    addSwitch(sections_[1], tr("Mermaid Diagrams"), Switch::mermaid);

    sections_[2] = addSection(tr("Math"));
    // The switch has to be the first row of its section, because reloadData leaves row 0 visible
    // and hides from row 1 on.
    addSwitch(sections_[2], tr("Math (MathJax)"), Switch::mathjax);
    addSwitch(sections_[2], tr("Number Equations"), Switch::mathAutoNumbering);
    SettingsRow *sideRow = sections_[2]->addRow(tr("Equation Numbers"));
    // The segment order is the stored number: Left is 0 and Right is 1.
    mathFormulaSideControl_ = new SegmentedControl({tr("Left"), tr("Right")}, sideRow);
    sideRow->addControl(mathFormulaSideControl_);
    connect(mathFormulaSideControl_, &SegmentedControl::valueChanged, this, [this](int side) {
        model_->setMathTagsSide(side);
        reloadData();
    });
    SettingsRow *scaleRow = sections_[2]->addRow(tr("Scale"));
    mathScaleStepper_ = new NumberStepper(&PreviewPlugins::scaleText, scaleRow);
    mathScaleStepper_->setAccessibleName(tr("Math scale"));
    // The bounds are the ones setMathScale clamps to, so the stepper offers no value that would be
    // stored as another.
    mathScaleStepper_->configure(0.1, PreviewPlugins::minMathScaleValue, PreviewPlugins::maxMathScaleValue, 1);
    scaleRow->addControl(mathScaleStepper_);
    connect(mathScaleStepper_, &NumberStepper::valueChanged, this, [this](double scale) {
        model_->setMathScale(scale);
        reloadData();
    });

    sections_[3] = addSection(tr("Flowcharts"));
    addSwitch(sections_[3], tr("Flowcharts"), Switch::flowchart);
    flowYesTextField_ = addWordField(sections_[3], tr("Yes Branch"), Word::yes);
    flowNoTextField_ = addWordField(sections_[3], tr("No Branch"), Word::no);

    // Connected last, because reloadData uses every control and section created above.
    connect(model_, &PreviewPlugins::reloaded, this, &PreviewPluginsViewController::reloadData);
}

// Builds a field that checks its length on each edit but stores its word only when editing
// finishes, so half-typed words are not announced.
QLineEdit *PreviewPluginsViewController::addWordField(SettingsSection *section, const QString &title, Word which)
{
    SettingsRow *row = section->addRow(title);
    auto *field = new QLineEdit(row);
    field->setAccessibleName(title);
    field->setPlaceholderText(which == Word::yes ? tr("Yes") : tr("No"));
    field->setMinimumWidth(160);
    row->addControl(field);
    // The last text the field accepted, to go back to when an edit would
    // make the word too long.
    field->setProperty("acceptedText", QString());
    connect(field, &QLineEdit::textEdited, this, [field](const QString &text) {
        const QString before = field->property("acceptedText").toString();
        if (PreviewPlugins::shouldChangeCharacters(before, text)) {
            field->setProperty("acceptedText", text);
            return;
        }
        // Takes the surplus off the cursor: pasting 3 characters at position 5 of a 20-character
        // word leaves the cursor at 8, and 8 - (23 - 20) = 5 puts it back.
        const int cursor = field->cursorPosition() - static_cast<int>(text.size() - before.size());
        // setText does not emit textEdited, so restoring the old text doesn't run this handler
        // again.
        field->setText(before);
        field->setCursorPosition(std::max(0, cursor));
    });
    connect(field, &QLineEdit::editingFinished, this, [this, field, which] { model_->setWord(which, field->text()); });
    // Return gives up the focus, so later reloads can fill the field again. If editingFinished
    // then fires twice, the second setWord finds nothing to change.
    connect(field, &QLineEdit::returnPressed, field, &QLineEdit::clearFocus);
    return field;
}

void PreviewPluginsViewController::reloadData()
{
    for (Switch which :
         {Switch::mathjax, Switch::flowchart, Switch::mermaid, Switch::mathAutoNumbering, Switch::highlight}) {
        QCheckBox *control = switches_[static_cast<int>(which)];
        // Without the blocker setChecked would emit toggled, and the switch's handler would call
        // reloadData again from inside this loop.
        const QSignalBlocker blocker(control);
        control->setChecked(PreviewPlugins::switchState(which));
    }
    // The option rows exist only while their plug-in is on.
    for (int section : {2, 3}) {
        const QList<SettingsRow *> rows = sections_[section]->rows();
        // With math off rowCount is 1, so rows 1 to 3 are hidden; with it on the count is 4 and
        // none is.
        for (int row = 1; row < rows.size(); ++row)
            rows[row]->setHidden(row >= PreviewPlugins::rowCount(section));
    }
    mathFormulaSideControl_->setSelectedSegmentIndex(static_cast<int>(PreviewPlugins::mathTagsSide()));
    mathScaleStepper_->showValue(PreviewPlugins::mathScaleStepperValue());
    for (Word which : {Word::yes, Word::no}) {
        QLineEdit *field = wordField(which);
        if (field->hasFocus())
            continue; // an edit in progress stays until it ends
        const QString text = PreviewPlugins::word(which);
        field->setText(text);
        // Kept in step by hand, since setText skips the textEdited handler; otherwise a refused
        // edit would bring back an older word.
        field->setProperty("acceptedText", text);
    }
}
