#pragma once
// TextStyle: how a Localize component writes its text: as the table has it,
// in upper case or in lower case. The numbers are the ones scene files use.
//
//   ApplyTextStyle("Päivä", TextStyle::Upper, "en_US")   // "PÄIVÄ"
//
// Case follows the language's own rules where they differ: in Turkish the
// upper case of "i" is "İ" and the lower case of "I" is "ı"; the German "ß"
// becomes "SS" in upper case. Scripts without case (Chinese, Japanese,
// Korean) pass unchanged, and so does anything that is not valid UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

enum class TextStyle : int32_t {
    None = 0,   // as written
    Upper = 1,  // upper case
    Lower = 2,  // lower case
};

std::string ApplyTextStyle(std::string_view utf8, TextStyle style, std::string_view language);
