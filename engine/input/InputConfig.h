#pragma once
// InputConfig: the named buttons and axes that game code reads through Input
// ("Submit", "Vertical"), and which keys, pad buttons and pad axes drive them.
// Read from a text file (assets/input/controls.cfg), one control per line:
//
//   # comment
//   button Submit      key:Return key:KeypadEnter pad:A
//   axis   Vertical    +key:Up +key:W -key:Down -key:S  pad:LeftY
//   button ChangeLight key:X key:Z
//   axis   ChangeLight +key:X -key:Z
//
// A name may be both a button and an axis (defined once as each). Binding
// syntax is described in InputBinding.h; key and pad names are those of
// Key.h, PadButton.h and PadAxis.h, matched case-insensitively. Control names
// are letters, digits and '_', matched exactly.
//
// Bad input: the first problem (unknown word, unknown device, key or pad name,
// malformed line, name or binding, a sign that is missing or means nothing,
// duplicate definition) fails the parse with one message "file:line: problem",
// which is returned in the result and logged as an error. Never throws.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"
#include "engine/input/InputParseResult.h"

namespace ew {

class InputConfig {
public:
    static InputParseResult<InputConfig> Parse(std::string_view text, std::string_view fileName);
    // Reads and parses a file; a file that cannot be read fails as "path: cannot read file".
    static InputParseResult<InputConfig> LoadFile(const std::string& path);

    const InputControl* FindButton(std::string_view name) const;
    const InputControl* FindAxis(std::string_view name) const;
    const std::vector<InputControl>& Buttons() const { return buttons_; }
    const std::vector<InputControl>& Axes() const { return axes_; }

private:
    std::vector<InputControl> buttons_;
    std::vector<InputControl> axes_;
};

}  // namespace ew
