// The level flow through the real loop, with the canvas as the game makes it
// (GameStart, GameCanvas.prefab) and a stand-in level display: a level fades
// in under the loading cover and play begins after the entry step; a fall
// fades the cover in and starts the level again from the same seed with its
// counters reset; a solved level opens the level-end panel, records and
// saves, and goes on to the next stand-in level; a hardcore run is judged
// against the level's limit; the pause menu stops game time and the looping
// sounds while real-time effects still end; a catch restarts after its delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "hero/HeroComponents.h"
#include "tests/game/FlowGame.h"
#include "tests/support/Harness.h"
#include "tests/support/StandInFilm.h"
#include "ui/LevelEndScript.h"
#include "ui/MenuScript.h"

namespace {

using ew::test::FlowGame;
using Part = LevelDisplay::Part;

constexpr const char* kBridge = "test-ghost-bridge";    // stands in for level 1-1
constexpr const char* kMechanisms = "test-mechanisms";  // and for level 1-2
constexpr const char* kBridgeReplay = "tests/game/replays/test-ghost-bridge.replay";
constexpr const char* kMechanismsReplay = "tests/game/replays/test-mechanisms.replay";
// Once world 1's own levels exist they come before the stand-ins: the level
// after a stand-in is the real next one.
constexpr const char* kSecond = "Level-1-2";
constexpr const char* kThird = "Level-1-3";
constexpr const char* kNinth = "Level-1-9";   // no cookie, no key, no card
constexpr const char* kTenth = "Level-1-10";  // three cookies and the exit grid

bool Shown(const FlowGame& g, const char* name) {
    const ew::GameObject* object = g.Find(name);
    return object && object->activeInHierarchy();
}

bool Shown(const ew::Ref<ew::GameObject>& part) {
    return part && part->activeInHierarchy();
}

// The yaw of every cookie, key and page: drawn from the random generator
// as each one wakes.
std::vector<float> PickupYaws(const FlowGame& g) {
    std::vector<float> yaws;
    for (const char* tag : {Tags::Cookie.data(), Tags::Key.data(), Tags::Scroll.data()})
        for (ew::GameObject* o : g.world.FindGameObjectsWithTag(tag))
            yaws.push_back(o->transform().eulerAngles().y);
    return yaws;
}

LevelEndScript* LevelEnd(FlowGame& g) {
    return g.canvas->GetLevelEnd();
}

// The level-end panel opens a moment after the finish (the cheer first).
bool UntilEndPanel(FlowGame& g) {
    const int frames = static_cast<int>(GameCanvas::LEVEL_END_PANEL_DELAY * 60.0f) + 10;
    return g.StepUntil([&] { return Shown(g, "LevelEndPanel"); }, frames);
}

std::string ReadReplay(const char* file) {
    std::ifstream in(std::string(EW_SOURCE_DIR "/") + file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LevelFlow, AFallFadesInTheCoverAndTheLevelStartsAgainAtItsStartWithItsCountersReset) {
    FlowGame g;
    ASSERT_NE(g.canvas, nullptr);
    // Hardcore: the hero walks off edges (and the countdown runs).
    GameManager::HardMode = true;
    ASSERT_TRUE(g.Open(kMechanisms));
    EXPECT_EQ(GameManager::ActiveWorld, 1);
    EXPECT_EQ(GameManager::ActiveLevel, 2) << "the second stand-in level";
    g.Step();
    EXPECT_TRUE(g.canvas->IsCoverShown());
    EXPECT_FLOAT_EQ(g.canvas->CoverAlpha(), 1.0f) << "the level wakes under the cover";
    EXPECT_EQ(GameManager::GameState, States::GameStart);
    ASSERT_TRUE(g.UntilState(States::Game, 120)) << "play begins after the entry step";
    EXPECT_EQ(g.HeroCell(), ew::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(g.canvas->IsDisplayShown());
    EXPECT_TRUE(g.display->timing) << "hardcore: the countdown runs";
    const std::vector<float> yaws = PickupYaws(g);
    const int loads = g.scenes().loadCount();
    g.Step(30);
    EXPECT_FALSE(g.canvas->IsCoverShown()) << "the cover is gone half a second after the level came";

    // On to the key, then the archive page beside it, then off the edge.
    g.Press("Up");
    EXPECT_TRUE(GameManager::KeyLevelTaked);
    g.Press("Right");
    EXPECT_TRUE(GameManager::ArchiveLevelTaked);
    EXPECT_GT(g.display->levelTime, 1.0f);
    g.Keys("0 key down Right\n2 key up Right\n");
    ASSERT_TRUE(g.UntilState(States::Restart, 120)) << "the fall ends in the death volume under the board";
    EXPECT_TRUE(g.canvas->restarting());
    EXPECT_TRUE(GameManager::LevelRestarted);

    // The cover comes up over 0.3 s; the level loads again under it; the
    // cover goes over 0.5 s once the new hero is there.
    std::vector<float> cover;
    ASSERT_TRUE(g.StepUntil(
        [&] {
            cover.push_back(g.canvas->CoverAlpha());
            return g.scenes().loadCount() > loads;
        },
        60));
    EXPECT_EQ(g.scenes().loadCount(), loads + 1) << "reloaded once";
    EXPECT_TRUE(std::is_sorted(cover.begin(), cover.end()));
    EXPECT_FLOAT_EQ(cover.back(), 1.0f);
    EXPECT_GE(cover.size(), 15u) << "a fade, not a cut";
    EXPECT_FALSE(g.canvas->restarting());
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    EXPECT_EQ(g.HeroCell(), ew::Vector3(0.0f, 0.0f, 0.0f)) << "back at the start";
    EXPECT_FALSE(GameManager::KeyLevelTaked);
    EXPECT_FALSE(GameManager::ArchiveLevelTaked);
    EXPECT_NE(g.world.FindWithTag(Tags::Key), nullptr) << "what the finish did not record is there again";
    EXPECT_EQ(GameManager::CookiesLevelTaked, 0);
    EXPECT_EQ(GameManager::CookiesLevelCount, 3);
    EXPECT_LT(g.display->levelTime, 1.0f) << "the countdown starts again from 0";
    EXPECT_EQ(PickupYaws(g), yaws) << "the level wakes from the same seed";
    g.Step(40);
    EXPECT_FALSE(g.canvas->IsCoverShown());
}

TEST(LevelFlow, SolvingALevelOpensItsEndPanelWithItsRowsSavesAndNextGoesOn) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kBridge));
    ASSERT_TRUE(g.Replay(kBridgeReplay, 0));
    ASSERT_TRUE(g.UntilState(States::EndLevel, 600));
    g.Step();
    // The result is recorded, saved and sounded at the finish, but the panel
    // waits for the raccoon's cheer.
    EXPECT_FALSE(Shown(g, "LevelEndPanel"));
    EXPECT_TRUE(g.canvas->levelEndPanelPending());
    EXPECT_EQ(g.prefs.GetInt("Map1_0", 0), 1) << "saved at the finish";
    EXPECT_TRUE(g.canvas->CheckSound(GameManager::SOUND_LEVEL_FINAL)) << "the jingle with the cheer";
    const float finish = ew::Time::time();
    ASSERT_TRUE(UntilEndPanel(g));
    EXPECT_NEAR(ew::Time::time() - finish, GameCanvas::LEVEL_END_PANEL_DELAY, 0.05f);
    EXPECT_FALSE(g.canvas->levelEndPanelPending());
    LevelEndScript& end = *LevelEnd(g);
    ASSERT_NE(ew::EventSystem::current(), nullptr);
    EXPECT_EQ(ew::EventSystem::current()->currentSelectedGameObject(), end.NextButton.get())
        << "Enter goes on once it is there";
    // No key and no page in this level: neither row.
    EXPECT_FALSE(Shown(end.KeyPanel));
    EXPECT_FALSE(Shown(end.ScrollPanel));
    EXPECT_TRUE(Shown(end.WinText));
    EXPECT_FALSE(Shown(end.LoseText));
    EXPECT_FALSE(Shown(end.HardcorePanel));
    EXPECT_TRUE(Shown(end.TryHardcoreButton));
    EXPECT_TRUE(SaveLoadScript::Nodes.Map1[0]);
    EXPECT_EQ(g.prefs.GetInt("Map1_0", 0), 1) << "saved";
    EXPECT_TRUE(g.canvas->CheckSound(GameManager::SOUND_LEVEL_FINAL)) << "the jingle";
    EXPECT_TRUE(g.canvas->musicMuted()) << "with the music lowered";

