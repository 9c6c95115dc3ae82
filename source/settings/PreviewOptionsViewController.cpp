/*
 * Runs the preview settings page and holds the reads and writes of preview options that the size
 * and headings page also uses. The menus start as item lists made from the stored numbers and are
 * then filled into combo boxes whose item data carries the raw value back. A choice goes to the
 * model, which writes and announces it only if it differs from the stored value; the notification
 * returns as rowsChanged and rebuilds the page. The menu and size handlers also rebuild directly,
 * so a control shows the stored value again when nothing was written.
 */
#include "settings/PreviewOptionsViewController.h"

#include "platform/Appearance.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/Preferences.h"
#include "settings/PreviewFont.h"
#include "settings/SettingChanges.h"
#include "settings/ThemeType.h"
#include "util/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The position in entries is the raw value stored under key, so the order of the callers' lists
// must not change. A stored number outside the list checks no item.
QList<PreviewMenuItem> alignmentMenu(const QList<std::pair<const char *, const char *>> &entries, const char *key,
                                     const char *comment)
{
    const qint64 stored = UserDefaults::standard().integerForKey(QLatin1String(key));
    QList<PreviewMenuItem> items;
    for (int raw = 0; raw < entries.size(); ++raw)
        items.append({raw, QCoreApplication::translate("PreviewOptionsViewController", entries[raw].first, comment),
                      QLatin1String(entries[raw].second), raw == stored});
    return items;
}

// A separator between groups takes up an index of its own. In the theme menu Default is at 0, the
// separator at 1 and raw value 3 at 4, so the raw value must be read from the item data and not
// from the index.
void fillMenu(QComboBox *menu, const QList<QList<PreviewMenuItem>> &groups, const QColor &iconColor)
{
    // Clearing and refilling change the current index; with signals held back, the rebuild is not
    // reported as a new selection.
    const QSignalBlocker blocker(menu);
    menu->clear();
    int checked = -1;
    for (const QList<PreviewMenuItem> &group : groups) {
        if (menu->count() > 0)
            menu->insertSeparator(menu->count());
        for (const PreviewMenuItem &item : group) {
            if (item.checked)
                checked = menu->count();
            if (item.alignment.isEmpty())
                menu->addItem(item.title, item.rawValue);
            else
                menu->addItem(PreviewOptions::alignmentIcon(item.alignment, iconColor), item.title, item.rawValue);
        }
    }
    // Qt selects the first item added to an empty combo box, so -1 is set explicitly to leave the
    // box blank when no item is checked.
    menu->setCurrentIndex(checked);
}

} // namespace

PreviewOptions::PreviewOptions(QObject *parent) : QObject(parent)
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::previewOptionDidChange), this,
                                                    [this](const Notification &) { emit rowsChanged(); });
}

QList<QList<PreviewMenuItem>> PreviewOptions::themeMenu()
{
    const qint64 stored = UserDefaults::standard().integerForKey(kPreviewThemePrefKey);
    QList<PreviewMenuItem> themes;
    // Raw 0 forms a group of its own; the others are named by the editor theme one lower, so raw 2
    // shows the name of theme 1.
    for (int raw = 1; raw < previewThemeCount; ++raw)
        themes.append({raw, localizedThemeName(raw - 1), QString(), raw == stored});
    return {{{0, Strings::defaultLabel(), QString(), stored == 0}}, themes};
}

