/*
 * Reads the control config, a text with one button or axis per line, into two lists of named
 * controls. LoadFile reads the file and passes its text to Parse, which splits it into lines and
 * words, checks the name, and has ParseBinding turn the remaining words into bindings. The first
 * problem stops parsing and is both logged and returned with file name and line, so a caller gets
 * a complete config or none. The Find functions then look controls up by name.
 */
#include "engine/input/InputConfig.h"

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/input/InputText.h"

namespace ew {

namespace {

// Compares plain character ranges, so the result doesn't depend on the locale, and accented
// letters are refused. An empty name is refused too.
bool IsValidName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Case matters in the comparison. The pointer goes into the given vector and is valid until that
// vector changes.
const InputControl* Find(const std::vector<InputControl>& controls, std::string_view name) {
    for (const InputControl& control : controls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

// Reads one binding word; on failure returns false with `problem` set.
bool ParseBinding(std::string_view word, bool forAxis, InputBinding& out, std::string& problem) {
    std::string_view rest = word;
    int sign = 0;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        sign = rest.front() == '+' ? 1 : -1;
        rest.remove_prefix(1);
    }
    const std::size_t colon = rest.find(':');
    // Both parts must be non-empty: `:A` fails with the colon at 0, and `key:` fails because the
    // colon at 3 is the last of 4 characters.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == rest.size()) {
        problem =
            Log::Join("malformed binding '", word, "' (expected device:Name, e.g. key:Return or +key:Up)");
        return false;
    }
    const std::string_view device = rest.substr(0, colon);
    const std::string_view name = rest.substr(colon + 1);
    InputBinding binding;
    if (device == "key") {
        const std::optional<Key> key = ParseKey(name);
        if (!key) {
            problem = Log::Join("unknown key name '", name, "' in '", word, "'");
            return false;
        }
        binding.device = InputBinding::Device::Key;
        binding.key = *key;
    } else if (device == "pad") {
        // Buttons and axes share the `pad` prefix, so the name alone decides. It is tried as a
        // button first, which would win if a name were ever in both sets.
        if (const std::optional<PadButton> button = ParsePadButton(name)) {
            binding.device = InputBinding::Device::PadButton;
            binding.padButton = *button;
        } else if (const std::optional<PadAxis> axis = ParsePadAxis(name)) {
            binding.device = InputBinding::Device::PadAxis;
            binding.padAxis = *axis;
        } else {
            problem = Log::Join("unknown pad button or axis name '", name, "' in '", word, "'");
            return false;
        }
    } else {
        problem = Log::Join("unknown device '", device, "' in '", word, "' (expected key or pad)");
        return false;
    }

    const bool isAxis = binding.device == InputBinding::Device::PadAxis;
    // What a sign means depends on the use. In an axis, `key:Up` is refused because a key has no
    // direction of its own, while `pad:LeftY` is accepted and gets +1. In a button, `key:Return`
    // keeps sign 0, `+key:Return` is refused, and a pad axis must name its side.
    if (forAxis) {
        if (!isAxis && sign == 0) {
            problem = Log::Join("'", word, "' in an axis needs + or - (the direction it pushes the axis)");
            return false;
        }
        binding.sign = sign == 0 ? 1 : sign;
    } else {
        if (isAxis && sign == 0) {
            problem =
                Log::Join("'", word, "': a pad axis in a button needs + or - (the side that presses it)");
            return false;
        }
        if (!isAxis && sign != 0) {
            problem = Log::Join("'", word, "': a key or pad button in a button takes no sign");
            return false;
        }
        binding.sign = sign;
    }
    out = binding;
    return true;
}

}  // namespace

InputParseResult<InputConfig> InputConfig::Parse(std::string_view text, std::string_view fileName) {
    InputConfig config;
    // Logs the message and returns the same text, so callers needn't log it again. Controls read
    // so far are dropped with the local `config`.
    const auto fail = [&](int line, const std::string& problem) {
        std::string message = Log::Join(fileName, ":", line, ": ", problem);
        Log::Error(message);
        return InputParseResult<InputConfig>::Fail(std::move(message));
    };

    const std::vector<std::string_view> lines = InputText::Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Blank lines still count, so the number matches what an editor shows.
        const int lineNumber = static_cast<int>(i) + 1;
        const std::vector<std::string_view> words = InputText::Words(lines[i]);
        if (words.empty()) continue;

        const bool isButton = words[0] == "button";
        if (!isButton && words[0] != "axis") {
            return fail(lineNumber,
                        Log::Join("unknown word '", words[0], "' (a line starts with 'button' or 'axis')"));
        }
        const char* kind = isButton ? "button" : "axis";
        if (words.size() < 3) {
            return fail(lineNumber, Log::Join("malformed line: expected '", kind,
                                              " <Name> <binding>...' with at least one binding"));
        }
        if (!IsValidName(words[1])) {
            return fail(lineNumber,
                        Log::Join("malformed ", kind, " name '", words[1], "' (letters, digits and _ only)"));
        }
        // The duplicate check looks at one list, so a button and an axis may share a name.
        std::vector<InputControl>& list = isButton ? config.buttons_ : config.axes_;
        if (const InputControl* first = Find(list, words[1])) {
            return fail(lineNumber, Log::Join("duplicate ", kind, " '", words[1], "' (first defined on line ",
                                              first->line, ")"));
        }

        InputControl control;
        // Copied because `words` are views into the caller's text, which the config may outlive.
        control.name = std::string(words[1]);
        control.line = lineNumber;
        for (std::size_t w = 2; w < words.size(); ++w) {
            InputBinding binding;
            std::string problem;
            if (!ParseBinding(words[w], !isButton, binding, problem)) return fail(lineNumber, problem);
            control.bindings.push_back(binding);
        }
        list.push_back(std::move(control));
    }
    return InputParseResult<InputConfig>::Ok(std::move(config));
}

InputParseResult<InputConfig> InputConfig::LoadFile(const std::string& path) {
    std::string text;
    // An empty string from ReadFile means success; anything else is the problem to report, and
    // Parse is not reached.
    if (std::string problem = InputText::ReadFile(path, TextFile::kControlsLimit, text); !problem.empty()) {
        std::string message = Log::Join(path, ": ", problem);
        Log::Error(message);
        return InputParseResult<InputConfig>::Fail(std::move(message));
    }
    // The path serves as the file name, so parse errors start with `path:line:`.
    return Parse(text, path);
}

const InputControl* InputConfig::FindButton(std::string_view name) const {
    return Find(buttons_, name);
}

const InputControl* InputConfig::FindAxis(std::string_view name) const {
    return Find(axes_, name);
}

}  // namespace ew
