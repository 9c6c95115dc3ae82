/*
 * Backs the settings pages for typing options. A static table ties each switch tag to its stored
 * key and to the setting announced when it changes, and the model reads and writes the store
 * through that table. A toggled checkbox goes to the model, which stores the value and announces
 * it, after which the page reloads its controls from the store. Changes made elsewhere reach the
 * same reload through the store's change signal, so the checkboxes hold no state of their own that
 * counts.
 */
#include "settings/EditingOptionsViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/SettingChanges.h"
#include "util/Dates.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

struct SwitchEntry {
    int tag;
    const char *key;
    Setting setting;
};

// The tags repeat the values of EditingOptions::Switch, and the page casts that enum to int to
// look them up here. A switch without an entry reads as off and ignores being toggled.
const SwitchEntry switchTable[] = {
    {1, spellchecker_pref_key, Setting::spellChecking},
    {2, autocapitalization_pref_key, Setting::autocapitalization},
    {3, autocorrection_pref_key, Setting::autocorrection},
    {10, use_snippet_service_pref_key, Setting::snippetService},
    {100, kSmartDashesPrefKey, Setting::smartDashes},
    {200, kSmartQuotesPrefKey, Setting::smartQuotes},
};

// Tag 10 gives the snippet service entry; a tag outside the table, such as 4, gives null, which
// callers must check.
const SwitchEntry *entryFor(int tag)
{
    for (const SwitchEntry &entry : switchTable)
        if (entry.tag == tag)
            return &entry;
    return nullptr;
}

} // namespace

EditingOptions::EditingOptions(QObject *parent) : QObject(parent)
{
    // Queued, so listeners run from the event loop in this object's thread, after the write that
    // caused the signal has returned.
    connect(&UserDefaults::standard(), &UserDefaults::didChange, this, &EditingOptions::changed, Qt::QueuedConnection);
}

std::optional<bool> EditingOptions::switchState(int tag)
{
    const SwitchEntry *entry = entryFor(tag);
    if (!entry)
        return std::nullopt;
    return UserDefaults::standard().boolForKey(QLatin1String(entry->key));
}

bool EditingOptions::setSwitch(int tag, bool on)
{
    const SwitchEntry *entry = entryFor(tag);
    // The null check comes first, so the comparison only sees a known switch. With smart dashes
    // off, setSwitch(100, true) stores and returns true; the same call again stops here, with no
    // second announcement.
    if (!entry || switchState(tag) == on)
        return false;
    // Stored before the announcement, so that whoever reacts to it already reads the new value.
    UserDefaults::standard().setBool(QLatin1String(entry->key), on);
    SettingChanges::announce(entry->setting, this);
    return true;
}

bool EditingOptions::refreshButtonEnabled() { return Preferences::useSnippetService(); }

std::optional<QString> EditingOptions::snippetFooter(const QDateTime &now)
{
    const std::optional<QDateTime> date = Preferences::snippetsRefreshDate();
    if (!Preferences::useSnippetService() || !date)
        return std::nullopt;
    return tr("Updated: ", "A part of footer string.") + Dates::relativeText(*date, now);
}

void EditingOptions::refreshSnippets(const QDateTime &now)
{
    NotificationCenter::defaultCenter().post(QLatin1String(NotificationName::snippetServiceGetSnippets));
    // The date marks when the fetch was asked for; no result is waited for.
    UserDefaults::standard().setObject(kSnippetsRefreshDatePreferenceKey, now);
}

EditingOptionsViewController::EditingOptionsViewController(QWidget *parent)
    : SettingsAppearanceViewController(tr("Typing"), parent),
      model_(new EditingOptions(this))
{
    // Entering the checkbox in switches_ is what lets reloadData() keep it in step with the store.
    // The tag is captured by value because the toggled handler outlives this call.
    auto addSwitch = [this](SettingsSection *section, const QString &title, EditingOptions::Switch tag) {
        SettingsRow *row = section->addRow(title);
        auto *control = new QCheckBox(row);
        control->setAccessibleName(title);
        row->addControl(control);
        const int t = static_cast<int>(tag);
        switches_.insert(t, control);
        connect(control, &QCheckBox::toggled, this, [this, t](bool on) {
            model_->setSwitch(t, on);
            reloadData();
        });
    };
    SettingsSection *editing = addSection(tr("Editing"));
    addSwitch(editing, tr("Check Spelling"), EditingOptions::Switch::spellChecking);
    addSwitch(editing, tr("Capitalize Sentences"), EditingOptions::Switch::autocapitalization);
    addSwitch(editing, tr("Correct Spelling Automatically"), EditingOptions::Switch::autocorrection);
    // The desktop's text field has no spell checker, capitals or corrections
    // of its own: switches that would change nothing are not offered.
    editing->setVisible(EditingOptions::keyboardCorrectionsAvailable());
    SettingsSection *substitutions = addSection(tr("Substitutions"));
    addSwitch(substitutions, tr("Smart Dashes"), EditingOptions::Switch::smartDashes);
    addSwitch(substitutions, tr("Smart Quotes"), EditingOptions::Switch::smartQuotes);

    snippetSection_ = addSection(tr("Snippets"));
    addSwitch(snippetSection_, tr("Expand Snippets"), EditingOptions::Switch::snippetService);
    SettingsRow *refreshRow = snippetSection_->addRow(tr("Snippets"));
    refreshSnippetsButton_ = new QPushButton(tr("Refresh"), refreshRow);
    refreshRow->addControl(refreshSnippetsButton_);
    connect(refreshSnippetsButton_, &QPushButton::clicked, this, [this] {
        model_->refreshSnippets();
        reloadData();
    });
    snippetSection_->setVisible(EditingOptions::snippetServiceAvailable());

    connect(model_, &EditingOptions::changed, this, &EditingOptionsViewController::reloadData);
}

void EditingOptionsViewController::reloadData()
{
    for (auto it = switches_.cbegin(); it != switches_.cend(); ++it) {
        // Without the blocker, setChecked() would emit toggled, whose handler calls reloadData()
        // again from within this loop.
        const QSignalBlocker blocker(it.value());
        it.value()->setChecked(EditingOptions::switchState(it.key()).value_or(false));
    }
    refreshSnippetsButton_->setEnabled(EditingOptions::refreshButtonEnabled());
    snippetSection_->setFooterText(EditingOptions::snippetFooter().value_or(QString()));
}

AdvancedOptionsViewController::AdvancedOptionsViewController(QWidget *parent)
    : SettingsAppearanceViewController(tr("Indentation and Typing"), parent)
{
    SettingsSection *section = addSection();
    structureRow_ =
        addNavigationRow(section, tr("Indentation"), [this] { emit destinationRequested(Destination::structure); });
    editingRow_ = addNavigationRow(section, tr("Typing"), [this] { emit destinationRequested(Destination::editing); });
}

SettingsRow *AdvancedOptionsViewController::row(Destination destination) const
{
    // Any destination other than structure gets the editing row, so a new one needs its own case
    // here.
    return destination == Destination::structure ? structureRow_ : editingRow_;
}
