#pragma once
// PadButton: our own gamepad button codes, laid out like the common
// four-face-button controller (A at the bottom, Y at the top). Backends map
// their controller buttons onto these; the game sees one pad, whichever is in use.
//
// Use: PadButtonName(PadButton::A) gives "A"; ParsePadButton("dpadup") gives
// PadButton::DpadUp (case-insensitive). Unknown names give std::nullopt;
// out-of-range values print as "?".

#include <optional>
#include <string_view>

namespace ew {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count  // not a button: the number of buttons
};

inline constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

const char* PadButtonName(PadButton button);
std::optional<PadButton> ParsePadButton(std::string_view name);

}  // namespace ew
