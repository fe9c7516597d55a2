/*
 * Runs the fox as cooperating routines that hand over through member flags. Start either plays the
 * opening or, after a restart, goes straight to SetPath, the decision loop. A pass of that loop
 * reads where fox and raccoon stand, picks a goal, asks Search for the next cell and starts
 * HeroGo, whose hooks set and clear _moving; a move that ends on a linked teleport starts
 * Teleporting, which updates _platformFox. The loop idles while _moving or _teleporting is set, so
 * a new decision waits for the last. Reaching (0, 0) ends it and leaves the catch to FixedUpdate.
 */
#include "characters/FoxBattleController.h"

#include <algorithm>
#include <string>

#include "board/GridScript.h"
#include "board/TeleportCube.h"
#include "characters/CellLists.h"
#include "characters/CharacterStep.h"
#include "characters/PathNode.h"
#include "characters/SceneLevel.h"
#include "characters/SpawnPoint.h"
#include "engine/anim/AnimationEventTable.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

namespace {

constexpr CellCoord kFinish{0, 0};

// The rounded cell of list entry k, or NoStep when there is none.
CellCoord CellAt(const std::vector<ew::Ref<ew::GameObject>>& list, int32_t k) {
    // An index outside the list, such as the -1 of an unset _teleportNum, and an entry whose
    // object is gone both give NoStep, which Search passes on.
    if (k < 0 || static_cast<std::size_t>(k) >= list.size() || !list[static_cast<std::size_t>(k)])
        return NoStep;
    return RoundedCell(list[static_cast<std::size_t>(k)]->transform().position());
}

CellCoord CellOf(const ew::Ref<ew::GameObject>& object) {
    return object ? RoundedCell(object->transform().position()) : NoStep;
}

}  // namespace

// The names are the keys scene data uses, as in Raccoon=@hero, so renaming one here cuts off the
// value meant for it.
void FoxBattleController::DescribeFields(ew::FieldTable& f) {
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("MyRenderer", MyRenderer);
    f.Add("PlatformBaseTransform", PlatformBaseTransform);
    f.Add("Platform1Transform", Platform1Transform);
    f.Add("Platform2Transform", Platform2Transform);
    f.Add("Platform3Transform", Platform3Transform);
    f.Add("GatesPlatformBaseTransform", GatesPlatformBaseTransform);
    f.Add("GatesPlatform1Transform", GatesPlatform1Transform);
    f.Add("GatesPlatform2Transform", GatesPlatform2Transform);
    f.Add("GatesPlatform3Transform", GatesPlatform3Transform);
    f.Add("TeleportsPlatformBaseTransform", TeleportsPlatformBaseTransform);
    f.Add("TeleportsPlatform1Transform", TeleportsPlatform1Transform);
    f.Add("TeleportsPlatform2Transform", TeleportsPlatform2Transform);
    f.Add("TeleportsPlatform3Transform", TeleportsPlatform3Transform);
    f.Add("FakeTeleportsPlatform1Transform", FakeTeleportsPlatform1Transform);
    f.Add("FakeTeleportsPlatform2Transform", FakeTeleportsPlatform2Transform);
    f.Add("FakeTeleportsPlatform3Transform", FakeTeleportsPlatform3Transform);
    f.Add("Platform1Switch", Platform1Switch);
    f.Add("Platform2Switch", Platform2Switch);
    f.Add("Platform3Switch", Platform3Switch);
    f.Add("Platform1SavePoint", Platform1SavePoint);
    f.Add("Platform2SavePoint", Platform2SavePoint);
    f.Add("Platform3SavePoint", Platform3SavePoint);
    f.Add("Platform1Spawn", Platform1Spawn);
    f.Add("Platform2Spawn", Platform2Spawn);
    f.Add("Platform3Spawn", Platform3Spawn);
    f.Add("Raccoon", Raccoon);
    f.Add("Overseers", Overseers);
    f.Add("SnailSpawnTime", SnailSpawnTime);
}

void FoxBattleController::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("FoxMove", [this] { FoxMove(); });
    t.Add("Steps", [this] { Steps(); });
}

