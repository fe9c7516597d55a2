#pragma once
// FontLibrary: the interface's fonts by name ("Rounded" for Latin and
// Cyrillic, "CJK" for Chinese and Japanese, "Korean"), each with its file and
// a fallback chain: a character the named font lacks is taken from the
// first font of its chain that has it, so one text may mix scripts.
//
//   ew::FontLibrary& fonts = ew::FontLibrary::Shared();
//   fonts.LoadConfig("fonts/fonts.txt");   // or nothing: the first text loads this list
//   const ew::FontLibrary::Face* face = fonts.Resolve("Rounded", U'한');   // the Korean face
//
// The config file has one line per font, "font <Name> <file> [fallback ...]"
// ('#' starts a comment); files are asset paths, loaded on first use.
// Bad input: a malformed line is reported with file and line and skipped; a
// font file that cannot be read is reported once and its name falls through
// to its chain; an unknown font name is reported once and reads as the
// first font of the file. A character no font has resolves to nullptr
// (the text leaves a gap; logged once per character).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/Font.h"

namespace ew {

class FontLibrary {
public:
    struct Face {
        const Font* font = nullptr;
        int id = 0;     // the atlas's key for this font
        int glyph = 0;  // the character's glyph in it
    };

    static constexpr const char* kDefaultConfig = "fonts/fonts.txt";
    static FontLibrary& Shared();

    bool LoadConfig(const std::string& path);
    void Add(std::string name, std::string file, std::vector<std::string> fallbacks);
    void Clear();
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;
    const std::vector<std::string>& Fallbacks(const std::string& name) const;

    // The font named `name` itself (loading it), or nullptr when it cannot be read.
    const Font* Get(const std::string& name);
    int IdOf(const std::string& name);
    // The first face along name's chain that has the character.
    const Face* Resolve(const std::string& name, char32_t codePoint);
    // The font whose line metrics a text of `name` uses (the first readable
    // one of the chain).
    const Font* Primary(const std::string& name, int& id);

private:
    struct Entry {
        std::string file;
        std::vector<std::string> fallbacks;
        std::unique_ptr<Font> font;
        bool tried = false;
        int id = 0;
    };
    Entry* Find(const std::string& name);
    const Font* LoadEntry(Entry& entry, const std::string& name);

    std::vector<std::string> order_;
    std::unordered_map<std::string, Entry> entries_;
    // (font name id << 32 | code point) -> resolved face; misses are kept too.
    std::unordered_map<std::uint64_t, Face> resolved_;
    std::unordered_map<std::string, int> nameIds_;
    std::vector<std::string> warnedNames_;
    std::vector<char32_t> warnedPoints_;
    int nextId_ = 1;
    bool defaultTried_ = false;
};

}  // namespace ew
