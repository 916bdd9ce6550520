#pragma once

#include <QRect>

#include <cstddef>
#include <memory>
#include <string>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

// Memory shared with the compositor (a memfd mapped by both), in which buffers of 32-bit
// 0xXXRRGGBB pixels are laid out as the program pleases.
class WaylandShmPool {
public:
    static constexpr int BytesPerPixel = 4;

    // A pool of `bytes`, or null with `why` said.
    static std::unique_ptr<WaylandShmPool> make(wl_shm* shm, std::size_t bytes, std::string& why);
    ~WaylandShmPool();
    WaylandShmPool(const WaylandShmPool&) = delete;
    WaylandShmPool& operator=(const WaylandShmPool&) = delete;

    unsigned char* data() const { return data_; }
    std::size_t bytes() const { return bytes_; }
    // Whether `pixels` lie in the pool.
    bool holds(const unsigned char* pixels) const {
        return pixels >= data_ && pixels < data_ + bytes_;
    }
    // A buffer of the compositor's over the pixels of `rect` in the picture that starts at
    // `picture` (in the pool) with `bytesPerLine`: no pixel is copied.
    wl_buffer* buffer(const unsigned char* picture, int bytesPerLine, QRect rect) const;

private:
    WaylandShmPool(wl_shm_pool* pool, unsigned char* data, std::size_t bytes)
        : pool_(pool), data_(data), bytes_(bytes) {}

    wl_shm_pool* pool_;
    unsigned char* data_;
    std::size_t bytes_;
};
