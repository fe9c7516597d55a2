// A player's first evening with the game, through the real loop with the
// canvas as the game makes it, on a profile of its own (a preference file):
// the opening film skipped by two presses, the main menu, a new game, the
// hub's opening (the fox, the keeper and its lantern, the first card), the
// walk to the Autumn Wood's portal, its map, level 1-1 played by its
// recorded solution, the level-end panel, back in the hub and on the map
// with 1-1's tick; then the game ends and a second run on the same profile
// continues: the raccoon beside world 1's portal, the map showing 1-1 done.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/AllWorldController.h"
#include "hero/Controller.h"
#include "tests/game/FlowGame.h"
#include "ui/DialogPanelScript.h"
#include "ui/LevelEndScript.h"
#include "ui/MainMenuScript.h"
#include "ui/MapPanel.h"

namespace {

namespace fs = std::filesystem;
using ew::test::FlowGame;

// The frame of the first key in Level-1-1's replay.
constexpr std::int64_t kFirstKeyOfOneOne = 21;

bool Shown(const ew::GameObject* o) {
    return o && o->activeInHierarchy();
}

std::string Selected() {
    ew::EventSystem* events = ew::EventSystem::current();
    ew::GameObject* s = events ? events->currentSelectedGameObject() : nullptr;
    return s ? s->Name() : "";
}

bool DialogUp(const FlowGame& g) {
    return GameManager::GameState == States::Dialog && Shown(g.canvas->DialogPanel.get());
}

bool CardUp(const FlowGame& g) {
    return GameManager::GameState == States::Traning && Shown(g.Find("TrainingPanel"));
}

// Reads a dialog through with Enter, a line a press; returns the lines read.
int ReadThrough(FlowGame& g) {
    int lines = 0;
    while (DialogUp(g) && lines < 20) {
        g.Press("Return", 30);
        ++lines;
    }
    return lines;
}

// The marks of level `level` on a map: "lock", "check", "crown" or "".
std::string Mark(const MapPanel& map, int level) {
    const auto i = static_cast<std::size_t>(level - 1);
    std::string mark;
    if (Shown(map.LevelLock[i].get())) mark += "lock";
    if (Shown(map.LevelCheck[i].get())) mark += "check";
    if (Shown(map.LevelCrown[i].get())) mark += "crown";
    return mark;
}

// Walks with the arrows, one press a cell, and says where the raccoon is.
ew::Vector3 Walk(FlowGame& g, const std::string& key, int cells) {
    for (int i = 0; i < cells; ++i)
        g.Press(key, 40);
    return g.HeroCell();
}

struct Profile {
    fs::path file =
        fs::temp_directory_path() / ("ew-journey-" + std::to_string(::getpid())) / "preferences.json";
    Profile() { fs::remove_all(file.parent_path()); }
    ~Profile() { fs::remove_all(file.parent_path()); }
};

TEST(Journey, FromAFreshProfileThroughTheHubAndLevelOneOneAndASecondRunContinuesTheSave) {
    Profile profile;
    {
        FlowGame g(FlowGame::Wired, profile.file);
        ASSERT_NE(g.canvas, nullptr);
        ASSERT_TRUE(g.start->OpenMainMenu());
        g.canvas->PlayProlog();
        g.Step();
        ASSERT_EQ(GameManager::GameState, States::PrologVideo);
        ASSERT_TRUE(g.canvas->IsFilmPlaying());
        g.Step(60);
        g.Press("Escape", 20);
        EXPECT_EQ(GameManager::GameState, States::PrologVideo) << "one press only arms the skip";
        g.Press("Escape", 20);
        ASSERT_EQ(GameManager::GameState, States::MainMenu);
        EXPECT_FALSE(g.canvas->IsFilmPlaying());
        MainMenuScript* menu = g.canvas->MainMenuComponent();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Shown(g.canvas->MainMenu.get()));
        EXPECT_FALSE(menu->ContinueButton->IsInteractable()) << "a fresh profile has nothing to continue";
        EXPECT_EQ(Selected(), "NewGame");

        // New game: the hub's opening, the raccoon in the arrival portal without its lantern.
        g.Press("Return", 2);
        ASSERT_TRUE(g.StepUntil([&] { return g.scenes().IsLoaded("AllWorlds") && g.Hero(); }, 240));
        EXPECT_TRUE(g.prefs.HasKey("GamePhase")) << "the new game is saved at once";
        g.Step(2);
        EXPECT_EQ(g.HeroCell(), ew::Vector3(-5, 0, -2));
        EXPECT_FALSE(g.Hero()->Lantern->gameObject().activeSelf());

        // The fox speaks (part 1), runs and shuts its gate; the keeper comes
        // with its lantern (part 2). No card opens between them.
        ASSERT_TRUE(g.StepUntil([&] { return DialogUp(g); }, 900)) << "the fox's lines";
        EXPECT_GT(ReadThrough(g), 1);
        ASSERT_TRUE(g.StepUntil([&] { return DialogUp(g) || CardUp(g); }, 900)) << "the keeper's lines";
        EXPECT_GT(ReadThrough(g), 1);
        g.Step(30);
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_FALSE(CardUp(g)) << "the welcome card waits for the end of the opening's talk";
        EXPECT_TRUE(g.canvas->IsDisplayShown());

        // Out of the portal's cell and east along the hall to the keeper's
        // desk, where it points the way (part 3): the story moves on, then
        // the welcome card.
        EXPECT_EQ(g.HeroCell(), ew::Vector3(-6, 0, -2)) << "stepped out of the portal";
        EXPECT_EQ(Walk(g, "Up", 9), ew::Vector3(3, 0, -2));
        EXPECT_EQ(Walk(g, "Left", 1), ew::Vector3(3, 0, -1));
        ASSERT_TRUE(DialogUp(g)) << "the keeper at its desk";
        EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 1);
        EXPECT_EQ(g.prefs.GetInt("GamePhase", -1), 1) << "saved at once";
        EXPECT_GT(ReadThrough(g), 1);
        ASSERT_TRUE(g.StepUntil([&] { return CardUp(g); }, 10)) << "the welcome card, once the talk is over";
        g.Press("Return", 10);
        ASSERT_EQ(GameManager::GameState, States::Game);
        EXPECT_TRUE(g.Hero()->Lantern->gameObject().activeSelf()) << "the raccoon has the lantern";

