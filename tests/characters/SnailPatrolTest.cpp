// Patrolling snails and the cookie snail, on the test level through the real
// loop (replays) and on small boards for the patrol's rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/GhostCellScript.h"
#include "characters/ShailkickScript.h"
#include "characters/SnailWithCookie.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "hero/Controller.h"
#include "tests/characters/CharacterFixture.h"

namespace {

class SnailPatrol : public CharacterTest {};

}  // namespace

TEST_F(SnailPatrol, CatchesTheRaccoonThatStepsIntoItsWay) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-snail-patrol", "test-snail-caught");
    ShailkickScript* snail = h.Get<ShailkickScript>("snail");
    Controller* hero = h.Get<Controller>("hero");
    ASSERT_TRUE(snail && hero);
    ASSERT_TRUE(h.StepUntil([&] { return snail->angry(); }, 400));
    EXPECT_GT(hero->transform().position().z, 0.5f) << "caught stepping onto the snail's row";
    EXPECT_EQ(canvas.delayedRestarts, std::vector<float>{1.5f});
    EXPECT_TRUE(GameManager::LevelRestarted);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_RACCOON_DIE), 1);
    EXPECT_EQ(hero->TriggerCount("Dying"), 1);
    EXPECT_EQ(snail->animation().TriggerCount("angry"), 1);
    // Angry is final: the snail stands, and the catch happened once.
    const ew::Vector3 at = snail->transform().position();
    h.Step(120);
    EXPECT_EQ(snail->transform().position(), at);
    EXPECT_EQ(canvas.delayedRestarts.size(), 1u);
    EXPECT_EQ(hero->TriggerCount("Dying"), 1);
}

TEST_F(SnailPatrol, RaccoonSlipsPastAndTheCookieSnailGivesItsCookieOnce) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    Play(h, "test-snail-patrol", "test-snail-slip-past");
    ShailkickScript* snail = h.Get<ShailkickScript>("snail");
    SnailWithCookie* cookieSnail = h.Get<SnailWithCookie>("cookieSnail");
    Controller* hero = h.Get<Controller>("hero");
    ASSERT_TRUE(snail && cookieSnail && hero);
    h.Step(360);
    EXPECT_FALSE(snail->angry());
    EXPECT_EQ(hero->transform().position().z, 2.0f) << "past the snail's row";
    EXPECT_EQ(GameManager::CookiesLevelCount, 1) << "the snail's cookie counts with the level's";
    h.Step(180);
    EXPECT_EQ(hero->transform().position().x, 1.0f);
    EXPECT_FALSE(snail->angry());
    EXPECT_TRUE(canvas.delayedRestarts.empty());
    EXPECT_TRUE(cookieSnail->given());
    EXPECT_EQ(GameManager::CookiesLevelTaked, 1) << "given once, though the raccoon came up twice";
    EXPECT_EQ(canvas.Count(GameManager::SOUND_COOKIE_ADD), 1);
    ASSERT_TRUE(cookieSnail->_cookie);
    EXPECT_FALSE(cookieSnail->_cookie->activeSelf());
}

TEST(SnailPatrolRules, TurnsAndHats) {
    struct Turn {
        float yaw;
        int32_t modX, modZ;
        int steps;
        float step;
    };
    for (const Turn t :
         {Turn{0, -1, 0, 18, -5}, Turn{0, 0, -1, 36, 5}, Turn{0, 1, 0, 18, 5}, Turn{0, 0, 1, 0, 5},
          Turn{90, 0, 1, 18, -5}, Turn{90, -1, 0, 36, 5}, Turn{180, 1, 0, 18, -5}, Turn{270, 0, -1, 18, -5},
          Turn{45, 1, 0, 18, 5}, Turn{359.7f, -1, 0, 18, -5}}) {
        int steps = -1;
        float step = 0.0f;
        ShailkickScript::TurnFor(t.yaw, t.modX, t.modZ, steps, step);
        EXPECT_EQ(steps, t.steps) << t.yaw << " toward " << t.modX << ", " << t.modZ;
        EXPECT_TRUE(steps == 0 || step == t.step) << t.yaw << " toward " << t.modX << ", " << t.modZ;
    }
    struct Hat {
        int32_t world, level, hat;
    };
    for (const Hat c : {Hat{1, 5, 0}, Hat{2, 1, 2}, Hat{3, 20, 3}, Hat{4, 4, 2}, Hat{4, 16, 2}, Hat{4, 8, 3},
                        Hat{4, 20, 3}, Hat{4, 11, 0}, Hat{4, 1, 0}, Hat{0, 0, 0}}) {
        EXPECT_EQ(ShailkickScript::HatForLevel(c.world, c.level), c.hat) << c.world << "-" << c.level;
    }
}

