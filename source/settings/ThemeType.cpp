/*
 * Checks raw theme numbers before they become a ThemeType, and gives each theme its translated
 * name.
 */
#include "settings/ThemeType.h"

#include <QCoreApplication>

std::optional<ThemeType> themeTypeFromRawValue(qint64 rawValue)
{
    // Tested on the full 64-bit number, before the cast narrows it: 4294967296 could otherwise
    // turn into 0, the light theme.
    if (rawValue < 0 || rawValue >= themesCount)
        return std::nullopt;
    return static_cast<ThemeType>(rawValue);
}

QString localizedName(ThemeType theme)
{
    switch (theme) {
    case ThemeType::light:
        return QCoreApplication::translate("ThemeType", "Light", "Light theme name.");
    case ThemeType::sunset:
        return QCoreApplication::translate("ThemeType", "Sunset", "Sunset theme name.");
    case ThemeType::dusk:
        return QCoreApplication::translate("ThemeType", "Dusk", "Dusk theme name.");
    case ThemeType::night:
        return QCoreApplication::translate("ThemeType", "Night", "Night theme name.");
    case ThemeType::dark:
        return QCoreApplication::translate("ThemeType", "Dark", "Dark theme name.");
    }
    return {};
}

QString localizedThemeName(qint64 rawValue)
{
    // A list row goes through the same check, so a bad one gives an empty title.
    const std::optional<ThemeType> theme = themeTypeFromRawValue(rawValue);
    return theme ? localizedName(*theme) : QString();
}