    // Enter takes the selected button: the next level, 1-2.
    g.PlayOut();
    g.Press("Return", 1);
    EXPECT_FALSE(Shown(g, "LevelEndPanel"));
    EXPECT_EQ(GameManager::ActiveLevel, 2);
    EXPECT_EQ(g.scenes().ActiveSceneName(), kSecond);
    EXPECT_TRUE(g.canvas->IsCoverShown());
    ASSERT_TRUE(g.UntilState(States::Game, 120));
}

TEST(LevelFlow, TheEndPanelShowsTheKeyAndPageRowsOfALevelThatHasThem) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kMechanisms));  // plays as level 1-2
    ASSERT_TRUE(g.Replay(kMechanismsReplay, 0));
    ASSERT_TRUE(g.UntilState(States::EndLevel, 1200));
    ASSERT_TRUE(UntilEndPanel(g));
    LevelEndScript& end = *LevelEnd(g);
    // The key was taken on the way; the page beside it was left.
    EXPECT_TRUE(Shown(end.KeyPanel));
    EXPECT_TRUE(Shown(end.KeyCheck));
    EXPECT_TRUE(Shown(end.ScrollPanel));
    EXPECT_FALSE(Shown(end.ScrollCheck));
    EXPECT_EQ(g.prefs.GetInt("Map1_1", 0), 1);
    g.PlayOut();

    g.Press("Return", 1);
    EXPECT_EQ(GameManager::ActiveLevel, 3);
    EXPECT_EQ(g.scenes().ActiveSceneName(), kThird);
    EXPECT_FALSE(GameManager::HardMode);
    ASSERT_TRUE(g.UntilState(States::Game, 120));
}

