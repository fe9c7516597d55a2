// Ghost cells: their shader values through appearing and vanishing in both
// looks, the trap cell's swap with its chime and colour slide, requests for
// the state a cell is already in, and the death of a hero caught inside a
// cell that becomes solid.
#include <gtest/gtest.h>

#include "board/GhostCellLook.h"
#include "tests/game/HeroBoardFixture.h"

namespace {

using ew::Color;

class GhostCell : public ::testing::Test {
protected:
    HeroBoard board;
    CanvasRecorder canvas;
    CanvasCalls::Scoped installed{canvas};

    static float Dissitive(GhostCellScript& c, int i = 0) {
        return c.myRenderer->material(i).GetFloat("_Dissitive");
    }
    static float Power(GhostCellScript& c) { return c.myRenderer->material(0).GetFloat("_FreshnelPower"); }
    static Color Fresnel(GhostCellScript& c, int n) {
        return c.myRenderer->material(0).GetColor(n == 1 ? "_FresnelColor1" : "_FresnelColor2");
    }
    static float Cutoff(const ew::Ref<ew::Renderer>& r) { return r->material(0).GetFloat("_Cutoff"); }
    static bool CollidersOn(GhostCellScript& c) {
        for (const auto& col : c.myCollider) {
            if (!col->enabled()) return false;
        }
        return !c.myCollider.empty();
    }
};

TEST_F(GhostCell, SinglePartLookAtCreationAppearAndVanish) {
    GhostCellScript& cell = board.Ghost(0, 0, 0, {Color::Red()}, {Color::Blue()});
    EXPECT_TRUE(cell.Ghost);
    EXPECT_EQ(cell.myCollider.size(), 2u);
    EXPECT_FALSE(CollidersOn(cell)) << "a cell starts as a ghost";
    EXPECT_EQ(cell.NewGhostColor, Color(0.7058824f, 0.15686275f, 0.15686275f, 1));
    EXPECT_EQ(Fresnel(cell, 1), cell.NewGhostColor);
    EXPECT_EQ(Fresnel(cell, 2), cell.NewTrapColor);
    EXPECT_FLOAT_EQ(Dissitive(cell), 0.4f);
    EXPECT_FLOAT_EQ(Dissitive(cell, 1), 0.4f);

    cell.StartGhost(false);
    EXPECT_FALSE(cell.Ghost);
    EXPECT_TRUE(CollidersOn(cell)) << "the colliders switch at once";
    board.Fixed(10);
    // The routine sets its first value at once, before the first physics step.
    EXPECT_NEAR(Dissitive(cell), 0.4f + 0.6f * 0.22f / 0.5f, 1e-4f);
    board.Fixed(16);
    EXPECT_FLOAT_EQ(Dissitive(cell), 1.0f);
    EXPECT_FLOAT_EQ(Power(cell), 0.0f) << "no rim in normal mode";

    cell.StartGhost(true);
    EXPECT_FALSE(CollidersOn(cell));
    board.Fixed(5);
    EXPECT_NEAR(Dissitive(cell), 1.0f - 6 * 0.02f / 0.5f, 1e-4f);
    board.Fixed(12);  // 0.6 of TimeColor: 15 steps, and the snap
    EXPECT_FLOAT_EQ(Dissitive(cell), 0.4f);
    EXPECT_TRUE(canvas.sounds.empty()) << "a vanish by colour does not chime";
}

TEST_F(GhostCell, RequestForTheCurrentStateChangesNothing) {
    GhostCellScript& cell = board.Ghost(0, 0, 0, {Color::Red()}, {Color::Blue()});
    cell.StartGhost(true);  // already a ghost
    board.Fixed(5);
    EXPECT_FLOAT_EQ(Dissitive(cell), 0.4f);
    EXPECT_EQ(cell.RoutineCount(), 0u);
    cell.StartGhost(false);
    board.Fixed(30);
    cell.StartGhost(false);  // already solid
    EXPECT_EQ(cell.RoutineCount(), 0u);
    EXPECT_FLOAT_EQ(Dissitive(cell), 1.0f);
    EXPECT_TRUE(canvas.sounds.empty());
}

TEST_F(GhostCell, HardcoreRimRampsToTwentyAndBack) {
    GameManager::HardMode = true;
    GhostCellScript& cell = board.Ghost(0, 0, 0, {Color::Green()});
    cell.StartGhost(false);
    board.Fixed(5);
    EXPECT_NEAR(Power(cell), 6 * 0.02f * 20.0f / 0.5f, 1e-3f);
    board.Fixed(25);
    EXPECT_FLOAT_EQ(Power(cell), 20.0f);
    cell.StartGhost(true);
    board.Fixed(5);
    EXPECT_NEAR(Power(cell), (Dissitive(cell) - 0.4f) * 20.0f / 0.6f, 1e-3f);
    board.Fixed(15);
    EXPECT_FLOAT_EQ(Power(cell), 0.0f);
}

TEST_F(GhostCell, TwoPartLookCutsOutBetweenItsTwoValues) {
    GhostCellScript& cell = board.Ghost(0, 0, 0, {Color::Blue()}, {Color::Red()}, true);
    const ew::Ref<ew::Renderer>& up = cell.UpRenderer[0];
    const ew::Ref<ew::Renderer>& down = cell.DownRenderer[0];
    EXPECT_EQ(up->material(0).GetColor("_BaseColor"), Color(0.3137255f, 0.3137255f, 1, 1));
    EXPECT_EQ(up->material(0).GetColor("_EmissionColor"), Color(0, 0, 0.27450982f, 1));
    EXPECT_EQ(down->material(0).GetColor("_BaseColor"), Color(1, 0.3137255f, 0.3137255f, 1));

    cell.StartGhost(false);
    board.Fixed(10);
    EXPECT_NEAR(Cutoff(up), (0.5f - 0.22f) * 0.075f / 0.5f + 0.7f, 1e-4f);
    board.Fixed(20);
    EXPECT_FLOAT_EQ(Cutoff(up), 0.7f);
    EXPECT_FLOAT_EQ(Cutoff(down), 0.7f);
    EXPECT_EQ(cell.RoutineCount(), 0u);
    cell.StartGhost(true);
    board.Fixed(30);
    EXPECT_FLOAT_EQ(Cutoff(up), 0.775f);
    EXPECT_FLOAT_EQ(Cutoff(down), 0.775f);
}

// The hero walks onto a red/blue trap cell under red light and off it again.
TEST_F(GhostCell, TrapCellSwapsChimesAndSlidesItsColours) {
    board.Floor(-1, 1, -1, 1);
    board.world.DestroyImmediate(*board.world.Find("Cell 1,0,0"));
    board.Cell(2, 0, 0);
    GhostCellScript& trap = board.Ghost(1, 0, 0, {Color::Red()}, {Color::Blue()});
    board.MakeHero(0, 1);
    board.StartLevel();
    ASSERT_FALSE(trap.Ghost);

    for (int i = 0; i < 2; ++i) {
        board.Press(0, 1);
        board.Fixed(3);
        board.Release();
        board.Settle();
    }
    ASSERT_EQ(board.HeroPos().x, 2.0f);
    EXPECT_TRUE(trap.trapcolor);
    EXPECT_TRUE(trap.Ghost);
    EXPECT_EQ(trap.cubeColor, std::vector<Color>{Color::Blue()});
    EXPECT_EQ(canvas.Count(GameManager::SOUND_2COLORS_CUBE), 1);
    for (const auto& sound : canvas.sounds) {
        if (sound.number == GameManager::SOUND_2COLORS_CUBE) {
            EXPECT_FLOAT_EQ(sound.volume, 0.1f);
        }
    }
    // After the fade and the 0.6 s slide the two sides have changed places.
    board.Seconds(1.0f);
    EXPECT_EQ(Fresnel(trap, 1), trap.NewTrapColor);
    EXPECT_EQ(Fresnel(trap, 2), trap.NewGhostColor);

    // Blue light brings it back; a vanish by colour afterwards does not chime.
    GameManager::MobileChangeLightLeft = true;
    GameManager::ChangeLight = true;
    board.Settle();
    EXPECT_FALSE(trap.Ghost);
    GameManager::ChangeLight = true;
    board.Settle();
    EXPECT_TRUE(trap.Ghost);
    board.Seconds(1.0f);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_2COLORS_CUBE), 1);
}

