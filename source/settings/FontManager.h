#pragma once

#include "settings/PreviewFont.h"

#include <QFont>
#include <QString>

#include <optional>

// Turns the font settings into fonts and style-sheet family names. Every
// answer is computed from the preference store at the moment of the call.
//
// Sizes are in the app's points: one point is one device-independent pixel
// at 96 dpi, so a size of 16 draws text 16 pixels high on a standard screen.
class FontManager {
public:
    struct FontSize {
        static constexpr float minimum = 10.0f;
        static constexpr float maximum = 40.0f;
    };

    // Text font choices (font_type_pref_key): 0 Menlo, 1 Avenir Next,
    // 2 Iowan Old Style, 3 system, 4 monospaced system, 5 custom.
    static constexpr int fontsCount = 6;

    // 16 points (17 on a tablet), decided on first use.
    static float defaultTextFontSize();

    static qint64 currentFontType();
    // A choice outside 0..5 is stored as 0.
    static void setCurrentFontType(qint64 type);
    static float currentFontSize();
    static void setCurrentFontSize(float size);
    // One point up or down from the stored size; true when it changed.
    static bool incrementFontSize();
    static bool decrementFontSize();

    static QFont currentFont();
    static QFont fontFor(qint64 type, float size);
    static QString fontLabelFor(qint64 type);
    static QFont titleFieldFontFor(bool horizontallyCompact);

    static qint64 currentCodeFontType();
    // One point below the stored text size, within 10..39.
    static float codeFontSize();
    static QFont codeBlockFont();
    static QFont codeFontFor(qint64 type, float size);
    static QString codeFontLabelFor(qint64 type);

    // The preview, print and export size. The first read with no size
    // stored stores the editor's size, which then no longer follows it.
    static float printFontSize();
    // The same size without storing anything: what a settings page shows,
    // for a page that is only looked at changes no setting.
    static float printFontSizeUnstored();
    static float exportFontSize();
    static float previewFontSize();
    static PreviewFont previewFontType();
    static QString previewFontName();
    static QString previewFontNameForCurrentFont();
    static QString previewCodeFontName();

    // The generic style-sheet family a font falls back on.
    enum class Generic { serif, sansSerif, monospace };
    static QString genericName(Generic generic);
    // A font as it is drawn here: the installed family the font database
    // draws it with (the stand-in of a missing family), and its kind.
    struct ShownFont {
        QString family;
        Generic generic;
    };
    // The kind of an installed font, read from the font itself: fixed
    // pitch, then its classification, then its name; sans-serif when
    // nothing tells.
    static Generic genericOf(const QFont &font);
    // The family drawn for the font; `generic` is its kind when the list it
    // was chosen from says, else it is read from the font.
    static ShownFont shownFont(const QFont &font, std::optional<Generic> generic = std::nullopt);
    // The style-sheet family list of a shown font: the family, quoted, then
    // the generic family.
    static QString cssFamilies(const ShownFont &font);
    // The preview's text and code fonts as the editor shows them: the
    // families of the preview, HTML and PDF style sheets.
    static ShownFont previewShownFont();
    static ShownFont previewCodeShownFont();

    // The font at a size in the app's points.
    static QFont withSize(QFont font, float size);
    // Maps the families the settings name to installed open families where
    // the named one is missing. Runs once; the font calls above run it.
    static void installFontSubstitutions();
    // Whether the family, or a family it is mapped to, is installed.
    static bool isFamilyAvailable(const QString &family);
};
