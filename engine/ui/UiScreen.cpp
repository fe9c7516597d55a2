/*
 * Keeps one set of insets for the whole program, cleaned as it is stored, and works out the safe
 * rectangle from it and the current screen size on each call.
 */
#include "engine/ui/UiScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace ew {

namespace {
ScreenInsets g_insets;

// Infinity would pass v > 0, so it needs the finite test.
float Clean(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}
}  // namespace

void UiScreen::SetSafeAreaInsets(ScreenInsets insets) {
    g_insets = ScreenInsets{Clean(insets.left), Clean(insets.bottom), Clean(insets.right), Clean(insets.top)};
}

ScreenInsets UiScreen::SafeAreaInsets() {
    return g_insets;
}

int UiScreen::Width() {
    return std::max(Input::ScreenWidth(), 1);
}

int UiScreen::Height() {
    return std::max(Input::ScreenHeight(), 1);
}

UiRect UiScreen::SafeArea() {
    const auto w = static_cast<float>(Width()), h = static_cast<float>(Height());
    float x0 = std::min(g_insets.left, w), x1 = std::max(w - g_insets.right, 0.0f);
    float y0 = std::min(g_insets.bottom, h), y1 = std::max(h - g_insets.top, 0.0f);
    // Crossed edges meet halfway, so the width is never negative: w 100, left 80, right 60 gives
    // 80 and 40, and both become 60.
    if (x1 < x0) x0 = x1 = (x0 + x1) * 0.5f;
    if (y1 < y0) y0 = y1 = (y0 + y1) * 0.5f;
    return UiRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ew
