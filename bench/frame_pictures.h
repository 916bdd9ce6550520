#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// The floor clients' windows are the program's: its client area, each picture inside the
// display area's 2-pixel sunken edge.
constexpr QSize WindowSize{704, 493};
constexpr QPoint PictureAt{2, 2};

// The eighteen frames as every player reads them: frames/image01.jpg to image18.jpg, decoded.
// Empty when one of them cannot be read.
std::vector<QImage> loadFrames(const QString& directory);

// The smallest rectangle outside which all the frames are alike: the only part that a new frame
// needs drawn. Empty for fewer than two frames, or frames that are all the same.
QRect changingPart(const std::vector<QImage>& frames);
