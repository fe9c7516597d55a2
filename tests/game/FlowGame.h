#pragma once
// FlowGame: the game as it starts on a device, for tests of the level flow:
// GameStart with its persistent canvas (from GameCanvas.prefab: the loading
// cover, the pause menu and level-end templates, the progress record) and
// a memory preference store as the player's. By default a stand-in level
// display is the canvas's Interface and the training cards are left out, so
// the flow is seen on its own; FlowGame(FlowGame::Wired) keeps the canvas
// exactly as the prefab makes it (the real display, training cards and film
// screen). Frames are the real loop's (1/60 s) with the game's settling
// after each; keys come as a replay script, timed from the next frame.
// Given a profile file, the preferences live in it as a player's do
// (written at the end of every frame that changed them, read back by the
// next FlowGame on the same file: a second run of the game).
//
//   FlowGame g;
//   ASSERT_TRUE(g.Open("test-ghost-bridge"));
//   g.Replay("tests/game/replays/test-ghost-bridge.replay");
//   ASSERT_TRUE(g.StepUntil([] { return GameManager::GameState == States::EndLevel; }, 600));

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/prefs/FilePreferenceStorage.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "hero/HeroMoveRules.h"
#include "main/GameStart.h"
#include "progress/SaveLoadScript.h"
#include "tests/support/StandInDisplay.h"

#ifndef EW_SOURCE_DIR
#define EW_SOURCE_DIR "."
#endif

namespace ew::test {

class FlowGame {
public:
    enum Canvas { StandIns, Wired };
    explicit FlowGame(Canvas made = StandIns, const std::filesystem::path& profile = {})
        : prefs(profile.empty() ? nullptr : std::make_unique<ew::FilePreferenceStorage>(profile)) {
        ew::SetPrefs(&prefs);
        ResetShared();
        if (prefs.IsPersistent()) world.System<ew::PreferenceFlusher>();
        world.System<ew::InputSystem>();
        start = std::make_unique<GameStart>(world, EW_SOURCE_DIR "/assets");
        canvas = start->canvas();
        if (!canvas || made == Wired) return;
        canvas->TrainingPanelMob.clear();
        ew::GameObject& shown = world.CreateObject("Interface", &canvas->transform());
        shown.AddComponent<ew::CanvasGroup>();
        display = &shown.AddComponent<StandInDisplay>();
        canvas->Interface = &shown;
        shown.SetActive(false);
    }
    ~FlowGame() {
        ew::Input::SetSource(nullptr);
        start.reset();
        world.DestroyAll();
        ew::SetPrefs(nullptr);
        ResetShared();
    }
    FlowGame(const FlowGame&) = delete;
    FlowGame& operator=(const FlowGame&) = delete;

    // What a fresh process has: the game's shared state, input, time, seed.
    static void ResetShared() {
        ew::Input::Reset();
        ew::Time::SetTimeScale(1.0f);
        ew::Application::Reset();
        ew::Random::Reset();
        GameManager::ActiveWorld = GameManager::ActiveLevel = GameManager::OldActiveWorld = 0;
        GameManager::MusicWorld = 0;
        GameManager::GameState = GameManager::OldGameState = States::MainMenu;
        GameManager::HardMode = GameManager::LevelStarted = GameManager::LevelRestarted = false;
        GameManager::FoxTalk = GameManager::KeyLevelTaked = GameManager::ArchiveLevelTaked = false;
        GameManager::CookiesLevelCount = GameManager::CookiesLevelTaked = 0;
        GameManager::MobileMoving = GameManager::MobileTouch = GameManager::MobileButton = false;
        GameManager::RotateLeft = GameManager::RotateRight = GameManager::ChangeLight = false;
        GameManager::Use = GameManager::IsSubmit = GameManager::MenuMoving = false;
        GameManager::LocalizeText.clear();
        SaveLoadScript::Nodes = NodesV1{};
    }

    bool Open(const std::string& level) { return start->OpenLevel(level); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(1.0 / 60.0);
            start->AfterFrame(++frames_);
        }
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool UntilState(States state, int maxFrames) {
        return StepUntil([state] { return GameManager::GameState == state; }, maxFrames);
    }

    // Timed input (the replay format), frame 0 being the next frame.
    bool Keys(const std::string& script, const std::string& name = "test.replay") {
        auto parsed = ew::ScriptedInputSource::Parse(script, name);
        if (!parsed) return false;
        std::vector<ew::TimedInputEvent> events = parsed->Events();
        for (ew::TimedInputEvent& e : events)
            e.frame += ew::Input::FrameCount() + 1;
        input_ = std::make_unique<ew::ScriptedInputSource>(std::move(events));
        ew::Input::SetSource(input_.get());
        return true;
    }
    // A replay of a level, timed from the frame in which the level was asked
    // for (a level opened before the first frame: 0), as the replays are
    // recorded: the level wakes at that frame's end.
    bool Replay(const std::string& file, std::int64_t askedAtFrame) {
        auto parsed = ew::ScriptedInputSource::LoadFile(EW_SOURCE_DIR "/" + file);
        if (!parsed) return false;
        std::vector<ew::TimedInputEvent> events = parsed->Events();
        for (ew::TimedInputEvent& e : events)
            e.frame += askedAtFrame;
        input_ = std::make_unique<ew::ScriptedInputSource>(std::move(events));
        ew::Input::SetSource(input_.get());
        return true;
    }
    // One press of a key (down for two frames), then at least the frames
    // that let it go again, or `settle` frames.
    void Press(const std::string& key, int settle = 40) {
        Keys("0 key down " + key + "\n2 key up " + key + "\n");
        Step(std::max(settle, 3));
    }
    std::int64_t inputFrame() const { return ew::Input::FrameCount(); }
    // Steps until the script's last event (a key let go after the finish,
    // say) has come, as a player's fingers would.
    void PlayOut() {
        while (input_ && input_->LastFrame() > ew::Input::FrameCount())
            Step();
    }

    Controller* Hero() const {
        ew::GameObject* hero = world.FindWithTag(Tags::Player);
        return hero ? hero->GetComponent<Controller>() : nullptr;
    }
    // The hero's cell on the board (x, 0, z).
    ew::Vector3 HeroCell() const {
        const Controller* hero = Hero();
        if (!hero) return ew::Vector3(1e9f);
        const ew::Vector3 cell = HeroMoveRules::RoundedCell(hero->transform().position());
        return ew::Vector3(cell.x, 0.0f, cell.z);
    }
    ew::SceneManager& scenes() { return world.System<ew::SceneManager>(); }
    // An object of a panel the canvas made, by name (nullptr until made).
    ew::GameObject* Find(const std::string& name) const { return world.Find(name); }

    ew::PreferenceStore prefs;
    ew::World world;
    std::unique_ptr<GameStart> start;
    GameCanvas* canvas = nullptr;
    StandInDisplay* display = nullptr;

private:
    std::unique_ptr<ew::ScriptedInputSource> input_;
    long long frames_ = 0;
};

}  // namespace ew::test
