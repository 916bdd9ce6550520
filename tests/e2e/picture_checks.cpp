#include "picture_checks.h"

#include "display_area.h"
#include "main_form.h"
#include "view_placement.h"

#include <cmath>

namespace {

// Whether line `line` of the picture (a column, or a row) is the same as the one before it.
bool repeats(const QImage& picture, int line, bool column) {
    const int length = column ? picture.height() : picture.width();
    for (int i = 0; i < length; ++i) {
        const QPoint at = column ? QPoint(line, i) : QPoint(i, line);
        const QPoint before = column ? QPoint(line - 1, i) : QPoint(i, line - 1);
        if (picture.pixel(at) != picture.pixel(before))
            return false;
    }
    return true;
}

} // namespace

QString repeatedLines(const QImage& shown, const QImage& reference) {
    int columns = 0;
    int rows = 0;
    for (int x = 1; x < shown.width(); ++x)
        columns += repeats(shown, x, true) && !repeats(reference, x, true);
    for (int y = 1; y < shown.height(); ++y)
        rows += repeats(shown, y, false) && !repeats(reference, y, false);
    if (columns == 0 && rows == 0)
        return {};
    return QStringLiteral("%1 columns and %2 rows repeat their neighbour").arg(columns).arg(rows);
}

QString sunkenEdgeFaults(const QImage& client, double scale) {
    using Edge = DisplayArea::SunkenEdge;
    // How many device pixels the border covers on a side, from its logical start.
    const auto border = [scale](int start) {
        return deviceSpan(start, DisplayArea::BorderWidth, scale).length;
    };
    const int right = border(MainForm::ClientSize.width() - DisplayArea::BorderWidth);
    // Device pixels across the edge, from outside in: along the top at x = 300, along the
    // left and along the right at y = 200.
    const int x = deviceSpan(300, 0, scale).start;
    const int y = deviceSpan(200, 0, scale).start;
    const struct {
        const char* side;
        QPoint from;
        QPoint inward;
        QRgb outer;
        QRgb inner;
        int width;
    } sides[] = {
        {"top", {x, 0}, {0, 1}, Edge::OuterTopLeft, Edge::InnerTopLeft, border(0)},
        {"left", {0, y}, {1, 0}, Edge::OuterTopLeft, Edge::InnerTopLeft, border(0)},
        {"right",
         {client.width() - 1, y},
         {-1, 0},
         Edge::OuterBottomRight,
         Edge::InnerBottomRight,
         right},
    };
    QString wrong;
    for (const auto& side : sides) {
        QPoint at = side.from;
        const auto run = [&](QRgb colour) {
            int width = 0;
            for (; client.valid(at) && (client.pixel(at) & 0xffffff) == (colour & 0xffffff);
                 at += side.inward)
                ++width;
            return width;
        };
        const int outer = run(side.outer);
        const int inner = run(side.inner);
        if (std::abs(outer - scale) >= 1 || std::abs(inner - scale) >= 1 ||
            outer + inner != side.width)
            wrong += QStringLiteral(" %1: %2 and %3 device pixels, then %4;")
                         .arg(QLatin1String(side.side))
                         .arg(outer)
                         .arg(inner)
                         .arg(client.pixel(at) & 0xffffff, 6, 16, QLatin1Char('0'));
    }
    return wrong;
}