void FoxBattleController::Awake() {
    if (ew::GameObject* cam = world()->FindWithTag(Tags::MainCamera)) _camTransform = cam->transform();
    _moving = _switching = _teleporting = _finish = _goToFinish = _catch = _cameraBack = _saving = _collide =
        _foxTalk = false;
    _platformFox = _platformRaccoon = Platforms::PlatformBase;
    _teleportNum = -1;
    // PlatformOf and Search work on these lists, so they have to be filled before Start can launch
    // a routine.
    CellsOf(PlatformBaseTransform, _cellsPlatformBase);
    CellsOf(Platform1Transform, _cellsPlatform1);
    CellsOf(Platform2Transform, _cellsPlatform2);
    CellsOf(Platform3Transform, _cellsPlatform3);
    if (!Raccoon) Raccoon = ew::Ref<ew::GameObject>(world()->FindWithTag(Tags::Player));
    _body = ew::Ref<ew::Rigidbody>(gameObject().GetComponent<ew::Rigidbody>());
    _anim.Use(gameObject().GetComponentInChildren<ew::Animator>(true));
    _look.Use(MyRenderer, gameObject());
}

void FoxBattleController::Start() {
    if (GameManager::ActiveWorld == 0 && GameManager::ActiveLevel == 0)
        SceneLevel::TakeFromActiveScene(*world());
    // A restart consumes both flags, opens the game at once and starts deciding without the laugh
    // that otherwise does it through FoxMove.
    if (GameManager::LevelRestarted) {
        GameManager::LevelRestarted = false;
        GameManager::LevelStarted = false;
        CanvasCalls::SetInterfaceVisible();
        GameManager::GameState = States::Game;
        StartSetPath();
        return;
    }
    _textNum = 1;
    GameManager::FoxTalk = true;
    _foxTalk = true;
    StartRoutine(CamMoveToFox());
}

void FoxBattleController::StartSetPath() {
    // One decision routine at a time, however often the laugh ends.
    if (_setPathRoutine && IsRunning(_setPathRoutine)) return;
    _setPathRoutine = StartRoutine(SetPath());
}

// --- The opening ---

ew::Routine FoxBattleController::Fly(ew::Vector3 from, ew::Vector3 to) {
    // Time is the class constant of 0.7 seconds, not the engine clock: at 0.35 elapsed the camera
    // is half way between the two points.
    float elapsed = 0.0f;
    while (elapsed <= Time) {
        if (_camTransform)
            _camTransform->SetPosition(from + (to - from) * std::clamp(elapsed / Time, 0.0f, 1.0f));
        elapsed += ew::Time::fixedDeltaTime();
        co_await ew::WaitFixed{};
    }
}

ew::Routine FoxBattleController::CamMoveToFox() {
    while (!GameManager::LevelStarted)
        co_await ew::WaitFixed{};
    GameManager::LevelStarted = false;
    const ew::Vector3 cam = _camTransform ? _camTransform->position() : ew::Vector3(0.0f);
    startPoint = cam;
    // The camera's position counts as its offset from the world origin, so adding the fox's
    // position carries that offset over to the fox. With the fox at (0, 0.5, 3) the camera shifts
    // by (0, 0.5, 2), the -1 pulling it back a unit.
    finishPoint = cam + transform().position() + ew::Vector3(0.0f, 0.0f, -1.0f);
    co_await Fly(startPoint, finishPoint);
    // A canvas without the dialog panel opens nothing, and nobody would
    // close it: the fox goes on as without a canvas.
    if (!(CanvasCalls::Present() && _foxTalk && CanvasCalls::SetDialog(_textNum)))
        GameManager::FoxTalk = false;
    while (GameManager::FoxTalk)
        co_await ew::WaitFixed{};
    _foxTalk = false;
    _textNum = 2;
    StartRoutine(CamMoveBack());
}

ew::Routine FoxBattleController::CamMoveBack() {
    Laugh();
    // FoxMove, called by the laugh clip, sets _cameraBack and also starts SetPath. That loop idles
    // until GameState becomes Game below, so the fox stays put during the flight back.
    while (!_cameraBack)
        co_await ew::WaitFixed{};
    co_await Fly(finishPoint, startPoint + ew::Vector3(0.0f, 0.5f, -1.0f));
    CanvasCalls::SetInterfaceVisible();
    GameManager::GameState = States::Game;
}