TEST(LevelFlow, AHardcoreRunOverTheLimitLosesAndOneWithinItWinsTheCrown) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kBridge));
    ASSERT_TRUE(g.Replay(kBridgeReplay, 0));
    ASSERT_TRUE(g.UntilState(States::EndLevel, 600));
    ASSERT_TRUE(UntilEndPanel(g));
    g.PlayOut();
    EXPECT_FALSE(g.display->timing) << "a normal run has no countdown";

    struct Run {
        int limit;
        bool won;
        const char* limitText;
    };
    // The replay finishes 4.57 s after play begins: over a limit of 3 it
    // loses; at 4 it wins, its time cut to the whole seconds of the limit.
    for (const Run& run : {Run{3, false, "00:03"}, Run{4, true, "00:04"}, Run{60, true, "01:00"}}) {
        SCOPED_TRACE(run.limit);
        g.canvas->Map1Time[0] = run.limit;
        // "Try hardcore" the first time, "Play again" (still hardcore) after.
        LevelEndScript& end = *LevelEnd(g);
        ew::GameObject* button = GameManager::HardMode ? g.Find("Restart") : end.TryHardcoreButton.get();
        ASSERT_NE(button, nullptr);
        button->GetComponent<ew::Button>()->Press();
        EXPECT_TRUE(GameManager::HardMode);
        ASSERT_TRUE(g.UntilState(States::GameStart, 60));
        ASSERT_TRUE(g.Replay(kBridgeReplay, g.inputFrame()));
        ASSERT_TRUE(g.UntilState(States::EndLevel, 600));
        g.Step();
        const float atFinish = g.display->levelTime;
        ASSERT_TRUE(UntilEndPanel(g));
        g.PlayOut();
        EXPECT_EQ(g.display->levelTime, atFinish) << "the time is the finish's, not the panel's";
        EXPECT_GT(g.display->levelTime, 4.5f);
        EXPECT_LT(g.display->levelTime, 4.7f);
        EXPECT_TRUE(Shown(end.HardcorePanel));
        EXPECT_FALSE(Shown(end.TryHardcoreButton));
        EXPECT_EQ(Shown(end.Crown), run.won);
        EXPECT_EQ(Shown(end.WinText), run.won);
        EXPECT_EQ(Shown(end.LoseText), !run.won);
        EXPECT_EQ(LevelEnd(g)->YourTime->text(), "00:04");
        EXPECT_EQ(LevelEnd(g)->BestTime->text(), run.limitText);
        EXPECT_EQ(SaveLoadScript::Nodes.Map1Hardcore[0], run.won);
        EXPECT_EQ(g.prefs.GetInt("Map1Hardcore_0", -1), run.won ? 1 : 0);
    }
}

