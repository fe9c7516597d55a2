// The hub's opening on a new game (the fox's two runs, the gate, the archive
// keeper's lantern and dialog, play starting) through the real loop, and the
// keeper's places and walking rules.
#include <gtest/gtest.h>

#include <optional>

#include "board/CellParticles.h"
#include "board/GridScript.h"
#include "characters/ArchivekeeperScript.h"
#include "characters/CharacterStep.h"
#include "characters/FoxStartGame.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "hero/Controller.h"
#include "tests/characters/StoryFixture.h"

namespace {

class HubOpening : public StoryTest {
protected:
    static CellCoord CellOf(const ew::Component& c) { return RoundedCell(c.transform().position()); }
};

}  // namespace

TEST_F(HubOpening, FromANewGameTheFoxRunsShutsTheGateAndTheKeeperLendsItsLanternBeforePlay) {
    ew::test::Harness h(RegisterAllComponents);
    StoryCanvas& canvas = StoryCanvas::Make(h);
    CanvasCalls::Scoped on{canvas};
    canvas.lines = {"DIALOG_0_1_1", "DIALOG_0_2_1"};
    Place(0, 0);
    Play(h, "test-hub", "");
    FoxStartGame* fox = h.Get<FoxStartGame>("fox");
    ArchivekeeperScript* keeper = h.Get<ArchivekeeperScript>("keeper");
    Controller* hero = h.Get<Controller>("hero");
    ASSERT_TRUE(fox && keeper && hero && fox->Gate);
    GridScript* gate = fox->Gate.get();
    ew::Ref<ew::GameObject> foxObject(&fox->gameObject());
    // What the hub's start does on a first game: the raccoon has no lantern.
    hero->Lantern->gameObject().SetActive(false);
    h.Step(1);
    EXPECT_EQ(GameManager::GameState, States::GameStart);
    EXPECT_EQ(keeper->transform().position(), ew::Vector3(-5.0f, 0.5f, 2.0f));
    ASSERT_TRUE(keeper->Lantern);
    EXPECT_TRUE(keeper->Lantern->activeSelf());

    // Six cells east, then the fox speaks; it waits for the dialog's end.
    ASSERT_TRUE(h.StepUntil([&] { return !canvas.requests.empty(); }, 300));
    EXPECT_EQ(CellOf(*fox), (CellCoord{2, 1}));
    EXPECT_EQ(canvas.requests[0].key, "DIALOG_0_1_1");
    EXPECT_EQ(GameManager::GameState, States::Dialog);
    h.Step(20);
    EXPECT_EQ(CellOf(*fox), (CellCoord{2, 1}));
    EXPECT_EQ(keeper->currentPath(), 0) << "the keeper waits for the third stage";

    // Its end: the second stage, one cell more, the third stage.
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::GameStart2; }, 30));
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::GameStart3; }, 60));
    EXPECT_EQ(CellOf(*fox), (CellCoord{3, 1}));
    EXPECT_TRUE(gate->closed()) << "toggled only at the end of the fox's turn";

    // The turn ends: the gate opens; its clip's end plays the dust, moves on
    // to the fourth stage and closes it again; the fox is gone.
    ASSERT_TRUE(h.StepUntil([&] { return !gate->closed(); }, 30));
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::GameStart4; }, 90));
    EXPECT_TRUE(CellParticles::PlayingOn(gate->particleSystem.get())) << "the gate's dust";
    EXPECT_TRUE(gate->closed());
    h.Step(2);
    EXPECT_FALSE(foxObject);

    // Meanwhile the keeper walks down to the raccoon, lifts the lantern and speaks.
    ASSERT_TRUE(h.StepUntil([&] { return canvas.requests.size() == 2; }, 400));
    EXPECT_EQ(CellOf(*keeper), (CellCoord{-5, -1}));
    EXPECT_EQ(keeper->currentPath(), 2);
    EXPECT_EQ(canvas.requests[1].key, "DIALOG_0_2_1");
    EXPECT_TRUE(keeper->Lantern->GetComponent<ew::Animation>()->IsPlaying("Offer"));
    EXPECT_GE(canvas.Count(GameManager::SOUND_SNAIL_GO), 1) << "its slow steps";

    // Its end starts play: the hub's display, the raccoon walks.
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 60));
    EXPECT_EQ(canvas.hubDisplayShown, 1);
    EXPECT_EQ(canvas.Parts(), (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(h.Input("0 key down Down\n6 key up Down\n"));
    ASSERT_TRUE(h.StepUntil([&] { return CellOf(*hero) == CellCoord{-6, -2}; }, 60));

    // The keeper walks back to its desk and turns there, 150 degrees.
    ASSERT_TRUE(h.StepUntil([&] { return keeper->turnedAtEnd(); }, 900));
    EXPECT_EQ(keeper->transform().position(), ew::Vector3(3.0f, keeper->transform().position().y, 0.0f));
    EXPECT_NEAR(CharacterStep::NormalizeYaw(keeper->transform().eulerAngles().y), 240.0f, 1e-3f)
        << "facing +x, then 150 more";
    EXPECT_TRUE(keeper->Lantern->activeSelf()) << "still its own at phase 0";
    EXPECT_FALSE(hero->Lantern->gameObject().activeSelf());

    // Once the story moves on (the hub's part 3), the raccoon has the lantern.
    SaveLoadScript::Nodes.GamePhase = 1;
    h.Step(2);
    EXPECT_FALSE(keeper->Lantern->activeSelf());
    EXPECT_TRUE(hero->Lantern->gameObject().activeSelf());
    EXPECT_FALSE(hero->AnimBool("NoLantern"));
    EXPECT_EQ(canvas.Parts(), (std::vector<int32_t>{1, 2}));
}

TEST_F(HubOpening, WithACanvasThatHasNoDialogPanelTheOpeningRunsThroughToPlay) {
    ew::test::Harness h(RegisterAllComponents);
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    Place(0, 0);
    Play(h, "test-hub", "");
    ArchivekeeperScript* keeper = h.Get<ArchivekeeperScript>("keeper");
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::GameState == States::Game; }, 900));
    EXPECT_EQ(canvas.dialogs, (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(h.Find("FoxHub"));
    EXPECT_EQ(CellOf(*keeper), (CellCoord{-5, -1}));
    ASSERT_TRUE(h.StepUntil([&] { return keeper->turnedAtEnd(); }, 900));
}

TEST_F(HubOpening, TheKeeperStandsAtItsStoryPhasesPlaceAndTheFoxStaysAway) {
    struct Case {
        bool canvas;
        int32_t phase;
        ew::Vector3 place;
    };
    for (const Case c :
         {Case{false, 0, {3, 0.5f, 0}}, Case{true, 1, {3, 0.5f, 0}}, Case{true, 2, {3, 0.5f, 0}},
          Case{true, 3, {1, 0.5f, -5}}, Case{true, 4, {4, 0.5f, -11}}, Case{true, 9, {4, 0.5f, -11}}}) {
        ew::test::Harness h(RegisterAllComponents);
        StoryCanvas& canvas = StoryCanvas::Make(h);
        std::optional<CanvasCalls::Scoped> on;
        if (c.canvas) on.emplace(canvas);
        SaveLoadScript::Nodes.GamePhase = c.phase;
        Place(0, 0);
        Play(h, "test-hub", "");
        ArchivekeeperScript* keeper = h.Get<ArchivekeeperScript>("keeper");
        ASSERT_TRUE(keeper);
        h.Step(1);
        EXPECT_FALSE(h.Find("FoxHub")) << "no fox after the first visit";
        EXPECT_EQ(GameManager::GameState, States::Game) << "play begins at once";
        EXPECT_EQ(keeper->currentPath(), ArchivekeeperScript::Standing);
        if (c.canvas) {
            EXPECT_FALSE(keeper->Lantern->activeSelf()) << "the raccoon has it";
        }
        const float yaw = keeper->transform().eulerAngles().y;
        h.Step(300);
        const ew::Vector3 at = keeper->transform().position();
        EXPECT_NEAR(at.x, c.place.x, 1e-5f) << "phase " << c.phase;
        EXPECT_NEAR(at.z, c.place.z, 1e-5f) << "phase " << c.phase;
        EXPECT_NEAR(at.y, c.place.y, 0.06f) << "standing on its floor";
        EXPECT_EQ(keeper->transform().eulerAngles().y, yaw) << "it never turns";
        EXPECT_TRUE(canvas.dialogs.empty());
        StoryTest::ResetStory();
    }
}

namespace {

// A keeper on a new game with a route of its own, on wooden cells; the
// opening's third stage holds, so it walks.
class KeeperWalk : public HubOpening {
protected:
    ArchivekeeperScript* Load(ew::test::Harness& h, const std::string& cells, const std::string& path) {
        Place(0, 0);
        std::string text = cells;
        text += "place Archivekeeper @keeper -5 0.5 2 Path=[" + path + "]\n";
        if (!h.LoadText(text)) return nullptr;
        h.Step(1);
        GameManager::GameState = States::GameStart3;
        return h.Get<ArchivekeeperScript>("keeper");
    }
    static std::string Cells(std::initializer_list<std::pair<int, int>> cells) {
        std::string text;
        for (const auto& [x, z] : cells)
            text += "place CellWood " + std::to_string(x) + " 0 " + std::to_string(z) + "\n";
        return text;
    }
};

}  // namespace

TEST_F(KeeperWalk, ADiagonalWaypointIsWalkedDiagonally) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    ArchivekeeperScript* keeper = Load(h, Cells({{-5, 2}, {-4, 1}, {-3, 0}, {-2, 0}}), "-3 0, -2 0");
    ASSERT_TRUE(keeper);
    ew::Rigidbody* body = keeper->gameObject().GetComponent<ew::Rigidbody>();
    ASSERT_TRUE(h.StepUntil([&] { return keeper->moving(); }, 10));
    h.Step(20);
    EXPECT_FLOAT_EQ(body->velocity.x, 1.2f);
    EXPECT_FLOAT_EQ(body->velocity.z, -1.2f);
    EXPECT_FLOAT_EQ(CharacterStep::NormalizeYaw(keeper->transform().eulerAngles().y), 180.0f)
        << "the first run faces -z at once";
    ASSERT_TRUE(h.StepUntil([&] { return keeper->currentPath() == 1; }, 300));
    EXPECT_EQ(keeper->transform().position().x, -3.0f);
    EXPECT_EQ(keeper->transform().position().z, 0.0f);
}

