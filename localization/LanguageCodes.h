#pragma once
// LanguageCodes: the game's eleven languages, by the codes the text table's
// header names them with, in the fixed order of the settings panel's
// language arrows and of the flag images:
//
//   ru_RU en_US de_DE fr_FR cn_CN kr_KR br_BR jp_JP hu_HU es_ES tr_TR
//
//   LanguageCodes::Position("de_DE")                 // 3 (1-based); 0 if not one of them
//   LanguageCodes::FromSystemLanguage("uk_UA.UTF-8") // "ru_RU"
//
// "en_US" is the language every text falls back to; "kr_KR" is the one
// language with a font of its own; "ru_RU" picks the Russian voices.
//
// Bad input: a tag that names no language the game has (or nothing at all)
// maps to "en_US".

#include <array>
#include <string>
#include <string_view>

class LanguageCodes {
public:
    LanguageCodes() = delete;

    static constexpr int COUNT = 11;
    static constexpr std::array<std::string_view, COUNT> Codes = {
        "ru_RU", "en_US", "de_DE", "fr_FR", "cn_CN", "kr_KR", "br_BR", "jp_JP", "hu_HU", "es_ES", "tr_TR",
    };
    static constexpr std::string_view FALLBACK = "en_US";
    static constexpr std::string_view KOREAN = "kr_KR";
    static constexpr std::string_view CHINESE = "cn_CN";
    static constexpr std::string_view JAPANESE = "jp_JP";
    static constexpr std::string_view RUSSIAN = "ru_RU";

    // 1-based position of `code` among the eleven, or 0.
    static int Position(std::string_view code);
    // The code at a 1-based position (1 to 11); "" outside.
    static std::string_view At(int position);
    // The game's language for the device's language tag (see SystemLanguage):
    // Russian, Belarusian and Ukrainian play in Russian; Chinese (simplified
    // or traditional) in Chinese; French, German, Hungarian, Japanese,
    // Korean, Portuguese, Spanish and Turkish in their own; all else in English.
    static std::string FromSystemLanguage(std::string_view tag);
};
