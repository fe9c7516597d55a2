// The hub and the world maps: the raccoon's place and the doors by the
// progress record, the maps' locks, marks, crowns, keys and pages, world 4's
// keys, the hardcore switch, and a visit through the real loop: the hub,
// world 1's portal, its map, a level, its end, the map again, the hub.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/AllWorldController.h"
#include "tests/game/FlowGame.h"
#include "ui/DialogPanelScript.h"
#include "ui/DialogTrigger.h"
#include "ui/LevelEndScript.h"
#include "ui/MapPanel.h"
#include "ui/UILevelScript.h"

namespace {

using ew::test::FlowGame;

bool Shown(const ew::Ref<ew::GameObject>& o) {
    return o && o->activeSelf();
}

bool Open(const MapPanel& map, int level) {
    const ew::GameObject* button = map.Levels[static_cast<std::size_t>(level - 1)].get();
    return button && button->GetComponent<ew::Selectable>()->interactable;
}

// The marks a map shows for a level: "lock", "check", "crown" or "" (open, unfinished).
std::string Mark(const MapPanel& map, int level) {
    const auto i = static_cast<std::size_t>(level - 1);
    std::string mark;
    if (Shown(map.LevelLock[i])) mark += "lock";
    if (Shown(map.LevelCheck[i])) mark += "check";
    if (Shown(map.LevelCrown[i])) mark += "crown";
    return mark;
}

std::string Sprite(const ew::Ref<ew::GameObject>& icon) {
    return icon->GetComponent<ew::UiImage>()->sprite;
}

MapPanel& OpenMap(FlowGame& g, int world) {
    GameManager::ActiveWorld = world;
    g.canvas->SetMap();
    MapPanel* map = g.canvas->GetMap(world);
    EXPECT_NE(map, nullptr);
    return *map;
}

TEST(WorldMap, LocksAndMarksFollowTheRecord) {
    FlowGame g;
    ASSERT_NE(g.canvas, nullptr);
    NodesV1& r = SaveLoadScript::Nodes;
    r.Map1[0] = r.Map1[1] = r.Map1[2] = true;
    r.Map1Hardcore[1] = true;  // 1-2 won in hardcore: the crown, no tick
    r.Map1Hardcore[5] = true;  // a crown on a level still closed stays hidden
    MapPanel& map = OpenMap(g, 1);
    EXPECT_EQ(GameManager::GameState, States::MapMenu);
    EXPECT_TRUE(map.gameObject().activeSelf());
    EXPECT_EQ(map.Levels.size(), 20u);
    const std::string expected[] = {"check", "crown", "check", "", "lock", "lock"};
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Mark(map, level), expected[level - 1]);
        EXPECT_EQ(Open(map, level), level <= 4);
    }
    for (int level = 7; level <= 20; ++level)
        EXPECT_EQ(Mark(map, level), "lock") << level;
    EXPECT_EQ(map.selectedObject.get(), map.Levels[3].get()) << "the furthest open level";

    // World 2 opens with 1-20; before that every button is closed.
    MapPanel& snow = OpenMap(g, 2);
    EXPECT_FALSE(Open(snow, 1));
    EXPECT_EQ(Mark(snow, 1), "lock");
    r.Map1[19] = true;
    OpenMap(g, 2);
    EXPECT_TRUE(Open(snow, 1));
    EXPECT_FALSE(Open(snow, 2));
    // A world already played through starts on its first level.
    r.Map2[0] = true;
    OpenMap(g, 1);
    EXPECT_EQ(map.selectedObject.get(), map.Levels[0].get());
}

