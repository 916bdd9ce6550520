/*
 * Serves a desktop settings portal on a private session bus. start() launches dbus-daemon, reads
 * the address it prints and registers SettingsPortalObject, which lives in its own thread, under a
 * named connection. set() and clear() change the object's table under its mutex, and Read looks
 * settings up in the same table in the portal's thread.
 */
#include "fake_settings_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutexLocker>

namespace {

constexpr int BusStartTimeoutMs = 5'000;
const QString ConnectionName = QStringLiteral("fake-settings-portal");
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// The newline between the two keeps group "a" with key "bc" apart from group "ab" with key "c".
QString settingName(const QString& group, const QString& key) {
    return group + QLatin1Char('\n') + key;
}

} // namespace

FakeSettingsPortal::FakeSettingsPortal() : object_(std::make_unique<SettingsPortalObject>()) {}

// The named connection is dropped first, then the portal's thread is stopped and waited for, and
// only then is the daemon killed.
FakeSettingsPortal::~FakeSettingsPortal() {
    QDBusConnection::disconnectFromBus(ConnectionName);
    thread_.quit();
    thread_.wait();
    bus_.kill();
    bus_.waitForFinished();
}

bool FakeSettingsPortal::start() {
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // With --print-address=1 the daemon writes its address to standard output, so a readable line
    // is taken as the bus being up.
    if (!bus_.waitForStarted(BusStartTimeoutMs) || !bus_.waitForReadyRead(BusStartTimeoutMs)) {
        error_ = QStringLiteral("cannot start dbus-daemon: %1").arg(bus_.errorString());
        return false;
    }
    address_ = QString::fromLocal8Bit(bus_.readLine()).trimmed();
    // The object is moved before the thread starts and before it is registered, so bus calls to it
    // run in the portal thread.
    object_->moveToThread(&thread_);
    thread_.start();
    // The connection is named, so set() and the destructor reach the same connection later through
    // ConnectionName.
    QDBusConnection connection = QDBusConnection::connectToBus(address_, ConnectionName);
    if (!connection.isConnected() || !connection.registerService(PortalService) ||
        !connection.registerObject(PortalPath, object_.get(), QDBusConnection::ExportAllSlots)) {
        error_ = QStringLiteral("cannot offer the portal on the bus at %1: %2")
                     .arg(address_, connection.lastError().message());
        return false;
    }
    return true;
}

void FakeSettingsPortal::set(const QString& group, const QString& key, const QVariant& value) {
    object_->set(group, key, value);
    QDBusMessage changed =
        QDBusMessage::createSignal(PortalPath, SettingsInterface, QStringLiteral("SettingChanged"));
    // Group, key, then the value in a variant, in that order.
    changed << group << key << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection(ConnectionName).send(changed);
}

void FakeSettingsPortal::clear() {
    object_->clear();
}

void FakeSettingsPortal::setColorScheme(uint scheme) {
    set(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), scheme);
}

void FakeSettingsPortal::setButtonLayout(const QString& layout) {
    set(QStringLiteral("org.gnome.desktop.wm.preferences"), QStringLiteral("button-layout"),
        layout);
}

void SettingsPortalObject::set(const QString& group, const QString& key, const QVariant& value) {
    QMutexLocker lock(&mutex_);
    settings_.insert(settingName(group, key), value);
}

void SettingsPortalObject::clear() {
    QMutexLocker lock(&mutex_);
    settings_.clear();
}

QDBusVariant SettingsPortalObject::Read(const QString& group, const QString& key) {
    QMutexLocker lock(&mutex_);
    const auto setting = settings_.constFind(settingName(group, key));
    if (setting == settings_.constEnd()) {
        // As the desktop's portal answers a setting it does not have.
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                       QStringLiteral("Requested setting not found"));
        // After sendErrorReply the error is the reply, and this empty value is not sent.
        return {};
    }
    // The value in a variant of its own, inside the reply's, as the portal sends it.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*setting)));
}
