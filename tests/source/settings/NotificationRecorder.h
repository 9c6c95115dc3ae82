/*
 * Gathers two streams for a test to compare: named notifications, appended by an observer to three
 * parallel lists, and typed setting signals, held by a QSignalSpy until settings() unpacks them.
 * Both start at construction, so create it after the setup. clear() empties both together.
 */
#pragma once

#include "platform/NotificationCenter.h"
#include "settings/SettingChanges.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QVariantMap>

// Records every notification posted on the default center and every typed
// setting signal while it lives.
class NotificationRecorder : public QObject {
public:
    NotificationRecorder() : typed_(&SettingChanges::instance(), &SettingChanges::settingChanged)
    {
        NotificationCenter::defaultCenter().addObserver(QString(), this, [this](const Notification &notification) {
            names_ << notification.name;
            objects_ << notification.object;
            userInfos_ << notification.userInfo;
        });
    }

    QStringList names() const { return names_; }
    QList<QPointer<QObject>> objects() const { return objects_; }
    QList<QVariantMap> userInfos() const { return userInfos_; }
    // The settings whose typed signals were emitted, in order.
    QList<Setting> settings() const
    {
        QList<Setting> settings;
        // Each spy entry is the argument list of one emission, with the setting as its first
        // argument.
        for (const QList<QVariant> &arguments : typed_)
            settings << arguments.first().value<Setting>();
        return settings;
    }
    void clear()
    {
        names_.clear();
        objects_.clear();
        userInfos_.clear();
        typed_.clear();
    }

private:
    QStringList names_;
    // QPointer becomes null if the posting object is destroyed later.
    QList<QPointer<QObject>> objects_;
    QList<QVariantMap> userInfos_;
    QSignalSpy typed_;
};
