#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

// One posted notification: its name, the posting object (or none) and the
// user information that goes with it.
struct Notification {
    QString name;
    QPointer<QObject> object;
    QVariantMap userInfo;
};

// The app's notification center: screens that change a setting post a named
// notification, and open editors and previews observe it.
//
// Observers are always called on the GUI thread: a post from the GUI thread
// calls them before post returns; a post from another thread queues the calls
// to the GUI thread.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using Observer = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    NotificationCenter();

    // Calls the observer for every notification of the name (every name when
    // the name is empty) until removeObserver is called with the returned
    // token or the context object is destroyed.
    int addObserver(const QString &name, QObject *context, Observer observer);
    void removeObserver(int token);
    void removeObservers(QObject *context);

    void post(const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Registration {
        int token;
        QString name;
        QPointer<QObject> context;
        bool hasContext;
        Observer observer;
    };

    void deliver(const Notification &notification);

    QMutex mutex_;
    std::vector<Registration> registrations_;
    int nextToken_ = 1;
};
