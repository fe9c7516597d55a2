/*
 * Drives the hero: walking cell by cell, pushes from special floors, teleports, the following
 * camera, and the lantern with its carried orb. Physics steps decide a walk and start it as a
 * routine, frames handle the camera and the lantern requests, and contacts bring in orbs, switches
 * and volumes. The busy flags (_moving, _isChangeLight, _sliding, _oil, _travalator,
 * _isTeleporting) tie these together: while one is set no new walk is decided, until a routine or
 * an animation event clears it. Lantern actions run in two halves, a trigger sent to the animator
 * and the named events that come back.
 */
#include "hero/Controller.h"

#include <algorithm>
#include <cmath>

#include "board/CellGateScript.h"
#include "board/CookieScript.h"
#include "board/EnterGateScript.h"
#include "board/Firefly.h"
#include "board/GhostCellScript.h"
#include "board/OilCell.h"
#include "board/SlidingCellScript.h"
#include "board/TeleportCube.h"
#include "board/TravalatorCube.h"
#include "board/TravalatorSwitch.h"
#include "board/TwoSidedMirrorCube.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PortraitFraming.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Layers.h"
#include "game/Tags.h"
#include "hero/HeroMoveRules.h"
#include "hero/LanternColors.h"
#include "progress/SaveLoadScript.h"
#include "ui/DialogTrigger.h"

namespace {

const ew::Vector3 kUp{0.0f, 1.0f, 0.0f};
const ew::Vector3 kDown{0.0f, -1.0f, 0.0f};

// Subtracting the two tests gives the sign: 3 gives 1 - 0 = 1, -3 gives 0 - 1 = -1, and 0 gives 0.
int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// The fades and teleport phases wait on physics steps, so they add up this fixed length; a frame's
// length would make them run at the wrong speed.
float StepTime() {
    return ew::Time::fixedDeltaTime();
}

}  // namespace

// --- Set-up ---

void Controller::DescribeFields(ew::FieldTable& f) {
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("LegsCollider", LegsCollider);
    f.Add("Lantern", Lantern);
    f.Add("LanternMesh", LanternMesh);
    f.Add("OrbTemplate", OrbTemplate);
    f.Add("Fox", Fox);
    f.Add("renderers", renderers);
    f.Add("NormalMaterial", NormalMaterial);
    f.Add("TeleportMaterial", TeleportMaterial);
}

// Clips reach the code by these names. OrbAdd, OrbDrop and OrbChange set _moving and rely on the
// events to get it cleared, so a clip that lacks its event leaves the hero busy.
void Controller::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("Steps", [this] { Steps(); });
    t.Add("ChangeColor", [this] { ChangeColor(); });
    t.Add("SphereAdd", [this] { SphereAdd(); });
    t.Add("SphereDrop", [this] { SphereDrop(); });
    t.Add("SphereChange", [this] { SphereChange(); });
}

void Controller::Awake() {
    GameManager::MobileMoving = false;
    GameManager::MobileMoveH = 0;
    GameManager::MobileMoveV = 0;
    GameManager::KeyLevelTaked = false;
    GameManager::ArchiveLevelTaked = false;
    GameManager::GameState = States::GameStart;
    // Set before FillZeroRotation, which derives the resting facing from it.
    GameManager::camState = CamState::Forward;
    FillZeroRotation();

    _lightState = LightState::Red;
    _fireflyState = OrbState::None;
    // Start's CellEnabled compares the cells with this colour, so it has to agree with the Red
    // light state above.
    _nextColor = ew::Color::Red();
    _fireflyColor = ew::Color::Black();
    _amuletRotateRight = true;
    _isTurned = false;
    _isTeleporting = false;
    // The light keeps the colour the scene gave it until the first fade.
    if (Lantern) _lightColor = Lantern->color;

    _body = gameObject().GetComponent<ew::Rigidbody>();
    _animator = gameObject().GetComponentInChildren<ew::Animator>(true);
}

void Controller::Start() {
    // Gathered here rather than at creation: the scene's objects are made one
    // after another, and the cells may come after the hero.
    if (GameManager::ActiveWorld > 0 || !CanvasCalls::Present()) {
        _ghostCellAll.clear();
        for (GhostCellScript* cell : world()->FindObjectsOfType<GhostCellScript>(true))
            _ghostCellAll.emplace_back(cell);
    }

    // The cells of the starting colour turn solid first, so that the entry
    // step may end on one of them.
    CellEnabled();

    if (ew::GameObject* cam = world()->FindWithTag(Tags::MainCamera)) _camera = cam->transform();
    FrameTallScreens(true);

    if (GameManager::ActiveWorld <= 0 && CanvasCalls::Present()) {
        // The hub: its start routine places and moves the hero.
        if (_camera) _camPosition = _camera->position() + ew::Vector3(6.0f, -0.5f, 2.0f);
    } else {
        if (_camera) _camPosition = _camera->position() - ew::Vector3(0.0f, 0.0f, 1.0f);
        // The entry step: one cell toward -z.
        TurnRaccoon(-1, 0);
    }
    StartRoutine(CheckGround());
}

void Controller::OnDestroy() {
    // The camera outlives the level: the main menu frames its own room.
    FrameTallScreens(false);
}

void Controller::FrameTallScreens(bool on) {
    ew::Transform* camera = _camera.get();
    ew::PortraitFraming* framing =
        camera ? camera->gameObject().GetComponent<ew::PortraitFraming>() : nullptr;
    if (framing) framing->focusDistance = on ? HeroMoveRules::CamFocusDistance() : 0.0f;
}

// --- Per physics step: the move decision ---

void Controller::FixedUpdate() {
    DecideMove();
}

// One pass per physics step: read the request, refuse it while busy, outside play or in the air,
// turn it into a sign on one axis, then test the next cell for a wall and for a floor. A positive
// h sign means +z and a positive v sign means +x. The h sign goes first, so a request with both
// does not step diagonally.
void Controller::DecideMove() {
    if (GameManager::MobileMoving && !_isTeleporting) {
        _moveH = static_cast<float>(GameManager::MobileMoveH);
        _moveV = static_cast<float>(GameManager::MobileMoveV);
    } else {
        _moveH = _moveV = 0.0f;
    }

    const bool busy = _isChangeLight || _moving || _sliding || _travalator || _oil || _isTeleporting;
    if (busy || GameManager::GameState != States::Game || !_isGrounded) {
        // A dialog that opens after a walk ends the walk animation here. Clearing the signs makes
        // this test fail in later steps and makes the next walk turn the hero afresh.
        if (GameManager::GameState == States::Dialog && (_oldMoveHSign != 0 || _oldMoveVSign != 0)) {
            _oldMoveHSign = _oldMoveVSign = 0;
            SetBool("Moving", false);
        }
        return;
    }

    if (_moveH != 0.0f || _moveV != 0.0f) GameManager::MenuMoving = true;
    _moveHSign = _moveVSign = 0;

    if (GameManager::MobileTouch) {
        // Spent whether or not the tap finds a cell, so one tap asks for one move.
        GameManager::MobileTouch = false;
        if (!TapMove(_moveHSign, _moveVSign)) _moveHSign = _moveVSign = 0;
    } else {
        const MoveSigns m = HeroMoveRules::ButtonMove(_moveH, _moveV, GameManager::camState);
        _moveHSign = m.h;
        _moveVSign = m.v;
    }

    ew::Vector3 d{0.0f};
    if (_moveHSign != 0) {
        d = {0.0f, 0.0f, static_cast<float>(Sign(_moveHSign))};
    } else if (_moveVSign != 0) {
        d = {static_cast<float>(Sign(_moveVSign)), 0.0f, 0.0f};
    } else {
        NoInput();
        return;
    }

    const ew::Vector3 pos = transform().position();
    if (Blocked(pos + kUp * 0.5f, d)) {
        MoveRefused(d);
        NoInput();
        return;
    }

    ew::Collider* below = nullptr;
    // The ray starts 0.5 above the next cell and runs 1.1 down, so it finds a floor up to 0.6
    // below the hero's origin. Hard mode skips the test, and the hero may walk over an edge.
    if (GameManager::HardMode || (Cast(pos + d + kUp * 0.5f, kDown, 1.1f, below) && IsGround(below))) {
        TurnRaccoon(_moveHSign, _moveVSign);
        return;
    }
    MoveRefused(d);
    _oldMoveHSign = _oldMoveVSign = 0;
    SetBool("Moving", false);
    // An edge lets go of the facing at once, where a wall takes the two steps of NoInput.
    // HeroTurnNew is waiting for this flag to fall and then turns the hero back.
    _isTurned = false;
}