TEST(WorldMap, KeysAndPagesShowWhatWasFound) {
    FlowGame g;
    NodesV1& r = SaveLoadScript::Nodes;
    r.Map2Keys[3] = true;
    r.Map4Archives[0] = true;  // the page of 2-14: world 2's sixth icon
    r.Map3Archives[2] = true;  // 2-12: its fifth
    MapPanel& map = OpenMap(g, 2);
    ASSERT_EQ(map.Keys.size(), 10u);
    ASSERT_EQ(map.Archives.size(), 7u);
    for (std::size_t j = 0; j < map.Keys.size(); ++j)
        EXPECT_EQ(Sprite(map.Keys[j]), j == 3 ? map.KeyNormal : map.KeyBlocked) << j;
    for (std::size_t j = 0; j < map.Archives.size(); ++j)
        EXPECT_EQ(Sprite(map.Archives[j]), (j == 4 || j == 5) ? map.ArchiveNormal : map.ArchiveBlocked) << j;
    EXPECT_EQ(OpenMap(g, 1).Archives.size(), 3u);
    EXPECT_EQ(OpenMap(g, 3).Archives.size(), 6u);
    EXPECT_EQ(OpenMap(g, 4).Keys.size(), 0u);
}

TEST(WorldMap, WorldFourAsksForKeysAndThePreviousLevel) {
    FlowGame g;
    NodesV1& r = SaveLoadScript::Nodes;
    MapPanel& map = OpenMap(g, 4);
    EXPECT_FALSE(Open(map, 1)) << "no keys yet";
    EXPECT_EQ(map.selectedObject.get(), map.ReturnButton.get()) << "nothing open: the way back";
    // Three keys found: level 1 asks for 2 and level 2 for 3, level 3 for 4.
    r.Map1Keys[0] = r.Map1Keys[1] = r.Map3Keys[4] = true;
    OpenMap(g, 4);
    EXPECT_EQ(GameManager::AllKeysCount, 3);
    EXPECT_TRUE(Open(map, 1));
    EXPECT_FALSE(Open(map, 2)) << "enough keys, but 4-1 is not finished";
    r.Map4[0] = r.Map4[1] = true;
    OpenMap(g, 4);
    EXPECT_TRUE(Open(map, 2));
    EXPECT_FALSE(Open(map, 3)) << "4-2 finished, but one key short";
    const UILevelScript* third = map.Levels[2]->GetComponent<UILevelScript>();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(Shown(third->Blocked));
    EXPECT_FALSE(Shown(third->Normal));
    EXPECT_EQ(third->KeyText->text(), "4");
    EXPECT_EQ(map.selectedObject.get(), map.Levels[1].get());
}

TEST(WorldMap, TheSwitchTogglesHardcoreAndEveryMapOpensInNormalMode) {
    FlowGame g;
    MapPanel& map = OpenMap(g, 1);
    EXPECT_TRUE(Shown(map.NormalMode));
    EXPECT_FALSE(Shown(map.HardcoreMode));
    g.canvas->SetHardMode();
    EXPECT_TRUE(GameManager::HardMode);
    EXPECT_TRUE(Shown(map.HardcoreMode));
    EXPECT_FALSE(Shown(map.NormalMode));
    OpenMap(g, 1);
    EXPECT_FALSE(GameManager::HardMode);
    EXPECT_TRUE(Shown(map.NormalMode));
    EXPECT_FALSE(Shown(map.HardcoreMode));
}

// The hub's controller, after the hub has loaded under the canvas.
AllWorldController* EnterHub(FlowGame& g) {
    if (!g.Open("AllWorlds")) return nullptr;
    g.Step(2);
    return g.world.FindObjectOfType<AllWorldController>();
}

