// The lantern's colours and the orbs through the real frame loop: the colour
// cycles, carried-orb sums tested by ghost cells, taking, dropping (and the
// pin it makes), exchanging, and the requests that are dropped.
#include <gtest/gtest.h>

#include "engine/input/InputEvent.h"
#include "tests/game/HeroBoardFixture.h"

namespace {

using ew::Color;

const Color kYellow{1, 1, 0, 1};
const Color kCyan{0, 1, 1, 1};
const Color kMagenta{1, 0, 1, 1};

// Each test lays its own orbs or special cells first, then calls Start, and from there drives the
// hero by requests and steps that run until the board is at rest. The four coloured cells serve as
// probes: whether each is solid or a ghost shows which light the board sees.
class LanternOrb : public ::testing::Test {
protected:
    HeroBoard board;
    CanvasRecorder canvas;
    // Declared after the canvas it refers to, so it is also destroyed before it.
    CanvasCalls::Scoped installed{canvas};
    // One cell of each colour, away from the walk.
    GhostCellScript* red = nullptr;
    GhostCellScript* green = nullptr;
    GhostCellScript* blue = nullptr;
    GhostCellScript* yellow = nullptr;

    // No hero is made here, so a test can still swap floor cells and add orbs before the level
    // starts.
    void SetUp() override {
        board.Floor(-2, 2, -2, 2);
        red = &board.Ghost(-2, 0, -4, {Color::Red()});
        green = &board.Ghost(-1, 0, -4, {Color::Green()});
        blue = &board.Ghost(0, 0, -4, {Color::Blue()});
        yellow = &board.Ghost(1, 0, -4, {kYellow});
    }
    void Start() {
        board.MakeHero(0, 1);
        board.StartLevel();
    }
    // The direction is written on each call, so a left turn does not leak into the next right one.
    void ChangeLight(bool left) {
        GameManager::MobileChangeLightLeft = left;
        GameManager::ChangeLight = true;
        board.Settle();
    }
    // One request serves for taking, dropping and exchanging; which one happens depends on what
    // the hero carries and what lies in reach.
    void Use() {
        GameManager::Use = true;
        board.Settle();
    }
    // Moves one cell: v runs along x and h = 1 goes towards -z, so Walk(0, 1) from (0, 0) ends at
    // (1, 0). The key is let go after three physics steps, and settling finishes the move before
    // the caller checks anything.
    void Walk(int h, int v) {
        board.Press(h, v);
        board.Fixed(3);
        board.Release();
        board.Settle();
    }
};

// Yellow contains red, yet its cell stays a ghost under red light: a cell matches whole colours,
// not single channels.
TEST_F(LanternOrb, StartsRedWithOnlyRedCellsSolid) {
    Start();
    EXPECT_EQ(board.hero->lightState(), LightState::Red);
    EXPECT_FALSE(red->Ghost);
    EXPECT_TRUE(green->Ghost);
    EXPECT_TRUE(blue->Ghost);
    EXPECT_TRUE(yellow->Ghost);
}

TEST_F(LanternOrb, ColoursCycleInBothOrdersAndTellTheAmuletWhatWasLeft) {
    Start();
    struct Step {
        bool left;
        LightState state;
        Color old;
        GhostCellScript* solid;
    };
    // The rows build on each other: each old colour is the state of the row before, starting from
    // Red. Three right turns close the circle, then three left turns close it the other way.
    const Step steps[] = {
        {false, LightState::Green, Color::Red(), green}, {false, LightState::Blue, Color::Green(), blue},
        {false, LightState::Red, Color::Blue(), red},    {true, LightState::Blue, Color::Red(), blue},
        {true, LightState::Green, Color::Blue(), green}, {true, LightState::Red, Color::Green(), red},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.state));
        ChangeLight(s.left);
        EXPECT_EQ(board.hero->lightState(), s.state);
        EXPECT_EQ(board.hero->lightColor(), LanternColors::Pure(s.state));
        EXPECT_EQ(board.hero->Lantern->color, LanternColors::Pure(s.state));
        EXPECT_EQ(board.hero->LanternMesh->material(1).GetColor("_Color"), LanternColors::Pure(s.state));
        ASSERT_FALSE(canvas.amuletOldColors.empty());
        EXPECT_EQ(canvas.amuletOldColors.back(), s.old);
        EXPECT_EQ(canvas.amuletRight.back(), !s.left);
        // Exactly one cell is solid after each change. Yellow is never the one, since no plain
        // lantern colour equals it.
        for (GhostCellScript* cell : {red, green, blue, yellow})
            EXPECT_EQ(cell->Ghost, cell != s.solid);
    }
    EXPECT_EQ(canvas.Count(GameManager::SOUND_SWITCH_COLOR), 6);
    EXPECT_FALSE(GameManager::ChangeLight) << "a left-hand request is cleared once the change has started";
}

