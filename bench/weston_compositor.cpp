#include "weston_compositor.h"

#include "probes.h"

#include <cstdlib>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string SocketName = "quorvanel-bench";
constexpr int OutputWidth = 1280;
constexpr int OutputHeight = 800;
constexpr std::int64_t StartLimitNs = 10'000'000'000;
// Its desktop is up once its output window has drawn nothing for this long.
constexpr std::int64_t SettledNs = 300'000'000;

std::string runtimeDirectory() {
    const char* directory = std::getenv("XDG_RUNTIME_DIR");
    if (!directory || !*directory)
        throw std::runtime_error("weston needs XDG_RUNTIME_DIR, a private directory for its "
                                 "socket (scripts/bench.sh makes one)");
    return directory;
}

} // namespace

WestonCompositor::WestonCompositor(const std::string& errorLog, int scale) {
    const std::string socket = runtimeDirectory() + "/" + SocketName;
    // Its output window is the first top-level window mapped from now on.
    FrameCounter output;
    const ChildCommand weston{
        {"weston", "--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
         "--socket=" + SocketName, "--width=" + std::to_string(OutputWidth),
         "--height=" + std::to_string(OutputHeight), "--scale=" + std::to_string(scale),
         "--config=" BENCH_WESTON_CONFIG},
        {},
        {},
        errorLog};
    server_.pid = startChild(weston, -1);
    const std::int64_t started = monotonicNs();
    bool parked = false;
    for (;;) {
        pollfd readable{output.fileDescriptor(), POLLIN, 0};
        poll(&readable, 1, 10);
        const std::int64_t now = monotonicNs();
        output.takeEvents(now);
        int status = 0;
        if (waitpid(server_.pid, &status, WNOHANG) == server_.pid)
            throw std::runtime_error("weston ended as it started: it " +
                                     describeWaitStatus(status) + " (see " + errorLog + ")");
        if (!parked && output.window() != XCB_NONE) {
            // The pointer rests in the output's bottom-right corner, which weston leaves free
            // when it places a new window, so that no window it shows gets pointer events.
            output.warpPointer(OutputWidth * scale - 1, OutputHeight * scale - 1);
            parked = true;
        }
        if (output.hasFrame() && now - output.lastFrameNs() >= SettledNs &&
            access(socket.c_str(), F_OK) == 0)
            break;
        if (now - started >= StartLimitNs) {
            stopChild(server_.pid);
            throw std::runtime_error("weston did not show its desktop within 10 s (see " +
                                     errorLog + ")");
        }
    }
    server_.name = "weston";
    server_.window = output.window();
    server_.environment = {"WAYLAND_DISPLAY=" + SocketName, "QT_QPA_PLATFORM=wayland"};
    server_.unset = {"DISPLAY"};
}

WestonCompositor::~WestonCompositor() {
    stopChild(server_.pid);
}
