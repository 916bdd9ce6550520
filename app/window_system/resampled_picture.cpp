#include "resampled_picture.h"

QImage resampledPicture(const QImage& picture, QSize size) {
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}
