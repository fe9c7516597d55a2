#pragma once
// UiCall: what a widget calls when it is used (a click, a new value): the
// listeners added in code, then the named method of a scene object, so a
// prefab wires a panel's buttons to the game's components:
//
//   component Button
//       OnClickTarget @menu          # the object whose behaviours answer
//       OnClick "ButtonPlay"         # a name they list (AnimationEventTarget)
//
//   button.onClick.AddListener([&] { ... });
//
// Behaviours list their names in DescribeAnimationEvents, the same table
// animation events call. Bad input: a name that no behaviour of the target
// lists is reported once (naming the widget and the target); a missing
// target with a name set is reported once.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace ew {

class GameObject;

class UiCall {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Runs the listeners, then the named call on `target` (if a name is set).
    void Invoke(const std::string& widgetName, const Ref<GameObject>& target, const std::string& call) const;

private:
    std::vector<std::function<void()>> listeners_;
    mutable bool warned_ = false;
};

}  // namespace ew
