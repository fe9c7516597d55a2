/*
 * Converts preference entries to JSON text and back, and holds the UTF-8 check that guards what
 * may be written. Encoding puts the entries in a body object, shrinks each float to its shortest
 * decimal and wraps the body with format and version. Decoding checks that header before it looks
 * at an entry, then sorts values by JSON number kind, so an integer and a real come back as the
 * types they were stored as. A wrong header fails the whole document, while an entry of the wrong
 * kind or range costs only itself and leaves a warning.
 */
#include "engine/prefs/PreferenceDocument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace ew {

namespace {

// Doubles at or beyond this magnitude round to infinity when narrowed to float:
// FLT_MAX plus half of its last step.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

// Decode asks only after numbers and strings have had their own branches, so those kinds need no
// case here.
const char* KindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::binary:
            return "binary data";
        default:
            return "an unsupported value";
    }
}

// nlohmann prefixes its messages with "[json.exception.parse_error.101] ";
// a player-facing log line reads better without it.
std::string WithoutExceptionTag(const char* what) {
    std::string message = what;
    if (!message.empty() && message.front() == '[') {
        // Erases through the bracket and the space after it, so "[json.exception.parse_error.101]
        // parse error" becomes "parse error". A message without the closing "] " is kept whole.
        auto close = message.find("] ");
        if (close != std::string::npos) message.erase(0, close + 2);
    }
    return message;
}

}  // namespace

double PreferenceDocument::ShortestDouble(float value) {
    // Nine significant digits always identify a float. Rounding to more digits
    // never lands farther from the value than rounding to fewer, so "reads
    // back" holds from some digit count upward and a binary search finds the
    // least. The check narrows through double exactly as the reader will, so
    // what we pick is what comes back.
    char text[32];
    // Prints with the given count of significant digits and parses the text again, giving the
    // double that this decimal stands for.
    auto roundTo = [&](int digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        return std::strtod(text, nullptr);
    };
    // Starts from the exact widened value, which narrows back by itself, so there is a result even
    // if no rounding is accepted.
    double best = static_cast<double>(value);
    int low = 1;
    int high = 9;
    if (double nine = roundTo(9); static_cast<float>(nine) == value) best = nine;
    // For 0.1f the search tries 5, 3, 2 and 1 digits; all read back, so the result is 0.1. For
    // 16777216.0f, 5 and 7 digits fail (7 give 16777220) and 8 succeed.
    while (low < high) {
        int middle = (low + high) / 2;
        double candidate = roundTo(middle);
        if (static_cast<float>(candidate) == value) {
            best = candidate;
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return best;
}

std::string PreferenceDocument::Encode(const PreferenceEntries& entries) {
    nlohmann::json body = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            body[key] = static_cast<std::int64_t>(*number);
        } else if (const auto* real = std::get_if<float>(&value)) {
            // A whole real is still dumped with a fraction, 1.0f as 1.0, and that is how Decode
            // knows to return a float and not an integer.
            body[key] = ShortestDouble(*real);
        } else {
            body[key] = std::get<std::string>(value);
        }
    }
    // ordered_json keeps the header fields first, where a person opening the
    // file looks for them; the entries themselves are already sorted.
    nlohmann::ordered_json document;
    document["format"] = kFormatName;
    document["version"] = kVersion;
    document["entries"] = std::move(body);
    return document.dump(2) + "\n";
}

