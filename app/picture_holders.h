#pragma once

#include "frame_files.h"
#include "motion_state.h"

#include <QImage>
#include <QString>

#include <array>
#include <stdexcept>

// A hidden holder of one decoded frame picture. Holders are only carriers: the program
// never draws one, only the picture it holds, through the display area.
struct PictureHolder {
    QString name; // Image1 to Image18
    QImage picture;
};

using PictureHolders = std::array<PictureHolder, FrameCount>;

struct FrameDecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decodes the eighteen frames carried under resourceDir (image01.jpg to image18.jpg) into
// Image1 to Image18, each exactly once. Throws FrameDecodeError naming the frame that
// cannot be decoded.
PictureHolders decodePictureHolders(const QString& resourceDir = QStringLiteral(":/frames"));

// The smallest rectangle that holds every pixel in which the pictures differ: outside it all
// eighteen are the same, so showing another frame need not repaint anything else.
QRect areaThatDiffers(const PictureHolders& holders);
