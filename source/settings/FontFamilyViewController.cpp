/*
 * Lets the user choose the text font or the code font from built-in rows or from the installed
 * families. The list model turns a row into a stored font type, and a picked family into a stored
 * name plus the custom type, then announces the change once. The resulting notification comes back
 * as checkmarksChanged, on which the page reads titles, samples and checkmarks from the model
 * again. The picker dialog only reports a family name; storing it is left to the model. One model
 * class serves both fonts, and its kind selects the keys and the FontManager calls.
 */
#include "settings/FontFamilyViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingChanges.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size of the samples in the lists, in the app's points.
constexpr float sampleSize = 16.0f;

const char *familyKey(FontFamilyList::Kind kind)
{
    return kind == FontFamilyList::Kind::text ? kCustomFontNamePrefKey : kCustomCodeFontNamePrefKey;
}

} // namespace

FontFamilyList::FontFamilyList(Kind kind, QObject *parent) : QObject(parent), kind_(kind)
{
    // Both kinds listen to the same notification. The code font list needs the text font's changes
    // too, because some code font types are drawn in the current text font.
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::fontDidChange), this,
                                                    [this](const Notification &) { emit checkmarksChanged(); });
}

qint64 FontFamilyList::fontType() const
{
    return kind_ == Kind::text ? FontManager::currentFontType() : FontManager::currentCodeFontType();
}

// An empty stored name counts as no family, which also keeps the custom row hidden.
std::optional<QString> FontFamilyList::customFamily() const
{
    std::optional<QString> family = UserDefaults::standard().stringForKey(QLatin1String(familyKey(kind_)));
    if (family && family->isEmpty())
        return std::nullopt;
    return family;
}

QString FontFamilyList::builtInTitle(int row) const
{
    return kind_ == Kind::text ? FontManager::fontLabelFor(row) : FontManager::codeFontLabelFor(row);
}

// Gives the stored family name, or a placeholder label while none is stored.
QString FontFamilyList::customTitle() const { return builtInTitle(customType); }

QFont FontFamilyList::sampleFont(qint64 type, float size) const
{
    return kind_ == Kind::text ? FontManager::fontFor(type, size) : FontManager::codeFontFor(type, size);
}

// The custom type and any stored number outside the built-in range give no row, so no built-in row
// is checked then.
std::optional<int> FontFamilyList::checkedBuiltInRow() const
{
    const qint64 type = fontType();
    if (type < 0 || type >= builtInCount)
        return std::nullopt;
    return static_cast<int>(type);
}

// Either way a type out of range is stored as 0. FontManager does that for the text font; for the
// code font it is done here.
void FontFamilyList::storeType(qint64 type)
{
    if (kind_ == Kind::text)
        FontManager::setCurrentFontType(type);
    else
        UserDefaults::standard().setInteger(kCodeFontTypePrefKey, type >= 0 && type <= customType ? type : 0);
}

void FontFamilyList::storeFamily(const QString &family)
{
    UserDefaults::standard().setString(QLatin1String(familyKey(kind_)), family);
}

// Leaves the stored family name in place, so the custom row remains on offer after a built-in font
// is chosen.
bool FontFamilyList::selectBuiltIn(int row)
{
    if (row < 0 || row >= builtInCount || row == fontType())
        return false;
    storeType(row);
    SettingChanges::announce(kind_ == Kind::text ? Setting::textFont : Setting::codeFont, this);
    return true;
}

bool FontFamilyList::selectCustom()
{
    // Without a stored family there is nothing for the custom type to name, so the choice is
    // refused.
    if (!customRowShown() || customRowChecked())
        return false;
    storeType(customType);
    SettingChanges::announce(kind_ == Kind::text ? Setting::textFont : Setting::codeFont, this);
    return true;
}

bool FontFamilyList::pickFamily(const QString &family)
{
    // Both the type and the name must match for the pick to be skipped. Picking the stored family
    // while a built-in font is checked still switches to the custom type.
    if (family.isEmpty() || (customRowChecked() && customFamily() == family))
        return false;
    // The two screens have always written in these orders; readers that
    // follow the store's change signal see the same steps as before.
    if (kind_ == Kind::text) {
        // With the name stored first, a reader that reacts to the type finds the new family
        // already there.
        storeFamily(family);
        storeType(customType);
    } else {
        storeType(customType);
        storeFamily(family);
    }
    // Sent once, after both writes, so its listeners see the type and the family together.
    SettingChanges::announce(kind_ == Kind::text ? Setting::textFont : Setting::codeFont, this);
    return true;
}

// MARK: - FontFamilyPicker

