/*
 * Translates the browser's key codes, mouse button numbers and pad indices into the engine's own
 * values, by arithmetic where a family of keys runs in order and by table or switch elsewhere. The
 * functions keep no state, and input without a counterpart gives an empty result, or -1 for the
 * mouse.
 */
#include "engine/platform/web/WebInputMap.h"

#include <array>
#include <utility>

namespace ew {

namespace {

// Relies on the enumerators from first onward being consecutive and in the same order as the
// characters: for "KeyC", 'C' - 'A' is 2, giving Key::A + 2.
std::optional<Key> Offset(Key first, char c, char lowest, char highest) {
    if (c < lowest || c > highest) return std::nullopt;
    return static_cast<Key>(static_cast<int>(first) + (c - lowest));
}

}  // namespace

std::optional<Key> WebKeyFromCode(std::string_view code) {
    // "KeyA".."KeyZ", "Digit0".."Digit9", "Numpad0".."Numpad9", "F1".."F12".
    if (code.size() == 4 && code.substr(0, 3) == "Key") return Offset(Key::A, code[3], 'A', 'Z');
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return Offset(Key::Digit0, code[5], '0', '9');
    // The exact length keeps longer names such as "NumpadAdd" out of this branch; they are found
    // in the table below.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad") return Offset(Key::Keypad0, code[6], '0', '9');
    if ((code.size() == 2 || code.size() == 3) && code[0] == 'F') {
        // Reads the one or two digits as a number: "F12" goes 1, then 12, and becomes Key::F1 +
        // 11.
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // The leading zero test turns away spellings such as "F01", which would otherwise read as
        // 1.
        if (n < 1 || n > 12 || code[1] == '0') return std::nullopt;
        return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
    }
    // The array size must equal the number of entries. A larger one would leave spare pairs with
    // empty names, and an empty code would then match one of them.
    static constexpr std::array<std::pair<std::string_view, Key>, 33> kNamed = {{
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"Escape", Key::Escape},
        {"Enter", Key::Return},
        {"NumpadEnter", Key::KeypadEnter},
        {"Space", Key::Space},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
        {"Delete", Key::Delete},
        {"Insert", Key::Insert},
        {"Home", Key::Home},
        {"End", Key::End},
        {"PageUp", Key::PageUp},
        {"PageDown", Key::PageDown},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftCtrl},
        {"ControlRight", Key::RightCtrl},
        {"AltLeft", Key::LeftAlt},
        {"AltRight", Key::RightAlt},
        {"NumpadAdd", Key::KeypadPlus},
        {"NumpadSubtract", Key::KeypadMinus},
        {"Minus", Key::Minus},
        {"Equal", Key::Equals},
        {"Comma", Key::Comma},
        {"Period", Key::Period},
        {"Slash", Key::Slash},
        // Phones' and laptops' keys that mean the same to the game.
        {"NumpadDecimal", Key::Period},
        {"NumpadDivide", Key::Slash},
        {"MetaLeft", Key::LeftCtrl},
        {"MetaRight", Key::RightCtrl},
    }};
    for (const auto& [name, key] : kNamed)
        if (name == code) return key;
    return std::nullopt;
}

// Middle and right trade places between the two numberings: browser 1 becomes our 2, and browser 2
// becomes our 1.
int WebMouseButton(int browserButton) {
    switch (browserButton) {
        case 0:
            return 0;
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
        case 4:
            return browserButton;
        default:
            return -1;
    }
}

std::optional<PadButton> WebPadButtonFromIndex(int index) {
    // The position in the table is the browser's index, so the two empty entries must stay: they
    // keep Back at 8 and the later buttons in place.
    static constexpr std::array<std::optional<PadButton>, 17> kStandard = {
        PadButton::A,
        PadButton::B,
        PadButton::X,
        PadButton::Y,
        PadButton::LeftShoulder,
        PadButton::RightShoulder,
        std::nullopt,
        std::nullopt,  // the triggers: axes
        PadButton::Back,
        PadButton::Start,
        PadButton::LeftStick,
        PadButton::RightStick,
        PadButton::DpadUp,
        PadButton::DpadDown,
        PadButton::DpadLeft,
        PadButton::DpadRight,
        PadButton::Guide,
    };
    if (index < 0 || index >= static_cast<int>(kStandard.size())) return std::nullopt;
    return kStandard[static_cast<std::size_t>(index)];
}

// WebGamepadTracker dereferences this result unchecked for each index below
// WebGamepadSample::kAxes, so 0 to 3 must keep giving a value.
std::optional<PadAxis> WebPadAxisFromIndex(int index) {
    switch (index) {
        case 0:
            return PadAxis::LeftX;
        case 1:
            return PadAxis::LeftY;
        case 2:
            return PadAxis::RightX;
        case 3:
            return PadAxis::RightY;
        default:
            return std::nullopt;
    }
}

}  // namespace ew
