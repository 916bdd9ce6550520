/*
 * Resamples pictures and finds where rectangles of a picture land on a window's device pixels;
 * devicePicture builds on deviceRect and resampledArea.
 */
#include "resampled_picture.h"

#include "view_placement.h"

#include <cmath>

QImage resampledPicture(const QImage& picture, QSize size) {
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QRect resampledArea(QRect area, QSize from, QSize to) {
    const double sx = static_cast<double>(to.width()) / from.width();
    const double sy = static_cast<double>(to.height()) / from.height();
    // Example: area (10,10,4,4) from 100x100 to 150x150 scales to (15,15,6,6), then grows by
    // ResampleReach to (13,13,10,10).
    return QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy)
        .toAlignedRect()
        .adjusted(-ResampleReach, -ResampleReach, ResampleReach, ResampleReach);
}

QRect deviceRect(QRect logical, double scale) {
    const DeviceSpan x = deviceSpan(logical.x(), logical.width(), scale);
    const DeviceSpan y = deviceSpan(logical.y(), logical.height(), scale);
    return {x.start, y.start, x.length, y.length};
}

DevicePicture devicePicture(QRect picture, QRect changing, double scale) {
    const QRect device = deviceRect(picture, scale);
    // At scale 2, changing (3,4,5,5) becomes (6,8,10,10), with no filter reach.
    if (isWholeScale(scale)) {
        const int whole = static_cast<int>(std::lround(scale));
        return {device, QRect(changing.topLeft() * whole, changing.size() * whole)};
    }
    // The grown area may run past the picture, so it is clipped to the device picture at origin
    // 0,0.
    return {device, resampledArea(changing, picture.size(), device.size()) &
                        QRect(QPoint(0, 0), device.size())};
}
