#include "wayland_window_frame.h"

#include "window_title_bar.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int OutlineWidth = 1;
const QColor OutlineActive{0x6f, 0x75, 0x7e};
const QColor OutlineInactive{0xa6, 0xab, 0xb2};
} // namespace

WaylandWindowFrame::WaylandWindowFrame()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), layout_(new QVBoxLayout(this)),
      titleBar_(new WindowTitleBar(*this)) {
    layout_->setContentsMargins(OutlineWidth, OutlineWidth, OutlineWidth, OutlineWidth);
    layout_->setSpacing(0);
    // The frame is as large as its title bar and the window it holds. The compositor is told
    // that it is no larger, but Qt must let it grow (see wayland_size_hints.h) while the
    // compositor holds it maximized, until it is restored.
    layout_->setSizeConstraint(QLayout::SetMinimumSize);
    layout_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout_->addWidget(titleBar_);
}

QWidget& WaylandWindowFrame::hold(std::unique_ptr<QWidget> client) {
    // The layout makes it a child of the frame, which deletes it with its other children.
    client_ = client.release();
    layout_->addWidget(client_);
    setWindowTitle(client_->windowTitle());
    setWindowIcon(client_->windowIcon());
    return *client_;
}

void WaylandWindowFrame::showOwnDecoration(bool shown) {
    const bool atOwnSize = size() == minimumSize();
    const int outline = shown ? OutlineWidth : 0;
    layout_->setContentsMargins(outline, outline, outline, outline);
    // Showing the bar lays the frame out at once: with its outline already settled, the frame
    // changes size once.
    titleBar_->setVisible(shown);
    layout_->activate();
    if (atOwnSize)
        resize(minimumSize());
    update();
}

bool WaylandWindowFrame::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void WaylandWindowFrame::paintEvent(QPaintEvent*) {
    if (titleBar_->isHidden())
        return;
    QPainter painter(this);
    painter.setPen(isActiveWindow() ? OutlineActive : OutlineInactive);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WaylandWindowFrame::closeEvent(QCloseEvent* event) {
    // The compositor's close and the title bar's arrive here; the window inside decides.
    event->setAccepted(!client_ || client_->close());
}
