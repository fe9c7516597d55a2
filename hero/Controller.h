#pragma once
// Controller: the raccoon. It walks the board one cell at a time in the four
// directions of the board's axes, turns to face its way and back to the
// camera when idle, keeps the camera following it and turns the camera around
// it in 90-degree steps, tests the ground under it, plays its footsteps, and
// carries the lantern whose colour (its own red, green or blue plus the
// colour of a carried orb) decides which ghost cells are solid.
//
// It reads only GameManager's request flags (MobileMoving/H/V, MobileTouch,
// RotateLeft/Right, ChangeLight, Use) and the "Submit" button: the on-screen
// controls, the touch handler or a desktop keyboard stand-in set them.
//
//   FixedUpdate   the move decision (buttons turned by the camera facing, taps
//                 cast through the camera, blocking, ground ahead)
//   Update        camera follow, falling help, camera turns, lantern and orbs
//   HeroGo        the move: a chain of one-cell routines, each re-testing the
//                 way and the ground, snapped exactly onto the cell centre
//
// The hero's animations call Steps() at each footfall and ChangeColor(),
// SphereAdd(), SphereDrop(), SphereChange() during the lantern and orb
// actions (see assets/anim/hero.anim).
//
// The cells answer through two hooks. ArrivalReactions(), after every
// one-cell move, looks at the cell under the hero: ice pushes it on by the
// cell's SlidingPos (0.35 of its speed), oil lets it slide one more cell the
// way it came (0.4), a walkway turns it and carries it one cell along the belt
// (1.2), and a teleport sends it to the partner cube unless the fox stands
// there (Teleporting: 0.5 s dissolving, 0.5 s of camera glide, 0.5 s
// reappearing). A forced move ends on its cell and the reactions run again,
// so chains of ice, oil strips and lines of walkways carry the hero on.
// CellTriggerEnter/Exit() answer the trigger volume's contacts: gate and
// entry-gate switches, walkway switches, death volumes (a restart through the
// canvas), dialog triggers (DialogTriggerEntered starts their dialog) and
// mirror cubes, which turn when the hero leaves them. Cookies, melting cells
// and the finish cell watch the hero themselves; UpdateCookies() counts a
// cookie and opens the exit grid after the last one.
//
// Scene values: MaxSpeed (3), LegsCollider, Lantern (its Light), LanternMesh
// (renderer whose second material follows the light), OrbTemplate, Fox,
// renderers (the parts that dissolve in a teleport; none given: every mesh
// of the hero), TeleportMaterial (the dissolving shader, "Dissolve"),
// NormalMaterial (the shader they get back; empty: each its own).
// On a screen taller than a desktop window the camera's framing
// (PortraitFraming on the camera) pulls the view back along its line of
// sight while this hero lives, so the cells beside the raccoon stay in the
// narrow picture; the camera's offsets and turns stay the ones below.
// Missing parts are skipped: without a camera nothing follows and taps do
// nothing; without an animator the parameters are only remembered, and a
// lantern or orb action then waits for events that only its clips send
// (tests call ChangeColor() and the Sphere events themselves). A sliding
// cell without a push or a walkway without a direction carries nobody; a
// teleport without a partner sends nobody; a forced move that runs into a
// solid thing ends there and hands control back.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"
#include "game/States.h"
#include "hero/AllSteps.h"
#include "hero/LightState.h"
#include "hero/OrbState.h"

namespace ew {
class Animator;
class Collider;
class GameObject;
class Light;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace ew
class Firefly;
class GhostCellScript;
class TeleportCube;

class Controller : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    static constexpr int HeroRotateAngle = 10;
    static constexpr int CamRotateAngle = 18;

    // --- Scene values ---
    float MaxSpeed = 3.0f;
    ew::Ref<ew::Collider> LegsCollider;
    ew::Ref<ew::Light> Lantern;
    ew::Ref<ew::Renderer> LanternMesh;
    ew::Ref<ew::GameObject> OrbTemplate;
    ew::Ref<ew::GameObject> Fox;
    std::vector<ew::Ref<ew::Renderer>> renderers;
    std::string NormalMaterial;
    std::string TeleportMaterial = "Dissolve";

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(ew::Collider& other) override;
    void OnTriggerExit(ew::Collider& other) override;

