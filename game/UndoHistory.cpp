/*
 * Records a level frame by frame and takes a move back by playing the recording again. The canvas
 * reports scene wakes, which open an attempt holding the shared values, clock and devices the
 * level began with. BeginFrame then appends frames to the newest attempt, and EndFrame marks those
 * where the hero turned busy. An accepted request picks the cut, and the next EndFrame hands over
 * to Replay, which reloads the scene and runs the kept frames through the world. While
 * resimulating_ is set both hooks stand still, so a replay does not record itself.
 */
#include "game/UndoHistory.h"

#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "hero/Controller.h"
#include "hero/OrbState.h"

namespace {

// Hands each replayed frame the events the player's frame applied.
class ReplaySource final : public ew::InputSource {
public:
    // Borrowed from the attempt's frame list, which must not grow during a replay; BeginFrame adds
    // nothing while resimulating_ is set, so the pointer holds.
    const std::vector<ew::InputEvent>* events = nullptr;
    void Poll(std::int64_t /*frame*/, std::vector<ew::InputEvent>& out) override {
        if (events) out.insert(out.end(), events->begin(), events->end());
        // One hand-over per frame: a second poll before Replay sets the next pointer adds nothing
        // twice.
        events = nullptr;
    }
};

}  // namespace

// Read and Write must name the same fields. A value missing from either would enter the replay as
// it stood at the undo, not as it stood when the level woke.
UndoHistory::SharedValues UndoHistory::SharedValues::Read() {
    SharedValues v;
    v.gameState = GameManager::GameState;
    v.oldGameState = GameManager::OldGameState;
    v.camState = GameManager::camState;
    v.mobileChangeLightLeft = GameManager::MobileChangeLightLeft;
    v.isSubmit = GameManager::IsSubmit;
    v.menuMoving = GameManager::MenuMoving;
    v.mobileMoving = GameManager::MobileMoving;
    v.mobileTouch = GameManager::MobileTouch;
    v.mobileButton = GameManager::MobileButton;
    v.mobileMoveH = GameManager::MobileMoveH;
    v.mobileMoveV = GameManager::MobileMoveV;
    v.mobileTouchPos = GameManager::MobileTouchPos;
    v.rotateLeft = GameManager::RotateLeft;
    v.rotateRight = GameManager::RotateRight;
    v.changeLight = GameManager::ChangeLight;
    v.use = GameManager::Use;
    v.exitGridClose = GameManager::ExitGridClose;
    v.keyLevelTaked = GameManager::KeyLevelTaked;
    v.archiveLevelTaked = GameManager::ArchiveLevelTaked;
    v.cookiesLevelCount = GameManager::CookiesLevelCount;
    v.cookiesLevelTaked = GameManager::CookiesLevelTaked;
    return v;
}

void UndoHistory::SharedValues::Write() const {
    GameManager::GameState = gameState;
    GameManager::OldGameState = oldGameState;
    GameManager::camState = camState;
    GameManager::MobileChangeLightLeft = mobileChangeLightLeft;
    GameManager::IsSubmit = isSubmit;
    GameManager::MenuMoving = menuMoving;
    GameManager::MobileMoving = mobileMoving;
    GameManager::MobileTouch = mobileTouch;
    GameManager::MobileButton = mobileButton;
    GameManager::MobileMoveH = mobileMoveH;
    GameManager::MobileMoveV = mobileMoveV;
    GameManager::MobileTouchPos = mobileTouchPos;
    GameManager::RotateLeft = rotateLeft;
    GameManager::RotateRight = rotateRight;
    GameManager::ChangeLight = changeLight;
    GameManager::Use = use;
    GameManager::ExitGridClose = exitGridClose;
    GameManager::KeyLevelTaked = keyLevelTaked;
    GameManager::ArchiveLevelTaked = archiveLevelTaked;
    GameManager::CookiesLevelCount = cookiesLevelCount;
    GameManager::CookiesLevelTaked = cookiesLevelTaked;
}

void UndoHistory::SetCanvas(GameCanvas* canvas) {
    canvas_ = canvas;
}

