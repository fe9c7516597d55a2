// Patrolling snails and the cookie snail, on the test level through the real
// loop (replays) and on small boards for the patrol's rules.
#include <gtest/gtest.h>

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