void Controller::MoveRefused(const ew::Vector3& direction) {
    // Only counted: the body language shows it (a bump toward the wall or
    // the edge); the move logic goes on as if there had been no input.
    ++_refusedMoves;
    _refusedDirection = direction;
}

void Controller::NoInput() {
    // The first quiet step forgets the facing, the next lets the hero turn back.
    if (_oldMoveHSign != 0 || _oldMoveVSign != 0) {
        _oldMoveHSign = _oldMoveVSign = 0;
    } else {
        _isTurned = false;
    }
}

// Follows the tap from the camera into the board and takes the first walkable object. Other
// objects are passed over, but one on the UI layer ends the search. The signs are written only
// when the result is true.
bool Controller::TapMove(int32_t& hSign, int32_t& vSign) {
    const ew::Vector3 screen = GameManager::MobileTouchPos;
    if (ew::EventSystem::IsPointerOverGameObject(ew::Vector2(screen.x, screen.y))) return false;
    GameManager::MobileTouchPos = ew::Vector3(0.0f);
    if (!_camera) return false;
    ew::Camera* cam = _camera->gameObject().GetComponent<ew::Camera>();
    ew::PhysicsWorld* physics = world()->FindSystem<ew::PhysicsWorld>();
    if (!cam || !physics) return false;
    const ew::Ray ray = cam->ScreenPointToRay(screen);
    const std::vector<ew::RaycastHit> hits = physics->RaycastAll(
        ray.origin, ray.direction, ew::PhysicsWorld::kInfinity, ew::kDefaultRaycastLayers);
    for (const ew::RaycastHit& hit : hits) {
        ew::GameObject* object = hit.gameObject();
        if (!object || IsOwn(*hit.collider)) continue;
        if (object->layer() == Layers::UI) return false;
        if (!IsGround(hit.collider)) continue;
        const MoveSigns m = HeroMoveRules::TapMove(object->transform().position(), transform().position());
        hSign = m.h;
        vSign = m.v;
        return true;
    }
    return false;
}

bool Controller::IsGround(const ew::Collider* col) {
    return col && IsWalkableTag(col->tag());
}

// Takes the first hit that is not part of the hero. The hit is null whenever the result is false,
// so a caller may ignore the result and pass the hit to IsGround, which refuses null.
bool Controller::Cast(const ew::Vector3& origin, const ew::Vector3& direction, float length,
                      ew::Collider*& hit) const {
    hit = nullptr;
    ew::PhysicsWorld* physics = world()->FindSystem<ew::PhysicsWorld>();
    if (!physics) return false;
    // The board's rays see solid things only: orbs, death volumes and dialog
    // triggers hover over cells and must not hide the cell below them. The
    // hero's own boxes (legs, body, trigger volume) are not the board either.
    physics->RaycastAll(origin, direction, _rayHits, length, ew::kDefaultRaycastLayers,
                        ew::QueryTriggers::Ignore);
    for (const ew::RaycastHit& h : _rayHits) {
        if (!h.collider || IsOwn(*h.collider)) continue;
        hit = h.collider;
        return true;
    }
    return false;
}

bool Controller::IsOwn(const ew::Collider& col) const {
    return col.transform().IsChildOf(transform());
}

// From the middle of a cell one unit reaches the middle of the next, so a thing two cells away
// does not count.
bool Controller::Blocked(const ew::Vector3& origin, const ew::Vector3& direction) const {
    ew::Collider* hit = nullptr;
    return Cast(origin, direction, 1.0f, hit);
}

// --- Turning and moving ---

void Controller::TurnRaccoon(int32_t coordX, int32_t coordZ) {
    SetBool("Moving", true);
    if (_rotationGo) {
        StopRoutine(_rotationGo);
        _rotationGo = {};
    }
    // coordX runs along z and coordZ along x, the reverse of HeroGo's order, hence the swap in the
    // last line. TurnRaccoon(0, 2) gives fx = 1 and fz = 0 and calls HeroGoVoid(2, 0).
    int32_t fz = 0, fx = 0;
    if (coordX != 0) {
        fz = Sign(coordX);
    } else {
        fx = Sign(coordZ);
    }
    // Walking on in the same direction leaves the turn routine alone, which still holds the turned
    // pose. A new direction replaces it, and the new turn is measured from the present heading, so
    // one cut off halfway is picked up from there.
    if (fz != _oldMoveHSign || fx != _oldMoveVSign) {
        if (_rotationHeroRoutine) StopRoutine(_rotationHeroRoutine);
        _rotationHeroRoutine = StartRoutine(HeroTurnNew(fx, fz));
    }
    _oldMoveHSign = fz;
    _oldMoveVSign = fx;
    HeroGoVoid(coordZ, coordX);
}

void Controller::HeroGoVoid(int32_t x, int32_t z) {
    if (_rotationGo) StopRoutine(_rotationGo);
    _rotationGo = StartRoutine(HeroGo(x, z));
}

