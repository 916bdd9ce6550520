// The least an X11 client can do to show the beat: the eighteen frames uploaded once as pixmaps
// of the server's, then one CopyArea of the part that changes between them a frame, at the frames
// a second it is given (X11 tells a client nothing of the screen's refresh).
//
//   floor-x11 FRAMES_A_SECOND

#include "frame_pictures.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int Depth = 24;

// One picture into a pixmap of the server's, in strips that each fit a request.
xcb_pixmap_t upload(xcb_connection_t* x, xcb_window_t window, xcb_gcontext_t gc,
                    const QImage& picture) {
    const xcb_pixmap_t pixmap = xcb_generate_id(x);
    xcb_create_pixmap(x, Depth, pixmap, window, std::uint16_t(picture.width()),
                      std::uint16_t(picture.height()));
    const auto rowBytes = std::uint32_t(picture.bytesPerLine());
    const int rowsARequest = int((xcb_get_maximum_request_length(x) * 4 - 64) / rowBytes);
    for (int top = 0; top < picture.height(); top += rowsARequest) {
        const int rows = std::min(rowsARequest, picture.height() - top);
        xcb_put_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(picture.width()),
                      std::uint16_t(rows), 0, std::int16_t(top), 0, Depth, rows * rowBytes,
                      picture.constScanLine(top));
    }
    return pixmap;
}

void copy(xcb_connection_t* x, xcb_pixmap_t from, xcb_window_t to, xcb_gcontext_t gc,
          const QRect& part) {
    xcb_copy_area(x, from, to, gc, std::int16_t(part.x()), std::int16_t(part.y()),
                  std::int16_t(part.x() + PictureAt.x()), std::int16_t(part.y() + PictureAt.y()),
                  std::uint16_t(part.width()), std::uint16_t(part.height()));
    xcb_flush(x);
}

} // namespace

int main(int argc, char** argv) {
    const double rate = argc == 2 ? std::atof(argv[1]) : 0;
    const std::vector<QImage> frames = loadFrames(FLYER_FRAMES_DIR);
    if (!(rate > 0) || frames.empty()) {
        std::fprintf(stderr, "usage: floor-x11 FRAMES_A_SECOND (with the frames in %s)\n",
                     FLYER_FRAMES_DIR);
        return EXIT_FAILURE;
    }
    const QRect changing = changingPart(frames);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "floor-x11: cannot reach the X server that DISPLAY names\n");
        return EXIT_FAILURE;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    const std::uint32_t gray = 0xc0c0c0;
    xcb_create_window(x, Depth, window, screen->root, 0, 0, std::uint16_t(WindowSize.width()),
                      std::uint16_t(WindowSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, &gray);
    const xcb_gcontext_t gc = xcb_generate_id(x);
    xcb_create_gc(x, gc, window, 0, nullptr);
    std::vector<xcb_pixmap_t> pixmaps;
    for (const QImage& frame : frames)
        pixmaps.push_back(upload(x, window, gc, frame));
    xcb_map_window(x, window);
    copy(x, pixmaps[0], window, gc, frames[0].rect());

    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    const auto periodNs = std::llround(1e9 / rate);
    for (std::size_t frame = 1;; frame = (frame + 1) % pixmaps.size()) {
        const long long next = due.tv_nsec + periodNs;
        due.tv_sec += time_t(next / 1'000'000'000);
        due.tv_nsec = long(next % 1'000'000'000);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        copy(x, pixmaps[frame], window, gc, changing);
        if (xcb_connection_has_error(x))
            return EXIT_SUCCESS;
    }
}
