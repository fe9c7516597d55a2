/*
 * Moves a snail one cell at a time, choosing the cell in one of two ways. With Boss off, OnEnable
 * starts SetPath, a loop that searches for a single step whenever the snail is idle. With Boss on,
 * FixedUpdate calls BossStep, which follows stored cells: the trail in _path, or else the route in
 * _cellsPath. Both go through StartMove, and the move reports back through MoveStarted and
 * MoveArrived, which keep _moving and advance _currentPath. Once a catch sets _angry, neither way
 * starts another move.
 */
#include "characters/ShailkickBossController.h"

#include <algorithm>

#include "board/GridScript.h"
#include "characters/CellLists.h"
#include "characters/CharacterStep.h"
#include "characters/PathNode.h"
#include "characters/RaccoonCatch.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"

void ShailkickBossController::DescribeFields(ew::FieldTable& f) {
    f.Add("CellsTransform", CellsTransform);
    f.Add("Path", Path);
    f.Add("GatesObjects", GatesObjects);
    f.Add("MaxSpeed", MaxSpeed);
    f.Add("myAnimator", myAnimator);
    f.Add("Boss", Boss);
    f.Add("MiniBoss", MiniBoss);
    f.Add("Fox", Fox);
    f.Add("renderers", renderers);
    f.Add("SavePoint", SavePoint);
}

void ShailkickBossController::Awake() {
    FindRaccoon();
    CellsOf(CellsTransform, _cells);
    CellsOf(Path, _cellsPath);
    _moving = false;
    _currentPath = 0;
    _body = ew::Ref<ew::Rigidbody>(gameObject().GetComponent<ew::Rigidbody>());
    _anim.Use(myAnimator ? myAnimator.get() : gameObject().GetComponentInChildren<ew::Animator>(true));
    // Spawn may already have prepared the look, because it can run on a snail that has never been
    // active; _awake makes sure this is done once.
    if (!_awake) _look.Use(renderers, gameObject());
    _awake = true;
}

void ShailkickBossController::FindRaccoon() {
    if (!_raccoon) _raccoon = ew::Ref<ew::GameObject>(world()->FindWithTag(Tags::Player));
}

void ShailkickBossController::OnEnable() {
    if (Boss) return;
    FindRaccoon();
    // Taken afresh at each activation: it decides whether the snail starts on its route or, if the
    // raccoon leaves, heads straight for the route's end.
    _raccoonIsHere = InArea(RaccoonCell());
    _currentPath = 0;
    StartRoutine(SetPath());
}

bool ShailkickBossController::InArea(CellCoord c) const {
    return std::find(_cells.begin(), _cells.end(), c) != _cells.end();
}

CellCoord ShailkickBossController::RaccoonCell() const {
    // Without a raccoon nobody is ever in the area.
    return _raccoon ? RoundedCell(_raccoon->transform().position()) : NoStep;
}

void ShailkickBossController::Spawn() {
    // The fade-out leaves this flag set, and SetPath would stay idle if it were not cleared.
    _teleporting = false;
    if (!_awake) {
        _look.Use(renderers, gameObject());
        _awake = true;
    }
    // Fully dissolved before activation, so the snail is not seen solid before its fade begins.
    _look.Set(1.0f);
    gameObject().SetActive(true);
    StartRoutine(TeleportVisible());
}

ew::Routine ShailkickBossController::TeleportVisible() {
    float t = 0.5f;
    for (;;) {
        co_await ew::WaitFixed{};
        t -= ew::Time::fixedDeltaTime();
        if (t <= 0.0f) break;
        // The factor 2 maps half a second onto the range 1 to 0: with 0.25 s left the amount is
        // 0.5. The call after the loop makes the end exactly 0.
        _look.Set(2.0f * t);
    }
    _look.Set(0.0f);
}

ew::Routine ShailkickBossController::TeleportInVisible() {
    float t = 0.0f;
    for (;;) {
        co_await ew::WaitFixed{};
        t += ew::Time::fixedDeltaTime();
        _look.Set(2.0f * t);
        if (t >= 0.5f) break;
    }
    gameObject().SetActive(false);
}

