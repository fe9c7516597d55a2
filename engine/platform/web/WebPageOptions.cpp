/*
 * Splits a query string into name and value pairs in one pass and stores the known ones in typed
 * fields, leaving a field as it was when its number is not acceptable. Unknown names without a
 * value are collected as switches, which Has later searches by exact, case-sensitive name.
 */
#include "engine/platform/web/WebPageOptions.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace ew {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Works byte by byte, so an escaped UTF-8 character comes out as its bytes in order. In "%41", 4 *
// 16 + 1 is 65, which is 'A'; a '%' without two hex digits after it is copied as it is.
std::string WebPageOptions::Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

WebPageOptions WebPageOptions::Parse(std::string_view query) {
    WebPageOptions options;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        // Decoding comes after the split, so an escaped '&' or '=' (%26, %3D) stays part of the
        // text. Without '=', eq is npos and substr takes the whole pair.
        const std::string name = Decode(pair.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1));
        if (name == "level") {
            options.level = value;
        } else if (name == "panel") {
            options.panel = value;
        } else if (name == "dpr") {
            char* end = nullptr;
            const double cap = std::strtod(value.c_str(), &end);
            // An empty value needs its own test, because strtod then stops at the terminator just
            // as it does after a full number. "1.5x" fails since end points at the 'x'.
            if (value.empty() || *end != '\0' || !std::isfinite(cap) || cap <= 0.0) {
                Log::Warning("page address: dpr='", value,
                             "' is not a positive number; using the device's ratio");
            } else {
                options.dprCap = cap;
            }
        } else if (name == "samples") {
            if (value.size() == 1 && value[0] >= '0' && value[0] <= '4') {
                options.samples = value[0] - '0';
            } else {
                Log::Warning("page address: samples='", value,
                             "' is not 0 to 4; using the renderer's default");
            }
        } else if (name == "echo-input") {
            // The bare name gives an empty value and so turns it on, as does any value but "0".
            options.echoInput = value != "0";
        } else if (eq == std::string_view::npos && !name.empty()) {
            // Tests for the '=' itself, not for an empty value: "name=" is not a switch.
            options.switches.push_back(std::string(name));
        }
    }
    return options;
}

bool WebPageOptions::Has(std::string_view name) const {
    for (const std::string& s : switches)
        if (s == name) return true;
    return false;
}

}  // namespace ew
