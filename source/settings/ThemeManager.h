#pragma once

#include "platform/Appearance.h"
#include "settings/TextEditorStyle.h"
#include "settings/ThemeType.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace Images {
struct ImageTheme;
}

// Status-bar styles, with the platform's numbers.
enum class StatusBarStyle : int {
    lightContent = 1, // for dark backgrounds
    darkContent = 3,  // for light backgrounds
};

// Turns the stored theme choices into what screens use: the theme, its
// style, the interface and status-bar style, and the preview's class name.
// Every call reads the preference store afresh.
class ThemeManager {
public:
    using Style = std::shared_ptr<const TextEditorStyle>;

    static ThemeType currentTheme();
    static Style currentStyle();
    // The cached style of the number; anything but 1..4 gives Light.
    static Style styleFor(qint64 theme);
    // A new, uncached style (see TextEditorStyle::buildStyle).
    static TextEditorStyle prepareStyleFor(qint64 theme);

    static bool isDarkTheme();
    static bool isLightTheme();

    static StatusBarStyle statusBarStyleForTheme(qint64 theme);
    static StatusBarStyle statusBarStyleForCurrentTheme();
    static InterfaceStyle customStyleForTheme(qint64 theme);
    static InterfaceStyle customStyleForCurrentTheme();

    static ThemeType previewTheme();
    static Style previewStyle();
    static InterfaceStyle customStyleForCurrentPreviewTheme();
    static QString previewThemeClass();
    // The page's class of a theme ("light_theme" for the light one).
    static QString themeClass(ThemeType theme);
    // The current theme's colours and the bold headline font of 17 points,
    // for the themed images (util/Images.h).
    static Images::ImageTheme imageTheme();

    // Stores the theme the user chose for the desktop's current appearance
    // (light or dark); true when that changed the stored theme. The caller
    // posts "ThemeDidChange".
    static bool switchThemeIfNeeded();
    static bool switchThemeIfNeeded(InterfaceStyle appearance);

    // Cached styles of the light and dusk themes, built once on first use.
    static Style lightTheme();
    static Style duskTheme();

    // Plain images at the screen's scale; a null image for an empty size.
    static QImage clearImage();
    static QImage backgroundImageWith(const QColor &color);
    static QImage backgroundImageWith(const QColor &color, const QSizeF &size);
    static QImage roundedRectImageWith(const QColor &color, const QSizeF &size, qreal cornerRadius);
};
