#pragma once

#include "picture_surface.h"

#include <QRect>
#include <QTimer>

#include <memory>
#include <span>

class QWidget;

// On X11: the part of the pictures that changes from frame to frame, at the window's scale
// (each pixel repeated at a whole scale, resampled as the display area resamples it at any
// other), each uploaded once into a pixmap of the X server (the first with the first frame, the
// others in the moments after), shown by a child window of the program's window that covers
// that part. Showing a picture makes its pixmap the child's background and clears the child:
// the server copies the pixels itself, and repaints them itself after an expose. The child
// takes no input: the pointer's moves, clicks and crossings go to the window beneath, as
// before.
class X11PictureSurface : public PictureSurface {
public:
    // The surface for `pictures` in `area` (a widget of a native top-level window), drawn at
    // `pictureRect` (area coordinates), of which only `changing` (picture coordinates) differs
    // between them. Null, with the reason logged, where the server cannot take them as they
    // are (see the .cpp).
    static std::unique_ptr<X11PictureSurface> make(const QWidget& area, QRect pictureRect,
                                                   std::span<const QImage* const> pictures,
                                                   QRect changing);
    ~X11PictureSurface() override;
    X11PictureSurface(const X11PictureSurface&) = delete;
    X11PictureSurface& operator=(const X11PictureSurface&) = delete;

    bool show(const QImage& picture) override;

private:
    struct Resources;
    X11PictureSurface(std::unique_ptr<Resources> resources,
                      std::span<const QImage* const> pictures);

    // Uploads the first picture not yet in the server, if any.
    void uploadNext();

    std::unique_ptr<Resources> resources_;
    QTimer uploads_;
    int onShow_ = -1;
};
