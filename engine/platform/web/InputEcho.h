#pragma once
// InputEcho: logs, once per frame, what ew::Input holds for game code: every
// touch that began or ended (finger, pixel position), mouse buttons pressed
// and keys pressed. The browser test taps the page and reads these lines to
// check that a tap reaches the game at the right pixel; a developer can turn
// it on with ?echo-input to see what a phone really sends.
//
//   world.System<ew::InputEcho>();     // after the InputSystem exists
//
// Lines look like "input: touch began finger 0 at 400 888" (pixels, origin
// bottom-left, as Input reports them). Positions are rounded to whole pixels.

#include "engine/core/EngineSystem.h"

namespace ew {

class InputEcho final : public EngineSystem {
public:
    explicit InputEcho(World& /*world*/) {}
    // Right after the InputSystem opened the frame.
    int Order() const override { return SystemOrder::Input + 1; }
    void BeginFrame(World& world) override;
};

}  // namespace ew