// Walks one cell and, for a longer offset, starts itself again with the rest. F is the next cell
// and A the last one: HeroGo(3, 0) from x = 2 has F.x = 3 and A.x = 5, and on arrival goes on with
// 5 - 3 = 2, then with 1. The offset must not be 0, 0, since the direction is normalised below.
ew::Routine Controller::HeroGo(int32_t coordX, int32_t coordZ) {
    _moving = true;
    ew::Vector3 P = HeroMoveRules::RoundedCell(transform().position());
    int32_t sx = 0, sz = 0;
    if (coordX != 0) {
        sx = Sign(coordX);
    } else {
        sz = Sign(coordZ);
    }
    const ew::Vector3 F{P.x + static_cast<float>(sx), 0.0f, P.z + static_cast<float>(sz)};
    const ew::Vector3 A{P.x + static_cast<float>(coordX), 0.0f, P.z + static_cast<float>(coordZ)};
    const auto sameCell = [](const ew::Vector3& a, const ew::Vector3& b) { return a.x == b.x && a.z == b.z; };
    bool ground = false;

    // The camera's turn is waited out here. _moving is already set, so DecideMove starts nothing
    // else meanwhile and the turning camera does not turn the hero along.
    while (_camRotating)
        co_await ew::WaitFixed{};

    // Blocking: a solid thing in the next cell ends the move where it is.
    {
        const ew::Vector3 dir = glm::normalize(ew::Vector3(coordX, 0.0f, coordZ));
        if (Blocked({P.x, transform().position().y + 0.5f, P.z}, dir)) {
            // A slide, oil or walkway that runs into something ends here too:
            // a flag left set would keep every later move from starting.
            _oil = _sliding = _travalator = false;
            _moving = false;
            _rotationGo = {};
            co_return;
        }
    }

    // True once the hero is at or past the target on the axis it moves along. A physics step can
    // overshoot, so a test for equality could miss the cell: with sx = 1 and T.x = 3, x = 3.04
    // counts as reached.
    const auto reached = [&](const ew::Vector3& T) {
        const ew::Vector3 pos = transform().position();
        return !((sx > 0 && pos.x < T.x) || (sx < 0 && pos.x > T.x) || (sz > 0 && pos.z < T.z) ||
                 (sz < 0 && pos.z > T.z));
    };
    const bool forced = _sliding || _oil || _travalator;
    bool walked = false;
    // A plain walk needs a floor in the next cell, or hard mode. Without either the loop below
    // does not run, walked stays false and the hero keeps its cell.
    if (!forced) {
        ew::Collider* below = nullptr;
        Cast({P.x + static_cast<float>(sx), transform().position().y + 0.5f, P.z + static_cast<float>(sz)},
             kDown, 1.5f, below);
        ground = IsGround(below);
        while ((ground || GameManager::HardMode) && !sameCell(P, F)) {
            SetBool("Moving", true);
            walked = true;
            const ew::Vector3 T{P.x + static_cast<float>(sx), 0.0f, P.z + static_cast<float>(sz)};
            while (!reached(T)) {
                // The vertical speed is passed through unchanged, so walking does not cancel a
                // fall.
                SetVelocity(
                    {MaxSpeed * static_cast<float>(sx), Velocity().y, MaxSpeed * static_cast<float>(sz)});
                co_await ew::WaitFixed{};
            }
            P = HeroMoveRules::RoundedCell(transform().position());
        }
    } else {
        // A push makes no floor test, so it can carry the hero over an edge. Walkways move it at
        // 1.2 times MaxSpeed, oil at 0.4 and ice at 0.35.
        const float k = _travalator ? 1.2f : (_oil ? 0.4f : 0.35f);
        while (true) {
            if (sameCell(P, F)) {
                // Cleared on arrival, before ArrivalReactions, which may set one again for the
                // cell just reached; that is how a row of ice cells carries the hero on.
                _oil = _sliding = _travalator = false;
                break;
            }
            SetBool("Moving", true);
            walked = true;
            const ew::Vector3 T{P.x + static_cast<float>(sx), 0.0f, P.z + static_cast<float>(sz)};
            while (!reached(T)) {
                SetVelocity({MaxSpeed * static_cast<float>(sx) * k, Velocity().y,
                             MaxSpeed * static_cast<float>(sz) * k});
                co_await ew::WaitFixed{};
            }
            P = HeroMoveRules::RoundedCell(transform().position());
        }
    }

    // Arrival. A move that never left its cell (no ground ahead further down
    // a multi-cell move) hands nothing over: the hero still stands on the
    // ghost cell it had, and swapping a trap cell under its feet would drop it.
    if (walked) {
        ew::Collider* below = nullptr;
        if (Cast({P.x, transform().position().y + 0.5f, P.z}, kDown, 1.5f, below)) HandOverGhostCell(below);
    }

    SetVelocity(ew::Vector3(0.0f));
    // Takes out the overshoot of the last physics step by placing the hero on the cell's exact x
    // and z. The height stays, as F holds 0 there.
    if (ground || GameManager::HardMode) {
        const ew::Vector3 pos = transform().position();
        transform().SetPosition({F.x, pos.y, F.z});
    }
    _moving = false;

    // Kept for oil, which pushes on in the direction of the last step.
    _stepX = sx;
    _stepZ = sz;
    ArrivalReactions();
    // A push has already started the next walk and stored its handle in _rotationGo, so this
    // routine leaves without touching the handle.
    if (_sliding || _oil || _travalator || _isTeleporting) co_return;

    if (GameManager::GameState == States::EndLevel || GameManager::GameState == States::Restart) {
        SetBool("Moving", false);
    }
    // The entry step has ended. StandaloneLevelFlow waits for LevelStarted before it sets Game,
    // and until the state is Game DecideMove refuses input.
    if (GameManager::GameState == States::GameStart) {
        SetBool("Moving", false);
        GameManager::LevelStarted = true;
    }

    // Ends at the last cell, or where there was no floor. A push also ends here outside hard mode,
    // because ground stays false for it, so one push covers one cell.
    if (sameCell(P, A) || !(ground || GameManager::HardMode)) {
        _rotationGo = {};
        co_return;
    }
    _rotationGo = StartRoutine(HeroGo(static_cast<int32_t>(A.x - P.x), static_cast<int32_t>(A.z - P.z)));
}

// Letting go comes first: the cell the hero leaves gets SetTrap, then the new one is taken up if
// its tag is a ghost cell's. On plain floor _ghostCell ends up empty.
void Controller::HandOverGhostCell(ew::Collider* below) {
    if (_ghostCell) {
        _ghostCell->SetTrap();
        _ghostCell.Reset();
    }
    if (below && IsGhostCellTag(below->tag())) _ghostCell = GhostCellOf(*below);
}

// The collider may sit on a child of the cell, so the search climbs from it to the root and takes
// the nearest script; null when there is none.
GhostCellScript* Controller::GhostCellOf(ew::Collider& col) {
    for (ew::Transform* t = &col.transform(); t; t = t->parent()) {
        if (GhostCellScript* cell = t->gameObject().GetComponent<GhostCellScript>()) return cell;
    }
    return nullptr;
}

