#include "view_placement.h"

#include <algorithm>
#include <cmath>

ViewPlacement placeView(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                        ViewFrame frame) {
    const int aroundWidth = 2 * frame.border;
    // The border's bottom edge lies below the rows the view shows.
    const int aroundHeight = frame.border + frame.rowsBelow;
    ViewPlacement view{.pictureWidth = pictureWidth, .pictureHeight = pictureHeight};
    if (windowWidth < pictureWidth + aroundWidth || windowHeight < pictureHeight + aroundHeight) {
        const double scale =
            std::min(static_cast<double>(windowWidth - aroundWidth) / pictureWidth,
                     static_cast<double>(windowHeight - aroundHeight) / pictureHeight);
        // Whatever the window, a picture of a pixel or more: a view larger than the window is
        // cut by it, but never to nothing.
        view.pictureWidth = std::max(1, static_cast<int>(std::lround(pictureWidth * scale)));
        view.pictureHeight = std::max(1, static_cast<int>(std::lround(pictureHeight * scale)));
    }
    view.width = view.pictureWidth + aroundWidth;
    view.height = view.pictureHeight + aroundHeight;
    view.left = std::max(0, (windowWidth - view.width) / 2);
    view.top = std::max(0, (windowHeight - view.height) / 2);
    return view;
}

int unscaledPixel(int shown, int shownSize, int size) {
    if (shownSize == size)
        return shown;
    // The first and last shown pixels are the picture's first and last.
    const double ratio = shownSize > 1 ? static_cast<double>(size - 1) / (shownSize - 1) : size;
    return static_cast<int>(std::lround(shown * ratio));
}

bool isWholeScale(double scale) {
    return std::abs(scale - std::round(scale)) < 1e-6;
}

DeviceSpan deviceSpan(int start, int length, double scale) {
    // Halves round up, as Qt rounds the edges of a filled rectangle.
    const auto nearest = [scale](int logical) {
        return static_cast<int>(std::floor(logical * scale + 0.5));
    };
    return {nearest(start), nearest(start + length) - nearest(start)};
}

std::optional<LogicalSpan> wholeDeviceCover(int deviceStart, int deviceLength, double scale) {
    // Compositors give fractional scales in 120ths: some step of at most 120 logical pixels is
    // a whole number of device pixels.
    constexpr int LongestStep = 120;
    for (int step = 1; step <= LongestStep; ++step) {
        const double deviceStep = step * scale;
        if (!isWholeScale(deviceStep))
            continue;
        const double whole = std::round(deviceStep);
        const auto first = static_cast<int>(std::floor(deviceStart / whole));
        const auto last = static_cast<int>(std::ceil((deviceStart + deviceLength) / whole));
        return LogicalSpan{first * step, (last - first) * step};
    }
    return std::nullopt;
}
