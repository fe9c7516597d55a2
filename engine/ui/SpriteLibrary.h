#pragma once
// SpriteLibrary: the sprite atlases the game has loaded, found by sprite
// name. Names are unique across atlases ("button-normal", "flag-de").
//
//   ew::SpriteLibrary::Shared().LoadAtlas("ui/ui.atlas");   // or nothing: the first image loads it
//   const ew::Sprite* s = ew::SpriteLibrary::Shared().Find("icon-cookie");
//
// Bad input: an atlas that does not load is reported ("file:line: problem")
// and adds nothing; an unknown sprite name returns nullptr.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/SpriteAtlas.h"

namespace ew {

class SpriteLibrary {
public:
    static SpriteLibrary& Shared();
    bool LoadAtlas(const std::string& path);
    void Add(std::unique_ptr<SpriteAtlas> atlas);
    static constexpr const char* kDefaultAtlas = "ui/ui.atlas";
    const Sprite* Find(const std::string& name);
    std::size_t atlasCount() const { return atlases_.size(); }
    // Forgets every atlas; the next Find loads the default again.
    void Clear() {
        atlases_.clear();
        defaultTried_ = false;
        ++generation_;
    }
    // Counts up whenever atlases come or go, so images look their sprites
    // up again.
    std::uint64_t generation() const { return generation_; }

private:
    std::vector<std::unique_ptr<SpriteAtlas>> atlases_;
    std::uint64_t generation_ = 1;
    bool defaultTried_ = false;
};

}  // namespace ew
