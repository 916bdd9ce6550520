#pragma once

class QWidget;

// Tells X11 window managers, through the Motif hints most of them read, that the window can be
// moved, minimised and closed, and neither resized nor maximized. Qt's own hints always offer
// resizing.
void offerOnlyMoveMinimizeAndClose(const QWidget& window);