TEST(LevelFlow, ThePauseStopsGameTimeAndTheLoopingSoundsAndEscapeResumes) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kBridge));
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    g.Step(30);
    g.canvas->PlaySound(GameManager::SOUND_SNAIL_FLYING, 0.02f, false, true);
    g.canvas->PlaySound(GameManager::SOUND_KEY_ADD, 0.5f, false, false);
    g.Step();
    ASSERT_TRUE(g.canvas->CheckSound(GameManager::SOUND_SNAIL_FLYING));
    ASSERT_TRUE(g.canvas->CheckSound(GameManager::SOUND_KEY_ADD));

    g.Press("Escape", 1);
    EXPECT_EQ(GameManager::GameState, States::Menu);
    EXPECT_EQ(GameManager::OldGameState, States::Game);
    EXPECT_EQ(ew::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(g, "PauseMenu"));
    EXPECT_TRUE(Shown(g, "Restart") && Shown(g, "Map") && !Shown(g, "MainMenu")) << "a level's buttons";
    ASSERT_NE(ew::EventSystem::current(), nullptr);
    EXPECT_EQ(ew::EventSystem::current()->currentSelectedGameObject(), g.Find("Resume"));
    g.Step();
    EXPECT_FALSE(g.canvas->CheckSound(GameManager::SOUND_SNAIL_FLYING)) << "looping sounds end";

    // Held keys move nothing while paused: no physics step runs.
    const ew::Vector3 at = g.Hero()->transform().position();
    const std::int64_t steps = g.world.clock().fixedStepCount;
    g.Keys("0 key down Up\n90 key up Up\n");
    g.Step(100);
    EXPECT_EQ(g.world.clock().fixedStepCount, steps);
    EXPECT_EQ(g.Hero()->transform().position(), at);
    // Effects count real time: the one started before the pause has ended.
    EXPECT_FALSE(g.canvas->CheckSound(GameManager::SOUND_KEY_ADD));

    g.Press("Escape", 1);
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_EQ(ew::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(g, "PauseMenu"));
    g.Press("Up");
    EXPECT_EQ(g.HeroCell(), ew::Vector3(1.0f, 0.0f, 0.0f)) << "play goes on";

    // The menu's own Resume, chosen with Enter, does the same.
    g.Press("Escape", 1);
    g.Press("Return", 1);
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_EQ(ew::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(g, "PauseMenu"));
}

TEST(LevelFlow, ACatchRestartsAfterItsDelayAndEveryEffectStillEndsOnTime) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kBridge));
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    const int loads = g.scenes().loadCount();
    g.canvas->PlaySound(GameManager::SOUND_RACCOON_DIE, 0.3f, true, false);
    ASSERT_TRUE(g.canvas->musicMuted());
    // The snail's call: every routine of the canvas stops, the sounds' do not.
    CanvasCalls::Restart(1.5f);
    CanvasCalls::Restart(1.5f);  // a second catch is the same restart
    CanvasCalls::Restart(true);
    EXPECT_EQ(GameManager::GameState, States::Restart);
    g.Step(80);
    EXPECT_EQ(g.scenes().loadCount(), loads) << "the level waits its 1.5 s";
    EXPECT_FALSE(g.canvas->CheckSound(GameManager::SOUND_RACCOON_DIE)) << "the effect ended";
    EXPECT_FALSE(g.canvas->musicMuted()) << "and gave the music back";
    ASSERT_TRUE(g.StepUntil([&] { return g.scenes().loadCount() > loads; }, 60));
    EXPECT_EQ(g.scenes().loadCount(), loads + 1);
    ASSERT_TRUE(g.UntilState(States::Game, 120));
}

TEST(LevelFlow, EveryLevelWakesFromTheSameSeedAndWithItsEntryStepToCome) {
    // Opened directly, reached as the next level, or restarted: the same level.
    std::vector<float> direct;
    {
        FlowGame g;
        ASSERT_TRUE(g.Open(kTenth));
        g.Step();
        direct = PickupYaws(g);
        ASSERT_EQ(direct.size(), 3u);
    }
    FlowGame g;
    ASSERT_TRUE(g.Open(kNinth));
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    ew::Random::Range(0, 100);  // whatever the first level drew on the way
    GameManager::LevelStarted = true;
    g.canvas->NextLevel();
    g.Step();
    EXPECT_EQ(g.scenes().ActiveSceneName(), kTenth);
    EXPECT_EQ(PickupYaws(g), direct);
    EXPECT_FALSE(GameManager::LevelStarted) << "the new level's entry step is still to come";
    EXPECT_EQ(GameManager::GameState, States::GameStart);
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    g.canvas->Restart(false);
    ASSERT_TRUE(g.UntilState(States::GameStart, 60));
    EXPECT_EQ(PickupYaws(g), direct);
}

