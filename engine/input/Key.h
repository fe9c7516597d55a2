#pragma once
// Key: our own device-independent keyboard codes. Platform backends translate
// their scancodes into these (SDL on desktop, html5 key codes in the browser),
// so nothing above the backends ever sees a platform code.
//
// Use: KeyName(Key::Return) gives "Return"; ParseKey("return") gives Key::Return
// (names compare case-insensitively). An unknown name parses to std::nullopt;
// KeyName of an out-of-range value gives "?".

#include <optional>
#include <string_view>

namespace ew {

enum class Key {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Up, Down, Left, Right,
    Escape, Return, KeypadEnter, Space, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, Minus, Equals, Comma, Period, Slash,
    Count  // not a key: the number of keys
    // clang-format on
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

const char* KeyName(Key key);
std::optional<Key> ParseKey(std::string_view name);

}  // namespace ew
