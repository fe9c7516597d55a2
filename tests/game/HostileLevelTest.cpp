// The game's own levels given values far off any board: refused at the
// loader, and the hero's cell rounding saturates instead of overflowing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/GameComponents.h"
#include "hero/HeroComponents.h"
#include "hero/HeroMoveRules.h"
#include "tests/support/Harness.h"

namespace {

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

// This line reached an unchecked cast to a 32-bit cell in the hero's rounding.
TEST(HostileLevel, AHeroPlacedFarOffTheBoardIsRefused) {
    ew::test::Harness h(RegisterAll);
    ew::SceneLoadResult loaded = h.LoadText("place Hero @hero 3e9 0.5 1\n", "far.level");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error,
              "far.level:1: place needs a position: three numbers x y z after the prefab and id "
              "(number 3e9 is out of range (at most 1000000 either way))");
}

TEST(HostileLevel, CellRoundingSaturates) {
    EXPECT_EQ(HeroMoveRules::RoundHalfEven(3e9f), 2000000000);
    EXPECT_EQ(HeroMoveRules::RoundHalfEven(-3e9f), -2000000000);
    EXPECT_EQ(HeroMoveRules::RoundHalfEven(std::numeric_limits<float>::infinity()), 2000000000);
    EXPECT_EQ(HeroMoveRules::RoundHalfEven(2.5f), 2);
    EXPECT_EQ(HeroMoveRules::RoundHalfEven(-1.5f), -2);
    EXPECT_EQ(HeroMoveRules::RoundedCell(ew::Vector3(1e12f, 0.5f, -1e12f)).x, 2e9f);
}

}  // namespace