// Asks what the hero now stands on and starts what that cell does to it. The busy flag is set
// before the routine is started, so DecideMove cannot slip a walk in between. With nothing below,
// or a plain floor, nothing happens.
void Controller::ArrivalReactions() {
    ew::Collider* below = nullptr;
    if (!Cast(transform().position() + kUp * 0.5f, kDown, 1.5f, below)) return;
    ew::GameObject& cell = below->gameObject();

    // Ice and oil push the hero on; a push of nothing (a sliding cell
    // without SlidingPos, oil reached without a step) would have the next
    // move end where it starts and push again at once, for ever.
    if (below->CompareTag(Tags::SlidingCell)) {
        const SlidingCellScript* ice = cell.GetComponentInParent<SlidingCellScript>();
        const int32_t x = ice ? ice->StepX() : 0;
        const int32_t z = ice ? ice->StepZ() : 0;
        if (x != 0 || z != 0) {
            _sliding = true;
            SetTrigger("Sliding");
            CanvasCalls::PlaySound(GameManager::SOUND_RACCOON_SLIDING,
                                   GameManager::VOLUME_SOUND_RACCOON_SLIDING);
            HeroGoVoid(x, z);
        }
    } else if (OilCell::Is(*below) && (_stepX != 0 || _stepZ != 0)) {
        _oil = true;
        SetTrigger("Sliding");
        CanvasCalls::PlaySound(GameManager::SOUND_RACCOON_SLIDING, GameManager::VOLUME_SOUND_RACCOON_SLIDING);
        HeroGoVoid(_stepX, _stepZ);
    }

    if (below->CompareTag(Tags::TravalatorCell)) {
        const TravalatorCube* walkway = cell.GetComponentInParent<TravalatorCube>();
        if (walkway && (walkway->GetCoordX() != 0 || walkway->GetCoordZ() != 0)) {
            _travalator = true;
            // TurnRaccoon rather than HeroGoVoid, so that the hero also faces the way it is
            // carried; it takes the z part first.
            TurnRaccoon(walkway->GetCoordZ(), walkway->GetCoordX());
        }
    } else if (below->CompareTag(Tags::TeleportCell)) {
        TeleportCube* cube = cell.GetComponentInParent<TeleportCube>();
        if (cube && cube->CanSend(Fox.get())) {
            // Set here and not inside the routine, because HeroGo tests it right after this method
            // returns.
            _isTeleporting = true;
            _teleportPosition = cube->Destination();
            cube->Teleport();
            StartRoutine(Teleporting(cube->teleportCube));
        }
    }
}

// Three phases of half a second: dissolve, camera glide, reappear. 2 * t maps 0 to 0.5 onto 0 to
// 1, so at t = 0.25 the hero is half dissolved. The last step of a phase can overshoot, so the
// exact end value is written after it. Update's play branch is off while _isTeleporting is set,
// which leaves the camera to the glide.
ew::Routine Controller::Teleporting(ew::Ref<TeleportCube> cube) {
    CanvasCalls::PlaySound(GameManager::SOUND_TELEPORT, GameManager::VOLUME_SOUND_TELEPORT);
    SetTeleportLook(true);

    // The raccoon dissolves where it stands...
    float t = 0.0f;
    do {
        t += StepTime();
        SetDissolve(2.0f * t);
        co_await ew::WaitFixed{};
    } while (t < 0.5f);

    // ... is moved while unseen, and the camera glides after it rather than
    // jump, so the player sees where it went.
    SetDissolve(1.0f);
    transform().SetPosition(_teleportPosition + ew::Vector3(0.0f, 0.5f, 0.0f));
    const ew::Vector3 end = transform().position() + _camPosition;
    const ew::Vector3 start = _camera ? _camera->position() : end;
    t = 0.0f;
    do {
        t += StepTime();
        if (_camera) _camera->SetPosition(start + (end - start) * std::min(2.0f * t, 1.0f));
        co_await ew::WaitFixed{};
    } while (t < 0.5f);
    if (_camera) _camera->SetPosition(end);

    // ... and comes back out of the partner's swirl.
    t = 0.5f;
    if (cube) cube->Teleport();
    do {
        t -= StepTime();
        SetDissolve(2.0f * t);
        co_await ew::WaitFixed{};
    } while (t > 0.0f);
    SetDissolve(0.0f);
    SetTeleportLook(false);
    // Released last, since DecideMove and Update's play branch both wait for it.
    _isTeleporting = false;
}

// Calls must come in pairs, on and then off. A second on would remember the teleport shader as the
// normal one.
void Controller::SetTeleportLook(bool on) {
    if (on) {
        // The scene's list, or every mesh of the raccoon (its lantern too).
        _teleportRenderers = renderers;
        if (_teleportRenderers.empty()) {
            for (ew::MeshRenderer* r : gameObject().GetComponentsInChildren<ew::MeshRenderer>())
                _teleportRenderers.emplace_back(r);
        }
        _normalShaders.clear();
        for (const ew::Ref<ew::Renderer>& ref : _teleportRenderers) {
            // An entry is added even for a renderer that is gone, so that index i means the same
            // renderer in both lists when the look is undone.
            std::vector<std::string>& shaders = _normalShaders.emplace_back();
            if (!ref) continue;
            for (ew::Material& m : ref->materials()) {
                shaders.push_back(m.shader());
                m.SetShader(TeleportMaterial);
            }
        }
        return;
    }
    // The size checks cover lists that changed in length meanwhile. NormalMaterial, when set, is
    // used in place of the remembered shader.
    for (std::size_t i = 0; i < _teleportRenderers.size() && i < _normalShaders.size(); ++i) {
        ew::Renderer* r = _teleportRenderers[i].get();
        if (!r) continue;
        std::vector<ew::Material>& materials = r->materials();
        for (std::size_t k = 0; k < materials.size() && k < _normalShaders[i].size(); ++k)
            materials[k].SetShader(NormalMaterial.empty() ? _normalShaders[i][k] : NormalMaterial);
    }
    _teleportRenderers.clear();
    _normalShaders.clear();
}

// Works on the list SetTeleportLook gathered, so outside a teleport, with the list empty, it
// changes nothing.
void Controller::SetDissolve(float amount) {
    for (const ew::Ref<ew::Renderer>& ref : _teleportRenderers) {
        if (!ref) continue;
        for (ew::Material& m : ref->materials()) {
            // The game's own name for the amount, and the one the engine's
            // dissolve shader reads; 0 shows the raccoon whole, 1 not at all.
            m.SetFloat("_Dissitive", amount);
            m.SetFloat("_Dissolve", amount);
        }
    }
}

// Turns the hero, holds the pose, then turns it back. HeroRotateAngle is a count of physics steps,
// not degrees: the same small angle is applied that many times. TurnRaccoon stops this routine
// when the direction changes; DecideMove and NoInput end the hold by clearing _isTurned.
ew::Routine Controller::HeroTurnNew(int32_t moveX, int32_t moveZ) {
    _isTurned = true;
    const float o = static_cast<float>(HeroMoveRules::TurnOffset(GameManager::camState, moveX, moveZ));
    float a = HeroMoveRules::TurnStepAngle(o + static_cast<float>(_zeroRotation), Heading());
    for (int i = 0; i < HeroRotateAngle; ++i) {
        Rotate(a);
        co_await ew::WaitFixed{};
    }
    while (_isTurned)
        co_await ew::WaitFixed{};
    _isTurned = false;
    // The arguments stand the other way round than above, so the step is applied with a minus
    // sign. _zeroRotation is read only now, so a camera turn during the hold is taken into
    // account.
    a = HeroMoveRules::TurnStepAngle(Heading(), static_cast<float>(_zeroRotation));
    for (int i = 0; i < HeroRotateAngle; ++i) {
        Rotate(-a);
        co_await ew::WaitFixed{};
    }
    SetBool("Moving", false);
    _rotationHeroRoutine = {};
}

void Controller::FillZeroRotation() {
    _zeroRotation = HeroMoveRules::ZeroRotation(GameManager::camState);
}

// --- Per frame ---

