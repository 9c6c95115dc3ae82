/*
 * Turns the stored theme numbers into shared styles, light or dark appearances, page class names
 * and plain images. The current and the preview theme are first brought into 0..4, then
 * cachedStyle hands out the one style kept for that number. The styles and the clear image sit in
 * a single process-wide cache behind one mutex. switchThemeIfNeeded is the part that writes a
 * preference, and it leaves announcing the change to its caller.
 */
#include "settings/ThemeManager.h"

#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "util/Device.h"
#include "util/Images.h"

#include <QFontDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>

namespace {

// Styles of themes 0..4, built on first use under the lock.
struct StyleCache {
    QMutex mutex;
    std::array<ThemeManager::Style, themesCount> styles;
    QImage clearImage;
    // A flag of its own, because filledImage may return a null image: clearImage.isNull() could
    // not tell "not built yet" from "built, but null".
    bool clearImageBuilt = false;
};

StyleCache &cache()
{
    // A function-local static is built on the first call, and C++ makes that safe when several
    // threads arrive at once.
    static StyleCache instance;
    return instance;
}

// Keeps every index inside the array: 3 stays 3, while 0, -1 and 7 all give slot 0, the light
// theme.
int cacheIndex(qint64 theme) { return theme >= 1 && theme <= 4 ? static_cast<int>(theme) : 0; }

ThemeManager::Style cachedStyle(qint64 theme)
{
    const int index = cacheIndex(theme);
    StyleCache &c = cache();
    // Held across both the test and the build, so two threads asking for the same theme cannot
    // build it twice. The returned shared pointer is copied before the lock goes; the style behind
    // it is const and can be read without the lock.
    QMutexLocker locker(&c.mutex);
    if (!c.styles[index])
        c.styles[index] = std::make_shared<const TextEditorStyle>(TextEditorStyle::buildStyle(index));
    return c.styles[index];
}

qint64 storedTheme() { return UserDefaults::standard().integerForKey(theme_pref_key); }

bool isDarkNumber(qint64 theme) { return theme >= 2 && theme <= 4; }

// Indexed by theme number, so the order must follow ThemeType; number 4, ThemeType::dark, is
// called "black_theme" here.
const char *const previewClasses[themesCount] = {"light_theme", "sunset_theme", "dusk_theme", "night_theme",
                                                 "black_theme"};

QImage filledImage(const QSizeF &size, const std::function<void(QPainter &)> &draw)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    const qreal scale = Device::mainScreenScale();
    // The size is in points and the image in pixels: 40 by 40 at scale 2 gives 80 by 80. A tiny
    // size that rounds down to 0 pixels still gets one pixel each way.
    QImage image((size * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Set before the painter is created, so that draw can work in points at whatever scale the
    // screen has.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

} // namespace

// A stored 9 has no theme and falls back to light; the stored number itself is left as it is.
ThemeType ThemeManager::currentTheme() { return themeTypeFromRawValue(storedTheme()).value_or(defaultTheme); }

ThemeManager::Style ThemeManager::currentStyle() { return cachedStyle(static_cast<int>(currentTheme())); }
ThemeManager::Style ThemeManager::styleFor(qint64 theme) { return cachedStyle(theme); }
// The number goes to buildStyle as given, without cacheIndex, and the result belongs to the caller
// alone.
TextEditorStyle ThemeManager::prepareStyleFor(qint64 theme) { return TextEditorStyle::buildStyle(theme); }

bool ThemeManager::isDarkTheme() { return isDarkNumber(static_cast<int>(currentTheme())); }
bool ThemeManager::isLightTheme() { return !isDarkTheme(); }

StatusBarStyle ThemeManager::statusBarStyleForTheme(qint64 theme)
{
    return isDarkNumber(theme) ? StatusBarStyle::lightContent : StatusBarStyle::darkContent;
}

StatusBarStyle ThemeManager::statusBarStyleForCurrentTheme()
{
    return statusBarStyleForTheme(static_cast<int>(currentTheme()));
}

InterfaceStyle ThemeManager::customStyleForTheme(qint64 theme)
{
    return isDarkNumber(theme) ? InterfaceStyle::dark : InterfaceStyle::light;
}

InterfaceStyle ThemeManager::customStyleForCurrentTheme()
{
    return customStyleForTheme(static_cast<int>(currentTheme()));
}

ThemeType ThemeManager::previewTheme()
{
    const qint64 choice = UserDefaults::standard().integerForKey(kPreviewThemePrefKey);
    // The preview's choices are shifted by one against ThemeType: below 1 it follows the editor,
    // and 1..5 mean themes 0..4, so 3 gives dusk. A choice of 6 or more falls through to the light
    // theme.
    if (choice < 1)
        return currentTheme();
    if (choice <= 5)
        return static_cast<ThemeType>(choice - 1);
    return defaultTheme;
}

ThemeManager::Style ThemeManager::previewStyle() { return cachedStyle(static_cast<int>(previewTheme())); }

InterfaceStyle ThemeManager::customStyleForCurrentPreviewTheme()
{
    return customStyleForTheme(static_cast<int>(previewTheme()));
}

QString ThemeManager::previewThemeClass() { return themeClass(previewTheme()); }

QString ThemeManager::themeClass(ThemeType theme)
{
    return QString::fromLatin1(previewClasses[cacheIndex(static_cast<int>(theme))]);
}

Images::ImageTheme ThemeManager::imageTheme()
{
    const Style style = currentStyle();
    QFont headline = FontManager::withSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), 17);
    headline.setBold(true);
    return {style->normal_text_color, style->highlight_text_color, style->optional_text_color,
            style->background_color,  style->dimming_text_color,   headline};
}