PreferenceDocument::Decoded PreferenceDocument::Decode(std::string_view text) {
    Decoded result;
    try {
        nlohmann::json document;
        try {
            // Only syntax errors get the "not valid JSON" message; other exceptions fall through
            // to the outer handlers.
            document = nlohmann::json::parse(text.begin(), text.end());
        } catch (const nlohmann::json::parse_error& error) {
            result.error = "not valid JSON (" + WithoutExceptionTag(error.what()) + ")";
            return result;
        }
        if (!document.is_object()) {
            result.error = "the document is not a JSON object";
            return result;
        }
        auto format = document.find("format");
        if (format == document.end() || !format->is_string() || *format != kFormatName) {
            result.error = std::string("the \"format\" field is missing or is not \"") + kFormatName + "\"";
            return result;
        }
        auto version = document.find("version");
        if (version == document.end() || !version->is_number_integer()) {
            result.error = "the \"version\" field is missing or is not an integer";
            return result;
        }
        // The version must match exactly, so older and newer documents are both refused.
        if (*version != kVersion) {
            result.error = "unsupported version " + version->dump() + " (this build reads version " +
                           std::to_string(kVersion) + ")";
            return result;
        }
        auto body = document.find("entries");
        if (body == document.end() || !body->is_object()) {
            result.error = "the \"entries\" field is missing or is not an object";
            return result;
        }
        for (const auto& [key, value] : body->items()) {
            // The parser stores non-negative integers as unsigned, and is_number_integer is true
            // for those as well, so this test has to come first. 2147483647 is kept; 2147483648
            // gets a warning.
            if (value.is_number_unsigned()) {
                auto number = value.get<std::uint64_t>();
                if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                    result.entries.emplace(key, static_cast<std::int32_t>(number));
                    continue;
                }
                result.warnings.push_back("entry \"" + key + "\": integer " + value.dump() +
                                          " does not fit in 32 bits; skipped");
            } else if (value.is_number_integer()) {
                // Only negative integers get here, down to -2147483648.
                auto number = value.get<std::int64_t>();
                if (number >= std::numeric_limits<std::int32_t>::min() &&
                    number <= std::numeric_limits<std::int32_t>::max()) {
                    result.entries.emplace(key, static_cast<std::int32_t>(number));
                    continue;
                }
                result.warnings.push_back("entry \"" + key + "\": integer " + value.dump() +
                                          " does not fit in 32 bits; skipped");
            } else if (value.is_number_float()) {
                auto real = value.get<double>();
                // The range is checked before narrowing, since converting a double too large for a
                // float is undefined. 3.4e38 passes and 3.5e38 is skipped.
                if (std::isfinite(real) && std::fabs(real) < kFloatOverflow) {
                    result.entries.emplace(key, static_cast<float>(real));
                    continue;
                }
                result.warnings.push_back("entry \"" + key + "\": real " + value.dump() +
                                          " is out of range; skipped");
            } else if (value.is_string()) {
                result.entries.emplace(key, value.get<std::string>());
            } else {
                result.warnings.push_back("entry \"" + key + "\" holds " + KindName(value) +
                                          ", which preferences cannot keep; skipped");
            }
        }
        // Set only once the loop has finished; skipped entries do not make the document fail.
        result.ok = true;
    } catch (const std::exception& error) {
        // Drops the entries gathered before the exception, so a failed result never carries part
        // of a document.
        result = Decoded{};
        result.error = std::string("could not be read (") + error.what() + ")";
    } catch (...) {
        result = Decoded{};
        result.error = "could not be read (unknown failure)";
    }
    return result;
}

// Takes one character per round: the lead byte gives the length and the top bits, continuation
// bytes add six bits each, and the finished code point is checked against the range its length
// allows. Empty text is valid.
bool PreferenceDocument::IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t size = text.size();
    while (i < size) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        std::uint32_t point;
        // Leads 0xC0 and 0xC1 could only spell code points below 0x80, which fit in one byte, so
        // two-byte forms begin at 0xC2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            return false;  // a stray continuation byte, an overlong lead or beyond U+10FFFF
        }
        // Must come before the loop below, which would otherwise read past the end of a text cut
        // off inside a character.
        if (size - i < static_cast<std::size_t>(length)) return false;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) return false;
            // The bytes E2 82 AC build up 0x2, then 0x82, then 0x20AC.
            point = (point << 6) | (next & 0x3Fu);
        }
        // E0 80 80 yields 0 and is refused as overlong; ED A0 80 yields 0xD800, a surrogate.
        // Two-byte forms need no such test because their lead range already excludes overlong
        // ones.
        if (length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) return false;
        if (length == 4 && (point < 0x10000 || point > 0x10FFFF)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace ew
