#include "wayland_picture_surface.h"

#include "picture_surface_log.h"
#include "wayland_native.h"
#include "wayland_picture_memory.h"

#include <QImage>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <wayland-client.h>

namespace {

// Writes `part` of `picture` into `into` with each pixel repeated `scale` times across and
// down, lines of `scale` × part's width pixels one after the other.
void writeRepeated(const QImage& picture, QRect part, int scale, unsigned char* into) {
    const auto width = static_cast<std::size_t>(part.width() * scale);
    auto* line = reinterpret_cast<QRgb*>(into);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y)) + part.x();
        for (int x = 0; x < part.width(); ++x)
            std::fill_n(line + static_cast<std::ptrdiff_t>(x) * scale, scale, from[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(line + copy * width, line, width * sizeof(QRgb));
        line += width * static_cast<std::size_t>(scale);
    }
}

} // namespace

std::unique_ptr<WaylandPictureSurface>
WaylandPictureSurface::make(const QWidget& area, QRect pictureRect,
                            std::span<const QImage* const> pictures, QRect changing,
                            const WaylandPictureMemory& memory) {
    if (pictures.empty() || changing.isEmpty()) {
        logPictureFallback("there is nothing to show");
        return nullptr;
    }
    for (const QImage* picture : pictures)
        if (picture->format() != QImage::Format_RGB32 || !picture->rect().contains(changing) ||
            !memory.pool().holds(picture->constBits())) {
            logPictureFallback("a picture is not in the memory shared with the compositor");
            return nullptr;
        }
    return std::unique_ptr<WaylandPictureSurface>(
        new WaylandPictureSurface(area, pictureRect, pictures, changing, memory));
}

WaylandPictureSurface::WaylandPictureSurface(const QWidget& area, QRect pictureRect,
                                             std::span<const QImage* const> pictures,
                                             QRect changing, const WaylandPictureMemory& memory)
    : PictureSurface(pictures), area_(area), pictureRect_(pictureRect), changing_(changing),
      memory_(memory) {
    unanswered_.setSingleShot(true);
    unanswered_.setInterval(LongestWaitForScreen);
    unanswered_.callOnTimeout([this] { frameShown(); });
}

WaylandPictureSurface::~WaylandPictureSurface() {
    forgetCallback();
    if (subsurface_)
        wl_subsurface_destroy(subsurface_);
    if (surface_)
        wl_surface_destroy(surface_);
    for (wl_buffer* buffer : buffers_)
        wl_buffer_destroy(buffer);
}

bool WaylandPictureSurface::show(const QImage& picture) {
    const int index = indexOf(picture);
    if (index < 0 || state_ == State::Refused)
        return false;
    newest_ = index;
    if (state_ == State::Waiting) {
        state_ = placeOnWindow();
        if (state_ == State::Placed)
            commit(newest_);
        return false;
    }
    // While the compositor has yet to show the picture before, the newest one waits for it.
    if (!callback_ && newest_ != committed_)
        commit(newest_);
    return true;
}