void FoxBattleController::Laugh() {
    CanvasCalls::PlaySound(GameManager::SOUND_FOX_LAUGH, GameManager::VOLUME_SOUND_FOX_LAUGH);
    _anim.SetTrigger("Laugh");
}

void FoxBattleController::FoxMove() {
    // At the finish the event restarts the laugh, which leads back here until _catch is set.
    if (_finish) {
        if (!_catch) Laugh();  // the fox keeps laughing at its finish
        return;
    }
    _cameraBack = true;
    StartSetPath();
}

void FoxBattleController::Steps() {
    if (!CanvasCalls::Present()) return;
    const auto& sounds = GameManager::STEP_SOUNDS_METAL;
    const int i = ew::Random::Range(0, static_cast<int>(sounds.size()));
    CanvasCalls::PlaySound(sounds[static_cast<std::size_t>(i)], GameManager::VOLUME_SOUND_STEP_METAL);
}

// --- Decisions ---

FoxBattleController::Platform FoxBattleController::PlatformData(Platforms p) {
    // The pointers refer to the live members. The base has null for fakes, switch, save point and
    // spawns, so code that follows those must first rule out PlatformBase, as the last branch of
    // SetPath does, or test for null, as HeroSwitching does.
    switch (p) {
        case Platforms::Platform1:
            return {&_cellsPlatform1,
                    &GatesPlatform1Transform,
                    &TeleportsPlatform1Transform,
                    &FakeTeleportsPlatform1Transform,
                    &Platform1Switch,
                    &Platform1SavePoint,
                    &Platform1Spawn};
        case Platforms::Platform2:
            return {&_cellsPlatform2,
                    &GatesPlatform2Transform,
                    &TeleportsPlatform2Transform,
                    &FakeTeleportsPlatform2Transform,
                    &Platform2Switch,
                    &Platform2SavePoint,
                    &Platform2Spawn};
        case Platforms::Platform3:
            return {&_cellsPlatform3,
                    &GatesPlatform3Transform,
                    &TeleportsPlatform3Transform,
                    &FakeTeleportsPlatform3Transform,
                    &Platform3Switch,
                    &Platform3SavePoint,
                    &Platform3Spawn};
        case Platforms::PlatformBase:
            break;
    }
    return {&_cellsPlatformBase,
            &GatesPlatformBaseTransform,
            &TeleportsPlatformBaseTransform,
            nullptr,
            nullptr,
            nullptr,
            nullptr};
}

// A cell found in no list, such as NoStep, gives `otherwise`; callers pass the last known
// platform, so it is kept until a listed cell turns up.
FoxBattleController::Platforms FoxBattleController::PlatformOf(CellCoord c, Platforms otherwise) const {
    const auto holds = [&](const std::vector<CellCoord>& cells) {
        return std::find(cells.begin(), cells.end(), c) != cells.end();
    };
    if (holds(_cellsPlatformBase)) return Platforms::PlatformBase;
    if (holds(_cellsPlatform1)) return Platforms::Platform1;
    if (holds(_cellsPlatform2)) return Platforms::Platform2;
    if (holds(_cellsPlatform3)) return Platforms::Platform3;
    return otherwise;
}

// An index out of range or a gate that is gone counts as open, so a teleport without a gate entry
// stays usable.
bool FoxBattleController::Closed(const Gates& gates, int32_t k) {
    return k >= 0 && static_cast<std::size_t>(k) < gates.size() && gates[static_cast<std::size_t>(k)] &&
           gates[static_cast<std::size_t>(k)]->state == GridScript::GateState::Closed;
}

CellCoord FoxBattleController::Search(const std::vector<CellCoord>& cells, CellCoord from, CellCoord goal) {
    // _gatesMap and _occupied are inputs too: SetPath fills both before it calls this.
    if (IsNoStep(goal)) return NoStep;
    return PathNode::FindPath(cells, &_gatesMap, from, goal, &_occupied);
}

CellCoord FoxBattleController::RaccoonCell() const {
    return Raccoon ? RoundedCell(Raccoon->transform().position()) : NoStep;
}

