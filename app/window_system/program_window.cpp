#include "program_window.h"

#include "desktop_look.h"
#include "fixed_size_guard.h"
#include "screen_refresh_sync.h"
#include "wayland_decoration_mode.h"
#include "wayland_picture_memory.h"
#include "wayland_picture_surface.h"
#include "wayland_screen_sync.h"
#include "wayland_size_hints.h"
#include "wayland_window_frame.h"
#include "window_title_bar.h"
#include "x11_motif_hints.h"
#include "x11_picture_surface.h"
#include "x11_window_loss_watch.h"

#include <QGuiApplication>
#include <QWidget>

WindowSystem runningWindowSystem() {
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("xcb"))
        return WindowSystem::X11;
    if (name == QLatin1String("wayland"))
        return WindowSystem::Wayland;
    return WindowSystem::Headless;
}

ProgramWindow::ProgramWindow(WindowSystem system)
    : system_(system),
      frame_(system == WindowSystem::Wayland ? std::make_unique<WaylandWindowFrame>() : nullptr) {}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::hold(std::unique_ptr<QWidget> content, QSize size) {
    if (frame_) {
        content_ = &frame_->hold(std::move(content), size);
    } else {
        // Its size hints tell the window manager; a tiling one resizes it all the same.
        content->setFixedSize(size);
        content_ = content.get();
        topLevelContent_ = std::move(content);
    }
    QWidget& window = topLevel();
    if (system_ == WindowSystem::X11) {
        window.winId();
        offerOnlyMoveMinimizeAndClose(window);
        // A window destroyed by another client is gone as surely as a closed one.
        loss_ = std::make_unique<X11WindowLossWatch>(window, [this] { content_->close(); });
    }
    fixedSize_ = std::make_unique<FixedSizeGuard>(
        window, system_ == WindowSystem::Wayland ? FixedSizeGuard::Restore::AfterDrawing
                                                 : FixedSizeGuard::Restore::AtOnce);
}

QWidget& ProgramWindow::topLevel() const {
    return frame_ ? *frame_ : *content_;
}

void ProgramWindow::showAndActivate() {
    QWidget& window = topLevel();
    if (frame_) {
        decorationMode_ = WaylandDecorationMode::bind([this](bool ownTitleBar) {
            frame_->showOwnDecoration(ownTitleBar);
            tellCompositorTheFixedSize(*frame_->windowHandle(), frame_->windowSize());
        });
        followDesktopLook();
    }
    window.show();
    if (decorationMode_)
        decorationMode_->ask(*window.windowHandle());
    if (frame_) {
        // Where the compositor may yet draw the title bar, the shadow is told with its answer:
        // a shadow told and taken back again leaves Qt's window short of its margins.
        if (!decorationMode_)
            frame_->keepShadowOutOfWindow();
        // Qt must not hold the frame to a size itself (see wayland_size_hints.h); and Qt's own
        // size hints, which it sends when told of the shadow, are not the window's.
        tellCompositorTheFixedSize(*window.windowHandle(), frame_->windowSize());
    }
    window.activateWindow();
}

void ProgramWindow::followDesktopLook() {
    desktopLook_ = std::make_unique<DesktopLook>();
    QObject::connect(desktopLook_.get(), &DesktopLook::changed, frame_.get(), [this] {
        WindowTitleBar& bar = frame_->titleBar();
        bar.setLook(desktopLook_->prefersDark() ? TitleBarPalette::dark()
                                                : TitleBarPalette::light());
        bar.setButtonLayout(desktopLook_->buttonLayout());
    });
}

std::unique_ptr<ScreenSync> ProgramWindow::makeScreenSync() const {
    switch (system_) {
    case WindowSystem::Wayland:
        return std::make_unique<WaylandScreenSync>();
    case WindowSystem::X11:
        return std::make_unique<ScreenRefreshSync>();
    case WindowSystem::Headless:
        break;
    }
    return std::make_unique<ScreenSync>();
}

std::vector<QImage> ProgramWindow::pictureMemory(int count, QSize size) {
    if (system_ != WindowSystem::Wayland)
        return {};
    waylandPictures_ = WaylandPictureMemory::make(count, size);
    return waylandPictures_ ? waylandPictures_->blankPictures() : std::vector<QImage>{};
}

std::unique_ptr<PictureSurface>
ProgramWindow::makePictureSurface(const QWidget& area, QRect pictureRect,
                                  std::span<const QImage* const> pictures, QRect changing,
                                  AreaPainter paintArea) const {
    switch (system_) {
    case WindowSystem::X11:
        return X11PictureSurface::make(area, pictureRect, pictures, changing);
    case WindowSystem::Wayland:
        // Without the pool, pictureMemory() has said why.
        if (waylandPictures_)
            return WaylandPictureSurface::make(area, pictureRect, pictures, changing,
                                               std::move(paintArea), *waylandPictures_);
        break;
    case WindowSystem::Headless:
        break;
    }
    return nullptr;
}
