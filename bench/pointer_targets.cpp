/*
 * Finds the pixel whose pointer move gives a wanted delay count by running the pace rule itself
 * over the picture, and posts made-up mouse and key events to a display area through the Qt event
 * queue, so they are handled later by the event loop in the order posted.
 */
#include "pointer_targets.h"

#include "display_area.h"
#include "key_rules.h"
#include "pointer_rules.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

QPoint pixelForCount(const DisplayArea& area, float count) {
    // The pace rule itself decides which pixel gives the count, so the benchmark never
    // carries a copy of it.
    QPoint best;
    // Starting at infinity lets the first pixel always win; the strict comparison keeps the
    // earliest pixel in row order on ties.
    float bestDistance = INFINITY;
    const QSize picture = area.picture()->size();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // A fresh state for each pixel judges every move from the normal mode, unaffected by
            // earlier moves.
            MotionState normalMode;
            const DisplayPoint point = toDisplayUnits(x, y);
            applyPointerMove(normalMode, point.x, point.y);
            const float distance = std::abs(normalMode.DelayCount - count);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = QPoint(x, y);
            }
        }
    }
    // Picture coordinates become widget coordinates by the contents rectangle's offset.
    return best + area.contentsRect().topLeft();
}

namespace {
void postMouse(DisplayArea& area, QEvent::Type type, QPoint pixel, Qt::MouseButton button) {
    // A press reports its button as held; a release or move reports none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QCoreApplication::postEvent(
        &area, new QMouseEvent(type, pixel, area.mapToGlobal(pixel), button, held, Qt::NoModifier));
}
} // namespace

void postMove(DisplayArea& area, QPoint pixel) {
    postMouse(area, QEvent::MouseMove, pixel, Qt::NoButton);
}

void postClick(DisplayArea& area) {
    const QPoint inside = area.contentsRect().center();
    postMouse(area, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    postMouse(area, QEvent::MouseButtonRelease, inside, Qt::LeftButton);
}

void postKey(DisplayArea& area, Qt::Key key, QChar character) {
    QCoreApplication::postEvent(
        &area, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(character)));
}

void postEscape(DisplayArea& area) {
    postKey(area, Qt::Key_Escape, QChar(EscapeCode));
}
