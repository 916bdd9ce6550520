#include "title_bar_button_layout.h"

#include <QString>

#include <optional>

namespace {

std::optional<WindowButton> buttonNamed(QStringView name) {
    if (name == u"close")
        return WindowButton::Close;
    if (name == u"minimize")
        return WindowButton::Minimize;
    return std::nullopt;
}

// The buttons named in one side's comma-separated list, each once, that `taken` does not hold.
QList<WindowButton> buttonsOf(QStringView side, QList<WindowButton>& taken) {
    QList<WindowButton> buttons;
    for (QStringView name : side.split(u',')) {
        const std::optional<WindowButton> button = buttonNamed(name.trimmed());
        if (button && !taken.contains(*button)) {
            buttons << *button;
            taken << *button;
        }
    }
    return buttons;
}

} // namespace

TitleBarButtonLayout TitleBarButtonLayout::closeAlone() {
    return {{}, {WindowButton::Close}};
}

TitleBarButtonLayout TitleBarButtonLayout::fromDesktopSetting(QStringView setting) {
    const qsizetype colon = setting.indexOf(u':');
    // A setting without a colon names the buttons of the left end alone.
    const QStringView leftSide = colon < 0 ? setting : setting.left(colon);
    const QStringView rightSide = colon < 0 ? QStringView() : setting.mid(colon + 1);
    QList<WindowButton> taken;
    TitleBarButtonLayout layout;
    layout.left = buttonsOf(leftSide, taken);
    layout.right = buttonsOf(rightSide, taken);
    // The window can always be closed from its title bar.
    if (!taken.contains(WindowButton::Close))
        layout.right << WindowButton::Close;
    return layout;
}
