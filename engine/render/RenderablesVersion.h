#pragma once
// RenderablesVersion: a count that goes up whenever a camera, light or
// renderer is switched on or off (OnEnable / OnDisable, which also run when
// its object is activated, deactivated or destroyed). The RenderSystem keeps
// its lists of what to draw across frames and gathers them from the world
// again only when this count has moved, so a still scene is walked without
// asking the heap for anything.
//
//   void OnEnable() override { ew::RenderablesVersion::Bump(); }
//   if (seen != ew::RenderablesVersion::Current()) ... gather again
//
// One count for every world: a change in any world makes every RenderSystem
// gather again, which costs time but never shows a stale list.

#include <cstdint>

namespace ew {

class RenderablesVersion {
public:
    static std::uint64_t Current();
    static void Bump();
};

}  // namespace ew