    // --- Movement ---
    // Turns the hero and starts a move of coordX cells along world z and
    // coordZ cells along world x.
    void TurnRaccoon(int32_t coordX, int32_t coordZ);
    // Stops the running move and starts one of x cells along world x and z along z.
    void HeroGoVoid(int32_t x, int32_t z);
    // Sets the idle heading from the camera facing.
    void FillZeroRotation();
    // The ground test: the collider exists and carries a walkable tag.
    static bool IsGround(const ew::Collider* col);
    // One footstep sound (the walk animation's event).
    void Steps();
    // Caught: the move stops and the hero plays its death.
    void Die();
    // The lantern in the raccoon's paw, its light and its frame together
    // (the hub's first visit begins without it), and the animation's
    // "NoLantern" told.
    void ShowLantern(bool shown);

    // --- Lantern and orbs ---
    static ew::Color NewColor(const ew::Color& a, const ew::Color& b);
    void OrbAdd();
    void OrbDrop();
    void OrbChange();
    // The animation events of the lantern and orb actions.
    void ChangeColor();
    void SphereAdd();
    void SphereDrop();
    void SphereChange();
    // Re-tests every unpinned ghost cell against the colour the lantern heads for.
    void CellEnabled();

    // Hook for the cells' arrival reactions (slides, oil, walkways, teleports),
    // run after every one-cell move with the hero already placed.
    void ArrivalReactions();
    // Hooks for what the hero's trigger volume touches besides orbs and
    // floors (switches, death volumes, dialog triggers, mirror cubes).
    bool CellTriggerEnter(ew::Collider& other);
    void CellTriggerExit(ew::Collider& other);
    // The hero walked into a dialog trigger while the canvas is there: the
    // trigger starts its dialog (DialogTrigger::SetDialog).
    void DialogTriggerEntered(ew::GameObject& trigger);
    // One cookie more (a cookie's or a snail's): the counter, and the exit
    // grid opens once all the level's cookies are taken, and only then.
    static void UpdateCookies();

    // --- State, read by other components and tests ---
    bool moving() const { return _moving; }
    bool isGrounded() const { return _isGrounded; }
    bool isTurned() const { return _isTurned; }
    bool camRotating() const { return _camRotating; }
    bool isChangeLight() const { return _isChangeLight; }
    int32_t zeroRotation() const { return _zeroRotation; }
    int32_t oldMoveHSign() const { return _oldMoveHSign; }
    int32_t oldMoveVSign() const { return _oldMoveVSign; }
    const ew::Vector3& camPosition() const { return _camPosition; }
    // Moves asked for but refused (a solid thing ahead, or no ground there in
    // normal mode), and the way the last one pointed (a unit along x or z).
    int refusedMoves() const { return _refusedMoves; }
    const ew::Vector3& refusedDirection() const { return _refusedDirection; }
    LightState lightState() const { return _lightState; }
    OrbState fireflyState() const { return _fireflyState; }
    const ew::Color& nextColor() const { return _nextColor; }
    const ew::Color& fireflyColor() const { return _fireflyColor; }
    const ew::Color& lanternColor() const { return _lanternColor; }
    // The colour the lantern shines now (mid-fade too).
    const ew::Color& lightColor() const { return _lightColor; }
    AllSteps allSteps() const { return _allSteps; }
    const ew::Vector3& teleportPosition() const { return _teleportPosition; }
    Firefly* firefly() const;
    GhostCellScript* ghostCell() const;
    const std::vector<ew::Ref<GhostCellScript>>& ghostCellAll() const { return _ghostCellAll; }
    // An animation parameter as the controller last set it.
    bool AnimBool(const std::string& name) const;
    // How many times a trigger was fired.
    int TriggerCount(const std::string& name) const;

    // The forced moves and the teleport of the cell reactions.
    bool _sliding = false;
    bool _oil = false;
    bool _travalator = false;
    bool _isTeleporting = false;

private:
    // Routines.
    ew::Routine HeroGo(int32_t coordX, int32_t coordZ);
    ew::Routine HeroTurnNew(int32_t moveX, int32_t moveZ);
    ew::Routine CamTurnNew(bool turnRight);
    ew::Routine CheckGround();
    ew::Routine ChangeLight();
    ew::Routine AddOrb();
    ew::Routine DropOrb();
    ew::Routine ChangeOrb();
    ew::Routine AddOrbAfterChange();
    ew::Routine Fade(ew::Color from, ew::Color to, float duration);
    ew::Routine Teleporting(ew::Ref<TeleportCube> cube);

