#pragma once
// PictureSize: the size of a picture the renderer draws, and how a size that
// is too large for the device is brought within its limits.
//
//   PictureSize fitted = PictureSize::Fit({30000, 20000}, 16384);   // 16384 x 10923
//
// Fit keeps the shape (the aspect ratio the camera uses) and makes both sides
// at least 1; sides at or below the limit come back unchanged. A limit below
// 1 counts as 1.

#include <algorithm>
#include <cmath>

namespace ew {

struct PictureSize {
    int width = 0;
    int height = 0;

    bool operator==(const PictureSize& other) const { return width == other.width && height == other.height; }

    static PictureSize Fit(PictureSize wanted, int maxSide) {
        maxSide = std::max(maxSide, 1);
        const int w = std::max(wanted.width, 1), h = std::max(wanted.height, 1);
        if (w <= maxSide && h <= maxSide) return {w, h};
        const double scale = static_cast<double>(maxSide) / static_cast<double>(std::max(w, h));
        const auto side = [&](int v) {
            return std::clamp(static_cast<int>(std::lround(static_cast<double>(v) * scale)), 1, maxSide);
        };
        return {side(w), side(h)};
    }
};

}  // namespace ew
