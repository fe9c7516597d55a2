#pragma once
// NodesV1: the player's progress, one record for the whole game. It says which
// levels of the four worlds are finished (and which in hardcore mode), which
// keys and archive pages were collected, and how far the story has come.
// The game holds exactly one, SaveLoadScript::Nodes; the finish cell, the
// level-end panel and the dialog panel change its fields in place and then
// call SaveLoadScript::Save().
//
// Use: NodesV1& nodes = SaveLoadScript::Nodes;
//      nodes.Map1[7] = true;                          // level 1-8 finished
//      nodes.Levels(GameManager::ActiveWorld)[GameManager::ActiveLevel - 1] = true;
//      if (nodes.GamePhase <= 1) nodes.GamePhase = 2;  // the phase only grows
//
// A new record has "no arrays": nothing has been created or loaded yet
// (HasArrays() is false). Its arrays still exist with their fixed lengths and
// read as clear, so a reader that comes too early sees an empty progress
// instead of crashing; SaveLoadScript::Save refuses to store such a record so
// it cannot overwrite a saved game. CreateArrays() (called by SaveCreate and
// Load) clears every array and marks them created.
//
// Bad input: the per-world accessors give an empty span for a world or array
// that does not exist (world 4's keys, world 0 in the hub), and LevelFinished
// answers false outside 1-4 / 1-20; nothing throws.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "progress/CollectibleTable.h"

class NodesV1 {
public:
    // The version a snapshot file of this record carries: the 1 of "NodesV1".
    static constexpr int32_t Version = 1;

    static constexpr std::size_t LevelCount = CollectibleTable::LevelCount;

    // Stored fields, in the order they are saved. Element i of MapN is level i+1 of world N.
    std::array<bool, LevelCount> Map1{};
    std::array<bool, LevelCount> Map2{};
    std::array<bool, LevelCount> Map3{};
    std::array<bool, LevelCount> Map4{};
    std::array<bool, CollectibleTable::KeyCounts[0]> Map1Keys{};
    std::array<bool, CollectibleTable::KeyCounts[1]> Map2Keys{};
    std::array<bool, CollectibleTable::KeyCounts[2]> Map3Keys{};
    std::array<bool, LevelCount> Map1Hardcore{};
    std::array<bool, LevelCount> Map2Hardcore{};
    std::array<bool, LevelCount> Map3Hardcore{};
    std::array<bool, LevelCount> Map4Hardcore{};
    // Ordered by gallery page: Map1Archives is page 0 of the gallery.
    std::array<bool, CollectibleTable::ArchiveCounts[0]> Map1Archives{};
    std::array<bool, CollectibleTable::ArchiveCounts[1]> Map2Archives{};
    std::array<bool, CollectibleTable::ArchiveCounts[2]> Map3Archives{};
    std::array<bool, CollectibleTable::ArchiveCounts[3]> Map4Archives{};
    // Kept and restored with the rest; nothing in the game reads them yet.
    std::array<int32_t, LevelCount> Map1Time{};
    std::array<int32_t, LevelCount> Map2Time{};
    std::array<int32_t, LevelCount> Map3Time{};
    std::array<int32_t, LevelCount> Map4Time{};
    // Story phase 0 to 4; it only grows during play.
    int32_t GamePhase = 0;

    // Whether SaveCreate or Load has made the arrays (see above).
    bool HasArrays() const { return arraysCreated_; }
    // Every flag clear, every time 0, arrays marked created; GamePhase is left alone.
    void CreateArrays();

    // Per world 1-4 (empty span otherwise).
    std::span<bool> Levels(int32_t world);
    std::span<const bool> Levels(int32_t world) const;
    std::span<bool> Hardcore(int32_t world);
    std::span<const bool> Hardcore(int32_t world) const;
    std::span<int32_t> Times(int32_t world);
    std::span<const int32_t> Times(int32_t world) const;
    // MapNKeys for N = 1-3; empty for 4 and anything else.
    std::span<bool> Keys(int32_t array);
    std::span<const bool> Keys(int32_t array) const;
    // MapNArchives for N = 1-4 (gallery page N - 1).
    std::span<bool> Archives(int32_t array);
    std::span<const bool> Archives(int32_t array) const;

    bool LevelFinished(int32_t world, int32_t level) const;
    // Whether the key or archive page of `slot` was collected; SetCollected marks it.
    bool Collected(const CollectibleSlot& slot) const;
    void SetCollected(const CollectibleSlot& slot, bool collected = true);
    // Keys collected over all worlds (what GameManager::AllKeysCount shows).
    int32_t KeyCount() const;

    // Calls visit(name, span) for every array in the stored order, with
    // std::span<bool> for the flag arrays and std::span<int32_t> for the
    // time arrays (const spans on a const record). GamePhase is not visited.
    template <class Visitor>
    void ForEachArray(Visitor&& visit) {
        VisitArrays(*this, visit);
    }
    template <class Visitor>
    void ForEachArray(Visitor&& visit) const {
        VisitArrays(*this, visit);
    }

    friend bool operator==(const NodesV1&, const NodesV1&) = default;

private:
    template <class Self, class Visitor>
    static void VisitArrays(Self& n, Visitor& visit) {
        visit(std::string_view("Map1"), Whole(n.Map1));
        visit(std::string_view("Map2"), Whole(n.Map2));
        visit(std::string_view("Map3"), Whole(n.Map3));
        visit(std::string_view("Map4"), Whole(n.Map4));
        visit(std::string_view("Map1Keys"), Whole(n.Map1Keys));
        visit(std::string_view("Map2Keys"), Whole(n.Map2Keys));
        visit(std::string_view("Map3Keys"), Whole(n.Map3Keys));
        visit(std::string_view("Map1Hardcore"), Whole(n.Map1Hardcore));
        visit(std::string_view("Map2Hardcore"), Whole(n.Map2Hardcore));
        visit(std::string_view("Map3Hardcore"), Whole(n.Map3Hardcore));
        visit(std::string_view("Map4Hardcore"), Whole(n.Map4Hardcore));
        visit(std::string_view("Map1Archives"), Whole(n.Map1Archives));
        visit(std::string_view("Map2Archives"), Whole(n.Map2Archives));
        visit(std::string_view("Map3Archives"), Whole(n.Map3Archives));
        visit(std::string_view("Map4Archives"), Whole(n.Map4Archives));
        visit(std::string_view("Map1Time"), Whole(n.Map1Time));
        visit(std::string_view("Map2Time"), Whole(n.Map2Time));
        visit(std::string_view("Map3Time"), Whole(n.Map3Time));
        visit(std::string_view("Map4Time"), Whole(n.Map4Time));
    }

    // A span of the whole array with a run-time length, so visitors see one
    // type for every flag array.
    template <class Array>
    static auto Whole(Array& array) {
        return std::span<std::remove_pointer_t<decltype(array.data())>>(array.data(), array.size());
    }

    bool arraysCreated_ = false;
};
