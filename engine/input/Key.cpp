/*
 * Converts keys to text and back through one name table whose positions are the enumerator values,
 * so both directions agree without a separate map.
 */
#include "engine/input/Key.h"

#include <iterator>

#include "engine/input/InputText.h"

namespace ew {

namespace {

// Indexed by Key, in enum order.
constexpr const char* kNames[] = {
    // clang-format off
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Up", "Down", "Left", "Right",
    "Escape", "Return", "KeypadEnter", "Space", "Tab", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9",
    "KeypadPlus", "KeypadMinus", "Minus", "Equals", "Comma", "Period", "Slash",
    // clang-format on
};
// Adding an enumerator before Count stops the build here until its name is added; the count is all
// this compares, so keep the order by hand.
static_assert(static_cast<int>(std::size(kNames)) == kKeyCount, "one name per enumerator, in enum order");

}  // namespace

const char* KeyName(Key key) {
    const int index = static_cast<int>(key);
    // A cast can yield any int, so both ends are checked before indexing; Key::Count itself also
    // gives "?".
    return (index >= 0 && index < kKeyCount) ? kNames[index] : "?";
}

std::optional<Key> ParseKey(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (InputText::EqualsIgnoreCase(name, kNames[i])) return static_cast<Key>(i);
    }
    // Digits also read by their enum name, so "Digit1" works as well as "1".
    if (name.size() == 6 && InputText::EqualsIgnoreCase(name.substr(0, 5), "Digit") && name[5] >= '0' &&
        name[5] <= '9') {
        // Relies on the ten digit enumerators being consecutive: "Digit7" gives 26 + 7 = 33, the
        // position of "7" in the table.
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[5] - '0'));
    }
    return std::nullopt;
}

}  // namespace ew
