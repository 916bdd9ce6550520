#pragma once

#include <QImage>
#include <QMargins>
#include <QSize>

// The soft shadow the desktop's own programs cast around their windows: a few blurred layers,
// offset downwards, stronger around the active window than around the others. Drawn around a
// window whose top corners are rounded by `cornerRadius` and whose bottom ones are square.
class WindowShadow {
public:
    // How far the shadow reaches beyond the window on each side.
    static QMargins margins();

    // The shadow around a window of `window` pixels, in an image whose size is that of the
    // window grown by margins(), at `scale` device pixels to the window's pixel. Made once for
    // each look and kept until the window's size or scale changes.
    const QImage& around(QSize window, double scale, int cornerRadius, bool active);

private:
    struct Made {
        QSize window;
        double scale = 0;
        QImage image;
    };
    Made active_;
    Made inactive_;
};
