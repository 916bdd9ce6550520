/*
 * Shows the frames at the lowest cost a Wayland client can manage. It binds wl_compositor, wl_shm
 * and xdg_wm_base from the registry, then decodes each frame once into its own buffer in a single
 * memfd-backed shm pool. Once an xdg toplevel is mapped and configured, it attaches the buffers in
 * turn, damaging only the rectangle that differs between frames. Between frames, pumpUntil
 * dispatches what the compositor sends; in refresh mode each commit also asks for a frame
 * callback, which frameDone turns into the flag `asked`. The order of setup matters: the roundtrip
 * comes before the globals are checked, the pool is filled before buffers are cut from it, and the
 * configure is acknowledged before the first attach.
 */
#include "display_area.h"
#include "floor_client.h"
#include "floor_rate.h"
#include "main_form.h"
#include "measurements.h"
#include "picture_holders.h"
#include "probes.h"
#include "wayland_shm_pool.h"

#include <QGuiApplication>

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr QSize WindowSize = MainForm::ClientSize;
constexpr int Stride = WindowSize.width() * WaylandShmPool::BytesPerPixel;
// Buffers are packed back to back with no gap, so the buffer of frame i starts at BufferBytes * i
// in the pool, both in the mapping and in wl_shm_pool_create_buffer.
constexpr std::size_t BufferBytes = std::size_t{Stride} * WindowSize.height();
// The frame's place in the window: where the program's display area shows it, inside its edge.
constexpr QPoint FrameAt{DisplayArea::BorderWidth, DisplayArea::BorderWidth};

// Prints the reason and returns EXIT_FAILURE, so a caller can end with `return fail(...)`.
int fail(const char* why) {
    std::fprintf(stderr, "floor-wayland: %s\n", why);
    return EXIT_FAILURE;
}

struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
};

// Binds only the three interfaces the floor uses. A wl_compositor older than version 4 is left
// null, so the check after the roundtrip rejects that compositor.
void bindGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view which = interface;
    // Version 4 of the compositor has damage in buffer coordinates.
    if (which == wl_compositor_interface.name && version >= 4)
        globals.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_shm_interface.name)
        globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == xdg_wm_base_interface.name)
        globals.shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
