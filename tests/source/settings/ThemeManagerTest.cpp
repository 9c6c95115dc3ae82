/*
 * Checks how stored preferences become themes for the editor and the preview, how theme numbers
 * outside the range are treated, and when a change of the desktop's appearance switches the theme.
 * Tests that read or write preferences first create their own temporary store, so one case's
 * values do not reach the next. Built styles are compared by identity as well as by colour,
 * because callers share them. The desktop's appearance is imitated through the application's
 * palette, which is global and has to be put back.
 */
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"
#include "settings/ThemeManager.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

class ThemeManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedThemeMapping_data();
    void storedThemeMapping();
    void previewThemeMapping_data();
    void previewThemeMapping();
    void rulesForAnyThemeNumber();
    void stylesAreBuiltOnceAndShared();
    void followsTheDesktopAppearance();
    void switchNeedsAnIntegerEntryForTheAppearance();
    void plainImages();
};

void ThemeManagerTest::storedThemeMapping_data()
{
    // An invalid value stands for a key that is missing, which is a different case from a stored
    // 0.
    QTest::addColumn<QVariant>("stored"); // invalid: absent
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("statusBar");
    QTest::addColumn<int>("interface");

    // In the last two columns, 3 and 1 mean dark status bar content on a light interface, while 1
    // and 2 mean light content on a dark one.
    QTest::newRow("absent") << QVariant() << 0 << 3 << 1;
    QTest::newRow("sunset") << QVariant(1) << 1 << 3 << 1;
    QTest::newRow("dusk") << QVariant(2) << 2 << 1 << 2;
    QTest::newRow("night") << QVariant(3) << 3 << 1 << 2;
    QTest::newRow("dark") << QVariant(4) << 4 << 1 << 2;
    // Numbers past either end of the range fall back to Light instead of to the nearest theme.
    QTest::newRow("7 is light") << QVariant(7) << 0 << 3 << 1;
    QTest::newRow("9 is light") << QVariant(9) << 0 << 3 << 1;
    QTest::newRow("-1 is light") << QVariant(-1) << 0 << 3 << 1;
}

void ThemeManagerTest::storedThemeMapping()
{
    QFETCH(QVariant, stored);
    QFETCH(int, theme);
    QFETCH(int, statusBar);
    QFETCH(int, interface);

    // Must come before the preference is written, so that the write lands in this row's own store.
    TemporaryPreferenceStore temporary;
    if (stored.isValid())
        UserDefaults::standard().setObject(theme_pref_key, stored);
    QCOMPARE(static_cast<int>(ThemeManager::currentTheme()), theme);
    // Compares the shared style objects, not their contents: both ways of asking must lead to the
    // same one.
    QCOMPARE(ThemeManager::currentStyle(), ThemeManager::styleFor(theme));
    QCOMPARE(static_cast<int>(ThemeManager::currentStyle()->theme), theme);
    QCOMPARE(static_cast<int>(ThemeManager::statusBarStyleForCurrentTheme()), statusBar);
    QCOMPARE(static_cast<int>(ThemeManager::customStyleForCurrentTheme()), interface);
    // The column holds the theme after the fallback, so a stored 7 counts as 0 and therefore as
    // light.
    QCOMPARE(ThemeManager::isDarkTheme(), theme >= 2);
    QCOMPARE(ThemeManager::isLightTheme(), theme < 2);
}

void ThemeManagerTest::previewThemeMapping_data()
{
    QTest::addColumn<int>("previewChoice");
    QTest::addColumn<int>("editorTheme");
    QTest::addColumn<int>("previewTheme");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("interface");

    // A choice of 0 or less takes over the editor's theme. From 1 up, the theme is the choice
    // minus one, so 4 gives theme 3, Night.
    QTest::newRow("0 follows the editor") << 0 << 3 << 3 << "night_theme" << 2;
    QTest::newRow("negative follows the editor") << -4 << 2 << 2 << "dusk_theme" << 2;
    // The editor's own fallback applies first: 9 becomes Light, and the preview follows that.
    QTest::newRow("following an editor theme out of range") << 0 << 9 << 0 << "light_theme" << 1;
    QTest::newRow("1 selects light") << 1 << 4 << 0 << "light_theme" << 1;
    QTest::newRow("2 selects sunset") << 2 << 4 << 1 << "sunset_theme" << 1;
    QTest::newRow("4 selects night") << 4 << 0 << 3 << "night_theme" << 2;
    // The page's class for Dark is black_theme, the one here that differs from the theme's name.
    QTest::newRow("5 selects dark") << 5 << 0 << 4 << "black_theme" << 2;
    // A choice above the range gives Light even though the editor is Night. It does not count as
    // following.
    QTest::newRow("6 is light, not the editor's") << 6 << 3 << 0 << "light_theme" << 1;
}

