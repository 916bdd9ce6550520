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
