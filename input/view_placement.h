#pragma once

#include <optional>

// The window's usual view is the picture inside its 2-px border with one row of the display
// area below it, at the picture's own size. A window system may impose another window size (a
// tiling layout, say): the view then keeps its size, centred, or where the window is too small
// for it, shrinks with the picture, which keeps its proportions and is never cut.
struct ViewPlacement {
    int left = 0; // the view's top-left corner in the window
    int top = 0;
    int width = 0;
    int height = 0;
    int pictureWidth = 0; // the picture as shown
    int pictureHeight = 0;
};

// The view's frame around the picture: the border on every side, and the rows of background
// below the picture that the view shows as well.
struct ViewFrame {
    int border;
    int rowsBelow;
};

ViewPlacement placeView(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                        ViewFrame frame);

// The pixel of the picture at its own size, `size` pixels long, under pixel `shown` of the
// picture as shown, `shownSize` long. Beyond the picture as well: a pointer held outside it
// keeps the picture's measure.
int unscaledPixel(int shown, int shownSize, int size);

// Whether a screen of `scale` device pixels to the logical one shows each logical pixel as a
// whole block of device pixels.
bool isWholeScale(double scale);

// A span of the window, `start` and `length` logical pixels, on a screen of `scale` device
// pixels to the logical one: from the device pixel nearest its start to the one nearest its
// end, as Qt fills a rectangle there, so that what is drawn beside it meets it with no gap or
// overlap.
struct DeviceSpan {
    int start = 0;
    int length = 0;
};
DeviceSpan deviceSpan(int start, int length, double scale);

// The smallest span of the window, in logical pixels, whose both ends lie on device pixels'
// edges at `scale` and which covers device pixels `deviceStart` to `deviceStart + deviceLength`.
// A surface of the window's own placed there meets the window's pixels exactly, wherever the
// compositor puts the window; none for a scale with no such ends within 120 logical pixels.
struct LogicalSpan {
    int start = 0;
    int length = 0;
};
std::optional<LogicalSpan> wholeDeviceCover(int deviceStart, int deviceLength, double scale);