TEST_F(KeeperWalk, AWaypointOffTheDiagonalIsReachedDiagonallyThenStraightOn) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    ArchivekeeperScript* keeper = Load(h, Cells({{-5, 2}, {-4, 1}, {-3, 1}, {-2, 1}}), "-2 1");
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(h.StepUntil([&] { return keeper->currentPath() == 1; }, 400));
    EXPECT_EQ(keeper->transform().position().x, -2.0f);
    EXPECT_EQ(keeper->transform().position().z, 1.0f) << "not carried on past z 1";
}

TEST_F(KeeperWalk, WithoutFloorAheadItWaitsAndTriesAgainEveryFrame) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    // Down to (-5, -2): no floor at (-5, 1) at first, and none at (-5, -1)
    // below the run's second cell.
    ArchivekeeperScript* keeper = Load(h, Cells({{-5, 2}, {-5, 0}, {-5, -2}}), "-5 -2");
    ASSERT_TRUE(keeper);
    h.Step(60);
    EXPECT_FALSE(keeper->moving());
    EXPECT_EQ(CellOf(*keeper), (CellCoord{-5, 2}));
    ASSERT_TRUE(h.LoadText("place CellWood -5 0 1\n"));
    ASSERT_TRUE(h.StepUntil([&] { return keeper->moving(); }, 2)) << "the next frame's test finds it";
    // It stops on the last cell with floor ahead, and waits there.
    ASSERT_TRUE(h.StepUntil([&] { return !keeper->moving(); }, 300));
    EXPECT_EQ(keeper->transform().position().z, 0.0f);
    EXPECT_EQ(keeper->currentPath(), 0);
    h.Step(60);
    EXPECT_EQ(keeper->transform().position().z, 0.0f);
    ASSERT_TRUE(h.LoadText("place CellWood -5 0 -1\n"));
    ASSERT_TRUE(h.StepUntil([&] { return keeper->currentPath() == 1; }, 300));
    EXPECT_EQ(keeper->transform().position().z, -2.0f);
}

TEST_F(KeeperWalk, ItsDialogOpensOnceAfterTheSecondWaypointThoughEveryFrameAsks) {
    CharacterCanvas canvas;
    canvas.dialogsOpen = true;  // a panel that opens it and leaves the state alone
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    ArchivekeeperScript* keeper = Load(h, Cells({{-5, 2}, {-5, 1}, {-5, 0}}), "-5 1, -5 0, -5 1");
    ASSERT_TRUE(keeper);
    GameManager::GameState = States::GameStart4;
    ASSERT_TRUE(h.StepUntil([&] { return !canvas.dialogs.empty(); }, 300));
    EXPECT_EQ(keeper->currentPath(), 2);
    h.Step(120);
    EXPECT_EQ(canvas.dialogs, std::vector<int32_t>{2});
    EXPECT_EQ(keeper->currentPath(), 2) << "no walking on meanwhile";
}
