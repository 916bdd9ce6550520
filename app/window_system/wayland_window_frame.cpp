#include "wayland_window_frame.h"

#include "qt_platform.h"
#include "window_title_bar.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace {

// The rows and columns that a window of `size` needs below and to the right of it to be a
// whole number of device pixels at the usual fractional scales (quarter steps: 1.25, 1.5,
// 1.75). A compositor puts each edge of a window on the nearest device pixel and crops the
// window's surface to it: a window a fraction of a pixel tall spans one row fewer at some
// places than at others, and its drawing is shrunk into them, blurred and out of step with the
// pictures' own surface.
QMargins wholeDeviceRest(QSize size) {
    const auto rest = [](int length) { return (4 - length % 4) % 4; };
    return {0, 0, rest(size.width()), rest(size.height())};
}

} // namespace

WaylandWindowFrame::WaylandWindowFrame()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), layout_(new QVBoxLayout(this)),
      titleBar_(new WindowTitleBar(*this)) {
    // The shadow and the title bar's rounded corners let the desktop show through.
    setAttribute(Qt::WA_TranslucentBackground);
    layout_->setContentsMargins(WindowShadow::margins());
    layout_->setSpacing(0);
    // The frame is as large as its title bar, the window it holds and the shadow. The
    // compositor is told that the window keeps that size, but Qt must let it take any other
    // size the compositor imposes (see wayland_size_hints.h), and the window it holds takes what
    // the title bar leaves.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    layout_->addWidget(titleBar_);
}

QWidget& WaylandWindowFrame::hold(std::unique_ptr<QWidget> client, QSize size) {
    // The layout makes it a child of the frame, which deletes it with its other children.
    client_ = client.release();
    clientSize_ = size;
    client_->resize(size);
    layout_->addWidget(client_, 1);
    layOut(true);
    // Set here rather than left to Qt, which would hold a new window to a part of the screen.
    resize(sizeHint());
    setWindowTitle(client_->windowTitle());
    setWindowIcon(client_->windowIcon());
    return *client_;
}

QMargins WaylandWindowFrame::shadowMargins() const {
    return titleBar_->isHidden() ? QMargins() : WindowShadow::margins();
}

QSize WaylandWindowFrame::heldSize() const {
    const int barHeight = titleBar_->isHidden() ? 0 : titleBar_->sizeHint().height();
    return {clientSize_.width(), barHeight + clientSize_.height()};
}

QSize WaylandWindowFrame::windowSize() const {
    return heldSize().grownBy(wholeDeviceRest(heldSize()));
}

void WaylandWindowFrame::layOut(bool atOwnSize) {
    // At its own size the window holds the client at its own size too, with the rest below and
    // beside it; a size imposed on the window goes to the client whole.
    layout_->setContentsMargins(shadowMargins() +
                                (atOwnSize ? wholeDeviceRest(heldSize()) : QMargins()));
}

QSize WaylandWindowFrame::sizeHint() const {
    return windowSize().grownBy(shadowMargins());
}

QRect WaylandWindowFrame::windowRect() const {
    return rect().marginsRemoved(shadowMargins());
}

void WaylandWindowFrame::showOwnDecoration(bool shown) {
    const QSize formerWindow = windowSize();
    const bool atOwnSize = size() == sizeHint();
    // Laid out once, at the new size: a layout at the old one would place the form, and with it
    // the picture surface, where it is not going to stay.
    layout_->setEnabled(false);
    titleBar_->setVisible(shown);
    layOut(atOwnSize);
    applyShadow(atOwnSize);
    layout_->setEnabled(true);
    layout_->activate();
    update();
    // The size a configure of the compositor's with the window's former size gives the frame.
    formerOwnSize_ = atOwnSize ? formerWindow.grownBy(qtShadow_) : QSize();
}

void WaylandWindowFrame::keepShadowOutOfWindow() {
    applyShadow(size() == sizeHint());
}

void WaylandWindowFrame::applyShadow(bool toOwnSize) {
    const QMargins shadow = shadowMargins();
    QWindow* window = windowHandle();
    const WindowMarginsSetter setMargins = waylandWindowMarginsSetter();
    if (setMargins && window && window->isVisible() && shadow != qtShadow_) {
        // Qt keeps the window's geometry as the margins change: a frame at its own size is
        // given that size with the shadow Qt knows, and Qt adds the new shadow to it.
        if (toOwnSize)
            resize(windowSize().grownBy(qtShadow_));
        setMargins(window, shadow);
        qtShadow_ = shadow;
        // Qt tells the frame its new size only later; a change of decoration before then must
        // find the frame at its own size already.
        if (toOwnSize)
            resize(sizeHint());
    } else if (toOwnSize) {
        resize(sizeHint());
    }
    updateInputRegion();
}

void WaylandWindowFrame::updateInputRegion() {
    // The pointer over the shadow reaches what lies beneath; without a shadow, the whole
    // surface is the window. Only Qt's Wayland window knows of a shadow.
    QWindow* window = windowHandle();
    if (window && waylandWindowMarginsSetter())
        window->setMask(shadowMargins().isNull() ? QRegion() : QRegion(windowRect()));
}

void WaylandWindowFrame::resizeEvent(QResizeEvent* event) {
    updateInputRegion();
    const bool atOwnSize = event->size() == sizeHint();
    layOut(atOwnSize);
    if (atOwnSize)
        return;
    // Qt's Wayland window, back from maximized or full screen, takes the size its surface had
    // before for the window's, and adds the shadow to it once more: the frame takes its own.
    if (!qtShadow_.isNull() && event->size() == sizeHint().grownBy(qtShadow_)) {
        resize(sizeHint());
        return;
    }
    // The compositor's configure that brings a new decoration mode may still carry the window's
    // size from before it: the frame keeps its new own size instead.
    if (event->size() == std::exchange(formerOwnSize_, QSize()))
        resize(sizeHint());
}

bool WaylandWindowFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void WaylandWindowFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect window = windowRect();
    const int barHeight = titleBar_->isHidden() ? 0 : titleBar_->height();
    if (!shadowMargins().isNull()) {
        // Not under the window's content, but under the title bar's rounded corners too.
        painter.setClipRegion(QRegion(rect()) -
                              QRegion(window.adjusted(0, WindowTitleBar::CornerRadius, 0, 0)));
        // The shadow replaces what the surface held: Qt 6.8 keeps a translucent window's last
        // picture under the next paint, and a shadow drawn over the one before grows darker
        // with every change of focus.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0),
                          shadow_.around(window.size(), devicePixelRatioF(),
                                         WindowTitleBar::CornerRadius, isActiveWindow()));
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // The window's own background wherever its content leaves any, as an opaque window has.
    painter.fillRect(window.adjusted(0, barHeight, 0, 0), palette().window());
}

void WaylandWindowFrame::closeEvent(QCloseEvent* event) {
    // The compositor's close and the title bar's arrive here; the window inside decides.
    event->setAccepted(!client_ || client_->close());
}
