/*
 * Lists the preview fonts in sections by typeface and lets the user pick one. PreviewFontChoices
 * turns a section and row into a font and back, and writes the choice; the table controller builds
 * its rows once and connects them to select. Activating a row does not redraw the table directly:
 * the model observes the preview option notification and emits reloaded, which runs reloadData to
 * set names, sample faces and the checkmark from the stored choice.
 */
#include "settings/PreviewFontOptionTableViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingChanges.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLabel>

namespace {

constexpr float optionSampleSize = 16.0f;

} // namespace

PreviewFontChoices::PreviewFontChoices(QObject *parent) : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::previewOptionDidChange), this,
                                                    [this](const Notification &) { emit reloaded(); });
}

QString PreviewFontChoices::sectionTitle(int section)
{
    switch (section) {
    case 1:
        return tr("Sans Serif");
    case 2:
        return tr("Serif");
    case 3:
        return tr("Monospaced");
    default:
        return QString();
    }
}

PreviewFont PreviewFontChoices::font(IndexPath path)
{
    // A section without fonts or a row past the end falls back to the default font through
    // value().
    return PreviewFont::Typeface::fonts(path.section).value(path.row, PreviewFont::defaultFont);
}

QFont PreviewFontChoices::sampleFont(PreviewFont font, float size, const QFont &labelFont)
{
    // The three named cases carry style-sheet keywords such as ui-serif rather than family names,
    // so the desktop's faces stand in for them and the family lookup is left to the rest.
    switch (font.rawValue()) {
    case PreviewFont::system:
        return FontManager::withSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size);
    case PreviewFont::systemMono:
        return FontManager::withSize(QFontDatabase::systemFont(QFontDatabase::FixedFont), size);
    case PreviewFont::newYork: {
        QFont serif(QStringLiteral("serif"));
        serif.setStyleHint(QFont::Serif);
        return FontManager::withSize(serif, size);
    }
    default: {
        const QString family = font.cssFontFamily();
        if (!FontManager::isFamilyAvailable(family))
            return labelFont;
        return FontManager::withSize(QFont(family), size);
    }
    }
}

PreviewFontChoices::IndexPath PreviewFontChoices::currentIndexPath()
{
    const PreviewFont current = PreviewFont::current();
    const int section = current.typeface();
    // Raw 15 has typeface 0, whose list holds only raw 0, so indexOf gives -1 and row 0 gets the
    // checkmark.
    const int row = static_cast<int>(PreviewFont::Typeface::fonts(section).indexOf(current));
    return {section, row < 0 ? 0 : row};
}

bool PreviewFontChoices::select(IndexPath path)
{
    // The range checks must precede the write, because font() would turn a bad path into the
    // default font and that would be stored. Picking the checked row also ends here.
    if (path.section < 0 || path.section >= sectionCount() || path.row < 0 || path.row >= rowCount(path.section)
        || path == currentIndexPath())
        return false;
    UserDefaults::standard().setInteger(kPreviewFontTypePrefKey, font(path).rawValue());
    SettingChanges::announce(Setting::previewFont, this);
    return true;
}

PreviewFontOptionTableViewController::PreviewFontOptionTableViewController(QWidget *parent)
    : PreviewSettingsAppearanceViewController(tr("Preview Font"), parent),
      model_(new PreviewFontChoices(this))
{
    for (int section = 0; section < PreviewFontChoices::sectionCount(); ++section) {
        SettingsSection *group = addSection(PreviewFontChoices::sectionTitle(section));
        QList<SettingsRow *> cells;
        for (int row = 0; row < PreviewFontChoices::rowCount(section); ++row) {
            SettingsRow *cell = group->addRow(PreviewFontChoices::font({section, row}).displayName());
            cell->setSelectable(true);
            connect(cell, &SettingsRow::activated, model_, [this, section, row] { model_->select({section, row}); });
            cells << cell;
        }
        // cells_ keeps the order of the model's sections and rows, so reloadData can use its
        // indices as an IndexPath.
        cells_ << cells;
    }
    connect(model_, &PreviewFontChoices::reloaded, this, &PreviewFontOptionTableViewController::reloadData);
}

SettingsRow *PreviewFontOptionTableViewController::cell(PreviewFontChoices::IndexPath path) const
{
    // A path outside the table gives a null pointer, as value() then returns a default-constructed
    // entry.
    return cells_.value(path.section).value(path.row);
}

void PreviewFontOptionTableViewController::reloadData()
{
    const PreviewFontChoices::IndexPath current = PreviewFontChoices::currentIndexPath();
    // Taken before the loops, where the local named font hides the widget's font().
    const QFont labelFont = font();
    for (int section = 0; section < cells_.size(); ++section)
        for (int row = 0; row < cells_[section].size(); ++row) {
            SettingsRow *cell = cells_[section][row];
            const PreviewFont font = PreviewFontChoices::font({section, row});
            cell->setTitle(font.displayName());
            cell->titleLabel()->setFont(PreviewFontChoices::sampleFont(font, optionSampleSize, labelFont));
            cell->setAccessory(current == PreviewFontChoices::IndexPath{section, row}
                                   ? SettingsRow::Accessory::checkmark
                                   : SettingsRow::Accessory::none);
        }
}
