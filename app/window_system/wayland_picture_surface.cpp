#include "wayland_picture_surface.h"

#include "picture_surface_log.h"
#include "qt_platform.h"
#include "resampled_picture.h"
#include "view_placement.h"
#include "wayland_picture_memory.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <viewporter-client-protocol.h>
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
                            AreaPainter paintArea, const WaylandPictureMemory& memory) {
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
    return std::unique_ptr<WaylandPictureSurface>(new WaylandPictureSurface(
        area, pictureRect, pictures, changing, std::move(paintArea), memory));
}

WaylandPictureSurface::WaylandPictureSurface(const QWidget& area, QRect pictureRect,
                                             std::span<const QImage* const> pictures,
                                             QRect changing, AreaPainter paintArea,
                                             const WaylandPictureMemory& memory)
    : PictureSurface(pictures), area_(area), pictureRect_(pictureRect), changing_(changing),
      paintArea_(std::move(paintArea)), memory_(memory) {}

WaylandPictureSurface::~WaylandPictureSurface() {
    leaveWindow();
}

void WaylandPictureSurface::leaveWindow() {
    shown_.forget();
    checks_ = {};
    if (viewport_)
        wp_viewport_destroy(viewport_);
    if (subsurface_)
        wl_subsurface_destroy(subsurface_);
    if (surface_)
        wl_surface_destroy(surface_);
    for (wl_buffer* buffer : buffers_)
        if (buffer)
            wl_buffer_destroy(buffer);
    buffers_.clear();
    for (const Copy& copy : copiesInUse_)
        wl_buffer_destroy(copy.buffer);
    copiesInUse_.clear();
    copies_.reset();
    viewport_ = nullptr;
    subsurface_ = nullptr;
    surface_ = nullptr;
    parent_ = nullptr;
    committed_ = -1;
}

bool WaylandPictureSurface::show(const QImage& picture) {
    const int index = indexOf(picture);
    if (index < 0 || state_ == State::Refused)
        return false;
    newest_ = index;
    // Qt makes the window's surface anew where the window was hidden and shown again: the
    // subsurface of the old one is shown no more.
    if (state_ == State::Placed && windowSurface() != parent_) {
        qCDebug(pictureSurfaceLog, "the window has a new surface: the subsurface is made again");
        leaveWindow();
        state_ = State::Waiting;
    }
    if (state_ == State::Waiting) {
        state_ = placeOnWindow();
        if (state_ == State::Placed)
            commit(newest_);
        return false;
    }
    if (newestGoes())
        commit(newest_);
    return true;
}

bool WaylandPictureSurface::newestGoes() const {
    return newest_ != committed_ &&
           (!shown_.pending() || !checks_.unseen(ShownChecks::Clock::now()));
}

wl_surface* WaylandPictureSurface::windowSurface() const {
    QWindow* window = area_.window()->windowHandle();
    return window ? waylandSurface(*window) : nullptr;
}

