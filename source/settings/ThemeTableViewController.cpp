/*
 * Lets the user pick an editor theme and shows which one is current and which ones belong to the
 * light and dark appearance. ThemeList keeps no copy of the choice: selectedRow and badge read the
 * preferences each time, and pick writes them. A click on a row runs pick, which stores the theme,
 * emits themePicked so that the page restyles itself, and posts the wider announcement for later.
 * The page's reloadData then sets checkmarks and badges from the model, and runs again on each
 * rowsChanged.
 */
#include "settings/ThemeTableViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/SettingChanges.h"
#include "settings/ThemeManager.h"
#include "util/Colors.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// The base colour of each theme's swatch.
QColor swatchBase(ThemeType theme)
{
    switch (theme) {
    case ThemeType::light:
        return Colors::rgb(0.5662692, 0.5662692, 0.5662692);
    case ThemeType::sunset:
        return Colors::rgb(0.5, 0.4878074, 0.2561482);
    case ThemeType::dusk:
        return Colors::rgb(0.0868035, 0.2355583, 0.2497528);
    case ThemeType::night:
        return Colors::rgb(0.1168256, 0.1011013, 0.1537434);
    case ThemeType::dark:
        return Colors::rgb(0.0454117, 0.0454117, 0.0454117);
    }
    // Reached only by a value cast from a number that has no enumerator.
    return Qt::gray;
}

// A higher k gives a paler, greyer tone: k = 4 passes 0.2 to desaturateBy and 0.4 to lightenBy,
// and k = 0 passes 0 to both.
QColor shade(const QColor &base, int k) { return Colors::lightenBy(Colors::desaturateBy(base, 0.05 * k), 0.1 * k); }

// The sun or the moon of an appearance pick, in the colour.
QImage badgeImage(ThemeList::Badge badge, const QColor &color)
{
    QImage image = transparentImage(QSize(18, 18));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QPointF centre(9, 9);
    // Any badge other than light is drawn as a moon, so callers must sort out Badge::none first,
    // as reloadData does.
    if (badge == ThemeList::Badge::light) {
        painter.drawEllipse(centre, 4, 4);
        painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
        for (int ray = 0; ray < 8; ++ray) {
            // Saving and restoring around each ray keeps the turns from adding up: ray 3 is drawn
            // at 135 degrees from the untouched state. The rays run from 6 to 8 points off the
            // centre, and the round cap of 0.8 still fits the half width of 9.
            painter.save();
            painter.translate(centre);
            painter.rotate(45.0 * ray);
            painter.drawLine(QPointF(0, -6), QPointF(0, -8));
            painter.restore();
        }
    } else {
        QPainterPath moon;
        moon.addEllipse(centre, 7, 7);
        QPainterPath bite;
        // A smaller circle shifted up and to the right is cut out of the disc, which leaves the
        // crescent.
        bite.addEllipse(QPointF(13, 5.5), 6, 6);
        painter.drawPath(moon.subtracted(bite));
    }
    return image;
}

} // namespace

ThemeList::ThemeList(AppearanceProvider appearance, QObject *parent)
    : QObject(parent),
      appearance_(std::move(appearance))
{
    NotificationCenter::defaultCenter().addObserver(QLatin1String(NotificationName::themeDidChange), this,
                                                    [this](const Notification &) { emit rowsChanged(); });
}

QString ThemeList::title(int row) const { return localizedThemeName(row); }

// Rows and theme numbers are the same thing throughout this list, so the enum value serves as the
// row.
int ThemeList::selectedRow() const { return static_cast<int>(ThemeManager::currentTheme()); }

ThemeList::Badge ThemeList::badge(int row) const
{
    const QVariantMap picks = UserDefaults::standard().dictionaryForKey(kSelectedThemesPrefKey).value_or(QVariantMap());
    const QVariant light = picks.value(QLatin1String(kLightThemeKey));
    const QVariant dark = picks.value(QLatin1String(kDarkThemeKey));
    // With light 0 and dark 3, row 0 gets the sun and row 3 the moon. With one pick missing, or
    // both on the same theme, the appearance changes nothing and no row gets a badge.
    if (!light.isValid() || !dark.isValid() || light.toLongLong() == dark.toLongLong())
        return Badge::none;
    if (light.toLongLong() == row)
        return Badge::light;
    if (dark.toLongLong() == row)
        return Badge::dark;
    return Badge::none;
}

QString ThemeList::footer()
{
    return tr("The selected theme automatically switches to match the system \"Appearance\" preference.",
              "Information about auto theme switching.");
}

