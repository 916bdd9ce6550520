#pragma once

#include "picture_surface.h"
#include "shown_checks.h"
#include "wayland_frame_callback.h"

#include <QRect>

#include <memory>
#include <span>
#include <vector>

class QWidget;
class WaylandPictureMemory;
class WaylandShmPool;
struct wl_buffer;
struct wl_subsurface;
struct wl_surface;
struct wp_viewport;

// On Wayland: the part of the pictures that changes from frame to frame, shown by a
// subsurface of the window's surface that covers that part. At scale 1 its buffers are the
// pictures themselves, in the shared memory they were decoded into; at a whole scale above 1,
// copies with each pixel repeated, since a compositor would smooth a buffer it scales: a few
// copies, each written as a picture is shown and the compositor has let go of it, since copies
// of every picture would take several times the pictures' memory. At a fractional scale (Qt
// then draws the window at the compositor's preferred fractional scale, and shows its buffer
// through a viewport), each buffer is that part as the display area paints it at that scale,
// resampled once, exactly the device pixels the subsurface covers, and shown through a viewport
// of its own whose size is the subsurface's in the window: the compositor shows it pixel for
// pixel. The subsurface then lies on whole device pixels of the window, reaching beyond the
// changing part where it must. The subsurface is desynchronised, so each commit of its own
// reaches the screen: Qt commits the window's surface only when it repaints. It takes no input:
// the pointer's moves, clicks and crossings go to the window beneath, as before.
//
// A picture is committed at once unless the compositor has yet to show the one before (its
// frame callback has not come): a commit then would replace that one unseen, so the newest
// picture waits for the callback (wayland_frame_callback.h), and is committed when it comes.
class WaylandPictureSurface : public PictureSurface {
public:
    // The surface for `pictures` (in `memory`'s pool) in `area`, drawn at `pictureRect` (area
    // coordinates), of which only `changing` (picture coordinates) differs between them. Null,
    // with the reason logged, where the pictures are not in the pool.
    static std::unique_ptr<WaylandPictureSurface> make(const QWidget& area, QRect pictureRect,
                                                       std::span<const QImage* const> pictures,
                                                       QRect changing, AreaPainter paintArea,
                                                       const WaylandPictureMemory& memory);
    ~WaylandPictureSurface() override;
    WaylandPictureSurface(const WaylandPictureSurface&) = delete;
    WaylandPictureSurface& operator=(const WaylandPictureSurface&) = delete;

    // The subsurface is made at the first picture shown on an exposed window, whose scale is
    // known then; that picture is also painted by Qt, whose commit of the window puts the
    // subsurface in place. Where Qt has made the window's surface anew since, the subsurface
    // is made again on the new one.
    bool show(const QImage& picture) override;

private:
    WaylandPictureSurface(const QWidget& area, QRect pictureRect,
                          std::span<const QImage* const> pictures, QRect changing,
                          AreaPainter paintArea, const WaylandPictureMemory& memory);
    enum class State { Waiting, Placed, Refused };
    State placeOnWindow();
    bool makeBuffers(double scale);
    // The pool for the buffers' own pixels, `bytes` large; false, with the reason logged, where
    // the compositor cannot take it.
    bool makeCopies(std::size_t bytes);
    bool makeRepeatedBuffers(int scale);
    struct Copy;
    // A copy that holds the picture at `index`, written now if need be; null while the
    // compositor holds every copy.
    Copy* repeatedCopy(int index);
    static void onReleased(void* data, wl_buffer* buffer);
    bool makeResampledBuffers(double scale);
    // The buffer of the picture at `index`, at a fractional scale, made now.
    wl_buffer* resampledBuffer(std::size_t index);
    // The window's surface, or null where it has none.
    wl_surface* windowSurface() const;
    // Lets go of the subsurface and its buffers.
    void leaveWindow();
    // Whether the newest picture goes now: it is not on its way yet, and the compositor is not
    // taken to show the subsurface no more.
    bool newestGoes() const;
    void commit(int index);
    // The compositor has shown the picture that asked, or did not answer in time: the newest
    // goes next.
    void frameShown(bool answered);

    const QWidget& area_;
    QRect pictureRect_;
    QRect changing_;
    AreaPainter paintArea_;
    const WaylandPictureMemory& memory_;
    State state_ = State::Waiting;
    // Where the subsurface lies in the window, in the window's coordinates.
    QRect placed_;
    // The buffers' pixels, where they are not the pictures themselves.
    std::unique_ptr<WaylandShmPool> copies_;
    // A buffer for each picture, at scale 1 and at a fractional scale; null for one not made yet.
    std::vector<wl_buffer*> buffers_;
    // At a whole scale above 1, the copies instead: one on the screen, one on its way there,
    // and one to write the next picture into.
    static constexpr std::size_t RepeatedCopies = 3;
    struct Copy {
        unsigned char* pixels = nullptr;
        wl_buffer* buffer = nullptr;
        int picture = -1;  // none yet
        bool held = false; // by the compositor, from its attachment to its release
    };
    std::vector<Copy> copiesInUse_;
    int repeatScale_ = 1;
    // At a fractional scale: what each buffer is made of.
    struct Resampling {
        double scale = 1;
        QSize picture; // the whole picture's device pixels
        QRect part;    // of the display area, that the subsurface covers (area coordinates)
        QSize buffer;  // its device pixels
    } resampling_;
    wl_surface* parent_ = nullptr;
    wl_surface* surface_ = nullptr;
    wl_subsurface* subsurface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    ShownChecks checks_;
    WaylandFrameCallback shown_{[this](bool answered) { frameShown(answered); }};
    int newest_ = -1;
    int committed_ = -1;
};
