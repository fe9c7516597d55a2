/*
 * Maps font names to lazily loaded files and finds which font can draw a character. LoadConfig
 * feeds Add, which records entries without opening any font; Find looks a name up and LoadEntry
 * opens its file at the first need. Resolve walks a name's chain through these two and remembers
 * the result, hit or miss. Cached faces point at fonts owned by the entries, so changing the
 * entries must also empty that cache.
 */
#include "engine/ui/FontLibrary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace ew {

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

bool FontLibrary::LoadConfig(const std::string& path) {
    const std::string file = AssetPaths::Resolve(path);
    std::ifstream in(file);
    if (file.empty() || !in) {
        Log::Error(path, ": the font list is missing; texts show nothing");
        return false;
    }
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        // Cut before the words are read, so a comment may follow a font on its line, and a line
        // with only a comment counts as blank.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string keyword, name, fontFile;
        if (!(words >> keyword)) continue;
        if (keyword != "font" || !(words >> name >> fontFile)) {
            Log::Error(file, ":", number, ": wants \"font <Name> <file> [fallback ...]\"");
            ok = false;
            continue;
        }
        std::vector<std::string> fallbacks;
        for (std::string f; words >> f;)
            fallbacks.push_back(f);
        Add(name, fontFile, fallbacks);
    }
    return ok;
}

void FontLibrary::Add(std::string name, std::string file, std::vector<std::string> fallbacks) {
    if (entries_.find(name) == entries_.end()) order_.push_back(name);
    Entry& entry = entries_[name];
    entry = Entry{};
    entry.file = std::move(file);
    entry.fallbacks = std::move(fallbacks);
    entry.id = nextId_++;
    // The cached faces may point at the font just replaced, and a new entry can change what a
    // chain finds.
    resolved_.clear();
}

// The next lookup through Find may load the default list again. nextId_ runs on, so ids given out
// earlier are not used twice.
void FontLibrary::Clear() {
    defaultTried_ = false;
    order_.clear();
    entries_.clear();
    resolved_.clear();
    nameIds_.clear();
}

// Looks only at what has been added; unlike Find it does not load the default list.
bool FontLibrary::Has(const std::string& name) const {
    return entries_.find(name) != entries_.end();
}

std::vector<std::string> FontLibrary::Names() const {
    return order_;
}

const std::vector<std::string>& FontLibrary::Fallbacks(const std::string& name) const {
    static const std::vector<std::string> none;
    auto it = entries_.find(name);
    return it == entries_.end() ? none : it->second.fallbacks;
}

// Returns nullptr only when the list is empty. The entry's address survives later additions, as
// unordered_map does not move its elements, but not Clear.
FontLibrary::Entry* FontLibrary::Find(const std::string& name) {
    // The game's font list, the first time a text needs a font.
    if (entries_.empty() && !defaultTried_) {
        // Set before loading, so a missing or empty list is tried once and not at every lookup.
        defaultTried_ = true;
        LoadConfig(kDefaultConfig);
    }
    auto it = entries_.find(name);
    if (it != entries_.end()) return &it->second;
    if (std::find(warnedNames_.begin(), warnedNames_.end(), name) == warnedNames_.end()) {
        warnedNames_.push_back(name);
        Log::Error("font '", name, "' is not in the font list; ",
                   order_.empty() ? "there is none" : "using '" + order_.front() + "'");
    }
    if (order_.empty()) return nullptr;
    return &entries_[order_.front()];
}

const Font* FontLibrary::LoadEntry(Entry& entry, const std::string& name) {
    // A failed load also counts as tried, so a bad file is opened and reported only once.
    if (!entry.tried) {
        entry.tried = true;
        std::string error;
        entry.font = Font::Load(entry.file, error);
        if (!entry.font) Log::Error("font '", name, "': ", error);
    }
    return entry.font.get();
}

const Font* FontLibrary::Get(const std::string& name) {
    Entry* entry = Find(name);
    return entry ? LoadEntry(*entry, name) : nullptr;
}

// Does not load the font. Ids start at 1, so 0 means there is no entry.
int FontLibrary::IdOf(const std::string& name) {
    Entry* entry = Find(name);
    return entry ? entry->id : 0;
}

// When no font of the chain can be read, id keeps the value the caller gave it. Fallbacks of a
// fallback are not followed.
const Font* FontLibrary::Primary(const std::string& name, int& id) {
    Entry* entry = Find(name);
    if (!entry) return nullptr;
    if (const Font* font = LoadEntry(*entry, name)) {
        id = entry->id;
        return font;
    }
    const std::vector<std::string> chain = entry->fallbacks;
    for (const std::string& other : chain) {
        auto it = entries_.find(other);
        if (it == entries_.end()) continue;
        if (const Font* font = LoadEntry(it->second, other)) {
            id = it->second.id;
            return font;
        }
    }
    return nullptr;
}

// The pointer leads into resolved_ and holds until the next Add or Clear.
const FontLibrary::Face* FontLibrary::Resolve(const std::string& name, char32_t codePoint) {
    auto nameIt = nameIds_.find(name);
    if (nameIt == nameIds_.end())
        nameIt = nameIds_.emplace(name, static_cast<int>(nameIds_.size()) + 1).first;
    // Name number 2 with 'A' (0x41) gives 0x0000000200000041, so no two pairs share a key.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(nameIt->second)) << 32) |
                              static_cast<std::uint32_t>(codePoint);
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second.font ? &it->second : nullptr;
    Face face;
    Entry* entry = Find(name);
    if (entry) {
        // An unknown name got the first font's entry from Find, so the chain must start with that
        // font's name for the lookup below to succeed.
        std::vector<std::string> chain{entries_.find(name) != entries_.end() ? name : order_.front()};
        for (const std::string& f : entry->fallbacks)
            chain.push_back(f);
        for (const std::string& link : chain) {
            auto it = entries_.find(link);
            if (it == entries_.end()) continue;
            const Font* font = LoadEntry(it->second, link);
            if (!font) continue;
            const int glyph = font->GlyphIndex(codePoint);
            // Glyph 0 is the face's missing-character glyph, so the search goes on to the next
            // link.
            if (glyph == 0) continue;
            face = Face{font, it->second.id, glyph};
            break;
        }
    }
    // Spaces and control characters up to 0x20 are left out of the log. Other characters are
    // reported once, whichever font name asked first.
    if (!face.font && codePoint > 0x20 &&
        std::find(warnedPoints_.begin(), warnedPoints_.end(), codePoint) == warnedPoints_.end()) {
        warnedPoints_.push_back(codePoint);
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
        Log::Warning("no font of the chain of '", name, "' has the character ", hex);
    }
    // A miss is stored with a null font, which spares the walk along the chain next time.
    auto stored = resolved_.emplace(key, face).first;
    return stored->second.font ? &stored->second : nullptr;
}

}  // namespace ew