void UndoHistory::Clear() {
    attempts_.clear();
    keepNext_ = false;
    requested_ = false;
    resumeNext_.reset();
    wasBusy_ = false;
}

void UndoHistory::OnSceneWake(const std::string& scene, bool isLevel) {
    if (quietReload_) {
        // Our own reload: the level starts from what its attempt began with.
        quietReload_ = false;
        if (!attempts_.empty()) attempts_.back().shared.Write();
        return;
    }
    // Decided before Clear empties the list. The flag is spent below either way, so it cannot
    // carry over to a later load.
    const bool keep = keepNext_ && isLevel && !attempts_.empty() && attempts_.back().scene == scene;
    keepNext_ = false;
    if (!keep) Clear();
    if (!isLevel) return;
    Attempt attempt;
    attempt.scene = scene;
    attempt.restarted = GameManager::LevelRestarted;
    // The unspent physics time decides which frame gets a physics step. With a step of 0.02 s, a
    // leftover of 0.015 plus a 0.016 frame makes one step, while a start from 0 makes none, and
    // the replay would drift.
    attempt.accumulator = world_.clock().fixedAccumulator;
    attempt.timeScale = world_.clock().timeScale;
    attempt.shared = SharedValues::Read();
    attempt.input = ew::Input::SaveDevices();
    attempts_.push_back(std::move(attempt));
    resumeNext_.reset();
    wasBusy_ = false;
}

void UndoHistory::BeginFrame(ew::World& world) {
    if (resimulating_ || attempts_.empty() || &world != &world_) return;
    RecordedFrame frame;
    frame.delta = world.clock().unscaledDeltaTime;
    frame.events = ew::Input::FrameEvents();
    frame.resume = std::exchange(resumeNext_, nullptr);
    attempts_.back().frames.push_back(std::move(frame));
}

bool UndoHistory::HeroBusy() const {
    Controller* hero = canvas_ ? canvas_->FindPlayer() : nullptr;
    return hero && (hero->moving() || hero->isChangeLight() || hero->fireflyState() != OrbState::None);
}

void UndoHistory::EndFrame(ew::World& world) {
    if (resimulating_ || &world != &world_) return;
    // The undo runs before the busy test and returns: this frame is cut away, so a move marked in
    // it would point past the end of the list.
    if (requested_) {
        requested_ = false;
        Replay(world);
        return;
    }
    if (attempts_.empty()) return;
    // A move begins in the frame the hero turns busy in play: a walk, a
    // colour change or a firefly action (a bump against a wall is none).
    const bool busy = HeroBusy();
    Attempt& attempt = attempts_.back();
    // BeginFrame has already stored the current frame, so its index is the size minus one. With 11
    // frames stored the move starts at 10, and undoing it keeps frames 0 to 9. A busy spell that
    // began outside play, such as the entry step, sets wasBusy_ and adds no start.
    if (busy && !wasBusy_ && GameManager::GameState == States::Game && !attempt.frames.empty())
        attempt.moveStarts.push_back(attempt.frames.size() - 1);
    wasBusy_ = busy;
}

std::size_t UndoHistory::MoveCount() const {
    return attempts_.empty() ? 0 : attempts_.back().moveStarts.size();
}

std::size_t UndoHistory::FrameCount() const {
    return attempts_.empty() ? 0 : attempts_.back().frames.size();
}

bool UndoHistory::CanUndo() const {
    if (GameManager::HardMode || resimulating_ || requested_ || !canvas_) return false;
    if (GameManager::GameState != States::Game) return false;
    for (const Attempt& attempt : attempts_)
        if (!attempt.moveStarts.empty()) return true;
    return false;
}

bool UndoHistory::RequestUndo() {
    if (!CanUndo()) return false;
    // The attempts after a death with no move of their own go: the undo
    // lands before the move that led to the death.
    while (attempts_.back().moveStarts.empty())
        attempts_.pop_back();
    // CanUndo found a move start in some attempt, so the loop above stops before the list runs
    // empty.
    Attempt& attempt = attempts_.back();
    // The frames are cut when the undo runs, at this frame's end, so the
    // frame asking for it goes too.
    cutAt_ = attempt.moveStarts.back();
    attempt.moveStarts.pop_back();
    requested_ = true;
    return true;
}

