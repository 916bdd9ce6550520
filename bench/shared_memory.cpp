/*
 * Adds up the Rss of shm-buffer mappings in smaps text. Each mapping header sets whether the field
 * lines that follow it count, and only their Rss fields are summed.
 */
#include "shared_memory.h"

#include <sstream>

namespace {

// A mapping without a path has an empty string here and never counts.
bool isSharedBuffer(const std::string& path) {
    return path.starts_with("/memfd:") || path.starts_with("/dev/shm/") ||
           path.starts_with("/SYSV");
}

} // namespace

double sharedMemoryKib(const std::string& smaps) {
    std::istringstream lines(smaps);
    double kib = 0;
    bool inShared = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        // Headers start with an address range, so only field lines have a first word ending in
        // ':'.
        if (first.ends_with(':')) {
            // A field of the mapping above: "Rss:   1356 kB".
            double value = 0;
            // A non-numeric value fails the read and adds nothing.
            if (inShared && first == "Rss:" && words >> value)
                kib += value;
            continue;
        }
        // A mapping's header: "7f..-7f.. rw-s 00000000 00:01 1035 /memfd:wayland-shm (deleted)".
        std::string permissions, offset, device, inode, path;
        words >> permissions >> offset >> device >> inode;
        // Reads the rest of the line so that paths containing spaces stay whole.
        std::getline(words >> std::ws, path);
        inShared = isSharedBuffer(path);
    }
    return kib;
}
