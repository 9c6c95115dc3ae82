/*
 * Runs the first editor settings page, with its rules in EditorSettingsRoot and its widgets in
 * SettingsViewController. A change travels in a circle: the switch or a focus row calls the model,
 * the model stores the value and announces it, and the notification comes back as a signal on
 * which the page reads the model again. A change announced from elsewhere therefore reaches the
 * page by the same path. Rows that lead to other pages only emit destinationRequested.
 */
#include "settings/SettingsViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingChanges.h"
#include "settings/ThemeManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace {

// Shared by the row count, the range checks and the loops over the rows. Raising it also calls for
// a title in focusRowTitle.
constexpr int focusRowCount = 4;

} // namespace

EditorSettingsRoot::EditorSettingsRoot(bool showsTypewriterSection, QObject *parent)
    : QObject(parent),
      showsTypewriterSection_(showsTypewriterSection)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The typewriter switch and the choice of focus mode are both announced under this name, so
    // one observer covers the whole section.
    center.addObserver(QLatin1String(NotificationName::focusModeDidChange), this,
                       [this](const Notification &) { emit typewriterSectionChanged(); });
    for (const char *name : {NotificationName::fontDidChange, NotificationName::themeDidChange})
        center.addObserver(QLatin1String(name), this, [this](const Notification &) { emit labelsChanged(); });
}

int EditorSettingsRoot::typewriterRowCount() const
{
    if (!showsTypewriterSection_)
        return 0;
    return typewriterMode() ? 1 + focusRowCount : 1;
}

// The switch and the chosen focus mode are stored under separate keys, so turning typewriter mode
// off keeps the choice for the next time.
bool EditorSettingsRoot::typewriterMode() const { return Preferences::focusModeEnabled(); }

std::optional<int> EditorSettingsRoot::checkedFocusRow() const
{
    // A stored mode outside 0..3 gives no row at all, so no focus row is checked. Mode 2 gives row
    // 3.
    const int mode = Preferences::focusMode();
    if (!typewriterMode() || mode < 0 || mode >= focusRowCount)
        return std::nullopt;
    return mode + 1;
}

QString EditorSettingsRoot::focusRowTitle(int row)
{
    switch (row) {
    case 1:
        return tr("No Focus");
    case 2:
        return tr("Focus on Line");
    case 3:
        return tr("Focus on Sentence");
    case 4:
        return tr("Focus on Paragraph");
    default:
        return QString();
    }
}

bool EditorSettingsRoot::setTypewriterMode(bool on)
{
    if (on == typewriterMode())
        return false;
    // Stored before it is announced, because observers, this object's own included, read the value
    // back from the store.
    UserDefaults::standard().setBool(kFocusModeEnabledPreferenceKey, on);
    SettingChanges::announce(Setting::typewriterMode, this);
    return true;
}

bool EditorSettingsRoot::selectFocusRow(int row)
{
    // An empty optional equals no number, so while typewriter mode is off only the range limits
    // the choice.
    if (row < 1 || row > focusRowCount || row == checkedFocusRow())
        return false;
    UserDefaults::standard().setInteger(kFocusModePreferenceKey, row - 1);
    SettingChanges::announce(Setting::focusMode, this);
    return true;
}

QString EditorSettingsRoot::fontLabel()
{
    // The format drops the decimals, so 16.0 shows as 16pt. The label goes in as UTF-8, which is
    // what %s expects in QString::asprintf.
    return QString::asprintf("%s %0.fpt", qUtf8Printable(FontManager::fontLabelFor(FontManager::currentFontType())),
                             static_cast<double>(FontManager::currentFontSize()));
}

QString EditorSettingsRoot::themeLabel() { return localizedName(ThemeManager::currentTheme()); }

SettingsViewController::SettingsViewController(bool showsTypewriterSection, QWidget *parent)
    : SettingsAppearanceViewController(tr("Editor"), parent),
      model_(new EditorSettingsRoot(showsTypewriterSection, this))
{
    typewriterSection_ = addSection(tr("Typewriter"));
    typewriterRow_ = typewriterSection_->addRow(tr("Typewriter Mode"));
    typewriterModeSwitch_ = new QCheckBox(typewriterRow_);
    typewriterModeSwitch_->setAccessibleName(tr("Typewriter Mode"));
    typewriterRow_->addControl(typewriterModeSwitch_);
    // toggled also fires when code changes the switch, which is why updateTypewriterSection blocks
    // the signal.
    connect(typewriterModeSwitch_, &QCheckBox::toggled, model_, &EditorSettingsRoot::setTypewriterMode);
    // All focus rows are built once and later only shown or hidden, so focusRows_ keeps row n at
    // index n - 1.
    for (int row = 1; row <= focusRowCount; ++row) {
        SettingsRow *focusRow = typewriterSection_->addRow(EditorSettingsRoot::focusRowTitle(row));
        focusRow->setSelectable(true);
        connect(focusRow, &SettingsRow::activated, model_, [this, row] { model_->selectFocusRow(row); });
        focusRows_ << focusRow;
    }

    // Adds a row that asks the window for a page and records it in destinations_, where row()
    // looks it up.
    auto addDestination = [this](SettingsSection *section, const QString &title, Destination destination) {
        SettingsRow *row =
            addNavigationRow(section, title, [this, destination] { emit destinationRequested(destination); });
        destinations_.append({destination, row});
        return row;
    };
    SettingsSection *appearance = addSection(tr("Appearance"));
    fontRow_ = addDestination(appearance, tr("Font"), Destination::typography);
    themeRow_ = addDestination(appearance, tr("Theme"), Destination::theme);
    addDestination(appearance, tr("Text Layout"), Destination::layout);
    addDestination(appearance, tr("Indentation and Typing"), Destination::advanced);
    addDestination(addSection(), tr("Help"), Destination::help);

    // Connected once every row exists, since both slots use them. The first values are read when
    // the page comes into view, not here.
    connect(model_, &EditorSettingsRoot::typewriterSectionChanged, this,
            &SettingsViewController::updateTypewriterSection);
    connect(model_, &EditorSettingsRoot::labelsChanged, this, &SettingsViewController::updateFontAndThemeLabels);
}

SettingsRow *SettingsViewController::row(Destination destination) const
{
    for (const auto &[kind, row] : destinations_)
        if (kind == destination)
            return row;
    return nullptr;
}

void SettingsViewController::reloadData()
{
    updateTypewriterSection();
    updateFontAndThemeLabels();
}

void SettingsViewController::updateFontAndThemeLabels()
{
    fontRow_->setValueText(EditorSettingsRoot::fontLabel());
    themeRow_->setValueText(EditorSettingsRoot::themeLabel());
}

void SettingsViewController::updateTypewriterSection()
{
    const int rows = model_->typewriterRowCount();
    typewriterSection_->setVisible(rows > 0);
    {
        // Without the block, setChecked would emit toggled and send the value just read back to
        // the model.
        const QSignalBlocker blocker(typewriterModeSwitch_);
        typewriterModeSwitch_->setChecked(model_->typewriterMode());
    }
    const std::optional<int> checked = model_->checkedFocusRow();
    for (int row = 1; row <= focusRowCount; ++row) {
        SettingsRow *focusRow = focusRows_[row - 1];
        // With 5 rows, focus rows 1 to 4 show; with 1 or 0, all four are hidden.
        focusRow->setHidden(row >= rows);
        // Without a checked row the optional equals no number, and every checkmark goes.
        focusRow->setAccessory(checked == row ? SettingsRow::Accessory::checkmark : SettingsRow::Accessory::none);
    }
}
