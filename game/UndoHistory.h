#pragma once
// UndoHistory: what the player did in the current level, frame by frame, so
// that a move can be taken back by playing the level again from its start.
//
// A level is a pure function of its input: every scene wakes from the same
// seed, and the frame loop is deterministic. So the history keeps, for every
// frame since the level's scene woke, the frame's length and the input events
// it applied, and the frames at which the player's moves began (a walk, a
// lantern colour change, a firefly taken, dropped or swapped: the hero going
// from idle to busy in play). An undo reloads the level in place, without the
// loading cover, and replays the kept frames up to the start of the last move
// inside the one frame the player sees, muted and without drawing; then play
// goes on live from there and the history is cut to that point.
//
//   UndoHistory& undo = world.System<UndoHistory>();   // the canvas makes it
//   undo.SetCanvas(canvas);
//   undo.OnSceneWake(scene, isLevel);   // the canvas's before-wake hook, every scene
//   undo.KeepThroughRestart();          // a death restart: the attempt stays undoable
//   if (undo.CanUndo()) undo.RequestUndo();   // carried out at this frame's end
//
// A death (a fall or a catch) reloads the level too; the attempt it ended is
// kept, so an undo in the new attempt with no move made yet returns to the
// move before the death. A restart by the player, another level or any other
// scene clears the history. Undo is refused in hardcore mode.
//
// Bad input: an undo with nothing to undo, outside play or while one is
// being carried out is refused (false) and changes nothing. A level whose
// scene no longer loads is logged by the scene manager; the history is then
// cleared and play goes on where it is.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/InputEvent.h"
#include "engine/input/TimedInputEvent.h"
#include "game/CamState.h"
#include "game/States.h"

namespace ew {
class World;
struct InputDeviceState;
}  // namespace ew

class GameCanvas;

class UndoHistory final : public ew::EngineSystem {
public:
    explicit UndoHistory(ew::World& world) : world_(world) {}

    // After the scene manager and the saving: the frame is over when an undo runs.
    int Order() const override { return 300; }
    void BeginFrame(ew::World& world) override;
    void EndFrame(ew::World& world) override;

    void SetCanvas(GameCanvas* canvas);
    // What the program does after a frame that loaded a level (the desktop's
    // keys, say): an undo's reload gets it too, before its replayed frames.
    void SetAfterLoad(std::function<void()> afterLoad) { afterLoad_ = std::move(afterLoad); }

    // The canvas's before-wake hook: a level's scene starts a new attempt
    // (after a death the earlier ones stay), any other scene clears all.
    void OnSceneWake(const std::string& scene, bool isLevel);
    // The next level load is the restart after a death.
    void KeepThroughRestart() { keepNext_ = true; }
    void Clear();

    bool CanUndo() const;
    // Takes back the last move at the end of this frame; false when refused.
    bool RequestUndo();
    // Whether the replay of an undo is running (its frames are not the player's).
    bool resimulating() const { return resimulating_; }
    bool undoPending() const { return requested_; }

    // Read-outs (tests, the benchmark, the hint's dead-end offer).
    std::size_t MoveCount() const;  // in the current attempt
    std::size_t AttemptCount() const { return attempts_.size(); }
    std::size_t FrameCount() const;  // kept frames of the current attempt
    // The last undo's replay: the frames it played.
    std::size_t lastReplayFrames() const { return lastReplayFrames_; }
    // The current attempt's input, timed by its frames (0: the first frame
    // after the scene woke), as a replay script would give it.
    std::vector<ew::TimedInputEvent> RecordedInput() const;

private:
    struct RecordedFrame {
        double delta = 0.0;
        std::vector<ew::InputEvent> events;
        // Set on the first live frame after an undo: the devices as they were
        // when play went on, and the controls' requests cleared, as then.
        std::shared_ptr<const ew::InputDeviceState> resume;
    };
    // The game's shared values a level reads from its first frame on.
    struct SharedValues {
        States gameState = States::Game, oldGameState = States::Game;
        CamState camState = CamState::Forward;
        bool mobileChangeLightLeft = false, isSubmit = false, menuMoving = false;
        bool mobileMoving = false, mobileTouch = false, mobileButton = false;
        int32_t mobileMoveH = 0, mobileMoveV = 0;
        ew::Vector3 mobileTouchPos{0.0f, 0.0f, 0.0f};
        bool rotateLeft = false, rotateRight = false, changeLight = false, use = false;
        bool exitGridClose = false, keyLevelTaked = false, archiveLevelTaked = false;
        int32_t cookiesLevelCount = 0, cookiesLevelTaked = 0;
        static SharedValues Read();
        void Write() const;
    };
    // One attempt at the level: from its scene's wake to a death or now.
    struct Attempt {
        std::string scene;
        bool restarted = false;
        double accumulator = 0.0;
        double timeScale = 1.0;
        SharedValues shared;
        std::shared_ptr<const ew::InputDeviceState> input;
        std::vector<RecordedFrame> frames;
        std::vector<std::size_t> moveStarts;  // indices into frames, rising
    };

    bool HeroBusy() const;
    void Replay(ew::World& world);
    static void ClearRequests();

    ew::World& world_;
    GameCanvas* canvas_ = nullptr;
    std::function<void()> afterLoad_;
    std::vector<Attempt> attempts_;
    bool keepNext_ = false;
    bool requested_ = false;
    bool resimulating_ = false;
    bool quietReload_ = false;
    bool wasBusy_ = false;
    std::size_t cutAt_ = 0;  // the frames an undo keeps
    std::shared_ptr<const ew::InputDeviceState> resumeNext_;
    std::size_t lastReplayFrames_ = 0;
};