TEST(LevelFlow, TheDisplayShowsWhatTheLevelHas) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kNinth));
    // The hint button shows only where the text table has the level's card.
    ASSERT_EQ(GameManager::LocalizeText.count("TRAINING_1_9"), 0u);
    ASSERT_EQ(GameManager::LocalizeText.count("TRAINING_1_10"), 1u);
    GameManager::LocalizeText["TRAINING_1_9"] = GameManager::LocalizeText["TRAINING_1_10"];
    GameManager::LocalizeText.erase("TRAINING_1_10");
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    EXPECT_TRUE(g.display->Shown(Part::Hint));
    EXPECT_TRUE(g.display->Shown(Part::LevelNumPanel));
    EXPECT_FALSE(g.display->Shown(Part::KeyPanel));
    EXPECT_FALSE(g.display->Shown(Part::TimePanel));
    EXPECT_EQ(g.display->labels[LevelDisplay::Label::LevelNum], "1-9");
    // No cookie here: the counter stays hidden, its text untouched.
    EXPECT_FALSE(g.display->Shown(Part::CookiePanel));
    EXPECT_EQ(g.display->labels.count(LevelDisplay::Label::CookiesCount), 0u);
    EXPECT_TRUE(g.display->Called("FireflyHintOff"));
    g.Step(40);
    EXPECT_FLOAT_EQ(g.canvas->DisplayAlpha(), 1.0f) << "faded in";

    g.canvas->NextLevel();
    g.Step();
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    EXPECT_FALSE(g.display->Shown(Part::Hint)) << "no TRAINING_1_10 in this table";
    EXPECT_TRUE(g.display->Shown(Part::CookiePanel));
    EXPECT_EQ(g.display->labels[LevelDisplay::Label::CookiesCount], "0/3");
    EXPECT_EQ(g.display->labels[LevelDisplay::Label::LevelNum], "1-10");
}

TEST(LevelFlow, NextAfterAWorldsLastLevelLeadsBackOrToTheClosingFilm) {
    ew::LogCapture log;  // no main menu scene yet: its load is refused, logged
    for (int world : {1, 2, 4, 3}) {
        SCOPED_TRACE(world);
        FlowGame g;
        ASSERT_TRUE(g.Open(kBridge));
        ASSERT_TRUE(g.UntilState(States::Game, 120));
        ew::GameObject& video = g.world.CreateObject("Video", &g.canvas->transform());
        auto& film = video.AddComponent<ew::test::StandInFilm>();
        g.canvas->Video = &video;
        g.canvas->EpilogVideo = "epilog";
        GameManager::ActiveWorld = world;
        GameManager::ActiveLevel = 20;
        GameManager::HardMode = true;
        g.canvas->NextLevel();
        if (world == 3) {
            EXPECT_EQ(GameManager::GameState, States::EpilogVideo);
            EXPECT_EQ(film.prepared, std::vector<std::string>{"epilog"});
            continue;
        }
        EXPECT_TRUE(film.prepared.empty());
        // Back to the hub, beside the portal of the world just played.
        EXPECT_FALSE(GameManager::HardMode);
        EXPECT_EQ(GameManager::ActiveWorld, 0);
        EXPECT_EQ(GameManager::OldActiveWorld, world);
        g.Step();
        EXPECT_EQ(g.scenes().ActiveSceneName(), "AllWorlds");
    }
}