// Removed globals are ignored; the ones bound at startup are used for the whole run.
void forgetGlobal(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{bindGlobal, forgetGlobal};

// The compositor pings to learn whether the client is alive; answering with pong keeps the window
// from being treated as unresponsive.
void pong(void*, xdg_wm_base* shell, uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener ShellListener{pong};

// Sets the flag the setup loop waits on. Under xdg-shell, no buffer may be attached before the
// first configure is acknowledged.
void ackConfigure(void* configured, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    *static_cast<bool*>(configured) = true;
}
const xdg_surface_listener SurfaceListener{ackConfigure};

// The window's size is its buffers'; the floor neither resizes nor closes.
void toplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void toplevelClose(void*, xdg_toplevel*) {}
// The shell is bound at version 1, so the toplevel never receives the later events that the two
// null entries stand for.
const xdg_toplevel_listener ToplevelListener{toplevelConfigure, toplevelClose, nullptr, nullptr};

// A frame callback fires once, so it is destroyed here; setting `asked` is what lets pumpUntil
// return in refresh mode.
void frameDone(void* asked, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    *static_cast<bool*>(asked) = true;
}
const wl_callback_listener FrameListener{frameDone};

// Handles what the compositor sends until `untilNs` (CLOCK_MONOTONIC), or until `done` is set
// when it is given.
bool pumpUntil(wl_display* display, std::int64_t untilNs, const bool* done = nullptr) {
    for (;;) {
        // prepare_read refuses while events are still queued, so those events are dispatched
        // first.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        // Sends the requests that show just queued before the wait begins.
        wl_display_flush(display);
        const std::int64_t left = untilNs - monotonicNs();
        if ((done && *done) || left <= 0) {
            // A successful prepare_read must be matched by either read_events or cancel_read.
            wl_display_cancel_read(display);
            return true;
        }
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        // Rounds up to whole milliseconds so poll cannot wake just before the deadline and spin,
        // and caps the wait at 1 s. For example, 2.5 ms left gives 2 + 1 = 3 ms.
        const int waitMs = static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 1000));
        if (poll(&readable, 1, waitMs) > 0) {
            if (wl_display_read_events(display) != 0)
                return false;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
}

} // namespace

// The least a client can spend to show the beat on Wayland: the eighteen frames decoded once into
// wl_shm buffers of one pool, and the next one attached in turn with damage of the part that
// differs between them, once each frame callback (argv[2] "refresh") or at so many frames a
// second.
int runWaylandFloorMode(int argc, char** argv) {
    // A rate of 0 means "refresh". A missing argv[2] is passed as an empty string for
    // parseFloorRate to reject.
    const std::optional<double> rate = parseFloorRate(argc > 2 ? argv[2] : "");
    if (!rate)
        return fail("the rate, frames a second or \"refresh\", is needed");
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot connect to the compositor (WAYLAND_DISPLAY)");
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    // Waits until every global has been announced and bindGlobal has run for it.
    wl_display_roundtrip(display);
    if (!globals.compositor || !globals.shm || !globals.shell)
        return fail("the compositor lacks wl_compositor 4, wl_shm or xdg_wm_base");
    xdg_wm_base_add_listener(globals.shell, &ShellListener, nullptr);

    const int fd = memfd_create("floor-frames", MFD_CLOEXEC);
    const std::size_t poolBytes = BufferBytes * FrameCount;
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(poolBytes)) != 0)
        return fail("cannot make the shm pool");
    auto* pool =
        static_cast<uchar*>(mmap(nullptr, poolBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pool == MAP_FAILED)
        return fail("cannot map the shm pool");
    // Each frame decoded straight into its buffer, at its place, as the program does it.
    std::vector<QImage> into;
    // Each whole buffer is filled grey. A QImage then wraps the pool memory at FrameAt inside the
    // buffer, using the buffer's stride, so decoding writes the frame straight into the shm pool.
    for (int i = 0; i < FrameCount; ++i) {
        uchar* buffer = pool + BufferBytes * static_cast<std::size_t>(i);
        QImage(buffer, WindowSize.width(), WindowSize.height(), Stride, QImage::Format_RGB32)
            .fill(Qt::gray);
        into.emplace_back(buffer + FrameAt.y() * Stride +
                              FrameAt.x() * WaylandShmPool::BytesPerPixel,
                          FrameWidth, FrameHeight, Stride, QImage::Format_RGB32);
    }
    QRect changing;
    {
        // The application exists only inside this block, for the decoding. The differing rectangle
        // is moved from frame coordinates to window coordinates by FrameAt.
        qputenv("QT_QPA_PLATFORM", "offscreen"); // Qt only decodes the frames here
        QGuiApplication app(argc, argv);
        changing = areaThatDiffers(decodePictureHolders(QStringLiteral(":/frames"), into))
                       .translated(FrameAt);
    }
    wl_shm_pool* shmPool = wl_shm_create_pool(globals.shm, fd, static_cast<int32_t>(poolBytes));
    std::vector<wl_buffer*> buffers;
    for (int i = 0; i < FrameCount; ++i)
        buffers.push_back(wl_shm_pool_create_buffer(shmPool, static_cast<int32_t>(BufferBytes) * i,
                                                    WindowSize.width(), WindowSize.height(), Stride,
                                                    WL_SHM_FORMAT_XRGB8888));

    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(globals.shell, surface);
    bool configured = false;
    xdg_surface_add_listener(shellSurface, &SurfaceListener, &configured);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "floor-wayland");
    // A commit with no buffer attached asks the compositor for the first configure.
    wl_surface_commit(surface);
    while (!configured)
        if (wl_display_dispatch(display) < 0)
            return fail("the compositor went away before it configured the window");
    // Frame 0 is shown whole at once; show starts at frame 1 and damages only the changing part.
    wl_surface_attach(surface, buffers[0], 0, 0);
    wl_surface_commit(surface);

    // Once a refresh, each frame asks for the callback that lets the next one go.
    const bool atRefresh = *rate == 0;
    bool asked = false;
    const auto show = [&](int frame) {
        // The frame number wraps, so frame FrameCount shows buffer 0 again.
        wl_surface_attach(surface, buffers[static_cast<std::size_t>(frame) % buffers.size()], 0, 0);
        // Damage is given in buffer coordinates, which needs version 4 of the compositor.
        wl_surface_damage_buffer(surface, changing.x(), changing.y(), changing.width(),
                                 changing.height());
        if (atRefresh) {
            // Cleared before the request, so only the callback of this commit can set it again.
            asked = false;
            wl_callback_add_listener(wl_surface_frame(surface), &FrameListener, &asked);
        }
        wl_surface_commit(surface);
        wl_display_flush(display);
    };
    bool connected = true;
    if (!atRefresh) {
        // Once one pump fails, `connected` stays false and the short-circuit skips every later
        // pump.
        runPaced(
            *rate,
            [&](std::int64_t untilNs) { connected = connected && pumpUntil(display, untilNs); },
            show);
    } else {
        FloorWindow window;
        for (int frame = 1; connected; ++frame) {
            show(frame);
            if (window.shown())
                break;
            // Waits up to 1 s for the callback; getting none within that time counts as a failure,
            // just as a lost connection does.
            connected = pumpUntil(display, monotonicNs() + 1'000'000'000, &asked) && asked;
        }
    }
    if (!connected)
        return fail("the compositor went away, or sent no frame callback within 1 s");
    wl_display_disconnect(display);
    return EXIT_SUCCESS;
}
