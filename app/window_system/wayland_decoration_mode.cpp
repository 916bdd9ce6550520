#include "wayland_decoration_mode.h"

#include "qt_platform.h"
#include "wayland_native.h"

#include <QLoggingCategory>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <wayland-client.h>

#include "server-decoration-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"

namespace {

Q_LOGGING_CATEGORY(windowLog, "flyer.window", QtInfoMsg)

struct Offer {
    std::uint32_t name = 0;
    std::uint32_t version = 0;
};
struct Offers {
    Offer xdg;
    Offer kde;
};

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto& offers = *static_cast<Offers*>(data);
    if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0)
        offers.xdg = {name, version};
    else if (std::strcmp(interface, org_kde_kwin_server_decoration_manager_interface.name) == 0)
        offers.kde = {name, version};
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// The manager of `offer`, answering on Qt's default queue, which Qt's event loop dispatches.
void* bindOnQtQueue(wl_registry* registry, Offer offer, const wl_interface& interface) {
    auto* manager = static_cast<wl_proxy*>(
        wl_registry_bind(registry, offer.name, &interface,
                         std::min(offer.version, static_cast<std::uint32_t>(interface.version))));
    wl_proxy_set_queue(manager, nullptr);
    return manager;
}

} // namespace

std::unique_ptr<WaylandDecorationMode> WaylandDecorationMode::bind(OwnTitleBar ownTitleBar) {
    auto* display = waylandDisplay();
    if (!display)
        return nullptr;
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_registry* registry = registryOnQueue(display, queue);
    Offers offers;
    static constexpr wl_registry_listener registryListener{.global = &onGlobal,
                                                           .global_remove = &onGlobalRemove};
    wl_registry_add_listener(registry, &registryListener, &offers);
    // A broken connection is Qt's to report, at the next pump.
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    // KDE's protocol is only for compositors without the common one; both at once are undefined.
    zxdg_decoration_manager_v1* xdgManager = nullptr;
    org_kde_kwin_server_decoration_manager* kdeManager = nullptr;
    if (answered && offers.xdg.name)
        xdgManager = static_cast<zxdg_decoration_manager_v1*>(
            bindOnQtQueue(registry, offers.xdg, zxdg_decoration_manager_v1_interface));
    else if (answered && offers.kde.name)
        kdeManager = static_cast<org_kde_kwin_server_decoration_manager*>(
            bindOnQtQueue(registry, offers.kde, org_kde_kwin_server_decoration_manager_interface));
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
    if (!xdgManager && !kdeManager) {
        if (answered)
            qCDebug(windowLog, "the window draws its own title bar: the compositor offers to "
                               "draw none");
        return nullptr;
    }
    return std::unique_ptr<WaylandDecorationMode>(
        new WaylandDecorationMode(xdgManager, kdeManager, std::move(ownTitleBar)));
}

WaylandDecorationMode::WaylandDecorationMode(zxdg_decoration_manager_v1* xdgManager,
                                             org_kde_kwin_server_decoration_manager* kdeManager,
                                             OwnTitleBar ownTitleBar)
    : xdgManager_(xdgManager), kdeManager_(kdeManager), ownTitleBar_(std::move(ownTitleBar)) {}

WaylandDecorationMode::~WaylandDecorationMode() {
    releaseDecoration();
    if (xdgManager_)
        zxdg_decoration_manager_v1_destroy(xdgManager_);
    if (kdeManager_)
        org_kde_kwin_server_decoration_manager_destroy(kdeManager_);
}

void WaylandDecorationMode::ask(QWindow& window) {
    // Qt destroys the toplevel when the window is hidden, after it says so.
    connect(&window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            releaseDecoration();
    });
    if (xdgManager_) {
        auto* toplevel = waylandToplevel(window);
        if (!toplevel) {
            qCDebug(windowLog, "the window draws its own title bar: it is no xdg toplevel");
            return;
        }
        xdgDecoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(xdgManager_, toplevel);
        static constexpr zxdg_toplevel_decoration_v1_listener listener{.configure =
                                                                           &onXdgConfigure};
        zxdg_toplevel_decoration_v1_add_listener(xdgDecoration_, &listener, this);
        zxdg_toplevel_decoration_v1_set_mode(xdgDecoration_,
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
        return;
    }
    auto* surface = waylandSurface(window);
    if (!surface)
        return;
    kdeDecoration_ = org_kde_kwin_server_decoration_manager_create(kdeManager_, surface);
    static constexpr org_kde_kwin_server_decoration_listener listener{.mode = &onKdeMode};
    org_kde_kwin_server_decoration_add_listener(kdeDecoration_, &listener, this);
    org_kde_kwin_server_decoration_request_mode(kdeDecoration_,
                                                ORG_KDE_KWIN_SERVER_DECORATION_MODE_SERVER);
}

void WaylandDecorationMode::onXdgConfigure(void* data, zxdg_toplevel_decoration_v1*,
                                           std::uint32_t mode) {
    static_cast<WaylandDecorationMode*>(data)->take(
        mode != ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE, "through xdg-decoration");
}

void WaylandDecorationMode::onKdeMode(void* data, org_kde_kwin_server_decoration*,
                                      std::uint32_t mode) {
    // None is the compositor's wish for no decoration at all: the window draws none either.
    static_cast<WaylandDecorationMode*>(data)->take(
        mode == ORG_KDE_KWIN_SERVER_DECORATION_MODE_CLIENT, "through KDE's server-decoration");
}

void WaylandDecorationMode::take(bool ownTitleBar, const char* why) {
    if (told_ == ownTitleBar)
        return;
    // Until the compositor's first answer, the window has its own.
    const bool first = !told_;
    const bool changes = ownTitleBar != told_.value_or(true);
    told_ = ownTitleBar;
    if (ownTitleBar)
        qCDebug(windowLog, "the window draws its own title bar: the compositor asks it to, %s",
                why);
    else
        qCDebug(windowLog, "the compositor draws the window's title bar, %s", why);
    // Told at once, inside the dispatch: the window's configure, which follows in the same
    // dispatch, then finds the frame at its new size, and its first drawing has it. The first
    // answer is told even where it keeps the window's own title bar, which the frame then
    // settles.
    if (changes || first)
        ownTitleBar_(ownTitleBar);
}

void WaylandDecorationMode::releaseDecoration() {
    if (xdgDecoration_)
        zxdg_toplevel_decoration_v1_destroy(xdgDecoration_);
    if (kdeDecoration_)
        org_kde_kwin_server_decoration_release(kdeDecoration_);
    xdgDecoration_ = nullptr;
    kdeDecoration_ = nullptr;
}
