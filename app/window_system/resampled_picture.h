#pragma once

#include <QImage>
#include <QRect>

// How far, in pixels of the resampled picture, a pixel of the picture reaches through the
// filter: where two pictures differ, their resamples differ this much further around.
inline constexpr int ResampleReach = 2;

// `picture` resampled to `size`, 32 bits a pixel. The filter averages the picture's pixels that
// each resampled pixel covers, so that no pixel of the picture is dropped or repeated. Every
// path to the screen resamples through this one function, so that the parts they each show
// meet with no seam.
QImage resampledPicture(const QImage& picture, QSize size);

// `area` of a picture `from` large, in the picture resampled to `to`: the pixels it covers there,
// and as far around as the filter reaches.
QRect resampledArea(QRect area, QSize from, QSize to);

// The device pixels of a window at `scale` that `logical`, a rectangle of the window, covers as
// Qt fills it.
QRect deviceRect(QRect logical, double scale);

// Where a picture lies on a window's device pixels at `scale`: all of it, drawn at `picture` (a
// rectangle of the window), and the part of it that changes between pictures, `changing` of
// the picture at its own size, in the device pixels of the picture as shown. At a whole scale
// each pixel of the picture is a block of device pixels; at any other the picture is resampled,
// so that part reaches as far around as the filter does, within the picture.
struct DevicePicture {
    QRect picture;  // in the window's device pixels
    QRect changing; // in the picture's device pixels
};
DevicePicture devicePicture(QRect picture, QRect changing, double scale);
