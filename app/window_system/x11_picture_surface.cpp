#include "x11_picture_surface.h"

#include "picture_surface_log.h"
#include "resampled_picture.h"
#include "view_placement.h"

#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

template <typename Reply> struct Freed {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, Freed<Reply>>;

constexpr std::uint8_t PictureDepth = 24;

// Uploading all eighteen pictures at once would hold the window's first frame back by tens of
// milliseconds; one a tick after it, each a few milliseconds of work, they are all in the
// server within a fraction of a second, long before the beat needs most of them.
constexpr std::chrono::milliseconds UploadInterval{10};

// Whether the server keeps a 24-bit picture as the program does (32-bit pixels of 0xRRGGBB in
// the machine's own byte order): then the pictures go to it as they are, with no conversion.
bool takesPicturesAsTheyAre(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (setup->image_byte_order !=
        (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST))
        return false;
    bool thirtyTwoBitPixels = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == PictureDepth)
            thirtyTwoBitPixels = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    const Owned<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!thirtyTwoBitPixels || !attributes || !geometry || geometry->depth != PictureDepth)
        return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth))
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual))
                if (visual.data->visual_id == attributes->visual)
                    return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                           visual.data->red_mask == 0xff0000 &&
                           visual.data->green_mask == 0x00ff00 &&
                           visual.data->blue_mask == 0x0000ff;
    return false;
}

// Sends `picture` into `pixmap` in bands that each fit in one request.
void upload(xcb_connection_t* connection, xcb_pixmap_t pixmap, xcb_gcontext_t gc,
            const QImage& picture) {
    constexpr std::uint32_t RequestHeaderBytes = 24;
    const std::uint32_t requestBytes = xcb_get_maximum_request_length(connection) * 4;
    const auto lineBytes = static_cast<std::uint32_t>(picture.bytesPerLine());
    const int bandLines = static_cast<int>((requestBytes - RequestHeaderBytes) / lineBytes);
    for (int top = 0; top < picture.height(); top += bandLines) {
        const int lines = std::min(bandLines, picture.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                      static_cast<std::uint16_t>(picture.width()),
                      static_cast<std::uint16_t>(lines), 0, static_cast<std::int16_t>(top), 0,
                      PictureDepth, lineBytes * static_cast<std::uint32_t>(lines),
                      picture.constScanLine(top));
    }
}

} // namespace

// The objects the surface made on the X server, and the connection they live on.
struct X11PictureSurface::Resources {
    xcb_connection_t* connection = nullptr;
    xcb_window_t child = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;
    QRect changing; // in picture coordinates
    double scale = 1;
    QSize deviceSize;                  // the whole picture's, in device pixels
    QRect deviceChanging;              // the changing part's, in device pixels of the picture
    std::vector<xcb_pixmap_t> pixmaps; // XCB_NONE until first shown

    ~Resources() {
        // Gone with the connection when the server is: nothing is sent to a broken one.
        if (xcb_connection_has_error(connection))
            return;
        xcb_destroy_window(connection, child);
        xcb_free_gc(connection, gc);
        for (const xcb_pixmap_t pixmap : pixmaps)
            if (pixmap != XCB_NONE)
                xcb_free_pixmap(connection, pixmap);
        xcb_flush(connection);
    }

    // The pixmap of the changing part of `picture`, made and uploaded the first time it is
    // asked for.
    xcb_pixmap_t pixmapOf(size_t index, const QImage& picture) {
        if (pixmaps[index] != XCB_NONE)
            return pixmaps[index];
        const QImage part = devicePart(picture);
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, PictureDepth, pixmap, child,
                          static_cast<std::uint16_t>(part.width()),
                          static_cast<std::uint16_t>(part.height()));
        upload(connection, pixmap, gc, part);
        return pixmaps[index] = pixmap;
    }

    // The changing part of `picture` as the screen shows it: at a whole scale each pixel
    // repeated, at any other cut from the whole picture resampled as the display area resamples
    // it, so that it meets what the area draws around it with no seam.
    QImage devicePart(const QImage& picture) const {
        if (isWholeScale(scale))
            return picture.copy(changing)
                .convertToFormat(QImage::Format_RGB32)
                .scaled(deviceChanging.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return resampledPicture(picture, deviceSize).copy(deviceChanging);
    }
};

