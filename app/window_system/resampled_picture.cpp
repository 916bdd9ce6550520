#include "resampled_picture.h"

#include "view_placement.h"

QImage resampledPicture(const QImage& picture, QSize size) {
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QRect resampledArea(QRect area, QSize from, QSize to) {
    const double sx = static_cast<double>(to.width()) / from.width();
    const double sy = static_cast<double>(to.height()) / from.height();
    return QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy)
        .toAlignedRect()
        .adjusted(-ResampleReach, -ResampleReach, ResampleReach, ResampleReach);
}

QRect deviceRect(QRect logical, double scale) {
    const DeviceSpan x = deviceSpan(logical.x(), logical.width(), scale);
    const DeviceSpan y = deviceSpan(logical.y(), logical.height(), scale);
    return {x.start, y.start, x.length, y.length};
}
