/*
 * Finds a key's text in the shared table for the language set at the moment of the call. Get
 * returns a copy, and on either miss logs the error and has Format build a visible message in its
 * place.
 */
#include "localization/TextLookup.h"

#include "engine/core/Log.h"
#include "game/GameManager.h"

std::string TextLookup::Get(const std::string& key) {
    const auto entry = GameManager::LocalizeText.find(key);
    if (entry == GameManager::LocalizeText.end()) {
        ew::Log::Error("!!! В локализации нет ключа ", key);
        return Format("!!! В локализации нет ключа {0} !!! ", key);
    }
    const auto text = entry->second.find(GameManager::Language);
    if (text == entry->second.end()) {
        ew::Log::Error("!!! В локализации для ключа ", key, " нет языка ", GameManager::Language);
        return Format("!!! В локализации для ключа {0} нет языка {1} !!! ", key, GameManager::Language);
    }
    return text->second;
}

bool TextLookup::Has(const std::string& key) {
    return GameManager::LocalizeText.count(key) != 0;
}

std::string TextLookup::Format(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string out;
    out.reserve(pattern.size() + first.size() + second.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Inserted text is not scanned again, so a key containing {1} stays as it is; other braces
        // are copied.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
            out += pattern[i + 1] == '0' ? first : second;
            // With the loop's own step this passes the three characters of the placeholder.
            i += 2;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}
