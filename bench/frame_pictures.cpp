/*
 * Loads the eighteen numbered JPEG frames as 32-bit pixels and finds the smallest rectangle in
 * which any of them differs from the first, by trimming equal pixels from both ends of each row.
 */
#include "frame_pictures.h"

std::vector<QImage> loadFrames(const QString& directory) {
    std::vector<QImage> frames;
    for (int number = 1; number <= 18; ++number) {
        // The number is padded to two digits, so 7 gives image07.jpg.
        QImage frame(directory + QStringLiteral("/image%1.jpg").arg(number, 2, 10, QChar('0')));
        if (frame.isNull())
            return {};
        // Converting to RGB32 lets rows be compared as QRgb words and copied byte for byte into
        // XRGB8888 buffers.
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

QRect changingPart(const std::vector<QImage>& frames) {
    QRect changing;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        for (int y = 0; y < frames[i].height(); ++y) {
            const auto* first = reinterpret_cast<const QRgb*>(frames[0].constScanLine(y));
            const auto* row = reinterpret_cast<const QRgb*>(frames[i].constScanLine(y));
            int left = 0;
            int right = frames[i].width() - 1;
            // A row whose differing pixels run from 10 to 20 leaves left = 10 and right = 20,
            // adding QRect(10, y, 11, 1) to the union.
            while (left <= right && first[left] == row[left])
                ++left;
            while (right > left && first[right] == row[right])
                --right;
            if (left <= right)
                changing |= QRect(left, y, right - left + 1, 1);
        }
    }
    return changing;
}
