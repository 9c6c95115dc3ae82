/*
 * Keeps a list of observers and calls those whose name matches a posted notification, in the order
 * they were added. Calls may come from several threads, so the list and the token counter are
 * touched only under the mutex. deliver releases it before calling an observer, which can
 * therefore add, remove or post itself.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter()
{
    // Queued deliveries run where the GUI runs.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

int NotificationCenter::addObserver(const QString &name, QObject *context, Observer observer)
{
    int token = 0;
    {
        QMutexLocker locker(&mutex_);
        token = nextToken_++;
        // The flag is kept because the pointer turns null once the context is destroyed, which
        // would look like an observer added without one.
        registrations_.push_back({token, name, context, context != nullptr, std::move(observer)});
    }
    // Direct, so the registration goes during the context's destruction, on whichever thread
    // destroys it.
    if (context)
        connect(
            context, &QObject::destroyed, this, [this, token] { removeObserver(token); }, Qt::DirectConnection);
    return token;
}

void NotificationCenter::removeObserver(int token)
{
    QMutexLocker locker(&mutex_);
    std::erase_if(registrations_, [token](const Registration &r) { return r.token == token; });
}

void NotificationCenter::removeObservers(QObject *context)
{
    QMutexLocker locker(&mutex_);
    std::erase_if(registrations_, [context](const Registration &r) { return r.hasContext && r.context == context; });
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    Notification notification{name, object, userInfo};
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        deliver(notification);
        return;
    }
    // The lambda holds its own copy, as post returns before delivery; its object is null if the
    // poster is destroyed by then.
    QMetaObject::invokeMethod(
        this, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
}

void NotificationCenter::deliver(const Notification &notification)
{
    // With tokens 1 and 2 listed, an observer 1 that removes 2 and adds 3 leaves neither called
    // this time.
    std::vector<int> tokens;
    {
        QMutexLocker locker(&mutex_);
        for (const Registration &r : registrations_)
            if (r.name.isEmpty() || r.name == notification.name)
                tokens.push_back(r.token);
    }
    // An observer may add or remove observers, so each one is looked up
    // again right before it is called.
    for (int token : tokens) {
        Observer observer;
        {
            QMutexLocker locker(&mutex_);
            auto it = std::find_if(registrations_.begin(), registrations_.end(),
                                   [token](const Registration &r) { return r.token == token; });
            if (it == registrations_.end() || (it->hasContext && !it->context))
                continue;
            observer = it->observer;
        }
        observer(notification);
    }
}
