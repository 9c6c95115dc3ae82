/*
 * Checks how stored preference values become fonts, sizes, labels and style sheet names, through
 * the static calls of FontManager. Each test of stored settings opens a temporary store, writes
 * raw values, bypassing the setters where a value outside the limits is wanted, and reads the
 * result back. Two kinds of family name are told apart: QFont::family gives the name that was
 * asked for, while QFontInfo gives the font that is really drawn. The expectations about drawn
 * fonts depend on the fixed set of families that the last test verifies.
 */
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

// Reads the size as it is stored, without the limits that currentFontSize applies, and gives 0 for
// a missing key. That is how the tests tell what was written from what is merely reported. The
// helper below turns Qt's points into the app's: a QFont of 13.5 points is 18 here.
float storedTextSize() { return UserDefaults::standard().floatForKey(kTextFontSizePrefKey); }

// The size of a font in the app's points.
float appPoints(const QFont &font) { return static_cast<float>(font.pointSizeF() * 96.0 / 72.0); }

} // namespace

class FontManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizesFromTheRawStoredValue_data();
    void sizesFromTheRawStoredValue();
    void settersLimitWhatTheyStore();
    void labelsOfTheChoices();
    void textFonts();
    void codeFonts();
    void previewFamilies();
    void firstPreviewSizeReadStoresTheEditorSize();
    void openFamiliesStandInForMissingOnes();
    void styleSheetFamiliesAreTheDrawnOnes_data();
    void styleSheetFamiliesAreTheDrawnOnes();
    void styleSheetFamilyIsQuoted();
    void onlyTheSetUpFontsAreSeen();
};

// Sizes are limited when read, not in the store. The code size is one less than the limited text
// size but never below 10, so 10.5 gives 10 and 55 gives 40 - 1 = 39. A step starts from the
// limited size too, so 55 goes down to 39.
void FontManagerTest::sizesFromTheRawStoredValue_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: absent
    QTest::addColumn<float>("current");
    QTest::addColumn<float>("code");
    QTest::addColumn<bool>("upChanges");
    QTest::addColumn<float>("afterUp");
    QTest::addColumn<bool>("downChanges");
    QTest::addColumn<float>("afterDown");

    // Nothing stored counts as 10: a step up stores 11, and a step down has nowhere to go and
    // leaves the key unset, which reads as 0.
    QTest::newRow("absent") << QVariant() << 10.f << 10.f << true << 11.f << false << 0.f;
    // At the lower limit a refused step leaves the raw 3 in the store and does not tidy it up to
    // 10.
    QTest::newRow("3") << QVariant(3.0) << 10.f << 10.f << true << 11.f << false << 3.f;
    QTest::newRow("10") << QVariant(10.0) << 10.f << 10.f << true << 11.f << false << 10.f;
    // A whole step down would give 9.5, so it stops at 10 and still counts as a change.
    QTest::newRow("10.5") << QVariant(10.5) << 10.5f << 10.f << true << 11.5f << true << 10.f;
    QTest::newRow("16") << QVariant(16.0) << 16.f << 15.f << true << 17.f << true << 15.f;
    // The same at the upper end: 40.5 is cut to 40, and the step reports a change.
    QTest::newRow("39.5") << QVariant(39.5) << 39.5f << 38.5f << true << 40.f << true << 38.5f;
    QTest::newRow("40") << QVariant(40.0) << 40.f << 39.f << false << 40.f << true << 39.f;
    // A step up from an oversized value is refused and keeps the 55 as it is.
    QTest::newRow("55") << QVariant(55.0) << 40.f << 39.f << false << 55.f << true << 39.f;
}