FontFamilyPicker::FontFamilyPicker(const QString &current, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Choose a Font Family"));
    auto *layout = new QVBoxLayout(this);
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(tr("Search"));
    filter_->setClearButtonEnabled(true);
    list_ = new QListWidget(this);
    // Each row is drawn in its own face, so row heights differ and one height cannot stand for
    // all.
    list_->setUniformItemSizes(false);
    list_->setSpacing(3);
    // The list owns each item through the parent argument. When the current name is empty or not
    // installed, no item matches and the scroll below is skipped.
    for (const QString &family : families()) {
        auto *item = new QListWidgetItem(family, list_);
        QFont face(family);
        face.setPointSizeF(QApplication::font().pointSizeF() * 1.15);
        item->setFont(face);
        if (family == current)
            list_->setCurrentItem(item);
    }
    if (list_->currentItem())
        list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Choose"));
    for (QAbstractButton *button : buttons->buttons())
        button->setIcon(QIcon());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    connect(filter_, &QLineEdit::textChanged, this, &FontFamilyPicker::applyFilter);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(360, 460);
}

QStringList FontFamilyPicker::families()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families << family;
    return families;
}

// Filtering hides an item but does not deselect it. A hidden selection therefore gives an empty
// name, which pickFamily ignores, so a family the user cannot see is not chosen.
QString FontFamilyPicker::selectedFamily() const
{
    const QListWidgetItem *item = list_->currentItem();
    return item && !item->isHidden() ? item->text() : QString();
}

// Matches anywhere in the name, ignoring case. An empty filter is contained in every name, so
// clearing the field shows all rows again.
void FontFamilyPicker::applyFilter(const QString &text)
{
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setHidden(!list_->item(i)->text().contains(text, Qt::CaseInsensitive));
}

// MARK: - FontFamilyViewController

FontFamilyViewController::FontFamilyViewController(FontFamilyList::Kind kind, QWidget *parent)
    : SettingsAppearanceViewController(kind == FontFamilyList::Kind::text ? tr("Text Font") : tr("Code Font"), parent),
      model_(new FontFamilyList(kind, this))
{
    SettingsSection *builtIn = addSection();
    for (int row = 0; row < FontFamilyList::builtInCount; ++row) {
        SettingsRow *cell = builtIn->addRow(model_->builtInTitle(row));
        cell->setSelectable(true);
        // The row number is also the font type that gets stored, so the rows must be added in type
        // order.
        connect(cell, &SettingsRow::activated, model_, [this, row] { model_->selectBuiltIn(row); });
        builtInRows_ << cell;
    }
    SettingsSection *other = addSection(tr("Other Fonts"));
    pickerRow_ = addNavigationRow(other, tr("Choose Font Family…"), [this] { showFontPicker(); });
    // Created without a title because its name and visibility depend on the store; reloadData sets
    // both.
    customRow_ = other->addRow(QString());
    customRow_->setSelectable(true);
    connect(customRow_, &SettingsRow::activated, model_, &FontFamilyList::selectCustom);
    connect(model_, &FontFamilyList::checkmarksChanged, this, &FontFamilyViewController::reloadData);
}

void FontFamilyViewController::reloadData()
{
    const std::optional<int> checked = model_->checkedBuiltInRow();
    for (int row = 0; row < builtInRows_.size(); ++row) {
        SettingsRow *cell = builtInRows_[row];
        cell->setTitle(model_->builtInTitle(row));
        cell->titleLabel()->setFont(model_->sampleFont(row, sampleSize));
        // An empty optional equals no row number, so with a custom font each built-in row loses
        // its checkmark.
        cell->setAccessory(checked == row ? SettingsRow::Accessory::checkmark : SettingsRow::Accessory::none);
    }
    customRow_->setHidden(!model_->customRowShown());
    customRow_->setTitle(model_->customTitle());
    customRow_->titleLabel()->setFont(model_->sampleFont(FontFamilyList::customType, sampleSize));
    customRow_->setAccessory(model_->customRowChecked() ? SettingsRow::Accessory::checkmark
                                                        : SettingsRow::Accessory::none);
}

void FontFamilyViewController::showFontPicker()
{
    // The pointer clears itself when the dialog is deleted, so a set pointer means a picker still
    // exists and a second one is not made.
    if (picker_) {
        picker_->raise();
        return;
    }
    picker_ = new FontFamilyPicker(model_->customFamily().value_or(QString()), this);
    picker_->setAttribute(Qt::WA_DeleteOnClose);
    picker_->setPalette(colors().palette());
    // The dialog is still alive when accepted is emitted, since deletion on close is deferred to
    // the event loop; picker_ can be used here.
    connect(picker_, &QDialog::accepted, this, [this] { model_->pickFamily(picker_->selectedFamily()); });
    // Returns at once instead of waiting for the dialog, so the result arrives through the signal
    // above.
    picker_->open();
}
