#pragma once

#include <algorithm>
#include <functional>
#include <span>

class QImage;
class QPainter;
class QRect;

// Paints a part of the display area (its own coordinates) onto a painter at the window's scale,
// as the area shows a picture resampled to the device pixels it covers, with the border and
// background around it: where a surface must cover more than its pictures' changing part to lie
// on whole device pixels, it shows what the area would.
using AreaPainter =
    std::function<void(QPainter& painter, const QRect& part, const QImage& resampled)>;

// A path of the window system's own from the display area's pictures to the screen, near what
// the window system itself costs to show a picture: the pictures are handed to the window
// system once, and showing one is a request or two. The display area keeps drawing through
// Qt's backing store what the surface does not cover (its border, the rows that never change),
// and everything while the surface cannot show.
class PictureSurface {
public:
    virtual ~PictureSurface() = default;

    // Puts `picture`, one of those the surface was made for, on the screen in place of the one
    // on show. The newest picture asked for reaches the screen by its next refresh but one, with
    // no further call, and stays there through exposes. False where the surface cannot show it
    // (not yet on a screen, say): the display area then paints it through Qt.
    virtual bool show(const QImage& picture) = 0;

protected:
    // The pictures are its owner's, and outlive the surface.
    explicit PictureSurface(std::span<const QImage* const> pictures) : pictures_(pictures) {}

    std::span<const QImage* const> pictures() const { return pictures_; }
    // Where `picture` is among the surface's pictures, or -1 for none of them.
    int indexOf(const QImage& picture) const {
        const auto found = std::find(pictures_.begin(), pictures_.end(), &picture);
        return found == pictures_.end() ? -1 : static_cast<int>(found - pictures_.begin());
    }

private:
    std::span<const QImage* const> pictures_;
};