// A tap move whose later cell has no ground ends on the trap cell the hero
// stands on: that cell must not swap under it, only when it is left.
TEST_F(GhostCell, TrapCellHoldsWhenAMoveStopsOnIt) {
    board.Floor(-1, 0, -1, 1);
    board.Cell(3, 0, 0);
    GhostCellScript& trap = board.Ghost(1, 0, 0, {Color::Red()}, {Color::Blue()});
    board.MakeHero(0, 1);
    board.StartLevel();
    board.Tap(3.0f, 0.0f);  // x = 2 has no ground
    board.Settle();
    board.Seconds(0.5f);
    EXPECT_EQ(board.HeroPos().x, 1.0f);
    EXPECT_FALSE(trap.trapcolor);
    EXPECT_FALSE(trap.Ghost);
    EXPECT_TRUE(board.hero->isGrounded());
    EXPECT_EQ(canvas.Count(GameManager::SOUND_2COLORS_CUBE), 0);
}

TEST_F(GhostCell, RedAndYellowCellFollowsTheLanternAndItsOrb) {
    board.Floor(-1, 1, -1, 1);
    GhostCellScript& cell = board.Ghost(-1, 0, -3, {Color::Red(), Color(1, 1, 0, 1)});
    board.Orb(1, 0, Color::Green());
    board.MakeHero(0, 1);
    board.StartLevel();
    EXPECT_FALSE(cell.Ghost) << "red";
    board.Press(0, 1);
    board.Fixed(3);
    board.Release();
    board.Settle();
    GameManager::Use = true;
    board.Settle();
    EXPECT_FALSE(cell.Ghost) << "red with a green orb";
    GameManager::MobileChangeLightLeft = true;
    GameManager::ChangeLight = true;
    board.Settle();
    EXPECT_TRUE(cell.Ghost) << "blue with a green orb";
}

