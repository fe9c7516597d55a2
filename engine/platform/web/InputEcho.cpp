/*
 * Turns the frame's input state into log lines by polling Input for touches, mouse buttons and
 * keys, in that order; it keeps nothing between frames and changes nothing in Input.
 */
#include "engine/platform/web/InputEcho.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace ew {

void InputEcho::BeginFrame(World& /*world*/) {
    for (const Touch& touch : Input::Touches()) {
        // A finger in another phase is skipped, so a long drag gives two lines, not one per frame.
        if (touch.phase != TouchPhase::Began && touch.phase != TouchPhase::Ended &&
            touch.phase != TouchPhase::Canceled)
            continue;
        // A canceled touch is logged as "ended" too.
        Log::Info("input: touch ", touch.phase == TouchPhase::Began ? "began" : "ended", " finger ",
                  touch.fingerId, " at ", std::lround(touch.position.x), " ", std::lround(touch.position.y));
    }
    for (int button = 0; button < Input::kMouseButtonCount; ++button) {
        if (!Input::GetMouseButtonDown(button)) continue;
        const Vector3 at = Input::MousePosition();
        Log::Info("input: mouse down ", button, " at ", std::lround(at.x), " ", std::lround(at.y));
    }
    for (int k = 0; k < kKeyCount; ++k) {
        if (Input::GetKeyDown(static_cast<Key>(k)))
            Log::Info("input: key down ", KeyName(static_cast<Key>(k)));
    }
}

}  // namespace ew
