/*
 * Counts the frames a window shows by listening for X Damage events on a connection of its own.
 * The constructor connects, requires the Damage extension and negotiates its version, then either
 * watches the window it is given or listens on the root for the next top-level window to be
 * mapped. The caller polls fileDescriptor and calls takeEvents with its own timestamp; that call
 * starts watching a newly mapped window and adds each damage rectangle, clipped to the window, to
 * the drawn area and the list of drawings. warpPointer moves the pointer over the watched window
 * on this same connection.
 */
#include "frame_counter.h"

#include <xcb/damage.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {
// Replies and events from xcb are allocated with malloc and must be released with free; this
// pointer type does that when it goes out of scope.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}
} // namespace

FrameCounter::FrameCounter(xcb_window_t window) : connection_(xcb_connect(nullptr, nullptr)) {
    if (const int error = xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot reach the X server named by DISPLAY (xcb error " +
                                 std::to_string(error) + ")");
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) {
        xcb_disconnect(connection_);
        throw std::runtime_error("the X server has no Damage extension");
    }
    // Extension events are numbered from the extension's first_event, so DamageNotify has to be
    // found this way rather than by a fixed code.
    damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The reply is discarded at once; this exchange only settles the version before any Damage
    // object is created.
    owned(xcb_damage_query_version_reply(
        connection_,
        xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    if (window != XCB_NONE) {
        watch(window);
        // watch leaves window_ unset when the geometry cannot be fetched, which is how a vanished
        // window shows here.
        if (window_ == XCB_NONE) {
            xcb_disconnect(connection_);
            throw std::runtime_error("the window to watch is gone");
        }
        return;
    }
    // Without a window manager every top-level window is a child of the root.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // SubstructureNotify on the root delivers a MapNotify for each child window mapped, which
    // takeEvents uses to find the window to watch.
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
}

FrameCounter::~FrameCounter() {
    xcb_disconnect(connection_);
}

int FrameCounter::fileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

void FrameCounter::takeEvents(std::int64_t now) {
    // What one read of the connection brings; what arrives later waits for the next call and
    // its later stamp.
    for (auto event = owned(xcb_poll_for_event(connection_)); event;
         event = owned(xcb_poll_for_queued_event(connection_))) {
        // The high bit only marks an event sent by another client, so it is masked off before the
        // type is compared.
        const std::uint8_t type = event->response_type & 0x7f;
        // Only the first map counts; once a window is watched, later maps are ignored.
        if (type == XCB_MAP_NOTIFY && window_ == XCB_NONE) {
            watch(reinterpret_cast<xcb_map_notify_event_t*>(event.get())->window);
        } else if (type == damageNotify_) {
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
            // The rectangle is clipped to the window before its area counts: in a 704 × 493
            // window, x = −5, y = 10, width 20, height 5 becomes 0 to 15 by 10 to 15, an area of
            // 75.
            const double left = std::max(0, int{damage->area.x});
            const double top = std::max(0, int{damage->area.y});
            const double right =
                std::min<double>(windowWidth_, damage->area.x + damage->area.width);
            const double bottom =
                std::min<double>(windowHeight_, damage->area.y + damage->area.height);
            // A rectangle wholly outside the window adds no area and no drawing.
            if (right <= left || bottom <= top)
                continue;
            const double area = (right - left) * (bottom - top);
            damagedArea_ += area;
            drawings_.push_back({now, area});
            // The first counted drawing fixes firstFrameNs_, which is also what hasFrame tests.
            if (firstFrameNs_ < 0)
                firstFrameNs_ = now;
            lastFrameNs_ = now;
        }
    }
}

void FrameCounter::watch(xcb_window_t window) {
    const auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // A failed geometry request means the window is gone; nothing is watched then.
    if (!geometry)
        return;
    window_ = window;
    windowWidth_ = geometry->width;
    windowHeight_ = geometry->height;
    // The whole window's area is what frames() divides by when no frame area has been set.
    windowArea_ = windowWidth_ * windowHeight_;
    // Raw rectangles report each drawing as it happens, not only the first since the damage was
    // last cleared, so every frame produces events.
    xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection_);
}

void FrameCounter::warpPointer(int x, int y) {
    // With no source window the pointer is moved unconditionally, to (x, y) relative to the
    // watched window's origin; the flush sends it at once.
    xcb_warp_pointer(connection_, XCB_NONE, window_, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    xcb_flush(connection_);
}
