#pragma once
// PointerEvent: what the interface tells a widget about a pointer (the
// mouse, id -1, or a finger, its id): where it is, how far it moved since
// the last frame, where it went down and which object it went down on.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {

class GameObject;

struct PointerEvent {
    int pointerId = -1;
    Vector2 position{0.0f, 0.0f};
    Vector2 delta{0.0f, 0.0f};
    Vector2 pressPosition{0.0f, 0.0f};
    Ref<GameObject> pressed;  // the object the pointer went down on
    Ref<GameObject> hovered;  // the topmost object under the pointer
};

}  // namespace ew
