#pragma once

#include <QList>
#include <QStringView>

// The window buttons the program's title bar can offer. The window keeps one size, so there is
// no maximize button.
enum class WindowButton { Minimize, Close };

// Which buttons the title bar shows, at its left end and at its right end, each side in order
// from left to right.
struct TitleBarButtonLayout {
    QList<WindowButton> left;
    QList<WindowButton> right;

    // Close alone, at the right: the desktop's own default, for a desktop that does not say.
    static TitleBarButtonLayout closeAlone();
    // The layout of a desktop's button-layout setting ("appmenu:minimize,close": the buttons of
    // the left end, a colon, those of the right end). Buttons the window cannot offer are left
    // out; close is always there, at the right end where the setting has none.
    static TitleBarButtonLayout fromDesktopSetting(QStringView setting);

    friend bool operator==(const TitleBarButtonLayout&, const TitleBarButtonLayout&) = default;
};
