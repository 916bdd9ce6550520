#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWindow;
struct org_kde_kwin_server_decoration;
struct org_kde_kwin_server_decoration_manager;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;

// On Wayland: who draws the window's title bar. Where the compositor offers to draw it, as it
// does every other window's (xdg-decoration, or KDE's older server-decoration where only that
// exists), the window asks it to, and draws none of its own while the compositor agrees. The
// compositor may change its mind with any later configure; each answer is passed on, and logged
// under flyer.window (QT_LOGGING_RULES="flyer.window.debug=true").
class WaylandDecorationMode : public QObject {
public:
    // Told true where the window must draw its own title bar, false where it must draw none.
    using OwnTitleBar = std::function<void(bool)>;

    // Binds the compositor's offer, before the window is shown: the roundtrip this takes would
    // send the window's first commit, and the compositor would configure the window once
    // without a decoration and once more with it. Null where the compositor offers neither way
    // (the window then keeps its own title bar) or Qt does not run on Wayland.
    static std::unique_ptr<WaylandDecorationMode> bind(OwnTitleBar ownTitleBar);
    ~WaylandDecorationMode() override;
    WaylandDecorationMode(const WaylandDecorationMode&) = delete;
    WaylandDecorationMode& operator=(const WaylandDecorationMode&) = delete;

    // Asks the compositor to draw the title bar of `window`. Called right after it is shown,
    // while the compositor has yet to configure it and it has drawn nothing: a decoration made
    // once a buffer is attached is an error that ends the connection. The answer comes with the
    // window's configure, before its first drawing.
    void ask(QWindow& window);

private:
    WaylandDecorationMode(zxdg_decoration_manager_v1* xdgManager,
                          org_kde_kwin_server_decoration_manager* kdeManager,
                          OwnTitleBar ownTitleBar);
    static void onXdgConfigure(void* data, zxdg_toplevel_decoration_v1* decoration,
                               std::uint32_t mode);
    static void onKdeMode(void* data, org_kde_kwin_server_decoration* decoration,
                          std::uint32_t mode);
    void take(bool ownTitleBar, const char* why);
    // Before Qt destroys the toplevel it belongs to, as the compositor demands.
    void releaseDecoration();

    zxdg_decoration_manager_v1* xdgManager_;
    org_kde_kwin_server_decoration_manager* kdeManager_;
    OwnTitleBar ownTitleBar_;
    zxdg_toplevel_decoration_v1* xdgDecoration_ = nullptr;
    org_kde_kwin_server_decoration* kdeDecoration_ = nullptr;
    // The compositor's last answer: whether the window draws its own title bar.
    std::optional<bool> told_;
};
