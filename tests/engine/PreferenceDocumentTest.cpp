#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/prefs/PreferenceDocument.h"

namespace ew {
namespace {

float FromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(PreferenceDocument, RealsAreWrittenShortestAndReadBackExactly) {
    const std::pair<float, const char*> readable[] = {{0.1f, "0.1"},     {0.5f, "0.5"},    {1.0f, "1.0"},
                                                      {-2.75f, "-2.75"}, {1e30f, "1e+30"}, {-0.0f, "-0.0"}};
    for (const auto& [value, text] : readable) {
        PreferenceEntries entries{{"v", value}};
        EXPECT_NE(PreferenceDocument::Encode(entries).find(std::string("\"v\": ") + text + "\n"),
                  std::string::npos)
            << text;
    }
    // A spread of bit patterns over every exponent, subnormals included: each
    // must come back as the same float through the text.
    PreferenceEntries entries;
    int count = 0;
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 0x7F800000u / 3001u) {
        float value = FromBits(static_cast<std::uint32_t>(bits));
        // Appended, not "p" + std::to_string(...): GCC 12 at -O3 warns
        // falsely (-Wrestrict) about a literal plus a temporary string.
        const std::string number = std::to_string(count++);
        entries.emplace(std::string(1, 'p').append(number), value);
        entries.emplace(std::string(1, 'n').append(number), -value);
    }
    entries.emplace("max", std::numeric_limits<float>::max());
    entries.emplace("min", std::numeric_limits<float>::denorm_min());
    PreferenceDocument::Decoded decoded = PreferenceDocument::Decode(PreferenceDocument::Encode(entries));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_TRUE(decoded.warnings.empty());
    EXPECT_EQ(decoded.entries, entries);
}

TEST(PreferenceDocument, Utf8CheckMatchesWhatJsonAccepts) {
    const std::pair<const char*, bool> cases[] = {
        {"plain", true},
        {"Grüße 日本語 🦝", true},
        {"\xC3\x28", false},          // lead byte without continuation
        {"\x80", false},              // lone continuation
        {"\xC0\xAF", false},          // overlong '/'
        {"\xE0\x80\xAF", false},      // overlong, three bytes
        {"\xED\xA0\x80", false},      // surrogate half
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xF0\x9F\xA6", false},      // cut short
        {"\xEF\xBF\xBF", true},       // U+FFFF is allowed
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(PreferenceDocument::IsValidUtf8(text), valid) << text;
        // The writer must agree: whatever passes the check must encode.
        if (valid) {
            PreferenceEntries entries{{text, std::string(text)}};
            EXPECT_EQ(PreferenceDocument::Decode(PreferenceDocument::Encode(entries)).entries, entries);
        }
    }
}

}  // namespace
}  // namespace ew