ew::Routine FoxBattleController::SetPath() {
    for (;;) {
        if (_finish) co_return;
        // Waiting here instead of ending keeps the routine alive through moves, teleports and
        // other game states. The test comes before the positions are read, so a decision starts
        // from a cell where the fox is at rest.
        if (GameManager::GameState != States::Game || GameManager::LevelRestarted || _moving ||
            _teleporting) {
            co_await ew::WaitFixed{};
            continue;
        }
        CellCoord point = NoStep;
        const CellCoord fox = RoundedCell(transform().position());
        const CellCoord raccoon = RaccoonCell();
        // Checked before a goal is chosen, so arriving at the finish ends the loop; _finish also
        // makes a later start of SetPath return at once.
        if (fox == kFinish) {
            _finish = true;
            StartRoutine(Finish());
            co_return;
        }
        _platformRaccoon = PlatformOf(raccoon, _platformRaccoon);
        _gatesMap.Clear();
        _saving = false;
        _occupied.clear();
        _occupied.push_back(raccoon);
        for (const ew::Ref<ew::GameObject>& o : Overseers) {
            if (o && o->activeInHierarchy()) _occupied.push_back(RoundedCell(o->transform().position()));
        }

        const Platform here = PlatformData(_platformFox);
        PathNode::SetGates(*here.gates, _gatesMap);
        const std::vector<CellCoord>& cells = *here.cells;
        const Objects& teleports = *here.teleports;
        const int32_t n = static_cast<int32_t>(teleports.size());

        if (_platformFox == Platforms::PlatformBase) {
            const bool twoClosed = _gatesMap.size() >= 4;
            if (twoClosed && _platformRaccoon == Platforms::PlatformBase) {
                // _goToFinish is set once a way to the finish is found and the loop does not clear
                // it, so the fox does not swing back to teleport 2. Until then teleport 2 is tried
                // first and the finish second.
                if (!_goToFinish) point = Search(cells, fox, CellAt(teleports, 2));
                if (IsNoStep(point) || _goToFinish) {
                    point = Search(cells, fox, kFinish);
                    if (!IsNoStep(point)) _goToFinish = true;
                }
            } else if (twoClosed && _platformRaccoon == Platforms::Platform3) {
                point = Search(cells, fox, kFinish);
                if (!IsNoStep(point)) _goToFinish = true;
            } else {
                // Away through a base teleport the raccoon is not heading for.
                if (_teleportNum >= n) _teleportNum = -1;
                // _teleportNum outlives the pass, so the fox can keep heading for one teleport
                // over several one-cell moves; -1 asks for a new draw.
                if (_teleportNum < 0 && n > 0) {
                    int32_t low = 0, high = n;  // draw from low .. high - 1, wrap from `wrap` to `low`
                    int32_t wrap = n;
                    bool skipOne = false;
                    // The index left out is the raccoon's platform number less one. With n = 3,
                    // platform 1 leaves 1 and 2, platform 2 leaves 0 and 2, and platform 3 leaves
                    // 0 and 1.
                    switch (_platformRaccoon) {
                        case Platforms::Platform1:
                            low = 1;
                            break;
                        case Platforms::Platform2:
                            skipOne = true;
                            break;
                        case Platforms::Platform3:
                            high = n - 1;
                            wrap = n - 1;
                            break;
                        case Platforms::PlatformBase:
                            break;
                    }
                    if (high > low) {
                        int32_t k = ew::Random::Range(low, high);
                        // Every usable teleport tried once at most: with all of them
                        // closed the fox stays this pass instead of circling for ever.
                        for (int32_t tries = 0; tries <= n + 1; ++tries) {
                            if (skipOne && k == 1) {
                                k = 2 >= n ? 0 : 2;
                            } else if (Closed(GatesPlatformBaseTransform, k)) {
                                // With low 1 and wrap 3, a closed gate at 2 moves on to 1, past
                                // the excluded 0.
                                k = k + 1 >= wrap ? low : k + 1;
                            } else {
                                _teleportNum = k;
                                break;
                            }
                            co_await ew::WaitFixed{};
                        }
                    }
                }
                if (_teleportNum >= 0) {
                    point = Search(cells, fox, CellAt(teleports, _teleportNum));
                    if (IsNoStep(point)) _teleportNum = -1;
                }
            }
        } else {
            const CellCoord switchCell = CellOf(*here.switchCell);
            if (_platformRaccoon == _platformFox) {
                // The raccoon is back: HeroSwitching is stopped in the middle of its wait, so no
                // further wave comes. No HeroGo starts while _switching is set, so currentRoutune
                // is the switching routine here.
                if (_switching) {
                    if (currentRoutune) StopRoutine(currentRoutune);
                    currentRoutune = {};
                    _switching = false;
                }
                if (_teleportNum >= n) _teleportNum = -1;  // a count of fake teleports tried
                if (_teleportNum < 0 && n > 0) _teleportNum = ew::Random::Range(0, n);
                if (n == 0) {
                    _saving = true;
                } else {
                    // Goes round the ring from the drawn index and gives up on coming back to it:
                    // with n = 3 and a start at 1 the order is 1, 2, 0, then hide. RaccoonCell()
                    // is read afresh on each turn because the raccoon may walk on during the
                    // waits.
                    const int32_t first = _teleportNum;
                    while (CellAt(teleports, _teleportNum) == RaccoonCell() ||
                           Closed(*here.gates, _teleportNum)) {
                        _teleportNum = _teleportNum + 1 >= n ? 0 : _teleportNum + 1;
                        if (_teleportNum == first) {
                            _saving = true;
                            break;
                        }
                        co_await ew::WaitFixed{};
                    }
                }
                if (_saving) {
                    point = Search(cells, fox, CellOf(*here.savePoint));
                    _saving = false;
                } else {
                    point = Search(cells, fox, CellAt(teleports, _teleportNum));
                    // An open teleport may still be out of reach; then the save point is the
                    // fallback and -1 makes a later pass draw again.
                    if (IsNoStep(point)) {
                        _teleportNum = -1;
                        point = Search(cells, fox, CellOf(*here.savePoint));
                    }
                }
            } else if (fox == switchCell) {
                // The flag prevents a second spawning routine, since the loop keeps coming by here
                // while the fox stands on the switch.
                if (!_switching) {
                    _switching = true;
                    currentRoutune = StartRoutine(HeroSwitching());
                }
            } else {
                point = Search(cells, fox, switchCell);
                if (IsNoStep(point)) {
                    // The switch is cut off: wait at the first fake teleport in reach.
                    const Objects& fakes = *here.fakes;
                    _teleportNum = 0;
                    while (static_cast<std::size_t>(_teleportNum) < fakes.size()) {
                        point = Search(cells, fox, CellAt(fakes, _teleportNum));
                        // Raised before the break, so it ends one past the fake that was chosen:
                        // fake 0 in reach leaves 1. The next pass that comes here starts from 0
                        // again.
                        ++_teleportNum;
                        co_await ew::WaitFixed{};
                        if (!IsNoStep(point)) break;
                    }
                }
            }
        }

        // MoveStarted raises _moving for this move, which then holds the loop at its top until
        // MoveArrived.
        if (!_switching && !IsNoStep(point))
            currentRoutune = StartRoutine(CharacterStep::HeroGo(*this, point.x, point.z));
        _occupied.clear();
        co_await ew::WaitFixed{};
    }
}

