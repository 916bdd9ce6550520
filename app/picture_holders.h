#pragma once

#include "frame_files.h"
#include "motion_state.h"

#include <QImage>
#include <QString>

#include <array>
#include <stdexcept>
#include <vector>

// A hidden holder of one decoded frame picture. Holders are only carriers: the program
// never draws one, only the picture it holds, through the display area.
struct PictureHolder {
    QString name; // Image1 to Image18
    QImage picture;
};

using PictureHolders = std::array<PictureHolder, FrameCount>;

inline constexpr QSize FrameSize{FrameWidth, FrameHeight};

struct FrameDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decodes the eighteen frames carried under resourceDir (image01.jpg to image18.jpg) into
// Image1 to Image18, each exactly once. A blank picture of the frame size in `into` (memory
// that the window system shows from, say) receives its frame in its own memory, so that one
// copy of the pixels exists. Throws FrameDecodeError naming the frame that cannot be decoded.
PictureHolders decodePictureHolders(const QString& resourceDir = QStringLiteral(":/frames"),
                                    std::vector<QImage> into = {});

// The smallest rectangle that holds every pixel in which the pictures differ: outside it all
// eighteen are the same, so showing another frame need not repaint anything else.
QRect areaThatDiffers(const PictureHolders& holders);
