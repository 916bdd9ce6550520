// The least a Wayland client can do to show the beat: the eighteen frames decoded once into
// wl_shm buffers of one pool, and the next one attached in turn with damage of the part that
// changes between them, once a frame callback ("refresh") or at the frames a second it is given.
// One reader of the connection, this loop.
//
//   floor-wayland refresh|FRAMES_A_SECOND

#include "frame_pictures.h"

#include "xdg-shell-client-protocol.h"
#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

// Format_RGB32 and WL_SHM_FORMAT_XRGB8888 both store a pixel as one 32-bit word, so a row of the
// window is 704 × 4 = 2816 bytes and one frame's buffer 2816 × 493 = 1,388,288 bytes.
constexpr int BytesPerPixel = 4;
constexpr int Stride = WindowSize.width() * BytesPerPixel;
constexpr int BufferBytes = Stride * WindowSize.height();

// Returns EXIT_FAILURE so that main can hand each failure straight back as its exit status.
int fail(const char* why) {
    std::fprintf(stderr, "floor-wayland: %s\n", why);
    return EXIT_FAILURE;
}

// The monotonic clock keeps the deadlines of the pacing loop unaffected by changes to the wall
// clock.
std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Filled by bind during the first roundtrip; a member still null afterwards means the compositor
// did not advertise that global.
struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
};

// Called once for each global the compositor advertises; only the three needed are bound and the
// rest are ignored, and a global advertised twice is bound again over the first.
void bind(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
          std::uint32_t version) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view which = interface;
    // Version 4 takes damage in buffer pixels.
    if (which == wl_compositor_interface.name && version >= 4)
        globals.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_shm_interface.name)
        globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == xdg_wm_base_interface.name)
        globals.shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