TEST_F(LanternOrb, CarriedGreenOrbAddsToEveryColour) {
    Firefly& orb = board.Orb(1, 0, Color::Green());
    Start();
    Walk(0, 1);  // onto the orb's cell
    ASSERT_EQ(board.hero->firefly(), &orb);
    // Standing on the orb's cell only announces it to the display; nothing is taken until Use.
    EXPECT_EQ(canvas.display, (std::vector<std::string>{"visible", "hint0"}));
    Use();
    EXPECT_EQ(board.hero->fireflyColor(), Color::Green());
    EXPECT_EQ(board.hero->lightColor(), kYellow);
    EXPECT_EQ(board.hero->nextColor(), kYellow);
    EXPECT_EQ(board.hero->firefly(), nullptr);
    EXPECT_EQ(board.world.FindObjectOfType<Firefly>(true), nullptr) << "the orb taken is gone";
    EXPECT_EQ(canvas.Count(GameManager::SOUND_FIREFLY_ADD), 1);
    EXPECT_EQ(canvas.amuletOrbs.back(), Color::Green());
    // Red light plus the green orb is yellow, so the yellow cell turns solid and the red one gives
    // way, although the lantern's own state is still Red.
    EXPECT_FALSE(yellow->Ghost);
    EXPECT_TRUE(red->Ghost);

    // Green plus green is capped at plain green, so the green cell holds.
    ChangeLight(false);  // green + green
    EXPECT_EQ(board.hero->lightColor(), Color::Green());
    EXPECT_FALSE(green->Ghost);
    // Cyan is on none of the four cells' lists, so all of them are ghosts.
    ChangeLight(false);  // blue + green
    EXPECT_EQ(board.hero->lightColor(), kCyan);
    EXPECT_EQ(board.hero->nextColor(), kCyan);
    for (GhostCellScript* cell : {red, green, blue, yellow})
        EXPECT_TRUE(cell->Ghost);
}

TEST_F(LanternOrb, RequestsWhileBusyAreDroppedNotQueued) {
    Start();
    // Walk would settle the board and end the move; the requests have to arrive while the hero is
    // still on its way.
    board.Press(0, 1);
    board.Fixed(3);
    board.Release();
    ASSERT_TRUE(board.hero->moving());
    GameManager::ChangeLight = true;
    GameManager::Use = true;  // nothing to take or drop: ignored as well
    // A single frame clears the request. Settling afterwards shows that it was not kept for the
    // end of the move.
    board.Frames(1);
    EXPECT_FALSE(GameManager::ChangeLight);
    board.Settle();
    EXPECT_EQ(board.hero->lightState(), LightState::Red);
    EXPECT_EQ(board.hero->TriggerCount("ChangeColor"), 0);
}

TEST_F(LanternOrb, DropRefusedWithNothingCarriedOrOnATrapCell) {
    // A trap cell, solid for red and yellow, replaces the floor at (0, -1).
    board.world.DestroyImmediate(*board.world.Find("Cell 0,0,-1"));
    // Solid for yellow too, because the hero arrives carrying green under red light and would
    // otherwise find no footing.
    GhostCellScript& trap = board.Ghost(0, 0, -1, {Color::Red(), kYellow}, {Color::Blue()});
    board.Orb(1, 0, Color::Green());
    Start();
    Use();  // nothing carried
    EXPECT_EQ(board.hero->TriggerCount("DropSphere"), 0);
    EXPECT_EQ(board.hero->fireflyState(), OrbState::None);

    Walk(0, 1);  // take the orb at (1, 0)
    Use();
    ASSERT_EQ(board.hero->fireflyColor(), Color::Green());
    // Back to (0, 0), then right onto the trap at (0, -1).
    Walk(0, -1);
    Walk(1, 0);  // right: -z, onto the trap cell
    ASSERT_EQ(board.hero->ghostCell(), &trap);
    Use();
    EXPECT_EQ(board.hero->TriggerCount("DropSphere"), 0);
    EXPECT_EQ(board.hero->fireflyColor(), Color::Green());
    EXPECT_FALSE(trap.glowBall);
}

