#pragma once

#include <sys/types.h>

#include <cstdint>

// What every process of a benchmark run measures itself with, and how it tells the driver:
// one "name value" line on standard output per figure.

// CLOCK_MONOTONIC, the clock that every process of a run shares, so that the driver can
// subtract a child's stamps from the moment it started the child.
std::int64_t monotonicNs();

// CPU time (user + system, all threads) that a running process has used so far: the
// utime + stime of /proc/<pid>/stat, read through the kernel's per-process clock, which
// counts nanoseconds where /proc counts 10 ms ticks. -1 once the process is gone.
std::int64_t processCpuNs(pid_t pid);

// CPU time used so far by this process and by the display server (the X server or the
// compositor) that the driver named in QUORVANEL_BENCH_SERVER_PID (0 without one, as on the
// offscreen platform).
struct CpuSnapshot {
    std::int64_t atNs;
    std::int64_t programNs;
    std::int64_t serverNs;

    static CpuSnapshot now();
};

// A run that measures itself at one steady rate (the pass cost run, the floor clients) does so
// over a window that opens once caches and the display server's buffers have settled after the
// start or the change of pace.
inline constexpr std::int64_t WarmUpNs = 300'000'000;
inline constexpr std::int64_t WindowNs = 2'000'000'000;

// Peak resident memory (VmHWM) of a running process, in KiB; -1 if it cannot be read.
std::int64_t peakResidentKiB(pid_t pid);

void report(const char* name, double value);

// Reports the monotonic time now under this name.
void reportStage(const char* name);

// The resident shared memory of this process's shm buffers, in KiB (shared_memory.h).
double sharedMemoryKibOfThisProcess();

// The bytes of the pixmaps that the X server holds for this process's connection, in KiB, through
// the X-Resource extension; -1 off X11 or without the extension.
double xServerPixmapKib();

// Returns once the X server has carried out every request this process has sent, so that a
// picture Qt has flushed is on the screen. Off X (the offscreen platform) it returns at once.
void waitForXServer();
