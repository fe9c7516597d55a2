#pragma once
// SpriteLibrary: the sprite atlases the game has loaded, found by sprite
// name. Names are unique across atlases ("button-normal", "flag-de").
//
//   ew::SpriteLibrary::Shared().LoadAtlas("ui/ui.atlas");   // at start
//   const ew::Sprite* s = ew::SpriteLibrary::Shared().Find("icon-cookie");
//
// Bad input: an atlas that does not load is reported ("file:line: problem")
// and adds nothing; an unknown sprite name returns nullptr.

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
    const Sprite* Find(const std::string& name) const;
    std::size_t atlasCount() const { return atlases_.size(); }
    void Clear() { atlases_.clear(); }

private:
    std::vector<std::unique_ptr<SpriteAtlas>> atlases_;
};

}  // namespace ew
