#pragma once
// UiScreen: what the interface knows of the screen besides its size (which
// Input reports): the safe area, the part of a phone's screen that no notch,
// rounded corner or home bar covers. Platforms set it (the browser from the
// page's safe-area insets); a desktop window has none.
//
//   ew::UiScreen::SetSafeAreaInsets({0, 34, 0, 47});   // pixels: left, bottom, right, top
//   ew::UiRect safe = ew::UiScreen::SafeArea();
//
// Bad input: negative or non-finite insets count as 0; insets wider than the
// screen leave an empty safe area in its middle.

#include "engine/ui/UiRect.h"

namespace ew {

struct ScreenInsets {
    float left = 0, bottom = 0, right = 0, top = 0;
};

class UiScreen {
public:
    static void SetSafeAreaInsets(ScreenInsets insets);
    static ScreenInsets SafeAreaInsets();
    static int Width();
    static int Height();
    static UiRect SafeArea();
};

}  // namespace ew
