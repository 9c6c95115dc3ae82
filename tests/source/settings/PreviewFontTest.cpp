/*
 * Checks how a stored raw value becomes the preview font, and how the fonts are named and grouped.
 * storedChoice_data supplies the rows for storedChoice, which writes the value to the shared
 * UserDefaults and reads it back through both PreviewFont::current() and FontManager, so the two
 * routes have to agree. namesAndGroups sets no preferences and pins the raw values in each
 * typeface group.
 */
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "settings/FontManager.h"
#include "settings/PreferenceKeys.h"
#include "settings/PreviewFont.h"

#include <QTest>

class PreviewFontTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedChoice_data();
    void storedChoice();
    void namesAndGroups();
};

void PreviewFontTest::storedChoice_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: absent
    QTest::addColumn<int>("font");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");

    QTest::newRow("absent") << QVariant() << 0 << "Default"
                            << "Avenir Next";
    // The valid raw values run from 0 to 15, so 16 and -1 sit just outside either end and fall
    // back to 0.
    QTest::newRow("16") << QVariant(16) << 0 << "Default"
                        << "Avenir Next";
    QTest::newRow("-1") << QVariant(-1) << 0 << "Default"
                        << "Avenir Next";
    // 15 is valid and comes back as 15, not folded into 0, though its name and family match the
    // default's.
    QTest::newRow("15 is a second default") << QVariant(15) << 15 << "Default"
                                            << "Avenir Next";
    QTest::newRow("Iowan") << QVariant(8) << 8 << "Iowan"
                           << "Iowan Old Style";
    QTest::newRow("New York") << QVariant(9) << 9 << "New York"
                              << "ui-serif";
    QTest::newRow("System") << QVariant(5) << 5 << "System"
                            << "-apple-system";
    QTest::newRow("System Mono") << QVariant(14) << 14 << "System Mono"
                                 << "ui-monospace";
}

void PreviewFontTest::storedChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(int, font);
    QFETCH(QString, name);
    QFETCH(QString, family);

    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setInteger(font_type_pref_key, 1); // the editor uses Avenir Next
    // The absent row skips the write, so the key stays unset and current() has to supply 0 by
    // itself, not the editor's 1.
    if (stored.isValid())
        UserDefaults::standard().setObject(kPreviewFontTypePrefKey, stored);
    QCOMPARE(PreviewFont::current().rawValue(), font);
    QCOMPARE(FontManager::previewFontType().rawValue(), font);
    QCOMPARE(PreviewFont::current().displayName(), name);
    QCOMPARE(FontManager::previewFontName(), family);
}

void PreviewFontTest::namesAndGroups()
{
    const auto raws = [](const QList<PreviewFont> &fonts) {
        QList<int> values;
        for (PreviewFont font : fonts)
            values.append(font.rawValue());
        return values;
    };
    QCOMPARE(PreviewFont::Typeface::count, 4);
    QCOMPARE(raws(PreviewFont::Typeface::fonts(0)), (QList<int>{0}));
    QCOMPARE(raws(PreviewFont::Typeface::fonts(1)), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(raws(PreviewFont::Typeface::fonts(2)), (QList<int>{6, 7, 8, 9, 10}));
    QCOMPARE(raws(PreviewFont::Typeface::fonts(3)), (QList<int>{11, 12, 13, 14}));
    QVERIFY(PreviewFont::Typeface::fonts(4).isEmpty());
    QVERIFY(PreviewFont::Typeface::fonts(-1).isEmpty());
    // The groups above hold 1 + 5 + 5 + 4 = 15 fonts; the sixteenth case is raw value 15, which no
    // group lists.
    QCOMPARE(PreviewFont::allCases().size(), 16);
    QCOMPARE(PreviewFont(PreviewFont::defaultFontAlias).typeface(), 0);
    QCOMPARE(PreviewFont(PreviewFont::palatino).typeface(), 2);
    QCOMPARE(PreviewFont(PreviewFont::helveticaNeue).cssFontFamily(), QStringLiteral("Helvetica Neue"));
    QVERIFY(!PreviewFont::fromRawValue(16));
    QVERIFY(!PreviewFont::fromRawValue(-1));
}

QTEST_MAIN(PreviewFontTest)
#include "PreviewFontTest.moc"
