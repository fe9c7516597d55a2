// The board's path search: the same first step as the plain search on many
// random boards, the cases the levels rely on, and the gate map built from a
// level's gates.
#include <gtest/gtest.h>

#include <random>

#include "board/GridScript.h"
#include "characters/PathNode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/characters/LiteralPathSearch.h"
#include "tests/characters/RandomBoards.h"

namespace {

// Checks a search that returns only the next cell to step to, or NoStep, never a whole route. Two
// sources judge it: a literal search given the same arguments on generated boards, and answers
// written by hand on small boards. Gates reach the search as a map from cells to numbers, filled
// by hand in the middle tests and by SetGates from world objects in the last one. The tests share
// no state, so they can run in any order.
std::vector<CellCoord> Square2x2() {
    return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
}

// Passes null when the board's flag is off, about one board in eight for gates and again for
// characters, so the absent case is compared too.
CellCoord Fast(const RandomBoard& b) {
    return PathNode::FindPath(b.field, b.useGates ? &b.gates : nullptr, b.start, b.goal,
                              b.useCharacters ? &b.characters : nullptr);
}

CellCoord Plain(const RandomBoard& b) {
    return literal::FindPath(b.field, b.useGates ? &b.gates : nullptr, b.start, b.goal,
                             b.useCharacters ? &b.characters : nullptr);
}

}  // namespace

TEST(PathSearch, SameFirstStepAsThePlainSearchOnRandomBoards) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kBoards = 10000;  // the sanitizer build checks fewer; the release build all
#else
    constexpr int kBoards = 100000;
#endif
    // Boards draw from this one generator in turn, so remaking board i means making boards 0 to i
    // - 1 first.
    std::mt19937 rng(20261224);
    int steps = 0, ties = 0;
    for (int i = 0; i < kBoards; ++i) {
        const int w = 1 + static_cast<int>(rng() % 12), d = 1 + static_cast<int>(rng() % 12);
        // Share of cells left out: 0, 0.1, 0.2 or 0.3.
        const double holes = (rng() % 4) * 0.1;
        const RandomBoard b = MakeRandomBoard(rng, w, d, holes, i % 50 == 0);
        const CellCoord plain = Plain(b);
        const CellCoord fast = Fast(b);
        ASSERT_EQ(fast, plain) << "board " << i << ": start (" << b.start.x << ", " << b.start.z << ") goal ("
                               << b.goal.x << ", " << b.goal.z << ")";
        // Ties are judged by position alone, so a hole or a gate may still leave a single shortest
        // route on a board counted here.
        if (!IsNoStep(plain)) {
            ++steps;
            // Both straight neighbours toward the goal would do: a tie.
            ties += b.goal.x != b.start.x && b.goal.z != b.start.z;
        }
    }
    // The boards give real answers, many of them among equally short routes.
    EXPECT_GT(steps, kBoards / 2);
    // Agreement on boards without a route would prove little; with 100000 boards this asks for
    // over 25000 possible ties.
    EXPECT_GT(ties, kBoards / 4);
}

TEST(PathSearch, CasesTheCharactersRelyOn) {
    const std::vector<CellCoord> square = Square2x2();
    std::vector<CellCoord> row;
    for (int x = 0; x <= 4; ++x)
        row.push_back({x, 0});
    GateMap gateOnRow;  // a closed gate between (2, 0) and (3, 0)
    // The shared number 0 is what closes the step between these two cells. (1, 0) has no entry, so
    // stepping from it to (2, 0) stays open.
    gateOnRow.Add({2, 0}, 0);
    gateOnRow.Add({3, 0}, 0);
    const std::vector<CellCoord> onTheWay{{2, 0}};
    const std::vector<CellCoord> onTheGoal{{1, 1}};
    // The pointers refer to the locals around the table, and null stands for no gates or no
    // characters.
    struct Case {
        const char* what;
        const std::vector<CellCoord>* field;
        const GateMap* gates;
        CellCoord start, goal;
        const std::vector<CellCoord>* characters;
        CellCoord want;
    };
    const std::vector<CellCoord> empty;
    const Case cases[] = {
        {"start equals goal", &square, nullptr, {0, 0}, {0, 0}, nullptr, NoStep},
        {"start equals goal off the field", &square, nullptr, {9, 9}, {9, 9}, nullptr, NoStep},
        {"a start off the field still searches", &square, nullptr, {-1, 0}, {1, 1}, nullptr, {0, 0}},
        {"equal routes: +x is appended first and kept", &square, nullptr, {0, 0}, {1, 1}, nullptr, {1, 0}},
        {"goal off the field", &square, nullptr, {0, 0}, {5, 5}, nullptr, NoStep},
        {"goal taken by a character", &square, nullptr, {0, 0}, {1, 1}, &onTheGoal, NoStep},
        {"goal unreachable", &row, nullptr, {0, 0}, {0, 1}, nullptr, NoStep},
        {"gate closed on the only way", &row, &gateOnRow, {0, 0}, {4, 0}, nullptr, NoStep},
        {"the gate only blocks its own edge", &row, &gateOnRow, {0, 0}, {2, 0}, nullptr, {1, 0}},
        {"a character standing on the only way", &row, nullptr, {0, 0}, {4, 0}, &onTheWay, NoStep},
        {"absent gates and characters are empty", &row, nullptr, {0, 0}, {4, 0}, nullptr, {1, 0}},
        {"empty characters list", &row, nullptr, {4, 0}, {0, 0}, &empty, {3, 0}},
    };
    // Both searches must meet the written answer, which catches a mistake they share and the
    // random comparison would miss.
    for (const Case& c : cases) {
        EXPECT_EQ(PathNode::FindPath(*c.field, c.gates, c.start, c.goal, c.characters), c.want) << c.what;
        EXPECT_EQ(literal::FindPath(*c.field, c.gates, c.start, c.goal, c.characters), c.want) << c.what;
    }
}

