#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UiHitArea.h"

namespace ew {

EventSystem::EventSystem(World& /*world*/) {}

EventSystem* EventSystem::current() {
    World* world = World::Current();
    return world ? world->FindSystem<EventSystem>() : nullptr;
}

bool EventSystem::IsPointerOverGameObject(Vector2 screenPosition) {
    const EventSystem* events = current();
    return events && events->IsOverArea(screenPosition);
}

bool EventSystem::IsPointerOverGameObject(int fingerId) {
    for (const Touch& touch : Input::Touches()) {
        if (touch.fingerId == fingerId) return IsPointerOverGameObject(touch.position);
    }
    return false;
}

bool EventSystem::IsOverArea(Vector2 screenPosition) const {
    return AreaAt(screenPosition) != nullptr;
}

UiHitArea* EventSystem::AreaAt(Vector2 screenPosition) const {
    for (auto it = areas_.rbegin(); it != areas_.rend(); ++it) {
        UiHitArea* area = it->get();
        if (area && area->Contains(screenPosition)) return area;
    }
    return nullptr;
}

std::size_t EventSystem::AreaCount() const {
    return static_cast<std::size_t>(std::count_if(
        areas_.begin(), areas_.end(), [](const Ref<UiHitArea>& a) { return a.get() != nullptr; }));
}

void EventSystem::Add(UiHitArea& area) {
    Remove(area);
    areas_.emplace_back(area);
}

void EventSystem::Remove(UiHitArea& area) {
    // Entries of areas that are already gone are dropped on the way.
    std::erase_if(areas_, [&area](const Ref<UiHitArea>& a) { return !a || a.get() == &area; });
}

}  // namespace ew
