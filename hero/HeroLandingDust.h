#pragma once
// HeroLandingDust: a small puff of dust where the raccoon lands: when it
// comes down from at least MIN_DROP (off a higher cell onto a lower one),
// and as it arrives on the board at the end of a level's entry step. The
// puff takes the colour of the ground it lands on as its footsteps know it
// (snow white, wood and stone a warm earthy grey, metal a dark cool one).
//
//   object Hero @hero
//       component Controller ...
//       component HeroLandingDust
//
// It only watches: once per physics step it reads the hero's height (the
// place the last step left it) and whether it moves, and never moves, steers or asks anything of
// the game; the puff (DustPuff) is a fixed pattern that draws on no random
// stream, so the game's random stream and every replay stay as they are. A
// fall that never ends (off the board) makes no puff. Without a Controller
// beside it the puff is the stone one.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "hero/AllSteps.h"

class Controller;

class HeroLandingDust : public ew::Behaviour {
public:
    // The smallest drop that raises dust (a cell is 1 high, so any step
    // down raises it; the settling of a walk does not).
    static constexpr float MIN_DROP = 0.25f;
    // A height change smaller than this between steps is standing still.
    static constexpr float STILL = 1e-4f;

    void Start() override;
    void FixedUpdate() override;

    int landings() const { return _landings; }
    // The puff's colour on a ground.
    static ew::Color DustColor(AllSteps ground);

private:
    void Land();
    void WatchEntryStep();

    ew::Ref<Controller> _controller;
    float _lastY = 0.0f;
    float _fallFrom = 0.0f;
    bool _falling = false;
    bool _started = false;
    bool _entryMoving = false;
    bool _entryDone = false;
    int _landings = 0;
};
