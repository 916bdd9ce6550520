#include "frame_catalogue.h"

#include "picture_holders.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr QSize FrameSize{700, 490};

// A 24-bit server shows the decoded pixels unchanged, so a true match is exact. The limit
// is a few dozen wrong pixels: one torn row, or a flat placeholder frame drawn a pixel off
// (about 0.1), is above it.
constexpr double MatchLimit = 0.02;
// The frames differ from each other by much more than this, even where the beat moves least.
constexpr double RunnerUpMargin = 0.5;

// Both pictures are Format_RGB32 with the unused byte at 0xff, so every byte but that one
// is a colour channel, and a plain loop over bytes is one the compiler can vectorise.
double meanAbsoluteDifference(const QImage& a, const QImage& b) {
    qint64 sum = 0;
    const qsizetype rowBytes = qsizetype{a.width()} * 4;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* rowA = a.constScanLine(y);
        const uchar* rowB = b.constScanLine(y);
        int rowSum = 0;
        for (qsizetype i = 0; i < rowBytes; ++i)
            rowSum += std::abs(rowA[i] - rowB[i]);
        sum += rowSum;
    }
    return static_cast<double>(sum) / (3.0 * a.width() * a.height());
}

} // namespace

int frameAfter(int frame, int steps) {
    return ((frame + steps) % FrameCount + FrameCount) % FrameCount;
}

int stepsForward(int from, int to) {
    return frameAfter(to, -from);
}

bool FrameCatalogue::load(const QString& dir) {
    try {
        const PictureHolders holders = decodePictureHolders(dir);
        for (int i = 0; i < FrameCount; ++i)
            frames_[static_cast<std::size_t>(i)] =
                holders[i].picture.convertToFormat(QImage::Format_RGB32);
        return true;
    } catch (const FrameDecodeError& error) {
        error_ = QString::fromStdString(error.what());
        return false;
    }
}

FrameLikeness FrameCatalogue::likeness(const QImage& picture) const {
    FrameLikeness result{-1, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity()};
    if (picture.size() != FrameSize)
        return result;
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < FrameCount; ++i) {
        const double difference = meanAbsoluteDifference(pixels, frame(i));
        if (difference < result.difference) {
            result.runnerUpDifference = result.difference;
            result.difference = difference;
            result.closest = i;
        } else if (difference < result.runnerUpDifference) {
            result.runnerUpDifference = difference;
        }
    }
    return result;
}

std::optional<int> FrameCatalogue::identify(const QImage& picture) const {
    const FrameLikeness likeness = this->likeness(picture);
    if (likeness.difference <= MatchLimit &&
        likeness.runnerUpDifference >= likeness.difference + RunnerUpMargin)
        return likeness.closest;
    return std::nullopt;
}