std::unique_ptr<X11PictureSurface> X11PictureSurface::make(const QWidget& area, QRect pictureRect,
                                                           std::span<const QImage* const> pictures,
                                                           QRect changing) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    const QWidget& window = *area.window();
    const auto parent = static_cast<xcb_window_t>(window.winId());
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const double scale = area.devicePixelRatioF();
    const auto refuse = [](const char* why) {
        logPictureFallback(why);
        return nullptr;
    };
    if (!connection || pictures.empty() || changing.isEmpty())
        return refuse("there is no X connection or nothing to show");
    if (!takesPicturesAsTheyAre(connection, parent))
        return refuse("the window is not 24 bits deep in 0xRRGGBB pixels of the machine's byte "
                      "order");
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present)
        return refuse("the X server has no SHAPE extension, so a child window would take the "
                      "pointer's input");

    auto resources = std::make_unique<Resources>();
    resources->connection = connection;
    resources->changing = changing;
    resources->scale = scale;
    resources->pixmaps.assign(pictures.size(), XCB_NONE);
    const DevicePicture onDevice = devicePicture(
        QRect(area.mapTo(&window, pictureRect.topLeft()), pictureRect.size()), changing, scale);
    resources->deviceSize = onDevice.picture.size();
    resources->deviceChanging = onDevice.changing;
    const QRect device = onDevice.changing.translated(onDevice.picture.topLeft());
    // The child takes the depth and visual of the window it is in; it has no background until
    // the first picture is shown, so the pixels beneath stay until then.
    resources->child = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, resources->child, parent,
                      static_cast<std::int16_t>(device.x()), static_cast<std::int16_t>(device.y()),
                      static_cast<std::uint16_t>(device.width()),
                      static_cast<std::uint16_t>(device.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // An empty input shape: the pointer passes through the child to the window beneath.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, resources->child, 0, 0, 0, nullptr);
    resources->gc = xcb_generate_id(connection);
    xcb_create_gc(connection, resources->gc, resources->child, 0, nullptr);
    xcb_map_window(connection, resources->child);
    xcb_flush(connection);
    qCDebug(pictureSurfaceLog, "the pictures are shown from server pixmaps at scale %g", scale);
    return std::unique_ptr<X11PictureSurface>(
        new X11PictureSurface(std::move(resources), pictures));
}

X11PictureSurface::X11PictureSurface(std::unique_ptr<Resources> resources,
                                     std::span<const QImage* const> pictures)
    : PictureSurface(pictures), resources_(std::move(resources)) {
    uploads_.setInterval(UploadInterval);
    QObject::connect(&uploads_, &QTimer::timeout, [this] { uploadNext(); });
}

X11PictureSurface::~X11PictureSurface() = default;

void X11PictureSurface::uploadNext() {
    const auto missing =
        std::find(resources_->pixmaps.begin(), resources_->pixmaps.end(), XCB_NONE);
    if (missing == resources_->pixmaps.end()) {
        uploads_.stop();
        return;
    }
    const auto index = static_cast<size_t>(missing - resources_->pixmaps.begin());
    resources_->pixmapOf(index, *pictures()[index]);
    xcb_flush(resources_->connection);
}

bool X11PictureSurface::show(const QImage& picture) {
    const int index = indexOf(picture);
    if (index < 0)
        return false;
    if (index == onShow_)
        return true;
    if (onShow_ < 0)
        uploads_.start();
    onShow_ = index;
    xcb_connection_t* connection = resources_->connection;
    const xcb_pixmap_t pixmap = resources_->pixmapOf(static_cast<size_t>(index), picture);
    xcb_change_window_attributes(connection, resources_->child, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(connection, 0, resources_->child, 0, 0, 0, 0);
    xcb_flush(connection);
    return true;
}
