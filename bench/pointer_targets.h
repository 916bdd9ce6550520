#pragma once

#include <QChar>
#include <QPoint>

class DisplayArea;

// The display-area pixel (widget coordinates, border included) whose pointer move in the
// normal mode sets the pace nearest to this count: the picture's first pixel for 0, its
// middle for about 2,136, its bottom-right corner for about 8,516.
QPoint pixelForCount(const DisplayArea& area, float count);

// Input posted to the display area, delivered by the loop's next pump like the viewer's own.
void postMove(DisplayArea& area, QPoint pixel);
void postClick(DisplayArea& area);
void postKey(DisplayArea& area, Qt::Key key, QChar character);
void postEscape(DisplayArea& area);
