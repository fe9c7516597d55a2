#pragma once
// GridScript: one gate between two cells. Floor grids are bars that rise out
// of the floor to close (local y 1.0) and sink into it to open (0.15); entry
// gates (Enter) hang above the way and come down to close (1.2) or go up to
// open (2.58), either moved here or by their own "Open"/"Close" clips on an
// ew::Animation of the same object.
//
//   gate.ChangeState(false);     // a closed gate opens, an open one closes
//   if (gate.state == GridScript::GateState::Closed) ...   // the path search
//
// ChangeState only starts the movement; the routine changes `state` (at
// once when opening, after the angler test when closing). Each step of a
// movement is 0.04 per physics step. A gate does not start closing while the
// angler stands under it. `isGate` true keeps the gate quiet because the
// switch that pressed it plays its own sound; otherwise the gate sounds when
// it starts closing and when it has finished opening. A call while the gate
// is still moving stops that movement and starts the new one from where the
// bars are: two movements side by side would push the bars up and down by the
// same step forever and leave the gate stuck half-way.
//
// The gate's opening clip in the hub calls ParticlesPlay() as an animation
// event: the particles play, and in the hub's third opening stage the gate
// closes behind the fox.
//
// Scene values: state (Opened / Closed), Enter, particleSystem (an object
// with a ParticleSystem). Missing particles or clips are skipped: an entry
// gate without an Animation moves by code.

#include <cstdint>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class Animation;
class GameObject;
}  // namespace ew

class GridScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    enum class GateState : int32_t { Opened = 0, Closed = 1 };

    // Local heights of the two kinds of gate.
    static constexpr float FLOOR_CLOSED_Y = 1.0f;
    static constexpr float FLOOR_OPEN_Y = 0.15f;
    static constexpr float ENTER_CLOSED_Y = 1.2f;
    static constexpr float ENTER_OPEN_Y = 2.58f;
    static constexpr float MOVE_STEP = 0.04f;

    GateState state = GateState::Opened;
    bool Enter = false;
    ew::Ref<ew::GameObject> particleSystem;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;

    // Toggles the gate; `isGate` true silences its sounds.
    void ChangeState(bool isGate);
    // Animation event of the gate's clip.
    void ParticlesPlay();

    bool closed() const { return state == GateState::Closed; }
    float height() const;
    // The bars are still on their way up or down.
    bool moving() const { return IsRunning(_movement); }

private:
    ew::Routine Closing(bool isGate);
    ew::Routine Opening(bool isGate);
    void FindAnimation();
    void SetHeight(float y);
    bool AnglerBelow() const;

    ew::Ref<ew::Animation> _animation;
    ew::RoutineHandle _movement;
    bool _animationSearched = false;
};