WaylandPictureSurface::State WaylandPictureSurface::placeOnWindow() {
    QWindow* window = area_.window()->windowHandle();
    if (!window || !window->isExposed())
        return State::Waiting;
    wl_surface* parent = windowSurface();
    if (!parent)
        return State::Waiting;
    const qreal scale = window->devicePixelRatio();
    const WaylandPictureMemory::Globals& globals = memory_.globals();
    // Qt draws a window at the output's scale; one it scales itself besides (QT_SCALE_FACTOR)
    // has a surface of another size than the widgets'.
    if (windowSystemScale(*window) != scale) {
        logPictureFallback("Qt scales the window itself, so the window's surface has another "
                           "size than its widgets");
        return State::Refused;
    }
    if (isWholeScale(scale) && scale > 1 &&
        wl_proxy_get_version(reinterpret_cast<wl_proxy*>(globals.compositor)) <
            WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
        logPictureFallback("the compositor cannot take buffers at the output's scale");
        return State::Refused;
    }
    // Qt draws at a fractional scale only where the compositor prefers one, and then through
    // a viewport.
    if (!isWholeScale(scale) && !globals.viewporter) {
        logPictureFallback("the compositor offers no wp_viewporter for buffers at a fractional "
                           "scale");
        return State::Refused;
    }
    if (!makeBuffers(scale))
        return State::Refused;

    parent_ = parent;
    surface_ = wl_compositor_create_surface(globals.compositor);
    if (isWholeScale(scale)) {
        wl_surface_set_buffer_scale(surface_, static_cast<int>(std::lround(scale)));
    } else {
        viewport_ = wp_viewporter_get_viewport(globals.viewporter, surface_);
        wp_viewport_set_destination(viewport_, placed_.width(), placed_.height());
    }
    // An empty input region: the pointer passes through the subsurface to the window beneath.
    wl_region* nowhere = wl_compositor_create_region(globals.compositor);
    wl_surface_set_input_region(surface_, nowhere);
    wl_region_destroy(nowhere);
    // Opaque all over: the compositor need not draw the window beneath it.
    wl_region* everywhere = wl_compositor_create_region(globals.compositor);
    wl_region_add(everywhere, 0, 0, placed_.width(), placed_.height());
    wl_surface_set_opaque_region(surface_, everywhere);
    wl_region_destroy(everywhere);
    subsurface_ = wl_subcompositor_get_subsurface(globals.subcompositor, surface_, parent);
    // The window's surface has the top-level widget's coordinates.
    wl_subsurface_set_position(subsurface_, placed_.x(), placed_.y());
    wl_subsurface_set_desync(subsurface_);
    qCDebug(pictureSurfaceLog, "the pictures are shown from a subsurface at scale %g%s", scale,
            isWholeScale(scale) ? "" : ", through a viewport");
    return State::Placed;
}

bool WaylandPictureSurface::makeBuffers(double scale) {
    if (!isWholeScale(scale))
        return makeResampledBuffers(scale);
    placed_ = QRect(area_.mapTo(area_.window(), pictureRect_.topLeft() + changing_.topLeft()),
                    changing_.size());
    if (scale == 1) {
        for (const QImage* picture : pictures())
            buffers_.push_back(memory_.pool().buffer(
                picture->constBits(), static_cast<int>(picture->bytesPerLine()), changing_));
        return true;
    }
    return makeRepeatedBuffers(static_cast<int>(std::lround(scale)));
}

bool WaylandPictureSurface::makeRepeatedBuffers(int scale) {
    const QSize size = changing_.size() * scale;
    const int bytesPerLine = size.width() * WaylandShmPool::BytesPerPixel;
    const auto copyBytes = static_cast<std::size_t>(bytesPerLine) * size.height();
    if (!makeCopies(copyBytes * RepeatedCopies))
        return false;
    static constexpr wl_buffer_listener listener{.release = &WaylandPictureSurface::onReleased};
    repeatScale_ = scale;
    for (std::size_t i = 0; i < RepeatedCopies; ++i) {
        Copy& copy = copiesInUse_.emplace_back();
        copy.pixels = copies_->data() + i * copyBytes;
        copy.buffer = copies_->buffer(copy.pixels, bytesPerLine, QRect(QPoint(), size));
        wl_buffer_add_listener(copy.buffer, &listener, this);
    }
    return true;
}

bool WaylandPictureSurface::makeCopies(std::size_t bytes) {
    std::string why;
    copies_ = WaylandShmPool::make(memory_.globals().shm, bytes, why);
    if (!copies_)
        logPictureFallback(why.c_str());
    return copies_ != nullptr;
}

WaylandPictureSurface::Copy* WaylandPictureSurface::repeatedCopy(int index) {
    // A copy that holds the picture already serves even while the compositor holds it: its
    // pixels stay as they are.
    for (Copy& copy : copiesInUse_)
        if (copy.picture == index)
            return &copy;
    for (Copy& copy : copiesInUse_)
        if (!copy.held) {
            writeRepeated(*pictures()[static_cast<std::size_t>(index)], changing_, repeatScale_,
                          copy.pixels);
            copy.picture = index;
            return &copy;
        }
    return nullptr;
}

void WaylandPictureSurface::onReleased(void* data, wl_buffer* buffer) {
    auto& surface = *static_cast<WaylandPictureSurface*>(data);
    for (Copy& copy : surface.copiesInUse_)
        if (copy.buffer == buffer)
            copy.held = false;
    if (surface.newestGoes())
        surface.commit(surface.newest_);
}

