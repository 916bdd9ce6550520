#include "display_area.h"

#include "input_log.h"
#include "key_rules.h"
#include "resampled_picture.h"
#include "view_placement.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
// Clicks are made with the primary button, as on every other control of the desktop.
constexpr Qt::MouseButton ClickButton = Qt::LeftButton;

// The sunken edge around `rect`: an outer and an inner line on each side, those below and to
// the right running to the corners. Each line is a filled row or column one pixel wide in the
// area's own units, so that at any scale of the screen it covers whole device pixels, and the
// edge leaves nothing unpainted between its lines.
void drawSunkenEdge(QPainter& painter, QRect rect) {
    using Edge = DisplayArea::SunkenEdge;
    const auto lines = [&painter](QRect around, QRgb topLeft, QRgb bottomRight) {
        painter.fillRect(QRect(around.left(), around.top(), around.width() - 1, 1),
                         QColor(topLeft));
        painter.fillRect(QRect(around.left(), around.top(), 1, around.height() - 1),
                         QColor(topLeft));
        painter.fillRect(QRect(around.right(), around.top(), 1, around.height()),
                         QColor(bottomRight));
        painter.fillRect(QRect(around.left(), around.bottom(), around.width(), 1),
                         QColor(bottomRight));
    };
    lines(rect, Edge::OuterTopLeft, Edge::OuterBottomRight);
    lines(rect.adjusted(1, 1, -1, -1), Edge::InnerTopLeft, Edge::InnerBottomRight);
}
} // namespace

DisplayArea::DisplayArea(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // paintEvent covers every pixel itself, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayArea::showPicture(const QImage& picture, ScreenSync& sync) {
    // The screen already shows it: a stopped beat costs nothing to show again.
    if (&picture == picture_)
        return;
    const bool first = picture_ == nullptr;
    picture_ = &picture;
    // The surface covers the part that changes; the first picture is painted whole beneath it.
    if (pictureSurface_ && pictureSurface_->show(picture) && !first)
        return;
    const QRect changed =
        first ? rect() : shownRect(changingArea_).translated(contentsRect().topLeft());
    // While the screen has yet to show the frame before, this one is painted by the next pump:
    // drawn now, it would replace that one unseen.
    if (!sync.screenTakesFrame()) {
        update(changed);
        return;
    }
    // Painted now, and on its way to the screen before the pause that follows.
    sync.frameWillBeDrawn(*this);
    repaint(changed);
    sync.frameDrawn();
}

void DisplayArea::setPictureSurface(std::unique_ptr<PictureSurface> surface) {
    pictureSurface_ = std::move(surface);
    // A surface made for a new place shows nothing of its own until it is given a picture.
    if (pictureSurface_ && picture_)
        pictureSurface_->show(*picture_);
}

void DisplayArea::showPicturesAt(QSize ownSize, QSize shownSize) {
    if (ownSize == ownSize_ && shownSize == shownSize_)
        return;
    ownSize_ = ownSize;
    shownSize_ = shownSize;
    resampled_.clear();
    update();
}

const QImage& DisplayArea::shownPicture() {
    const double scale = devicePixelRatioF();
    // At a whole scale Qt repeats each pixel of the picture as a block of device pixels; at any
    // other it would repeat some rows and columns and not the rest, so the picture is
    // resampled to the device pixels it covers instead, and drawn onto them one to one.
    const QSize size = isWholeScale(scale) ? shownSize_ : pictureDeviceRect().size();
    if (size == picture_->size() || picture_->size() != ownSize_)
        return *picture_;
    if (size != resampledSize_) {
        resampled_.clear();
        resampledSize_ = size;
    }
    auto [it, made] = resampled_.try_emplace(picture_);
    if (made) {
        it->second = resampledPicture(*picture_, size);
        if (!isWholeScale(scale))
            it->second.setDevicePixelRatio(scale);
    }
    return it->second;
}

QRect DisplayArea::pictureDeviceRect() const {
    return deviceRect(QRect(mapTo(window(), contentsRect().topLeft()), shownSize_),
                      devicePixelRatioF());
}

QRect DisplayArea::shownRect(QRect area) const {
    if (showsPicturesAtOwnSize() && isWholeScale(devicePixelRatioF()))
        return area;
    return resampledArea(area, ownSize_, shownSize_);
}

void DisplayArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintPart(painter, event->region(), picture_ ? &shownPicture() : nullptr);
}

