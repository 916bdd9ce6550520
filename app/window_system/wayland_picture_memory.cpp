/*
 * Binds the compositor's globals on a private queue, checks them in whyNoSubsurface, then makes
 * one shm pool big enough for `count` pictures laid back to back. Each refusal logs its reason and
 * destroys the globals, since no object is left to own them. blankPictures wraps consecutive
 * slices of that pool as QImages, so picture i starts at i × pictureBytes(size). The object owns
 * both the globals and the pool; its destructor drops the pool before the globals it was made
 * from.
 */
#include "wayland_picture_memory.h"

#include "picture_surface_log.h"
#include "qt_platform.h"
#include "wayland_native.h"

#include <QSysInfo>

#include <algorithm>
#include <cstring>
#include <viewporter-client-protocol.h>
#include <wayland-client.h>

namespace {

// The pictures' lines follow each other with no padding, as in a QImage of their own.
int bytesPerLine(QSize size) {
    // A 640×360 picture has lines of 640 × BytesPerPixel bytes, with no gap between lines.
    return size.width() * WaylandShmPool::BytesPerPixel;
}
std::size_t pictureBytes(QSize size) {
    // Both factors are widened before multiplying, so a large picture's byte count does not
    // overflow int.
    return static_cast<std::size_t>(bytesPerLine(size)) * static_cast<std::size_t>(size.height());
}

void onShmFormat(void* data, wl_shm*, std::uint32_t format) {
    // Data is null once bindGlobals has cleared the shm's user data, so any later format event is
    // ignored.
    if (data && format == WL_SHM_FORMAT_XRGB8888)
        static_cast<WaylandPictureMemory::Globals*>(data)->shmTakesXrgb = true;
}

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto& globals = *static_cast<WaylandPictureMemory::Globals*>(data);
    // Each global is bound at the lower of the offered version and the highest this code uses.
    const auto bind = [&](const wl_interface& wanted, std::uint32_t highest) {
        return wl_registry_bind(registry, name, &wanted, std::min(version, highest));
    };
    // Only the first offer of each interface is bound; a repeated one leaves the first in place.
    if (!globals.compositor && std::strcmp(interface, wl_compositor_interface.name) == 0)
        globals.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
    else if (!globals.subcompositor && std::strcmp(interface, wl_subcompositor_interface.name) == 0)
        globals.subcompositor = static_cast<wl_subcompositor*>(bind(wl_subcompositor_interface, 1));
    else if (!globals.shm && std::strcmp(interface, wl_shm_interface.name) == 0) {
        globals.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
        // The listener writes into `globals`, which lives only during bindGlobals; the user data
        // is cleared below for that reason.
        static constexpr wl_shm_listener shmListener{.format = &onShmFormat};
        wl_shm_add_listener(globals.shm, &shmListener, &globals);
    } else if (!globals.viewporter && std::strcmp(interface, wp_viewporter_interface.name) == 0)
        globals.viewporter = static_cast<wp_viewporter*>(bind(wp_viewporter_interface, 1));
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// The globals the program binds itself. They are asked for on a queue of the program's own,
// so that the roundtrips dispatch nothing of Qt's; what is made from them later answers on
// Qt's default queue, which Qt's event loop dispatches (see wayland_picture_surface.h).
WaylandPictureMemory::Globals bindGlobals(wl_display* display) {
    WaylandPictureMemory::Globals globals{.display = display};
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_registry* registry = registryOnQueue(display, queue);
    static constexpr wl_registry_listener registryListener{.global = &onGlobal,
                                                           .global_remove = &onGlobalRemove};
    wl_registry_add_listener(registry, &registryListener, &globals);
    // The first roundtrip brings the globals, the second the formats of the shm bound in it.
    globals.answered = wl_display_roundtrip_queue(display, queue) >= 0 &&
                       wl_display_roundtrip_queue(display, queue) >= 0;
    wl_registry_destroy(registry);
    // The formats come only once, answering the bind: the listener's data is not kept.
    if (globals.shm)
        wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(globals.shm), nullptr);
    // Each bound global moves to Qt's default queue before the private queue is destroyed, so none
    // still belongs to it.
    for (void* global :
         {static_cast<void*>(globals.compositor), static_cast<void*>(globals.subcompositor),
          static_cast<void*>(globals.shm), static_cast<void*>(globals.viewporter)})
        if (global)
            wl_proxy_set_queue(static_cast<wl_proxy*>(global), nullptr);
    wl_event_queue_destroy(queue);
    return globals;
}

void destroyGlobals(const WaylandPictureMemory::Globals& globals) {
    if (globals.compositor)
        wl_compositor_destroy(globals.compositor);
    if (globals.subcompositor)
        wl_subcompositor_destroy(globals.subcompositor);
    if (globals.shm)
        wl_shm_destroy(globals.shm);
    if (globals.viewporter)
        wp_viewporter_destroy(globals.viewporter);
}

// The first failing check supplies the logged reason; the viewporter is left unchecked, since it
// is optional.
const char* whyNoSubsurface(const WaylandPictureMemory::Globals& globals) {
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return "the machine is big-endian, so the pictures are not in the compositor's XRGB8888";
    // A broken connection is Qt's to report, at the next pump.
    if (!globals.answered)
        return "the compositor did not answer";
    if (!globals.compositor)
        return "the compositor offers no wl_compositor";
    if (!globals.subcompositor)
        return "the compositor offers no wl_subcompositor";
    if (!globals.shm)
        return "the compositor offers no wl_shm";
    if (!globals.shmTakesXrgb)
        return "the compositor's wl_shm takes no XRGB8888 pixels";
    return nullptr;
}

} // namespace

std::unique_ptr<WaylandPictureMemory> WaylandPictureMemory::make(int count, QSize size) {
    auto* display = waylandDisplay();
    if (!display)
        return nullptr;
    const Globals globals = bindGlobals(display);
    // Refusal logs the reason and destroys the globals, then returns null, which converts to an
    // empty unique_ptr.
    const auto refuse = [&](const char* why) {
        logPictureFallback(why);
        destroyGlobals(globals);
        return nullptr;
    };
    if (const char* why = whyNoSubsurface(globals))
        return refuse(why);
    std::string why;
    // For 3 pictures of 640×360 the pool holds 3 × pictureBytes(640×360) bytes.
    auto pool = WaylandShmPool::make(globals.shm,
                                     pictureBytes(size) * static_cast<std::size_t>(count), why);
    if (!pool)
        return refuse(why.c_str());
    return std::unique_ptr<WaylandPictureMemory>(
        new WaylandPictureMemory(globals, std::move(pool), count, size));
}

WaylandPictureMemory::~WaylandPictureMemory() {
    // The pool goes first, while the shm it was made from is still bound.
    pool_.reset();
    destroyGlobals(globals_);
}

std::vector<QImage> WaylandPictureMemory::blankPictures() const {
    std::vector<QImage> pictures;
    // Each QImage points into the pool without owning it, so it stays valid only while this object
    // lives.
    for (int i = 0; i < count_; ++i)
        pictures.emplace_back(pool_->data() + static_cast<std::size_t>(i) * pictureBytes(size_),
                              size_.width(), size_.height(), bytesPerLine(size_),
                              QImage::Format_RGB32);
    return pictures;
}
