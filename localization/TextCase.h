#pragma once
// TextCase: upper and lower case of UTF-8 text for the letters of the game's
// languages: Latin (with the accented letters of Latin-1 and Latin
// Extended-A: French, German, Hungarian, Portuguese, Spanish, Turkish),
// Cyrillic and the full-width Latin letters of Chinese and Japanese text.
//
//   TextCase::Upper("ёжик", false)    // "ЁЖИК"
//   TextCase::Upper("istanbul", true) // "İSTANBUL" (Turkish rules)
//
// Other characters (digits, punctuation, kana, hanzi, hangul) are copied as
// they are, and so are bytes that are not valid UTF-8, so a broken text is
// never made worse.

#include <string>
#include <string_view>

class TextCase {
public:
    TextCase() = delete;

    static std::string Upper(std::string_view utf8, bool turkish);
    static std::string Lower(std::string_view utf8, bool turkish);
};