QList<PreviewMenuItem> PreviewOptions::headingAlignmentMenu()
{
    return alignmentMenu({{QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Left"), "left"},
                          {QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Center"), "center"},
                          {QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Right"), "right"}},
                         kPreviewHeaderAlignmentPrefKey, "Heading alignment option.");
}

QList<PreviewMenuItem> PreviewOptions::textAlignmentMenu()
{
    return alignmentMenu({{QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Justify"), "justify"},
                          {QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Left"), "left"},
                          {QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Center"), "center"},
                          {QT_TRANSLATE_NOOP("PreviewOptionsViewController", "Right"), "right"}},
                         kPreviewTextAlignmentPrefKey, "Text alignment option.");
}

QString PreviewOptions::fontName() { return PreviewFont::current().displayName(); }
float PreviewOptions::fontSize() { return FontManager::printFontSizeUnstored(); }
// No decimals are printed, so 17.4 reads "17px".
QString PreviewOptions::pixelsText(double size) { return QString::asprintf("%0.fpx", size); }
bool PreviewOptions::scrollSync() { return Preferences::previewScrollSync(); }

bool PreviewOptions::selectPreviewTheme(int rawValue)
{
    UserDefaults &store = UserDefaults::standard();
    if (rawValue == store.integerForKey(kPreviewThemePrefKey))
        return false;
    // Written before the signal and the announcement, since the rebuild they lead to reads the
    // store again. The number is not range-checked, so it has to come from themeMenu.
    store.setInteger(kPreviewThemePrefKey, rawValue);
    emit previewThemeChanged();
    SettingChanges::announce(Setting::previewTheme, this);
    return true;
}

// The raw value is stored as given, so callers must keep to 0..2 for headings and 0..3 for text.
// The sender is passed on to the announcement, which lets PreviewLayoutOptions use this function
// under its own identity.
bool PreviewOptions::storeAlignment(int rawValue, bool headings, QObject *sender)
{
    const char *key = headings ? kPreviewHeaderAlignmentPrefKey : kPreviewTextAlignmentPrefKey;
    UserDefaults &store = UserDefaults::standard();
    if (rawValue == store.integerForKey(QLatin1String(key)))
        return false;
    store.setInteger(QLatin1String(key), rawValue);
    SettingChanges::announce(headings ? Setting::previewHeadingAlignment : Setting::previewTextAlignment, sender);
    return true;
}

float PreviewOptions::storeFontSize(double size, QObject *sender)
{
    // Clamped first, so the comparison sees what would be stored: 55 becomes 40, and if 40 is
    // already there nothing is written. The cast matters too, because a double such as 12.1 does
    // not equal its float form.
    const float clamped =
        std::clamp(static_cast<float>(size), FontManager::FontSize::minimum, FontManager::FontSize::maximum);
    UserDefaults &store = UserDefaults::standard();
    if (store.floatForKey(kPreviewFontSizePrefKey) == clamped)
        return clamped;
    store.setFloat(kPreviewFontSizePrefKey, clamped);
    SettingChanges::announce(Setting::previewFontSize, sender);
    return clamped;
}

bool PreviewOptions::setScrollSync(bool on)
{
    if (on == scrollSync())
        return false;
    UserDefaults::standard().setBool(kPreviewScrollSyncPrefKey, on);
    SettingChanges::announce(Setting::previewScrollSync, this);
    return true;
}

NumberStepper *PreviewOptions::addFontSizeRow(SettingsSection *section, std::function<void(double)> changed)
{
    SettingsRow *row = section->addRow(tr("Size"));
    auto *stepper = new NumberStepper(&PreviewOptions::pixelsText, row);
    stepper->setAccessibleName(tr("Preview text size"));
    row->addControl(stepper);
    // The stepper is also the connection's context, so what the callback captures must stay valid
    // as long as the stepper can emit.
    connect(stepper, &NumberStepper::valueChanged, stepper, std::move(changed));
    return stepper;
}

QIcon PreviewOptions::alignmentIcon(const QString &alignment, const QColor &color)
{
    QImage image = transparentImage(QSize(16, 16));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Four lines in a 16 by 16 image, with a margin of 2 on the left and right. The second line is
    // 8 long: it runs from 2 to 10 for left, 4 to 12 for center and 6 to 14 for right. Justify
    // makes all four 12 long.
    const qreal lengths[] = {12, 8, 12, 6};
    for (int line = 0; line < 4; ++line) {
        const qreal length = alignment == QLatin1String("justify") ? 12 : lengths[line];
        qreal left = 2;
        if (alignment == QLatin1String("center"))
            left = 8 - length / 2;
        else if (alignment == QLatin1String("right"))
            left = 14 - length;
        const qreal y = 3 + line * 3.3;
        painter.drawLine(QPointF(left, y), QPointF(left + length, y));
    }
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

PreviewOptionsViewController::PreviewOptionsViewController(QWidget *parent)
    : PreviewSettingsAppearanceViewController(tr("Preview"), parent),
      model_(new PreviewOptions(this))
{
    auto addMenu = [](SettingsSection *section, const QString &title) {
        SettingsRow *row = section->addRow(title);
        auto *menu = new QComboBox(row);
        menu->setAccessibleName(title);
        menu->setMinimumWidth(150);
        row->addControl(menu);
        return menu;
    };
    SettingsSection *appearance = addSection(tr("Appearance"));
    themeMenu_ = addMenu(appearance, tr("Theme"));
    headingMenu_ = addMenu(appearance, tr("Headings"));
    textMenu_ = addMenu(appearance, tr("Text"));
    connect(themeMenu_, &QComboBox::activated, this, [this](int index) {
        // The raw value is read before selecting, because the rebuild refills the box and the
        // index belongs to the old list.
        model_->selectPreviewTheme(themeMenu_->itemData(index).toInt());
        buildMenus();
    });
    connect(headingMenu_, &QComboBox::activated, this, [this](int index) {
        model_->selectHeadingAlignment(headingMenu_->itemData(index).toInt());
        buildMenus();
    });
    connect(textMenu_, &QComboBox::activated, this, [this](int index) {
        model_->selectTextAlignment(textMenu_->itemData(index).toInt());
        buildMenus();
    });

    // Records each row with its destination for row(). Activation only emits the request; opening
    // the page is left to the receiver.
    auto addDestination = [this](SettingsSection *section, const QString &title, Destination destination) {
        SettingsRow *row =
            addNavigationRow(section, title, [this, destination] { emit destinationRequested(destination); });
        destinations_.append({destination, row});
        return row;
    };
    SettingsSection *font = addSection(tr("Font"));
    fontNameRow_ = addDestination(font, tr("Font"), Destination::font);
    fontSizeStepper_ = PreviewOptions::addFontSizeRow(font, [this](double value) {
        model_->setFontSize(value);
        buildMenus();
    });

    SettingsRow *syncRow = addSection(tr("Scrolling"))->addRow(tr("Follow the Editor's Scrolling"));
    scrollSyncControl_ = new QCheckBox(syncRow);
    scrollSyncControl_->setAccessibleName(syncRow->title());
    syncRow->addControl(scrollSyncControl_);
    connect(scrollSyncControl_, &QCheckBox::toggled, model_, &PreviewOptions::setScrollSync);

    SettingsSection *more = addSection(tr("More"));
    addDestination(more, tr("Plug-ins"), Destination::plugins);
    addDestination(more, tr("All Themes"), Destination::theme);
    addDestination(more, tr("Size and Headings"), Destination::layout);

    connect(model_, &PreviewOptions::rowsChanged, this, &PreviewOptionsViewController::buildMenus);
    // Rebuilding the menus does not restyle the page, so a new preview theme also applies the page
    // style again.
    connect(model_, &PreviewOptions::previewThemeChanged, this, [this] { updateAppearance(*pageStyle()); });
}

SettingsRow *PreviewOptionsViewController::row(Destination destination) const
{
    for (const auto &[kind, row] : destinations_)
        if (kind == destination)
            return row;
    return nullptr;
}

void PreviewOptionsViewController::reloadData() { buildMenus(); }

void PreviewOptionsViewController::buildMenus()
{
    // The alignment icons are painted in this colour, so they are made anew at each rebuild to
    // follow the page's text colour.
    const QColor iconColor = colors().text;
    fillMenu(themeMenu_, PreviewOptions::themeMenu(), iconColor);
    fillMenu(headingMenu_, {PreviewOptions::headingAlignmentMenu()}, iconColor);
    fillMenu(textMenu_, {PreviewOptions::textAlignmentMenu()}, iconColor);
    fontNameRow_->setValueText(PreviewOptions::fontName());
    fontSizeStepper_->configure(1, FontManager::FontSize::minimum, FontManager::FontSize::maximum);
    fontSizeStepper_->showValue(PreviewOptions::fontSize());
    // Showing the stored state must not come back through toggled as if the user had switched it.
    const QSignalBlocker blocker(scrollSyncControl_);
    scrollSyncControl_->setChecked(PreviewOptions::scrollSync());
}