TEST(LevelFlow, AFilmIsSkippedByTwoPressesAndOnePressStaysArmedForTheNext) {
    ew::LogCapture log;
    FlowGame g;
    ew::GameObject& video = g.world.CreateObject("Video", &g.canvas->transform());
    auto& film = video.AddComponent<ew::test::StandInFilm>();
    film.length = 3.0f;
    g.canvas->Video = &video;
    g.canvas->EpilogVideo = "epilog";
    g.Step();

    g.canvas->Final();
    EXPECT_EQ(GameManager::GameState, States::EpilogVideo);
    ASSERT_EQ(film.prepared, std::vector<std::string>{"epilog"});
    EXPECT_TRUE(film.IsPlaying());
    g.Press("Escape", 10);
    EXPECT_EQ(GameManager::GameState, States::EpilogVideo) << "one press only arms the skip";
    EXPECT_TRUE(g.canvas->skipArmed());
    g.Press("Escape", 2);
    EXPECT_EQ(GameManager::GameState, States::MainMenu);
    EXPECT_EQ(film.stops, 1);
    EXPECT_FALSE(g.canvas->skipArmed());

    // Armed in one film that then ends by itself, one press skips the next.
    g.canvas->Final();
    g.Press("Escape", 2);
    EXPECT_TRUE(g.canvas->skipArmed());
    g.Step(200);
    EXPECT_EQ(GameManager::GameState, States::MainMenu) << "the film ended";
    g.canvas->Final();
    g.Press("Escape", 2);
    EXPECT_EQ(GameManager::GameState, States::MainMenu);
    EXPECT_EQ(film.stops, 2);
}

// --- The level-end panel's judgement, each case with the numbers it names ---