void Controller::Update() {
    const States state = GameManager::GameState;
    if (GameManager::ActiveWorld <= 0) HubFrame(state);
    // Acts while the walk animation is on: once Moving is cleared the test fails, and later frames
    // run on to the end of the method.
    if ((state == States::MapMenu || state == States::EndLevel || state == States::Restart) &&
        AnimBool("Moving")) {
        SetBool("Moving", false);
        return;
    }
    if (state == States::Dialog && !GameManager::FoxTalk) {
        CamFollow();
        return;
    }
    if (state == States::Game && !_isTeleporting) {
        CamFollow();
        FallingHelp();
        // Must come before LanternRequests, which ignores the button while IsSubmit is set.
        SubmitUpkeep();
        CamTurnRequest();
        LanternRequests();
        return;
    }
    // Outside play, and during a teleport, a submit press is marked as used. The press that closes
    // a menu then does not also pick up or drop an orb in the first frame of play.
    GameManager::IsSubmit = true;
}

void Controller::HubFrame(States state) {
    if (CanvasCalls::Present() && SaveLoadScript::Nodes.GamePhase <= 0) {
        // The hub's opening: the raccoon drops out of the portal, a little
        // faster each frame up to a steady fall, under a fixed camera.
        if (!_isGrounded) {
            const float vy = Velocity().y;
            SetVelocity(vy <= -4.0f ? ew::Vector3(0.0f, -4.0f, 0.0f) : ew::Vector3(0.0f, vy - 0.05f, 0.0f));
        }
        if (_camera) _camera->SetPosition(_camPosition - ew::Vector3(6.0f, -0.5f, 2.0f));
        return;
    }
    // Runs once per hand-over: afterwards the lantern's object is active and the test fails.
    if (state == States::Game && Lantern && !Lantern->gameObject().activeSelf()) {
        // The keeper has handed the lantern over.
        ShowLantern(true);
    }
    if (state == States::GameStart) CamFollow();
}

void Controller::ShowLantern(bool shown) {
    SetBool("NoLantern", !shown);
    if (Lantern) Lantern->gameObject().SetActive(shown);
    // The frame holds the glass, the flame and the bars.
    if (LanternMesh) LanternMesh->gameObject().SetActive(shown);
}

void Controller::CamFollow() {
    if (_camera) _camera->SetPosition(transform().position() + _camPosition);
}

// Adds 0.01 of downward speed per frame until the fall is at least 1 fast, and wipes sideways
// speed so the hero drops straight down. A faster fall is left to the body.
void Controller::FallingHelp() {
    if (_isGrounded) return;
    const ew::Vector3 v = Velocity();
    if (v.y > -1.0f) SetVelocity({0.0f, v.y - 0.01f, 0.0f});
}

// A request made during a turn stays set and is taken up when the turn ends; with both set, left
// goes first. camState changes here at the start, not at the end of the turn, and FillZeroRotation
// has to follow it.
void Controller::CamTurnRequest() {
    if (_camRotating) return;
    if (GameManager::RotateLeft) {
        _camRotating = true;
        GameManager::RotateLeft = false;
        GameManager::camState = TurnedLeft(GameManager::camState);
        FillZeroRotation();
        StartRoutine(CamTurnNew(false));
    } else if (GameManager::RotateRight) {
        _camRotating = true;
        GameManager::RotateRight = false;
        GameManager::camState = TurnedRight(GameManager::camState);
        FillZeroRotation();
        StartRoutine(CamTurnNew(true));
    }
}

ew::Routine Controller::CamTurnNew(bool turnRight) {
    if (turnRight) {
        CanvasCalls::PlaySound(GameManager::SOUND_CAM_TURN_RIGHT, GameManager::VOLUME_SOUND_CAM_TURN);
    } else {
        CanvasCalls::PlaySound(GameManager::SOUND_CAM_TURN_LEFT, GameManager::VOLUME_SOUND_CAM_TURN);
    }
    const float s = turnRight ? -1.0f : 1.0f;
    if (!_moving && !_isChangeLight) SetTrigger(turnRight ? "TurnRight" : "TurnLeft");
    for (int i = 0; i < CamRotateAngle; ++i) {
        const float angle = s * static_cast<float>(HeroMoveRules::CamTurnStep(i));
        // An idle hero turns with the view.
        if (!_moving) Rotate(angle);
        if (_camera) {
            const ew::Vector3 hero = transform().position();
            _camera->RotateAround(hero, kUp, angle);
            _camera->LookAt(hero + ew::Vector3(0.0f, HeroMoveRules::CamAimHeight, 0.0f));
            const ew::Vector3 cam = _camera->position();
            // Renewed at each step, since CamFollow runs per frame and would otherwise pull the
            // camera back to the old side. The height is kept, as a turn about the vertical axis
            // does not change it.
            _camPosition = {cam.x - hero.x, _camPosition.y, cam.z - hero.z};
        }
        co_await ew::WaitFixed{};
    }
    // Whatever rounding happened on the way, the turn ends on the table.
    const CamPlacement end = HeroMoveRules::CamFinal(GameManager::camState);
    if (_camera) _camera->SetEulerAngles({HeroMoveRules::CamPitchDegrees, end.yawDegrees, 0.0f});
    _camPosition = end.offset;
    // Lets a walk waiting in HeroGo go on, and lets in the next turn request.
    _camRotating = false;
}

// --- Ground ---

ew::Routine Controller::CheckGround() {
    // Probes about five times a second. The ray starts 0.5 up and is 0.6 long, so it reaches 0.1
    // below the hero's origin. Landing needs a walkable tag, but once grounded any solid thing
    // below keeps the hero up, and an empty ray starts a fall.
    while (true) {
        ew::Collider* hit = nullptr;
        Cast(transform().position() + kUp * 0.5f, kDown, 0.6f, hit);
        if (!AnimBool("Grounded") && IsGround(hit)) {
            SetBool("Grounded", true);
            if (LegsCollider) LegsCollider->SetEnabled(true);
            _isGrounded = true;
            // Landing on a ghost cell takes it up just as arriving on foot does.
            HandOverGhostCell(hit);
        } else if (AnimBool("Grounded")) {
            if (!hit) {
                // The fall of a walking hero is declared 0.15 s later; until then DecideMove and
                // FallingHelp still treat it as grounded.
                if (_moving) co_await ew::WaitSeconds{0.15f};
                SetBool("Grounded", false);
                if (LegsCollider) LegsCollider->SetEnabled(false);
                _isGrounded = false;
            } else if (!_isGrounded) {
                // The animator flag says grounded while _isGrounded does not. This brings the two
                // together and stops any speed left from the fall.
                if (LegsCollider) LegsCollider->SetEnabled(true);
                _isGrounded = true;
                SetVelocity(ew::Vector3(0.0f));
            }
        }
        co_await ew::WaitSeconds{0.2f};
    }
}

// --- Footsteps and death ---

void Controller::Steps() {
    if (!CanvasCalls::Present()) return;
    const auto& sounds = HeroMoveRules::StepSounds(_allSteps);
    // The index has to stay below the number of sounds, so this relies on Range leaving out its
    // upper bound: six sounds give 0 to 5.
    const int i = ew::Random::Range(0, static_cast<int>(sounds.size()));
    CanvasCalls::PlaySound(sounds[static_cast<std::size_t>(i)], HeroMoveRules::StepVolume(_allSteps));
}