QImage ThemeList::swatch(ThemeType theme)
{
    constexpr qreal side = 32;
    const QColor base = swatchBase(theme);
    QImage image = transparentImage(QSize(side, side));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a point, so that the outline drawn along this circle stays inside the image.
    const QRectF circle(0.5, 0.5, side - 1, side - 1);
    QPainterPath clip;
    clip.addEllipse(circle);
    // Three bands, kept only inside the circle.
    painter.save();
    painter.setClipPath(clip);
    // From top to bottom the bands use shades 4, 3 and 2, the palest first; the outline below
    // takes shade 0.
    for (int band = 0; band < 3; ++band)
        painter.fillRect(QRectF(0, band * side / 3, side, side / 3), shade(base, 4 - band));
    painter.restore();
    painter.setPen(QPen(shade(base, 0), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    return image;
}

bool ThemeList::pick(int row)
{
    if (row < 0 || row >= themesCount || row == selectedRow())
        return false;
    UserDefaults &store = UserDefaults::standard();
    // An empty provider counts as unspecified: the theme still becomes the current one, but
    // neither the light nor the dark pick changes.
    const InterfaceStyle appearance = appearance_ ? appearance_() : InterfaceStyle::unspecified;
    store.setInteger(theme_pref_key, row);
    // The stored map is read first and one entry replaced, so the pick for the other appearance
    // survives.
    QVariantMap picks = store.dictionaryForKey(kSelectedThemesPrefKey).value_or(QVariantMap());
    if (appearance == InterfaceStyle::dark)
        picks.insert(QLatin1String(kDarkThemeKey), qint64(row));
    else if (appearance == InterfaceStyle::light)
        picks.insert(QLatin1String(kLightThemeKey), qint64(row));
    store.setObject(kSelectedThemesPrefKey, picks);
    // Emitted only after both preferences are stored, because the page answers by reading them
    // back through selectedRow and badge.
    emit themePicked(row);
    // The editor follows once the list has taken its new colours.
    QPointer<ThemeList> sender(this);
    // SettingChanges is the context, not this list, so closing the page within the delay need not
    // stop the announcement; the QPointer then yields a null sender instead of a dangling one. The
    // row is captured by value, so each pick announces its own number.
    clock_->post(themeDidChangeDelay, &SettingChanges::instance(), [sender, row] {
        SettingChanges::announce(Setting::editorTheme, sender.data(), {{QLatin1String(kThemeNumberKey), row}});
    });
    return true;
}

ThemeTableViewController::ThemeTableViewController(ThemeList::AppearanceProvider appearance, QWidget *parent)
    : SettingsAppearanceViewController(tr("Theme"), parent),
      model_(new ThemeList(std::move(appearance), this))
{
    SettingsSection *section = addSection();
    for (int row = 0; row < model_->rowCount(); ++row) {
        auto *cell = section->addRow(model_->title(row));
        auto *swatch = new QLabel(cell);
        swatch->setFixedSize(32, 32);
        swatch->setPixmap(QPixmap::fromImage(ThemeList::swatch(static_cast<ThemeType>(row))));
        cell->addLeadingWidget(swatch);
        auto *badge = new QLabel(cell);
        badge->setFixedSize(18, 18);
        // reloadData finds the label by this name; the two strings must stay the same.
        badge->setObjectName(QStringLiteral("badge"));
        cell->addControl(badge);
        cell->setSelectable(true);
        connect(cell, &SettingsRow::activated, this, [this, row] { model_->pick(row); });
        // Appended in row order, since reloadData uses the index in rows_ as the theme number.
        rows_ << cell;
    }
    section->setFooterText(ThemeList::footer());
    connect(model_, &ThemeList::rowsChanged, this, &ThemeTableViewController::reloadData);
    connect(model_, &ThemeList::themePicked, this, [this] {
        // The new theme's colours at once; the rest of the app follows.
        updateAppearance(*pageStyle());
        // Follows the restyling because badges are pixmaps drawn in the icon tint and have to be
        // drawn again for new colours.
        reloadData();
    });
}

void ThemeTableViewController::reloadData()
{
    // Read once for the whole pass, so that exactly one row can match and get the checkmark.
    const int selected = model_->selectedRow();
    for (int row = 0; row < rows_.size(); ++row) {
        SettingsRow *cell = rows_[row];
        cell->setAccessory(row == selected ? SettingsRow::Accessory::checkmark : SettingsRow::Accessory::none);
        auto *badge = cell->findChild<QLabel *>(QStringLiteral("badge"));
        const ThemeList::Badge kind = model_->badge(row);
        badge->setVisible(kind != ThemeList::Badge::none);
        if (kind != ThemeList::Badge::none)
            badge->setPixmap(QPixmap::fromImage(badgeImage(kind, colors().iconTint)));
    }
}
