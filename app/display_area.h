#pragma once

#include "picture_surface.h"
#include "pointer_rules.h"
#include "screen_sync.h"

#include <QFrame>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

class QImage;
class QPainter;

// The display area: a sunken 2-px frame that draws the one picture it holds at the top-left of
// its inner surface, at the picture's own size or shrunk to fit a smaller window, holds the
// keyboard focus and tells of the viewer's input by signals, each with the time the window
// system stamped on it (milliseconds of its own clock; 0 where it gave none).
class DisplayArea : public QFrame {
    Q_OBJECT

public:
    static constexpr int BorderWidth = 2;
    static constexpr QSize OuterSize{InnerWidthPx + 2 * BorderWidth,
                                     InnerHeightPx + 2 * BorderWidth};
    // The classic two-tone sunken edge: an outer and an inner line on each side, darker above
    // and to the left, lighter below and to the right.
    struct SunkenEdge {
        static constexpr QRgb OuterTopLeft = qRgb(128, 128, 128);
        static constexpr QRgb InnerTopLeft = qRgb(64, 64, 64);
        static constexpr QRgb OuterBottomRight = qRgb(255, 255, 255);
        static constexpr QRgb InnerBottomRight = qRgb(212, 212, 212);
    };

    explicit DisplayArea(QWidget* parent);

    // Holds this picture from now on (no copy: it stays the caller's), paints it at once and
    // brings it to the screen with `sync`.
    void showPicture(const QImage& picture, ScreenSync& sync);
    // From now on the pictures go to the screen through `surface` where it can show them,
    // beginning with the picture on show.
    void setPictureSurface(std::unique_ptr<PictureSurface> surface);
    // Every picture shown after the first differs from the one before it only within `area`
    // (in picture coordinates), so only that is painted again.
    void setChangingArea(QRect area) { changingArea_ = area; }
    QRect changingArea() const { return changingArea_; }
    // From now on the pictures, `ownSize` large, are shown at `shownSize`, each resampled once
    // when first shown at it, and the pointer is reckoned on the picture as shown.
    void showPicturesAt(QSize ownSize, QSize shownSize);
    bool showsPicturesAtOwnSize() const { return shownSize_ == ownSize_; }
    // The part of the area that the window shows (in the area's coordinates): only there does
    // the viewer see the picture to click on.
    void setVisibleArea(QRect area) { visibleArea_ = area; }
    const QImage* picture() const { return picture_; }
    // The window system's own path for the pictures, or null where Qt draws them.
    const PictureSurface* pictureSurface() const { return pictureSurface_.get(); }
    // Paints `region` of the area (its own coordinates) as it shows `shown`, the picture on show
    // at the size and scale the area shows it (null for none yet), the background and the border
    // around it. A picture surface paints its pictures' part of the area with it at the window's
    // scale, so that they meet what the area paints around them with no seam.
    void paintPart(QPainter& painter, const QRegion& region, const QImage* shown) const;

signals:
    // A character typed, as its code.
    void keyTyped(std::int16_t code, quint64 stamp);
    // The pointer moved to (x, y) of the picture, in display units.
    void pointerMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y,
                      quint64 stamp);
    void clicked(quint64 stamp);
    void doubleClicked(quint64 stamp);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Whether the viewer sees the picture at this point of the area: inside the border, and
    // inside the window.
    bool showsPictureAt(QPointF position) const;
    // The picture on show as the area shows it: at a scale that is no whole number, resampled
    // to the device pixels it covers, with that scale as its device pixel ratio.
    const QImage& shownPicture();
    // The device pixels of the window that the picture covers.
    QRect pictureDeviceRect() const;
    // `area` of the picture at its own size, as it is shown: a little larger where resampled,
    // for the filter reaches a pixel or two beyond it.
    QRect shownRect(QRect area) const;
    // The pointer is at `position` (in the area's coordinates), having moved or entered there.
    void pointerAt(QPointF position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                   quint64 stamp);

    std::unique_ptr<PictureSurface> pictureSurface_;
    const QImage* picture_ = nullptr;
    QSize ownSize_;
    QSize shownSize_;
    // The pictures resampled for the size they are shown at, made as each is first shown, all
    // of resampledSize_: those of another size or scale are dropped.
    std::unordered_map<const QImage*, QImage> resampled_;
    QSize resampledSize_;
    QRect changingArea_{0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    QRect visibleArea_{0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    bool clickPressed_ = false;
    // Where the pointer was last reported over the area; none once it has left.
    std::optional<QPoint> pointerPixel_;
};