bool ThemeManager::switchThemeIfNeeded() { return switchThemeIfNeeded(systemInterfaceStyle()); }

bool ThemeManager::switchThemeIfNeeded(InterfaceStyle appearance)
{
    QString entry;
    if (appearance == InterfaceStyle::dark)
        entry = QString::fromLatin1(kDarkThemeKey);
    else if (appearance == InterfaceStyle::light)
        entry = QString::fromLatin1(kLightThemeKey);
    else
        return false;

    UserDefaults &defaults = UserDefaults::standard();
    // With no stored dictionary the map is empty, the value below is invalid, and the switch on
    // its type ends in the default case: nothing is stored.
    const QVariantMap selected = defaults.dictionaryForKey(kSelectedThemesPrefKey).value_or(QVariantMap());
    const QVariant value = selected.value(entry);
    // Only a whole number counts; any other entry means no automatic switch.
    bool isInteger = false;
    qint64 theme = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        theme = value.toLongLong(&isInteger);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // A whole number may come back as floating point: 2.0 equals its truncated self and counts
        // as theme 2, while 2.5 does not equal 2 and is ignored.
        if (value.toDouble() == static_cast<double>(static_cast<qint64>(value.toDouble()))) {
            theme = static_cast<qint64>(value.toDouble());
            isInteger = true;
        }
        break;
    default:
        break;
    }
    // Compared with the raw stored number, so a second call for the same appearance returns false
    // and the caller has nothing to announce.
    if (!isInteger || theme == defaults.integerForKey(theme_pref_key))
        return false;
    defaults.setInteger(theme_pref_key, theme);
    return true;
}

ThemeManager::Style ThemeManager::lightTheme() { return cachedStyle(0); }
ThemeManager::Style ThemeManager::duskTheme() { return cachedStyle(2); }

QImage ThemeManager::clearImage()
{
    StyleCache &c = cache();
    QMutexLocker locker(&c.mutex);
    if (!c.clearImageBuilt) {
        // Runs with the lock held, and QMutex is not recursive by default: nothing called from
        // here may go through cachedStyle.
        c.clearImage = backgroundImageWith(Qt::transparent);
        c.clearImageBuilt = true;
    }
    return c.clearImage;
}

QImage ThemeManager::backgroundImageWith(const QColor &color) { return backgroundImageWith(color, QSizeF(1, 1)); }

QImage ThemeManager::backgroundImageWith(const QColor &color, const QSizeF &size)
{
    return filledImage(size, [&](QPainter &painter) {
        // Source mode replaces the pixels instead of blending, so a translucent or transparent
        // colour ends up in the image exactly as given.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(QPointF(0, 0), size), color);
    });
}

QImage ThemeManager::roundedRectImageWith(const QColor &color, const QSizeF &size, qreal cornerRadius)
{
    return filledImage(size, [&](QPainter &painter) {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
        painter.fillPath(path, color);
    });
}
