#pragma once
// GateBarsEase: the bars of a floor grid or a code-moved entry gate glide
// where the gate itself steps. The gate's object (its GridScript and its
// collider) moves a fixed 0.04 per physics step and stops dead, which is
// what the raccoon, the characters and every replay rely on; the player sees
// only the bars, a child object, and this component eases that child so each
// movement starts slowly, speeds up and settles, arriving where and about
// when the gate does (on the way the bars stray from the collider by at
// most about a sixth of a full movement).
//
//   object FloorGrid @grid
//       component GridScript
//       component BoxCollider ...
//       component GateBarsEase
//           Bars @grid/Bars
//       object Bars
//           component Model
//               Model floor-grid
//
// It runs in LateUpdate, after the physics steps of the frame, and only ever
// writes the bars' local position; once the gate stands still the bars sit
// exactly on it (offset 0) and nothing is written any more, so a still gate
// costs no redraw. A gate turned round mid-way starts a new glide from where
// the bars are. Without a GridScript on its object or without Bars it does
// nothing; a gate moved by its own clips is left to them.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class Transform;
}
class GridScript;

class GateBarsEase : public ew::Behaviour {
public:
    ew::Ref<ew::Transform> Bars;

    // The shortest glide (seconds), so a short hop still eases.
    static constexpr float MIN_GLIDE = 0.12f;

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void LateUpdate() override;

    // The eased glide's shape: 0 at 0, 1 at 1, flat at both ends.
    static float Ease(float t);
    // Where a gate moving `direction` (+1 up, -1 down) from `height` stops:
    // the gate's own rule, step by step in the same float arithmetic.
    static float StopHeight(const GridScript& gate, float height, int direction);

    // The bars' height as shown (the gate's local frame of its parent).
    float shownHeight() const { return _shown; }
    bool gliding() const { return _gliding; }

private:
    // A new glide of the bars from where they show to `to`; `from` is where
    // the gate itself set off.
    void Plan(float from, float to);
    void PlaceBars(float gateHeight);

    ew::Ref<GridScript> _gate;
    float _shown = 0.0f;
    float _lastGate = 0.0f;
    float _from = 0.0f, _to = 0.0f;
    float _t = 0.0f, _duration = 0.0f;
    int _direction = 0;
    bool _gliding = false;
    bool _started = false;
    float _placedOffset = 0.0f;
    ew::Vector3 _barsBase{0.0f};
};
