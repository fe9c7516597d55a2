#pragma once
// EventSystem: the interface's side of the pointer. For now it answers one
// question, the one the board's touch handling needs: is this screen point
// over an interface element? The answer comes from the UiHitArea components
// that are enabled on active objects of the world; each joins its world's
// EventSystem when enabled and leaves when disabled, so a hidden panel stops
// catching touches the moment it is switched off.
//
//   if (!ew::EventSystem::IsPointerOverGameObject(touch.position)) ...    // a board touch
//   if (ew::EventSystem::IsPointerOverGameObject(touch.fingerId)) ...     // the same, by finger
//
// The static queries use the current play world (World::Current()); with no
// world, or a world without a single area, nothing is under any pointer.
// Positions are window pixels, origin bottom-left, y up (as Input reports).
// Asking by a finger that is not down this frame answers false.

#include <cstddef>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {

class UiHitArea;
class World;

class EventSystem final : public EngineSystem {
public:
    explicit EventSystem(World& world);

    // The current world's event system, or nullptr when it has none yet.
    static EventSystem* current();
    static bool IsPointerOverGameObject(Vector2 screenPosition);
    static bool IsPointerOverGameObject(int fingerId);

    // Whether an enabled area of this world contains the point.
    bool IsOverArea(Vector2 screenPosition) const;
    // The area that most recently joined among those containing the point
    // (widgets enabled later lie over earlier ones), or nullptr.
    UiHitArea* AreaAt(Vector2 screenPosition) const;
    std::size_t AreaCount() const;

    // Called by UiHitArea when enabled and disabled; adding twice keeps one entry.
    void Add(UiHitArea& area);
    void Remove(UiHitArea& area);

private:
    std::vector<Ref<UiHitArea>> areas_;  // in the order they joined
};

}  // namespace ew