// Removed globals are ignored; the proxies already bound stay in use.
void unbind(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener{bind, unbind};

// Answers the compositor's ping so that it does not take this client for unresponsive.
void pong(void*, xdg_wm_base* shell, std::uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener ShellListener{pong};

// The configure must be acknowledged before a buffer is attached; the flag it sets is what main
// waits on before showing frame 0.
void configured(void* done, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    *static_cast<bool*>(done) = true;
}
const xdg_surface_listener SurfaceListener{configured};

// The window keeps its buffers' size and never closes; the listener's later events (newer
// protocol versions have more) are left empty.
xdg_toplevel_listener toplevelListener() {
    xdg_toplevel_listener listener{};
    listener.configure = [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {};
    listener.close = [](void*, xdg_toplevel*) {};
    return listener;
}
const xdg_toplevel_listener ToplevelListener = toplevelListener();

// A frame callback fires once, so it is destroyed here, and a new one is asked for with each
// commit.
void frameDone(void* done, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    *static_cast<bool*>(done) = true;
}
const wl_callback_listener FrameListener{frameDone};

// Handles what the compositor sends until `done` is set or deadlineNs passes; false when the
// connection is lost.
bool serveUntil(wl_display* display, const bool& done, std::int64_t deadlineNs) {
    while (!done) {
        // prepare_read fails while events already sit in the queue, so those are dispatched first;
        // only then may this thread read the socket.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        // Sends the commit just made before blocking, or the compositor would not see it until the
        // next flush.
        wl_display_flush(display);
        const std::int64_t left = deadlineNs - nowNs();
        // A read that was prepared must be cancelled on every path that does not read, or later
        // reads would stay blocked.
        if (done || left <= 0) {
            wl_display_cancel_read(display);
            return true;
        }
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        // The time left is split for ppoll: 1,500,000,000 ns left gives 1 s and 500,000,000 ns.
        const timespec wait{time_t(left / 1'000'000'000), long(left % 1'000'000'000)};
        if (ppoll(&readable, 1, &wait, nullptr) > 0) {
            if (wl_display_read_events(display) < 0)
                return false;
        } else {
            // Timeout or a signal: nothing was read, so the prepared read is given back and the
            // loop checks the deadline again.
            wl_display_cancel_read(display);
        }
        // A negative return means a protocol or connection error, reported to the caller as a lost
        // connection.
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Only one argument is taken: "refresh" paces by frame callbacks, anything else is read as
    // frames a second, and a string atof cannot read gives 0.
    const std::string_view pace = argc == 2 ? argv[1] : "";
    const bool atRefresh = pace == "refresh";
    const double rate = atRefresh || argc != 2 ? 0 : std::atof(argv[1]);
    const std::vector<QImage> frames = loadFrames(FLYER_FRAMES_DIR);
    // !(rate > 0) rejects 0, negative rates and NaN alike.
    if ((!atRefresh && !(rate > 0)) || frames.empty())
        return fail(
            "usage: floor-wayland refresh|FRAMES_A_SECOND (with the frames in " FLYER_FRAMES_DIR
            ")");
    // The frames sit at PictureAt inside each buffer, so the rectangle found in frame coordinates
    // is moved by (2, 2) into buffer coordinates for the damage.
    const QRect changing = changingPart(frames).translated(PictureAt);

    // With nullptr the display named by WAYLAND_DISPLAY is used.
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return fail("cannot reach the compositor that WAYLAND_DISPLAY names");
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, &globals);
    // One roundtrip lets the registry deliver every global, so bind has seen them all before the
    // check below.
    wl_display_roundtrip(display);
    if (!globals.compositor || !globals.shm || !globals.shell)
        return fail("the compositor lacks wl_compositor 4, wl_shm or xdg_wm_base");
    xdg_wm_base_add_listener(globals.shell, &ShellListener, nullptr);

    // One buffer per frame in a single file: 18 frames take 18 × 1,388,288 = 24,989,184 bytes,
    // within the int32 that wl_shm_create_pool takes.
    const std::size_t poolBytes = std::size_t{BufferBytes} * frames.size();
    // An anonymous memory file whose descriptor the compositor can map; ftruncate gives it its
    // size before mmap.
    const int fd = memfd_create("floor-wayland", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(poolBytes)) != 0)
        return fail("cannot make the shared memory for the buffers");
    auto* pool =
        static_cast<uchar*>(mmap(nullptr, poolBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (pool == MAP_FAILED)
        return fail("cannot map the shared memory for the buffers");
    wl_shm_pool* shmPool = wl_shm_create_pool(globals.shm, fd, std::int32_t(poolBytes));
    std::vector<wl_buffer*> buffers;
    // Each frame is drawn once into its own slice of the pool, at offset BufferBytes × i, through
    // a QImage that wraps that memory.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        uchar* pixels = pool + BufferBytes * i;
        QImage buffer(pixels, WindowSize.width(), WindowSize.height(), Stride,
                      QImage::Format_RGB32);
        buffer.fill(Qt::lightGray);
        // Rows that would fall below the window are skipped.
        for (int y = 0; y < frames[i].height() && PictureAt.y() + y < WindowSize.height(); ++y)
            std::memcpy(buffer.scanLine(PictureAt.y() + y) + PictureAt.x() * BytesPerPixel,
                        frames[i].constScanLine(y), std::size_t(frames[i].bytesPerLine()));
        // Each wl_buffer names its frame's slice by the same offset used for the pixels above.
        buffers.push_back(wl_shm_pool_create_buffer(shmPool, BufferBytes * int(i),
                                                    WindowSize.width(), WindowSize.height(), Stride,
                                                    WL_SHM_FORMAT_XRGB8888));
    }

    wl_surface* surface = wl_compositor_create_surface(globals.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(globals.shell, surface);
    bool ready = false;
    xdg_surface_add_listener(shellSurface, &SurfaceListener, &ready);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "floor-wayland");
    // A first commit with no buffer is what makes the compositor send the configure awaited below.
    wl_surface_commit(surface);
    while (!ready)
        if (wl_display_dispatch(display) < 0)
            return fail("the compositor went away before it showed the window");
    // Frame 0 is committed without damage, so the whole buffer is shown; the loop then starts at
    // frame 1.
    wl_surface_attach(surface, buffers[0], 0, 0);
    wl_surface_commit(surface);

    // At 25 frames a second the period is 40,000,000 ns; due advances by it from a fixed start, so
    // a late frame does not push the later ones back.
    const std::int64_t periodNs = atRefresh ? 0 : std::llround(1e9 / rate);
    std::int64_t due = nowNs();
    bool shown = false; // the compositor has shown the last frame and asks for the next
    // A done flag that stays false, so serveUntil returns only at the deadline.
    const bool never = false;
    // Frames run 1, 2, …, 17, 0, 1, … for as long as the connection holds.
    for (std::size_t frame = 1;; frame = (frame + 1) % buffers.size()) {
        if (atRefresh) {
            shown = false;
            // The callback is asked for before the commit, so it belongs to this commit and fires
            // when the compositor wants the next frame.
            wl_callback_add_listener(wl_surface_frame(surface), &FrameListener, &shown);
        }
        wl_surface_attach(surface, buffers[frame], 0, 0);
        // Only the rectangle in which the frames differ is damaged, in buffer pixels.
        wl_surface_damage_buffer(surface, changing.x(), changing.y(), changing.width(),
                                 changing.height());
        wl_surface_commit(surface);
        due += periodNs;
        // At refresh, waiting stops at the callback or after at most one second; at a fixed rate
        // it stops at the next due time.
        const bool served = atRefresh ? serveUntil(display, shown, nowNs() + 1'000'000'000)
                                      : serveUntil(display, never, due);
        if (!served)
            return EXIT_SUCCESS;
    }
}
