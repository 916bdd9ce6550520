#include "frame_catalogue.h"

#include "picture_holders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// From row 241 down the eighteen frames are identical, so one of these rows finds the
// picture whatever frame is on show.
constexpr int SharedRow = 300;

// A 24-bit server shows the decoded pixels unchanged, so a true match is exact. The limit
// is a few dozen wrong pixels: one torn row, or a flat placeholder frame drawn a pixel off
// (about 0.1), is above it.
constexpr double MatchLimit = 0.02;
// A picture of another size is compared with the frames resampled by QImage's smooth scaling.
// At a scale of 1.5 another good filter (bilinear, as QPainter's smooth pixmap transform does
// it) differs from that by less than 0.01; the frame's pixels repeated, as a painter shows a
// picture at that scale, differ by about 1.4, and the frame resampled twice over (to a pixel
// larger and back, or to a pixel smaller and up) by 0.7 to 1.1.
constexpr double ResampleLimit = 0.5;
// The frames differ from each other by much more than this, even where the beat moves least.
constexpr double RunnerUpMargin = 0.5;

// Both pictures are Format_RGB32 with the unused byte at 0xff, so every byte but that one
// is a colour channel, and a plain loop over bytes is one the compiler can vectorise.
double meanAbsoluteDifference(const QImage& a, const QImage& b) {
    qint64 sum = 0;
    const qsizetype rowBytes = qsizetype{a.width()} * qsizetype{sizeof(QRgb)};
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
    if (picture.size() != FrameSize)
        return resampledLikeness(picture);
    return closest(picture, frames_);
}

FrameLikeness FrameCatalogue::resampledLikeness(const QImage& picture) const {
    if (picture.isNull())
        return closest(QImage(), frames_);
    FrameLikeness likeness = closest(picture, resampledFrames(picture.size()));
    likeness.allowed = ResampleLimit;
    return likeness;
}

const QImage& FrameCatalogue::resampledFrame(int index, QSize size) const {
    return resampledFrames(size).at(static_cast<std::size_t>(index));
}

const FrameCatalogue::Frames& FrameCatalogue::resampledFrames(QSize size) const {
    if (resampled_[0].size() != size) {
        for (int i = 0; i < FrameCount; ++i)
            resampled_[static_cast<std::size_t>(i)] =
                frame(i)
                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    }
    return resampled_;
}

// A null picture resembles no frame.
FrameLikeness FrameCatalogue::closest(const QImage& picture, const Frames& frames) {
    FrameLikeness result{-1, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::infinity()};
    if (picture.isNull())
        return result;
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < FrameCount; ++i) {
        const double difference =
            meanAbsoluteDifference(pixels, frames.at(static_cast<std::size_t>(i)));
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
    if (likeness.difference <= std::max(MatchLimit, likeness.allowed) &&
        likeness.runnerUpDifference >= likeness.difference + RunnerUpMargin)
        return likeness.closest;
    return std::nullopt;
}

std::optional<QPoint> FrameCatalogue::findPicture(const QImage& screen, int scale) const {
    const QImage shown = screen.convertToFormat(QImage::Format_RGB32);
    const QImage row = frame(0)
                           .copy(0, SharedRow, FrameSize.width(), 1)
                           .scaled(FrameSize.width() * scale, scale, Qt::IgnoreAspectRatio,
                                   Qt::FastTransformation);
    const auto* wanted = reinterpret_cast<const QRgb*>(row.constScanLine(0));
    const int width = row.width();
    for (int y = 0; y < shown.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x + width <= shown.width(); ++x) {
            if (line[x] == wanted[0] &&
                std::memcmp(line + x, wanted, sizeof(QRgb) * static_cast<std::size_t>(width)) == 0)
                return QPoint(x, y - SharedRow * scale);
        }
    }
    return std::nullopt;
}
