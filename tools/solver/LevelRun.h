#pragma once
// LevelRun: one level played headless through the game's real frame loop,
// for the level tools (solver, replay maker, checker, overview pictures).
// It owns a World with the engine systems, registers the game's components,
// reads the animation clips, models and named controls from the assets
// folder, loads the level file with the game's scene loader and steps fixed
// 1/60 s frames. A level without its own keyboard stand-in or standalone flow
// gets them, as the game's start does, so it starts play and answers to keys.
//
//   LevelRun run(LevelRun::DefaultAssets());
//   if (!run.Open("test-mechanisms")) fail(run.error());
//   run.PlayScript(text, "x.replay");       // frame 0 = the next frame
//   run.StartPlay();                         // until the entry step is over
//   while (!run.Settled()) run.Step();
//
// Open takes a level name (read from <assets>/levels/<name>.level) or a path
// to a .level file. Whatever the load logged at warning or error level is
// kept in loadMessages(). Bad input: a missing or broken file makes Open
// return false with the loader's "file:line: problem" in error(); a level
// without a hero opens but never starts (StartPlay returns false).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"

class Controller;
namespace ew {
class SceneManager;
}

class LevelRun {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit LevelRun(std::string assetRoot);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    // The repository's assets folder, as the build knows it.
    static std::string DefaultAssets();
    // The level file a name or path stands for.
    std::string LevelPath(const std::string& level) const;
    // "Level-1-8" gives world 1, level 8; any other name world 1, level 0.
    static void WorldAndLevel(const std::string& name, int& world, int& level);

    bool Open(const std::string& level);
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }
    const std::vector<std::string>& loadMessages() const { return loadMessages_; }

    // Timed input from a replay script; frame 0 is the next frame stepped.
    bool PlayScript(std::string_view text, std::string_view fileName);
    bool ScriptFinished() const { return !script_ || script_->Finished(); }

    void Step(int frames = 1);
    // Frames stepped since the level was opened.
    std::int64_t frame() const { return frames_; }
    // Steps until play has begun (the entry step over, GameState Game) and the
    // hero is settled; false when that does not happen within `maxFrames`.
    bool StartPlay(int maxFrames = 600);
    // Nothing that a move can depend on is still under way: the hero stands
    // idle on the ground, no lantern fade, orb action, slide, ride or teleport
    // runs, every gate has reached its height and every switch button is free.
    bool Settled() const;
    bool Finished() const;

    ew::World& world() { return *world_; }
    const ew::World& world() const { return *world_; }
    Controller* hero() const;
    const std::string& assetRoot() const { return root_; }

private:
    std::unique_ptr<ew::World> world_;
    ew::SceneManager* scenes_ = nullptr;
    std::unique_ptr<ew::ScriptedInputSource> script_;
    std::string root_;
    std::string name_;
    std::string error_;
    std::vector<std::string> loadMessages_;
    std::int64_t frames_ = 0;
};
