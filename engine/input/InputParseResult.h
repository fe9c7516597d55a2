#pragma once
// InputParseResult: what the input file parsers (InputConfig, ScriptedInputSource)
// return: either the parsed value, or the one message that says what is wrong
// ("controls.cfg:7: unknown key name 'Retrun'"). Parsers never throw.
//
// Use: auto result = InputConfig::Parse(text, "controls.cfg");
//      if (!result) { show(result.error); } else { use(*result); }

#include <optional>
#include <string>
#include <utility>

namespace ew {

template <class T>
struct InputParseResult {
    std::optional<T> value;
    std::string error;  // empty on success

    static InputParseResult Ok(T v) { return InputParseResult{std::optional<T>(std::move(v)), {}}; }
    static InputParseResult Fail(std::string message) {
        return InputParseResult{std::nullopt, std::move(message)};
    }

    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

}  // namespace ew