WaylandPictureSurface::State WaylandPictureSurface::placeOnWindow() {
    QWindow* window = area_.window()->windowHandle();
    if (!window || !window->isExposed())
        return State::Waiting;
    auto* parent = static_cast<wl_surface*>(waylandNativeResource("surface", window));
    if (!parent)
        return State::Waiting;
    // Qt draws a window at the output's scale; one it scales itself besides (QT_SCALE_FACTOR)
    // has a surface of another size than the widgets'.
    const qreal ratio = window->devicePixelRatio();
    const int scale = static_cast<int>(std::lround(ratio));
    const WaylandPictureMemory::Globals& globals = memory_.globals();
    if (scale < 1 || std::abs(ratio - scale) > 1e-6 || !window->handle() ||
        window->handle()->devicePixelRatio() != ratio) {
        logPictureFallback(
            "the window's scale is not the output's whole scale, so pixels cannot be "
            "repeated exactly");
        return State::Refused;
    }
    if (scale > 1 && wl_proxy_get_version(reinterpret_cast<wl_proxy*>(globals.compositor)) <
                         WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        logPictureFallback("the compositor cannot take buffers at the output's scale");
        return State::Refused;
    }
    if (!makeBuffers(scale))
        return State::Refused;

    surface_ = wl_compositor_create_surface(globals.compositor);
    wl_surface_set_buffer_scale(surface_, scale);
    // An empty input region: the pointer passes through the subsurface to the window beneath.
    wl_region* nowhere = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(surface_, nowhere);
    wl_region_destroy(nowhere);
    // Opaque all over: the compositor need not draw the window beneath it.
    wl_region* everywhere = wl_compositor_create_region(globals.compositor);
    wl_region_add(everywhere, 0, 0, changing_.width(), changing_.height());
    wl_surface_set_opaque_region(surface_, everywhere);
    wl_region_destroy(everywhere);
    subsurface_ = wl_subcompositor_get_subsurface(globals.subcompositor, surface_, parent);
    // The window's surface has the top-level widget's coordinates at this scale.
    const QPoint at = area_.mapTo(area_.window(), pictureRect_.topLeft() + changing_.topLeft());
    wl_subsurface_set_position(subsurface_, at.x(), at.y());
    wl_subsurface_set_desync(subsurface_);
    qCDebug(pictureSurfaceLog, "the pictures are shown from a subsurface at scale %d", scale);
    return State::Placed;
}

bool WaylandPictureSurface::makeBuffers(int scale) {
    if (scale == 1) {
        for (const QImage* picture : pictures())
            buffers_.push_back(memory_.pool().buffer(
                picture->constBits(), static_cast<int>(picture->bytesPerLine()), changing_));
        return true;
    }
    const QSize size = changing_.size() * scale;
    const auto pictureBytes =
        static_cast<std::size_t>(size.width()) * WaylandShmPool::BytesPerPixel * size.height();
    std::string why;
    repeated_ = WaylandShmPool::make(memory_.globals().shm, pictureBytes * pictures().size(), why);
    if (!repeated_) {
        logPictureFallback(why.c_str());
        return false;
    }
    for (std::size_t i = 0; i < pictures().size(); ++i) {
        unsigned char* copy = repeated_->data() + i * pictureBytes;
        writeRepeated(*pictures()[i], changing_, scale, copy);
        buffers_.push_back(repeated_->buffer(copy, size.width() * WaylandShmPool::BytesPerPixel,
                                             QRect(QPoint(), size)));
    }
    return true;
}

void WaylandPictureSurface::commit(int index) {
    // The buffers are never written again, so one the compositor still holds can be attached
    // as it is.
    wl_surface_attach(surface_, buffers_[static_cast<std::size_t>(index)], 0, 0);
    wl_surface_damage(surface_, 0, 0, changing_.width(), changing_.height());
    callback_ = wl_surface_frame(surface_);
    static constexpr wl_callback_listener listener{.done = &WaylandPictureSurface::onFrameDone};
    wl_callback_add_listener(callback_, &listener, this);
    wl_surface_commit(surface_);
    countPictureSent();
    // A full socket (the compositor is behind) keeps the rest for Qt's next flush; a broken
    // connection is Qt's to report, at the next pump.
    wl_display_flush(memory_.globals().display);
    committed_ = index;
    unanswered_.start();
}

void WaylandPictureSurface::onFrameDone(void* data, wl_callback*, unsigned) {
    static_cast<WaylandPictureSurface*>(data)->frameShown();
}

void WaylandPictureSurface::frameShown() {
    forgetCallback();
    unanswered_.stop();
    if (newest_ != committed_)
        commit(newest_);
}

void WaylandPictureSurface::forgetCallback() {
    // An answer that comes after this is dropped with the proxy.
    if (callback_)
        wl_callback_destroy(callback_);
    callback_ = nullptr;
}