// A walk cut off here leaves _moving set, which keeps DecideMove from starting another one.
void Controller::Die() {
    // The handle stays: the caller restarts the level.
    if (_rotationGo) StopRoutine(_rotationGo);
    SetVelocity(ew::Vector3(0.0f));
    SetTrigger("Dying");
}

// --- Contacts ---

void Controller::OnTriggerEnter(ew::Collider& other) {
    if (other.CompareTag(Tags::Orb)) {
        Firefly* orb = other.gameObject().GetComponent<Firefly>();
        if (!orb) return;
        // The hero's body and its trigger volume both enter the orb's volume.
        if (_firefly.get() == orb) {
            // Two of the hero's colliders inside make a count of 2, and OnTriggerExit lets the orb
            // go when it is back at 0.
            ++_fireflyContacts;
            return;
        }
        // Another orb replaces the one noted before and starts its own count. Later exits from the
        // old orb are ignored, as OnTriggerExit compares the pointer.
        _firefly = orb;
        _fireflyContacts = 1;
        if (CanvasCalls::Present()) {
            CanvasCalls::FireflyColorVisible(orb->color, false);
            // Black stands for no carried orb, so the hint offers a pick-up then and a swap
            // otherwise.
            CanvasCalls::FireflyHintEnable(LanternColors::IsBlack(_fireflyColor) ? CanvasCalls::HINT_ADD
                                                                                 : CanvasCalls::HINT_CHANGE);
        }
        return;
    }
    if (CellTriggerEnter(other)) return;
    _allSteps = FromStepSurface(StepSurfaceForTag(other.tag()), _allSteps);
}

bool Controller::CellTriggerEnter(ew::Collider& other) {
    // Switches, walkway switches, death volumes and dialog triggers answer
    // here; true when one did, so the footstep surface stays.
    ew::GameObject& object = other.gameObject();
    if (other.CompareTag(Tags::CellSwitch)) {
        if (CellGateScript* gates = object.GetComponent<CellGateScript>()) {
            gates->OnSwitch();
        } else if (EnterGateScript* entry = object.GetComponent<EnterGateScript>()) {
            entry->OnSwitch();
        }
        return true;
    }
    if (other.CompareTag(Tags::TravalatorSwitch)) {
        if (TravalatorSwitch* sw = object.GetComponent<TravalatorSwitch>()) sw->OnSwitch();
        return true;
    }
    // The hero's body, legs and trigger volume all reach into a volume; the
    // first of them is the hero walking in, the others must not restart the
    // level or start the dialog again.
    if (other.CompareTag(Tags::DeathBox)) {
        // VolumeEntered stands first so that the contact is counted even when no canvas is there
        // to act on it.
        if (VolumeEntered(other) && CanvasCalls::Present()) CanvasCalls::Restart(true);
        return true;
    }
    if (other.CompareTag(Tags::DialogTrigger)) {
        if (VolumeEntered(other) && CanvasCalls::Present()) DialogTriggerEntered(object);
        return true;
    }
    return false;
}

void Controller::DialogTriggerEntered(ew::GameObject& trigger) {
    if (DialogTrigger* zone = trigger.GetComponent<DialogTrigger>()) zone->SetDialog();
}

void Controller::CellTriggerExit(ew::Collider& other) {
    // Switches lift their buttons and mirror cubes turn when the hero leaves them.
    // A cell that goes away under the hero (switched off, or its level being
    // unloaded) ends the contact too, but has nothing left to animate: its
    // routine could not start.
    ew::GameObject& object = other.gameObject();
    if (!object.activeInHierarchy() &&
        (other.CompareTag(Tags::CellSwitch) || other.CompareTag(Tags::TravalatorSwitch) ||
         other.CompareTag(Tags::TwoSidedMirrorCell)))
        return;
    if (other.CompareTag(Tags::CellSwitch)) {
        // An entry-gate switch stays down: it closed the way back for good.
        if (CellGateScript* gates = object.GetComponent<CellGateScript>()) gates->OffSwitch();
    } else if (other.CompareTag(Tags::TravalatorSwitch)) {
        if (TravalatorSwitch* sw = object.GetComponent<TravalatorSwitch>()) sw->OffSwitch();
    } else if (other.CompareTag(Tags::TwoSidedMirrorCell)) {
        if (TwoSidedMirrorCube* mirror = object.GetComponent<TwoSidedMirrorCube>()) mirror->RotateCube();
    } else if (other.CompareTag(Tags::DeathBox) || other.CompareTag(Tags::DialogTrigger)) {
        VolumeLeft(other);
    }
}

// True for the first contact with a volume. Three hero colliders entering give counts 1, 2 and 3
// and the answers true, false and false. After three exits the entry stays in the list at 0, so
// walking in again gives true once more.
bool Controller::VolumeEntered(ew::Collider& volume) {
    for (auto& [ref, count] : _volumeContacts) {
        if (ref.get() == &volume) return ++count == 1;
    }
    // Volumes that are gone leave their entries behind; drop them here.
    _volumeContacts.erase(std::remove_if(_volumeContacts.begin(), _volumeContacts.end(),
                                         [](const auto& entry) { return !entry.first; }),
                          _volumeContacts.end());
    _volumeContacts.emplace_back(ew::Ref<ew::Collider>(&volume), 1);
    return true;
}

// The count must not fall below 0. From -1 the next entry would reach 0 instead of 1, and
// VolumeEntered would miss the hero coming in.
void Controller::VolumeLeft(ew::Collider& volume) {
    for (auto& [ref, count] : _volumeContacts) {
        if (ref.get() == &volume && count > 0) --count;
    }
}

void Controller::UpdateCookies() {
    // The counting lives with the cookies; the snails count theirs here too.
    CookieScript::UpdateCookies();
}

void Controller::OnTriggerExit(ew::Collider& other) {
    if (!other.CompareTag(Tags::Orb)) {
        CellTriggerExit(other);
        return;
    }
    Firefly* orb = other.gameObject().GetComponent<Firefly>();
    if (!orb || _firefly.get() != orb) return;
    if (--_fireflyContacts > 0) return;
    if (CanvasCalls::Present()) {
        CanvasCalls::FireflyColorInvisible();
        // With the orb out of reach, an empty lantern has nothing left to offer, while a carried
        // orb can still be dropped.
        if (LanternColors::IsBlack(_fireflyColor)) {
            CanvasCalls::FireflyHintDisable();
        } else {
            CanvasCalls::FireflyHintEnable(CanvasCalls::HINT_DROP);
        }
    }
    _firefly.Reset();
    _fireflyContacts = 0;
}

// --- Lantern and orbs ---

ew::Color Controller::NewColor(const ew::Color& a, const ew::Color& b) {
    return LanternColors::NewColor(a, b);
}

// GetButtonDown answers for the frame of the press, so the used mark is lifted in the first frame
// of play without a fresh press.
void Controller::SubmitUpkeep() {
    if (!ew::Input::GetButtonDown(GameCanvas::Submit)) GameManager::IsSubmit = false;
}

