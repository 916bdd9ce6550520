#include "window_shadow.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <vector>

namespace {

// One layer of the shadow, as a style sheet's box-shadow gives it: the window's shape grown by
// `spread`, moved down by `down`, blurred by `blur` (a Gaussian of half that deviation) and
// drawn in black at `alpha`. All in the window's pixels.
struct Layer {
    double down;
    double blur;
    double spread;
    double alpha;
};

// The desktop's window shadows, active and inactive.
constexpr std::array ActiveLayers{Layer{2, 8, 2, .13}, Layer{3, 20, 10, .09}, Layer{6, 32, 16, .04},
                                  Layer{0, 0, 1, .05}};
constexpr std::array InactiveLayers{Layer{1, 3, 3, .09}, Layer{2, 14, 5, .05},
                                    Layer{4, 28, 12, .03}, Layer{0, 0, 1, .02}};

// As far as the widest layer shows: its spread and about two deviations of its blur, less its
// offset above the window and more of it below.
constexpr QMargins ShadowMargins{46, 40, 46, 52};

// Three passes of a box blur along rows (`step` 1) or columns (`step` the row length), which
// together come close to a Gaussian of deviation `sigma` (in device pixels).
void blurAlong(std::vector<float>& plane, int lines, int length, int lineStep, int step,
               double sigma) {
    const int radius =
        static_cast<int>(std::lround((std::sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2));
    if (radius < 1)
        return;
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    std::vector<float> line(static_cast<std::size_t>(length));
    for (int pass = 0; pass < 3; ++pass) {
        for (int l = 0; l < lines; ++l) {
            float* first = plane.data() + static_cast<std::ptrdiff_t>(l) * lineStep;
            const auto at = [&](int i) {
                return i < 0 || i >= length ? 0.0f : first[static_cast<std::ptrdiff_t>(i) * step];
            };
            float sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += at(i);
            for (int i = 0; i < length; ++i) {
                line[static_cast<std::size_t>(i)] = sum * scale;
                sum += at(i + radius + 1) - at(i - radius);
            }
            for (int i = 0; i < length; ++i)
                first[static_cast<std::ptrdiff_t>(i) * step] = line[static_cast<std::size_t>(i)];
        }
    }
}

QImage shadowImage(QSize window, double scale, int cornerRadius, bool active) {
    const QSize logical = window.grownBy(ShadowMargins);
    const QSize device(static_cast<int>(std::ceil(logical.width() * scale)),
                       static_cast<int>(std::ceil(logical.height() * scale)));
    const auto pixels = static_cast<std::size_t>(device.width()) * device.height();
    // How much of the light each pixel lets through, layer after layer.
    std::vector<float> through(pixels, 1.0f);
    std::vector<float> plane(pixels);
    QImage shape(device, QImage::Format_ARGB32_Premultiplied);
    for (const Layer& layer : active ? ActiveLayers : InactiveLayers) {
        shape.fill(Qt::transparent);
        {
            QPainter painter(&shape);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            const QRectF grown =
                QRectF(QPoint(ShadowMargins.left(), ShadowMargins.top()), window)
                    .adjusted(-layer.spread, -layer.spread, layer.spread, layer.spread)
                    .translated(0, layer.down);
            const double radius = cornerRadius + layer.spread;
            QPainterPath path;
            path.setFillRule(Qt::WindingFill);
            path.addRoundedRect(QRectF(grown.topLeft(), QSizeF(grown.width(), 2 * radius)), radius,
                                radius);
            path.addRect(grown.adjusted(0, radius, 0, 0));
            painter.fillPath(path.simplified(), Qt::black);
        }
        for (int y = 0; y < device.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
            for (int x = 0; x < device.width(); ++x)
                plane[static_cast<std::size_t>(y) * device.width() + x] =
                    static_cast<float>(qAlpha(row[x])) / 255.0f;
        }
        const double sigma = layer.blur / 2 * scale;
        blurAlong(plane, device.height(), device.width(), device.width(), 1, sigma);
        blurAlong(plane, device.width(), device.height(), 1, device.width(), sigma);
        for (std::size_t i = 0; i < pixels; ++i)
            through[i] *= 1.0f - plane[i] * static_cast<float>(layer.alpha);
    }
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < device.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < device.width(); ++x) {
            const float alpha = 1.0f - through[static_cast<std::size_t>(y) * device.width() + x];
            row[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(alpha * 255)));
        }
    }
    image.setDevicePixelRatio(scale);
    return image;
}

} // namespace

QMargins WindowShadow::margins() {
    return ShadowMargins;
}

const QImage& WindowShadow::around(QSize window, double scale, int cornerRadius, bool active) {
    Made& made = active ? active_ : inactive_;
    if (made.window != window || made.scale != scale) {
        made.window = window;
        made.scale = scale;
        made.image = shadowImage(window, scale, cornerRadius, active);
    }
    return made.image;
}
