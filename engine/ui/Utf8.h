#pragma once
// Utf8: turns UTF-8 text into code points for the text renderer.
//
//   std::vector<char32_t> points = ew::Utf8::Decode("Grüße");
//
// Bad input never stops the text: a malformed or truncated sequence, an
// overlong form, a surrogate or a value past U+10FFFF each become one
// U+FFFD (the replacement character) and decoding goes on after it.

#include <string_view>
#include <vector>

namespace ew {

class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;
    static std::vector<char32_t> Decode(std::string_view text);
    static void Decode(std::string_view text, std::vector<char32_t>& out);
    static void Append(char32_t point, std::string& out);
};

}  // namespace ew
