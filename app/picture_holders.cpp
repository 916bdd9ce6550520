#include "picture_holders.h"

#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Where a blank picture's pixels are, and how they are laid out.
struct PictureMemory {
    uchar* pixels = nullptr;
    QSize size;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
};

// A picture in `memory` holding a copy of `picture`.
QImage copiedInto(const PictureMemory& memory, const QImage& picture) {
    QImage shared(memory.pixels, memory.size.width(), memory.size.height(), memory.bytesPerLine,
                  memory.format);
    const QImage converted = picture.convertToFormat(memory.format);
    const auto lineBytes =
        static_cast<size_t>(std::min(shared.bytesPerLine(), converted.bytesPerLine()));
    for (int row = 0; row < std::min(shared.height(), converted.height()); ++row)
        std::memcpy(shared.scanLine(row), converted.constScanLine(row), lineBytes);
    return shared;
}

// Decodes holder i into holders[i], in the memory of `blank` if it has some; returns why it
// could not.
std::optional<QString> decodeHolder(PictureHolders& holders, int i, const QString& resourceDir,
                                    QImage blank) {
    const int number = i + 1;
    const QString path = resourceDir + QLatin1Char('/') + QString::fromStdString(frameFileName(i));
    QImageReader reader(path);
    // Qt's decoder writes into a picture of the right size and format where it is given one.
    // The blank's memory has this one reference, so writing to it copies nothing.
    const PictureMemory memory{blank.isNull() ? nullptr : blank.bits(), blank.size(),
                               blank.bytesPerLine(), blank.format()};
    QImage picture = std::move(blank);
    if (!reader.read(&picture))
        picture = QImage();
    if (picture.isNull())
        return QStringLiteral("cannot decode frame %1 (Image%2, %3): %4")
            .arg(i)
            .arg(number)
            .arg(path, reader.errorString());
    if (picture.size() != FrameSize)
        return QStringLiteral("frame %1 (Image%2, %3) is %4 × %5 px, not %6 × %7")
            .arg(i)
            .arg(number)
            .arg(path)
            .arg(picture.width())
            .arg(picture.height())
            .arg(FrameWidth)
            .arg(FrameHeight);
    if (memory.pixels && picture.constBits() != memory.pixels)
        picture = copiedInto(memory, picture);
    holders[i] = {QStringLiteral("Image%1").arg(number), std::move(picture)};
    return std::nullopt;
}

} // namespace

PictureHolders decodePictureHolders(const QString& resourceDir, std::vector<QImage> into) {
    into.resize(FrameCount);
    // The frames are independent: one thread decodes the odd ones while this one decodes the
    // even ones, which brings the first frame to the screen sooner on a machine with two cores.
    PictureHolders holders;
    std::array<std::optional<QString>, FrameCount> failures;
    auto decodeEvery = [&](int first) {
        for (int i = first; i < FrameCount; i += 2)
            failures[i] = decodeHolder(holders, i, resourceDir, std::exchange(into[i], {}));
    };
    {
        std::jthread odd(decodeEvery, 1);
        decodeEvery(0);
    }
    for (const auto& failure : failures) {
        if (failure)
            throw FrameDecodeError(failure->toStdString());
    }
    return holders;
}

QRect areaThatDiffers(const PictureHolders& holders) {
    const QImage& first = holders[0].picture;
    QRect area;
    for (const PictureHolder& holder : holders) {
        const QImage& other = holder.picture;
        if (other.size() != first.size() || other.format() != first.format())
            return first.rect();
        const auto pixelsPerLine = static_cast<size_t>(first.bytesPerLine()) / sizeof(QRgb);
        for (int row = 0; row < first.height(); ++row) {
            const auto* a = reinterpret_cast<const QRgb*>(first.constScanLine(row));
            const auto* b = reinterpret_cast<const QRgb*>(other.constScanLine(row));
            // Most rows are alike all through; a differing one is narrowed from both ends.
            if (std::memcmp(a, b, pixelsPerLine * sizeof(QRgb)) == 0)
                continue;
            size_t left = 0;
            while (a[left] == b[left])
                ++left;
            size_t right = pixelsPerLine;
            while (a[right - 1] == b[right - 1])
                --right;
            area |= QRect(static_cast<int>(left), row, static_cast<int>(right - left), 1);
        }
    }
    return area & first.rect();
}