std::vector<ew::TimedInputEvent> UndoHistory::RecordedInput() const {
    std::vector<ew::TimedInputEvent> script;
    if (attempts_.empty()) return script;
    const std::vector<RecordedFrame>& frames = attempts_.back().frames;
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (const ew::InputEvent& event : frames[i].events)
            script.push_back({static_cast<std::int64_t>(i), event});
    return script;
}

// Restoring devices leaves these game requests standing, and a leftover MobileMoving would start a
// walk in the next physics step.
void UndoHistory::ClearRequests() {
    GameManager::MobileMoving = false;
    GameManager::MobileMoveH = 0;
    GameManager::MobileMoveV = 0;
    GameManager::MobileTouch = false;
    GameManager::RotateLeft = false;
    GameManager::RotateRight = false;
    GameManager::ChangeLight = false;
    GameManager::Use = false;
}

void UndoHistory::Replay(ew::World& world) {
    ew::SceneManager* scenes = world.FindSystem<ew::SceneManager>();
    if (!scenes || attempts_.empty() || !canvas_) return;
    Attempt& attempt = attempts_.back();
    if (attempt.frames.size() > cutAt_) attempt.frames.resize(cutAt_);
    // The level again, from the flow's state its attempt began in, woken now
    // (the frame is over), so the replayed frames are its first ones.
    // (The load is asked for first, as a level's start does: the fade-in
    // routine waits for it.)
    if (!scenes->LoadSceneAsync(attempt.scene)) {
        Clear();
        return;
    }
    canvas_->PrepareQuietReload(attempt.restarted);
    // Set before the scene manager's EndFrame wakes the level, because OnSceneWake reads it to
    // restore the shared values instead of opening a new attempt.
    quietReload_ = true;
    scenes->EndFrame(world);
    if (afterLoad_) afterLoad_();

    const std::shared_ptr<const ew::InputDeviceState> live = ew::Input::SaveDevices();
    ew::InputSource* liveSource = ew::Input::Source();
    ew::InputRecorder* liveRecorder = ew::Input::Recorder();
    ReplaySource replay;
    ew::Input::RestoreDevices(*attempt.input);
    ew::Input::SetSource(&replay);
    ew::Input::SetRecorder(nullptr);
    ew::Input::HoldPending(true);
    world.clock().fixedAccumulator = attempt.accumulator;
    ew::Time::SetTimeScale(static_cast<float>(attempt.timeScale));
    // Nothing is drawn or heard of the replayed frames.
    ew::RenderSystem* render = world.FindSystem<ew::RenderSystem>();
    ew::AudioSystem* audio = world.FindSystem<ew::AudioSystem>();
    if (render) world.RemoveSystem(*render);
    if (audio) world.RemoveSystem(*audio);

    resimulating_ = true;
    for (const RecordedFrame& frame : attempt.frames) {
        // An earlier undo ended just before this frame, and live play went on with restored
        // devices and cleared requests. The replay repeats both here, or the later frames would
        // start from other input.
        if (frame.resume) {
            ew::Input::RestoreDevices(*frame.resume);
            ClearRequests();
        }
        replay.events = &frame.events;
        world.Frame(frame.delta);
    }
    resimulating_ = false;
    lastReplayFrames_ = attempt.frames.size();

    if (render) world.AddSystem(*render);
    if (audio) world.AddSystem(*audio);
    ew::Input::HoldPending(false);
    ew::Input::SetSource(liveSource);
    ew::Input::SetRecorder(liveRecorder);
    ew::Input::RestoreDevices(*live);
    // What the player holds now starts afresh: a key still down from the
    // undone move does not walk it again.
    ClearRequests();
    resumeNext_ = live;
    // Taken from the replayed hero: if it is still busy at the cut, the next live frame does not
    // count that as a new move.
    wasBusy_ = HeroBusy();
    canvas_->AfterQuietReload();
    ew::Redraw::Request();
}
