/*
 * Drives one level around state the whole process shares: input, clips, models and the static
 * GameManager fields. The constructor prepares asset roots and component registries. Open then
 * resets the game state, loads the level and adds the control and flow components it lacks, and
 * PlayScript can install timed input. After that Step runs the frames, and StartPlay and the
 * queries look at the state between them. Because GameManager is static, opening a second run
 * changes what the first one reports.
 */
#include "tools/solver/LevelRun.h"

#include "solver/LiveLevel.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "board/CellGateScript.h"
#include "board/GridScript.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ModelLibrary.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/KeyboardControls.h"
#include "game/StandaloneLevelFlow.h"
#include "hero/Controller.h"
#include "hero/HeroComponents.h"
#include "hero/OrbState.h"

#ifndef EW_SOURCE_DIR
#define EW_SOURCE_DIR "."
#endif
#ifndef EW_GENERATED_ASSET_DIR
#define EW_GENERATED_ASSET_DIR ""
#endif

namespace fs = std::filesystem;

namespace {

// The clips are shared by every world of the process: read them once.
void LoadClipsOnce(const std::string& root) {
    // Holds the last root only, so a different root triggers a new read. It is set before reading,
    // so a folder that could not be read is not tried again for the same root.
    static std::string loadedFrom;
    if (loadedFrom == root) return;
    loadedFrom = root;
    std::error_code ec;
    std::vector<fs::path> clips;
    // With the error code, a missing folder gives an empty range instead of an exception.
    for (const auto& entry : fs::directory_iterator(root + "/anim", ec)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".anim" && file.rfind("test-", 0) != 0) clips.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps the load order the same everywhere.
    std::sort(clips.begin(), clips.end());
    for (const fs::path& clip : clips)
        ew::AnimationLibrary::Shared().LoadFile(clip.string());
}

// What one level leaves in the game's shared state must not leak into the next.
void ResetGameState(int world, int level) {
    GameManager::ActiveWorld = world;
    GameManager::ActiveLevel = level;
    GameManager::HardMode = false;
    GameManager::LevelStarted = false;
    GameManager::LevelRestarted = false;
    GameManager::ExitGridClose = false;
    GameManager::CanvasGame.Reset();
    GameManager::CookiesLevelCount = 0;
    GameManager::CookiesLevelTaked = 0;
    GameManager::camState = CamState::Forward;
    GameManager::MobileMoving = false;
    GameManager::MobileMoveH = 0;
    GameManager::MobileMoveV = 0;
    GameManager::MobileTouch = false;
    GameManager::RotateLeft = false;
    GameManager::RotateRight = false;
    GameManager::ChangeLight = false;
    GameManager::MobileChangeLightLeft = false;
    GameManager::Use = false;
    GameManager::IsSubmit = false;
}

}  // namespace

LevelRun::LevelRun(std::string assetRoot)
    : world_(std::make_unique<ew::World>()), root_(std::move(assetRoot)) {
    ew::Input::Reset();
    world_->System<ew::InputSystem>();
    scenes_ = &world_->System<ew::SceneManager>();
    scenes_->SetAssetRoot(root_);
    ew::AssetPaths::SetRoots({root_, EW_GENERATED_ASSET_DIR});
    ew::ModelLibrary& models = ew::ModelLibrary::Shared();
    // The model library outlives this run, so its directory is set only when the root differs.
    if (models.directory() != root_ + "/models") models.SetDirectory(root_ + "/models");
    if (auto controls = ew::InputConfig::LoadFile(root_ + "/input/controls.cfg"))
        ew::Input::SetConfig(*controls);
    LoadClipsOnce(root_);
    // The loader belongs to the same scene manager, so the component types have to be registered
    // before Open loads a level.
    RegisterGameComponents(scenes_->registry());
    RegisterHeroComponents(scenes_->registry());
}

LevelRun::~LevelRun() {
    // Input may still point to script_, which is destroyed after this body, so it has to let go
    // first. The counters are cleared last, when the world's components can no longer change them.
    ew::Input::SetSource(nullptr);
    world_.reset();
    ew::Input::Reset();
    GameManager::CookiesLevelCount = 0;
    GameManager::CookiesLevelTaked = 0;
}