ew::Routine FoxBattleController::HeroSwitching() {
    // The first wave comes at once and the next after SnailSpawnTime: at 15 that is 0, 15 and 30
    // seconds. SetPath ends it by stopping the routine.
    while (_switching) {
        _anim.SetTrigger("Switch");
        const Platform here = PlatformData(_platformFox);
        if (here.spawns) {
            for (const ew::Ref<SpawnPoint>& spawn : *here.spawns) {
                if (spawn) spawn->Spawn();
            }
        }
        co_await ew::WaitSeconds{static_cast<float>(SnailSpawnTime)};
    }
    currentRoutune = {};
}

// --- Moves ---

ew::Transform& FoxBattleController::MoverTransform() {
    return transform();
}

ew::Rigidbody* FoxBattleController::MoverBody() {
    return _body.get();
}

void FoxBattleController::MoveStarted() {
    // A bump left over from the last move would reverse this one.
    _collide = false;
    _moving = true;
    _anim.SetBool("Go", true);
}

bool FoxBattleController::MoveBlocked() {
    // A bump holds for the rest of the move. Otherwise a ray from 0.2 above the position looks 0.3
    // ahead; triggers are left out, so solid colliders are what turns the fox back.
    if (_collide) return true;
    CharacterStep::CastAll(*world(), gameObject(), transform().position() + ew::Vector3(0.0f, 0.2f, 0.0f),
                           transform().forward(), 0.3f, false, _hits);
    return !_hits.empty();
}

