#include "floor_client.h"
#include "floor_rate.h"
#include "measurements.h"
#include "picture_holders.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Depth = 24;

// One frame into a pixmap of the server's, in strips that fit a request.
xcb_pixmap_t upload(xcb_connection_t* x, xcb_window_t window, xcb_gcontext_t gc,
                    const QImage& frame) {
    const QImage pixels = frame.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(x);
    xcb_create_pixmap(x, Depth, pixmap, window, static_cast<uint16_t>(pixels.width()),
                      static_cast<uint16_t>(pixels.height()));
    const std::uint32_t requestBytes = xcb_get_maximum_request_length(x) * 4 - 64;
    const int rowsAPut = std::max(1, static_cast<int>(requestBytes / pixels.bytesPerLine()));
    for (int top = 0; top < pixels.height(); top += rowsAPut) {
        const int rows = std::min(rowsAPut, pixels.height() - top);
        xcb_put_image(
            x, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(pixels.width()),
            static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, Depth,
            static_cast<std::uint32_t>(rows * pixels.bytesPerLine()), pixels.constScanLine(top));
    }
    return pixmap;
}

} // namespace

// The least a client can spend to show the beat on X11: the eighteen frames as pixmaps of the
// server's, uploaded once, and one CopyArea of the part that differs between them a frame, at
// the frames a second of argv[2] (the driver gives the screen's refresh as a rate: X11 has no
// frame callback).
int runX11FloorMode(int argc, char** argv) {
    const std::optional<double> rate = parseFloorRate(argc > 2 ? argv[2] : "");
    if (!rate || *rate == 0) {
        std::fprintf(stderr, "floor-x11: the frames a second to show are needed, not \"%s\"\n",
                     argc > 2 ? argv[2] : "");
        return EXIT_FAILURE;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen"); // Qt only decodes the frames here
    QGuiApplication app(argc, argv);
    const PictureHolders holders = decodePictureHolders();
    const QRect changing = areaThatDiffers(holders);

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "floor-x11: cannot connect to the X server\n");
        return EXIT_FAILURE;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    const QSize size = holders[0].picture.size();
    xcb_create_window(x, Depth, window, screen->root, 0, 0, static_cast<uint16_t>(size.width()),
                      static_cast<uint16_t>(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(x, window);
    const xcb_gcontext_t gc = xcb_generate_id(x);
    xcb_create_gc(x, gc, window, 0, nullptr);
    std::vector<xcb_pixmap_t> frames;
    for (const PictureHolder& holder : holders)
        frames.push_back(upload(x, window, gc, holder.picture));
    xcb_copy_area(x, frames[0], window, gc, 0, 0, 0, 0, static_cast<uint16_t>(size.width()),
                  static_cast<uint16_t>(size.height()));
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    runPaced(*rate, sleepUntil, [&](int frame) {
        xcb_copy_area(x, frames[static_cast<std::size_t>(frame) % frames.size()], window, gc,
                      static_cast<int16_t>(changing.x()), static_cast<int16_t>(changing.y()),
                      static_cast<int16_t>(changing.x()), static_cast<int16_t>(changing.y()),
                      static_cast<uint16_t>(changing.width()),
                      static_cast<uint16_t>(changing.height()));
        xcb_flush(x);
    });
    xcb_disconnect(x);
    return EXIT_SUCCESS;
}
