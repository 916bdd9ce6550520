// What reaches the screen of the X server that DISPLAY names, seen through its Damage extension,
// so that every player is counted the same way whatever it draws with. A window's drawings are
// added up by area: one frame is AREA pixels, the part that changes between frames for the
// program and the floor clients, the whole picture for a player that draws whole pictures. On
// Wayland the watched window is the nested compositor's output window.
//
//   screen-frames changing-area
//       prints the pixels of the part that changes between the program's frames
//   screen-frames count WINDOW AREA SECONDS
//       prints "frames F seconds S interval_ms I": the frames drawn over SECONDS, and the
//       mean time between two drawings of a frame's size
//   screen-frames first-frame WINDOW|new AREA COMMAND...
//       starts COMMAND and ends it (SIGKILL) as soon as a frame's area is drawn in WINDOW, or in
//       the first top-level window mapped after it starts: hyperfine times this
//   screen-frames pointer-delay WINDOW AREA X Y STEPS
//       moves the pointer one pixel down from (X, Y) of WINDOW, STEPS times, and prints for each
//       move the milliseconds until a frame's area was drawn

#include "frame_pictures.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::int64_t nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "screen-frames: %s\n", why.c_str());
    std::exit(EXIT_FAILURE);
}

class Screen {
public:
    Screen() : x_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(x_))
            fail("cannot reach the X server that DISPLAY names");
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(x_, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no Damage extension");
        damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            x_, xcb_damage_query_version(x_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
    }
    ~Screen() { xcb_disconnect(x_); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The server reports the whole window as drawn when it starts watching it: that report,
    // and anything else queued by then, is dropped.
    void watch(xcb_window_t window) {
        xcb_damage_create(x_, xcb_generate_id(x_), window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(x_))
            std::free(event);
    }
    // Without a window manager every top-level window is a child of the root.
    void watchNextMapped() {
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &events);
        std::free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
        watchMapped_ = true;
    }
    void warpPointer(xcb_window_t window, int x, int y) {
        xcb_warp_pointer(x_, XCB_NONE, window, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                         static_cast<std::int16_t>(y));
        xcb_flush(x_);
    }

    // The pixels drawn in the watched window, in everything that one read of the connection
    // brought, waiting for it until deadlineNs; 0 when nothing was drawn by then.
    double drawnUntil(std::int64_t deadlineNs) {
        for (;;) {
            double drawn = 0;
            for (xcb_generic_event_t* event = xcb_poll_for_event(x_); event;
                 event = xcb_poll_for_queued_event(x_)) {
                drawn += area(event);
                std::free(event);
            }
            if (xcb_connection_has_error(x_))
                fail("the X server went away");
            const std::int64_t left = deadlineNs - nowNs();
            if (drawn > 0 || left <= 0)
                return drawn;
            pollfd readable{xcb_get_file_descriptor(x_), POLLIN, 0};
            poll(&readable, 1, static_cast<int>(left / 1'000'000 + 1));
        }
    }

private:
    double area(const xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY && watchMapped_) {
            watchMapped_ = false;
            watch(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
        } else if (type == damageNotify_) {
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const int left = std::max(0, int{damage->area.x});
            const int top = std::max(0, int{damage->area.y});
            const int right =
                std::min(damage->area.x + damage->area.width, +damage->geometry.width);
            const int bottom =
                std::min(damage->area.y + damage->area.height, +damage->geometry.height);
            if (right > left && bottom > top)
                return double(right - left) * (bottom - top);
        }
        return 0;
    }

    xcb_connection_t* x_;
    std::uint8_t damageNotify_ = 0;
    xcb_window_t root_ = XCB_NONE;
    bool watchMapped_ = false;
};

// A drawing of at least half a frame's area shows a frame; smaller ones are a pointer's.
bool showsFrame(double drawn, double frameArea) {
    return drawn >= frameArea / 2;
}

int count(Screen& screen, xcb_window_t window, double frameArea, double seconds) {
    screen.watch(window);
    const std::int64_t start = nowNs();
    const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1e9);
    double drawn = 0;
    std::int64_t firstFrame = -1;
    std::int64_t lastFrame = -1;
    int framesSeen = 0;
    for (std::int64_t now = start; now < end; now = nowNs()) {
        const double area = screen.drawnUntil(end);
        drawn += area;
        if (!showsFrame(area, frameArea))
            continue;
        lastFrame = nowNs();
        if (framesSeen++ == 0)
            firstFrame = lastFrame;
    }
    // The mean, not the median: a compositor shows frames on its own repaints, so that a pace
    // that does not divide its refresh comes as a mix of one and two refreshes a frame.
    const double interval =
        framesSeen > 1 ? double(lastFrame - firstFrame) / 1e6 / (framesSeen - 1) : NAN;
    std::printf("frames %.2f seconds %.3f interval_ms %.3f\n", drawn / frameArea,
                double(nowNs() - start) / 1e9, interval);
    return EXIT_SUCCESS;
}

int firstFrame(Screen& screen, const std::string& window, double frameArea, char** command) {
    if (window == "new")
        screen.watchNextMapped();
    else
        screen.watch(static_cast<xcb_window_t>(std::stoul(window, nullptr, 0)));
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "screen-frames: cannot run %s\n", command[0]);
        _exit(127);
    }
    const std::int64_t limit = nowNs() + 30'000'000'000;
    int status = 0;
    while (!showsFrame(screen.drawnUntil(limit), frameArea)) {
        if (waitpid(child, &status, WNOHANG) == child)
            fail(std::string(command[0]) + " ended before it showed a frame");
        if (nowNs() >= limit) {
            kill(child, SIGKILL);
            fail(std::string(command[0]) + " showed no frame within 30 s");
        }
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return EXIT_SUCCESS;
}

int pointerDelay(Screen& screen, xcb_window_t window, double frameArea, int x, int y, int steps) {
    screen.watch(window);
    for (int step = 1; step <= steps; ++step) {
        // What the last move drew, and the pointer's own drawing, settle first.
        while (screen.drawnUntil(nowNs() + 150'000'000) > 0) {
        }
        const std::int64_t moved = nowNs();
        screen.warpPointer(window, x, y + step);
        const std::int64_t limit = moved + 1'000'000'000;
        while (!showsFrame(screen.drawnUntil(limit), frameArea) && nowNs() < limit) {
        }
        const std::int64_t shown = nowNs();
        if (shown >= limit)
            fail("a pointer move showed no frame within 1 s");
        std::printf("%.3f\n", double(shown - moved) / 1e6);
    }
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "changing-area") {
        const QRect part = changingPart(loadFrames(FLYER_FRAMES_DIR));
        std::printf("%d\n", part.width() * part.height());
        return part.isEmpty() ? EXIT_FAILURE : EXIT_SUCCESS;
    }
    Screen screen;
    const auto window = [&] { return static_cast<xcb_window_t>(std::stoul(argv[2], nullptr, 0)); };
    if (mode == "count" && argc == 5)
        return count(screen, window(), std::atof(argv[3]), std::atof(argv[4]));
    if (mode == "first-frame" && argc > 4)
        return firstFrame(screen, argv[2], std::atof(argv[3]), argv + 4);
    if (mode == "pointer-delay" && argc == 7)
        return pointerDelay(screen, window(), std::atof(argv[3]), std::atoi(argv[4]),
                            std::atoi(argv[5]), std::atoi(argv[6]));
    fail("usage: changing-area | count WINDOW AREA SECONDS | first-frame WINDOW|new AREA "
         "COMMAND... | "
         "pointer-delay WINDOW AREA X Y STEPS");
}
