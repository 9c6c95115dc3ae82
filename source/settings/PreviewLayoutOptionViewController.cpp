/*
 * Shows the preview's font name, a stepper for its size and the three heading alignments with a
 * checkmark. The model writes through the static functions of PreviewOptions, so this page and the
 * preview options page share the same stored values and size limits. A change announced elsewhere
 * reaches the model as a notification and goes on as rowsChanged, which reruns reloadData.
 */
#include "settings/PreviewLayoutOptionViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewOptionsViewController.h"

#include <QCoreApplication>

PreviewLayoutOptions::PreviewLayoutOptions(QObject *parent) : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::previewOptionDidChange), this,
                                                    [this](const Notification &) { emit rowsChanged(); });
}

QString PreviewLayoutOptions::alignmentTitle(int row)
{
    const QList<PreviewMenuItem> menu = PreviewOptions::headingAlignmentMenu();
    return row >= 0 && row < menu.size() ? menu[row].title : QString();
}

// Unlike HeadingAlignment::current, which turns a bad stored number into left, this leaves the
// choice empty; a stored 7 then equals no row in reloadData and no checkmark appears.
std::optional<int> PreviewLayoutOptions::checkedAlignmentRow()
{
    const qint64 stored = UserDefaults::standard().integerForKey(kPreviewHeaderAlignmentPrefKey);
    if (stored < 0 || stored >= alignmentCount)
        return std::nullopt;
    return static_cast<int>(stored);
}

bool PreviewLayoutOptions::selectAlignment(int row)
{
    // storeAlignment writes the number it is given, so the row has to be limited to 0..2 here.
    if (row < 0 || row >= alignmentCount)
        return false;
    return PreviewOptions::storeAlignment(row, true, this);
}

float PreviewLayoutOptions::setFontSize(double size) { return PreviewOptions::storeFontSize(size, this); }

PreviewLayoutOptionViewController::PreviewLayoutOptionViewController(QWidget *parent)
    : PreviewSettingsAppearanceViewController(tr("Size and Headings"), parent),
      model_(new PreviewLayoutOptions(this))
{
    SettingsSection *font = addSection(tr("Font"));
    fontNameRow_ = font->addRow(tr("Font"));
    fontNameRow_->setReadable(true);
    fontSizeStepper_ = PreviewOptions::addFontSizeRow(font, [this](double value) {
        model_->setFontSize(value);
        // storeFontSize announces nothing when the clamped size is already stored, so the page is
        // reloaded here to show the size in use whatever was entered.
        reloadData();
    });

    SettingsSection *headings = addSection(tr("Heading Alignment"));
    for (int row = 0; row < PreviewLayoutOptions::alignmentCount; ++row) {
        SettingsRow *cell = headings->addRow(PreviewLayoutOptions::alignmentTitle(row));
        cell->setSelectable(true);
        connect(cell, &SettingsRow::activated, model_, [this, row] { model_->selectAlignment(row); });
        alignmentRows_ << cell;
    }
    connect(model_, &PreviewLayoutOptions::rowsChanged, this, &PreviewLayoutOptionViewController::reloadData);
}

void PreviewLayoutOptionViewController::reloadData()
{
    fontNameRow_->setValueText(PreviewOptions::fontName());
    fontSizeStepper_->configure(1, FontManager::FontSize::minimum, FontManager::FontSize::maximum);
    fontSizeStepper_->showValue(PreviewOptions::fontSize());
    const std::optional<int> checked = PreviewLayoutOptions::checkedAlignmentRow();
    for (int row = 0; row < alignmentRows_.size(); ++row)
        alignmentRows_[row]->setAccessory(checked == row ? SettingsRow::Accessory::checkmark
                                                         : SettingsRow::Accessory::none);
}
