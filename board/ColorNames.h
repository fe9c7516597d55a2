#pragma once
// ColorNames: colours written as text in scene and level files, for the
// colour lists that a field table cannot hold directly (a ghost cell's
// GhostColor and TrapColor):
//
//   GhostColor = ["red", "yellow"]        names of the lantern's colours and their sums
//   TrapColor  = ["0 0 1", "1 0 1 1"]     or three or four numbers
//
// Names: red, green, blue, yellow (red + green), cyan (green + blue), magenta
// (red + blue), white, black. Bad input: an unknown name or a malformed number
// list is skipped with an error naming the text and `where`.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class ColorNames {
public:
    ColorNames() = delete;

    // The colour of one text; false (and `out` untouched) when it is not one.
    static bool Parse(std::string_view text, ew::Color& out);
    // Every colour of `texts` that parses; the others are logged as errors.
    static std::vector<ew::Color> ParseList(const std::vector<std::string>& texts, std::string_view where);
};