void ThemeManagerTest::previewThemeMapping()
{
    QFETCH(int, previewChoice);
    QFETCH(int, editorTheme);
    QFETCH(int, previewTheme);
    QFETCH(QString, className);
    QFETCH(int, interface);

    TemporaryPreferenceStore temporary;
    // Both keys are written, since the result can depend on either one.
    UserDefaults::standard().setInteger(kPreviewThemePrefKey, previewChoice);
    UserDefaults::standard().setInteger(theme_pref_key, editorTheme);
    QCOMPARE(static_cast<int>(ThemeManager::previewTheme()), previewTheme);
    QCOMPARE(ThemeManager::previewThemeClass(), className);
    QCOMPARE(static_cast<int>(ThemeManager::customStyleForCurrentPreviewTheme()), interface);
    QCOMPARE(ThemeManager::previewStyle(), ThemeManager::styleFor(previewTheme));
}

void ThemeManagerTest::rulesForAnyThemeNumber()
{
    // Runs from one below the range to one above it, so both ends are crossed.
    for (qint64 theme : {qint64(-1), qint64(0), qint64(1), qint64(2), qint64(3), qint64(4), qint64(5)}) {
        const bool dark = theme >= 2 && theme <= 4;
        QCOMPARE(ThemeManager::statusBarStyleForTheme(theme),
                 dark ? StatusBarStyle::lightContent : StatusBarStyle::darkContent);
        QCOMPARE(ThemeManager::customStyleForTheme(theme), dark ? InterfaceStyle::dark : InterfaceStyle::light);
        // The shared style carries a corrected theme number: asking for 5 gives a style that says
        // Light.
        QCOMPARE(ThemeManager::styleFor(theme)->theme, theme >= 1 && theme <= 4 ? ThemeType(theme) : ThemeType::light);
    }
    // A style prepared directly keeps the number it was asked for, unlike the shared one above.
    QCOMPARE(static_cast<int>(ThemeManager::prepareStyleFor(7).theme), 7);
    QCOMPARE(localizedThemeName(2), QStringLiteral("Dusk"));
    // A number without a theme has an empty name, not the name of Light.
    QCOMPARE(localizedThemeName(5), QString());
    QVERIFY(!themeTypeFromRawValue(-1));
    QVERIFY(!themeTypeFromRawValue(5));
}

void ThemeManagerTest::stylesAreBuiltOnceAndShared()
{
    TemporaryPreferenceStore temporary;
    const ThemeManager::Style first = ThemeManager::currentStyle();
    // A second request must return the very same object, not an equal copy.
    QCOMPARE(ThemeManager::currentStyle(), first);
    QCOMPARE(first, ThemeManager::lightTheme());
    UserDefaults::standard().setInteger(theme_pref_key, 2);
    // The stored number is read again on each request, so the change shows without any reload.
    QCOMPARE(ThemeManager::currentStyle(), ThemeManager::duskTheme());
    QVERIFY(ThemeManager::currentStyle() != first);
    // Compared by colour, because what counts here is that a newly prepared style matches the
    // shared one in content.
    QVERIFY(ThemeManager::prepareStyleFor(2).background_color == ThemeManager::duskTheme()->background_color);
}

void ThemeManagerTest::followsTheDesktopAppearance()
{
    TemporaryPreferenceStore temporary;
    const QPalette original = QGuiApplication::palette();
    // One theme is remembered for each appearance: 4 for dark and 0 for light.
    UserDefaults::standard().setObject(kSelectedThemesPrefKey, QVariantMap{{kDarkThemeKey, 4}, {kLightThemeKey, 0}});

    // QPalette derives all its colours from this single one, so a dark grey makes the whole
    // application look dark.
    QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    QCOMPARE(systemInterfaceStyle(), InterfaceStyle::dark);
    QVERIFY(ThemeManager::switchThemeIfNeeded());
    QCOMPARE(UserDefaults::standard().integerForKey(theme_pref_key), 4);
    // The stored theme is 4 by now, equal to the entry for dark, so there is nothing to switch.
    QVERIFY(!ThemeManager::switchThemeIfNeeded()); // a second call changes nothing

    QGuiApplication::setPalette(QPalette(QColor(0xF0, 0xF0, 0xF0)));
    QCOMPARE(systemInterfaceStyle(), InterfaceStyle::light);
    QVERIFY(ThemeManager::switchThemeIfNeeded());
    QCOMPARE(UserDefaults::standard().integerForKey(theme_pref_key), 0);

    // Without a known appearance no entry can be chosen, even though the dictionary has both.
    QVERIFY(!ThemeManager::switchThemeIfNeeded(InterfaceStyle::unspecified));
    // The palette belongs to the whole application, so the tests after this one would otherwise
    // see the changed colours.
    QGuiApplication::setPalette(original);
}

