// A catch restarts the level through the game's own canvas: the patrolling
// snail that the raccoon walks into stops, the raccoon dies once, and after
// the catch's pause the loading cover brings the level back as it began,
// the raccoon at its start and the snail on its loop again.

#include <gtest/gtest.h>

#include "characters/ShailkickScript.h"
#include "tests/game/FlowGame.h"

namespace {

// The level's one patrolling snail.
ShailkickScript* Snail(ew::test::FlowGame& g) {
    return g.world.FindObjectOfType<ShailkickScript>();
}

}  // namespace

TEST(CatchRestart, ACaughtRaccoonStartsTheLevelAgainWithTheSnailBackOnItsLoop) {
    ew::test::FlowGame g;
    ASSERT_TRUE(g.canvas);
    ASSERT_TRUE(g.Open("test-snail-patrol"));
    ASSERT_TRUE(g.Replay("tests/game/replays/test-snail-caught.replay", 0));
    ASSERT_TRUE(g.UntilState(States::Game, 240)) << "play begins after the entry step";
    const ew::Vector3 startCell = g.HeroCell();
    ShailkickScript* snail = Snail(g);
    ASSERT_TRUE(snail);
    const ew::Vector3 snailStart = snail->transform().position();

    ASSERT_TRUE(g.StepUntil([&] { return snail->angry(); }, 400)) << "the snail catches the raccoon";
    EXPECT_EQ(GameManager::GameState, States::Restart);
    const int loads = g.scenes().loadCount();
    // The catch holds the picture for 1.5 s before the cover comes up.
    g.Step(60);
    EXPECT_EQ(g.scenes().loadCount(), loads) << "not reloaded during the catch's pause";
    ASSERT_TRUE(g.StepUntil([&] { return g.scenes().loadCount() > loads; }, 120)) << "the level reloads";
    EXPECT_EQ(g.scenes().loadCount(), loads + 1) << "once";

    ASSERT_TRUE(g.UntilState(States::Game, 240)) << "play begins again";
    EXPECT_EQ(g.HeroCell(), startCell);
    ShailkickScript* again = Snail(g);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->angry());
    EXPECT_LT(glm::length(again->transform().position() - snailStart), 1.5f) << "the snail near its start";
    const ew::Vector3 at = again->transform().position();
    g.Step(60);
    EXPECT_NE(again->transform().position(), at) << "the snail crawls its loop again";
    EXPECT_FALSE(again->angry());
}
