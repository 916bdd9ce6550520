#pragma once

#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QThread>

#include <memory>

class SettingsPortalObject;

// A desktop's settings portal (org.freedesktop.portal.Settings) on a private session bus of the
// test's own: a dbus-daemon, and the portal's settings answered from a thread of their own, so
// that a test that waits without running an event loop is answered all the same. Programs reach
// it through address(), as DBUS_SESSION_BUS_ADDRESS.
class FakeSettingsPortal {
public:
    FakeSettingsPortal();
    ~FakeSettingsPortal();
    FakeSettingsPortal(const FakeSettingsPortal&) = delete;
    FakeSettingsPortal& operator=(const FakeSettingsPortal&) = delete;

    // Starts the bus and the portal on it; on failure error() says why.
    bool start();
    const QString& address() const { return address_; }
    const QString& error() const { return error_; }

    // What the portal answers for `key` of `group` from now on; a running program is told of
    // the change, as a desktop's portal tells it.
    void set(const QString& group, const QString& key, const QVariant& value);
    // The portal knows no settings: it answers every read with an error.
    void clear();

    // The desktop's colour scheme (org.freedesktop.appearance): 1 prefers dark, 2 light.
    static constexpr uint PrefersDark = 1;
    static constexpr uint PrefersLight = 2;
    void setColorScheme(uint scheme);
    // The desktop's window buttons, as GNOME's button-layout setting gives them.
    void setButtonLayout(const QString& layout);

private:
    QProcess bus_;
    QThread thread_;
    std::unique_ptr<SettingsPortalObject> object_;
    QString address_;
    QString error_;
};

// The portal's object on the bus, in the portal's thread.
class SettingsPortalObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    void set(const QString& group, const QString& key, const QVariant& value);
    void clear();

public slots:
    QDBusVariant Read(const QString& group, const QString& key);

private:
    QMutex mutex_;
    QHash<QString, QVariant> settings_;
};
