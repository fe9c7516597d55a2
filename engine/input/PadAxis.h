#pragma once
// PadAxis: our own gamepad axis codes. Our convention, which backends convert
// to: values run from -1 to 1, stick up and stick right are positive (SDL
// reports stick Y downward, so its backend flips it); triggers run from 0
// (released) to 1 (fully pressed).
//
// Use: PadAxisName(PadAxis::LeftY) gives "LeftY"; ParsePadAxis("lefty") gives
// PadAxis::LeftY (case-insensitive). Unknown names give std::nullopt;
// out-of-range values print as "?".

#include <optional>
#include <string_view>

namespace ew {

enum class PadAxis {
    LeftX,
    LeftY,
    RightX,
    RightY,
    TriggerLeft,
    TriggerRight,
    Count  // not an axis: the number of axes
};

inline constexpr int kPadAxisCount = static_cast<int>(PadAxis::Count);

const char* PadAxisName(PadAxis axis);
std::optional<PadAxis> ParsePadAxis(std::string_view name);

}  // namespace ew
