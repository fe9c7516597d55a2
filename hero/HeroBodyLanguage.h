#pragma once
// HeroBodyLanguage: how the raccoon shows what happens, on top of what the
// Controller does. The Controller turns the hero's object toward each move
// and, once the player lets go, back to the idle heading for the camera; the
// move logic relies on that heading. What the player sees is the model: this
// component turns the model's "Body" about the hero's up axis so that
//
//   - while the hero is steered it faces its way, as the object does;
//   - at rest it keeps facing where it last went (walking away from the
//     camera and stopping leaves it looking away, tail toward the player),
//     and turns with the view when the camera turns;
//   - a refused move (a wall, a shut gate, the board's edge) turns it to
//     that way and plays its "Bump";
//   - at the end of a level, once it stands, it turns to the camera and
//     plays its "Happy" cheer.
//
// It only ever adds a turn to "Body" after the animator has posed it (its
// LateUpdate) and takes it off again before the next pose (its Update), so
// the clips, their crossfades and every collider and ray of the hero are
// untouched: the game plays exactly as without it.
//
//   object Hero @hero
//       component Controller ...
//       component HeroBodyLanguage
//
// Without a Controller on its object, or without a "Body" part, it does
// nothing; without an Animator it still turns the body but cheers and bumps
// are not shown.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {
class Animator;
class Transform;
}  // namespace ew
class Controller;

class HeroBodyLanguage : public ew::Behaviour {
public:
    // How fast the body turns toward where it should face, at most (degrees a second).
    static constexpr float TurnSpeed = 720.0f;
    // A bump plays at most this often while a refused way is held (seconds).
    static constexpr float BumpInterval = 0.45f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // The heading the model shows (degrees, 0 <= h < 360), and the one it turns toward.
    float visibleHeading() const { return _visible; }
    float targetHeading() const { return _target; }
    bool cheered() const { return _cheered; }
    int bumps() const { return _bumps; }

private:
    void FindParts();
    void ChooseTarget(float dt);
    void TurnVisible(float dt);
    void ApplyTurn();
    void RemoveTurn();
    float CameraYaw() const;
    float HeadingToCamera() const;

    ew::Ref<Controller> _controller;
    ew::Ref<ew::Animator> _animator;
    ew::Ref<ew::Transform> _body;
    ew::Ref<ew::Transform> _camera;
    float _visible = 0.0f;
    float _target = 0.0f;
    float _lastCameraYaw = 0.0f;
    float _applied = 0.0f;   // the turn on "Body" now (degrees), 0 when none
    float _lastTurn = 0.0f;  // the turn put on in the last frame
    bool _started = false;
    int _refusedSeen = 0;
    float _sinceBump = 1e9f;
    int _bumps = 0;
    bool _cheered = false;
};
