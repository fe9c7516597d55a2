#pragma once
// WebCanvasMetrics: the arithmetic between the page and the game's pixels.
// The canvas fills the screen in CSS pixels; its backing store (what the game
// draws and what Input reports) is that size times the device pixel ratio,
// optionally capped (?dpr=N: slow phones and tests draw fewer pixels).
// Browser events come in CSS pixels from the canvas's top-left corner;
// ToPixels turns them into backing-store pixels with the origin at the
// bottom-left and y up, the convention of ew::Input.
//
//   auto m = ew::WebCanvasMetrics::Compute(390, 844, 2.0, 0.0);   // 780 x 1688
//   ew::Vector2 at = m.ToPixels(touch.targetX, touch.targetY);
//
// Bad input: a ratio that is not a positive finite number counts as 1; a cap
// that is not positive (or not finite) means no cap; a CSS size below one
// pixel (a hidden canvas) still gives a 1 x 1 store, so GL always has a size.

#include "engine/core/Math.h"

namespace ew {

struct WebCanvasMetrics {
    double cssWidth = 1.0;
    double cssHeight = 1.0;
    int pixelWidth = 1;
    int pixelHeight = 1;

    static WebCanvasMetrics Compute(double cssWidth, double cssHeight, double devicePixelRatio,
                                    double ratioCap);
    // The effective ratio: backing-store pixels per CSS pixel.
    double scale() const { return static_cast<double>(pixelWidth) / cssWidth; }
    Vector2 ToPixels(double cssX, double cssY) const;

    friend bool operator==(const WebCanvasMetrics&, const WebCanvasMetrics&) = default;
};

}  // namespace ew
