#pragma once

#include "title_bar_button_layout.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

// What the desktop says of how window title bars look: whether it prefers the dark style, and
// which window buttons go where. Read from the desktop's settings portal over D-Bus
// (org.freedesktop.portal.Settings), which every desktop with portals answers from its own
// settings, and followed while the program runs; from Qt 6.5 on, Qt's own idea of the colour
// scheme serves where the portal does not answer. A desktop that says nothing gets the light
// style with close alone.
class DesktopLook : public QObject {
    Q_OBJECT

public:
    // Asks the portal on `bus`; the answers come later, each with changed().
    explicit DesktopLook(const QDBusConnection& bus = QDBusConnection::sessionBus());

    bool prefersDark() const;
    const TitleBarButtonLayout& buttonLayout() const { return buttonLayout_; }

signals:
    void changed();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void take(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    // The portal's colour scheme: 1 for dark, 2 for light, 0 for no preference.
    std::optional<uint> colorScheme_;
    TitleBarButtonLayout buttonLayout_ = TitleBarButtonLayout::closeAlone();
};
