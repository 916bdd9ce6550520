#include "desktop_look.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStyleHints>

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString AppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
constexpr uint PrefersDark = 1;
const QString WindowManagerGroup = QStringLiteral("org.gnome.desktop.wm.preferences");
const QString ButtonLayoutKey = QStringLiteral("button-layout");

// The portal's Read answers with the setting's value in a variant of its own, inside the
// variant of its reply; its change signal with the value in one.
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

DesktopLook::DesktopLook(const QDBusConnection& bus) : bus_(bus) {
    if (!bus_.isConnected())
        return;
    // Qt D-Bus finds the slot's argument types by their names, which Qt knows only once the
    // types are registered.
    qRegisterMetaType<QDBusVariant>();
    bus_.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"),
                 this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    read(AppearanceGroup, ColorSchemeKey);
    read(WindowManagerGroup, ButtonLayoutKey);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            &DesktopLook::changed);
#endif
}

bool DesktopLook::prefersDark() const {
    if (colorScheme_)
        return *colorScheme_ == PrefersDark;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    return false;
#endif
}

void DesktopLook::read(const QString& group, const QString& key) {
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface,
                                                       QStringLiteral("Read"));
    call << group << key;
    // Asynchronous: a desktop without the portal, or with one slow to start, must not hold up
    // the window. Until it answers, the window has the light style with close alone.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key](QDBusPendingCallWatcher* answered) {
                answered->deleteLater();
                const QDBusMessage reply = answered->reply();
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                    take(group, key, unwrapped(reply.arguments().constFirst()));
            });
}

void DesktopLook::onSettingChanged(const QString& group, const QString& key,
                                   const QDBusVariant& value) {
    take(group, key, unwrapped(value.variant()));
}

void DesktopLook::take(const QString& group, const QString& key, const QVariant& value) {
    if (group == AppearanceGroup && key == ColorSchemeKey &&
        value.metaType() == QMetaType::fromType<uint>()) {
        colorScheme_ = value.toUInt();
        emit changed();
    } else if (group == WindowManagerGroup && key == ButtonLayoutKey &&
               value.metaType() == QMetaType::fromType<QString>()) {
        buttonLayout_ = TitleBarButtonLayout::fromDesktopSetting(value.toString());
        emit changed();
    }
}
