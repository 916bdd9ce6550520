/*
 * Wraps one xcb connection for the end-to-end tests. open() connects, then refuses any server
 * whose depth-24 pixels are not 32-bit little-endian words; grab() relies on that check to hand
 * the reply's bytes straight to QImage as Format_RGB32. The other requests (the close message, the
 * covering window, atom lookups) share connection_ and need a successful open() first. cover() and
 * uncover() end with a round trip, so the server has applied them before the caller goes on.
 */
#include "x_display.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb returns each reply in memory that the caller frees with free(); ReplyPtr does that when it
// goes out of scope, and holds null when the request failed.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// grab() accepts only depth-24 images stored as 4 bytes per pixel, and open() checks the server's
// pixmap formats against these two values.
constexpr int PictureDepth = 24;
constexpr int BytesPerPixel = 4;

} // namespace

bool XDisplay::open(const QString& display) {
    // Dropping any earlier connection first lets open() be called again on the same object.
    close();
    connection_ = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, so the error is read from that
    // object and close() still disconnects it.
    if (xcb_connection_has_error(connection_)) {
        error_ = QStringLiteral("cannot connect to X display %1").arg(display);
        close();
        return false;
    }
    if (!hasRgb32Pixels()) {
        error_ = QStringLiteral("X display %1 does not keep 24-bit pixels as 32-bit words, "
                                "least significant byte first")
                     .arg(display);
        close();
        return false;
    }
    return true;
}

void XDisplay::close() {
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}

bool XDisplay::hasRgb32Pixels() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // Only the first depth-24 format decides: 32 bits per pixel passes, any other size fails, and
    // a server with no depth-24 format fails too.
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == PictureDepth)
            return format.data->bits_per_pixel == 8 * BytesPerPixel;
    }
    return false;
}

QImage XDisplay::grab(xcb_window_t window, const QRect& rect) const {
    const auto cookie = xcb_get_image(
        connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(rect.x()),
        static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
        static_cast<uint16_t>(rect.height()), ~0U);
    xcb_generic_error_t* failure = nullptr;
    const auto reply = owned(xcb_get_image_reply(connection_, cookie, &failure));
    // A protocol error is reported only through the null reply, so it is freed unread.
    std::free(failure);
    const qsizetype rowBytes = qsizetype{rect.width()} * BytesPerPixel;
    // The length check rejects any row padding: a 704×1 rect must come back as exactly 2816 bytes,
    // so rows lie rowBytes apart with no gaps.
    if (!reply || reply->depth != PictureDepth ||
        xcb_get_image_data_length(reply.get()) != rowBytes * rect.height())
        return {};
    // On such a server a TrueColor pixel word is Format_RGB32's memory layout, but for the
    // unused byte, which the server leaves at 0 and Format_RGB32 wants at 0xff.
    auto* pixels = reinterpret_cast<quint32*>(xcb_get_image_data(reply.get()));
    for (qsizetype i = 0; i < qsizetype{rect.width()} * rect.height(); ++i)
        pixels[i] |= 0xff000000U;
    // view borrows the reply's buffer, which reply frees on return, so the deep copy is what
    // outlives this call.
    const QImage view(reinterpret_cast<const uchar*>(pixels), rect.width(), rect.height(), rowBytes,
                      QImage::Format_RGB32);
    return view.copy();
}

xcb_window_t XDisplay::root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

bool XDisplay::requestClose(xcb_window_t window) const {
    // The event follows the ICCCM close protocol: format 32, type WM_PROTOCOLS, the first word the
    // WM_DELETE_WINDOW atom and the second a timestamp.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, and the checked request lets a bad window show up as an error.
    const auto cookie = xcb_send_event_checked(connection_, false, window, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* failure = xcb_request_check(connection_, cookie);
    const bool sent = failure == nullptr;
    std::free(failure);
    return sent;
}

xcb_window_t XDisplay::cover(xcb_window_t window, const QRect& rect) const {
    const xcb_window_t cover = xcb_generate_id(connection_);
    const uint32_t black = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->black_pixel;
    // The cover is a child of window, placed at rect with no border and filled with the first
    // screen's black pixel.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, cover, window,
                      static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                      static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                      &black);
    xcb_map_window(connection_, cover);
    roundTrip();
    return cover;
}

void XDisplay::uncover(xcb_window_t cover) const {
    xcb_destroy_window(connection_, cover);
    roundTrip();
}

void XDisplay::roundTrip() const {
    // GetInputFocus has a reply and the server answers in order, so waiting for that reply means
    // every earlier request has been processed; the reply itself is thrown away.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

xcb_atom_t XDisplay::atom(const char* name) const {
    // only_if_exists is false, so a name the server lacks is created, and a failed request yields
    // XCB_ATOM_NONE.
    const auto cookie =
        xcb_intern_atom(connection_, false, static_cast<uint16_t>(std::strlen(name)), name);
    const auto reply = owned(xcb_intern_atom_reply(connection_, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
