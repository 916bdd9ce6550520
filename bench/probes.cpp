/*
 * Implements the probes that each benchmark process uses to measure itself: clock reads in
 * nanoseconds, CPU time of this process and of the display server, peak and shared memory from
 * /proc, the X server's pixmap bytes through X-Resource, and a round trip to the X server. report
 * flushes after each line, so the driver reading the pipe gets every figure as soon as it is
 * written. The X11 probes take their connection from the QGuiApplication, so that application must
 * exist first.
 */
#include "probes.h"

#include "shared_memory.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiply so the product cannot overflow a narrower
    // tv_sec type; 2 s and 5 ns give 2,000,000,005.
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::int64_t processCpuNs(pid_t pid) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return std::int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

CpuSnapshot CpuSnapshot::now() {
    // The variable is read and parsed only on the first call and then reused; when it is absent or
    // not above 0, the server's figure stays 0 and the kernel is not asked.
    static const pid_t server = [] {
        const char* pid = std::getenv("QUORVANEL_BENCH_SERVER_PID");
        return pid ? static_cast<pid_t>(std::atoi(pid)) : 0;
    }();
    return {monotonicNs(), processCpuNs(getpid()), server > 0 ? processCpuNs(server) : 0};
}

std::int64_t peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::stoll(line.substr(6));
    return -1;
}

void report(const char* name, double value) {
    std::printf("%s %.17g\n", name, value);
    std::fflush(stdout);
}

void reportStage(const char* name) {
    report(name, static_cast<double>(monotonicNs()));
}

double sharedMemoryKibOfThisProcess() {
    std::ifstream smaps("/proc/self/smaps");
    std::ostringstream text;
    text << smaps.rdbuf();
    return sharedMemoryKib(text.str());
}

double xServerPixmapKib() {
    // The offscreen platform answers for X11 too, with no connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return -1;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return -1;
    // Any resource of this connection names it: a fresh id is one of its own.
    auto* reply = xcb_res_query_client_pixmap_bytes_reply(
        connection, xcb_res_query_client_pixmap_bytes(connection, xcb_generate_id(connection)),
        nullptr);
    if (!reply)
        return -1;
    // The count arrives in two 32-bit parts, and bytes_overflow counts whole 2^32-byte units: 1
    // overflow and 1,024 bytes give 4,294,968,320 bytes.
    const double bytes = static_cast<double>(reply->bytes) +
                         static_cast<double>(reply->bytes_overflow) * 4294967296.0;
    std::free(reply);
    return bytes / 1024;
}

void waitForXServer() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t* connection = x11->connection();
    // GetInputFocus has a reply, so that reply arrives only after the server has handled every
    // earlier request on this connection; it is freed unread.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