void DisplayArea::paintPart(QPainter& painter, const QRegion& region, const QImage* shown) const {
    const QRect inner = contentsRect();
    const QRect pictureRect =
        shown ? QRect(inner.topLeft(), shown->deviceIndependentSize().toSize()) : QRect();
    // The background goes first: where it meets the picture in a device pixel that both round
    // to, the picture keeps it.
    for (const QRect& rect : (region & inner) - pictureRect)
        painter.fillRect(rect, palette().window());
    if (shown && shown->devicePixelRatio() == 1) {
        for (const QRect& rect : region& pictureRect)
            painter.drawImage(rect.topLeft(), *shown, rect.translated(-inner.topLeft()));
    } else if (shown) {
        // Whole, onto the device pixels it was resampled for; the painter's clip (the region
        // being painted, or the bounds of the surface's buffer) keeps the drawing to the region.
        const QPointF deviceTopLeft = pictureDeviceRect().topLeft();
        painter.drawImage(deviceTopLeft / shown->devicePixelRatio() -
                              QPointF(mapTo(window(), QPoint(0, 0))),
                          *shown);
    }
    // Drawn here rather than by the desktop's style, which may draw panels its own way.
    drawSunkenEdge(painter, rect());
}

void DisplayArea::keyPressEvent(QKeyEvent* event) {
    // Keys that make no character (Shift before "+", say) call nothing. Escape makes one on
    // X11, but not on every platform.
    const QString text = event->key() == Qt::Key_Escape && event->text().isEmpty()
                             ? QString(QChar(EscapeCode))
                             : event->text();
    qCDebug(inputLog, "key \"%s\" stamped %llu ms", qUtf8Printable(text),
            static_cast<unsigned long long>(event->timestamp()));
    for (const QChar character : text)
        emit keyTyped(static_cast<std::int16_t>(character.unicode()), event->timestamp());
}

void DisplayArea::enterEvent(QEnterEvent* event) {
    // A press made before the pointer came is no part of a click here, whatever the compositor
    // did with it meanwhile.
    clickPressed_ = false;
    // The pointer arriving over the area is a move to where it arrived, whether it jumped there
    // or the window appeared or moved under it: some compositors report no motion until the
    // pointer moves again.
    pointerAt(event->position(), QGuiApplication::mouseButtons(),
              QGuiApplication::keyboardModifiers(), event->timestamp());
}

void DisplayArea::leaveEvent(QEvent*) {
    qCDebug(inputLog, "pointer left");
    // Leaving sets nothing; only the next entry is a move again, wherever it lands, and a press
    // made before it is no click any more.
    pointerPixel_.reset();
    clickPressed_ = false;
}

void DisplayArea::mouseMoveEvent(QMouseEvent* event) {
    pointerAt(event->position(), event->buttons(), event->modifiers(), event->timestamp());
}

void DisplayArea::pointerAt(QPointF position, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers, quint64 stamp) {
    const QPoint pixel(static_cast<int>(std::floor(position.x())),
                       static_cast<int>(std::floor(position.y())));
    qCDebug(inputLog, "pointer at (%d, %d)", pixel.x(), pixel.y());
    // A motion report to the spot of the entry, which some platforms send as well, is no move.
    if (pixel == pointerPixel_)
        return;
    pointerPixel_ = pixel;
    // Moves over the border are not moves over the picture. Positions outside the area arrive
    // only while a button pressed over it is held (Qt's implicit grab); they are reported
    // like any other, so dragging above or left of the picture gives the fastest pace.
    if (rect().contains(pixel) && !contentsRect().contains(pixel))
        return;
    const QPoint inner = pixel - contentsRect().topLeft();
    const DisplayPoint point =
        toDisplayUnits(unscaledPixel(inner.x(), shownSize_.width(), ownSize_.width()),
                       unscaledPixel(inner.y(), shownSize_.height(), ownSize_.height()));
    emit pointerMoved(buttons, modifiers, point.x, point.y, stamp);
}

bool DisplayArea::showsPictureAt(QPointF position) const {
    // Below the window a release still reaches the area while the button pressed over it is
    // held, but there is no picture there to click on.
    return (contentsRect() & visibleArea_).contains(position.toPoint());
}

void DisplayArea::mousePressEvent(QMouseEvent* event) {
    // A press on the border is no click, as a move there is no move.
    if (event->button() == ClickButton)
        clickPressed_ = showsPictureAt(event->position());
}

void DisplayArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != ClickButton)
        return;
    // Like a push button: a press that is released away from the picture is no click.
    const bool click = clickPressed_ && showsPictureAt(event->position());
    clickPressed_ = false;
    if (click)
        emit clicked(event->timestamp());
}

void DisplayArea::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press; the first press's click came before it.
    if (event->button() == ClickButton && showsPictureAt(event->position()))
        emit doubleClicked(event->timestamp());
}

bool DisplayArea::focusNextPrevChild(bool) {
    // The area is the window's only focus: Tab is a character like any other.
    return false;
}