void ShailkickBossController::Update() {
    if (GameManager::GameState == States::Game && CanvasCalls::Present() &&
        !CanvasCalls::CheckSound(GameManager::SOUND_SNAIL_FLYING)) {
        CanvasCalls::PlaySound(GameManager::SOUND_SNAIL_FLYING, GameManager::VOLUME_SOUND_SNAIL_FLYING, false,
                               true);
    }
}

// Without gates and fox the search sees only the area's cells; the mini-boss plans its trail this
// way.
CellCoord ShailkickBossController::Search(CellCoord goal, bool withGatesAndFox) {
    const CellCoord me = RoundedCell(transform().position());
    if (!withGatesAndFox) return PathNode::FindPath(_cells, nullptr, me, goal, nullptr);
    return PathNode::FindPath(_cells, &_gates, me, goal, &_occupied);
}

void ShailkickBossController::StartMove(CellCoord to) {
    currentRoutune = StartRoutine(CharacterStep::HeroGo(*this, to.x, to.z));
}

ew::Routine ShailkickBossController::SetPath() {
    for (;;) {
        if (GameManager::GameState == States::Game && !GameManager::LevelRestarted && !_moving &&
            !_teleporting && !_angry) {
            // Gates and the fox can change between moves, so both are read again for each
            // decision. The list is cleared first, or the fox's earlier cells would stay occupied.
            PathNode::SetGates(GatesObjects, _gates);
            _occupied.clear();
            if (Fox) _occupied.push_back(RoundedCell(Fox->transform().position()));
            CellCoord step = NoStep;
            const CellCoord raccoon = RaccoonCell();
            if (InArea(raccoon)) {
                _raccoonIsHere = true;
                // Only the first step is used, and the search is repeated after each cell, which
                // lets the snail follow a moving raccoon. If no step is found, it stands and tries
                // again on the next physics step.
                step = Search(raccoon, true);
            } else {
                // _raccoonIsHere stays set after the raccoon leaves, until the next activation, so
                // a snail that has met it does not resume its route.
                if (_raccoonIsHere) {
                    // The raccoon was here and has gone: to the end of the route, and away.
                    if (!_cellsPath.empty()) {
                        const CellCoord last = Path.back() ? RoundedCell(Path.back()->transform().position())
                                                           : _cellsPath.back();
                        if (RoundedCell(transform().position()) == last) {
                            _currentPath = 0;
                            _teleporting = true;
                            StartRoutine(TeleportInVisible());
                            // The loop ends here for good; the next activation starts a new one
                            // through OnEnable.
                            co_return;
                        }
                        step = Search(last, true);
                    }
                } else if (_currentPath >= 0 && static_cast<std::size_t>(_currentPath) < Path.size() &&
                           Path[static_cast<std::size_t>(_currentPath)]) {
                    step = Search(
                        RoundedCell(Path[static_cast<std::size_t>(_currentPath)]->transform().position()),
                        true);
                }
                // Reached with no step when the route index is past the end, its entry is missing,
                // or the search toward it failed.
                if (IsNoStep(step) && SavePoint)
                    step = Search(RoundedCell(SavePoint->transform().position()), true);
            }
            if (!IsNoStep(step)) StartMove(step);
        }
        // The wait stands outside the condition, so the loop yields even while the snail is busy;
        // otherwise it would spin without end.
        co_await ew::WaitFixed{};
    }
}

void ShailkickBossController::FixedUpdate() {
    if (Boss) BossStep();
}

