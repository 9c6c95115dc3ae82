#pragma once

#include <QString>

#include <optional>

// The five colour themes, stored as these numbers under theme_pref_key.
enum class ThemeType : int {
    light = 0,
    sunset = 1,
    dusk = 2,
    night = 3,
    dark = 4,
};

// The fallback for every stored theme number outside 0..4.
inline constexpr ThemeType defaultTheme = ThemeType::light;
// Rows of the editor theme list.
inline constexpr int themesCount = 5;
// The preview's themes: "Default" (the editor's own) and one per editor theme.
inline constexpr int previewThemeCount = themesCount + 1;

// 0..4 only; any other number (negative ones included) gives no theme.
std::optional<ThemeType> themeTypeFromRawValue(qint64 rawValue);

// The display name of a theme; empty for a number outside 0..4.
QString localizedName(ThemeType theme);
QString localizedThemeName(qint64 rawValue);