std::string LevelRun::DefaultAssets() {
    if (const char* env = std::getenv("EW_ASSETS"); env && *env) return env;
    return EW_SOURCE_DIR "/assets";
}

std::string LevelRun::LevelPath(const std::string& level) const {
    // "Level-1-3" becomes <root>/levels/Level-1-3.level, while "a/b" and "x.level" are taken as
    // paths and returned unchanged.
    const bool isPath = level.find('/') != std::string::npos || fs::path(level).extension() == ".level";
    return isPath ? level : root_ + "/levels/" + level + ".level";
}

void LevelRun::WorldAndLevel(const std::string& name, int& world, int& level) {
    world = 1;
    level = 0;
    int w = 0, l = 0;
    char tail = 0;
    // The %c catches trailing text: "Level-1-8" converts 2 values and is accepted, "Level-1-8b"
    // converts 3 and is refused. "Level-5-1" and "Level-1-21" are out of range and keep world 1,
    // level 0.
    if (std::sscanf(name.c_str(), "Level-%d-%d%c", &w, &l, &tail) == 2 && w >= 1 && w <= 4 && l >= 1 &&
        l <= 20) {
        world = w;
        level = l;
    }
}

bool LevelRun::Open(const std::string& level) {
    const std::string path = LevelPath(level);
    name_ = fs::path(path).stem().string();
    int worldNum = 1, levelNum = 0;
    WorldAndLevel(name_, worldNum, levelNum);
    // Reset before the load, so that values set while the level loads are kept.
    ResetGameState(worldNum, levelNum);

    ew::SceneLoadResult result;
    {
        ew::LogCapture capture;
        world_->MakeCurrent();
        result = scenes_->loader().LoadFile(*world_, path);
        for (const ew::LogEntry& entry : capture.Entries()) {
            if (entry.level != ew::LogLevel::Info)
                loadMessages_.push_back(std::string(ew::LogLevelName(entry.level)) + ": " + entry.message);
        }
    }
    if (!result) {
        error_ = result.error.empty() ? path + ": did not load" : result.error;
        return false;
    }
    // As the game's start does: keys for a level without its own stand-in,
    // and play begins after the entry step without the canvas.
    const bool hasKeys = world_->FindObjectOfType<KeyboardControls>(true) != nullptr;
    // Both checks come before anything is created, so a level that has one of the two gets only
    // the other.
    const bool hasFlow = world_->FindObjectOfType<StandaloneLevelFlow>(true) != nullptr;
    if (!hasKeys || !hasFlow) {
        ew::GameObject& flow = world_->CreateObject("LevelTools Flow");
        if (!hasKeys) flow.AddComponent<KeyboardControls>();
        if (!hasFlow) flow.AddComponent<StandaloneLevelFlow>();
    }
    return true;
}

bool LevelRun::PlayScript(std::string_view text, std::string_view fileName) {
    auto parsed = ew::ScriptedInputSource::Parse(text, fileName);
    if (!parsed) {
        error_ = parsed.error;
        return false;
    }
    std::vector<ew::TimedInputEvent> events = parsed->Events();
    // Shifts script frames to Input's counter: with FrameCount at 40 the base is 41, so an event
    // for script frame 10 fires on frame 51.
    const std::int64_t base = ew::Input::FrameCount() + 1;
    for (ew::TimedInputEvent& e : events)
        e.frame += base;
    script_ = std::make_unique<ew::ScriptedInputSource>(std::move(events));
    ew::Input::SetSource(script_.get());
    return true;
}

void LevelRun::Step(int frames) {
    world_->MakeCurrent();
    for (int i = 0; i < frames; ++i) {
        world_->Frame(kFrame);
        ++frames_;
    }
}

bool LevelRun::StartPlay(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before stepping, so a level that is ready costs no frame; the test after the loop
        // covers the last step.
        if (GameManager::GameState == States::Game && Settled()) return true;
        Step();
    }
    return GameManager::GameState == States::Game && Settled();
}

Controller* LevelRun::hero() const {
    return world_->FindObjectOfType<Controller>();
}

bool LevelRun::Settled() const {
    return LiveLevel::Settled(*world_);
}

bool LevelRun::Finished() const {
    return GameManager::GameState == States::EndLevel;
}
