/*
 * Advances a list of plain pointers to players, holding each one at most once. While Animate runs,
 * Unregister only nulls a slot, so indices stay valid, and the nulls are erased at the end. Since
 * the list does not own its players, one must unregister before it is destroyed.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimatedBehaviour.h"

namespace ew {

void AnimationSystem::Register(AnimatedBehaviour& player) {
    if (std::find(players_.begin(), players_.end(), &player) == players_.end()) players_.push_back(&player);
}

void AnimationSystem::Unregister(AnimatedBehaviour& player) {
    auto it = std::find(players_.begin(), players_.end(), &player);
    if (it == players_.end()) return;
    if (animating_) {
        *it = nullptr;  // the pass in progress skips it; compacted afterwards
    } else {
        players_.erase(it);
    }
}

std::size_t AnimationSystem::PlayerCount() const {
    return static_cast<std::size_t>(
        std::count_if(players_.begin(), players_.end(), [](auto* p) { return p; }));
}

void AnimationSystem::Animate(World& /*world*/, float deltaTime) {
    if (deltaTime <= 0.0f) return;
    animating_ = true;
    // Players enabled during the pass join the next frame.
    const std::size_t count = players_.size();
    // By index, as a Register made from inside AdvanceAnimation may reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        if (AnimatedBehaviour* player = players_[i]) player->AdvanceAnimation(deltaTime);
    }
    animating_ = false;
    players_.erase(std::remove(players_.begin(), players_.end(), nullptr), players_.end());
}

}  // namespace ew
