#pragma once
// Redraw: how any system says "the picture changed" when nothing the renderer
// can see for itself moved. The renderer draws a frame only when it differs
// from the last one drawn; it notices by itself every change of the 3D scene
// (transforms of what it draws, animators and particles through them,
// material values, lights, cameras, the window's size). What it cannot see
// must ask: an interface text or image that changed, a film frame that
// advanced, a canvas drawn over the scene, a window uncovered.
//
//   label.SetText("3/5");  ...  ew::Redraw::Request();
//
// A request made before the frame loop's render point (in Update, LateUpdate,
// a routine, an animation event) is drawn in the same frame; one made later is
// drawn in the next frame, which the idle loop then runs at once. Requests
// cost one increment and are never lost; asking too often only draws frames
// that look the same.

#include <cstdint>

namespace ew {

class Redraw {
public:
    static void Request();
    // A count that moves with every request (the renderer compares it).
    static std::uint64_t Requests();
};

}  // namespace ew
