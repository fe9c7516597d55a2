#pragma once
// FoxBattleController: the fox of the fox battle, a chase across four
// platforms (the base and platforms 1 to 3) joined by teleport cells. The
// raccoon hunts the fox; the fox runs on its own:
//   - on the raccoon's platform it flees to a teleport (not the one the
//     raccoon stands on, not one behind a closed gate) or, with none left,
//     hides at the platform's save point;
//   - on a platform the raccoon has left it walks to the platform's switch
//     and, standing there, calls snails in at its spawn points every
//     SnailSpawnTime seconds (if the switch is cut off, it waits at the first
//     fake teleport it can reach);
//   - once two or more gates of the base are closed it heads for the base's
//     teleport 2 or, cut off from it (or with the raccoon on platform 3), for
//     its finish at (0, 0); there it turns to face -z and laughs, and the
//     raccoon coming up to it (x 0, z from -2 to 0) catches it: every routine
//     stops and dialog 2 opens.
// The level opens with the camera flying to the fox, dialog 1, the fox's
// laugh (whose clip calls FoxMove at its end) and the flight back; a
// restarted level skips all that. The fox moves with the shared one-cell move
// (CharacterStep): it backs off when a solid thing is right ahead or when it
// bumped into the raccoon or a snail.
//
//   place Fox @fox 0 0.5 3 Raccoon=@hero PlatformBaseTransform=[...] ...
//
// Animation events: FoxMove() after each laugh, Steps() at each footfall
// (a metal step sound). Scene values as listed in DescribeFields; MyRenderer
// lists the meshes that dissolve in a teleport (none given: every mesh of
// the fox). Bad input: missing cells, gates, teleports, switches, save points
// or spawn points are skipped; a teleport index that a list does not have is
// drawn anew; a search without a step leaves the fox where it stands.

#include <cstdint>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/CharacterAnimator.h"
#include "characters/DissolveLook.h"
#include "characters/GateMap.h"
#include "characters/StepMover.h"
#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"

namespace ew {
class Animator;
class GameObject;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace ew
class GridScript;
class SpawnPoint;
class TeleportCube;

class FoxBattleController : public ew::Behaviour, public ew::AnimationEventTarget, public StepMover {
public:
    enum class Platforms : int32_t { PlatformBase = 0, Platform1 = 1, Platform2 = 2, Platform3 = 3 };
    // Seconds of each camera flight of the opening.
    static constexpr float Time = 0.7f;

    using Objects = std::vector<ew::Ref<ew::GameObject>>;
    using Gates = std::vector<ew::Ref<GridScript>>;

    float MaxSpeed = 2.0f;
    std::vector<ew::Ref<ew::Renderer>> MyRenderer;
    Objects PlatformBaseTransform, Platform1Transform, Platform2Transform, Platform3Transform;
    Gates GatesPlatformBaseTransform, GatesPlatform1Transform, GatesPlatform2Transform,
        GatesPlatform3Transform;
    Objects TeleportsPlatformBaseTransform, TeleportsPlatform1Transform, TeleportsPlatform2Transform,
        TeleportsPlatform3Transform;
    Objects FakeTeleportsPlatform1Transform, FakeTeleportsPlatform2Transform, FakeTeleportsPlatform3Transform;
    ew::Ref<ew::GameObject> Platform1Switch, Platform2Switch, Platform3Switch;
    ew::Ref<ew::GameObject> Platform1SavePoint, Platform2SavePoint, Platform3SavePoint;
    std::vector<ew::Ref<SpawnPoint>> Platform1Spawn, Platform2Spawn, Platform3Spawn;
    ew::Ref<ew::GameObject> Raccoon;
    Objects Overseers;
    int SnailSpawnTime = 15;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(ew::Collision& collision) override;

    // Animation events.
    void FoxMove();
    void Steps();

    // --- State, for the tests ---
    Platforms platformFox() const { return _platformFox; }
    Platforms platformRaccoon() const { return _platformRaccoon; }
    int32_t teleportNum() const { return _teleportNum; }
    bool moving() const { return _moving; }
    bool switching() const { return _switching; }
    bool teleporting() const { return _teleporting; }
    bool finished() const { return _finish; }
    bool goToFinish() const { return _goToFinish; }
    bool caught() const { return _catch; }
    const GateMap& gates() const { return _gatesMap; }
    const CharacterAnimator& animation() const { return _anim; }

    // StepMover.
    ew::Transform& MoverTransform() override;
    ew::Rigidbody* MoverBody() override;
    float MoverSpeed() const override { return MaxSpeed; }
    void MoveStarted() override;
    bool MoveBlocked() override;
    void MoveReversed() override { _teleportNum = -1; }
    void MoveArrived() override;
    void MoveStoppedByRestart() override;

private:
    struct Platform {
        std::vector<CellCoord>* cells;
        Gates* gates;
        Objects* teleports;
        Objects* fakes;
        ew::Ref<ew::GameObject>* switchCell;
        ew::Ref<ew::GameObject>* savePoint;
        std::vector<ew::Ref<SpawnPoint>>* spawns;
    };

    ew::Routine SetPath();
    ew::Routine HeroSwitching();
    ew::Routine Teleporting(ew::Ref<TeleportCube> cube);
    ew::Routine Finish();
    ew::Routine CamMoveToFox();
    ew::Routine CamMoveBack();
    ew::Routine Fly(ew::Vector3 from, ew::Vector3 to);

    Platform PlatformData(Platforms p);
    Platforms PlatformOf(CellCoord c, Platforms otherwise) const;
    static bool Closed(const Gates& gates, int32_t k);
    CellCoord Search(const std::vector<CellCoord>& cells, CellCoord from, CellCoord goal);
    CellCoord RaccoonCell() const;
    void Laugh();
    void StartSetPath();

    std::vector<CellCoord> _cellsPlatformBase, _cellsPlatform1, _cellsPlatform2, _cellsPlatform3;
    GateMap _gatesMap;  // "Gates" of the current platform
    std::vector<CellCoord> _occupied;
    Platforms _platformFox = Platforms::PlatformBase;
    Platforms _platformRaccoon = Platforms::PlatformBase;
    int32_t _teleportNum = -1;
    bool _moving = false;
    bool _switching = false;
    bool _teleporting = false;
    bool _finish = false;
    bool _goToFinish = false;
    bool _catch = false;
    bool _cameraBack = false;
    bool _saving = false;
    bool _collide = false;
    bool _foxTalk = false;
    int32_t _textNum = 0;
    ew::RoutineHandle currentRoutune;
    ew::RoutineHandle _setPathRoutine;
    ew::Vector3 startPoint{0.0f}, finishPoint{0.0f};
    ew::Ref<ew::Transform> _camTransform;
    ew::Ref<ew::Rigidbody> _body;
    DissolveLook _look;
    CharacterAnimator _anim;
    std::vector<ew::RaycastHit> _hits;
};
