// Chasing snails, the boss's trail and their spawn points: the test level
// through the real loop, and the trail's rules on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "characters/ShailkickBossController.h"
#include "characters/SpawnPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "hero/Controller.h"
#include "tests/characters/CharacterFixture.h"

namespace {

class SnailBoss : public CharacterTest {};

CellCoord CellOf(const ew::Behaviour& b) {
    return RoundedCell(b.transform().position());
}

}  // namespace

TEST_F(SnailBoss, ChasingSnailComesChasesLosesTheRaccoonAndFadesOut) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-snail-chase", "test-snail-chase");
    ShailkickBossController* snail = h.Get<ShailkickBossController>("chaser");
    SpawnPoint* spawn = h.Get<SpawnPoint>("spawn");
    Controller* hero = h.Get<Controller>("hero");
    ASSERT_TRUE(snail && spawn && hero);
    EXPECT_FALSE(snail->gameObject().activeSelf());

    h.Step(30);
    ASSERT_EQ(GameManager::GameState, States::Game);
    spawn->Spawn();
    EXPECT_TRUE(snail->gameObject().activeSelf());
    EXPECT_EQ(snail->cells().size(), 12u) << "the area listed as one group";
    EXPECT_EQ(snail->dissolve(), 1.0f) << "comes in unseen";
    EXPECT_EQ(CellOf(*snail), (CellCoord{4, 1}));
    h.Step(45);
    EXPECT_EQ(snail->dissolve(), 0.0f) << "faded in within half a second";
    EXPECT_FALSE(snail->raccoonIsHere());

    // The raccoon comes into the field: the snail leaves its route for it.
    ASSERT_TRUE(h.StepUntil([&] { return snail->raccoonIsHere(); }, 120));
    ASSERT_TRUE(h.StepUntil(
        [&] {
            return CellOf(*snail) == CellCoord{3, 0};
        },
        200))
        << "heads west after the raccoon";
    // It leaves again; the snail walks to the end of its route and goes.
    ASSERT_TRUE(h.StepUntil([&] { return hero->transform().position().x == 0.0f && !hero->moving(); }, 200));
    ASSERT_TRUE(h.StepUntil([&] { return snail->teleporting(); }, 600));
    EXPECT_EQ(CellOf(*snail), (CellCoord{4, -1})) << "the last cell of its route";
    ASSERT_TRUE(h.StepUntil([&] { return !snail->gameObject().activeSelf(); }, 60));
    EXPECT_FALSE(snail->angry());
    EXPECT_TRUE(canvas.delayedRestarts.empty());

    // The flying hum, looped, only while it is not already playing.
    const int hums = canvas.Count(GameManager::SOUND_SNAIL_FLYING);
    EXPECT_GT(hums, 0);
    for (const CharacterCanvas::Sound& s : canvas.sounds) {
        EXPECT_TRUE(s.number != GameManager::SOUND_SNAIL_FLYING || s.loop);
    }

    // Called again, it comes back at the spawn point; a second call while it
    // is out does nothing.
    spawn->Spawn();
    EXPECT_TRUE(snail->gameObject().activeSelf());
    EXPECT_EQ(CellOf(*snail), (CellCoord{4, 1}));
    h.Step(40);
    const ew::Vector3 at = snail->transform().position();
    spawn->Spawn();
    EXPECT_EQ(snail->transform().position(), at);
    EXPECT_EQ(snail->dissolve(), 0.0f);
    canvas.playing.insert(GameManager::SOUND_SNAIL_FLYING);
    const int before = canvas.Count(GameManager::SOUND_SNAIL_FLYING);
    h.Step(10);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_SNAIL_FLYING), before);
}

TEST_F(SnailBoss, SnailThatWalksItsWholeRouteAloneFadesOutAtItsEnd) {
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-snail-chase", "");
    ShailkickBossController* wanderer = h.Get<ShailkickBossController>("wanderer");
    ASSERT_TRUE(wanderer);
    ASSERT_TRUE(h.StepUntil([&] { return !wanderer->gameObject().activeSelf(); }, 400));
    EXPECT_EQ(CellOf(*wanderer), (CellCoord{1, 1}));
    EXPECT_EQ(wanderer->currentPath(), 0);
}

