/*
 * Reads a line-based atlas description into a table of sprites and a list of pages, and hands out
 * page textures on demand. Load finds and reads the file, then Parse builds the atlas and gives up
 * at the first bad line, so a caller gets a whole atlas or nullptr with an error. Page pictures
 * are not touched while parsing: Page loads each one when it is first wanted and remembers the
 * attempt, even a failed one. Parse and SetPage both keep the pages sorted by density, and Page
 * relies on that order.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

namespace ew {

std::unique_ptr<SpriteAtlas> SpriteAtlas::Load(const std::string& path, std::string& error) {
    const std::string file = AssetPaths::Resolve(path);
    std::string text;
    // An unresolved path gets the same text as a missing file, so both end in one message that
    // names the path the caller gave.
    const std::string problem =
        file.empty() ? "no such file" : TextFile::Read(file, TextFile::kSceneLimit, text);
    if (!problem.empty()) {
        error = problem == "no such file" ? path + ": the atlas description is missing"
                                          : (file.empty() ? path : file) + ": " + problem;
        return nullptr;
    }
    return Parse(text, file, error);
}

std::unique_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& text, const std::string& fileName,
                                                std::string& error) {
    auto atlas = std::unique_ptr<SpriteAtlas>(new SpriteAtlas());
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool headed = false;
    const auto fail = [&](const std::string& problem) {
        error = fileName + ":" + std::to_string(number) + ": " + problem;
        return nullptr;
    };
    // Rejects negative numbers as well as infinities and NaN.
    const auto finite = [](std::initializer_list<float> values) {
        return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v) && v >= 0; });
    };
    while (std::getline(lines, line)) {
        ++number;
        // A '#' starts a comment anywhere in the line, so names and picture paths cannot contain
        // one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        std::string rest;
        if (keyword == "atlas") {
            // The extra read into rest must fail: a further word on the line makes it malformed.
            if (!(words >> atlas->name_ >> atlas->width_ >> atlas->height_) || (words >> rest) ||
                !finite({atlas->width_, atlas->height_}) || atlas->width_ < 1 || atlas->height_ < 1)
                return fail("wants \"atlas <name> <width> <height>\"");
            headed = true;
        } else if (!headed) {
            return fail("the first line must be \"atlas <name> <width> <height>\"");
        } else if (keyword == "page") {
            PageEntry page;
            if (!(words >> page.density >> page.file) || (words >> rest) || page.density < 1 ||
                page.density > 4)
                return fail("wants \"page <density 1..4> <picture>\"");
            atlas->pages_.push_back(page);
        } else if (keyword == "sprite") {
            Sprite s;
            if (!(words >> s.name >> s.x >> s.y >> s.width >> s.height))
                return fail("wants \"sprite <name> <x> <y> <width> <height> [border <l> <b> <r> <t>]\"");
            if (words >> rest) {
                if (rest != "border" ||
                    !(words >> s.borderLeft >> s.borderBottom >> s.borderRight >> s.borderTop) ||
                    (words >> rest))
                    return fail(
                        "wants \"border <left> <bottom> <right> <top>\" after the sprite's rectangle");
            }
            // The far edges count too: in an atlas 1024 wide, a sprite at x 1000 with width 40
            // ends at 1040 and is refused.
            if (!finite({s.x, s.y, s.width, s.height, s.borderLeft, s.borderBottom, s.borderRight,
                         s.borderTop}) ||
                s.x + s.width > atlas->width_ || s.y + s.height > atlas->height_)
                return fail("sprite '" + s.name + "' lies outside the atlas");
            if (atlas->sprites_.count(s.name)) return fail("sprite '" + s.name + "' is given twice");
            // The atlas lives on the heap and only its unique_ptr is moved, so this back pointer
            // holds for as long as the atlas does.
            s.atlas = atlas.get();
            atlas->sprites_.emplace(s.name, s);
        } else {
            return fail("unknown line '" + keyword + "' (atlas, page or sprite)");
        }
    }
    if (!headed) {
        error = fileName + ": empty atlas description";
        return nullptr;
    }
    // Lowest density first, so that Page's forward scan meets the smallest sufficient page first.
    std::sort(atlas->pages_.begin(), atlas->pages_.end(),
              [](const PageEntry& a, const PageEntry& b) { return a.density < b.density; });
    return atlas;
}

const Sprite* SpriteAtlas::Find(const std::string& spriteName) const {
    auto it = sprites_.find(spriteName);
    // Points into the map, whose nodes do not move when others are added. It is valid only while
    // the atlas lives.
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::SpriteNames() const {
    std::vector<std::string> names;
    for (const auto& [n, s] : sprites_)
        names.push_back(n);
    return names;
}

// Replaces the page of this density or adds one. Setting tried keeps Page from loading a file over
// the given texture; a null texture makes Page pass over this density.
void SpriteAtlas::SetPage(int density, std::shared_ptr<Texture> texture) {
    for (PageEntry& p : pages_) {
        if (p.density == density) {
            p.texture = std::move(texture);
            p.tried = true;
            return;
        }
    }
    PageEntry page;
    page.density = density;
    page.texture = std::move(texture);
    page.tried = true;
    pages_.push_back(page);
    std::sort(pages_.begin(), pages_.end(),
              [](const PageEntry& a, const PageEntry& b) { return a.density < b.density; });
}

const Texture* SpriteAtlas::Page(float density) const {
    const auto load = [this](const PageEntry& p) -> const Texture* {
        if (!p.tried) {
            // Set before the load, so a picture that fails is logged once and not read again on
            // later calls. The fields are mutable because Page is const.
            p.tried = true;
            std::string error;
            p.texture = Texture::LoadPng(p.file, error);
            if (!p.texture) Log::Error("sprite atlas '", name_, "': ", error);
        }
        return p.texture.get();
    };
    // The first page dense enough, else the densest that reads.
    for (const PageEntry& p : pages_) {
        // The slack forgives rounding in the wanted density: 2.005 still takes the page of density
        // 2. If that page cannot be read, the scan goes on to denser ones.
        if (static_cast<float>(p.density) + 0.01f >= density) {
            if (const Texture* t = load(p)) return t;
        }
    }
    // Pages already tried above cost nothing here, since load returns their stored result.
    for (auto it = pages_.rbegin(); it != pages_.rend(); ++it) {
        if (const Texture* t = load(*it)) return t;
    }
    return nullptr;
}

}  // namespace ew
