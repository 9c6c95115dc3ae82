#include "TestSupport.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

class UserDefaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void absentKeysReadAsEmptyValues();
    void valuesReadAcrossTypes_data();
    void valuesReadAcrossTypes();
    void valuesSurviveReopening();
    void objectsKeepTheirKind();
    void removalAndChangeSignal();
    void storeLivesInTheChosenFile();
};

void UserDefaultsTest::absentKeysReadAsEmptyValues()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    QCOMPARE(store.boolForKey("missing"), false);
    QCOMPARE(store.integerForKey("missing"), 0);
    QCOMPARE(store.floatForKey("missing"), 0.0f);
    QCOMPARE(store.doubleForKey("missing"), 0.0);
    QVERIFY(!store.stringForKey("missing"));
    QVERIFY(!store.dictionaryForKey("missing"));
    QVERIFY(!store.dataForKey("missing"));
    QVERIFY(!store.urlForKey("missing"));
    QVERIFY(!store.dateForKey("missing"));
    QVERIFY(!store.objectForKey("missing").isValid());
}

// A value written with one kind and read as the others, both from the store
// that wrote it and after the INI file was read again.
void UserDefaultsTest::valuesReadAcrossTypes_data()
{
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<qint64>("asInteger");
    QTest::addColumn<double>("asDouble");

    QTest::newRow("bool yes") << QVariant(true) << true << qint64(1) << 1.0;
    QTest::newRow("bool no") << QVariant(false) << false << qint64(0) << 0.0;
    QTest::newRow("integer") << QVariant(qint64(12)) << true << qint64(12) << 12.0;
    QTest::newRow("negative integer") << QVariant(qint64(-3)) << true << qint64(-3) << -3.0;
    QTest::newRow("zero") << QVariant(qint64(0)) << false << qint64(0) << 0.0;
    QTest::newRow("float zero") << QVariant(0.0) << false << qint64(0) << 0.0;
    QTest::newRow("real truncates") << QVariant(1.9) << true << qint64(1) << 1.9;
    QTest::newRow("negative real truncates") << QVariant(-1.9) << true << qint64(-1) << -1.9;
    QTest::newRow("numeric text") << QVariant(QStringLiteral("16.5")) << true << qint64(16) << 16.5;
    QTest::newRow("text YES") << QVariant(QStringLiteral("YES")) << true << qint64(1) << 1.0;
    QTest::newRow("other text") << QVariant(QStringLiteral("blue")) << false << qint64(0) << 0.0;
    QTest::newRow("huge real saturates") << QVariant(1e300) << true << std::numeric_limits<qint64>::max() << 1e300;
}

void UserDefaultsTest::valuesReadAcrossTypes()
{
    QFETCH(QVariant, written);
    QFETCH(bool, asBool);
    QFETCH(qint64, asInteger);
    QFETCH(double, asDouble);

    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setObject("key", written);
    for (int pass = 0; pass < 2; ++pass) {
        const UserDefaults &store = UserDefaults::standard();
        QCOMPARE(store.boolForKey("key"), asBool);
        QCOMPARE(store.integerForKey("key"), asInteger);
        QCOMPARE(store.doubleForKey("key"), asDouble);
        QCOMPARE(store.floatForKey("key"), static_cast<float>(asDouble));
        temporary.reopen();
    }
}

void UserDefaultsTest::valuesSurviveReopening()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    store.setFloat("float", 1.1f);
    store.setDouble("double", 1.6);
    store.setString("text", QStringLiteral("Grüße, \"quoted\" = ; # text"));
    store.setUrl("url", QUrl::fromLocalFile(QStringLiteral("/tmp/a b.md")));
    temporary.reopen();

    const UserDefaults &reopened = UserDefaults::standard();
    QCOMPARE(reopened.floatForKey("float"), 1.1f);
    QCOMPARE(reopened.doubleForKey("double"), 1.6);
    QCOMPARE(reopened.floatForKey("double"), 1.6f); // the nearest float
    QCOMPARE(reopened.stringForKey("text").value(), QStringLiteral("Grüße, \"quoted\" = ; # text"));
    QCOMPARE(reopened.urlForKey("url").value(), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.md")));
}

void UserDefaultsTest::objectsKeepTheirKind()
{
    TemporaryPreferenceStore temporary;
    const QDateTime date(QDate(2024, 2, 29), QTime(13, 45, 10), Qt::UTC);
    UserDefaults &store = UserDefaults::standard();
    store.setObject("dictionary", QVariantMap{{"kDarkThemeKey", 4}, {"kLightThemeKey", QStringLiteral("0")}});
    store.setObject("data", QByteArray("\x00\x01{}", 4));
    store.setObject("date", date);
    store.setString("path", QStringLiteral("/tmp/file.md"));
    temporary.reopen();

    const UserDefaults &reopened = UserDefaults::standard();
    const QVariantMap dictionary = reopened.dictionaryForKey("dictionary").value();
    QCOMPARE(dictionary.value("kDarkThemeKey").typeId(), QMetaType::Int);
    QCOMPARE(dictionary.value("kLightThemeKey").typeId(), QMetaType::QString);
    QCOMPARE(reopened.dataForKey("data").value(), QByteArray("\x00\x01{}", 4));
    QCOMPARE(reopened.dateForKey("date").value(), date);
    // A text read as a URL is a file path.
    QCOMPARE(reopened.urlForKey("path").value(), QUrl::fromLocalFile(QStringLiteral("/tmp/file.md")));
    // Kinds that do not convert read as nothing.
    QVERIFY(!reopened.dictionaryForKey("data"));
    QVERIFY(!reopened.dataForKey("dictionary"));
    QVERIFY(!reopened.stringForKey("dictionary"));
    QCOMPARE(reopened.integerForKey("dictionary"), 0);
}

void UserDefaultsTest::removalAndChangeSignal()
{
    TemporaryPreferenceStore temporary;
    UserDefaults &store = UserDefaults::standard();
    QSignalSpy changes(&store, &UserDefaults::didChange);
    store.setInteger("count", 3);
    store.removeObjectForKey("count");
    QCOMPARE(changes.count(), 2);
    QVERIFY(!store.objectForKey("count").isValid());
    QCOMPARE(store.integerForKey("count"), 0);
}

void UserDefaultsTest::storeLivesInTheChosenFile()
{
    TemporaryPreferenceStore temporary;
    UserDefaults::standard().setBool("flag", true);
    UserDefaults::standard().synchronize();
    QCOMPARE(UserDefaults::standard().fileName(), temporary.filePath());
    QFile file(temporary.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("flag=true"));
}

QTEST_GUILESS_MAIN(UserDefaultsTest)
#include "UserDefaultsTest.moc"