        // One step onto the Autumn Wood's portal: its map, 1-1 open, 1-2 locked.
        EXPECT_EQ(Walk(g, "Up", 1), ew::Vector3(4, 0, -1));
        ASSERT_EQ(GameManager::GameState, States::MapMenu);
        MapPanel* map = g.canvas->GetMap(1);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(Shown(&map->gameObject()));
        EXPECT_EQ(Mark(*map, 1), "");
        EXPECT_EQ(Mark(*map, 2), "lock");
        EXPECT_EQ(Selected(), "Level1");

        // Enter starts 1-1; its card comes up as play begins and Enter
        // closes it, as a player would. Then its recorded solution (recorded
        // without cards, so timed from here: its first key a few frames after
        // the card) plays it to the finish and the level-end panel.
        g.Press("Return", 1);
        ASSERT_TRUE(g.StepUntil([&] { return CardUp(g); }, 300)) << "1-1's card";
        EXPECT_EQ(g.scenes().ActiveSceneName(), "Level-1-1");
        g.Press("Return", 3);
        ASSERT_EQ(GameManager::GameState, States::Game);
        ASSERT_TRUE(g.Replay("tests/game/replays/Level-1-1.replay", g.inputFrame() + 5 - kFirstKeyOfOneOne));
        ASSERT_TRUE(g.UntilState(States::EndLevel, 1800));
        g.PlayOut();
        EXPECT_TRUE(SaveLoadScript::Nodes.Map1[0]);
        LevelEndScript* end = g.canvas->GetLevelEnd();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(g.prefs.GetInt("Map1_0", 0), 1) << "the level's end saved the record";
        // The panel opens a moment after the finish, once the raccoon has cheered.
        ASSERT_TRUE(g.StepUntil([&] { return Shown(&end->gameObject()); },
                                static_cast<int>(GameCanvas::LEVEL_END_PANEL_DELAY * 60.0f) + 10));

        // The panel's map button: back in the hub beside world 1's portal, and
        // the map again with 1-1's tick, 1-2 open and chosen.
        end->MapButton->GetComponent<ew::Button>()->Press();
        ASSERT_TRUE(g.StepUntil([&] { return g.scenes().ActiveSceneName() == "AllWorlds"; }, 30));
        ASSERT_TRUE(g.StepUntil([&] { return !g.canvas->IsCoverShown(); }, 120));
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_EQ(g.HeroCell(), ew::Vector3(3, 0, -1));
        EXPECT_FALSE(CardUp(g)) << "the welcome card came once";
        EXPECT_EQ(Walk(g, "Up", 1), ew::Vector3(4, 0, -1));
        ASSERT_EQ(GameManager::GameState, States::MapMenu);
        map = g.canvas->GetMap(1);
        EXPECT_EQ(Mark(*map, 1), "check");
        EXPECT_EQ(Mark(*map, 2), "");
        EXPECT_EQ(Selected(), "Level2");

        // Back to the hub from the map (Escape), and the game ends.
        g.Press("Escape", 40);
        EXPECT_EQ(GameManager::GameState, States::Game);
        EXPECT_FALSE(Shown(&map->gameObject()));
        EXPECT_EQ(g.HeroCell(), ew::Vector3(3, 0, -1));
    }
    ASSERT_TRUE(fs::exists(profile.file)) << "the progress is on the profile";

    // A second run on the same profile: the main menu offers Continue.
    FlowGame g(FlowGame::Wired, profile.file);
    ASSERT_TRUE(SaveLoadScript::SaveExists());
    ASSERT_TRUE(g.start->OpenMainMenu());
    ASSERT_TRUE(g.UntilState(States::MainMenu, 10));
    g.Step(3);
    MainMenuScript* menu = g.canvas->MainMenuComponent();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->ContinueButton->IsInteractable());
    EXPECT_EQ(Selected(), "Continue");
    g.Press("Return", 2);
    ASSERT_TRUE(
        g.StepUntil([&] { return g.scenes().IsLoaded("AllWorlds") && !g.canvas->IsCoverShown(); }, 240));
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 1);
    EXPECT_TRUE(SaveLoadScript::Nodes.Map1[0]);
    EXPECT_EQ(g.HeroCell(), ew::Vector3(3, 0, -1)) << "a continued game goes on beside world 1's portal";
    EXPECT_TRUE(g.Hero()->Lantern->gameObject().activeSelf());
    EXPECT_FALSE(CardUp(g)) << "no welcome card on a continued game";
    EXPECT_EQ(Walk(g, "Up", 1), ew::Vector3(4, 0, -1));
    ASSERT_EQ(GameManager::GameState, States::MapMenu);
    MapPanel* map = g.canvas->GetMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Mark(*map, 1), "check");
    EXPECT_EQ(Mark(*map, 2), "");
    EXPECT_EQ(Mark(*map, 3), "lock");
}

}  // namespace
