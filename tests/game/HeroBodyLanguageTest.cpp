// The raccoon's body language on a small board through the real frame loop:
// at rest it keeps facing where it last went while the hero's object turns
// back to the camera as the move rules say; it turns with the view; a
// refused move turns it to the wall or edge and bumps (a few times a second
// while held, not every step); the level won turns it to the player and it
// cheers once. None of it changes where the hero goes.
#include "hero/HeroBodyLanguage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/HeroBoardFixture.h"

namespace {

// The world heading the model's body faces (degrees, 0 <= h < 360).
float BodyHeading(const HeroBoard& board) {
    const ew::Transform* body = board.hero->transform().Find("Body");
    const ew::Vector3 f = body->forward();
    return HeroMoveRules::NormalizeHeading(std::atan2(f.x, f.z) * 57.29578f);
}

float AngleBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

struct BodyLanguageBoard : HeroBoard {
    HeroBodyLanguage* look = nullptr;
    ew::LogCapture quiet;  // the fixture's raccoon has only a body and a lantern

    explicit BodyLanguageBoard(bool withLook = true) {
        Floor(-2, 2, -2, 2);
        MakeHero(0, 1);
        if (withLook) look = &hero->gameObject().AddComponent<HeroBodyLanguage>();
    }
    ew::Animator& animator() { return *hero->gameObject().GetComponent<ew::Animator>(); }
    // One move by the buttons (h, v as the on-screen pad gives them), then rest.
    void Move(int h, int v) {
        Press(h, v);
        Fixed(3);
        Release();
        Settle();
        Seconds(1.0f);
    }
};

TEST(HeroBodyLanguage, AtRestItKeepsFacingWhereItWentWhileTheObjectFacesTheCamera) {
    struct Case {
        int h, v;
        float heading;
        const char* way;
    };
    // With the camera facing Forward the forward button walks +x, away from
    // the camera; the left button walks +z; backward walks -x toward it.
    for (const Case c :
         {Case{0, 1, 90.0f, "away (+x)"}, Case{-1, 0, 0.0f, "+z"}, Case{0, -1, 270.0f, "toward (-x)"}}) {
        SCOPED_TRACE(c.way);
        BodyLanguageBoard board;
        board.StartLevel();
        board.Move(c.h, c.v);
        EXPECT_NEAR(board.Heading(), 240.0f, 1e-3f);  // the object is back on the idle heading
        EXPECT_NEAR(board.look->visibleHeading(), c.heading, 0.5f);
        EXPECT_LT(AngleBetween(BodyHeading(board), c.heading), 3.0f);  // idle sway aside
    }
}

TEST(HeroBodyLanguage, TurnsWithTheViewAndFollowsTheNextMove) {
    BodyLanguageBoard board;
    board.StartLevel();
    board.Move(0, 1);  // +x
    GameManager::RotateRight = true;
    board.Seconds(1.0f);
    // A right turn of the camera turns the idle raccoon by -90 with it, as it
    // turns the hero's object.
    EXPECT_NEAR(board.look->visibleHeading(), 0.0f, 0.5f);
    EXPECT_NEAR(board.Heading(), 150.0f, 1e-2f);
    board.Move(0, -1);  // with the camera Right, backward walks -z
    EXPECT_NEAR(board.look->visibleHeading(), 180.0f, 0.5f);
}

TEST(HeroBodyLanguage, ARefusedMoveTurnsToTheWallAndBumpsAFewTimesASecond) {
    for (const bool edge : {false, true}) {
        SCOPED_TRACE(edge ? "the board's edge" : "a wall");
        BodyLanguageBoard board;
        if (!edge) board.Cell(1, 1, 0);  // a block in the way toward +x
        board.StartLevel();
        if (edge) {
            board.Move(0, 1);
            board.Move(0, 1);  // now on (2, 0), the last cell toward +x
        }
        const ew::Vector3 before = board.HeroPos();
        board.Press(0, 1);
        board.Frames(8);
        EXPECT_EQ(board.animator().currentStateName(), "Bump");
        EXPECT_EQ(board.look->bumps(), 1);
        board.Seconds(1.0f);  // held: one bump per 0.45 s, not one per physics step
        EXPECT_GE(board.look->bumps(), 3);
        EXPECT_LE(board.look->bumps(), 4);
        board.Release();
        board.Seconds(1.0f);
        EXPECT_NEAR(board.HeroPos().x, before.x, 1e-4f);  // refused: it stays
        EXPECT_NEAR(board.Heading(), 240.0f, 1e-3f);      // and the object does not turn
        EXPECT_NEAR(board.look->visibleHeading(), 90.0f, 0.5f);
        EXPECT_GE(board.hero->refusedMoves(), 50);  // every held step was refused
    }
}

TEST(HeroBodyLanguage, TheLevelWonTurnsItToThePlayerAndItCheersOnce) {
    BodyLanguageBoard board;
    board.StartLevel();
    board.Move(0, 1);  // facing away from the camera
    GameManager::GameState = States::EndLevel;
    board.Seconds(0.2f);
    EXPECT_TRUE(board.look->cheered());
    EXPECT_EQ(board.animator().currentStateName(), "Happy");
    board.Seconds(1.5f);
    EXPECT_EQ(board.animator().currentStateName(), "HappyLoop");
    // The camera is at (-7, _, -3) from the board's middle: the raccoon faces it.
    const ew::Vector3 toCamera = board.camera->transform().position() - board.HeroPos();
    const float heading = HeroMoveRules::NormalizeHeading(std::atan2(toCamera.x, toCamera.z) * 57.29578f);
    EXPECT_LT(AngleBetween(board.look->visibleHeading(), heading), 0.5f);
    board.Seconds(2.0f);
    EXPECT_EQ(board.animator().currentStateName(), "HappyLoop");  // once, not again and again
}

TEST(HeroBodyLanguage, ChangesNothingOfWhereTheHeroGoes) {
    // The same walk, bumps included, with and without it: the same places and
    // headings on every frame.
    const auto walk = [](bool withLook) {
        BodyLanguageBoard board(withLook);
        board.Cell(-1, 1, 0);
        board.StartLevel();
        std::vector<std::pair<ew::Vector3, float>> trace;
        for (const auto& [h, v] : {std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, -1},
                                   std::pair{1, 0}, std::pair{0, -1}}) {
            board.Press(h, v);
            for (int i = 0; i < 40; ++i) {
                board.Frames(1);
                trace.emplace_back(board.HeroPos(), board.Heading());
            }
            board.Release();
            board.Frames(20);
        }
        return trace;
    };
    const auto with = walk(true);
    const auto without = walk(false);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].first, without[i].first) << "frame " << i;
        ASSERT_EQ(with[i].second, without[i].second) << "frame " << i;
    }
}

}  // namespace
