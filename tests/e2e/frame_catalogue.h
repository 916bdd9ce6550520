#pragma once

#include "motion_state.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>

// The frame `steps` frames after `frame` around the closed beat; negative steps go back.
int frameAfter(int frame, int steps);
// How many steps forward lead from one frame to the other, 0 to 17.
int stepsForward(int from, int to);

// How closely a picture resembles its two nearest frames, as mean absolute differences
// per colour channel (0 to 255).
struct FrameLikeness {
    int closest = -1;
    double difference = 0;
    double runnerUpDifference = 0;
    // How far the picture may differ from its closest frame and still show it whole: not at
    // all at the frames' own size, and for a picture of another size, as far as one good
    // resampling filter differs from another.
    double allowed = 0;
};

// The eighteen frames decoded as the program decodes them, and the judgement of which one
// a picture shows.
class FrameCatalogue {
public:
    // Decodes image01.jpg to image18.jpg in dir as the program does; on failure error() says
    // why.
    bool load(const QString& dir);

    // A picture of another size than the frames' is judged as resampledLikeness() judges it.
    FrameLikeness likeness(const QImage& picture) const;
    // The same for a picture of another size, against the frames resampled to its size as
    // QImage::scaled does it smoothly.
    FrameLikeness resampledLikeness(const QImage& picture) const;
    // The frame resampled to `size` as resampledLikeness() compares pictures with it.
    const QImage& resampledFrame(int index, QSize size) const;
    // The frame the picture shows, if it shows exactly one: a torn, shifted or foreign
    // picture shows none.
    std::optional<int> identify(const QImage& picture) const;
    // Where in a picture of the whole screen the program's picture lies, drawn at scale, if
    // it is there.
    std::optional<QPoint> findPicture(const QImage& screen, int scale) const;

    const QString& error() const { return error_; }

private:
    const QImage& frame(int index) const { return frames_.at(static_cast<std::size_t>(index)); }

    using Frames = std::array<QImage, FrameCount>;
    static FrameLikeness closest(const QImage& picture, const Frames& frames);
    const Frames& resampledFrames(QSize size) const;

    Frames frames_;
    // The frames at the size last asked for: a tiled window keeps its size for many looks.
    mutable Frames resampled_;
    QString error_;
};
