/*
 * Makes shared memory that the program and the compositor both map, and hands out the compositor's
 * buffers over rectangles of pictures stored in it. make sizes an anonymous memory file, maps it
 * and gives the compositor a pool over it. The destructor destroys the pool before unmapping.
 * buffer turns a picture's address into an offset in that pool.
 */
#include "wayland_shm_pool.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

std::unique_ptr<WaylandShmPool> WaylandShmPool::make(wl_shm* shm, std::size_t bytes,
                                                     std::string& why) {
    // The size goes to the compositor as a signed 32-bit int, so zero, or anything larger than
    // that int holds, is refused before a descriptor exists.
    if (bytes == 0 || bytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        why = "the pictures do not fit in one pool of shared memory";
        return nullptr;
    }
    const int fd = memfd_create("quorvanel-flyer-pictures", MFD_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot make shared memory: ") + std::strerror(errno);
        return nullptr;
    }
    void* data = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        why = std::string("cannot map shared memory: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    // The request carries a copy of the descriptor; the mapping is all the program keeps.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    close(fd);
    return std::unique_ptr<WaylandShmPool>(
        new WaylandShmPool(pool, static_cast<unsigned char*>(data), bytes));
}

WaylandShmPool::~WaylandShmPool() {
    // Buffers made from the pool keep the compositor's mapping alive as long as they live.
    wl_shm_pool_destroy(pool_);
    munmap(data_, bytes_);
}

wl_buffer* WaylandShmPool::buffer(const unsigned char* picture, int bytesPerLine,
                                  QRect rect) const {
    // For example, a picture 4096 bytes into the pool, 1600 bytes per line, rect at (10, 2): 4096
    // + 3200 + 40 = 7336.
    const auto offset = (picture - data_) + rect.y() * bytesPerLine + rect.x() * BytesPerPixel;
    return wl_shm_pool_create_buffer(pool_, static_cast<std::int32_t>(offset), rect.width(),
                                     rect.height(), bytesPerLine, WL_SHM_FORMAT_XRGB8888);
}
