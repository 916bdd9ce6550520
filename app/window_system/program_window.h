#pragma once

#include "picture_surface.h"
#include "screen_sync.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <span>
#include <vector>

class DesktopLook;
class FixedSizeGuard;
class QWidget;
class WaylandDecorationMode;
class WaylandPictureMemory;
class WaylandWindowFrame;
class X11WindowLossWatch;

// The window systems the program's window is made for. Headless is Qt's offscreen platform,
// on which the widget tests run: no window system to tell anything.
enum class WindowSystem { X11, Wayland, Headless };

// The window system Qt runs on. The only reader of Qt's platform name.
WindowSystem runningWindowSystem();

// The program's top-level window, as the window system it runs on needs it. On X11 the window
// manager frames the content: the window offers it only a move, a minimize and a close, and a
// window destroyed by another client ends the program. On Wayland the content sits in a frame
// of the program's own, with its own title bar (wayland_window_frame.h) where the compositor
// does not draw one (wayland_decoration_mode.h). On both, a larger state that the window system
// imposes is turned back.
class ProgramWindow {
public:
    explicit ProgramWindow(WindowSystem system = runningWindowSystem());
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    WindowSystem windowSystem() const { return system_; }
    // Makes `content` the window's one content at its one `size`, and owns it from now on
    // (through the frame, where there is one). The window system is told that the window keeps
    // that size; where it imposes another all the same (a tiling layout), the content takes
    // it. Closing the window closes the content, and the content decides.
    void hold(std::unique_ptr<QWidget> content, QSize size);
    // The window to show: the content, or the frame around it. Valid once it holds content.
    QWidget& topLevel() const;
    // Shows the window and asks for its activation (a bare X server has no window manager to
    // activate it, and a launcher's activation token is used this way). On Wayland, asks the
    // compositor to draw the window's title bar, and gives the program's own, where it draws
    // one, the desktop's look (desktop_look.h), now and whenever the desktop changes it.
    void showAndActivate();
    // What the display area needs to bring its frames onto this window system's screen.
    std::unique_ptr<ScreenSync> makeScreenSync() const;
    // Blank pictures of `size`, in memory that the window system can show them from without a
    // copy, for the frames to be decoded into; none where the program's own memory serves as
    // well. The memory lasts as long as this window.
    std::vector<QImage> pictureMemory(int count, QSize size);
    // The window system's own path for `pictures` to the screen (picture_surface.h), drawn in
    // `area` at `pictureRect` (area coordinates), of which only `changing` (picture
    // coordinates) differs between them, and which `paintArea` paints. Made once the window
    // holds its content; null where the window system offers none, and the display area draws
    // everything through Qt.
    std::unique_ptr<PictureSurface> makePictureSurface(const QWidget& area, QRect pictureRect,
                                                       std::span<const QImage* const> pictures,
                                                       QRect changing, AreaPainter paintArea) const;

    // The program's own frame on Wayland, or null.
    WaylandWindowFrame* waylandFrame() const { return frame_.get(); }

private:
    void followDesktopLook();

    WindowSystem system_;
    // Declared before the frame and the content: the pictures' memory outlasts the surfaces
    // that show it.
    std::unique_ptr<WaylandPictureMemory> waylandPictures_;
    std::unique_ptr<WaylandWindowFrame> frame_;
    // Declared after the frame, whose window must outlive the decoration asked for it.
    std::unique_ptr<WaylandDecorationMode> decorationMode_;
    std::unique_ptr<DesktopLook> desktopLook_;
    // The content's owner where the content is the top-level window; in a frame, the frame.
    std::unique_ptr<QWidget> topLevelContent_;
    QWidget* content_ = nullptr;
    // Declared after the content, so that they go first: they watch the window it is in.
    std::unique_ptr<FixedSizeGuard> fixedSize_;
    std::unique_ptr<X11WindowLossWatch> loss_;
};
