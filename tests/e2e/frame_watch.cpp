/*
 * Reads the beat from the window's pixels: grab() takes a rectangle of the client area off the X
 * display and, at a whole scale, folds each scale × scale block back into one pixel, so that
 * frameOnShow() can hand the picture to the catalogue's identify(). Every wait is built on
 * frameOnShow() through pollFor, and each look is a fresh grab. The watch keeps no state between
 * looks except the display and catalogue it refers to, which must outlive it, and its own copy of
 * the view.
 */
#include "frame_watch.h"

#include "polling.h"

#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// The picture drawn at scale, one pixel for each block of scale × scale screen pixels, or a
// null image if some block holds more than one colour.
QImage unscaled(const QImage& shown, int scale) {
    // A scale of 1 needs no folding, and a null grab stays null, so identify() finds no frame in
    // it.
    if (scale == 1 || shown.isNull())
        return shown;
    // Integer division drops any partial block at the right or bottom edge: a grab 9 px wide at
    // scale 2 gives 4 pixels.
    QImage picture(shown.size() / scale, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // The block's top-left pixel stands for the whole block, and every other pixel of the
            // block must match it exactly.
            const QRgb pixel = shown.pixel(x * scale, y * scale);
            for (int dy = 0; dy < scale; ++dy) {
                const auto* block =
                    reinterpret_cast<const QRgb*>(shown.constScanLine(y * scale + dy));
                for (int dx = 0; dx < scale; ++dx) {
                    if (block[x * scale + dx] != pixel)
                        return {};
                }
            }
            row[x] = pixel;
        }
    }
    return picture;
}

} // namespace

QImage FrameWatch::grab(const QRect& rect) const {
    const QImage shown = display_.grab(view_.window, view_.toWindow(rect));
    // At a fractional scale such as 1.5 there are no whole blocks, so the resampled screen pixels
    // go as they are, and the catalogue compares them with frames resampled to their size.
    if (!isWholeScale(view_.scale))
        return shown;
    // lround turns a whole scale held as a double into the int that unscaled() works with.
    return unscaled(shown, static_cast<int>(std::lround(view_.scale)));
}

std::optional<int> FrameWatch::frameOnShow() const {
    return frames_.identify(grab(PictureRect));
}

QString FrameWatch::describe() const {
    const FrameLikeness likeness = this->likeness();
    return QStringLiteral("the picture on show is closest to frame %1 (mean difference %2, "
                          "next closest %3)")
        .arg(likeness.closest)
        .arg(likeness.difference)
        .arg(likeness.runnerUpDifference);
}

std::optional<int> FrameWatch::waitForAnyFrame(std::chrono::milliseconds timeout) const {
    return pollFor([this] { return frameOnShow(); }, timeout);
}

bool FrameWatch::waitForFrame(int frame, std::chrono::milliseconds timeout) const {
    return pollFor([this, frame] { return frameOnShow() == frame; }, timeout);
}

bool FrameWatch::staysOn(int frame) const {
    // A stopped beat is still drawn on every pass, always with the same pixels, so even a
    // look that catches no clean frame means the beat has moved.
    const auto end = Clock::now() + SteadySpan;
    // The do-while makes at least one look, even if checking has already used up the span.
    do {
        if (frameOnShow() != frame)
            return false;
        std::this_thread::sleep_for(PollInterval);
    } while (Clock::now() < end);
    return true;
}

std::optional<int> FrameWatch::waitForSteadyFrame(std::chrono::milliseconds timeout) const {
    std::optional<int> steady;
    auto since = Clock::now();
    return pollFor(
        [&]() -> std::optional<int> {
            const std::optional<int> frame = frameOnShow();
            // A look that finds no clean frame, or a different frame, restarts the span, so only
            // an unbroken run of one frame lasting SteadySpan counts; the first frame found always
            // restarts it, because steady starts empty.
            if (!frame || frame != steady) {
                steady = frame;
                since = Clock::now();
                return std::nullopt;
            }
            // At a 10 ms poll interval this takes about thirty identical looks in a row.
            return Clock::now() - since >= SteadySpan ? steady : std::nullopt;
        },
        timeout);
}

QList<Sighting> FrameWatch::watchChanges(int changes, std::chrono::milliseconds timeout) const {
    QList<Sighting> seen;
    pollFor(
        [&] {
            const std::optional<int> frame = frameOnShow();
            // Looks that identify no frame are skipped, and a repeat of the last frame adds
            // nothing, so each entry after the first is a change; with changes = 3 the poll stops
            // at four sightings.
            if (frame && (seen.isEmpty() || seen.last().frame != *frame))
                seen.append({*frame, Clock::now()});
            return seen.size() > changes;
        },
        timeout);
    return seen;
}