bool WaylandPictureSurface::makeResampledBuffers(double scale) {
    const QWidget& window = *area_.window();
    const QRect areaInWindow(area_.mapTo(&window, QPoint(0, 0)), area_.size());
    const DevicePicture onDevice = devicePicture(
        QRect(area_.mapTo(&window, pictureRect_.topLeft()), pictureRect_.size()), changing_, scale);
    const QRect changing = onDevice.changing.translated(onDevice.picture.topLeft());
    const std::optional<LogicalSpan> x = wholeDeviceCover(changing.x(), changing.width(), scale);
    const std::optional<LogicalSpan> y = wholeDeviceCover(changing.y(), changing.height(), scale);
    if (!x || !y || !areaInWindow.contains(QRect(x->start, y->start, x->length, y->length))) {
        logPictureFallback("no part of the window around the pictures' changing part lies on "
                           "whole device pixels at this scale");
        return false;
    }
    placed_ = QRect(x->start, y->start, x->length, y->length);
    const QSize size = deviceRect(placed_, scale).size();
    const int bytesPerLine = size.width() * WaylandShmPool::BytesPerPixel;
    const auto pictureBytes = static_cast<std::size_t>(bytesPerLine) * size.height();
    if (!makeCopies(pictureBytes * pictures().size()))
        return false;
    // Each is made when first shown: resampling them all at once would hold the first frame
    // back by a good part of a second.
    buffers_.assign(pictures().size(), nullptr);
    resampling_ = {.scale = scale,
                   .picture = onDevice.picture.size(),
                   .part = placed_.translated(-areaInWindow.topLeft()),
                   .buffer = size};
    return true;
}

wl_buffer* WaylandPictureSurface::resampledBuffer(std::size_t index) {
    const Resampling& r = resampling_;
    const int bytesPerLine = r.buffer.width() * WaylandShmPool::BytesPerPixel;
    unsigned char* copy =
        copies_->data() + index * static_cast<std::size_t>(bytesPerLine) * r.buffer.height();
    QImage resampled = resampledPicture(*pictures()[index], r.picture);
    resampled.setDevicePixelRatio(r.scale);
    QImage buffer(copy, r.buffer.width(), r.buffer.height(), bytesPerLine, QImage::Format_RGB32);
    buffer.setDevicePixelRatio(r.scale);
    QPainter painter(&buffer);
    painter.translate(-r.part.topLeft());
    paintArea_(painter, r.part, resampled);
    painter.end();
    return copies_->buffer(copy, bytesPerLine, QRect(QPoint(), r.buffer));
}

void WaylandPictureSurface::commit(int index) {
    wl_buffer* buffer = nullptr;
    if (!copiesInUse_.empty()) {
        Copy* copy = repeatedCopy(index);
        // Every copy is still the compositor's: the first it lets go of takes the newest picture.
        if (!copy)
            return;
        copy->held = true;
        buffer = copy->buffer;
    } else {
        // These buffers are never written again, so one the compositor still holds can be
        // attached as it is.
        wl_buffer*& made = buffers_[static_cast<std::size_t>(index)];
        if (!made)
            made = resampledBuffer(static_cast<std::size_t>(index));
        buffer = made;
    }
    wl_surface_attach(surface_, buffer, 0, 0);
    wl_surface_damage(surface_, 0, 0, placed_.width(), placed_.height());
    const ShownChecks::Clock::time_point now = ShownChecks::Clock::now();
    if (!shown_.pending() && checks_.asks(now)) {
        shown_.ask(surface_);
        checks_.asked(now);
    }
    wl_surface_commit(surface_);
    // A full socket (the compositor is behind) keeps the rest for Qt's next flush; a broken
    // connection is Qt's to report, at the next pump.
    wl_display_flush(memory_.globals().display);
    committed_ = index;
}

void WaylandPictureSurface::frameShown(bool answered) {
    if (answered)
        checks_.answered(ShownChecks::Clock::now());
    // Unanswered, the newest picture still goes, once a wait: the window is up to date when it
    // is seen again.
    if (newest_ != committed_)
        commit(newest_);
}
