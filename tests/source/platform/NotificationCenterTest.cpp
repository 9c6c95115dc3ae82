/*
 * Checks how a NotificationCenter delivers: observers register for a name with a function to call,
 * and post() hands them the name, sender and user info. A post from the observers' own thread
 * arrives before post() returns, while one from a worker waits for the GUI thread's event loop.
 * Each test has its own center, so no observer carries over.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <memory>

class NotificationCenterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliversByNameWithUserInfo();
    void postsFromOtherThreadsArriveOnTheGuiThread();
    void observersEndWithTokenOrContext();
};

void NotificationCenterTest::deliversByNameWithUserInfo()
{
    NotificationCenter center;
    QObject sender;
    QList<Notification> themeChanges;
    int everything = 0;
    const int themeToken =
        center.addObserver("ThemeDidChange", nullptr, [&](const Notification &n) { themeChanges.append(n); });
    // The empty name matches both posts below, "ThemeDidChange" and "FontDidChange", hence the
    // count of 2.
    const int allToken = center.addObserver(QString(), nullptr, [&](const Notification &) { ++everything; });

    center.post("ThemeDidChange", &sender, {{"kThemeNumberKey", 3}});
    center.post("FontDidChange");

    QCOMPARE(themeChanges.size(), 1); // delivered before post returned
    QCOMPARE(themeChanges[0].name, QStringLiteral("ThemeDidChange"));
    QCOMPARE(themeChanges[0].object.data(), &sender);
    QCOMPARE(themeChanges[0].userInfo.value("kThemeNumberKey").toInt(), 3);
    QCOMPARE(everything, 2);
    center.removeObserver(themeToken);
    center.removeObserver(allToken);
}

void NotificationCenterTest::postsFromOtherThreadsArriveOnTheGuiThread()
{
    NotificationCenter center;
    QThread *observedOn = nullptr;
    int calls = 0;
    center.addObserver("PreviewOptionDidChange", nullptr, [&](const Notification &) {
        observedOn = QThread::currentThread();
        ++calls;
    });

    std::unique_ptr<QThread> worker(QThread::create([&] { center.post("PreviewOptionDidChange"); }));
    worker->start();
    // wait() blocks this thread without running its event loop, so the queued call cannot arrive
    // before the check for 0. Only QTRY_COMPARE lets it through.
    QVERIFY(worker->wait(120000));
    QCOMPARE(calls, 0); // queued, not called on the worker
    QTRY_COMPARE(calls, 1);
    QCOMPARE(observedOn, QCoreApplication::instance()->thread());
}

void NotificationCenterTest::observersEndWithTokenOrContext()
{
    NotificationCenter center;
    int contextCalls = 0, tokenCalls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver("FocusModeDidChange", context.get(), [&](const Notification &) { ++contextCalls; });
    const int token = center.addObserver("FocusModeDidChange", nullptr, [&](const Notification &) { ++tokenCalls; });

    center.post("FocusModeDidChange");
    // One observer ends with its context and the other by its token, so the second post reaches
    // neither and both counts stay at 1.
    context.reset();
    center.removeObserver(token);
    center.post("FocusModeDidChange");

    QCOMPARE(contextCalls, 1);
    QCOMPARE(tokenCalls, 1);
}

QTEST_GUILESS_MAIN(NotificationCenterTest)
#include "NotificationCenterTest.moc"
