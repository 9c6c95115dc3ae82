/*
 * Builds a scrolling column of sections and repaints it from a theme's editor style. The
 * constructor lays out an empty column, which pages fill through addSection and addNavigationRow.
 * Each time viewWillAppear runs, it takes the style from pageStyle, repaints every section and
 * row, and then lets reloadData fill in the values. The colours painted last stay in colors_,
 * which also paints a section added later. A page opens or closes nothing itself: it emits
 * pushRequested or dismissRequested and leaves the rest to whoever is connected.
 */
#include "settings/SettingsAppearanceViewController.h"

#include "widgets/SegmentedSlider.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// With the default group the colour goes to the active, inactive and disabled states alike, so a
// separate disabled colour has to be set after it.
void setColor(QWidget *widget, std::initializer_list<QPalette::ColorRole> roles, const QColor &color,
              QPalette::ColorGroup group = QPalette::All)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(group, role, color);
    widget->setPalette(palette);
}

} // namespace

SettingsAppearanceViewController::SettingsAppearanceViewController(const QString &title, QWidget *parent)
    : QWidget(parent),
      title_(title)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // The rows take the keyboard, not the list around them, which shows
    // no focus of its own.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    sectionsLayout_ = new QVBoxLayout(content_);
    sectionsLayout_->setContentsMargins(20, 16, 20, 20);
    sectionsLayout_->setSpacing(22);
    // The stretch takes the height left over and keeps the sections at the top. It must stay the
    // last item, because addSection counts on it.
    sectionsLayout_->addStretch(1);
    scrollArea_->setWidget(content_);
    layout->addWidget(scrollArea_);
    setAutoFillBackground(true);
}

SettingsSection *SettingsAppearanceViewController::addSection(const QString &header)
{
    auto *section = new SettingsSection(header, content_);
    // Goes in just before the stretch: with two sections the layout holds three items, so the
    // third section gets index 2.
    sectionsLayout_->insertWidget(sectionsLayout_->count() - 1, section);
    sections_ << section;
    section->applyColors(colors_);
    return section;
}

SettingsRow *SettingsAppearanceViewController::addNavigationRow(SettingsSection *section, const QString &title,
                                                                std::function<void()> action)
{
    SettingsRow *row = section->addRow(title);
    row->setSelectable(true);
    row->setAccessory(SettingsRow::Accessory::disclosureIndicator);
    connect(row, &SettingsRow::activated, this, std::move(action));
    return row;
}

// value(0) gives null instead of failing on an empty list, so callers must be ready for a page
// without a stop.
QWidget *SettingsAppearanceViewController::firstKeyboardStop() const { return settingsListStops(content_).value(0); }

void SettingsAppearanceViewController::updateAppearance(const TextEditorStyle &style)
{
    // Stored before anything is painted, so colors() is already right for whoever reads it on
    // appearanceChanged below.
    colors_ = SettingsColors::from(style);
    setPalette(colors_.palette());
    content_->setAutoFillBackground(true);
    content_->setPalette(colors_.palette());
    for (SettingsSection *section : sections_) {
        section->applyColors(colors_);
        for (SettingsRow *row : section->rows())
            updateCellAppearance(row, style);
    }
    emit appearanceChanged();
}

void SettingsAppearanceViewController::updateCellAppearance(SettingsRow *row, const TextEditorStyle &style)
{
    if (!row)
        return;
    // Worked out from the style passed in, not from colors_, so one row can be restyled on its
    // own.
    const SettingsColors colors = SettingsColors::from(style);
    row->applyColors(colors);
    // Each control directly in the row, by the first kind it is.
    for (QWidget *control : row->controls()) {
        // This test has to come before the one for QAbstractButton: a check box is a button too,
        // and there it would get only its ButtonText colour.
        if (auto *check = qobject_cast<QCheckBox *>(control)) {
            // A switch: on in the table tint, its frame in the bar tint.
            setColor(check, {QPalette::Highlight}, colors.tableTint);
            setColor(check, {QPalette::WindowText, QPalette::Text}, colors.text);
            setColor(check, {QPalette::Mid, QPalette::Dark}, colors.switchTint);
        } else if (auto *segments = qobject_cast<SegmentedControl *>(control)) {
            segments->applyColors(colors);
        } else if (auto *slider = qobject_cast<SegmentedSlider *>(control)) {
            slider->setColors(colors.iconTint, colors.text);
        } else if (qobject_cast<QAbstractSpinBox *>(control) || qobject_cast<QComboBox *>(control)
                   || qobject_cast<QLineEdit *>(control)) {
            // Steppers, menus and fields in the text colour (the page's palette).
            control->setPalette(colors.palette());
        } else if (qobject_cast<QAbstractButton *>(control)) {
            // The order matters: the first call writes every group, the disabled one included, and
            // the second then replaces just that one.
            setColor(control, {QPalette::ButtonText}, colors.iconTint);
            setColor(control, {QPalette::ButtonText}, colors.disabledText, QPalette::Disabled);
        }
    }
    for (QWidget *leading : row->leadingWidgets())
        if (auto *label = qobject_cast<QLabel *>(leading))
            setColor(label, {QPalette::WindowText}, colors.iconTint);
}

void SettingsAppearanceViewController::viewWillAppear()
{
    // The style is asked for afresh each time, so a theme picked on a page above shows when this
    // page comes back into view.
    updateAppearance(*pageStyle());
    reloadData();
}

void SettingsAppearanceViewController::pushViewController(SettingsAppearanceViewController *page)
{
    emit pushRequested(page);
}

void SettingsAppearanceViewController::dismissController() { emit dismissRequested(); }
