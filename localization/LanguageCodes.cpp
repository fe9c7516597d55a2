/*
 * Converts between language codes, their 1-based positions and the device's language tag. The
 * order of Codes defines the positions, so reordering it moves the settings arrows and requires
 * the flag list to follow.
 */
#include "localization/LanguageCodes.h"

#include <utility>

#include "engine/platform/SystemLanguage.h"

int LanguageCodes::Position(std::string_view code) {
    for (int i = 0; i < COUNT; ++i) {
        // The whole code must match exactly: "de" alone gives 0.
        if (Codes[static_cast<std::size_t>(i)] == code) return i + 1;
    }
    return 0;
}

std::string_view LanguageCodes::At(int position) {
    // Position's 0 for an unknown code is caught here and gives an empty view.
    if (position < 1 || position > COUNT) return {};
    return Codes[static_cast<std::size_t>(position - 1)];
}

std::string LanguageCodes::FromSystemLanguage(std::string_view tag) {
    // ISO 639-1 codes, and the three-letter codes some systems report instead.
    static constexpr std::pair<std::string_view, std::string_view> kLanguages[] = {
        {"ru", "ru_RU"},  {"rus", "ru_RU"}, {"be", "ru_RU"},  {"bel", "ru_RU"}, {"uk", "ru_RU"},
        {"ukr", "ru_RU"}, {"zh", "cn_CN"},  {"zho", "cn_CN"}, {"chi", "cn_CN"}, {"fr", "fr_FR"},
        {"fra", "fr_FR"}, {"fre", "fr_FR"}, {"de", "de_DE"},  {"deu", "de_DE"}, {"ger", "de_DE"},
        {"hu", "hu_HU"},  {"hun", "hu_HU"}, {"ja", "jp_JP"},  {"jpn", "jp_JP"}, {"ko", "kr_KR"},
        {"kor", "kr_KR"}, {"pt", "br_BR"},  {"por", "br_BR"}, {"es", "es_ES"},  {"spa", "es_ES"},
        {"tr", "tr_TR"},  {"tur", "tr_TR"},
    };
    const std::string language = ew::SystemLanguage::PrimaryLanguage(tag);
    // Names are compared exactly, in lower case. English has no row because it reaches the
    // fallback like any unlisted language.
    for (const auto& [name, code] : kLanguages) {
        if (language == name) return std::string(code);
    }
    return std::string(FALLBACK);
}
