// The board's test levels load through the scene manager, as the game loads
// a level, and run their mechanisms without a single error or warning.

#include <gtest/gtest.h>

#include "board/CellGateScript.h"
#include "board/CellPit.h"
#include "board/EnterGateScript.h"
#include "board/ExitGridScript.h"
#include "board/GridScript.h"
#include "board/MeltingCellScript.h"
#include "board/SlidingCellScript.h"
#include "board/TeleportCube.h"
#include "board/TravalatorCube.h"
#include "board/TravalatorSwitch.h"
#include "board/TwoSidedMirrorCube.h"
#include "engine/core/Log.h"
#include "game/Tags.h"
#include "tests/game/BoardFixture.h"

// Presses every switch of the level once, raises the flag that closes the exit grid, lets 300
// frames run, and only then reads which grids ended up closed. The opposite results for grid1 and
// grid2 keep the test from passing if all grids simply shared one state.
TEST(BoardLevelsTest, GatesLevelRunsItsSwitchesAndItsExitGrid) {
    BoardFixture b;
    // The capture starts before LoadScene, so errors and warnings logged while the level loads
    // count too.
    ew::LogCapture log;
    ASSERT_TRUE(b.h.LoadScene("test-board-gates"));
    EXPECT_EQ(b.h.world().FindObjectsOfType<GridScript>().size(), 5u);
    // An ASSERT, because the result is dereferenced further down.
    ASSERT_NE(b.h.WithTag(Tags::ExitGate), nullptr);
    b.h.Get<EnterGateScript>("entrySwitch")->OnSwitch();
    for (CellGateScript* sw : b.h.world().FindObjectsOfType<CellGateScript>())
        sw->OnSwitch();
    // A static flag that outlives the board; the fixture clears it when it is built and again when
    // it is destroyed, so it cannot leak into the next test.
    GameManager::ExitGridClose = true;
    b.h.Step(300);
    EXPECT_TRUE(b.h.Get<GridScript>("entry")->closed());
    EXPECT_FALSE(b.h.Get<GridScript>("grid1")->closed());
    EXPECT_TRUE(b.h.Get<GridScript>("grid2")->closed());
    EXPECT_FALSE(
        b.h.ById("side")->transform().Find("Gate")->gameObject().GetComponent<GridScript>()->closed());
    EXPECT_TRUE(b.h.WithTag(Tags::ExitGate)->GetComponent<GridScript>()->closed());
    EXPECT_NE(b.h.Get<CellPit>("pit"), nullptr);
    EXPECT_EQ(log.Count(ew::LogLevel::Error) + log.Count(ew::LogLevel::Warning), 0);
}

TEST(BoardLevelsTest, CellsLevelHoldsEveryKindOfSpecialCell) {
    BoardFixture b;
    ew::LogCapture log;
    ASSERT_TRUE(b.h.LoadScene("test-board-cells"));
    ew::World& w = b.h.world();
    EXPECT_EQ(w.FindObjectsOfType<SlidingCellScript>().size(), 2u);
    EXPECT_EQ(b.h.AllWithTag(Tags::OilCell).size(), 3u);
    EXPECT_EQ(w.FindObjectsOfType<TravalatorCube>().size(), 2u);
    EXPECT_EQ(w.FindObjectsOfType<TeleportCube>().size(), 3u);
    EXPECT_EQ(w.FindObjectsOfType<TwoSidedMirrorCube>().size(), 2u);
    EXPECT_EQ(w.FindObjectsOfType<MeltingCellScript>().size(), 2u);
    b.h.Get<TravalatorSwitch>("walkSwitch")->OnSwitch();
    // One call per cube is enough: each turn runs on in the frames stepped below.
    for (TwoSidedMirrorCube* m : w.FindObjectsOfType<TwoSidedMirrorCube>())
        m->RotateCube();
    b.h.Get<TeleportCube>("tpA")->Teleport();
    b.h.Step(120);
    EXPECT_EQ(b.h.Get<TravalatorCube>("walk1")->GetCoordZ(), -1);
    // With nullptr no fox can block the cell, so true here shows that tpBack has a partner to send
    // to.
    EXPECT_TRUE(b.h.Get<TeleportCube>("tpBack")->CanSend(nullptr));
    EXPECT_EQ(log.Count(ew::LogLevel::Error) + log.Count(ew::LogLevel::Warning), 0);
}