TEST_F(SnailPatrol, WalksItsLoopTurnsBackAtAnotherSnailAndShowsItsWorldsHat) {
    GameManager::ActiveWorld = 2;
    ew::LogCapture log;
    ew::test::Harness h(RegisterAllComponents);
    // A 3 x 3 board; the loop (2,0) (2,2) (0,2) (0,0) from (0,0); a snail
    // without waypoints stands at (2,1) in the way.
    ASSERT_TRUE(
        h.LoadText("legend = FloorCell\n"
                   "map 0\n"
                   "    ===\n"
                   "    ===\n"
                   "    ===\n"
                   "place PatrolSnail @snail 0 0.5 0 Path=[2 0, 2 2, 0 2, 0 0]\n"
                   "place PatrolSnail @blocker 2 0.5 1\n"));
    ShailkickScript* snail = h.Get<ShailkickScript>("snail");
    ASSERT_TRUE(snail);
    EXPECT_TRUE(log.Contains(ew::LogLevel::Warning, "Shailkick path count = 0"));
    ASSERT_TRUE(snail->World2Hat && snail->World3Hat);
    EXPECT_TRUE(snail->World2Hat->activeSelf());
    EXPECT_FALSE(snail->World3Hat->activeSelf());

    h.Step(2);
    EXPECT_EQ(snail->transform().eulerAngles().y, 90.0f) << "the first leg faces its way at once";
    std::vector<int32_t> heads;  // waypoint indices, as they change
    for (int i = 0; i < 900 && heads.size() < 6; ++i) {
        h.Step();
        const int32_t k = snail->currentPath() < 0 ? 3 : snail->currentPath() % 4;
        if (heads.empty() || heads.back() != k) heads.push_back(k);
    }
    // Toward 0, then 1; blocked by the other snail on the way: back to 0,
    // then 3, 2 and 1, the loop walked backward.
    EXPECT_EQ(heads, (std::vector<int32_t>{0, 1, 0, 3, 2, 1}));
    EXPECT_TRUE(snail->reverted());
    EXPECT_FALSE(snail->angry());
}

TEST_F(SnailPatrol, TurnsBackAtTheEdgeAndCrawlsOverIce) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    // A row of three cells, the middle one ice; the far waypoint lies past the edge.
    ASSERT_TRUE(
        h.LoadText("place FloorCell 0 0 0\n"
                   "place SlidingCell 1 0 0\n"
                   "place FloorCell 2 0 0\n"
                   "place PatrolSnail @snail 0 0.5 0 Path=[5 0, 0 0]\n"));
    ShailkickScript* snail = h.Get<ShailkickScript>("snail");
    ASSERT_TRUE(snail);
    float farthest = 0.0f;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            farthest = std::max(farthest, snail->transform().position().x);
            return snail->reverted();
        },
        400));
    EXPECT_GT(farthest, 1.5f) << "over the ice";
    EXPECT_LE(farthest, 2.0f) << "not past the last cell";
    h.Step(200);
    EXPECT_NEAR(snail->transform().position().y, 0.5f, 1e-3f) << "never stepped off";
    // Its crawl hums whenever the canvas is not playing it already.
    EXPECT_GT(canvas.Count(GameManager::SOUND_SNAIL_GO), 0);
    canvas.playing.insert(GameManager::SOUND_SNAIL_GO);
    const int hums = canvas.Count(GameManager::SOUND_SNAIL_GO);
    h.Step(30);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_SNAIL_GO), hums);
}

TEST_F(SnailPatrol, FallsWhenItsGhostCellVanishesAndIsGoneThoughTheCellComesBack) {
    CharacterCanvas canvas;
    CanvasCalls::Scoped on{canvas};
    ew::test::Harness h(RegisterAllComponents);
    // Two rows: the near one has a ghost cell in its middle, the far one is
    // all stone. Each snail walks its row to and fro.
    ASSERT_TRUE(
        h.LoadText("legend = FloorCell\n"
                   "map 0\n"
                   "    ===\n"
                   "    ...\n"
                   "    =.=\n"
                   "place GhostCell @ghost 1 0 0\n"
                   "place PatrolSnail @snail 0 0.5 0 Path=[2 0, 0 0]\n"
                   "place PatrolSnail @stone 0 0.5 2 Path=[2 2, 0 2]\n"));
    ShailkickScript* snail = h.Get<ShailkickScript>("snail");
    ShailkickScript* stone = h.Get<ShailkickScript>("stone");
    GhostCellScript* ghost = h.Get<GhostCellScript>("ghost");
    ASSERT_TRUE(snail && stone && ghost);
    ghost->StartGhost(false);  // shown, as under its own colour
    ASSERT_TRUE(h.StepUntil([&] { return std::abs(snail->transform().position().x - 1.0f) < 0.1f; }, 400))
        << "the snail crawls onto the ghost cell";
    ghost->StartGhost(true);
    ASSERT_TRUE(h.StepUntil([&] { return snail->falling(); }, 3));
    EXPECT_FALSE(snail->moving());
    // The cell comes back while the snail is still inside it: the snail
    // drops on through and is gone, never lodged in the cell or left hovering.
    h.Step(5);
    ghost->StartGhost(false);
    ASSERT_TRUE(h.StepUntil([&] { return !snail->gameObject().activeSelf(); }, 300))
        << "the death volume below the board takes it";
    EXPECT_LT(snail->transform().position().y, -1.0f);
    EXPECT_TRUE(canvas.delayedRestarts.empty()) << "a lost snail is no death of the raccoon";
    // The other snail never lost its ground.
    EXPECT_FALSE(stone->falling());
    EXPECT_NEAR(stone->transform().position().y, 0.5f, 1e-3f);
}