TEST_F(GhostCell, BecomingSolidAroundTheHeroKillsIt) {
    board.Floor(-1, 2, -1, 1);
    // A green wall in +x: a ghost under red, so the hero walks into it.
    GhostCellScript& wall = board.Ghost(1, 1, 0, {Color::Green()});
    board.MakeHero(0, 1);
    board.StartLevel();
    board.Press(0, 1);
    board.Fixed(3);
    board.Release();
    board.Settle();
    ASSERT_EQ(board.HeroPos().x, 1.0f);
    EXPECT_TRUE(canvas.restarts.empty());

    GameManager::ChangeLight = true;  // red -> green
    board.Settle();
    EXPECT_FALSE(wall.Ghost);
    ASSERT_EQ(canvas.restarts.size(), 1u);
    EXPECT_TRUE(canvas.restarts[0]) << "a restart after death";
}

TEST_F(GhostCell, StandingOnASolidCellIsNoDeath) {
    board.Floor(-1, 1, -1, 1);
    board.world.DestroyImmediate(*board.world.Find("Cell 1,0,0"));
    board.Ghost(1, 0, 0, {Color::Red(), Color::Green()});
    board.MakeHero(0, 1);
    board.StartLevel();
    board.Press(0, 1);
    board.Fixed(3);
    board.Release();
    board.Settle();
    ASSERT_EQ(board.HeroPos().x, 1.0f);
    GameManager::ChangeLight = true;
    board.Settle();
    board.Seconds(0.5f);
    EXPECT_TRUE(canvas.restarts.empty());
    EXPECT_TRUE(board.hero->isGrounded());
}

}  // namespace