    // The move decision of one physics step.
    void DecideMove();
    void NoInput();
    void MoveRefused(const ew::Vector3& direction);
    bool TapMove(int32_t& hSign, int32_t& vSign);
    void HubFrame(States state);
    void CamFollow();
    // Asks the camera's tall-screen framing to frame the raccoon (or to stop).
    void FrameTallScreens(bool on);
    void FallingHelp();
    void CamTurnRequest();
    void LanternRequests();
    void SubmitUpkeep();

    // A ray cast over the board: the nearest solid collider that is not the hero's.
    bool Cast(const ew::Vector3& origin, const ew::Vector3& direction, float length,
              ew::Collider*& hit) const;
    bool Blocked(const ew::Vector3& origin, const ew::Vector3& direction) const;
    bool IsOwn(const ew::Collider& col) const;
    // The ghost cell on the collider's object or its nearest ancestor.
    static GhostCellScript* GhostCellOf(ew::Collider& col);
    // The hero leaves the ghost cell it stood on and remembers the one under it.
    void HandOverGhostCell(ew::Collider* below);

    // Teleport looks: the dissolving shader on and off, and its amount.
    void SetTeleportLook(bool on);
    void SetDissolve(float amount);
    // Counts the hero's boxes inside a volume; true for the first one in.
    bool VolumeEntered(ew::Collider& volume);
    void VolumeLeft(ew::Collider& volume);

    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void SetLight(const ew::Color& color);
    void SetVelocity(const ew::Vector3& velocity);
    ew::Vector3 Velocity() const;
    float Heading() const;
    void Rotate(float degrees);

    // Found at creation.
    ew::Ref<ew::Transform> _camera;
    ew::Ref<ew::Rigidbody> _body;
    ew::Ref<ew::Animator> _animator;
    ew::Vector3 _camPosition{0.0f};

    // Movement.
    float _moveH = 0.0f, _moveV = 0.0f;
    int32_t _moveHSign = 0, _moveVSign = 0;
    int32_t _oldMoveHSign = 0, _oldMoveVSign = 0;
    int32_t _zeroRotation = 240;
    bool _moving = false;
    bool _isGrounded = false;
    bool _isTurned = false;
    bool _camRotating = false;
    ew::RoutineHandle _rotationHeroRoutine;
    ew::RoutineHandle _rotationGo;
    AllSteps _allSteps = AllSteps::Snow;
    ew::Ref<GhostCellScript> _ghostCell;
    int _refusedMoves = 0;
    ew::Vector3 _refusedDirection{0.0f};
    // The direction of the last one-cell step, which oil keeps.
    int32_t _stepX = 0, _stepZ = 0;

    // Teleport.
    ew::Vector3 _teleportPosition{0.0f};
    std::vector<ew::Ref<ew::Renderer>> _teleportRenderers;
    std::vector<std::vector<std::string>> _normalShaders;  // per renderer, per material

    // Death volumes and dialog triggers: how many of the hero's boxes are in each.
    std::vector<std::pair<ew::Ref<ew::Collider>, int>> _volumeContacts;

    // Lantern and orbs.
    ew::Ref<Firefly> _firefly;
    int _fireflyContacts = 0;  // hero colliders inside the orb's volume
    ew::Ref<Firefly> _pickedOrb;
    std::vector<ew::Ref<GhostCellScript>> _ghostCellAll;
    LightState _lightState = LightState::Red;
    OrbState _fireflyState = OrbState::None;
    ew::Color _lanternColor = ew::Color::Red();
    ew::Color _nextColor = ew::Color::Red();
    ew::Color _fireflyColor = ew::Color::Black();
    ew::Color _fireflyColorNew = ew::Color::Black();
    ew::Color _lightColor = ew::Color::Red();
    bool _isChangeLight = false;
    bool _amuletRotateRight = true;
    bool _fireflyUsing = false;

    // Animation parameters as last set, and fired triggers.
    std::map<std::string, bool, std::less<>> _animBools;
    std::map<std::string, int, std::less<>> _triggers;
    mutable std::vector<ew::RaycastHit> _rayHits;  // kept so a steady cast allocates nothing
};
