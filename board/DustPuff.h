#pragma once
// DustPuff: a small ring of dust kicked up where the raccoon lands. Nine
// soft puffs start close round the feet, roll outward and a little up while
// they swell, and fade within SECONDS; then the object removes itself. The
// puffs are see-through blobs of the ground's dust colour, so they show on
// pale stone and dark metal alike (glowing sparks would vanish on a light
// cell).
//
//   DustPuff::Spawn(*world(), feet, ew::Color(0.62f, 0.55f, 0.47f));
//
// The ring is a fixed pattern turned by a fixed angle per puff made, so it
// draws on no random stream and every replay is untouched. Bad input: none;
// a world being torn down takes the puff with it.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class MeshRenderer;
class World;
}  // namespace ew

class DustPuff : public ew::Behaviour {
public:
    static constexpr float SECONDS = 0.6f;
    static constexpr int PUFFS = 9;
    // Where the puffs start and end (distance from the feet), and their size.
    static constexpr float START_RADIUS = 0.12f;
    static constexpr float END_RADIUS = 0.42f;
    static constexpr float START_SIZE = 0.06f;
    static constexpr float END_SIZE = 0.12f;
    static constexpr float OPACITY = 0.7f;

    static DustPuff& Spawn(ew::World& world, const ew::Vector3& position, const ew::Color& color);

    void Update() override;

    float age() const { return _age; }
    const ew::Color& color() const { return _color; }

private:
    void Pose();

    float _age = 0.0f;
    float _turn = 0.0f;  // the ring's turn (radians)
    ew::Color _color = ew::Color::White();
    std::vector<ew::Ref<ew::MeshRenderer>> _puffs;
};
