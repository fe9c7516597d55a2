#pragma once
// HeroLandingDust: a small puff of dust where the raccoon lands: after it
// steps down from a higher cell, drops onto the board at a level's entry
// step, or comes down anywhere from at least MIN_DROP. The puff takes the
// colour of the ground it lands on as its footsteps know it (snow white,
// wood and stone a warm grey, metal a cool one).
//
//   object Hero @hero
//       component Controller ...
//       component HeroLandingDust
//
// It only watches: once per physics step it reads the hero's height (the
// place the last step left it) and never moves, steers or asks anything of
// the game; the puff is a FeedbackBurst whose particles draw from their own
// seed, so the game's random stream and every replay stay as they are. A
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
    // The smallest drop that raises dust (a cell is 1 high; the entry step
    // drops half a cell).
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

    ew::Ref<Controller> _controller;
    float _lastY = 0.0f;
    float _fallFrom = 0.0f;
    bool _falling = false;
    bool _started = false;
    int _landings = 0;
};
