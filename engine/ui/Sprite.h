#pragma once
// Sprite: one picture of a sprite atlas: where it lies (points, the 1x
// atlas's pixels, from the atlas's top-left corner), its nine-slice borders
// (points from each edge that keep their size when the sprite stretches)
// and the atlas pages that hold it at each density.

#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace ew {

class SpriteAtlas;

struct Sprite {
    std::string name;
    const SpriteAtlas* atlas = nullptr;
    float x = 0, y = 0, width = 0, height = 0;
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    bool sliced() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

}  // namespace ew
