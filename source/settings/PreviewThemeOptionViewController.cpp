/*
 * Lets the user pick the preview theme from a list of rows whose index is the number stored.
 * Activating a row goes to the model, which stores it, has the page restyle and then announces the
 * change. The notification comes back as a reloaded signal, which moves the checkmark.
 */
#include "settings/PreviewThemeOptionViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingChanges.h"
#include "settings/ThemeType.h"

#include <QCoreApplication>

PreviewThemeChoices::PreviewThemeChoices(QObject *parent) : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::previewThemeDidChange), this,
                                                    [this](const Notification &) { emit reloaded(); });
}

QString PreviewThemeChoices::title(int row)
{
    if (row == 0)
        return tr("Auto", "Preview theme option: automatic.");
    // Row 0 is Auto, so the theme names are shifted by one: row 1 shows theme 0.
    return localizedThemeName(row - 1);
}

std::optional<int> PreviewThemeChoices::checkedRow()
{
    const qint64 stored = UserDefaults::standard().integerForKey(kPreviewThemePrefKey);
    // Checked before the cast, so a large 64-bit number can't be narrowed into a valid row.
    if (stored < 0 || stored >= rowCount)
        return std::nullopt;
    return static_cast<int>(stored);
}

bool PreviewThemeChoices::select(int row)
{
    // A stored number out of range gives no checked row, so any valid row can replace it.
    if (row < 0 || row >= rowCount || checkedRow() == row)
        return false;
    UserDefaults::standard().setInteger(kPreviewThemePrefKey, row);
    // Emitted after the write and before the announcement, so the page restyles with the new theme
    // first.
    emit themeSelected();
    SettingChanges::announce(Setting::previewTheme, this);
    return true;
}

PreviewThemeOptionViewController::PreviewThemeOptionViewController(QWidget *parent)
    : PreviewSettingsAppearanceViewController(tr("Preview Theme"), parent),
      model_(new PreviewThemeChoices(this))
{
    SettingsSection *section = addSection();
    for (int row = 0; row < PreviewThemeChoices::rowCount; ++row) {
        SettingsRow *cell = section->addRow(PreviewThemeChoices::title(row));
        cell->setSelectable(true);
        connect(cell, &SettingsRow::activated, model_, [this, row] { model_->select(row); });
        rows_ << cell;
    }
    connect(model_, &PreviewThemeChoices::reloaded, this, &PreviewThemeOptionViewController::reloadData);
    connect(model_, &PreviewThemeChoices::themeSelected, this, [this] { updateAppearance(*pageStyle()); });
}

void PreviewThemeOptionViewController::reloadData()
{
    const std::optional<int> checked = PreviewThemeChoices::checkedRow();
    // An empty optional equals no row, so the checkmark is then cleared everywhere.
    for (int row = 0; row < rows_.size(); ++row)
        rows_[row]->setAccessory(checked == row ? SettingsRow::Accessory::checkmark : SettingsRow::Accessory::none);
}
