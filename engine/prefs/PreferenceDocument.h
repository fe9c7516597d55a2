#pragma once
// The preference document: turns the store's entries into the JSON text that is
// kept on disk (or, in the browser, in localStorage) and back. Every storage
// shares this codec, so a file copied from a desktop reads the same anywhere.
//
// Use: std::string text = PreferenceDocument::Encode(entries);
//      PreferenceDocument::Decoded d = PreferenceDocument::Decode(text);
//      if (!d.ok) { /* d.error says what is wrong; move the document aside */ }
//
// The text looks like
//   {"format": "emberwick-preferences", "version": 1,
//    "entries": {"Language": "en_US", "Map1_1": 1, "Music": 0.5}}
// with entries in sorted key order so saved files diff well. Integers are JSON
// integers, reals always carry a fraction or exponent and are written with the
// shortest decimal that reads back as the very same float (0.1f is "0.1").
//
// Bad input: Decode never throws. Text that is not JSON, or lacks the format
// name, the version or the entries object, gives ok == false and an error. A
// single entry of a kind we do not keep (array, object, bool, null, an integer
// outside 32 bits) is skipped and reported in `warnings`; the rest still loads.
// Encode expects valid UTF-8 keys and texts (see IsValidUtf8; the store checks
// before it accepts a value) and finite reals; it throws on anything else.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ew {

// One stored value: exactly one of a 32-bit integer, a float or a text.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;
// Sorted by key (bytewise), which is also the order written to disk.
using PreferenceEntries = std::map<std::string, PreferenceValue, std::less<>>;

class PreferenceDocument {
public:
    static constexpr const char* kFormatName = "emberwick-preferences";
    static constexpr int kVersion = 1;

    struct Decoded {
        bool ok = false;
        std::string error;                  // when !ok: what is wrong, with position if known
        PreferenceEntries entries;          // when ok: everything that could be kept
        std::vector<std::string> warnings;  // entries that were skipped, one line each
    };

    static std::string Encode(const PreferenceEntries& entries);
    static Decoded Decode(std::string_view text);

    // Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF):
    // the same rule the JSON writer applies, checked up front so a bad text
    // is refused when it is set rather than when it is saved.
    static bool IsValidUtf8(std::string_view text);

    // The shortest decimal (as the double JSON will hold) that reads back as
    // exactly `value`. Exposed for tests and the benchmark.
    static double ShortestDouble(float value);
};

}  // namespace ew
