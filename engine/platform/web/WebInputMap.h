#pragma once
// WebInputMap: browser input codes to ours. Keys come by KeyboardEvent.code
// (the physical key: "KeyA", "ArrowLeft", "Numpad4"), so the game's controls
// stay where they are on any keyboard layout. Mouse buttons come by
// MouseEvent.button (0 left, 1 middle, 2 right, 3 back, 4 forward). Pads use
// the browser's "standard" gamepad layout, whose buttons 6 and 7 are the
// analogue triggers (read as the trigger axes, see WebGamepadTracker).
//
//   if (auto key = ew::WebKeyFromCode(event.code)) ew::Input::Push(ew::InputEvent::KeyDown(*key));
//
// Bad input: codes, buttons and indices we have no use for give std::nullopt
// (or -1 for mouse buttons); the caller drops the event.

#include <optional>
#include <string_view>

#include "engine/input/Key.h"
#include "engine/input/PadAxis.h"
#include "engine/input/PadButton.h"

namespace ew {

std::optional<Key> WebKeyFromCode(std::string_view code);
// Ours: 0 left, 1 right, 2 middle, 3 and 4 side buttons.
int WebMouseButton(int browserButton);
// Standard-layout button index to our button (not the triggers 6 and 7).
std::optional<PadButton> WebPadButtonFromIndex(int index);
// Standard-layout axis index (0..3) to our axis.
std::optional<PadAxis> WebPadAxisFromIndex(int index);

}  // namespace ew
