#pragma once
// SpriteAtlas: the interface's pictures packed into one texture per
// density, as the build makes them from the SVG sources in assets/ui/
// (tools/ui/pack-atlas.py). The description file names the pages and the
// sprites:
//
//   atlas ui 1024 512              # name, size in points (the 1x page's pixels)
//   page 1 ui/ui@1x.png            # density, picture (asset paths)
//   page 2 ui/ui@2x.png
//   sprite button-normal 0 0 160 64 border 24 24 24 24   # x y w h, border left bottom right top
//
//   std::string error;
//   auto atlas = ew::SpriteAtlas::Load("ui/ui.atlas", error);
//   const ew::Sprite* s = atlas->Find("button-normal");
//   const ew::Texture* page = atlas->Page(2);      // loaded on first use
//
// Bad input: Load returns nullptr with "file:line: problem" for a malformed
// line, a sprite outside the atlas or a name given twice; a page picture that
// cannot be read is reported once and its density falls back to another
// page; Find of an unknown name returns nullptr.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace ew {

class SpriteAtlas {
public:
    static std::unique_ptr<SpriteAtlas> Load(const std::string& path, std::string& error);
    static std::unique_ptr<SpriteAtlas> Parse(const std::string& text, const std::string& fileName,
                                              std::string& error);

    const std::string& name() const { return name_; }
    float width() const { return width_; }
    float height() const { return height_; }
    const Sprite* Find(const std::string& spriteName) const;
    std::vector<std::string> SpriteNames() const;
    // The page nearest to `density` (at least it, else the densest); nullptr
    // when no page picture can be read.
    const Texture* Page(float density) const;
    // Sets a page's picture directly (tests, pictures made in code).
    void SetPage(int density, std::shared_ptr<Texture> texture);

private:
    struct PageEntry {
        int density = 1;
        std::string file;
        mutable std::shared_ptr<Texture> texture;
        mutable bool tried = false;
    };
    std::string name_;
    float width_ = 0, height_ = 0;
    std::vector<PageEntry> pages_;  // by density, lowest first
    std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace ew
