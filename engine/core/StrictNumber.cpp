/*
 * Turns typed text into a number only when the whole text is a number inside the caller's range;
 * both parsers build the refusal message first, return it if a check fails and write the result
 * only after the checks.
 */
#include "engine/core/StrictNumber.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace ew {

namespace {

std::string Shown(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::string StrictNumber::ParseInt(std::string_view text, long long min, long long max, long long& out) {
    const std::string wanted = "wants a whole number from " + std::to_string(min) + " to " +
                               std::to_string(max) + ", got '" + std::string(text) + "'";
    std::string_view digits = text;
    // from_chars takes a minus sign but no plus, so "+7" needs its plus removed to parse as 7.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value < min ||
        value > max)
        return wanted;
    out = value;
    return {};
}

std::string StrictNumber::ParseFloat(std::string_view text, double min, double max, double& out) {
    const std::string wanted =
        "wants a number from " + Shown(min) + " to " + Shown(max) + ", got '" + std::string(text) + "'";
    // strtod on a terminated copy: the browser build's library lacks
    // floating-point from_chars. Leading spaces, "inf" and "nan" are refused.
    const std::string copy(text);
    if (copy.empty() || copy.front() == ' ' || copy.front() == '\t') return wanted;
    char* end = nullptr;
    // strtod leaves errno alone on success, so an older ERANGE would refuse a good number.
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    // NaN needs isfinite, since both range comparisons are false for it.
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value) || value < min ||
        value > max)
        return wanted;
    out = value;
    return {};
}

}  // namespace ew
