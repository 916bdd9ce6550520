#pragma once

#include <QImage>
#include <QString>

// Checks of what the screen shows of the window at a scale, each saying what it found wrong,
// or nothing where all is right.

// The picture as shown against the frame resampled by a good filter: rows and columns that
// repeat their neighbour where the resampled frame does not, as painting the picture pixel by
// pixel at a fractional scale repeats some and not the others.
QString repeatedLines(const QImage& shown, const QImage& reference);

// The sunken edge in `client`, the client area as shown at `scale`: each of its two lines
// covers whole device pixels in its own colour, as many as the scale gives it, give or take the
// device pixel where its ends round, and the two together as many as the scale gives the
// border, with nothing else between them.
QString sunkenEdgeFaults(const QImage& client, double scale);