void ShailkickBossController::BossStep() {
    const States state = GameManager::GameState;
    if (state == States::EndLevel || state == States::Restart) {
        // A stopped move never reaches MoveArrived, so its handle, _moving and the velocity are
        // reset by hand.
        StopAllRoutines();
        currentRoutune = {};
        _moving = false;
        if (_body) _body->velocity = ew::Vector3(0.0f);
        return;
    }
    if (state != States::Game) return;
    const CellCoord raccoon = RaccoonCell();
    if (InArea(raccoon)) {
        // A new trail starts counting from its first cell.
        if (_path.empty()) _currentPath = 0;
        if (!MiniBoss) {
            // Called on every physics step: while the raccoon stands on the trail's last cell and
            // the snail has not reached it, AddPath leaves the trail unchanged.
            AddPath(raccoon.x, raccoon.z);
        } else if (!_moving && !_angry) {
            // The mini-boss adds a cell only when idle, so each search starts from where its last
            // move ended.
            const CellCoord step = Search(raccoon, false);
            if (!IsNoStep(step)) AddPath(step.x, step.z);
        }
        if (!_moving && !_angry && _currentPath >= 0 && static_cast<std::size_t>(_currentPath) < _path.size())
            StartMove(_path[static_cast<std::size_t>(_currentPath)]);
        return;
    }
    if (!_path.empty()) {
        // The raccoon has just left: back to the route, from where the snail stands.
        _path.clear();
        _currentPath = 0;
        const CellCoord me = RoundedCell(transform().position());
        // If the route crosses this cell more than once, the latest visit wins; if it never does,
        // the index stays 0 and the route starts over.
        for (std::size_t i = 0; i < _cellsPath.size(); ++i) {
            if (_cellsPath[i] == me) _currentPath = static_cast<int32_t>(i);
        }
        return;
    }
    // The route; at its end the snail stands.
    if (!_moving && !_angry && _currentPath >= 0 &&
        static_cast<std::size_t>(_currentPath) < _cellsPath.size())
        StartMove(_cellsPath[static_cast<std::size_t>(_currentPath)]);
}

void ShailkickBossController::AddPath(int32_t x, int32_t z) {
    const CellCoord c{x, z};
    const auto last = std::find(_path.rbegin(), _path.rend(), c);
    if (last != _path.rend()) {
        // Turns the reverse iterator into a forward index. In a trail A B C D, B is found two
        // places from the back, giving index 1. With _currentPath at 1 the trail is cut to A B;
        // with _currentPath at 2, B is already behind and is appended again.
        const auto index = static_cast<int32_t>(_path.rend() - last - 1);
        if (index >= _currentPath) {
            // Back to a cell still ahead: the loop is cut out.
            _path.resize(static_cast<std::size_t>(index) + 1);
            return;
        }
    }
    _path.push_back(c);
}

ew::Transform& ShailkickBossController::MoverTransform() {
    return transform();
}

ew::Rigidbody* ShailkickBossController::MoverBody() {
    return _body.get();
}

// The ray starts 0.2 above the snail's position and reaches 0.3 forward, so a fox beside or behind
// it does not block the move.
bool ShailkickBossController::MoveBlocked() {
    // A fox straight ahead: back off.
    CharacterStep::CastAll(*world(), gameObject(), transform().position() + ew::Vector3(0.0f, 0.2f, 0.0f),
                           transform().forward(), 0.3f, true, _hits);
    for (const ew::RaycastHit& h : _hits) {
        if (h.collider->CompareTag(Tags::Fox)) return true;
    }
    return false;
}

void ShailkickBossController::MoveStarted() {
    _moving = true;
    _anim.SetBool("Go", true);  // the crawl, for the eye
}

void ShailkickBossController::MoveArrived() {
    _moving = false;
    _anim.SetBool("Go", false);
    currentRoutune = {};
    // The index counts along whichever list is being followed, trail or route. For a route of
    // three cells the third arrival makes it 3, which is past the end.
    ++_currentPath;
    if (!Boss && !_raccoonIsHere && _path.empty() && !_cellsPath.empty() &&
        static_cast<std::size_t>(_currentPath) >= _cellsPath.size()) {
        // The whole route walked without meeting the raccoon: away.
        _currentPath = 0;
        _teleporting = true;
        StartRoutine(TeleportInVisible());
    }
}

// _moving is left set, so SetPath starts no further move while the level restarts.
void ShailkickBossController::MoveStoppedByRestart() {
    currentRoutune = {};
}

void ShailkickBossController::OnTriggerEnter(ew::Collider& other) {
    if (!other.CompareTag(Tags::Player) || _angry) return;
    _angry = true;
    // The move is stopped before the velocity is cleared, so that it cannot push the body again.
    // SetPath may keep looping, but _angry holds it back.
    if (currentRoutune) StopRoutine(currentRoutune);
    currentRoutune = {};
    _moving = false;
    if (_body) _body->velocity = ew::Vector3(0.0f);
    _anim.SetTrigger("angry");
    CatchRaccoon(other);
}