TEST(LevelEnd, AHardcoreRunIsJudgedByItsWholeSeconds) {
    struct Case {
        float time;
        int limit;
        bool won;
    };
    for (const Case& c : {Case{40.0f, 40, true}, Case{40.9f, 40, true}, Case{41.0f, 40, false},
                          Case{0.0f, 0, true}, Case{3599.5f, 3599, true}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(LevelEndScript::HardcoreWon(c.time, c.limit), c.won);
    }
    EXPECT_EQ(LevelEndScript::FormatTime(65, false), "01:05");
    EXPECT_EQ(LevelEndScript::FormatTime(0, false), "00:00");
    EXPECT_EQ(LevelEndScript::FormatTime(3599, false), "59:59");
    EXPECT_EQ(LevelEndScript::FormatTime(3600, true), "01:00:00");
    EXPECT_EQ(LevelEndScript::FormatTime(3725, true), "01:02:05");
}

TEST(LevelEnd, TheMapButtonRestsAtTheTwentiethLevelAndLevel2Dash20MovesTheStoryOn) {
    FlowGame g;
    SaveLoadScript::SaveCreate();
    LevelEndScript* end = LevelEnd(g);
    ASSERT_NE(end, nullptr);
    ew::Button* map = end->MapButton->GetComponent<ew::Button>();
    struct Case {
        int world, level, phaseBefore, phaseAfter;
        bool map;
    };
    for (const Case& c : {Case{2, 20, 2, 4, false}, Case{2, 20, 3, 4, false}, Case{2, 20, 4, 4, false},
                          Case{2, 20, 5, 5, false}, Case{1, 20, 2, 2, false}, Case{2, 19, 2, 2, true},
                          Case{3, 20, 3, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.world << "-" << c.level << " phase " << c.phaseBefore);
        GameManager::ActiveWorld = c.world;
        GameManager::ActiveLevel = c.level;
        SaveLoadScript::Nodes.GamePhase = c.phaseBefore;
        end->SetPanel();
        EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, c.phaseAfter);
        EXPECT_EQ(g.prefs.GetInt("GamePhase", -1), c.phaseAfter) << "saved";
        EXPECT_EQ(map->IsInteractable(), c.map);
        end->Hide();
    }
}

// --- The door ---

TEST(CanvasDoor, WithTheCanvasEveryCallReachesIt) {
    FlowGame g;
    ASSERT_TRUE(g.Open(kBridge));
    ASSERT_TRUE(g.UntilState(States::Game, 120));
    ASSERT_TRUE(CanvasCalls::Present());
    ASSERT_EQ(CanvasCalls::Installed(), g.canvas);

    // The hero's calls for the display reach the display.
    g.display->calls.clear();
    CanvasCalls::AmuletChangeColor(true, ew::Color::Red());
    CanvasCalls::AmuletAddOrb(ew::Color::Green());
    CanvasCalls::FireflyColorVisible(ew::Color::Blue(), false);
    CanvasCalls::FireflyColorInvisible();
    CanvasCalls::FireflyHintEnable(CanvasCalls::HINT_ADD);
    CanvasCalls::FireflyHintDisable();
    EXPECT_EQ(g.display->calls,
              (std::vector<std::string>{"AmuletChangeColor", "AmuletAddOrb", "FireflyColorVisible",
                                        "FireflyColorInvisible", "FireflyHintEnable", "FireflyHintDisable"}));
    EXPECT_TRUE(CanvasCalls::IsAmuletShown());
    CanvasCalls::CookiesCountText("2/3");
    EXPECT_EQ(g.display->labels[LevelDisplay::Label::CookiesCount], "2/3");
    EXPECT_EQ(CanvasCalls::LevelTimeLimit(1, 1), 10) << "never below 10 s";
    EXPECT_EQ(CanvasCalls::LevelTimeLimit(1, 21), 0);
    EXPECT_EQ(CanvasCalls::LevelTimeLimit(0, 1), 0) << "the hub has no limit";

    // Sounds.
    CanvasCalls::AddSound(GameManager::SOUND_COOKIE_ADD, 0.5f);
    EXPECT_TRUE(CanvasCalls::CheckSound(GameManager::SOUND_COOKIE_ADD));
    CanvasCalls::PlaySound(GameManager::SOUND_SNAIL_FLYING, 0.02f, false, true);
    CanvasCalls::DeleteLoopedSounds();
    g.Step();
    EXPECT_FALSE(CanvasCalls::CheckSound(GameManager::SOUND_SNAIL_FLYING));

    // The flow's calls.
    CanvasCalls::SetTraining(0);  // no training panel yet: nothing opens
    CanvasCalls::SetTrainingOff();
    EXPECT_EQ(GameManager::GameState, States::Game);
    CanvasCalls::SetMenu();
    EXPECT_EQ(GameManager::GameState, States::Menu);
    g.canvas->Return();
    EXPECT_FALSE(CanvasCalls::SetDialog(1)) << "no dialog panel yet: no dialog opens";
    EXPECT_EQ(GameManager::GameState, States::Game);
    GameManager::GameState = States::EndLevel;  // as the finish leaves it
    CanvasCalls::SetLevelEndPanel();
    EXPECT_FALSE(Shown(g, "LevelEndPanel")) << "the panel waits for the cheer";
    EXPECT_TRUE(UntilEndPanel(g));
    LevelEnd(g)->Hide();
    // A restart asked for before the panel is up leaves it shut.
    CanvasCalls::SetLevelEndPanel();
    CanvasCalls::Restart(true);
    EXPECT_TRUE(g.canvas->restarting());
    EXPECT_FALSE(UntilEndPanel(g));
}

TEST(CanvasDoor, ALevelAloneRunsWithoutACanvasSilentlyAndPlayGoesOn) {
    {
        FlowGame::ResetShared();
        ew::test::Harness h(RegisterGameComponents);
        RegisterHeroComponents(h.registry());
        ASSERT_TRUE(h.LoadFile("assets/levels/test-mechanisms.level"));
        EXPECT_FALSE(CanvasCalls::Present());
        ASSERT_TRUE(h.Input(ReadReplay(kMechanismsReplay)));
        // The level plays to its finish: no display, no sound, no panel, no save.
        ASSERT_TRUE(h.StepUntil([] { return GameManager::GameState == States::EndLevel; }, 1200));
        EXPECT_TRUE(GameManager::KeyLevelTaked);
        EXPECT_FALSE(SaveLoadScript::Nodes.HasArrays());
        EXPECT_EQ(h.world().FindObjectOfType<LevelEndScript>(true), nullptr);
        const ew::AudioSystem* audio = h.world().FindSystem<ew::AudioSystem>();
        EXPECT_TRUE(!audio || audio->playingVoices() == 0);
    }
    // A fall into the death volume under the board restarts nothing there:
    // the hero falls on and the level runs on.
    FlowGame::ResetShared();
    GameManager::HardMode = true;
    ew::test::Harness h(RegisterGameComponents);
    RegisterHeroComponents(h.registry());
    ASSERT_TRUE(h.LoadFile("assets/levels/test-mechanisms.level"));
    ASSERT_NE(h.WithTag(Tags::DeathBox), nullptr) << "the level format put one under the board";
    ASSERT_TRUE(h.StepUntil([] { return GameManager::GameState == States::Game; }, 120));
    ASSERT_TRUE(h.Input("0 key down Down\n4 key up Down\n"));
    h.Step(180);
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_LT(h.WithTag(Tags::Player)->transform().position().y, -3.0f);
    GameManager::HardMode = false;
}

}  // namespace
