/*
 * Maps gamepad axes to names and back by using the enumerator value as the index into one table.
 */
#include "engine/input/PadAxis.h"

#include <iterator>

#include "engine/input/InputText.h"

namespace ew {

namespace {

constexpr const char* kNames[] = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight",
};
static_assert(static_cast<int>(std::size(kNames)) == kPadAxisCount, "one name per enumerator, in enum order");

}  // namespace

const char* PadAxisName(PadAxis axis) {
    const int index = static_cast<int>(axis);
    return (index >= 0 && index < kPadAxisCount) ? kNames[index] : "?";
}

std::optional<PadAxis> ParsePadAxis(std::string_view name) {
    // Stops below Count, so a successful parse always yields a real axis that PadAxisName can turn
    // back into text.
    for (int i = 0; i < kPadAxisCount; ++i) {
        if (InputText::EqualsIgnoreCase(name, kNames[i])) {
            return static_cast<PadAxis>(i);
        }
    }
    return std::nullopt;
}

}  // namespace ew
