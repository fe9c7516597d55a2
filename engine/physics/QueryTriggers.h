#pragma once
// Options of the physics queries (ray casts, box overlaps): whether trigger
// colliders count, and the layer masks. A layer mask has bit n set for layer n;
// layer 2 is the "ignore ray casts" layer, left out of the default mask, so an
// object can be made invisible to rays by its layer alone.
//
//   Physics::Raycast(origin, down, hit, 1.5f, ~(1u << Layers::UI), QueryTriggers::Ignore);
//
// Layers outside 0..31 belong to no mask bit: such colliders are seen only by
// a mask of all layers (kAllLayers).

#include <cstdint>

namespace ew {

enum class QueryTriggers {
    Collide,  // trigger colliders are hit like solid ones (the default)
    Ignore,   // only solid colliders are hit
};

using LayerMask = std::uint32_t;

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = ~LayerMask{0};
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << kIgnoreRaycastLayer);

// True when the mask sees a collider on `layer`.
inline bool LayerInMask(int layer, LayerMask mask) {
    if (layer < 0 || layer > 31) return mask == kAllLayers;
    return (mask >> layer) & 1u;
}

}  // namespace ew
