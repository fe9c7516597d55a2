/*
 * Picks the case conversion for a style; the language only decides whether Turkish rules apply,
 * and an unlisted style value copies the text unchanged.
 */
#include "localization/TextStyle.h"

#include "localization/TextCase.h"

std::string ApplyTextStyle(std::string_view utf8, TextStyle style, std::string_view language) {
    const bool turkish = language == "tr_TR";
    switch (style) {
        case TextStyle::Upper:
            return TextCase::Upper(utf8, turkish);
        case TextStyle::Lower:
            return TextCase::Lower(utf8, turkish);
        case TextStyle::None:
        default:
            return std::string(utf8);
    }
}