void FontManagerTest::sizesFromTheRawStoredValue()
{
    QFETCH(QVariant, stored);
    QFETCH(float, current);
    QFETCH(float, code);
    QFETCH(bool, upChanges);
    QFETCH(float, afterUp);
    QFETCH(bool, downChanges);
    QFETCH(float, afterDown);

    // Puts the row's starting value into the store. An invalid QVariant stands for an absent key,
    // so that case removes the key instead of storing an empty value.
    const auto store = [&] {
        if (stored.isValid())
            UserDefaults::standard().setObject(kTextFontSizePrefKey, stored);
        else
            UserDefaults::standard().removeObjectForKey(kTextFontSizePrefKey);
    };
    // Has to come before the first call of the lambda, so that the writes go to the temporary
    // store.
    TemporaryPreferenceStore temporary;
    store();
    QCOMPARE(FontManager::currentFontSize(), current);
    QCOMPARE(FontManager::codeFontSize(), code);
    QCOMPARE(appPoints(FontManager::codeBlockFont()), code);
    QCOMPARE(FontManager::incrementFontSize(), upChanges);
    QCOMPARE(storedTextSize(), afterUp);
    // The step up may have changed the stored size, so the starting value is written again before
    // the step down is tried.
    store();
    QCOMPARE(FontManager::decrementFontSize(), downChanges);
    QCOMPARE(storedTextSize(), afterDown);
}

void FontManagerTest::settersLimitWhatTheyStore()
{
    TemporaryPreferenceStore temporary;
    // Types outside the list are stored as 0. The valid 5 between the two bad values makes sure
    // that the second 0 was really written and is not left over from the first.
    FontManager::setCurrentFontType(9);
    QCOMPARE(FontManager::currentFontType(), 0);
    FontManager::setCurrentFontType(5);
    QCOMPARE(FontManager::currentFontType(), 5);
    FontManager::setCurrentFontType(-1);
    QCOMPARE(FontManager::currentFontType(), 0);
    FontManager::setCurrentFontSize(3);
    // Read from the store itself: the setter limits the size before writing it, so no reader has
    // to correct it later.
    QCOMPARE(storedTextSize(), 10.f);
    FontManager::setCurrentFontSize(41);
    QCOMPARE(storedTextSize(), 40.f);
    QCOMPARE(FontManager::defaultTextFontSize(), 16.f); // not a tablet
    QCOMPARE(FontManager::FontSize::minimum, 10.f);
    QCOMPARE(FontManager::FontSize::maximum, 40.f);
}

void FontManagerTest::labelsOfTheChoices()
{
    TemporaryPreferenceStore temporary;
    // The last entry answers choice 6, which is in neither list: the text label is then empty,
    // while the code label falls back to "Default".
    const QStringList textLabels = {"Menlo", "Avenir Next", "Iowan Old Style", "System", "System Mono", "Custom...",
                                    ""};
    const QStringList codeLabels = {"Default",     "Courier",   "Courier New", "Menlo",
                                    "System Mono", "Custom...", "Default"};
    for (int choice = 0; choice <= 6; ++choice) {
        QCOMPARE(FontManager::fontLabelFor(choice), textLabels[choice]);
        QCOMPARE(FontManager::codeFontLabelFor(choice), codeLabels[choice]);
    }
    // Once a custom family has a name, that name replaces the "Custom..." placeholder. The text
    // and code lists keep theirs under separate keys.
    UserDefaults::standard().setString(kCustomFontNamePrefKey, QStringLiteral("Fancy Sans"));
    UserDefaults::standard().setString(kCustomCodeFontNamePrefKey, QStringLiteral("Fancy Mono"));
    QCOMPARE(FontManager::fontLabelFor(5), QStringLiteral("Fancy Sans"));
    QCOMPARE(FontManager::codeFontLabelFor(5), QStringLiteral("Fancy Mono"));
}