TEST(Hub, DoorsAndTheStatueFollowTheWorldsFinished) {
    struct Case {
        bool done1, done2, done3;
        bool door2, door3, door4, statue2;
    };
    for (const Case& c : {Case{false, false, false, true, true, true, false},
                          Case{true, false, false, false, true, true, false},
                          Case{true, true, false, false, false, true, false},
                          Case{true, true, true, false, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.done1 << c.done2 << c.done3);
        FlowGame g;
        SaveLoadScript::SaveCreate();
        NodesV1& r = SaveLoadScript::Nodes;
        r.GamePhase = 1;
        r.Map1[19] = c.done1;
        r.Map2[19] = c.done2;
        r.Map3[19] = c.done3;
        AllWorldController* hub = EnterHub(g);
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(Shown(hub->World2Door), c.door2);
        EXPECT_EQ(Shown(hub->World3Door), c.door3);
        EXPECT_EQ(Shown(hub->World4Door), c.door4);
        EXPECT_EQ(Shown(hub->Statue1), !c.statue2);
        EXPECT_EQ(Shown(hub->Statue2), c.statue2);
        EXPECT_FALSE(Shown(hub->Portal)) << "a continued game";
    }
}

TEST(Hub, TheRaccoonStartsBesideThePortalOfTheWorldItComesFrom) {
    struct Case {
        int from, phase;
        bool done1, done2;
        ew::Vector3 cell;
        float y;
    };
    for (const Case& c :
         {Case{0, 0, false, false, {-5, 0, -2}, 0.5f},  // a new game: in the arrival portal
          Case{0, 1, false, false, {3, 0, -1}, 0.5f},
          Case{0, 3, true, false, {3, 0, -6}, 1.5f},  // the gallery, a floor up
          Case{0, 4, true, true, {3, 0, -12}, 0.5f}, Case{1, 1, false, false, {3, 0, -1}, 0.5f},
          Case{2, 3, true, false, {3, 0, -6}, 1.5f}, Case{3, 4, true, true, {3, 0, -12}, 0.5f},
          Case{4, 5, true, true, {14, 0, -30}, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " phase " << c.phase);
        FlowGame g;
        SaveLoadScript::SaveCreate();
        NodesV1& r = SaveLoadScript::Nodes;
        r.GamePhase = c.phase;
        r.Map1[19] = c.done1;
        r.Map2[19] = c.done2;
        GameManager::OldActiveWorld = c.from;
        ASSERT_NE(EnterHub(g), nullptr);
        EXPECT_EQ(GameManager::OldActiveWorld, 0);
        EXPECT_EQ(g.HeroCell(), c.cell);
        EXPECT_NEAR(g.Hero()->transform().position().y, c.y, 0.05f) << "standing on its floor";
    }
}

}  // namespace

namespace {

void Click(const ew::Ref<ew::GameObject>& button) {
    ASSERT_TRUE(button);
    button->GetComponent<ew::Button>()->Press();
}

TEST(HubVisit, FromTheHubThroughWorldOnesMapToALevelAndBack) {
    FlowGame g;
    SaveLoadScript::SaveCreate();
    SaveLoadScript::Nodes.GamePhase = 1;  // the opening is over
    AllWorldController* hub = EnterHub(g);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(g.StepUntil([&] { return !g.canvas->IsCoverShown(); }, 120)) << "the cover fades out";
    EXPECT_EQ(GameManager::GameState, States::Game);
    ASSERT_EQ(g.HeroCell(), ew::Vector3(3, 0, -1));

    // One step onto world 1's portal: its map.
    g.Press("Up");
    EXPECT_EQ(g.HeroCell(), ew::Vector3(4, 0, -1));
    ASSERT_EQ(GameManager::GameState, States::MapMenu);
    MapPanel* map = g.canvas->GetMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->gameObject().activeSelf());
    EXPECT_EQ(Mark(*map, 1), "");
    EXPECT_EQ(Mark(*map, 2), "lock");

    // Its first button starts level 1-1 (a stand-in test level until the
    // world's own levels are there); its recorded solution finishes it.
    const std::int64_t asked = g.inputFrame() + 1;
    Click(map->Levels[0]);
    EXPECT_FALSE(map->gameObject().activeSelf());
    g.Step();
    const std::string level = g.scenes().ActiveSceneName();
    EXPECT_EQ(level, g.canvas->LevelScene(1, 1));
    ASSERT_TRUE(g.Replay("tests/game/replays/" + level + ".replay", asked));
    ASSERT_TRUE(g.UntilState(States::EndLevel, 1800));
    g.PlayOut();
    EXPECT_TRUE(SaveLoadScript::Nodes.Map1[0]);

    // The level end's map button, once the panel is up: back in the hub,
    // beside world 1's portal.
    ASSERT_TRUE(g.StepUntil([&] { return g.canvas->GetLevelEnd()->gameObject().activeInHierarchy(); }, 90));
    Click(g.canvas->GetLevelEnd()->MapButton);
    ASSERT_TRUE(g.StepUntil([&] { return g.scenes().ActiveSceneName() == "AllWorlds"; }, 10));
    ASSERT_TRUE(g.StepUntil([&] { return !g.canvas->IsCoverShown(); }, 120));
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_EQ(g.HeroCell(), ew::Vector3(3, 0, -1));
    hub = g.world.FindObjectOfType<AllWorldController>();

    // The map again: 1-1 has its tick and 1-2 is open.
    g.Press("Up");
    ASSERT_EQ(GameManager::GameState, States::MapMenu);
    EXPECT_EQ(Mark(*map, 1), "check");
    EXPECT_EQ(Mark(*map, 2), "");
    EXPECT_EQ(map->selectedObject.get(), map->Levels[1].get());

    // Back to the hub from the map: no reload, the raccoon steps off the portal.
    Click(map->ReturnButton);
    EXPECT_EQ(GameManager::GameState, States::Game);
    EXPECT_FALSE(map->gameObject().activeSelf());
    g.Step(40);
    EXPECT_EQ(g.world.FindObjectOfType<AllWorldController>(), hub) << "the hub was not loaded again";
    EXPECT_EQ(g.HeroCell(), ew::Vector3(3, 0, -1));
    EXPECT_EQ(GameManager::ActiveWorld, 0);
}

}  // namespace

