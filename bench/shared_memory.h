#pragma once

#include <string>

// The resident shared memory that a process's shm buffers take, in KiB, from the text of its
// /proc/PID/smaps: the Rss of every mapping of a memfd ("/memfd:name (deleted)", what Wayland
// clients give wl_shm), of a file in /dev/shm, or of a SysV segment ("/SYSV…", MIT-SHM on X11).
double sharedMemoryKib(const std::string& smaps);