TEST(PathSearch, GateCellsMayStillBeEnteredFromTheSide) {
    // A 5 x 3 board with a closed gate between (3, 4) and (3, 5).
    std::vector<CellCoord> field;
    for (int x = 2; x <= 4; ++x)
        for (int z = 4; z <= 5; ++z)
            field.push_back({x, z});
    GateMap gates;
    gates.Add({3, 4}, 0);
    gates.Add({3, 5}, 0);
    // The direct step is closed. The ways round through (2, 4) and (4, 4) both take three steps,
    // and the +x one wins.
    EXPECT_EQ(PathNode::FindPath(field, &gates, {3, 4}, {3, 5}, nullptr), (CellCoord{4, 4}));
    EXPECT_EQ(PathNode::FindPath(field, &gates, {2, 5}, {3, 5}, nullptr), (CellCoord{3, 5}));
    EXPECT_EQ(PathNode::FindPath(field, &gates, {4, 5}, {3, 5}, nullptr), (CellCoord{3, 5}));
    // Cells under different numbers may be stepped between.
    GateMap other;
    other.Add({3, 4}, 0);
    other.Add({3, 5}, 1);
    EXPECT_EQ(PathNode::FindPath(field, &other, {3, 4}, {3, 5}, nullptr), (CellCoord{3, 5}));
    // A cell keeps its first number.
    EXPECT_FALSE(other.Add({3, 5}, 0));
    // Starts at a number no gate here has, so the 1 below must come from Find.
    int32_t n = -1;
    ASSERT_TRUE(other.Find({3, 5}, n));
    EXPECT_EQ(n, 1);
}

TEST(PathSearch, RoundingAndTruncation) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2.
    EXPECT_EQ(RoundedCell({2.5f, 0.0f, 3.5f}), (CellCoord{2, 4}));
    EXPECT_EQ(RoundedCell({-0.5f, 0.0f, -1.5f}), (CellCoord{0, -2}));
    EXPECT_EQ(TruncatedCell({2.9f, 0.0f, -2.9f}), (CellCoord{2, -2}));
    // Values beyond 32 bits stop at the ends of the range; a bare cast of them to int would be
    // undefined.
    EXPECT_EQ(TruncatedCell({1e20f, 0.0f, -1e20f}), (CellCoord{INT32_MAX, INT32_MIN}));
}

TEST(PathSearch, GateMapFromTheLevelsGates) {
    ew::World world;
    // Each gate stands on a cell object; the cell's yaw says which neighbour
    // shares the edge.
    const auto gateOn = [&](float x, float z, float yaw, bool closed) -> GridScript* {
        // Position and yaw are set on the parent cell, not on the gate, so the expected entries
        // follow from the cell's pose.
        ew::GameObject& cell = world.CreateObject("Cell");
        cell.transform().SetPosition({x, 0.0f, z});
        cell.transform().SetEulerAngles({0.0f, yaw, 0.0f});
        ew::GameObject& gate = world.CreateObject("Gate", &cell.transform());
        auto& grid = gate.AddComponent<GridScript>();
        grid.state = closed ? GridScript::GateState::Closed : GridScript::GateState::Opened;
        return &grid;
    };
    // List order matters, since closed gates are numbered as they come. The opened gate and the
    // empty reference must add no entries and use up no number.
    std::vector<ew::Ref<GridScript>> list = {
        ew::Ref<GridScript>(gateOn(1.0f, 1.0f, 0.0f, true)),
        ew::Ref<GridScript>(gateOn(5.0f, 5.0f, 90.0f, false)),
        ew::Ref<GridScript>(gateOn(2.7f, -3.2f, 90.0f, true)),
        ew::Ref<GridScript>(gateOn(0.0f, 0.0f, 180.0f, true)),
        ew::Ref<GridScript>(gateOn(4.0f, 4.0f, -90.0f, true)),
        ew::Ref<GridScript>(gateOn(7.0f, 7.0f, 45.0f, true)),
        ew::Ref<GridScript>(),
    };
    GateMap map;
    PathNode::SetGates(list, map);
    // Each gate lists its own cell before the neighbour. For the third gate, 2.7 truncates to 2,
    // where rounding would give 3.
    const std::vector<GateMap::Entry> want = {
        {{1, 1}, 0},  {{1, 2}, 0},   // yaw 0: z + 1
        {{2, -3}, 1}, {{3, -3}, 1},  // the open gate took no number; truncated cell, yaw 90: x + 1
        {{0, 0}, 2},  {{0, -1}, 2},  // yaw 180: z - 1
        {{4, 4}, 3},  {{3, 4}, 3},   // yaw -90 is 270: x - 1
        {{7, 7}, 4},                 // yaw 45 adds only its own cell
    };
    // Stops the test on a wrong size, because the loop below would otherwise index past the end of
    // a shorter map.
    ASSERT_EQ(map.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(map.entries()[i].cell, want[i].cell) << i;
        EXPECT_EQ(map.entries()[i].gate, want[i].gate) << i;
    }
}
