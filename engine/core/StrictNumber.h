#pragma once
// StrictNumber: whole and real numbers from text that a person typed (command
// line options), all or nothing: "12" is 12, while "12abc", "", " 12",
// "1e3" for a whole number, a value outside the range the caller allows, and
// anything past the type's range are refused with a short reason.
//
//   long long frames = 0;
//   std::string problem = ew::StrictNumber::ParseInt(text, 0, 10000000, frames);
//   if (!problem.empty()) fail("--frames " + problem);
//
// Returns "" and sets `out` on success; otherwise `out` is untouched and the
// problem reads after the option name ("wants a whole number from 0 to 10,
// got 'abc'"). Never throws.

#include <string>
#include <string_view>

namespace ew {

class StrictNumber {
public:
    static std::string ParseInt(std::string_view text, long long min, long long max, long long& out);
    static std::string ParseFloat(std::string_view text, double min, double max, double& out);
};

}  // namespace ew