// A switch needs a dictionary with an integer for the given appearance that differs from the
// stored theme. Text is not converted: "3" is ignored. An integer out of range is stored as it is,
// so 8 stays 8 in the store and the fallback to Light happens when the theme is read.
void ThemeManagerTest::switchNeedsAnIntegerEntryForTheAppearance()
{
    const struct {
        const char *name;
        QVariant selected; // invalid: absent
        InterfaceStyle appearance;
        // The value the call must return: true only where the stored theme changes.
        bool switches;
        qint64 storedAfter;
    } cases[] = {
        {"no dictionary", QVariant(), InterfaceStyle::dark, false, 1},
        {"light with only a dark entry", QVariantMap{{kDarkThemeKey, 3}}, InterfaceStyle::light, false, 1},
        {"entry that is text", QVariantMap{{kDarkThemeKey, QStringLiteral("3")}}, InterfaceStyle::dark, false, 1},
        {"entry equal to the stored theme", QVariantMap{{kDarkThemeKey, 1}}, InterfaceStyle::dark, false, 1},
        {"out-of-range entry is stored unchanged", QVariantMap{{kDarkThemeKey, 8}}, InterfaceStyle::dark, true, 8},
        {"dictionary of another kind", QVariant(QStringLiteral("dark")), InterfaceStyle::dark, false, 1},
    };
    for (const auto &c : cases) {
        TemporaryPreferenceStore temporary;
        // Starting from 1, a case that must not switch still reads 1 afterwards, and a stray
        // fallback to 0 would be noticed.
        UserDefaults::standard().setInteger(theme_pref_key, 1);
        if (c.selected.isValid())
            UserDefaults::standard().setObject(kSelectedThemesPrefKey, c.selected);
        // The case's name is the message, since a plain failure in this loop would not tell which
        // case it was.
        QVERIFY2(ThemeManager::switchThemeIfNeeded(c.appearance) == c.switches, c.name);
        QVERIFY2(UserDefaults::standard().integerForKey(theme_pref_key) == c.storedAfter, c.name);
    }
}

void ThemeManagerTest::plainImages()
{
    const QImage clear = ThemeManager::clearImage();
    // The size is in logical pixels, so the check does not depend on the screen's scale.
    QCOMPARE(clear.deviceIndependentSize(), QSizeF(1, 1));
    QCOMPARE(clear.pixelColor(0, 0).alpha(), 0);

    const QImage filled = ThemeManager::backgroundImageWith(QColor(0x13, 0x9A, 0xFF), QSizeF(4, 2));
    QCOMPARE(filled.deviceIndependentSize(), QSizeF(4, 2));
    // In an image of 4 by 2 this is the last pixel, which shows that the fill reaches the far
    // corner.
    QCOMPARE(filled.pixelColor(3, 1), QColor(0x13, 0x9A, 0xFF));

    // With a radius of 6 the corner's arc is centred on (6, 6). The middle of pixel (0, 0) lies
    // about 7.8 away from that, outside the arc, so it must stay transparent.
    const QImage rounded = ThemeManager::roundedRectImageWith(Qt::red, QSizeF(20, 20), 6);
    QCOMPARE(rounded.pixelColor(0, 0).alpha(), 0); // outside the rounded corner
    QCOMPARE(rounded.pixelColor(10, 10), QColor(Qt::red));

    // A size with no width gives a null image, so callers have to be ready for one.
    QVERIFY(ThemeManager::backgroundImageWith(Qt::red, QSizeF(0, 5)).isNull());
}

// The palette calls need a GUI application, which this macro creates.
QTEST_MAIN(ThemeManagerTest)
#include "ThemeManagerTest.moc"
