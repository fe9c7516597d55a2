/*
 * Runs what a widget is wired to: first the listeners added in code, then every entry of the
 * target's components listed under the call's name. Both groups are copied to local lists before
 * they run, so handlers may change the originals.
 */
#include "engine/ui/UiCall.h"

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ew {

void UiCall::Invoke(const std::string& widgetName, const Ref<GameObject>& target,
                    const std::string& call) const {
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        if (listener) listener();
    if (call.empty()) return;
    GameObject* object = target.get();
    if (!object) {
        // One flag serves both errors, so a UiCall logs at most one of them in its lifetime.
        if (!warned_) Log::Error("'", widgetName, "' calls \"", call, "\" but has no target object");
        warned_ = true;
        return;
    }
    bool answered = false;
    // The handlers are gathered first: a call may change the object's components.
    std::vector<std::function<void()>> handlers;
    for (const auto& component : object->components()) {
        auto* listed = dynamic_cast<AnimationEventTarget*>(component.get());
        if (!listed) continue;
        AnimationEventTable table;
        listed->DescribeAnimationEvents(table);
        // Several entries may share the name; all of them run, in component order.
        for (const auto& entry : table.entries())
            if (entry.name == call) handlers.push_back(entry.call);
    }
    for (const auto& handler : handlers) {
        handler();
        answered = true;
    }
    if (!answered && !warned_) {
        warned_ = true;
        Log::Error("'", widgetName, "' calls \"", call, "\" but no behaviour of '", object->Name(),
                   "' answers it");
    }
}

}  // namespace ew
