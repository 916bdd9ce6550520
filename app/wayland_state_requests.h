#pragma once

class QWindow;

// The title bar that Qt draws on Wayland asks the compositor for the maximized state whatever
// the window's size hints say, and a compositor may grant it. A maximized window must then take
// the compositor's size, which a fixed-size Qt window does not do: the compositor ends the
// connection. Each such request is therefore taken back at once, in the same message to the
// compositor, which then has nothing to answer.
void takeBackLargerStateRequests(QWindow& window);
