#pragma once
// FeedbackBurst: a short effect where something happened on the board,
// driven by the game's own events: a burst of golden sparkles rising where
// a cookie, key or page is taken, and at the finish a shower of warm sparks
// with a glow of light that swells and fades while the level-end panel
// comes up. The effect is an object of its own that removes itself when it
// is over, so the thing that caused it may be gone already.
//
//   FeedbackBurst::Spawn(*world(), position, FeedbackBurst::Style::Pickup);
//
// Its particles draw from their own seeded generator (never the game's
// shared one), so replays play the same with or without effects. Bad input:
// none; a world being torn down simply takes the effect with it.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class Light;
class World;
}  // namespace ew

class FeedbackBurst : public ew::Behaviour {
public:
    enum class Style { Pickup, Finish };

    // Seconds the effect lives.
    static constexpr float PICKUP_SECONDS = 1.2f;
    static constexpr float FINISH_SECONDS = 2.4f;
    // The finish glow's brightest.
    static constexpr float FINISH_GLOW = 2.2f;

    static FeedbackBurst& Spawn(ew::World& world, const ew::Vector3& position, Style style);

    void Update() override;

    Style style() const { return style_; }
    float age() const { return age_; }

private:
    Style style_ = Style::Pickup;
    float age_ = 0.0f;
    float lifetime_ = PICKUP_SECONDS;
    ew::Ref<ew::Light> glow_;
};
