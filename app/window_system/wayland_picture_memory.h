#pragma once

#include "wayland_shm_pool.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

struct wl_compositor;
struct wl_display;
struct wl_shm;
struct wl_subcompositor;
struct wp_viewporter;

// On Wayland: the pool of shared memory that the frames are decoded into, so that the
// compositor shows them from the one copy of their pixels, with the compositor's globals that
// a picture surface (wayland_picture_surface.h) needs beside the window's own surface.
class WaylandPictureMemory {
public:
    // `count` pictures of `size`; null, with the reason logged, where the compositor cannot
    // show them from a subsurface of the window.
    static std::unique_ptr<WaylandPictureMemory> make(int count, QSize size);
    ~WaylandPictureMemory();
    WaylandPictureMemory(const WaylandPictureMemory&) = delete;
    WaylandPictureMemory& operator=(const WaylandPictureMemory&) = delete;

    // Blank pictures in the pool, in QImage::Format_RGB32, the compositor's XRGB8888.
    std::vector<QImage> blankPictures() const;

    struct Globals {
        wl_display* display = nullptr;
        wl_compositor* compositor = nullptr;
        wl_subcompositor* subcompositor = nullptr;
        wl_shm* shm = nullptr;
        // Optional: where the compositor offers it, buffers at a fractional scale.
        wp_viewporter* viewporter = nullptr;
        bool shmTakesXrgb = false;
        bool answered = false;
    };
    const Globals& globals() const { return globals_; }
    const WaylandShmPool& pool() const { return *pool_; }

private:
    WaylandPictureMemory(Globals globals, std::unique_ptr<WaylandShmPool> pool, int count,
                         QSize size)
        : globals_(globals), count_(count), size_(size), pool_(std::move(pool)) {}

    Globals globals_;
    int count_;
    QSize size_;
    std::unique_ptr<WaylandShmPool> pool_;
};
