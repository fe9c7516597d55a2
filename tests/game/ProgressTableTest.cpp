/*
 * Checks the fixed table that says which level holds which key or archive page, and the progress
 * record those entries are stored in. The table is compared with a hand-written list, from slot to
 * level and back again. The record is then checked for the names, order and lengths of its arrays,
 * and each table entry is set in a fresh record to see that it lands in its own field. Array and
 * slot together name the storage place, while world and level say where the thing is found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "progress/CollectibleTable.h"
#include "progress/NodesV1.h"

namespace {

// The key and archive lists as the game's design gives them, array by array
// and slot by slot ("w-l" is level l of world w), written out independently
// of the table so a slip in either shows up.
struct ExpectedArray {
    CollectibleKind kind;
    // The number of the array that stores the item, not the world it is found in: archive array 1
    // also holds the page of 2-17. The position in levels is the slot.
    int32_t array;
    std::vector<std::string> levels;
};

// Key array 4 is listed although it is empty, so that its count of 0 is checked too.
const std::vector<ExpectedArray> kExpected = {
    {CollectibleKind::Key, 1, {"1-8", "1-11", "1-15", "1-17", "1-20"}},
    {CollectibleKind::Key, 2, {"2-3", "2-6", "2-7", "2-9", "2-11", "2-13", "2-14", "2-15", "2-16", "2-17"}},
    {CollectibleKind::Key, 3, {"3-3", "3-9", "3-14", "3-17", "3-19"}},
    {CollectibleKind::Key, 4, {}},
    {CollectibleKind::Archive, 1, {"1-14", "1-18", "2-17"}},
    {CollectibleKind::Archive, 2, {"1-16", "2-5", "2-9", "3-2", "3-7", "3-12", "4-1"}},
    {CollectibleKind::Archive, 3, {"2-3", "2-8", "2-12", "3-18", "4-7", "4-4"}},
    {CollectibleKind::Archive, 4, {"2-14", "3-5", "3-10", "4-6", "4-2", "4-9"}},
};

std::string LevelName(const CollectibleSlot& s) {
    return std::to_string(s.world) + "-" + std::to_string(s.level);
}

TEST(CollectibleTable, MatchesTheKeyAndArchiveListsBothWays) {
    std::size_t listed = 0;
    for (const ExpectedArray& expected : kExpected) {
        SCOPED_TRACE((expected.kind == CollectibleKind::Key ? "keys of array " : "archives of array ") +
                     std::to_string(expected.array));
        // Fatal on purpose: with a wrong count the slot checks below would only repeat the same
        // failure.
        ASSERT_EQ(CollectibleTable::Count(expected.kind, expected.array),
                  static_cast<int32_t>(expected.levels.size()));
        for (std::size_t slot = 0; slot < expected.levels.size(); ++slot) {
            const CollectibleSlot* at =
                CollectibleTable::At(expected.kind, expected.array, static_cast<int32_t>(slot));
            ASSERT_NE(at, nullptr) << "slot " << slot;
            EXPECT_EQ(LevelName(*at), expected.levels[slot]) << "slot " << slot;
            // And from the level back to the same slot.
            EXPECT_EQ(CollectibleTable::Find(at->world, at->level, expected.kind), at);
        }
        // The index one past the last slot must give null, so a longer array cannot hide behind
        // the list.
        EXPECT_EQ(
            CollectibleTable::At(expected.kind, expected.array, static_cast<int32_t>(expected.levels.size())),
            nullptr);
        listed += expected.levels.size();
    }
    // 20 keys (5 + 10 + 5 + 0) and 22 pages (3 + 7 + 6 + 6). Equal totals mean the table has no
    // entry that the list lacks.
    EXPECT_EQ(listed, CollectibleTable::Slots.size());
    EXPECT_EQ(listed, 42u);
}

TEST(CollectibleTable, LevelsWithoutThatCollectibleAndBadInputFindNothing) {
    // 2-17 holds both a key and a page; 1-1 neither; world 4 no key at all.
    ASSERT_NE(CollectibleTable::Find(2, 17, CollectibleKind::Key), nullptr);
    ASSERT_NE(CollectibleTable::Find(2, 17, CollectibleKind::Archive), nullptr);
    // The page of 2-17 lies in array 1 although its world is 2, so code must not use the world as
    // the array number.
    EXPECT_EQ(CollectibleTable::Find(2, 17, CollectibleKind::Archive)->array, 1);
    EXPECT_EQ(CollectibleTable::Find(1, 1, CollectibleKind::Key), nullptr);
    EXPECT_EQ(CollectibleTable::Find(1, 1, CollectibleKind::Archive), nullptr);
    for (int32_t level = 1; level <= 20; ++level)
        EXPECT_EQ(CollectibleTable::Find(4, level, CollectibleKind::Key), nullptr);
    EXPECT_EQ(CollectibleTable::Find(0, 8, CollectibleKind::Key), nullptr);
    EXPECT_EQ(CollectibleTable::Find(1, 28, CollectibleKind::Key), nullptr);
    EXPECT_EQ(CollectibleTable::At(CollectibleKind::Archive, 0, 0), nullptr);
    EXPECT_EQ(CollectibleTable::At(CollectibleKind::Archive, 5, 0), nullptr);
    EXPECT_EQ(CollectibleTable::At(CollectibleKind::Key, 1, -1), nullptr);
    EXPECT_EQ(CollectibleTable::Count(CollectibleKind::Key, 0), 0);
    EXPECT_EQ(CollectibleTable::Count(CollectibleKind::Archive, 5), 0);
}

TEST(NodesV1, ArraysHaveTheFixedLengthsInTheStoredOrder) {
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"Map1", 20},         {"Map2", 20},         {"Map3", 20},         {"Map4", 20},
        {"Map1Keys", 5},      {"Map2Keys", 10},     {"Map3Keys", 5},      {"Map1Hardcore", 20},
        {"Map2Hardcore", 20}, {"Map3Hardcore", 20}, {"Map4Hardcore", 20}, {"Map1Archives", 3},
        {"Map2Archives", 7},  {"Map3Archives", 6},  {"Map4Archives", 6},  {"Map1Time", 20},
        {"Map2Time", 20},     {"Map3Time", 20},     {"Map4Time", 20}};
    std::vector<std::pair<std::string, std::size_t>> visited;
    const NodesV1 nodes;
    nodes.ForEachArray([&](std::string_view name, auto slots) { visited.emplace_back(name, slots.size()); });
    // Comparing the vectors checks order as well as names and lengths. There is no Map4Keys, since
    // world 4 has no keys.
    EXPECT_EQ(visited, expected);
}

TEST(NodesV1, CollectibleSlotsReachTheirOwnFieldAndNoOther) {
    // Setting one table entry must show up in exactly the array its name says.
    for (const CollectibleSlot& slot : CollectibleTable::Slots) {
        SCOPED_TRACE(LevelName(slot));
        // A fresh record for each entry, so a single slot may be set and a stray write elsewhere
        // shows up in the count.
        NodesV1 nodes;
        nodes.SetCollected(slot);
        EXPECT_TRUE(nodes.Collected(slot));
        // Built from the array number, not the world: for the page of 2-17 this is "Map1Archives",
        // and the slot must be 2.
        const std::string field =
            "Map" + std::to_string(slot.array) + (slot.kind == CollectibleKind::Key ? "Keys" : "Archives");
        int set = 0;
        nodes.ForEachArray([&](std::string_view name, auto slots) {
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i] == 0) continue;
                ++set;
                EXPECT_EQ(name, field);
                EXPECT_EQ(i, static_cast<std::size_t>(slot.slot));
            }
        });
        EXPECT_EQ(set, 1);
        EXPECT_EQ(nodes.KeyCount(), slot.kind == CollectibleKind::Key ? 1 : 0);
    }
}

TEST(NodesV1, PerWorldAccessorsAndTheirLimits) {
    NodesV1 nodes;
    // The accessors give views into the record, so writing through them changes the named fields.
    // Indexes count from 0 and levels from 1, hence slot 8 is level 2-9 below.
    nodes.Levels(2)[8] = true;
    nodes.Hardcore(4)[19] = true;
    nodes.Times(3)[0] = -7;
    nodes.Keys(3)[4] = true;
    nodes.Archives(4)[5] = true;
    EXPECT_TRUE(nodes.Map2[8]);
    EXPECT_TRUE(nodes.Map4Hardcore[19]);
    EXPECT_EQ(nodes.Map3Time[0], -7);
    EXPECT_TRUE(nodes.Map3Keys[4]);
    EXPECT_TRUE(nodes.Map4Archives[5]);
    EXPECT_TRUE(nodes.LevelFinished(2, 9));

    // The hub (world 0), world 4's keys and levels out of range hold nothing.
    EXPECT_TRUE(nodes.Levels(0).empty());
    EXPECT_TRUE(nodes.Levels(5).empty());
    EXPECT_TRUE(nodes.Keys(4).empty());
    EXPECT_TRUE(nodes.Archives(0).empty());
    EXPECT_FALSE(nodes.LevelFinished(0, 9));
    EXPECT_FALSE(nodes.LevelFinished(2, 0));
    EXPECT_FALSE(nodes.LevelFinished(2, 21));
    // A key in array 4, which does not exist. Setting it must do nothing, and asking for it must
    // answer false.
    const CollectibleSlot bogus{4, 1, CollectibleKind::Key, 4, 0};
    nodes.SetCollected(bogus);
    EXPECT_FALSE(nodes.Collected(bogus));
}

TEST(NodesV1, CreateArraysClearsEverythingButThePhase) {
    NodesV1 nodes;
    // The arrays' memory is there from the start, but a new record does not count as having them
    // until CreateArrays is called.
    EXPECT_FALSE(nodes.HasArrays());
    nodes.Map1[0] = true;
    nodes.Map4Time[19] = 42;
    nodes.Map2Archives[6] = true;
    nodes.GamePhase = 3;
    nodes.CreateArrays();
    EXPECT_TRUE(nodes.HasArrays());
    NodesV1 expected;
    expected.CreateArrays();
    expected.GamePhase = 3;
    // The whole record is compared with a newly created one, so a value left in one of the three
    // arrays touched above, or a lost phase, would fail here.
    EXPECT_EQ(nodes, expected);
}

}  // namespace
