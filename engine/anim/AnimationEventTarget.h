#pragma once
// AnimationEventTarget: the interface of behaviours that animation events
// call. Derive a behaviour from it besides ew::Behaviour and list the event
// names it answers in DescribeAnimationEvents (see AnimationEventTable.h).
// Events go to every such behaviour on the animated object (the one holding
// the Animator or Animation), in component order.

#include "engine/anim/AnimationEventTable.h"

namespace ew {

class AnimationEventTarget {
public:
    virtual ~AnimationEventTarget() = default;
    virtual void DescribeAnimationEvents(AnimationEventTable& table) = 0;
};

}  // namespace ew
