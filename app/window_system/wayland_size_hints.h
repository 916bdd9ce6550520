#pragma once

#include <QSize>

class QWindow;

// Tells the compositor that the window keeps this one size, as Qt would from the window's
// minimum and maximum size. Qt must not know of that maximum itself: it holds a window to its
// maximum even when the compositor has made it maximized or full screen, where Wayland demands
// that the window take the compositor's size, and the compositor then ends the connection.
// Sent once the window is shown; takes effect with the window's next drawing.
void tellCompositorTheFixedSize(QWindow& window, QSize size);
