/*
 * Translates pad buttons to and from text with a single table indexed by enumerator value, the
 * lookup being a linear scan that ignores case.
 */
#include "engine/input/PadButton.h"

#include <iterator>

#include "engine/input/InputText.h"

namespace ew {

namespace {

// Must follow the enumerator order, since a position here is cast straight to a PadButton: "Back"
// at 4 parses to PadButton::Back.
constexpr const char* kNames[] = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Guide",
    "Start",
    "LeftStick",
    "RightStick",
    "LeftShoulder",
    "RightShoulder",
    "DpadUp",
    "DpadDown",
    "DpadLeft",
    "DpadRight",
};
static_assert(static_cast<int>(std::size(kNames)) == kPadButtonCount,
              "one name per enumerator, in enum order");

}  // namespace

const char* PadButtonName(PadButton button) {
    const int index = static_cast<int>(button);
    return (index >= 0 && index < kPadButtonCount) ? kNames[index] : "?";
}

std::optional<PadButton> ParsePadButton(std::string_view name) {
    for (int i = 0; i < kPadButtonCount; ++i) {
        if (InputText::EqualsIgnoreCase(name, kNames[i])) {
            return static_cast<PadButton>(i);
        }
    }
    return std::nullopt;
}

}  // namespace ew
