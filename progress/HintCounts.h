#pragma once
// HintCounts: how many hints the player asked for in each level, kept in
// the progress record beside the level's other entries, one integer entry per
// level: "Map1Hints_0" ... "Map4Hints_19" (world W, level L+1). It is only
// written down; nothing in the game shows it (a hint is help, not a mark
// against the player).
//
//   HintCounts::Add(1, 7);                 // a hint asked in 1-8
//   int n = HintCounts::Get(1, 7);         // 1
//   HintCounts::Clear();                   // a new game
//
// Bad input: a record saved before hints existed has no such entries and
// reads 0 for every level; an entry holding something that is not a count (a
// negative number, a string) reads 0 and is rewritten on the next hint, and
// nothing else of the record is read or touched. A world or level outside
// the record's range is ignored (Get gives 0).

#include <cstdint>
#include <string>

class HintCounts {
public:
    HintCounts() = delete;

    static constexpr int kWorlds = 4;
    static constexpr int kLevels = 20;

    static std::string Key(int world, int levelIndex);
    static int32_t Get(int world, int levelIndex);
    static void Add(int world, int levelIndex);
    static void Clear();
};
