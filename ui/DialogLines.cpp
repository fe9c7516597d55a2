/*
 * Builds the keys of story dialogs and answers questions about single lines from the text table,
 * whose entries map a key to its columns. The languages and the speaker number are columns side by
 * side, so Speaker reads its number through the same Text lookup as the words. Nothing is cached:
 * the answers follow the table as it is at the call.
 */
#include "ui/DialogLines.h"

#include <charconv>

#include "game/GameManager.h"

// For example (0, 7, 4) gives "DIALOG_0_4_": the level is dropped in the hub.
std::string DialogLines::Prefix(int32_t world, int32_t level, int32_t part) {
    std::string prefix = "DIALOG_" + std::to_string(world) + "_";
    if (world >= 1) prefix += std::to_string(level) + "_";
    if (part >= 1) prefix += std::to_string(part) + "_";
    return prefix;
}

int32_t DialogLines::Count(const std::string& prefix) {
    int32_t lines = 0;
    while (Has(Key(prefix, lines + 1)))
        ++lines;
    return lines;
}

bool DialogLines::Has(const std::string& key) {
    return GameManager::LocalizeText.count(key) != 0;
}

// The pointer leads into the table itself, so it holds only while that entry stays in place.
const std::string* DialogLines::Text(const std::string& key, const std::string& language) {
    const auto entry = GameManager::LocalizeText.find(key);
    if (entry == GameManager::LocalizeText.end()) return nullptr;
    const auto text = entry->second.find(language);
    return text == entry->second.end() ? nullptr : &text->second;
}

int32_t DialogLines::Speaker(const std::string& key) {
    const std::string* column = Text(key, SpeakerColumn);
    if (!column || column->empty()) return NO_SPEAKER;
    int32_t speaker = NO_SPEAKER;
    const char* end = column->data() + column->size();
    const auto [stop, error] = std::from_chars(column->data(), end, speaker);
    // The number must fill the whole column: "2" gives 2, "2b" gives NO_SPEAKER. The range is not
    // checked, so "9" comes back as 9 and callers must cope with it.
    return error == std::errc() && stop == end ? speaker : NO_SPEAKER;
}

std::string DialogLines::SpeakerNameKey(int32_t speaker) {
    switch (speaker) {
        case RACCOON:
            return "SPEAKER_RACCOON";
        case SNAIL:
            return "SPEAKER_SNAIL";
        case FOX:
            return "SPEAKER_FOX";
        case ANGLER:
            return "SPEAKER_ANGLER";
        case KEEPER:
            return "SPEAKER_KEEPER";
        default:
            return {};
    }
}