void FontManagerTest::textFonts()
{
    TemporaryPreferenceStore temporary;
    const QFont menlo = FontManager::fontFor(0, 18);
    // family returns the name requested, so this passes whether or not Menlo is installed.
    QCOMPARE(menlo.family(), QStringLiteral("Menlo"));
    QCOMPARE(appPoints(menlo), 18.f);
    QCOMPARE(FontManager::fontFor(2, 18).family(), QStringLiteral("Iowan Old Style"));
    // Choices 3 and 4 are the system's general and fixed-pitch fonts, so the expected names are
    // asked of the font database and not written out.
    QCOMPARE(FontManager::fontFor(3, 18).family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QCOMPARE(FontManager::fontFor(4, 18).family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    QCOMPARE(FontManager::fontFor(8, 18).family(), QStringLiteral("Menlo"));
    // Choice 5 without a name is Menlo; with a missing family the body font.
    QCOMPARE(FontManager::fontFor(5, 18).family(), QStringLiteral("Menlo"));
    UserDefaults::standard().setString(kCustomFontNamePrefKey, QStringLiteral("No Such Family 1234"));
    // The whole fonts are compared, size included, so this fallback comes in the system font's own
    // size and not in the 18 asked for.
    QCOMPARE(FontManager::fontFor(5, 18), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    UserDefaults::standard().setString(kCustomFontNamePrefKey, QStringLiteral("DejaVu Serif"));
    QCOMPARE(FontManager::fontFor(5, 18).family(), QStringLiteral("DejaVu Serif"));

    // currentFont takes no arguments: its type and size both come from the store.
    UserDefaults::standard().setInteger(font_type_pref_key, 1);
    UserDefaults::standard().setFloat(kTextFontSizePrefKey, 20);
    QCOMPARE(FontManager::currentFont().family(), QStringLiteral("Avenir Next"));
    QCOMPARE(appPoints(FontManager::currentFont()), 20.f);

    QVERIFY(FontManager::titleFieldFontFor(true).bold());
    // The flag selects between two fixed title sizes, 16 when true and 18 when false.
    QCOMPARE(appPoints(FontManager::titleFieldFontFor(true)), 16.f);
    QCOMPARE(appPoints(FontManager::titleFieldFontFor(false)), 18.f);
}

void FontManagerTest::codeFonts()
{
    TemporaryPreferenceStore temporary;
    // The text font is set to something other than the default, so that a code font borrowed from
    // it can be told from a plain Menlo.
    UserDefaults::standard().setInteger(font_type_pref_key, 1);
    // Code choice 0 means the same family as the text. An unknown choice such as 9, and a custom
    // choice without a usable family, end up there too.
    QCOMPARE(FontManager::codeFontFor(0, 12).family(), QStringLiteral("Avenir Next"));
    QCOMPARE(FontManager::codeFontFor(1, 12).family(), QStringLiteral("Courier"));
    QCOMPARE(FontManager::codeFontFor(2, 12).family(), QStringLiteral("Courier New"));
    QCOMPARE(FontManager::codeFontFor(3, 12).family(), QStringLiteral("Menlo"));
    QCOMPARE(FontManager::codeFontFor(4, 12).family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    QCOMPARE(FontManager::codeFontFor(9, 12).family(), QStringLiteral("Avenir Next"));
    // A custom code family that is not installed: the text font at the size.
    QCOMPARE(FontManager::codeFontFor(5, 12).family(), QStringLiteral("Avenir Next"));
    UserDefaults::standard().setString(kCustomCodeFontNamePrefKey, QStringLiteral("No Such Mono 1234"));
    // Unlike the text font's fallback for a missing family, this one keeps the requested size of
    // 12.
    const QFont fallback = FontManager::codeFontFor(5, 12);
    QCOMPARE(fallback.family(), QStringLiteral("Avenir Next"));
    QCOMPARE(appPoints(fallback), 12.f);
    UserDefaults::standard().setString(kCustomCodeFontNamePrefKey, QStringLiteral("Liberation Mono"));
    QCOMPARE(FontManager::codeFontFor(5, 12).family(), QStringLiteral("Liberation Mono"));
}

void FontManagerTest::previewFamilies()
{
    // The preview needs names for a style sheet, so the system choices become "-apple-system" and
    // "ui-monospace" instead of an installed family. Code choice 0 repeats the text family, as
    // does choice 5 in the last row, where no custom name is stored.
    const struct {
        int textChoice, codeChoice;
        const char *textFamily, *codeFamily;
    } cases[] = {
        {0, 0, "Menlo", "Menlo"},
        {3, 0, "-apple-system", "-apple-system"},
        {4, 0, "ui-monospace", "ui-monospace"},
        {1, 4, "Avenir Next", "ui-monospace"},
        {2, 1, "Iowan Old Style", "Courier"},
        {0, 5, "Menlo", "Menlo"},
    };
    for (const auto &c : cases) {
        // A new store for each case keeps the choices of one from reaching the next.
        TemporaryPreferenceStore temporary;
        UserDefaults::standard().setInteger(font_type_pref_key, c.textChoice);
        UserDefaults::standard().setInteger(kCodeFontTypePrefKey, c.codeChoice);
        QCOMPARE(FontManager::previewFontNameForCurrentFont(), QString::fromLatin1(c.textFamily));
        QCOMPARE(FontManager::previewCodeFontName(), QString::fromLatin1(c.codeFamily));
        QCOMPARE(FontManager::previewFontName(), QString::fromLatin1(c.textFamily)); // the default preview font
    }
}

void FontManagerTest::firstPreviewSizeReadStoresTheEditorSize()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    store.setFloat(kTextFontSizePrefKey, 18);
    // Read for showing, it is not stored.
    QCOMPARE(FontManager::printFontSizeUnstored(), 18.f);
    // An invalid object means that the key is absent, which floatForKey could not tell from a
    // stored 0.
    QVERIFY(!store.objectForKey(kPreviewFontSizePrefKey).isValid());
    // This read has a side effect: with no preview size stored, it takes the editor's size and
    // writes it under the preview key.
    QCOMPARE(FontManager::previewFontSize(), 18.f);
    QCOMPARE(store.floatForKey(kPreviewFontSizePrefKey), 18.f);
    store.setFloat(kTextFontSizePrefKey, 25);
    // The editor has moved to 25, but the size stored by the first read wins for the preview, for
    // printing and for export.
    QCOMPARE(FontManager::printFontSize(), 18.f); // no longer follows the editor
    QCOMPARE(FontManager::exportFontSize(), 18.f);

    // A stored 0 counts as no size, so the next read takes the editor's size again, with 55
    // limited to 40.
    store.setFloat(kPreviewFontSizePrefKey, 0);
    store.setFloat(kTextFontSizePrefKey, 55);
    QCOMPARE(FontManager::previewFontSize(), 40.f); // the clamped editor size
    store.setFloat(kPreviewFontSizePrefKey, 45);
    QCOMPARE(FontManager::previewFontSize(), 45.f); // a stored size is returned as it is
}

void FontManagerTest::openFamiliesStandInForMissingOnes()
{
    // The named families are not installed here; their stand-ins are.
    for (const char *family : {"Menlo", "Courier New", "Avenir Next", "Iowan Old Style", "Georgia"}) {
        // The family name is passed as the message, since a failure inside the loop would
        // otherwise not say which one it was.
        QVERIFY2(FontManager::isFamilyAvailable(QString::fromLatin1(family)), family);
        // QFontInfo names the font that matching ended on. That family has to exist in the
        // database, while the name asked for does not.
        const QFontInfo info(QFont(QString::fromLatin1(family)));
        QVERIFY2(QFontDatabase::hasFamily(info.family()), family);
    }
    QCOMPARE(QFontInfo(FontManager::fontFor(0, 16)).family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(QFontInfo(FontManager::fontFor(0, 16)).fixedPitch());
    QVERIFY(!FontManager::isFamilyAvailable(QStringLiteral("No Such Family 1234")));
}

void FontManagerTest::styleSheetFamiliesAreTheDrawnOnes_data()
{
    // Each row gives the preferences to store and the font-family lists expected for the preview's
    // text and code. Keys left out keep their defaults, so a row without a code choice expects the
    // code to follow the editor's text font.
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    // Each string is a quoted family followed by an unquoted generic one. Quotes around the
    // generic name would make CSS look for a family called that.
    const QString serif = QStringLiteral("\"DejaVu Serif\", serif");
    const QString sans = QStringLiteral("\"DejaVu Sans\", sans-serif");
    const QString mono = QStringLiteral("\"DejaVu Sans Mono\", monospace");
    // The families the lists name are missing here: each is drawn with its
    // stand-in, followed by the generic family of its kind.
    QTest::newRow("Iowan Old Style") << QVariantMap{{font_type_pref_key, 2}} << serif << serif;
    QTest::newRow("Avenir Next, Menlo code")
        << QVariantMap{{font_type_pref_key, 1}, {kCodeFontTypePrefKey, 3}} << sans << mono;
    QTest::newRow("Menlo, Courier code") << QVariantMap{{font_type_pref_key, 0}, {kCodeFontTypePrefKey, 1}} << mono
                                         << QStringLiteral("\"Liberation Mono\", monospace");
    QTest::newRow("preview Georgia") << QVariantMap{{kPreviewFontTypePrefKey, 7}} << serif << mono;
    QTest::newRow("preview Optima") << QVariantMap{{kPreviewFontTypePrefKey, 3}} << sans << mono;
    QTest::newRow("preview Courier New") << QVariantMap{{kPreviewFontTypePrefKey, 13}}
                                         << QStringLiteral("\"Liberation Mono\", monospace") << mono;
    // Custom families: the kind is read from the font.
    QTest::newRow("custom serif, custom mono")
        << QVariantMap{{font_type_pref_key, 5},
                       {kCustomFontNamePrefKey, "Liberation Serif"},
                       {kCodeFontTypePrefKey, 5},
                       {kCustomCodeFontNamePrefKey, "Liberation Mono"}}
        << QStringLiteral("\"Liberation Serif\", serif") << QStringLiteral("\"Liberation Mono\", monospace");
    // The code choice is left at its default, so the custom text family appears in both results.
    QTest::newRow("custom sans") << QVariantMap{{font_type_pref_key, 5}, {kCustomFontNamePrefKey, "Liberation Sans"}}
                                 << QStringLiteral("\"Liberation Sans\", sans-serif")
                                 << QStringLiteral("\"Liberation Sans\", sans-serif");
}

void FontManagerTest::styleSheetFamiliesAreTheDrawnOnes()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QString, text);
    QFETCH(QString, code);
    TemporaryPreferenceStore temporary;
    // The values are stored as they come from the map, numbers and names alike, before any font is
    // asked for.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        UserDefaults::standard().setObject(it.key(), it.value());
    QCOMPARE(FontManager::cssFamilies(FontManager::previewShownFont()), text);
    QCOMPARE(FontManager::cssFamilies(FontManager::previewCodeShownFont()), code);
    // The editor draws its text with the family the preview names.
    if (!settings.contains(kPreviewFontTypePrefKey))
        QVERIFY(text.startsWith("\"" + QFontInfo(FontManager::currentFont()).family() + "\""));
}

// Quotes and backslashes get a backslash in front, the line break is dropped, and "<" becomes the
// CSS escape \3C. The space after it ends the hexadecimal number and is not part of the name;
// without it, a following digit or letter from A to F would be read as part of the escape.
void FontManagerTest::styleSheetFamilyIsQuoted()
{
    // A family name cannot end the string, or the style element around it.
    QCOMPARE(FontManager::cssFamilies({QStringLiteral("A \"B\" \\ </style>\n"), FontManager::Generic::serif}),
             QStringLiteral("\"A \\\"B\\\" \\\\ \\3C /style>\", serif"));
}

void FontManagerTest::onlyTheSetUpFontsAreSeen()
{
    // The expectations above hold for these families alone (and the generic
    // names the font database adds): the test run hides the machine's other
    // fonts, such as a Type 1 "Courier" that would be drawn for Courier. The
    // one Chinese and Japanese face is what those scripts fall back to, the
    // pictograph face what the plain-text PDF's emoji do.
    const QStringList families = {"DejaVu Sans",
                                  "DejaVu Sans Mono",
                                  "DejaVu Serif",
                                  "Liberation Mono",
                                  "Liberation Sans",
                                  "Liberation Serif",
                                  "Monospace",
                                  "Sans Serif",
                                  "Serif",
                                  "Symbola",
                                  "WenQuanYi Zen Hei",
                                  "WenQuanYi Zen Hei Mono",
                                  "WenQuanYi Zen Hei Sharp"};
    QStringList seen = QFontDatabase::families();
    // The expected list is in sorted order and is compared as a whole, so one family too many
    // fails just as a missing one does. The failure message prints the families that were found.
    seen.sort();
    QVERIFY2(seen == families, qPrintable(seen.join(", ") + " (run through ctest)"));
}

// Fonts can be used only once a GUI application object exists; the main function generated here
// creates it before the tests run.
QTEST_MAIN(FontManagerTest)
#include "FontManagerTest.moc"
