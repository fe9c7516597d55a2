// The raccoon's walking through the real frame loop: the entry step, buttons
// and taps, edges and walls, the turn back to the idle heading and the camera
// turns.
#include <gtest/gtest.h>

#include "game/Layers.h"
#include "tests/game/HeroBoardFixture.h"
#include "tests/support/UiTestScreen.h"

namespace {

class HeroMove : public ::testing::Test {
protected:
    HeroBoard board;
    CanvasRecorder canvas;
    CanvasCalls::Scoped installed{canvas};

    // A 5 x 5 floor with the hero entering at (0, 0).
    void SetUp() override {
        board.Floor(-2, 2, -2, 2);
        board.MakeHero(0, 1);
        board.StartLevel();
    }
};

TEST_F(HeroMove, EntryStepSnapsOntoTheCellAndTurnsBackToIdle) {
    const ew::Vector3 p = board.HeroPos();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    EXPECT_TRUE(board.hero->isGrounded());
    EXPECT_FALSE(board.hero->moving());
    EXPECT_NEAR(board.Heading(), 240.0f, 1e-3f);
    // The level's camera position, one unit back along z, is the offset it follows at.
    EXPECT_EQ(board.hero->camPosition(), ew::Vector3(-7.0f, 4.3f, -4.0f));
    EXPECT_NEAR(board.camera->transform().position().z, -4.0f, 1e-5f);
}

TEST_F(HeroMove, ForwardAndRightTogetherMoveForwardOnly) {
    board.Press(1, 1);  // camera Forward: forward is +x, right is -z
    board.Fixed(3);
    board.Release();
    board.Settle();
    EXPECT_EQ(board.HeroPos().x, 1.0f);
    EXPECT_EQ(board.HeroPos().z, 0.0f);
}

TEST_F(HeroMove, HoldingWalksCellByCellAndStopsAtTheEdge) {
    board.Press(-1, 0);  // left: +z
    board.Seconds(3.0f);
    EXPECT_EQ(board.HeroPos().z, 2.0f) << "the last cell of the floor";
    EXPECT_EQ(board.HeroPos().x, 0.0f);
    EXPECT_FALSE(board.hero->moving());
    EXPECT_FALSE(board.hero->isTurned()) << "no ground ahead drops the held facing";
}

TEST_F(HeroMove, HardcoreStepsOffTheEdgeAndFalls) {
    GameManager::HardMode = true;
    board.Press(-1, 0);
    board.Seconds(1.5f);
    board.Release();
    board.Seconds(1.0f);
    EXPECT_GT(board.HeroPos().z, 2.5f);
    EXPECT_LT(board.HeroPos().y, -0.5f);
    EXPECT_FALSE(board.hero->isGrounded());
    EXPECT_FALSE(board.hero->AnimBool("Grounded"));
}

TEST_F(HeroMove, ReleasingStopsAtTheCellThenForgetsThenTurnsBack) {
    board.Press(0, 1);
    board.Fixed(2);
    ASSERT_TRUE(board.hero->moving());
    board.Release();
    while (board.hero->moving())
        board.Fixed(1);
    EXPECT_EQ(board.HeroPos().x, 1.0f);
    // The move ended in the last step; the hero still faces +x (heading 90).
    EXPECT_EQ(board.hero->oldMoveVSign(), 1);
    board.Fixed(1);
    EXPECT_EQ(board.hero->oldMoveVSign(), 0) << "the first quiet step forgets the facing";
    EXPECT_TRUE(board.hero->isTurned());
    EXPECT_NEAR(board.Heading(), 90.0f, 1e-3f);
    board.Fixed(1);
    EXPECT_FALSE(board.hero->isTurned()) << "the next lets the hero turn back";
    board.Fixed(10);
    EXPECT_NEAR(board.Heading(), 240.0f, 1e-3f);
}

TEST_F(HeroMove, BlockedMoveDoesNotTurnTheHero) {
    board.Cell(1, 1, 0);  // a wall in +x
    board.Fixed(2);
    board.Press(0, 1);
    board.Fixed(15);
    board.Release();
    board.Fixed(5);
    EXPECT_EQ(board.HeroPos().x, 0.0f);
    EXPECT_NEAR(board.Heading(), 240.0f, 1e-3f);
    EXPECT_EQ(board.hero->oldMoveVSign(), 0);
    EXPECT_EQ(board.hero->TriggerCount("TurnRight"), 0);
}

TEST_F(HeroMove, TapInLineWalksThreeCellsOneRoutinePerCell) {
    board.Cell(3, 0, 0);
    board.Fixed(2);
    board.Tap(3.0f, 0.0f);
    board.Fixed(1);
    EXPECT_FALSE(GameManager::MobileTouch);
    EXPECT_EQ(GameManager::MobileTouchPos, ew::Vector3(0.0f)) << "the tap is used up";
    board.Settle();
    EXPECT_EQ(board.HeroPos().x, 3.0f);
    EXPECT_EQ(board.HeroPos().z, 0.0f);
}

TEST_F(HeroMove, EachCellOfATapMoveRetestsTheWay) {
    board.Cell(3, 0, 0);
    board.Fixed(2);
    board.Tap(3.0f, 0.0f);
    board.Fixed(25);  // past the first cell
    ASSERT_GT(board.HeroPos().x, 1.0f);
    board.Cell(3, 1, 0);  // a wall drops into the third cell
    board.Settle();
    EXPECT_EQ(board.HeroPos().x, 2.0f);
}

TEST_F(HeroMove, TapFarAwayStopsBeforeTheFirstCellWithoutGround) {
    // A row running on along +x past the floor, with a gap at x = 4.
    board.Cell(3, 0, 0);
    board.Cell(5, 0, 0);
    board.Fixed(2);
    board.Tap(5.0f, 0.0f);
    board.Settle();
    EXPECT_EQ(board.HeroPos().x, 3.0f);
    EXPECT_EQ(board.HeroPos().z, 0.0f);
    EXPECT_TRUE(board.hero->isGrounded());
}

TEST_F(HeroMove, TapOffLineOrOnOwnCellDoesNothing) {
    board.Tap(1.0f, 1.0f);
    board.Fixed(20);
    board.Tap(0.0f, 0.0f);
    board.Fixed(20);
    EXPECT_EQ(board.HeroPos(), ew::Vector3(0.0f, board.HeroPos().y, 0.0f));
    EXPECT_FALSE(board.hero->moving());
}

TEST_F(HeroMove, TapThroughTheInterfaceDoesNothing) {
    // An interface object (layer 5) between the camera and the cell, then a
    // widget's screen area over the tap: neither tap moves the hero.
    ew::GameObject& panel = board.world.CreateObject("Panel");
    panel.SetLayer(Layers::UI);
    panel.AddComponent<ew::BoxCollider>().size = ew::Vector3(2.0f);
    const ew::Vector3 cam = board.camera->transform().position();
    panel.transform().SetPosition((cam + ew::Vector3(0.0f, 0.5f, -2.0f)) * 0.5f);
    board.Fixed(2);
    board.Tap(0.0f, -2.0f);
    board.Fixed(20);
    EXPECT_EQ(board.HeroPos().z, 0.0f);
    EXPECT_FALSE(GameManager::MobileTouch);

    board.world.DestroyImmediate(panel);
    board.Tap(0.0f, -2.0f);
    const ew::Vector3 at = GameManager::MobileTouchPos;
    ew::GameObject& area =
        UiTestScreen::Rect(board.world, at.x - 10.0f, at.y - 10.0f, 20.0f, 20.0f, "Button");
    board.Fixed(20);
    EXPECT_EQ(board.HeroPos().z, 0.0f);

    board.world.DestroyImmediate(area);
    board.Tap(0.0f, -2.0f);
    board.Settle();
    EXPECT_EQ(board.HeroPos().z, -2.0f) << "the same tap without the interface walks";
}

TEST_F(HeroMove, CameraTurnEndsOnTheTableAndTurnsTheButtons) {
    GameManager::RotateRight = true;
    board.Frames(1);
    EXPECT_TRUE(board.hero->camRotating());
    EXPECT_EQ(GameManager::camState, CamState::Right);
    EXPECT_EQ(board.hero->zeroRotation(), 150);
    // A second request during the turn waits for it.
    GameManager::RotateRight = true;
    board.Fixed(17);
    EXPECT_TRUE(GameManager::RotateRight);
    board.Fixed(1);
    board.Frames(1);
    // Served right after: the second turn started and ends on Backward.
    EXPECT_FALSE(GameManager::RotateRight);
    EXPECT_EQ(GameManager::camState, CamState::Backward);
    board.Fixed(19);
    EXPECT_FALSE(board.hero->camRotating());
    const ew::Vector3 offset = board.hero->camPosition();
    EXPECT_EQ(offset, ew::Vector3(7.0f, 4.3f, 4.0f));
    const ew::Vector3 euler = board.camera->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 25.0f, 1e-3f);
    EXPECT_NEAR(HeroMoveRules::NormalizeHeading(euler.y), HeroMoveRules::NormalizeHeading(-119.745f), 1e-3f);
    // The idle hero turned with the view: two quarter turns.
    EXPECT_NEAR(board.Heading(), 60.0f, 1e-2f);
    EXPECT_EQ(canvas.Count(GameManager::SOUND_CAM_TURN_RIGHT), 2);