void Controller::LanternRequests() {
    // A colour change asked for while the hero is busy or in the air is thrown away, not kept for
    // later.
    if (_isChangeLight || _moving || !_isGrounded || _fireflyState != OrbState::None) {
        GameManager::ChangeLight = false;
        return;
    }
    if (GameManager::ChangeLight && !GameManager::MobileChangeLightLeft) {
        GameManager::ChangeLight = false;
        SetBool("Moving", false);
        // The colour itself changes later, when the clip's ChangeColor event arrives and finds
        // _fireflyState still None.
        _isChangeLight = true;
        _amuletRotateRight = true;
        SetTrigger("ChangeColor");
        return;
    }
    // This branch leaves the request set. The busy test at the top clears it on the next pass, as
    // _isChangeLight is set by then.
    if (GameManager::ChangeLight && GameManager::MobileChangeLightLeft) {
        SetBool("Moving", false);
        _isChangeLight = true;
        _amuletRotateRight = false;
        SetTrigger("ChangeColor");
        return;
    }
    if (GameManager::IsSubmit) return;
    if (!ew::Input::GetButtonDown(GameCanvas::Submit) && !GameManager::Use) return;
    GameManager::Use = false;
    GameManager::IsSubmit = true;

    // An orb in reach while one is carried makes a swap, an orb in reach alone a pick-up, and a
    // carried one alone a drop. The state is set before the trigger goes out, because ChangeColor
    // chooses its branch by it.
    const bool carried = !LanternColors::IsBlack(_fireflyColor);
    if (_firefly && carried) {
        SetBool("Moving", false);
        _fireflyState = OrbState::Change;
        OrbChange();
    } else if (_firefly) {
        SetBool("Moving", false);
        _fireflyState = OrbState::Pick;
        OrbAdd();
    } else if (!carried || (_ghostCell && _ghostCell->HasTrap())) {
        // Nothing to drop, or a trap cell: an orb there would pin a cell that
        // must keep swapping.
    } else {
        SetBool("Moving", false);
        _fireflyState = OrbState::Drop;
        OrbDrop();
    }
}

// _moving stands for the orb action here, not for a walk: it holds off DecideMove and further
// lantern requests. AddOrb clears it after a pick-up, SphereDrop after a drop and
// AddOrbAfterChange after a swap.
void Controller::OrbAdd() {
    _moving = true;
    SetTrigger("TakeSphere");
}

void Controller::OrbDrop() {
    _moving = true;
    SetTrigger("DropSphere");
}

void Controller::OrbChange() {
    _moving = true;
    SetTrigger("ChangeSphere");
}

// The lantern actions share this one event, and _fireflyState tells which of them is under way.
// The state None means a plain colour change.
void Controller::ChangeColor() {
    switch (_fireflyState) {
        case OrbState::None:
            CanvasCalls::PlaySound(GameManager::SOUND_SWITCH_COLOR, GameManager::VOLUME_SOUND_SWITCH_COLOR);
            _lightState = LanternColors::Next(_lightState, _amuletRotateRight);
            StartRoutine(ChangeLight());
            break;
        case OrbState::Pick:
            if (!_firefly) {
                // The orb went out of reach before the paw got there: the
                // action ends rather than wait for an orb that is gone.
                _fireflyState = OrbState::None;
                _moving = false;
                break;
            }
            _fireflyColor = _firefly->color;
            // Held apart from the orb within reach: hiding the orb ends the
            // contact, which clears that.
            _pickedOrb = _firefly;
            StartRoutine(AddOrb());
            break;
        case OrbState::PickAfterChange:
            // Reached by a later ChangeColor event, once ChangeOrb has ended its fade and moved
            // the state on.
            StartRoutine(AddOrbAfterChange());
            break;
        case OrbState::Drop:
            StartRoutine(DropOrb());
            break;
        case OrbState::Change:
            // Saved for SphereChange, which overwrites _fireflyColor before it gives the old
            // colour to the orb on the board.
            _fireflyColorNew = _fireflyColor;
            StartRoutine(ChangeOrb());
            break;
    }
}

// The duration must be above 0, as it divides. With physics steps of 0.02 s a fade of 0.2 s takes
// about ten of them, and at t = 0.1 the mix is half and half.
ew::Routine Controller::Fade(ew::Color from, ew::Color to, float duration) {
    float t = 0.0f;
    while (true) {
        t += StepTime();
        SetLight(LanternColors::Lerp(from, to, t / duration));
        co_await ew::WaitFixed{};
        if (t >= duration) break;
    }
    // The last step can pass the end, so the exact target is written once more. AddOrb and
    // AddOrbAfterChange test the cells against the colour left here.
    SetLight(to);
}

ew::Routine Controller::ChangeLight() {
    // An orb action holds _fireflyUsing while it fades the light; starting now would have two
    // routines writing the same colour.
    while (_fireflyUsing)
        co_await ew::WaitFixed{};
    const ew::Color N = LanternColors::Pure(_lightState);
    _lanternColor = N;
    _nextColor = NewColor(N, _fireflyColor);
    // Uses _nextColor, so the cells switch as the fade begins. After a pick-up they switch when
    // the fade has ended.
    CellEnabled();
    // _lightState has already moved on, so the colour to fade from is found by stepping back in
    // the same direction of turning.
    const ew::Color O = LanternColors::Pure(LanternColors::Previous(_lightState, _amuletRotateRight));
    CanvasCalls::AmuletChangeColor(_amuletRotateRight, O);
    co_await Fade(NewColor(O, _fireflyColor), _nextColor, 0.2f);
    _moving = false;
    _isChangeLight = false;
}

void Controller::CellEnabled() {
    if (GameManager::ActiveWorld <= 0 && CanvasCalls::Present()) return;
    for (const ew::Ref<GhostCellScript>& ref : _ghostCellAll) {
        GhostCellScript* cell = ref.get();
        // A cell with an orb on it is left as it is, whatever the light.
        if (!cell || cell->glowBall) continue;
        const bool shown = LanternColors::Contains(cell->cubeColor, _nextColor);
        // The cell the hero holds is about to turn ghost. It gets its trap and is let go now, so
        // HandOverGhostCell does not do the same to it later.
        if (!shown && _ghostCell.get() == cell) {
            cell->SetTrap();
            _ghostCell.Reset();
        }
        // The argument says whether the cell becomes a ghost, the opposite of shown.
        cell->StartGhost(!shown);
    }
}