TEST_F(SnailBoss, TrailCutsOutTheRaccoonsLoopsAndKeepsCellsBehind) {
    ew::test::Harness h(RegisterAllComponents);
    ASSERT_TRUE(h.LoadText("place SnailBoss @boss 2 0.5 0\n"));
    ShailkickBossController* boss = h.Get<ShailkickBossController>("boss");
    ASSERT_TRUE(boss);
    for (CellCoord c : {CellCoord{2, 0}, CellCoord{3, 0}, CellCoord{4, 0}, CellCoord{3, 0}})
        boss->AddPath(c.x, c.z);
    EXPECT_EQ(boss->trail(), (std::vector<CellCoord>{{2, 0}, {3, 0}}));
    // Once the boss has passed (2, 0), a visit there is a new entry.
    boss->SetCurrentPath(2);
    boss->AddPath(2, 0);
    EXPECT_EQ(boss->trail(), (std::vector<CellCoord>{{2, 0}, {3, 0}, {2, 0}}));
}

TEST_F(SnailBoss, BossFollowsTheTrailInItsFieldAndGoesBackToItsRoute) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-snail-boss", "");
    // Two cells east into the boss's field, a step north in it, and back out.
    ASSERT_TRUE(
        h.Input("40 key down Up\n46 key up Up\n70 key down Up\n76 key up Up\n"
                "100 key down Left\n106 key up Left\n130 key down Down\n136 key up Down\n"));
    ShailkickBossController* boss = h.Get<ShailkickBossController>("boss");
    Controller* hero = h.Get<Controller>("hero");
    ASSERT_TRUE(boss && hero);
    h.Step(30);
    EXPECT_TRUE(boss->moving()) << "walking its route";
    ASSERT_TRUE(h.StepUntil([&] { return !boss->trail().empty(); }, 120));
    EXPECT_EQ(boss->trail().front(), (CellCoord{2, 0})) << "where the raccoon was first seen";
    EXPECT_EQ(boss->currentPath(), 0) << "a new trail counts from its start";
    ASSERT_TRUE(h.StepUntil([&] { return boss->trail().size() == 2; }, 120));
    EXPECT_EQ(boss->trail().back(), (CellCoord{2, 1}));
    // Out of the field: the trail is gone and the boss takes up its route
    // again from where it stands.
    ASSERT_TRUE(h.StepUntil([&] { return boss->trail().empty(); }, 120));
    EXPECT_FALSE(boss->angry());
    EXPECT_TRUE(canvas.delayedRestarts.empty());
    ASSERT_TRUE(h.StepUntil([&] { return !boss->moving(); }, 300));
    h.Step(300);
    EXPECT_TRUE(std::find(boss->cellsPath().begin(), boss->cellsPath().end(), CellOf(*boss)) !=
                boss->cellsPath().end())
        << "back on its route";
}

TEST_F(SnailBoss, MiniBossTrailIsMadeOfTheSearchsFirstSteps) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-snail-boss", "");
    // Over the bridge north and one cell into the mini-boss's field.
    ASSERT_TRUE(
        h.Input("40 key down Up\n46 key up Up\n70 key down Left\n76 key up Left\n"
                "100 key down Left\n106 key up Left\n130 key down Left\n136 key up Left\n"
                "160 key down Up\n166 key up Up\n"));
    ShailkickBossController* mini = h.Get<ShailkickBossController>("mini");
    ASSERT_TRUE(mini);
    CellCoord from{};
    ASSERT_TRUE(h.StepUntil(
        [&] {
            from = CellOf(*mini);
            return !mini->trail().empty();
        },
        300));
    // One step from where it stood, on a shortest way to the raccoon at (2, 3).
    const CellCoord step = mini->trail().front();
    EXPECT_EQ(std::abs(step.x - from.x) + std::abs(step.z - from.z), 1);
    EXPECT_LT(std::abs(step.x - 2) + std::abs(step.z - 3), std::abs(from.x - 2) + std::abs(from.z - 3));
    EXPECT_TRUE(canvas.delayedRestarts.empty());
}
