#include "engine/platform/web/WebCanvasMetrics.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

bool PositiveFinite(double v) {
    return std::isfinite(v) && v > 0.0;
}

}  // namespace

WebCanvasMetrics WebCanvasMetrics::Compute(double cssWidth, double cssHeight, double devicePixelRatio,
                                           double ratioCap) {
    double ratio = PositiveFinite(devicePixelRatio) ? devicePixelRatio : 1.0;
    if (PositiveFinite(ratioCap)) ratio = std::min(ratio, ratioCap);
    WebCanvasMetrics m;
    m.cssWidth = PositiveFinite(cssWidth) ? std::max(cssWidth, 1.0) : 1.0;
    m.cssHeight = PositiveFinite(cssHeight) ? std::max(cssHeight, 1.0) : 1.0;
    // Rounded, not truncated: 390 CSS pixels at 2.75 are 1072.5 device
    // pixels, and the browser lays the canvas out on the rounded size.
    m.pixelWidth = std::max(1, static_cast<int>(std::lround(m.cssWidth * ratio)));
    m.pixelHeight = std::max(1, static_cast<int>(std::lround(m.cssHeight * ratio)));
    return m;
}

Vector2 WebCanvasMetrics::ToPixels(double cssX, double cssY) const {
    // Each axis has its own scale, since rounding may make them differ a little.
    const double sx = static_cast<double>(pixelWidth) / cssWidth;
    const double sy = static_cast<double>(pixelHeight) / cssHeight;
    return Vector2(static_cast<float>(cssX * sx), static_cast<float>(pixelHeight - cssY * sy));
}

}  // namespace ew