ew::Routine Controller::AddOrb() {
    if (CanvasCalls::Present()) {
        CanvasCalls::FireflyColorInvisible();
        CanvasCalls::FireflyHintEnable(CanvasCalls::HINT_DROP);
    }
    while (_fireflyUsing)
        co_await ew::WaitFixed{};
    _fireflyUsing = true;
    // Nothing was carried until now, so the light's present colour is the lantern's own. DropOrb
    // and ChangeOrb fade back to it.
    _lanternColor = _lightColor;
    _nextColor = NewColor(_lanternColor, _fireflyColor);
    CanvasCalls::AmuletAddOrb(_fireflyColor);
    const ew::Color sum = NewColor(_lanternColor, _fireflyColor);
    co_await Fade(_lanternColor, sum, 0.4f);

    Firefly* orb = _pickedOrb.get();
    // The cell this orb was pinning, or null when it lay elsewhere or is gone. It has to be read
    // before the orb is destroyed below.
    GhostCellScript* pinned = orb ? orb->ghostCell.get() : nullptr;
    for (const ew::Ref<GhostCellScript>& ref : _ghostCellAll) {
        GhostCellScript* cell = ref.get();
        if (!cell) continue;
        if (pinned && cell == pinned) cell->SetCellToGhost();
        if (!cell->glowBall) cell->StartGhost(!LanternColors::Contains(cell->cubeColor, _lightColor));
    }
    if (_fireflyState == OrbState::Pick) {
        _fireflyState = OrbState::None;
        if (orb) world()->Destroy(orb->gameObject());
        // Another orb may have come into reach during the fade, so the contact is cleared only if
        // it is still this one.
        if (_firefly.get() == orb) _firefly.Reset();
        _pickedOrb.Reset();
    }
    _fireflyUsing = false;
    _moving = false;
}

// Hides the orb and does not destroy it, because AddOrb still needs its ghostCell. If ChangeColor
// has stored no picked orb yet, the one in reach is taken.
void Controller::SphereAdd() {
    if (Firefly* orb = _pickedOrb ? _pickedOrb.get() : _firefly.get()) orb->gameObject().SetActive(false);
    CanvasCalls::PlaySound(GameManager::SOUND_FIREFLY_ADD, GameManager::VOLUME_SOUND_FIREFLY_ADD);
}

// First half of a drop: the light fades back to the lantern's own colour. SphereDrop does the
// rest, so _fireflyUsing stays set and _fireflyColor stays filled when this ends.
ew::Routine Controller::DropOrb() {
    _nextColor = _lanternColor;
    while (_fireflyUsing)
        co_await ew::WaitFixed{};
    _fireflyUsing = true;
    CanvasCalls::AmuletAddOrb(ew::Color::Black());
    co_await Fade(NewColor(_lanternColor, _fireflyColor), _lanternColor, 0.4f);
}

void Controller::SphereDrop() {
    CanvasCalls::PlaySound(GameManager::SOUND_FIREFLY_DROP, GameManager::VOLUME_SOUND_FIREFLY_DROP);
    if (OrbTemplate) {
        ew::GameObject& made = world()->Instantiate(*OrbTemplate, transform().position() + kUp * 0.2f,
                                                    ew::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        // The template may be a hidden part of the hero's own prefab.
        made.SetActive(true);
        if (Firefly* orb = made.GetComponent<Firefly>()) {
            orb->color = _fireflyColor;
            orb->SetMatColor();
            if (_ghostCell) {
                // Orb and cell point at each other. With glowBall set, CellEnabled below passes
                // this cell over, and AddOrb can later find the cell through the orb.
                orb->ghostCell = _ghostCell;
                _ghostCell->glowBall = orb;
            }
        }
    }
    CellEnabled();
    _fireflyState = OrbState::None;
    _fireflyUsing = false;
    _moving = false;
    // Emptied last, since the new orb was given this colour above.
    _fireflyColor = ew::Color::Black();
}

// First half of a swap: the old orb's colour fades out of the light. _fireflyUsing stays set at
// the end and is released by AddOrbAfterChange, so a colour change cannot start between the
// halves.
ew::Routine Controller::ChangeOrb() {
    _nextColor = NewColor(_lanternColor, _fireflyColor);
    while (_fireflyUsing)
        co_await ew::WaitFixed{};
    _fireflyUsing = true;
    if (CanvasCalls::Present()) {
        CanvasCalls::FireflyColorInvisible();
        CanvasCalls::AmuletAddOrb(ew::Color::Black());
    }
    co_await Fade(NewColor(_lanternColor, _fireflyColor), _lanternColor, 0.4f);
    _fireflyState = OrbState::PickAfterChange;
}

void Controller::SphereChange() {
    CanvasCalls::PlaySound(GameManager::SOUND_FIREFLY_ADD, GameManager::VOLUME_SOUND_FIREFLY_ADD);
    if (!_firefly) return;
    // Swaps the two colours in place. Carrying blue beside a green orb, _fireflyColorNew holds
    // blue, so the hero ends up with green and the orb turns blue.
    _fireflyColor = _firefly->color;
    _firefly->color = _fireflyColorNew;
    _firefly->SetMatColor();
}

ew::Routine Controller::AddOrbAfterChange() {
    // ChangeOrb's fade ended on the lantern's own colour, so the light still holds it; the new
    // orb's colour is mixed in from there.
    _lanternColor = _lightColor;
    _nextColor = NewColor(_lanternColor, _fireflyColor);
    if (CanvasCalls::Present()) {
        if (_firefly) CanvasCalls::FireflyColorVisible(_firefly->color, true);
        CanvasCalls::AmuletAddOrb(_fireflyColor);
    }
    co_await Fade(_lanternColor, NewColor(_lanternColor, _fireflyColor), 0.4f);
    for (const ew::Ref<GhostCellScript>& ref : _ghostCellAll) {
        GhostCellScript* cell = ref.get();
        // In a swap the orb stays on its cell, so unlike in AddOrb no pinned cell is freed here.
        if (!cell || cell->glowBall) continue;
        cell->StartGhost(!LanternColors::Contains(cell->cubeColor, _lightColor));
    }
    _fireflyState = OrbState::None;
    _fireflyUsing = false;
    _moving = false;
}

// --- Small helpers ---

Firefly* Controller::firefly() const {
    // Null when no orb is within reach.
    return _firefly.get();
}
GhostCellScript* Controller::ghostCell() const {
    return _ghostCell.get();
}

// Reads the hero's own copy of the flags, so CheckGround and Update work without an animator. A
// flag not yet set counts as false, which is how the first landing is noticed.
bool Controller::AnimBool(const std::string& name) const {
    auto it = _animBools.find(name);
    return it != _animBools.end() && it->second;
}

int Controller::TriggerCount(const std::string& name) const {
    auto it = _triggers.find(name);
    return it == _triggers.end() ? 0 : it->second;
}

// Flags have to be set through here, or AnimBool would answer from an old copy.
void Controller::SetBool(const std::string& name, bool value) {
    _animBools[name] = value;
    if (_animator) _animator->SetBool(name, value);
}

void Controller::SetTrigger(const std::string& name) {
    ++_triggers[name];
    if (_animator) _animator->SetTrigger(name);
}

void Controller::SetLight(const ew::Color& color) {
    _lightColor = color;
    if (Lantern) Lantern->color = color;
    if (LanternMesh && LanternMesh->materialCount() > 1) LanternMesh->material(1).SetColor("_Color", color);
}

void Controller::SetVelocity(const ew::Vector3& velocity) {
    if (_body) _body->velocity = velocity;
}

// Without a body the speed reads as zero and SetVelocity does nothing, so callers need no check of
// their own.
ew::Vector3 Controller::Velocity() const {
    return _body ? _body->velocity : ew::Vector3(0.0f);
}

float Controller::Heading() const {
    return HeroMoveRules::NormalizeHeading(transform().eulerAngles().y);
}

// World space keeps the turn about the vertical axis even if the hero itself is tilted.
void Controller::Rotate(float degrees) {
    transform().Rotate(kUp, degrees, ew::Space::World);
}