namespace {

// The keeper's talk once 1-20 is finished (hub part 4, which moves the story
// to phase 3) is heard whichever way the raccoon comes into the hub: back
// from 1-20's end beside the Autumn Wood's portal, or a later continued game,
// which begins on the gallery by the Snowfields' portal. It speaks once: its
// zone on the other cell goes with it.
TEST(HubTalks, TheKeepersWordAfterOneTwentyPlaysWhereverTheRaccoonBegins) {
    struct Case {
        int from;
        ew::Vector3 cell;
    };
    for (const Case& c : {Case{1, {3, 0, -1}}, Case{0, {3, 0, -6}}}) {
        SCOPED_TRACE(c.from);
        FlowGame g(FlowGame::Wired);
        g.canvas->TrainingPanelMob.clear();
        SaveLoadScript::SaveCreate();
        SaveLoadScript::Nodes.GamePhase = 2;
        SaveLoadScript::Nodes.Map1[19] = true;
        GameManager::OldActiveWorld = c.from;
        ASSERT_NE(EnterHub(g), nullptr);
        EXPECT_EQ(g.HeroCell(), c.cell);
        DialogPanelScript* panel = g.canvas->DialogPanel->GetComponent<DialogPanelScript>();
        ASSERT_TRUE(g.StepUntil([&] { return GameManager::GameState == States::Dialog; }, 120));
        EXPECT_EQ(panel->_localizePartNum, 4);
        EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 3);
        EXPECT_EQ(g.prefs.GetInt("GamePhase", 0), 3) << "saved at once";
        for (DialogTrigger* zone : g.world.FindObjectsOfType<DialogTrigger>(true)) {
            if (zone->DialogNum != 4) continue;
            EXPECT_FALSE(zone->gameObject().activeSelf()) << "its twin went too";
        }
        for (int i = 0; i < 10 && GameManager::GameState == States::Dialog; ++i)
            g.Press("Return", 30);
        EXPECT_EQ(GameManager::GameState, States::Game);
    }
}

// A zone whose window the story left while the scene runs stays silent.
TEST(HubTalks, AZoneEnteredAfterTheStoryLeftItsWindowSaysNothing) {
    FlowGame g(FlowGame::Wired);
    SaveLoadScript::SaveCreate();
    SaveLoadScript::Nodes.GamePhase = 2;
    ew::GameObject& object = g.world.CreateObject("Zone");
    DialogTrigger& zone = object.AddComponent<DialogTrigger>();
    zone.DialogNum = 4;
    zone.MinPhase = 2;
    zone.MaxPhase = 3;
    g.Step();
    ASSERT_TRUE(object.activeSelf()) << "live at the start";
    SaveLoadScript::Nodes.GamePhase = 3;
    zone.SetDialog();
    EXPECT_NE(GameManager::GameState, States::Dialog);
    EXPECT_FALSE(object.activeSelf());
}

}  // namespace
