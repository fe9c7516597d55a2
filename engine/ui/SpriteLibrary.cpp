/*
 * Keeps the loaded atlases in one shared list and searches them in order of addition, loading the
 * default atlas on the first lookup if the list is empty.
 */
#include "engine/ui/SpriteLibrary.h"

#include "engine/core/Log.h"

namespace ew {

SpriteLibrary& SpriteLibrary::Shared() {
    static SpriteLibrary library;
    return library;
}

bool SpriteLibrary::LoadAtlas(const std::string& path) {
    std::string error;
    auto atlas = SpriteAtlas::Load(path, error);
    if (!atlas) {
        Log::Error(error);
        return false;
    }
    Add(std::move(atlas));
    return true;
}

void SpriteLibrary::Add(std::unique_ptr<SpriteAtlas> atlas) {
    ++generation_;
    for (auto& existing : atlases_) {
        if (existing->name() == atlas->name()) {
            // Destroys the old atlas and its sprites; the raised generation tells holders to look
            // up again.
            existing = std::move(atlas);
            return;
        }
    }
    atlases_.push_back(std::move(atlas));
}

const Sprite* SpriteLibrary::Find(const std::string& name) {
    // The game's atlas, the first time an image needs a sprite.
    if (atlases_.empty() && !defaultTried_) {
        // Set first, so a failed default is not retried until Clear.
        defaultTried_ = true;
        LoadAtlas(kDefaultAtlas);
    }
    for (const auto& atlas : atlases_) {
        if (const Sprite* s = atlas->Find(name)) return s;
    }
    return nullptr;
}

}  // namespace ew