TEST_F(LanternOrb, DroppedOrbPinsTheCellUntilTakenBack) {
    // A cell solid for red and yellow replaces the floor at (1, 0).
    board.world.DestroyImmediate(*board.world.Find("Cell 1,0,0"));
    // Both colours are needed: yellow carries the hero while it holds the green orb, and red does
    // so once the orb is dropped and the light falls back to red.
    GhostCellScript& cell = board.Ghost(1, 0, 0, {Color::Red(), kYellow});
    board.Orb(-1, 0, Color::Green());
    Start();
    Walk(0, -1);  // onto the orb
    Use();
    ASSERT_EQ(board.hero->lightColor(), kYellow);
    Walk(0, 1);
    Walk(0, 1);  // onto the cell: solid under yellow
    ASSERT_EQ(board.HeroPos().x, 1.0f);
    ASSERT_EQ(board.hero->ghostCell(), &cell);
    EXPECT_FALSE(cell.Ghost);

    Use();  // drop
    EXPECT_EQ(board.hero->fireflyColor(), Color::Black());
    EXPECT_EQ(board.hero->lightColor(), Color::Red());
    // Cell and orb point at each other, and the orb keeps its own green whatever the lantern
    // shows.
    ASSERT_TRUE(cell.glowBall);
    EXPECT_EQ(cell.glowBall->color, Color::Green());
    EXPECT_EQ(cell.glowBall->ghostCell.get(), &cell);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_FIREFLY_DROP), 1);

    // Red is on the cell's list, so the drop alone proves nothing about the pin; only green and
    // blue light do.
    ChangeLight(false);  // green: the cell would vanish, but the orb holds it
    EXPECT_FALSE(cell.Ghost);
    ChangeLight(false);  // blue
    EXPECT_FALSE(cell.Ghost);
    EXPECT_TRUE(board.hero->isGrounded());

    board.Frames(2);
    ASSERT_NE(board.hero->firefly(), nullptr) << "the dropped orb lies in reach";
    Use();  // take it back under blue: blue + green = cyan, not one of the cell's colours
    // Taking the orb ends the pin, and the cell goes by the light again.
    EXPECT_FALSE(cell.glowBall);
    EXPECT_TRUE(cell.Ghost);
    EXPECT_EQ(board.hero->lightColor(), kCyan);
}

TEST_F(LanternOrb, ExchangeLeavesTheOrbInPlaceWithTheCarriedColour) {
    board.Orb(1, 0, Color::Green());
    Firefly& blueOrb = board.Orb(2, 0, Color::Blue());
    Start();
    Walk(0, 1);
    Use();
    ASSERT_EQ(board.hero->fireflyColor(), Color::Green());
    Walk(0, 1);
    ASSERT_EQ(board.hero->firefly(), &blueOrb);
    canvas.display.clear();
    // Carrying green with a blue orb in reach makes this an exchange. The orb object stays at x =
    // 2 and takes over green, while the hero gets blue: red + blue = magenta.
    Use();
    EXPECT_EQ(board.hero->fireflyState(), OrbState::None);
    EXPECT_EQ(board.hero->fireflyColor(), Color::Blue());
    EXPECT_EQ(blueOrb.color, Color::Green());
    EXPECT_EQ(blueOrb.lightColor->color, Color::Green());
    EXPECT_EQ(board.hero->lightColor(), kMagenta);
    EXPECT_EQ(blueOrb.transform().position().x, 2.0f);
    EXPECT_EQ(canvas.display.back(), "visible-changed");
    // One sound for the first take and one for the exchange.
    EXPECT_EQ(canvas.Count(GameManager::SOUND_FIREFLY_ADD), 2);
}

TEST_F(LanternOrb, OrbGoneBeforeThePawGetsThereEndsTheAction) {
    Firefly& orb = board.Orb(1, 0, Color::Green());
    Start();
    Walk(0, 1);
    // Set by hand, since Use would settle and let the take finish. Two frames bring the hero to
    // the Pick state with the orb still there to be destroyed.
    GameManager::Use = true;
    board.Frames(2);
    ASSERT_EQ(board.hero->fireflyState(), OrbState::Pick);
    board.world.Destroy(orb.gameObject());
    board.Settle();
    EXPECT_EQ(board.hero->fireflyState(), OrbState::None);
    EXPECT_FALSE(board.hero->moving());
    EXPECT_EQ(board.hero->fireflyColor(), Color::Black());
    // A further step to x = 2 shows that the broken-off action does not leave the hero stuck.
    Walk(0, 1);
    EXPECT_EQ(board.HeroPos().x, 2.0f) << "the hero walks on";
}

TEST_F(LanternOrb, SubmitHeldOverFromAPauseDoesNotAct) {
    // The orb lies on the hero's starting cell, so it is in reach without a walk.
    board.Orb(0, 0, Color::Green());
    Start();
    ASSERT_NE(board.hero->firefly(), nullptr);
    // Submit goes down while the pause menu is up, and the game resumes in that frame.
    GameManager::GameState = States::Menu;
    // This frame in the menu leaves IsSubmit set before any key goes down. The press that follows
    // arrives in the very frame play resumes and must not start a take.
    board.Frames(1);
    EXPECT_TRUE(GameManager::IsSubmit);
    ew::Input::Push(ew::InputEvent::KeyDown(ew::Key::Return));
    GameManager::GameState = States::Game;
    board.Frames(1);
    ew::Input::Push(ew::InputEvent::KeyUp(ew::Key::Return));
    board.Settle();
    EXPECT_EQ(board.hero->TriggerCount("TakeSphere"), 0);
    // A fresh press counts.
    ew::Input::Push(ew::InputEvent::KeyDown(ew::Key::Return));
    // The key has been released and the board settled in play, so the same key now starts exactly
    // one take.
    board.Frames(1);
    ew::Input::Push(ew::InputEvent::KeyUp(ew::Key::Return));
    board.Settle();
    EXPECT_EQ(board.hero->TriggerCount("TakeSphere"), 1);
}

}  // namespace