void FoxBattleController::MoveArrived() {
    _anim.SetBool("Go", false);
    _moving = false;
    // The ray starts 0.5 above the fox and runs 1.5 down, so it reaches 1 below its position.
    // Triggers count here, unlike in MoveBlocked, so a teleport cell that is a trigger is found.
    CharacterStep::CastAll(*world(), gameObject(), transform().position() + ew::Vector3(0.0f, 0.5f, 0.0f),
                           ew::Vector3(0.0f, -1.0f, 0.0f), 1.5f, true, _hits);
    for (const ew::RaycastHit& h : _hits) {
        if (!h.collider->CompareTag(Tags::TeleportCell)) continue;
        TeleportCube* cube = h.collider->gameObject().GetComponentInParent<TeleportCube>();
        // A cell with no partner leads nowhere, so the search goes on to the next hit; the first
        // linked one wins.
        if (!cube || !cube->teleportCube) continue;
        cube->Teleport();
        StartRoutine(Teleporting(cube->teleportCube));
        break;
    }
    currentRoutune = {};
}

void FoxBattleController::MoveStoppedByRestart() {
    currentRoutune = {};
}

ew::Routine FoxBattleController::Teleporting(ew::Ref<TeleportCube> cube) {
    _teleporting = true;
    float t = 0.0f;
    CanvasCalls::PlaySound(GameManager::SOUND_TELEPORT, GameManager::VOLUME_SOUND_TELEPORT);
    _anim.SetTrigger("Teleport");  // the spin, for the eye; nothing waits on it
    // Half a second of fading out: t = 0.25 gives 0.5. The last step can pass 1, so exactly 1 is
    // set before the fox is moved.
    while (t < 0.5f) {
        t += ew::Time::fixedDeltaTime();
        _look.Set(2.0f * t);
        co_await ew::WaitFixed{};
    }
    _look.Set(1.0f);
    // If the target is gone, the fox reappears where it left.
    if (cube) {
        transform().SetPosition(cube->transform().position() + ew::Vector3(0.0f, 0.5f, 0.0f));
        cube->Teleport();
    }
    t = 0.5f;
    while (t > 0.0f) {
        t -= ew::Time::fixedDeltaTime();
        _look.Set(std::max(2.0f * t, 0.0f));
        co_await ew::WaitFixed{};
    }
    _look.Set(0.0f);
    // The platform follows from the new position, and the old index is dropped because it belongs
    // to the lists of the platform left behind. No wait separates these lines, so SetPath resumes
    // with all of them done.
    _platformFox = PlatformOf(RoundedCell(transform().position()), _platformFox);
    _teleporting = false;
    _teleportNum = -1;
}

ew::Routine FoxBattleController::Finish() {
    // Ten steps of 18 degrees make the half turn; the angle set afterwards fixes the heading
    // whatever it was before.
    for (int i = 0; i < 10; ++i) {
        transform().Rotate({0.0f, 1.0f, 0.0f}, 18.0f, ew::Space::World);
        co_await ew::WaitFixed{};
    }
    transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
    Laugh();
}

void FoxBattleController::FixedUpdate() {
    // The catch: the raccoon right in front of the fox at its finish.
    if (!_finish || _catch || !Raccoon) return;
    const ew::Vector3 p = Raccoon->transform().position();
    // x has to be exactly 0, which fits a character that the shared move stops on cell centres; z
    // of -2, -1 and 0 count alike.
    if (p.x == 0.0f && p.z >= -2.0f && p.z <= 0.0f) {
        // This also keeps FoxMove from starting another laugh and the test above from passing
        // twice.
        _catch = true;
        StopAllRoutines();
        CanvasCalls::SetDialog(2);
    }
}

void FoxBattleController::OnCollisionEnter(ew::Collision& collision) {
    // Just records the bump; MoveBlocked acts on it when next asked, and MoveStarted clears it.
    if (collision.gameObject &&
        (collision.gameObject->CompareTag(Tags::Player) || collision.gameObject->CompareTag(Tags::Enemy)))
        _collide = true;
}
