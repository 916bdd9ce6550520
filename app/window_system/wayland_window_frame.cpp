#include "wayland_window_frame.h"

#include "window_title_bar.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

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
    // that it keeps that size, but Qt must let it take any other size the compositor imposes
    // (see wayland_size_hints.h), and the window it holds takes what the title bar leaves.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    layout_->addWidget(titleBar_);
}

QWidget& WaylandWindowFrame::hold(std::unique_ptr<QWidget> client, QSize size) {
    // The layout makes it a child of the frame, which deletes it with its other children.
    client_ = client.release();
    clientSize_ = size;
    client_->resize(size);
    layout_->addWidget(client_, 1);
    // Set here rather than left to Qt, which would hold a new window to a part of the screen.
    resize(sizeHint());
    setWindowTitle(client_->windowTitle());
    setWindowIcon(client_->windowIcon());
    return *client_;
}

QSize WaylandWindowFrame::sizeHint() const {
    const QMargins margins = layout_->contentsMargins();
    const int barHeight = titleBar_->isHidden() ? 0 : titleBar_->sizeHint().height();
    return QSize(clientSize_.width(), barHeight + clientSize_.height()).grownBy(margins);
}

void WaylandWindowFrame::showOwnDecoration(bool shown) {
    const QSize former = sizeHint();
    const bool atOwnSize = size() == former;
    // Laid out once, at the new size: a layout at the old one would place the form, and with it
    // the picture surface, where it is not going to stay.
    layout_->setEnabled(false);
    const int outline = shown ? OutlineWidth : 0;
    layout_->setContentsMargins(outline, outline, outline, outline);
    titleBar_->setVisible(shown);
    if (atOwnSize)
        resize(sizeHint());
    layout_->setEnabled(true);
    layout_->activate();
    update();
    formerOwnSize_ = atOwnSize ? former : QSize();
}

void WaylandWindowFrame::resizeEvent(QResizeEvent* event) {
    // The compositor's configure that brings a new decoration mode may still carry the frame's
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
    // Filled rather than stroked: whole device pixels at any scale of the screen, with no gap
    // between the outline and what it holds.
    const QRegion outline = QRegion(rect()) - rect().marginsRemoved(layout_->contentsMargins());
    QPainter painter(this);
    for (const QRect& part : outline)
        painter.fillRect(part, isActiveWindow() ? OutlineActive : OutlineInactive);
}

void WaylandWindowFrame::closeEvent(QCloseEvent* event) {
    // The compositor's close and the title bar's arrive here; the window inside decides.
    event->setAccepted(!client_ || client_->close());
}
