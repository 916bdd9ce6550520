#pragma once

#include "picture_surface.h"

#include <QRect>
#include <QTimer>

#include <memory>
#include <span>
#include <vector>

class QWidget;
class WaylandPictureMemory;
class WaylandShmPool;
struct wl_buffer;
struct wl_callback;
struct wl_subsurface;
struct wl_surface;

// On Wayland: the part of the pictures that changes from frame to frame, shown by a
// subsurface of the window's surface that covers that part. At scale 1 its buffers are the
// pictures themselves, in the shared memory they were decoded into; at a whole scale above 1,
// copies with each pixel repeated, since a compositor would smooth a buffer it scales. The
// subsurface is desynchronised, so each commit of its own reaches the screen: Qt commits the
// window's surface only when it repaints. It takes no input: the pointer's moves, clicks and
// crossings go to the window beneath, as before.
//
// A picture is committed at once unless the compositor has yet to show the one before (its
// frame callback has not come): a commit then would replace that one unseen, so the newest
// picture waits for the callback, and is committed from its handler. The callback is answered
// on Qt's default queue, which Qt's event loop dispatches, and the frame loop's pauses run that
// loop, so the newest picture reaches the screen with no pass waiting for the compositor. Qt
// alone reads the connection then; a queue of the program's own would need a reader of its
// own beside Qt's. A compositor that does not answer (the window hidden) is given up on after
// a while, as the screen sync does.
class WaylandPictureSurface : public PictureSurface {
public:
    // The surface for `pictures` (in `memory`'s pool) in `area`, drawn at `pictureRect` (area
    // coordinates), of which only `changing` (picture coordinates) differs between them. Null,
    // with the reason logged, where the pictures are not in the pool.
    static std::unique_ptr<WaylandPictureSurface> make(const QWidget& area, QRect pictureRect,
                                                       std::span<const QImage* const> pictures,
                                                       QRect changing,
                                                       const WaylandPictureMemory& memory);
    ~WaylandPictureSurface() override;
    WaylandPictureSurface(const WaylandPictureSurface&) = delete;
    WaylandPictureSurface& operator=(const WaylandPictureSurface&) = delete;

    // The subsurface is made at the first picture shown on an exposed window, whose scale is
    // known then; that picture is also painted by Qt, whose commit of the window puts the
    // subsurface in place.
    bool show(const QImage& picture) override;

private:
    WaylandPictureSurface(const QWidget& area, QRect pictureRect,
                          std::span<const QImage* const> pictures, QRect changing,
                          const WaylandPictureMemory& memory);
    enum class State { Waiting, Placed, Refused };
    State placeOnWindow();
    bool makeBuffers(int scale);
    void commit(int index);
    static void onFrameDone(void* data, wl_callback* callback, unsigned time);
    void frameShown();
    void forgetCallback();

    const QWidget& area_;
    QRect pictureRect_;
    QRect changing_;
    const WaylandPictureMemory& memory_;
    State state_ = State::Waiting;
    std::unique_ptr<WaylandShmPool> repeated_;
    std::vector<wl_buffer*> buffers_;
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wl_callback* callback_ = nullptr;
    QTimer unanswered_;
    int newest_ = -1;
    int committed_ = -1;
};