    board.Frames(1);
    const ew::Vector3 cam = board.camera->transform().position();
    EXPECT_NEAR(cam.x, board.HeroPos().x + 7.0f, 1e-4f);
    EXPECT_NEAR(cam.z, board.HeroPos().z + 4.0f, 1e-4f);

    // Facing Backward the forward button walks toward -x.
    board.Cell(-3, 0, 0);
    board.Fixed(2);
    board.Press(0, 1);
    board.Fixed(3);
    board.Release();
    board.Settle();
    EXPECT_EQ(board.HeroPos().x, -1.0f);
}

TEST_F(HeroMove, LeftTurnFromForwardGivesLeft) {
    GameManager::RotateLeft = true;
    board.Fixed(20);
    board.Frames(2);
    EXPECT_EQ(GameManager::camState, CamState::Left);
    EXPECT_EQ(board.hero->camPosition(), ew::Vector3(-4.0f, 4.3f, 7.0f));
    EXPECT_EQ(canvas.Count(GameManager::SOUND_CAM_TURN_LEFT), 1);
    // Facing Left the right button walks toward -x.
    board.Press(1, 0);
    board.Fixed(3);
    board.Release();
    board.Settle();
    EXPECT_EQ(board.HeroPos().x, -1.0f);
}

TEST_F(HeroMove, FootstepsFollowTheSurfaceEntered) {
    board.Cell(3, 0, 0, Tags::Woods);
    board.Fixed(2);
    for (int i = 0; i < 3; ++i) {
        board.Press(0, 1);
        board.Fixed(3);
        board.Release();
        board.Settle();
    }
    ASSERT_EQ(board.HeroPos().x, 3.0f);
    EXPECT_EQ(board.hero->allSteps(), AllSteps::Wood);
    canvas.sounds.clear();
    board.hero->Steps();
    ASSERT_EQ(canvas.sounds.size(), 1u);
    const auto& wood = GameManager::STEP_SOUNDS_WOOD;
    EXPECT_NE(std::find(wood.begin(), wood.end(), canvas.sounds[0].number), wood.end());
    EXPECT_FLOAT_EQ(canvas.sounds[0].volume, 0.04f);
}

TEST_F(HeroMove, DieStopsTheMoveAndFiresDying) {
    board.Press(0, 1);
    board.Fixed(4);
    board.hero->Die();
    board.Release();
    const ew::Vector3 at = board.HeroPos();
    board.Fixed(10);
    EXPECT_NEAR(board.HeroPos().x, at.x, 1e-4f);
    EXPECT_EQ(board.hero->TriggerCount("Dying"), 1);
}

}  // namespace
