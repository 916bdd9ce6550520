#pragma once

#include "client_view.h"
#include "frame_catalogue.h"
#include "main_form.h"
#include "x_display.h"

#include <QList>

#include <chrono>
#include <optional>

// The program's client area: a 2-px sunken border around the unscaled picture.
inline constexpr QSize ClientSize = MainForm::ClientSize;
inline constexpr QRect PictureRect{QPoint(DisplayArea::BorderWidth, DisplayArea::BorderWidth),
                                   FrameSize};

// Long enough for a dozen passes at any pace but the start-up pace.
inline constexpr std::chrono::milliseconds SteadySpan{300};

// A frame, and when a look first found it on show.
struct Sighting {
    int frame;
    std::chrono::steady_clock::time_point at;
};

// What the viewer sees of the beat, read from the window's pixels again and again.
class FrameWatch {
public:
    FrameWatch(const XDisplay& display, ClientView view, const FrameCatalogue& frames)
        : display_(display), view_(view), frames_(frames) {}

    // The pixels of rect in client coordinates, one a client pixel: a null image when the
    // window cannot be read, or when it is drawn at a whole scale and some client pixel is not
    // a block of identical screen pixels. At any other scale, the screen's own pixels, which
    // show the picture resampled.
    QImage grab(const QRect& rect) const;
    QImage grabClient() const { return grab(QRect(QPoint(0, 0), ClientSize)); }
    std::optional<int> frameOnShow() const;
    FrameLikeness likeness() const { return frames_.likeness(grab(PictureRect)); }
    // For failure messages: what the picture on show resembles most.
    QString describe() const;

    std::optional<int> waitForAnyFrame(std::chrono::milliseconds timeout) const;
    bool waitForFrame(int frame, std::chrono::milliseconds timeout) const;
    // True if every look over the steady span shows this frame: the beat stands still on it.
    bool staysOn(int frame) const;
    // The frame the beat comes to stand still on, if it does within the timeout.
    std::optional<int> waitForSteadyFrame(std::chrono::milliseconds timeout) const;
    // The frames the beat shows one after another, starting with the one on show, until it
    // has changed `changes` times or the timeout has passed.
    QList<Sighting> watchChanges(int changes, std::chrono::milliseconds timeout) const;

private:
    const XDisplay& display_;
    ClientView view_;
    const FrameCatalogue& frames_;
};
